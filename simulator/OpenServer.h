#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class SimContext;
class QTcpSocket;

// The controller's OPEN server on 127.0.0.1: greeting "*#*1##", the password handshake
// ("*99*0##", challenge, answer, verdict), then the version queries, the FTP requests and their
// verification, the date and time command. Nothing but the handshake is answered before it
// succeeded.
class OpenServer : public QObject
{
    Q_OBJECT
public:
    explicit OpenServer(SimContext &context, QObject *parent = nullptr);

    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }

    // The answer the controller expects for a challenge under a password (both decimal digits).
    static quint32 expectedAnswer(quint32 password, const QByteArray &nonce);
    static quint32 cryptStep(quint32 state, int digit);

private:
    void onConnection();

    SimContext &m_ctx;
    QTcpServer m_server;
};

class OpenSession : public QObject
{
    Q_OBJECT
public:
    OpenSession(SimContext &context, QTcpSocket *socket);

private:
    void onReadyRead();
    void onFrame(const QByteArray &frame);
    void answer(const QByteArray &frame);
    void verifyFile(const QString &name, const QByteArray &size, const QByteArray &sum);

    SimContext &m_ctx;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QByteArray m_nonce;
    bool m_challenged = false;
    bool m_authenticated = false;
};
