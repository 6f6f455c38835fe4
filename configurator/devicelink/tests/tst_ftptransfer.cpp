/*
 * Tests the FTP leg of the device link: ftpRequest sends one request frame over a ScriptedLink,
 * doFTPTransfer moves a file to or from a local pyftpdlib server, and verifyFTPTransfer checks the
 * result with frames carrying the size and checksum as coreutils' cksum prints them. A full
 * transfer calls these three in that order. Each test shares the environment variable
 * ZEKV510_FTP_PORT, which it points at its own server before any transfer. The globals gTextIdMode
 * and gCancelTransfer are also shared, and textIdOf reads text ids back out of statuses and
 * errors. The cFTP client's connection rules are checked directly at the end.
 */
#include "LinkTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/devicelink/cFTP.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/FtpServer.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QTest>

namespace {
const QString kUser = QStringLiteral("openconf");
const QString kPassword = QStringLiteral("7qd51128kvn");
const QByteArray kAck = "*#*1##";

// coreutils' "cksum" of a file: checksum and size as it writes them.
QPair<QByteArray, QByteArray> cksum(const QString &path)
{
    // cksum prints the checksum, the size and the path separated by spaces, so field 0 is the
    // checksum and field 1 is the size. Both are kept as raw text so they can be spliced into
    // frames unchanged.
    const auto r = TestSupport::runTool(QStringLiteral("cksum"), {path});
    const QList<QByteArray> f = r.out.split(' ');
    // A failed tool run or output with fewer than two fields gives an empty pair, which callers
    // catch with their isEmpty check.
    return f.size() >= 2 ? qMakePair(f.at(0), f.at(1)) : qMakePair(QByteArray(), QByteArray());
}

// A file of `size` bytes whose checksum has the top bit set (or not).
QByteArray bytesWithTopBit(int size, bool topBit, const QString &scratch)
{
    // The seeds are tried in order from 1, so the chosen bytes are the same on every run for a
    // given size and bit.
    for (quint32 seed = 1;; ++seed) {
        const QByteArray b = TestSupport::randomBytes(size, seed);
        TestSupport::writeFile(scratch, b);
        // The checksum text is parsed as unsigned, so any value at or above 2^31 has bit 31 set.
        // This is the case where a signed rendering would differ.
        if ((cksum(scratch).first.toULongLong() >= 0x80000000ull) == topBit)
            return b;
    }
}

} // namespace

class TestFtpTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The FTP peer is a Python program that needs real seconds on a busy machine: a 15 s
        // connect limit becomes 3 s.
        Clock::setScale(0.2);
        // The statuses and errors below are compared through textIdOf.
        gTextIdMode = true;
        if (!TestSupport::FtpServer::available())
            QSKIP("pyftpdlib not installed");
    }

    void init()
    {
        // A fresh temporary home is made for each test and dropped in cleanup, so no files carry
        // over between tests.
        m_home = std::make_unique<TestSupport::TempHome>();
        // A cancel left set by an earlier test would otherwise stop this test's transfer.
        gCancelTransfer = false;
    }

    void cleanup() { m_home.reset(); }

    void ftpRequestByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ready");
        QTest::newRow("firmware") << 0 << QByteArray("*#13**#34*0##") << kAck << true;
        QTest::newRow("upload") << 2 << QByteArray("*#13**#31*0##") << kAck << true;
        QTest::newRow("download") << 3 << QByteArray("*#13**#30*0##") << kAck << true;
        QTest::newRow("download refused")
            << 3 << QByteArray("*#13**#30*0##") << QByteArray("*#*0##") << false;
        QTest::newRow("download unanswered") << 3 << QByteArray("*#13**#30*0##") << QByteArray() << false;
    }

    void ftpRequestByMode()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, reply);
        QFETCH(bool, ready);
        ScriptedLink c;
        QVERIFY(c.start({}));
        // Every frame gets the row's reply. The empty reply of the unanswered row stands for
        // silence.
        c.peer.setScript([&](const QByteArray &) { return reply; });
        QStringList statuses;
        const Outcome f =
            outcomeOf([&] { return ftpRequest(c.manager, mode, [&](const QString &t) { statuses << t; }); });
        QCOMPARE(f.ok, ready);
        // Exactly one frame is sent, whether the peer acknowledges, refuses or stays silent.
        QCOMPARE(c.asked(), QList<QByteArray>{frame});
        QCOMPARE(textIdOf(statuses.first()), 4142);
        // The last status and the error share one text id on failure, so the user sees the same
        // message in both places.
        QCOMPARE(textIdOf(statuses.last()), ready ? 4141 : 4140);
        QCOMPARE(f.textId, ready ? -1 : 4140);
    }

    // Download: put the archive, then the verification frame carries its size and checksum as
    // coreutils computes them, also for a checksum with the top bit set.
    void downloadPutAndVerify_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("topBit");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("small, top bit clear") << 1000 << false;
        QTest::newRow("small, top bit set") << 1000 << true;
        QTest::newRow("300 KB") << 300000 << true;
    }

    void downloadPutAndVerify()
    {
        QFETCH(int, size);
        QFETCH(bool, topBit);
        QTemporaryDir root;
        QTemporaryDir local;
        const QString archive = local.filePath(QStringLiteral("conf.zip"));
        // The empty row skips the seed search, since there is no checksum to steer.
        const QByteArray bytes =
            size == 0 ? QByteArray()
                      : bytesWithTopBit(size, topBit, local.filePath(QStringLiteral("scratch")));
        QVERIFY(TestSupport::writeFile(archive, bytes));
        const auto [sum, length] = cksum(archive);
        QVERIFY(!sum.isEmpty());

        TestSupport::FtpServer ftp(root.path(), kUser, kPassword);
        // The port must be set before doFTPTransfer, which reaches the server through this
        // variable.
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(ftp.port()));
        // The frame is built from cksum's own text. For example, length "1000" and sum
        // "3000000000" give "*#13**#32*1000*0*3000000000##".
        const QByteArray verification = "*#13**#32*" + length + "*0*" + sum + "##";
        ScriptedLink c;
        QVERIFY(c.start({{"*#13**#30*0##", kAck}, {verification, kAck}}));
        QVERIFY(ftpRequest(c.manager, 3, {}));
        QStringList statuses;
        const auto show = [&](const QString &t) { statuses << t; };
        QVERIFY(doFTPTransfer(3, archive, QStringLiteral("conf.zip"), QStringLiteral("127.0.0.1"), kUser,
                              kPassword, show));
        // The upload lands byte for byte in the server root under the remote name.
        QCOMPARE(TestSupport::readFile(QDir(root.path()).filePath(QStringLiteral("conf.zip"))), bytes);
        QVERIFY(verifyFTPTransfer(c.manager, 3, archive, show));
        QCOMPARE(c.asked().last(), verification);
        QCOMPARE(textIdOf(statuses.last()), 4136);
        QVERIFY(std::any_of(statuses.cbegin(), statuses.cend(),
                            [](const QString &t) { return textIdOf(t) == 4131; }));
    }

    void uploadGetAndVerify()
    {
        QTemporaryDir root;
        QTemporaryDir local;
        const QByteArray bytes = TestSupport::randomBytes(123457, 3);
        QVERIFY(TestSupport::writeFile(QDir(root.path()).filePath(QStringLiteral("conf.zip")), bytes));
        // The checksum is taken from the server's copy, since that is what the scripted controller
        // reports.
        const auto [sum, length] = cksum(QDir(root.path()).filePath(QStringLiteral("conf.zip")));
        TestSupport::FtpServer ftp(root.path(), kUser, kPassword);
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(ftp.port()));
        ScriptedLink c;
        // The size query's answer carries the length, a middle field, the checksum and the
        // acknowledgement, all in one reply.
        QVERIFY(c.start({{"*#13**#31*0##", kAck},
                         {"*#13**32##", "*#13**32*" + length + "*77*" + sum + "##" + kAck},
                         {"*#13**#33*0##", kAck}}));
        QVERIFY(ftpRequest(c.manager, 2, {}));
        const QString target = local.filePath(QStringLiteral("conf.zip"));
        QVERIFY(doFTPTransfer(2, QStringLiteral("conf.zip"), target, QStringLiteral("127.0.0.1"), kUser,
                              kPassword, {}));
        QCOMPARE(TestSupport::readFile(target), bytes);
        QVERIFY(verifyFTPTransfer(c.manager, 2, target, {}));
        // mid(1) skips the request frame. Verification then sends only the size query and the
        // confirmation.
        QCOMPARE(c.asked().mid(1), (QList<QByteArray>{"*#13**32##", "*#13**#33*0##"}));
    }

    void uploadVerificationRefusals_data()
    {
        QTest::addColumn<QByteArray>("lengthAnswer");
        QTest::addColumn<QByteArray>("confirmation");
        QTest::addColumn<int>("frames");
        // %S and %C stand for the right size and checksum.
        QTest::newRow("right") << QByteArray("*#13**32*%S*0*%C##*#*1##") << kAck << 2;
        QTest::newRow("confirmation refused")
            << QByteArray("*#13**32*%S*0*%C##*#*1##") << QByteArray("*#*0##") << 2;
        QTest::newRow("size with a leading zero") << QByteArray("*#13**32*0%S*0*%C##*#*1##") << kAck << 1;
        QTest::newRow("checksum off by one") << QByteArray("*#13**32*%S*0*%D##*#*1##") << kAck << 1;
        QTest::newRow("not acknowledged") << QByteArray("*#13**32*%S*0*%C##*#*0##") << kAck << 1;
        QTest::newRow("refused") << QByteArray("*#*0##") << kAck << 1;
        QTest::newRow("too few fields") << QByteArray("*#13**32*%S##*#*1##") << kAck << 1;
    }

    void uploadVerificationRefusals()
    {
        QFETCH(QByteArray, lengthAnswer);
        QFETCH(QByteArray, confirmation);
        QFETCH(int, frames);
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("conf.zip"));
        QVERIFY(TestSupport::writeFile(file, TestSupport::randomBytes(5000, 9)));
        const auto [sum, length] = cksum(file);
        // For example, a sum of "123" gives "124" for %D, so that row reports a checksum off by
        // one.
        lengthAnswer.replace("%S", length)
            .replace("%C", sum)
            .replace("%D", QByteArray::number(sum.toULongLong() + 1));
        ScriptedLink c;
        QVERIFY(c.start({{"*#13**32##", lengthAnswer}, {"*#13**#33*0##", confirmation}}));
        // Only the "right" row succeeds. A refused confirmation still fails with text 4135, after
        // both frames were sent.
        const bool right = QTest::currentDataTag() == QLatin1String("right");
        const Outcome f = outcomeOf([&] { return verifyFTPTransfer(c.manager, 2, file, {}); });
        QCOMPARE(f.textId, right ? -1 : 4135);
        QCOMPARE(c.asked().size(), frames);
    }

    void verificationFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("download refused") << 3 << QByteArray("*#*0##") << true;
        QTest::newRow("download unanswered") << 3 << QByteArray() << true;
        QTest::newRow("firmware refused") << 0 << QByteArray("*#*0##") << true;
        QTest::newRow("local file missing") << 3 << kAck << false;
    }

    void verificationFailures()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        QFETCH(bool, fileExists);
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("conf.zip"));
        // Four bytes are enough, since the peer's reply decides the outcome.
        if (fileExists)
            QVERIFY(TestSupport::writeFile(file, "PK\x03\x04"));
        ScriptedLink c;
        QVERIFY(c.start({}));
        c.peer.setScript([&](const QByteArray &) { return reply; });
        const Outcome f = outcomeOf([&] { return verifyFTPTransfer(c.manager, mode, file, {}); });
        // Each failure raises number 999 with text 4135, whatever the mode.
        QCOMPARE(f.number, 999);
        QCOMPARE(f.textId, 4135);
        if (!fileExists)
            QVERIFY(c.asked().isEmpty());
    }

    void firmwareVerificationFrame()
    {
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("kzweb_app.zip"));
        QVERIFY(TestSupport::writeFile(file, TestSupport::randomBytes(4096, 11)));
        const auto [sum, length] = cksum(file);
        ScriptedLink c;
        QVERIFY(c.start({{"*#13**#35*" + length + "*0*" + sum + "##", kAck}}));
        QVERIFY(verifyFTPTransfer(c.manager, 0, file, {}));
        // Mode 7 returns false without sending a frame, so only the mode 0 frame was asked.
        QVERIFY(!verifyFTPTransfer(c.manager, 7, file, {}));
        QCOMPARE(c.asked().size(), 1);
    }

    void transferFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<int>("textId");
        QTest::newRow("wrong account") << 3 << "conf.zip"
                                       << "wrong" << true << 4117;
        QTest::newRow("no server") << 3 << "conf.zip" << kPassword << false << 4117;
        QTest::newRow("firmware package missing") << 0 << "missing.zip" << kPassword << true << 4124;
        QTest::newRow("nothing to upload") << 2 << "conf.zip" << kPassword << true << 4126;
        QTest::newRow("download source missing") << 3 << "missing.zip" << kPassword << true << 5024;
    }

    void transferFailures()
    {
        QFETCH(int, mode);
        QFETCH(QString, source);
        QFETCH(QString, password);
        QFETCH(bool, serverUp);
        QFETCH(int, textId);
        QTemporaryDir root;
        QTemporaryDir local;
        QVERIFY(TestSupport::writeFile(local.filePath(QStringLiteral("conf.zip")), "PK"));
        TestSupport::FtpServer ftp(root.path(), kUser, kPassword);
        // closedPort gives the no-server row a port where nothing listens.
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(serverUp ? ftp.port() : closedPort()));
        // In mode 2 the source is the remote name and the target is local. The other modes copy a
        // local file to the remote conf.zip.
        const QString from = mode == 2 ? source : local.filePath(source);
        const QString to = mode == 2 ? local.filePath(QStringLiteral("got.zip")) : QStringLiteral("conf.zip");
        QStringList statuses;
        const Outcome f = outcomeOf([&] {
            return doFTPTransfer(mode, from, to, QStringLiteral("127.0.0.1"), kUser, password,
                                 [&](const QString &t) { statuses << t; });
        });
        QCOMPARE(f.number, 999);
        QCOMPARE(f.textId, textId);
        QCOMPARE(textIdOf(statuses.last()), textId);
        // A failed transfer leaves no partial local file and nothing in the server root.
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("got.zip"))));
        QVERIFY(TestSupport::folderEntries(root.path()).isEmpty());
    }

    void answerFieldTests_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("sizeOk");
        QTest::addColumn<bool>("checksumOk");
        // The size must match as text: "01000" fails though it has the same value.
        QTest::newRow("both") << "*#13**32*1000*5*4294967295##*#*1##" << true << true;
        // "-1" has the same 32 bits as 4294967295 but is rejected, so the checksum field must be
        // the unsigned decimal.
        QTest::newRow("signed checksum") << "*#13**32*1000*5*-1##*#*1##" << true << false;
        QTest::newRow("leading zero size") << "*#13**32*01000*5*4294967295##*#*1##" << false << true;
        // A truncated answer can still pass the size test when its size field is whole, while the
        // checksum field is missing.
        QTest::newRow("short") << "*#13**32*1000" << true << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("field 6 too short") << "*#13**32*1000*5*#" << true << false;
    }

    void answerFieldTests()
    {
        QFETCH(QString, answer);
        QFETCH(bool, sizeOk);
        QFETCH(bool, checksumOk);
        QCOMPARE(checkAnswerSize(1000, answer), sizeOk);
        QCOMPARE(checkAnswerChecksum(4294967295u, answer), checksumOk);
    }

    void ftpClientRules()
    {
        QTemporaryDir root;
        TestSupport::FtpServer ftp(root.path(), kUser, kPassword);
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(ftp.port()));
        cFTP client;
        // A fresh client is not connected, and QueryFile returns false on it.
        QVERIFY(!client.Connected());
        QVERIFY(!client.QueryFile(QString()));
        try {
            client.Connect(QString(), kUser, kPassword);
            QFAIL("connected without a host");
        } catch (const AppError &e) {
            // Connecting with neither an argument host nor a stored one throws kErrState.
            QCOMPARE(e.number(), cFTP::kErrState);
        }
        client.Host(QStringLiteral("127.0.0.1"));
        // With an empty host argument, the host stored by Host() is used.
        QVERIFY(client.Connect(QString(), kUser, kPassword));
        QVERIFY(client.Connected());
        // The host cannot change while a connection is open.
        QVERIFY_THROWS_EXCEPTION(AppError, client.Host(QStringLiteral("127.0.0.2")));
        try {
            client.Connect(QString(), QString(), QString());
            QFAIL("second connect accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), cFTP::kErrState);
            QCOMPARE(textIdOf(e.description()), 4070);
            // The state error's description ends with the host already connected.
            QVERIFY(e.description().endsWith(QStringLiteral("127.0.0.1")));
        }
        QVERIFY(!client.QueryFile(QString()));
        QVERIFY(TestSupport::writeFile(QDir(root.path()).filePath(QStringLiteral("a.txt")), "x"));
        // With an empty name, QueryFile turns true once the server root holds a file.
        QVERIFY(client.QueryFile(QString()));

        cFTP refused;
        try {
            refused.Connect(QStringLiteral("127.0.0.1"), kUser, QStringLiteral("wrong"));
            QFAIL("wrong password accepted");
        } catch (const AppError &e) {
            // A wrong password raises kErrRefused and leaves the client unconnected, so the
            // GetFile that follows returns false.
            QCOMPARE(e.number(), cFTP::kErrRefused);
        }
        QVERIFY(!refused.Connected());
        QVERIFY(
            !refused.GetFile(QStringLiteral("a.txt"), root.filePath(QStringLiteral("b")), cFTP::kTypeBinary));
    }

private:
    std::unique_ptr<TestSupport::TempHome> m_home;
};

// The test needs an event loop but no GUI.
QTEST_GUILESS_MAIN(TestFtpTransfer)
#include "tst_ftptransfer.moc"
