/*
 * Turns SIGTERM and SIGHUP into work on the Qt event loop: the signal handler writes one byte into
 * a socket pair, and a notifier on the other end reads it, asks every window to close, and ends
 * the program if no window stays shown.
 */
#include "configurator/app/SessionEnd.h"

#include "configurator/core/ExitApp.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

// Runs in signal context, so it only calls write(); the byte's value is never looked at.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}

bool anyWindowShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

} // namespace

namespace SessionEnd {

void install()
{
    // A second call returns at once, and so does a failed socketpair, in which case no signal
    // handler is set.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &c, 1);
        QApplication::closeAllWindows();
        // A window that refused its close request keeps the program running.
        if (!anyWindowShown())
            exitApp();
    });
    struct sigaction sa
    {
    };
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}

} // namespace SessionEnd
