/*
 * Tests clsRC4 end to end: its RC4 output against the RFC 6229 keystream vectors and the openssl
 * tool, how a key given once carries over to later calls, the base64 text form with its
 * 76-character lines and lenient decoding, the Progress signal, and encryption of whole files.
 * Each test builds its own clsRC4. The rows that need openssl or the base64 tool skip when that
 * tool is not installed. Inputs come from a deterministic byte pattern, so each run and each
 * external tool sees the same data.
 */
#include "configurator/core/ClsRC4.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a repeatable byte sequence: byte i is (i*97 + seed*31 + i/4) mod 256. With seed 0, byte 1
// is 97 and byte 4 is 389 mod 256 = 133. A different seed shifts every byte, so rows with
// different seeds use different data.
QByteArray pattern(int length, int seed = 0)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char((i * 97 + seed * 31 + (i >> 2)) & 0xff);
    return b;
}

// Turns hex text into raw key bytes and then into a QString with one character per byte through
// Windows-1252, the form in which clsRC4 takes its key; the openssl comparison relies on that text
// mapping back to the same bytes.
QString keyOf(const QByteArray &hex)
{
    return Ansi::fromCp1252(QByteArray::fromHex(hex));
}

// openssl's RC4 takes a 16-byte key; RC4 under K and under K repeated to 16 bytes is one cipher.
QByteArray opensslRc4(const QByteArray &keyBytes, const QByteArray &data)
{
    QByteArray k;
    // Repeats the key until it holds at least 16 bytes. Lengths that divide 16 (1, 2, 4, 8, 16)
    // land on exactly 16; a 5-byte key overshoots to 20 and gets an empty result, which the caller
    // rejects.
    while (k.size() < 16)
        k += keyBytes;
    if (k.size() != 16)
        return QByteArray();
    // RC4 is reached through the legacy provider, with the default provider loaded alongside it.
    // -K passes the key in hex, so no password derivation takes place and the output is the data
    // XORed with the bare keystream.
    const auto r = TestSupport::runTool(
        QStringLiteral("openssl"),
        {QStringLiteral("enc"), QStringLiteral("-rc4"), QStringLiteral("-provider"), QStringLiteral("legacy"),
         QStringLiteral("-provider"), QStringLiteral("default"), QStringLiteral("-K"),
         QString::fromLatin1(k.toHex()), QStringLiteral("-nosalt")},
        data);
    // A failed run yields an empty array, which matchesOpenssl treats as a failure.
    return r.exitCode == 0 ? r.out : QByteArray();
}

} // namespace

class TestRc4 : public QObject
{
    Q_OBJECT
private slots:
    // RFC 6229, keystream at offset 0 (the cipher of zero bytes).
    void rfc6229_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("stream");
        // Keys and expected streams are both hex text. The 5-byte keys run only through clsRC4,
        // since opensslRc4 cannot widen them to 16 bytes.
        QTest::newRow("40-bit") << QByteArray("0102030405") << QByteArray("b2396305f03dc027ccc3524a0a1118a8");
        QTest::newRow("64-bit") << QByteArray("0102030405060708")
                                << QByteArray("97ab8a1bf0afb96132f2f67258da15a8");
        QTest::newRow("128-bit") << QByteArray("0102030405060708090a0b0c0d0e0f10")
                                 << QByteArray("9ac7cc9a609d1ef7b2932899cde41b97");
        QTest::newRow("40-bit c2") << QByteArray("833222772a")
                                   << QByteArray("80ad97bdc973df8a2e879e92a497efda");
    }

    void rfc6229()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, stream);
        clsRC4 rc4;
        // RC4 XORs the keystream into the data, so encrypting 16 zero bytes leaves exactly the
        // first 16 keystream bytes to compare with the vector.
        QByteArray zeros(16, '\0');
        rc4.EncryptByte(zeros, keyOf(key));
        QCOMPARE(zeros.toHex(), stream);
    }

    void matchesOpenssl_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("length");
        QTest::newRow("program key, 32 bytes") << QByteArray("K5V10R7Q") << 32;
        // The explicit length 8 keeps the embedded zero byte; without it the array would stop at
        // the NUL and hold only the first four bytes.
        QTest::newRow("8-byte key, 1000 bytes") << QByteArray("\x01\xff\x80\x7f\x00\x10\x20\x30", 8) << 1000;
        QTest::newRow("16-byte key, 5000 bytes") << QByteArray("0123456789abcdef") << 5000;
        QTest::newRow("4-byte key, 1 byte") << QByteArray("\xe9\xe8\xe7\xe6") << 1;
    }

    void matchesOpenssl()
    {
        if (!TestSupport::hasTool(QStringLiteral("openssl")))
            QSKIP("openssl not installed");
        QFETCH(QByteArray, key);
        QFETCH(int, length);
        const QByteArray plain = pattern(length, 5);
        const QByteArray expected = opensslRc4(key, plain);
        // An empty result means openssl failed or the key length does not divide 16; the check
        // stops the row there instead of comparing against nothing.
        QVERIFY(!expected.isEmpty());
        clsRC4 rc4;
        // EncryptByte works in place, so the untouched plain copy is still available for the
        // string comparison below.
        QByteArray bytes = plain;
        rc4.EncryptByte(bytes, Ansi::fromCp1252(key));
        QCOMPARE(bytes.toHex(), expected.toHex());
        // The text form gives the same bytes, one character per byte.
        QCOMPARE(Ansi::toCp1252(rc4.EncryptString(Ansi::fromCp1252(plain), Ansi::fromCp1252(key), false)),
                 expected);
    }

    void keystreamRestartsAndKeyRule()
    {
        clsRC4 rc4;
        const QByteArray plain = pattern(300, 1);
        QByteArray a = plain, b = plain;
        // Two calls with the same key give the same output, so the keystream restarts from the key
        // schedule on each call instead of continuing where the last call stopped.
        rc4.EncryptByte(a, QStringLiteral("secret"));
        rc4.EncryptByte(b, QStringLiteral("secret"));
        QCOMPARE(a, b);
        // An empty key text keeps the key set before.
        QByteArray c = plain;
        rc4.EncryptByte(c, QString());
        QCOMPARE(c, a);
        // Decrypting with the same key applies the same XOR stream and restores the plain bytes.
        rc4.DecryptByte(c, QStringLiteral("secret"));
        QCOMPARE(c, plain);
        // Another key, then back: the schedule follows the key text.
        QByteArray d = plain;
        rc4.EncryptByte(d, QStringLiteral("other"));
        QVERIFY(d != a);
        // setKey stores the key without encrypting anything; the following call with an empty key
        // text uses it and reproduces the output that "secret" gave before.
        rc4.setKey(QStringLiteral("secret"));
        QByteArray e = plain;
        rc4.EncryptByte(e, QString());
        QCOMPARE(e, a);
    }

    void noKeyLeavesBytesUnchanged()
    {
        clsRC4 rc4;
        QByteArray bytes = pattern(100);
        // With no key ever set and an empty key text, EncryptByte leaves the data as it is and
        // EncryptString returns the text unchanged.
        rc4.EncryptByte(bytes, QString());
        QCOMPARE(bytes, pattern(100));
        QCOMPARE(rc4.EncryptString(QStringLiteral("plain text"), QString(), false),
                 QStringLiteral("plain text"));
        // The macro passes if the comma expression throws. setKey with a non-empty text works
        // elsewhere in these tests, so the AppError is expected from the empty text.
        QVERIFY_THROWS_EXCEPTION(AppError, rc4.setKey(QStringLiteral("x")), rc4.setKey(QString()));
    }

    void stringRoundTripWithBase64()
    {
        clsRC4 rc4;
        const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString sealed = rc4.EncryptString(digest, QStringLiteral("K5V10R7Q"), true);
        // 32 bytes encode to 4*ceil(32/3) = 44 characters. The remainder 32 mod 3 = 2 leaves one
        // '=' of padding, and a single line needs no CR LF.
        QCOMPARE(sealed.size(), 44);
        QVERIFY(sealed.endsWith(QLatin1Char('=')) && !sealed.endsWith(QStringLiteral("==")));
        QVERIFY(!sealed.contains(QLatin1Char('\r')) && !sealed.contains(QLatin1Char('\n')));
        QCOMPARE(rc4.DecryptString(sealed, QStringLiteral("K5V10R7Q"), true), digest);
        // Every byte value survives the text round trip, including the five undefined in 1252.
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString allText = Ansi::fromCp1252(all);
        const QString enc = rc4.EncryptString(allText, QStringLiteral("k"), true);
        QCOMPARE(rc4.DecryptString(enc, QStringLiteral("k"), true), allText);
    }

    void progressReports()
    {
        clsRC4 rc4;
        // The spy records every Progress emission from the calls below; the first argument of each
        // is the percentage.
        QSignalSpy spy(&rc4, &clsRC4::Progress);
        QByteArray empty;
        rc4.EncryptByte(empty, QStringLiteral("k"));
        // Empty input still reports completion, as a single 100.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst().at(0).toInt(), 100);

        // takeFirst removed that single entry, so the spy now holds only the signals of the
        // 1000-byte call.
        QByteArray bytes = pattern(1000);
        rc4.EncryptByte(bytes, QStringLiteral("k"));
        QList<int> seen;
        for (const auto &args : spy)
            seen << args.at(0).toInt();
        QCOMPARE(seen.first(), 0);
        QCOMPARE(seen.last(), 100);
        QCOMPARE(seen.size(), 101); // every percent once
        // Strictly increasing values mean no percentage is reported twice.
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i] > seen[i - 1]);

        spy.clear();
        QByteArray three = pattern(3);
        rc4.EncryptByte(three, QStringLiteral("k"));
        seen.clear();
        for (const auto &args : spy)
            seen << args.at(0).toInt();
        // For three bytes the test expects the thirds truncated, 33 and 66 rather than 34 and 67,
        // between the starting 0 and the final 100.
        QCOMPARE(seen, (QList<int>{0, 33, 66, 100}));
    }

    void base64MatchesCoreutils_data()
    {
        QTest::addColumn<int>("length");
        // Lengths sit around 57 and 114 bytes, which fill exactly one and two 76-character lines,
        // to probe the line breaks; 1, 2 and 3 cover each padding case.
        for (int len : {1, 2, 3, 56, 57, 58, 113, 114, 115, 1000})
            QTest::addRow("%d", len) << len;
    }

    void base64MatchesCoreutils()
    {
        if (!TestSupport::hasTool(QStringLiteral("base64")))
            QSKIP("base64 not installed");
        QFETCH(int, length);
        const QByteArray bytes = pattern(length, length);
        // -w0 makes the tool write one unwrapped line, so the reference text has no line breaks.
        const auto r = TestSupport::runTool(QStringLiteral("base64"), {QStringLiteral("-w0")}, bytes);
        QCOMPARE(r.exitCode, 0);
        clsRC4 rc4;
        const QString encoded = rc4.EncodeArray64(bytes);
        QString joined = encoded;
        // Removing the CR LF pairs leaves the bare base64 text to compare with the tool output.
        joined.remove(QStringLiteral("\r\n"));
        QCOMPARE(joined.toLatin1(), r.out);
        // Lines of 76 characters, CR LF after each complete one when there is more than one line.
        const QStringList lines = encoded.split(QStringLiteral("\r\n"));
        for (int i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].size(), 76);
        // For 114 bytes the text ends with CR LF, so split yields an empty final piece; for 57
        // bytes there is a single 76-character line.
        QVERIFY(lines.last().size() < 76 || lines.size() == 1);
        // Decoding must accept both the wrapped and the joined form.
        QCOMPARE(rc4.DecodeArray64(encoded), bytes);
        QCOMPARE(rc4.DecodeArray64(joined), bytes);
    }

    void base64LineBreaks()
    {
        clsRC4 rc4;
        // 57 bytes are 19 three-byte groups, 19*4 = 76 characters: one full line with no break.
        const QString s57 = rc4.EncodeArray64(pattern(57));
        QCOMPARE(s57.size(), 76);
        QVERIFY(!s57.contains(QLatin1Char('\r')));
        // 58 bytes are one byte past a full line: the line, CR LF, then 4 characters holding that
        // byte and '==' of padding.
        const QString s58 = rc4.EncodeArray64(pattern(58));
        QCOMPARE(s58.size(), 76 + 2 + 4);
        QCOMPARE(s58.mid(76, 2), QStringLiteral("\r\n"));
        // 114 bytes fill two full lines, each followed by CR LF including the last, so 2*(76+2) =
        // 156 characters.
        const QString s114 = rc4.EncodeArray64(pattern(114));
        QCOMPARE(s114.size(), 2 * 78);
        QVERIFY(s114.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(s114.mid(76, 2), QStringLiteral("\r\n"));
        // Empty input gives empty text from both encoders.
        QCOMPARE(rc4.EncodeArray64(QByteArray()), QString());
        QCOMPARE(rc4.Encode64(QString()), QString());
        QCOMPARE(rc4.Encode64(QStringLiteral("\u00e8")), QStringLiteral("6A==")); // Windows-1252 byte E8
    }

    void lenientDecoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // DecodeArray64 is lenient. A lone last character yields a zero byte, '=' is dropped
        // wherever it stands, a character outside the alphabet reads as 'A' (value 0), and tails
        // of two or three characters give one or two bytes.
        QTest::newRow("five characters") << "QUJDRA" << QByteArray("ABCD");
        QTest::newRow("lone last character") << "QUJDR" << QByteArray("ABC\0", 4);
        QTest::newRow("padding anywhere") << "Q=UJ=D" << QByteArray("ABC");
        // Q, A, J, D are 16, 0, 9, 3; their 24 bits 010000 000000 001001 000011 regroup into the
        // bytes 0x40, 0x02, 0x43.
        QTest::newRow("outside alphabet is A") << "Q*JD" << QByteArray::fromHex("400243");
        QTest::newRow("two characters") << "QQ" << QByteArray("A");
        QTest::newRow("three characters") << "QUI" << QByteArray("AB");
        QTest::newRow("CR LF removed") << "QU\r\nJD" << QByteArray("ABC");
    }

    void lenientDecoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        clsRC4 rc4;
        QCOMPARE(rc4.DecodeArray64(text).toHex(), bytes.toHex());
    }

    void decodingNothingFails()
    {
        clsRC4 rc4;
        // Decode64 returns an empty string for empty input, while DecodeArray64 throws on it. Text
        // holding only padding and a line break also throws, since nothing is left to decode.
        QCOMPARE(rc4.Decode64(QString()), QString());
        QVERIFY_THROWS_EXCEPTION(AppError, rc4.DecodeArray64(QString()));
        QVERIFY_THROWS_EXCEPTION(AppError, rc4.Decode64(QStringLiteral("==\r\n")));
        // A lone CR or LF is not removed: it decodes as "A".
        QCOMPARE(rc4.DecodeArray64(QStringLiteral("\n")), QByteArray(1, '\0'));
    }

    void files()
    {
        // The temporary folder and everything in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("plain.bin"));
        const QString enc = dir.filePath(QStringLiteral("enc.txt"));
        const QString back = dir.filePath(QStringLiteral("back.bin"));
        const QByteArray plain = pattern(500, 2);
        QVERIFY(TestSupport::writeFile(src, plain));
        clsRC4 rc4;
        const QString key = QStringLiteral("filekey");

        // A missing source fails with false even when overwriting is allowed.
        QVERIFY(!rc4.EncryptFile(dir.filePath(QStringLiteral("missing")), enc, true, key, true));
        // The arguments are source, target, overwrite flag, key, and whether the target holds
        // base64 text.
        QVERIFY(rc4.EncryptFile(src, enc, false, key, true));
        QByteArray expectedCipher = plain;
        // Because each call restarts the keystream, encrypting the same bytes here reproduces what
        // EncryptFile wrote.
        rc4.EncryptByte(expectedCipher, key);
        // In base64 mode the file holds exactly EncodeArray64 of the cipher bytes, line breaks
        // included.
        QCOMPARE(TestSupport::readFile(enc), rc4.EncodeArray64(expectedCipher).toLatin1());
        QVERIFY(!rc4.EncryptFile(src, enc, false, key, true)); // exists, no overwrite
        QVERIFY(rc4.DecryptFile(enc, back, false, key, true));
        QCOMPARE(TestSupport::readFile(back), plain);

        // With base64 off the file holds the raw cipher bytes; overwrite true lets it replace the
        // earlier outputs.
        QVERIFY(rc4.EncryptFile(src, enc, true, key, false));
        QCOMPARE(TestSupport::readFile(enc), expectedCipher);
        QVERIFY(rc4.DecryptFile(enc, back, true, key, false));
        QCOMPARE(TestSupport::readFile(back), plain);

        const QString empty = dir.filePath(QStringLiteral("empty"));
        QVERIFY(TestSupport::writeFile(empty, QByteArray()));
        // An empty source file makes EncryptFile report failure.
        QVERIFY(!rc4.EncryptFile(empty, dir.filePath(QStringLiteral("x")), true, key, false));
        // Base64 input with nothing to decode fails without an error escaping.
        const QString blank = dir.filePath(QStringLiteral("blank"));
        QVERIFY(TestSupport::writeFile(blank, "==\r\n"));
        QVERIFY(!rc4.DecryptFile(blank, dir.filePath(QStringLiteral("y")), true, key, true));
    }
};

QTEST_GUILESS_MAIN(TestRc4)
#include "tst_rc4.moc"
