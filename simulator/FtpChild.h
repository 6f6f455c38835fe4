#pragma once

#include <QObject>
#include <QProcess>

class SimContext;

// The controller's FTP account: a pyftpdlib server run by /usr/bin/python3 as a child process,
// bound to 127.0.0.1, its login folder the controller's storage. The child reads its settings
// (the password included) from its stdin and ends by itself when that pipe closes, so it never
// outlives the simulator, not even a killed one. Its commands and replies come back as JSON lines
// for the frame log (the password masked).
class FtpChild : public QObject
{
    Q_OBJECT
public:
    explicit FtpChild(SimContext &context, QObject *parent = nullptr);
    ~FtpChild() override;

    void start(quint16 port);
    void stop();
    quint16 port() const { return m_port; }

signals:
    void listening(quint16 port);
    void failed(const QString &error);

private:
    void onOutput();

    SimContext &m_ctx;
    QProcess m_process;
    QByteArray m_out;
    quint16 m_port = 0;
};
