#include "platform/testsupport/ConnectionEnds.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace TestSupport {

namespace {
constexpr std::uint64_t kQuit = ~std::uint64_t(0);
}

// Only an end wakes the list (reads and writes make wake-ups of other kinds, which the system
// filters out), and each socket is reported once: the order of the reports is the order in
// which the system took the ends in.
ConnectionEnds::ConnectionEnds()
    : m_poll(::epoll_create1(EPOLL_CLOEXEC)), m_quit(::eventfd(0, EFD_CLOEXEC)), m_thread([this] { run(); })
{
}

ConnectionEnds::~ConnectionEnds()
{
    const std::uint64_t one = 1;
    if (::write(m_quit, &one, sizeof one) != sizeof one)
        std::terminate(); // the thread would never end
    m_thread.join();
    ::close(m_quit);
    ::close(m_poll);
}

void ConnectionEnds::watch(int fd, int name)
{
    epoll_event e{};
    e.events = EPOLLRDHUP | EPOLLONESHOT; // EPOLLERR and EPOLLHUP always count
    e.data.u64 = std::uint64_t(std::uint32_t(name));
    ::epoll_ctl(m_poll, EPOLL_CTL_ADD, fd, &e);
}

std::vector<int> ConnectionEnds::order() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_order;
}

bool ConnectionEnds::wasReset(int name) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return std::find(m_reset.begin(), m_reset.end(), name) != m_reset.end();
}

bool ConnectionEnds::waitForEnds(int count, int ms) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_noted.wait_for(guard, std::chrono::milliseconds(ms),
                            [&] { return int(m_order.size()) >= count; });
}

void ConnectionEnds::run()
{
    epoll_event quit{};
    quit.events = EPOLLIN;
    quit.data.u64 = kQuit;
    ::epoll_ctl(m_poll, EPOLL_CTL_ADD, m_quit, &quit);
    for (;;) {
        epoll_event events[8];
        const int n = ::epoll_wait(m_poll, events, 8, -1);
        const std::lock_guard<std::mutex> guard(m_lock);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == kQuit)
                return;
            const int name = int(std::uint32_t(events[i].data.u64));
            m_order.push_back(name);
            if (events[i].events & EPOLLERR)
                m_reset.push_back(name);
        }
        m_noted.notify_all();
    }
}

} // namespace TestSupport
