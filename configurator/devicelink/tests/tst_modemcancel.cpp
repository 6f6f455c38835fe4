// Cancel on the boot-loader road against the controller simulator kv510-sim: after the press
// nothing more reaches the controller, and one halted at its prompt with its flash untouched is
// restarted into its firmware.
#include "ModemSimFixture.h"
#include "platform/ui/MsgBox.h"

using namespace ModemSim;

class TstModemCancel : public ModemSimTest
{
    Q_OBJECT

private slots:
    // Cancel at each moment of the road up to the first image's send: from the press on, nothing
    // more reaches the controller, except the restart of a controller halted at its boot-loader
    // prompt before anything was erased. The error is the one of the step the cancel stopped.
    void cancelOnTheRoad_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<bool>("restarted");
        const auto k = [](CancelPress::Kind v) { return int(v); };
        QTest::newRow("0.6 s into the search")
            << k(CancelPress::Kind::AfterMs) << QStringLiteral("600") << QList<int>{181} << false;
        QTest::newRow("after the first ctrl-C")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("\x03") << QList<int>{181} << true;
        QTest::newRow("at the prompt before the alias query")
            << k(CancelPress::Kind::StatusText) << QStringLiteral("Dispositivo individuato . . .")
            << QList<int>{23} << true;
        // The fill's prompt was read: the pause before the first erase runs.
        QTest::newRow("after the fill, before the first erase")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("read:command to send: mfill|RX -> ")
            << QList<int>{14} << true;
        QTest::newRow("in the pause after (y/n)")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("read:RX -> |(y/n)") << QList<int>{31}
            << false;
        // The prompt that follows the erases was read: the pause before the load runs.
        QTest::newRow("before the load command")
            << k(CancelPress::Kind::LogLine)
            << QStringLiteral("read:command to send: fis erase|command to send: <CR>\r\n|RX -> ")
            << QList<int>{24} << false;
        QTest::newRow("before the YMODEM start")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("event:ymodem-start") << QList<int>{26}
            << false;
    }
    void cancelOnTheRoad()
    {
        QFETCH(int, kind);
        QFETCH(QString, what);
        QFETCH(QList<int>, errors);
        QFETCH(bool, restarted);
        const QString logPath = m_home.file(QStringLiteral("sim-cancel.log"));
        QFile::remove(logPath);
        Simulator sim(
            {QStringLiteral("--boot-seconds"), QStringLiteral("2"), QStringLiteral("--log"), logPath},
            kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        CancelPress cancel(logPath, CancelPress::Kind(kind), what);
        CancelPress::Status status(cancel);
        const int raised = link.fullUpdateError(&status, kPort);
        QVERIFY2(errors.contains(raised), qPrintable(QString::number(raised)));
        QVERIFY(cancel.pressedAt() >= 0);
        QVERIFY(!link.manager.isConnected());
        // The flash counts as erased exactly when an erase reached the controller.
        bool erased = false;
        for (const QString &l : bootLinesIn(simLog(logPath)))
            erased = erased || l.startsWith(QLatin1String("fis erase"));
        QCOMPARE(state().flashErased, erased);
        QCOMPARE(erased, !restarted && what != QLatin1String("600") && what != QLatin1String("\x03"));
        // A restarted controller boots into its firmware; the others are left alone.
        if (restarted)
            QTRY_VERIFY_WITH_TIMEOUT(restartedByReset(simLog(logPath), cancel.pressedAt()), 10000);
        // Nothing else came after the press: all the link wrote is read once our marker is.
        QVERIFY(writeMarker(sim.serial()));
        QTRY_VERIFY_WITH_TIMEOUT(markerLine(simLog(logPath), cancel.pressedAt()) >= 0, 10000);
        const QList<QJsonObject> log = simLog(logPath);
        const qsizetype marker = markerLine(log, cancel.pressedAt());
        QCOMPARE(log[marker].value(QStringLiteral("data")).toString().remove(QLatin1Char('\r')),
                 QStringLiteral("~"));
        QCOMPARE(inputsFrom(log.mid(0, marker), cancel.pressedAt()),
                 restarted ? QStringList{QStringLiteral("boot:reset")} : QStringList());
    }

    // A boot loader whose image list never shows "Name": the automatic search fails, the manual
    // one begins, and Cancel there ends the update with error 181. The controller, broken into
    // by the first search and left at its prompt with its firmware whole, gets "reset" and comes
    // back up; nothing else reaches it after the press.
    void cancelInTheManualSearch()
    {
        const QString logPath = m_home.file(QStringLiteral("sim-manual.log"));
        QFile::remove(logPath);
        Simulator sim({QStringLiteral("--boot-seconds"), QStringLiteral("2"), QStringLiteral("--fault"),
                       QStringLiteral("no-list-header"), QStringLiteral("--log"), logPath},
                      kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        CancelPress cancel(logPath, CancelPress::Kind::LogLine,
                           QStringLiteral("read:riavvio automatico fallito|[searchDevice]"));
        CancelPress::Status status(cancel);
        const int raised = link.fullUpdateError(&status, kPort);
        QCOMPARE(raised, 181);
        QVERIFY(cancel.pressedAt() >= 0);
        // The request to press the reset button came, and the first search had broken in.
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(bootLinesIn(simLog(logPath).mid(0, cancel.pressedAt())).contains(QStringLiteral("FIS LIST")));
        QVERIFY(!link.manager.isConnected());
        QVERIFY(!state().flashErased);
        QTRY_VERIFY_WITH_TIMEOUT(restartedByReset(simLog(logPath), cancel.pressedAt()), 10000);
        QCOMPARE(inputsFrom(simLog(logPath), cancel.pressedAt()), QStringList{QStringLiteral("boot:reset")});
    }
};

QTEST_MAIN(TstModemCancel)
#include "tst_modemcancel.moc"
