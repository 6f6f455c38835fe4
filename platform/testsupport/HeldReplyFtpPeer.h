#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace TestSupport {

// An FTP peer on loopback that logs a client in and takes a put. By default it never gives the
// put's final reply, so that the client ends up waiting for it inside one libcurl step; it can
// also give one when the data connection ends, or whenever the test says, and keep the control
// connection open all the same. It runs on the caller's thread: it is served whenever the
// client's stop test lets events through. Its listeners take any account; it lives as long as
// the object.
class HeldReplyFtpPeer : public QObject
{
public:
    HeldReplyFtpPeer()
    {
        m_control.listen(QHostAddress::LocalHost, 0);
        m_data.listen(QHostAddress::LocalHost, 0);
        connect(&m_control, &QTcpServer::newConnection, this, [this] {
            m_session = m_control.nextPendingConnection();
            connect(m_session, &QTcpSocket::readyRead, this, &HeldReplyFtpPeer::answer);
            connect(m_session, &QTcpSocket::disconnected, this, [this] { sessionClosed = true; });
            reply("220 ready");
        });
        connect(&m_data, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *in = m_data.nextPendingConnection();
            connect(in, &QTcpSocket::readyRead, this, [this, in] { received += in->readAll().size(); });
            connect(in, &QTcpSocket::disconnected, this, [this] {
                dataEnded = true;
                if (!replyAtDataEnd.isEmpty())
                    sendFinalReply(replyAtDataEnd);
            });
        });
    }
    quint16 port() const { return m_control.serverPort(); }

    // The put's final reply, written to the system before this returns; the connection stays.
    void sendFinalReply(const QByteArray &line)
    {
        reply(line);
        m_session->flush();
        finalReplySent = true;
    }

    // Ends the control connection without a word.
    void endSession() { m_session->disconnectFromHost(); }

    // Given as soon as the put's data connection ended, when not empty.
    QByteArray replyAtDataEnd;
    QStringList commands;
    qint64 received = 0;
    bool dataEnded = false;
    bool finalReplySent = false;
    bool sessionClosed = false;

private:
    void reply(const QByteArray &line) { m_session->write(line + "\r\n"); }
    void answer()
    {
        while (m_session->canReadLine()) {
            const QByteArray line = m_session->readLine().trimmed();
            commands << QString::fromLatin1(line);
            const QByteArray verb = line.split(' ').first().toUpper();
            if (verb == "USER")
                reply("331 password");
            else if (verb == "PASS")
                reply("230 in");
            else if (verb == "PWD")
                reply("257 \"/\"");
            else if (verb == "PASV")
                reply("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(m_data.serverPort() / 256) +
                      ',' + QByteArray::number(m_data.serverPort() % 256) + ')');
            else if (verb == "STOR")
                reply("150 go on");
            else
                reply("200 ok");
        }
    }

    QTcpServer m_control;
    QTcpServer m_data;
    QTcpSocket *m_session = nullptr;
};

} // namespace TestSupport
