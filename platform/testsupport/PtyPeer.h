#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport {

// A pseudo-terminal pair: the program under test opens the slave path like any serial device,
// the test talks on the master side. The slave is set to raw mode.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    int m_slave = -1; // kept open so the master never sees a hang-up between openings
    QString m_slavePath;
};

// A scripted peer on the master side of a pty, in a thread of its own: it waits for each step's
// text in what it has received (after the previous step's match) and then writes the step's
// reply. It records everything received, can read at a paced rate (bytes per second, 0 for
// unpaced) and stops by itself at its deadline.
class PtyPeer
{
public:
    struct Step
    {
        QByteArray expect; // "" matches at once
        QByteArray reply;
    };

    PtyPeer(std::initializer_list<Step> steps, int bytesPerSecond = 0, int lifetimeMs = 60000);
    ~PtyPeer();
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    QString path() const { return m_pty.slavePath(); }
    bool isValid() const { return m_pty.isValid(); }

    QByteArray received() const;
    // Number of steps whose text was seen.
    int stepsDone() const { return m_stepsDone.load(); }
    // Waits (really, up to timeoutMs) until every step is done.
    bool waitDone(int timeoutMs) const;

private:
    void run();

    PtyPair m_pty;
    std::vector<Step> m_steps;
    int m_bytesPerSecond;
    int m_lifetimeMs;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_stepDone; // told under m_mutex each time a step is done
    QByteArray m_received;
    std::atomic<int> m_stepsDone{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace TestSupport
