#include "platform/testsupport/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace TestSupport {

TempHome::TempHome() : m_old(qgetenv("ZEKV510_HOME")), m_hadOld(qEnvironmentVariableIsSet("ZEKV510_HOME"))
{
    qputenv("ZEKV510_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadOld)
        qputenv("ZEKV510_HOME", m_old);
    else
        qunsetenv("ZEKV510_HOME");
}

ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input, int timeoutMs,
                   const QString &workingDir)
{
    ToolResult r;
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

bool hasTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

} // namespace TestSupport
