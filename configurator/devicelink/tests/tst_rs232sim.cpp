// The serial road end to end against the controller simulator kv510-sim on a pty.
#include "LinkFixture.h"
#include "SimProcess.h"
#include "configurator/core/Globals.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace RS232ProtocolUtility;

namespace {

// A quarter of real time: the simulator is a process of its own, and a loaded machine must still
// answer a probe within the quarter second of its nominal one-second read.
constexpr double kScale = 0.25;

// Sunday 13 December 2026, 18:30:00, GMT+1.
const QByteArray kDateFrame = buildFrame(":31*18*30*00*001*00*13*12*2026");

// Nominal seconds since a start.
double nominalSince(qint64 startMs)
{
    return double(Clock::nowMs() - startMs) / 1000.0;
}

} // namespace

class TestRS232Sim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(KV_BIN_DIR "/kv510-sim")))
            QSKIP("kv510-sim is not built");
        Clock::setScale(kScale);
        qputenv("ZEKV510_HOME", m_home.path().toLocal8Bit());
        m_archive = m_home.filePath(QStringLiteral("project-conf.zip"));
        m_bytes = TestSupport::randomBytes(64 * 1024 + 5, 2026);
        QVERIFY(TestSupport::writeFile(m_archive, m_bytes));
    }

    void init()
    {
        gCancelTransfer = false;
        gNoCheck = false;
        for (int n = 1; n <= 16; ++n)
            mapPort(n, QStringLiteral("/nonexistent/ttyKV%1").arg(n));
    }

    // Found on the third mapped port (the first does not open, the second is silent); -1 when
    // the simulator is on none of the ports.
    void discovery()
    {
        Simulator sim({});
        QVERIFY(!sim.serial().isEmpty());
        TestSupport::PtyPeer silent({});
        mapPort(2, silent.path());
        mapPort(3, sim.serial());
        SerialLink link;
        RecordingStatus status;
        QCOMPARE(searchDeviceForDownload(link.manager, &status, 1, 3, false), qint16(3));
        QCOMPARE(status.last(), QStringLiteral("Dispositivo rilevato su COM3"));
        link.manager.ClosePort();
        QCOMPARE(searchDeviceForUpload(link.manager, &status, 1, 2, false), qint16(-1));
        QCOMPARE(status.last(), QStringLiteral("Nessun dispositivo rilevato"));
    }

    // Download with identification: the archive arrives byte-identical; then the controller
    // streams it back on an upload, and it round-trips. Also an archive whose last uuencoded
    // line is data that begins with "END" (37 bytes starting 0xBA 0x4x).
    void downloadThenUpload_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("random") << m_bytes;
        QByteArray endLike = TestSupport::randomBytes(45 * 100 + 37, 37);
        endLike[45 * 100] = char(0xBA);
        endLike[45 * 100 + 1] = char(0x4E);
        QTest::newRow("last line begins with END") << endLike;
    }
    void downloadThenUpload()
    {
        QFETCH(QByteArray, bytes);
        const QString archive = m_home.filePath(QStringLiteral("row-conf.zip"));
        QVERIFY(TestSupport::writeFile(archive, bytes));
        Simulator sim({});
        QVERIFY2(!sim.serial().isEmpty(), "the simulator did not start");
        mapPort(1, sim.serial());
        SerialLink link;
        RecordingStatus status;
        RecordingProgress bar;
        QCOMPARE(searchDeviceForDownload(link.manager, &status, 1, 1, true), qint16(1));
        QCOMPARE(checkConnectedDevice(link.manager, &status, 3), 2);
        QVERIFY(downloadFile(link.manager, archive, &status, kDateFrame, &bar));
        QCOMPARE(TestSupport::readFile(sim.stored(QStringLiteral("conf.zip"))), bytes);
        link.manager.ClosePort();

        QCOMPARE(searchDeviceForUpload(link.manager, &status, 1, 1, false), qint16(1));
        QCOMPARE(checkConnectedDevice(link.manager, &status, 2), 2);
        QCOMPARE(link.manager.uploadMaxFileSize(), 512000);
        QTemporaryDir work;
        const QString target = work.filePath(QStringLiteral("conf.zip"));
        QVERIFY(uploadFile(link.manager, target, &status, &bar));
        QCOMPARE(TestSupport::readFile(target), bytes);
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
    }

    void kernelAndIdentity()
    {
        Simulator sim({QStringLiteral("--board"), QStringLiteral("pxa255"), QStringLiteral("--kernel"),
                       QStringLiteral("2.6.9"), QStringLiteral("--model"), QStringLiteral("W670")});
        QVERIFY2(!sim.serial().isEmpty(), "the simulator did not start");
        mapPort(1, sim.serial());
        SerialLink link;
        QCOMPARE(searchDeviceForUpdate(link.manager, nullptr, 1, false, false), qint16(1));
        try {
            checkConnectedDevice(link.manager, nullptr, 3);
            QFAIL("another model was accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 41);
        }
        setKernelVersionSP(QStringLiteral("2.4.19"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.9"));
        setEtlinuxVersionSP(QStringLiteral("1.0.0"));
        QVERIFY(verifyKernelVersions(link.manager, nullptr));
        QCOMPARE(getPlatform(), QStringLiteral("PXA"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.10"));
        QVERIFY(!verifyKernelVersions(link.manager, nullptr));
    }

    // Each result code of the controller gives its error; the project's archive is untouched.
    void resultCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("error");
        for (int code = 0; code <= 4; ++code)
            QTest::addRow("code %d", code) << code << 49 + code;
        // An unknown code is the generic failure, not a success.
        QTest::newRow("code 7") << 7 << 49;
    }

    void resultCodes()
    {
        QFETCH(int, code);
        QFETCH(int, error);
        Simulator sim({QStringLiteral("--result-code"), QString::number(code)});
        QVERIFY2(!sim.serial().isEmpty(), "the simulator did not start");
        mapPort(1, sim.serial());
        SerialLink link;
        QCOMPARE(searchDeviceForDownload(link.manager, nullptr, 1, 1, false), qint16(1));
        checkConnectedDevice(link.manager, nullptr, 3);
        RecordingStatus status;
        try {
            downloadFile(link.manager, m_archive, &status, kDateFrame, nullptr);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
            QCOMPARE(status.last(), e.description());
        }
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        QCOMPARE(TestSupport::readFile(m_archive), m_bytes);
    }

    // Injected faults: each ends in the error the road gives, within the road's time-out, with
    // the project's archive untouched and nothing but the target in the upload folder.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("error");
        // Nominal seconds of the road's time-out (for the download: the result wait of a 64 KiB
        // archive, 18 s, and two pauses of one second), plus slack.
        QTest::addColumn<double>("limit");
        QTest::newRow("download, silent after the date frame")
            << "silent-at=4" << false << 999 << 1.0 + 5 + 5;
        QTest::newRow("download, line dropped") << "drop-line" << false << 999 << 18.0 + 2 + 5;
        QTest::newRow("upload, line dropped") << "drop-line" << true << 999 << 60.0 + 5;
        QTest::newRow("upload, checksum off by one") << "bad-checksum" << true << 48 << 60.0 + 5;
        QTest::newRow("upload, bad check digits") << "bad-check-digits" << true << 999 << 60.0 + 5;
    }

    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, upload);
        QFETCH(int, error);
        QFETCH(double, limit);
        Simulator sim({QStringLiteral("--fault"), fault});
        if (upload)
            QVERIFY(TestSupport::writeFile(sim.stored(QStringLiteral("conf.zip")), m_bytes));
        QVERIFY2(!sim.serial().isEmpty(), "the simulator did not start");
        mapPort(1, sim.serial());
        SerialLink link;
        QCOMPARE(upload ? searchDeviceForUpload(link.manager, nullptr, 1, 1, false)
                        : searchDeviceForDownload(link.manager, nullptr, 1, 1, false),
                 qint16(1));
        checkConnectedDevice(link.manager, nullptr, upload ? 2 : 3);
        QTemporaryDir work;
        const QString target = work.filePath(QStringLiteral("conf.zip"));
        const qint64 start = Clock::nowMs();
        try {
            if (upload)
                uploadFile(link.manager, target, nullptr, nullptr);
            else
                downloadFile(link.manager, m_archive, nullptr, kDateFrame, nullptr);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
        }
        QVERIFY2(nominalSince(start) <= limit, qPrintable(QString::number(nominalSince(start))));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        QCOMPARE(TestSupport::readFile(m_archive), m_bytes);
        const QStringList left = TestSupport::folderEntries(work.path());
        QVERIFY(left.isEmpty() || left == QStringList{QStringLiteral("conf.zip")});
    }

    void shell()
    {
        Simulator sim({QStringLiteral("--firmware"), QStringLiteral("2.3.1")});
        QVERIFY2(!sim.serial().isEmpty(), "the simulator did not start");
        mapPort(2, sim.serial());
        SerialLink link;
        QVERIFY(connectLinuxDevice(link.manager, nullptr, 1, 2, false));
        QCOMPARE(getWebserverType(link.manager), QStringLiteral("KV510"));
        QCOMPARE(getWebserverVersion(link.manager), QStringLiteral("2.3.1"));
        link.manager.ClosePort();
        setFirmwareVersionSP(QStringLiteral("2.4.0"));
        QCOMPARE(checkConnectedDevice_dbFilesXML(link.manager, nullptr, 2, 1), 2);
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
    }

private:
    QTemporaryDir m_home;
    QString m_archive;
    QByteArray m_bytes;
};

QTEST_GUILESS_MAIN(TestRS232Sim)
#include "tst_rs232sim.moc"
