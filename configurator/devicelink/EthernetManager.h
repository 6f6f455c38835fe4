#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QtGlobal>

class TcpControl;

// The TCP manager of a transfer: drives the TCP control of the wizard's window towards the
// controller's OPEN server, collects what arrives into one receive buffer and hands it back as
// one frame ("...##") or as a frame pair (an answer and its acknowledgement). Every wait pumps
// events, runs on the program's clock and gives up when gCancelTransfer is set.
//
// The receive buffer holds at most kMaxBuffer bytes: a peer that sends more without the reader
// taking a frame is refused (the next read gives an empty text at once) instead of filling the
// memory.
class EthernetManager
{
public:
    // The state codes of the TCP control, as the bound control last reported them.
    enum class TcpState {
        Closed = 0,
        Open,
        Listening,
        ConnectionPending,
        ResolvingHost,
        HostResolved,
        Connecting,
        Connected,
        Closing,
        Error,
    };

    static constexpr qsizetype kMaxBuffer = 8192;
    static constexpr qint32 kConnectSeconds = 15;
    static constexpr qint32 kDisconnectSeconds = 3;

    EthernetManager() = default;
    ~EthernetManager();
    EthernetManager(const EthernetManager &) = delete;
    EthernetManager &operator=(const EthernetManager &) = delete;

    void resetBuffer();
    // Binds the control all other operations drive; its data-arrival event feeds dataArrival and
    // its state reports feed setState. The manager does not own the control.
    void setComm(TcpControl *control);

    // Disconnects, then connects to hostIPAddress:hostPort; true once connected (state 7 or 1)
    // within 15 s. False on time-out, cancel, a failed connection or a refused address; never
    // throws.
    bool Connect();
    // Closes the connection; false only when cancelled while waiting for the close.
    bool Disconnect();
    bool isConnected() const { return m_state == TcpState::Connected; }
    // True in every state but Closed.
    bool isBusy() const { return m_state != TcpState::Closed; }

    // Logs "Tx: " and the text, then sends it unchanged. Queued events are let through first:
    // when gCancelTransfer is then set nothing is sent and the answer is false. AppError from the
    // control (no control, not connected).
    bool writeData(const QString &text);
    // The same for a frame that must not reach the log: logs "Tx: " and logText instead.
    bool writeData(const QString &text, const QString &logText);

    // Mode 0: the first frame of the buffer up to its first "##" (what follows is dropped).
    // Other modes: a frame pair, waiting twice the seconds. Empty text on time-out (buffer
    // emptied), on cancel (buffer kept) and for an over-long reception (buffer emptied).
    QString readData(qint16 mode, qint32 seconds);

    // Appends all data the control holds to the receive buffer.
    void dataArrival(qint64 bytesTotal);

    QString hostIPAddress() const { return m_hostIPAddress; }
    void setHostIPAddress(const QString &host) { m_hostIPAddress = host; }
    qint32 hostPort() const { return m_hostPort; }
    void setHostPort(qint32 port) { m_hostPort = port; }

    TcpState state() const { return m_state; }
    void setState(TcpState state) { m_state = state; }

private:
    bool takeFrame(qint16 mode, QString &result);
    void unbind();

    TcpControl *m_control = nullptr;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_destroyedConnection;
    QString m_connectionHost;
    qint32 m_connectionPort = 0;
    QByteArray m_buffer;
    bool m_overflow = false;
    QString m_hostIPAddress;
    qint32 m_hostPort = 0;
    TcpState m_state = TcpState::Closed;
};
