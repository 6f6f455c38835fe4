/*
 * Qt tests for the device-link helpers. UUTools::ProgressiveDecode and decodeUUChunk are run on
 * sharutils' uuencode output with each kind of line end, on malformed and incomplete text, and on
 * one known line; decodeUUChunk is also checked for its logging. isLinkBusy is tested against
 * serial and modem managers that open a real pseudo-terminal, and against every EthernetManager
 * state. The erase time-out is tested against flash area sizes.
 */
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/LinkUtils.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/ModemProtocolUtility.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/UUTools.h"
#include "platform/base/AppError.h"
#include "platform/serial/SerialControl.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Deterministic bytes from position and seed: i*53 steps through all byte values, and the i>>5
// term adds one every 32 bytes. For example, i=32 with seed 1 gives (1696+7+1)&0xff = 168.
QByteArray pattern(int length, int seed)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char((i * 53 + seed * 7 + (i >> 5)) & 0xff);
    return b;
}

// sharutils' encoding of the bytes (traditional, "`" for zero).
QString uuencode(const QByteArray &bytes)
{
    // "conf.zip" becomes the name on the "begin" line. A non-zero exit gives an empty string, and
    // the test's startsWith("begin ") check then fails.
    const auto r = TestSupport::runTool(QStringLiteral("uuencode"), {QStringLiteral("conf.zip")}, bytes);
    return r.exitCode == 0 ? QString::fromLatin1(r.out) : QString();
}

} // namespace

class TestDeviceLink : public QObject
{
    Q_OBJECT
private slots:
    void decodesWhatUuencodeWrites_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<QString>("before");
        // A uuencode line holds 45 bytes, so 44, 45 and 46 sit on either side of a full line.
        // Lengths 0 to 3 cover empty and partial groups, and 1000 and 20000 cover many lines.
        for (int len : {0, 1, 2, 3, 44, 45, 46, 1000, 20000})
            QTest::addRow("%d LF", len) << len << QStringLiteral("\n") << QString();
        // Text before "begin" must be skipped, as it would be after a prompt on a live link.
        QTest::newRow("1000 CR LF, prompt before")
            << 1000 << QStringLiteral("\r\n") << QStringLiteral(":)\r\n");
        QTest::newRow("777 CR") << 777 << QStringLiteral("\r") << QStringLiteral("noise\r");
    }

    void decodesWhatUuencodeWrites()
    {
        if (!TestSupport::hasTool(QStringLiteral("uuencode")))
            QSKIP("sharutils not installed");
        QFETCH(int, length);
        QFETCH(QString, lineEnd);
        QFETCH(QString, before);
        // The seed equals the length, so every row encodes different bytes.
        const QByteArray bytes = pattern(length, length);
        QString text = uuencode(bytes);
        QVERIFY(text.startsWith(QStringLiteral("begin ")));
        // The tool writes LF; every LF is swapped for the row's line end before decoding.
        text.replace(QLatin1Char('\n'), lineEnd);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("conf.zip"));
        UUTools uu;
        QCOMPARE(uu.ProgressiveDecode((before + text).toLatin1(), target), UUTools::DecodeResult::Finished);
        QCOMPARE(QFileInfo(target).size(), qint64(length));
        QCOMPARE(TestSupport::readFile(target), bytes);
        // The same text is decoded a second time through decodeUUChunk into the same target, which
        // already exists from the first decode.
        QVERIFY(decodeUUChunk(before + text, target));
    }

    void malformedTextFails_data()
    {
        QTest::addColumn<QString>("text");
        // With LF and no "end", incompleteTextIsNotFinished expects InProgress. This row, with CR
        // LF line ends, expects an AppError instead.
        QTest::newRow("no end, CR LF") << QStringLiteral("begin 644 x\r\n#0V%T\r\n`\r\n");
        // The length character "M" promises 45 bytes, but the line carries only four characters.
        QTest::newRow("short line") << QStringLiteral("begin 644 x\nM0V%T\n`\nend\n");
        // The lowercase "v" (character 118) lies outside the uuencode alphabet;
        // decodeUUChunkReportsFailure expects this same character in its log line.
        QTest::newRow("bad character") << QStringLiteral("begin 644 x\n#0v%T\n`\nend\n");
    }

    void malformedTextFails()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out"));
        UUTools uu;
        QVERIFY_THROWS_EXCEPTION(AppError, uu.ProgressiveDecode(text.toLatin1(), target));
        // QFileInfo reports size 0 for a missing file too, so this accepts a target that was never
        // created as well as an empty one.
        QCOMPARE(QFileInfo(target).size(), qint64(0));
    }

    void incompleteTextIsNotFinished_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        // Without a "begin" line the result is NotBegun even though "end" is present; empty input
        // gives the same result.
        QTest::newRow("no begin") << QStringLiteral("#0V%T\n`\nend\n")
                                  << int(UUTools::DecodeResult::NotBegun);
        QTest::newRow("empty") << QString() << int(UUTools::DecodeResult::NotBegun);
        QTest::newRow("no end") << QStringLiteral("begin 644 x\n#0V%T\n`\n")
                                << int(UUTools::DecodeResult::InProgress);
    }

    void incompleteTextIsNotFinished()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out"));
        UUTools uu;
        // The data column stores the enum as an int, so the result is cast before comparing.
        QCOMPARE(int(uu.ProgressiveDecode(text.toLatin1(), target)), result);
        QCOMPARE(QFileInfo(target).size(), qint64(0));
    }

    void knownLine()
    {
        // "Cat" as every uuencoder writes it.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("cat.txt"));
        UUTools uu;
        // "#" declares 3 bytes, and the four characters "0V%T" carry exactly those 3 bytes.
        QCOMPARE(uu.ProgressiveDecode("begin 644 cat.txt\n#0V%T\n`\nend\n", target),
                 UUTools::DecodeResult::Finished);
        QCOMPARE(TestSupport::readFile(target), QByteArray("Cat"));
    }

    void decodeUUChunkReportsFailure()
    {
        TestSupport::TempHome home;
        const QString good = QStringLiteral("begin 644 x\n#0V%T\n`\nend\n");
        // Writing fails: the target folder does not exist.
        const QString unwritable = home.file(QStringLiteral("no/such/folder/out"));
        // With logging off, a failed decode must leave no *.LOG file in the temporary home.
        gLogEnabled = false;
        QVERIFY(!decodeUUChunk(good, unwritable));
        QVERIFY(QDir(home.path()).entryList({QStringLiteral("*.LOG")}).isEmpty());
        // With logging on, the bad-character failure must write exactly one line to today's log,
        // tab-prefixed and ended by CR LF.
        gLogEnabled = true;
        QVERIFY(
            !decodeUUChunk(QStringLiteral("begin 644 x\n#0v%T\n`\nend\n"), home.file(QStringLiteral("out"))));
        gLogEnabled = false;
        const QByteArray log = TestSupport::readFile(Log::pathFor(QDate::currentDate()));
        QCOMPARE(log.count('\n'), 1);
        QVERIFY(
            log.contains("\terrore in uudecodestringtofile: invalid character 118 in uuencoded line\r\n"));
        // The earlier failures leave decodeUUChunk usable: a good text still decodes to "Cat".
        QVERIFY(decodeUUChunk(good, home.file(QStringLiteral("out"))));
        QCOMPARE(TestSupport::readFile(home.file(QStringLiteral("out"))), QByteArray("Cat"));
    }

    void linkBusy()
    {
        // All three managers null counts as not busy.
        QVERIFY(!isLinkBusy(nullptr, nullptr, nullptr));
        TestSupport::TempHome home;
        TestSupport::PtyPair pty;
        QVERIFY(pty.isValid());
        // ZEKV510_COM3 is set to the pseudo-terminal's slave path before either manager opens port
        // 3.
        qputenv("ZEKV510_COM3", pty.slavePath().toLocal8Bit());
        SerialControl control;
        RS232Manager serial;
        serial.setComm(&control);
        ModemManager modem;
        EthernetManager tcp;
        // -1 is the value for "no port open".
        QCOMPARE(serial.getOpenPort(), qint16(-1));
        QVERIFY(!isLinkBusy(&serial, nullptr, nullptr));
        QVERIFY(!isLinkBusy(&serial, &modem, &tcp));
        QVERIFY(serial.openPort(3));
        QCOMPARE(serial.getOpenPort(), qint16(3));
        QVERIFY(isLinkBusy(&serial, nullptr, nullptr));
        // The serial manager closes port 3 before the modem manager opens the same port with its
        // own SerialControl.
        serial.ClosePort();
        QCOMPARE(serial.getOpenPort(), qint16(-1));
        SerialControl modemControl;
        modem.setComm(&modemControl);
        QVERIFY(modem.openPort(3));
        QVERIFY(isLinkBusy(nullptr, &modem, nullptr));
        QVERIFY(isLinkBusy(&serial, &modem, &tcp));
        QVERIFY(modem.ClosePort());
        QVERIFY(!isLinkBusy(&serial, &modem, &tcp));
    }

    void tcpBusyInEveryStateButClosed_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("busy");
        // Rows are named by state value, so this list follows TcpState's order from Closed (0) up
        // to Error. Only state 0 expects not busy.
        const char *names[] = {"closed",         "open",          "listening",  "connection pending",
                               "resolving host", "host resolved", "connecting", "connected",
                               "closing",        "error"};
        for (int s = 0; s <= int(EthernetManager::TcpState::Error); ++s)
            QTest::newRow(names[s]) << s << (s != 0);
    }

    void tcpBusyInEveryStateButClosed()
    {
        QFETCH(int, state);
        QFETCH(bool, busy);
        EthernetManager tcp;
        // The state is forced directly, with no connection behind it, so isBusy depends on the
        // state value alone.
        tcp.setState(EthernetManager::TcpState(state));
        QCOMPARE(tcp.isBusy(), busy);
        QCOMPARE(isLinkBusy(nullptr, nullptr, &tcp), busy);
    }

    // Each flash area's erase gets twelve seconds for every 128 KB block, rounded down last: an
    // area under one block still gets its share of a block's time.
    void eraseTimeoutFollowsTheAreaSize_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<qint32>("seconds");
        // 0x10000 is 64 KB, half of a 0x20000 block, so it gets 12*0x10000/0x20000 = 6 seconds.
        // 0x30000 gives 18.
        QTest::newRow("half a block (0x10000)") << qint32(0x10000) << 6;
        QTest::newRow("a block and a half (0x30000)") << qint32(0x30000) << 18;
        QTest::newRow("eight blocks (0x100000)") << qint32(0x100000) << 96;
        QTest::newRow("sixteen blocks (0x200000)") << qint32(0x200000) << 192;
        // 12*0x1FFFF/0x20000 is 11.99..., and rounding down last gives 11.
        QTest::newRow("one byte short of a block") << qint32(0x1FFFF) << 11;
        QTest::newRow("missing size") << qint32(0) << 0;
    }

    void eraseTimeoutFollowsTheAreaSize()
    {
        QFETCH(qint32, size);
        QFETCH(qint32, seconds);
        QCOMPARE(ModemProtocolUtility::eraseTimeoutSeconds(size), seconds);
    }
};

// Runs on QCoreApplication with no GUI; the busy and decode checks need none.
QTEST_GUILESS_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
