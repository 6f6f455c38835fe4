/*
 * Builds and runs the configurator's main window: one instance held in a shared slot, a splitter
 * with the configuration tree and the property grid, a tip frame laid over the grid, and the menu
 * bar, tool bar and status tray. Every menu and tool action is recorded in m_tools by band and
 * name, and when triggered it is routed through toolClick, which maps the name to one command
 * method; language entries carry their tag in the action's data. Commands that replace or transfer
 * the project first go through askSaveChanges, which may save. registerMainWindowAccess installs
 * the callbacks through which the core and project code reach this window.
 */
#include "configurator/mainwindow/frmMain.h"

#include "platform/ui/WindowSlot.h"

#include "configurator/core/CoreWindows.h"
#include "configurator/core/EditorLaunch.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/PageEvents.h"
#include "configurator/mainwindow/frmExportCsv.h"
#include "configurator/mainwindow/frmNewProject.h"
#include "configurator/mainwindow/frmVerFRW.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ServicePack.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUpdFw.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <memory>

namespace {

// The maker's web site, opened by "logokz". A reserved name stands here until the maker gives
// its address: a guessed one could belong to somebody else.
const QString kMakerHomepage = QStringLiteral("https://www.orvanti.example/");

// A function-local static, so the slot exists from its first call on; instance, exists and unload
// all share this one slot.
WindowSlot<frmMain> &slot()
{
    static WindowSlot<frmMain> window;
    return window;
}

// Empty until setInfoWindowOpener stores a callback; cmdInfo tests it before calling, so "info"
// does nothing while it is unset.
std::function<void()> &infoWindowOpener()
{
    static std::function<void()> open;
    return open;
}

// Caption for question and warning boxes: text 15, with the Italian text as the fallback.
QString title15()
{
    return getText(15, QStringLiteral("Attenzione"));
}

// Caption for error boxes: text 16, with the Italian text as the fallback.
QString title16()
{
    return getText(16, QStringLiteral("Errore"));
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

void frmMain::setInfoWindowOpener(std::function<void()> open)
{
    infoWindowOpener() = std::move(open);
}

// m_lang starts with kLangEntries default entries, so langEntry(0..6) is valid before
// buildToolbars creates the seven matching actions.
frmMain::frmMain() : m_lang(kLangEntries)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(windowCaption());
    setPalette(QPalette(QColor(240, 237, 224)));
    setAutoFillBackground(true);
    setMinimumSize(640, 480);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pctParam"));
    auto *layout = new QVBoxLayout(central);
    auto *panels = new QSplitter(Qt::Horizontal, central);
    panels->setObjectName(QStringLiteral("pctSplit"));
    panels->setChildrenCollapsible(false);
    TreeViewMain = new QTreeWidget(panels);
    TreeViewMain->setObjectName(QStringLiteral("TreeViewMain"));
    TreeViewMain->setHeaderHidden(true);
    TreeViewMain->setIconSize(QSize(16, 16));
    PRP1 = new PropertiesList(panels);
    PRP1->setObjectName(QStringLiteral("PRP1"));
    // The lookup tests contains() first and returns an empty pixmap for an unknown key, so the
    // grid never asks PRP1Images for a picture it lacks.
    PRP1->setImageLookup([this](const QString &key) {
        return PRP1Images.contains(key) ? PRP1Images.picture(key) : QPixmap();
    });
    panels->addWidget(TreeViewMain);
    panels->addWidget(PRP1);
    // The tree gets one share of extra width and the grid two; the starting sizes 260 + 540 add up
    // to the 800-pixel width set by resize below.
    panels->setStretchFactor(0, 1);
    panels->setStretchFactor(1, 2);
    panels->setSizes({260, 540});
    layout->addWidget(panels, 1);
    pageEvents = new PageEvents(this, PRP1, TreeViewMain);

    // The tip box lies over the lower edge of the grid, above its description pane.
    frameTip = new QFrame(PRP1);
    frameTip->setObjectName(QStringLiteral("frameTip"));
    frameTip->setFrameShape(QFrame::StyledPanel);
    frameTip->setAutoFillBackground(true);
    frameTip->setPalette(QPalette(QColor(255, 255, 225)));
    lblMsg = new QLabel(frameTip);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *tipLayout = new QVBoxLayout(frameTip);
    tipLayout->setContentsMargins(7, 7, 7, 7);
    tipLayout->addWidget(lblMsg);
    frameTip->hide();
    // The filters on the tip, its label and the grid feed eventFilter: grid resizes and shows move
    // the tip, and clicks on the tip close it.
    frameTip->installEventFilter(this);
    lblMsg->installEventFilter(this);
    PRP1->installEventFilter(this);
    setCentralWidget(central);
    resize(800, 600);

    // Runs last because it clears PRP1 and builds the bars, and both need the widgets created
    // above.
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
    // A stored value below 1, such as 0 or -3, becomes 1; 10 is the value passed for a missing
    // entry.
    gMaxWebPages = pages < 1 ? 1 : pages;
    initIconsPaths();
    buildToolbars();
    PRP1->clear();
    // The window state is OR-ed with maximized, so any other state flags already set are kept.
    setWindowState(windowState() | Qt::WindowMaximized);
    writeLog(QStringLiteral("[Form_Load] ok"));
}

// ---- Bars ------------------------------------------------------------------------------------

QAction *frmMain::addTool(const QString &band, const QString &name, const QString &caption,
                          const QString &icon)
{
    // The action's name is both its key in ImageList1 and the command name passed to toolClick. A
    // tool with an empty icon gets no picture.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!icon.isEmpty()) {
        // The window is being built: its own image list, not the core's route to it.
        loadIcon(icon, name, ImageList1, 0);
        action->setIcon(QIcon(ImageList1.picture(name)));
    }
    // The object name and data are read when the action fires, not when it is built, so a tag set
    // later by applyLanguageMenu reaches cmdLanguage.
    connect(action, &QAction::triggered, this,
            [this, action] { toolClick(action->objectName(), action->data().toString()); });
    // Entries stay in creation order; tool() returns the first match, so tool("mnuLang", "lang")
    // finds only the first of the seven language entries.
    m_tools.push_back({band, name, action});
    return action;
}

void frmMain::addSeparator(const QString &band)
{
    // A separator is recorded with a null action so toolNames lists "-" in its place, matching the
    // separator in the menu or bar.
    m_tools.push_back({band, QStringLiteral("-"), nullptr});
}

void frmMain::buildToolbars()
{
    const QString tNew = getText(2, QStringLiteral("Nuovo"));
    const QString tOpen = getText(3, QStringLiteral("Apri"));
    const QString tSave = getText(4, QStringLiteral("Salva"));
    const QString tSaveAs = getText(5, QStringLiteral("Salva con nome..."));
    const QString tExit = getText(6, QStringLiteral("Esci"));
    const QString tDownload = getText(7, QStringLiteral("Download"));
    const QString tUpload = getText(8, QStringLiteral("Upload"));
    const QString tFirmware = getText(9, QStringLiteral("Update firmware"));
    const QString tLanguage = getText(10, QStringLiteral("Lingua"));
    const QString tInfo = getText(11, QStringLiteral("Info"));
    const QString tVersions = getText(12, QStringLiteral("Versioni supportate"));
    const QString tExport = getText(115, QStringLiteral("Stampa su file"));

    // The tool pictures, loaded once under the tools' names.
    const std::pair<const char *, const char *> icons[] = {{"new", "new.ico"},
                                                           {"open", "open.ico"},
                                                           {"save", "save.ico"},
                                                           {"saveas", "saveas.ico"},
                                                           {"download", "download1.ico"},
                                                           {"upload", "upload1.ico"},
                                                           {"language", "flags.ico"},
                                                           {"firmwareupd", "firmwareupd.ico"},
                                                           {"exportcsv", "document_into.ico"},
                                                           {"exit", "exit.ico"}};
    // Each picture is stored under its tool name, the key addTool and the tool bar look it up by.
    for (const auto &[key, file] : icons)
        loadIcon(QString::fromLatin1(file), QString::fromLatin1(key), ImageList1, 0);
    // Linear search of the table above; a name without an entry, such as "info", "versions" or
    // "logokz", yields an empty file name, so addTool gives that tool no picture.
    const auto icon = [&icons](const char *key) -> QString {
        for (const auto &[k, file] : icons)
            if (qstrcmp(k, key) == 0)
                return QString::fromLatin1(file);
        return QString();
    };

    // Menu bar with its pop-ups.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("Menu"));
    m_mnuFile = new QMenu(getText(94, QStringLiteral("File")), this);
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuTools = new QMenu(getText(133, QStringLiteral("Strumenti")), this);
    m_mnuTools->setObjectName(QStringLiteral("mnuTools"));
    m_mnuLang = new QMenu(tLanguage, this);
    m_mnuLang->setObjectName(QStringLiteral("mnuLang"));
    m_mnuInfo = new QMenu(tInfo, this);
    m_mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    // Each pop-up gets an opener action in band "Menu". None of the names "file", "tools",
    // "language" or "Info" is a key of the command map, so triggering an opener only opens its
    // menu.
    const std::pair<const char *, QMenu *> openers[] = {
        {"file", m_mnuFile}, {"tools", m_mnuTools}, {"language", m_mnuLang}, {"Info", m_mnuInfo}};
    for (const auto &[name, menu] : openers) {
        QAction *a = addTool(QStringLiteral("Menu"), QString::fromLatin1(name), menu->title(), QString());
        a->setMenu(menu);
        bar->addAction(a);
    }

    // A "-" entry adds a separator both to m_tools and to the menu, so the band's recorded names
    // stay aligned with what the menu shows.
    const auto fill = [this, &icon](QMenu *menu, const QString &band,
                                    const std::vector<std::pair<const char *, QString>> &tools) {
        for (const auto &[name, caption] : tools) {
            if (qstrcmp(name, "-") == 0) {
                addSeparator(band);
                menu->addSeparator();
                continue;
            }
            menu->addAction(addTool(band, QString::fromLatin1(name), caption, icon(name)));
        }
    };
    fill(m_mnuFile, QStringLiteral("mnuFile"),
         {{"new", tNew},
          {"open", tOpen},
          {"-", {}},
          {"save", tSave},
          {"saveas", tSaveAs},
          {"-", {}},
          {"exit", tExit}});
    // The lookups find the File entries fill has just created; tool() would return null for a name
    // it has not recorded.
    tool(QStringLiteral("mnuFile"), QStringLiteral("new"))->setShortcut(QKeySequence::New);
    tool(QStringLiteral("mnuFile"), QStringLiteral("open"))->setShortcut(QKeySequence::Open);
    tool(QStringLiteral("mnuFile"), QStringLiteral("save"))->setShortcut(QKeySequence::Save);
    fill(m_mnuTools, QStringLiteral("mnuTools"),
         {{"download", tDownload},
          {"upload", tUpload},
          {"firmwareupd", tFirmware},
          {"-", {}},
          {"exportcsv", tExport}});
    // "info" and "versions" have no entry in the icon table, so they appear without pictures.
    fill(m_mnuInfo, QStringLiteral("mnuInfo"), {{"info", tInfo}, {"versions", tVersions}});
    // The home page's entry has a fixed caption, in no language.
    m_mnuInfo->addAction(addTool(QStringLiteral("mnuInfo"), QStringLiteral("logokz"),
                                 QStringLiteral("Orvanti Homepage"), QString()));

    // Seven language entries, hidden until the language list fills them.
    for (int i = 0; i < kLangEntries; ++i) {
        // All seven entries share the name "lang" and are told apart only by the tag set by
        // applyLanguageMenu; toolClick routes "lang" with that tag to cmdLanguage.
        QAction *a = addTool(QStringLiteral("mnuLang"), QStringLiteral("lang"), QString(), QString());
        a->setCheckable(true);
        a->setVisible(false);
        m_mnuLang->addAction(a);
        m_langActions.push_back(a);
    }

    // Tool bar: upload before download here.
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // These are separate QAction objects in band "Toolbar"; they share names with the menu entries
    // and so run the same commands through toolClick.
    const std::vector<std::pair<const char *, QString>> toolbar = {{"new", tNew},
                                                                   {"open", tOpen},
                                                                   {"save", tSave},
                                                                   {"-", {}},
                                                                   {"upload", tUpload},
                                                                   {"download", tDownload},
                                                                   {"firmwareupd", tFirmware},
                                                                   {"-", {}},
                                                                   {"exportcsv", tExport},
                                                                   {"-", {}},
                                                                   {"language", tLanguage},
                                                                   {"-", {}},
                                                                   {"logokz", {}}};
    for (const auto &[name, caption] : toolbar) {
        if (qstrcmp(name, "-") == 0) {
            addSeparator(QStringLiteral("Toolbar"));
            m_toolbar->addSeparator();
            continue;
        }
        QAction *a = addTool(QStringLiteral("Toolbar"), QString::fromLatin1(name), caption, icon(name));
        if (qstrcmp(name, "language") == 0) {
            // widgetForAction has a button only after addAction, hence this order; InstantPopup
            // opens the language menu on the first press.
            a->setMenu(m_mnuLang);
            m_toolbar->addAction(a);
            if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(a)))
                button->setPopupMode(QToolButton::InstantPopup);
        } else if (qstrcmp(name, "logokz") == 0) {
            // The maker's logo: the maker's name as a coloured badge, no caption of the tool.
            auto *button = new QToolButton(m_toolbar);
            button->setObjectName(QStringLiteral("logokz"));
            button->setText(QStringLiteral("ORVANTI"));
            button->setToolTip(QStringLiteral("Orvanti Homepage"));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setStyleSheet(
                QStringLiteral("QToolButton { background: #005493; color: white; font-weight: bold;"
                               " border-radius: 4px; padding: 1px 8px; }"));
            // The click is forwarded to the action's trigger, so toolClick("logokz") runs cmdLogo
            // as any other tool would.
            connect(button, &QToolButton::clicked, a, &QAction::trigger);
            m_toolbar->addWidget(button);
        } else {
            m_toolbar->addAction(a);
        }
    }

    // Tray: date, time, validity picture, current file.
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("date"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("time"));
    m_validity = new QLabel(this);
    m_validity->setObjectName(QStringLiteral("validity"));
    m_currentFile = new QLabel(this);
    m_currentFile->setObjectName(QStringLiteral("currentFile"));
    statusBar()->setObjectName(QStringLiteral("Tray"));
    statusBar()->setSizeGripEnabled(false);
    // Date, time and validity take their natural widths; the current-file pane gets stretch 1 and
    // fills the rest of the tray.
    for (QLabel *pane : {m_date, m_time, m_validity})
        statusBar()->addWidget(pane);
    statusBar()->addWidget(m_currentFile, 1);
    // The tray panes are recorded with null actions, so toolNames("Tray") lists them and tool()
    // returns null for each.
    for (const char *name : {"date", "time", "validity", "currentFile"})
        m_tools.push_back({QStringLiteral("Tray"), QString::fromLatin1(name), nullptr});
    // The first call fills the panes at once instead of leaving them empty for the first second;
    // after that the timer refreshes them every 1000 ms.
    updateClock();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &frmMain::updateClock);
    clock->start(1000);
}

void frmMain::updateClock()
{
    // Uses the default QLocale's short date and time formats, so the text follows the system
    // locale, not the program's language.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    m_date->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_time->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

QStringList frmMain::toolNames(const QString &band) const
{
    // Returns names in insertion order, with separators as "-"; an unknown band gives an empty
    // list.
    QStringList names;
    for (const BandTool &t : m_tools)
        if (t.band == band)
            names.append(t.name);
    return names;
}

QAction *frmMain::tool(const QString &band, const QString &name) const
{
    for (const BandTool &t : m_tools)
        if (t.band == band && t.name == name)
            return t.action;
    return nullptr;
}

// "validity" and any other name give an empty string; the validity picture's file name comes from
// validityPicture instead.
QString frmMain::trayText(const QString &name) const
{
    if (name == QLatin1String("date"))
        return m_date->text();
    if (name == QLatin1String("time"))
        return m_time->text();
    if (name == QLatin1String("currentFile"))
        return m_currentFile->text();
    return QString();
}

// Example: with three entries, positions 0 to 2 take their captions, tags, visibility and ticks,
// while positions 3 to 6 get empty text and tag and are hidden and unticked. Entries past the
// seventh are ignored. m_langActions.at needs the seven actions made by buildToolbars.
void frmMain::applyLanguageMenu(const QList<LanguageMenuEntry> &entries)
{
    for (int i = 0; i < langEntryCount(); ++i) {
        LangTool &tool = langEntry(i);
        const bool filled = i < entries.size();
        tool.visible = filled && entries[i].visible;
        tool.tag = filled ? entries[i].tag : QString();
        tool.caption = filled ? entries[i].caption : QString();
        tool.ticked = filled && entries[i].ticked;
        QAction *a = m_langActions.at(size_t(i));
        a->setText(tool.caption);
        a->setData(tool.tag);
        a->setVisible(tool.visible);
        a->setChecked(tool.ticked);
    }
}

// A QPixmap does not keep a file name, so the name is stored apart for validityPicture to return.
void frmMain::setValidityPicture(const QString &fileName, const QPixmap &picture)
{
    m_validityFile = fileName;
    m_validity->setPixmap(picture);
}

void frmMain::setCurrentFileCaption(const QString &caption)
{
    m_currentFile->setText(caption);
}

void frmMain::setPanelsVisible(bool visible)
{
    TreeViewMain->setVisible(visible);
    PRP1->setVisible(visible);
}

// ---- Tip box ---------------------------------------------------------------------------------

void frmMain::placeTip()
{
    // About 1500 twips high (100 pixels), over the grid's lower edge and just above its
    // description pane.
    const int description = PRP1->descriptionHeight();
    // Example: grid height 400 and description 80 give bottom 321, so the tip spans y 220 to 321
    // at height 101. With bottom 50 the tip starts at 0 and is 50 high; a negative bottom gives
    // height 0.
    const int height = 101;
    const int bottom = PRP1->height() - description + 1;
    frameTip->setGeometry(0, qMax(0, bottom - height), PRP1->width(), qMin(height, qMax(0, bottom)));
    frameTip->raise();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Grid resizes and shows move the tip so it stays over the grid's lower edge.
    if (watched == PRP1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeTip();
    // The tip is also placed when it appears, since the grid may have changed size while the tip
    // was hidden.
    if ((watched == frameTip || watched == lblMsg) && event->type() == QEvent::Show)
        placeTip();
    // A click on the tip closes it, like leaving the row.
    if ((watched == frameTip || watched == lblMsg) && event->type() == QEvent::MouseButtonPress) {
        // Returning true consumes the press so neither the tip nor its label handles it further.
        clearStatusText();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::mouseMoveEvent(QMouseEvent *event)
{
    // Clears the status text before the base class handles the move.
    clearStatusText();
    QMainWindow::mouseMoveEvent(event);
}

// ---- Close -----------------------------------------------------------------------------------

void frmMain::closeByProgram()
{
    // The flag is on only for the span of close(), which delivers closeEvent before returning; it
    // then goes back off, so later closes from outside go through the exit command again.
    m_closingByProgram = true;
    close();
    m_closingByProgram = false;
}

void frmMain::closeByUser()
{
    // Runs the same path as the Exit entry, including the unsaved-changes question.
    toolClick(QStringLiteral("exit"));
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_closingByProgram) {
        event->accept();
        return;
    }
    // Closed by the installer or the session: the exit command, which asks about unsaved work
    // and either ends the program or keeps the window.
    event->ignore();
    // The event stays ignored, so the window remains open unless the exit command ends the
    // program.
    closeByUser();
}

// ---- Command dispatch ------------------------------------------------------------------------

void frmMain::toolClick(const QString &name, const QString &tag)
{
    using Command = void (frmMain::*)();
    // A static map built on the first call; each value is a pointer to a member command run on
    // this object.
    static const std::map<QString, Command> commands = {
        {QStringLiteral("new"), &frmMain::cmdNew},
        {QStringLiteral("open"), &frmMain::cmdOpen},
        {QStringLiteral("exit"), &frmMain::cmdExit},
        {QStringLiteral("save"), &frmMain::cmdSave},
        {QStringLiteral("saveas"), &frmMain::cmdSaveAs},
        {QStringLiteral("logokz"), &frmMain::cmdLogo},
        {QStringLiteral("upload"), &frmMain::cmdUpload},
        {QStringLiteral("download"), &frmMain::cmdDownload},
        {QStringLiteral("exportcsv"), &frmMain::cmdExportCsv},
        {QStringLiteral("firmwareupd"), &frmMain::cmdFirmwareUpdate},
        {QStringLiteral("info"), &frmMain::cmdInfo},
        {QStringLiteral("versions"), &frmMain::cmdVersions},
    };
    // "lang" is handled apart because it is the only command that needs the tag.
    if (name == QLatin1String("lang")) {
        cmdLanguage(tag);
        return;
    }
    const auto it = commands.find(name);
    // Names absent from the map, such as the menu openers "file" or "Info", do nothing.
    if (it != commands.end())
        (this->*(it->second))();
}

bool frmMain::askSaveChanges()
{
    // An unmodified project lets the caller go on without asking.
    if (!isPrjModified())
        return true;
    QString name = getCurrentFile();
    // A project without a file name is shown by text 81 in the question.
    if (name.isEmpty())
        name = getText(81, QStringLiteral("\"Progetto vuoto\""));
    const MsgBox::Answer answer = MsgBox::show(
        getText(69, QStringLiteral("Salvare le modifiche al progetto ")) + name + QLatin1Char('?'),
        MsgBox::Icon::Question, MsgBox::Buttons::YesNoCancel, title15(), this);
    // After Yes only SaveDone lets the caller go on; SaveFailed also shows the error, and any
    // other result stops silently.
    if (answer == MsgBox::Answer::Yes) {
        const qint32 result = saveProject(this);
        if (result == SaveFailed)
            showSaveError();
        return result == SaveDone;
    }
    // No goes on without saving; Cancel, or any other answer, stops the caller.
    return answer == MsgBox::Answer::No;
}

void frmMain::showSaveError()
{
    MsgBox::show(getText(78, QStringLiteral("Impossibile salvare il file di progetto")),
                 MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, title16(), this);
}

void frmMain::cmdNew()
{
    if (!askSaveChanges())
        return;
    // Modal: exec returns only after the new-project dialog closes.
    frmNewProject dialog(this);
    dialog.exec();
}

void frmMain::cmdOpen()
{
    if (!askSaveChanges())
        return;
    // path and title are only filled by openProject; this command does not read them.
    QString path;
    QString title;
    ::openProject(this, true, path, title);
}

void frmMain::cmdExit()
{
    // When the question is cancelled or the save does not finish, the program keeps running.
    if (askSaveChanges())
        exitApp();
}

void frmMain::cmdSave()
{
    // Saves without asking; only SaveFailed shows a message.
    if (saveProject(this) == SaveFailed)
        showSaveError();
}

void frmMain::cmdSaveAs()
{
    if (saveProjectAs(this) == SaveFailed)
        showSaveError();
}

void frmMain::cmdLogo()
{
    openInBrowser(kMakerHomepage);
}

void frmMain::cmdUpload()
{
    // The upload replaces the project: unsaved changes are asked about first.
    if (!askSaveChanges())
        return;
    // The shared wizard instance is reparented to this window each time before it is shown
    // modally.
    frmUplCon &w = frmUplCon::instance();
    w.setParent(this);
    w.showModal();
}

void frmMain::cmdDownload()
{
    frmDowConf &w = frmDowConf::instance();
    w.setParent(this);
    // Set before the validity check, so it stays true even when the command stops early.
    w.projectAlreadyOpen = true;
    // No configurator at all is treated like an invalid project and gets the same text 40.
    if (!gConfigurator || !gConfigurator->getPrjValidity()) {
        MsgBox::show(
            getText(40, QStringLiteral("Il progetto contiene errori, impossibile eseguire il download "
                                       "della configurazione")),
            MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, title16(), this);
        return;
    }
    // A modified project must be saved first: No stops here, and only a save returning SaveDone
    // reaches the wizard.
    if (isPrjModified()) {
        if (MsgBox::show(
                getText(4067, QStringLiteral("Prima di trasferire la configurazione corrente occorre "
                                             "salvare il progetto. Vuoi salvare il progetto corrente?")),
                MsgBox::Icon::Question, MsgBox::Buttons::YesNo,
                getText(4068, QStringLiteral("Salvataggio configurazione")), this) != MsgBox::Answer::Yes)
            return;
        const qint32 result = saveProject(this);
        if (result == SaveFailed)
            showSaveError();
        if (result != SaveDone)
            return;
    }
    w.showModal();
}

void frmMain::cmdExportCsv()
{
    frmExportCsv dialog(this);
    dialog.exec();
}

void frmMain::cmdFirmwareUpdate()
{
    // Unlike download, this always asks and saves, even when the project is unmodified.
    if (MsgBox::show(
            getText(140, QStringLiteral("Per poter eseguire l'aggiornamento del firmware è obbligatorio "
                                        "salvare il progetto; salvare il progetto e continuare?")),
            MsgBox::Icon::Question, MsgBox::Buttons::YesNo, title15(), this) != MsgBox::Answer::Yes)
        return;
    const qint32 result = saveProject(this);
    if (result == SaveFailed)
        showSaveError();
    if (result != SaveDone)
        return;
    // The tmpFW work folder is cleared before openFirmware, and the update wizard opens only when
    // openFirmware returns true.
    ClearTmpFolder(QStringLiteral("tmpFW"), false);
    if (openFirmware(this)) {
        frmUpdFw &w = frmUpdFw::instance();
        w.setParent(this);
        w.showModal();
    }
    // Runs whether or not the wizard was shown, including when openFirmware fails.
    show();
    update();
}

void frmMain::cmdInfo()
{
    // An empty function object makes "info" do nothing.
    if (infoWindowOpener())
        infoWindowOpener()();
}

void frmMain::cmdVersions()
{
    // Non-modal and deleted on close, so each click creates a new version window.
    auto *dialog = new frmVerFRW(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void frmMain::cmdLanguage(const QString &tag)
{
    // Asks, then asks about unsaved changes through the gate installed below.
    changeLanguage(tag);
}

void registerMainWindowAccess()
{
    // Each call goes through instance(), which creates the window if none exists, and returns
    // current pointers to its image lists, tip and panels.
    CoreWindows::setMainWindowAccess([] {
        frmMain &w = frmMain::instance();
        return CoreWindows::MainWindowControls{&w.ImageList1, &w.PRP1Images, w.frameTip,
                                               w.lblMsg,      w.PRP1,        w.TreeViewMain};
    });
    // The current hooks are copied and only the fields set below are replaced before reinstalling,
    // so the other hooks stay as they were.
    PrjMngHooks::Hooks hooks = PrjMngHooks::hooks();
    // Unlike the other hooks, this one never creates the window: it returns null while none
    // exists.
    hooks.mainWindow = []() -> QWidget * { return frmMain::exists() ? &frmMain::instance() : nullptr; };
    hooks.setPanelsVisible = [](bool visible) { frmMain::instance().setPanelsVisible(visible); };
    hooks.showCurrentFileCaption = [](const QString &caption) {
        frmMain::instance().setCurrentFileCaption(caption);
    };
    hooks.initNodes = [] {
        // initConfigurator runs first because initNodes is called on the gConfigurator it sets up.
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
    // A language change ends the program: unsaved work is asked about first.
    setAskSaveChanges([] { return frmMain::instance().askSaveChanges(); });
}
