/*
 * Starts the kv510-sim binary in a private temporary folder and waits for it to report ready, then
 * stops it again when the object is destroyed. The constructor passes a time scale and a home
 * folder in the environment. It reads standard output until the first newline, the process exits
 * or 20 seconds pass, and takes the serial number from that line when it is a JSON object with
 * "kv510sim" set to "ready". An empty serial() therefore means the start failed. Copying is
 * deleted because each object owns its process and folder.
 */
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>

// One simulator process with its own storage folder; stopped when it goes out of scope.
class Simulator
{
public:
    // scale goes to the simulator as ZEKV510_TIME_SCALE; the default 0.25 runs its timings at a
    // quarter of nominal.
    explicit Simulator(const QStringList &args, double scale = 0.25)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEKV510_TIME_SCALE"), QString::number(scale));
        env.insert(QStringLiteral("ZEKV510_HOME"), m_dir.path());
        m_process.setProcessEnvironment(env);
        // The fixed arguments come first and the caller's args are appended after them. The
        // environment's ZEKV510_HOME is the temporary folder itself, while --home is its "storage"
        // subfolder.
        m_process.start(QStringLiteral(KV_BIN_DIR "/kv510-sim"),
                        QStringList{QStringLiteral("--no-ftp"), QStringLiteral("--home"), home(),
                                    QStringLiteral("--lifetime"), QStringLiteral("300")} +
                            args);
        QByteArray out;
        QDeadlineTimer deadline(20000);
        // A loaded machine may take seconds to start a sanitized process.
        while (!deadline.hasExpired() && !out.contains('\n') && m_process.state() != QProcess::NotRunning) {
            // Each wait lasts at most one second and at least one millisecond, so the loop
            // re-checks the deadline, the newline and the process state often: with 400 ms left it
            // waits 400 ms, and with none left it waits 1 ms.
            m_process.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(1000, deadline.remainingTime()))));
            out += m_process.readAllStandardOutput();
        }
        // When no newline arrived, indexOf gives -1 and left(-1) returns the whole output; text
        // that is not a JSON object yields an empty object, and m_serial stays empty.
        const QJsonObject o = QJsonDocument::fromJson(out.left(out.indexOf('\n'))).object();
        if (o.value(QStringLiteral("kv510sim")) == QLatin1String("ready"))
            m_serial = o.value(QStringLiteral("serial")).toString();
    }
    ~Simulator()
    {
        // SIGTERM comes first so the simulator can end on its own; it is killed only if it has not
        // finished after 10 s, with another 5 s to reap it.
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    QString serial() const { return m_serial; }
    // The controller's reset button.
    void pressResetButton() { ::kill(pid_t(m_process.processId()), SIGUSR1); }
    QString home() const { return m_dir.filePath(QStringLiteral("storage")); }
    // Joins name onto the storage folder given to the simulator as --home, so tests can read what
    // it wrote.
    QString stored(const QString &name) const { return QDir(home()).filePath(name); }

private:
    // The destructor body stops the process before the members are destroyed, so the folder is
    // removed only after the simulator has gone.
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_serial;
};
