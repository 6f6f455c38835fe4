// The OPEN server and the FTP account of kv510-sim, driven by Python sockets and ftplib, with
// coreutils cksum for the verification frames.
#include "SimHarness.h"
#include "platform/testsupport/TestSupport.h"
#include "simulator/OpenServer.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>

using namespace Step;

namespace {
// Account that every ftp step logs in with; the password is also searched for in the simulator's
// log, where it must never appear.
const QString kFtpUser = QStringLiteral("openconf");
const QString kFtpPassword = QStringLiteral("7qd51128kvn");

// Chat steps for a full OPEN login: wait for the greeting ACK, ask for the handshake with *99*0##,
// expect the nonce framed as *#nonce##, answer it, and expect a second ACK; each expect is bounded
// by 5.
QJsonArray login(const QString &nonce, const QString &answer)
{
    return {expect("*#*1##", 5), send("*99*0##"), expect("*#" + nonce + "##", 5), send("*#" + answer + "##"),
            expect("*#*1##", 5)};
}

// One chat step that runs an FTP transfer ("put", "get") against the simulator's account, between
// the OPEN frames around it.
QJsonObject ftp(const QString &op, int port, const QString &local, const QString &remote)
{
    return {{"ftp", op},      {"port", port},    {"user", kFtpUser}, {"password", kFtpPassword},
            {"local", local}, {"remote", remote}};
}

// True when every listening socket of the ports is bound to 127.0.0.1.
bool boundToLoopbackOnly(const QList<int> &ports)
{
    // Lines of /proc/net/tcp and tcp6 split on runs of blanks: field 1 is "address:port" in hex,
    // field 3 the state, so the header line and non-listening sockets fall out at the state check.
    const QList<QByteArray> lines = TestSupport::readFile("/proc/net/tcp").split('\n') +
                                    TestSupport::readFile("/proc/net/tcp6").split('\n');
    int found = 0;
    for (const QByteArray &l : lines) {
        const QList<QByteArray> f = l.simplified().split(' ');
        if (f.size() < 4 || f[3] != "0A") // LISTEN
            continue;
        const QList<QByteArray> local = f[1].split(':');
        // Port is hex: "1F90" gives 8080; listeners on other ports are ignored.
        if (!ports.contains(int(local.value(1).toUInt(nullptr, 16))))
            continue;
        // Any tcp6 listener on these ports has a 32-digit address and so fails here, like an IPv4
        // one on another address.
        if (local[0] != "0100007F")
            return false;
        ++found;
    }
    // Each port must be found exactly once: a port with no listener, or two listeners on one port,
    // makes the counts differ (ports {open, ftp}, one loopback listener each: found 2, true).
    return found == ports.size();
}
// The first process whose parent is `pid` (the FTP child of the simulator).
QString childOf(qint64 pid)
{
    // /proc/<pid>/stat reads "pid (comm) state ppid ...": cutting after the last ')' and its blank
    // leaves state in f[0] and the parent pid in f[1], even when comm holds blanks or parentheses.
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        const QByteArray stat = TestSupport::readFile("/proc/" + entry + "/stat");
        const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 1 && f[1].toLongLong() == pid)
            return entry;
    }
    return {};
}
} // namespace

// Each test starts its own simulator, with --no-serial and, where FTP is not used, --no-ftp.
class TestSimOpen : public QObject
{
    Q_OBJECT
private slots:
    // Nonce and answer pairs for password 12345.
    void publishedAnswers_data()
    {
        QTest::addColumn<QString>("nonce");
        QTest::addColumn<QString>("answer");
        QTest::newRow("603356072") << "603356072"
                                   << "25280520";
        QTest::newRow("410501656") << "410501656"
                                   << "119537670";
        QTest::newRow("630292165") << "630292165"
                                   << "4269684735";
        QTest::newRow("523781130") << "523781130"
                                   << "537331200";
    }
    void publishedAnswers()
    {
        QFETCH(QString, nonce);
        QFETCH(QString, answer);
        // The library's formula is checked against the table first, so a failure below points at
        // the server rather than the arithmetic.
        QCOMPARE(QString::number(OpenServer::expectedAnswer(12345, nonce.toLatin1())), answer);
        SimProcess sim({"--no-ftp", "--no-serial", "--password", "12345", "--nonce", nonce});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const ChatResult r = chat("tcp", QString::number(sim.openPort()), login(nonce, answer));
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // Each row differs from the answer that queries logs in with; "leading zero" shows the answer
    // is compared as text, not as a number.
    void wrongAnswersAreRefused_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("off by one") << "25280521";
        QTest::newRow("leading zero") << "025280520";
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "2528052x";
    }
    void wrongAnswersAreRefused()
    {
        QFETCH(QString, answer);
        SimProcess sim({"--no-ftp", "--no-serial", "--nonce", "603356072"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // A refused answer gets a NACK and then the connection is closed.
        const ChatResult r = chat("tcp", QString::number(sim.openPort()),
                                  {expect("*#*1##", 5), send("*99*0##"), expect("*#603356072##", 5),
                                   send("*#" + answer + "##"), expect("*#*0##", 5), closed(5)});
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // Before the handshake, a query and a set frame are both refused with a NACK, and the quiet
    // step checks that nothing else arrives.
    void nothingButTheHandshakeBeforeIt()
    {
        SimProcess sim({"--no-ftp", "--no-serial"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const ChatResult r = chat("tcp", QString::number(sim.openPort()),
                                  {expect("*#*1##", 5), send("*#13**16##"), expect("*#*0##", 5),
                                   send("*#13**#30*0##"), expect("*#*0##", 5), quiet(0.3)});
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // Replies carrying data end with an ACK appended after the data frame. "wrong weekday" and
    // "zone 113" each change one field of "valid date", so the refusal comes from that field
    // alone.
    void queries_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("answer");
        QTest::newRow("model") << QStringList() << "*#13**15##"
                               << "*#13**15*4##*#*1##";
        QTest::newRow("firmware") << QStringList{"--firmware", "2.3.0"} << "*#13**16##"
                                  << "*#13**16*2*3*0##*#*1##";
        QTest::newRow("PIC") << QStringList{"--pic", "1.5", "--pic-hw", "3"} << "*#13**20##"
                             << "*#13**20*3*5*1##*#*1##";
        QTest::newRow("no PIC") << QStringList{"--pic-hw", "-1"} << "*#13**20##"
                                << "*#*0##";
        QTest::newRow("hardware StrongARM") << QStringList() << "*#13**17##"
                                            << "*#13**17*1*0*0##*#*1##";
        QTest::newRow("hardware XScale") << QStringList{"--board", "pxa255"} << "*#13**17##"
                                         << "*#13**17*2*0*0##*#*1##";
        QTest::newRow("kernel") << QStringList() << "*#13**23##"
                                << "*#13**23*2*4*19##*#*1##";
        QTest::newRow("distribution") << QStringList{"--distribution", "1.2.3"} << "*#13**24##"
                                      << "*#13**24*1*2*3##*#*1##";
        QTest::newRow("unknown") << QStringList() << "*#1*21##"
                                 << "*#*0##";
        QTest::newRow("valid date") << QStringList() << "*#13**#22*14*05*09*001*02*03*03*2009##"
                                    << "*#*1##";
        QTest::newRow("wrong weekday") << QStringList() << "*#13**#22*14*05*09*001*03*03*03*2009##"
                                       << "*#*0##";
        QTest::newRow("zone 113") << QStringList() << "*#13**#22*14*05*09*113*02*03*03*2009##"
                                  << "*#*0##";
        QTest::newRow("no fields") << QStringList() << "*#13**#22*##"
                                   << "*#*0##";
        QTest::newRow("valid date, clock refused")
            << QStringList{"--fault", "clock-refused"} << "*#13**#22*14*05*09*001*02*03*03*2009##"
            << "*#*0##";
    }
    void queries()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, query);
        QFETCH(QString, answer);
        // args is QFETCH's local copy, so appending the common options does not touch the table.
        SimProcess sim(args << "--no-ftp"
                            << "--no-serial"
                            << "--nonce"
                            << "603356072");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = login("603356072", "25280520");
        // Query after login; the quiet step fails on any extra frame after the expected reply.
        add(steps, {send(query), expect(answer, 5), quiet(0.2)});
        const ChatResult r = chat("tcp", QString::number(sim.openPort()), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Simulator logs the query text as its last inbound OPEN frame.
        QCOMPARE(sim.frames("open", "in").last(), query);
    }

    // What the PC sent of a frame it never ended is in the log once the connection goes.
    void unendedFrameIsLogged()
    {
        SimProcess sim({"--no-ftp", "--no-serial", "--nonce", "603356072"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = login("603356072", "25280520");
        // A frame without its closing ## stays unfinished until the chat ends and drops the
        // connection.
        add(steps, {send("*#13**16"), quiet(0.2)});
        const ChatResult r = chat("tcp", QString::number(sim.openPort()), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The dropped input is logged only after the connection goes, hence the retrying wait.
        QTRY_VERIFY(!sim.inputs("open").isEmpty() && sim.inputs("open").last().value("dropped").toBool());
        QCOMPARE(sim.inputs("open").last().value("data").toString(), QStringLiteral("*#13**16"));
        QVERIFY(!sim.inputs("open").last().contains("n"));
        // Only the two complete login frames count as frames; the unfinished one is not among
        // them.
        QCOMPARE(sim.frames("open", "in"), (QStringList{"*99*0##", "*#25280520##"}));
    }

    void noGreeting()
    {
        SimProcess sim({"--no-ftp", "--no-serial", "--fault", "no-greeting"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // With the no-greeting fault the server sends nothing, not even the greeting ACK, for the
        // whole 0.5 quiet step.
        const ChatResult r = chat("tcp", QString::number(sim.openPort()), {quiet(0.5)});
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // request and verifyCode are the set codes sent before and after the put; "verify names the
    // other file" pairs download 30 with 35 and is refused, and an empty verdict means the
    // connection must close instead of answering.
    void downloadAndFirmwareAreVerified_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("verifyCode");
        QTest::addColumn<bool>("rightChecksum");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("download") << QStringList() << "30"
                                  << "conf.zip"
                                  << "32" << true << "*#*1##";
        QTest::newRow("firmware") << QStringList() << "34"
                                  << "kzweb_app.zip"
                                  << "35" << true << "*#*1##";
        QTest::newRow("wrong checksum") << QStringList() << "30"
                                        << "conf.zip"
                                        << "32" << false << "*#*0##";
        QTest::newRow("verify names the other file") << QStringList() << "30"
                                                     << "conf.zip"
                                                     << "35" << true << "*#*0##";
        QTest::newRow("negative verdict") << QStringList{"--fault", "negative-verdict"} << "30"
                                          << "conf.zip"
                                          << "32" << true << "*#*0##";
        QTest::newRow("line dropped") << QStringList{"--fault", "drop-line"} << "30"
                                      << "conf.zip"
                                      << "32" << true << QString();
    }
    void downloadAndFirmwareAreVerified()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, request);
        QFETCH(QString, remote);
        QFETCH(QString, verifyCode);
        QFETCH(bool, rightChecksum);
        QFETCH(QString, verdict);
        SimProcess sim(args << "--no-serial"
                            << "--nonce"
                            << "603356072");
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString local = sim.workFile("local.zip");
        // High bit of the checksum set for seed 5 or not: either way it is sent unsigned.
        QVERIFY(TestSupport::writeFile(local, TestSupport::randomBytes(70001, 5)));
        // {cksum:...} is a placeholder for the file's cksum value; the wrong-checksum rows send 1
        // instead.
        const QString sum = rightChecksum ? "{cksum:" + local + "}" : QStringLiteral("1");
        QJsonArray steps = login("603356072", "25280520");
        // Order matters: the request is acknowledged, then the file is put over FTP, then the
        // verify frame gives its size, 0 and the checksum.
        add(steps, {send("*#13**#" + request + "*0##"), expect("*#*1##", 5),
                    ftp("put", sim.ftpPort(), local, remote),
                    send("*#13**#" + verifyCode + "*{size:" + local + "}*0*" + sum + "##")});
        if (verdict.isEmpty())
            add(steps, {closed(5)});
        else
            add(steps, {expect(verdict, 5)});
        const ChatResult r = chat("tcp", QString::number(sim.openPort()), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Put happens before the verdict, so the stored copy matches the local file in every row,
        // refused or dropped.
        QCOMPARE(TestSupport::readFile(sim.home() + "/" + remote), TestSupport::readFile(local));
        // The FTP server's lines reach the log through the simulator, after the replies went out.
        QTRY_VERIFY_WITH_TIMEOUT(sim.frames("ftp", "in").contains("STOR " + remote), 5000);
        QVERIFY(!sim.frames("ftp", "in").join('\n').contains(kFtpPassword)); // never logged
    }

    void uploadReportsSizeAndChecksum_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("rightChecksum");
        QTest::addColumn<QString>("confirmation");
        QTest::newRow("right") << QStringList() << true << "*#*1##";
        QTest::newRow("wrong checksum") << QStringList{"--fault", "bad-checksum"} << false << "*#*1##";
        QTest::newRow("negative verdict") << QStringList{"--fault", "negative-verdict"} << true << "*#*0##";
    }
    void uploadReportsSizeAndChecksum()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, rightChecksum);
        QFETCH(QString, confirmation);
        // The archive is written into a temporary home before the simulator starts, so the get has
        // something to fetch.
        QTemporaryDir home;
        const QByteArray data = TestSupport::randomBytes(12345, 9);
        QVERIFY(TestSupport::writeFile(home.filePath("conf.zip"), data));
        SimProcess sim(args << "--no-serial"
                            << "--nonce"
                            << "603356072"
                            << "--home" << home.path());
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString local = sim.workFile("got.zip");
        QJsonArray steps = login("603356072", "25280520");
        add(steps, {send("*#13**#31*0##"), expect("*#*1##", 5), ftp("get", sim.ftpPort(), local, "conf.zip"),
                    send("*#13**32##"), expect("*#*1##", 5), send("*#13**#33*0##"), expect(confirmation, 5)});
        const ChatResult r = chat("tcp", QString::number(sim.openPort()), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(TestSupport::readFile(local), data);
        // Second-to-last capture holds the size report with its ACK,
        // "*#13**32*12345*0*sum##*#*1##"; split on '*' this gives "32" at 3, the size at 4, 0 at 5
        // and "sum##" at 6.
        const QStringList f = r.captures.value(r.captures.size() - 2).split('*');
        QCOMPARE(f.value(3), QStringLiteral("32"));
        // cksum prints "checksum size name", so ck[0] is the checksum and ck[1] the size.
        const QList<QByteArray> ck = TestSupport::runTool("cksum", {local}).out.split(' ');
        QCOMPARE(f.value(4), QString::fromLatin1(ck.value(1)));
        QCOMPARE(f.value(5), QStringLiteral("0"));
        // Under the bad-checksum fault the report still gets an ACK, but its checksum no longer
        // matches cksum's.
        QCOMPARE(f.value(6).section('#', 0, 0) == QString::fromLatin1(ck.value(0)), rightChecksum);
    }

    void uploadWithoutArchiveIsRefused()
    {
        SimProcess sim({"--no-serial", "--nonce", "603356072"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QJsonArray steps = login("603356072", "25280520");
        // nlst only lists the home, which holds no archive here, so the size query at code 32 is
        // refused.
        add(steps,
            {send("*#13**#31*0##"), expect("*#*1##", 5),
             QJsonObject{
                 {"ftp", "nlst"}, {"port", sim.ftpPort()}, {"user", kFtpUser}, {"password", kFtpPassword}},
             send("*#13**32##"), expect("*#*0##", 5)});
        const ChatResult r = chat("tcp", QString::number(sim.openPort()), steps);
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    void ftpRefusesAnotherPassword()
    {
        SimProcess sim({"--no-serial", "--ftp-password", "something-else"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // Any existing file serves as the put's payload; the login fails before it is sent.
        const ChatResult r = chat("tcp", QString::number(sim.openPort()),
                                  {ftp("put", sim.ftpPort(), QStringLiteral(KV_TEST_DATA "/chat.py"), "x")});
        QVERIFY(!r.ok);
        // The chat driver's error carries the FTP server's 530 reply to the refused login.
        QVERIFY2(r.error.contains("530"), qPrintable(r.error));
    }

    void listensOnLoopbackOnlyAndStopsCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void listensOnLoopbackOnlyAndStopsCleanly()
    {
        QFETCH(int, signal);
        SimProcess sim({"--no-serial"});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QVERIFY(boundToLoopbackOnly({sim.openPort(), sim.ftpPort()}));
        // FTP child is found before the signal, while its parent still exists.
        const QString child = childOf(sim.pid());
        QVERIFY(!child.isEmpty());
        ::kill(pid_t(sim.pid()), signal);
        // Only SIGTERM is expected to give exit code 0; a SIGKILLed simulator has no clean exit to
        // check.
        const int rc = sim.terminate();
        if (signal == SIGTERM)
            QCOMPARE(rc, 0);
        // The FTP child ends with its parent, also a killed one; the wait is bounded.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists("/proc/" + child + "/stat") ||
                                     TestSupport::readFile("/proc/" + child + "/stat").contains(") Z "),
                                 10000);
    }
};

QTEST_GUILESS_MAIN(TestSimOpen)
#include "tst_simopen.moc"
