#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Runs build/bin/kv510-sim as its own process (as the configurator would meet it) and talks to
// it through independent peers: tests/data/chat.py (Python, binascii, ftplib), coreutils cksum,
// lrzsz sz with socat.
class SimProcess
{
public:
    explicit SimProcess(const QStringList &args, const QString &timeScale = QStringLiteral("0.05"));
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    QString serial() const { return m_serial; }
    int openPort() const { return m_openPort; }
    int ftpPort() const { return m_ftpPort; }
    QString home() const { return m_home; }
    QString workFile(const QString &name) const { return m_work.filePath(name); }

    // Every JSON line of the frame log so far.
    QList<QJsonObject> log() const;
    // The frames of one face and direction, in order. Received, these are the frames, commands
    // and lines the face took as such (the counted ones; every FTP command): not the other input
    // the log shows (a ctrl-C, a YMODEM block, bytes the face dropped).
    QStringList frames(const QString &face, const QString &dir) const;
    // Every input line of the log of one face, frames or not, in order.
    QList<QJsonObject> inputs(const QString &face) const;
    // Ends the simulator with SIGTERM; its exit code (-1 when it had to be killed).
    int terminate();
    qint64 pid() const { return m_process.processId(); }

private:
    QTemporaryDir m_work;
    QProcess m_process;
    bool m_ready = false;
    QString m_error;
    QString m_serial;
    int m_openPort = 0;
    int m_ftpPort = 0;
    QString m_home;
};

struct ChatResult
{
    bool ok = false;
    QStringList captures;
    QString error;
};

// Runs chat.py against the serial line ("serial", path) or the OPEN port ("tcp", port).
ChatResult chat(const QString &kind, const QString &where, const QJsonArray &steps);

namespace Step {
inline QJsonObject send(const QString &t)
{
    return {{"send", t}};
}
inline QJsonObject frame(const QString &p)
{
    return {{"frame", p}};
}
inline QJsonObject expect(const QString &t, double s = 10)
{
    return {{"expect", t}, {"timeout", s}};
}
inline QJsonObject expectFrame(const QString &h, bool bad = false)
{
    return {{"expect_frame", h}, {"bad", bad}};
}
inline QJsonObject absent(const QString &t, double s)
{
    return {{"absent", t}, {"for", s}};
}
inline QJsonObject quiet(double s)
{
    return {{"quiet", s}};
}
inline QJsonObject closed(double s)
{
    return {{"closed", s}};
}
// Appends steps one by one (QJsonArray's += would nest the list).
inline void add(QJsonArray &steps, std::initializer_list<QJsonObject> more)
{
    for (const QJsonObject &o : more)
        steps.append(o);
}
} // namespace Step
