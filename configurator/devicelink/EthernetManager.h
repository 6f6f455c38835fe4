#pragma once

// The TCP manager of a transfer. For now it keeps only the state of its TCP control, with the
// states of the old control.
class EthernetManager
{
public:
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

    // True in every state but Closed.
    bool isBusy() const { return m_state != TcpState::Closed; }

    TcpState state() const { return m_state; }
    void setState(TcpState state) { m_state = state; }

private:
    TcpState m_state = TcpState::Closed;
};
