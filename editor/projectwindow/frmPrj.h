#pragma once

#include "editor/host/Collection.h"
#include "editor/host/EditorDialog.h"
#include "editor/host/EditorWindows.h"

#include <QDialog>
#include <QHash>
#include <QPointF>
#include <memory>

// The band of the file menu: its tools are chosen by name.
inline const QString kFileBand = QStringLiteral("popmnufile");

class PropertiesList;
class PropertyItem;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class frmImportPrj;

// The project window: a borderless fixed window with its own caption strip, the menu bar, the
// action bar, the project tree and the property list of the selected node, and the file
// caption. Lengths are in twips.
class frmPrj final : public QDialog, public IProjectWindow
{
    Q_OBJECT
public:
    // Design size of the window in twips.
    static constexpr int kWidthTwips = 11400;
    static constexpr int kHeightTwips = 8100;
    // The splitter stays at least this far from both edges.
    static constexpr int kMinPaneTwips = 2000;

    explicit frmPrj(QWidget *parent = nullptr);
    ~frmPrj() override;

    // --- IProjectWindow --------------------------------------------------------------------
    QWidget *widget() override { return this; }
    BarModel &bar() override { return m_menu; }
    ProjectTree &tree() override;
    void autoStart() override { AutoStart(); }
    void showWindow(bool modal) override;
    void hideWindow() override { hide(); }
    bool saveCommand() override;
    void exitCommand() override;

    // --- Frame -----------------------------------------------------------------------------
    // 1: no project open, 2: a project open (the file and scenario commands).
    void BuildForm(qint32 mode);
    void SetFileCaption();
    QString fileCaptionText() const;
    void AutoStart();
    // Re-lays the work area (tree, splitter, list) after a size or splitter change.
    void layoutWorkArea();
    // Splitter drag; x in the splitter's own coordinates, twips.
    void splitterDown(Qt::MouseButton button);
    void splitterMove(double xTwips);
    void splitterUp();
    double splitterLeftTwips() const { return m_splitLeft; }
    // Caption drag (positions in the caption control's coordinates, pixels).
    void captionDown(Qt::MouseButton button, QPointF pos);
    void captionMove(QPointF pos);
    void captionUp();
    void minimiseClick();
    void closeClick();

    // --- Tree and pages --------------------------------------------------------------------
    void nodeClick(const QString &key);
    void ShowProjectPage();
    void ShowScenarioPage(qint32 k);
    void ShowAllScenariosPage();
    void ShowPanicPage();
    void ShowEnablePage(qint32 k);
    void ShowDisablePage(qint32 k);
    // The node of a key (none when absent), the selected node's key ("" when none).
    QTreeWidgetItem *node(const QString &key) const;
    QString selectedNodeKey() const;
    void selectNode(const QString &key);
    // The nodes' keys in the order they were added.
    QStringList nodeKeys() const { return m_nodeOrder; }
    QString nodeImage(const QString &key) const;
    bool isFillingPage() const { return m_fillingPage; }

    // --- Commands --------------------------------------------------------------------------
    // The action bar's tools: "new", "edit", "delete", "compile", "compileall",
    // "compileselect", "esporta", "duplicate".
    void actbAction_ToolClick(const QString &toolName);
    // A tool of the menu bar, by band and name (the language tools by their position).
    void ActiveBar21_ToolClick(const QString &bandName, const QString &toolName, int index = 0);
    qint32 NewScenario(QString &errOut, qint32 &keyOut);
    qint32 ImportScript(QString &fileIn, const QString &descriIn, QString &errOut, bool fromProject);

    // --- The property list's notifications --------------------------------------------------
    // False (after telling the installer) for a value the project cannot store: a project
    // field with a character outside Windows-1252. The row then keeps its value.
    bool acceptsValue(PropertyItem *item, const QVariant &value);
    void commitRow(PropertyItem *item);
    void checkMarkChanged(PropertyItem *item);
    void rowActivated(PropertyItem *item);

    // --- Controls --------------------------------------------------------------------------
    BarModel &actionBar() { return m_action; }
    PropertiesList *PRP1 = nullptr;
    QTreeWidget *TW = nullptr;
    QLabel *lblFilePRJ = nullptr;
    QLabel *lblCaption = nullptr;
    QLabel *imgCaption = nullptr;
    QLabel *imgEnd = nullptr;
    QLabel *imgMinimaze = nullptr;
    QLabel *Picture2 = nullptr;
    QWidget *pctWork = nullptr;
    QWidget *pctSplit = nullptr;
    QWidget *pctsplitMove = nullptr;
    QMenuBar *ActiveBar21 = nullptr;
    QToolBar *actbAction = nullptr;
    // Recalculates a bar's layout: its view follows the model's tools.
    void recalcMenuBar();
    void recalcActionBar();

    // The address behind the web-site picture.
    static QString webSiteAddress();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Target
    {
        std::shared_ptr<Scenario> scenario;
        bool fromList = false;
    };
    enum class ToolColumn { Project, Scenario, AllNone, AllSome };

    void buildBars();
    void localizeBars();
    void applyToolStates(ToolColumn column);
    void beginPage(bool checkBoxes);
    void endPage(bool description);
    void buildCommandPage(const QString &prefix, const QString &heading, BusCommand *command, bool panic);
    void newProjectTree();
    void fillTreeFrom(const ProjectTree &model);
    QTreeWidgetItem *addNode(const QString &key, const QString &parentKey, const QString &text,
                             const QString &image, qint32 tag);
    void removeNode(const QString &key);
    void setNodeImage(const QString &key, const QString &image);
    void registerScenario(const std::shared_ptr<Scenario> &s, const QString &file, const QString &baseName);
    Target target() const;
    void refreshState(const Target &t);
    void applyCompileState(Scenario &s);
    void runCompileWindow();
    void deleteScenario(const std::shared_ptr<Scenario> &s);
    void discardCompiled(Scenario &s);

    // Menu commands.
    bool saveQuestion(bool withCancel, bool &cancelled);
    void newProjectCommand();
    // The new project's steps after the save question; the work folder is cleared unless it
    // holds a file that must stay (an archive refused there).
    void newProject(bool clearWorkFolder);
    void openProjectCommand();
    void saveProjectCommand();
    // True when the archive was written.
    bool saveAsCommand();
    void importProjectCommand();
    // Imports the checked files of another project in order, stopping at the first failure.
    void importCheckedScenarios(const QStringList &files);
    void OpenRecentFile(int n);
    void newScenarioCommand();
    void importScriptCommand();
    void languageCommand(const QString &code);
    void aboutCommand();
    void exitCommandImpl();
    void forwardToActionBar(const QString &toolName);
    bool loadProject(const QString &file, QString &err);
    // Shows the refusal of an archive that lies inside the work folder (message 9 and the
    // reason); true when refused. Checked before the work folder is cleared.
    bool refusedOpen(const QString &file);
    void unloadWindow();
    void busy(bool on);
    void showWarning(const QString &text);

    BarModel m_menu;
    BarModel m_action;
    ProjectTree m_treeModel;
    QHash<QString, QTreeWidgetItem *> m_nodes;
    QStringList m_nodeOrder;
    QHash<QString, QAction *> m_menuActions;
    QHash<QString, QMenu *> m_bandMenus;
    QHash<QString, QAction *> m_toolActions;
    double m_splitLeft = 3300;
    double m_splitMoveLeft = 3300;
    bool m_fillingPage = false;
    CaptionDrag m_drag;
    bool m_unloaded = false;
    bool m_closing = false;
    // Embedded, the host's archive did not load: the work of this run can only go to a copy.
    bool m_hostProjectNotOpened = false;
};

// Installs the project window in the editor's start.
void installProjectWindow();
