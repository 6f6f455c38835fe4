#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// One FTP session over libcurl: log in once, then find, get and put whole files in the login
// folder, passive mode (PASV) and binary transfers unless told otherwise. The control connection
// is kept open between the operations and closed by close() or the destructor.
//
// Every call blocks until it ends. None waits for ever: connecting, each server reply and each
// stretch without progress of a transfer are bounded by the durations below (nominal, scaled
// by the program's clock). A caller that must be able to stop a call gives a stop test: the call
// then runs on a worker thread while the calling thread asks the test every few milliseconds,
// whatever the transfer is doing (also while libcurl waits inside one step for a reply). The
// worker threads are kept between calls, for any session of the process.
class FtpConnection
{
public:
    static constexpr qint64 kConnectTimeoutMs = 15000;
    static constexpr qint64 kReplyTimeoutMs = 30000;
    static constexpr qint64 kStallTimeoutMs = 30000;
    // A name listing longer than this is refused rather than kept in memory.
    static constexpr qint64 kMaxListingBytes = 1 << 20;
    // The system's send buffer of each connection (ample for a controller on the local network).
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
    // Copies a local file to a remote name. True when the server reported the whole file stored,
    // even when a stop was asked before that report was read: the file is on the server then.
    // A put that ends without the server's final reply while bytes of its file have not left
    // this machine is cut like a stopped one (below), and the session closed: the server never
    // gets the rest, nor takes a part for the whole.
    bool put(const QString &localPath, const QString &remote, bool ascii = false);

    // Asked on the calling thread before a call and then every kStopTestPeriodMs while it runs;
    // when it answers true the call is abandoned (every connection of the session cut, the
    // control connection first, then a data connection reset so that nothing it still holds
    // leaves: the session must be opened again) and answers false, but for a put the server
    // reported stored (above). A put is judged by what has left this machine, not by what was
    // handed to its socket: while any byte of the file (or its end) is still here, the server
    // cannot hold the whole file and the cut is immediate. Once every byte has left, the server
    // may have the file and be deciding, so its final reply is still read for
    // kStoppedReplyWaitMs (nominal, scaled); a completion then makes the put true, a refusal,
    // the connection's end or the time running out false. The test may let the caller's events
    // through (it is asked on during that wait too); it must not use this connection.
    void setStopTest(std::function<bool()> stop) { m_stop = std::move(stop); }
    static constexpr int kStopTestPeriodMs = 10;
    static constexpr qint64 kStoppedReplyWaitMs = 500;
    // True when the stop test asked the last call to stop.
    bool lastStopped() const { return m_stopped; }
    // True when every byte of the last put's file had left this machine and the put then ended
    // without the server's final reply, because this side stopped waiting for it (the wait
    // after a stop ran out, or the server said nothing within the reply time-out): the server
    // may hold the file.
    bool lastUnconfirmed() const { return m_unconfirmed; }

    // libcurl's description of the last failure (for diagnostics; never holds the password).
    QString lastError() const { return m_lastError; }

    // The state of one operation, shared with libcurl's callbacks.
    struct Transfer;
    // The open sockets of the session, shared by the worker thread and the calling thread.
    struct Sockets;

private:
    bool perform(const QString &remoteName, Transfer &transfer);
    // Runs the prepared transfer on a worker thread, asking the stop test meanwhile.
    int runWatched(Transfer &transfer);
    // Ends a watched transfer now: its connections cut, libcurl's wait woken.
    void cut(Transfer &transfer);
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
    bool m_unconfirmed = false;
    std::unique_ptr<Sockets> m_sockets;
};
