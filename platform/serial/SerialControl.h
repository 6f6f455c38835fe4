#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

// The serial-port control a transfer drives: a port chosen by COM number, an open flag, a
// settings text such as "115200,N,8,1", a queue of output, the count of characters not yet
// sent and the input received so far. Reading is by polling, or on the device's readyRead.
// Failures raise AppError.
class SerialControl
{
public:
    // Opens the device of a port number; the default opens the mapped device path as a serial
    // port. Tests may put any other device there (one that fails after some bytes, say).
    using Opener = std::function<std::unique_ptr<QIODevice>(int port, QString &error)>;

    SerialControl();
    ~SerialControl();
    SerialControl(const SerialControl &) = delete;
    SerialControl &operator=(const SerialControl &) = delete;

    void setOpener(Opener opener);

    int commPort() const { return m_port; }
    // Refused (AppError) while the port is open.
    void setCommPort(int port);

    bool portOpen() const { return m_device != nullptr; }
    // The open device, whose signals tell when input arrives or the port closes; null while closed.
    QIODevice *device() const { return m_device.get(); }
    // Opening a missing or busy device raises AppError; closing a closed port does nothing.
    // Closing first sends what is still queued for the line (within a second).
    void setPortOpen(bool open);

    void setRThreshold(int value) { m_rThreshold = value; }
    void setSThreshold(int value) { m_sThreshold = value; }
    void setInBufferSize(int bytes);
    void setRTSEnable(bool on);

    QString settings() const { return m_settings; }
    // Applies "<baud>,<parity>,<data bits>,<stop bits>"; AppError for a text it cannot read.
    void setSettings(const QString &settings);

    // Queues the bytes for sending.
    void output(const QByteArray &bytes);
    // Hands the bytes to the line at once (what the line cannot take yet is queued as output()
    // queues it): for a transfer whose peer answers each block.
    void outputNow(const QByteArray &bytes);
    // Characters still waiting to be sent.
    qint64 outBufferCount() const;
    // Everything received so far; the receive buffer is emptied.
    QByteArray input();

private:
    void applySettings();

    Opener m_opener;
    std::unique_ptr<QIODevice> m_device;
    int m_port = 1;
    int m_rThreshold = 0;
    int m_sThreshold = 0;
    int m_inBufferSize = 1024;
    bool m_rts = false;
    QString m_settings = QStringLiteral("9600,N,8,1");
};
