#pragma once

#include "platform/components/interfaces/IRCompiler.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the compile run shows while it works; the compile window implements it.
class ICompileView
{
public:
    virtual ~ICompileView() = default;
    virtual void clearMessages() = 0;
    // One compiler line with its icon key ("vbblue", "vbred", "vbblack", "vborange").
    virtual void addMessage(const QString &text, const QString &iconKey) = 0;
    virtual void showCancel(bool visible) = 0;
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgress(int value) = 0;
    // The end of every run: the window hides itself so that the caller's Show returns.
    virtual void finished() = 0;
};

// Makes one compiler object per scenario; null when the compiler library cannot be created.
using CompilerFactory = std::function<std::shared_ptr<IRCompiler>()>;
// The compiler library's object, created through its registration.
std::shared_ptr<IRCompiler> createRegisteredCompiler();

// The compile run: one scenario ("COMPILE": the working tables as they are) or the lists
// ("COMPILEALL": entries 1..n of g().compileFiles, each file read into the tables first; entry
// 0 is never compiled, an empty entry is skipped). After each scenario the error file is
// written or removed and the print file written; at the end one summary message unless silent.
class CompileRun : public IRCompilerEvents
{
public:
    explicit CompileRun(ICompileView &view);

    QString lcPRJNAME;
    bool lcSilent = false;
    QString mode;         // the caption of lblAction
    QString descriScript; // the caption of lblDescriScript
    CompilerFactory factory = createRegisteredCompiler;

    void run();
    bool running() const { return m_running; }
    void cancel() { m_cancel = true; }
    bool cancelled() const { return m_cancel; }

    // The icon key of a compiler line's kind.
    static QString iconKey(qint32 typeMessage);
    // The script and error file of a scenario file: its folder, its base name, ".spt"/".err";
    // "" when the path has no file name.
    static QString GetSptPath(const QString &scenarioFile);
    static QString errorPath(const QString &scenarioFile);
    // Writes the error text (Windows-1252, no line end), replacing an older file.
    static void writeErrorFile(const QString &scenarioFile, const QString &errorText);
    static void removeErrorFile(const QString &scenarioFile);

    void Operation(const QString &Message, qint32 TypeMessage) override;

private:
    // Compiles the working tables for the scenario file: true on success; the error text in err.
    bool compileOne(const QString &scenarioFile, const QString &description, QString &err);
    void runSingle();
    void runList();

    ICompileView &m_view;
    bool m_running = false;
    bool m_cancel = false;
};
