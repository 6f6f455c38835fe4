// In-process pieces of kv510-sim: its command line, its uuencoding, its check digits and cksum.
#include "platform/testsupport/TestSupport.h"
#include "simulator/SimContext.h"
#include "simulator/SimOptions.h"
#include "simulator/UuText.h"
#include "simulator/YmodemReceiver.h"

#include <QTest>

class TestSimUnits : public QObject
{
    Q_OBJECT
private slots:
    // Each row feeds commandLine, where accepted means parse returns an empty error string. The
    // "everything" row gives --fault twice, so repeated fault options must combine rather than be
    // refused.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("nothing") << QStringList() << true;
        QTest::newRow("everything") << QStringList{"--open-port",   "20000",      "--ftp-port",
                                                   "2121",          "--password", "4294967295",
                                                   "--firmware",    "3.0.1",      "--board",
                                                   "pxa255",        "--pic-hw",   "-1",
                                                   "--result-code", "7",          "--fault",
                                                   "silent-at=3",   "--fault",    "no-greeting",
                                                   "--lifetime",    "5"}
                                    << true;
        // 4294967296 is one past the largest 32-bit unsigned value, while 4294967295 is accepted
        // above, so the password limit is exactly 32 bits.
        QTest::newRow("password too large") << QStringList{"--password", "4294967296"} << false;
        QTest::newRow("password not digits") << QStringList{"--password", "12a45"} << false;
        QTest::newRow("port out of range") << QStringList{"--open-port", "70000"} << false;
        // Firmware needs three dot-separated parts: "3.0.1" passes, "2.1" fails.
        QTest::newRow("two-part firmware") << QStringList{"--firmware", "2.1"} << false;
        QTest::newRow("unknown board") << QStringList{"--board", "x86"} << false;
        QTest::newRow("48 blocks") << QStringList{"--flash-blocks", "48"} << false;
        QTest::newRow("unknown fault") << QStringList{"--fault", "fire"} << false;
        // silent-at counts from 1: the value 3 is accepted above, while 0 is refused.
        QTest::newRow("silent at 0") << QStringList{"--fault", "silent-at=0"} << false;
        QTest::newRow("stray argument") << QStringList{"now"} << false;
        QTest::newRow("unknown option") << QStringList{"--turbo"} << false;
        // verify-delay accepts a fractional value, but negative values and non-numbers are refused
        // below.
        QTest::newRow("slow verification, slow FTP")
            << QStringList{"--verify-delay", "2.5", "--ftp-rate", "65536"} << true;
        QTest::newRow("negative verification delay") << QStringList{"--verify-delay", "-1"} << false;
        QTest::newRow("verification delay not a number") << QStringList{"--verify-delay", "soon"} << false;
        QTest::newRow("negative FTP rate") << QStringList{"--ftp-rate", "-5"} << false;
        // no-list-header is a fault name that takes no value.
        QTest::newRow("image list without its header") << QStringList{"--fault", "no-list-header"} << true;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, accepted);
        SimOptions o;
        // help starts true, so the check below proves that parse clears it when --help is absent
        // rather than leaving it untouched.
        bool help = true;
        // The program name goes first because parse skips that entry; a bare word after it is
        // rejected as a stray argument.
        const QString error = o.parse(QStringList{"kv510-sim"} + args, &help);
        QCOMPARE(error.isEmpty(), accepted);
        QVERIFY(!help);
    }

    void commandLineValues()
    {
        SimOptions o;
        QVERIFY(o.parse({"kv510-sim", "--model", "W620", "--fault", "silent-at=3", "--board", "pxa255"})
                    .isEmpty());
        QCOMPARE(o.serialModelCode, 4);
        QCOMPARE(o.silentAt, 3);
        QCOMPARE(o.hardwareVersion(), QStringLiteral("2.0.0"));
        // A second, fresh SimOptions shows that noListHeader defaults to off, is set only by its
        // own fault option and is not shared between instances.
        SimOptions unnamed;
        QVERIFY(unnamed.parse({"kv510-sim", "--fault", "no-list-header"}).isEmpty());
        QVERIFY(unnamed.noListHeader && !o.noListHeader);
        bool help = false;
        // --help sets the flag and still returns no error.
        QVERIFY(SimOptions().parse({"kv510-sim", "--help"}, &help).isEmpty());
        QVERIFY(help);
        QVERIFY(SimOptions::helpText().contains("--fault silent-at=N"));
        QVERIFY(SimOptions::helpText().contains("until SIGINT/SIGTERM/SIGHUP"));
    }

    // The rows cover the 45-byte line limit (45 bytes, then 46), every byte value, long runs of
    // zeros, empty input and a large input.
    void uuRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("\0", 1);
        QTest::newRow("45 bytes") << TestSupport::randomBytes(45, 1);
        QTest::newRow("46 bytes") << TestSupport::randomBytes(46, 2);
        QTest::newRow("zeros") << QByteArray(300, '\0');
        QTest::newRow("all values") << [] {
            QByteArray b;
            for (int i = 0; i < 256; ++i)
                b.append(char(i));
            return b;
        }();
        QTest::newRow("larger") << TestSupport::randomBytes(100000, 3);
    }
    void uuRoundTrip()
    {
        QFETCH(QByteArray, data);
        // Both line endings are tried, since encode writes the given eol after each line.
        for (const QByteArray &eol : {QByteArray("\n"), QByteArray("\r\n")}) {
            const QByteArray text = UuText::encode(data, "x.bin", eol);
            // A space would be lost to trimmed() below, so no line after the header may contain
            // one.
            QVERIFY(!text.mid(text.indexOf('\n')).contains(' ')); // zero values are backquotes
            QList<QByteArray> lines = text.split('\n');
            // Blank lines become empty and carriage returns are dropped, so CRLF output is checked
            // exactly like LF output.
            for (QByteArray &l : lines)
                l = l.trimmed().isEmpty() ? QByteArray() : QByteArray(l).replace('\r', "");
            QCOMPARE(lines.first(), QByteArray("begin 644 x.bin"));
            // end > 0 shows that an "end" line exists after the header, and the lines between the
            // two are the body passed to decodeLines.
            const qsizetype end = lines.indexOf("end");
            QVERIFY(end > 0);
            const auto back = UuText::decodeLines(lines.mid(1, end - 1));
            QVERIFY(back.has_value());
            QCOMPARE(*back, data);
            // Re-encoding the decoded bytes must reproduce the exact text, so the output depends
            // only on the data, the name and the eol.
            QCOMPARE(UuText::encode(*back, "x.bin", eol), text);
        }
    }

    // Each line must make decodeLines return no value. "M" declares 45 bytes but only four
    // characters follow. "Z" declares more than 45 bytes. "#ab" declares 3 bytes but supplies a
    // group of two characters instead of four.
    void uuHostileLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("length beyond the line") << QByteArray("M!!!!");
        QTest::newRow("length above 45") << QByteArray("Z") + QByteArray(80, '!');
        QTest::newRow("short group") << QByteArray("#ab");
    }
    void uuHostileLines()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!UuText::decodeLines({line}).has_value());
    }

    void checkDigitsAndCksum()
    {
        // The expected values are two uppercase hex digits, as the single 0x0a byte giving "0A"
        // shows.
        QCOMPARE(checkDigits("abc"), QByteArray("60"));
        QCOMPARE(checkDigits(":00*0"), QByteArray("20"));
        QCOMPARE(checkDigits(QByteArray("\x0a", 1)), QByteArray("0A"));
        // The nine-digit string is a common CRC check input, and 0x31C3 fixes the polynomial and
        // initial value that crc16 must use.
        QCOMPARE(YmodemReceiver::crc16("123456789"), quint16(0x31C3));
        QTemporaryDir dir;
        // Sizes 0, 1 and 4097 cover empty input, a single byte and a length just past 4096. Each
        // result is compared with the first field of the system cksum tool's output, so cksum must
        // be on the PATH.
        for (const int size : {0, 1, 4097}) {
            const QByteArray data = TestSupport::randomBytes(size, quint32(size));
            QVERIFY(TestSupport::writeFile(dir.filePath("f"), data));
            const QByteArray out = TestSupport::runTool("cksum", {dir.filePath("f")}).out;
            QCOMPARE(QByteArray::number(posixCksum(data)), out.split(' ').value(0));
        }
    }
};

QTEST_GUILESS_MAIN(TestSimUnits)
#include "tst_simunits.moc"
