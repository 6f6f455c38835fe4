// A controller left with an erased flash against the controller simulator kv510-sim: no reset
// brings it back, the forced full update does.
#include "ModemSimFixture.h"
#include "platform/base/AppError.h"
#include "platform/ui/MsgBox.h"

using namespace ModemSim;

class TstModemRecovery : public ModemSimTest
{
    Q_OBJECT

private slots:
    // An update stopped after the erase leaves a controller that no reset brings back: its boot
    // script's load fails and it waits at the boot loader's prompt, also after its reset button.
    // The forced update (a reset by hand, the whole flash written, then the wait for Linux)
    // brings it back into its firmware.
    void forcedUpdateRecoversAnErasedController()
    {
        const QString logPath = m_home.file(QStringLiteral("sim-erased.log"));
        QFile::remove(logPath);
        Simulator sim(
            {QStringLiteral("--boot-seconds"), QStringLiteral("2"), QStringLiteral("--log"), logPath},
            kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        {
            ModemLink link;
            CancelPress cancel(logPath, CancelPress::Kind::LogLine, QStringLiteral("event:ymodem-start"));
            CancelPress::Status status(cancel);
            QCOMPARE(link.fullUpdateError(&status, kPort), 26);
            QVERIFY(state().flashErased);
        }
        gCancelTransfer = false;
        const auto eventsFrom = [&](qsizetype from, const char *name) {
            const QList<QJsonObject> log = simLog(logPath);
            int n = 0;
            for (qsizetype i = from; i < log.size(); ++i)
                n += isEvent(log[i], name) ? 1 : 0;
            return n;
        };
        qsizetype from = simLog(logPath).size();
        sim.pressResetButton();
        QTRY_VERIFY_WITH_TIMEOUT(eventsFrom(from, "boot-failed") == 1, 10000);
        QCOMPARE(eventsFrom(from, "system-up"), 0);

        // The forced road: the box asks for the reset, which the installer presses once the
        // search runs.
        from = simLog(logPath).size();
        MsgBox::clearShown();
        ModemLink link;
        RecordingStatus status;
        bool pressed = false;
        QTimer button;
        button.setInterval(20);
        QObject::connect(&button, &QTimer::timeout, [&] {
            if (!pressed && status.last() == QLatin1String("Ricerca dispositivo in corso . . .")) {
                pressed = true;
                sim.pressResetButton();
            }
        });
        button.start();
        try {
            QVERIFY(updateFRWFull(link.manager, &status, kPort, true));
        } catch (const AppError &e) {
            QFAIL(qPrintable(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description())));
        }
        button.stop();
        QVERIFY(pressed);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(!state().flashErased);
        QCOMPARE(eventsFrom(from, "flash-write"), 4);
        SerialLink serial;
        QVERIFY(RS232ProtocolUtility::reboot(serial.manager, kPort, true, &status, true));
        QVERIFY(eventsFrom(from, "system-up") >= 1);
    }
};

QTEST_MAIN(TstModemRecovery)
#include "tst_modemrecovery.moc"
