/*
 * Opens a pseudo-terminal pair and runs a scripted peer on its master side, in a thread of its
 * own. Each pass of that thread's loop does two things. It first answers every step whose expected
 * text has arrived. It then waits up to 5 ms for input and appends it to m_received. The received
 * bytes and the step count are shared with the test's thread under m_mutex, and waitDone sleeps on
 * m_stepDone until all steps are counted.
 */
#include "platform/testsupport/PtyPeer.h"

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace TestSupport {

PtyPair::PtyPair()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        ::close(master);
        return;
    }
    const char *name = ptsname(master);
    if (!name) {
        ::close(master);
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave >= 0) {
        termios tio{};
        if (tcgetattr(m_slave, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(m_slave, TCSANOW, &tio);
        }
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // m_master is set only here, so any earlier return leaves isValid() false; a slave that failed
    // to open does not.
    m_master = master;
}

PtyPair::~PtyPair()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

PtyPeer::PtyPeer(std::initializer_list<Step> steps, int bytesPerSecond, int lifetimeMs)
    : m_steps(steps), m_bytesPerSecond(bytesPerSecond), m_lifetimeMs(lifetimeMs)
{
    if (m_pty.isValid())
        m_thread = std::thread([this] { run(); });
}

PtyPeer::~PtyPeer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray PtyPeer::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool PtyPeer::waitDone(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked under the same lock run() takes to count a step, so a step done
    // before the wait began is not missed.
    return m_stepDone.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_stepsDone.load() >= int(m_steps.size()); });
}

void PtyPeer::run()
{
    const int fd = m_pty.masterFd();
    QElapsedTimer life;
    life.start();
    qsizetype searchFrom = 0;
    size_t step = 0;
    char buf[4096];
    while (!m_stop && life.elapsed() < m_lifetimeMs) {
        // Answer every step whose text is there.
        while (step < m_steps.size()) {
            qsizetype at = -1;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                at = m_steps[step].expect.isEmpty() ? searchFrom
                                                    : m_received.indexOf(m_steps[step].expect, searchFrom);
            }
            if (at < 0)
                break;
            // Later searches start after this match, so text matched once cannot satisfy the next
            // step as well.
            searchFrom = at + m_steps[step].expect.size();
            const QByteArray &reply = m_steps[step].reply;
            for (qsizetype sent = 0; sent < reply.size() && !m_stop;) {
                // On the non-blocking master, a partial write advances sent and EAGAIN retries
                // after 1 ms. Any other error drops the rest of the reply, yet the step still
                // counts as done.
                const ssize_t n = ::write(fd, reply.constData() + sent, size_t(reply.size() - sent));
                if (n > 0)
                    sent += n;
                else if (errno == EAGAIN)
                    QThread::msleep(1);
                else
                    break;
            }
            ++step;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stepsDone = int(step);
            }
            m_stepDone.notify_all();
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0)
            continue;
        const size_t want =
            m_bytesPerSecond > 0 ? qMin<size_t>(sizeof buf, size_t(m_bytesPerSecond / 100 + 1)) : sizeof buf;
        const ssize_t n = ::read(fd, buf, want);
        if (n <= 0) {
            QThread::msleep(1); // the slave side is closed between openings
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(buf, n);
        }
        if (m_bytesPerSecond > 0)
            QThread::usleep(quint64(n) * 1000000ull / quint64(m_bytesPerSecond));
    }
}

} // namespace TestSupport
