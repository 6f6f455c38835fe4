/*
 * Keeps the editor's menu-bar model, lets hosts or tests replace the project, scenario and compile
 * windows through factories, and runs the start sequence. runStartSequence builds a project and a
 * scenario window and asks StartUp::InitEditor to prepare the project window's bar. On success it
 * loads the scenario window, lets the project window open the file named in the globals, and shows
 * it either modally or modelessly. The factories and the running-window pointer share one
 * function-local static; an unset factory falls back to the built-in class.
 */
#include "editor/host/EditorWindows.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/StartUp.h"
#include "editor/host/WorkFolder.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

BarBand *BarModel::band(const QString &name)
{
    // A linear search that returns the first band with that name, or null. The returned pointer
    // points into the list and may become invalid once the list grows.
    for (BarBand &b : bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

BarTool *BarModel::tool(const QString &bandName, const QString &toolName)
{
    BarBand *b = band(bandName);
    if (!b)
        return nullptr;
    // Null when either the band or the tool is missing; the first match wins.
    for (BarTool &t : b->tools)
        if (t.name == toolName)
            return &t;
    return nullptr;
}

void BarModel::addTool(const QString &bandName, const BarTool &tool)
{
    if (!band(bandName))
        bands.append(BarBand{bandName, {}});
    // Looks the band up again after a possible append, because a pointer taken before the append
    // may no longer be valid; a new band starts empty.
    band(bandName)->tools.append(tool);
}

namespace EditorWindows {

namespace {
// Empty factories mean the built-in windows. running is only recorded here and is never owned or
// deleted.
struct Factories
{
    ProjectWindowFactory project;
    ScenarioWindowFactory scenario;
    CompileWindowFactory compile;
    IProjectWindow *running = nullptr;
};
Factories &factories()
{
    static Factories f;
    return f;
}
} // namespace

void setProjectWindowFactory(ProjectWindowFactory factory)
{
    factories().project = std::move(factory);
}

void setScenarioWindowFactory(ScenarioWindowFactory factory)
{
    factories().scenario = std::move(factory);
}

void setCompileWindowFactory(CompileWindowFactory factory)
{
    factories().compile = std::move(factory);
}

std::unique_ptr<IProjectWindow> makeProjectWindow()
{
    // An empty std::function tests false, so installing an empty factory restores the default.
    if (factories().project)
        return factories().project();
    return std::make_unique<ProjectWindow>();
}

std::unique_ptr<IScenarioWindow> makeScenarioWindow()
{
    if (factories().scenario)
        return factories().scenario();
    return std::make_unique<ScenarioWindow>();
}

std::unique_ptr<ICompileWindow> makeCompileWindow()
{
    if (factories().compile)
        return factories().compile();
    return std::make_unique<CompileWindowStandIn>();
}

IProjectWindow *runningProjectWindow()
{
    return factories().running;
}

void setRunningProjectWindow(IProjectWindow *window)
{
    factories().running = window;
}

} // namespace EditorWindows

ProjectWindow::ProjectWindow()
{
    setObjectName(QStringLiteral("frmPrj"));
    m_view = new QTreeWidget(this);
    m_view->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    resize(480, 360);
    // The bands the start-up and the recent list work on.
    for (const char *name : {"popmnufile", "popmnuedit", "popmnuscenario", "popmnutools", "poplingua"})
        m_bar.bands.append(BarBand{QString::fromLatin1(name), {}});
    // Adds four recent-file entries, mnufilecfg1 to mnufilecfg4, followed by Tool11, save and
    // exit, all in the file band.
    for (int i = 1; i <= 4; ++i)
        m_bar.addTool(QStringLiteral("popmnufile"),
                      BarTool{0, QStringLiteral("mnufilecfg%1").arg(i), {}, {}, false, false, true});
    m_bar.addTool(QStringLiteral("popmnufile"),
                  BarTool{0, QStringLiteral("Tool11"), {}, {}, false, false, true});
    m_bar.addTool(QStringLiteral("popmnufile"),
                  BarTool{0, QStringLiteral("mnusaveprj"), {}, {}, false, true, true});
    m_bar.addTool(QStringLiteral("popmnufile"),
                  BarTool{0, QStringLiteral("mnuesci"), {}, {}, false, true, true});
}

void ProjectWindow::fillTree()
{
    m_view->clear();
    QHash<QString, QTreeWidgetItem *> items;
    for (const TreeNode &n : m_tree.nodes) {
        // Nodes must come after their parent: a parent key not yet seen, including an empty one,
        // makes the node top-level. A repeated key replaces the earlier mapping, so later children
        // attach to the newer item.
        QTreeWidgetItem *parent = items.value(n.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_view);
        item->setText(0, n.text);
        items.insert(n.key, item);
    }
    m_view->expandAll();
}

void ProjectWindow::autoStart()
{
    Labels::LocalizeForm(this);
    const QString file = g().fileToOpen;
    // The work-folder refusal is checked only when a file is named; if there is a refusal, it is
    // shown and nothing is loaded.
    const QString refusal = file.isEmpty() ? QString() : WorkFolder::refusalOf(file);
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2), this);
    } else if (!file.isEmpty() && QFileInfo(file).isFile()) {
        // The work folder is emptied before loading and again after a failed load, so a half-read
        // archive leaves nothing behind. projectFile changes only on success.
        WorkFolder::ClearWorkFolder();
        QString err;
        if (ProjectArchive::LoadFilePrj(file, err, &m_tree)) {
            g().projectFile = file;
        } else {
            WorkFolder::ClearWorkFolder();
            MsgBox::show(err, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2), this);
        }
    }
    // Embedded hosts see the project name and others see the archive's file name, which is empty
    // when nothing was opened.
    setWindowTitle(isEmbedded() ? g().projectName : QFileInfo(g().projectFile).fileName());
    // Runs in every case, so the tree shows whatever m_tree holds after the attempt.
    fillTree();
}

void ProjectWindow::showWindow(bool modal)
{
    // exec blocks until the window closes, while show returns at once.
    if (modal)
        exec();
    else
        show();
}

bool ProjectWindow::saveCommand()
{
    QString err;
    // With no project file, the save fails without a message, since err stays empty. A failed save
    // shows message 21 followed by the error text and leaves projectModified set.
    if (g().projectFile.isEmpty() || !ProjectArchive::SaveFilePrj(g().projectFile, err)) {
        if (!err.isEmpty())
            MsgBox::show(Labels::message(21) + QLatin1Char('\r') + err, MsgBox::Icon::Exclamation,
                         MsgBox::Buttons::Ok, Labels::message(2), this);
        return false;
    }
    g().projectModified = false;
    return true;
}

bool ScenarioWindow::LoadPrj(const QString &file)
{
    QString err;
    std::shared_ptr<Scenario> scenario;
    // Only validates the file; the parsed scenario is released when the function returns.
    if (ScenarioFile::ValidateFileRSX(file, err, scenario))
        return true;
    MsgBox::show(Labels::message(9) + QLatin1Char('\r') + err, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok,
                 Labels::message(2));
    return false;
}

void ScenarioWindow::load()
{
    QWidget form;
    form.setObjectName(QStringLiteral("frmMain"));
    Labels::LocalizeForm(&form);
}

SplashWindow::SplashWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Velmar20"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    m_version =
        new QLabel(QStringLiteral("%1.%2").arg(EditorVersion::kMajor).arg(EditorVersion::kMinor), this);
    m_version->setObjectName(QStringLiteral("Label2"));
    m_build = new QLabel(QString::number(EditorVersion::kRevision), this);
    m_build->setObjectName(QStringLiteral("lblBuild"));
    layout->addWidget(title);
    layout->addWidget(m_version);
    layout->addWidget(m_build);
    setStyleSheet(QStringLiteral("QDialog { background: #f4f1e8; border: 2px solid #556b2f; }"));
    resize(320, 180);
}

QString SplashWindow::versionText() const
{
    return m_version->text();
}

QString SplashWindow::buildText() const
{
    return m_build->text();
}

void SplashWindow::mousePressEvent(QMouseEvent *event)
{
    // As the about box it closes on a click; during start-up a click does nothing.
    if (g().running)
        accept();
    // The press is accepted in both cases, so it goes no further.
    event->accept();
}

void runStartSequence(SplashWindow *splash)
{
    std::unique_ptr<IProjectWindow> project = EditorWindows::makeProjectWindow();
    std::unique_ptr<IScenarioWindow> scenario = EditorWindows::makeScenarioWindow();
    // On failure, the project window is destroyed and the scenario window unloaded before the
    // cursor is restored.
    if (StartUp::InitEditor(project->bar(), true)) {
        if (splash)
            splash->hide();
        QApplication::restoreOverrideCursor();
        scenario->load();
        project->autoStart();
        // Set before any window is shown, so a SplashWindow opened after this closes on a click.
        g().running = true;
        if (g().modal) {
            // Blocks until the user closes the project window, which is then destroyed before the
            // work folder is emptied and the database connection closed.
            project->showWindow(true);
            project.reset();
            // Only the standalone run (no identity at all) leaves nothing behind; any caller
            // that names itself may still want the files of its project.
            if (g().parentExeName.isEmpty())
                WorkFolder::ClearWorkFolder();
            if (g().cnn)
                g().cnn->close();
        } else {
            // The window lives on after the start: it deletes itself when it closes.
            IProjectWindow *window = project.release();
            window->widget()->setAttribute(Qt::WA_DeleteOnClose);
            window->showWindow(false);
        }
    } else {
        project.reset();
        scenario->unload();
        QApplication::restoreOverrideCursor();
    }
    // Lets pending events run before the splash closes. The scenario window, still owned here, is
    // destroyed when the function returns, on every path.
    QCoreApplication::processEvents();
    if (splash)
        splash->close();
}
