/*
 * Puts, for the recorder's lifetime, a compile window factory in place whose windows record runs:
 * setAction and setScenario fill a pending Run, showModal reads the file and appends that Run to
 * the recorder's list, and the destructor clears the factory.
 */
#include "CompileRecorder.h"

#include <QFile>

namespace {
class Window final : public ICompileWindow
{
public:
    explicit Window(CompileRecorder *rec) : m_rec(rec) {}
    void setAction(const QString &action) override { m_run.action = action; }
    void setScenario(const QString &file, const QString &description, bool silent) override
    {
        m_run.file = file;
        m_run.description = description;
        m_run.silent = silent;
    }
    void showModal(QWidget *) override
    {
        // The file is read at show time; one that cannot be opened leaves fileBytes empty.
        QFile f(m_run.file);
        if (f.open(QIODevice::ReadOnly))
            m_run.fileBytes = f.readAll();
        m_rec->runs.append(m_run);
    }

private:
    CompileRecorder *m_rec;
    CompileRecorder::Run m_run;
};
} // namespace

CompileRecorder::CompileRecorder()
{
    EditorWindows::setCompileWindowFactory([this] { return std::make_unique<Window>(this); });
}

CompileRecorder::~CompileRecorder()
{
    EditorWindows::setCompileWindowFactory(nullptr);
}
