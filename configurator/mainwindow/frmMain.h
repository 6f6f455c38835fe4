#pragma once

#include "configurator/core/KeyedImageList.h"
#include "configurator/core/LanguageMenu.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class PageEvents;
class PropertiesList;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;

// The configurator's main window: one instance for the whole run, created on first use and
// loaded hidden while the start menu shows. It holds the menu bar, the tool bar and the tray,
// the configuration tree and the property grid of the page on show, and runs every command of
// its bars through one dispatch by the tool's name.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    // One prepared entry of the language band "mnuLang", addressed by position from 0.
    struct LangTool
    {
        QString name = QStringLiteral("lang");
        QString caption;
        QString tag;
        bool visible = false;
        bool ticked = false;
    };
    static constexpr int kLangEntries = 7;

    // The one instance, created (loaded hidden) on first use.
    static frmMain &instance();
    static bool exists();
    // Releases the instance (the next use creates a fresh one).
    static void unload();

    QString windowCaption() const;

    LangTool &langEntry(int position) { return m_lang.at(size_t(position)); }
    // Takes the language list's main-menu entries by position; a position beyond them stays
    // hidden. More library files than prepared entries are not shown.
    void applyLanguageMenu(const QList<LanguageMenuEntry> &entries);
    int langEntryCount() const { return int(m_lang.size()); }

    KeyedImageList ImageList1;  // tool pictures by tool name, tree icons by image key
    KeyedImageList PRP1Images;  // the property grid's item pictures
    QFrame *frameTip = nullptr; // the tip frame over the lower edge of the grid, hidden until a tip
    QLabel *lblMsg = nullptr;
    QTreeWidget *TreeViewMain = nullptr; // the configuration tree
    PropertiesList *PRP1 = nullptr;      // the property grid of the page on show
    PageEvents *pageEvents = nullptr;    // the grid's and the tree's events, handed to the pages

    // ---- Bars ------------------------------------------------------------------------------
    // The names of a band's tools in their order; a separator is "-". Bands: "Menu", "mnuFile",
    // "mnuTools", "mnuInfo", "Toolbar", "mnuLang", "Tray".
    QStringList toolNames(const QString &band) const;
    // A tool of a band by name (the first one with that name), or none.
    QAction *tool(const QString &band, const QString &name) const;
    // The text shown by a tray pane ("date", "time", "currentFile").
    QString trayText(const QString &name) const;

    // The command dispatch: runs what the tool named `name` does (names compared exactly);
    // `tag` tells the language entries apart. Unknown names do nothing.
    void toolClick(const QString &name, const QString &tag = QString());

    // The question about unsaved changes (text 69): true when the caller may go on.
    bool askSaveChanges();

    // The project validity picture ("enabled.ico" or "Cancel.ico") of the tray.
    void setValidityPicture(const QString &fileName, const QPixmap &picture);
    QString validityPicture() const { return m_validityFile; }
    // Shows the current file's caption in the tray.
    void setCurrentFileCaption(const QString &caption);
    // Hides or shows the tree and the grid (while a long operation runs).
    void setPanelsVisible(bool visible);

    // The program closes it itself (opening a project elsewhere, ending): no exit command then.
    void closeByProgram();
    // A close asked for by the installer or the session: the exit command.
    void closeByUser();

    // The information window ("info"): the start form shown again. Installed by the program.
    static void setInfoWindowOpener(std::function<void()> open);

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class> friend class WindowSlot;
    frmMain();
    void formLoad();
    void buildToolbars();
    void placeTip();
    QAction *addTool(const QString &band, const QString &name, const QString &caption, const QString &icon);
    void addSeparator(const QString &band);
    void updateClock();

    // Commands.
    void cmdNew();
    void cmdOpen();
    void cmdExit();
    void cmdSave();
    void cmdSaveAs();
    void cmdLogo();
    void cmdUpload();
    void cmdDownload();
    void cmdExportCsv();
    void cmdFirmwareUpdate();
    void cmdInfo();
    void cmdVersions();
    void cmdLanguage(const QString &tag);
    void showSaveError();

    std::vector<LangTool> m_lang;
    std::vector<QAction *> m_langActions;
    struct BandTool
    {
        QString band;
        QString name; // "-" for a separator
        QAction *action = nullptr;
    };
    std::vector<BandTool> m_tools;
    QMenu *m_mnuFile = nullptr;
    QMenu *m_mnuTools = nullptr;
    QMenu *m_mnuInfo = nullptr;
    QMenu *m_mnuLang = nullptr;
    QToolBar *m_toolbar = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_currentFile = nullptr;
    bool m_closingByProgram = false;
    QLabel *m_validity = nullptr;
    QString m_validityFile;
};

// Lets the core's icon, grid and status helpers and the project operations reach the main window
// (created on first use), so an opened project fills the tree.
void registerMainWindowAccess();
