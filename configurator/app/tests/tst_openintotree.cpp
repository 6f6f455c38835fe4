/*
 * Opens a project through the start menu and checks the main window it leaves behind. The test
 * writes a minimal program INI and a password-protected archive holding a project XML. It then
 * replaces the project file dialog with one that returns that archive, and clicks the start menu's
 * open button. Afterwards it checks that the start menu is gone and that the main window shows the
 * project's tree with its root selected and unmodified. Last, it releases the globals the open
 * filled and unloads the main window.
 */
#include "configurator/app/frmStartMenu.h"
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"
#include "platform/ui/PropertyView.h"
#include "platform/zip/ZipArchive.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The road from the start menu's open button to the main window with the project's tree and its
// root page. With KV_SCREENSHOT set, the main window is saved there as a picture (run under
// xvfb-run with QT_QPA_PLATFORM=xcb to look at it).
class TestOpenIntoTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        // Boxes are recorded instead of waited on, so the open runs without user input.
        MsgBox::setTestMode(true);
    }

    void openThroughTheStartMenu()
    {
        TestSupport::TempHome home;
        const QByteArray marker = BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1();
        // The INI holds only a [GENERALE] section whose CRC is the built-in unsigned marker.
        QVERIFY(TestSupport::writeFile(ProgramIni::path(), "[GENERALE]\r\nCRC=" + marker + "\r\n"));
        const QString archive = home.file(QStringLiteral("villa.wwz"));
        // The archive holds the main-window test data's conf.xml at compression level 9 under the
        // built-in archive password; create returns 0 on success.
        QCOMPARE(ZipArchive::create(
                     archive, {QStringLiteral(KV_SOURCE_DIR "/configurator/mainwindow/tests/data/conf.xml")},
                     9, BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword)),
                 0);

        registerMainWindowAccess();
        // The current hooks are copied so only fileDialog changes; every other hook keeps its
        // value.
        PrjMngHooks::Hooks hooks = PrjMngHooks::hooks();
        QStringList asked;
        hooks.fileDialog = [&](QWidget *, const PrjMngHooks::FileDialogRequest &request) {
            asked << request.title;
            return archive;
        };
        PrjMngHooks::setHooks(hooks);

        frmStartMenu &menu = frmStartMenu::instance();
        menu.show();
        QTest::mouseClick(menu.openPrjButton, Qt::LeftButton);
        // Exactly one file dialog was asked for, and the open unloaded the start menu.
        QCOMPARE(asked.size(), 1);
        QVERIFY(!frmStartMenu::exists());
        frmMain &w = frmMain::instance();
        QVERIFY(w.isVisible());
        QVERIFY(w.isEnabled());
        QVERIFY(w.TreeViewMain->isVisible() && w.PRP1->isVisible());

        int entries = 0;
        // QTreeWidgetItemIterator walks items at every depth, so 11 counts the whole tree, not
        // just the top level.
        for (QTreeWidgetItemIterator it(w.TreeViewMain); *it; ++it)
            ++entries;
        QCOMPARE(entries, 11);
        QCOMPARE(w.TreeViewMain->currentItem()->text(0), QString::fromUtf8("Villa Rossi - citt\xC3\xA0"));
        QCOMPARE(w.PRP1->itemAt(0)->caption(), QString::fromUtf8("Villa Rossi - citt\xC3\xA0"));
        QCOMPARE(w.validityPicture(), QStringLiteral("enabled.ico"));
        // The root page's first row spans both columns of the properties view.
        QCOMPARE(w.PRP1->view()->columnSpan(0, 0), 2);
        QVERIFY(!isPrjModified());
        w.PRP1->selectItem(w.PRP1->item(QStringLiteral("prjname")).get());
        QCOMPARE(w.PRP1->descriptionTitle(), QStringLiteral("Nome progetto"));

        const QString shot = qEnvironmentVariable("KV_SCREENSHOT");
        if (!shot.isEmpty()) {
            w.resize(1000, 640);
            QTest::qWait(200); // let the window manager lay it out before the picture
            QVERIFY(w.grab().save(shot));
        }

        // The globals the open filled are released before the main window unloads.
        gCurrentNode = nullptr;
        gConfigurator.reset();
        gProjectXml.reset();
        frmMain::unload();
    }
};

QTEST_MAIN(TestOpenIntoTree)
#include "tst_openintotree.moc"
