/*
 * Receives a single file over YMODEM batch in CRC mode on the boot face. start sends 'C' and
 * repeats it once a second until input arrives. feed buffers bytes and splits them into blocks,
 * EOT and CAN, logging everything else as dropped noise. processBlock moves through the states:
 * the header block names the file, data blocks are appended in sequence, and after the double EOT
 * an empty closing header ends the batch. finish reports once through the done callback, and
 * abandon stops all timers so that later input is only logged.
 */
#include "simulator/YmodemReceiver.h"

#include "simulator/SimContext.h"

#include <QJsonObject>

namespace {
constexpr char SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18;
// Files larger than 32 MiB are cancelled.
constexpr qsizetype kMaxFile = 32 * 1024 * 1024;
// Protocol timers run in real time: the sender on the other side keeps its own real clock.
constexpr int kPokeMs = 1000, kMaxPokes = 60, kIdleMs = 10000, kClosingMs = 4000;
} // namespace

YmodemReceiver::YmodemReceiver(SimContext &context, Writer write, bool dropHalfway,
                               std::function<void()> dropLine, std::function<void(const Result &)> done)
    : m_ctx(context), m_write(std::move(write)), m_dropHalfway(dropHalfway), m_dropLine(std::move(dropLine)),
      m_done(std::move(done))
{
    m_poke.setInterval(kPokeMs);
    connect(&m_poke, &QTimer::timeout, this, [this] {
        // After the first 'C' from start, sixty more are sent, and the next tick (about 61 s in)
        // gives up.
        if (++m_pokes > kMaxPokes)
            finish(false, QStringLiteral("Timed out"));
        else
            send('C');
    });
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMs);
    // feed restarts this timer on every input, so 10 s without any byte ends the transfer.
    connect(&m_idle, &QTimer::timeout, this, [this] { finish(false, QStringLiteral("Timed out")); });
    m_closing.setSingleShot(true);
    m_closing.setInterval(kClosingMs);
    // The batch is over only with its closing empty header: without it the load has failed.
    connect(&m_closing, &QTimer::timeout, this, [this] { finish(false, QStringLiteral("No end of batch")); });
}

quint16 YmodemReceiver::crc16(const QByteArray &data)
{
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= quint16(quint8(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

void YmodemReceiver::start()
{
    send('C');
    m_poke.start();
}

void YmodemReceiver::feed(const QByteArray &data)
{
    // Once finished, input is only logged and ignored.
    if (m_state == State::Finished) {
        m_ctx.dropped("boot", data);
        return;
    }
    m_buf.append(data);
    // Any byte, even noise, stops the polling 'C'.
    m_poke.stop();
    m_idle.start();
    QByteArray noise; // bytes between blocks, logged together
    const auto logNoise = [&] {
        m_ctx.dropped("boot", noise);
        noise.clear();
    };
    while (!m_buf.isEmpty() && m_state != State::Finished) {
        const char b = m_buf[0];
        if (b == SOH || b == STX) {
            const int size = b == SOH ? 128 : 1024;
            // A whole block is 3 header bytes, the payload and 2 CRC bytes: 133 for SOH and 1029
            // for STX. The loop waits until all of it is buffered.
            if (m_buf.size() < 3 + size + 2)
                break;
            logNoise();
            processBlock(size);
        } else if (b == EOT) {
            logNoise();
            m_buf.remove(0, 1);
            m_ctx.noted("boot", QByteArray(1, EOT));
            m_ctx.event("boot", QStringLiteral("ymodem-eot"));
            // Outside the data phase an EOT is simply acknowledged. In it, the first EOT is NAKed
            // and the second is ACKed, after which the closing header is asked for and the 4 s
            // closing timer starts.
            if (m_state != State::Data) {
                send(ACK);
            } else if (!m_eotSeen) {
                m_eotSeen = true;
                send(NAK);
            } else {
                send(ACK);
                m_state = State::FinalHeader;
                send('C');
                m_closing.start();
            }
        } else if (b == CAN) {
            // A lone CAN waits for the next byte. A single CAN is logged and skipped, while two in
            // a row cancel the transfer.
            if (m_buf.size() < 2)
                break;
            logNoise();
            const qsizetype n = m_buf[1] == CAN ? 2 : 1;
            m_ctx.noted("boot", m_buf.left(n));
            m_buf.remove(0, n);
            if (n == 2) {
                finish(false, QStringLiteral("Cancelled"));
                return;
            }
        } else {
            noise.append(b);
            m_buf.remove(0, 1);
        }
    }
    logNoise();
}

void YmodemReceiver::processBlock(int size)
{
    const QByteArray raw = m_buf.left(3 + size + 2);
    const quint8 blk = quint8(m_buf[1]);
    const quint8 inv = quint8(m_buf[2]);
    const QByteArray payload = m_buf.mid(3, size);
    // The CRC is stored high byte first.
    const quint16 crc = quint16((quint8(m_buf[3 + size]) << 8) | quint8(m_buf[4 + size]));
    if (quint8(blk ^ inv) != 0xFF) {
        // No way to find the next block boundary: all that is buffered goes, the sender repeats.
        m_ctx.dropped("boot", m_buf);
        m_buf.clear();
        ++m_retries;
        send(NAK);
        return;
    }
    m_buf.remove(0, 3 + size + 2);
    const bool crcOk = crc16(payload) == crc;
    QJsonObject fields{{QStringLiteral("block"), int(blk)}, {QStringLiteral("size"), size}};
    if (!crcOk)
        fields.insert(QStringLiteral("dropped"), true);
    m_ctx.noted("boot", raw, fields);
    if (!crcOk) {
        ++m_retries;
        send(NAK);
        return;
    }
    (size == 128 ? m_soh : m_stx)++;
    if (m_state == State::Header || m_state == State::FinalHeader) {
        // In a header state, a numbered block is taken to be a repeat of the last data block, so
        // it is acknowledged and nothing else happens.
        if (blk != 0) {
            send(ACK); // a repeated last data block
            return;
        }
        const qsizetype nul = payload.indexOf('\0');
        // With no NUL in the payload the name counts as empty.
        const QByteArray name = payload.left(nul < 0 ? 0 : nul);
        if (m_state == State::FinalHeader) {
            if (!name.isEmpty()) {
                // A second file of the batch: this loader takes one, and the batch did not end.
                send(CAN);
                send(CAN);
                finish(false, QStringLiteral("Cancelled"));
                return;
            }
            send(ACK);
            finish(true);
            return;
        }
        if (name.isEmpty()) {
            send(ACK);
            finish(false, QStringLiteral("No file"));
            return;
        }
        m_name = QString::fromLatin1(name);
        const QByteArray rest = payload.mid(nul + 1);
        bool ok = false;
        // The size is the first space-separated field after the name, up to the next NUL. If it
        // does not parse, m_size becomes -1 and the data is not truncated later.
        const qint64 sz = rest.left(rest.indexOf('\0')).split(' ').value(0).toLongLong(&ok);
        m_size = ok ? sz : -1;
        m_ctx.event("boot", QStringLiteral("ymodem-header"),
                    {{QStringLiteral("name"), m_name}, {QStringLiteral("size"), m_size}});
        m_state = State::Data;
        m_next = 1;
        send(ACK);
        send('C');
        return;
    }
    // With m_next at 1, block 0 is a repeated header and is only acknowledged again.
    if (blk == quint8(m_next - 1)) {
        send(ACK); // our ACK was lost: the sender repeats
        return;
    }
    if (blk != m_next) {
        send(CAN);
        send(CAN);
        finish(false, QStringLiteral("Sequence error"));
        return;
    }
    m_data.append(payload);
    ++m_next;
    if (m_data.size() > kMaxFile) {
        send(CAN);
        send(CAN);
        finish(false, QStringLiteral("File too large"));
        return;
    }
    // The drop fires once half the declared size has arrived. For a 1000-byte file sent in
    // 128-byte blocks, that is after the fourth block (512 bytes). No ACK is sent, and m_done is
    // never called.
    if (m_dropHalfway && m_size > 0 && m_data.size() >= m_size / 2) {
        abandon();
        m_dropLine();
        return;
    }
    send(ACK);
}

void YmodemReceiver::abandon()
{
    // A second call does nothing, so finish and abandon can both be reached safely.
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    m_ctx.dropped("boot", m_buf);
    m_buf.clear();
    m_poke.stop();
    m_idle.stop();
    m_closing.stop();
}

void YmodemReceiver::finish(bool ok, const QString &why)
{
    if (m_state == State::Finished)
        return;
    // What follows the end of the batch (a block in flight behind a cancel, half a block at a
    // time-out) is no part of it.
    abandon();
    Result r;
    // Success also requires a named file.
    r.ok = ok && !m_name.isEmpty();
    r.name = m_name;
    r.data = m_data;
    // The last block's padding is cut to the declared size. If fewer bytes arrived than declared,
    // all of them are kept.
    if (m_size >= 0 && m_size <= r.data.size())
        r.data.truncate(m_size);
    r.summary = r.ok ? QStringLiteral("xyzModem - CRC mode, %1(SOH)/%2(STX)/0(CAN) packets, %3 retries")
                           .arg(m_soh)
                           .arg(m_stx)
                           .arg(m_retries)
                     : QStringLiteral("xyzModem - %1").arg(why.isEmpty() ? QStringLiteral("Failed") : why);
    m_ctx.event("boot", QStringLiteral("ymodem-end"),
                {{QStringLiteral("ok"), r.ok},
                 {QStringLiteral("name"), r.name},
                 {QStringLiteral("size"), qint64(r.data.size())},
                 {QStringLiteral("cksum"), qint64(posixCksum(r.data))}});
    m_done(r);
}
