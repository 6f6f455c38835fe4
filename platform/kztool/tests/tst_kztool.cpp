/*
 * Checks KzTool's cksum against the system's cksum program, both for bytes in memory and for files
 * read from disk. It also checks that adding data piece by piece gives the same sum as adding it
 * whole. Sums with the top bit set must come back as negative numbers with the same bits, and a
 * missing file must throw AppError.
 */
#include "platform/base/AppError.h"
#include "platform/kztool/KzTool.h"
#include "platform/testsupport/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// coreutils' answer for a file: the first word of its output.
quint32 coreutilsCksum(const QString &path, bool &ok)
{
    // ok becomes false when the program fails or its first word isn't a number.
    const auto r = TestSupport::runTool(QStringLiteral("cksum"), {path});
    const QList<QByteArray> words = r.out.split(' ');
    ok = r.exitCode == 0 && !words.isEmpty();
    return ok ? words.first().toUInt(&ok) : 0;
}

} // namespace

class TestKzTool : public QObject
{
    Q_OBJECT
private slots:
    void equalsCoreutils_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("1 byte") << QByteArray("a");
        QTest::newRow("zero byte") << QByteArray(1, '\0');
        // A length of 256 needs two length bytes in the sum.
        QTest::newRow("256 bytes, length needs two bytes") << TestSupport::randomBytes(256, 7);
        QTest::newRow("1 MB") << TestSupport::randomBytes(1024 * 1024, 11);
        // Not a multiple of the 64 KiB block, so the last file read is short.
        QTest::newRow("1 MB + 1, not a block multiple") << TestSupport::randomBytes(1024 * 1024 + 1, 12);
    }

    void equalsCoreutils()
    {
        if (!TestSupport::hasTool(QStringLiteral("cksum")))
            QSKIP("coreutils cksum not installed");
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        QVERIFY(TestSupport::writeFile(path, bytes));
        bool ok = false;
        const quint32 expected = coreutilsCksum(path, ok);
        QVERIFY(ok);
        QCOMPARE(KzTool::posixCksum(bytes), expected);
        // The path goes in as 8-bit bytes, through the file-name encoding.
        QCOMPARE(quint32(GetPOSIX_CRC_FromFile(QFile::encodeName(path))), expected);
        // The same value on every call.
        QCOMPARE(quint32(GetPOSIX_CRC_FromFile(QFile::encodeName(path))), expected);
    }

    // A file whose sum has the highest bit set comes back as a negative number with the same
    // bits; the first content found with that property is checked against coreutils too.
    void highBitIsNegative()
    {
        if (!TestSupport::hasTool(QStringLiteral("cksum")))
            QSKIP("coreutils cksum not installed");
        QByteArray bytes("x");
        // Tries "x", then "0", "1" and so on, until a sum reaches 0x80000000 or more.
        for (int i = 0; KzTool::posixCksum(bytes) < 0x80000000u; ++i)
            bytes = QByteArray::number(i);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("high.bin"));
        QVERIFY(TestSupport::writeFile(path, bytes));
        bool ok = false;
        const quint32 expected = coreutilsCksum(path, ok);
        QVERIFY(ok);
        QVERIFY(expected >= 0x80000000u);
        const qint32 sum = GetPOSIX_CRC_FromFile(QFile::encodeName(path));
        QVERIFY(sum < 0);
        QCOMPARE(quint32(sum), expected);
    }

    void streamingEqualsWhole()
    {
        const QByteArray bytes = TestSupport::randomBytes(100000, 3);
        KzTool::PosixCksum sum;
        // Pieces of 777 bytes: 128 whole ones and a last one of 544.
        for (qsizetype p = 0; p < bytes.size(); p += 777)
            sum.add(bytes.mid(p, 777));
        QCOMPARE(sum.value(), KzTool::posixCksum(bytes));
    }

    void missingFileFails()
    {
        QTemporaryDir dir;
        // Opening the missing file fails, which must throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, GetPOSIX_CRC_FromFile(QFile::encodeName(dir.filePath("none"))));
    }
};

QTEST_GUILESS_MAIN(TestKzTool)
#include "tst_kztool.moc"
