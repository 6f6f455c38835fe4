#pragma once

#include "editor/host/ProjectTree.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QTreeWidget;

// The menu and tool bar of a window as bands of named tools.
struct BarTool
{
    int id = 0;
    QString name;
    QString caption;
    QString tag;
    bool checked = false;
    bool visible = true;
    bool enabled = true;
    bool separator = false; // a line between tools, without caption or action
};

struct BarBand
{
    QString name;
    QList<BarTool> tools;
};

class BarModel
{
public:
    QList<BarBand> bands;

    BarBand *band(const QString &name);
    BarTool *tool(const QString &bandName, const QString &toolName);
    void addTool(const QString &bandName, const BarTool &tool);
};

// The project window as the start-up, the jobs and the recent list use it. The window itself
// (tree, pages and commands) comes later; until then this one shows the caption and the tree.
class IProjectWindow
{
public:
    virtual ~IProjectWindow() = default;
    virtual QWidget *widget() = 0;
    virtual BarModel &bar() = 0;
    virtual ProjectTree &tree() = 0;
    // Localises the window and runs its start: opens the host's project.
    virtual void autoStart() = 0;
    // Shows the window; modal returns when it closes.
    virtual void showWindow(bool modal) = 0;
    virtual void hideWindow() = 0;
    // The save command ("mnusaveprj"): saves to the current project path. True when saved.
    virtual bool saveCommand() = 0;
    // The exit command ("mnuesci").
    virtual void exitCommand() = 0;
};

// The scenario window as the start-up and the project window use it: its load localises it,
// which fills the message list; LoadPrj reads a scenario file (true when it did, after its own
// message otherwise) and the modal show edits it, leaving g().scenarioModified.
class IScenarioWindow
{
public:
    virtual ~IScenarioWindow() = default;
    virtual void load() = 0;
    virtual void unload() = 0;
    virtual bool LoadPrj(const QString &file) = 0;
    virtual void showModal(QWidget *owner) = 0;
};

// The compile window as the project window's compile commands use it: the action caption
// ("COMPILEALL": compile entries 1..n of g().compileFiles one after the other) and a modal show.
class ICompileWindow
{
public:
    virtual ~ICompileWindow() = default;
    virtual void setAction(const QString &action) = 0;
    virtual void showModal(QWidget *owner) = 0;
    // "COMPILE" (the scenario window's compiles): the scenario file, its description and whether
    // the run ends without its summary message.
    virtual void setScenario(const QString &file, const QString &description, bool silent)
    {
        Q_UNUSED(file);
        Q_UNUSED(description);
        Q_UNUSED(silent);
    }
};

// Where the windows of the higher editor modules plug in. The editor library installs its real
// windows; without them the small stand-ins of this file serve.
namespace EditorWindows {

using ProjectWindowFactory = std::function<std::unique_ptr<IProjectWindow>()>;
using ScenarioWindowFactory = std::function<std::unique_ptr<IScenarioWindow>()>;
using CompileWindowFactory = std::function<std::unique_ptr<ICompileWindow>()>;

void setProjectWindowFactory(ProjectWindowFactory factory);
void setScenarioWindowFactory(ScenarioWindowFactory factory);
void setCompileWindowFactory(CompileWindowFactory factory);

std::unique_ptr<IProjectWindow> makeProjectWindow();
std::unique_ptr<IScenarioWindow> makeScenarioWindow();
std::unique_ptr<ICompileWindow> makeCompileWindow();

// The project window of the running editor (none when no editor window is open); a project
// window registers itself while it exists.
IProjectWindow *runningProjectWindow();
void setRunningProjectWindow(IProjectWindow *window);

} // namespace EditorWindows

class ProjectWindow final : public QDialog, public IProjectWindow
{
public:
    ProjectWindow();
    QWidget *widget() override { return this; }
    BarModel &bar() override { return m_bar; }
    ProjectTree &tree() override { return m_tree; }
    void autoStart() override;
    void showWindow(bool modal) override;
    void hideWindow() override { hide(); }
    bool saveCommand() override;
    void exitCommand() override { close(); }

private:
    void fillTree();
    BarModel m_bar;
    ProjectTree m_tree;
    QTreeWidget *m_view = nullptr;
};

class ScenarioWindow final : public IScenarioWindow
{
public:
    void load() override;
    void unload() override {}
    // Until the scenario window is built: a file that passes the scenario check "loads", and
    // the show changes nothing.
    bool LoadPrj(const QString &file) override;
    void showModal(QWidget *) override {}
};

// Until the compile window is built: the show compiles nothing.
class CompileWindowStandIn final : public ICompileWindow
{
public:
    void setAction(const QString &action) override { m_action = action; }
    void showModal(QWidget *) override {}

private:
    QString m_action;
};

// The splash window: version "2.0" and build "45"; at start-up its timer runs the start
// sequence, as the about box it closes on a click.
class SplashWindow final : public QDialog
{
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    QString versionText() const;
    QString buildText() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_version = nullptr;
    QLabel *m_build = nullptr;
};

// The start sequence of the interactive editor: the database, the windows, the project.
void runStartSequence(SplashWindow *splash);
