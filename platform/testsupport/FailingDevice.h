#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstring>

namespace TestSupport {

// A device that takes the first `limit` bytes written and then either fails every write or
// swallows it without ever sending (its output never drains). What it "receives" is the text
// given to setIncoming, handed out once.
class FailingDevice : public QIODevice
{
public:
    enum class Mode { Fail, FallSilent };

    FailingDevice(qint64 limit, Mode mode) : m_limit(limit), m_mode(mode) { open(QIODevice::ReadWrite); }

    bool isSequential() const override { return true; }
    qint64 bytesToWrite() const override { return m_stuck; }
    qint64 written() const { return m_written; }
    void setIncoming(const QByteArray &bytes) { m_incoming = bytes; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = qMin<qint64>(max, m_incoming.size());
        memcpy(data, m_incoming.constData(), size_t(n));
        m_incoming.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64 len) override
    {
        if (m_written + len <= m_limit) {
            m_written += len;
            return len;
        }
        if (m_mode == Mode::Fail) {
            setErrorString(QStringLiteral("line cut"));
            return -1;
        }
        m_stuck += len;
        return len;
    }

private:
    qint64 m_limit;
    Mode m_mode;
    qint64 m_written = 0;
    qint64 m_stuck = 0;
    QByteArray m_incoming;
};

} // namespace TestSupport
