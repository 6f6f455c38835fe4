#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// One FTP session over libcurl: log in once, then find, get and put whole files in the login
// folder, passive mode (PASV) and binary transfers unless told otherwise. The control connection
// is kept open between the operations and closed by close() or the destructor.
//
// Every call blocks until it ends. None waits for ever: connecting, each server reply and each
// stretch without progress of a transfer are bounded by the durations below (nominal, scaled
// by the program's clock). A caller that must be able to stop a call gives a stop test, asked
// between two short passes of the transfer (a few milliseconds apart).
class FtpConnection
{
public:
    static constexpr qint64 kConnectTimeoutMs = 15000;
    static constexpr qint64 kReplyTimeoutMs = 30000;
    static constexpr qint64 kStallTimeoutMs = 30000;
    // A name listing longer than this is refused rather than kept in memory.
    static constexpr qint64 kMaxListingBytes = 1 << 20;
    // The system's send buffer of each connection: what still leaves after a stop.
    static constexpr qint64 kSendBufferBytes = 64 * 1024;

    FtpConnection();
    ~FtpConnection();
    FtpConnection(const FtpConnection &) = delete;
    FtpConnection &operator=(const FtpConnection &) = delete;

    // False when libcurl could not give a handle; nothing else works then.
    bool isValid() const { return m_curl != nullptr; }
    bool isOpen() const { return m_open; }

    // Connects and logs in. False when the host is not a valid host name or address, the port is
    // not 1..65535, the server cannot be reached or refuses the login.
    bool open(const QString &host, int port, const QString &user, const QString &password);
    void close();

    // True when a name of the login folder matches the pattern ("*" any run, "?" one character;
    // "*.*" and "" match every name). False when none does or the listing fails.
    bool exists(const QString &pattern);
    // Copies a remote file to a local path; the local file is replaced only once the whole file
    // has arrived.
    bool get(const QString &remote, const QString &localPath, bool ascii = false);
    // Copies a local file to a remote name.
    bool put(const QString &localPath, const QString &remote, bool ascii = false);

    // Asked on every pass of a running call (a few milliseconds apart; about once a second
    // while the server's final reply is awaited); when it answers true the call is abandoned
    // (its connections cut, the control connection first: the session must be opened again)
    // and answers false. The test may let the caller's events through.
    void setStopTest(std::function<bool()> stop) { m_stop = std::move(stop); }
    // True when the last call ended because the stop test asked for it.
    bool lastStopped() const { return m_stopped; }

    // libcurl's description of the last failure (for diagnostics; never holds the password).
    QString lastError() const { return m_lastError; }

    // The state of one operation, shared with libcurl's callbacks.
    struct Transfer;

private:
    bool perform(const QString &remoteName, Transfer &transfer);
    void createHandles();
    void destroyHandles();

    void *m_curl = nullptr;
    void *m_multi = nullptr;
    bool m_open = false;
    QString m_host;
    int m_port = 0;
    QByteArray m_user;
    QByteArray m_password;
    QString m_lastError;
    std::function<bool()> m_stop;
    bool m_stopped = false;
    std::vector<int> m_sockets; // open sockets of the session, oldest first
};
