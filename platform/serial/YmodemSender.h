#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class SerialControl;

// A YMODEM batch sender of one file over a serial-port control: block 0 with the name and the
// size, 1024-byte blocks (a tail of up to 128 bytes in a 128-byte block) with CRC-16, EOT until
// acknowledged, then the closing empty block 0. It runs inside the UI thread's event pumping and
// waits without using the CPU: a pass runs when the port has input (its readyRead) or when the
// single-shot timer reaches the next deadline (a time-out or a resend of block 0), reads what
// arrived and answers it. The report follows the control's transfer status: 4 while sending, 0
// when completed, -1 when failed or aborted.
class YmodemSender : public QObject
{
    Q_OBJECT
public:
    using Report = std::function<void(int status)>;

    explicit YmodemSender(SerialControl &control, QObject *parent = nullptr);
    ~YmodemSender() override;

    void setReport(Report report) { m_report = std::move(report); }

    // Starts sending the file; a file that cannot be opened reports -1 at once.
    void start(const QString &path);
    // Cancels a transfer under way (CAN to the receiver, then -1); nothing when none runs.
    void abort();

    bool running() const { return m_state != State::Idle; }
    qint64 fileSize() const { return m_size; }
    qint64 bytesTransferred() const { return m_sent; }

    // CRC-16 of XMODEM (polynomial 0x1021, start 0).
    static quint16 crc16(const char *data, qsizetype length);
    // A block: SOH (128) or STX (1024), number, its complement, data padded with `pad` (NUL in
    // block 0, SUB in data blocks), CRC high and low.
    static QByteArray block(quint8 number, const QByteArray &payload, char pad);

private:
    enum class State {
        Idle,
        WaitStart,
        WaitHeaderAck,
        WaitDataStart,
        WaitDataAck,
        WaitEotAck,
        WaitFinalStart,
        WaitFinalAck
    };

    void poll();
    void step();
    void arm();
    void watchPort();
    void unwatchPort();
    void onByte(char c);
    void sendHeader();
    void sendData();
    void sendEot();
    void sendFinal();
    void resend();
    void expect(State state, qint64 timeoutMs);
    void finish(int status);
    void write(const QByteArray &bytes);

    SerialControl &m_control;
    Report m_report;
    QTimer m_timer;
    QFile m_file;
    State m_state = State::Idle;
    QByteArray m_lastSent;
    QByteArray m_payload;
    quint8 m_blockNumber = 0;
    qint64 m_size = 0;
    qint64 m_sent = 0;
    qint64 m_deadlineMs = 0;
    qint64 m_blockZeroResendMs = 0;
    int m_retries = 0;
    int m_cans = 0;
    bool m_inPoll = false;
    bool m_portClosed = false;
    QMetaObject::Connection m_readyRead;
    QMetaObject::Connection m_aboutToClose;
};
