#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class SimContext;

// The receiving end of one YMODEM batch (CRC-16 blocks of 128 or 1024 bytes): 'C' until the
// header block, ACK per block, NAK then ACK for the end of file, ACK for the closing empty header.
// The load succeeds only once that closing header arrived; a batch of one file, truncated to the
// size its header gives. Every byte received is logged: each block whole with its number and
// size, each EOT and CAN, and what it throws away (a damaged block, bytes between blocks or
// after the batch ended) as dropped.
class YmodemReceiver : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;
        QString name;
        QByteArray data;
        QString summary; // the boot loader's closing line
    };
    using Writer = std::function<void(const QByteArray &)>;

    YmodemReceiver(SimContext &context, Writer write, bool dropHalfway, std::function<void()> dropLine,
                   std::function<void(const Result &)> done);

    void start();
    void feed(const QByteArray &data);
    // The controller restarted in the middle of the batch: what the receiver holds (part of a
    // block, a lone CAN) is logged as dropped, and nothing more is answered or reported.
    void abandon();

    static quint16 crc16(const QByteArray &data);

private:
    enum class State { Header, Data, FinalHeader, Finished };

    void processBlock(int size);
    void finish(bool ok, const QString &why = {});
    void send(char c) { m_write(QByteArray(1, c)); }

    SimContext &m_ctx;
    Writer m_write;
    bool m_dropHalfway;
    std::function<void()> m_dropLine;
    std::function<void(const Result &)> m_done;
    State m_state = State::Header;
    QByteArray m_buf;
    QByteArray m_data;
    QString m_name;
    qint64 m_size = -1;
    quint8 m_next = 1;
    bool m_eotSeen = false;
    int m_soh = 0, m_stx = 0, m_retries = 0, m_pokes = 0;
    QTimer m_poke;    // 'C' once a second until the sender starts
    QTimer m_idle;    // a sender that stops for good
    QTimer m_closing; // a sender that never sends the closing empty header: the load fails
};
