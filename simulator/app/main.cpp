/*
 * Runs the simulator as a command-line program: it parses the options, starts one Simulator, and
 * once the simulator is up it prints one ready line on standard output. Exit codes are 0 after
 * help, 2 for bad options, and 1 when the start or a later failure ends it; otherwise the code is
 * the event loop's own. Signals and the optional lifetime only quit the event loop, so the
 * simulator is stopped and any link it made is removed on the way out.
 */
#include "simulator/SimOptions.h"
#include "simulator/Simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A socket pair used as a self-pipe: the handler writes to end 1 and the event loop watches end 0.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    // Only write is called here because it may be used inside a signal handler; its result is
    // ignored.
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// SIGINT, SIGTERM and SIGHUP end the event loop, so the FTP child and the link are cleaned up.
void quitOnSignals(QCoreApplication &app)
{
    // If the pair cannot be made, no handler is installed and these signals keep their default
    // action, which ends the process without the cleanup after exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &sa, nullptr);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SimOptions options;
    bool help = false;
    const QString error = options.parse(app.arguments(), &help);
    if (help) {
        std::fputs(qPrintable(SimOptions::helpText()), stdout);
        return 0;
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kv510-sim: %s (see --help)\n", qPrintable(error));
        return 2;
    }
    quitOnSignals(app);

    Simulator sim(options);
    QString startError;
    if (!sim.start(&startError)) {
        std::fprintf(stderr, "kv510-sim: %s\n", qPrintable(startError));
        return 1;
    }
    bool linked = false;
    QObject::connect(&sim, &Simulator::failed, &app, [&app](const QString &e) {
        std::fprintf(stderr, "kv510-sim: %s\n", qPrintable(e));
        app.exit(1);
    });
    QObject::connect(&sim, &Simulator::ready, &app, [&] {
        if (!options.linkPath.isEmpty() && !sim.serialPath().isEmpty()) {
            // Replace only an old link of ours, never a real file.
            if (QFileInfo(options.linkPath).isSymLink())
                QFile::remove(options.linkPath);
            linked = QFile::link(sim.serialPath(), options.linkPath);
            if (!linked) {
                std::fprintf(stderr, "kv510-sim: cannot make the link %s\n", qPrintable(options.linkPath));
                app.exit(1);
                return;
            }
        }
        std::fputs(sim.readyLine().constData(), stdout);
        std::fputs("\n", stdout);
        // Flushed at once because standard output may be a pipe whose reader waits for this one
        // line.
        std::fflush(stdout);
    });
    if (options.lifetimeSeconds > 0)
        QTimer::singleShot(int(options.lifetimeSeconds * 1000), &app, [&app] { app.quit(); });
    const int rc = app.exec();
    sim.stop();
    if (linked)
        QFile::remove(options.linkPath);
    return rc;
}
