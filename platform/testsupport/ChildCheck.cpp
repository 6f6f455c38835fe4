/*
 * Runs a check in a forked child and reads its one-byte verdict, 'y' or 'n', through a pipe, with
 * poll bounding the wait. A child that has not answered in time is killed, and every child is
 * reaped with waitpid.
 */
#include "platform/testsupport/ChildCheck.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

bool passesInChild(int limitMs, const std::function<bool()> &check)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        bool ok = false;
        try {
            ok = check();
        } catch (...) {
            ok = false;
        }
        const char verdict = ok ? 'y' : 'n';
        const ssize_t written = ::write(fds[1], &verdict, 1);
        ::_exit(written == 1 ? 0 : 1);
    }
    ::close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, limitMs);
    } while (ready < 0 && errno == EINTR);
    // A child that dies without writing closes the pipe, so poll returns and read gives 0. That
    // counts as unanswered, and killing before waitpid keeps the wait from blocking on a child
    // that is still running.
    char verdict = 'n';
    const bool answered = ready == 1 && ::read(fds[0], &verdict, 1) == 1;
    ::close(fds[0]);
    if (!answered)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return answered && verdict == 'y';
}

} // namespace TestSupport
