/*
 * Tests IniFile's profile-file calls against files built byte by byte in one temporary folder that
 * lives as long as the test object. Each test writes raw bytes with writeFile, calls IniFile to
 * read or write, and then compares either the value returned or, through readFile, the exact bytes
 * left on disk. The cases cover how names and values are matched and cleaned, the 254-character
 * limit of profileString, and writes that leave every other byte alone. They also cover
 * Windows-1252 against UTF-8 text, including signatures and lines in the older encoding, refusal
 * to replace files that can't be read or aren't regular files, and the listing and removal of
 * names.
 */
#include "platform/ini/IniFile.h"
#include "platform/testsupport/ChildCheck.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::readFile;
using TestSupport::writeFile;

// Each test picks its own file name inside m_dir, and QTemporaryDir removes the folder and its
// contents when the object is destroyed; tests that reuse one name across data rows must clear the
// old file themselves.
class TestIni : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Names are Latin-1 literals; the result is a path inside the temporary folder whether or not
    // such a file exists yet.
    QString path(const char *name) { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void readRules_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<none>" when missing
        QTest::newRow("exact") << "GENERALE"
                               << "DEBUG"
                               << "TRUE";
        // Section and key names match regardless of case: "generale" and "debug" find [Generale]
        // Debug=TRUE.
        QTest::newRow("any case") << "generale"
                                  << "debug"
                                  << "TRUE";
        // The section holds DUP=one and then dup=two; the first matching line wins, not the last.
        QTest::newRow("first match wins") << "GENERALE"
                                          << "DUP"
                                          << "one";
        // From "  SPACED =  a b  " the name is SPACED and the value "a b": spaces around the name
        // and the value go, inner spaces stay.
        QTest::newRow("trimmed") << "GENERALE"
                                 << "SPACED"
                                 << "a b";
        // Quotes around a value are removed after trimming, and the spaces inside them are kept.
        QTest::newRow("quotes removed") << "GENERALE"
                                        << "QUOTED"
                                        << " x ";
        QTest::newRow("single quotes removed") << "GENERALE"
                                               << "SQUOTED"
                                               << "y";
        // EQ=a=b: only the first equals sign splits the name from the value, the rest belongs to
        // the value.
        QTest::newRow("first equals splits") << "GENERALE"
                                             << "EQ"
                                             << "a=b";
        QTest::newRow("empty value") << "GENERALE"
                                     << "EMPTY"
                                     << "";
        // NOPE exists only in a second section spelled [generale]; a later section with the same
        // name in another case adds nothing to the first, so the key reads as missing.
        QTest::newRow("missing key") << "GENERALE"
                                     << "NOPE"
                                     << "<none>";
        QTest::newRow("missing section") << "OTHER"
                                         << "DEBUG"
                                         << "<none>";
        QTest::newRow("second section") << "misc"
                                        << "k"
                                        << "v";
        // K=v and lf=yes end with LF alone; such lines read like CR LF lines.
        QTest::newRow("LF only file part") << "misc"
                                           << "lf"
                                           << "yes";
    }
    // Compares the single-key lookup with sectionIn, which parses the bytes from readBytes for a
    // whole section at once.
    void readRules()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString p = path("read.ini");
        // The file mixes CR LF and bare LF line ends and repeats a section name in another case.
        writeFile(p, "[Generale]\r\nDebug=TRUE\r\nDUP=one\r\ndup=two\r\n  SPACED =  a b  \r\n"
                     "QUOTED=\" x \"\r\nSQUOTED='y'\r\nEQ=a=b\r\nEMPTY=\r\n[MISC]\r\nK=v\nlf=yes\n"
                     "[generale]\r\nNOPE=later section\r\n");
        const auto v = IniFile::value(p, section, key);
        QCOMPARE(v.value_or(QStringLiteral("<none>")), expected);
        // The whole section read at once gives the same value.
        const QHash<QString, QString> all = IniFile::sectionIn(*IniFile::readBytes(p), section);
        // sectionIn's hash is keyed by case-folded names, so the row's key is folded before the
        // lookup: "DEBUG" looks up "debug".
        QCOMPARE(all.value(key.toCaseFolded(), QStringLiteral("<none>")), expected);
    }

    // profileString gives at most 254 characters while value gives the whole stored text: a
    // 300-character value reads as 254 through profileString and as all 300 through value, so the
    // write kept all of it.
    void readCutsAt254ButWriteKeepsAll()
    {
        const QString p = path("long.ini");
        const QString longValue(300, QLatin1Char('x'));
        QVERIFY(IniFile::write(p, QStringLiteral("S"), QStringLiteral("K"), longValue));
        QCOMPARE(IniFile::profileString(p, QStringLiteral("S"), QStringLiteral("K")), longValue.left(254));
        QCOMPARE(IniFile::value(p, QStringLiteral("S"), QStringLiteral("K")).value(), longValue);
        // A key that isn't there gives the default passed as the fourth argument.
        QCOMPARE(IniFile::profileString(p, QStringLiteral("S"), QStringLiteral("none"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // A write touches only the line it replaces or adds: a comment with a non-ASCII byte, blank
    // lines and the other sections stay byte for byte.
    void writeKeepsEveryOtherByte()
    {
        const QString p = path("keep.ini");
        const QByteArray before = "; comment \xe8\r\n[A]\r\nx = 1 \r\n\r\ny=2\r\n\r\n[B]\r\nz=3";
        writeFile(p, before);
        // Section "a" finds [A] and key X matches x; the line becomes x=9, keeping the name as the
        // file spells it and dropping the spaces that surrounded the old value.
        QVERIFY(IniFile::write(p, QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("9")));
        QCOMPARE(readFile(p), QByteArray("; comment \xe8\r\n[A]\r\nx=9\r\n\r\ny=2\r\n\r\n[B]\r\nz=3"));
        // A new key goes right after the section's last key line, y=2, so it lands before the
        // blank line that precedes [B] rather than at the very end of [A].
        QVERIFY(IniFile::write(p, QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n")));
        QCOMPARE(readFile(p),
                 QByteArray("; comment \xe8\r\n[A]\r\nx=9\r\n\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3"));
        // [B] is the last section and its last line has no line end: the write adds CR LF after
        // z=3 before the new line, which gets its own CR LF.
        QVERIFY(IniFile::write(p, QStringLiteral("B"), QStringLiteral("w"), QStringLiteral("4")));
        QCOMPARE(readFile(p),
                 QByteArray("; comment \xe8\r\n[A]\r\nx=9\r\n\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\nw=4\r\n"));
        // A section absent from the file is appended with its key; in the default encoding é is
        // written as the single byte 0xE9 and reads back as é.
        QVERIFY(IniFile::write(p, QStringLiteral("C"), QStringLiteral("k"), QString::fromUtf8("é")));
        QVERIFY(readFile(p).endsWith("w=4\r\n[C]\r\nk=\xe9\r\n"));
        QCOMPARE(IniFile::value(p, QStringLiteral("c"), QStringLiteral("K")).value(), QString::fromUtf8("é"));
    }

    // A write creates a missing file with CR LF lines, but returns false and leaves the file as it
    // was when the file is read-only or its folder doesn't exist.
    void writeCreatesFileAndRefusesReadOnly()
    {
        const QString p = path("new.ini");
        QVERIFY(
            IniFile::write(p, QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QStringLiteral("L")));
        QCOMPARE(readFile(p), QByteArray("[GENERALE]\r\nRESCLASS=L\r\n"));
        // The owner may now read only.
        QFile::setPermissions(p, QFileDevice::ReadOwner);
        QVERIFY(
            !IniFile::write(p, QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"), QStringLiteral("M")));
        QCOMPARE(readFile(p), QByteArray("[GENERALE]\r\nRESCLASS=L\r\n"));
        // Write rights come back first, so the last check fails only because the folder is
        // missing.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!IniFile::write(m_dir.filePath(QStringLiteral("no/such/dir.ini")), QStringLiteral("S"),
                                QStringLiteral("K"), QStringLiteral("V")));
    }

    // A file that exists but can't be read must not be replaced: writing only the new key would
    // lose A=1, so write returns false and the bytes stay.
    void unreadableFileIsNotReplaced()
    {
        const QString p = path("unreadable.ini");
        writeFile(p, "[S]\r\nA=1\r\n");
        // The owner may write but not read.
        QFile::setPermissions(p, QFileDevice::WriteOwner);
        QFile probe(p);
        // If the file still opens, this process ignores permissions and the case can't be set up.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("running with rights that ignore file permissions");
        QVERIFY(!IniFile::write(p, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V")));
        // Read rights return only so readFile can check the bytes.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readFile(p), QByteArray("[S]\r\nA=1\r\n"));
    }

    // Files that hold folder paths keep every letter, on the way in and back out; the bytes are
    // UTF-8 and nothing else of the file moves.
    void utf8RoundTrip_data()
    {
        // value is the text handed to write; bytes is what must follow "Velmar20.Edit=" in the
        // file.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("letter outside Windows-1252")
            << QString::fromUtf8("/home/\u0142ukasz/kv510/build-run/bin/Velmar20.so")
            << QByteArray("/home/\xc5\x82ukasz/kv510/build-run/bin/Velmar20.so");
        QTest::newRow("letter of Windows-1252")
            << QString::fromUtf8("/home/jos\u00e9/bin") << QByteArray("/home/jos\xc3\xa9/bin");
        QTest::newRow("four-byte character")
            << QString::fromUtf8("/tmp/\U0001F600") << QByteArray("/tmp/\xf0\x9f\x98\x80");
        QTest::newRow("ideographs") << QString::fromUtf8("/\u8def\u5f84")
                                    << QByteArray("/\xe8\xb7\xaf\xe5\xbe\x84");
        QTest::newRow("euro sign and C1 byte value")
            << QString::fromUtf8("\u20ac\u0081") << QByteArray("\xe2\x82\xac\xc2\x81");
        // An empty value gives a line with nothing after the equals sign, and it reads back as an
        // empty value, not as a missing one.
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void utf8RoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        const QString p = path("utf8.ini");
        // All rows use one file name, so the previous row's file is removed first.
        QFile::remove(p);
        // The comment holds a UTF-8 sequence that must come through the writes unchanged.
        const QByteArray head = "; \xc5\x82 kept\r\n[Classes]\r\nOther=x\r\n";
        writeFile(p, head);
        const auto utf8 = IniFile::Encoding::Utf8;
        // "classes" matches [Classes]; the new line goes after Other=x with the key spelled as
        // given.
        QVERIFY(IniFile::write(p, QStringLiteral("classes"), QStringLiteral("Velmar20.Edit"), value, utf8));
        QCOMPARE(readFile(p), head + "Velmar20.Edit=" + bytes + "\r\n");
        QCOMPARE(IniFile::value(p, QStringLiteral("Classes"), QStringLiteral("velmar20.edit"), utf8).value(),
                 value);
        // Written again in place, still the same bytes.
        QVERIFY(IniFile::write(p, QStringLiteral("Classes"), QStringLiteral("VELMAR20.EDIT"), value, utf8));
        QCOMPARE(readFile(p), head + "Velmar20.Edit=" + bytes + "\r\n");
        // keyNames lists names in file order and as the file spells them.
        QCOMPARE(IniFile::keyNames(p, QStringLiteral("Classes"), utf8),
                 QStringList({QStringLiteral("Other"), QStringLiteral("Velmar20.Edit")}));
    }

    // A line that is not valid UTF-8 was written as Windows-1252 before: it reads as such, and
    // the next write puts the whole file back in UTF-8.
    void utf8ReadsOlderWindows1252Lines()
    {
        const QString p = path("mixed.ini");
        // The file starts with a UTF-8 signature, but some lines hold bytes that are not valid
        // UTF-8.
        writeFile(p, "\xef\xbb\xbf[PORTS]\r\nCOM1=/home/jos\xe9/com1\r\nCOM2=/home/\xc5\x82ukasz/com2\r\n"
                     "COM3=/bad/\xc5\r\nCOM4=\x80\x81\x8d\r\n");
        const auto utf8 = IniFile::Encoding::Utf8;
        const auto read = [&](const char *key) {
            return IniFile::value(p, QStringLiteral("ports"), QLatin1String(key), utf8)
                .value_or(QStringLiteral("<none>"));
        };
        // Each line is decoded on its own: a line that is valid UTF-8 reads as UTF-8, any other
        // line as Windows-1252, as COM3 shows with a lead byte that nothing follows.
        QCOMPARE(read("COM1"), QString::fromUtf8("/home/jos\u00e9/com1"));
        QCOMPARE(read("COM2"), QString::fromUtf8("/home/\u0142ukasz/com2"));
        QCOMPARE(read("COM3"), QString::fromUtf8("/bad/\u00c5"));
        QCOMPARE(read("COM4"), QString::fromUtf8("\u20ac\u0081\u008d"));
        // Writing one key rewrites every line in UTF-8: COM1, COM3 and COM4 are re-encoded, the
        // signature and the header stay.
        QVERIFY(
            IniFile::write(p, QStringLiteral("PORTS"), QStringLiteral("COM2"), QStringLiteral("x"), utf8));
        QCOMPARE(readFile(p), QByteArray("\xef\xbb\xbf[PORTS]\r\nCOM1=/home/jos\xc3\xa9/com1\r\nCOM2=x\r\n"
                                         "COM3=/bad/\xc3\x85\r\nCOM4=\xe2\x82\xac\xc2\x81\xc2\x8d\r\n"));
        // After the conversion COM1 still reads the same text.
        QCOMPARE(read("COM1"), QString::fromUtf8("/home/jos\u00e9/com1"));
    }

    // A UTF-8 file's signature is no part of its first line, also when that line holds a byte
    // written as Windows-1252; a U+FEFF that begins a key name is a letter of the name. Read,
    // write, read, write: the same bytes, and the section once. The same file read and written
    // as Windows-1252 takes the three signature bytes as letters, as it always has.
    void utf8Signature_data()
    {
        // The first columns drive the UTF-8 pass; read1252 and after1252 are what the same
        // starting file gives when read and written as Windows-1252.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("read"); // "<none>" when missing
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("read1252");
        QTest::addColumn<QByteArray>("after1252");
        const QString bom = QString(QChar(0xFEFF));
        {
            // With UTF-8 the signature is skipped and the header line's invalid byte is read as
            // Windows-1252, so [Classes] is found; as Windows-1252 the signature bytes belong to
            // the first line, no section Classes exists, and the write appends a new one.
            const QByteArray before = "\xef\xbb\xbf[Classes] ; caf\xe9\r\nA=1\r\n";
            QTest::newRow("Windows-1252 byte in the header line")
                << before << "classes"
                << "a"
                << "1"
                << "2" << QByteArray("\xef\xbb\xbf[Classes] ; caf\xc3\xa9\r\nA=2\r\n") << "<none>"
                << before + "[classes]\r\na=2\r\n";
        }
        {
            // The section name itself holds the Windows-1252 byte; read as UTF-8 it still matches
            // PORTÉ regardless of case.
            const QByteArray before = "\xef\xbb\xbf[Port\xe9]\r\nCOM1=/dev/ttyS0\r\n";
            QTest::newRow("Windows-1252 byte in the section name")
                << before << QString::fromUtf8("PORT\u00c9") << "com1"
                << "/dev/ttyS0"
                << "/dev/ttyUSB0" << QByteArray("\xef\xbb\xbf[Port\xc3\xa9]\r\nCOM1=/dev/ttyUSB0\r\n")
                << "<none>" << before + "[PORT\xc9]\r\ncom1=/dev/ttyUSB0\r\n";
        }
        {
            // A header line without a line end: the UTF-8 write adds CR LF and then the key under
            // [S]; the Windows-1252 write can't find [S] and appends a whole new section after a
            // CR LF.
            const QByteArray before = "\xef\xbb\xbf[S] ;\xe9";
            QTest::newRow("header line without a line end")
                << before << "S"
                << "K"
                << "<none>"
                << "v" << QByteArray("\xef\xbb\xbf[S] ;\xc3\xa9\r\nK=v\r\n") << "<none>"
                << before + "\r\n[S]\r\nK=v\r\n";
        }
        {
            // Only the file's leading signature is dropped; U+FEFF at the start of a later line is
            // part of the key name, so the lookup with U+FEFF before k finds the first key and K=2
            // stays separate. Windows-1252 has no byte for U+FEFF and writes "?".
            const QByteArray before = "\xef\xbb\xbf[S]\r\n\xef\xbb\xbfK=1\r\nK=2\r\n";
            QTest::newRow("key name beginning with U+FEFF")
                << before << "S" << bom + "k"
                << "1"
                << "3" << QByteArray("\xef\xbb\xbf[S]\r\n\xef\xbb\xbfK=3\r\nK=2\r\n") << "<none>"
                << before + "[S]\r\n?k=3\r\n";
        }
        {
            // An editor that took the first signature for text put a second one before it.
            const QByteArray before = "\xef\xbb\xbf\xef\xbb\xbf[S]\r\nK=1\r\n";
            // With UTF-8 the header is still found behind both signatures, and both are kept on
            // write.
            QTest::newRow("two signatures before the header line")
                << before << "S"
                << "K"
                << "1"
                << "2" << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[S]\r\nK=2\r\n") << "<none>"
                << before + "[S]\r\nK=2\r\n";
        }
        // A key beginning with U+FEFF is written as its three UTF-8 bytes, or as "?" in
        // Windows-1252.
        QTest::newRow("new key beginning with U+FEFF") << QByteArray("[S]\r\nA=1\r\n") << "S" << bom + "B"
                                                       << "<none>"
                                                       << "2"
                                                       << QByteArray("[S]\r\nA=1\r\n\xef\xbb\xbf"
                                                                     "B=2\r\n")
                                                       << "<none>" << QByteArray("[S]\r\nA=1\r\n?B=2\r\n");
        {
            // U+FEFF before and after a key name, below a header line holding a Windows-1252 byte,
            // are both letters of the name.
            const QByteArray before = "\xef\xbb\xbf[S] \xe9\r\n\xef\xbb\xbfK\xef\xbb\xbf=1\r\n";
            QTest::newRow("U+FEFF around a key name below a Windows-1252 header")
                << before << "S" << bom + "K" + bom << "1"
                << "x" << QByteArray("\xef\xbb\xbf[S] \xc3\xa9\r\n\xef\xbb\xbfK\xef\xbb\xbf=x\r\n")
                << "<none>" << before + "[S]\r\n?K?=x\r\n";
        }
    }
    // Read, write, read and write again in UTF-8 must keep the same bytes, and sectionNames must
    // list the section once, so no second header was appended; then the starting bytes are
    // restored and one read and one write run in Windows-1252.
    void utf8Signature()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, read);
        QFETCH(QString, written);
        QFETCH(QByteArray, after);
        QFETCH(QString, read1252);
        QFETCH(QByteArray, after1252);
        const QString p = path("signature.ini");
        const auto valueOf = [&](IniFile::Encoding enc) {
            return IniFile::value(p, section, key, enc).value_or(QStringLiteral("<none>"));
        };
        const auto utf8 = IniFile::Encoding::Utf8;
        writeFile(p, before);
        QCOMPARE(valueOf(utf8), read);
        QVERIFY(IniFile::write(p, section, key, written, utf8));
        QCOMPARE(readFile(p), after);
        const QString back = valueOf(utf8);
        QCOMPARE(back, written);
        QVERIFY(IniFile::write(p, section, key, back, utf8));
        QCOMPARE(readFile(p), after);
        QCOMPARE(valueOf(utf8), written);
        // The section is counted regardless of case, since the file may spell it differently from
        // the row.
        const QStringList sections = IniFile::sectionNames(p, utf8);
        QCOMPARE(
            std::count_if(sections.begin(), sections.end(),
                          [&](const QString &s) { return s.compare(section, Qt::CaseInsensitive) == 0; }),
            1);

        const auto cp1252 = IniFile::Encoding::Windows1252;
        // The file goes back to its starting bytes before the Windows-1252 pass.
        writeFile(p, before);
        QCOMPARE(valueOf(cp1252), read1252);
        QVERIFY(IniFile::write(p, section, key, written, cp1252));
        QCOMPARE(readFile(p), after1252);
    }

    // Every other file keeps its bytes: UTF-8 sequences in it are single bytes to the reader and
    // a write elsewhere in the file leaves them as they were.
    void windows1252KeepsEveryByte()
    {
        const QString p = path("keys.ini");
        QByteArray all;
        // The value holds each byte from 0x21 to 0xFF once, leaving out '=', '[' and 0x7F.
        for (int c = 0x21; c < 0x100; ++c)
            if (c != '=' && c != '[' && c != 0x7f)
                all += char(c);
        const QByteArray before = "[KEYS]\r\nA=" + all + "\r\nB=\xc5\x82\r\n";
        writeFile(p, before);
        // B holds a two-byte UTF-8 sequence; in the default encoding it reads as two characters.
        QCOMPARE(IniFile::value(p, QStringLiteral("KEYS"), QStringLiteral("B")).value(),
                 QString::fromUtf8("\u00c5\u201a"));
        // A letter with no Windows-1252 byte is written as "?".
        QVERIFY(IniFile::write(p, QStringLiteral("KEYS"), QStringLiteral("C"), QString::fromUtf8("\u0142")));
        QCOMPARE(readFile(p), before + "C=?\r\n");
        const QString a = IniFile::value(p, QStringLiteral("KEYS"), QStringLiteral("A")).value();
        // Writing A's value back unchanged leaves every byte as it was, so each of those bytes
        // survives the read into text and the write back.
        QVERIFY(IniFile::write(p, QStringLiteral("KEYS"), QStringLiteral("A"), a));
        QCOMPARE(readFile(p), before + "C=?\r\n");
    }

    // Something other than a regular file in place of a profile file reads as a missing file, at
    // once, and is never replaced by a write. Each case runs in a child with a time limit, so a
    // reader that waits on a FIFO or reads a device without end fails instead of hanging.
    void notARegularFileReadsAsMissing_data()
    {
        // The encoding column holds the enum as an int.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("encoding");
        // Four kinds, each with both encodings: eight rows.
        for (const char *kind : {"fifo", "dev-zero", "folder", "oversized"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Windows-1252").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << int(IniFile::Encoding::Windows1252);
            QTest::newRow(qPrintable(QStringLiteral("%1, UTF-8").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << int(IniFile::Encoding::Utf8);
        }
    }
    void notARegularFileReadsAsMissing()
    {
        QFETCH(QString, kind);
        QFETCH(int, encoding);
        const auto enc = IniFile::Encoding(encoding);
        // A folder of its own keeps the FIFO, link or large file out of m_dir.
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("components.ini"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        } else if (kind == QLatin1String("dev-zero")) {
            // A link to /dev/zero: a plain read of it never ends.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), p));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(p));
        } else {
            writeFile(p, "[S]\r\nK=V\r\n");
            // One byte over kMaxFileBytes; the resize makes the file that long without writing the
            // bytes.
            QVERIFY(QFile::resize(p, IniFile::kMaxFileBytes + 1)); // sparse: no disk used
        }
        const QString s = QStringLiteral("S");
        const QString k = QStringLiteral("K");
        // Every call must treat the path as missing: no bytes, no value, the default string, empty
        // lists, and a failed write; any call that blocks makes the child miss its limit.
        QVERIFY(TestSupport::passesInChild(20000, [&] {
            return !IniFile::readBytes(p) && !IniFile::value(p, s, k, enc) &&
                   IniFile::profileString(p, s, k, QStringLiteral("def")) == QLatin1String("def") &&
                   IniFile::sectionNames(p, enc).isEmpty() && IniFile::keyNames(p, s, enc).isEmpty() &&
                   !IniFile::write(p, s, k, QStringLiteral("new"), enc);
        }));
        // Still what it was: the write put no plain file in its place.
        const QFileInfo after(p);
        // The path must keep its kind, showing that the write put nothing in its place.
        if (kind == QLatin1String("fifo")) {
            struct stat st = {};
            QCOMPARE(::lstat(QFile::encodeName(p).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        } else if (kind == QLatin1String("dev-zero")) {
            QVERIFY(after.isSymLink());
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(after.isDir());
        } else {
            // The size is unchanged, so the oversized file wasn't truncated or rewritten.
            QCOMPARE(after.size(), IniFile::kMaxFileBytes + 1);
        }
    }

    // A file of exactly kMaxFileBytes is still read; after K=V a comment line of 'x' pads the data
    // up to the limit.
    void largestFileStillReads()
    {
        const QString p = path("large.ini");
        QByteArray data = "[S]\r\nK=V\r\n;";
        // The head is 11 bytes, so the filler is kMaxFileBytes minus 11 and the total is exactly
        // the limit.
        data += QByteArray(IniFile::kMaxFileBytes - data.size(), 'x');
        writeFile(p, data);
        QCOMPARE(IniFile::value(p, QStringLiteral("S"), QStringLiteral("K")).value_or(QString()),
                 QStringLiteral("V"));
        // The large file goes at once so it doesn't stay in the shared folder.
        QFile::remove(p);
    }

    // Section and key names come in file order with the file's spelling; removeKey matches
    // regardless of case and deletes the whole line with its CR LF.
    void listsAndRemove()
    {
        const QString p = path("list.ini");
        writeFile(p, "[One]\r\na=1\r\nb=2\r\n[Two]\r\nc=3\r\n");
        QCOMPARE(IniFile::sectionNames(p), QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
        QCOMPARE(IniFile::keyNames(p, QStringLiteral("one")),
                 QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(IniFile::removeKey(p, QStringLiteral("ONE"), QStringLiteral("A")));
        QCOMPARE(readFile(p), QByteArray("[One]\r\nb=2\r\n[Two]\r\nc=3\r\n"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
