#pragma once

#include "editor/host/ProjectTree.h"

#include <QDialog>
#include <QList>
#include <QString>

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

// The scenario window as the start-up uses it: its load localises it, which fills the message
// list.
class IScenarioWindow
{
public:
    virtual ~IScenarioWindow() = default;
    virtual void load() = 0;
    virtual void unload() = 0;
};

class ProjectWindow final : public QDialog, public IProjectWindow
{
public:
    ProjectWindow();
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
