/*
 * Exercises the zip and unzip controls end to end against Info-ZIP's zip, unzip and zipinfo and
 * against Python's zipfile module, which write and check archives independently of the code under
 * test. Archives made by ZipArchive::create are tested, listed and unpacked by those tools.
 * Archives those tools make, some patched byte by byte afterwards, are extracted through
 * ZipArchive and UnzipControl and compared file by file. The size caps set through the static
 * UnzipControl::setSizeLimits are shared by every control, so each test that changes them puts the
 * defaults back before its next comparison.
 */
#include "platform/testsupport/TestSupport.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipControl.h"
#include "platform/zip/ZipResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::folderEntries;
using TestSupport::randomBytes;
using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;

namespace {

// Sample files: text, a compressible block, random bytes and an empty file.
QStringList writeSamples(const QString &dir)
{
    // The four files are CRLF text, 300000 repeated bytes that deflate well, 70000 random bytes
    // that hardly compress, and a zero-length file.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("conf.xml"), QByteArray("<?xml version=\"1.0\"?>\r\n<root>\r\n</root>\r\n")},
        {QStringLiteral("big.txt"), QByteArray(300000, 'a') + "tail"},
        {QStringLiteral("random.bin"), randomBytes(70000, 7)},
        {QStringLiteral("empty"), QByteArray()},
    };
    // Paths are returned in table order, which is the entry order that writtenArchivesPassInfoZip
    // expects from list.
    QStringList paths;
    for (const auto &[name, data] : files) {
        const QString path = dir + QLatin1Char('/') + name;
        writeFile(path, data);
        paths << path;
    }
    return paths;
}

void compareFolders(const QString &expected, const QString &actual)
{
    // An extra or missing file in either folder fails the name comparison before any content is
    // read.
    const QStringList names = folderEntries(expected);
    QCOMPARE(folderEntries(actual), names);
    for (const QString &name : names)
        QCOMPARE(readFile(actual + QLatin1Char('/') + name), readFile(expected + QLatin1Char('/') + name));
}

// A zip archive written by Python's zipfile module from (name, data, unix mode) triples.
bool pythonZip(const QString &archive, const QString &script)
{
    // Each add() call in the script writes one entry with create_system 3, which is Unix, and the
    // mode in the high 16 bits of external_attr. That is the same layout ZipControl gives
    // kUnixFileAttributes. A mode of 0o40755 makes a folder entry and 0o120777 a symbolic link.
    const QString program = QStringLiteral("import sys, zipfile\n"
                                           "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                           "def add(name, data, mode=0o100644):\n"
                                           "    i = zipfile.ZipInfo(name)\n"
                                           "    i.create_system = 3\n"
                                           "    i.external_attr = mode << 16\n"
                                           "    z.writestr(i, data)\n") +
                            script + QStringLiteral("\nz.close()\n");
    // The archive path reaches the script as sys.argv[1]. Only the exit code is kept, so a Python
    // error shows up as false, which the caller's QVERIFY reports.
    const auto r = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), program, archive});
    return r.exitCode == 0;
}

} // namespace

// Each private slot is one test. A slot ending in _data fills rows, and the slot of the same name
// without the suffix runs once per row and reads the row with QFETCH.
class TestZip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure in initTestCase skips every test of the class, and every test compares against
        // Info-ZIP's tools.
        QVERIFY2(TestSupport::hasTool(QStringLiteral("zip")) && TestSupport::hasTool(QStringLiteral("unzip")),
                 "Info-ZIP zip and unzip are needed");
    }

    void writtenArchivesPassInfoZip_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("password");
        // The rows cover deflate at two levels and stored entries, each encrypted, plus one plain
        // archive. The stored row's password holds a blank, which has to reach unzip as a single
        // -P argument.
        QTest::newRow("level 5, password") << 5 << QStringLiteral("quorvel");
        QTest::newRow("level 9, password") << 9 << QStringLiteral("RQ384");
        QTest::newRow("stored, password") << 0 << QStringLiteral("p@ss w0rd");
        QTest::newRow("level 5, plain") << 5 << QString();
    }
    void writtenArchivesPassInfoZip()
    {
        QFETCH(int, level);
        QFETCH(QString, password);
        QTemporaryDir src, out;
        const QStringList files = writeSamples(src.path());
        const QString archive = out.filePath(QStringLiteral("a.zip"));
        QCOMPARE(ZipArchive::create(archive, files, level, password), int(ZipResult::Ok));
        // create writes a sibling temporary and renames it, so a temporary left behind would show
        // up here as a second entry.
        QCOMPARE(folderEntries(out.path()), QStringList{QStringLiteral("a.zip")}); // no temporary left

        QStringList pw;
        if (!password.isEmpty())
            pw << QStringLiteral("-P") << password;
        // unzip -t decompresses every entry and checks its CRC without writing anything. -P gives
        // every entry the same password.
        const auto test = runTool(QStringLiteral("unzip"), pw + QStringList{QStringLiteral("-t"), archive});
        QVERIFY2(test.exitCode == 0, test.out + test.err);

        const QByteArray info = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-v"), archive}).out;
        // zipinfo -v prints one "security status" line and one "compression method" line per
        // entry. Counting the exact lines therefore counts the encrypted entries and the stored or
        // deflated ones.
        const int encrypted = info.count("security status:                           encrypted");
        QCOMPARE(encrypted, password.isEmpty() ? 0 : int(files.size()));
        // ZipControl::add maps level 0 to ZIP_CM_STORE and every other level to ZIP_CM_DEFLATE.
        // All four entries, the empty one included, must report the same method.
        QCOMPARE(info.count(level == 0 ? "compression method:                             none (stored)"
                                       : "compression method:                             deflated"),
                 int(files.size()));

        QTemporaryDir unzipped;
        const auto x =
            runTool(QStringLiteral("unzip"),
                    pw + QStringList{QStringLiteral("-q"), archive, QStringLiteral("-d"), unzipped.path()});
        QCOMPARE(x.exitCode, 0);
        // Info-ZIP unpacks the bare entry names straight into the folder, so its tree must equal
        // the source folder exactly.
        compareFolders(src.path(), unzipped.path());

        QStringList names;
        // The names come back bare because create sets NoDirectoryNamesFlag, and in the order the
        // files were handed to create.
        QCOMPARE(ZipArchive::list(archive, names), int(ZipResult::Ok));
        QCOMPARE(names, (QStringList{QStringLiteral("conf.xml"), QStringLiteral("big.txt"),
                                     QStringLiteral("random.bin"), QStringLiteral("empty")}));
    }

    void infoZipArchivesExtractIdentically_data()
    {
        QTest::addColumn<QStringList>("zipArgs");
        QTest::addColumn<bool>("fromStdin");
        QTest::newRow("deflated") << QStringList{QStringLiteral("-P"), QStringLiteral("pw")} << false;
        QTest::newRow("stored") << QStringList{QStringLiteral("-0"), QStringLiteral("-P"),
                                               QStringLiteral("pw")}
                                << false;
        // With "-" as its input, zip reads the data from a pipe. The entry's sizes and CRC then
        // follow its data in a data descriptor instead of sitting in the local header.
        QTest::newRow("data descriptor from stdin")
            << QStringList{QStringLiteral("-P"), QStringLiteral("pw")} << true;
        QTest::newRow("plain") << QStringList{} << false;
    }
    void infoZipArchivesExtractIdentically()
    {
        QFETCH(QStringList, zipArgs);
        QFETCH(bool, fromStdin);
        QTemporaryDir src, ours, theirs;
        const QString archive = src.filePath(QStringLiteral("in.zip"));
        if (fromStdin) {
            // The entry's data comes from standard input: a short line followed by 5000 random
            // bytes.
            const auto r = runTool(QStringLiteral("zip"),
                                   zipArgs + QStringList{QStringLiteral("-q"), archive, QStringLiteral("-")},
                                   "x\n" + randomBytes(5000, 3));
            QCOMPARE(r.exitCode, 0);
        } else {
            QTemporaryDir files;
            writeSamples(files.path());
            // -j stores bare names, which matches the flat layout extractAll produces, so the two
            // extractions can be compared name for name.
            QStringList args = zipArgs + QStringList{QStringLiteral("-q"), QStringLiteral("-j"), archive};
            for (const QString &n : folderEntries(files.path()))
                args << files.filePath(n);
            QCOMPARE(runTool(QStringLiteral("zip"), args).exitCode, 0);
        }
        // Every row that encrypts passes -P pw, so the password is taken from the row's arguments.
        const QString password = zipArgs.contains(QStringLiteral("-P")) ? QStringLiteral("pw") : QString();
        QCOMPARE(ZipArchive::extractAll(archive, ours.path(), password), int(ZipResult::Ok));

        QStringList pw;
        if (!password.isEmpty())
            pw << QStringLiteral("-P") << password;
        QCOMPARE(runTool(QStringLiteral("unzip"),
                         pw + QStringList{QStringLiteral("-q"), archive, QStringLiteral("-d"), theirs.path()})
                     .exitCode,
                 0);
        // Without this check, two empty folders would pass compareFolders.
        QVERIFY(!folderEntries(theirs.path()).isEmpty());
        compareFolders(theirs.path(), ours.path());
    }

    // The one-byte password check of traditional encryption lets about one wrong password in
    // 256 through; the entry then decrypts to garbage. Whatever happens, nothing is written.
    void wrongPasswordNeverWritesAFile_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<int>("level");
        // The rows cover archives written by Info-ZIP and by create, stored and deflated, so both
        // writers' encryption headers and both methods go through the wrong-password path.
        QTest::newRow("Info-ZIP stored") << QStringLiteral("zip") << 0;
        QTest::newRow("Info-ZIP deflated") << QStringLiteral("zip") << 6;
        QTest::newRow("ours stored") << QStringLiteral("ours") << 0;
        QTest::newRow("ours deflated") << QStringLiteral("ours") << 5;
    }
    void wrongPasswordNeverWritesAFile()
    {
        QFETCH(QString, maker);
        QFETCH(int, level);
        QTemporaryDir src, out;
        const QString file = src.filePath(QStringLiteral("payload.txt"));
        // A password that slips past the one-byte check can only be caught once the entry's data
        // has been read, for example when its CRC does not match. This file is large enough that
        // such a failure comes late, and the output folder must still be empty.
        writeFile(file, QByteArray(200000, 'k') + randomBytes(1000, 11));
        const QString archive = src.filePath(QStringLiteral("a.zip"));
        if (maker == QLatin1String("zip")) {
            QCOMPARE(runTool(QStringLiteral("zip"),
                             {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-%1").arg(level),
                              QStringLiteral("-P"), QStringLiteral("right"), archive, file})
                         .exitCode,
                     0);
        } else {
            QCOMPARE(ZipArchive::create(archive, {file}, level, QStringLiteral("right")), int(ZipResult::Ok));
        }

        int checkPassed = 0;
        // About one wrong password in 256 passes the check, so 3000 tries give roughly 3000 / 256
        // ≈ 12 passes. At least one pass is all but certain, and each try uses a different
        // password.
        const int tries = 3000;
        for (int i = 0; i < tries; ++i) {
            const int rc = ZipArchive::extractAll(archive, out.path(), QStringLiteral("wrong%1").arg(i));
            // A password that passed the check and decrypted to garbage must end in DamagedEntry.
            // Every other wrong password must be refused as WrongPassword.
            if (rc == ZipResult::DamagedEntry)
                ++checkPassed;
            else
                QCOMPARE(rc, int(ZipResult::WrongPassword));
            // The same folder is used for every try, so a file left by any single try would show
            // up here.
            QVERIFY2(folderEntries(out.path()).isEmpty(), qPrintable(QStringLiteral("try %1").arg(i)));
        }
        qInfo("%s: %d of %d wrong passwords passed the header check", qPrintable(maker), checkPassed, tries);
        QVERIFY(checkPassed >= 1);
        // An encrypted entry with no password at all gives WrongPassword. The right password then
        // gives back the original bytes, which shows the archive stayed intact through all the
        // tries.
        QCOMPARE(ZipArchive::extractAll(archive, out.path(), QString()), int(ZipResult::WrongPassword));
        QVERIFY(folderEntries(out.path()).isEmpty());
        QCOMPARE(ZipArchive::extractAll(archive, out.path(), QStringLiteral("right")), int(ZipResult::Ok));
        QCOMPARE(readFile(out.filePath(QStringLiteral("payload.txt"))), readFile(file));
    }

    void hostileEntriesStayInside_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("written");
        // The script mixes a leading "..", an absolute path, a ".." inside a folder path and a
        // folder entry. Only the last parts x, y and z are expected on disk, and no folder is
        // made.
        const QString traversal =
            QStringLiteral("add('../x', b'x')\nadd('/etc/y', b'y')\nadd('a/../../z', b'z')\n"
                           "add('dir/', b'', 0o40755)\n");
        QTest::newRow("traversal names become bare names")
            << traversal << int(ZipResult::Ok)
            << QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        // Adding a link entry to the same script turns the whole run into a failure with nothing
        // written, not even the x, y and z entries that come before the link.
        QTest::newRow("a link fails the whole extraction")
            << traversal + QStringLiteral("add('link', b'/etc/passwd', 0o120777)\n")
            << int(ZipResult::UnsafeEntry) << QStringList{};
        // A name whose last part is ".." or "." has no file name to fall back on, so it is refused
        // instead of being cut down.
        QTest::newRow("dot-dot") << QStringLiteral("add('ok', b'1')\nadd('a/..', b'2')\n")
                                 << int(ZipResult::UnsafeEntry) << QStringList{};
        QTest::newRow("dot") << QStringLiteral("add('.', b'2')\n") << int(ZipResult::UnsafeEntry)
                             << QStringList{};
        // Tools on the other system write folders with a backslash.
        QTest::newRow("backslash") << QStringLiteral("add('ok', b'1')\nadd('..\\\\evil', b'2')\n")
                                   << int(ZipResult::Ok)
                                   << QStringList{QStringLiteral("evil"), QStringLiteral("ok")};
        // Once the backslash counts as a separator, "a/b\.." ends in "..". It fails like "a/..",
        // and the valid "sub\conf.xml" is not written either.
        QTest::newRow("dot-dot after a backslash")
            << QStringLiteral("add('sub\\\\conf.xml', b'1')\nadd('sub\\\\', b'')\nadd('a/b\\\\..', b'2')\n")
            << int(ZipResult::UnsafeEntry) << QStringList{};
        // The backslash folder entry "sub\" makes no file, and "sub\conf.xml" lands under its bare
        // name.
        QTest::newRow("backslash folder")
            << QStringLiteral("add('sub\\\\conf.xml', b'1')\nadd('sub\\\\', b'')\n") << int(ZipResult::Ok)
            << QStringList{QStringLiteral("conf.xml")};
    }
    void hostileEntriesStayInside()
    {
        QFETCH(QString, script);
        QFETCH(int, result);
        QFETCH(QStringList, written);
        QTemporaryDir root;
        // The target sits two levels below root, so a name that climbs one or two levels would
        // land in a or in root. The test checks that both stay unchanged.
        const QString target = root.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(target));
        const QString archive = root.filePath(QStringLiteral("hostile.zip"));
        QVERIFY(pythonZip(archive, script));
        const QStringList rootBefore = folderEntries(root.path());

        QCOMPARE(ZipArchive::extractAll(archive, target), result);
        QCOMPARE(folderEntries(target), written);
        QCOMPARE(folderEntries(root.path()), rootBefore);
        QCOMPARE(folderEntries(root.filePath(QStringLiteral("a"))), QStringList{QStringLiteral("b")});
        // The absolute entry "/etc/y" must not have been written there. The check passes when that
        // file is missing or does not hold the entry's content.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/etc/y")) || readFile(QStringLiteral("/etc/y")) != "y");
        // Each expected name must be a regular file, not a folder and not a link.
        for (const QString &name : written)
            QVERIFY(QFileInfo(target + QLatin1Char('/') + name).isFile());
    }

    // An entry whose header announces strong encryption (general-purpose flags 0x0041) is
    // refused from its header, before the library opens it; nothing of the archive is written.
    void strongEncryptionRefusedBeforeOpening()
    {
        QTemporaryDir root;
        const QString archive = root.filePath(QStringLiteral("strong.zip"));
        // The script writes two plain entries, then sets the flags of "strong" to 0x41 in its
        // local header and in its central header. In the local header the flags are at offset 6,
        // the name length at 26 and the name at 30; in the central header they are at 8, 28 and
        // 46. Each signature search restarts four bytes after the last match until no match is
        // left.
        const QString program =
            QStringLiteral("import sys, zipfile\n"
                           "p = sys.argv[1]\n"
                           "with zipfile.ZipFile(p, 'w') as z:\n"
                           "    z.writestr('ok', b'1')\n"
                           "    z.writestr('strong', b'secret')\n"
                           "b = bytearray(open(p, 'rb').read())\n"
                           "def patch(sig, name_len_at, name_at, flags_at):\n"
                           "    i = b.find(sig)\n"
                           "    while i >= 0:\n"
                           "        n = int.from_bytes(b[i + name_len_at:i + name_len_at + 2], 'little')\n"
                           "        if bytes(b[i + name_at:i + name_at + n]) == b'strong':\n"
                           "            b[i + flags_at:i + flags_at + 2] = (0x41).to_bytes(2, 'little')\n"
                           "        i = b.find(sig, i + 4)\n"
                           "patch(b'PK\\x03\\x04', 26, 30, 6)\n"
                           "patch(b'PK\\x01\\x02', 28, 46, 8)\n"
                           "open(p, 'wb').write(b)\n");
        QCOMPARE(
            runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), program, archive}).exitCode,
            0);
        const QString target = root.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(target));
        // Twenty rounds for each password check that repeated calls give the same refusal, with
        // and without a password, and leave the folder empty.
        for (const QString &password : {QString(), QStringLiteral("pw")}) {
            for (int round = 0; round < 20; ++round)
                QCOMPARE(ZipArchive::extractAll(archive, target, password), int(ZipResult::Unsupported));
            QVERIFY(folderEntries(target).isEmpty());
        }
        // The entry alone, by its index, is refused the same way; the other one still reads.
        UnzipControl unzip;
        unzip.reset();
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = target;
        // Index 1 is "strong", the second entry written; index 0 is "ok".
        unzip.props.UnZIPIndex = 1;
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Unsupported));
        unzip.reset();
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = target;
        unzip.props.UnZIPIndex = 0;
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Ok));
        QCOMPARE(folderEntries(target), QStringList{QStringLiteral("ok")});
        // Both names lack a dot: "*.*" still picks them, so the archive is refused the same way.
        QDir(target).removeRecursively();
        unzip.reset();
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = target;
        unzip.props.Filespec = QStringLiteral("*.*");
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Unsupported));
        // target was removed just before this run, so both a folder that was never created and an
        // empty one are accepted.
        QVERIFY(!QFileInfo::exists(target) || folderEntries(target).isEmpty());
    }

    // "*.*" is every entry, with a dot in its name or not; other patterns keep their meaning.
    void filespecPicksEntries_data()
    {
        QTest::addColumn<QString>("filespec");
        QTest::addColumn<QStringList>("written");
        // "d/x.TXT" is extracted flat as "x.TXT", so none of the expected names has a folder part.
        const QStringList all{QStringLiteral(".hidden"),  QStringLiteral("README"), QStringLiteral("a.b.c"),
                              QStringLiteral("conf.xml"), QStringLiteral("notes"),  QStringLiteral("x.TXT")};
        QTest::newRow("star dot star") << QStringLiteral("*.*") << all;
        QTest::newRow("star") << QStringLiteral("*") << all;
        QTest::newRow("empty") << QString() << all;
        // "*.txt" picks "x.TXT", so pattern matching ignores letter case.
        QTest::newRow("extension, other case")
            << QStringLiteral("*.txt") << QStringList{QStringLiteral("x.TXT")};
        QTest::newRow("base name") << QStringLiteral("conf.*") << QStringList{QStringLiteral("conf.xml")};
        QTest::newRow("no dot") << QStringLiteral("n*") << QStringList{QStringLiteral("notes")};
        // "*." picks only names that end in a dot. The archive has none, so nothing is written,
        // yet the run still returns Ok.
        QTest::newRow("dot star only") << QStringLiteral("*.") << QStringList{};
    }
    void filespecPicksEntries()
    {
        QFETCH(QString, filespec);
        QFETCH(QStringList, written);
        QTemporaryDir root;
        const QString archive = root.filePath(QStringLiteral("mixed.zip"));
        QVERIFY(pythonZip(archive, QStringLiteral("add('notes', b'n\\x00')\nadd('README', b'')\n"
                                                  "add('conf.xml', b'<x/>')\nadd('.hidden', b'h')\n"
                                                  "add('a.b.c', b'abc')\nadd('d/x.TXT', b'x')\n")));
        UnzipControl unzip;
        unzip.reset();
        unzip.props.ZIPFile = archive;
        // The destination "out" does not exist beforehand; the successful extraction has to create
        // it.
        unzip.props.Destination = root.filePath(QStringLiteral("out"));
        unzip.props.Filespec = filespec;
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Ok));
        QCOMPARE(folderEntries(unzip.props.Destination), written);
        // "notes" holds a zero byte after "n", and reading it back checks that both bytes were
        // written.
        if (written.contains(QStringLiteral("notes")))
            QCOMPARE(readFile(unzip.props.Destination + QStringLiteral("/notes")), QByteArray("n\x00", 2));
    }

    // Items that give one entry name make one entry holding the last item's bytes, its password
    // set once (setting it twice leaks the first copy inside the library).
    void repeatedItemsMakeOneEntry_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("content");
        // The first row repeats one file; the other rows give "in.zip" from two folders, so the
        // bare names collide. The last occurrence supplies the bytes: "first" when a/in.zip comes
        // last, "second" when b/in.zip does.
        QTest::newRow("same file twice, password") << QStringList{"a/in.zip", "b/other", "a/in.zip"}
                                                   << QStringLiteral("VANTOLDQ") << QByteArray("first");
        QTest::newRow("same name in two folders, password")
            << QStringList{"a/in.zip", "b/in.zip", "b/other"} << QStringLiteral("pw") << QByteArray("second");
        QTest::newRow("same name in two folders, plain")
            << QStringList{"b/in.zip", "a/in.zip"} << QString() << QByteArray("first");
    }
    void repeatedItemsMakeOneEntry()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, password);
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a")) &&
                QDir(root.path()).mkpath(QStringLiteral("b")));
        QVERIFY(writeFile(root.filePath(QStringLiteral("a/in.zip")), "first"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("b/in.zip")), "second"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("b/other")), "other"));
        QStringList files;
        for (const QString &item : items)
            files << root.filePath(item);
        const QString archive = root.filePath(QStringLiteral("out.zip"));
        QCOMPARE(ZipArchive::create(archive, files, 9, password), int(ZipResult::Ok));
        // unzip -Z1 prints one entry name per line. "in.zip" must appear once, at the place of its
        // first occurrence, so it comes before "other" in every row that has both.
        const auto names = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
        const bool withOther = items.contains(QStringLiteral("b/other"));
        QCOMPARE(names.out, withOther ? QByteArray("in.zip\nother\n") : QByteArray("in.zip\n"));
        QStringList pw;
        if (!password.isEmpty())
            pw << QStringLiteral("-P") << password;
        const auto test = runTool(QStringLiteral("unzip"), pw + QStringList{QStringLiteral("-tq"), archive});
        QVERIFY2(test.exitCode == 0, test.out + test.err);
        // unzip -p writes the named entry to standard output, which must hold the bytes of the
        // last item with that name.
        const auto bytes = runTool(QStringLiteral("unzip"),
                                   pw + QStringList{QStringLiteral("-p"), archive, QStringLiteral("in.zip")});
        QCOMPARE(bytes.out, content);
        const QByteArray info = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-v"), archive}).out;
        // There is one encrypted entry per distinct name: two when "other" is among the items, one
        // without it, and none without a password.
        QCOMPARE(info.count("security status:                           encrypted"),
                 password.isEmpty() ? 0 : (withOther ? 2 : 1));
    }

    // A later entry replaces an earlier one of the same bare name, and, as on a file system that
    // ignores letter case, one whose name differs only in case; a control told to leave out what
    // it cannot write names every earlier one, whatever its folder part and spelling.
    void laterEntryReplacesOtherCase_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("replaced");
        // "replaced" lists, in order, the stored name of each earlier entry that a later one
        // overwrote. Only a control with leaving out turned on reports these names.
        QTest::newRow("two spellings")
            << QStringLiteral("add('Conf.xml', b'first')\nadd('CONF.XML', b'second')\n")
            << QStringList{QStringLiteral("CONF.XML")} << QByteArray("second") << QStringList{"Conf.xml"};
        // The replacing entry may sit in a folder and differ in case: "sub/CONF.XML" lands as
        // "CONF.XML" and replaces "conf.xml", while "x", which comes between them, is untouched.
        QTest::newRow("exact spelling first")
            << QStringLiteral("add('conf.xml', b'first')\nadd('x', b'x')\nadd('sub/CONF.XML', b'second')\n")
            << QStringList{QStringLiteral("CONF.XML"), QStringLiteral("x")} << QByteArray("second")
            << QStringList{"conf.xml"};
        // The replaced name is reported without its folder part, "conf.xml", even though the entry
        // was "a/conf.xml".
        QTest::newRow("same name in two folders")
            << QStringLiteral("add('a/conf.xml', b'first')\nadd('b\\\\conf.xml', b'second')\n")
            << QStringList{QStringLiteral("conf.xml")} << QByteArray("second") << QStringList{"conf.xml"};
        QTest::newRow("same entry written twice")
            << QStringLiteral("add('A.spt.zip', b'first')\nadd('A.spt.zip', b'second')\n")
            << QStringList{QStringLiteral("A.spt.zip")} << QByteArray("second") << QStringList{"A.spt.zip"};
        // Three entries end up in the one file "A", so two replacements are reported, both as the
        // bare "A", even though the first two entries had folders.
        QTest::newRow("three times, two folders")
            << QStringLiteral("add('x/A', b'1')\nadd('y/A', b'2')\nadd('A', b'3')\n") << QStringList{"A"}
            << QByteArray("3") << QStringList{"A", "A"};
        // The file keeps the last entry's spelling and its content "3", and the two earlier
        // spellings are reported in the order they appear.
        QTest::newRow("three spellings") << QStringLiteral("add('a', b'1')\nadd('A', b'2')\nadd('a', b'3')\n")
                                         << QStringList{"a"} << QByteArray("3") << QStringList{"a", "A"};
        // U+212A, the Kelvin sign, lower-cases to "k" under Unicode case mapping, so the later "k"
        // replaces it.
        QTest::newRow("Kelvin sign and k")
            << QStringLiteral("add('\\u212a', b'first')\nadd('k', b'second')\n") << QStringList{"k"}
            << QByteArray("second") << QStringList{QStringLiteral("\u212A")};
    }
    void laterEntryReplacesOtherCase()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, written);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, replaced);
        QTemporaryDir root;
        const QString target = root.filePath(QStringLiteral("out"));
        const QString archive = root.filePath(QStringLiteral("case.zip"));
        QVERIFY(pythonZip(archive, script));
        // The plain extraction through ZipArchive must give the same files as each of the two
        // control runs below.
        QCOMPARE(ZipArchive::extractAll(archive, target), int(ZipResult::Ok));
        QCOMPARE(folderEntries(target), written);
        QCOMPARE(readFile(target + QStringLiteral("/") + written.first()), content);
        // Each round uses a fresh control with its own destination folder, once with leaving out
        // off and once with it on.
        for (const bool leaveOut : {false, true}) {
            UnzipControl unzip;
            unzip.reset();
            unzip.setLeaveOutLongNames(leaveOut);
            unzip.props.ZIPFile = archive;
            unzip.props.Destination = root.filePath(QStringLiteral("again%1").arg(leaveOut));
            QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Ok));
            QCOMPARE(unzip.replacedNames(), leaveOut ? replaced : QStringList());
            QCOMPARE(folderEntries(unzip.props.Destination), written);
        }
    }

    // Entry names as the bytes and the UTF-8 flag give them: without the flag a control byte is
    // that control character (as the project description reads it), never a code page 437
    // picture; the rest reads as before, a leading U+FEFF included. `raw` is written as it is,
    // with or without the flag. The file unpacked under that name, zipped again, gives an entry
    // of the bytes `back` (flagged or not), which read as the same name: a name holding a control
    // character the flag cannot carry goes back as the bytes it came from.
    void entryNamesReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("back");
        QTest::addColumn<bool>("backFlagged");
        // Rows made with "same" expect the name to go back as exactly the bytes and the flag it
        // came with.
        const auto same = [](const char *row, const QByteArray &raw, bool flagged, const QString &name) {
            QTest::newRow(row) << raw << flagged << name << raw << flagged;
        };
        same("control in an ASCII name", "Cuisine\x01soir.spt", false, QStringLiteral("Cuisine\u0001soir.spt"));
        same("U+0007 in an ASCII name", "in\x07ner.txt", false, QStringLiteral("in\u0007ner.txt"));
        same("U+001B in an ASCII name", "in\x1bner.txt", false, QStringLiteral("in\u001bner.txt"));
        // The 31 bytes 0x01 to 0x1F, TAB, LF and CR among them. The other control bytes keep the
        // name unflagged, so it goes back byte for byte.
        same("every control byte",
             "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
             "\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1fz",
             false,
             QString::fromUtf16(u"\u0001\u0002\u0003\u0004\u0005\u0006\u0007\u0008\u0009\u000a\u000b"
                                u"\u000c\u000d\u000e\u000f\u0010\u0011\u0012\u0013\u0014\u0015\u0016"
                                u"\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001fz"));
        // TAB is one of the three control characters the UTF-8 flag can carry. The name is plain
        // ASCII, so it goes back unflagged.
        same("tab alone", "a\tb", false, QStringLiteral("a\tb"));
        // With only TAB, CR and LF present, the code page 437 byte reads as é, and the name goes
        // back as flagged UTF-8.
        QTest::newRow("tab, CR and LF with a code page 437 letter")
            << QByteArray("a\t\r\n\x82") << false << QStringLiteral("a\t\r\n\u00e9")
            << QByteArray("a\t\r\n\xc3\xa9") << true;
        // A control byte between the letters keeps the name unflagged on the way back, yet the
        // letters go back as their UTF-8 bytes rather than the original code page 437 bytes.
        QTest::newRow("control between code page 437 letters")
            << QByteArray("\x82\x01\x81") << false << QStringLiteral("\u00e9\u0001\u00fc")
            << QByteArray("\xc3\xa9\x01\xc3\xbc") << false;
        // Unflagged bytes that form valid UTF-8 read as UTF-8 even beside a control byte, and they
        // go back unchanged.
        same("control beside UTF-8", "\xc3\xa9\x01x", false, QStringLiteral("\u00e9\u0001x"));
        // An unflagged name that is not valid UTF-8 and holds no control byte reads as code page
        // 437 and goes back as flagged UTF-8.
        QTest::newRow("code page 437 without control") << QByteArray("\x82t\x82") << false
                                                       << QStringLiteral("\u00e9t\u00e9")
                                                       << QByteArray("\xc3\xa9t\xc3\xa9") << true;
        // Valid UTF-8 without the flag reads as UTF-8. Written again, it gains the flag because it
        // is not plain ASCII.
        QTest::newRow("UTF-8 without flag") << QByteArray("\xc3\xa9t\xc3\xa9") << false
                                            << QStringLiteral("\u00e9t\u00e9") << QByteArray("\xc3\xa9t\xc3\xa9")
                                            << true;
        same("flagged UTF-8", "t\xc3\xa9", true, QStringLiteral("t\u00e9"));
        // DEL is 0x7F, above the 0x01 to 0x1F range, so only the 0x01 decides the encoding.
        same("DEL with a control", "a\x7f\x01", false, QStringLiteral("a\u007f\u0001"));
        same("leading U+FEFF, flagged", "\xef\xbb\xbf" "A.spt.zip", true, QChar(0xFEFF) + QStringLiteral("A.spt.zip"));
        // A name of valid UTF-8 that starts with the U+FEFF bytes and has no flag keeps that
        // character, and it gains the flag on the way back.
        QTest::newRow("leading U+FEFF, not flagged")
            << QByteArray("\xef\xbb\xbf" "A.spt.zip") << false << QChar(0xFEFF) + QStringLiteral("A.spt.zip")
            << QByteArray("\xef\xbb\xbf" "A.spt.zip") << true;
        // A control byte comes first, yet the U+FEFF bytes after it still read as that single
        // character.
        same("U+FEFF after a control byte", "\x01\xef\xbb\xbfx", false,
             QStringLiteral("\u0001") + QChar(0xFEFF) + QLatin1Char('x'));
    }
    void entryNamesReadAsWritten()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, flagged);
        QFETCH(QString, name);
        QFETCH(QByteArray, back);
        QFETCH(bool, backFlagged);
        QTemporaryDir root;
        const QString archive = root.filePath(QStringLiteral("names.zip"));
        // zipfile sets the flag for any name that is not ASCII: the name's bytes are given
        // through latin-1 and written as they are, with the flag or without.
        const QString script =
            QStringLiteral("class Raw(zipfile.ZipInfo):\n"
                           "    __slots__ = ()\n"
                           "    def _encodeFilenameFlags(self):\n"
                           "        return self.filename.encode('latin-1'), self.flag_bits | %2\n"
                           "z.writestr(Raw(bytes.fromhex('%1').decode('latin-1')), b'x')\n")
                .arg(QString::fromLatin1(raw.toHex()), flagged ? QStringLiteral("0x800") : QStringLiteral("0"));
        QVERIFY(pythonZip(archive, script));
        UnzipControl info;
        info.reset();
        info.props.ZIPFile = archive;
        info.props.UnZIPIndex = 0;
        // ActionEntryInfo at index 0 gives the name as read, before any file is made from it.
        QCOMPARE(info.run(UnzipControl::ActionEntryInfo), int(ZipResult::Ok));
        QCOMPARE(info.props.zi_FileName, name);
        UnzipControl unzip;
        unzip.reset();
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = root.filePath(QStringLiteral("out"));
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Ok));
        // The file on disk has exactly that name, control characters included.
        QCOMPARE(folderEntries(unzip.props.Destination), QStringList{name});

        const QString again = root.filePath(QStringLiteral("again.zip"));
        // The extracted file is zipped again under its bare name, and this is where ZipControl
        // chooses between flagged UTF-8 and the raw bytes.
        QCOMPARE(ZipArchive::create(again, {unzip.props.Destination + QLatin1Char('/') + name}, 9), int(ZipResult::Ok));
        // The stored form, bytes and flag, must be "back"; list then checks that this form reads
        // as the same name.
        QCOMPARE(TestSupport::zipEntryNames(again), QStringList{TestSupport::zipEntryName(back, backFlagged)});
        QStringList names;
        QCOMPARE(ZipArchive::list(again, names), int(ZipResult::Ok));
        QCOMPARE(names, QStringList{name});
    }

    // The declared sizes are checked before the first byte is written (no write may happen
    // here), and an entry that holds more than it declares is stopped there.
    void sizeCaps_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("lie");
        QTest::addColumn<int>("result");
        // Six entries of 400000 bytes each stay under the 500000 entry cap set below, but together
        // they come to 2400000, above the 1000000 total cap.
        QTest::newRow("bomb of entries each under the cap")
            << QStringLiteral("for n in 'abcdef': add(n, bytes(400000))\n") << false
            << int(ZipResult::TooLarge);
        // "b" at 600000 bytes is above the 500000 entry cap, and "a", which comes before it, must
        // not be written either.
        QTest::newRow("one entry above the cap")
            << QStringLiteral("add('a', b'1')\nadd('b', bytes(600000))\n") << false
            << int(ZipResult::TooLarge);
        // After the patch below, 2000000 bytes are declared as 1000. That is under both caps on
        // paper, so only counting the bytes as they come out can stop this entry.
        QTest::newRow("entry larger than declared")
            << QStringLiteral("add('lie', bytes(2000000))\n") << true << int(ZipResult::DamagedEntry);
    }
    void sizeCaps()
    {
        QFETCH(QString, script);
        QFETCH(bool, lie);
        QFETCH(int, result);
        QTemporaryDir root;
        const QString target = root.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(target));
        const QString archive = root.filePath(QStringLiteral("bomb.zip"));
        QVERIFY(pythonZip(archive, script));
        if (lie) {
            // Both size fields say 1000 bytes: in the local header and in the central directory.
            QByteArray bytes = readFile(archive);
            const qsizetype local = bytes.indexOf("PK\x03\x04");
            const qsizetype central = bytes.indexOf("PK\x01\x02");
            QVERIFY(local >= 0 && central > local);
            // In the zip format, offset 22 of the local header and offset 24 of the central header
            // hold the uncompressed size.
            const char size[4] = {char(0xE8), char(0x03), 0, 0};
            bytes.replace(local + 22, 4, size, 4);
            bytes.replace(central + 24, 4, size, 4);
            QVERIFY(writeFile(archive, bytes));
        }
        // These caps are static and shared by every control, so they are set back right after the
        // run.
        UnzipControl::setSizeLimits(500000, 1000000);
        UnzipControl unzip;
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = target;
        int rc = 0;
        {
            // The guard lasts only for the run. It is 0 for the declared-size rows, where no write
            // may happen, and 100000 for the lying entry, which has to be able to start writing
            // before it is stopped.
            TestSupport::FileSizeLimit noWrites(lie ? 100000 : 0);
            rc = unzip.run(UnzipControl::ActionExtract);
        }
        UnzipControl::setSizeLimits(UnzipControl::kDefaultMaxEntrySize, UnzipControl::kDefaultMaxTotalSize);
        QCOMPARE(rc, result);
        QVERIFY(folderEntries(target).isEmpty());

        // A control's own caps for its kind of archive apply below the common ones.
        if (lie)
            return;
        UnzipControl capped;
        // With this control's entry cap at 100 bytes, each row's large entries go over it even
        // though the common caps are back at their defaults.
        capped.setCaps(100, 100000000);
        capped.props.ZIPFile = archive;
        capped.props.Destination = target;
        QCOMPARE(capped.run(UnzipControl::ActionExtract), int(ZipResult::TooLarge));
        QVERIFY(folderEntries(target).isEmpty());
    }

    void neverWritesThroughALink()
    {
        QTemporaryDir root;
        const QString target = root.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        const QString outside = root.filePath(QStringLiteral("outside.txt"));
        writeFile(outside, "keep me");
        // x in the target is a symbolic link to a file outside it. Extraction must replace the
        // link with a regular file rather than write through it.
        QVERIFY(QFile::link(outside, target + QStringLiteral("/x")));
        const QString archive = root.filePath(QStringLiteral("x.zip"));
        QVERIFY(pythonZip(archive, QStringLiteral("add('x', b'new content')\n")));

        QCOMPARE(ZipArchive::extractAll(archive, target), int(ZipResult::Ok));
        // The outside file keeps its bytes, so nothing was written through the link.
        QCOMPARE(readFile(outside), QByteArray("keep me"));
        const QFileInfo x(target + QStringLiteral("/x"));
        QVERIFY(!x.isSymLink());
        QCOMPARE(readFile(x.filePath()), QByteArray("new content"));

        // A destination that is itself a link is refused.
        const QString linkedDir = root.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(target, linkedDir));
        QCOMPARE(ZipArchive::extractAll(archive, linkedDir), int(ZipResult::WriteFailed));
    }

    void failureLeavesNoFileBehind_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("damaged second entry") << QStringLiteral("damage");
        QTest::newRow("entry above the cap") << QStringLiteral("entry cap");
        QTest::newRow("total above the cap") << QStringLiteral("total cap");
    }
    void failureLeavesNoFileBehind()
    {
        QFETCH(QString, fault);
        QTemporaryDir src, out;
        writeFile(src.filePath(QStringLiteral("first")), QByteArray(1000, '1'));
        writeFile(src.filePath(QStringLiteral("second")), randomBytes(3000, 5));
        // out already holds a "first" with other content, and after the failed run it must still
        // hold exactly that. A file may only be replaced when the whole archive succeeds.
        writeFile(out.filePath(QStringLiteral("first")), "older file");
        const QString archive = src.filePath(QStringLiteral("a.zip"));
        // Level 0 stores the bytes as they are, so the random data of "second" can be found in the
        // archive by its first 64 bytes.
        QCOMPARE(ZipArchive::create(
                     archive, {src.filePath(QStringLiteral("first")), src.filePath(QStringLiteral("second"))},
                     0, QString()),
                 int(ZipResult::Ok));
        int expected = ZipResult::TooLarge;
        if (fault == QLatin1String("damage")) {
            QByteArray bytes = readFile(archive);
            const qsizetype at = bytes.indexOf(readFile(src.filePath(QStringLiteral("second"))).left(64));
            QVERIFY(at > 0);
            // XOR with 0x55 changes one byte 1500 bytes into the stored data of "second". Its CRC
            // no longer matches, while every header stays intact.
            bytes[at + 1500] = static_cast<char>(bytes[at + 1500] ^ 0x55);
            writeFile(archive, bytes);
            expected = ZipResult::DamagedEntry;
        } else if (fault == QLatin1String("entry cap")) {
            // Entry cap 2000: "first" at 1000 bytes fits, "second" at 3000 does not.
            UnzipControl::setSizeLimits(2000, 1000000);
        } else {
            // Total cap 3500: each entry fits the 10000 entry cap, but 1000 + 3000 = 4000 does
            // not.
            UnzipControl::setSizeLimits(10000, 3500);
        }
        const int rc = ZipArchive::extractAll(archive, out.path());
        // The caps are set back before QCOMPARE, which returns from the test on failure and would
        // otherwise leave them set for later tests.
        UnzipControl::setSizeLimits(UnzipControl::kDefaultMaxEntrySize, UnzipControl::kDefaultMaxTotalSize);
        QCOMPARE(rc, expected);
        QCOMPARE(folderEntries(out.path()), QStringList{QStringLiteral("first")});
        QCOMPARE(readFile(out.filePath(QStringLiteral("first"))), QByteArray("older file"));
    }

    // A name longer than a file name may be here (255 bytes): the whole extraction fails as any
    // write failure does, unless the control is told to leave such entries out and name them.
    void longNamesLeftOutOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mode"); // "off", "on", or "on, then reset"
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("leftOut");
        const QString e128 = QString(128, QChar(0xE9)); // 256 bytes
        const QString e127 = QString(127, QChar(0xE9)) + QLatin1Char('x'); // 255 bytes
        // A 256-byte name fails the write of its file. With leaving out off the whole extraction
        // fails, and "ok", which comes before it, must not remain.
        QTest::newRow("off: all or nothing") << e128 << "off" << int(ZipResult::WriteFailed) << QStringList{}
                                              << QStringList{};
        // With leaving out on, only the long entry is skipped, and leftOutNames reports it by its
        // bare name, without "sub/".
        QTest::newRow("on: the others written, the name told")
            << e128 << "on" << int(ZipResult::Ok) << QStringList{"ok", "zz"} << QStringList{e128};
        // 255 bytes is exactly the limit, so this entry is written.
        QTest::newRow("on: 255 bytes fit") << e127 << "on" << int(ZipResult::Ok) << QStringList{"ok", e127, "zz"}
                                           << QStringList{};
        // reset turns leaving out off again, so this run behaves like the first row.
        QTest::newRow("reset turns it off") << e128 << "on, then reset" << int(ZipResult::WriteFailed)
                                            << QStringList{} << QStringList{};
        // U+FEFF adds three bytes in UTF-8, and it stays in the reported name.
        QTest::newRow("on: a leading U+FEFF stays in the name told")
            << QChar(0xFEFF) + e128 << "on" << int(ZipResult::Ok) << QStringList{"ok", "zz"}
            << QStringList{QChar(0xFEFF) + e128};
    }
    void longNamesLeftOutOnlyWhenAsked()
    {
        QFETCH(QString, name);
        QFETCH(QString, mode);
        QFETCH(int, result);
        QFETCH(QStringList, written);
        QFETCH(QStringList, leftOut);
        QTemporaryDir root;
        const QString archive = root.filePath(QStringLiteral("long.zip"));
        QVERIFY(pythonZip(archive, QStringLiteral("add('ok', b'1')\nadd('sub/%1', b'2')\nadd('zz', b'3')\n")
                                       .arg(name)));
        const QString out = root.filePath(QStringLiteral("out"));
        UnzipControl unzip;
        unzip.reset();
        unzip.setLeaveOutLongNames(mode != QLatin1String("off"));
        if (mode == QLatin1String("on, then reset"))
            unzip.reset();
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = out;
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), result);
        QStringList got = folderEntries(out);
        // Both lists are sorted, so only the set of names is compared.
        got.sort();
        written.sort();
        QCOMPARE(got, written);
        QCOMPARE(unzip.leftOutNames(), leftOut);
        if (written.contains(QStringLiteral("zz")))
            QCOMPARE(readFile(out + QStringLiteral("/zz")), QByteArray("3"));
    }

    // A failed add names the item it failed on, so that a caller can tell the user which file
    // to look at; a success and a reset name none.
    void failedItemIsNamed()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept"));
        // The missing file's name holds quotes and a blank, so getting it back also checks that
        // quotedItem and splitItemList round-trip such a path.
        const QString missing = dir.filePath(QStringLiteral("missing \"one\""));
        writeFile(kept, "1");
        ZipControl zip;
        zip.reset();
        zip.props.ZIPFile = dir.filePath(QStringLiteral("a.zip"));
        zip.props.NoDirectoryNamesFlag = true;
        zip.props.ItemList = ZipControl::quotedItem(kept) + QLatin1Char(' ') + ZipControl::quotedItem(missing);
        // ZipControl::add checks every item before it opens the archive. "kept" passes and the
        // missing file fails, so failedItem names the second item.
        QCOMPARE(zip.run(ZipControl::ActionAdd), int(ZipResult::SourceFileFailed));
        QCOMPARE(zip.failedItem(), missing);
        // run clears failedItem before each action, so a later successful run on the same control
        // reports none.
        zip.props.ItemList = ZipControl::quotedItem(kept);
        QCOMPARE(zip.run(ZipControl::ActionAdd), int(ZipResult::Ok));
        QCOMPARE(zip.failedItem(), QString());
        // failed starts out non-empty, which shows that create overwrites it on failure and clears
        // it on success.
        QString failed = QStringLiteral("stale");
        QCOMPARE(ZipArchive::create(dir.filePath(QStringLiteral("b.zip")), {kept, missing}, 9, QString(), &failed),
                 int(ZipResult::SourceFileFailed));
        QCOMPARE(failed, missing);
        QCOMPARE(ZipArchive::create(dir.filePath(QStringLiteral("b.zip")), {kept}, 9, QString(), &failed),
                 int(ZipResult::Ok));
        QCOMPARE(failed, QString());
    }

    void notAnArchive()
    {
        QTemporaryDir dir;
        const QString bogus = dir.filePath(QStringLiteral("bogus.zip"));
        writeFile(bogus, "this is not a zip archive");
        QStringList names;
        // Plain text and a missing path both give ArchiveOpenFailed, from list and from extractAll
        // alike.
        QCOMPARE(ZipArchive::list(bogus, names), int(ZipResult::ArchiveOpenFailed));
        QCOMPARE(ZipArchive::extractAll(bogus, dir.filePath(QStringLiteral("out"))),
                 int(ZipResult::ArchiveOpenFailed));
        QCOMPARE(ZipArchive::extractAll(dir.filePath(QStringLiteral("missing.zip")), dir.path()),
                 int(ZipResult::ArchiveOpenFailed));
    }

    // A control used with a password and reset writes and reads plain archives afterwards.
    void resetClearsTheLastOperation()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("one")), "1");
        writeFile(dir.filePath(QStringLiteral("two")), "2");
        const QString archive = dir.filePath(QStringLiteral("a.zip"));
        ZipControl zip;
        zip.reset();
        zip.props.ZIPFile = archive;
        zip.props.EncryptFlag = true;
        zip.props.EncryptCode = QStringLiteral("secret");
        zip.props.NoDirectoryNamesFlag = true;
        zip.props.ItemList = QLatin1Char('"') + dir.filePath(QStringLiteral("one")) + QLatin1Char('"');
        QCOMPARE(zip.run(ZipControl::ActionAdd), int(ZipResult::Ok));
        // Adding the archive to itself is refused by sameFile in ZipControl::add, before anything
        // is opened.
        zip.props.ItemList = QStringLiteral("\"%1\"").arg(archive);
        QCOMPARE(zip.run(ZipControl::ActionAdd), int(ZipResult::SourceFileFailed)); // never itself
        zip.reset();
        QVERIFY(zip.props.ItemList.isEmpty() && zip.props.ZIPFile.isEmpty() &&
                zip.props.EncryptCode.isEmpty());
        QVERIFY(!zip.props.EncryptFlag && !zip.props.NoDirectoryNamesFlag);
        QCOMPARE(zip.props.CompressionFactor, 5);
        QCOMPARE(zip.errorCode(), 0);
        zip.props.ZIPFile = archive;
        zip.props.NoDirectoryNamesFlag = true;
        zip.props.ItemList = QLatin1Char('"') + dir.filePath(QStringLiteral("two")) + QLatin1Char('"');
        // The same archive gains "two" with reset settings, so it is stored unencrypted next to
        // the encrypted "one", and zipinfo must show one of each.
        QCOMPARE(zip.run(ZipControl::ActionAdd), int(ZipResult::Ok));
        const QByteArray info = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-v"), archive}).out;
        QCOMPARE(info.count("security status:                           encrypted"), 1);
        QCOMPARE(info.count("security status:                           not encrypted"), 1);

        UnzipControl unzip;
        unzip.reset();
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = dir.filePath(QStringLiteral("out"));
        unzip.props.DecryptFlag = true;
        unzip.props.DecryptCode = QStringLiteral("secret");
        unzip.props.UnZIPIndex = 0;
        // Index 0 is "one", extracted with the password.
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Ok));
        QCOMPARE(folderEntries(unzip.props.Destination), QStringList{QStringLiteral("one")});
        unzip.reset();
        QVERIFY(unzip.props.ZIPFile.isEmpty() && unzip.props.DecryptCode.isEmpty() &&
                !unzip.props.DecryptFlag);
        // After reset, UnZIPIndex is -1 and the next run extracts every entry, which is why it
        // trips over "one".
        QVERIFY(unzip.props.NoDirectoryNamesFlag);
        QCOMPARE(unzip.props.UnZIPIndex, -1);
        QCOMPARE(unzip.props.errorCode, 0);
        unzip.props.ZIPFile = archive;
        unzip.props.Destination = dir.filePath(QStringLiteral("out2"));
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::WrongPassword)); // "one" needs it
        // The failed run leaves the folder empty, even though "two" needs no password.
        QVERIFY(folderEntries(unzip.props.Destination).isEmpty());
        unzip.props.UnZIPIndex = 1;
        QCOMPARE(unzip.run(UnzipControl::ActionExtract), int(ZipResult::Ok));
        QCOMPARE(folderEntries(unzip.props.Destination), QStringList{QStringLiteral("two")});
        unzip.props.UnZIPIndex = 2;
        // The archive has only indexes 0 and 1.
        QCOMPARE(unzip.run(UnzipControl::ActionEntryInfo), int(ZipResult::IndexOutOfRange));
    }

    void itemListSplitting_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("items");
        // Blanks separate items, and blanks around the list are dropped.
        QTest::newRow("quoted and bare") << "\"/a b/c\" \"/d\" /e  " << QStringList{"/a b/c", "/d", "/e"};
        // An empty quoted item is removed, so the result is empty.
        QTest::newRow("empty quotes") << "  \"\" " << QStringList{};
        // Inside quotes a doubled quote is one quote of the path.
        QTest::newRow("doubled quote inside")
            << "\"/x/Casa \"\"nuova\"\".prj\" \"/y\"" << QStringList{"/x/Casa \"nuova\".prj", "/y"};
        // "/x/" is followed by a doubled quote, which gives one quote, then q, then another
        // doubled quote, and the last quote closes the item: /x/"q".
        QTest::newRow("quotes at both ends of a name") << "\"/x/\"\"q\"\"\" " << QStringList{"/x/\"q\""};
        QTest::newRow("a quote alone") << "\"/x/\"\"\"" << QStringList{"/x/\""};
        // Two doubled quots in a row give two quotes, so the path is /x/a""b.
        QTest::newRow("two quotes in a row") << "\"/x/a\"\"\"\"b\"" << QStringList{"/x/a\"\"b"};
        // Without a closing quote the item runs to the end of the list, blank included.
        QTest::newRow("no closing quote") << "\"/x/a b" << QStringList{"/x/a b"};
    }
    void itemListSplitting()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, items);
        QCOMPARE(ZipControl::splitItemList(list), items);
    }

    // Names with double quotes go into the archive under their own names and come back byte for
    // byte, through Info-ZIP and through our own reader. An archive of a name as long as the file
    // system allows is written and replaced as any other, and nothing is left beside it.
    void quotesInNamesRoundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("archiveName");
        const QString quoted = QStringLiteral("Casa \"nuova\".rsj");
        QTest::newRow("plain") << QString() << quoted;
        QTest::newRow("password") << QStringLiteral("VANTOLDQ") << quoted;
        // 125 two-byte letters plus "a.rsj" come to 250 + 5 = 255 bytes, the longest file name
        // allowed, and create's temporary sibling must still fit beside it.
        QTest::newRow("archive name of 255 bytes")
            << QStringLiteral("VANTOLDQ") << QString(125, QChar(0xE8)) + QStringLiteral("a.rsj");
    }
    void quotesInNamesRoundTrip()
    {
        QFETCH(QString, password);
        QFETCH(QString, archiveName);
        QTemporaryDir src, out;
        // The names put quotes at both ends, alone, doubled and among blanks, which are the cases
        // splitItemList has to undo.
        const QStringList names{QStringLiteral("Casa \"nuova\".prj"),
                                QStringLiteral("\"q\""),
                                QStringLiteral("\""),
                                QStringLiteral("a\"\"b"),
                                QStringLiteral(" \"x\" "),
                                QStringLiteral("plain.rsx")};
        QStringList files;
        for (int i = 0; i < names.size(); ++i) {
            files << src.filePath(names[i]);
            QVERIFY(writeFile(files.last(), randomBytes(500 + 100 * i, quint32(20 + i))));
        }
        const QString archive = out.filePath(archiveName);
        // The earlier file at the archive path must be replaced, not added to, so listing gives
        // only the new names.
        QVERIFY(writeFile(archive, "an earlier archive"));
        QCOMPARE(ZipArchive::create(archive, files, 9, password), int(ZipResult::Ok));
        // Only the archive remains; no temporary sibling is left.
        QCOMPARE(folderEntries(out.path()), QStringList{archiveName});
        QStringList listed;
        QCOMPARE(ZipArchive::list(archive, listed), int(ZipResult::Ok));
        QCOMPARE(listed, names);
        QTemporaryDir ours, infoZip;
        QCOMPARE(ZipArchive::extractAll(archive, ours.path(), password), int(ZipResult::Ok));
        compareFolders(src.path(), ours.path());
        QStringList pw;
        if (!password.isEmpty())
            pw << QStringLiteral("-P") << password;
        const auto x =
            runTool(QStringLiteral("unzip"),
                    pw + QStringList{QStringLiteral("-q"), archive, QStringLiteral("-d"), infoZip.path()});
        QVERIFY2(x.exitCode == 0, x.out + x.err);
        compareFolders(src.path(), infoZip.path());
    }

    // Names without quotes give the item list they always gave: the same entries and bytes as an
    // archive made from a list written by hand.
    void namesWithoutQuotesKeepTheirArchive()
    {
        QTemporaryDir src, out;
        QStringList files = writeSamples(src.path());
        // A name with blanks and single quotes but no double quote gives the same quoted item
        // whether create's quoted() builds it or it is written by hand.
        files << src.filePath(QStringLiteral("a b 'c'.txt"));
        QVERIFY(writeFile(files.last(), "blanks and single quotes"));
        const QString viaCreate = out.filePath(QStringLiteral("create.zip"));
        QCOMPARE(ZipArchive::create(viaCreate, files, 9), int(ZipResult::Ok));
        ZipControl zip;
        zip.reset();
        zip.props.ZIPFile = out.filePath(QStringLiteral("control.zip"));
        zip.props.CompressionFactor = 9;
        zip.props.NoDirectoryNamesFlag = true;
        for (const QString &f : files)
            zip.props.ItemList += QLatin1Char('"') + f + QStringLiteral("\" ");
        QCOMPARE(zip.run(ZipControl::ActionAdd), int(ZipResult::Ok));
        // Comparing the whole files covers entry names, order, options and data in one check.
        QCOMPARE(readFile(viaCreate), readFile(zip.props.ZIPFile));
    }
};

// QTEST_GUILESS_MAIN runs the test class under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestZip)
#include "tst_zip.moc"
