#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport {

// Notes in which order the system saw connections end (the other side's end of stream or its
// reset), for a peer that must tell which of two connections a client ended first. A peer's own
// event handling cannot: two ends that arrive a few microseconds apart are handled in whatever
// order its sockets are served. Here the system's ready list keeps the order of arrival.
class ConnectionEnds
{
public:
    ConnectionEnds();
    ~ConnectionEnds();
    ConnectionEnds(const ConnectionEnds &) = delete;
    ConnectionEnds &operator=(const ConnectionEnds &) = delete;

    // Watches a connected socket under a name of the caller's. Its end is noted only while the
    // descriptor stays open: read the order before the peer closes a socket whose end it saw.
    void watch(int fd, int name);
    // The names of the connections that ended, in the order their ends arrived.
    std::vector<int> order() const;
    // True when the named connection ended with a reset.
    bool wasReset(int name) const;
    // Blocks until `count` ends were noted or `ms` passed; true once they were.
    bool waitForEnds(int count, int ms) const;

private:
    void run();

    mutable std::mutex m_lock;
    mutable std::condition_variable m_noted;
    std::vector<int> m_order;
    std::vector<int> m_reset;
    int m_poll = -1;
    int m_quit = -1;
    std::thread m_thread; // last: it starts once the rest is in place
};

} // namespace TestSupport
