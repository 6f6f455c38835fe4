/*
 * Starts the simulator binary as a child process for the tests and reads back what it logged. The
 * constructor puts the simulator's home and frame log in a private temporary directory, sets the
 * time scale and caps the simulator's life at 300 seconds. It then waits up to 20 seconds for the
 * first stdout line, a JSON object that must say kv510sim ready and that gives the serial path,
 * ports and home. log, frames and inputs reread the JSONL frame log on every call, so they see
 * what was written up to then. chat runs the Python peer with the steps as compact JSON and turns
 * its JSON answer into a ChatResult.
 */
#include "SimHarness.h"

#include "platform/testsupport/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <csignal>

SimProcess::SimProcess(const QStringList &args, const QString &timeScale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEKV510_TIME_SCALE"), timeScale);
    env.insert(QStringLiteral("ZEKV510_HOME"), m_work.path());
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList all = args;
    all << QStringLiteral("--log") << m_work.filePath(QStringLiteral("frames.jsonl"))
        << QStringLiteral("--lifetime") << QStringLiteral("300");
    m_process.start(QStringLiteral(KV_BIN_DIR "/kv510-sim"), all);
    QByteArray out;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !out.contains('\n')) {
        // At least 1 ms, so an almost expired deadline still waits instead of passing zero or
        // less.
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        out += m_process.readAllStandardOutput();
    }
    // Only the first line is parsed; anything after its newline is ignored.
    const QJsonObject o = QJsonDocument::fromJson(out.left(out.indexOf('\n'))).object();
    if (o.value(QStringLiteral("kv510sim")) != QLatin1String("ready")) {
        // Gives a simulator that failed to start time to end, so that its standard error is
        // complete in the message.
        m_process.waitForFinished(2000);
        m_error = QString::fromLocal8Bit(out + m_process.readAllStandardError());
        return;
    }
    m_ready = true;
    m_serial = o.value(QStringLiteral("serial")).toString();
    m_openPort = o.value(QStringLiteral("open_port")).toInt();
    m_ftpPort = o.value(QStringLiteral("ftp_port")).toInt();
    m_home = o.value(QStringLiteral("home")).toString();
}

SimProcess::~SimProcess()
{
    terminate();
}

int SimProcess::terminate()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (m_process.waitForFinished(10000))
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    m_process.kill();
    m_process.waitForFinished(5000);
    return -1;
}

QList<QJsonObject> SimProcess::log() const
{
    QList<QJsonObject> lines;
    for (const QByteArray &l :
         TestSupport::readFile(m_work.filePath(QStringLiteral("frames.jsonl"))).split('\n'))
        if (!l.isEmpty())
            lines.append(QJsonDocument::fromJson(l).object());
    return lines;
}

QStringList SimProcess::frames(const QString &face, const QString &dir) const
{
    // The FTP face counts nothing: its commands are logged as they come.
    const bool counted = dir == QLatin1String("in") && face != QLatin1String("ftp");
    QStringList out;
    // For incoming lines of a face other than FTP, only lines that carry a count "n" are kept, so
    // dropped bytes, a lone ctrl-C and YMODEM blocks are left out; all outgoing lines are kept.
    for (const QJsonObject &o : log())
        if (o.value(QStringLiteral("face")) == face && o.value(QStringLiteral("dir")) == dir &&
            (!counted || o.contains(QStringLiteral("n"))))
            out.append(o.value(QStringLiteral("data")).toString());
    return out;
}

QList<QJsonObject> SimProcess::inputs(const QString &face) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &o : log())
        if (o.value(QStringLiteral("face")) == face && o.value(QStringLiteral("dir")) == QLatin1String("in"))
            out.append(o);
    return out;
}

ChatResult chat(const QString &kind, const QString &where, const QJsonArray &steps)
{
    const TestSupport::ToolResult r =
        TestSupport::runTool(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral(KV_SOURCE_DIR "/simulator/tests/data/chat.py"), kind, where},
                             QJsonDocument(steps).toJson(QJsonDocument::Compact), 180000);
    ChatResult c;
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // Success needs both exit code 0 and "ok": true in the answer.
    c.ok = r.exitCode == 0 && o.value(QStringLiteral("ok")).toBool();
    for (const auto &v : o.value(QStringLiteral("captures")).toArray())
        c.captures.append(v.toString());
    c.error = o.value(QStringLiteral("error")).toString();
    // If the answer is not a JSON object, the raw standard output and standard error become the
    // error text.
    if (o.isEmpty())
        c.error = QString::fromLocal8Bit(r.out + r.err);
    return c;
}
