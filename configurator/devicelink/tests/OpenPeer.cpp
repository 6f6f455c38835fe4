/*
 * A loopback TCP server that plays the controller. Each connection's bytes are split into frames
 * ending in "##". Every frame is recorded in order and passed to the script, and a non-empty reply
 * is written back at once. controller() builds a script that answers the nonce request and accepts
 * only the password answer derived from that nonce. It answers other frames from a table.
 */
#include "OpenPeer.h"

#include "platform/cifrax/Cifrax.h"

#include <QTcpSocket>

OpenPeer::OpenPeer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &OpenPeer::onNewConnection);
}

OpenPeer::~OpenPeer()
{
    // Detaches the sockets' signals, so their readyRead lambdas, which capture this, cannot run
    // while the peer is torn down.
    for (QTcpSocket *s : m_pending.keys())
        s->disconnect(this);
}

bool OpenPeer::listen()
{
    // Port 0 lets the system choose a free loopback port.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

OpenPeer::Script OpenPeer::controller(quint32 password, const QByteArray &nonce,
                                      const QHash<QByteArray, QByteArray> &replies)
{
    qint32 state = qint32(password);
    // Folds each nonce digit, '0' to '9' as 0 to 9, into a state that starts from the password.
    // The final state, written as unsigned decimal, is the only accepted answer.
    for (char c : nonce)
        state = MyDll_Crypt(state, c - '0');
    const QByteArray answer = "*#" + QByteArray::number(quint32(state)) + "##";
    return [nonce, answer, replies](const QByteArray &frame) -> QByteArray {
        if (frame == "*99*0##")
            return "*#" + nonce + "##";
        if (frame == answer)
            return "*#*1##";
        // A frame not in the table gets "*#*0##". A frame mapped to an empty reply gets no answer,
        // because onReadyRead sends only non-empty replies.
        return replies.value(frame, QByteArrayLiteral("*#*0##"));
    };
}

int OpenPeer::openConnections() const
{
    int n = 0;
    for (const QTcpSocket *s : m_pending.keys())
        n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

void OpenPeer::sendToAll(const QByteArray &bytes)
{
    for (QTcpSocket *s : m_pending.keys())
        if (s->state() == QAbstractSocket::ConnectedState) {
            s->write(bytes);
            s->flush();
        }
}

void OpenPeer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        m_pending.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (!m_greeting.isEmpty()) {
            socket->write(m_greeting);
            socket->flush();
        }
    }
}

void OpenPeer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &pending = m_pending[socket];
    pending += socket->readAll();
    // Handles every complete frame of one read. A trailing partial frame stays buffered for the
    // next read.
    for (qsizetype end = pending.indexOf("##"); end >= 0; end = pending.indexOf("##")) {
        const QByteArray frame = pending.left(end + 2);
        pending.remove(0, end + 2);
        m_received.append(frame);
        const QByteArray reply = m_script ? m_script(frame) : QByteArray();
        if (!reply.isEmpty()) {
            socket->write(reply);
            socket->flush();
        }
    }
}
