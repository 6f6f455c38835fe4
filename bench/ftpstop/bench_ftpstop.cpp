// Measures how soon an FTP put ends once the caller's stop test says stop: while the data flows,
// while a file that this side's send buffer took at once waits for the server's small window
// (a controller's few kilobytes, read slowly), and while the server's final reply is awaited
// (the server, an in-process peer, takes the whole file and then stays silent). A click is seen
// at the next ask of the stop test, at most FtpConnection::kStopTestPeriodMs later; the figures
// are the time from the first "stop" to the return of the call. Once every byte has left, the
// reply is still read for FtpConnection::kStoppedReplyWaitMs, so the last phase lasts that
// bound and a little more. Prints the median and the largest of each phase.
//
// Usage: bench_ftpstop [iterations]   (default 20)
#include "platform/net/FtpConnection.h"
#include "platform/testsupport/HeldReplyFtpPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Milliseconds from the first "stop" to the end of the put; -1 when the put did not stop. A
// window above 0 is the peer's receive buffer, read a kilobyte every few milliseconds.
double stopLatencyMs(const QString &source, bool awaitReply, int window = 0)
{
    TestSupport::HeldReplyFtpPeer peer(window);
    if (window > 0)
        peer.readPiece = 1024;
    FtpConnection ftp;
    bool putting = false;
    QElapsedTimer sinceStop;
    ftp.setStopTest([&] {
        QCoreApplication::processEvents();
        const bool stop = putting && (awaitReply ? peer.dataEnded : peer.received > 0 && !peer.dataEnded);
        if (stop && !sinceStop.isValid())
            sinceStop.start();
        return stop;
    });
    if (!ftp.open(QStringLiteral("127.0.0.1"), peer.port(), QStringLiteral("bench"), QStringLiteral("pw")))
        return -1;
    putting = true;
    const bool stored = ftp.put(source, QStringLiteral("conf.zip"));
    const double ms = double(sinceStop.nsecsElapsed()) / 1e6;
    return stored || !ftp.lastStopped() || !sinceStop.isValid() ? -1 : ms;
}

void report(const char *phase, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %7.2f ms, largest %7.2f ms (%zu runs)\n", phase, ms[ms.size() / 2], ms.back(),
                ms.size());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    QTemporaryDir local;
    const QString small = local.filePath(QStringLiteral("small"));
    const QString big = local.filePath(QStringLiteral("big"));
    const QString archive = local.filePath(QStringLiteral("archive"));
    if (!TestSupport::writeFile(small, TestSupport::randomBytes(8 * 1024, 1)) ||
        !TestSupport::writeFile(big, TestSupport::randomBytes(8 * 1024 * 1024, 2)) ||
        !TestSupport::writeFile(archive, TestSupport::randomBytes(24000, 3)))
        return 1;
    std::vector<double> flowing;
    std::vector<double> waiting;
    std::vector<double> awaiting;
    for (int i = 0; i < iterations; ++i) {
        const double f = stopLatencyMs(big, false);
        const double w = stopLatencyMs(archive, false, 4096);
        const double a = stopLatencyMs(small, true);
        if (f < 0 || w < 0 || a < 0) {
            std::fprintf(stderr, "a put did not stop\n");
            return 1;
        }
        flowing.push_back(f);
        waiting.push_back(w);
        awaiting.push_back(a);
    }
    std::printf("stop test asked every %d ms; final reply read for %lld ms after a stop once the file is out\n",
                FtpConnection::kStopTestPeriodMs, static_cast<long long>(FtpConnection::kStoppedReplyWaitMs));
    report("while the data flows", flowing);
    report("while 24 KB wait for a 4 KB window", waiting);
    report("while the final reply is awaited", awaiting);
    return 0;
}
