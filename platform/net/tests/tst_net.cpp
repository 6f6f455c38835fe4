#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/net/FtpConnection.h"
#include "platform/net/TcpControl.h"
#include "platform/testsupport/FtpServer.h"
#include "platform/testsupport/HeldReplyFtpPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kUser = QStringLiteral("tester");
const QString kPassword = QStringLiteral("s3cret pw");

bool waitForState(TcpControl &control, TcpControl::State state)
{
    return Clock::waitFor(10000, [&] { return control.state() == state; });
}

// A port on loopback where nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

class TestNet : public QObject
{
    Q_OBJECT
private slots:
    // The FTP peer is a Python program: on a busy machine it needs real seconds to answer, so
    // the clock runs at a fifth (a 15 s connect limit is 3 s).
    void initTestCase() { Clock::setScale(0.2); }

    // --- TCP control ---

    void controlConnectsSendsAndReceives()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        TcpControl control;
        QSignalSpy states(&control, &TcpControl::stateChanged);
        QCOMPARE(control.state(), TcpControl::Closed);
        control.setRemoteHost(QStringLiteral("127.0.0.1"));
        control.setRemotePort(server.serverPort());
        control.connectToRemote();
        QVERIFY(control.state() != TcpControl::Closed);
        QVERIFY(waitForState(control, TcpControl::Connected));
        QVERIFY(states.contains(QVariantList{int(TcpControl::Connected)}));
        QVERIFY(Clock::waitFor(10000, [&] { return server.hasPendingConnections(); }));
        QTcpSocket *peer = server.nextPendingConnection();

        control.sendData(QByteArrayLiteral("*99*0##"));
        QVERIFY(Clock::waitFor(10000, [&] { return peer->bytesAvailable() >= 7; }));
        QCOMPARE(peer->readAll(), QByteArrayLiteral("*99*0##"));

        QSignalSpy arrivals(&control, &TcpControl::dataArrival);
        peer->write(QByteArray("*#*1##\x01\xff", 8));
        QVERIFY(Clock::waitFor(10000, [&] { return !arrivals.isEmpty(); }));
        QByteArray got;
        QVERIFY(Clock::waitFor(10000, [&] {
            got += control.getData();
            return got.size() >= 8;
        }));
        QCOMPARE(got, QByteArray("*#*1##\x01\xff", 8));

        // A second connect on an open control is refused; close returns to Closed at once.
        QVERIFY_THROWS_EXCEPTION(AppError, control.connectToRemote());
        control.close();
        QCOMPARE(control.state(), TcpControl::Closed);
        QVERIFY_THROWS_EXCEPTION(AppError, control.sendData(QByteArrayLiteral("x")));
    }

    void refusedConnectionStaysInErrorUntilClosed()
    {
        TcpControl control;
        control.setRemoteHost(QStringLiteral("127.0.0.1"));
        control.setRemotePort(closedPort());
        control.connectToRemote();
        QVERIFY(waitForState(control, TcpControl::Error));
        QVERIFY_THROWS_EXCEPTION(AppError, control.connectToRemote());
        control.close();
        QCOMPARE(control.state(), TcpControl::Closed);
    }

    void peerCloseLeavesClosingUntilClosed()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        TcpControl control;
        control.setRemoteHost(QStringLiteral("127.0.0.1"));
        control.setRemotePort(server.serverPort());
        control.connectToRemote();
        QVERIFY(waitForState(control, TcpControl::Connected));
        QVERIFY(Clock::waitFor(10000, [&] { return server.hasPendingConnections(); }));
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        peer->write("*#*1##");
        peer->flush();
        peer->disconnectFromHost();
        QVERIFY(waitForState(control, TcpControl::Closing));
        // What came before the close can still be taken.
        QCOMPARE(control.getData(), QByteArrayLiteral("*#*1##"));
        control.close();
        QCOMPARE(control.state(), TcpControl::Closed);
    }

    void badPortIsRefused_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("65536") << 65536;
    }

    void badPortIsRefused()
    {
        QFETCH(int, port);
        TcpControl control;
        control.setRemoteHost(QStringLiteral("127.0.0.1"));
        control.setRemotePort(port);
        QVERIFY_THROWS_EXCEPTION(AppError, control.connectToRemote());
        QCOMPARE(control.state(), TcpControl::Closed);
    }

    // --- FTP ---

    void ftpPutAndGetAreByteIdentical_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << QStringLiteral("conf.zip") << 0;
        QTest::newRow("one byte") << QStringLiteral("conf.zip") << 1;
        QTest::newRow("1 MB") << QStringLiteral("kzweb_app.zip") << (1 << 20);
        QTest::newRow("odd size") << QStringLiteral("x.bin") << 100003;
        // Characters that mean something in a URL stay part of the name.
        QTest::newRow("blank hash semicolon") << QStringLiteral("a b#c;type=a.zip") << 3000;
        QTest::newRow("percent question") << QStringLiteral("100%?.bin") << 10;
    }

    void ftpPutAndGetAreByteIdentical()
    {
        QFETCH(QString, remote);
        QFETCH(int, size);
        if (!TestSupport::FtpServer::available())
            QSKIP("pyftpdlib not installed");
        QTemporaryDir root;
        QTemporaryDir local;
        TestSupport::FtpServer server(root.path(), kUser, kPassword);
        QVERIFY(server.isRunning());
        // CR LF and NUL bytes must pass unchanged (binary mode).
        QByteArray bytes = TestSupport::randomBytes(size, quint32(size));
        if (size > 4)
            bytes.replace(0, 4, QByteArray("\r\n\0\n", 4));
        const QString source = local.filePath(QStringLiteral("source"));
        QVERIFY(TestSupport::writeFile(source, bytes));

        FtpConnection ftp;
        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), server.port(), kUser, kPassword));
        QVERIFY2(ftp.put(source, remote), qPrintable(ftp.lastError()));
        QCOMPARE(TestSupport::readFile(QDir(root.path()).filePath(remote)), bytes);
        QVERIFY2(ftp.exists(remote), qPrintable(ftp.lastError()));

        const QString back = local.filePath(QStringLiteral("back"));
        QVERIFY(TestSupport::writeFile(back, QByteArrayLiteral("older and longer content to be replaced")));
        QVERIFY2(ftp.get(remote, back), qPrintable(ftp.lastError()));
        QCOMPARE(TestSupport::readFile(back), bytes);
    }

    void ftpFindsByPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << QStringLiteral("conf.zip") << true;
        QTest::newRow("any") << QStringLiteral("*.*") << true;
        QTest::newRow("empty is any") << QString() << true;
        QTest::newRow("star") << QStringLiteral("*.zip") << true;
        QTest::newRow("question") << QStringLiteral("con?.zip") << true;
        QTest::newRow("absent") << QStringLiteral("kzweb_app.zip") << false;
        QTest::newRow("case counts") << QStringLiteral("CONF.ZIP") << false;
        QTest::newRow("brackets are plain") << QStringLiteral("[c]onf.zip") << false;
        QTest::newRow("dot is plain") << QStringLiteral("conf.zi.") << false;
    }

    void ftpFindsByPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, found);
        if (!TestSupport::FtpServer::available())
            QSKIP("pyftpdlib not installed");
        QTemporaryDir root;
        QVERIFY(TestSupport::writeFile(QDir(root.path()).filePath(QStringLiteral("conf.zip")), "PK"));
        TestSupport::FtpServer server(root.path(), kUser, kPassword);
        FtpConnection ftp;
        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), server.port(), kUser, kPassword));
        QCOMPARE(ftp.exists(pattern), found);
    }

    void ftpFailuresAnswerFalse()
    {
        if (!TestSupport::FtpServer::available())
            QSKIP("pyftpdlib not installed");
        QTemporaryDir root;
        QTemporaryDir local;
        TestSupport::FtpServer server(root.path(), kUser, kPassword);
        FtpConnection ftp;
        QVERIFY(!ftp.open(QStringLiteral("127.0.0.1"), server.port(), kUser, QStringLiteral("wrong")));
        QVERIFY(!ftp.isOpen());
        QVERIFY(!ftp.lastError().contains(QStringLiteral("wrong")));
        QVERIFY(!ftp.open(QStringLiteral("127.0.0.1"), closedPort(), kUser, kPassword));
        QVERIFY(!ftp.open(QStringLiteral("127.0.0.1/x"), server.port(), kUser, kPassword));
        QVERIFY(!ftp.open(QString(), server.port(), kUser, kPassword));
        QVERIFY(!ftp.open(QStringLiteral("127.0.0.1"), 0, kUser, kPassword));
        QVERIFY(!ftp.put(local.filePath(QStringLiteral("x")), QStringLiteral("x")));

        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), server.port(), kUser, kPassword));
        // A missing remote file leaves the local one as it was.
        const QString target = local.filePath(QStringLiteral("keep"));
        QVERIFY(TestSupport::writeFile(target, "before"));
        QVERIFY(!ftp.get(QStringLiteral("missing.zip"), target));
        QCOMPARE(TestSupport::readFile(target), QByteArrayLiteral("before"));
        QVERIFY(!ftp.put(local.filePath(QStringLiteral("missing")), QStringLiteral("x")));
        // A name cannot smuggle a second command.
        QVERIFY(!ftp.get(QStringLiteral("x\r\nDELE conf.zip"), target));
        QVERIFY(!ftp.exists(QStringLiteral("x")));
        ftp.close();
        QVERIFY(!ftp.isOpen());
        // None of the failed calls left anything on the server.
        QCOMPARE(QDir(root.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The caller's stop test ends a put: the put answers false, the session is closed (its control
    // connection may hold a reply of the cut transfer), and a new one works.
    void stopTestAbandonsAPut()
    {
        if (!TestSupport::FtpServer::available())
            QSKIP("pyftpdlib not installed");
        QTemporaryDir root;
        QTemporaryDir local;
        TestSupport::FtpServer server(root.path(), kUser, kPassword);
        const QString source = local.filePath(QStringLiteral("big.bin"));
        QVERIFY(TestSupport::writeFile(source, TestSupport::randomBytes(8 * 1024 * 1024, 4)));
        FtpConnection ftp;
        int passes = 0;
        bool stop = false;
        ftp.setStopTest([&] {
            ++passes;
            return stop;
        });
        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), server.port(), kUser, kPassword));
        QVERIFY(!ftp.lastStopped());
        QVERIFY(passes > 0);
        stop = true;
        QVERIFY(!ftp.put(source, QStringLiteral("big.bin")));
        QVERIFY(ftp.lastStopped());
        QVERIFY(!ftp.isOpen());
        // The server got at most the start of the file.
        const QFileInfo cut(root.filePath(QStringLiteral("big.bin")));
        QVERIFY2(!cut.exists() || cut.size() < QFileInfo(source).size(),
                 qPrintable(QString::number(cut.size())));
        stop = false;
        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), server.port(), kUser, kPassword));
        QVERIFY(ftp.put(source, QStringLiteral("big.bin")));
        QVERIFY(!ftp.lastStopped());
        QCOMPARE(TestSupport::readFile(root.filePath(QStringLiteral("big.bin"))),
                 TestSupport::readFile(source));
    }

    // A stop cuts a put in every phase; the server sees the session end without a further word
    // after the STOR (without the STOR itself when the stop came before the call). What decides
    // is whether every byte of the file has left this machine, not whether it was handed to the
    // socket: while some is still here (a server with a small window and a slow reader, a file
    // that fits this side's send buffer at once) the cut is immediate, the control connection
    // first and then the data connection reset, so that a server cannot take the data's end for
    // the file's end and nothing more reaches it. Once every byte has left, the server's final
    // reply is still read for a bounded time: a completion in that time means the file is
    // stored and the put answers true; a refusal, or silence past the bound, false; only the
    // silence leaves it unknown whether the server kept the file.
    void stopCutsAPutInEveryPhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("unconfirmed");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("size");
        // Phases: 0 before the call, 1 while the data flows, 2 once the data ended (the reply
        // comes at the first ask after the stop), 3 once the reply went out at the data's end.
        // A window above 0 is the server's receive buffer, read a piece at a time.
        QTest::newRow("before the call") << 0 << QByteArray() << false << false << 0 << 8000;
        QTest::newRow("while the data flows") << 1 << QByteArray() << false << false << 0 << 8 * 1024 * 1024;
        QTest::newRow("while the data waits for the server's small window")
            << 1 << QByteArray() << false << false << 4096 << 24000;
        QTest::newRow("while the final reply is awaited: silence past the bound")
            << 2 << QByteArray() << false << true << 0 << 8000;
        QTest::newRow("while the final reply is awaited: 226 within the bound")
            << 2 << QByteArray("226 Transfer complete.") << true << false << 0 << 8000;
        QTest::newRow("while the final reply is awaited: 451 within the bound")
            << 2 << QByteArray("451 Local error.") << false << false << 0 << 8000;
        QTest::newRow("once the 226 went out")
            << 3 << QByteArray("226 Transfer complete.") << true << false << 0 << 8000;
    }

    void stopCutsAPutInEveryPhase()
    {
        QFETCH(int, phase);
        QFETCH(QByteArray, reply);
        QFETCH(bool, stored);
        QFETCH(bool, unconfirmed);
        QFETCH(int, window);
        QFETCH(int, size);
        // The program's own bound (half a second): a reply given right after the stop arrives
        // well within it on a busy machine.
        Clock::setScale(1.0);
        const auto restore = qScopeGuard([] { Clock::setScale(0.2); });
        // The wait for the final reply after a stop the program promises: half a second.
        const qint64 replyWait = Clock::scaled(500);
        QTemporaryDir local;
        const QString source = local.filePath(QStringLiteral("conf.zip"));
        QVERIFY(TestSupport::writeFile(source, TestSupport::randomBytes(size, 5)));
        // This side's send buffer takes the whole file at once; the server's window does not.
        QVERIFY(window == 0 || (size < FtpConnection::kSendBufferBytes && size > 4 * window));
        TestSupport::HeldReplyFtpPeer peer(window);
        if (window > 0)
            peer.readPiece = 1024;
        if (phase == 3)
            peer.replyAtDataEnd = reply;
        FtpConnection ftp;
        bool putting = false;
        bool stopSaid = false;
        QElapsedTimer sinceStop;
        ftp.setStopTest([&] {
            QCoreApplication::processEvents();
            if (!putting)
                return false;
            if (stopSaid && phase == 2 && !reply.isEmpty() && !peer.finalReplySent)
                peer.sendFinalReply(reply);
            switch (phase) {
            case 0:
                stopSaid = true;
                break;
            case 1:
                stopSaid = stopSaid || (peer.received > 0 && !peer.dataEnded);
                break;
            case 2:
                stopSaid = stopSaid || peer.dataEnded;
                break;
            default:
                stopSaid = stopSaid || peer.finalReplySent;
                break;
            }
            if (stopSaid && !sinceStop.isValid())
                sinceStop.start();
            return stopSaid;
        });
        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), peer.port(), kUser, kPassword));
        putting = true;
        QCOMPARE(ftp.put(source, QStringLiteral("conf.zip")), stored);
        const qint64 stopToEnd = sinceStop.elapsed();
        // Where the stop found the data connection open, the peer saw the session end first and
        // then the data connection reset (read before the peer is served again, which may close
        // a socket whose end it saw).
        if (phase == 1) {
            QVERIFY(peer.waitForEnds(2, 5000));
            QCOMPARE(peer.endOrder(), (std::vector<int>{TestSupport::HeldReplyFtpPeer::Control,
                                                        TestSupport::HeldReplyFtpPeer::Data}));
            QVERIFY(peer.dataWasReset());
        }
        QVERIFY2(ftp.lastStopped(), qPrintable(ftp.lastError() + QLatin1Char(' ') + peer.commands.join(QLatin1Char(','))));
        QCOMPARE(ftp.lastUnconfirmed(), unconfirmed);
        // A cut is at once; only the wait for the final reply lasts, and no longer than its
        // bound (twice it, for a busy machine); silence lasts the whole bound.
        const QString timing = QStringLiteral("%1 ms after the stop").arg(stopToEnd);
        QVERIFY2(stopToEnd < 2 * replyWait, qPrintable(timing));
        if (phase <= 1)
            QVERIFY2(stopToEnd < replyWait * 2 / 5, qPrintable(timing));
        if (unconfirmed)
            QVERIFY2(stopToEnd >= replyWait, qPrintable(timing));
        QCOMPARE(peer.finalReplySent, !reply.isEmpty());
        QVERIFY(!ftp.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(peer.sessionClosed, 5000);
        QVERIFY2(phase == 0 ? !peer.commands.join(QLatin1Char(',')).contains(QStringLiteral("STOR"))
                            : peer.commands.last().startsWith(QStringLiteral("STOR")),
                 qPrintable(peer.commands.join(QLatin1Char(','))));
        if (phase >= 2) {
            QCOMPARE(peer.received, qint64(size));
        } else {
            // Nothing the cut left on this side reaches the peer afterwards.
            QTRY_VERIFY_WITH_TIMEOUT(phase == 0 || peer.dataEnded, 5000);
            QVERIFY(peer.received < size);
        }
    }

    // A put that ends without the server's final reply is left unconfirmed only when every
    // byte of the file had left this machine and this side gave up waiting for that reply:
    // past the wait for progress the server may still store the file; a refusal or the server
    // ending the session says it did not; a completion makes the put true. A put given up
    // while bytes of it were still here (the server's window shut) plainly failed: its session
    // is cut, and the rest never reaches the server, even once it reads again.
    void putLeftWithoutItsFinalReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("endSession");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("unconfirmed");
        QTest::addColumn<int>("window");
        QTest::newRow("silence past the wait") << QByteArray() << false << false << true << 0;
        QTest::newRow("the server ends the session") << QByteArray() << true << false << false << 0;
        QTest::newRow("451") << QByteArray("451 Local error.") << false << false << false << 0;
        QTest::newRow("226") << QByteArray("226 Transfer complete.") << false << true << false << 0;
        QTest::newRow("bytes still here: the server's window stays shut")
            << QByteArray() << false << false << false << 4096;
    }

    void putLeftWithoutItsFinalReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, endSession);
        QFETCH(bool, stored);
        QFETCH(bool, unconfirmed);
        QFETCH(int, window);
        // The wait for progress (30 s nominal) in 0.6 s.
        Clock::setScale(0.02);
        const auto restore = qScopeGuard([] { Clock::setScale(0.2); });
        QTemporaryDir local;
        const QString source = local.filePath(QStringLiteral("conf.zip"));
        const qint64 size = window > 0 ? 24000 : 8000;
        QVERIFY(TestSupport::writeFile(source, TestSupport::randomBytes(int(size), 6)));
        TestSupport::HeldReplyFtpPeer peer(window);
        peer.replyAtDataEnd = reply;
        if (window > 0)
            peer.readPiece = 1024;
        FtpConnection ftp;
        // The peer is served while the put lets events through; the test never says stop. A
        // peer with a small window stops reading after its first piece.
        ftp.setStopTest([&] {
            QCoreApplication::processEvents();
            if (endSession && peer.dataEnded && !peer.sessionClosed)
                peer.endSession();
            peer.holdData = window > 0 && peer.received > 0;
            return false;
        });
        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), peer.port(), kUser, kPassword));
        QCOMPARE(ftp.put(source, QStringLiteral("conf.zip")), stored);
        QVERIFY(!ftp.lastStopped());
        QCOMPARE(ftp.lastUnconfirmed(), unconfirmed);
        if (window == 0) {
            QCOMPARE(peer.received, size);
            return;
        }
        QVERIFY(!ftp.isOpen());
        peer.holdData = false;
        QTRY_VERIFY_WITH_TIMEOUT(peer.dataEnded && peer.sessionClosed, 5000);
        QVERIFY2(peer.received < size, qPrintable(QString::number(peer.received)));
    }

    // A server that accepts the connection and never greets ends the login within the scaled
    // reply time-out.
    void silentServerEndsTheLogin()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        FtpConnection ftp;
        QVERIFY(!ftp.open(QStringLiteral("127.0.0.1"), silent.serverPort(), kUser, kPassword));
    }

    // The same bytes that curl itself stores and fetches.
    void agreesWithCurl()
    {
        if (!TestSupport::FtpServer::available() || !TestSupport::hasTool(QStringLiteral("curl")))
            QSKIP("pyftpdlib or curl not installed");
        QTemporaryDir root;
        QTemporaryDir local;
        TestSupport::FtpServer server(root.path(), kUser, kPassword);
        const QByteArray bytes = TestSupport::randomBytes(70000, 7);
        const QString source = local.filePath(QStringLiteral("by-curl"));
        QVERIFY(TestSupport::writeFile(source, bytes));
        const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());
        const QString account = kUser + QLatin1Char(':') + kPassword;
        auto r = TestSupport::runTool(QStringLiteral("curl"),
                                      {QStringLiteral("-sS"), QStringLiteral("--disable-epsv"),
                                       QStringLiteral("-u"), account, QStringLiteral("-T"), source,
                                       url + QStringLiteral("by-curl")});
        QCOMPARE(r.exitCode, 0);
        FtpConnection ftp;
        QVERIFY(ftp.open(QStringLiteral("127.0.0.1"), server.port(), kUser, kPassword));
        const QString got = local.filePath(QStringLiteral("got"));
        QVERIFY2(ftp.get(QStringLiteral("by-curl"), got), qPrintable(ftp.lastError()));
        QCOMPARE(TestSupport::readFile(got), bytes);
        QVERIFY2(ftp.put(source, QStringLiteral("by-us")), qPrintable(ftp.lastError()));
        r = TestSupport::runTool(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-u"),
                                                          account, url + QStringLiteral("by-us")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, bytes);
    }
};

QTEST_GUILESS_MAIN(TestNet)
#include "tst_net.moc"
