#include "configurator/mainwindow/frmMain.h"

#include "platform/ui/WindowSlot.h"

#include "configurator/core/CoreWindows.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/PageEvents.h"
#include "configurator/project/PrjMngHooks.h"
#include "platform/ui/PropertiesList.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
WindowSlot<frmMain> &slot()
{
    static WindowSlot<frmMain> window;
    return window;
}
} // namespace

frmMain &frmMain::instance()
{
    return slot().get();
}

bool frmMain::exists()
{
    return slot().exists();
}

void frmMain::unload()
{
    slot().unload();
}

frmMain::frmMain() : m_lang(kLangEntries)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(windowCaption());
    setPalette(QPalette(QColor(240, 237, 224)));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *panels = new QSplitter(Qt::Horizontal, central);
    TreeViewMain = new QTreeWidget(panels);
    TreeViewMain->setObjectName(QStringLiteral("TreeViewMain"));
    TreeViewMain->setHeaderHidden(true);
    TreeViewMain->setIconSize(QSize(16, 16));
    PRP1 = new PropertiesList(panels);
    PRP1->setObjectName(QStringLiteral("PRP1"));
    PRP1->setImageLookup([this](const QString &key) {
        return PRP1Images.contains(key) ? PRP1Images.picture(key) : QPixmap();
    });
    panels->addWidget(TreeViewMain);
    panels->addWidget(PRP1);
    panels->setStretchFactor(0, 1);
    panels->setStretchFactor(1, 2);
    panels->setSizes({260, 540});
    layout->addWidget(panels, 1);
    pageEvents = new PageEvents(this, PRP1, TreeViewMain);
    m_validity = new QLabel(this);
    m_validity->setObjectName(QStringLiteral("validity"));
    statusBar()->addPermanentWidget(m_validity);
    frameTip = new QFrame(central);
    frameTip->setObjectName(QStringLiteral("frameTip"));
    frameTip->setFrameShape(QFrame::StyledPanel);
    lblMsg = new QLabel(frameTip);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    auto *tipLayout = new QVBoxLayout(frameTip);
    tipLayout->addWidget(lblMsg);
    frameTip->hide();
    layout->addWidget(frameTip);
    setCentralWidget(central);
    resize(800, 600);

    formLoad();
}

QString frmMain::windowCaption() const
{
    // The title while no file name is shown: text 1 and the program's name.
    return getText(1, QStringLiteral("Configuratore")) + QLatin1Char(' ') + QString::fromLatin1(kProgramName);
}

void frmMain::formLoad()
{
    writeLog(QStringLiteral("[Form_Load]"));
    const qint16 pages =
        readIniInt(ProgramIni::path(), QStringLiteral("WEBPAGES"), QStringLiteral("MAX_WEBPAGES"), 10);
    gMaxWebPages = pages < 1 ? 1 : pages;
    initIconsPaths();
    writeLog(QStringLiteral("[Form_Load] ok"));
}

void frmMain::applyLanguageMenu(const QList<LanguageMenuEntry> &entries)
{
    for (int i = 0; i < langEntryCount(); ++i) {
        LangTool &tool = langEntry(i);
        const bool filled = i < entries.size();
        tool.visible = filled && entries[i].visible;
        tool.tag = filled ? entries[i].tag : QString();
        tool.caption = filled ? entries[i].caption : QString();
        tool.ticked = filled && entries[i].ticked;
    }
}

void frmMain::setValidityPicture(const QString &fileName, const QPixmap &picture)
{
    m_validityFile = fileName;
    m_validity->setPixmap(picture);
}

void frmMain::setPanelsVisible(bool visible)
{
    TreeViewMain->setVisible(visible);
    PRP1->setVisible(visible);
}

void frmMain::closeByProgram()
{
    m_closingByProgram = true;
    close();
    m_closingByProgram = false;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_closingByProgram) {
        event->accept();
        return;
    }
    // Closed by the user or the session: the exit command. Asking to save unsaved work comes
    // with the project commands.
    event->ignore();
    exitApp();
}

void registerMainWindowAccess()
{
    CoreWindows::setMainWindowAccess([] {
        frmMain &w = frmMain::instance();
        return CoreWindows::MainWindowControls{&w.ImageList1, &w.PRP1Images, w.frameTip,
                                               w.lblMsg,      w.PRP1,        w.TreeViewMain};
    });
    PrjMngHooks::Hooks hooks = PrjMngHooks::hooks();
    hooks.mainWindow = []() -> QWidget * { return frmMain::exists() ? &frmMain::instance() : nullptr; };
    hooks.setPanelsVisible = [](bool visible) { frmMain::instance().setPanelsVisible(visible); };
    hooks.initNodes = [] {
        initConfigurator();
        gConfigurator->initNodes();
    };
    hooks.buildTreeView = [] { gConfigurator->buildTreeView(); };
    hooks.recalculatePrjValidity = [](QWidget *owner) {
        // The root page is the page on show of every project whose tree was built anew.
        gCurrentNode = gConfigurator->getClassFromNodeName(QStringLiteral("root_node"));
        gConfigurator->recalculatePrjValidity(owner, nullptr);
    };
    PrjMngHooks::setHooks(std::move(hooks));
}
