/*
 * Tests buildConfZip, which packs the files of a work folder under the temporary home into that
 * folder's conf.zip and returns the archive's path, or an empty string on failure. Each case fills
 * a folder with fillSystemFolder or writeFile, builds, then checks the result with Info-ZIP tools
 * (unzip -t, zipinfo -v, unzip -Z1) and by extracting and comparing bytes. The cases cover the
 * encryption and compression of every entry, rebuilding over a stale archive, the delete-first
 * flag across folders, empty or missing folders, an old archive that cannot be removed and a file
 * that cannot be opened.
 */
#include "ProjectTestArchives.h"

#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/ConfArchive.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using ProjectTestArchives::entriesOf;
using TestSupport::folderEntries;
using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;

namespace {

QString fillSystemFolder()
{
    // The "system" work folder gets three project files; the 20000-byte script is large and
    // repetitive, so deflate has real work to do.
    const QString system = ArchiveSupport::workFolder(QStringLiteral("system"));
    QDir().mkpath(system);
    writeFile(system + QStringLiteral("/conf.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<hestor/>\r\n");
    writeFile(system + QStringLiteral("/harvekscript.rsj"), QByteArray(20000, 's'));
    writeFile(system + QStringLiteral("/scen1.spt"), "10 *1*1*12##\r\n");
    return system;
}

} // namespace

class TestConfZip : public QObject
{
    Q_OBJECT
private slots:
    // Also a file whose name holds double quotes.
    void archivesEveryFileEncrypted_data()
    {
        QTest::addColumn<QString>("extra"); // a further file of the folder, or ""
        QTest::newRow("the project's files") << QString();
        QTest::newRow("a name with double quotes") << QStringLiteral("nota \"1\".txt");
    }
    void archivesEveryFileEncrypted()
    {
        QFETCH(QString, extra);
        TestSupport::TempHome home;
        const QString system = fillSystemFolder();
        QStringList names{QStringLiteral("conf.xml"), QStringLiteral("harvekscript.rsj"),
                          QStringLiteral("scen1.spt")};
        // The extra file joins the expected names, sorted again because both entriesOf and the
        // folder listing are compared as sorted lists.
        if (!extra.isEmpty()) {
            QVERIFY(writeFile(system + QLatin1Char('/') + extra, "extra\r\n"));
            names << extra;
            names.sort();
        }
        // The archive lands inside the folder it packs, so the folder must not pack its own
        // conf.zip.
        const QString archive = buildConfZip(QStringLiteral("system"), true);
        QCOMPARE(archive, system + QStringLiteral("/conf.zip"));

        // unzip -t with the project password checks every entry's CRC; a wrong password or damaged
        // data gives a nonzero exit, and the output is shown on failure.
        const auto test = runTool(QStringLiteral("unzip"), {QStringLiteral("-P"), QStringLiteral("quorvel"),
                                                            QStringLiteral("-t"), archive});
        QVERIFY2(test.exitCode == 0, test.out + test.err);
        const QByteArray info = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-v"), archive}).out;
        // Each zipinfo -v count must equal the number of files, so a single entry that is stored
        // or unencrypted fails the check.
        QCOMPARE(info.count("security status:                           encrypted"), names.size());
        QCOMPARE(info.count("compression method:                             deflated"), names.size());
        QCOMPARE(info.count("compression sub-type (deflation):               normal"),
                 names.size()); // level 5
        // The entry list equals the file list exactly, so conf.zip was not packed into itself.
        QCOMPARE(entriesOf(archive), names);

        QTemporaryDir out;
        QCOMPARE(runTool(QStringLiteral("unzip"),
                         {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("quorvel"), archive,
                          QStringLiteral("-d"), out.path()})
                     .exitCode,
                 0);
        // Extracting and comparing names and bytes proves each entry decrypts back to its source
        // file.
        QCOMPARE(folderEntries(out.path()), names);
        for (const QString &name : folderEntries(out.path()))
            QCOMPARE(readFile(out.filePath(name)), readFile(system + QLatin1Char('/') + name));
    }

    // Whatever lies in the folder, every build starts a new archive: an old one is neither
    // added to nor archived.
    void everyBuildStartsAfresh_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::newRow("delete-first on") << true;
        QTest::newRow("delete-first off") << false;
    }
    void everyBuildStartsAfresh()
    {
        QFETCH(bool, deleteFirst);
        TestSupport::TempHome home;
        const QString system = fillSystemFolder();
        const QString other = ArchiveSupport::workFolder(QStringLiteral("other"));
        QDir().mkpath(other);
        writeFile(other + QStringLiteral("/stale.txt"), "old");
        // A real archive holding stale.txt is built in another folder and moved in as the stale
        // conf.zip; if the build added to it, stale.txt would show in the entries.
        QVERIFY(!buildConfZip(QStringLiteral("other"), false).isEmpty());
        QFile::rename(other + QStringLiteral("/conf.zip"),
                      system + QStringLiteral("/conf.zip")); // a stale archive

        const QString archive = buildConfZip(QStringLiteral("system"), deleteFirst);
        QVERIFY(!archive.isEmpty());
        // A second build over the first one's conf.zip must still leave only the three sources in
        // the archive.
        QVERIFY(!buildConfZip(QStringLiteral("system"), deleteFirst).isEmpty());
        QCOMPARE(entriesOf(archive),
                 (QStringList{QStringLiteral("conf.xml"), QStringLiteral("harvekscript.rsj"),
                              QStringLiteral("scen1.spt")}));
        // Whichever way deleteFirst is set, the folder ends with the sources and one conf.zip,
        // with no leftover temporary files beside it.
        QCOMPARE(folderEntries(system),
                 (QStringList{QStringLiteral("conf.xml"), QStringLiteral("conf.zip"),
                              QStringLiteral("harvekscript.rsj"), QStringLiteral("scen1.spt")}));
    }

    void otherFolderWithDeleteFirstAlsoRemovesTheWorkingCopysArchive()
    {
        TestSupport::TempHome home;
        fillSystemFolder();
        const QString systemZip = buildConfZip(QStringLiteral("system"), false);
        QVERIFY(QFileInfo::exists(systemZip));
        const QString other = ArchiveSupport::workFolder(QStringLiteral("other"));
        QDir().mkpath(other);
        writeFile(other + QStringLiteral("/a.txt"), "a");
        // Building "other" with deleteFirst on also deletes the system folder's conf.zip, even
        // though only "other" is packed.
        const QString archive = buildConfZip(QStringLiteral("other"), true);
        QCOMPARE(archive, other + QStringLiteral("/conf.zip"));
        QVERIFY(!QFileInfo::exists(systemZip));
        QCOMPARE(entriesOf(archive), QStringList{QStringLiteral("a.txt")});
    }

    void nothingToArchive()
    {
        TestSupport::TempHome home;
        // A folder that does not exist yields an empty path.
        QCOMPARE(buildConfZip(QStringLiteral("missing"), true), QString());
        const QString empty = ArchiveSupport::workFolder(QStringLiteral("empty"));
        QDir().mkpath(empty);
        // An empty folder yields no archive and gains no file.
        QCOMPARE(buildConfZip(QStringLiteral("empty"), true), QString());
        QVERIFY(folderEntries(empty).isEmpty());
        // A folder holding only an old archive has nothing to send either.
        writeFile(empty + QStringLiteral("/conf.zip"), "old");
        // The old conf.zip is removed and no new one is written, so the folder ends empty.
        QCOMPARE(buildConfZip(QStringLiteral("empty"), true), QString());
        QVERIFY(folderEntries(empty).isEmpty());
    }

    void anOldArchiveThatCannotBeRemovedFailsTheBuild()
    {
        TestSupport::TempHome home;
        const QString system = fillSystemFolder();
        // A directory named conf.zip stands where the archive goes and cannot be removed as a
        // file, so the build must return an empty path instead of going on.
        QVERIFY(QDir().mkpath(system + QStringLiteral("/conf.zip")));
        QCOMPARE(buildConfZip(QStringLiteral("system"), true), QString());
    }

    // The second file cannot be added (its path is too long to open) after the first one went
    // in: the build fails as a whole and leaves no archive.
    void aFailedAddFailsTheWholeBuild()
    {
        TestSupport::TempHome home;
        // Appends 200-character folder names until the path reaches 3900 characters, then trims it
        // to exactly 3900. The work folder is then 3907 characters long, and adding "/" plus the
        // 221-character name gives 4129, past the 4096 limit, while a.txt still fits.
        QString deep = home.path();
        while (deep.size() < 3900)
            deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        deep.truncate(3900);
        QVERIFY(QDir().mkpath(deep + QStringLiteral("/system")));
        // The home now points at the deep folder, and the next comparison confirms that workFolder
        // resolves under it.
        qputenv("ZEKV510_HOME", QFile::encodeName(deep));
        const QString system = ArchiveSupport::workFolder(QStringLiteral("system"));
        QCOMPARE(system, deep + QStringLiteral("/system"));
        const QString longName = QStringLiteral("b") + QString(220, QLatin1Char('x'));
        const QString previous = QDir::currentPath();
        // The files are written by relative path from inside the folder, because the long name's
        // absolute path is too long to use.
        QVERIFY(QDir::setCurrent(system));
        writeFile(QStringLiteral("a.txt"), "first");
        // This shows that a.txt alone builds, so the later failure comes from the long name and
        // not from the deep path.
        const bool firstAloneBuilds = !buildConfZip(QStringLiteral("system"), true).isEmpty();
        writeFile(longName, "second");
        const QString archive = buildConfZip(QStringLiteral("system"), true);
        // Listed before cleanup: only the two sources remain, so the first build's conf.zip was
        // deleted and no partial archive was kept.
        const QStringList left =
            QDir(QStringLiteral("."))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        // The temporary folder cannot remove the long name itself, so the test deletes it by
        // relative path while it is still inside the folder.
        QFile::remove(longName); // too deep for the temporary folder's own clean-up
        QDir::setCurrent(previous);
        QVERIFY(firstAloneBuilds);
        QCOMPARE(archive, QString());
        QCOMPARE(left, (QStringList{QStringLiteral("a.txt"), longName}));
    }
};

QTEST_GUILESS_MAIN(TestConfZip)
#include "tst_confzip.moc"
