/*
 * Builds a frameless project window with its own caption strip, close and minimise pictures, menu
 * bar, action toolbar, tree, property list with a draggable splitter, and a footer showing the
 * file. Menu and toolbar state lives in two BarModel objects. Code changes BarTool flags there,
 * and recalcMenuBar and recalcActionBar then push those flags to QActions that they create once
 * and update afterwards. Tree items are found by key through m_nodes, and m_nodeOrder keeps their
 * insertion order, while the image and tag ride in item data roles. Mouse work for the caption,
 * splitter and pictures all passes through eventFilter. A close is refused until m_closing is set,
 * and unloadWindow then runs once.
 */
#include "editor/projectwindow/frmPrj.h"

#include "editor/host/EditorDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/RecentFiles.h"
#include "editor/host/Twips.h"
#include "editor/host/WorkFolder.h"
#include "editor/projectwindow/Pictures.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

namespace {

struct ToolDef
{
    const char *name;
    // The label id also becomes the tool's tag, which localizeBars later turns into its caption.
    int label; // 0: no label id; -1: separator
};

// {"mnusaveas", 12} gets tag "12". {"", -1} becomes a separator with an empty name. A label of 0
// leaves the tag empty.
BarTool tool(const ToolDef &d)
{
    BarTool t;
    t.name = QString::fromLatin1(d.name);
    if (d.label == -1) {
        t.separator = true;
    } else if (d.label > 0) {
        t.tag = QString::number(d.label);
    }
    return t;
}

// A control drawn in one solid colour.
void paint(QWidget *w, const QColor &colour)
{
    // Without auto-fill a plain child widget would not paint its palette's Window colour.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

QLabel *picture(QWidget *parent, const QString &name, const QPixmap &pm)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pm);
    // Scaled contents stretch the pixmap to the widget's placed size. The 19-pixel frame buttons,
    // for example, fill their 285-twip squares.
    l->setScaledContents(true);
    return l;
}

} // namespace

frmPrj::frmPrj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrj"));
    // With no system frame, this class supplies caption dragging, close and minimise itself
    // through eventFilter.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Velmar20"));
    Twips::resize(this, kWidthTwips, kHeightTwips);
    paint(this, QColor(151, 151, 151));

    imgCaption = new QLabel(this);
    imgCaption->setObjectName(QStringLiteral("imgCaption"));
    paint(imgCaption, QColor(64, 64, 64));
    Twips::place(imgCaption, 0, 0, kWidthTwips, 405);
    lblCaption = new QLabel(windowTitle(), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPointSizeF(9.75);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    lblCaption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Twips::place(lblCaption, 120, 0, kWidthTwips - 1200, 405);
    // Presses, moves and releases on the caption strip and its label drive m_drag, which moves the
    // window.
    imgCaption->installEventFilter(this);
    lblCaption->installEventFilter(this);

    imgEnd = picture(this, QStringLiteral("imgEnd"), Pictures::frameButton(QStringLiteral("close")));
    Twips::place(imgEnd, kWidthTwips - 390, 60, 285, 285);
    imgMinimaze =
        picture(this, QStringLiteral("imgMinimaze"), Pictures::frameButton(QStringLiteral("minimise")));
    Twips::place(imgMinimaze, kWidthTwips - 720, 60, 285, 285);
    imgEnd->installEventFilter(this);
    imgMinimaze->installEventFilter(this);

    ActiveBar21 = new QMenuBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ActiveBar21->setNativeMenuBar(false);
    Twips::place(ActiveBar21, 0, 405, kWidthTwips, 345);

    // The work area ends above the picture along the bottom.
    auto *image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    paint(image1, QColor(64, 64, 64));
    Twips::place(image1, 0, kHeightTwips - 480, kWidthTwips, 480);
    lblFilePRJ = new QLabel(this);
    lblFilePRJ->setObjectName(QStringLiteral("lblFilePRJ"));
    lblFilePRJ->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Twips::place(lblFilePRJ, 120, kHeightTwips - 420, kWidthTwips - 2400, 360);
    Picture2 = picture(this, QStringLiteral("Picture2"), Pictures::webBadge());
    Twips::place(Picture2, kWidthTwips - 1920, kHeightTwips - 435, 1800, 390);
    Picture2->setCursor(Qt::PointingHandCursor);
    Picture2->installEventFilter(this);

    pctWork = new QWidget(this);
    pctWork->setObjectName(QStringLiteral("pctWork"));
    actbAction = new QToolBar(pctWork);
    actbAction->setObjectName(QStringLiteral("actbAction"));
    actbAction->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actbAction->setIconSize(QSize(16, 16));
    actbAction->setFixedHeight(Twips::toPixels(420));
    TW = new QTreeWidget(pctWork);
    TW->setObjectName(QStringLiteral("TW"));
    TW->setHeaderHidden(true);
    TW->setIconSize(QSize(16, 16));
    // The node's key is stored at Qt::UserRole, and a click passes it to nodeClick to show that
    // node's page.
    connect(TW, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { nodeClick(item->data(0, Qt::UserRole).toString()); });
    pctSplit = new QWidget(pctWork);
    pctSplit->setObjectName(QStringLiteral("pctSplit"));
    pctSplit->setCursor(Qt::SplitHCursor);
    pctSplit->setMouseTracking(true);
    pctSplit->installEventFilter(this);
    pctsplitMove = new QWidget(pctWork);
    pctsplitMove->setObjectName(QStringLiteral("pctsplitMove"));
    paint(pctsplitMove, QColor(64, 64, 64));
    pctsplitMove->hide();
    PRP1 = new PropertiesList(pctWork);
    PRP1->setObjectName(QStringLiteral("PRP1"));
    PRP1->setMultiSelect(true);
    PRP1->setImageLookup([](const QString &key) { return Pictures::listPicture(key); });
    connect(PRP1, &PropertiesList::afterEdit, this,
            [this](PropertyItem *item, QVariant *value, const QVariant &, bool *cancel) {
                // An edit is cancelled when acceptsValue rejects the new value. If either pointer
                // is null, no check is made.
                if (value && cancel && !acceptsValue(item, *value))
                    *cancel = true;
            });
    connect(PRP1, &PropertiesList::editStored, this, [this](PropertyItem *item) { commitRow(item); });
    connect(PRP1, &PropertiesList::itemCheck, this,
            [this](PropertyItem *item, qint32) { checkMarkChanged(item); });
    connect(PRP1, &PropertiesList::itemActivate, this, [this](PropertyItem *item) { rowActivated(item); });

    buildBars();

    // The load: work folder, minimise button, recent list, commands, work area, new collection.
    QDir().mkpath(EditorPaths::workFolder());
    // The minimise picture shows only with a host window, because minimiseClick acts on the host,
    // not on this window.
    imgMinimaze->setVisible(g().parentHandle != 0);
    RecentFiles::ReadIni(m_menu);
    BuildForm(1);
    // 750 twips is the 405-twip caption plus the 345-twip menu bar. The work area ends above the
    // 480-twip footer, less a further 5 pixels.
    const double workTop = 750;
    Twips::place(pctWork, 0, workTop, kWidthTwips, kHeightTwips - 480 - Twips::fromPixels(5) - workTop);
    // Must follow the placement of pctWork, since the panes are sized from its height.
    layoutWorkArea();
    // A new empty collection replaces any previous one, so the window starts with no project
    // loaded.
    g().collezione = std::make_shared<Collezione>();
    recalcMenuBar();
    recalcActionBar();
    EditorWindows::setRunningProjectWindow(this);
}

frmPrj::~frmPrj()
{
    // The registration is cleared only if it still names this window, in case another window has
    // taken it.
    if (EditorWindows::runningProjectWindow() == this)
        EditorWindows::setRunningProjectWindow(nullptr);
    // The list's notifications must not reach a window that is going away.
    PRP1->disconnect(this);
    TW->disconnect(this);
}

// Rebuilds the model on every call, walking m_nodeOrder so parents come before children. Top-level
// nodes get an empty parent key, and keys with no item are skipped. The returned reference is
// overwritten by the next call.
ProjectTree &frmPrj::tree()
{
    m_treeModel.clear();
    for (const QString &key : m_nodeOrder) {
        const QTreeWidgetItem *item = m_nodes.value(key);
        if (!item)
            continue;
        const QTreeWidgetItem *parent = item->parent();
        m_treeModel.add({key, parent ? parent->data(0, Qt::UserRole).toString() : QString(), item->text(0),
                         item->data(0, Qt::UserRole + 1).toString(),
                         item->data(0, Qt::UserRole + 2).toInt()});
    }
    return m_treeModel;
}

// --- Bars ------------------------------------------------------------------------------------

void frmPrj::buildBars()
{
    // Clearing first lets the bars be built again without duplicates. Band1 holds the top-level
    // menu entries, and the other bands hold their popups' items.
    m_menu.bands.clear();
    const ToolDef band1[] = {
        {"mnufile", 19}, {"mnuscripts", 78}, {"mnutools", 20}, {"mnulanguage", 49}, {"mnuinfo", 21}};
    for (const ToolDef &d : band1)
        m_menu.addTool(QStringLiteral("Band1"), tool(d));
    const ToolDef file[] = {
        {"mnunewprj", 31},   {"", -1},           {"mnuapriprj", 42}, {"mnunull", -1},      {"mnusaveprj", 82},
        {"mnunullsave", -1}, {"mnusaveas", 12},  {"mnunullexp", -1}, {"mnuimportprj", 83}, {"", -1},
        {"mnufilecfg1", 0},  {"mnufilecfg2", 0}, {"mnufilecfg3", 0}, {"mnufilecfg4", 0},   {"Tool11", -1},
        {"mnuesci", 13}};
    for (const ToolDef &d : file)
        m_menu.addTool(kFileBand, tool(d));
    const ToolDef scripts[] = {{"mnunew", 9},        {"mnuapri", 10}, {"delscript", 81},
                               {"duplicate", 1640},  {"", -1},        {"importscript", 79},
                               {"exportscript", 80}, {"", -1},        {"mnusave", 11}};
    for (const ToolDef &d : scripts)
        m_menu.addTool(QStringLiteral("popupscripts"), tool(d));
    const ToolDef tools[] = {{"mnuviewprj", 46}, {"mnunomescript", 47}, {"", -1},         {"mnucompila", 15},
                             {"mnucompall", 48}, {"mnudownload", 17},   {"mnuupload", 18}};
    for (const ToolDef &d : tools)
        m_menu.addTool(QStringLiteral("popuptools"), tool(d));
    // The language band is added with no tools.
    m_menu.bands.append(BarBand{QStringLiteral("poplingua"), {}});
    m_menu.addTool(QStringLiteral("popupinfo"), tool({"mnuinfo", 14}));
    // The recent entries show only once the list has them.
    for (int i = 1; i <= 4; ++i)
        m_menu.tool(kFileBand, QStringLiteral("mnufilecfg%1").arg(i))->visible = false;

    m_action.bands.clear();
    const ToolDef action[] = {{"new", 1601},     {"edit", 1600},       {"delete", 1602},
                              {"compile", 1599}, {"compileall", 1597}, {"compileselect", 1598},
                              {"esporta", 80},   {"duplicate", 0}};
    for (const ToolDef &d : action)
        m_action.addTool(QStringLiteral("toolbar"), tool(d));
    // This tool has label 0 and so no tag, which means localizeBars never overwrites this fixed
    // caption.
    m_action.tool(QStringLiteral("toolbar"), QStringLiteral("duplicate"))->caption =
        QStringLiteral("Duplica");
    // Export and duplicate reach the bar's handler only through the project menu.
    m_action.tool(QStringLiteral("toolbar"), QStringLiteral("esporta"))->visible = false;
    m_action.tool(QStringLiteral("toolbar"), QStringLiteral("duplicate"))->visible = false;
}

void frmPrj::localizeBars()
{
    // A tool with no positive numeric tag keeps its caption, so separators and "Duplica" stay as
    // they are.
    for (BarModel *bar : {&m_menu, &m_action})
        for (BarBand &b : bar->bands)
            for (BarTool &t : b.tools) {
                bool ok = false;
                const qint32 id = t.tag.toInt(&ok);
                if (ok && id > 0)
                    t.caption = Labels::GetLabel(id);
            }
    recalcMenuBar();
    recalcActionBar();
}

// Each top-level tool opens the band named for it in opens. Menus are created on the first call
// and found by band name afterwards. Items are keyed by band and position, such as
// "popupscripts#3", so a band's tools must keep their places once the actions exist.
void frmPrj::recalcMenuBar()
{
    const BarBand *band1 = m_menu.band(QStringLiteral("Band1"));
    const QHash<QString, QString> opens = {{QStringLiteral("mnufile"), kFileBand},
                                           {QStringLiteral("mnuscripts"), QStringLiteral("popupscripts")},
                                           {QStringLiteral("mnutools"), QStringLiteral("popuptools")},
                                           {QStringLiteral("mnulanguage"), QStringLiteral("poplingua")},
                                           {QStringLiteral("mnuinfo"), QStringLiteral("popupinfo")}};
    if (!band1)
        return;
    for (const BarTool &top : band1->tools) {
        const QString bandName = opens.value(top.name);
        QMenu *menu = m_bandMenus.value(bandName);
        if (!menu) {
            menu = ActiveBar21->addMenu(top.caption);
            menu->setObjectName(bandName);
            m_bandMenus.insert(bandName, menu);
        }
        menu->setTitle(top.caption);
        menu->menuAction()->setVisible(top.visible);
        menu->menuAction()->setEnabled(top.enabled);
        const BarBand *band = m_menu.band(bandName);
        if (!band)
            continue;
        for (int i = 0; i < band->tools.size(); ++i) {
            const BarTool &t = band->tools.at(i);
            const QString id = bandName + QLatin1Char('#') + QString::number(i);
            QAction *a = m_menuActions.value(id);
            if (!a) {
                a = menu->addAction(QString());
                a->setObjectName(t.name);
                a->setSeparator(t.separator);
                const QString name = t.name;
                connect(a, &QAction::triggered, this,
                        [this, bandName, name, i] { ActiveBar21_ToolClick(bandName, name, i); });
                m_menuActions.insert(id, a);
            }
            a->setText(t.caption);
            a->setVisible(t.visible);
            a->setEnabled(t.enabled);
            // An item is checkable only while it is checked, so an unchecked item shows no check
            // mark.
            a->setCheckable(t.checked);
            a->setChecked(t.checked);
        }
    }
}

// Actions are keyed by tool name, so each name in the toolbar band maps to exactly one action.
void frmPrj::recalcActionBar()
{
    const BarBand *band = m_action.band(QStringLiteral("toolbar"));
    if (!band)
        return;
    for (const BarTool &t : band->tools) {
        QAction *a = m_toolActions.value(t.name);
        if (!a) {
            a = actbAction->addAction(Pictures::toolIcon(t.name), t.caption);
            a->setObjectName(t.name);
            const QString name = t.name;
            connect(a, &QAction::triggered, this, [this, name] { actbAction_ToolClick(name); });
            m_toolActions.insert(t.name, a);
        }
        a->setText(t.caption);
        a->setVisible(t.visible);
        a->setEnabled(t.enabled);
    }
}

// --- Frame -----------------------------------------------------------------------------------

void frmPrj::BuildForm(qint32 mode)
{
    // Mode 1 means no project is open, and mode 2 means one is. Any other value changes nothing.
    // New and open stay enabled in both modes.
    if (mode != 1 && mode != 2)
        return;
    const bool open = mode == 2;
    const struct
    {
        const char *band;
        const char *tool;
        bool always;
    } tools[] = {{"popmnufile", "mnunewprj", true},     {"popmnufile", "mnuapriprj", true},
                 {"popmnufile", "mnusaveprj", false},   {"popmnufile", "mnusaveas", false},
                 {"popmnufile", "mnuimportprj", false}, {"popupscripts", "importscript", false}};
    for (const auto &t : tools)
        if (BarTool *bt = m_menu.tool(QString::fromLatin1(t.band), QString::fromLatin1(t.tool)))
            bt->enabled = t.always || open;
    recalcMenuBar();
}

QString frmPrj::fileCaptionText() const
{
    // When a host program runs the editor, the footer shows the project's name instead of a path.
    if (!g().parentExeName.isEmpty())
        return g().projectName;
    // With no project file, "File:" is joined to message 93 with no space between them.
    if (g().projectFile.isEmpty())
        return QStringLiteral("File:") + Labels::message(93);
    // The path is compacted to 49 characters.
    return QStringLiteral("File: ") + RecentFiles::compactPath(g().projectFile, 49).trimmed();
}

void frmPrj::SetFileCaption()
{
    lblFilePRJ->setText(fileCaptionText());
}

// The toolbar spans the top. Below it, the tree is m_splitLeft twips wide and the splitter 60
// twips, and the property list takes the rest less 2 pixels. The moving bar is laid over the
// splitter so a drag starts from its place.
void frmPrj::layoutWorkArea()
{
    const int barHeight = actbAction->height();
    const int workH = pctWork->height();
    const int splitLeft = Twips::toPixels(m_splitLeft);
    const int splitWidth = Twips::toPixels(60);
    actbAction->setGeometry(0, 0, pctWork->width(), barHeight);
    TW->setGeometry(0, barHeight, splitLeft, workH - barHeight);
    pctSplit->setGeometry(splitLeft, barHeight, splitWidth, workH - barHeight);
    const int prpLeft = splitLeft + splitWidth;
    PRP1->setGeometry(prpLeft, barHeight, width() - prpLeft - 2, workH - barHeight);
    pctsplitMove->setGeometry(pctSplit->geometry());
}

void frmPrj::splitterDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    pctsplitMove->show();
    pctsplitMove->raise();
}

void frmPrj::splitterMove(double xTwips)
{
    // xTwips is the mouse's x relative to the splitter, so it is added to the splitter's current
    // left edge.
    m_splitMoveLeft = m_splitLeft + xTwips;
    pctsplitMove->move(Twips::toPixels(m_splitMoveLeft), pctsplitMove->y());
}

// Clamps the dropped position so each pane keeps at least kMinPaneTwips. For a window W twips
// wide, the split stays between kMinPaneTwips and W − kMinPaneTwips.
void frmPrj::splitterUp()
{
    const double x = m_splitMoveLeft;
    const double w = Twips::fromPixels(width());
    if (x < kMinPaneTwips)
        m_splitLeft = kMinPaneTwips;
    else if (x <= w - kMinPaneTwips)
        m_splitLeft = x;
    else
        m_splitLeft = w - kMinPaneTwips;
    m_splitMoveLeft = m_splitLeft;
    pctsplitMove->hide();
    layoutWorkArea();
}

void frmPrj::captionDown(Qt::MouseButton button, QPointF pos)
{
    m_drag.down(this, button, pos);
}

void frmPrj::captionMove(QPointF pos)
{
    m_drag.move(this, pos);
}

void frmPrj::captionUp()
{
    m_drag.up();
}

void frmPrj::minimiseClick()
{
    // The host's window goes down; this window is the host's to hide with it.
    if (g().parentHandle == 0)
        return;
    if (QWidget *host = QWidget::find(g().parentHandle))
        host->showMinimized();
}

void frmPrj::closeClick()
{
    // The close picture runs the same exit command as the file menu, so both take one path.
    ActiveBar21_ToolClick(kFileBand, QStringLiteral("mnuesci"));
}

QString frmPrj::webSiteAddress()
{
    // The maker's address is not known yet: a reserved name that reaches no one.
    return QStringLiteral("https://www.example.com/");
}

bool frmPrj::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // Only presses, releases and moves are handled here. Every other event goes to the base class.
    const bool mouse =
        t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove;
    if (!mouse)
        return QDialog::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    // The caption strip and the splitter each consume all three kinds of mouse event.
    if (watched == imgCaption || watched == lblCaption) {
        if (t == QEvent::MouseButtonPress)
            captionDown(me->button(), me->position());
        else if (t == QEvent::MouseMove)
            captionMove(me->position());
        else
            captionUp();
        return true;
    }
    if (watched == pctSplit) {
        if (t == QEvent::MouseButtonPress)
            splitterDown(me->button());
        else if (t == QEvent::MouseMove)
            splitterMove(Twips::fromPixels(me->position().x()));
        else
            splitterUp();
        return true;
    }
    // The close, minimise and web pictures act on a left release inside their own rectangle, so
    // dragging off a picture before releasing does nothing. The static_cast holds because the
    // filter is installed only on widgets.
    if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
        static_cast<QWidget *>(watched)->rect().contains(me->position().toPoint())) {
        if (watched == imgEnd)
            closeClick();
        else if (watched == imgMinimaze)
            minimiseClick();
        else if (watched == Picture2)
            Labels::OpenBrowser(this, webSiteAddress());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrj::keyPressEvent(QKeyEvent *event)
{
    // The window closes only through its exit command.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrj::showWindow(bool modal)
{
    // exec blocks until the dialog ends, while show returns at once.
    if (modal)
        exec();
    else
        show();
}

void frmPrj::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // A close from outside (the window manager) goes through the exit command.
        event->ignore();
        exitCommand();
        return;
    }
    unloadWindow();
    QDialog::closeEvent(event);
}

// m_unloaded makes a second call a no-op, since both closeEvent and other paths may reach it. The
// work folder is cleared only when there is no host program.
void frmPrj::unloadWindow()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (g().parentExeName.isEmpty())
        WorkFolder::ClearWorkFolder();
    if (g().cnn)
        g().cnn->close();
    // The host's window takes the focus back.
    if (g().parentHandle != 0)
        if (QWidget *host = QWidget::find(g().parentHandle))
            host->activateWindow();
    if (EditorWindows::runningProjectWindow() == this)
        EditorWindows::setRunningProjectWindow(nullptr);
}

// Disables the window and sets a wait cursor. Override cursors stack, so every busy(true) needs a
// matching busy(false).
void frmPrj::busy(bool on)
{
    setEnabled(!on);
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmPrj::showWarning(const QString &text)
{
    // An exclamation box with one OK button, titled with message 2.
    MsgBox::show(text, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2), this);
}

// --- Start -----------------------------------------------------------------------------------

void frmPrj::AutoStart()
{
    // Localizes the window, adapts the file menu to embedded or standalone use, then opens
    // g().fileToOpen with its quotes removed. Embedded, a failed or refused file leaves a new
    // project, and the host's archive is not kept as its file. Standalone, only an existing .RSJ
    // file that is not refused is opened.
    Labels::LocalizeForm(this);
    localizeBars();
    const bool embedded = isEmbedded();
    auto setTool = [this](const char *band, const char *name, auto change) {
        if (BarTool *t = m_menu.tool(QString::fromLatin1(band), QString::fromLatin1(name)))
            change(*t);
    };
    if (embedded) {
        for (const char *name : {"mnunewprj", "mnuapriprj", "mnusaveprj", "mnufilecfg1", "mnufilecfg2",
                                 "mnufilecfg3", "mnufilecfg4", "mnunullexp"})
            setTool("popmnufile", name, [](BarTool &t) { t.visible = false; });
        setTool("popmnufile", "mnusaveas", [](BarTool &t) {
            t.caption = Labels::GetLabel(1646);
            t.visible = true;
        });
        setTool("popmnufile", "mnunullsave", [](BarTool &t) { t.visible = true; });
        setTool("Band1", "mnulanguage", [](BarTool &t) { t.visible = false; });
    } else {
        setTool("popmnufile", "mnusaveas", [](BarTool &t) { t.caption = Labels::GetLabel(12); });
        setTool("popmnufile", "mnunullsave", [](BarTool &t) { t.visible = false; });
        setTool("popmnufile", "mnunullexp", [](BarTool &t) { t.visible = true; });
    }
    recalcMenuBar();

    QString path = g().fileToOpen;
    path.remove(QLatin1Char('"'));
    if (embedded) {
        g().projectFile = path;
        bool opened = false;
        bool refused = false;
        // refusedOpen shows its own warning, so this branch only records the refusal.
        if (!path.isEmpty() && QFileInfo(path).isFile() && refusedOpen(path)) {
            refused = true;
            m_hostProjectNotOpened = true;
        } else if (!path.isEmpty() && QFileInfo(path).isFile()) {
            WorkFolder::ClearWorkFolder();
            QString err;
            busy(true);
            const bool ok = loadProject(path, err);
            busy(false);
            if (ok) {
                opened = true;
                if (!err.isEmpty())
                    showWarning(err); // scenario files the archive lacked
                BuildForm(2);
            } else {
                // Reported, and the host's archive is never saved over: the new project that
                // follows has no file, and its work can only be kept as a copy (save as).
                QString saveAs;
                if (const BarTool *t = m_menu.tool(kFileBand, QStringLiteral("mnusaveas")))
                    saveAs = t->caption;
                showWarning(Labels::message(9) + QLatin1Char('\r') + err + QLatin1Char('\r') +
                            Labels::GetLabel(1702).arg(saveAs));
                WorkFolder::ClearWorkFolder();
                m_hostProjectNotOpened = true;
            }
        }
        if (!opened) {
            // True when a file was present but was not opened, whether refused or failed to load.
            // The project file is then cleared. An empty or missing path is kept as it was given.
            const bool failed = !path.isEmpty() && QFileInfo(path).isFile();
            // The host's archive lies inside the work folder: the new project leaves it there.
            if (refused)
                newProject(false);
            else
                ActiveBar21_ToolClick(kFileBand, QStringLiteral("mnunewprj"));
            g().projectFile = failed ? QString() : path;
        } else {
            g().projectFile = path;
        }
        lblFilePRJ->setText(g().projectName);
        g().projectModified = false;
        return;
    }
    if (!path.isEmpty() && QFileInfo(path).isFile() &&
        QFileInfo(path).suffix().toUpper() == QLatin1String("RSJ") && !refusedOpen(path)) {
        WorkFolder::ClearWorkFolder();
        QString err;
        busy(true);
        const bool ok = loadProject(path, err);
        busy(false);
        if (ok) {
            g().projectFile = path;
            BuildForm(2);
            g().projectModified = false;
            if (!err.isEmpty())
                showWarning(err);
        } else {
            showWarning(Labels::message(9) + QLatin1Char('\r') + err);
            WorkFolder::ClearWorkFolder();
        }
    }
    SetFileCaption();
}

bool frmPrj::refusedOpen(const QString &file)
{
    const QString refusal = WorkFolder::refusalOf(file);
    if (!refusal.isEmpty())
        showWarning(Labels::message(9) + QLatin1Char('\r') + refusal);
    // Returns true exactly when WorkFolder::refusalOf gives a non-empty reason.
    return !refusal.isEmpty();
}

bool frmPrj::loadProject(const QString &file, QString &err)
{
    ProjectTree model;
    const bool ok = ProjectArchive::LoadFilePrj(file, err, &model);
    // The tree is refilled from the model whether or not the load succeeded.
    fillTreeFrom(model);
    return ok;
}

// --- Tree ------------------------------------------------------------------------------------

QTreeWidgetItem *frmPrj::addNode(const QString &key, const QString &parentKey, const QString &text,
                                 const QString &image, qint32 tag)
{
    // An empty or unknown parent key makes a top-level node. Reusing a key points m_nodes at the
    // new item and lists the key twice in m_nodeOrder.
    QTreeWidgetItem *parent = parentKey.isEmpty() ? nullptr : m_nodes.value(parentKey);
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TW);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, key);
    item->setData(0, Qt::UserRole + 1, image);
    item->setData(0, Qt::UserRole + 2, tag);
    item->setIcon(0, Pictures::treeIcon(image));
    m_nodes.insert(key, item);
    m_nodeOrder.append(key);
    if (parent)
        parent->setExpanded(true);
    TW->scrollToItem(item);
    return item;
}

void frmPrj::removeNode(const QString &key)
{
    QTreeWidgetItem *item = m_nodes.value(key);
    if (!item)
        return;
    // Collects the whole subtree with a stack and drops every key in it. Deleting the item also
    // frees its children, so a key left behind would point at freed memory.
    QList<QTreeWidgetItem *> stack{item};
    while (!stack.isEmpty()) {
        QTreeWidgetItem *n = stack.takeLast();
        for (int i = 0; i < n->childCount(); ++i)
            stack.append(n->child(i));
        const QString k = n->data(0, Qt::UserRole).toString();
        m_nodes.remove(k);
        m_nodeOrder.removeAll(k);
    }
    delete item;
}

QTreeWidgetItem *frmPrj::node(const QString &key) const
{
    return m_nodes.value(key);
}

QString frmPrj::selectedNodeKey() const
{
    const QTreeWidgetItem *item = TW->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void frmPrj::selectNode(const QString &key)
{
    if (QTreeWidgetItem *item = m_nodes.value(key))
        TW->setCurrentItem(item);
}

QString frmPrj::nodeImage(const QString &key) const
{
    const QTreeWidgetItem *item = m_nodes.value(key);
    return item ? item->data(0, Qt::UserRole + 1).toString() : QString();
}

void frmPrj::setNodeImage(const QString &key, const QString &image)
{
    if (QTreeWidgetItem *item = m_nodes.value(key)) {
        item->setData(0, Qt::UserRole + 1, image);
        item->setIcon(0, Pictures::treeIcon(image));
    }
}

void frmPrj::fillTreeFrom(const ProjectTree &model)
{
    TW->clear();
    m_nodes.clear();
    m_nodeOrder.clear();
    // Nodes are added in model order, so a parent must come before its children. Otherwise the
    // child becomes a top-level node.
    for (const TreeNode &n : model.nodes)
        addNode(n.key, n.parentKey, n.text, n.image, n.tag);
}

void frmPrj::newProjectTree()
{
    TW->clear();
    m_nodes.clear();
    m_nodeOrder.clear();
    addNode(QStringLiteral("COLLEZIONE"), QString(), Labels::GetLabel(1563), QStringLiteral("collezione"), 0);
    // The collection node is selected and its page shown before its two children are added.
    selectNode(QStringLiteral("COLLEZIONE"));
    nodeClick(QStringLiteral("COLLEZIONE"));
    addNode(QStringLiteral("COLLEZIONE$TASTOPANICO"), QStringLiteral("COLLEZIONE"), Labels::GetLabel(1564),
            QStringLiteral("panico"), 0);
    addNode(QStringLiteral("COLLEZIONE$ALLSCENARI"), QStringLiteral("COLLEZIONE"), Labels::GetLabel(1565),
            QStringLiteral("tutti_gli_scenari"), 0);
}

void installProjectWindow()
{
    // Registers a factory so the editor can create a new project window on demand.
    EditorWindows::setProjectWindowFactory([] { return std::make_unique<frmPrj>(); });
}
