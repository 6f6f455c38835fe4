#include "platform/net/FtpConnection.h"

#include "platform/base/Clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <linux/sockios.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
CURL *handleOf(void *p)
{
    return static_cast<CURL *>(p);
}

CURL *newHandle()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl_easy_init();
}

// "*" any run, "?" one character, everything else as itself; "*.*" and "" match every name.
QRegularExpression patternToRegex(const QString &pattern)
{
    if (pattern.isEmpty() || pattern == QLatin1String("*.*"))
        return QRegularExpression(QStringLiteral("^.*$"));
    QString rx;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx));
}
} // namespace

struct FtpConnection::Sockets
{
    struct Entry
    {
        int fd = -1;
        // libcurl closed it during a put: it is ours now, kept (shut for writing, as a close
        // would) so that the put's outcome can still ask what left.
        bool released = false;
        // Reset by a cut; closing it later sends nothing more.
        bool reset = false;
    };
    std::mutex lock;
    std::vector<Entry> open;   // oldest first: the control connection, then a transfer's data
    bool keepReleased = false; // during a put
    bool cut = false;          // no new connection once the session was cut

    // The data connection of the running transfer: the newest of two or more.
    Entry *data() { return open.size() >= 2 ? &open.back() : nullptr; }

    // How many bytes written to the data connection have not left this machine yet (the end
    // of the stream counts as one once shut); -1 when there is no data connection or the
    // system cannot tell.
    qint64 notLeft()
    {
        const std::lock_guard<std::mutex> guard(lock);
        const Entry *d = data();
        int n = 0;
        if (!d || d->reset || ::ioctl(d->fd, SIOCOUTQNSD, &n) != 0)
            return -1;
        return n;
    }

    // Every connection ends at once, the control connection first: a server that saw the data
    // connection end while the session still stood would take a cut file for a complete one.
    // Nothing more is said on the control connection (the reply to a QUIT would come only
    // after the transfer). Then the data connection is reset, so that nothing it still holds
    // leaves: the queued bytes are dropped, not sent. A socket closes only under the lock, so
    // no number the system has given again is touched; one libcurl still holds stays open,
    // reset in place, until libcurl closes it.
    void cutAll()
    {
        const std::lock_guard<std::mutex> guard(lock);
        cut = true;
        Entry *const d = data();
        for (Entry &e : open)
            if (&e != d)
                ::shutdown(e.fd, SHUT_RDWR);
        if (!d || d->reset)
            return;
        const linger hard{1, 0};
        ::setsockopt(d->fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        d->reset = true;
        if (d->released) {
            ::close(d->fd);
            open.pop_back();
            return;
        }
        // Dissolving the connection resets it now, as the close with a zero linger would,
        // whether or not libcurl is waiting on it. Should the system refuse, a blank socket
        // takes the number over: the connection then closes, with its reset, once no call
        // uses it any more.
        sockaddr none{};
        none.sa_family = AF_UNSPEC;
        if (::connect(d->fd, &none, sizeof none) == 0)
            return;
        const int blank = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (blank < 0 || ::dup2(blank, d->fd) < 0)
            ::shutdown(d->fd, SHUT_RDWR);
        if (blank >= 0)
            ::close(blank);
    }

    // Closes what libcurl released during a put, and keeps no more.
    void closeReleased()
    {
        const std::lock_guard<std::mutex> guard(lock);
        keepReleased = false;
        for (const Entry &e : open)
            if (e.released)
                ::close(e.fd);
        open.erase(std::remove_if(open.begin(), open.end(), [](const Entry &e) { return e.released; }),
                   open.end());
    }
};

struct FtpConnection::Transfer
{
    enum Kind { Login, List, Get, Put };
    Kind kind = Login;
    bool ascii = false;
    QSaveFile *out = nullptr;
    QFile *in = nullptr;
    QByteArray listing;
    bool listingTooLong = false;
    curl_off_t lastProgress = -1;
    QElapsedTimer sinceProgress;
    qint64 stallLimitMs = 0;
    // Set by the calling thread: its stop test said stop (stopAsked), and the transfer is being
    // cut (stopped; later than the ask while a put's final reply is still read).
    bool stopAsked = false;
    std::atomic<bool> stopped{false};
    // The wait for a put's final reply after a stop ran out.
    bool replyWaitRanOut = false;
    // A put: the file's size; the server announced the data (1xx); every byte of the file went
    // to the data connection; a final reply followed (2xx: the file is stored).
    curl_off_t size = -1;
    bool storeAnnounced = false;
    std::atomic<bool> handedOver{false};
    // Every byte of the file, and the end of the data, had left this machine: when a stop came,
    // or when the put ended without its final reply. Only then can the server hold the file.
    bool everyByteLeft = false;
    std::atomic<bool> finalReply{false};
    std::atomic<bool> stored{false};
    // The transfer was given up for making no progress (the reply that ends it included).
    std::atomic<bool> stalled{false};
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
};

namespace {
size_t onWrite(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<FtpConnection::Transfer *>(user);
    const size_t bytes = size * count;
    if (t->out)
        return t->out->write(data, qint64(bytes)) == qint64(bytes) ? bytes : 0;
    if (t->listing.size() + qint64(bytes) > FtpConnection::kMaxListingBytes) {
        t->listingTooLong = true;
        return 0; // ends the transfer with a write error
    }
    t->listing.append(data, qsizetype(bytes));
    return bytes;
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *t = static_cast<FtpConnection::Transfer *>(user);
    const qint64 n = t->in->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// The server's final replies (libcurl also hands over lines of its own making; a final reply is
// three digits and a blank). A put's file is stored once a completion follows the reply that
// opened its data.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<FtpConnection::Transfer *>(user);
    const size_t bytes = size * count;
    if (t->kind != FtpConnection::Transfer::Put || bytes < 4)
        return bytes;
    const auto digit = [data](int i) { return data[i] >= '0' && data[i] <= '9'; };
    if (!digit(0) || !digit(1) || !digit(2) || data[3] != ' ')
        return bytes;
    if (data[0] == '1') {
        t->storeAnnounced = true;
    } else if (t->storeAnnounced) {
        t->finalReply = true;
        if (data[0] == '2')
            t->stored = true;
    }
    return bytes;
}

// Runs one transfer on the multi handle. curl_easy_perform would do the same, but it sleeps
// up to a second whenever the data connection of a reused FTP session is still connecting
// (libcurl 7.88); a short poll keeps each transfer as fast as on a fresh session.
CURLcode runToEnd(FtpConnection::Transfer &t)
{
    if (curl_multi_add_handle(t.multi, t.easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    CURLMcode mc = CURLM_OK;
    while (running && mc == CURLM_OK) {
        mc = curl_multi_perform(t.multi, &running);
        if (running && mc == CURLM_OK && t.stopped) {
            curl_multi_remove_handle(t.multi, t.easy);
            return CURLE_ABORTED_BY_CALLBACK;
        }
        if (running && mc == CURLM_OK)
            mc = curl_multi_poll(t.multi, nullptr, 0, 10, nullptr);
    }
    CURLcode rc = mc == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(t.multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy)
            rc = msg->data.result;
    curl_multi_remove_handle(t.multi, t.easy);
    return rc;
}

// The sockets of the session are kept in the order they were opened, so that a stopped call can
// end them all, the control connection first; once it was cut no new one opens.
curl_socket_t onOpenSocket(void *user, curlsocktype, struct curl_sockaddr *address)
{
    auto *sockets = static_cast<FtpConnection::Sockets *>(user);
    const std::lock_guard<std::mutex> guard(sockets->lock);
    if (sockets->cut)
        return CURL_SOCKET_BAD;
    const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
    if (s == CURL_SOCKET_BAD)
        return s;
    sockets->open.push_back({s});
    // A small send buffer keeps what a put has handed over close to what the server took (and
    // is ample for a controller on the local network).
    const int sendBuffer = int(FtpConnection::kSendBufferBytes);
    ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    return s;
}

// libcurl closes a put's data connection as soon as the last byte is written, long before the
// server's final reply: during a put a released socket is only shut for writing (the server
// sees the end of the file all the same) and kept, so that a stop or the end of the put can ask
// whether every byte left this machine. It is closed once the put ended.
int onCloseSocket(void *user, curl_socket_t s)
{
    auto *sockets = static_cast<FtpConnection::Sockets *>(user);
    const std::lock_guard<std::mutex> guard(sockets->lock);
    const auto it = std::find_if(sockets->open.begin(), sockets->open.end(),
                                 [s](const FtpConnection::Sockets::Entry &e) { return e.fd == s; });
    if (it != sockets->open.end() && sockets->keepReleased && !it->released) {
        if (!it->reset)
            ::shutdown(s, SHUT_WR);
        it->released = true;
        return 0;
    }
    if (it != sockets->open.end())
        sockets->open.erase(it);
    return ::close(s);
}

// Notes when a put has handed its whole file over; ends a transfer that moved no byte for the
// stall limit, or that was stopped.
int onProgress(void *user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto *t = static_cast<FtpConnection::Transfer *>(user);
    if (t->kind == FtpConnection::Transfer::Put && t->storeAnnounced && uploaded >= t->size)
        t->handedOver = true;
    if (t->stopped)
        return 1;
    const curl_off_t now = downloaded + uploaded;
    if (now != t->lastProgress) {
        t->lastProgress = now;
        t->sinceProgress.restart();
        return 0;
    }
    if (t->sinceProgress.elapsed() <= t->stallLimitMs)
        return 0;
    t->stalled = true;
    return 1;
}

// A thread that runs one call at a time, for whichever session hands it one. Workers are kept
// for the next call once theirs ended: on a busy machine a thread made anew waits for the
// processor behind everything else ready to run, where a sleeping one is woken at once.
class CallWorker
{
public:
    CallWorker() : m_thread([this] { loop(); }) {}
    ~CallWorker()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_quit = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    CallWorker(const CallWorker &) = delete;
    CallWorker &operator=(const CallWorker &) = delete;

    void start(std::function<int()> job)
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_job = std::move(job);
            m_done = false;
        }
        m_wake.notify_one();
    }
    // Blocks until the job ended or `ms` passed; true once it ended.
    bool waitDone(qint64 ms)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_ended.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_done; });
    }
    int result()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_result;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return m_quit || bool(m_job); });
            if (m_quit)
                return;
            const std::function<int()> job = std::move(m_job);
            m_job = nullptr;
            guard.unlock();
            const int result = job();
            guard.lock();
            m_result = result;
            m_done = true;
            m_ended.notify_one();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::function<int()> m_job;
    bool m_done = false;
    bool m_quit = false;
    int m_result = 0;
    std::thread m_thread; // last: it starts once the rest is in place
};

// The idle workers of the process; they end with it.
class WorkerPool
{
public:
    static WorkerPool &instance()
    {
        static WorkerPool pool;
        return pool;
    }
    std::unique_ptr<CallWorker> take()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            if (!m_idle.empty()) {
                std::unique_ptr<CallWorker> worker = std::move(m_idle.back());
                m_idle.pop_back();
                return worker;
            }
        }
        return std::make_unique<CallWorker>();
    }
    void giveBack(std::unique_ptr<CallWorker> worker)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_idle.push_back(std::move(worker));
    }

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<CallWorker>> m_idle;
};

// A worker for the length of one call; given back only once its job ended.
class WorkerLease
{
public:
    WorkerLease() : m_worker(WorkerPool::instance().take()) {}
    ~WorkerLease() { WorkerPool::instance().giveBack(std::move(m_worker)); }
    WorkerLease(const WorkerLease &) = delete;
    WorkerLease &operator=(const WorkerLease &) = delete;
    CallWorker *operator->() const { return m_worker.get(); }

private:
    std::unique_ptr<CallWorker> m_worker;
};
} // namespace

FtpConnection::FtpConnection() : m_sockets(std::make_unique<Sockets>())
{
    createHandles();
}

FtpConnection::~FtpConnection()
{
    destroyHandles();
}

void FtpConnection::createHandles()
{
    m_curl = newHandle();
    m_multi = m_curl ? curl_multi_init() : nullptr;
    if (!m_multi) {
        destroyHandles();
        return;
    }
    CURL *c = handleOf(m_curl);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, m_sockets.get());
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, m_sockets.get());
}

void FtpConnection::destroyHandles()
{
    {
        const std::lock_guard<std::mutex> guard(m_sockets->lock);
        m_sockets->keepReleased = false;
    }
    // The connections live in the multi handle's cache: they close with it.
    if (m_curl)
        curl_easy_cleanup(handleOf(m_curl));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM *>(m_multi));
    m_curl = nullptr;
    m_multi = nullptr;
    // Every socket libcurl held closed with the handles; what it released during a put is
    // closed here. No number is kept that the system may give again.
    const std::lock_guard<std::mutex> guard(m_sockets->lock);
    for (const Sockets::Entry &e : m_sockets->open)
        if (e.released)
            ::close(e.fd);
    m_sockets->open.clear();
    m_sockets->cut = false;
}

bool FtpConnection::open(const QString &host, int port, const QString &user, const QString &password)
{
    close();
    if (!m_curl)
        return false;
    m_host = host;
    m_port = port;
    m_user = user.toLatin1();
    m_password = password.toLatin1();
    Transfer login;
    login.kind = Transfer::Login;
    m_open = perform(QString(), login);
    return m_open;
}

void FtpConnection::close()
{
    if (!m_open)
        return;
    m_open = false;
    // New handles drop the old control connection and anything it remembered.
    destroyHandles();
    createHandles();
}

bool FtpConnection::exists(const QString &pattern)
{
    if (!m_open)
        return false;
    Transfer list;
    list.kind = Transfer::List;
    if (!perform(QString(), list))
        return false;
    const QRegularExpression rx = patternToRegex(pattern);
    const QList<QByteArray> lines = list.listing.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && rx.match(QString::fromLatin1(line)).hasMatch())
            return true;
    }
    return false;
}

bool FtpConnection::get(const QString &remote, const QString &localPath, bool ascii)
{
    if (!m_open || remote.isEmpty())
        return false;
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly)) {
        m_lastError = out.errorString();
        return false;
    }
    Transfer t;
    t.kind = Transfer::Get;
    t.ascii = ascii;
    t.out = &out;
    if (!perform(remote, t)) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        m_lastError = out.errorString();
        return false;
    }
    return true;
}

bool FtpConnection::put(const QString &localPath, const QString &remote, bool ascii)
{
    if (!m_open || remote.isEmpty())
        return false;
    QFile in(localPath);
    if (!in.open(QIODevice::ReadOnly)) {
        m_lastError = in.errorString();
        return false;
    }
    Transfer t;
    t.kind = Transfer::Put;
    t.ascii = ascii;
    t.in = &in;
    return perform(remote, t);
}

bool FtpConnection::perform(const QString &remoteName, Transfer &t)
{
    m_lastError.clear();
    m_stopped = false;
    m_unconfirmed = false;
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(m_host, QUrl::StrictMode);
    if (m_host.isEmpty() || base.host().isEmpty() || !base.isValid() || m_port < 1 || m_port > 65535) {
        m_lastError = QStringLiteral("invalid host or port");
        return false;
    }
    base.setPort(m_port);
    // Every byte of the name but the unreserved ones is escaped, so nothing in it (";type=",
    // "#", "?", CR LF) can change what the URL asks for.
    const QByteArray url = base.toEncoded() + '/' + QUrl::toPercentEncoding(remoteName);

    CURL *c = handleOf(m_curl);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L); // plain PASV, as the controller expects
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, t.ascii ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(Clock::scaled(kConnectTimeoutMs)));
    const long replySeconds = long((Clock::scaled(kReplyTimeoutMs) + 999) / 1000);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds);
    curl_easy_setopt(c, CURLOPT_NOBODY, t.kind == Transfer::Login ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, t.kind == Transfer::List ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, t.kind == Transfer::Put ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    t.size = curl_off_t(t.in ? t.in->size() : -1);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, t.size);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    t.stallLimitMs = Clock::scaled(kStallTimeoutMs);
    t.sinceProgress.start();

    t.multi = static_cast<CURLM *>(m_multi);
    t.easy = c;
    const bool isPut = t.kind == Transfer::Put;
    {
        const std::lock_guard<std::mutex> guard(m_sockets->lock);
        m_sockets->keepReleased = isPut;
    }
    const CURLcode rc = m_stop ? CURLcode(runWatched(t)) : runToEnd(t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    // Asked before anything closes (a stop decided it when it came).
    if (isPut && !t.stopAsked)
        t.everyByteLeft = t.handedOver && m_sockets->notLeft() <= 0;
    // Every byte of the file left this machine and no final reply came because this side
    // stopped waiting (after a stop, or past the wait for progress, also when that ran out
    // during the wait after a stop): the server may have stored it. A refusal, the server
    // ending the connection, or bytes still here say it did not.
    m_unconfirmed = isPut && t.handedOver && t.everyByteLeft && !t.finalReply &&
                    (t.replyWaitRanOut || t.stalled || rc == CURLE_OPERATION_TIMEDOUT);
    // A put given up without its final reply while part of its file is still here is cut as a
    // stop is: the rest must not reach the server later, nor the server take the data
    // connection's end for the file's end.
    const bool cutShort = isPut && t.storeAnnounced && !t.finalReply && !t.everyByteLeft;
    if (t.stopAsked || cutShort) {
        // A transfer cut in the middle leaves the control connection waiting for a reply that
        // belongs to it: the session is dropped rather than reused, without a farewell (one
        // that completed while its reply was read says nothing more either).
        m_open = false;
        m_sockets->cutAll();
        destroyHandles();
        createHandles();
    } else {
        m_sockets->closeReleased();
    }
    if (t.stopAsked) {
        m_stopped = true;
        m_lastError = QStringLiteral("stopped by the caller");
        return t.stored;
    }
    if (rc == CURLE_OK)
        return true;
    m_lastError = QString::fromLatin1(errorText[0] ? errorText : curl_easy_strerror(rc));
    if (t.listingTooLong)
        m_lastError = QStringLiteral("name listing too long");
    return false;
}

int FtpConnection::runWatched(Transfer &t)
{
    if (m_stop()) {
        // Nothing of this call reaches the server, nor a farewell on the session's way out.
        t.stopAsked = true;
        cut(t);
        return CURLE_ABORTED_BY_CALLBACK;
    }
    WorkerLease worker;
    worker->start([&t] { return int(runToEnd(t)); });
    const qint64 replyWaitMs = Clock::scaled(kStoppedReplyWaitMs);
    QElapsedTimer sinceStop;
    for (;;) {
        qint64 waitMs = kStopTestPeriodMs;
        if (sinceStop.isValid() && !t.stopped)
            waitMs = std::clamp<qint64>(replyWaitMs - sinceStop.elapsed(), 0, kStopTestPeriodMs);
        if (worker->waitDone(waitMs))
            break;
        if (t.stopped)
            continue;
        // Asked on after a stop too: the test lets the caller's events through meanwhile.
        const bool stop = m_stop();
        if (!t.stopAsked) {
            if (!stop)
                continue;
            t.stopAsked = true;
            // While any byte of the file is still on this machine the server cannot hold the
            // whole file: the put is cut at once. Once every byte has left, the server may hold
            // it and be deciding; libcurl never reads the final reply of a transfer it was told
            // to abort, so the stop waits and lets libcurl's own wait for that reply end it.
            if (t.kind == Transfer::Put && t.handedOver && m_sockets->notLeft() <= 0) {
                t.everyByteLeft = true;
                sinceStop.start();
                continue;
            }
            cut(t);
        } else if (sinceStop.isValid() && sinceStop.elapsed() >= replyWaitMs) {
            t.replyWaitRanOut = true;
            cut(t);
        }
    }
    return worker->result();
}

void FtpConnection::cut(Transfer &t)
{
    t.stopped = true;
    m_sockets->cutAll();
    curl_multi_wakeup(t.multi);
}
