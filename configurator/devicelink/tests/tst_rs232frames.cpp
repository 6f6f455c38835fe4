/*
 * Pins the serial protocol helpers. Frames are built with two hex check digits after a caret and a
 * closing CR, and those digits are checked. Markers are found in received text, the file header
 * frame is built, and controller answers are parsed with ParseRS232Frame. Parser tests feed frames
 * made by buildFrame, so building and parsing are checked against each other, and some call
 * setData twice on one parser to show which values a later, faulty frame leaves unchanged. Other
 * tests cover how checkDeviceResponse maps result frames to true, false or an AppError, the result
 * wait time by size, and the ordered token search in RS232Manager.
 */
#include "LinkFixture.h"
#include "configurator/devicelink/ParseRS232Frame.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"

#include <QTest>

using namespace RS232ProtocolUtility;

class TestRS232Frames : public QObject
{
    Q_OBJECT
private slots:
    // Points the program's home at a temporary directory that lives as long as the test object.
    void initTestCase() { qputenv("ZEKV510_HOME", m_home.path().toLocal8Bit()); }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");
        // The check is the XOR of all payload bytes, written as two upper-case hex digits: a
        // (0x61) ^ b (0x62) ^ c (0x63) = 0x60, which gives abc^60.
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("abc^60\r");
        // ':' (0x3A) ^ '0' (0x30) ^ '0' ^ '*' (0x2A) ^ '0' = 0x20.
        QTest::newRow("identification request") << QByteArray(":00*0") << QByteArray(":00*0^20\r");
        QTest::newRow("xor 10 gets a leading zero") << QByteArray("\x0a") << QByteArray("\x0a^0A\r");
        // An empty payload XORs to 0 and still gets two digits.
        QTest::newRow("empty payload") << QByteArray() << QByteArray("^00\r");
        QTest::newRow("high bytes") << QByteArray("\xff\x0f") << QByteArray("\xff\x0f^F0\r");
    }

    // Every frame we build passes our own check, in upper and lower case, and fails when one
    // payload character is changed.
    void frames()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, frame);
        QCOMPARE(buildFrame(payload), frame);
        QVERIFY(isFrameChecksumOk(frame));
        // Lowers the whole frame, hex digits included, then puts the original payload back, so
        // only the check digits change case.
        QVERIFY(isFrameChecksumOk(frame.toLower().replace(payload.toLower(), payload)));
        if (!payload.isEmpty()) {
            QByteArray changed = frame;
            // Flipping the low bit of the first payload byte changes the XOR, so the old digits
            // must no longer match. This is skipped for an empty payload, whose first byte is the
            // caret.
            changed[0] = char(changed[0] ^ 0x01);
            QVERIFY(!isFrameChecksumOk(changed));
        }
    }

    void checkDigitsNeeded_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("no caret") << QByteArray(":00*2*0\r") << false;
        QTest::newRow("caret, no digits") << QByteArray(":00*2*0^\r") << false;
        QTest::newRow("caret, not hex") << QByteArray(":00*2*0^zz\r") << false;
        // A single hex digit is accepted when its value equals the XOR, here 5.
        QTest::newRow("one digit, value matches") << QByteArray("\x05^5\r") << true;
        QTest::newRow("empty") << QByteArray() << false;
        // With no caret, trailing digits are not taken as a check, even though 3A equals the XOR
        // of the lone ':'.
        QTest::newRow("digits of a payload starting with a colon") << QByteArray(":3A") << false;
    }

    void checkDigitsNeeded()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QCOMPARE(isFrameChecksumOk(text), ok);
    }

    void expectedAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("found");
        // Blanks are not matched against blanks. An empty expected text matches any non-empty
        // answer, while an empty answer matches nothing, and matching is case-sensitive.
        QTest::newRow("three blanks") << QByteArray("   ") << QByteArray(" ") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray() << false;
        QTest::newRow("prompt") << QByteArray(":)\r") << QByteArray(":)\r") << true;
        QTest::newRow("empty expected") << QByteArray(":)\r") << QByteArray() << true;
        QTest::newRow("case counts") << QByteArray("linux") << QByteArray("Linux") << false;
    }

    void expectedAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, expected);
        QFETCH(bool, found);
        QCOMPARE(isExpectedAnswer(answer, expected), found);
    }

    void finders()
    {
        // 99 x's come first, then a newline, end and a newline at 99 to 103, so the ':' of the
        // header is at zero-based 104. findUUEnd reports that position as 105: positions come back
        // one-based, with 0 for not found.
        QByteArray text(99, 'x');
        text += "\nend\n:50*2*conf.zip\r";
        QCOMPARE(findUUEnd(text), qsizetype(105));
        // end framed by CRLF is not recognised.
        QCOMPARE(findUUEnd("begin\r\nend\r\n"), qsizetype(0));
        QCOMPARE(findUUBegin("xxbegin"), qsizetype(3));
        // findUUBegin is case-sensitive.
        QCOMPARE(findUUBegin("BEGIN"), qsizetype(0));
        // findLineEnd looks for the marker from the given one-based start and returns the
        // one-based position of the CR after it, here the last byte. A marker lying before the
        // start, or one with no CR after it, gives 0.
        QCOMPARE(findLineEnd(text, ":50", 105), qsizetype(text.size()));
        QCOMPARE(findLineEnd(":50 before\r later", ":50", 3), qsizetype(0));
        QCOMPARE(findLineEnd("a :50 no end", ":50", 1), qsizetype(0));
    }

    void fileHeader()
    {
        // Fields are joined with stars after :50 and closed with the check digits and CR.
        const QByteArray frame =
            buildFileHeaderFrame(QStringLiteral("2"), QStringLiteral("conf.zip"), QStringLiteral("pw"),
                                 QStringLiteral("4000000000"), QStringLiteral("1234"));
        QVERIFY(frame.startsWith(":50*2*conf.zip*pw*4000000000*1234^"));
        QVERIFY(frame.endsWith('\r'));
        QVERIFY(isFrameChecksumOk(frame));
        // The loggable form of the header leaves the file password out.
        QVERIFY(!loggableHeader(frame).contains(QStringLiteral("pw")));
        // What we send, the controller's side reads back the same way.
        ParseRS232Frame parser;
        parser.setData(frame);
        QCOMPARE(parser.getUpdateType(), qint16(2));
        QCOMPARE(parser.getFileName(), QStringLiteral("conf.zip"));
        QCOMPARE(parser.getFilePassword(), QStringLiteral("pw"));
        QCOMPARE(parser.getFileChecksum(), QStringLiteral("4000000000"));
        QCOMPARE(parser.getFileSize(), 1234);
    }

    void identification_data()
    {
        // Rows pair identification answers (code :00) with the version, type name, PIC text and
        // maximum size the parser derives. The firmware is fields 1, 2 and 4 joined with dots,
        // field 3 selects the type name, fields 5 to 7 give the PIC and field 8 the size.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("fw");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("pic");
        QTest::addColumn<QString>("maxSize");
        QTest::newRow("full") << QByteArray(":00*2*0*6*3*2*5*1*512") << "2.0.3"
                              << "KV510"
                              << "1.5 (HW 2)"
                              << "512";
        // A hardware field of -1 means no PIC and shows N.D.; a minor field of -1 drops the part
        // before the dot.
        QTest::newRow("no PIC") << QByteArray(":00*2*0*6*3*-1*5*1*512") << "2.0.3"
                                << "KV510"
                                << "N.D."
                                << "512";
        QTest::newRow("PIC minor absent") << QByteArray(":00*2*0*6*3*2*5*-1*512") << "2.0.3"
                                          << "KV510"
                                          << "5 (HW 2)"
                                          << "512";
        // With only three fields, the fourth version part defaults to 0, the PIC stays empty and
        // the size reads 0.
        QTest::newRow("three fields") << QByteArray(":00*2*1*6") << "2.1.0"
                                      << "KV510"
                                      << ""
                                      << "0";
        // With no size field, the PIC shows only 7 (HW 3); the same fields followed by a size, in
        // the last row, show 9.7 (HW 3).
        QTest::newRow("eight fields") << QByteArray(":00*2*1*6*4*3*7*9") << "2.1.4"
                                      << "KV510"
                                      << "7 (HW 3)"
                                      << "0";
        // Type 9 gives another type name, and the PIC and size stay empty and 0 even though the
        // fields are there.
        QTest::newRow("unknown type") << QByteArray(":00*2*1*9*4*3*7*9*100") << "2.1.4"
                                      << "W610"
                                      << ""
                                      << "0";
        QTest::newRow("other model") << QByteArray(":00*3*0*2") << "3.0.0"
                                     << "NXSERVER"
                                     << ""
                                     << "0";
        // A size this large reads as 0, while the PIC is still set.
        QTest::newRow("huge size") << QByteArray(":00*2*1*6*4*3*7*9*99999999999") << "2.1.4"
                                   << "KV510"
                                   << "9.7 (HW 3)"
                                   << "0";
    }

    void identification()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, fw);
        QFETCH(QString, type);
        QFETCH(QString, pic);
        QFETCH(QString, maxSize);
        ParseRS232Frame parser;
        parser.setData(buildFrame(payload));
        QCOMPARE(parser.getFWVersion(), fw);
        QCOMPARE(parser.getDeviceType(), type);
        QCOMPARE(parser.getPICVersion(), pic);
        QCOMPARE(parser.getMaxFileSize(), maxSize);
        // getFrame returns text that still passes the check.
        QVERIFY(isFrameChecksumOk(parser.getFrame()));
    }

    // PIC fields are read as 64-bit whole numbers: one beyond that range ends the parse, and
    // the PIC version and the maximum size keep what an earlier answer gave them.
    void identificationPicRange_data()
    {
        QTest::addColumn<QByteArray>("picFields");
        QTest::addColumn<QString>("pic");
        QTest::addColumn<QString>("maxSize");
        const QString kept = QStringLiteral("1.5 (HW 2)");
        // Each row's fields replace fields 5 to 7 in a second frame that follows an accepted first
        // one. The first frame's PIC 1.5 (HW 2) and size 512 must survive any out-of-range field.
        QTest::newRow("hardware, 19 digits above the range")
            << QByteArray("9223372036854775808*5*1") << kept << "512";
        QTest::newRow("major, 25 digits") << QByteArray("2*9999999999999999999999999*1") << kept << "512";
        QTest::newRow("minor, 19 digits") << QByteArray("2*5*9999999999999999999") << kept << "512";
        QTest::newRow("minor, 25 digits below the range")
            << QByteArray("2*5*-1000000000000000000000000") << kept << "512";
        // Values exactly at the 64-bit limits are accepted, and 25 digits are fine when leading
        // zeros bring the value into range.
        QTest::newRow("largest value, exact")
            << QByteArray("2*9223372036854775807*1") << "1.9223372036854775807 (HW 2)"
            << "1024";
        QTest::newRow("smallest value")
            << QByteArray("-9223372036854775808*5*1") << "1.5 (HW -9223372036854775808)"
            << "1024";
        QTest::newRow("25 digits, leading zeros")
            << QByteArray("0000000000000000000000002*5*1") << "1.5 (HW 2)"
            << "1024";
        // With -1 as hardware, the other PIC fields are not read, so their length does not matter
        // and the size field is still taken.
        QTest::newRow("no PIC: fields 6 and 7 unread")
            << QByteArray("-1*9999999999999999999999999*9999999999999999999999999") << "N.D."
            << "1024";
    }
    void identificationPicRange()
    {
        QFETCH(QByteArray, picFields);
        QFETCH(QString, pic);
        QFETCH(QString, maxSize);
        ParseRS232Frame parser;
        parser.setData(buildFrame(":00*2*0*6*3*2*5*1*512"));
        // The second frame's firmware 3.1.4 is read in every row, so only the PIC and the size
        // depend on the range check.
        parser.setData(buildFrame(":00*3*1*6*4*" + picFields + "*1024"));
        QCOMPARE(parser.getFWVersion(), QStringLiteral("3.1.4"));
        QCOMPARE(parser.getDeviceType(), QStringLiteral("KV510"));
        QCOMPARE(parser.getPICVersion(), pic);
        QCOMPARE(parser.getMaxFileSize(), maxSize);
    }

    void identificationAfterCRIsIgnored()
    {
        ParseRS232Frame parser;
        // A CR before the frame makes the parser take nothing: no version and an empty frame.
        parser.setData("\r" + buildFrame(":00*2*0*6*3"));
        QCOMPARE(parser.getFWVersion(), QString());
        QVERIFY(parser.getFrame().isEmpty());
    }

    void resultAndKernel()
    {
        ParseRS232Frame r;
        // A :51 result frame carries the response in field 1 and the error code in field 2.
        r.setData(buildFrame(":51*0*3"));
        QCOMPARE(r.getResponse(), 0);
        QCOMPARE(r.getErrorCode(), 3);
        // A result without an error code keeps the code from the previous setData.
        r.setData(buildFrame(":51*1"));
        QCOMPARE(r.getResponse(), 1);
        QCOMPARE(r.getErrorCode(), 3);

        ParseRS232Frame k;
        // After :30, fields 1 to 3 feed getKernel1 to getKernel3, fields 4 to 6 feed getEthLinux1
        // to getEthLinux3, and field 7 feeds getTipoCpu. The trailing x after the last digit still
        // reads as 1.
        k.setData(buildFrame(":30*2*4*19*1*2*3*1x"));
        QCOMPARE(k.getKernel1(), 2);
        QCOMPARE(k.getKernel3(), 19);
        QCOMPARE(k.getEthLinux2(), 2);
        QCOMPARE(k.getTipoCpu(), 1);
        ParseRS232Frame cut;
        // A non-number in field 3 stops parsing there: earlier fields are kept and the rest read
        // 0.
        cut.setData(buildFrame(":30*2*4*a*1*2*3*1"));
        QCOMPARE(cut.getKernel1(), 2);
        QCOMPARE(cut.getKernel2(), 4);
        QCOMPARE(cut.getKernel3(), 0);
        QCOMPARE(cut.getEthLinux1(), 0);
    }

    // Hostile answers leave the parser in a sane state, in linear time.
    void hostileAnswers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("garbage") << QByteArray("\x01\xff garbage ::: ^^^ ***");
        QTest::newRow("NUL bytes") << QByteArray(":51*\0"
                                                 "1^00\r",
                                                 10);
        QTest::newRow("cut mid-way") << QByteArray(":00*2*");
        QTest::newRow("a million fields") << QByteArray(":50") + QByteArray(1000000, '*') + "^00\r";
        QTest::newRow("over-long number") << QByteArray(":51*") + QByteArray(100000, '9') + "^00\r";
        QTest::newRow("no code") << QByteArray("hello\r");
    }

    void hostileAnswers()
    {
        QFETCH(QByteArray, text);
        ParseRS232Frame parser;
        parser.setData(text);
        // Whatever the text, the response is never read as 1, and checkDeviceResponse throws
        // instead of returning.
        QVERIFY(parser.getResponse() != 1);
        QVERIFY_THROWS_EXCEPTION(AppError, checkDeviceResponse(text));
    }

    void deviceResponse_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("error"); // 0: true, -1: false
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << buildFrame(":51*1*2") << 0 << QString();
        // addFailedResultRows adds further rows from the fixture.
        addFailedResultRows();
        // A result of 0 with code 7 returns false instead of throwing.
        QTest::newRow("code 7") << buildFrame(":51*0*7") << -1 << QString();
        // No result frame at all throws AppError 49 with a generic description.
        QTest::newRow("no result at all") << QByteArray() << 49 << "errore generico";
    }

    void deviceResponse()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, error);
        QFETCH(QString, text);
        // An error of 0 or -1 expects a plain true or false return. Any positive value expects an
        // AppError with that number and description.
        if (error <= 0) {
            QCOMPARE(checkDeviceResponse(answer), error == 0);
            return;
        }
        try {
            checkDeviceResponse(answer);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
            QCOMPARE(e.description(), text);
        }
    }

    void resultWaits_data()
    {
        // The rows fit size × 3 / 32000, rounded half to even, plus 12 when fixed is true. For
        // example, 48000 gives 4.5, rounded to 4, so 16 with fixed and 4 without, and 5333 gives
        // 0.4999, so 0.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("seconds");
        QTest::newRow("empty archive") << qint64(0) << true << 12;
        QTest::newRow("10000") << qint64(10000) << true << 13;
        QTest::newRow("16000, to even") << qint64(16000) << true << 14;
        QTest::newRow("48000, to even") << qint64(48000) << true << 16;
        QTest::newRow("128000") << qint64(128000) << true << 24;
        QTest::newRow("package 1000000") << qint64(1000000) << false << 94;
        QTest::newRow("package 2000000") << qint64(2000000) << false << 188;
        // 16000 gives 1.5, rounded up to the even 2.
        QTest::newRow("package 16000") << qint64(16000) << false << 2;
        QTest::newRow("package 48000") << qint64(48000) << false << 4;
        QTest::newRow("package 5333") << qint64(5333) << false << 0;
    }

    void resultWaits()
    {
        QFETCH(qint64, size);
        QFETCH(bool, fixed);
        QFETCH(int, seconds);
        QCOMPARE(resultWaitSeconds(size, fixed), seconds);
    }

    void tokensInOrder_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("in order") << QByteArray(":)\r:00*2^20\r") << true;
        QTest::newRow("head before prompt") << QByteArray(":00*2^20\r:)\r") << false;
        QTest::newRow("no CR after head") << QByteArray(":)\r:00*2^20") << false;
    }

    void tokensInOrder()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, found);
        // The pattern's pieces are split at the byte 0xA7, and each must be found after the one
        // before it: the prompt, then the head, then a CR.
        const QByteArray pattern = QByteArray(":)\r\xA7:00*\xA7\r");
        QCOMPARE(RS232Manager::containsTokensInOrder(text, pattern), found);
    }

private:
    // Temporary home, removed when the test object is destroyed.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestRS232Frames)
#include "tst_rs232frames.moc"
