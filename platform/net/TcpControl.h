#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// The TCP client control of a transfer window over QTcpSocket, with the state codes of the old
// control: a remote host and port, connect, send, the received data on demand, close. Received
// data is announced by dataArrival and stays in the socket until getData takes it.
//
// A connection that failed stays in Error (9) and one the peer closed in Closing (8) until close()
// is called, as the old control kept them; only close() brings the control back to Closed (0).
class TcpControl : public QObject
{
    Q_OBJECT
public:
    enum State {
        Closed = 0,
        Open = 1,
        Listening = 2,
        ConnectionPending = 3,
        ResolvingHost = 4,
        HostResolved = 5,
        Connecting = 6,
        Connected = 7,
        Closing = 8,
        Error = 9,
    };

    // Error numbers of the old control, raised as AppError.
    static constexpr int InvalidPropertyValue = 380;
    static constexpr int WrongState = 40006;
    static constexpr int InvalidOperation = 40020;

    explicit TcpControl(QObject *parent = nullptr);
    ~TcpControl() override;

    QString remoteHost() const { return m_host; }
    void setRemoteHost(const QString &host) { m_host = host; }
    int remotePort() const { return m_port; }
    void setRemotePort(int port) { m_port = port; }

    // Starts connecting to the remote host and port. AppError when the control is not closed or
    // the port is not 1..65535.
    void connectToRemote();
    // Sends the bytes as they are. AppError when not connected or when the socket refuses them.
    void sendData(const QByteArray &bytes);
    // Everything received and not taken yet.
    QByteArray getData();
    // Drops the connection at once (pending output too) and returns to Closed.
    void close();

    State state() const;

signals:
    void dataArrival(qint64 bytesTotal);
    void stateChanged(int state);

private:
    void onSocketStateChanged();
    void onSocketError();
    void emitIfChanged();

    QTcpSocket *m_socket;
    QString m_host;
    int m_port = 0;
    // Error or Closing after a failure or the peer's close, until close(); Closed when none.
    State m_latched = Closed;
    State m_reported = Closed;
};
