#include "editor/compilerun/CompileRun.h"
#include "editor/compilerun/PumpEvents.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/compilerun/ScenarioPrint.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/components/ComponentFactory.h"
#include "platform/db/DbConnection.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {
// The file beside the scenario file with its base name and another extension.
QString besideScenario(const QString &scenarioFile, const char *extension)
{
    const QFileInfo info(scenarioFile);
    if (scenarioFile.isEmpty() || info.fileName().isEmpty())
        return QString();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(extension);
}
// Holds one transaction over a list run. Every scenario file read into the working tables
// would otherwise commit on its own, a disk sync each, although the tables are scratch space
// that the next file empties again. Ended before the run's closing message, so that no lock
// is held while the user reads it.
class RunTransaction
{
public:
    RunTransaction() : m_cnn(g().cnn.get())
    {
        if (!m_cnn || !m_cnn->isOpen())
            return;
        try {
            m_cnn->beginTransaction();
            m_open = true;
        } catch (const AppError &) {
            // Then each file commits on its own.
        }
    }
    ~RunTransaction() { end(); }
    void end()
    {
        if (!m_open)
            return;
        m_open = false;
        // Events handled during the run may have closed the connection.
        if (g().cnn.get() != m_cnn || !m_cnn->isOpen())
            return;
        try {
            m_cnn->commit();
        } catch (const AppError &) {
            // The tables go back to what they held before the run; every file of the run has
            // been written by then.
            m_cnn->rollback();
        }
    }
    RunTransaction(const RunTransaction &) = delete;
    RunTransaction &operator=(const RunTransaction &) = delete;

private:
    DbConnection *m_cnn;
    bool m_open = false;
};
} // namespace

std::shared_ptr<IRCompiler> createRegisteredCompiler()
{
    std::shared_ptr<IRCompiler> compiler =
        ComponentFactory::create<IRCompiler>(QStringLiteral("Tarsin20.RCompiler"));
    if (!compiler) {
        // The scenario then fails with an empty error text: the log says which component is
        // missing.
        qWarning("[CompileRun] the component \"Tarsin20.RCompiler\" cannot be created: Tarsin20.so is not "
                 "registered (scripts/register-components) or not in the program folder");
    }
    return compiler;
}

CompileRun::CompileRun(ICompileView &view) : m_view(view) {}

QString CompileRun::iconKey(qint32 typeMessage)
{
    switch (typeMessage) {
    case IRCompiler::kPhase:
        return QStringLiteral("vbblue");
    case IRCompiler::kError:
        return QStringLiteral("vbred");
    case IRCompiler::kWarning:
        return QStringLiteral("vborange");
    default:
        return QStringLiteral("vbblack");
    }
}

QString CompileRun::GetSptPath(const QString &scenarioFile)
{
    return besideScenario(scenarioFile, ".spt");
}

QString CompileRun::errorPath(const QString &scenarioFile)
{
    return besideScenario(scenarioFile, ".err");
}

void CompileRun::writeErrorFile(const QString &scenarioFile, const QString &errorText)
{
    const QString path = errorPath(scenarioFile);
    if (path.isEmpty())
        return;
    ScenarioPrint::removeForced(path);
    Files::replaceAtomically(path, Ansi::toCp1252(errorText));
}

void CompileRun::removeErrorFile(const QString &scenarioFile)
{
    const QString path = errorPath(scenarioFile);
    if (!path.isEmpty())
        ScenarioPrint::removeForced(path);
}

void CompileRun::Operation(const QString &Message, qint32 TypeMessage)
{
    m_view.addMessage(Message, iconKey(TypeMessage));
    pumpCompileEvents();
}

bool CompileRun::compileOne(const QString &scenarioFile, const QString &description, QString &err)
{
    std::shared_ptr<IRCompiler> compiler = factory ? factory() : nullptr;
    if (!compiler || !g().cnn) {
        // Without the compiler library the scenario counts as failed with an empty text.
        err.clear();
        return false;
    }
    compiler->setEventSink(this);
    bool ok = false;
    try {
        ok = compiler->Compile(*g().cnn, GetSptPath(scenarioFile), description, err);
    } catch (...) {
        ok = false;
    }
    compiler->setEventSink(nullptr);
    return ok;
}

void CompileRun::run()
{
    const bool gui = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cancel = false;
    pumpCompileEvents();
    const QString m = mode.toUpper();
    if (m == QLatin1String("COMPILE"))
        runSingle();
    else if (m == QLatin1String("COMPILEALL"))
        runList();
    if (gui)
        QApplication::restoreOverrideCursor();
    pumpCompileEvents();
    m_view.finished();
}

void CompileRun::runSingle()
{
    m_running = true;
    m_view.showCancel(false);
    pumpCompileEvents();
    m_view.clearMessages();
    const QString title = Labels::message(2);
    if (GetSptPath(lcPRJNAME).isEmpty()) {
        if (!lcSilent)
            MsgBox::show(Labels::message(17), MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, title);
        m_running = false;
        return;
    }
    QString err;
    if (compileOne(lcPRJNAME, descriScript, err)) {
        removeErrorFile(lcPRJNAME);
        ScenarioPrint::MakeCSVSingleS(lcPRJNAME, err);
        if (!lcSilent)
            MsgBox::show(Labels::message(16), MsgBox::Icon::Information, MsgBox::Buttons::Ok, title);
    } else {
        writeErrorFile(lcPRJNAME, err);
        ScenarioPrint::MakeCSVSingleS(lcPRJNAME, err);
        MsgBox::show(Labels::message(17) + QLatin1Char('\r') + err, MsgBox::Icon::Exclamation,
                     MsgBox::Buttons::Ok, title);
    }
    m_running = false;
}

void CompileRun::runList()
{
    m_running = true;
    m_view.showCancel(true);
    pumpCompileEvents();
    m_view.clearMessages();
    bool allCompiled = true;
    QString summary;
    const QStringList files = g().compileFiles;
    const QStringList descriptions = g().compileDescriptions;
    const int n = int(files.size()) - 1;
    m_view.setProgressRange(0, std::max(n, 0));
    RunTransaction transaction;
    for (int i = 1; i <= n; ++i) {
        pumpCompileEvents();
        const QString file = files.at(i);
        if (file.isEmpty())
            continue;
        const QString description = i < descriptions.size() ? descriptions.at(i) : QString();
        lcPRJNAME = file;
        ScenarioDocument &doc = ScenarioDocument::instance();
        const bool loaded = doc.LoadPrj(file);
        if (!GetSptPath(lcPRJNAME).isEmpty()) {
            QString err;
            bool ok = false;
            if (loaded) {
                ok = compileOne(lcPRJNAME, description, err);
            } else {
                // A file that did not load is not compiled from what the tables hold: it fails,
                // and no older script may stay to pass for it.
                err = doc.lastError();
                ScenarioPrint::removeForced(GetSptPath(lcPRJNAME));
            }
            if (ok) {
                removeErrorFile(lcPRJNAME);
                ScenarioPrint::MakeCSVSingleS(file, err);
            } else {
                allCompiled = false;
                writeErrorFile(lcPRJNAME, err);
                ScenarioPrint::MakeCSVSingleS(file, err);
                summary +=
                    QFileInfo(lcPRJNAME).completeBaseName() + QLatin1Char('\t') + err + QLatin1Char('\r');
            }
        }
        m_view.setProgress(i);
        if (m_cancel) {
            allCompiled = false;
            break;
        }
    }
    transaction.end();
    const QString title = Labels::message(2);
    if (allCompiled) {
        if (!lcSilent)
            MsgBox::show(Labels::message(16), MsgBox::Icon::Information, MsgBox::Buttons::Ok, title);
    } else if (!lcSilent) {
        if (!m_cancel)
            MsgBox::show(Labels::message(17) + QLatin1Char('\r') + summary, MsgBox::Icon::Exclamation,
                         MsgBox::Buttons::Ok, title);
        else
            MsgBox::show(Labels::GetLabel(1630), MsgBox::Icon::Information, MsgBox::Buttons::Ok, title);
    }
    m_running = false;
}
