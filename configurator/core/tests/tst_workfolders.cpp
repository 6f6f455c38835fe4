/*
 * Tests the work-folder helpers under a temporary home. createTmpFolder makes an owner-only
 * folder, or empties the files of one left behind. tmpFolderPath returns the folder's path under
 * home, and ClearTmpFolder removes either the files or the whole folder.
 */
#include "configurator/core/WorkFolders.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

class TestWorkFolders : public QObject
{
    Q_OBJECT
private slots:
    void createMakesAPrivateFolder()
    {
        // TempHome gives each test its own home; home.file() names the paths the helpers are
        // expected to use there.
        TestSupport::TempHome home;
        createTmpFolder(QStringLiteral("system"));
        const QFileInfo info(home.file(QStringLiteral("system")));
        QVERIFY(info.isDir());
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st), 0);
        // Masking with 0777 keeps only the permission bits; 0700 means read, write and search for
        // the owner alone.
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(tmpFolderPath(QStringLiteral("tmpFW")), home.file(QStringLiteral("tmpFW")));
    }

    // A folder left by a crashed run: its files go, the folder and its subfolders stay.
    void createEmptiesALeftOverFolder()
    {
        TestSupport::TempHome home;
        const QString sys = home.file(QStringLiteral("system"));
        QVERIFY(QDir().mkpath(sys + QStringLiteral("/sub")));
        QVERIFY(TestSupport::writeFile(sys + QStringLiteral("/conf.xml"), "x"));
        QVERIFY(TestSupport::writeFile(sys + QStringLiteral("/noext"), "x"));
        QVERIFY(TestSupport::writeFile(sys + QStringLiteral("/.hidden"), "x"));
        QVERIFY(TestSupport::writeFile(sys + QStringLiteral("/sub/inner.txt"), "x"));
        createTmpFolder(QStringLiteral("system"));
        // Listing hidden entries as well makes sure dot files went along with the others.
        QCOMPARE(QDir(sys).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QFileInfo::exists(sys + QStringLiteral("/sub/inner.txt")));
    }

    void clearKeepsReadOnlyFilesUnlessTheFolderGoes()
    {
        TestSupport::TempHome home;
        const QString fw = home.file(QStringLiteral("tmpFW"));
        QVERIFY(QDir().mkpath(fw));
        QVERIFY(TestSupport::writeFile(fw + QStringLiteral("/locked.img"), "x"));
        QVERIFY(TestSupport::writeFile(fw + QStringLiteral("/info.txt"), "x"));
        // Owner-read-only makes the file survive a clear that keeps the folder, but not one that
        // removes it.
        QFile::setPermissions(fw + QStringLiteral("/locked.img"), QFileDevice::ReadOwner);
        // With false the deletable files go and the folder stays; with true the folder goes with
        // everything in it.
        ClearTmpFolder(QStringLiteral("tmpFW"), false);
        QCOMPARE(QDir(fw).entryList(QDir::Files), QStringList{QStringLiteral("locked.img")});
        ClearTmpFolder(QStringLiteral("tmpFW"), true);
        QVERIFY(!QFileInfo::exists(fw));
        // A folder that is not there is no error.
        ClearTmpFolder(QStringLiteral("~tmp"), true);
        ClearTmpFolder(QStringLiteral("~tmp"), false);
    }
};

QTEST_GUILESS_MAIN(TestWorkFolders)
#include "tst_workfolders.moc"
