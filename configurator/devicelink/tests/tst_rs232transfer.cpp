// Download, upload, incremental update and device shell against scripted peers on pseudo-terminals.
#include "LinkFixture.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/devicelink/UUTools.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/kztool/KzTool.h"
#include "platform/testsupport/FailingDevice.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

using namespace RS232ProtocolUtility;
using TestSupport::PtyPeer;

namespace {

// Reply used in both directions: peers send it to say they are ready, and the link sends it back
// after an accepted verdict, so several tests check whether the received bytes end with it.
const QByteArray kAckR = ":)\r";
// Date command sent first on each download; peer scripts wait for exactly these bytes, so they
// must match what buildFrame produced here.
const QByteArray kDateFrame = buildFrame(":31*13*12*2026*1*18*30*00");

// Decimal text of the POSIX checksum, the form the :50 header carries. It is used to build the
// expected headers and the upload streams.
QByteArray cksumText(const QByteArray &bytes)
{
    return QByteArray::number(KzTool::posixCksum(bytes));
}

// The archive a peer received: the uuencoded text between "begin" and "end", decoded.
QByteArray decodedFrom(const QByteArray &received, const QString &folder)
{
    // ProgressiveDecode is given the whole received stream, date frame and header included. It
    // writes the result to a file named "peer-copy" in the folder, and incrementalUpdate's folder
    // listing expects that name.
    const QString out = QDir(folder).filePath(QStringLiteral("peer-copy"));
    UUTools().ProgressiveDecode(received, out);
    return TestSupport::readFile(out);
}

// Controller side of an upload: a "shell$ " prompt as leading noise, the uuencoded archive with
// its CR LF line ends turned into LF, optional text, then a type-2 :50 header with name, password
// field "pw", checksum and size. The CR LF row in uploadFaults shows that the reader needs the LF
// form to find the end marker.
QByteArray uploadStream(const QByteArray &bytes, const QByteArray &checksum, const QByteArray &size,
                        const QByteArray &between = QByteArray())
{
    QByteArray text = UUTools::encode(bytes, QStringLiteral("conf.zip"));
    text.replace("\r\n", "\n");
    return "shell$ " + text + between + buildFrame(":50*2*conf.zip*pw*" + checksum + '*' + size);
}

} // namespace

// Each test maps a port number to a pseudo-terminal with mapPort, then drives the protocol
// functions through a fresh SerialLink. Each PtyPeer gets a script of pairs: bytes it waits for,
// and the bytes it answers with.
class TestRS232Transfer : public QObject
{
    Q_OBJECT
private slots:
    // 64 KiB plus 17 bytes is 65553 bytes. At 45 bytes per uuencoded line that is 1456 full lines
    // and a last line of 33 bytes, so the short-line path is exercised too.
    void initTestCase()
    {
        startLinkTests(m_home.path());
        m_archive = m_home.filePath(QStringLiteral("system-conf.zip"));
        m_bytes = TestSupport::randomBytes(64 * 1024 + 17, 42);
        QVERIFY(TestSupport::writeFile(m_archive, m_bytes));
    }

    // Runs before every test so that state shared between tests, reset by the fixture, starts
    // fresh.
    void init() { resetLinkTest(); }

    // A download arrives byte-identical, with the header the controller checks it against, and
    // the log holds neither the archive nor the password.
    void downloadArrivesWhole()
    {
        // Four steps. The date frame is answered with the prompt. The peer then waits silently for
        // the end marker and the start of the header. At the header's closing CR it sends the
        // prompt plus verdict ":51*1". Last, it waits for the link's own acknowledgement, which
        // waitDone confirms.
        PtyPeer device(
            {{kDateFrame, kAckR}, {"\r\nend\r\n:50*", ""}, {"\r", kAckR + buildFrame(":51*1")}, {kAckR, ""}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        RecordingStatus status;
        RecordingProgress bar;
        QVERIFY(downloadFile(link.manager, m_archive, &status, kDateFrame, &bar));
        QVERIFY(device.waitDone(5000));
        QCOMPARE(status.last(), QStringLiteral("File correttamente scaricato"));
        QVERIFY(!bar.visible);
        // A successful download leaves the port open, unlike every failure below, which ends with
        // getOpenPort() at -1.
        QCOMPARE(link.manager.getOpenPort(), qint16(1));
        const QByteArray got = device.received();
        QVERIFY(got.startsWith(kDateFrame + "begin 644 system-conf.zip\r\n"));
        QCOMPARE(decodedFrom(got, m_home.path()), m_bytes);
        // The header names conf.zip whatever the local file is called, uses type 2 and the
        // password, and carries the checksum and byte count of the archive.
        const QByteArray header = buildFrame(":50*2*conf.zip*quorvel*" + cksumText(m_bytes) + '*' +
                                             QByteArray::number(m_bytes.size()));
        QVERIFY(got.endsWith("end\r\n" + header + kAckR));
        const QByteArray log = logText();
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains("quorvel"));
        // Sixty characters from inside the first encoded data line. Any archive text that reached
        // the log would contain them.
        QVERIFY(!log.contains(UUTools::encode(m_bytes.left(45), QString()).mid(13, 60)));
    }

    void downloadResults_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        // The fixture adds one row per known failure code, each with its error number and text.
        addFailedResultRows();
        // An unknown code is a failure, never a success: the generic error.
        QTest::newRow("code 7") << buildFrame(":51*0*7") << 49 << "errore generico";
        // A response field other than 0 is also reported as the generic error.
        QTest::newRow("response 2, code 12") << buildFrame(":51*2*12") << 49 << "errore generico";
        QTest::newRow("garbage instead of a result") << QByteArray("\x01\xfe?!\r") << 49 << "errore generico";
    }

    void downloadResults()
    {
        QFETCH(QByteArray, result);
        QFETCH(int, error);
        QFETCH(QString, text);
        // The script ends at the verdict, with no step for an acknowledgement, because the link
        // must not send one after a failure.
        PtyPeer device({{kDateFrame, kAckR}, {"\r\nend\r\n:50*", ""}, {"\r", kAckR + result}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        RecordingStatus status;
        try {
            downloadFile(link.manager, m_archive, &status, kDateFrame, nullptr);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
            QCOMPARE(e.description(), text);
            QCOMPARE(status.last(), text);
        }
        // Every failed download closes the port.
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // No acknowledgement after a failed result.
        QVERIFY(!device.received().endsWith(kAckR));
    }

    // An unknown verdict leaves the controller's answer and code in the log.
    void unknownVerdictLogged()
    {
        PtyPeer device({{kDateFrame, kAckR}, {"\r\nend\r\n:50*", ""}, {"\r", kAckR + buildFrame(":51*0*7")}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 downloadFile(link.manager, m_archive, nullptr, kDateFrame, nullptr));
        const QByteArray log = logText();
        // The message records the response and code fields. The raw answer is then searched from
        // that position, so it must appear after the message in the log.
        const qsizetype at =
            log.indexOf("[downloadFile] esito sconosciuto: risposta = 0, codice errore = 7, ricevuto ->");
        QVERIFY(at >= 0);
        QVERIFY(log.indexOf(":51*0*7^", at) > at);
    }

    void downloadFaults_data()
    {
        QTest::addColumn<QByteArray>("dateFrame");
        QTest::addColumn<QByteArray>("reply"); // what the peer answers the date frame with
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("archiveSent");
        // An empty date command fails with 138 before anything reaches the peer.
        QTest::newRow("empty date command") << QByteArray() << kAckR << 138 << false;
        QTest::newRow("no prompt after the date") << kDateFrame << QByteArray() << 999 << false;
        // The explicit length of 5 keeps the NUL bytes, which would otherwise end the literal.
        QTest::newRow("garbage after the date") << kDateFrame << QByteArray("\0\0:(\r", 5) << 999 << false;
        // The prompt arrives, so the archive goes out, but no verdict follows.
        QTest::newRow("prompt, then silence") << kDateFrame << kAckR << 999 << true;
    }

    void downloadFaults()
    {
        QFETCH(QByteArray, dateFrame);
        QFETCH(QByteArray, reply);
        QFETCH(int, error);
        QFETCH(bool, archiveSent);
        // The script covers only the date frame; after it the peer never answers.
        PtyPeer device({{kDateFrame, reply}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        RecordingStatus status;
        try {
            downloadFile(link.manager, m_archive, &status, dateFrame, nullptr);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
            QCOMPARE(status.last(), e.description());
        }
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // Whether the begin line went out tells whether the failure came before or after the
        // archive started.
        QCOMPARE(device.received().contains("begin 644"), archiveSent);
        QCOMPARE(TestSupport::readFile(m_archive), m_bytes);
    }

    // A line that is cut while the archive goes out, or a cancel while a piece drains.
    void downloadCutOrCancelled_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("line cut") << 0;
        QTest::newRow("cancel during the archive") << 1;
    }

    void downloadCutOrCancelled()
    {
        QFETCH(int, mode);
        SerialLink link;
        // The port opener is replaced with a FailingDevice. It is built with the date frame's
        // length plus 1000 and a mode chosen by the row. Its incoming data is the prompt, so the
        // date frame is answered and the archive starts.
        link.control.setOpener([mode](int, QString &) {
            auto device = std::make_unique<TestSupport::FailingDevice>(
                kDateFrame.size() + 1000, mode == 0 ? TestSupport::FailingDevice::Mode::Fail
                                                    : TestSupport::FailingDevice::Mode::FallSilent);
            device->setIncoming(kAckR);
            return device;
        });
        QVERIFY(link.manager.openPort(1));
        // The single-shot timer fires only while the event loop runs, so the cancel lands while
        // downloadFile is waiting inside its transfer.
        if (mode == 1)
            QTimer::singleShot(300, [] { gCancelTransfer = true; });
        try {
            downloadFile(link.manager, m_archive, nullptr, kDateFrame, nullptr);
            QFAIL("no error");
        } catch (const AppError &e) {
            // A cut line and a cancel end in the same error, 37.
            QCOMPARE(e.number(), 37);
            QCOMPARE(e.description(), QStringLiteral("errore durante la trasmissione del file"));
        }
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
    }

    // Upload: the archive round-trips through the controller's stream and every check holds.
    void uploadRoundTrip()
    {
        // The peer streams only after it has received the prompt, which sendAck supplies below.
        PtyPeer device(
            {{kAckR, uploadStream(m_bytes, cksumText(m_bytes), QByteArray::number(m_bytes.size()))}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        sendAck(link.manager);
        RecordingStatus status;
        RecordingProgress bar;
        const QString target = m_home.filePath(QStringLiteral("up/conf.zip"));
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(uploadFile(link.manager, target, &status, &bar));
        QCOMPARE(TestSupport::readFile(target), m_bytes);
        QCOMPARE(status.last(), QStringLiteral("Procedura terminata con successo"));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        QVERIFY(!bar.visible);
        // The password field of the controller's header must not be logged.
        QVERIFY(!logText().contains("*pw*"));
    }

    // Hostile or faulty streams end each road with its error; nothing is written outside the
    // target folder.
    void uploadFaults_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("error");
        // 3000 bytes is 66 full 45-byte lines plus a last line of 30 bytes.
        const QByteArray b = TestSupport::randomBytes(3000, 9);
        const QByteArray sum = cksumText(b);
        const QByteArray size = QByteArray::number(b.size());
        // The encoder's CR LF line ends are kept here, and this row expects the missing-end error,
        // 46.
        QByteArray crlf = UUTools::encode(b, QStringLiteral("conf.zip")) +
                          buildFrame(":50*2*conf.zip*pw*" + sum + '*' + size);
        QTest::newRow("CR LF lines: no end marker") << crlf << 46;
        QTest::newRow("text between end and header") << uploadStream(b, sum, size, "x") << 45;
        QTest::newRow("size one byte off") << uploadStream(b, sum, QByteArray::number(b.size() + 1)) << 47;
        // Numerically the same value, yet the leading zero still gives checksum error 48.
        QTest::newRow("checksum with a leading zero") << uploadStream(b, "0" + sum, size) << 48;
        QTest::newRow("checksum not a number") << uploadStream(b, "abc", size) << 13;
        QByteArray badDigits = uploadStream(b, sum, size);
        // The byte before the last is toggled between '0' and '1', so it always changes whatever
        // it was.
        badDigits[badDigits.size() - 2] = badDigits[badDigits.size() - 2] == '0' ? '1' : '0';
        QTest::newRow("wrong check digits") << badDigits << 45;
        QByteArray noBegin = uploadStream(b, sum, size);
        noBegin.replace("begin", "BEGIX");
        QTest::newRow("no begin") << noBegin << 46;
        QByteArray nul = uploadStream(b, sum, size);
        // "\nM" finds the first full-length data line, since M is the uuencode length character
        // for 45 bytes. Offset 5 puts the NUL inside its data.
        nul[nul.indexOf("\nM") + 5] = '\0';
        QTest::newRow("NUL byte in the data") << nul << 46;
        QByteArray cut = uploadStream(b, sum, size);
        // Removes 30 characters starting ten into the first full data line, so that line comes up
        // short.
        cut.remove(cut.indexOf("\nM") + 10, 30);
        QTest::newRow("line cut mid-way") << cut << 46;
        QByteArray path = uploadStream(b, sum, size);
        // The begin line names a file two folders up. The row expects success, with the data
        // written only to the given target.
        path.replace("begin 644 conf.zip", "begin 644 ../../outside.zip");
        QTest::newRow("begin with a path: fine, written to the target") << path << 0;
        // 200000 bytes without a newline, then a bare header start; the expected error is 999.
        QTest::newRow("garbage, over-long line, no end") << QByteArray(200000, 'G') + "\n:50*\r" << 999;
    }

    void uploadFaults()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, error);
        PtyPeer device({{kAckR, stream}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        sendAck(link.manager);
        QTemporaryDir outer;
        // The target folder sits two levels under outer, so "../../outside.zip" would resolve to
        // outer itself. The listings below prove nothing was created there or in a.
        const QString folder = outer.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/conf.zip");
        RecordingStatus status;
        if (error == 0) {
            QVERIFY(uploadFile(link.manager, target, &status, nullptr));
        } else {
            try {
                uploadFile(link.manager, target, &status, nullptr);
                QFAIL("no error");
            } catch (const AppError &e) {
                QCOMPARE(e.number(), error);
                QCOMPARE(status.last(), e.description());
            }
        }
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        QCOMPARE(TestSupport::folderEntries(outer.path()), QStringList{QStringLiteral("a")});
        QCOMPARE(TestSupport::folderEntries(outer.filePath("a")), QStringList{QStringLiteral("b")});
        const QStringList inTarget = TestSupport::folderEntries(folder);
        // After a failure the target may or may not remain, but nothing else may.
        QVERIFY(inTarget.isEmpty() || inTarget == QStringList{QStringLiteral("conf.zip")});
    }

    void uploadHighBitChecksum()
    {
        // A checksum sent as a negative signed number matches the same bits unsigned.
        QByteArray b("x");
        // Starts with "x", then tries "0", "1", and so on until a checksum with the top bit set
        // turns up.
        for (int i = 0; KzTool::posixCksum(b) < 0x80000000u; ++i)
            b = QByteArray::number(i);
        // Cast to qint32, such a checksum prints as negative decimal text.
        const QByteArray asSigned = QByteArray::number(qint32(KzTool::posixCksum(b)));
        QVERIFY(asSigned.startsWith('-'));
        PtyPeer device({{kAckR, uploadStream(b, asSigned, QByteArray::number(b.size()))}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        sendAck(link.manager);
        const QString target = m_home.filePath(QStringLiteral("high.zip"));
        QVERIFY(uploadFile(link.manager, target, nullptr, nullptr));
        QCOMPARE(TestSupport::readFile(target), b);
    }

    void uploadCancelled()
    {
        // An empty script never streams, so only the cancel, after 100 ms, can end the upload,
        // with error 44.
        PtyPeer device({});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        RecordingProgress bar;
        QTimer::singleShot(100, [] { gCancelTransfer = true; });
        try {
            uploadFile(link.manager, m_home.filePath(QStringLiteral("never.zip")), nullptr, &bar);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 44);
            QCOMPARE(e.description(), QStringLiteral("errore durante ricezione del file"));
        }
        QVERIFY(!bar.visible);
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
    }

    void incrementalUpdate()
    {
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("kzweb_app.zip"));
        const QByteArray bytes = TestSupport::randomBytes(20000, 77);
        QVERIFY(TestSupport::writeFile(package, bytes));
        // No date frame on this path. The verdict comes without a prompt before it, and the link
        // acknowledges it.
        PtyPeer device({{"\r\nend\r\n:50*", ""}, {"\r", buildFrame(":51*1")}, {kAckR, ""}});
        mapPort(6, device.path());
        SerialLink link; // closed: the procedure opens the port itself
        RecordingStatus status;
        // Port 6 is passed in, and the procedure reports detection on COM6 before transferring.
        QVERIFY(updateFRWIncremental(link.manager, 6, package, &status, nullptr));
        QVERIFY(status.texts.contains(QStringLiteral("Dispositivo rilevato su COM6")));
        QCOMPARE(status.last(), QStringLiteral("file correttamente trasferito"));
        QVERIFY(device.waitDone(5000));
        const QByteArray got = device.received();
        // One acknowledgement before the package, one after the verdict.
        QVERIFY(got.startsWith(kAckR + "begin 644 kzweb_app.zip\r\n"));
        QVERIFY(got.endsWith(
            "end\r\n" + buildFrame(":50*1*kzweb_app.zip*quorvel*" + cksumText(bytes) + "*20000") + kAckR));
        QCOMPARE(decodedFrom(got, dir.path()), bytes);
        // Only the package and the test's decoded copy remain; no other file is left in the
        // folder.
        QCOMPARE(TestSupport::folderEntries(dir.path()),
                 (QStringList{QStringLiteral("kzweb_app.zip"), QStringLiteral("peer-copy")}));
        QCOMPARE(link.manager.getOpenPort(), qint16(6));

        // An unknown verdict is the generic error, like a known failure; both close the port.
        PtyPeer refusing({{"\r\nend\r\n:50*", ""}, {"\r", buildFrame(":51*0*9")}});
        mapPort(6, refusing.path());
        // The earlier success left port 6 open; closing it makes the procedure open the newly
        // mapped peer.
        link.manager.ClosePort();
        RecordingStatus refused;
        try {
            updateFRWIncremental(link.manager, 6, package, &refused, nullptr);
            QFAIL("an unknown verdict passed");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 49);
            QCOMPARE(refused.last(), QStringLiteral("errore generico"));
        }
        QVERIFY(!refusing.received().endsWith(kAckR));
        QVERIFY(
            logText().contains("[updateFRWIncremental] esito sconosciuto: risposta = 0, codice errore = 9"));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // Code 1 is a known failure; like the unknown code above, it must close the port.
        PtyPeer corrupt({{"\r\nend\r\n:50*", ""}, {"\r", buildFrame(":51*0*1")}});
        mapPort(6, corrupt.path());
        QVERIFY_THROWS_EXCEPTION(AppError, updateFRWIncremental(link.manager, 6, package, nullptr, nullptr));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // No "_UUEncoded" file may be left beside the package after a failure.
        QVERIFY(!QFile::exists(package + QStringLiteral("_UUEncoded")));
    }

    void shellQueries_data()
    {
        QTest::addColumn<QByteArray>("typeAnswer");
        QTest::addColumn<QByteArray>("versionAnswer");
        QTest::addColumn<int>("result"); // >= 0 comparison result, else minus the error number
        QTest::newRow("KV510 2.4.0 vs 2.4.0") << QByteArray("<webserver_type>KV510</webserver_type>\r\n")
                                              << QByteArray("<ver_webserver>2.4.0</ver_webserver>\r\n") << 2;
        QTest::newRow("older major") << QByteArray("<webserver_type>KV510</webserver_type>\r\n")
                                     << QByteArray("<ver_webserver>1.0.0</ver_webserver>\r\n") << 1;
        QTest::newRow("model in lower case")
            << QByteArray("<webserver_type>kv510</webserver_type>\r\n")
            << QByteArray("<ver_webserver>2.4.0</ver_webserver>\r\n") << -10003;
        QTest::newRow("no end tag") << QByteArray("<webserver_type>KV510\r\n")
                                    << QByteArray("<ver_webserver>2.4.0</ver_webserver>\r\n") << -10002;
    }

    void shellQueries()
    {
        QFETCH(QByteArray, typeAnswer);
        QFETCH(QByteArray, versionAnswer);
        QFETCH(int, result);
        // The reference version the device's answer is compared with; equal versions give 2, an
        // older major gives 1.
        setFirmwareVersionSP(QStringLiteral("2.4.0"));
        // The probe answer ends in a "# " shell prompt, then each grep query gets its scripted
        // line.
        PtyPeer device({{"uname -s\r", "Linux\r\n# "},
                        {"grep webserver_type\r", typeAnswer},
                        {"grep ver_webserver\r", versionAnswer}});
        mapPort(2, device.path());
        // The link starts closed. The function opens port 2 itself and closes it again, as checked
        // at the end.
        SerialLink link;
        if (result >= 0) {
            QCOMPARE(checkConnectedDevice_dbFilesXML(link.manager, nullptr, 2, 1), result);
        } else {
            try {
                checkConnectedDevice_dbFilesXML(link.manager, nullptr, 2, 1);
                QFAIL("no error");
            } catch (const AppError &e) {
                QCOMPARE(e.number(), -result);
            }
        }
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
    }

    void rebootWaitsForLinux()
    {
        // The controller answers only the third "uname".
        PtyPeer device(
            {{"uname -s\r", "Linux\r\n"}, {"reboot\r", ""}, {"uname\runame\runame\r", "Linux\r\n"}});
        mapPort(1, device.path());
        SerialLink link;
        RecordingStatus status;
        QVERIFY(reboot(link.manager, 1, false, &status, true));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        QVERIFY(logText().contains("[reboot] fallito tentativo nr 2"));
        QVERIFY(!logText().contains("[reboot] fallito tentativo nr 3"));

        // From the boot loader: the port is opened without a probe and nothing is sent.
        PtyPeer quiet({});
        mapPort(1, quiet.path());
        // With the boot-loader flag the port opens without a probe, so the empty peer receives
        // nothing.
        QVERIFY(reboot(link.manager, 1, true, nullptr, false));
        QCOMPARE(quiet.received(), QByteArray());
    }

    void rebootNeverBack()
    {
        // Only the first probe is answered, so every later "uname" goes unanswered until error
        // 20000.
        PtyPeer device({{"uname -s\r", "Linux\r\n"}});
        mapPort(1, device.path());
        SerialLink link;
        try {
            reboot(link.manager, 1, false, nullptr, true);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 20000);
        }
        // "uname -s\r" does not contain "uname\r", so this count covers only the retries after the
        // reboot: four.
        QCOMPARE(device.received().count("uname\r"), 4);
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
    }

private:
    QTemporaryDir m_home;
    QString m_archive;
    QByteArray m_bytes;
};

QTEST_GUILESS_MAIN(TestRS232Transfer)
#include "tst_rs232transfer.moc"
