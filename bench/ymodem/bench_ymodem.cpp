// Throughput of our YMODEM sender next to lrzsz's own sender. Each run sends the same random
// file to `rb --ymodem` on a fresh socat pty pair, once from YmodemSender over SerialControl and
// once from `sz --ymodem -k`, checks that the received file is intact and prints both rates and
// their ratio (ours / sz; the aim is at least 0.95). Both are timed from the sender's start to the
// end of `rb`, the moment the receiver holds the whole file.
//
// Usage: bench_ymodem [size in KiB] [runs]   (default 1024 KiB, 3 runs)
// BENCH_RB_EXTRA is added to rb's command line (e.g. " -vv 2>>/tmp/rb.log" to see its retries).
#include "platform/serial/SerialControl.h"
#include "platform/serial/YmodemSender.h"
#include "platform/testsupport/SocatPty.h"
#include "platform/testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPort = 7;
constexpr int kTimeoutMs = 300000;

// Seconds taken by our sender, or a negative value when the transfer failed.
double sendOurs(const QString &file, const QString &recvDir)
{
    TestSupport::SocatPty pty;
    if (!pty.isValid())
        return -1;
    qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), pty.a().toLocal8Bit());
    SerialControl control;
    control.setCommPort(kPort);
    control.setSettings(QStringLiteral("115200,n,8,1"));
    control.setPortOpen(true);
    if (!control.portOpen())
        return -1;
    YmodemSender sender(control);
    int status = 4;
    sender.setReport([&status](int s) { status = s; });
    TestSupport::PtyTool rb(QStringLiteral("rb --ymodem") + QString::fromLocal8Bit(qgetenv("BENCH_RB_EXTRA")),
                            pty.b(), recvDir, kTimeoutMs / 1000);
    if (!rb.started())
        return -1;
    QElapsedTimer t;
    t.start();
    sender.start(file);
    // Timed to the end of `rb`, as for `sz`: the receiver then holds the whole file. What follows
    // is the sender waiting for the closing block's acknowledgement, which `rb` often leaves
    // unsent; both senders lose that time, `sz` far more of it.
    const QDeadlineTimer deadline(kTimeoutMs);
    while (rb.running() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double seconds = double(t.elapsed()) / 1000.0;
    const int rc = rb.wait(1000);
    const QDeadlineTimer tail(10000);
    while (status == 4 && !tail.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    control.setPortOpen(false);
    return status == 0 && rc == 0 ? seconds : -1;
}

// Seconds taken by lrzsz's sender on the same kind of pair.
double sendSz(const QString &file, const QString &recvDir)
{
    TestSupport::SocatPty pty;
    if (!pty.isValid())
        return -1;
    TestSupport::PtyTool rb(QStringLiteral("rb --ymodem") + QString::fromLocal8Bit(qgetenv("BENCH_RB_EXTRA")),
                            pty.b(), recvDir, kTimeoutMs / 1000);
    if (!rb.started())
        return -1;
    QElapsedTimer t;
    t.start();
    const QString sendDir = QFileInfo(file).absolutePath();
    TestSupport::PtyTool sz(QStringLiteral("sz --ymodem -k ") + QFileInfo(file).fileName(), pty.a(), sendDir,
                            kTimeoutMs / 1000);
    if (!sz.started())
        return -1;
    // Timed to the receiver's end, as for our sender: `rb` leaves as soon as it has taken the
    // closing block, and its acknowledgement often never reaches `sz`, which then spends its
    // retry time-outs on it (tens of seconds) although the file is whole.
    const int rbRc = rb.wait(kTimeoutMs);
    const double seconds = double(t.elapsed()) / 1000.0;
    sz.wait(2000);
    return rbRc == 0 ? seconds : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

bool sameFile(const QString &a, const QString &b)
{
    return TestSupport::readFile(a) == TestSupport::readFile(b);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int kib = argc > 1 ? QByteArray(argv[1]).toInt() : 1024;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    QTemporaryDir home;
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    const QString sendDir = home.filePath(QStringLiteral("send"));
    QDir().mkpath(sendDir);
    const QString file = sendDir + QStringLiteral("/image.bin");
    TestSupport::writeFile(file, TestSupport::randomBytes(kib * 1024, 11));
    const double bytes = double(kib) * 1024.0;
    std::vector<double> oursTimes, szTimes;

    for (int run = 1; run <= runs; ++run) {
        const QString oursDir = home.filePath(QStringLiteral("ours-%1").arg(run));
        const QString szDir = home.filePath(QStringLiteral("sz-%1").arg(run));
        QDir().mkpath(oursDir);
        QDir().mkpath(szDir);
        const double ours = sendOurs(file, oursDir);
        const double sz = sendSz(file, szDir);
        const bool oursOk = ours > 0 && sameFile(file, oursDir + QStringLiteral("/image.bin"));
        const bool szOk = sz > 0 && sameFile(file, szDir + QStringLiteral("/image.bin"));
        if (!oursOk || !szOk) {
            std::printf("run %d: %s%s\n", run, oursOk ? "" : "our send FAILED ",
                        szOk ? "" : "sz send FAILED");
            continue;
        }
        std::printf("run %d: %d KiB  ours %.2f s (%.0f B/s)  sz %.2f s (%.0f B/s)  ratio %.3f\n", run, kib,
                    ours, bytes / ours, sz, bytes / sz, sz / ours);
        std::fflush(stdout);
        oursTimes.push_back(ours);
        szTimes.push_back(sz);
    }
    // A receiver time-out now and then (rb on a busy pty) costs either sender seconds; the
    // medians are the figure to compare.
    if (!oursTimes.empty()) {
        const double o = median(oursTimes), z = median(szTimes);
        std::printf("median of %zu: ours %.2f s (%.0f B/s)  sz %.2f s (%.0f B/s)  ratio %.3f\n",
                    oursTimes.size(), o, bytes / o, z, bytes / z, z / o);
    }
    return 0;
}
