#include "platform/net/FtpConnection.h"

#include "platform/base/Clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>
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
    // The caller's stop test and the session's sockets (see FtpConnection::setStopTest).
    const std::function<bool()> *stop = nullptr;
    const std::vector<int> *sockets = nullptr;
    bool stopped = false;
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

// Asks the caller's stop test; once it said stop, every connection of the session ends at
// once, the control connection (the oldest) first: a server that saw the data connection close
// while the session still stood would take a cut file for a complete one. Nothing more is said
// on the control connection either (the reply to a QUIT would come only after the transfer).
bool askStop(FtpConnection::Transfer &t)
{
    if (t.stopped)
        return true;
    if (!t.stop || !*t.stop || !(*t.stop)())
        return false;
    t.stopped = true;
    for (const int s : *t.sockets)
        ::shutdown(s, SHUT_RDWR);
    return true;
}

// Runs one transfer on the multi handle. curl_easy_perform would do the same, but it sleeps
// up to a second whenever the data connection of a reused FTP session is still connecting
// (libcurl 7.88); a short poll keeps each transfer as fast as on a fresh session.
// The stop test is asked between two passes, and by the progress callback while libcurl waits
// inside one pass (it waits for the reply that ends a transfer without returning).
CURLcode runToEnd(CURLM *multi, CURL *easy, FtpConnection::Transfer &t)
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    CURLMcode mc = CURLM_OK;
    while (running && mc == CURLM_OK) {
        mc = curl_multi_perform(multi, &running);
        if (running && mc == CURLM_OK && askStop(t)) {
            curl_multi_remove_handle(multi, easy);
            return CURLE_ABORTED_BY_CALLBACK;
        }
        if (running && mc == CURLM_OK)
            mc = curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }
    CURLcode rc = mc == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            rc = msg->data.result;
    curl_multi_remove_handle(multi, easy);
    return rc;
}

// The sockets of the session are kept in the order they were opened, so that a stopped call can
// end them all, the control connection first.
curl_socket_t onOpenSocket(void *user, curlsocktype, struct curl_sockaddr *address)
{
    const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
    if (s == CURL_SOCKET_BAD)
        return s;
    static_cast<std::vector<int> *>(user)->push_back(s);
    // What the system holds for sending still goes out after a stop: a small send buffer keeps
    // that to a few pieces (and ample for a controller on the local network).
    const int sendBuffer = int(FtpConnection::kSendBufferBytes);
    ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    return s;
}

int onCloseSocket(void *user, curl_socket_t s)
{
    auto *sockets = static_cast<std::vector<int> *>(user);
    sockets->erase(std::remove(sockets->begin(), sockets->end(), s), sockets->end());
    return ::close(s);
}

// Ends a transfer that moved no byte for the stall limit.
int onProgress(void *user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto *t = static_cast<FtpConnection::Transfer *>(user);
    if (askStop(*t))
        return 1;
    const curl_off_t now = downloaded + uploaded;
    if (now != t->lastProgress) {
        t->lastProgress = now;
        t->sinceProgress.restart();
        return 0;
    }
    return t->sinceProgress.elapsed() > t->stallLimitMs ? 1 : 0;
}
} // namespace

FtpConnection::FtpConnection()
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
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &m_sockets);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &m_sockets);
}

void FtpConnection::destroyHandles()
{
    // The connections live in the multi handle's cache: they close with it.
    if (m_curl)
        curl_easy_cleanup(handleOf(m_curl));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM *>(m_multi));
    m_curl = nullptr;
    m_multi = nullptr;
    // Every socket closed with the handles; no number is kept that the system may give again.
    m_sockets.clear();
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
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.in ? t.in->size() : -1));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    t.stallLimitMs = Clock::scaled(kStallTimeoutMs);
    t.sinceProgress.start();

    t.stop = &m_stop;
    t.sockets = &m_sockets;
    const CURLcode rc = runToEnd(static_cast<CURLM *>(m_multi), c, t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (t.stopped) {
        // A transfer cut in the middle leaves the control connection waiting for a reply that
        // belongs to it: the session is dropped rather than reused.
        m_stopped = true;
        m_lastError = QStringLiteral("stopped by the caller");
        m_open = false;
        destroyHandles();
        createHandles();
        return false;
    }
    if (rc == CURLE_OK)
        return true;
    m_lastError = QString::fromLatin1(errorText[0] ? errorText : curl_easy_strerror(rc));
    if (t.listingTooLong)
        m_lastError = QStringLiteral("name listing too long");
    return false;
}
