// The boot-loader road end to end against the controller simulator kv510-sim: detection of
// both boards, the flash map chosen by the banner, the full update and its failures.
#include "ModemSimFixture.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/kztool/KzTool.h"
#include "platform/ui/MsgBox.h"

using namespace ModemSim;

class TstModemSim : public ModemSimTest
{
    Q_OBJECT

private slots:
    // The banner selects the flash map; the whole update leaves every flash area holding its
    // image, with the exact commands of that map.
    void fullUpdate_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("cpu");
        QTest::newRow("StrongARM, 32 blocks")
            << QStringList{QStringLiteral("--flash-blocks"), QStringLiteral("32")} << 2 << 0;
        QTest::newRow("StrongARM, 64 blocks")
            << QStringList{QStringLiteral("--flash-blocks"), QStringLiteral("64")} << 4 << 0;
        QTest::newRow("XScale") << QStringList{QStringLiteral("--board"), QStringLiteral("pxa255")} << 8 << 1;
    }
    void fullUpdate()
    {
        QFETCH(QStringList, args);
        QFETCH(int, map);
        QFETCH(int, cpu);
        const QString logPath = m_home.file(QStringLiteral("sim-%1.log").arg(map));
        Simulator sim(args + QStringList{QStringLiteral("--boot-seconds"), QStringLiteral("2"),
                                         QStringLiteral("--log"), logPath},
                      kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        RecordingStatus status;
        try {
            QVERIFY(updateFRWFull(link.manager, &status, kPort, false));
        } catch (const AppError &e) {
            QFAIL(qPrintable(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description())));
        }
        QCOMPARE(state().cpuType, cpu);
        QCOMPARE(state().numberOfBlocks, map);
        QVERIFY(!link.manager.isConnected());
        QCOMPARE(status.last(), QStringLiteral("procedura aggiornamento firmware correttamente completata"));
        QVERIFY(MsgBox::shown().empty());

        const QString ram = cpu == 1 ? QStringLiteral("0x200000") : QStringLiteral("0x100000");
        // The update ends as soon as the reset is sent; the simulator logs it when it reads it.
        QTRY_VERIFY_WITH_TIMEOUT(bootLinesIn(simLog(logPath)).contains(QStringLiteral("reset")), 5000);
        const QStringList lines = bootLinesIn(simLog(logPath));
        QStringList expected{QStringLiteral("alias MACHINE "),
                             QStringLiteral("mfill -b %1 -l 0x300000 -p 0xff -1").arg(ram)};
        for (int a = 0; a < 4; ++a)
            expected << QStringLiteral("fis erase -f %1 -l %2 ")
                            .arg(offsetText(map, a), QLatin1String(kAreas[a].size));
        const QByteArray files[3] = {m_pack.images[cpu], m_pack.images[2], m_pack.images[3]};
        const QString loads[3] = {cpu == 1 ? QStringLiteral("zImage_KZPXA") : QStringLiteral("zImage"),
                                  QStringLiteral("kzweb_only"), QStringLiteral("kzweb_app.img")};
        for (int step = 0; step < 3; ++step) {
            // The line after the load ends the receive: the console takes it as no command.
            expected << QString() << QStringLiteral("load -m ymodem %1 -r -b %2").arg(loads[step], ram);
            expected << QStringLiteral("cksum -b %1 -l 0x%2")
                            .arg(ram, QString::number(files[step].size(), 16).toUpper());
            for (int a : step < 2 ? QList<int>{step} : QList<int>{2, 3})
                // The answer to "(y/n)" reaches the console only with its CR.
                expected << QStringLiteral("fis write -b %1 -l %2 -f %3 ")
                                .arg(ram, QLatin1String(kAreas[a].size), offsetText(map, a))
                         << QStringLiteral("y") << QString();
        }
        expected << QStringLiteral("reset");
        // What the console got after the break-in ("FIS LIST" and any retry before it).
        const qsizetype from = lines.indexOf(QStringLiteral("alias MACHINE "));
        QVERIFY(from > 0);
        // Empty lines (prompt requests, the end of a receive) come and go with timing.
        QStringList commands = lines.mid(from);
        commands.removeAll(QString());
        expected.removeAll(QString());
        QCOMPARE(commands, expected);

        QHash<QString, qint64> written;
        for (const QJsonObject &o : simLog(logPath))
            if (o.value(QStringLiteral("event")) == QLatin1String("flash-write"))
                written.insert(o.value(QStringLiteral("flash")).toString(),
                               qint64(o.value(QStringLiteral("cksum")).toDouble()));
        QCOMPARE(written.size(), 4);
        // Each load lands on the same RAM, filled once: an image shorter than its area is
        // followed there by what the earlier loads left.
        QByteArray ramImage(0x300000, char(0xFF));
        for (int step = 0; step < 3; ++step) {
            ramImage.replace(0, files[step].size(), files[step]);
            for (int a : step < 2 ? QList<int>{step} : QList<int>{2, 3}) {
                const QString at =
                    QStringLiteral("0x") +
                    QString::number(areaOffset(map, a), 16).rightJustified(8, QLatin1Char('0'));
                QCOMPARE(written.value(at, -1),
                         qint64(KzTool::posixCksum(ramImage.left(kAreas[a].sizeBytes))));
                QCOMPARE(ramImage.left(files[step].size()), files[step]);
            }
        }
    }

    // Failures end with the numbers the installer's wizard shows, the link closed.
    void updateFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<int>("error");
        const QStringList none;
        QTest::newRow("checksum differs")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("bad-checksum")} << infoRel() << 29;
        // The system area is written in two marks; its file needs at least three.
        QTest::newRow("too few marks") << none << infoRel(QStringLiteral("0x20000")) << 31;
        QTest::newRow("no prompt after the alias query")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("silent-at=4")} << infoRel() << 23;
        QTest::newRow("no prompt after the fill")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("silent-at=5")} << infoRel() << 13;
        QTest::newRow("no prompt after the kernel erase")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("silent-at=6")} << infoRel() << 14;
        QTest::newRow("another model")
            << QStringList{QStringLiteral("--model"), QStringLiteral("KV999")} << infoRel() << 12;
        QByteArray hostile = infoRel();
        hostile.replace("SIZE=0x20000\r\nOFFSET=0x50080000", "SIZE=0x20000; reset\r\nOFFSET=0x50080000");
        QTest::newRow("size that is not a number") << none << hostile << 21;
        QTest::newRow("no flash map") << none << QByteArray("[RAM]\r\noffset=0x100000\r\n") << 21;
    }
    void updateFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, info);
        QFETCH(int, error);
        m_pack.write(info);
        const QString logPath = m_home.file(QStringLiteral("sim-fail.log"));
        QFile::remove(logPath);
        Simulator sim(args + QStringList{QStringLiteral("--boot-seconds"), QStringLiteral("2"),
                                         QStringLiteral("--log"), logPath},
                      kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        RecordingStatus status;
        try {
            updateFRWFull(link.manager, &status, kPort, false);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
        }
        QVERIFY(!link.manager.isConnected());
        const QStringList lines = bootLinesIn(simLog(logPath));
        if (error == 12 || error == 21) {
            // Nothing was erased or written.
            for (const QString &l : lines)
                QVERIFY2(!l.startsWith(QLatin1String("mfill")) && !l.startsWith(QLatin1String("fis erase")),
                         qPrintable(l));
            // The controller, halted at its prompt with its firmware whole, is restarted into it.
            QVERIFY(!state().flashErased);
            QTRY_VERIFY_WITH_TIMEOUT(restartedByReset(simLog(logPath), 0), 10000);
            QCOMPARE(bootLinesIn(simLog(logPath)).last(), QStringLiteral("reset"));
        } else if (state().flashErased) {
            // An erased flash is left as it is: a restart would find no firmware.
            QVERIFY(!lines.contains(QStringLiteral("reset")));
        }
    }

    // A description file without a RAM address: a service pack below version 3 loads at the
    // default address 0x100000 and completes; one of version 3 stops with error 21 (text 5008)
    // before anything is erased.
    void defaultRamAddress_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("error"); // 0: completes
        QTest::newRow("service pack 2.7.0") << QStringLiteral("2.7.0") << 0;
        QTest::newRow("service pack 3.0.0") << QStringLiteral("3.0.0") << 21;
    }
    void defaultRamAddress()
    {
        QFETCH(QString, version);
        QFETCH(int, error);
        QByteArray info = infoRel();
        info.replace("[RAM]\r\noffset=0x100000\r\n", "[RAM]\r\n");
        QVERIFY(!info.contains("offset=0x100000"));
        m_pack.write(info);
        setFirmwareVersionSP(version);
        const QString logPath = m_home.file(QStringLiteral("sim-ram.log"));
        QFile::remove(logPath);
        Simulator sim(
            {QStringLiteral("--boot-seconds"), QStringLiteral("2"), QStringLiteral("--log"), logPath},
            kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        RecordingStatus status;
        int raised = 0;
        QString description;
        try {
            QVERIFY(updateFRWFull(link.manager, &status, kPort, false));
        } catch (const AppError &e) {
            raised = e.number();
            description = e.description();
        }
        QCOMPARE(raised, error);
        QVERIFY(!link.manager.isConnected());
        const QStringList lines = bootLinesIn(simLog(logPath));
        if (error == 0) {
            QCOMPARE(state().ramOffset, QStringLiteral("0x100000"));
            QVERIFY(lines.contains(QStringLiteral("mfill -b 0x100000 -l 0x300000 -p 0xff -1")));
            QVERIFY(lines.contains(QStringLiteral("load -m ymodem zImage -r -b 0x100000")));
        } else {
            QCOMPARE(description, QStringLiteral("File di descrizione della service pack non valido"));
            for (const QString &l : lines)
                QVERIFY2(!l.startsWith(QLatin1String("mfill")) && !l.startsWith(QLatin1String("fis erase")),
                         qPrintable(l));
        }
    }

    // A controller that never shows its boot loader: three reboots, then the request for a
    // manual reset, a second search, and error 181.
    void noBootLoader()
    {
        Simulator sim({QStringLiteral("--fault"), QStringLiteral("silent-at=1")}, kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        try {
            updateFRWFull(link.manager, nullptr, kPort, false);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 181);
        }
        // Each attempt costs 20 seconds of the 30-second search; never more than three.
        QVERIFY(state().rebootAttempts >= 1 && state().rebootAttempts <= 3);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(MsgBox::shown().front().text.endsWith(QStringLiteral("COM4")));
        QVERIFY(!link.manager.isConnected());
    }
};

QTEST_MAIN(TstModemSim)
#include "tst_modemsim.moc"
