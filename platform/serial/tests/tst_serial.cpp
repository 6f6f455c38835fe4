#include "platform/base/AppError.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/SerialControl.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QDeadlineTimer>
#include <QTest>
#include <poll.h>
#include <unistd.h>

class TestSerial : public QObject
{
    Q_OBJECT
private slots:
    void mapping()
    {
        TestSupport::TempHome home;
        qunsetenv("ZEKV510_COM2");
        qunsetenv("ZEKV510_COM3");
        QVERIFY(TestSupport::writeFile(ComPorts::localSettingsPath(),
                                       "[ports]\r\ncom2 = \"/dev/pts/77\"\r\nCOM3=/dev/from-ini\r\n"));
        QCOMPARE(ComPorts::devicePath(2), QStringLiteral("/dev/pts/77"));
        qputenv("ZEKV510_COM3", "/dev/from-env");
        QCOMPARE(ComPorts::devicePath(3), QStringLiteral("/dev/from-env"));
        qunsetenv("ZEKV510_COM3");
        QCOMPARE(ComPorts::devicePath(3), QStringLiteral("/dev/from-ini"));
        QCOMPARE(ComPorts::devicePath(0), QString());
        QCOMPARE(ComPorts::devicePath(17), QString());
    }

    // The local settings are the user's own file, saved by any editor: device paths keep every
    // letter, and a file saved as Windows-1252 still reads.
    void mappingKeepsEveryLetter_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("device");
        QTest::newRow("UTF-8, letter outside Windows-1252")
            << QByteArray("COM1=/home/\xc5\x82ukasz/kv510-com1")
            << QString::fromUtf8("/home/\u0142ukasz/kv510-com1");
        QTest::newRow("UTF-8, letter of Windows-1252")
            << QByteArray("COM1=/home/jos\xc3\xa9/com1") << QString::fromUtf8("/home/jos\u00e9/com1");
        QTest::newRow("Windows-1252")
            << QByteArray("COM1=/home/jos\xe9/com1") << QString::fromUtf8("/home/jos\u00e9/com1");
        QTest::newRow("UTF-8 signature")
            << QByteArray("\xef\xbb\xbf[PORTS]\r\nCOM1=/dev/\xc5\x82") << QString::fromUtf8("/dev/\u0142");
    }
    void mappingKeepsEveryLetter()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, device);
        TestSupport::TempHome home;
        qunsetenv("ZEKV510_COM1");
        const QByteArray file = line.contains("[PORTS]") ? line : "[PORTS]\r\n" + line + "\r\n";
        QVERIFY(TestSupport::writeFile(ComPorts::localSettingsPath(), file));
        QCOMPARE(ComPorts::devicePath(1), device);
    }

    // Bytes go both ways unchanged through a pty, CR and high bytes included, at the settings
    // the controller speaks.
    void bytesThroughAPty()
    {
        TestSupport::TempHome home;
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        const QByteArray expected = QByteArray("\r\n\xa7\x00\xff", 5) + all;
        TestSupport::PtyPeer peer({{all, expected}});
        QVERIFY(peer.isValid());
        qputenv("ZEKV510_COM4", peer.path().toLocal8Bit());
        SerialControl control;
        control.setCommPort(4);
        control.setPortOpen(true);
        QVERIFY(control.portOpen());
        QVERIFY_THROWS_EXCEPTION(AppError, control.setCommPort(5));
        control.setSettings(QStringLiteral("115200,N,8,1"));
        control.setRTSEnable(false); // a pty has no modem lines: not an error
        control.output(all);
        // The answer comes when the peer's thread has read everything: wait for it, bounded,
        // asleep until the port has more.
        QByteArray got;
        const QDeadlineTimer deadline(10000);
        while (got.size() < expected.size() && !deadline.hasExpired()) {
            control.device()->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            got += control.input();
        }
        QCOMPARE(got, expected);
        QCOMPARE(control.outBufferCount(), qint64(0));
        control.setPortOpen(false);
        QVERIFY(!control.portOpen());
        QVERIFY_THROWS_EXCEPTION(AppError, control.output("x"));
    }

    // A command written just before the port is closed still reaches the peer.
    void closeSendsWhatIsQueued()
    {
        TestSupport::TempHome home;
        const QByteArray payload = TestSupport::randomBytes(64 * 1024, 7);
        TestSupport::PtyPeer peer({{payload, QByteArray()}});
        QVERIFY(peer.isValid());
        qputenv("ZEKV510_COM4", peer.path().toLocal8Bit());
        SerialControl control;
        control.setCommPort(4);
        control.setPortOpen(true);
        control.setSettings(QStringLiteral("115200,N,8,1"));
        control.output(payload);
        control.setPortOpen(false);
        QVERIFY(peer.waitDone(5000));
        QCOMPARE(peer.received(), payload);
    }

    // A block handed to the line at once while earlier output still waits in the port's queue
    // goes after it, byte for byte, even when the line has room again by then.
    void outputNowKeepsTheOrder()
    {
        TestSupport::TempHome home;
        TestSupport::PtyPair pty;
        QVERIFY(pty.isValid());
        qputenv("ZEKV510_COM4", pty.slavePath().toLocal8Bit());
        const QByteArray first = TestSupport::randomBytes(96 * 1024, 3); // more than the pty holds
        const QByteArray second = TestSupport::randomBytes(1029, 4);
        const QByteArray third = TestSupport::randomBytes(133, 5);
        const QByteArray all = first + second + third + second;
        SerialControl control;
        control.setCommPort(4);
        control.setPortOpen(true);
        control.setSettings(QStringLiteral("115200,N,8,1"));
        QByteArray got;
        // Takes what the line holds now, waiting (bounded) for the first byte.
        const auto take = [&] {
            pollfd p{pty.masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                return false;
            char buf[65536];
            const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            return n > 0;
        };
        control.outputNow(first);
        QVERIFY(control.outBufferCount() > 0); // the line took only part of it
        QVERIFY(take());                       // and has room again
        control.outputNow(second);
        control.output(third);
        control.outputNow(second);
        while (got.size() < all.size()) {
            QCoreApplication::processEvents(); // the port writes from its queue
            QVERIFY2(take(), qPrintable(QStringLiteral("%1 of %2 bytes").arg(got.size()).arg(all.size())));
        }
        QCOMPARE(got.size(), all.size());
        QVERIFY(got == all);
        QCOMPARE(control.outBufferCount(), qint64(0));
    }

    void missingDevice()
    {
        TestSupport::TempHome home;
        qputenv("ZEKV510_COM6", "/nonexistent/tty");
        SerialControl control;
        control.setCommPort(6);
        QVERIFY_THROWS_EXCEPTION(AppError, control.setPortOpen(true));
        QVERIFY(!control.portOpen());
    }
};

QTEST_GUILESS_MAIN(TestSerial)
#include "tst_serial.moc"
