/*
 * Exercises the program's start: switch lookup, the help and version texts, what a start form
 * takes from its command line, and its use as a self-closing information window. It also covers
 * the /PARAM and /REBUILDCRC switches, the refusals on a damaged INI, an unmakeable lock or a
 * missing language library, and the first timer tick handing over to the start menu. The exit
 * routine and the start form's terminate hook are replaced with throws, so each way of ending the
 * program unwinds into a catch in the test. Each test runs in its own temporary home, and init
 * resets the start flags between tests.
 */
#include "configurator/app/CommandLine.h"
#include "configurator/app/SingleInstance.h"
#include "configurator/app/StartState.h"
#include "configurator/app/frmSplash.h"
#include "configurator/app/frmStartMenu.h"
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/mainwindow/frmNewProject.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/ServicePack.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// Thrown by the exit handler set in initTestCase; a QFAIL right after the call that should end the
// program is reached only if no exit happened.
struct ExitCalled
{
};
// Thrown by the start form's terminate hook, carrying the code it was given, so the test can check
// it.
struct EndedAtOnce
{
    int code;
};

// Writes a full program INI: CRC set to the unsigned marker, DEBUG written as given (letter case
// kept), RESCLASS naming the Italian language library, and a [WEBPAGES] section.
void writeUnsignedIni(const QString &debug = QStringLiteral("FALSE"))
{
    const QByteArray marker = BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1();
    TestSupport::writeFile(ProgramIni::path(),
                           "[GENERALE]\r\nCRC=" + marker + "\r\nDEBUG=" + debug.toLatin1() +
                               "\r\nRESCLASS=ZeKV510_0100LangITA\r\n[WEBPAGES]\r\nMAX_WEBPAGES=10\r\n");
}

// After a rebuild the tests expect this value to be 44 characters long.
QString storedCrc()
{
    return IniFile::profileString(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("CRC"));
}

} // namespace

class TestStartSequence : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        setExitHandler([] { throw ExitCalled{}; });
        frmSplash::setTerminate([](int code) { throw EndedAtOnce{code}; });
    }
    // Tests change these globals, so each test starts from no finished start-up and no switches
    // taken.
    void init()
    {
        MsgBox::setTestMode(true);
        gStartupDone = false;
        gNoCheck = false;
        gTextIdMode = false;
    }
    void cleanupTestCase()
    {
        frmStartMenu::unload();
        // Runs the pending deleteLater of the start menu before the main window unloads.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmMain::unload();
        MsgBox::setTestMode(false);
    }

    // The index is the 0-based position among the line's '/'-separated parts, with 0 for absent
    // and -1 for an empty line. The part before the first slash is never matched. For example,
    // "//x/textID" splits into "", "", "x", "textID", so textID is 3. Matching ignores letter
    // case, trims blanks but not tabs, and needs the whole part.
    void switches_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("empty line") << ""
                                    << "GETVER" << -1;
        QTest::newRow("first") << "/NOCHECK /textID"
                               << "NOCHECK" << 1;
        QTest::newRow("second, blank trimmed") << "/NOCHECK /textID"
                                               << "textID" << 2;
        QTest::newRow("no slash") << "NOCHECK"
                                  << "NOCHECK" << 0;
        QTest::newRow("other letter case") << "/getver"
                                           << "GETVER" << 0;
        QTest::newRow("text before the first slash") << "C:\\prog /GETVER"
                                                     << "GETVER" << 1;
        QTest::newRow("blanks around") << "/  REBUILDCRC  "
                                       << "REBUILDCRC" << 1;
        QTest::newRow("tab is no blank") << "/PARAM\t"
                                         << "PARAM" << 0;
        QTest::newRow("part of a word") << "/PARAMS"
                                        << "PARAM" << 0;
        QTest::newRow("absent") << "/PARAM"
                                << "GETVER" << 0;
        QTest::newRow("empty parts count") << "//x/textID"
                                           << "textID" << 3;
    }
    void switches()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(int, index);
        // findCmdSwitch's result is cast so both sides of QCOMPARE have one type.
        QCOMPARE(int(findCmdSwitch(line, name)), index);
    }

    void commandLineAndHelpText()
    {
        // Arguments after the program path are joined with single blanks.
        QCOMPARE(CommandLine::text({"/usr/bin/ZeKV510", "/NOCHECK", "/textID"}),
                 QStringLiteral("/NOCHECK /textID"));
        QCOMPARE(CommandLine::versionFileContent(2, 0, 63),
                 QByteArray("<xml><V>2</V><R>0</R><B>63</B></xml>"));
        const QStringList paragraphs =
            CommandLine::paramHelpText(QStringLiteral("ZeKV510")).split("\r\n\r\n");
        // The help text's paragraphs are separated by an empty CRLF line.
        QCOMPARE(paragraphs.size(), 4);
        QVERIFY(paragraphs[0].startsWith("/NOCHECK : Tutti i vincoli"));
        QVERIFY(paragraphs[0].endsWith("(progettisti, collaudo, etc). "));
        QCOMPARE(paragraphs[1],
                 QStringLiteral("/REBUILDCRC : Esegue un rebuild del CRC del file ZeKV510.ini per "
                                "consentire la modifica del file stesso."));
        QVERIFY(paragraphs[2].contains(QStringLiteral("l\u2019ID delle stringhe, il simbolo (§)")));
        QVERIFY(paragraphs[2].endsWith(QStringLiteral("lingua scelta.  ")));
        QCOMPARE(paragraphs[3],
                 QStringLiteral("/PARAM : Mostra questa finestra prima di avviare il programma."));
    }

    void loadTakesTheFlags_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("noCheck");
        QTest::addColumn<bool>("textId");
        QTest::newRow("both") << "/NOCHECK /textID" << true << true;
        QTest::newRow("none without slash") << "NOCHECK textID" << false << false;
        QTest::newRow("textID only") << "/textID" << false << true;
    }
    // Building a start form takes the switches into the globals, fills its labels with the program
    // name, version and build, and starts its timer. On the first start it also puts the
    // installation's INI in place.
    void loadTakesTheFlags()
    {
        QFETCH(QString, line);
        QFETCH(bool, noCheck);
        QFETCH(bool, textId);
        TestSupport::TempHome home;
        auto splash = std::make_unique<frmSplash>(line);
        QCOMPARE(gNoCheck, noCheck);
        QCOMPARE(gTextIdMode, textId);
        QCOMPARE(gProgramName, QStringLiteral("ZeKV510"));
        QCOMPARE(splash->Label1[0]->text(), QStringLiteral("ZeKV510"));
        QCOMPARE(splash->Label1[3]->text(), QStringLiteral("KV510 configuration software"));
        QCOMPARE(splash->Label2->text(), QStringLiteral("2.0"));
        QCOMPARE(splash->lblBuild->text(), QStringLiteral("63"));
        QVERIFY(splash->Timer1->isActive());
        QVERIFY(MsgBox::shown().empty());
        // The first start put the installation's INI in place.
        QVERIFY(QFileInfo::exists(ProgramIni::path()));
    }

    // Shown again later as the information window: no start-up work; it closes by itself half a
    // second after it is drawn, or at a click.
    void informationWindow()
    {
        TestSupport::TempHome home;
        gStartupDone = true;
        // With start-up done, the timer is not running before the form is shown; the QPointer
        // turns null once the form deletes itself.
        QPointer<frmSplash> info = new frmSplash(QString());
        QVERIFY(!info->Timer1->isActive());
        QCOMPARE(info->Timer1->interval(), 500);
        info->show();
        // The timer may already have fired and the form gone before this check runs, hence the
        // null alternative.
        QTRY_VERIFY(info->Timer1->isActive() || info.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(info.isNull(), 5000);
        QVERIFY(!frmStartMenu::exists());
        QVERIFY(!QFileInfo::exists(ProgramIni::path())); // the start-up's INI work is skipped

        QPointer<frmSplash> clicked = new frmSplash(QString());
        clicked->show();
        // A click on Label3 closes the form before its timer would.
        QTest::mouseClick(clicked->Label3, Qt::LeftButton);
        QTRY_VERIFY(clicked.isNull());
        gStartupDone = false;
    }

    // With both switches in one line, only one box appears (the help, with Ok and no icon), the
    // bad CRC is replaced with a 44-character value, and the program ends through the exit
    // handler.
    void paramThenRebuildCrc()
    {
        TestSupport::TempHome home;
        writeUnsignedIni();
        IniFile::write(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("CRC"),
                       QStringLiteral("bad"));
        try {
            frmSplash splash(QStringLiteral("/PARAM /REBUILDCRC"));
            QFAIL("the program did not end");
        } catch (const ExitCalled &) {
        }
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        const MsgBox::Shown &box = MsgBox::shown().front();
        QCOMPARE(box.text, CommandLine::paramHelpText(QStringLiteral("ZeKV510")));
        QCOMPARE(box.title, QStringLiteral("ZeKV510"));
        QVERIFY(box.icon == MsgBox::Icon::None);
        QVERIFY(box.buttons == MsgBox::Buttons::Ok);
        QCOMPARE(storedCrc().size(), 44);
    }

    // No program INI and no installation copy to put in place: nothing to sign, said so.
    void rebuildCrcWithoutAnIni()
    {
        TestSupport::TempHome home;
        QTemporaryDir emptyProgramFolder;
        // An empty program folder leaves no installation INI to copy.
        Paths::setProgramFolder(emptyProgramFolder.path());
        try {
            frmSplash splash(QStringLiteral("/REBUILDCRC"));
            QFAIL("the program did not end");
        } catch (const ExitCalled &) {
        }
        // The folder is restored before the checks, since a failing QCOMPARE returns early.
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(MsgBox::shown().front().text.startsWith(QStringLiteral("File not found: ")));
        QVERIFY(MsgBox::shown().front().icon == MsgBox::Icon::Critical);
        QVERIFY(!QFileInfo::exists(ProgramIni::path()));
    }

    void damagedIniEndsTheFirstTick()
    {
        TestSupport::TempHome home;
        writeUnsignedIni();
        IniFile::write(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("CRC"),
                       QStringLiteral("x"));
        auto splash = std::make_unique<frmSplash>(QString());
        try {
            // The first tick is called directly rather than waiting for the timer; the CRC "x"
            // makes it show the corruption box and exit before the start menu or gStartupDone are
            // set.
            splash->timerTick();
            QFAIL("the program did not end");
        } catch (const ExitCalled &) {
        }
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown().front().text,
                 QStringLiteral("Corrupted or altered ini file, please reinstall application"));
        QCOMPARE(MsgBox::shown().front().title, QStringLiteral("Error"));
        QVERIFY(!frmStartMenu::exists());
        QVERIFY(!gStartupDone);
    }

    // A lock that cannot be made (here the data folder lies below a file) refuses the start with
    // a message instead of letting two instances share the working copy.
    void lockThatCannotBeMadeRefusesTheStart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("file"));
        QVERIFY(TestSupport::writeFile(file, "x"));
        const QByteArray oldHome = qgetenv("ZEKV510_HOME");
        // The data folder is placed below a regular file, so no lock file can be created there.
        qputenv("ZEKV510_HOME", QFile::encodeName(file + QStringLiteral("/home")));
        // Drops any lock this process holds, so the start form has to create one.
        SingleInstance::release();
        int code = -1;
        try {
            // Braces are needed because frmSplash splash(QString()) would declare a function
            // rather than build a form.
            frmSplash splash{QString()};
        } catch (const EndedAtOnce &e) {
            code = e.code;
        }
        // The environment is restored before the checks, since a failing QCOMPARE returns early.
        qputenv("ZEKV510_HOME", oldHome);
        QCOMPARE(code, 1);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(
            MsgBox::shown().front().text,
            QStringLiteral("Instance lock file \"") + file +
                QStringLiteral("/home/ZeKV510.lock\" cannot be created (the data folder cannot be written), "
                               "please check the data folder"));
        QVERIFY(MsgBox::shown().front().icon == MsgBox::Icon::Critical);
        QCOMPARE(MsgBox::shown().front().title, QStringLiteral("ZeKV510"));

        // Where it can be made, the start goes on.
        TestSupport::TempHome home;
        MsgBox::clearShown();
        // In a writable temporary home the lock is acquired without a message, then released so
        // later tests start unlocked.
        QCOMPARE(SingleInstance::acquire(), SingleInstance::Acquired::Yes);
        QCOMPARE(SingleInstance::failureMessage(), QString());
        SingleInstance::release();
    }

    void missingLanguageLibraryEndsTheFirstTick()
    {
        TestSupport::TempHome home;
        writeUnsignedIni();
        auto splash = std::make_unique<frmSplash>(QString());
        IniFile::write(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("RESCLASS"),
                       QStringLiteral("ZeKV510_0100LangXYZ"));
        // The form is built with the valid INI first; the CRC is then rebuilt after RESCLASS
        // changes, so the first tick passes the INI check and fails on the language library,
        // ending through terminate rather than the exit handler.
        rebuildCRC();
        try {
            splash->timerTick();
            QFAIL("the program did not end");
        } catch (const EndedAtOnce &) {
        }
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(MsgBox::shown().front().text.startsWith(
            QStringLiteral("Local language library \"ZeKV510_0100LangXYZ")));
        QVERIFY(MsgBox::shown().front().icon == MsgBox::Icon::Critical);
        QCOMPARE(MsgBox::shown().front().title, QStringLiteral("ZeKV510"));
        QVERIFY(!frmStartMenu::exists());
    }

    void firstTickHandsOverToTheStartMenu()
    {
        TestSupport::TempHome home;
        // DEBUG in small letters still enables the log.
        writeUnsignedIni(QStringLiteral("true"));
        // A working folder left by a crashed run.
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("system"))));
        QVERIFY(TestSupport::writeFile(home.file(QStringLiteral("system/left.xml")), "x"));
        gLogEnabled = false;
        // Set opposite to what start-up leaves, so the checks below show start-up changed them.
        gPrjModified = true;
        QPointer<frmSplash> splash = new frmSplash(QString());
        splash->show();
        // The timer drives the start-up, so the test waits for gStartupDone instead of calling the
        // tick.
        QTRY_VERIFY_WITH_TIMEOUT(gStartupDone, 10000);
        QVERIFY(gLogEnabled); // DEBUG in small letters
        QCOMPARE(storedCrc().size(), 44);
        QVERIFY(frmStartMenu::exists());
        frmStartMenu &menu = frmStartMenu::instance();
        QVERIFY(menu.isVisible());
        QVERIFY(frmMain::exists());
        QVERIFY(!frmMain::instance().isVisible());
        QVERIFY(!gPrjModified);
        QVERIFY(QFileInfo(home.file(QStringLiteral("tmpFW"))).isDir());
        QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("system/left.xml"))));
        QTRY_VERIFY(splash.isNull()); // the start form unloaded itself
        gLogEnabled = false;

        // The start menu in the bound language (Italian here), its language list with one
        // item per library, the bound one ticked; the main window's band likewise.
        QCOMPARE(menu.objectName(), QStringLiteral("frmStartMenu"));
        QCOMPARE(menu.windowTitle(), QStringLiteral("ZeKV510 - Menu iniziale"));
        QCOMPARE(menu.newPrjButton->text(), QStringLiteral("Crea nuovo progetto"));
        QCOMPARE(menu.languageButton->text(), QStringLiteral("Lingua"));
        const QList<QAction *> items = menu.languageMenu()->actions();
        // One item per language library, each carrying its library tag as data.
        QCOMPARE(items.size(), 7);
        int ticked = 0;
        for (QAction *a : items) {
            QVERIFY(a->data().toString().startsWith(QStringLiteral("ZeKV510_0100Lang")));
            if (a->isChecked()) {
                ++ticked;
                QCOMPARE(a->data().toString(), QStringLiteral("ZeKV510_0100LangITA"));
            }
        }
        QCOMPARE(ticked, 1);
        // Choosing another language and answering No leaves the tick where it was.
        const auto tickedTags = [&] {
            QStringList tags;
            for (QAction *a : menu.languageMenu()->actions())
                if (a->isChecked())
                    tags << a->data().toString();
            return tags;
        };
        for (QAction *a : items) {
            if (a->data().toString() != QLatin1String("ZeKV510_0100LangENG"))
                continue;
            // The queued No answers the box the language change asks, so the tick must stay on the
            // Italian library.
            MsgBox::queueAnswer(MsgBox::Answer::No);
            a->trigger();
        }
        QCOMPARE(tickedTags(), QStringList{QStringLiteral("ZeKV510_0100LangITA")});
        int shownEntries = 0;
        // The main window's language entries are all visible, one per library.
        for (int i = 0; i < frmMain::instance().langEntryCount(); ++i)
            shownEntries += frmMain::instance().langEntry(i).visible ? 1 : 0;
        QCOMPARE(shownEntries, 7);

        // The new-project dialog, modal, hides the start menu; its Cancel brings it back.
        MsgBox::clearShown();
        bool dialogShown = false;
        // The click blocks while the modal dialog runs its own loop; this zero timer fires inside
        // that loop, finds the dialog as the active modal widget and drives it.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<frmNewProject *>(QApplication::activeModalWidget());
            dialogShown = dialog && !menu.isVisible();
            if (dialog)
                dialog->CancelButton->click();
        });
        menu.newPrjButton->click();
        QVERIFY(dialogShown);
        QCOMPARE(MsgBox::shown().size(), size_t(0));
        QVERIFY(menu.isVisible());
        // A creation that fails (here: no project template) keeps the dialog open with a message;
        // its Cancel then brings the start menu back, and the main window stays hidden.
        const std::shared_ptr<IResource> templates = gXmlRes;
        // With no templates the creation fails; the templates are put back right after the click
        // returns, before any check.
        gXmlRes.reset();
        bool failedCreationShown = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<frmNewProject *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->Text1->setText(QStringLiteral("casa"));
            dialog->endButton->click();
            // A failed creation leaves the dialog open and uncreated, with exactly one box shown
            // and the start menu still hidden.
            failedCreationShown =
                !dialog->created() && dialog->isVisible() && MsgBox::shown().size() == 1 && !menu.isVisible();
            dialog->CancelButton->click();
        });
        menu.newPrjButton->click();
        gXmlRes = templates;
        QVERIFY(failedCreationShown);
        QCOMPARE(MsgBox::shown().back().icon, MsgBox::Icon::Critical);
        QVERIFY(menu.isVisible());
        QVERIFY(!frmMain::instance().isVisible());
        MsgBox::clearShown();
        // A wizard: the start menu hides while it is shown and comes back when it closes.
        menu.uploadButton->click();
        QVERIFY(!menu.isVisible());
        QVERIFY(frmUplCon::instance().isVisible());
        frmUplCon::instance().clickCancel();
        QVERIFY(menu.isVisible());
        // The download asks for the project first: a cancelled choice brings the start menu back.
        PrjMngHooks::Hooks hooks = PrjMngHooks::hooks();
        PrjMngHooks::Hooks noFile = hooks;
        // An empty path stands for a cancelled choice; the previous hooks come back right after
        // the click.
        noFile.fileDialog = [](QWidget *, const PrjMngHooks::FileDialogRequest &) { return QString(); };
        PrjMngHooks::setHooks(noFile);
        menu.downloadButton->click();
        PrjMngHooks::setHooks(hooks);
        QVERIFY(!frmDowConf::instance().isVisible());
        QVERIFY(menu.isVisible());
        QCOMPARE(MsgBox::shown().size(), size_t(0));
        // Firmware: "tmpFW" is emptied before the service pack is asked for; a cancelled
        // choice leaves the start menu shown.
        TestSupport::writeFile(home.file(QStringLiteral("tmpFW/old.img")), "x");
        int asked = 0;
        // The chooser counts its calls and returns an empty path as a cancel; the file placed in
        // tmpFW must be gone afterwards.
        setFirmwareFileChooser([&](QWidget *, const QString &, const QString &) {
            ++asked;
            return QString();
        });
        menu.firmwareUpdButton->click();
        QCOMPARE(asked, 1);
        QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("tmpFW/old.img"))));
        QVERIFY(menu.isVisible());
        // An empty function clears the chooser override for the rest of the test.
        setFirmwareFileChooser({});

        // End application: the start menu unloads, the exit routine runs.
        try {
            // The start menu unloads before the exit routine throws, so it no longer exists in the
            // catch; pending deletes are flushed after.
            menu.endApplication();
            QFAIL("the program did not end");
        } catch (const ExitCalled &) {
        }
        QVERIFY(!frmStartMenu::exists());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestStartSequence)
#include "tst_startsequence.moc"
