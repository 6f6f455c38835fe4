/*
 * Starts helper processes for pty tests and stops each one when its owner dies. SocatPty links two
 * ptys through socat and counts as valid only once socat reports its relay loop and both links
 * exist. PtyTool runs one command through sh on a given terminal.
 */
#include "platform/testsupport/SocatPty.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <csignal>

namespace TestSupport {

namespace {

// SIGTERM comes first; after 5 s the process is killed and waited on for at most 2 s more.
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
    // socat tells (at its notice level) when both ends exist and it relays between them: the
    // pair is ready then, not merely when the links appear.
    m_socat.setReadChannel(QProcess::StandardError);
    m_socat.start(QStringLiteral("timeout"),
                  {QString::number(lifetimeSeconds), QStringLiteral("socat"), QStringLiteral("-d"),
                   QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0,link=") + a(),
                   QStringLiteral("pty,raw,echo=0,link=") + b()});
    if (!m_socat.waitForStarted(5000))
        return;
    // A loaded machine may take seconds to start a process.
    const QDeadlineTimer deadline(20000);
    QByteArray said;
    // Each wait is bounded by what remains of the 20 s; an ended process or an expired deadline
    // leaves the pair invalid.
    while (!said.contains("starting data transfer loop")) {
        if (deadline.hasExpired() || m_socat.state() != QProcess::Running ||
            !m_socat.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return;
        said += m_socat.readAllStandardError();
    }
    m_valid = QFileInfo::exists(a()) && QFileInfo::exists(b());
}

SocatPty::~SocatPty()
{
    stop(m_socat);
}

PtyTool::PtyTool(const QString &command, const QString &tty, const QString &workingDir, int timeoutSeconds)
{
    m_process.setWorkingDirectory(workingDir);
    // The terminal goes in as $1, so its path needs no quoting in the script; exec lets timeout
    // replace the shell.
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
    // A crash gives -1, as does not starting or not ending within timeoutMs.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

} // namespace TestSupport
