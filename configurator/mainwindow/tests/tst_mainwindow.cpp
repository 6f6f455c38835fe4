/*
 * Checks the main window's bands, its commands with the save and validity questions in front of
 * them, the close and language paths, the info and versions windows, custom grid rows, the
 * new-project dialog, CSV export, platform translations and the start folders of file dialogs.
 * OpenProject copies the fixture into the "system" working folder and opens it as an open does.
 * Its exit handler removes the working folders and throws ExitCalled, and its destructor clears
 * every hook that it or a test installed. Message boxes are answered from queued Y/N/C letters and
 * recorded. Modal wizards and dialogs are closed by a zero-interval timer that runs inside their
 * own event loop.
 */
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/Globals.h"
#include "configurator/core/ITreeNode.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/PlatformTranslations.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/PageEvents.h"
#include "configurator/mainwindow/frmExportCsv.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/mainwindow/frmNewProject.h"
#include "configurator/mainwindow/frmVerFRW.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/wizards/WizardFrame.h"
#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"
#include "platform/ui/PropertyItem.h"
#include "platform/ui/PropertyView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Thrown by the exit handler, so a command that ends the program unwinds back into the test, where
// it is caught around toolClick.
struct ExitCalled
{
};

const QString kTwentyOne = QStringLiteral("abcdefghijklmnopqrstu");

// The main window with the fixture project open, the working folders prepared and the program's
// end replaced by one that cleans up as the real one does and then throws.
struct OpenProject
{
    TestSupport::TempHome home;

    // "casa" is a valid name; kTwentyOne opens an invalid project.
    explicit OpenProject(const QString &name = QStringLiteral("casa"))
    {
        const QByteArray marker = BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1();
        TestSupport::writeFile(ProgramIni::path(),
                               "[GENERALE]\r\nCRC=" + marker + "\r\nXMLDEF=ZeKV510_0100XML\r\n");
        // The three working folders are made fresh. commands checks that "system" is gone after an
        // exit and still there otherwise.
        for (const char *folder : {"~tmp", "system", "tmpFW"})
            createTmpFolder(QString::fromLatin1(folder));
        // The throw also passes through the command's own code, so nothing after the exit call in
        // it runs.
        setExitHandler([] {
            removeWorkingFolders();
            throw ExitCalled{};
        });
        // The working copy in "system", as an opened project has it: saves write there.
        const QString conf = tmpFolderPath(QStringLiteral("system")) + QStringLiteral("/conf.xml");
        // Owner read and write are set on the copy, so saves into it can succeed whatever the
        // fixture's permissions.
        QFile::copy(QStringLiteral(KV_TEST_DATA "/conf.xml"), conf);
        QFile::setPermissions(conf, QFile::ReadOwner | QFile::WriteOwner);
        gProjectXml = std::make_shared<HarvekXMLManager>();
        if (!gProjectXml->loadXMLFile(conf))
            qFatal("fixture not loaded");
        gProjectXml->setProjectName(name);
        registerMainWindowAccess();
        frmMain::instance().show();
        const PrjMngHooks::Hooks &h = PrjMngHooks::hooks();
        h.initNodes();
        h.buildTreeView();
        h.recalculatePrjValidity(PrjMngHooks::mainWindow());
        // No current file: the project counts as never saved, and the save question names it
        // "Progetto vuoto".
        setCurrentFile(QString());
        clearPrjModified();
        // Boxes raised by the open are dropped, so tests count only their own.
        MsgBox::clearShown();
    }
    ~OpenProject()
    {
        // The hooks are a global struct: copied, cleared of fileDialog and put back, so no dialog
        // answer leaks into later tests.
        PrjMngHooks::Hooks h = PrjMngHooks::hooks();
        h.fileDialog = {};
        PrjMngHooks::setHooks(h);
        setExitHandler({});
        setAskSaveChanges({});
        frmMain::setInfoWindowOpener({});
        gCurrentNode = nullptr;
        gConfigurator.reset();
        gProjectXml.reset();
        frmMain::unload();
        // Cleared after unload because the modified flag is global, not owned by the window.
        clearPrjModified();
    }
    frmMain &w() { return frmMain::instance(); }
    // Answers every file dialog with the path (an empty one cancels).
    void answerFileDialogs(const QString &path)
    {
        PrjMngHooks::Hooks h = PrjMngHooks::hooks();
        // Every request gets the same path, whatever kind of dialog it asks for.
        h.fileDialog = [path](QWidget *, const PrjMngHooks::FileDialogRequest &) { return path; };
        PrjMngHooks::setHooks(h);
    }
    int treeEntries()
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(w().TreeViewMain); *it; ++it)
            ++n;
        return n;
    }
};

QStringList shownTexts()
{
    QStringList texts;
    for (const MsgBox::Shown &s : MsgBox::shown())
        texts << s.text;
    return texts;
}

// The start of each shown message, to compare against a short expectation.
QString shownSummary()
{
    // The first 12 characters of each box, joined with '|'. For example, a save question followed
    // by a wizard summary gives "Salvare le m|wizard".
    QStringList parts;
    for (const QString &t : shownTexts())
        parts << t.left(12);
    return parts.join(QLatin1Char('|'));
}

// Letters map to answers; any other character gives Ok.
MsgBox::Answer answerOf(QChar c)
{
    switch (c.toLatin1()) {
    case 'Y':
        return MsgBox::Answer::Yes;
    case 'N':
        return MsgBox::Answer::No;
    case 'C':
        return MsgBox::Answer::Cancel;
    default:
        return MsgBox::Answer::Ok;
    }
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        MsgBox::setTestMode(true);
    }
    void init() { MsgBox::clearShown(); }

    // ---- Bars -------------------------------------------------------------------------------

    void bandsInOrder_data()
    {
        // The names of each band's entries in order, with "-" for a separator.
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("names");
        QTest::newRow("Menu") << "Menu"
                              << "file tools language Info";
        QTest::newRow("mnuFile") << "mnuFile"
                                 << "new open - save saveas - exit";
        QTest::newRow("mnuTools") << "mnuTools"
                                  << "download upload firmwareupd - exportcsv";
        QTest::newRow("mnuInfo") << "mnuInfo"
                                 << "info versions logokz";
        QTest::newRow("Toolbar")
            << "Toolbar"
            << "new open save - upload download firmwareupd - exportcsv - language - logokz";
        QTest::newRow("mnuLang") << "mnuLang"
                                 << "lang lang lang lang lang lang lang";
        QTest::newRow("Tray") << "Tray"
                              << "date time validity currentFile";
    }
    void bandsInOrder()
    {
        QFETCH(QString, band);
        QFETCH(QString, names);
        // Its own home for each row, and unload afterwards, so each row builds a new window.
        TestSupport::TempHome home;
        QCOMPARE(frmMain::instance().toolNames(band).join(QLatin1Char(' ')), names);
        frmMain::unload();
    }

    void toolsCaptionsAndKeys()
    {
        TestSupport::TempHome home;
        frmMain &w = frmMain::instance();
        // Captions in the bound language (Italian defaults here); the home page's is fixed.
        QCOMPARE(w.tool("mnuFile", "saveas")->text(), QStringLiteral("Salva con nome..."));
        QCOMPARE(w.tool("mnuTools", "exportcsv")->text(), QStringLiteral("Stampa su file"));
        QCOMPARE(w.tool("Menu", "tools")->text(), QStringLiteral("Strumenti"));
        QCOMPARE(w.tool("mnuInfo", "logokz")->text(), QStringLiteral("Orvanti Homepage"));
        // The toolbar's home-page button has no caption; the menu entry has one.
        QCOMPARE(w.tool("Toolbar", "logokz")->text(), QString());
        QCOMPARE(w.tool("mnuFile", "new")->shortcut(), QKeySequence(QKeySequence::New));
        QCOMPARE(w.tool("mnuFile", "open")->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(w.tool("mnuFile", "save")->shortcut(), QKeySequence(QKeySequence::Save));
        // The language tool of both bands opens the same language band.
        QVERIFY(w.tool("Menu", "language")->menu());
        QCOMPARE(w.tool("Menu", "language")->menu(), w.tool("Toolbar", "language")->menu());
        QVERIFY(!w.tool("Menu", "language")->menu()->actions().isEmpty());
        // Language entries: hidden until filled, then told apart by their tag.
        QList<LanguageMenuEntry> entries{
            {QStringLiteral("ZeKV510_0100LangITA"), QStringLiteral("Italiano"), true, true},
            {QStringLiteral("ZeKV510_0100LangENG"), QStringLiteral("English"), true, false}};
        w.applyLanguageMenu(entries);
        const QList<QAction *> lang = w.tool("Menu", "language")->menu()->actions();
        // Always seven slots; slots beyond the given entries stay hidden.
        QCOMPARE(lang.size(), 7);
        QVERIFY(lang[0]->isVisible() && lang[0]->isChecked());
        QCOMPARE(lang[1]->data().toString(), QStringLiteral("ZeKV510_0100LangENG"));
        QVERIFY(!lang[1]->isChecked());
        QVERIFY(!lang[2]->isVisible());
        QVERIFY(w.minimumSize().width() >= 640 && w.minimumSize().height() >= 480);
        QVERIFY(!w.trayText("date").isEmpty());
        frmMain::unload();
    }

    // ---- Commands and their gates -----------------------------------------------------------

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("answers"); // Y, N, C per box in order
        QTest::addColumn<QString>("shown");   // the start of every box shown, "wizard" for a wizard
        QTest::addColumn<bool>("exits");
        QTest::addColumn<bool>("saved");

        // The start of the save question.
        const QString q69 = QStringLiteral("Salvare le m");
        // Exit with no changes ends at once with no box. Cancel stays. No ends without saving. Yes
        // saves to the dialog's path, then ends.
        QTest::newRow("exit not modified") << "exit" << false << true << ""
                                           << "" << true << false;
        QTest::newRow("exit Cancel") << "exit" << true << true << "C" << q69 << false << false;
        QTest::newRow("exit No") << "exit" << true << true << "N" << q69 << true << false;
        QTest::newRow("exit Yes saves") << "exit" << true << true << "Y" << q69 << true << true;
        // An invalid project refuses download with "Il progetto" whether or not it is modified,
        // and no save question comes first.
        QTest::newRow("download invalid") << "download" << false << false << ""
                                          << "Il progetto " << false << false;
        QTest::newRow("download invalid and modified") << "download" << true << false << ""
                                                       << "Il progetto " << false << false;
        QTest::newRow("download valid") << "download" << false << true << ""
                                        << "wizard" << false << false;
        // A valid but modified project asks before download. No stops there; Yes saves and then
        // opens the wizard.
        QTest::newRow("download modified No") << "download" << true << true << "N"
                                              << "Prima di tra" << false << false;
        QTest::newRow("download modified Yes") << "download" << true << true << "Y"
                                               << "Prima di tra|wizard" << false << true;
        QTest::newRow("upload not modified") << "upload" << false << true << ""
                                             << "wizard" << false << false;
        // Upload asks the save question. Cancel stops; No goes on to the wizard without saving.
        QTest::newRow("upload modified Cancel") << "upload" << true << true << "C" << q69 << false << false;
        QTest::newRow("upload modified No")
            << "upload" << true << true << "N" << q69 + "|wizard" << false << false;
        QTest::newRow("firmware No") << "firmwareupd" << false << true << "N"
                                     << "Per poter es" << false << false;
        QTest::newRow("save") << "save" << true << true << ""
                              << "" << false << true;
        // "Info" is the menu title and only opens its menu; clicking the validity pane does
        // nothing.
        QTest::newRow("Info opens the menu only") << "Info" << true << true << ""
                                                  << "" << false << false;
        QTest::newRow("validity") << "validity" << true << true << ""
                                  << "" << false << false;
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(bool, valid);
        QFETCH(QString, answers);
        QFETCH(QString, shown);
        QFETCH(bool, exits);
        QFETCH(bool, saved);
        // The name decides validity, as checked at once below.
        OpenProject p(valid ? QStringLiteral("casa") : kTwentyOne);
        QCOMPARE(gConfigurator->getPrjValidity(), valid);
        const QString target = p.home.file(QStringLiteral("saved.wwz"));
        // Every file dialog answers with target, so "saved" means the target file exists.
        p.answerFileDialogs(target);
        if (modified)
            setPrjModified();
        // Queued in order, one answer per box.
        for (QChar c : answers)
            MsgBox::queueAnswer(answerOf(c));
        bool ended = false;
        // A wizard shown modally is noted and cancelled at once.
        bool wizardShown = false;
        // A zero-interval timer also fires inside the modal wizard's event loop, so it can find
        // and cancel the wizard; a wizard seen adds "wizard" to the summary.
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *wizard = qobject_cast<WizardFrame *>(QApplication::activeModalWidget())) {
                wizardShown = true;
                wizard->clickCancel();
            }
        });
        closer.start();
        try {
            p.w().toolClick(command);
        } catch (const ExitCalled &) {
            ended = true;
        }
        closer.stop();
        QString summary = shownSummary();
        if (wizardShown)
            summary += summary.isEmpty() ? QStringLiteral("wizard") : QStringLiteral("|wizard");
        QCOMPARE(summary, shown);
        QCOMPARE(ended, exits);
        QCOMPARE(QFileInfo::exists(target), saved);
        // An exit removes the "system" folder; otherwise the folder is still there.
        if (ended)
            QVERIFY(!QFileInfo::exists(tmpFolderPath(QStringLiteral("system"))));
        else
            QVERIFY(QFileInfo::exists(tmpFolderPath(QStringLiteral("system"))));
    }

    void saveQuestionNamesTheProject()
    {
        OpenProject p;
        setPrjModified();
        MsgBox::queueAnswer(MsgBox::Answer::Cancel);
        QVERIFY(!p.w().askSaveChanges());
        QCOMPARE(MsgBox::shown().back().text,
                 QStringLiteral("Salvare le modifiche al progetto \"Progetto vuoto\"?"));
        QCOMPARE(MsgBox::shown().back().title, QStringLiteral("Attenzione"));
        QCOMPARE(MsgBox::shown().back().buttons, MsgBox::Buttons::YesNoCancel);
        // With a current file, the question ends with the file's name and a question mark.
        setCurrentFile(p.home.file(QStringLiteral("villa.wwz")));
        setPrjModified();
        MsgBox::queueAnswer(MsgBox::Answer::Cancel);
        QVERIFY(!p.w().askSaveChanges());
        QVERIFY(MsgBox::shown().back().text.endsWith(QStringLiteral("villa.wwz?")));
    }

    // The close box is the exit command; a close by the program is not.
    void closeByUserAndByProgram()
    {
        OpenProject p;
        setPrjModified();
        MsgBox::queueAnswer(MsgBox::Answer::Cancel);
        // close() goes through the exit command: Cancel keeps the window shown. closeByProgram
        // closes with no question.
        p.w().close();
        QVERIFY(p.w().isVisible());
        QCOMPARE(shownSummary(), QStringLiteral("Salvare le m"));
        MsgBox::clearShown();
        p.w().closeByProgram();
        QVERIFY(!p.w().isVisible());
        QVERIFY(MsgBox::shown().empty());
    }

    // A language change with unsaved work asks text 69 after the language question.
    void languageChangeAsksToSave_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<bool>("exits");
        QTest::addColumn<int>("boxes");
        // The first letter answers the language question, the second the save question. YC accepts
        // the language but cancels, so nothing is written. YN ends the program and stores the new
        // tag. N refuses the language, so only one box is shown.
        QTest::newRow("Yes, Cancel") << "YC" << false << 2;
        QTest::newRow("Yes, No") << "YN" << true << 2;
        QTest::newRow("No") << "N" << false << 1;
    }
    void languageChangeAsksToSave()
    {
        QFETCH(QString, answers);
        QFETCH(bool, exits);
        QFETCH(int, boxes);
        OpenProject p;
        setPrjModified();
        for (QChar c : answers)
            MsgBox::queueAnswer(answerOf(c));
        bool ended = false;
        try {
            p.w().toolClick(QStringLiteral("lang"), QStringLiteral("ZeKV510_0100LangENG"));
        } catch (const ExitCalled &) {
            ended = true;
        }
        QCOMPARE(ended, exits);
        QCOMPARE(int(MsgBox::shown().size()), boxes);
        if (boxes > 1)
            QVERIFY(MsgBox::shown().at(1).text.startsWith(QStringLiteral("Salvare le modifiche")));
        // RESCLASS is written only on the path that ends the program.
        QCOMPARE(IniFile::value(ProgramIni::path(), "GENERALE", "RESCLASS").value_or(QString()),
                 exits ? QStringLiteral("ZeKV510_0100LangENG") : QString());
    }

    void infoAndVersions()
    {
        OpenProject p;
        int opened = 0;
        // The opener counts calls instead of opening a window.
        frmMain::setInfoWindowOpener([&] { ++opened; });
        // "Info" is the menu title and calls nothing; the "info" entry calls the opener once.
        p.w().toolClick(QStringLiteral("Info"));
        QCOMPARE(opened, 0);
        p.w().toolClick(QStringLiteral("info"));
        QCOMPARE(opened, 1);
        p.w().toolClick(QStringLiteral("versions"));
        // The versions dialog is a modeless child of the main window.
        auto *versions = p.w().findChild<frmVerFRW *>();
        QVERIFY(versions);
        QVERIFY(versions->isVisible());
        QVERIFY(!versions->isModal());
        QCOMPARE(versions->lblDeviceName->text(), QStringLiteral("KV510"));
        QCOMPARE(versions->lblDwnSW->text(), QStringLiteral("1.x.x"));
        QCOMPARE(versions->lblUplSW->text(), QStringLiteral("Tutti"));
        QCOMPARE(versions->lblFRW->text(), QStringLiteral("Tutti"));
        QCOMPARE(versions->windowTitle(), QStringLiteral("Versioni frmware gestiti"));
        QPointer<frmVerFRW> guard(versions);
        QTest::keyClick(versions, Qt::Key_Escape);
        QVERIFY(versions->isVisible());
        QTest::keyClick(versions, Qt::Key_Return);
        // The guard becomes null, so accepting leads to the dialog's deletion; QTRY lets the
        // deferred deletion run.
        QTRY_VERIFY(guard.isNull());
    }

    // A grid tool click rechecks the page: a stale validity does not survive it.
    void gridToolClickRechecks()
    {
        OpenProject p;
        QCOMPARE(p.w().validityPicture(), QStringLiteral("enabled.ico"));
        // The root page checks its name row: a bad name there, then a tool click.
        const auto row = p.w().PRP1->item(QStringLiteral("prjname"));
        QVERIFY(row);
        // setValue alone does not recheck, so the icon stays enabled.
        row->setValue(kTwentyOne);
        QCOMPARE(p.w().validityPicture(), QStringLiteral("enabled.ico"));
        // A tool click with no tool rechecks the page: the modified flag is set and the icon turns
        // to Cancel.ico.
        p.w().pageEvents->toolClick(nullptr);
        QVERIFY(isPrjModified());
        QCOMPARE(p.w().validityPicture(), QStringLiteral("Cancel.ico"));
    }

    // The open's first check empties an incomplete IP range: the project opens modified, so it
    // cannot be closed without the question. A project without one opens unmodified.
    void openEmptyingARangeMarksModified_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("modified");
        QTest::newRow("incomplete range") << "192.168.1" << true;
        QTest::newRow("complete range") << "192.168.1.1-254" << false;
    }
    void openEmptyingARangeMarksModified()
    {
        QFETCH(QString, range);
        QFETCH(bool, modified);
        OpenProject p;
        // This configurator's own project, so that the open asks nothing.
        gProjectXml->setCreator(QStringLiteral("ZeKV510"));
        gProjectXml->setIPRange(QStringLiteral("range_2"), range);
        const QString archive = p.home.file(QStringLiteral("ranges.wwz"));
        p.answerFileDialogs(archive);
        // saveProjectAs returns 0 when it has written the archive to the dialog's path, and clears
        // the modified flag.
        QCOMPARE(saveProjectAs(&p.w()), qint32(0));
        QVERIFY(!isPrjModified());

        p.w().toolClick(QStringLiteral("open"));
        // Lets queued work from the open finish before the checks.
        QCoreApplication::processEvents();
        QVERIFY2(MsgBox::shown().empty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
        QCOMPARE(getCurrentFile(), archive);
        QCOMPARE(isPrjModified(), modified);
        const auto *pane = p.w().findChild<QLabel *>(QStringLiteral("currentFile"));
        QVERIFY(pane);
        QVERIFY(pane->text().contains(archive));
        // The pane shows the path, followed by " *" when modified.
        QCOMPARE(pane->text().endsWith(QStringLiteral(" *")), modified);
        const auto stored = gProjectXml->getIPRange();
        bool kept = false;
        // range_2 stays in getIPRange only when complete. "192.168.1" is emptied, so it is gone
        // and the project is modified.
        for (const auto &item : stored)
            kept = kept || (item && item->getDesc() == QLatin1String("range_2"));
        QCOMPARE(kept, !modified);
    }

    // A double click or Enter on a custom row runs its page's own edit at once, with no in-place
    // box: the Ethernet addresses and the IP ranges open their dialogs, the scenario row asks
    // before it starts the editor.
    void customRowActivation_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("dialog"); // the modal dialog's class; "" for the question
        QTest::addColumn<bool>("enter");
        // Each case runs twice, once by double click and once by Enter.
        for (bool enter : {false, true}) {
            const char *how = enter ? "Enter" : "double click";
            QTest::newRow(qPrintable(QStringLiteral("Ethernet address, ") + QLatin1String(how)))
                << "ethernet_node"
                << "addressip"
                << "frmIPAddress" << enter;
            QTest::newRow(qPrintable(QStringLiteral("secondary DNS, ") + QLatin1String(how)))
                << "ethernet_node"
                << "dnssec"
                << "frmIPAddress" << enter;
            QTest::newRow(qPrintable(QStringLiteral("IP range, ") + QLatin1String(how)))
                << "ipenable_node"
                << "range_1"
                << "frmIPAddressRange" << enter;
            QTest::newRow(qPrintable(QStringLiteral("scenario row, ") + QLatin1String(how)))
                << "scenarioconf_node"
                << "pcs"
                << "" << enter;
        }
    }
    void customRowActivation()
    {
        QFETCH(QString, node);
        QFETCH(QString, key);
        QFETCH(QString, dialog);
        QFETCH(bool, enter);
        OpenProject p;
        ITreeNode *page = gConfigurator->getClassFromNodeName(node);
        QVERIFY(page);
        // The page is made current and drawn directly, without a tree click.
        gCurrentNode = page;
        page->drawNode();
        PropertiesList &grid = *p.w().PRP1;
        const auto item = grid.item(key);
        QVERIFY(item);
        QVERIFY(item->kind() == PropertyKind::Custom && item->isEditable());
        PropertyView *view = grid.view();
        // Column 1 is the value column. It is scrolled into view so its rectangle is on screen.
        const QModelIndex index = view->model()->index(grid.rowOf(item.get()), 1);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();

        QStringList shown;
        QTimer closer;
        closer.setInterval(0);
        // Records the class name of each active modal QDialog and rejects it, so every edit is
        // cancelled.
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown << QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
        closer.start();
        // The scenario row asks before starting its editor; No keeps the editor closed.
        if (dialog.isEmpty())
            MsgBox::queueAnswer(MsgBox::Answer::No);
        // The first click selects the row, as a user's does.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(shown.isEmpty());
        if (enter) {
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            // The button comes up after the double click, as it does under a real pointer.
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
        closer.stop();
        QCOMPARE(shown, dialog.isEmpty() ? QStringList() : QStringList{dialog});
        if (dialog.isEmpty()) {
            QCOMPARE(MsgBox::shown().size(), size_t(1));
            QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Question);
        } else {
            QVERIFY(MsgBox::shown().empty());
        }
        // No in-place editor opened, either way.
        QVERIFY(!view->isEditing());
        // Cancelled: nothing changed.
        QVERIFY(!isPrjModified());
    }

    // ---- New project ------------------------------------------------------------------------

    void newProject()
    {
        OpenProject p;
        QString message;
        // Loads the template the dialog writes conf.xml from; message explains a failure.
        QVERIFY2(instanceXMLRes(message), qPrintable(message));
        // An extra file in "system", so the checks can tell whether creation emptied the folder.
        TestSupport::writeFile(tmpFolderPath(QStringLiteral("system")) + QStringLiteral("/harvekscript.rsj"),
                               "x");
        // Modified first, so the check after creation shows the flag cleared.
        setPrjModified();
        frmNewProject dialog(&p.w());
        QVERIFY(dialog.isModal());
        // End stays disabled for an empty name and for one of spaces only.
        QVERIFY(!dialog.endButton->isEnabled());
        dialog.Text1->setText(QStringLiteral("   "));
        QVERIFY(!dialog.endButton->isEnabled());
        // The field keeps only 20 of the 21 characters.
        dialog.Text1->setText(kTwentyOne);
        QCOMPARE(dialog.Text1->text().size(), 20);

        // A name a file cannot carry is refused and nothing is touched.
        dialog.Text1->setText(QStringLiteral("a:b"));
        dialog.endButton->click();
        QVERIFY(!dialog.created());
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(MsgBox::shown().back().text.startsWith(
            QStringLiteral("Nome di file di progetto non valido\r\n")));
        QCOMPARE(MsgBox::shown().back().title, QStringLiteral("Errore"));
        QVERIFY(
            QFileInfo::exists(tmpFolderPath(QStringLiteral("system")) + QStringLiteral("/harvekscript.rsj")));

        // Leading and trailing spaces are trimmed, so "abc" is stored; Return creates the project.
        dialog.Text1->setText(QStringLiteral(" abc "));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.created());
        const QDir system(tmpFolderPath(QStringLiteral("system")));
        // Only conf.xml is left in "system".
        QCOMPARE(system.entryList(QDir::Files), QStringList{QStringLiteral("conf.xml")});
        // xmllint reads the name back from generale/nome in the written file.
        const auto xpath = TestSupport::runTool(
            QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(//generale/nome)"),
                                        system.filePath("conf.xml")});
        QCOMPARE(xpath.exitCode, 0);
        QCOMPARE(QString::fromUtf8(xpath.out).trimmed(), QStringLiteral("abc"));
        QCOMPARE(gProjectXml->getProjectName(), QStringLiteral("abc"));
        // The tree is rebuilt with 11 entries and root current; the project is unmodified and has
        // no current file.
        QCOMPARE(p.treeEntries(), 11);
        QCOMPARE(gCurrentNode, gConfigurator->getClassFromNodeName(QStringLiteral("root_node")));
        QVERIFY(!isPrjModified());
        QCOMPARE(getCurrentFile(), QString());
        QVERIFY(p.w().isVisible());
        // A new project has no OPEN password yet: it cannot be downloaded until one is set.
        QCOMPARE(p.w().validityPicture(), QStringLiteral("Cancel.ico"));
    }

    // Without a template the creation fails with a message; the dialog stays and the program
    // goes on.
    void newProjectWithoutTemplate()
    {
        OpenProject p;
        // No template loaded.
        gXmlRes.reset();
        frmNewProject dialog(&p.w());
        dialog.Text1->setText(QStringLiteral("abc"));
        dialog.endButton->click();
        QVERIFY(!dialog.created());
        QVERIFY(!MsgBox::shown().empty());
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Critical);
        // After the failure no wait text is left and gCurrentNode is null.
        QVERIFY(waitWindowText().isEmpty());
        QVERIFY(!gCurrentNode);
    }

    void newProjectCancelShowsCaller()
    {
        OpenProject p;
        QWidget caller;
        // No Qt parent. setParent only stores the caller, and Esc cancels the dialog and shows the
        // caller.
        frmNewProject dialog;
        dialog.setParent(&caller);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(caller.isVisible());
    }

    // A creation that fails keeps the dialog and its caller: Cancel then shows the caller again.
    void failedNewProjectThenCancelShowsCaller_data()
    {
        QTest::addColumn<bool>("noTemplate");
        QTest::newRow("no template") << true;
        QTest::newRow("conf.xml not writable") << false;
    }
    void failedNewProjectThenCancelShowsCaller()
    {
        QFETCH(bool, noTemplate);
        OpenProject p;
        QString message;
        QVERIFY2(instanceXMLRes(message), qPrintable(message));
        const QString system = tmpFolderPath(QStringLiteral("system"));
        if (noTemplate) {
            gXmlRes.reset();
        } else {
            // Read and search only, so conf.xml cannot be written. A user who can still write
            // there gets the permissions back and the row is skipped.
            QVERIFY(QFile::setPermissions(system, QFile::ReadOwner | QFile::ExeOwner));
            if (QFileInfo(system).isWritable()) {
                QFile::setPermissions(system, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("the folder stays writable for this user");
            }
        }
        QWidget caller;
        frmNewProject dialog;
        dialog.setParent(&caller);
        dialog.show();
        dialog.Text1->setText(QStringLiteral("abc"));
        dialog.endButton->click();
        // Permissions are restored before any check, so a failing check does not leave "system"
        // unwritable for the cleanup.
        QFile::setPermissions(system, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!dialog.created());
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Critical);
        QVERIFY(dialog.isVisible());
        // The caller is hidden while the dialog shows. After a failed creation it stays hidden
        // until Cancel.
        QVERIFY(!caller.isVisible());
        dialog.CancelButton->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(caller.isVisible());
    }

    // ---- CSV export -------------------------------------------------------------------------

    void proposedFileName_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "casa"
                               << "conf_casa.csv";
        // '/', '\\' and ':' become '_' and dots are kept. For example "../../etc/x" gives
        // "conf_.._.._etc_x.csv", and an empty name gives "conf_.csv".
        QTest::newRow("path") << "../../etc/x"
                              << "conf_.._.._etc_x.csv";
        QTest::newRow("backslash and colon") << "c:\\a"
                                             << "conf_c__a.csv";
        QTest::newRow("empty") << ""
                               << "conf_.csv";
    }
    void proposedFileName()
    {
        QFETCH(QString, project);
        QFETCH(QString, file);
        QCOMPARE(frmExportCsv::proposedFileName(QStringLiteral("conf_"), project), file);
    }

    void exportDialogBoxes()
    {
        // An invalid project disables the configuration choice, and no scenario project disables
        // the editor choice. OK with nothing chosen shows "Bisogna sele".
        OpenProject p(kTwentyOne);
        frmExportCsv dialog(&p.w());
        QVERIFY(dialog.isModal());
        // Errors in the project and no scenario project: nothing can be chosen.
        QVERIFY(!dialog.chkConfig->isEnabled());
        QVERIFY(!dialog.chkConfig->isChecked());
        QVERIFY(!dialog.chkEditor->isEnabled());
        dialog.okButton->click();
        QCOMPARE(shownSummary(), QStringLiteral("Bisogna sele"));
    }

    void exportDevice_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("logLine");
        // The config code is 2 when the file is written and 0 when the dialog is cancelled; the
        // editor code is -5 in both.
        QTest::newRow("written") << false << "CSV Export SUCCESSFULL! ConfigCode:2 EditorCode:-5";
        QTest::newRow("dialog cancelled") << true << "CSV Export SUCCESSFULL! ConfigCode:0 EditorCode:-5";
    }
    void exportDevice()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, logLine);
        OpenProject p;
        gLogEnabled = true;
        const QString target = p.home.file(QStringLiteral("out.csv"));
        p.answerFileDialogs(cancel ? QString() : target);
        frmExportCsv dialog(&p.w());
        QVERIFY(dialog.chkConfig->isChecked() && dialog.chkConfig->isEnabled());
        dialog.show();
        dialog.okButton->click();
        gLogEnabled = false;
        // Both cases end with the same box, and the dialog closes.
        QCOMPARE(shownSummary(), QStringLiteral("L'esportazio"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(QFileInfo::exists(target), !cancel);
        if (!cancel)
            QVERIFY(TestSupport::readFile(target).startsWith("\xFF\xFE"));
        const QByteArray log = TestSupport::readFile(Log::pathFor(QDate::currentDate()));
        QVERIFY2(log.contains(logLine.toLatin1()), log.constData());
    }

    // ---- Platform texts ---------------------------------------------------------------------

    void platformLanguage_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("code");
        // Library tag to Qt language code. FIA gives nl, POR gives pt_PT, and an unknown tag gives
        // an empty code.
        QTest::newRow("ITA") << "ZeKV510_0100LangITA"
                             << "it";
        QTest::newRow("ENG") << "ZeKV510_0100LangENG"
                             << "en";
        QTest::newRow("FIA") << "ZeKV510_0100LangFIA"
                             << "nl";
        QTest::newRow("POR") << "ZeKV510_0100LangPOR"
                             << "pt_PT";
        QTest::newRow("unknown") << "ZeKV510_0100LangXYZ"
                                 << "";
    }
    void platformLanguage()
    {
        QFETCH(QString, library);
        QFETCH(QString, code);
        QCOMPARE(platformLanguageCode(library), code);
    }

    // The texts as Qt's catalogues installed with the platform give them. For Portuguese the
    // buttons and "Look in:" come from the Brazilian catalogue, the file-name label from the
    // European one, which must win where it has a text.
    void platformTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("lookIn");
        QTest::addColumn<QString>("fileName");
        // The type the file dialog shows for a folder: only the German catalogue has a text for
        // it (README says so).
        QTest::addColumn<QString>("folder");
        // Adds one row, named by the language suffix.
        const auto row = [](const char *language, const QString &yes, const QString &cancel,
                            const QString &lookIn, const QString &fileName, const QString &folder) {
            QTest::newRow(language) << QStringLiteral("ZeKV510_0100Lang") + QLatin1String(language) << yes
                                    << cancel << lookIn << fileName << folder;
        };
        row("ITA", QStringLiteral("&S\u00EC"), "Annulla", "Cerca in:", "&Nome del file:", "Folder");
        row("FRA", "&Oui", "Annuler", "Voir dans :", "&Nom de fichier :", "Folder");
        row("ENG", "&Yes", "Cancel", "Look in:", "File &name:", "Folder");
        row("SPA", QStringLiteral("&S\u00ED"), "Cancelar", "Ver en:", "&Nombre de fichero:", "Folder");
        row("FIA", "&Ja", "Annuleren", "Zoeken in:", "Bestands&naam:", "Folder");
        row("GER", "&Ja", "Abbrechen", "Suchen in:", "Datei&name:", "Verzeichnis");
        row("POR", "&Sim", "Cancelar", "Procurar em:", "&Nome do Ficheiro:", "Folder");
    }
    void platformTextsFollowTheLanguage()
    {
        QFETCH(QString, library);
        QFETCH(QString, yes);
        QFETCH(QString, cancel);
        QFETCH(QString, lookIn);
        QFETCH(QString, fileName);
        QFETCH(QString, folder);
        const bool english = library.endsWith(QLatin1String("ENG"));
        // True when catalogues were installed; false for English, which needs none.
        QCOMPARE(installPlatformTranslations(library), !english);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
        QCOMPARE(dialog.labelText(QFileDialog::LookIn), lookIn);
        QCOMPARE(dialog.labelText(QFileDialog::FileName), fileName);
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), folder);
        // Back to English: every catalogue of the language is taken out again.
        QVERIFY(!installPlatformTranslations(QStringLiteral("ZeKV510_0100LangENG")));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
        // The file-name label only the European Portuguese catalogue gives ("Look in:" and
        // "Cancel" come from the Brazilian one): a catalogue left installed shows here.
        QFileDialog inEnglish;
        inEnglish.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(inEnglish.labelText(QFileDialog::FileName), QStringLiteral("File &name:"));
    }

    void fileDialogsStartInLastFolderOrHome()
    {
        // Nothing chosen in a platform dialog yet in this run: the home folder.
        QCOMPARE(PrjMngHooks::startPath(QStringLiteral("conf_a.csv")),
                 QDir(QDir::homePath()).filePath(QStringLiteral("conf_a.csv")));
        // Remembers the folder of the given path. Later start paths join that folder to the name,
        // or give the folder alone when there is no name.
        PrjMngHooks::rememberFolder(QStringLiteral("/var/tmp/x.wwz"));
        QCOMPARE(PrjMngHooks::startPath(QStringLiteral("conf_a.csv")), QStringLiteral("/var/tmp/conf_a.csv"));
        QCOMPARE(PrjMngHooks::startPath(), QStringLiteral("/var/tmp"));
    }

    // KV_SCREENSHOT=<png> [KV_SCREENSHOT_LANG=ENG]: the maximised window with an open project,
    // for a person to look at (run under xvfb-run with QT_QPA_PLATFORM=xcb).
    void screenshot()
    {
        const QString png = qEnvironmentVariable("KV_SCREENSHOT");
        if (png.isEmpty())
            QSKIP("KV_SCREENSHOT not set");
        TestSupport::TempHome home;
        const QByteArray marker = BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1();
        // ITA unless KV_SCREENSHOT_LANG is set.
        const QByteArray language =
            qgetenv("KV_SCREENSHOT_LANG").isEmpty() ? "ITA" : qgetenv("KV_SCREENSHOT_LANG");
        TestSupport::writeFile(ProgramIni::path(), "[GENERALE]\r\nCRC=" + marker +
                                                       "\r\nRESCLASS=ZeKV510_0100Lang" + language + "\r\n");
        QString message;
        // Loads the language resource and builds the menu before the window applies its main
        // entries.
        QVERIFY2(instanceLangRes(message), qPrintable(message));
        buildLanguageMenu();
        OpenProject p;
        p.w().applyLanguageMenu(gLanguageMenu.mainEntries);
        setCurrentFile(p.home.file(QStringLiteral("Villa Rossi.wwz")));
        // No window manager under the virtual display: the maximised size is set by hand.
        p.w().showMaximized();
        p.w().setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        // Gives the window time to paint before it is grabbed.
        QTest::qWait(400);
        p.w().grab().save(png);
        // Releases the language resource this test loaded.
        gLangRes.reset();
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
