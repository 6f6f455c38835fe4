#pragma once

#include "configurator/core/KeyedImageList.h"
#include "configurator/core/LanguageMenu.h"

#include <QMainWindow>
#include <QString>
#include <vector>

class PageEvents;
class PropertiesList;
class QFrame;
class QLabel;
class QTreeWidget;

// The configurator's main window: one instance for the whole run, created on first use and
// loaded hidden while the start menu shows. This is its start-up shell: the image lists, the
// tip frame, the prepared language entries and what its load reads; the tree, the property grid
// and the bars come with the project pages.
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
    QFrame *frameTip = nullptr; // the tip frame, hidden until a tip is shown
    QLabel *lblMsg = nullptr;
    QTreeWidget *TreeViewMain = nullptr; // the configuration tree
    PropertiesList *PRP1 = nullptr;      // the property grid of the page on show
    PageEvents *pageEvents = nullptr;    // the grid's and the tree's events, handed to the pages

    // The project validity picture ("enabled.ico" or "Cancel.ico").
    void setValidityPicture(const QString &fileName, const QPixmap &picture);
    QString validityPicture() const { return m_validityFile; }
    // Hides or shows the tree and the grid (while a long operation runs).
    void setPanelsVisible(bool visible);

    // The program closes it itself (opening a project elsewhere, ending): no exit command then.
    void closeByProgram();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template <class> friend class WindowSlot;
    frmMain();
    void formLoad();

    std::vector<LangTool> m_lang;
    bool m_closingByProgram = false;
    QLabel *m_validity = nullptr;
    QString m_validityFile;
};

// Lets the core's icon, grid and status helpers and the project operations reach the main window
// (created on first use), so an opened project fills the tree.
void registerMainWindowAccess();
