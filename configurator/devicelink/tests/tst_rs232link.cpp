// The serial manager and the protocol procedures against peers on real pseudo-terminals.
#include "LinkFixture.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/testsupport/FailingDevice.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

using namespace RS232ProtocolUtility;
using TestSupport::PtyPeer;

namespace {

const QByteArray kAckR = ":)\r";

// Points all sixteen port numbers at paths that do not exist, so only the ports a test maps itself
// can open. init runs it before every test, so one test's mappings never reach the next.
void unmapPorts()
{
    // Port 2, for example, becomes "/nonexistent/ttyKV2", which is why openAndClose expects
    // openPort(2) to fail.
    for (int n = 1; n <= 16; ++n)
        mapPort(n, QStringLiteral("/nonexistent/ttyKV%1").arg(n));
}

// Sets the cancel flag after some real milliseconds, from inside the pumped waits.
void cancelAfter(int ms)
{
    // The timer fires only while the event loop runs, so the flag flips inside the manager's
    // pumped waits. A wait that blocked without passing events would never see it.
    QTimer::singleShot(ms, [] { gCancelTransfer = true; });
}

// A progress bar that reports each piece the manager wrote.
class PieceProgress : public RecordingProgress
{
public:
    // The base class records the value first, so bar.value still ends as the last value set. The
    // hook then runs once per call, which cancelStopsTheNextPiece uses to count the pieces
    // written.
    void setValue(double v) override
    {
        RecordingProgress::setValue(v);
        if (onPiece)
            onPiece();
    }
    // Left empty, setValue only records.
    std::function<void()> onPiece;
};

// Queues a cancel as a click is queued: it is seen the next time the manager lets events through.
void queueCancel()
{
    // A zero-time timer is dispatched on the next pass of the event loop, not at this call, so the
    // flag is set only when the manager next lets events through.
    QTimer::singleShot(0, [] { gCancelTransfer = true; });
}

// Counts the passes of the thread's event handling: each one begins with the dispatcher waking
// up or going to sleep.
struct PassCounter
{
    // Both signals bump the same count, so one sleep followed by a wake-up adds two. The
    // connections use context as their receiver, so they end when the counter is destroyed. The
    // QObject member also makes the struct uncopyable, which keeps the captured this valid.
    PassCounter()
    {
        // instance() without an argument is the current thread's dispatcher, so only the test
        // thread's passes are counted.
        QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
        QObject::connect(d, &QAbstractEventDispatcher::awake, &context, [this] { ++passes; });
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &context, [this] { ++passes; });
    }
    QObject context;
    int passes = 0;
};

// Builds an identification reply: the acknowledgement followed by a frame from buildFrame. For
// example, idAnswer("3*0*6*0") is kAckR + buildFrame(":00*3*0*6*0"). The identification table
// damages or drops the frame's check part to test refusals.
QByteArray idAnswer(const QByteArray &fields)
{
    return kAckR + buildFrame(":00*" + fields);
}

} // namespace

class TestRS232Link : public QObject
{
    Q_OBJECT
private slots:
    // Runs once for the whole run with the temporary directory. portFromLocalSettings later writes
    // its ini file into that same directory.
    void initTestCase() { startLinkTests(m_home.path()); }

    // Runs before every test function and before every data row.
    void init()
    {
        unmapPorts();
        resetLinkTest();
    }

    // Several tests leave the global cancel flag set, refusalGoesOutAfterCancel for one. Clearing
    // it here keeps it from cutting short the next test's waits.
    void cleanup() { gCancelTransfer = false; }

    void openAndClose()
    {
        PtyPeer peer({});
        QVERIFY(peer.isValid());
        mapPort(3, peer.path());
        SerialLink link;
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // With no port open, the speed change is ignored and the settings keep their 9600 default.
        link.manager.Set57600(); // closed: nothing changes
        QCOMPARE(link.control.settings(), QStringLiteral("9600,N,8,1"));
        // unmapPorts left port 2 pointing at a missing path, so the open fails and no port is
        // recorded.
        QVERIFY(!link.manager.openPort(2));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        QVERIFY(link.manager.openPort(3));
        QCOMPARE(link.manager.getOpenPort(), qint16(3));
        link.manager.Set115200();
        QCOMPARE(link.control.settings(), QStringLiteral("115200,N,8,1"));
        QVERIFY(link.manager.ClosePort());
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // A second close with nothing open still reports success.
        QVERIFY(link.manager.ClosePort());
    }

    void portFromLocalSettings()
    {
        PtyPeer peer({{"ping\r", "pong\r"}});
        // With the environment variable gone, only the ini file can supply COM5's path.
        qunsetenv("ZEKV510_COM5");
        QVERIFY(TestSupport::writeFile(m_home.filePath("ZeKV510_local.ini"),
                                       "[PORTS]\r\nCOM5=" + peer.path().toLocal8Bit() + "\r\n"));
        SerialLink link;
        QVERIFY(link.manager.openPort(5));
        QByteArray answer;
        // Sends without awaiting an answer, once, with no pause; the peer replies "pong\r" to it.
        QVERIFY(link.manager.writeData("ping\r", false, 1, 0, kAckR, answer));
        // The read ends with the pattern: its time-out only bounds a peer kept waiting.
        QCOMPARE(link.manager.readData(30, "pong"), QByteArray("pong\r"));
        QFile::remove(m_home.filePath("ZeKV510_local.ini"));
    }

    // Each row gives the buffer length and fill byte, the expected number of "[writeData] Passo "
    // log lines, and the expected size of the answer. Per the row names, pieces are 1024 bytes, so
    // 2300 gives 1024, 1024 and 252, which means three lines and a 252-byte answer.
    void writesInPieces_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<char>("fill");
        QTest::addColumn<int>("passoLines");
        QTest::addColumn<int>("answerLength");
        QTest::newRow("2500") << 2500 << 'x' << 3 << 452;
        QTest::newRow("1600, last piece empty") << 1600 << 'x' << 2 << 0;
        QTest::newRow("1024 blanks") << 1024 << ' ' << 0 << 0;
        QTest::newRow("2300, pieces of 1024, 1024, 252") << 2300 << 'y' << 3 << 252;
    }

    void writesInPieces()
    {
        QFETCH(int, length);
        QFETCH(char, fill);
        QFETCH(int, passoLines);
        QFETCH(int, answerLength);
        PtyPeer peer({});
        mapPort(1, peer.path());
        SerialLink link;
        RecordingProgress bar;
        link.manager.setGraphicsForTransfer(&bar);
        QVERIFY(link.manager.openPort(1));
        const QByteArray data(length, fill);
        // answer starts non-empty, so the size check proves writeData replaced it.
        QByteArray answer = "old";
        QVERIFY(link.manager.writeData(data, false, 1, 1, kAckR, answer));
        QCOMPARE(answer.size(), answerLength);
        QCOMPARE(int(logText().count("[writeData] Passo ")), passoLines);
        // The pty delivers asynchronously, so this polls for up to ten seconds. An all-blank
        // buffer logs no pieces and reaches the peer as nothing.
        QTRY_COMPARE_WITH_TIMEOUT(peer.received().size(), fill == ' ' ? 0 : length, 10000);
        // Once pieces were written, the last progress value is the full byte count, e.g. 2500.
        if (passoLines > 0)
            QCOMPARE(bar.value, double(length));
    }

    void repeatCountZeroWritesNothing()
    {
        PtyPeer peer({});
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        QByteArray answer = "old";
        // A repeat count of zero still returns true and empties the answer, and nothing is
        // written.
        QVERIFY(link.manager.writeData("abc", true, 0, 1, kAckR, answer));
        QCOMPARE(answer, QByteArray());
    }

    void waitsForAnAnswer()
    {
        // Each pair is a request the peer waits for and the bytes it sends back. Here "hello\r"
        // earns "noise :)\r".
        PtyPeer peer({{"hello\r", "noise :)\r"}});
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        QByteArray answer;
        // The answer ends the first attempt; its time-out only bounds a peer kept waiting.
        QVERIFY(link.manager.writeData("hello\r", true, 2, 30, kAckR, answer));
        // The answer keeps everything read up to and including the acknowledgement, so the leading
        // "noise " is kept too.
        QCOMPARE(answer, QByteArray("noise :)\r"));
        // The peer had the request before it answered: it went out once.
        QCOMPARE(peer.received(), QByteArray("hello\r"));
        // No answer at all: true after every attempt, with what came (nothing).
        answer = "old";
        // No rule matches "again\r", so each of the two one-second attempts ends empty.
        QVERIFY(link.manager.writeData("again\r", true, 2, 1, kAckR, answer));
        QCOMPARE(answer, QByteArray());
    }

    void readsUntilThePattern_data()
    {
        QTest::addColumn<int>("peerBytesPerSecond");
        // Zero leaves the peer unthrottled.
        QTest::newRow("peer at full speed") << 0;
        // It takes "go" in 150 ms, longer than the first read lasts.
        QTest::newRow("slow peer") << 20;
    }

    void readsUntilThePattern()
    {
        QFETCH(int, peerBytesPerSecond);
        // The head arrives before the prompt: the tokens must come in order.
        const QByteArray head = ":00*1^11\r";
        // After "go\r" the peer sends the head, then the acknowledgement with no request (empty
        // key), and on "more\r" the second frame plus "tail".
        PtyPeer peer({{"go\r", head}, {"", kAckR}, {"more\r", ":00*2*0*6^20\rtail"}}, peerBytesPerSecond);
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        QByteArray answer;
        link.manager.writeData("go\r", false, 1, 0, kAckR, answer);
        // The head and the prompt are both there before the read that must refuse them begins:
        // one that ended before they came would leave them to the next read.
        QVERIFY(waitUntil([&] { return link.control.device()->bytesAvailable() >= head.size() + kAckR.size(); },
                          10000));
        // The \xA7 bytes split the pattern into the tokens ":)\r", ":00*" and "\r". The buffer
        // holds ":00*" before ":)\r", so the tokens are out of order and readData throws.
        const QByteArray pattern = QByteArray(":)\r\xA7:00*\xA7\r");
        QVERIFY_THROWS_EXCEPTION(AppError, link.manager.readData(1, pattern));
        // This write triggers the peer's third reply, which is the only source of ":00*2".
        link.manager.writeData("more\r", false, 1, 0, kAckR, answer);
        // The read ends as soon as the pattern is complete; its time-out only bounds a peer
        // that a loaded machine keeps waiting.
        const QByteArray got = link.manager.readData(30, ":00*2\xA7\r");
        // The failure message prints what was read.
        QVERIFY2(got.startsWith(":00*2*0*6^20\r"), got.constData());
    }

    void readWithoutPatternTakesItsTime()
    {
        PtyPeer peer({{"", "abc"}});
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        const qint64 start = Clock::nowMs();
        // An empty pattern makes readData wait out its whole time-out and return whatever came.
        QCOMPARE(link.manager.readData(3, QByteArray()), QByteArray("abc"));
        // Three seconds were asked for; the 2.5-second floor allows for timer slack while still
        // proving the read did not stop at "abc".
        QVERIFY(Clock::nowMs() - start >= 2500);
    }

    void incompletePatternRaises4105()
    {
        PtyPeer peer({});
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        try {
            // Nothing ever arrives, so the read runs out its one-second time-out without
            // completing the pattern.
            link.manager.readData(1, "never");
            QFAIL("no error");
        } catch (const AppError &e) {
            // The error raised is number 999 with this fixed text.
            QCOMPARE(e.number(), 999);
            QCOMPARE(e.description(), QStringLiteral("errore generico durante la ricezione dei dati"));
        }
    }

    void cancelEndsReadAndWrite()
    {
        PtyPeer peer({});
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        // The cancel fires 50 ms into a 60-second read. The read then returns empty rather than
        // throwing as an incomplete pattern does.
        cancelAfter(50);
        QCOMPARE(link.manager.readData(60, "never"), QByteArray());
        // readData leaves the flag set, so it must be cleared before the write half below.
        QVERIFY(gCancelTransfer);

        // A device whose output never drains: the cancel ends the write.
        gCancelTransfer = false;
        SerialLink stuck;
        // The opener replaces the real device for this link only; the port number and path
        // arguments are ignored.
        stuck.control.setOpener([](int, QString &) {
            return std::make_unique<TestSupport::FailingDevice>(0,
                                                                TestSupport::FailingDevice::Mode::FallSilent);
        });
        QVERIFY(stuck.manager.openPort(1));
        cancelAfter(50);
        QByteArray answer = "old";
        // The cancel makes writeData return false and leaves the caller's answer untouched.
        QVERIFY(!stuck.manager.writeData(QByteArray(3000, 'x'), false, 1, 1, kAckR, answer));
        QCOMPARE(answer, QByteArray("old"));
    }

    // Every wait of the serial links sleeps while the controller is silent: it wakes for the
    // port, a timer or a click, not to ask again. Each wait here lasts two nominal seconds with
    // nothing arriving; one that polled would pass through the events hundreds of times.
    void waitsSleepWhileNothingArrives_data()
    {
        QTest::addColumn<QString>("wait");
        // Each row name is also the key into the map of waits in the test body.
        for (const char *w : {"read until a pattern", "read for a time", "write and pause", "write and await an answer",
                              "pump until", "pause", "boot loader read", "boot loader command"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }

    void waitsSleepWhileNothingArrives()
    {
        QFETCH(QString, wait);
        PtyPeer peer({});
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        // The modem manager has its own SerialControl. The boot loader rows close the link's port
        // 1 first so the modem can open port 1 instead.
        SerialControl modemControl;
        ModemManager modem;
        modem.setComm(&modemControl);
        if (wait.startsWith(QLatin1String("boot loader"))) {
            link.manager.ClosePort();
            QVERIFY(modem.openPort(1));
        }
        QByteArray answer;
        // Every entry asks for about two seconds with nothing arriving, through a different wait.
        const std::map<QString, std::function<void()>> waits{
            {"read until a pattern", [&] { QVERIFY_THROWS_EXCEPTION(AppError, link.manager.readData(2, "never")); }},
            {"read for a time", [&] { QCOMPARE(link.manager.readData(2, QByteArray()), QByteArray()); }},
            {"write and pause", [&] { QVERIFY(link.manager.writeData("x\r", false, 1, 2, kAckR, answer)); }},
            {"write and await an answer", [&] { QVERIFY(link.manager.writeData("x\r", true, 1, 2, kAckR, answer)); }},
            {"pump until", [&] { QVERIFY(LinkWait().pumpUntil(2)); }},
            {"pause", [&] { QVERIFY(LinkWait::pauseMs(2000)); }},
            {"boot loader read", [&] { QCOMPARE(modem.readData(2), QByteArray()); }},
            {"boot loader command", [&] { QVERIFY(!modem.sendCommandByModem("x\r", "never", answer, 2)); }},
        };
        // The counter is created after all setup, so only the passes inside the wait are counted.
        PassCounter counter;
        const qint64 start = Clock::nowMs();
        waits.at(wait)();
        // At least 1.5 s shows the wait really ran its time rather than returning early.
        QVERIFY(Clock::nowMs() - start >= 1500);
        // The bound leaves room for timer and port wake-ups but not for a polling loop. The
        // message prints the count on failure.
        QVERIFY2(counter.passes <= 24, qPrintable(QString::number(counter.passes)));
    }

    // A cancel queued before a piece is seen before that piece goes out, and one queued after
    // the last piece ends the pause that follows it: the write fails and nothing more reaches
    // the peer.
    void cancelStopsTheNextPiece_data()
    {
        // The cancel is queued after this many setValue calls: 0 queues it before writeData, and 3
        // queues it after the last of 2500 bytes' three pieces.
        QTest::addColumn<int>("pressAfterPieces");
        QTest::newRow("queued before the first piece") << 0;
        QTest::newRow("queued after the first piece") << 1;
        QTest::newRow("queued in the pause after the last piece") << 3;
    }

    void cancelStopsTheNextPiece()
    {
        QFETCH(int, pressAfterPieces);
        PtyPeer peer({});
        mapPort(1, peer.path());
        SerialLink link;
        PieceProgress bar;
        int pieces = 0;
        // Each setValue marks one piece written; the counter compares equal only once, so at most
        // one cancel is queued.
        bar.onPiece = [&] {
            if (++pieces == pressAfterPieces)
                queueCancel();
        };
        link.manager.setGraphicsForTransfer(&bar);
        QVERIFY(link.manager.openPort(1));
        if (pressAfterPieces == 0)
            queueCancel();
        QByteArray answer = "old";
        // The pause after the pieces lasts a nominal hour: only the cancel ends the write.
        QVERIFY(!link.manager.writeData(QByteArray(2500, 'x'), false, 1, 3600, kAckR, answer));
        QCOMPARE(answer, QByteArray("old"));
        // Only pieces sent before the cancel is seen are logged, so the count equals
        // pressAfterPieces.
        QCOMPARE(int(logText().count("[writeData] Passo ")), pressAfterPieces);
        // Expected bytes are min(2500, n × 1024): 0 gives 0, 1 gives 1024, and 3 gives 3072 capped
        // at 2500.
        QTRY_COMPARE_WITH_TIMEOUT(peer.received().size(), qMin(2500, pressAfterPieces * 1024), 10000);
    }

    // The refusal that closes an identification exchange goes out even after a cancel.
    void refusalGoesOutAfterCancel()
    {
        PtyPeer peer({});
        mapPort(1, peer.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        gCancelTransfer = true;
        // The flag is already set, yet the refusal ":(\r" still reaches the peer.
        sendNack(link.manager);
        QTRY_COMPARE_WITH_TIMEOUT(peer.received(), QByteArray(":(\r"), 10000);
        sendAck(link.manager);
        // With the flag still set, sendAck adds no piece to the log; only the refusal's single
        // piece is logged.
        QCOMPARE(int(logText().count("[writeData] Passo ")), 1);
    }

    void cutLineFailsTheWrite()
    {
        SerialLink link;
        link.control.setOpener([](int, QString &) {
            // The failing device stands in for the port. writeData reports false and keeps the old
            // answer.
            return std::make_unique<TestSupport::FailingDevice>(1500, TestSupport::FailingDevice::Mode::Fail);
        });
        QVERIFY(link.manager.openPort(1));
        QByteArray answer = "old";
        QVERIFY(!link.manager.writeData(QByteArray(3000, 'x'), false, 1, 1, kAckR, answer));
        QCOMPARE(answer, QByteArray("old"));
    }

    // Discovery finds the controller on the third mapped port; the first cannot be opened, the
    // second is silent.
    void discoveryFindsThirdPort()
    {
        // Port 1 stays unmapped, so it fails to open, which is why COM1 has only the attempt line
        // in the expected log.
        PtyPeer silent({});
        PtyPeer device({{":98\r", kAckR}});
        mapPort(2, silent.path());
        mapPort(3, device.path());
        SerialLink link;
        RecordingStatus status;
        // The search covers ports 1 to 3, as the status lines show, and returns the port where the
        // device answered.
        QCOMPARE(searchDeviceForDownload(link.manager, &status, 1, 3, false), qint16(3));
        // The found port is left open for the transfer.
        QCOMPARE(link.manager.getOpenPort(), qint16(3));
        const QStringList expected = {
            QStringLiteral("tentativo di connessione a COM1..."),
            QStringLiteral("tentativo di connessione a COM2..."),
            QStringLiteral("Aperta COM2"),
            QStringLiteral("verifica stato dispositivo su COM2..."),
            QStringLiteral("invio comandi a dispositivo..."),
            QStringLiteral("invio comandi a dispositivo..."),
            QStringLiteral("invio comandi a dispositivo..."),
            QStringLiteral("Dispositivo non rilevato su COM2"),
            QStringLiteral("tentativo di connessione a COM3..."),
            QStringLiteral("Aperta COM3"),
            QStringLiteral("verifica stato dispositivo su COM3..."),
            QStringLiteral("invio comandi a dispositivo..."),
            QStringLiteral("Dispositivo rilevato su COM3"),
        };
        QCOMPARE(status.texts, expected);
        // The silent port got the ":98\r" probe three times, one per "invio comandi a
        // dispositivo..." line, before it was given up.
        QCOMPARE(silent.received(), QByteArray(":98\r:98\r:98\r"));
    }

    void discoveryWithoutDevice()
    {
        PtyPeer silent({});
        mapPort(1, silent.path());
        SerialLink link;
        RecordingStatus status;
        // Port 2 is unmapped and port 1 is silent, so the search returns -1 and closes whatever it
        // opened.
        QCOMPARE(searchDeviceForUpload(link.manager, &status, 1, 2, false), qint16(-1));
        QCOMPARE(status.last(), QStringLiteral("Nessun dispositivo rilevato"));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // An empty command takes the first port that opens, writing nothing.
        QCOMPARE(scanCOMPorts(link.manager, &status, QByteArray(), 1, 2, kAckR, true, false), qint16(1));
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        // Only the upload search's three ":97\r" probes reached the peer; the empty-command scan
        // added nothing.
        QCOMPARE(silent.received(), QByteArray(":97\r:97\r:97\r"));
    }

    void refusalBeforeTheProbe()
    {
        // The peer answers only after it has read the refusal ":(\r" and then the probe ":94\r",
        // so the search must send both in that order.
        PtyPeer device({{":(\r:94\r", kAckR}});
        mapPort(4, device.path());
        SerialLink link;
        QCOMPARE(searchDeviceForUpdate(link.manager, nullptr, 4, true, true), qint16(4));
        // Unlike discoveryFindsThirdPort, here the found port is returned but left closed.
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
        QCOMPARE(device.received(), QByteArray(":(\r:94\r"));
    }

    // A cancel while the probe's answer is awaited is a cancel, not a found port.
    void cancelDuringProbeAborts()
    {
        PtyPeer silent({});
        mapPort(1, silent.path());
        SerialLink link;
        // The cancel falls inside the wait for the probe's answer on the only port.
        cancelAfter(150);
        try {
            searchDeviceForDownload(link.manager, nullptr, 1, 1, false);
            QFAIL("no abort");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 999);
            QCOMPARE(e.description(), QStringLiteral("abort"));
        }
        // An aborted search also leaves no port open.
        QCOMPARE(link.manager.getOpenPort(), qint16(-1));
    }

    void identification_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("mode");
        // The result column is checkConnectedDevice's return value. The reply column is what the
        // peer must receive after its request: the acknowledgement on acceptance, ":(\r" on
        // refusal.
        QTest::addColumn<int>("result"); // -1: error 41
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("2.1.5 download") << idAnswer("2*1*6*5*2*5*1*512") << 3 << 2 << kAckR;
        QTest::newRow("3.0.0 download") << idAnswer("3*0*6*0") << 3 << -1 << QByteArray(":(\r");
        QTest::newRow("3.0.0 upload") << idAnswer("3*0*6*0") << 2 << -1 << QByteArray(":(\r");
        QTest::newRow("1.9.0 upload") << idAnswer("1*9*6*0") << 2 << 1 << kAckR;
        QTest::newRow("1.9.0 download") << idAnswer("1*9*6*0") << 3 << -1 << QByteArray(":(\r");
        QTest::newRow("other model") << idAnswer("2*1*2*5") << 3 << -1 << QByteArray(":(\r");
        QTest::newRow("update, 2.2.0 vs 2.4.0") << idAnswer("2*2*6*0") << 1 << 2 << kAckR;
        QTest::newRow("update, 2.5.0 vs 2.4.0") << idAnswer("2*5*6*0") << 1 << 3 << kAckR;
        QTest::newRow("update, 1.0.0 vs 2.4.0") << idAnswer("1*0*6*0") << 1 << 1 << kAckR;
        QTest::newRow("update, 3.0.0 vs 2.4.0") << idAnswer("3*0*6*0") << 1 << -1 << QByteArray(":(\r");
        QByteArray bad = idAnswer("2*1*6*5");
        // Flips the byte before the final "\r" between '0' and '1', so the built frame's ending no
        // longer matches; the row expects a refusal but no error.
        bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
        QTest::newRow("wrong check digits: refused, no error") << bad << 3 << 2 << QByteArray(":(\r");
        // Built by hand without buildFrame, so the frame lacks the part buildFrame adds.
        QByteArray none = kAckR + ":00*2*1*6*5\r";
        QTest::newRow("no check digits: refused, no error") << none << 3 << 2 << QByteArray(":(\r");
    }

    void identification()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(QByteArray, reply);
        // Sets the reference version that the update rows compare against.
        setFirmwareVersionSP(QStringLiteral("2.4.0"));
        PtyPeer device({{":00*0^20\r", answer}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        if (result < 0) {
            try {
                checkConnectedDevice(link.manager, nullptr, mode);
                QFAIL("no error");
            } catch (const AppError &e) {
                QCOMPARE(e.number(), 41);
            }
        } else {
            QCOMPARE(checkConnectedDevice(link.manager, nullptr, mode), result);
        }
        // The reply is written after the call returns the result, so the test polls for it.
        QTRY_VERIFY_WITH_TIMEOUT(device.received().endsWith(reply), 5000);
        // The request came exactly once and the reply follows it, with nothing else between or
        // after.
        QCOMPARE(device.received(), ":00*0^20\r" + reply);
    }

    void noCheckAcceptsAnyModel()
    {
        // With gNoCheck set, model 2 and a firmware version that would otherwise be refused are
        // both accepted with result 0.
        gNoCheck = true;
        PtyPeer device({{":00*0^20\r", idAnswer("7*0*2*1*2*3*4*99")}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        QCOMPARE(checkConnectedDevice(link.manager, nullptr, 3), 0);
        // Fields "7*0*2*1*2*3*4*99" yield firmware 7.0.1 from the first, second and fourth fields,
        // and an upload limit of 99 from the eighth.
        QCOMPARE(getFirmwareVersionFw(), QStringLiteral("7.0.1"));
        QCOMPARE(link.manager.uploadMaxFileSize(), 99);
        QTRY_COMPARE_WITH_TIMEOUT(device.received(), QByteArray(":00*0^20\r:)\r"), 5000);
    }

    void identificationRetries()
    {
        // Only the third request is answered.
        PtyPeer device({{":00*0^20\r:00*0^20\r:00*0^20\r", idAnswer("2*1*6*5")}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        QVERIFY(requestDeviceInfo(link.manager, nullptr, 1).startsWith(":00*2*1*6*5^"));
        const QByteArray log = logText();
        // Two failures are logged; the third attempt succeeds and logs none.
        QVERIFY(log.contains("[requestDeviceInfo] Info sistema non ricevute al tentativo nr 1/3"));
        QVERIFY(log.contains("[requestDeviceInfo] Info sistema non ricevute al tentativo nr 2/3"));
        QVERIFY(!log.contains("tentativo nr 3/3"));

        PtyPeer silent({});
        mapPort(2, silent.path());
        // The same manager moves to port 2, whose peer never answers.
        QVERIFY(link.manager.openPort(2));
        try {
            requestDeviceInfo(link.manager, nullptr, 0);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 999);
            QCOMPARE(e.description(),
                     QStringLiteral("errore durante la lettura delle caratteristiche del dispositivo"));
        }
    }

    void kernelCheck_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("platform");
        // The reference kernels are 2.4.19 and 2.6.x and the distribution is 1.2.3.
        // "2*4*19*1*2*3*0" matches the first kernel and the distribution, and its last field 0
        // names StrongArm, while 1 names PXA.
        QTest::newRow("StrongArm, equal") << QByteArray("2*4*19*1*2*3*0") << true << "StrongArm";
        QTest::newRow("PXA, equal") << QByteArray("2*6*9*1*2*3*1") << true << "PXA";
        QTest::newRow("PXA, other distribution") << QByteArray("2*6*9*1*2*4*1") << false << "PXA";
        QTest::newRow("StrongArm, other kernel") << QByteArray("2*4*18*1*2*3*0") << false << "StrongArm";
    }

    void kernelCheck()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, ok);
        QFETCH(QString, platform);
        setKernelVersionSP(QStringLiteral("2.4.19"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.x"));
        setEtlinuxVersionSP(QStringLiteral("1.2.3"));
        // The peer answers the ":30*0^23\r" request with a frame built from the row's fields.
        PtyPeer device({{":30*0^23\r", kAckR + buildFrame(":30*" + fields)}});
        mapPort(1, device.path());
        SerialLink link;
        QVERIFY(link.manager.openPort(1));
        QCOMPARE(verifyKernelVersions(link.manager, nullptr), ok);
        // The platform is recorded even when the versions differ, as the failing rows show.
        QCOMPARE(getPlatform(), platform);
    }

private:
    // Serves as the home directory for settings files; it is deleted when the test object goes.
    QTemporaryDir m_home;
};

// Runs under a core application with no GUI, which still provides the event dispatcher the waits
// and PassCounter rely on.
QTEST_GUILESS_MAIN(TestRS232Link)
#include "tst_rs232link.moc"
