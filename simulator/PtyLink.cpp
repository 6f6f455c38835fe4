/*
 * Opens either a fresh pseudo-terminal pair or an existing device, sets it raw at 115200 baud and
 * makes it non-blocking. openPair and openPath both end in attach, which owns the descriptor from
 * then on and closes it itself on failure. Two QSocketNotifiers drive the rest: each read
 * notification drains everything available and emits it as received. Writes go into m_pending, and
 * flush pushes out what the device takes; the write notifier stays enabled only while bytes
 * remain, so flush runs again once the device can take more.
 */
#include "simulator/PtyLink.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// If tcgetattr fails, the device keeps its modes and no error is reported; cfmakeraw turns off
// echo, line editing and signal characters and sets 8-bit characters.
void makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    tcsetattr(fd, TCSANOW, &t);
}

QString systemError(const char *what)
{
    // Reads errno when called, so it must come straight after the failing call, before close or
    // anything else can change errno.
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

PtyLink::PtyLink(QObject *parent) : QObject(parent) {}

PtyLink::~PtyLink()
{
    // The notifiers go before the descriptor is closed, so none is left watching a closed or
    // reused number.
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_keepSlave >= 0)
        ::close(m_keepSlave);
}

bool PtyLink::openPair(QString *error)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        *error = systemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    // grantpt and unlockpt must succeed before the slave can be opened; ptsname_r writes the
    // slave's path into name, which also becomes peerPath.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        *error = systemError("pty");
        ::close(master);
        return false;
    }
    m_keepSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_keepSlave < 0) {
        *error = systemError("pty slave");
        ::close(master);
        return false;
    }
    // Raw from the start: no echo or line editing before the PC sets its own modes.
    makeRaw(m_keepSlave);
    m_peerPath = QString::fromLocal8Bit(name);
    return attach(master, error);
}

bool PtyLink::openPath(const QString &path, QString *error)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError("open");
        return false;
    }
    makeRaw(fd);
    m_peerPath = path;
    return attach(fd, error);
}

bool PtyLink::attach(int fd, QString *error)
{
    const int flags = fcntl(fd, F_GETFL);
    // Non-blocking mode lets the read and write loops stop at EAGAIN instead of stalling the event
    // loop.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        *error = systemError("fcntl");
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLink::onReadable);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write);
    // Starts disabled: a writable descriptor would fire on every pass of the event loop while
    // there is nothing to write.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyLink::flush);
    return true;
}

void PtyLink::onReadable()
{
    char buf[4096];
    // Reads until EAGAIN, so one notification takes everything buffered, in chunks of up to 4096
    // bytes.
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            emit received(QByteArray(buf, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a real error disables reading for good; nothing in this class enables it
        // again.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // A device whose other end went away: stop polling it rather than spin.
            m_readNotifier->setEnabled(false);
        }
        return;
    }
}

void PtyLink::write(const QByteArray &data)
{
    // Before openPair or openPath has succeeded, data is silently dropped.
    if (m_fd < 0 || data.isEmpty())
        return;
    m_pending.append(data);
    flush();
}

void PtyLink::flush()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            // A partial write keeps the unwritten tail at the front and tries again.
            m_pending.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            m_pending.clear(); // nobody can ever read it
        break;
    }
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}
