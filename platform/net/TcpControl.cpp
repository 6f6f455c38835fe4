/*
 * Wraps a QTcpSocket so callers see the old control's state codes and error numbers. Socket state
 * changes, errors, connect and close all lead to emitIfChanged, which signals a code only when it
 * differs from the last one reported. state() maps live socket states directly and, once the
 * socket is unconnected, falls back to a latched code, so a failure or peer close stays visible
 * until close().
 */
#include "platform/net/TcpControl.h"

#include "platform/base/AppError.h"

#include <QTcpSocket>

TcpControl::TcpControl(QObject *parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { emit dataArrival(m_socket->bytesAvailable()); });
    connect(m_socket, &QTcpSocket::stateChanged, this, &TcpControl::onSocketStateChanged);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TcpControl::onSocketError);
}

TcpControl::~TcpControl()
{
    // Disconnected first so the abort's state change does not call back into this object while it
    // is being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

TcpControl::State TcpControl::state() const
{
    switch (m_socket->state()) {
    case QAbstractSocket::HostLookupState:
        return ResolvingHost;
    case QAbstractSocket::ConnectingState:
        return Connecting;
    case QAbstractSocket::ConnectedState:
        return Connected;
    case QAbstractSocket::BoundState:
        return Open;
    case QAbstractSocket::ListeningState:
        return Listening;
    case QAbstractSocket::ClosingState:
        return Closing;
    case QAbstractSocket::UnconnectedState:
        // Unconnected reports the latch: Closed normally, Closing or Error after onSocketError
        // until close() resets it.
        break;
    }
    return m_latched;
}

void TcpControl::connectToRemote()
{
    // Because of the latch, a control left in Error or Closing refuses to reconnect until close().
    if (state() != Closed)
        throw AppError(InvalidOperation, QStringLiteral("Invalid operation at current state"),
                       QStringLiteral("Winsock"));
    if (m_port < 1 || m_port > 65535)
        throw AppError(InvalidPropertyValue, QStringLiteral("Invalid property value"),
                       QStringLiteral("Winsock"));
    m_socket->connectToHost(m_host, quint16(m_port));
    // Reports a change connectToHost made at once; a repeat from the socket's own signal is
    // dropped by emitIfChanged.
    emitIfChanged();
}

void TcpControl::sendData(const QByteArray &bytes)
{
    if (state() != Connected)
        throw AppError(
            WrongState,
            QStringLiteral("Wrong protocol or connection state for the requested transaction or request"),
            QStringLiteral("Winsock"));
    if (m_socket->write(bytes) != bytes.size())
        throw AppError(WrongState, m_socket->errorString(), QStringLiteral("Winsock"));
    // Out now rather than at the next event pass: a close right after a send must not lose it.
    m_socket->flush();
}

QByteArray TcpControl::getData()
{
    return m_socket->readAll();
}

void TcpControl::close()
{
    // Cleared before the abort so the resulting unconnected state reads as Closed (0) and is
    // signalled.
    m_latched = Closed;
    m_socket->abort();
    emitIfChanged();
}

void TcpControl::onSocketStateChanged()
{
    emitIfChanged();
}

void TcpControl::onSocketError()
{
    // A peer close latches Closing (8), any other error Error (9).
    m_latched = m_socket->error() == QAbstractSocket::RemoteHostClosedError ? Closing : Error;
    emitIfChanged();
}

void TcpControl::emitIfChanged()
{
    const State now = state();
    if (now == m_reported)
        return;
    m_reported = now;
    emit stateChanged(int(now));
}
