// The project archive writer, the current-file caption and the wait window.
#include "ProjectTestArchives.h"

#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/frmWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <unistd.h>

using ProjectTestArchives::entriesOf;
using ProjectTestArchives::password;
using TestSupport::FileSizeLimit;
using TestSupport::randomBytes;
using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;

namespace {

// The working folder whose ordinary files writeProjectArchive packs; fillWorkingCopy fills it and
// failedWrite adds to it.
QString systemFolder()
{
    return ArchiveSupport::workFolder(QStringLiteral("system"));
}

// A working copy with two project files and what must stay out of the archive: a hidden file, a
// sub-folder and a link.
void fillWorkingCopy()
{
    const QString system = systemFolder();
    QVERIFY(QDir().mkpath(system + QStringLiteral("/sub")));
    QVERIFY(writeFile(system + QStringLiteral("/conf.xml"),
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<configuratore/>\r\n"));
    // 5000 identical bytes, read back out of the archive later to show the content arrives whole.
    QVERIFY(writeFile(system + QStringLiteral("/harvekscript.rsj"), QByteArray(5000, 'r')));
    QVERIFY(writeFile(system + QStringLiteral("/.hidden"), "secret"));
    QVERIFY(writeFile(system + QStringLiteral("/sub/inner.txt"), "inner"));
    QVERIFY(QFile::link(system + QStringLiteral("/conf.xml"), system + QStringLiteral("/link.xml")));
}

// Answers the common dialog and records what it was asked.
struct DialogStub
{
    // The path handed back to the caller; left empty it acts as a cancelled dialog.
    QString answer;
    int calls = 0;
    // The last request, so a test can check its title, suggested name, filter and flags.
    PrjMngHooks::FileDialogRequest last;

    void install()
    {
        // Starts from the installed hooks so only the file dialog is replaced; the lambda captures
        // this, so the stub must outlive every call that can open the dialog, and init() resets
        // the hooks before the next test.
        PrjMngHooks::Hooks h = PrjMngHooks::hooks();
        h.fileDialog = [this](QWidget *, const PrjMngHooks::FileDialogRequest &r) {
            ++calls;
            last = r;
            return answer;
        };
        PrjMngHooks::setHooks(h);
    }
};

} // namespace

class TestProjectArchive : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // These globals persist across test functions, so each test starts with default hooks, no
        // current file, the flag clear and logging off.
        PrjMngHooks::setHooks({});
        gCurrentPrjFile.clear();
        gPrjModified = false;
        gLogEnabled = false;
        setCurrentFile(QString());
    }

    void caption()
    {
        QStringList shown;
        PrjMngHooks::Hooks h;
        h.showCurrentFileCaption = [&](const QString &c) { shown << c; };
        PrjMngHooks::setHooks(h);

        // A path of only spaces counts as no file.
        setCurrentFile(QStringLiteral("  "));
        QCOMPARE(currentFileCaption(), QStringLiteral("Progetto non ancora salvato"));
        // Setting the flag twice announces the starred caption once, as the recorded list shows.
        setPrjModified();
        setPrjModified();
        QCOMPARE(currentFileCaption(), QStringLiteral("Progetto non ancora salvato *"));
        QVERIFY(isPrjModified());
        // A new current file shows its path without the marker even though the flag stays set.
        setCurrentFile(QStringLiteral("/home/u/casa.wwz"));
        QCOMPARE(getCurrentFile(), QStringLiteral("/home/u/casa.wwz"));
        QCOMPARE(currentFileCaption(), QStringLiteral("File: /home/u/casa.wwz"));
        QVERIFY(isPrjModified()); // the flag is not touched by a new current file
        // Clearing twice sends no further caption: the list holds exactly the three captions seen.
        clearPrjModified();
        clearPrjModified();
        QVERIFY(!isPrjModified());
        QCOMPARE(shown, (QStringList{"Progetto non ancora salvato", "Progetto non ancora salvato *",
                                     "File: /home/u/casa.wwz"}));
        // Passing 1 does not turn advanced mode on.
        setAdvancedMode(1);
        QVERIFY(!isAdvancedMode());
    }

    // Only the ordinary files of the working copy go in, encrypted, level 9, under bare names;
    // a file at the path is replaced without a dialog and none of its entries survive.
    void archiveContent()
    {
        TestSupport::TempHome home;
        fillWorkingCopy();
        DialogStub dialog;
        dialog.install();
        const QString target = home.file(QStringLiteral("casa.wwz"));
        QVERIFY(writeFile(home.file(QStringLiteral("old.txt")), "old"));
        // zip builds a real archive at the target first, so the path names an existing file of the
        // same kind.
        QCOMPARE(runTool(QStringLiteral("zip"),
                         {QStringLiteral("-q"), target, home.file(QStringLiteral("old.txt"))})
                     .exitCode,
                 0);
        setPrjModified();

        QString path = target;
        bool cancelled = false;
        // path and cancelled are outputs: path receives the file written and cancelled reports a
        // dismissed dialog.
        QVERIFY(writeProjectArchive(path, QStringLiteral("Casa"), cancelled));

        QCOMPARE(dialog.calls, 0);
        QVERIFY(!cancelled);
        QCOMPARE(path, target);
        QCOMPARE(entriesOf(target), (QStringList{"conf.xml", "harvekscript.rsj"}));
        // unzip -t with the password checks that every entry decrypts and passes its integrity
        // check; the tool output is shown if not.
        const auto test = runTool(QStringLiteral("unzip"),
                                  {QStringLiteral("-P"), password(), QStringLiteral("-t"), target});
        QVERIFY2(test.exitCode == 0, test.out + test.err);
        const QByteArray info = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-v"), target}).out;
        // zipinfo -v prints one block per entry, so a count of 2 means both entries are encrypted
        // and both use maximum deflation.
        QCOMPARE(info.count("security status:                           encrypted"), 2);
        QCOMPARE(info.count("compression sub-type (deflation):               maximum"), 2); // level 9
        const auto content =
            runTool(QStringLiteral("unzip"), {QStringLiteral("-P"), password(), QStringLiteral("-p"), target,
                                              QStringLiteral("harvekscript.rsj")});
        QCOMPARE(content.out, QByteArray(5000, 'r'));
        // A successful write clears the modified flag and makes the archive the current file.
        QVERIFY(!isPrjModified());
        QCOMPARE(getCurrentFile(), target);
        QCOMPARE(currentFileCaption(), QStringLiteral("File: ") + target);
        // No temporary file is left beside the archive.
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("*casa*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("casa.wwz")});
    }

    // Without a file at the path the save dialog asks; its answer becomes the path.
    void dialog_data()
    {
        QTest::addColumn<QString>("current");
        QTest::newRow("never saved") << "";
        QTest::newRow("deleted outside") << "gone.wwz";
        QTest::newRow("a folder") << "folder.wwz";
    }
    void dialog()
    {
        QFETCH(QString, current);
        TestSupport::TempHome home;
        fillWorkingCopy();
        // folder.wwz exists as a directory, so its row has a path naming something that is not a
        // file.
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("folder.wwz"))));
        DialogStub stub;
        stub.answer = home.file(QStringLiteral("chosen.wwz"));
        stub.install();

        // The empty row passes no path at all; the others name a missing file or the directory.
        QString path = current.isEmpty() ? QString() : home.file(current);
        bool cancelled = false;
        QVERIFY(writeProjectArchive(path, QStringLiteral("Villa Rossi"), cancelled));

        QCOMPARE(stub.calls, 1);
        QVERIFY(stub.last.save);
        QCOMPARE(stub.last.title, QStringLiteral("Salva Progetto"));
        // The suggested name is the project name plus .wwz; the flags value is compared as a plain
        // number.
        QCOMPARE(stub.last.fileName, QStringLiteral("Villa Rossi.wwz"));
        QCOMPARE(stub.last.filter, QStringLiteral("File progetto (*.wwz)|*.wwz"));
        QCOMPARE(stub.last.flags, 2054);
        // The dialog's answer replaces the caller's path and is where the archive is written.
        QCOMPARE(path, stub.answer);
        QCOMPARE(entriesOf(path), (QStringList{"conf.xml", "harvekscript.rsj"}));
    }

    void dialogCancelled()
    {
        TestSupport::TempHome home;
        fillWorkingCopy();
        DialogStub stub; // answers nothing
        stub.install();
        setCurrentFile(QString());
        setPrjModified();

        QString path;
        bool cancelled = false;
        // An empty answer makes the call fail with cancelled set, leaving the path, the flag and
        // the starred caption as they were.
        QVERIFY(!writeProjectArchive(path, QStringLiteral("Casa"), cancelled));
        QVERIFY(cancelled);
        QVERIFY(path.isEmpty());
        QVERIFY(isPrjModified());
        QCOMPARE(currentFileCaption(), QStringLiteral("Progetto non ancora salvato *"));
    }

    // A failed write leaves the previous archive byte for byte, the flag set, the current file
    // as it was, and a log line.
    void failedWrite_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only folder") << "chmod";
        QTest::newRow("folder is a regular file") << "under file";
        QTest::newRow("target is a folder") << "folder";
        QTest::newRow("disk refuses the write") << "size limit";
    }
    void failedWrite()
    {
        QFETCH(QString, how);
        // Root ignores permission bits, so only the chmod row is skipped for it.
        if (how == QLatin1String("chmod") && geteuid() == 0)
            QSKIP("permission bits do not stop root; the other rows fail the write for root as well");
        TestSupport::TempHome home;
        // Logging is on so the failure leaves a line to find at the end.
        gLogEnabled = true;
        fillWorkingCopy();
        // Large and incompressible, so the archive is much bigger than anything else written.
        QVERIFY(writeFile(systemFolder() + QStringLiteral("/noise.bin"), randomBytes(400000, 1)));
        const QString folder = home.file(QStringLiteral("projects"));
        QVERIFY(QDir().mkpath(folder));
        const QString previous = folder + QStringLiteral("/casa.wwz");
        DialogStub stub;
        stub.answer = previous;
        stub.install();
        {
            QString p = previous;
            bool c = false;
            QVERIFY(writeProjectArchive(p, QStringLiteral("Casa"), c));
        }
        const QByteArray before = readFile(previous);
        setCurrentFile(previous);
        setPrjModified();

        // With an empty answer any unexpected dialog would report a cancel, which the checks
        // reject.
        stub.answer.clear();
        QString path = previous;
        bool cancelled = false;
        bool written = true;
        if (how == QLatin1String("chmod")) {
            // Read and search only, so no file can be created in the folder; the rights are
            // restored straight after the call, before any check can return early.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            written = writeProjectArchive(path, QStringLiteral("Casa"), cancelled);
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else if (how == QLatin1String("under file")) {
            QVERIFY(writeFile(home.file(QStringLiteral("plain")), "x"));
            path.clear();
            // The answer lies below a regular file, so its folder cannot exist.
            stub.answer = home.file(QStringLiteral("plain/casa.wwz"));
            written = writeProjectArchive(path, QStringLiteral("Casa"), cancelled);
        } else if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(home.file(QStringLiteral("dir.wwz"))));
            path.clear();
            stub.answer = home.file(QStringLiteral("dir.wwz"));
            written = writeProjectArchive(path, QStringLiteral("Casa"), cancelled);
            // The directory in the way must survive the failed write.
            QVERIFY(QFileInfo(stub.answer).isDir());
        } else {
            // A limit of 100000 bytes is well under the archive holding 400000 random bytes, so
            // the write is refused part way.
            const FileSizeLimit limit(100000);
            written = writeProjectArchive(path, QStringLiteral("Casa"), cancelled);
        }

        QVERIFY(!written);
        QVERIFY(!cancelled);
        // The earlier archive must be byte for byte as before, and the listing below allows no
        // temporary or partial file beside it.
        QCOMPARE(readFile(previous), before);
        QVERIFY(isPrjModified());
        QCOMPARE(getCurrentFile(), previous);
        QCOMPARE(currentFileCaption(), QStringLiteral("File: ") + previous + QStringLiteral(" *"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("casa.wwz")});
        // Today's log file must hold the save error message.
        const QByteArray log = readFile(Log::pathFor(QDate::currentDate()));
        QVERIFY(log.contains("Errore nel salvataggio del file di progetto: "));
    }

    void waitWindow()
    {
        QWidget mainWindow;
        QWidget wizard;
        mainWindow.show();
        wizard.show();
        QList<bool> panels;
        PrjMngHooks::Hooks h;
        // The two hooks record what the wait window does to the main window and the panels.
        h.mainWindow = [&] { return &mainWindow; };
        h.setPanelsVisible = [&](bool v) { panels << v; };
        PrjMngHooks::setHooks(h);

        // Showing over mainWindow disables it, hides the panels once, sets a wait cursor and opens
        // exactly one wait window.
        showWaitWindow(QStringLiteral("Caricamento progetto in corso . . . "), &mainWindow, true);
        QVERIFY(!mainWindow.isEnabled());
        QCOMPARE(panels, QList<bool>{false});
        QCOMPARE(waitWindowText(), QStringLiteral("Caricamento progetto in corso . . . "));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        const QList<frmWait *> windows = [] {
            QList<frmWait *> found;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *wait = qobject_cast<frmWait *>(w))
                    found << wait;
            return found;
        }();
        QCOMPARE(windows.size(), qsizetype(1));
        // The label keeps its fixed text; the text passed in is what waitWindowText reports.
        QCOMPARE(windows[0]->Label1->text(), QStringLiteral("Attendere . . ."));

        // A second notice over another owner gives the first one back.
        showWaitWindow(QStringLiteral("Conversione"), &wizard, false);
        QVERIFY(mainWindow.isEnabled());
        QVERIFY(!wizard.isEnabled());
        QCOMPARE(panels, (QList<bool>{false, true}));
        QCOMPARE(waitWindowText(), QStringLiteral("Conversione"));

        // Hiding re-enables the current owner, forgets the text and leaves no override cursor,
        // although two shows preceded it.
        hideWaitWindow(true);
        QVERIFY(wizard.isEnabled());
        QVERIFY(waitWindowText().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        hideWaitWindow(true); // a second hide changes nothing
        QCOMPARE(panels, (QList<bool>{false, true}));

        // A null owner is accepted; the text is still tracked.
        showWaitWindow(QStringLiteral("x"), nullptr, true);
        QCOMPARE(waitWindowText(), QStringLiteral("x"));
        hideWaitWindow(false);
        QVERIFY(waitWindowText().isEmpty());
    }

    void dialogFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // Pipe-separated description and pattern pairs become a ';;'-separated Qt filter; the
        // pattern in the description is rebuilt from the pattern field, dropping the stray space,
        // and ';'-separated patterns become one space-separated list in parentheses.
        QTest::newRow("open") << "File progetto (*.wwz)|*.wwz|File progetto Harvek (*.wws)|*.wws"
                              << "File progetto (*.wwz);;File progetto Harvek (*.wws)";
        QTest::newRow("misspelt description") << "Project file (*. wwz)|*.wwz"
                                              << "Project file (*.wwz)";
        QTest::newRow("two patterns") << "Files|*.a;*.b"
                                      << "Files (*.a *.b)";
    }
    void dialogFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(PrjMngHooks::dialogFilter(filter), expected);
    }
};

QTEST_MAIN(TestProjectArchive)
#include "tst_projectarchive.moc"
