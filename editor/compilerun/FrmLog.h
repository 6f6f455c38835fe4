#pragma once

#include "editor/compilerun/CompileRun.h"
#include "editor/host/EditorDialog.h"
#include "editor/host/EditorWindows.h"

#include <QHash>
#include <QIcon>

class QLabel;
class QProgressBar;
class QTimer;
class QTreeWidget;

// The compile window: runs the compile of one scenario ("COMPILE") or of the project's list
// ("COMPILEALL") by itself 100 ms after it is shown, lists the compiler's lines with an icon of
// their kind, and hides itself at the end so that the caller's modal show returns.
class frmLog final : public EditorDialog, public ICompileView, public ICompileWindow
{
public:
    explicit frmLog(QWidget *owner = nullptr);

    // The scenario file of mode "COMPILE"; a list run sets it to each entry in turn.
    QString lcPRJNAME;
    // True: no success message and no summary of a list run.
    bool lcSilent = false;

    QLabel *lblAction = nullptr;       // hidden: the mode
    QLabel *lblDescriScript = nullptr; // hidden: the description in mode "COMPILE"
    QTreeWidget *LW1 = nullptr;
    QLabel *lblLog = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QHash<QString, QIcon> ImageList1;

    // Writes the print file of one scenario.
    void MakeCSVSingleS(const QString &FileName, const QString &ERRScript);

    // The compiler factory of the runs (tests put a fake in).
    void setCompilerFactory(CompilerFactory factory) { m_factory = std::move(factory); }
    bool running() const { return m_run && m_run->running(); }

    // ICompileWindow
    void setAction(const QString &action) override;
    void showModal(QWidget *owner) override;
    void setScenario(const QString &file, const QString &description, bool silent) override;

    // ICompileView
    void clearMessages() override;
    void addMessage(const QString &text, const QString &iconKey) override;
    void showCancel(bool visible) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int value) override;
    void finished() override;

protected:
    void okAction() override;
    void cancelAction() override;
    void showEvent(QShowEvent *event) override;

private:
    void timerTick();

    CompilerFactory m_factory = createRegisteredCompiler;
    std::unique_ptr<CompileRun> m_run;
    bool m_started = false;
};

// Puts frmLog behind the project window's compile command.
void installCompileWindow();
