/*
 * Binds to a TcpControl through three Qt connections, keeps the state the control last reported,
 * and collects incoming bytes in m_buffer up to kMaxBuffer. Connect, Disconnect and readData poll
 * through Clock::waitFor: their conditions read m_state or m_buffer, which the signal handlers
 * update while events are pumped, and cancelled() ends each wait. takeFrame cuts one frame or a
 * frame pair out of the buffer and empties it. setComm must come first: without a bound control,
 * Connect returns false and writeData throws.
 */
#include "configurator/devicelink/EthernetManager.h"

#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/LinkWait.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/net/TcpControl.h"

namespace {
// The frame terminator that takeFrame searches for.
const QByteArray kEnd = QByteArrayLiteral("##");
const QByteArray kNackFrame = QByteArrayLiteral("*#*0##");

bool cancelled()
{
    return gCancelTransfer;
}

qint64 secondsToMs(qint64 seconds)
{
    return seconds * 1000;
}
} // namespace

EthernetManager::~EthernetManager()
{
    // The lambdas capture this, so they must be disconnected before the manager goes away.
    unbind();
}

void EthernetManager::unbind()
{
    QObject::disconnect(m_dataConnection);
    QObject::disconnect(m_stateConnection);
    QObject::disconnect(m_destroyedConnection);
    m_control = nullptr;
}

void EthernetManager::resetBuffer()
{
    m_buffer.clear();
    m_overflow = false;
}

void EthernetManager::setComm(TcpControl *control)
{
    // Signals from a previously bound control are dropped before the new control is attached.
    unbind();
    m_control = control;
    if (!control) {
        m_state = TcpState::Closed;
        return;
    }
    m_dataConnection =
        QObject::connect(control, &TcpControl::dataArrival, [this](qint64 n) { dataArrival(n); });
    m_stateConnection =
        QObject::connect(control, &TcpControl::stateChanged, [this](int s) { setState(TcpState(s)); });
    // The control may go away before the manager; the manager then drives nothing.
    m_destroyedConnection = QObject::connect(control, &QObject::destroyed, [this] {
        unbind();
        m_state = TcpState::Closed;
    });
    // Seeding the state from the control lets a connection that is already open be seen at once.
    m_state = TcpState(control->state());
}

bool EthernetManager::Connect()
{
    // Returns immediately when the state is already Closed.
    Disconnect();
    // The target is copied when the call is made, so a later setHostIPAddress does not change the
    // current connection.
    m_connectionHost = m_hostIPAddress;
    m_connectionPort = m_hostPort;
    if (!m_control)
        return false;
    try {
        m_control->setRemoteHost(m_connectionHost);
        m_control->setRemotePort(m_connectionPort);
        // A refused address or port from the control ends the attempt with false instead of an
        // exception.
        m_control->connectToRemote();
    } catch (const AppError &) {
        return false;
    }
    bool connected = false;
    // A connection the control reports as failed ends the wait at once.
    Clock::waitFor(
        secondsToMs(kConnectSeconds),
        [&] {
            // Both Connected (7) and Open (1) count as connected.
            connected = m_state == TcpState::Connected || m_state == TcpState::Open;
            return connected || m_state == TcpState::Error;
        },
        cancelled);
    return connected;
}

bool EthernetManager::Disconnect()
{
    if (m_state == TcpState::Closed)
        return true;
    if (m_control)
        m_control->close();
    const bool closed = Clock::waitFor(
        secondsToMs(kDisconnectSeconds), [&] { return m_state == TcpState::Closed; }, cancelled);
    // A time-out without a cancel still reports true; only a cancelled wait gives false.
    return closed || !gCancelTransfer;
}

bool EthernetManager::writeData(const QString &text)
{
    return writeData(text, text);
}

bool EthernetManager::writeData(const QString &text, const QString &logText)
{
    // A click queued since the last frame is seen first: after Cancel nothing more is sent, and
    // the read that follows ends at once as a cancelled wait.
    if (LinkWait::cancelRequested()) {
        writeLog(QStringLiteral("Tx annullato dall'utente: ") + logText);
        return false;
    }
    writeLog(QStringLiteral("Tx: ") + logText);
    if (!m_control)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    // Characters outside Latin-1 become '?' in the bytes that are sent.
    m_control->sendData(text.toLatin1());
    return true;
}

bool EthernetManager::takeFrame(qint16 mode, QString &result)
{
    // Mode 0: for the buffer "*#*1##*#*0##" the result is "*#*1##", and clearing the buffer drops
    // the rest.
    if (mode == 0) {
        const qsizetype end = m_buffer.indexOf(kEnd);
        if (end < 0)
            return false;
        result = QString::fromLatin1(m_buffer.left(end + kEnd.size()));
        m_buffer.clear();
        return true;
    }
    // A lone refusal frame stands in for the pair, so the wait does not run on for a second frame.
    if (m_buffer == kNackFrame) {
        result = QString::fromLatin1(kNackFrame);
        m_buffer.clear();
        return true;
    }
    const qsizetype first = m_buffer.indexOf(kEnd);
    if (first < 0)
        return false;
    // For "*#13**15*X##*#*1##" the first "##" closes the answer and the second closes the
    // acknowledgement.
    const qsizetype second = m_buffer.indexOf(kEnd, first + 1);
    if (second < 0)
        return false;
    // A refusal trailing the answer and its acknowledgement is not part of the pair.
    result = QString::fromLatin1(m_buffer.endsWith(kNackFrame) ? m_buffer.left(second + kEnd.size()) : m_buffer);
    m_buffer.clear();
    return true;
}

QString EthernetManager::readData(qint16 mode, qint32 seconds)
{
    // Pair modes wait twice as long: 30 s becomes 60000 ms.
    const qint64 limit = secondsToMs(mode == 0 ? qint64(seconds) : 2 * qint64(seconds));
    QString result;
    bool refused = false;
    const bool ended = Clock::waitFor(
        limit,
        [&] {
            // The overflow flag is read on every poll, so an over-long reception ends the wait at
            // once.
            refused = m_overflow;
            return refused || takeFrame(mode, result);
        },
        cancelled);
    if (ended && !refused)
        return result;
    // A cancelled wait leaves the buffer untouched.
    if (!ended && gCancelTransfer)
        return QString();
    if (refused)
        writeLog(QStringLiteral("[EthernetManager][readData] ricezione oltre ") +
                 QString::number(kMaxBuffer) + QStringLiteral(" byte senza fine frame: scartata"));
    // Time-out and overflow both reset the buffer and the flag, so the next read starts empty.
    resetBuffer();
    return QString();
}

void EthernetManager::dataArrival(qint64)
{
    if (!m_control)
        return;
    try {
        const QByteArray data = m_control->getData();
        // Once set, the flag makes all further data be thrown away until resetBuffer: 8000 bytes
        // held plus 300 arriving is more than 8192, so the new data is dropped.
        if (m_overflow || m_buffer.size() + data.size() > kMaxBuffer) {
            m_overflow = true;
            return;
        }
        m_buffer.append(data);
    } catch (...) {
        // A failed fetch leaves the buffer as it was.
    }
}
