/*
 * Checks the md5 class against fixed digests, against md5sum and against QCryptographicHash. At
 * some lengths the class pads the last block differently from the standard. deviates() marks those
 * lengths: the comparisons with the standard skip them, and separate tests show which bytes they
 * drop. Text input passes through a Windows-1252 conversion, so the inputs are built from raw byte
 * patterns. The file further covers the text length limit, the register read-outs, feeding the
 * input in pieces, and the rotate helper.
 */
#include "configurator/core/Md5.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lengths at which the program's padding departs from RFC 1321.
bool deviates(int length)
{
    // r is the length within the last partial block. A length of 56 deviates, as do 120 and 184.
    // 57 does not, because it is below 64, but 121 does (r = 57). The same rule gives the rows
    // listed further down.
    const int r = length % 64;
    return r == 56 || (r > 56 && length >= 64);
}

// Bytes of every value, so the Windows-1252 round trip of the text is exercised too.
QByteArray patternBytes(int length, int seed)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char((i * 131 + seed * 17 + (i >> 3)) & 0xff);
    return b;
}

QString lower(const QString &s)
{
    return s.toLower();
}

QString standardMd5(const QByteArray &bytes)
{
    // toHex answers in lower case, which is why the class's capitals go through lower() before any
    // comparison.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

class TestMd5 : public QObject
{
    Q_OBJECT
private slots:
    void knownAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // An empty QString is digested as zero bytes.
        QTest::newRow("empty") << QString() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc"
                             << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("56 a, no padding byte")
            << QString(56, QLatin1Char('a')) << "959729528c4d3149aaed8b0aca8859bb";
        QTest::newRow("57 a, standard")
            << QString(57, QLatin1Char('a')) << "652b906d60af96844ebd21b674f35e93";
        QTest::newRow("121 a, tail dropped")
            << QString(121, QLatin1Char('a')) << "5f2aa09b083787f31cfc627c7902789c";
        QTest::newRow("128 a, standard")
            << QString(128, QLatin1Char('a')) << "e510683b3f5ffe4093d021808bc6ff70";
    }

    void knownAnswers()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        md5 m;
        const QString got = m.DigestStrToHexStr(text);
        QCOMPARE(got, digest.toUpper()); // the class answers in capitals
    }

    // Every length where the padding is the standard one gives md5sum's digest.
    void standardLengthsMatchMd5sum()
    {
        if (!TestSupport::hasTool(QStringLiteral("md5sum")))
            QSKIP("md5sum not installed");
        QTemporaryDir dir;
        QStringList files;
        QList<QByteArray> contents;
        // Lengths 0 to 200 cross three block boundaries. There are two files for each standard
        // length.
        for (int len = 0; len <= 200; ++len) {
            if (deviates(len))
                continue;
            for (int seed : {0, 1}) {
                const QByteArray bytes = patternBytes(len, seed);
                const QString name = dir.filePath(QStringLiteral("f%1_%2").arg(len).arg(seed));
                QVERIFY(TestSupport::writeFile(name, bytes));
                files << name;
                contents << bytes;
            }
        }
        // A single md5sum run covers every file. Its lines come in argument order, so line i
        // belongs to files[i].
        const auto r = TestSupport::runTool(QStringLiteral("md5sum"), files);
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), files.size());
        md5 m;
        for (int i = 0; i < files.size(); ++i) {
            // The first 32 characters are the hex digest; the file name that follows is dropped.
            const QString expected = QString::fromLatin1(lines[i].left(32));
            // The text route (bytes turned into a QString through Windows-1252) and the file route
            // must both match md5sum.
            QCOMPARE(lower(m.DigestStrToHexStr(Ansi::fromCp1252(contents[i]))), expected);
            QCOMPARE(lower(m.DigestFileToHexStr(files[i])), expected);
        }
    }

    // Where the padding deviates, the bytes past the first 56 of the last partial block do not
    // enter the digest, and the result is not the standard one.
    void deviatingLengthsDropTheTail_data()
    {
        QTest::addColumn<int>("length");
        for (int len : {56, 120, 121, 127, 184, 190, 191})
            QTest::addRow("%d", len) << len;
    }

    void deviatingLengthsDropTheTail()
    {
        QFETCH(int, length);
        QByteArray bytes = patternBytes(length, 3);
        md5 m;
        const QString digest = m.DigestStrToHexStr(Ansi::fromCp1252(bytes));
        // None of the deviating lengths gives the standard digest.
        QVERIFY(lower(digest) != standardMd5(bytes));
        const int r = length % 64;
        if (r > 56) {
            // Only when r > 56 are there bytes past the first 56 of the block. For 121, r = 57 and
            // only byte 120 is changed, yet the digest stays the same.
            for (int i = length - (r - 56); i < length; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
            QCOMPARE(m.DigestStrToHexStr(Ansi::fromCp1252(bytes)), digest);
        }
        // The 56 bytes that stay count.
        bytes[length - r] = char(bytes[length - r] ^ 1);
        QVERIFY(m.DigestStrToHexStr(Ansi::fromCp1252(bytes)) != digest);
    }

    void fileDigestEqualsTextDigest()
    {
        QTemporaryDir dir;
        md5 m;
        // 64 is one whole block and 121 deviates. 100000 ends 32 bytes into a block, so it is
        // standard, and it is also longer than kMaxTextLength.
        for (int len : {64, 121, 100000}) {
            const QByteArray bytes = patternBytes(len, 7);
            const QString path = dir.filePath(QStringLiteral("f%1").arg(len));
            QVERIFY(TestSupport::writeFile(path, bytes));
            const QString fromFile = m.DigestFileToHexStr(path);
            // Text longer than kMaxTextLength is refused, so 100000 is checked only through the
            // file.
            if (len <= md5::kMaxTextLength)
                QCOMPARE(m.DigestStrToHexStr(Ansi::fromCp1252(bytes)), fromFile);
            if (!deviates(len) && TestSupport::hasTool(QStringLiteral("md5sum"))) {
                const auto r = TestSupport::runTool(QStringLiteral("md5sum"), {path});
                QCOMPARE(lower(fromFile), QString::fromLatin1(r.out.left(32)));
            }
        }
        try {
            m.DigestFileToHexStr(dir.filePath(QStringLiteral("missing")));
            QFAIL("a missing file gave a digest");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 53);
        }
    }

    void textLengthLimit()
    {
        md5 m;
        // 32767 characters are still accepted and give the 32 hex digits; one more character
        // raises Overflow.
        QCOMPARE(m.DigestStrToHexStr(QString(32767, QLatin1Char('x'))).size(), 32);
        try {
            m.DigestStrToHexStr(QString(32768, QLatin1Char('x')));
            QFAIL("32768 characters gave a digest");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), int(AppError::Overflow));
        }
    }

    void registersAndValues()
    {
        md5 m;
        m.MD5Init();
        QCOMPARE(m.RegisterA(), QStringLiteral("1732584193"));  // 0x67452301
        QCOMPARE(m.RegisterB(), QStringLiteral("-271733879"));  // 0xefcdab89 as signed
        QCOMPARE(m.RegisterC(), QStringLiteral("-1732584194")); // 0x98badcfe
        QCOMPARE(m.RegisterD(), QStringLiteral("271733878"));   // 0x10325476
        // GetValues writes each register lowest byte first, so A = 0x67452301 becomes 01234567.
        QCOMPARE(m.GetValues(), QStringLiteral("0123456789ABCDEFFEDCBA9876543210"));
        // Parts fed in pieces give the same digest as one piece.
        const QByteArray bytes = patternBytes(150, 9);
        m.MD5Init();
        // The count, not the array size, sets how many bytes are taken: bytes.mid(10) holds 140
        // bytes, but only 100 are used. The pieces 10 + 100 + 40 add up to the full 150.
        m.MD5Update(10, bytes);
        m.MD5Update(100, bytes.mid(10));
        m.MD5Update(40, bytes.mid(110));
        m.MD5Final();
        // After MD5Final, GetValues gives the digest in the same capital hex form as
        // DigestStrToHexStr.
        QCOMPARE(m.GetValues(), m.DigestStrToHexStr(Ansi::fromCp1252(bytes)));
    }

    void leftRotate_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("bits");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("1") << 0x80000001u << 1 << 0x00000003u;
        // The count is taken modulo 32, so 33 rotates like 1 and 32 like 0.
        QTest::newRow("33 is 1") << 0x80000001u << 33 << 0x00000003u;
        QTest::newRow("0") << 0x12345678u << 0 << 0x12345678u;
        QTest::newRow("32") << 0x12345678u << 32 << 0x12345678u;
        // A negative count leaves the value unchanged; it does not rotate right.
        QTest::newRow("negative") << 0x12345678u << -4 << 0x12345678u;
        QTest::newRow("8") << 0x12345678u << 8 << 0x34567812u;
    }

    void leftRotate()
    {
        QFETCH(quint32, value);
        QFETCH(int, bits);
        QFETCH(quint32, expected);
        QCOMPARE(md5::LongLeftRotate(value, bits), expected);
    }
};

QTEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
