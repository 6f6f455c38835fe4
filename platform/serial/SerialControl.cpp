#include "platform/serial/SerialControl.h"

#include "platform/base/AppError.h"
#include "platform/serial/ComPorts.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <cerrno>
#include <unistd.h>

namespace {

// How long closing waits for bytes still queued for the line (a command sent just before the
// close, such as the controller's reset): long enough for a few hundred bytes at 9600 baud,
// short enough that a line that takes nothing cannot hold the close.
constexpr int kCloseDrainMs = 1000;

[[noreturn]] void fail(const QString &what)
{
    throw AppError(AppError::Configurator, what, QStringLiteral("SerialControl"));
}

std::unique_ptr<QIODevice> openSerialDevice(int port, QString &error)
{
    const QString path = ComPorts::devicePath(port);
    if (path.isEmpty()) {
        error = QStringLiteral("COM%1 is not mapped to a device").arg(port);
        return nullptr;
    }
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(path);
    if (!serial->open(QIODevice::ReadWrite)) {
        error = QStringLiteral("cannot open COM%1 (%2): %3").arg(port).arg(path, serial->errorString());
        return nullptr;
    }
    return serial;
}

} // namespace

SerialControl::SerialControl() : m_opener(&openSerialDevice) {}

SerialControl::~SerialControl() = default;

void SerialControl::setOpener(Opener opener)
{
    m_opener = opener ? std::move(opener) : Opener(&openSerialDevice);
}

void SerialControl::setCommPort(int port)
{
    if (portOpen())
        fail(QStringLiteral("port already open"));
    if (port < 1 || port > 255)
        fail(QStringLiteral("invalid port number %1").arg(port));
    m_port = port;
}

void SerialControl::setInBufferSize(int bytes)
{
    if (portOpen())
        fail(QStringLiteral("port already open"));
    m_inBufferSize = bytes;
}

void SerialControl::setRTSEnable(bool on)
{
    m_rts = on;
    if (auto *serial = qobject_cast<QSerialPort *>(m_device.get()))
        serial->setRequestToSend(on); // a pty refuses modem lines: not a failure
}

void SerialControl::setPortOpen(bool open)
{
    if (open == portOpen())
        return;
    if (!open) {
        // Closing drops what the device still queues: send it first.
        const QDeadlineTimer drain(kCloseDrainMs);
        while (m_device->bytesToWrite() > 0 && !drain.hasExpired() &&
               m_device->waitForBytesWritten(int(drain.remainingTime()))) {
        }
        m_device->close();
        m_device.reset();
        return;
    }
    QString error;
    std::unique_ptr<QIODevice> device = m_opener(m_port, error);
    if (!device)
        fail(error.isEmpty() ? QStringLiteral("cannot open COM%1").arg(m_port) : error);
    m_device = std::move(device);
    try {
        applySettings();
    } catch (...) {
        m_device->close();
        m_device.reset();
        throw;
    }
    if (auto *serial = qobject_cast<QSerialPort *>(m_device.get()))
        serial->setRequestToSend(m_rts);
}

void SerialControl::setSettings(const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    bool ok = parts.size() == 4;
    if (ok)
        parts.at(0).toInt(&ok);
    if (!ok)
        fail(QStringLiteral("invalid settings %1").arg(settings));
    const QString old = m_settings;
    m_settings = settings;
    try {
        applySettings();
    } catch (...) {
        m_settings = old;
        throw;
    }
}

void SerialControl::applySettings()
{
    auto *serial = qobject_cast<QSerialPort *>(m_device.get());
    if (!serial)
        return;
    const QStringList parts = m_settings.split(QLatin1Char(','));
    const QString parity = parts.at(1).toUpper();
    const QSerialPort::Parity p = parity == QLatin1String("E")   ? QSerialPort::EvenParity
                                  : parity == QLatin1String("O") ? QSerialPort::OddParity
                                                                 : QSerialPort::NoParity;
    const int bits = parts.at(2).toInt();
    const QSerialPort::DataBits d = bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8;
    const QSerialPort::StopBits s =
        parts.at(3) == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop;
    if (!serial->setBaudRate(parts.at(0).toInt()) || !serial->setParity(p) || !serial->setDataBits(d) ||
        !serial->setStopBits(s) || !serial->setFlowControl(QSerialPort::NoFlowControl))
        fail(QStringLiteral("cannot apply %1: %2").arg(m_settings, serial->errorString()));
}

void SerialControl::output(const QByteArray &bytes)
{
    if (!m_device)
        fail(QStringLiteral("port is not open"));
    if (m_device->write(bytes) != bytes.size())
        fail(QStringLiteral("write to COM%1 failed: %2").arg(m_port).arg(m_device->errorString()));
}

void SerialControl::outputNow(const QByteArray &bytes)
{
    if (!m_device)
        fail(QStringLiteral("port is not open"));
    auto *port = qobject_cast<QSerialPort *>(m_device.get());
    if (!port) {
        output(bytes);
        return;
    }
    // Straight to the device while nothing is queued before the bytes: the port's own queue
    // switches its write notifier on and off for every write, which wakes the event loop twice
    // more per block of a transfer.
    qsizetype done = 0;
    const int fd = int(port->handle());
    if (fd >= 0 && port->bytesToWrite() == 0) {
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                fail(QStringLiteral("write to COM%1 failed: %2").arg(m_port).arg(qt_error_string(errno)));
            } else {
                break; // the line is full: the rest waits in the port's queue
            }
        }
    }
    if (done == bytes.size())
        return;
    output(done == 0 ? bytes : bytes.mid(done));
    port->flush();
}

qint64 SerialControl::outBufferCount() const
{
    if (!m_device)
        fail(QStringLiteral("port is not open"));
    return m_device->bytesToWrite();
}

QByteArray SerialControl::input()
{
    if (!m_device)
        fail(QStringLiteral("port is not open"));
    return m_device->readAll();
}
