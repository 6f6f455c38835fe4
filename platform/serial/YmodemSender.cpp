#include "platform/serial/YmodemSender.h"

#include "platform/base/AppError.h"
#include "platform/serial/SerialControl.h"

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

namespace {

constexpr char kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18, kCrcStart = 'C';
constexpr qint64 kStartTimeoutMs = 60000;  // the receiver's first 'C'
constexpr qint64 kAnswerTimeoutMs = 10000; // each acknowledgement
constexpr qint64 kFinalTimeoutMs = 5000;   // the closing block's request and acknowledgement
// Block 0 again while it is not acknowledged. The header waits longer: a copy that crosses a late
// acknowledgement is answered by the receiver as a repeated block, and that second answer could
// be taken for the first data block's. The closing block has nothing after it to confuse.
constexpr qint64 kHeaderResendMs = 2000;
constexpr qint64 kFinalResendMs = 500;
constexpr int kMaxRetries = 10;

// The protocol's time-outs are the peer's, in real time: a receiver times its own silences the
// same way whatever clock the procedures around the send run on.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

YmodemSender::YmodemSender(SerialControl &control, QObject *parent) : QObject(parent), m_control(control)
{
    m_timer.setSingleShot(true);
    // The deadlines are the protocol's, to the millisecond: no coarse timer's slack.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &YmodemSender::poll);
}

YmodemSender::~YmodemSender() = default;

quint16 YmodemSender::crc16(const char *data, qsizetype length)
{
    // A byte at a time from a table: the bit-by-bit form cost more than the rest of a block's
    // handling together, and every block waits for it before it goes on the line.
    static constexpr auto table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 crc = quint16(i << 8);
            for (int b = 0; b < 8; ++b)
                crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
            t[size_t(i)] = crc;
        }
        return t;
    }();
    quint16 crc = 0;
    for (qsizetype i = 0; i < length; ++i)
        crc = quint16((crc << 8) ^ table[size_t((crc >> 8) ^ quint8(data[i]))]);
    return crc;
}

QByteArray YmodemSender::block(quint8 number, const QByteArray &payload, char pad)
{
    const qsizetype size = payload.size() <= 128 ? 128 : 1024;
    QByteArray data = payload.left(size);
    data.append(size - data.size(), pad);
    QByteArray out;
    out.reserve(size + 5);
    out.append(size == 128 ? kSoh : kStx);
    out.append(char(number));
    out.append(char(quint8(~number)));
    out.append(data);
    const quint16 crc = crc16(data.constData(), data.size());
    out.append(char(crc >> 8));
    out.append(char(crc & 0xFF));
    return out;
}

void YmodemSender::start(const QString &path)
{
    if (running())
        abort();
    m_file.close();
    m_file.setFileName(path);
    m_sent = 0;
    m_size = QFileInfo(path).size();
    m_retries = 0;
    m_cans = 0;
    m_portClosed = false;
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_size = 0;
        finish(-1);
        return;
    }
    m_size = m_file.size();
    expect(State::WaitStart, kStartTimeoutMs);
    watchPort();
    // A request that came before the start is already waiting: the first pass reads it at once.
    m_timer.start(0);
}

void YmodemSender::abort()
{
    if (!running())
        return;
    try {
        write(QByteArray(8, kCan));
    } catch (const std::exception &) {
        // The line is gone: nothing more to tell the receiver.
    }
    finish(-1);
}

void YmodemSender::expect(State state, qint64 timeoutMs)
{
    m_state = state;
    m_deadlineMs = nowMs() + timeoutMs;
}

void YmodemSender::write(const QByteArray &bytes)
{
    // Not queued for the next turn of the event loop: the receiver's answer would wait that
    // turn for every block.
    m_control.outputNow(bytes);
}

void YmodemSender::watchPort()
{
    unwatchPort();
    QIODevice *device = m_control.device();
    if (!device)
        return; // the first pass finds the port closed and fails the send
    m_readyRead = connect(device, &QIODevice::readyRead, this, &YmodemSender::poll);
    // A port closed under the send fails it at the next pass, outside the close.
    m_aboutToClose = connect(device, &QIODevice::aboutToClose, this, [this] {
        m_portClosed = true;
        m_timer.start(0);
    });
}

void YmodemSender::unwatchPort()
{
    disconnect(m_readyRead);
    disconnect(m_aboutToClose);
}

void YmodemSender::arm()
{
    qint64 wakeMs = m_deadlineMs;
    if (m_state == State::WaitHeaderAck || m_state == State::WaitFinalAck)
        wakeMs = std::min(wakeMs, m_blockZeroResendMs);
    m_timer.start(int(std::clamp<qint64>(wakeMs - nowMs(), 0, kStartTimeoutMs)));
}

void YmodemSender::finish(int status)
{
    m_timer.stop();
    unwatchPort();
    m_state = State::Idle;
    m_file.close();
    if (m_report)
        m_report(status);
}

void YmodemSender::poll()
{
    // A report pumps the events: a pass that begins inside another would answer bytes out of
    // order. The outer pass reads again before it ends, so nothing that came meanwhile waits.
    if (!running() || m_inPoll)
        return;
    m_inPoll = true;
    try {
        step();
    } catch (const std::exception &) {
        m_inPoll = false;
        finish(-1);
        return;
    }
    m_inPoll = false;
    if (running())
        arm();
}

void YmodemSender::step()
{
    if (m_portClosed) {
        finish(-1);
        return;
    }
    // Input that arrives while a report pumps the events raises no second readyRead: read until
    // nothing is left.
    for (QByteArray in = m_control.input(); !in.isEmpty(); in = m_control.input()) {
        for (char c : in) {
            onByte(c);
            if (!running())
                return;
        }
    }
    if ((m_state == State::WaitHeaderAck || m_state == State::WaitFinalAck) &&
        nowMs() >= m_blockZeroResendMs && nowMs() < m_deadlineMs) {
        // A receiver that empties its input right after asking for a file (lrzsz's rb does)
        // loses a block 0 that arrives at once, and then waits for it longer than we wait for
        // its acknowledgement: send it again soon instead of waiting out the time-out.
        write(m_lastSent);
        m_blockZeroResendMs = nowMs() + (m_state == State::WaitHeaderAck ? kHeaderResendMs : kFinalResendMs);
    }
    if (nowMs() < m_deadlineMs)
        return;
    switch (m_state) {
    case State::WaitFinalStart:
    case State::WaitFinalAck:
        // The file itself was acknowledged: a receiver that does not confirm the end of the
        // batch still has it whole.
        finish(0);
        return;
    case State::WaitStart:
    case State::WaitDataStart:
        finish(-1);
        return;
    default:
        resend();
    }
}

void YmodemSender::resend()
{
    if (++m_retries > kMaxRetries) {
        abort();
        return;
    }
    write(m_lastSent);
    m_deadlineMs = nowMs() + kAnswerTimeoutMs;
}

void YmodemSender::onByte(char c)
{
    if (c == kCan) {
        // Two CAN in a row end the transfer from the receiver's side.
        if (++m_cans >= 2)
            finish(-1);
        return;
    }
    m_cans = 0;
    switch (m_state) {
    case State::WaitStart:
        if (c == kCrcStart)
            sendHeader();
        break;
    case State::WaitHeaderAck:
        if (c == kAck) {
            if (m_report)
                m_report(4);
            expect(State::WaitDataStart, kAnswerTimeoutMs);
        } else if (c == kNak) {
            resend();
        }
        break;
    case State::WaitDataStart:
        if (c == kCrcStart) {
            m_blockNumber = 1;
            sendData();
        }
        break;
    case State::WaitDataAck:
        if (c == kAck) {
            m_sent += m_payload.size();
            ++m_blockNumber;
            // The next block goes on the line first: the report may let the events through,
            // and that turn is then taken while the receiver takes the block, not before it.
            sendData();
            if (m_report)
                m_report(4);
        } else if (c == kNak) {
            resend();
        }
        break;
    case State::WaitEotAck:
        if (c == kAck) {
            expect(State::WaitFinalStart, kFinalTimeoutMs);
        } else if (c == kNak) {
            m_retries = 0;
            sendEot();
        }
        break;
    case State::WaitFinalStart:
        if (c == kCrcStart || c == kNak)
            sendFinal();
        break;
    case State::WaitFinalAck:
        if (c == kAck)
            finish(0);
        break;
    case State::Idle:
        break;
    }
}

void YmodemSender::sendHeader()
{
    QByteArray info = QFileInfo(m_file.fileName()).fileName().toLocal8Bit();
    info.append('\0');
    info.append(QByteArray::number(m_size));
    info.append('\0');
    m_retries = 0;
    m_lastSent = block(0, info, '\0');
    write(m_lastSent);
    expect(State::WaitHeaderAck, kAnswerTimeoutMs);
    m_blockZeroResendMs = nowMs() + kHeaderResendMs;
}

void YmodemSender::sendData()
{
    m_retries = 0;
    m_payload = m_file.read(1024);
    if (m_payload.isEmpty()) {
        sendEot();
        return;
    }
    m_lastSent = block(m_blockNumber, m_payload, char(0x1A));
    write(m_lastSent);
    expect(State::WaitDataAck, kAnswerTimeoutMs);
}

void YmodemSender::sendEot()
{
    m_lastSent = QByteArray(1, kEot);
    write(m_lastSent);
    expect(State::WaitEotAck, kAnswerTimeoutMs);
}

void YmodemSender::sendFinal()
{
    m_retries = 0;
    m_lastSent = block(0, QByteArray(), '\0');
    write(m_lastSent);
    expect(State::WaitFinalAck, kFinalTimeoutMs);
    m_blockZeroResendMs = nowMs() + kFinalResendMs;
}
