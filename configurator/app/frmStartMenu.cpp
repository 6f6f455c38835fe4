/*
 * Runs the start menu as a single window held in a WindowSlot. instance creates it on first use;
 * the constructor builds the buttons and runs formLoad, which prepares the working folders, loads
 * the main window hidden and fills both language menus. Each button either hides the menu and runs
 * a dialog or wizard with the menu as parent, or calls unload once the main window takes over.
 * unload marks the close as the program's own, so closeEvent accepts it quietly; any other close
 * hides the menu and ends the program through exitApp.
 */
#include "configurator/app/frmStartMenu.h"

#include "platform/ui/WindowSlot.h"

#include "configurator/app/StartState.h"
#include "configurator/app/StartupTrace.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/Globals.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/LanguageMenu.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/mainwindow/frmNewProject.h"
#include "configurator/project/ServicePack.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUpdFw.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Whether a language item stands for the bound language.
const char *const kTickedProperty = "kvTicked";

WindowSlot<frmStartMenu> &slot()
{
    static WindowSlot<frmStartMenu> window;
    return window;
}

QIcon startIcon(const QString &file)
{
    return QIcon(Paths::join(Paths::programFolder(), QStringLiteral("resource/icons_16/") + file));
}

// Gives every start button the same look: a 32-pixel icon from the icons_16 folder, an object name
// and a 44-pixel minimum height.
template <typename Button> Button *makeButton(QWidget *parent, const char *name, const QString &icon)
{
    auto *b = new Button(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(startIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setMinimumHeight(44);
    return b;
}

} // namespace

frmStartMenu &frmStartMenu::instance()
{
    return slot().get();
}

bool frmStartMenu::exists()
{
    return slot().exists();
}

void frmStartMenu::unload()
{
    if (!slot().exists())
        return;
    frmStartMenu *w = slot().release();
    // Set before close, so that closeEvent accepts the close without calling exitApp.
    w->m_unloadingByProgram = true;
    w->hide();
    w->close();
    // Released after the event that unloads it (a button of its own) has run.
    w->deleteLater();
}

frmStartMenu::frmStartMenu()
{
    setObjectName(QStringLiteral("frmStartMenu"));
    // Title, close and minimize buttons, with no maximize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);

    newPrjButton = makeButton<QPushButton>(this, "newPrjButton", QStringLiteral("new.ico"));
    openPrjButton = makeButton<QPushButton>(this, "openPrjButton", QStringLiteral("open.ico"));
    uploadButton = makeButton<QPushButton>(this, "uploadButton", QStringLiteral("upload1.ico"));
    downloadButton = makeButton<QPushButton>(this, "downloadButton", QStringLiteral("download1.ico"));
    firmwareUpdButton = makeButton<QPushButton>(this, "firmwareUpdButton", QStringLiteral("firmwareupd.ico"));
    languageButton = makeButton<QToolButton>(this, "languageButton", QStringLiteral("flags.ico"));
    exitButton = makeButton<QPushButton>(this, "exitButton", QStringLiteral("exit.ico"));

    languageButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    languageButton->setPopupMode(QToolButton::InstantPopup);
    languageButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Parented to the button, so the menu is deleted together with it.
    m_languageMenu = new QMenu(languageButton);
    languageButton->setMenu(m_languageMenu);

    for (QPushButton *b :
         {newPrjButton, openPrjButton, uploadButton, downloadButton, firmwareUpdButton, exitButton})
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));

    // Project commands first, then the transfers, then the settings and the way out.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    layout->addWidget(newPrjButton);
    layout->addWidget(openPrjButton);
    layout->addSpacing(10);
    layout->addWidget(uploadButton);
    layout->addWidget(downloadButton);
    layout->addWidget(firmwareUpdButton);
    layout->addSpacing(10);
    layout->addWidget(languageButton);
    layout->addWidget(exitButton);
    setMinimumWidth(340);

    connect(newPrjButton, &QPushButton::clicked, this, &frmStartMenu::newProject);
    connect(openPrjButton, &QPushButton::clicked, this, &frmStartMenu::openProject);
    connect(uploadButton, &QPushButton::clicked, this, &frmStartMenu::upload);
    connect(downloadButton, &QPushButton::clicked, this, &frmStartMenu::download);
    connect(firmwareUpdButton, &QPushButton::clicked, this, &frmStartMenu::firmwareUpdate);
    connect(exitButton, &QPushButton::clicked, this, &frmStartMenu::endApplication);
    connect(m_languageMenu, &QMenu::triggered, this, [this](QAction *a) {
        // The tag comes from the action's data, set in addLanguageItem.
        changeLanguage(a->data().toString());
        // Still here: the language did not change, and the tick stays on the bound one (a
        // click has moved it onto the chosen item or off the bound one).
        for (QAction *item : m_languageMenu->actions())
            item->setChecked(item->property(kTickedProperty).toBool());
    });

    formLoad();
}

void frmStartMenu::formLoad()
{
    // The system and tmpFW working folders exist before any command needs them.
    createTmpFolder(QStringLiteral("system"));
    createTmpFolder(QStringLiteral("tmpFW"));
    clearPrjModified();
    // The main window is loaded hidden while the start menu shows; its language band is one of
    // the two menus the language list fills.
    frmMain &mainWindow = frmMain::instance();
    // buildLanguageMenu fills gLanguageMenu before either menu reads it: the main window takes
    // mainEntries, and this menu takes startItems.
    buildLanguageMenu();
    mainWindow.applyLanguageMenu(gLanguageMenu.mainEntries);
    for (const LanguageMenuEntry &item : gLanguageMenu.startItems)
        addLanguageItem(item.caption, item.tag, item.ticked);
    setCaptions();
    qCInfo(lcStartup) << "start menu loaded";
}

void frmStartMenu::setCaptions()
{
    // The title is the program name, a dash and text 24, for example "ZeKV510 - " followed by that
    // text.
    setWindowTitle(gProgramName + QStringLiteral(" - ") + getText(24, QString()));
    newPrjButton->setText(getText(18, QString()));
    openPrjButton->setText(getText(19, QString()));
    uploadButton->setText(getText(20, QString()));
    downloadButton->setText(getText(21, QString()));
    firmwareUpdButton->setText(getText(22, QString()));
    languageButton->setText(getText(25, QString()));
    exitButton->setText(getText(23, QString()));
}

void frmStartMenu::addLanguageItem(const QString &caption, const QString &tag, bool ticked)
{
    QAction *a = m_languageMenu->addAction(caption);
    a->setData(tag);
    a->setCheckable(true);
    a->setChecked(ticked);
    // The tick is also stored as a property, so the triggered handler can put every check mark
    // back to this recorded state.
    a->setProperty(kTickedProperty, ticked);
}

void frmStartMenu::newProject()
{
    // Hidden while the modal dialog runs; the dialog lives on the stack and is parented to this
    // menu only for the time of exec.
    hide();
    frmNewProject dialog;
    dialog.setParent(this);
    dialog.exec();
    // The main window takes over once a project was created; a cancel showed this menu again.
    if (dialog.created())
        unload();
}

void frmStartMenu::openProject()
{
    // initConfigurator runs before the open dialog; on a cancel or a failure the menu stays as it
    // is.
    initConfigurator();
    QString path;
    QString title;
    // The leading :: calls the free function, not this member of the same name.
    if (!::openProject(this, true, path, title))
        return;
    // The main window takes over for the rest of the run.
    unload();
    frmMain::instance().show();
}

void frmStartMenu::upload()
{
    hide();
    // The wizard is a single instance, reparented to this menu and shown without blocking; the
    // menu stays hidden meanwhile.
    frmUplCon &w = frmUplCon::instance();
    w.setParent(this);
    w.showModeless();
}

void frmStartMenu::download()
{
    hide();
    frmDowConf &w = frmDowConf::instance();
    // Started from here, the wizard opens its project itself, so it is told that no project is
    // open yet.
    w.projectAlreadyOpen = false;
    w.setParent(this);
    w.showModeless();
    w.OpenProjectForDownload();
}

void frmStartMenu::firmwareUpdate()
{
    initConfigurator();
    // The firmware working folder is cleared before the file choice; a cancelled choice leaves the
    // menu shown.
    ClearTmpFolder(QStringLiteral("tmpFW"), false);
    if (!openFirmware(this))
        return;
    hide();
    frmUpdFw &w = frmUpdFw::instance();
    w.setParent(this);
    w.showModeless();
}

void frmStartMenu::endApplication()
{
    // Unloaded first, so its close counts as the program's own and closeEvent does not call
    // exitApp a second time.
    unload();
    exitApp();
}

void frmStartMenu::closeEvent(QCloseEvent *event)
{
    if (m_unloadingByProgram) {
        event->accept();
        return;
    }
    // The close box, the window manager or the end of the session.
    event->accept();
    // Hidden before exitApp runs.
    hide();
    exitApp();
}
