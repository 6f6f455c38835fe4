#pragma once

#include "platform/testsupport/ConnectionEnds.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

// An FTP peer on loopback that logs a client in and takes a put. By default it never gives the
// put's final reply, so that the client ends up waiting for it inside one libcurl step; it can
// also give one when the data connection ends, or whenever the test says, and keep the control
// connection open all the same. It runs on the caller's thread: it is served whenever the
// client's stop test lets events through. Its listeners take any account; it lives as long as
// the object.
//
// Like a controller, it can have a small receive buffer on its passive listening socket (given
// before any data connection is accepted, so that its window follows its reader) and read the
// data slowly. It notes which of its two connections the client ended first.
class HeldReplyFtpPeer : public QObject
{
public:
    // A `dataReceiveBuffer` of 0 leaves the system's own.
    explicit HeldReplyFtpPeer(int dataReceiveBuffer = 0)
    {
        m_control.listen(QHostAddress::LocalHost, 0);
        if (dataReceiveBuffer > 0)
            listenWithReceiveBuffer(dataReceiveBuffer);
        else
            m_data.listen(QHostAddress::LocalHost, 0);
        connect(&m_control, &QTcpServer::newConnection, this, [this] {
            m_session = m_control.nextPendingConnection();
            m_ends.watch(int(m_session->socketDescriptor()), Control);
            connect(m_session, &QTcpSocket::readyRead, this, &HeldReplyFtpPeer::answer);
            connect(m_session, &QTcpSocket::disconnected, this, [this] { sessionClosed = true; });
            reply("220 ready");
        });
        m_pace.setInterval(kReadPeriodMs);
        connect(&m_data, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *in = m_data.nextPendingConnection();
            m_ends.watch(int(in->socketDescriptor()), Data);
            if (readPiece > 0) {
                // Read one piece a period; the rest waits in the system, closing the window.
                in->setReadBufferSize(readPiece);
                connect(&m_pace, &QTimer::timeout, in, [this, in] {
                    if (!holdData)
                        received += in->read(readPiece).size();
                });
                m_pace.start();
            } else {
                connect(in, &QTcpSocket::readyRead, this, [this, in] { received += in->readAll().size(); });
            }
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

    // The two connections, as named in the order of their ends.
    enum Connection { Control = 0, Data = 1 };
    // The connections the client ended, in the order the system took their ends in. Complete
    // only for ends that came while the peer was not served (a socket the peer saw end may be
    // closed before its end was noted): wait for them before letting events through.
    std::vector<int> endOrder() const { return m_ends.order(); }
    bool waitForEnds(int count, int ms) const { return m_ends.waitForEnds(count, ms); }
    bool dataWasReset() const { return m_ends.wasReset(Data); }

    static constexpr int kReadPeriodMs = 10;
    // When above 0, the data is read this many bytes each kReadPeriodMs, and not at all while
    // holdData is set.
    qint64 readPiece = 0;
    bool holdData = false;
    // Given as soon as the put's data connection ended, when not empty.
    QByteArray replyAtDataEnd;
    QStringList commands;
    qint64 received = 0;
    bool dataEnded = false;
    bool finalReplySent = false;
    bool sessionClosed = false;

private:
    void reply(const QByteArray &line) { m_session->write(line + "\r\n"); }
    // An accepted connection takes the listening socket's receive buffer, and the window it
    // offers is set when it is accepted: the buffer is given before listen().
    void listenWithReceiveBuffer(int bytes)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(fd, 4) != 0 || !m_data.setSocketDescriptor(fd)) {
            if (fd >= 0)
                ::close(fd);
        }
    }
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
    QTimer m_pace;
    ConnectionEnds m_ends;
};

} // namespace TestSupport
