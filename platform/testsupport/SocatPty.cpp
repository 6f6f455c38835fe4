#include "platform/testsupport/SocatPty.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <csignal>

namespace TestSupport {

namespace {

void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

} // namespace

SocatPty::SocatPty(int lifetimeSeconds)
{
    if (!m_dir.isValid())
        return;
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("timeout"), {QString::number(lifetimeSeconds), QStringLiteral("socat"),
                                              QStringLiteral("pty,raw,echo=0,link=") + a(),
                                              QStringLiteral("pty,raw,echo=0,link=") + b()});
    if (!m_socat.waitForStarted(5000))
        return;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_socat.state() == QProcess::Running) {
        if (QFileInfo::exists(a()) && QFileInfo::exists(b())) {
            m_valid = true;
            return;
        }
        QThread::msleep(10);
    }
}

SocatPty::~SocatPty()
{
    stop(m_socat);
}

PtyTool::PtyTool(const QString &command, const QString &tty, const QString &workingDir, int timeoutSeconds)
{
    m_process.setWorkingDirectory(workingDir);
    m_process.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("exec timeout %1 %2 <\"$1\" >\"$1\"").arg(timeoutSeconds).arg(command),
                     QStringLiteral("sh"), tty});
    m_started = m_process.waitForStarted(5000);
}

PtyTool::~PtyTool()
{
    stop(m_process);
}

int PtyTool::wait(int timeoutMs)
{
    if (!m_started)
        return -1;
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

} // namespace TestSupport
