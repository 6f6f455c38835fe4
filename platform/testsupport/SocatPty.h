#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// Two linked pseudo-terminals made by socat (raw, no echo): "a" for the program under test,
// "b" for an outside peer such as lrzsz. socat runs under `timeout` and ends with the object.
class SocatPty
{
public:
    explicit SocatPty(int lifetimeSeconds = 300);
    ~SocatPty();
    SocatPty(const SocatPty &) = delete;
    SocatPty &operator=(const SocatPty &) = delete;

    bool isValid() const { return m_valid; }
    QString a() const { return m_dir.filePath(QStringLiteral("a")); }
    QString b() const { return m_dir.filePath(QStringLiteral("b")); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    bool m_valid = false;
};

// A receiver on the "b" side of a pair, started by `sh -c` with stdin and stdout on the
// terminal, under `timeout`, in its own working folder (for lrzsz: "rb --ymodem").
class PtyTool
{
public:
    PtyTool(const QString &command, const QString &tty, const QString &workingDir, int timeoutSeconds = 120);
    ~PtyTool();
    PtyTool(const PtyTool &) = delete;
    PtyTool &operator=(const PtyTool &) = delete;

    bool started() const { return m_started; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Waits (really) for the tool to end; its exit code, -1 when it did not end in time.
    int wait(int timeoutMs);
    QByteArray errors() { return m_process.readAllStandardError(); }
    // The tool's process, for its signals (when it ended, say).
    QProcess *process() { return &m_process; }

private:
    QProcess m_process;
    bool m_started = false;
};

} // namespace TestSupport
