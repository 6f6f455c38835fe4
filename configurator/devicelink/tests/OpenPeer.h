#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

// A scripted OPEN server on 127.0.0.1 for the tests: greets every connection, cuts what it
// receives into frames ("...##") and sends back what the script answers for each.
class OpenPeer : public QObject
{
    Q_OBJECT
public:
    using Script = std::function<QByteArray(const QByteArray &frame)>;

    explicit OpenPeer(QObject *parent = nullptr);
    ~OpenPeer() override;

    // Listens on a free loopback port; false when that fails.
    bool listen();
    quint16 port() const { return m_server.serverPort(); }

    void setGreeting(const QByteArray &greeting) { m_greeting = greeting; }
    void setScript(Script script) { m_script = std::move(script); }

    // A controller: challenge `nonce` for "*99*0##", "*#*1##" for the right answer to it with
    // `password` and "*#*0##" for a wrong one, then the replies by frame ("*#*0##" for others).
    static Script controller(quint32 password, const QByteArray &nonce,
                             const QHash<QByteArray, QByteArray> &replies);

    QList<QByteArray> received() const { return m_received; }
    int connectionCount() const { return m_connections; }
    int openConnections() const;
    void sendToAll(const QByteArray &bytes);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_greeting = QByteArrayLiteral("*#*1##");
    Script m_script;
    QList<QByteArray> m_received;
    QHash<QTcpSocket *, QByteArray> m_pending;
    int m_connections = 0;
};
