// Opening, upgrading and saving projects against Info-ZIP archives.
#include "ProjectTestArchives.h"

#include "configurator/core/EditorLaunch.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/DBXConfigManager.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/OldProjectConverter.h"
#include "configurator/project/PlantImport.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using ProjectTestArchives::entriesOf;
using ProjectTestArchives::password;
using TestSupport::FileSizeLimit;
using TestSupport::randomBytes;
using TestSupport::readFile;
using TestSupport::runTool;
using TestSupport::writeFile;

namespace {

using Entries = QList<QPair<QString, QByteArray>>;
using Snapshot = QMap<QString, QByteArray>;

// Root of the test data folder, fixed at build time by KV_TEST_DATA; dataFile() reads every
// reference file relative to it.
const QString kData = QStringLiteral(KV_TEST_DATA);
// Folder of the fake scenario editor plugin, relative to the binary folder; the scenario tests
// point the program folder here and register Velmar20.so from it.
const QString kFakeEditorFolder = QStringLiteral(KV_BIN_DIR "/../tests/editorplugin");

// Reads one reference file by its bare name, e.g. "kv510_conf.xml" becomes KV_TEST_DATA +
// "/kv510_conf.xml".
QByteArray dataFile(const QString &name)
{
    return readFile(kData + QLatin1Char('/') + name);
}

QByteArray villaConf()
{
    return dataFile(QStringLiteral("villa_conf.xml"));
}

// Goes through ArchiveSupport so the tests look at the very folders the code under test unpacks
// into: "system" holds the open project's working copy and "~tmp" is the folder an upgrade works
// in.
QString workFolder(const QString &name)
{
    return ArchiveSupport::workFolder(name);
}

// An archive made by Info-ZIP from the entries (names may hold one folder level).
bool makeArchive(const QString &target, const Entries &entries, const QString &pw = password())
{
    // The entries are written under a temporary folder that is deleted when this function returns,
    // after zip has read them.
    QTemporaryDir src;
    QStringList names;
    for (const auto &[name, bytes] : entries) {
        // Creates the parent folder first so a name with one folder level, such as
        // "extra/notes.txt", can be written.
        QDir().mkpath(QFileInfo(src.filePath(name)).absolutePath());
        // Stops at the first failed write, before zip runs, so no archive is made.
        if (!writeFile(src.filePath(name), bytes))
            return false;
        names << name;
    }
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-9")};
    // An empty password makes an unencrypted archive; the default is the password the tests open
    // with, and failedOpenKeepsProject passes another one to build an archive that must be
    // refused.
    if (!pw.isEmpty())
        args << QStringLiteral("-P") << pw;
    // Names stay relative because zip runs inside the source folder, so the archive stores
    // "extra/notes.txt" with its folder part.
    args << target << names;
    const auto r = runTool(QStringLiteral("zip"), args, {}, 30000, src.path());
    // The tool's error output is printed so a failing setup can be told apart from a failing open.
    if (r.exitCode != 0)
        qWarning("zip: %s", r.err.constData());
    return r.exitCode == 0;
}

// Every entry of a folder (hidden ones too) with its bytes; folders as "<name>/".
Snapshot snapshot(const QString &folder)
{
    // Keys come back sorted because Snapshot is a QMap, so two snapshots compare equal regardless
    // of directory listing order.
    Snapshot s;
    const QFileInfoList all =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Only the top level is read; a folder gets the key "name/" with empty bytes, so only its
    // presence is compared, not its content.
    for (const QFileInfo &f : all)
        s.insert(f.isDir() ? f.fileName() + QLatin1Char('/') : f.fileName(),
                 f.isDir() ? QByteArray() : readFile(f.absoluteFilePath()));
    return s;
}

// Lists the settings files (".wws" in any letter case) of a folder, sorted so dispatch rows can be
// compared regardless of directory order.
QStringList settingsFilesIn(const QString &folder)
{
    QStringList names;
    for (const QString &n : QDir(folder).entryList(QDir::Files))
        if (n.endsWith(QStringLiteral(".wws"), Qt::CaseInsensitive))
            names << n;
    names.sort();
    return names;
}

// Stands in for the old-project converter: records its calls and writes what the real one
// writes.
struct FakeConverter
{
    QStringList calls;

    // Must run after the Fixture is built, because the fixture clears the converter when
    // constructed and again when destroyed.
    void install()
    {
        OldProjectConverter c;
        // Writes oldConf.xml into the folder it is given; the dispatch rows expect old2new to be
        // called next on that file.
        c.startConversion = [this](const QString &file, const QString &folder) {
            calls << QStringLiteral("start ") + QFileInfo(file).fileName() + QLatin1Char(' ') + folder;
            writeFile(Paths::join(workFolder(folder), QStringLiteral("oldConf.xml")), "<configuratore/>");
        };
        // Writes the reference document as conf.xml, so a converted project opens as the villa
        // project.
        c.old2new = [this](const QString &file, const QString &folder) {
            calls << QStringLiteral("old2new ") + QFileInfo(file).fileName() + QLatin1Char(' ') + folder;
            writeFile(Paths::join(workFolder(folder), QStringLiteral("conf.xml")), villaConf());
        };
        setOldProjectConverter(c);
    }
};

// A private data folder, message boxes and dialogs answered by the test, the tree hooks
// recorded, and the main window as owner.
class Fixture
{
public:
    // Puts every global back to "no project": none loaded, not modified, no current file, no
    // converter; message boxes are recorded for MsgBox::shown() and answered from
    // MsgBox::queueAnswer().
    Fixture()
    {
        MsgBox::setTestMode(true);
        MsgBox::clearShown();
        // Logging is switched on so log() can find the "[LoadPrj]" lines the tests look for.
        gLogEnabled = true;
        gProjectXml.reset();
        gPrjModified = false;
        setCurrentFile(QString());
        setOldProjectConverter({});
        // Each tree hook appends its step name to tree, so a test can compare the exact order in
        // which the open reaches them.
        PrjMngHooks::Hooks h;
        h.mainWindow = [this] { return &mainWindow; };
        h.setPanelsVisible = [this](bool v) {
            tree << (v ? QStringLiteral("panels shown") : QStringLiteral("panels hidden"));
        };
        h.initNodes = [this] { tree << QStringLiteral("initNodes"); };
        h.buildTreeView = [this] { tree << QStringLiteral("buildTreeView"); };
        // " main" is appended only when the owner passed is this fixture's window, which proves
        // the owner is passed through.
        h.recalculatePrjValidity = [this](QWidget *owner) {
            tree << QStringLiteral("recalculatePrjValidity") +
                        (owner == &mainWindow ? QStringLiteral(" main") : QString());
        };
        // Warnings collected for the firmware wizard land here instead of in a message box.
        h.addUpdateWarning = [this](const QString &t) { warnings << t; };
        // Every request is recorded; the answer is the next queued path, or an empty string when
        // none is queued, which the open and save code take as a cancelled dialog.
        h.fileDialog = [this](QWidget *, const PrjMngHooks::FileDialogRequest &r) {
            requests.append(r);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        PrjMngHooks::setHooks(h);
        // The window is shown so it can act as an owner; several tests check it is enabled again
        // once an operation has ended.
        mainWindow.show();
    }
    // Clears the hooks and converter and drops the project so nothing leaks into the next test;
    // m_home is destroyed after this body.
    ~Fixture()
    {
        PrjMngHooks::setHooks({});
        setOldProjectConverter({});
        gProjectXml.reset();
    }

    // A path inside the private temporary home, e.g. file("villa.wwz").
    QString file(const QString &name) const { return m_home.file(name); }
    QString home() const { return m_home.path(); }

    // Opens through the open dialog, as the "open" tool does.
    bool openChosen(const QString &archive)
    {
        answers << archive;
        QString path;
        QString title;
        return openProject(&mainWindow, true, path, title);
    }

    // The log is read from today's file, so the check looks only at the log written on the current
    // date.
    QByteArray log() const { return readFile(Log::pathFor(QDate::currentDate())); }

    QWidget mainWindow;
    QStringList tree;
    QStringList warnings;
    QStringList answers;
    QList<PrjMngHooks::FileDialogRequest> requests;

private:
    // Private home folder; per the comment in saveReopensIdentically it also puts the ZEKV510_HOME
    // variable back when it ends.
    TestSupport::TempHome m_home;
};

} // namespace

// Each private slot is a test and each "_data" slot feeds the test of the same name; every test
// builds its own Fixture first so the globals start empty.
class TestProjectOpen : public QObject
{
    Q_OBJECT
private slots:
    // A hand-written document zipped by Info-ZIP opens: entries land flat in the private working
    // copy, the document becomes the open project, the tree is rebuilt and the file is current.
    void infoZipArchiveOpens()
    {
        // The fixture comes first so the archive is made in its private home.
        Fixture fx;
        const QString archive = fx.file(QStringLiteral("villa.wwz"));
        // The nested "extra/notes.txt" entry checks that entries are flattened into the working
        // copy.
        QVERIFY(makeArchive(
            archive,
            {{"conf.xml", villaConf()}, {"harvekscript.rsj", "scenarios"}, {"extra/notes.txt", "notes"}}));
        // Marked modified before the open, so the later check proves a successful open clears the
        // flag.
        setPrjModified();

        QVERIFY(fx.openChosen(archive));

        // Exactly one dialog was asked for, and it was an open dialog, not a save one.
        QCOMPARE(fx.requests.size(), 1);
        QVERIFY(!fx.requests[0].save);
        QCOMPARE(fx.requests[0].title, QStringLiteral("Apri Progetto"));
        QCOMPARE(fx.requests[0].filter,
                 QStringLiteral("File progetto (*.wwz)|*.wwz|File progetto Harvek (*.wws)|*.wws"));
        // The flags are compared as a whole value exactly as the dialog request carries them.
        QCOMPARE(fx.requests[0].flags, 528388);
        QVERIFY(gProjectXml);
        QCOMPARE(gProjectXml->getProjectName(), QString::fromUtf8("Villa Rossi - citt\u00e0"));
        QCOMPARE(gProjectXml->getIPAddress(), QStringLiteral("10.0.0.35"));
        const QString system = workFolder(QStringLiteral("system"));
        // "extra/notes.txt" arrives as "notes.txt", so folder levels inside the archive are
        // dropped.
        QCOMPARE(snapshot(system).keys(), (QStringList{"conf.xml", "harvekscript.rsj", "notes.txt"}));
        QCOMPARE(readFile(system + QStringLiteral("/notes.txt")), QByteArray("notes"));
        // The working copy's document is rewritten without TABs.
        const QByteArray conf = readFile(system + QStringLiteral("/conf.xml"));
        QVERIFY(!conf.contains('\t'));
        // The rewritten document keeps the name as the single byte 0xE0 for "à", that is in
        // Latin-1.
        QVERIFY(conf.contains("<nome>Villa Rossi - citt\xe0</nome>"));
        // The working copy must have no group read, other read or other execute bits.
        QCOMPARE(QFile::permissions(system) &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        // The "~tmp" work folder is gone after a successful open.
        QVERIFY(!QFileInfo::exists(workFolder(QStringLiteral("~tmp"))));
        QCOMPARE(getCurrentFile(), archive);
        QCOMPARE(currentFileCaption(), QStringLiteral("File: ") + archive);
        QVERIFY(!isPrjModified());
        // Panels are hidden before the tree is rebuilt and shown again only after validity is
        // recalculated with the main window as owner.
        QCOMPARE(fx.tree, (QStringList{"panels hidden", "initNodes", "buildTreeView",
                                       "recalculatePrjValidity main", "panels shown"}));
        QVERIFY(fx.mainWindow.isEnabled());
        QVERIFY(MsgBox::shown().empty());
        QVERIFY(fx.log().contains("[LoadPrj] end OK!"));
    }

    // Entry names are matched without letter case; the working copy spells them as the program.
    void namesMatchWithoutCase()
    {
        Fixture fx;
        const QString archive = fx.file(QStringLiteral("upper.wwz"));
        // Upper and mixed case names must still be recognised as the project document and the
        // scenario file.
        QVERIFY(makeArchive(archive, {{"CONF.XML", villaConf()}, {"HarvekScript.RSJ", "scenarios"}}));
        QVERIFY(fx.openChosen(archive));
        QCOMPARE(snapshot(workFolder(QStringLiteral("system"))).keys(),
                 (QStringList{"conf.xml", "harvekscript.rsj"}));
    }

    // A given path opens as not yet saved.
    void givenPathOpensUnsaved()
    {
        Fixture fx;
        QString archive = fx.file(QStringLiteral("villa.wwz"));
        QVERIFY(makeArchive(archive, {{"conf.xml", villaConf()}}));
        QString title;
        // A path is given and the owner is null, so no dialog is asked for and the file does not
        // become the current file.
        QVERIFY(openProject(nullptr, true, archive, title));
        QVERIFY(fx.requests.isEmpty());
        QVERIFY(getCurrentFile().isEmpty());
        QCOMPARE(currentFileCaption(), QStringLiteral("Progetto non ancora salvato"));
    }

    // No answer is queued, so the dialog returns empty and the open fails; the given title must
    // reach the dialog unchanged and no error box or project may result.
    void openDialogCancelled()
    {
        Fixture fx;
        QString path;
        QString title = QStringLiteral("Apri file di progetto per download configurazione");
        QVERIFY(!openProject(&fx.mainWindow, true, path, title));
        QCOMPARE(fx.requests.size(), 1);
        QCOMPARE(fx.requests[0].title, title);
        QVERIFY(MsgBox::shown().empty());
        QVERIFY(!gProjectXml);
        QVERIFY(fx.mainWindow.isEnabled());
    }

    // A saved project passes Info-ZIP's test, leaves hidden files out and reopens byte for byte,
    // also under a name with double quotes and with a file of the project named with them, and
    // under a name near the file system's limit.
    void saveReopensIdentically_data()
    {
        QTest::addColumn<QString>("name");  // the saved archive's name
        QTest::addColumn<QString>("extra"); // another file of the opened project, or ""
        QTest::addColumn<QString>("data");  // a data folder of this name inside the home, or ""
        QTest::newRow("plain name") << QStringLiteral("saved.wwz") << QString() << QString();
        QTest::newRow("double quotes in the name")
            << QStringLiteral("Casa \"nuova\".wwz") << QString() << QString();
        QTest::newRow("double quotes in the name and in a file's")
            << QStringLiteral("Casa \"nuova\".wwz") << QStringLiteral("nota \"1\".txt") << QString();
        QTest::newRow("double quotes in the name and in the data folder's")
            << QStringLiteral("Casa \"nuova\".wwz") << QString() << QStringLiteral("dati \"utente\"");
        // The temporary file beside the archive has a short name of its own.
        QTest::newRow("a name of 230 bytes")
            << QString(226, QLatin1Char('v')) + QStringLiteral(".wwz") << QString() << QString();
    }
    // Opens, edits and saves the project under the row's name, checks the archive with unzip,
    // reopens it and saves once more.
    void saveReopensIdentically()
    {
        QFETCH(QString, name);
        QFETCH(QString, extra);
        QFETCH(QString, data);
        Fixture fx;
        if (!data.isEmpty()) // the fixture's home puts the variable back when it ends
            qputenv("ZEKV510_HOME", QFile::encodeName(fx.file(data)));
        const QString archive = fx.file(QStringLiteral("villa.wwz"));
        // Random bytes in the scenario file make the byte-for-byte reopen check cover binary
        // content.
        Entries entries{{"conf.xml", villaConf()}, {"harvekscript.rsj", randomBytes(3000, 1)}};
        if (!extra.isEmpty())
            entries.append({extra, randomBytes(700, 2)});
        QVERIFY(makeArchive(archive, entries));
        QVERIFY(fx.openChosen(archive));
        const QString system = workFolder(QStringLiteral("system"));
        // The IP change must survive the save and reopen.
        gProjectXml->setIPAddress(QStringLiteral("10.0.0.36"));
        setPrjModified();
        // A hidden file in the working copy must be left out of the saved archive.
        QVERIFY(writeFile(system + QStringLiteral("/.lock"), "hidden"));

        const QString saved = fx.file(name);
        // Answer for the save-as dialog asked by saveProjectAs.
        fx.answers << saved;
        QCOMPARE(saveProjectAs(&fx.mainWindow), qint32(SaveDone));

        QCOMPARE(fx.requests.size(), 2);
        QVERIFY(fx.requests[1].save);
        // The save dialog proposes the project name plus ".wwz" as the file name.
        QCOMPARE(fx.requests[1].fileName, QString::fromUtf8("Villa Rossi - citt\u00e0.wwz"));
        QCOMPARE(getCurrentFile(), saved);
        QCOMPARE(currentFileCaption(), QStringLiteral("File: ") + saved);
        QVERIFY(!isPrjModified());
        // Info-ZIP's own integrity test, with the project password, must pass on the saved
        // archive.
        const auto test =
            runTool(QStringLiteral("unzip"), {QStringLiteral("-P"), password(), QStringLiteral("-t"), saved});
        QVERIFY2(test.exitCode == 0, test.out + test.err);
        QStringList names{"conf.xml", "harvekscript.rsj"};
        if (!extra.isEmpty())
            names << extra;
        names.sort();
        QCOMPARE(entriesOf(saved), names);

        // The hidden file is removed from the expected state because the reopen rebuilds the
        // working copy from the archive, which does not hold it.
        Snapshot before = snapshot(system);
        before.remove(QStringLiteral(".lock"));
        QVERIFY(fx.openChosen(saved));
        QCOMPARE(snapshot(system), before);
        QCOMPARE(gProjectXml->getIPAddress(), QStringLiteral("10.0.0.36"));

        // Saving again goes to the current file without a dialog.
        setPrjModified();
        // The third request is the reopen's, so this second save asks for no dialog.
        QCOMPARE(saveProject(&fx.mainWindow), qint32(SaveDone));
        QCOMPARE(fx.requests.size(), 3);
        QVERIFY(!isPrjModified());
    }

    // A refused or failed open shows its message and leaves the open project as it was.
    void failedOpenKeepsProject_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The "\\n" stays a literal backslash and n in the expected message.
        const QString incompatible = QString::fromUtf8(
            "il file di progetto non \u00e8 compatibile con il software in uso.\\nSoftware richiesto: ");
        QTest::newRow("wrong password") << "password"
                                        << "formato del file di progetto non valido";
        QTest::newRow("truncated") << "truncated"
                                   << "formato del file di progetto non valido";
        QTest::newRow("not an archive") << "garbage"
                                        << "formato del file di progetto non valido";
        QTest::newRow("no project document") << "empty"
                                             << "file di configurazione non presente";
        QTest::newRow("damaged document") << "damaged"
                                          << "impossibile caricare il file di configurazione";
        QTest::newRow("document nested too deep") << "deep"
                                                  << "impossibile caricare il file di configurazione";
        QTest::newRow("document with a form feed") << "control"
                                                   << "impossibile caricare il file di configurazione";
        // These three kinds load "<kind>_conf.xml" from the data folder; kv510 asks the conversion
        // question and is answered No.
        QTest::newRow("other software") << "w620" << incompatible + "Quenmar/Harvek\r\nversione minima: 3.1";
        QTest::newRow("unknown creator, no version") << "unknown" << incompatible + "Sconosciuto\r\n";
        QTest::newRow("older release, answer no") << "kv510" << incompatible + "ZeKV510 1.x";
        // The fixture installs no converter, so an old layout cannot be turned into a document.
        QTest::newRow("old layout, no converter")
            << "oldxml"
            << "impossibile salvare il file di configurazione convertito";
    }
    void failedOpenKeepsProject()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Fixture fx;
        const QString good = fx.file(QStringLiteral("villa.wwz"));
        QVERIFY(makeArchive(good, {{"conf.xml", villaConf()}, {"harvekscript.rsj", "scenarios"}}));
        // A good project is opened and marked modified first, so the failed open can be shown to
        // change none of it.
        QVERIFY(fx.openChosen(good));
        setPrjModified();
        const QString system = workFolder(QStringLiteral("system"));
        const Snapshot before = snapshot(system);
        // Copy of the global project handle, compared after the failed open to prove it was not
        // replaced.
        const auto project = gProjectXml;
        const QString caption = currentFileCaption();

        const QString bad = fx.file(QStringLiteral("bad.wwz"));
        if (kind == QLatin1String("password")) {
            QVERIFY(makeArchive(bad, {{"conf.xml", villaConf()}}, QStringLiteral("another")));
        } else if (kind == QLatin1String("truncated")) {
            // 20000 random bytes make the archive large enough that halving it cuts into entry
            // data.
            QVERIFY(makeArchive(bad, {{"conf.xml", villaConf()}, {"big.bin", randomBytes(20000, 1)}}));
            const QByteArray whole = readFile(bad);
            // Keeps only the first half of the archive, e.g. 10000 of 20000 bytes.
            QVERIFY(writeFile(bad, whole.left(whole.size() / 2)));
        } else if (kind == QLatin1String("garbage")) {
            QVERIFY(writeFile(bad, randomBytes(5000, 1)));
        } else if (kind == QLatin1String("empty")) {
            QVERIFY(makeArchive(bad, {{"notes.txt", "notes"}}));
        } else if (kind == QLatin1String("damaged")) {
            QVERIFY(makeArchive(bad, {{"conf.xml", "<configuratore><setup>"}}));
        } else if (kind == QLatin1String("deep")) {
            QByteArray conf = villaConf();
            const qsizetype at = conf.indexOf("</setup>");
            QVERIFY(at > 0);
            // 50000 nested elements are inserted before "</setup>"; the open must refuse such a
            // document instead of loading it.
            conf.insert(at, QByteArray("<a>").repeated(50000) + QByteArray("</a>").repeated(50000));
            QVERIFY(makeArchive(bad, {{"conf.xml", conf}}));
        } else if (kind == QLatin1String("control")) {
            // A form feed character inside the document must make it refused as not loadable.
            QVERIFY(
                makeArchive(bad, {{"conf.xml", QByteArray(villaConf()).replace("</setup>", "\f</setup>")}}));
        } else if (kind == QLatin1String("oldxml")) {
            QVERIFY(makeArchive(bad, {{"Harvek.xml", "<hestor/>"}}));
        } else {
            QVERIFY(makeArchive(bad, {{"conf.xml", dataFile(kind + QStringLiteral("_conf.xml"))}}));
            // Declines the conversion question that the kv510 document raises.
            MsgBox::queueAnswer(MsgBox::Answer::No);
        }

        QVERIFY(!fx.openChosen(bad));

        // The last box shown is the error; its text is the fixed prefix plus the row's message.
        const MsgBox::Shown &shown = MsgBox::shown().back();
        QCOMPARE(shown.text, QStringLiteral("Errore durante l'apertura del file di progetto: ") + message);
        QCOMPARE(shown.title, QStringLiteral("Errore"));
        QCOMPARE(shown.icon, MsgBox::Icon::Exclamation);
        QCOMPARE(snapshot(system), before);
        QCOMPARE(gProjectXml, project);
        QCOMPARE(getCurrentFile(), good);
        QCOMPARE(currentFileCaption(), caption);
        QVERIFY(isPrjModified());
        // No "~" work folders or files may be left in the home after the failure.
        QCOMPARE(snapshot(fx.home()).keys().filter(QStringLiteral("~")), QStringList());
        // The failure is logged with error number 999.
        QVERIFY(fx.log().contains("[LoadPrj] Err.Number = 999"));
        QVERIFY(fx.mainWindow.isEnabled());
    }

    // A project of this configurator's older release is converted after the question.
    void olderReleaseConverted()
    {
        Fixture fx;
        const QString archive = fx.file(QStringLiteral("old.wwz"));
        QVERIFY(makeArchive(archive, {{"conf.xml", dataFile(QStringLiteral("kv510_conf.xml"))}}));
        // The answer is queued before the open, which asks the conversion question once.
        MsgBox::queueAnswer(MsgBox::Answer::Yes);

        QVERIFY(fx.openChosen(archive));

        // Only the question was shown; the conversion itself shows no box.
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown()[0].text,
                 QString::fromUtf8(
                     "Il file di progetto \u00e8 stato creato con il software: ZeKV510 1.x.\\Il progetto "
                     "verr\u00e0 convertito al formato dell'attuale software di  configurazione, "
                     "proseguire?"));
        QCOMPARE(MsgBox::shown()[0].title, QStringLiteral("Attenzione"));
        QCOMPARE(MsgBox::shown()[0].buttons, MsgBox::Buttons::YesNo);
        // After conversion the document names this configurator, its model and version, and the
        // working copy's file is rewritten to match.
        QCOMPARE(gProjectXml->getCreator(), QStringLiteral("ZeKV510"));
        QCOMPARE(gProjectXml->getModel(), QStringLiteral("KV510"));
        QCOMPARE(gProjectXml->getCreatorVersion(), QStringLiteral("1.3.2"));
        QVERIFY(readFile(workFolder(QStringLiteral("system")) + QStringLiteral("/conf.xml"))
                    .contains("<name>ZeKV510</name>"));
        QCOMPARE(getCurrentFile(), archive);
    }

    // The layout is told by the archive's content, in a fixed order, names without letter case.
    void dispatch_data()
    {
        // names are the archive's entries, layout is upgradeProject's expected result, calls the
        // expected converter calls, settingsLeft the settings files left in "~tmp".
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("settingsLeft");
        // Suffix matching the work folder name that the fake converter records.
        const QString t = QStringLiteral(" ~tmp");
        // conf.xml makes the archive current even beside old-layout files: no conversion, and
        // Hestor.wws stays.
        QTest::newRow("current wins")
            << QStringList{"conf.xml", "Harvek.xml", "Hestor.wws", "harvekscript.rsj", "dbxconfig.xml"}
            << "villa.wwz" << 0 << QStringList() << QStringList{"Hestor.wws"};
        // An old document is found without letter case and converted with old2new; here both
        // settings files are gone afterwards.
        QTest::newRow("old xml") << QStringList{"HARVEK.XML", "Hestor.wws", "notes.WWS"} << "villa.wwz" << 1
                                 << QStringList{"old2new HARVEK.XML" + t} << QStringList();
        QTest::newRow("old xml, unrelated settings")
            << QStringList{"Harvek.xml", "notes.wws"} << "villa.wwz" << 1
            << QStringList{"old2new Harvek.xml" + t} << QStringList{"notes.wws"};
        // harvekcfg.wws is chosen over Hestor.wws; conversion starts from it and then converts the
        // oldConf.xml the start step wrote.
        QTest::newRow("harvekcfg first")
            << QStringList{"Hestor.wws", "harvekcfg.wws"} << "villa.wwz" << 2
            << QStringList{"start harvekcfg.wws" + t, "old2new oldConf.xml" + t} << QStringList();
        QTest::newRow("hestor") << QStringList{"HESTOR.WWS"} << "villa.wwz" << 2
                                << QStringList{"start HESTOR.WWS" + t, "old2new oldConf.xml" + t}
                                << QStringList();
        // A settings file named like the archive, "villa.WWS" against "Villa.wwz", counts as the
        // project's own.
        QTest::newRow("named like the archive")
            << QStringList{"villa.WWS"} << "Villa.wwz" << 2
            << QStringList{"start villa.WWS" + t, "old2new oldConf.xml" + t} << QStringList();
        // A settings file with an unrelated name is not converted and stays.
        QTest::newRow("unrelated settings")
            << QStringList{"other.wws"} << "villa.wwz" << 0 << QStringList() << QStringList{"other.wws"};
        QTest::newRow("nothing known")
            << QStringList{"notes.txt"} << "villa.wwz" << 0 << QStringList() << QStringList();
    }
    void dispatch()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, archiveName);
        QFETCH(int, layout);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, settingsLeft);
        Fixture fx;
        FakeConverter converter;
        converter.install();
        Entries entries;
        // Entries whose names start with lowercase 'c' and end in ".xml" get the reference
        // document; all others, dbxconfig.xml included, get "x".
        for (const QString &n : names)
            entries.append({n, n.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) && n.startsWith('c')
                                   ? villaConf()
                                   : QByteArray("x")});
        const QString archive = fx.file(archiveName);
        QVERIFY(makeArchive(archive, entries));

        QString path = archive;
        // Unpacks into "~tmp" with no owner and without collecting warnings, returning the layout
        // the archive was found in.
        QCOMPARE(upgradeProject(QStringLiteral("~tmp"), path, nullptr, false), layout);

        QCOMPARE(converter.calls, calls);
        QCOMPARE(settingsFilesIn(workFolder(QStringLiteral("~tmp"))), settingsLeft);
        // The path is cleared when a conversion happened (layout not 0) and kept for a current
        // archive.
        QCOMPARE(path.isEmpty(), layout != 0);
        // A current archive neither re-saves scenarios (there is no editor here) nor imports the
        // plant description.
        QVERIFY(MsgBox::shown().empty());
        // The plant description of a current archive stays in the work folder as it came.
        if (names.contains(QStringLiteral("dbxconfig.xml")))
            QVERIFY(QFileInfo::exists(workFolder(QStringLiteral("~tmp/dbxconfig.xml"))));
    }

    // A bare settings file is converted in place, opens as not yet saved and is kept.
    void bareSettingsFile()
    {
        Fixture fx;
        FakeConverter converter;
        converter.install();
        const QString wws = fx.file(QStringLiteral("Impianto.Wws"));
        // Minimal settings content; the fake converter ignores it.
        QVERIFY(writeFile(wws, "[GENERALE]\r\n"));

        QVERIFY(fx.openChosen(wws));

        // The bare file itself is handed to the start step, then the resulting oldConf.xml to
        // old2new.
        QCOMPARE(converter.calls, (QStringList{"start Impianto.Wws ~tmp", "old2new oldConf.xml ~tmp"}));
        QVERIFY(QFileInfo::exists(wws));
        QVERIFY(getCurrentFile().isEmpty());
        QCOMPARE(currentFileCaption(), QStringLiteral("Progetto non ancora salvato"));
        QVERIFY(gProjectXml);
    }

    // After a conversion the editor re-saves the scenario project and the advice is given, shown
    // or collected for the firmware wizard.
    void convertedScenarios_data()
    {
        // Whether the advice goes to the firmware wizard's list instead of a box.
        QTest::addColumn<bool>("collect");
        QTest::newRow("shown") << false;
        QTest::newRow("collected") << true;
    }
    void convertedScenarios()
    {
        QFETCH(bool, collect);
        Fixture fx;
        Paths::setProgramFolder(kFakeEditorFolder);
        // The fake editor component must be registered for the scenario file to be re-saved.
        QVERIFY(ComponentFactory::registerServer(kFakeEditorFolder + QStringLiteral("/Velmar20.so"), 10000));
        FakeConverter converter;
        converter.install();
        const QString archive = fx.file(QStringLiteral("old.wwz"));
        // Harvek.xml makes the old layout; the scenario file makes the editor re-save it.
        QVERIFY(makeArchive(archive, {{"Harvek.xml", "<hestor/>"}, {"harvekscript.rsj", "scenarios\n"}}));

        QString path = archive;
        QCOMPARE(upgradeProject(QStringLiteral("~tmp"), path, &fx.mainWindow, collect), qint32(LayoutOldXml));

        // The fake editor's re-save appends "resaved\n" to the file.
        QCOMPARE(readFile(workFolder(QStringLiteral("~tmp/harvekscript.rsj"))),
                 QByteArray("scenarios\nresaved\n"));
        const QString advice = QString::fromUtf8("Si consiglia di eseguire l'Editor Scenari e di completare "
                                                 "l'intera raccolta. \\n Se non completata, il "
                                                 "progetto non conterr\u00e0 errori ma non sar\u00e0 "
                                                 "possibile creare il file di stampa csv degli scenari");
        // Collected, the advice reaches the addUpdateWarning hook and no box appears; otherwise
        // one exclamation box shows it.
        if (collect) {
            QCOMPARE(fx.warnings, QStringList{advice});
            QVERIFY(MsgBox::shown().empty());
        } else {
            QVERIFY(fx.warnings.isEmpty());
            QCOMPARE(MsgBox::shown().size(), size_t(1));
            QCOMPARE(MsgBox::shown()[0].text, advice);
            QCOMPARE(MsgBox::shown()[0].title, QStringLiteral("Attenzione"));
            QCOMPARE(MsgBox::shown()[0].icon, MsgBox::Icon::Exclamation);
        }
        QVERIFY(fx.mainWindow.isEnabled());
    }

    // Without the editor a converted project with scenarios cannot be opened.
    void convertedScenariosWithoutEditor()
    {
        Fixture fx;
        FakeConverter converter;
        converter.install();
        const QString archive = fx.file(QStringLiteral("old.wwz"));
        QVERIFY(makeArchive(archive, {{"Harvek.xml", "<hestor/>"}, {"harvekscript.rsj", "scenarios"}}));
        // No editor component is registered here, so the scenario re-save cannot run and the open
        // fails.
        QVERIFY(!fx.openChosen(archive));
        QCOMPARE(MsgBox::shown().back().text,
                 QStringLiteral(
                     "Errore durante l'apertura del file di progetto: Impossibile eseguire l'applicazione di "
                     "configurazione scenari"));
        // No project was open before, so none is left after the failure.
        QVERIFY(!gProjectXml);
    }

    // After a conversion the plant description is merged into the plant page, then kept elsewhere
    // or (dialog cancelled) left in the project.
    void convertedPlantDescription_data()
    {
        QTest::addColumn<bool>("keepElsewhere");
        QTest::newRow("kept elsewhere") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void convertedPlantDescription()
    {
        QFETCH(bool, keepElsewhere);
        Fixture fx;
        FakeConverter converter;
        converter.install();
        const QByteArray description = dataFile(QStringLiteral("dbxconfig.xml"));
        const QString archive = fx.file(QStringLiteral("old.wwz"));
        // Mixed-case name, to show the plant description is found without letter case.
        QVERIFY(makeArchive(archive, {{"Harvek.xml", "<hestor/>"}, {"DBXConfig.xml", description}}));
        const QString copy = fx.file(QStringLiteral("keep.xml"));
        // The copy's path is queued only for the keep case; otherwise the save dialog returns
        // empty, i.e. cancelled.
        if (keepElsewhere)
            fx.answers << copy;

        QString path = archive;
        QString title;
        // A path is given, so the only dialog is the one for keeping the plant description.
        QVERIFY(openProject(&fx.mainWindow, true, path, title));

        QCOMPARE(fx.requests.size(), 1);
        QVERIFY(fx.requests[0].save);
        QCOMPARE(fx.requests[0].title, QStringLiteral("Salvataggio del file Configuratore Impianto"));
        QCOMPARE(fx.requests[0].fileName, QStringLiteral("dbxconfig.xml"));
        QCOMPARE(fx.requests[0].filter, QStringLiteral("File XML (*.xml)|*.xml"));
        QCOMPARE(fx.requests[0].flags, 2054);
        const QString system = workFolder(QStringLiteral("system"));
        // The description leaves the working copy only when it was kept elsewhere.
        QCOMPARE(QFileInfo::exists(system + QStringLiteral("/DBXConfig.xml")), !keepElsewhere);
        QCOMPARE(QFileInfo::exists(copy), keepElsewhere);
        if (keepElsewhere)
            QCOMPARE(readFile(copy), description);

        // The plant page holds what a direct import of the description gives.
        HarvekXMLManager expected;
        // Built from the reference document, the same one the fake converter writes, so both sides
        // start alike.
        expected.loadXML(QString::fromLatin1(villaConf()));
        DBXConfigManager plant;
        plant.loadXML(QString::fromLatin1(description));
        importDbxConfigPlant(expected, plant);
        QCOMPARE(gProjectXml->getInterfaces(), expected.getInterfaces());
        // Actuators are compared by their value strings, skipping empty slots.
        QStringList got, want;
        for (const auto &i : gProjectXml->getActuators())
            if (i)
                got << i->getValue().toString();
        for (const auto &i : expected.getActuators())
            if (i)
                want << i->getValue().toString();
        QCOMPARE(got, want);
        // Guards against two empty lists comparing equal.
        QVERIFY(!got.isEmpty());
    }

    // A plant description that loads never fails the open, whatever it holds: a device in
    // room 0, a plant without its bus level, an interface plant without its expansion element.
    void oddPlantDescriptionOpens()
    {
        Fixture fx;
        FakeConverter converter;
        converter.install();
        // Three plants: one with a device in room 0, one with only its bus level, one without the
        // bus level.
        const QByteArray description = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DBXCONFIG><S_AUTOMAZ>"
                                       "<IMP_1><PRES>1</PRES><LIV_DBX>3</LIV_DBX><AMB_0><DISP_1><PRES>1</"
                                       "PRES><TIPO>1</TIPO><A>0</A><PL>5</PL>"
                                       "<M>1</M><G1>0</G1><G2>0</G2><G3>0</G3></DISP_1></AMB_0></IMP_1>"
                                       "<IMP_2><PRES>1</PRES><LIV_DBX>4</LIV_DBX></IMP_2>"
                                       "<IMP_3><PRES>1</PRES><AMB_1><DISP_1><PRES>1</PRES><TIPO>1</"
                                       "TIPO><A>1</A><PL>1</PL><M>1</M></DISP_1>"
                                       "</AMB_1></IMP_3></S_AUTOMAZ></DBXCONFIG>";
        const QString archive = fx.file(QStringLiteral("old.wwz"));
        QVERIFY(makeArchive(archive, {{"Harvek.xml", "<hestor/>"}, {"dbxconfig.xml", description}}));
        QString path = archive;
        QString title;
        QVERIFY(openProject(&fx.mainWindow, true, path, title));
        // The odd description must neither fail the open nor show any box.
        QVERIFY(MsgBox::shown().empty());
        QCOMPARE(gProjectXml->getInterfaces(), (QStringList{"0", "0"})); // plants 2 and 3
        QCOMPARE(gProjectXml->getActuators().size(), qsizetype(2));
        QCOMPARE(gProjectXml->getActuators()[0]->getValue().toString(), QStringLiteral("05#3*1,0"));
    }

    // Many comment lines before the root element and before its first element open and save
    // like any document.
    void commentsBeforeTheRoot()
    {
        Fixture fx;
        QByteArray conf = villaConf();
        const qsizetype root = conf.indexOf("<configuratore");
        QVERIFY(root > 0);
        const QByteArray lines = QByteArray("<!-- a comment line -->\r\n").repeated(10000);
        // Inserted after the root's opening tag first, so the root offset used by the next insert
        // is still valid.
        conf.insert(conf.indexOf('>', root) + 1, "\r\n" + lines); // before the root's first element
        conf.insert(root, lines);
        const QString archive = fx.file(QStringLiteral("comments.wwz"));
        QVERIFY(makeArchive(archive, {{"conf.xml", conf}}));
        QVERIFY(fx.openChosen(archive));
        QCOMPARE(gProjectXml->getIPAddress(), QStringLiteral("10.0.0.35"));
        const QByteArray saved = readFile(workFolder(QStringLiteral("system")) + QStringLiteral("/conf.xml"));
        // 20000 lines are the 10000 before the root plus the 10000 before its first element;
        // saving keeps all.
        QCOMPARE(saved.count("<!-- a comment line -->\r\n"), qsizetype(20000));
    }

    void damagedPlantDescription()
    {
        Fixture fx;
        FakeConverter converter;
        converter.install();
        const QString archive = fx.file(QStringLiteral("old.wwz"));
        // A truncated plant description in an old-layout archive must fail the open.
        QVERIFY(
            makeArchive(archive, {{"Harvek.xml", "<hestor/>"}, {"dbxconfig.xml", "<DBXCONFIG><S_AUTOMAZ>"}}));
        QVERIFY(!fx.openChosen(archive));
        QCOMPARE(
            MsgBox::shown().back().text,
            QStringLiteral("Errore durante l'apertura del file di progetto: impossibile caricare il file di "
                           "configurazione del configuratore impianto"));
        // This failure is logged with error number 1999, unlike the 999 of document failures.
        QVERIFY(fx.log().contains("[LoadPrj] Err.Number = 1999"));
    }

    // Save results: cancelled 2; a failed write of the document or of the archive 1, with the
    // previous archive byte for byte and the changes still marked.
    void saveResults_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // Cancel returns 2; every failed write returns 1.
        QTest::newRow("dialog cancelled") << "cancel" << 2;
        QTest::newRow("document not written") << "document" << 1;
        QTest::newRow("archive not written") << "archive" << 1;
        QTest::newRow("folder is a regular file") << "under file" << 1;
    }
    void saveResults()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        Fixture fx;
        const QString archive = fx.file(QStringLiteral("villa.wwz"));
        // 300000 random bytes make the archive far larger than the document, so a limit can fail
        // one write but not the other.
        QVERIFY(makeArchive(archive, {{"conf.xml", villaConf()}, {"noise.bin", randomBytes(300000, 1)}}));
        QVERIFY(fx.openChosen(archive));
        const QByteArray before = readFile(archive);
        const QString system = workFolder(QStringLiteral("system"));
        const QByteArray conf = readFile(system + QStringLiteral("/conf.xml"));
        gProjectXml->setIPAddress(QStringLiteral("10.9.9.9"));
        setPrjModified();

        qint32 got = -1;
        if (how == QLatin1String("cancel")) {
            got = saveProjectAs(&fx.mainWindow);
        } else if (how == QLatin1String("document")) {
            // A 200-byte limit is below the document's size, so writing the document fails; the
            // limit object lives only for this branch.
            const FileSizeLimit limit(200);
            got = saveProject(&fx.mainWindow);
        } else if (how == QLatin1String("archive")) {
            // 100000 bytes let the document be written but not the archive holding the noise.
            const FileSizeLimit limit(100000);
            got = saveProject(&fx.mainWindow);
        } else {
            // A regular file named "plain" makes "plain/villa.wwz" impossible to create.
            QVERIFY(writeFile(fx.file(QStringLiteral("plain")), "x"));
            fx.answers << fx.file(QStringLiteral("plain/villa.wwz"));
            got = saveProjectAs(&fx.mainWindow);
        }

        QCOMPARE(got, qint32(result));
        // On every failure the previous archive must stay byte for byte.
        QCOMPARE(readFile(archive), before);
        QVERIFY(isPrjModified());
        QCOMPARE(getCurrentFile(), archive);
        QVERIFY(currentFileCaption().endsWith(QStringLiteral(" *")));
        // A failed document write must leave the working copy's document as it was.
        if (how == QLatin1String("document"))
            QCOMPARE(readFile(system + QStringLiteral("/conf.xml")), conf);
        // Besides the archive, no temporary file with "villa" in its name may remain, hidden ones
        // included.
        QCOMPARE(QDir(fx.home()).entryList({QStringLiteral("*villa*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("villa.wwz")});
        QVERIFY(fx.mainWindow.isEnabled());
    }

    // The scenario editor's caption names the open project.
    void editorGetsProjectName()
    {
        Fixture fx;
        const QString archive = fx.file(QStringLiteral("villa.wwz"));
        QVERIFY(makeArchive(archive, {{"conf.xml", villaConf()}}));
        QVERIFY(fx.openChosen(archive));
        Paths::setProgramFolder(kFakeEditorFolder);
        QVERIFY(ComponentFactory::registerServer(kFakeEditorFolder + QStringLiteral("/Velmar20.so"), 10000));
        // Tells the fake editor where to log what it receives; unset again right after.
        qputenv("KV_FAKE_EDITOR_LOG", QFile::encodeName(fx.file(QStringLiteral("editor.log"))));

        editScenarios(&fx.mainWindow);

        qunsetenv("KV_FAKE_EDITOR_LOG");
        // The editor receives the creator, a dash and the project name.
        QVERIFY(QString::fromUtf8(readFile(fx.file(QStringLiteral("editor.log"))))
                    .contains(QString::fromUtf8("ProjectName ZeKV510 - Villa Rossi - citt\u00e0\n")));
        QVERIFY(MsgBox::shown().empty());
    }

    // The firmware wizard reopens the current file.
    void reopenLastSaved()
    {
        Fixture fx;
        const QString archive = fx.file(QStringLiteral("villa.wwz"));
        QVERIFY(makeArchive(archive, {{"conf.xml", villaConf()}, {"harvekscript.rsj", "scenarios"}}));
        QVERIFY(fx.openChosen(archive));
        const QString system = workFolder(QStringLiteral("system"));
        // The scenario file is deleted from the working copy so the reopen can be seen restoring
        // it from the archive.
        QVERIFY(QFile::remove(system + QStringLiteral("/harvekscript.rsj")));
        // Cleared so only the reopen's tree steps are compared; the reopen does not hide or show
        // panels.
        fx.tree.clear();

        openLastSavedProject();

        QVERIFY(QFileInfo::exists(system + QStringLiteral("/harvekscript.rsj")));
        QCOMPARE(fx.tree, (QStringList{"initNodes", "buildTreeView", "recalculatePrjValidity main"}));
        QCOMPARE(getCurrentFile(), archive);
    }
};

// Builds main(), creating the application object the widgets need, and runs every slot; the moc
// include compiles the Q_OBJECT class defined in this file.
QTEST_MAIN(TestProjectOpen)
#include "tst_projectopen.moc"
