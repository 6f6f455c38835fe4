#pragma once

#include <QtGlobal>

// The serial port manager of a transfer. For now it keeps only the state of its port.
class RS232Manager
{
public:
    // The number of the open serial port, or -1 when the port is closed.
    qint16 getOpenPort() const { return m_open ? m_portNumber : qint16(-1); }

    void setPortOpen(qint16 portNumber)
    {
        m_portNumber = portNumber;
        m_open = true;
    }
    void setPortClosed() { m_open = false; }

private:
    qint16 m_portNumber = -1;
    bool m_open = false;
};
