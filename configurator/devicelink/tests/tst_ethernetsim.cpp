// The Ethernet link against kv510-sim, the controller simulator, run as its own process: the
// handshake, the version queries and checks, FTP put and get with their verification, and the
// simulator's injected faults.
#include "LinkTestSupport.h"
#include "SimHarness.h"
#include "configurator/core/Globals.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/net/TcpControl.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>

namespace {
// The account every doFTPTransfer uses; the "FTP account refused" row starts the simulator with
// another password.
const QString kFtpUser = QStringLiteral("openconf");
const QString kFtpPassword = QStringLiteral("7qd51128kvn");
const QString kHost = QStringLiteral("127.0.0.1");

// A simulator without its serial face, and a manager bound to a control of our own.
struct Link
{
    // Built first and destroyed last; "--no-serial" goes before the row's own arguments.
    SimProcess sim;
    TcpControl control;
    EthernetManager manager;

    explicit Link(const QStringList &args) : sim(QStringList{QStringLiteral("--no-serial")} + args)
    {
        manager.setComm(&control);
        // Set only when the simulator is ready. It is a process-wide variable, so each new Link
        // overwrites the previous port.
        if (sim.isReady())
            qputenv("ZEKV510_FTP_PORT", QByteArray::number(sim.ftpPort()));
    }

    Outcome connect()
    {
        // outcomeOf turns the call into an Outcome, whose ok, number and textId fields are what
        // the tests compare.
        return outcomeOf([&] { return connectAndAuthenticateEth(manager, kHost, sim.openPort(), {}); });
    }

    bool verified(bool ok) const
    {
        // Only the first "verify" event counts: the result says whether its "ok" equals the
        // expected value, and is false when the log has no such event.
        for (const QJsonObject &o : sim.log())
            if (o.value(QStringLiteral("event")) == QLatin1String("verify"))
                return o.value(QStringLiteral("ok")).toBool() == ok;
        return false;
    }
};
} // namespace

class TestEthernetSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        gTextIdMode = true;
        MsgBox::setTestMode(true);
    }

    void init()
    {
        // The simulator's FTP is a Python child: on a busy machine it needs real seconds, so the
        // clock runs at a fifth here (a 30 s read ends after 6 s).
        Clock::setScale(0.2);
        // Each test gets a new temporary home, dropped in cleanup().
        m_home = std::make_unique<TestSupport::TempHome>();
        gCancelTransfer = false;
        gNoCheck = false;
        // The simulator accepts 12345 when no --password is given, as the "right password" rows
        // show.
        gOpenPassword = QStringLiteral("12345");
        MsgBox::clearShown();
        // The pack's versions that queries compares against: firmware 2.1.5, kernel 2.4.19, PXA
        // kernel 2.6.9 and distribution 1.0.0.
        setFirmwareVersionSP(QStringLiteral("2.1.5"));
        setKernelVersionSP(QStringLiteral("2.4.19"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.9"));
        setEtlinuxVersionSP(QStringLiteral("1.0.0"));
    }

    void cleanup() { m_home.reset(); }

    void handshake_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("textId");
        // textId -1 means success with number 0; each failing row expects number 999 with its
        // text.
        QTest::newRow("right password") << QStringList() << "12345" << -1;
        QTest::newRow("right password, known nonce") << QStringList{"--nonce", "630292165"} << "12345" << -1;
        QTest::newRow("password of 9 digits") << QStringList{"--password", "987654321"} << "987654321" << -1;
        QTest::newRow("wrong password") << QStringList() << "54321" << 4118;
        QTest::newRow("no greeting") << QStringList{"--fault", "no-greeting"} << "12345" << 4117;
    }

    void handshake()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, password);
        QFETCH(int, textId);
        // Only the missing greeting waits (30 s nominal, 3 s here).
        Clock::setScale(0.1);
        Link link(args);
        QVERIFY2(link.sim.isReady(), qPrintable(link.sim.error()));
        gOpenPassword = password;
        const Outcome o = link.connect();
        QCOMPARE(o.ok, textId < 0);
        QCOMPARE(o.textId, textId);
        QCOMPARE(o.number, textId < 0 ? 0 : 999);
    }

    // Modes 0 (firmware), 2 (upload) and 3 (download) against the controller's versions.
    void queries_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("textId");
        QTest::addColumn<QString>("platform");
        const QStringList none;
        // number 0 is success, 999 is a refusal with a text, and 10003 goes with text 36 for a
        // major version above the pack's 2.
        QTest::newRow("download 2.1.5") << 3 << none << 0 << -1 << "StrongArm";
        QTest::newRow("download 3.0.0") << 3 << QStringList{"--firmware", "3.0.0"} << 10003 << 36 << "";
        QTest::newRow("download, other model") << 3 << QStringList{"--open-model", "5"} << 999 << 4146 << "";
        QTest::newRow("upload 2.0.0") << 2 << QStringList{"--firmware", "2.0.0"} << 0 << -1 << "StrongArm";
        QTest::newRow("upload 1.9.9") << 2 << QStringList{"--firmware", "1.9.9"} << 999 << 4165 << "";
        QTest::newRow("upload 3.0.0") << 2 << QStringList{"--firmware", "3.0.0"} << 10003 << 36 << "";
        QTest::newRow("update, same as the pack") << 0 << none << 0 << -1 << "StrongArm";
        QTest::newRow("update, older than the pack")
            << 0 << QStringList{"--firmware", "2.0.9"} << 0 << -1 << "StrongArm";
        QTest::newRow("update, major below") << 0 << QStringList{"--firmware", "1.9.9"} << 999 << 37 << "";
        QTest::newRow("update, major above") << 0 << QStringList{"--firmware", "3.0.0"} << 10003 << 36 << "";
        QTest::newRow("update, other kernel")
            << 0 << QStringList{"--kernel", "2.4.20"} << 999 << 4106 << "StrongArm";
        QTest::newRow("update, other distribution")
            << 0 << QStringList{"--distribution", "1.0.1"} << 999 << 4159 << "StrongArm";
        // A pxa255 board passes only with kernel 2.6.9, the PXA kernel set in init(); with the
        // default kernel it gets 4106.
        QTest::newRow("update, PXA board with its kernel")
            << 0 << QStringList{"--board", "pxa255", "--kernel", "2.6.9"} << 0 << -1 << "PXA";
        QTest::newRow("update, PXA board with the other kernel")
            << 0 << QStringList{"--board", "pxa255"} << 999 << 4106 << "PXA";
    }

    void queries()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, args);
        QFETCH(int, number);
        QFETCH(int, textId);
        QFETCH(QString, platform);
        // Cleared first, so the platform check sees only what this query set.
        setPlatform(QString());
        // Queries need no FTP, so the simulator runs without it.
        Link link(QStringList{QStringLiteral("--no-ftp")} + args);
        QVERIFY2(link.sim.isReady(), qPrintable(link.sim.error()));
        QVERIFY(link.connect().ok);
        const Outcome o = outcomeOf([&] { return queryDevice(link.manager, mode, QStringLiteral("4"), {}); });
        QCOMPARE(o.number, number);
        QCOMPARE(o.textId, textId);
        QCOMPARE(o.ok, number == 0);
        if (!platform.isEmpty())
            QCOMPARE(getPlatform(), platform);
    }

    void downgradeDeclined()
    {
        Link link({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("2.3.0")});
        QVERIFY2(link.sim.isReady(), qPrintable(link.sim.error()));
        QVERIFY(link.connect().ok);
        // A controller at 2.3.0 is newer than the pack's 2.1.5, so the update asks one question.
        // Answering No gives number 0 with ok false.
        MsgBox::queueAnswer(MsgBox::Answer::No);
        const Outcome o = outcomeOf([&] { return queryDevice(link.manager, 0, QStringLiteral("4"), {}); });
        QCOMPARE(o.number, 0);
        QVERIFY(!o.ok);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
    }

    // Download and firmware: the file put is byte-identical on the controller, which then
    // confirms the size and checksum the configurator sends.
    void putAndVerify_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<int>("size");
        // Sizes run from empty to an odd 300001 bytes; the firmware goes under its own remote
        // name.
        QTest::newRow("download, empty") << 3 << "conf.zip" << 0;
        QTest::newRow("download, 200 KB") << 3 << "conf.zip" << 200000;
        QTest::newRow("firmware, 300 KB") << 0 << "kzweb_app.zip" << 300001;
    }

    void putAndVerify()
    {
        QFETCH(int, mode);
        QFETCH(QString, remote);
        QFETCH(int, size);
        Link link({});
        QVERIFY2(link.sim.isReady(), qPrintable(link.sim.error()));
        QTemporaryDir local;
        const QString file = local.filePath(remote);
        // The seed is size + mode, so each row sends different bytes.
        const QByteArray bytes = TestSupport::randomBytes(size, quint32(size + mode));
        QVERIFY(TestSupport::writeFile(file, bytes));
        QVERIFY(link.connect().ok);
        // Anything still buffered from the handshake is dropped before the FTP request.
        link.manager.resetBuffer();
        QVERIFY(ftpRequest(link.manager, mode, {}));
        QVERIFY(doFTPTransfer(mode, file, remote, kHost, kFtpUser, kFtpPassword, {}));
        // The put file must be byte-identical in the simulator's storage folder.
        QCOMPARE(TestSupport::readFile(QDir(link.sim.home()).filePath(remote)), bytes);
        const Outcome o = outcomeOf([&] { return verifyFTPTransfer(link.manager, mode, file, {}); });
        QVERIFY(o.ok);
        // The simulator's own log must record a successful verify.
        QVERIFY(link.verified(true));
    }

    void getAndVerify()
    {
        Link link({});
        QVERIFY2(link.sim.isReady(), qPrintable(link.sim.error()));
        const QByteArray bytes = TestSupport::randomBytes(150001, 5);
        // Mode 2 fetches from the controller, so the file is placed in its storage first.
        QVERIFY(TestSupport::writeFile(QDir(link.sim.home()).filePath(QStringLiteral("conf.zip")), bytes));
        QTemporaryDir local;
        const QString target = local.filePath(QStringLiteral("conf.zip"));
        QVERIFY(link.connect().ok);
        QVERIFY(ftpRequest(link.manager, 2, {}));
        QVERIFY(doFTPTransfer(2, QStringLiteral("conf.zip"), target, kHost, kFtpUser, kFtpPassword, {}));
        QCOMPARE(TestSupport::readFile(target), bytes);
        QVERIFY(outcomeOf([&] { return verifyFTPTransfer(link.manager, 2, target, {}); }).ok);
    }

    // Every fault ends within its time-out with its text.
    void faults_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("textId");
        // step names where the fault must appear. Every step before it must succeed, and the
        // fault's own step must fail with number 999 and textId.
        QTest::newRow("FTP closed") << QStringList{"--no-ftp"} << 3 << "request" << 4140;
        QTest::newRow("FTP account refused")
            << QStringList{"--ftp-password", "other"} << 3 << "transfer" << 4117;
        QTest::newRow("nothing to upload") << QStringList() << 2 << "transfer" << 4126;
        QTest::newRow("verdict refused")
            << QStringList{"--fault", "negative-verdict"} << 3 << "verify" << 4135;
        QTest::newRow("line dropped at the verification")
            << QStringList{"--fault", "drop-line"} << 3 << "verify" << 4135;
        QTest::newRow("upload checksum off")
            << QStringList{"--fault", "bad-checksum"} << 2 << "verify" << 4135;
        QTest::newRow("silent after the handshake")
            << QStringList{"--fault", "silent-at=3"} << 3 << "request" << 4140;
    }

    void faults()
    {
        QFETCH(QStringList, args);
        QFETCH(int, mode);
        QFETCH(QString, step);
        QFETCH(int, textId);
        Link link(args);
        QVERIFY2(link.sim.isReady(), qPrintable(link.sim.error()));
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("conf.zip"));
        QVERIFY(TestSupport::writeFile(file, TestSupport::randomBytes(4000, 3)));
        // Without a conf.zip on the controller, this row would fail at the transfer as "nothing to
        // upload" (4126), not at the checksum.
        if (QTest::currentDataTag() == QLatin1String("upload checksum off"))
            QVERIFY(TestSupport::writeFile(QDir(link.sim.home()).filePath(QStringLiteral("conf.zip")),
                                           TestSupport::readFile(file)));
        QVERIFY(link.connect().ok);
        // Mode 2 gets the controller's conf.zip into got.zip; the other modes put the local file
        // as conf.zip.
        const QString source = mode == 2 ? QStringLiteral("conf.zip") : file;
        const QString target =
            mode == 2 ? local.filePath(QStringLiteral("got.zip")) : QStringLiteral("conf.zip");
        Outcome o = outcomeOf([&] { return ftpRequest(link.manager, mode, {}); });
        if (step != QLatin1String("request")) {
            QVERIFY(o.ok);
            o = outcomeOf(
                [&] { return doFTPTransfer(mode, source, target, kHost, kFtpUser, kFtpPassword, {}); });
        }
        if (step == QLatin1String("verify")) {
            QVERIFY(o.ok);
            // Verification always checks the file on the configurator's side, which for an upload
            // is the copy just fetched.
            const QString checked = mode == 2 ? target : file;
            o = outcomeOf([&] { return verifyFTPTransfer(link.manager, mode, checked, {}); });
        }
        QVERIFY(!o.ok);
        QCOMPARE(o.number, 999);
        QCOMPARE(o.textId, textId);
    }

private:
    std::unique_ptr<TestSupport::TempHome> m_home;
};

// Uses QTEST_MAIN, unlike the other tests, so the application class follows the Qt modules linked.
QTEST_MAIN(TestEthernetSim)
#include "tst_ethernetsim.moc"
