#pragma once

// The boot-loader (serial with file transfer) manager of a firmware update. For now it keeps
// only whether its port is open.
class ModemManager
{
public:
    bool isConnected() const { return m_connected; }

    void setConnected(bool connected) { m_connected = connected; }

private:
    bool m_connected = false;
};
