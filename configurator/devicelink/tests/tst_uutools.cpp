#include "configurator/devicelink/UUTools.h"
#include "platform/base/AppError.h"
#include "platform/testsupport/TestSupport.h"
#include "simulator/UuText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// sharutils' text for a file, its LF line ends turned into CR LF.
QByteArray sharutilsText(const QString &path)
{
    const auto r = TestSupport::runTool(QStringLiteral("uuencode"), {path, QFileInfo(path).fileName()});
    if (r.exitCode != 0)
        return QByteArray();
    QByteArray text = r.out;
    text.replace("\n", "\r\n");
    return text;
}

// Bytes whose last uuencoded line holds 37 bytes beginning 0xBA 0x4x: it begins with "END".
QByteArray endLikeBytes(int fullLines)
{
    QByteArray bytes = TestSupport::randomBytes(45 * fullLines + 37, quint32(fullLines + 7));
    bytes[45 * fullLines] = char(0xBA);
    bytes[45 * fullLines + 1] = char(0x41);
    return bytes;
}

// What kv510-sim keeps of a download: the lines between "begin" and its end line, decoded. Lines
// end at CR or LF, empty ones skipped, as its serial face reads them.
std::optional<QByteArray> simDecode(const QByteArray &text)
{
    QByteArray t = text;
    t.replace('\r', '\n');
    QList<QByteArray> lines = t.split('\n');
    lines.removeAll(QByteArray());
    if (lines.isEmpty() || !lines.first().startsWith("begin "))
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (UuText::isEndLine(lines[i]))
            return UuText::decodeLines(lines.mid(1, i - 1));
    return std::nullopt;
}

} // namespace

class TestUUTools : public QObject
{
    Q_OBJECT
private slots:
    void equalsSharutils_data()
    {
        QTest::addColumn<int>("length");
        for (int len : {1, 2, 4, 44, 46, 91, 1000, 65537})
            QTest::addRow("%d bytes", len) << len;
    }

    // Encoding equals sharutils' on lengths that are not multiples of 45, through both encoders,
    // and decoding our text gives the bytes back.
    void equalsSharutils()
    {
        if (!TestSupport::hasTool(QStringLiteral("uuencode")))
            QSKIP("sharutils not installed");
        QFETCH(int, length);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("conf.zip"));
        const QByteArray bytes = TestSupport::randomBytes(length, quint32(length));
        QVERIFY(TestSupport::writeFile(path, bytes));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));

        const QByteArray theirs = sharutilsText(path);
        QVERIFY(theirs.startsWith("begin 644 conf.zip\r\n"));
        UUTools uu;
        const QByteArray ours = uu.UUEncodeFileToString(path);
        QCOMPARE(ours, theirs);
        const QString encoded = dir.filePath(QStringLiteral("conf.zip_UUEncoded"));
        QVERIFY(uu.UUEncodeFile(path, encoded));
        QCOMPARE(TestSupport::readFile(encoded), theirs);

        const QString out = dir.filePath(QStringLiteral("out.bin"));
        QCOMPARE(UUTools().ProgressiveDecode(ours, out), UUTools::DecodeResult::Finished);
        QCOMPARE(TestSupport::readFile(out), bytes);
        // Round trip: encode what was decoded, same text.
        QCOMPARE(UUTools::encode(TestSupport::readFile(out), QStringLiteral("conf.zip")), ours);
    }

    void knownTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("begin 644 x.bin\r\n#86)C\r\n`\r\nend\r\n");
        QTest::newRow("three zero bytes")
            << QByteArray(3, '\0') << QByteArray("begin 644 x.bin\r\n#````\r\n`\r\nend\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray("begin 644 x.bin\r\n`\r\n`\r\nend\r\n");
        const QByteArray line45 = "M" + QByteArray(60, '`') + "\r\n";
        QTest::newRow("45 bytes") << QByteArray(45, '\0')
                                  << QByteArray("begin 644 x.bin\r\n" + line45 + "`\r\n`\r\nend\r\n");
    }

    void knownTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.bin"));
        QVERIFY(TestSupport::writeFile(path, bytes));
        QCOMPARE(UUTools().UUEncodeFileToString(path), text);
        const QString out = dir.filePath(QStringLiteral("out"));
        QCOMPARE(UUTools().ProgressiveDecode(text, out), UUTools::DecodeResult::Finished);
        QCOMPARE(TestSupport::readFile(out), bytes);
    }

    // The same text split at every kind of place, with every kind of line end and an "END" in
    // capitals, decodes to the same bytes.
    void progressivePieces_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<bool>("capitalEnd");
        QTest::newRow("LF, whole") << QByteArray("\n") << 0 << false;
        QTest::newRow("CR LF, whole, END") << QByteArray("\r\n") << 0 << true;
        QTest::newRow("CR, 1 byte pieces") << QByteArray("\r") << 1 << false;
        QTest::newRow("LF, 7 byte pieces, END") << QByteArray("\n") << 7 << true;
        QTest::newRow("LF, 1000 byte pieces") << QByteArray("\n") << 1000 << false;
    }

    void progressivePieces()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(int, pieceSize);
        QFETCH(bool, capitalEnd);
        const QByteArray bytes = TestSupport::randomBytes(5000, 5);
        QByteArray text = "xy" + UUTools::encode(bytes, QStringLiteral("a.zip"));
        text.replace("\r\n", lineEnd);
        if (capitalEnd)
            text.replace("\nend", "\nEND").replace("\rend", "\rEND");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        UUTools uu;
        UUTools::DecodeResult r = UUTools::DecodeResult::NotBegun;
        // The "begin" line must be whole in the first piece.
        const qsizetype first = pieceSize == 0 ? text.size() : text.indexOf("a.zip") + 5 + lineEnd.size();
        r = uu.ProgressiveDecode(text.left(first), out);
        for (qsizetype p = first; p < text.size(); p += pieceSize) {
            QCOMPARE(r, UUTools::DecodeResult::InProgress);
            r = uu.ProgressiveDecode(text.mid(p, pieceSize), out);
        }
        QCOMPARE(r, UUTools::DecodeResult::Finished);
        QCOMPARE(TestSupport::readFile(out), bytes);
    }

    // A last data line that begins with "END" is data, in both directions: the program decodes
    // what the controller uploads, kv510-sim decodes what the program downloads.
    void dataLineBeginningWithEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("37 bytes, LF") << endLikeBytes(0) << QByteArray("\n");
        QTest::newRow("82 bytes, CR LF") << endLikeBytes(1) << QByteArray("\r\n");
        QTest::newRow("30 lines and 37 bytes, CR") << endLikeBytes(30) << QByteArray("\r");
    }
    void dataLineBeginningWithEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, eol);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("conf.zip"));
        QVERIFY(TestSupport::writeFile(path, bytes));
        const QByteArray ours = UUTools().UUEncodeFileToString(path);
        QVERIFY(ours.contains("\r\nEND"));

        // Upload: the controller's text, decoded by the program.
        const QByteArray upload = UuText::encode(bytes, "conf.zip", eol);
        QCOMPARE(upload, QByteArray(ours).replace("\r\n", eol));
        const QString out = dir.filePath(QStringLiteral("out.zip"));
        QCOMPARE(UUTools().ProgressiveDecode(upload, out), UUTools::DecodeResult::Finished);
        QCOMPARE(TestSupport::readFile(out), bytes);

        // Download: the program's text, decoded by the simulator.
        const auto back = simDecode(ours);
        QVERIFY(back.has_value());
        QCOMPARE(*back, bytes);
    }

    // The end line is "end" alone: any letter case, trailing blanks and CR allowed; anything
    // longer is a data line. Both decoders agree.
    void endLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("isEnd");
        QTest::newRow("end") << QByteArray("end") << true;
        QTest::newRow("END") << QByteArray("END") << true;
        QTest::newRow("trailing blanks") << QByteArray("eNd   ") << true;
        QTest::newRow("trailing CR") << QByteArray("end\r") << true;
        QTest::newRow("followed by a word") << QByteArray("end of file") << false;
        QTest::newRow("leading blank") << QByteArray(" end") << false;
        QTest::newRow("en") << QByteArray("en") << false;
    }
    void endLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, isEnd);
        QCOMPARE(UuText::isEndLine(line), isEnd);
        // The program: a text ending with that line is finished only when it is the end line.
        QTemporaryDir dir;
        const QByteArray text = "begin 644 x\n#86)C\n`\n" + line + "\n";
        UUTools uu;
        const QString out = dir.filePath(QStringLiteral("out"));
        if (isEnd) {
            QCOMPARE(uu.ProgressiveDecode(text, out), UUTools::DecodeResult::Finished);
            QCOMPARE(TestSupport::readFile(out), QByteArray("abc"));
        } else {
            try {
                QCOMPARE(uu.ProgressiveDecode(text, out), UUTools::DecodeResult::InProgress);
            } catch (const AppError &) {
                // a data line that does not decode: a failed transfer, never a finished one
            }
        }
    }

    // The encoder truncates its output: an older, longer file leaves nothing after "end".
    void encodeFileReplacesOlderOne()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("in"), "abc"));
        const QString out = dir.filePath(QStringLiteral("in_UUEncoded"));
        QVERIFY(TestSupport::writeFile(out, QByteArray(10000, 'Z')));
        QVERIFY(UUTools().UUEncodeFile(dir.filePath("in"), out));
        QCOMPARE(TestSupport::readFile(out), UUTools::encode("abc", QStringLiteral("in")));
    }

    // A shorter file decoded over an older, longer one leaves no stale tail.
    void newFileReplacesOlderOne()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("conf.zip"));
        QVERIFY(TestSupport::writeFile(out, QByteArray(10000, 'Z')));
        QCOMPARE(UUTools().ProgressiveDecode(UUTools::encode("abc", "x"), out),
                 UUTools::DecodeResult::Finished);
        QCOMPARE(TestSupport::readFile(out), QByteArray("abc"));
    }

    // Hostile texts from the port end in an error or in "not finished", never outside the target.
    void hostileTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("outcome"); // -1 error, else a DecodeResult
        QTest::newRow("garbage") << QByteArray("\x01\x02zz\xff\xfe garbage")
                                 << int(UUTools::DecodeResult::NotBegun);
        QTest::newRow("NUL bytes in a line") << QByteArray("begin 644 x\n#8\0\0C\n`\nend\n", 24) << -1;
        QTest::newRow("line cut mid-way") << QByteArray("begin 644 x\nM86)C86)C\n`\nend\n") << -1;
        QTest::newRow("over-long line")
            << QByteArray("begin 644 x\n#86)C" + QByteArray(200000, 'A') + "\n`\nend\n")
            << int(UUTools::DecodeResult::Finished);
        QTest::newRow("begin with a path") << QByteArray("begin 644 ../../etc/evil\n#86)C\n`\nend\n")
                                           << int(UUTools::DecodeResult::Finished);
        QTest::newRow("begin without line end") << QByteArray("begin 644 x") << -1;
        QTest::newRow("zero-length line with data")
            << QByteArray("begin 644 x\n`86)C\n`\nend\n") << int(UUTools::DecodeResult::Finished);
        QByteArray many = "begin 644 x\n";
        for (int i = 0; i < 100000; ++i)
            many += "\n";
        QTest::newRow("a hundred thousand empty lines") << many << int(UUTools::DecodeResult::InProgress);
    }

    void hostileTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("target"))));
        const QString out = dir.filePath(QStringLiteral("target/conf.zip"));
        UUTools uu;
        if (outcome < 0) {
            QVERIFY_THROWS_EXCEPTION(AppError, uu.ProgressiveDecode(text, out));
        } else {
            QCOMPARE(int(uu.ProgressiveDecode(text, out)), outcome);
        }
        QCOMPARE(TestSupport::folderEntries(dir.path()), QStringList{QStringLiteral("target")});
        const QStringList inTarget = TestSupport::folderEntries(dir.filePath(QStringLiteral("target")));
        QVERIFY(inTarget.isEmpty() || inTarget == QStringList{QStringLiteral("conf.zip")});
    }

    void encodeFailures()
    {
        QTemporaryDir dir;
        QVERIFY(!UUTools().UUEncodeFile(dir.filePath("none"), dir.filePath("out")));
        QVERIFY(TestSupport::writeFile(dir.filePath("in"), "abc"));
        QVERIFY(!UUTools().UUEncodeFile(dir.filePath("in"), dir.filePath("no/folder/out")));
        try {
            UUTools().UUEncodeFileToString(dir.filePath("none"));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 999);
            QCOMPARE(e.description(), QStringLiteral("errore durante la codifica del file"));
        }
    }
};

QTEST_GUILESS_MAIN(TestUUTools)
#include "tst_uutools.moc"
