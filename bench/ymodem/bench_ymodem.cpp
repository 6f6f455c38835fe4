// Throughput of our YMODEM send next to lrzsz's own sender. Each run sends the same random
// file to `rb --ymodem`, once as the firmware wizard sends it (the send procedure over the
// boot-loader link, its transfer event going to the procedure's status, which lets the events
// through once per acknowledged block, and a progress bar drawn as it moves) and once from
// `sz --ymodem -k`, and checks that the received file is intact. Sender and receiver each get a
// pseudo-terminal of their own, joined by a relay thread that copies the bytes across (as socat
// would) and notes when each chunk passed, so the exchange is timed as the line saw it.
//
// `rb` spends about three seconds of every run in waits of its own, whoever sends: a second
// before its first request, a second before it acknowledges the end of the file and a second
// before it asks for the closing block. Those are shown apart ("before" and "after"). The
// transfer runs from the receiver's first request to its acknowledgement of the last data block.
// `rb` empties its input right after each acknowledgement, so on a pty a block that follows at
// once is now and then lost (more often on a busy machine), and the receiver asks for it again
// after a time-out of six seconds: those waits are shown apart too ("lost"). What is left, "net",
// is the figure compared, split into the time spent waiting for the sender (answering each
// request or acknowledgement and writing the block) and the receiver's. The ratio is sz's net
// time over ours: our speed as a share of sz's, the aim being at least 0.95. "cpu" is the
// processor time the whole run took (this process with its relay thread, and the receiver;
// for sz, sz too) next to its wall time, from the receiver's start to its end: a sender that
// waits for the line leaves the processor idle in the receiver's waits. Pinned to one processor
// (taskset -c N) the sender and the receiver share it, as on a loaded machine.
//
// Usage: bench_ymodem [size in KiB] [runs]   (default 1024 KiB, 5 runs)
// Keep to about 1 MiB: over that, sz on this pair of pseudo-terminals stalls partway through the
// file (seen at 2, 3, 4 and 8 MiB) until rb gives up, which the run reports as a failed sz send.
// BENCH_RB_EXTRA is added to rb's command line (e.g. " -vv 2>>/tmp/rb.log" to see its retries;
// the bench runs it with -q, as its messages would otherwise be read between our blocks).
#include "BenchStats.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/ModemProtocolUtility.h"
#include "configurator/wizards/WizardFrame.h"
#include "platform/serial/SerialControl.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/SocatPty.h"
#include "platform/testsupport/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPort = 7;
constexpr int kTimeoutMs = 300000;
constexpr char kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kRequest = 'C';

double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Two pseudo-terminals, one for the sender and one for the receiver, joined by a thread that
// copies what each side writes to the other and keeps every chunk with the time it was read.
class TimedLink
{
public:
    struct Chunk
    {
        double at; // nowSeconds() when the relay read it
        bool fromSender;
        QByteArray bytes;
    };

    TimedLink()
    {
        if (m_sender.isValid() && m_receiver.isValid())
            m_thread = std::thread([this] { run(); });
    }
    ~TimedLink() { stop(); }
    TimedLink(const TimedLink &) = delete;
    TimedLink &operator=(const TimedLink &) = delete;

    bool isValid() const { return m_thread.joinable(); }
    QString senderTty() const { return m_sender.slavePath(); }
    QString receiverTty() const { return m_receiver.slavePath(); }

    // Ends the relay; the chunks are complete afterwards.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    const std::vector<Chunk> &chunks() const { return m_chunks; }

private:
    void run()
    {
        const int fd[2] = {m_sender.masterFd(), m_receiver.masterFd()};
        QByteArray pending[2]; // still to be written to fd[i]
        char buf[8192];
        while (!m_stop) {
            pollfd p[2];
            for (int i = 0; i < 2; ++i)
                p[i] = {fd[i], short(POLLIN | (pending[i].isEmpty() ? 0 : POLLOUT)), 0};
            if (::poll(p, 2, 5) <= 0)
                continue;
            bool idle = true;
            for (int i = 0; i < 2; ++i) {
                if (p[i].revents & POLLIN) {
                    const ssize_t n = ::read(fd[i], buf, sizeof buf);
                    if (n > 0) {
                        idle = false;
                        const QByteArray bytes(buf, n);
                        m_chunks.push_back({nowSeconds(), i == 0, bytes});
                        pending[1 - i] += bytes;
                    }
                }
            }
            for (int i = 0; i < 2; ++i) {
                if (pending[i].isEmpty())
                    continue;
                const ssize_t n = ::write(fd[i], pending[i].constData(), size_t(pending[i].size()));
                if (n > 0) {
                    idle = false;
                    pending[i].remove(0, n);
                }
            }
            if (idle)
                ::usleep(200); // a side that reports an error without data must not spin the relay
        }
    }

    TestSupport::PtyPair m_sender;
    TestSupport::PtyPair m_receiver;
    std::vector<Chunk> m_chunks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One send as the line saw it, in seconds from the receiver's start.
struct Timing
{
    bool ok = false;
    double before = 0;   // to the receiver's first request
    double transfer = 0; // from that request to the acknowledgement of the last data block
    double timeouts = 0; // the part spent by the receiver waiting for a block it had lost
    double net = 0;      // the transfer without those time-outs: the figure compared
    double sender = 0;   // the part of it spent waiting for the sender
    double lost = 0;     // blocks the receiver asked for again
    double after = 0;    // from that acknowledgement to the receiver's end
    double total = 0;    // the whole run, to the receiver's end
    double cpu = 0;      // processor time of the run (user and system)
    double wall = 0;     // its wall time
};

// Processor time so far of this process and of its children that have ended.
double cpuSeconds()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

// The figures of one run with its processor use.
Timing measured(Timing t, double cpu, double wall)
{
    t.cpu = cpu;
    t.wall = wall;
    return t;
}

// Reads the timeline. The sender's stream is cut into blocks (SOH and STX blocks are whole, EOT
// is one byte), so the first EOT marks the end of the data, and the receiver's last ACK before
// it acknowledged the last data block. Within the transfer each stretch between two chunks is
// the time of the side whose chunk ends it: the sender's when it answered or went on writing,
// the receiver's when it took a block and answered. A stretch that ends in a block asked for or
// sent again is the wait for a lost block, whichever side timed it out.
Timing timeline(const std::vector<TimedLink::Chunk> &chunks, double start, double end)
{
    double firstRequest = -1, dataAcked = -1, eot = -1;
    std::vector<bool> resent(chunks.size(), false); // a block sent again without being asked for
    qsizetype skip = 0;                             // bytes of the sender's current block still to come
    int lastBlock = -1;
    bool asked = true; // the receiver answered since the sender's last block
    for (size_t k = 0; k < chunks.size(); ++k) {
        const TimedLink::Chunk &c = chunks[k];
        if (!c.fromSender) {
            if (firstRequest < 0 && c.bytes.contains(kRequest))
                firstRequest = c.at;
            if (eot < 0 && c.bytes.contains(kAck))
                dataAcked = c.at;
            asked = true;
            continue;
        }
        for (qsizetype i = 0; i < c.bytes.size() && eot < 0;) {
            if (skip > 0) {
                const qsizetype n = qMin(skip, c.bytes.size() - i);
                skip -= n;
                i += n;
                continue;
            }
            const char head = c.bytes.at(i);
            if (head == kEot) {
                eot = c.at;
                break;
            }
            if (head != kSoh && head != kStx)
                return {}; // a cancel or a stray byte: not a clean send
            skip = head == kSoh ? 133 : 1029;
            const int number = i + 1 < c.bytes.size() ? quint8(c.bytes.at(i + 1)) : -2;
            if (number == lastBlock && !asked)
                resent[k] = true;
            lastBlock = number;
            asked = false;
        }
    }
    if (firstRequest < 0 || eot < 0 || dataAcked < firstRequest)
        return {};
    Timing t;
    t.ok = true;
    t.before = firstRequest - start;
    t.transfer = dataAcked - firstRequest;
    t.after = end - dataAcked;
    t.total = end - start;
    double previous = firstRequest;
    bool senderLast = false;
    for (size_t k = 0; k < chunks.size(); ++k) {
        const TimedLink::Chunk &c = chunks[k];
        if (c.at <= firstRequest || c.at > dataAcked)
            continue;
        const bool lost = c.fromSender
                              ? resent[k]
                              : c.bytes.contains(kNak) ||
                                    (senderLast && c.bytes.contains(kRequest) && !c.bytes.contains(kAck));
        if (lost) {
            t.timeouts += c.at - previous;
            t.lost += 1;
        } else if (c.fromSender) {
            t.sender += c.at - previous;
        }
        previous = c.at;
        senderLast = c.fromSender;
    }
    t.net = t.transfer - t.timeouts;
    return t;
}

QString rbCommand()
{
    // Quiet: `rb` otherwise writes a progress line for every block, which this process reads on
    // the event loop our sender runs on (the controller has nothing of the kind to say).
    return QStringLiteral("rb --ymodem -q") + QString::fromLocal8Bit(qgetenv("BENCH_RB_EXTRA"));
}

// Our send as the firmware wizard runs it: the boot-loader link with the transfer event going to
// the send procedure's status, the procedure's own wait with its progress bar (a real one, shown,
// as the wizard's), and `rb` started once the procedure's opening pause is over, so that its
// first request meets a sender that is listening.
Timing sendOurs(const QString &file, const QString &recvDir)
{
    TimedLink link;
    if (!link.isValid())
        return {};
    qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), link.senderTty().toLocal8Bit());
    SerialControl control;
    ModemManager manager;
    manager.setComm(&control);
    manager.setTransferEvent([](qint32 s) { ModemProtocolUtility::updateXferStatus(s); });
    if (!ModemProtocolUtility::startupmodem(manager, kPort))
        return {};
    QProgressBar bar;
    bar.resize(400, 24);
    bar.show();
    BarProgress progress(&bar, BarProgress::kBlockFrameMs); // as the firmware wizard's
    ModemProtocolUtility::setTransferBar(&progress);
    const double cpu = cpuSeconds();
    std::unique_ptr<TestSupport::PtyTool> rb;
    double start = 0, end = 0;
    QObject context;
    // The procedure pauses 1.5 s before it starts the sender: the receiver starts after that.
    QTimer::singleShot(1600, &context, [&] {
        rb = std::make_unique<TestSupport::PtyTool>(rbCommand(), link.receiverTty(), recvDir, kTimeoutMs / 1000);
        start = nowSeconds();
        if (QProcess *p = rb->process())
            QObject::connect(p, &QProcess::finished, &context, [&end] { end = nowSeconds(); });
    });
    // `rb` flushes its line right after its last acknowledgement, which therefore often never
    // arrives: the sender then ends on its own time-out, outside the figures.
    const bool sent = ModemProtocolUtility::sendFileYmodem(manager, file);
    if (!rb || !rb->started())
        return {};
    const int rc = rb->wait(1000);
    if (end == 0)
        end = nowSeconds();
    const double used = cpuSeconds() - cpu;
    ModemProtocolUtility::setTransferBar(nullptr);
    ModemProtocolUtility::stopModem(manager);
    link.stop();
    if (!sent || rc != 0)
        return {};
    return measured(timeline(link.chunks(), start, end), used, end - start);
}

Timing sendSz(const QString &file, const QString &recvDir)
{
    TimedLink link;
    if (!link.isValid())
        return {};
    const double cpu = cpuSeconds();
    TestSupport::PtyTool rb(rbCommand(), link.receiverTty(), recvDir, kTimeoutMs / 1000);
    if (!rb.started())
        return {};
    const double start = nowSeconds();
    TestSupport::PtyTool sz(QStringLiteral("sz --ymodem -k ") + QFileInfo(file).fileName(), link.senderTty(),
                            QFileInfo(file).absolutePath(), kTimeoutMs / 1000);
    if (!sz.started())
        return {};
    // `sz` waits for the closing acknowledgement that `rb` flushes away (tens of seconds): the
    // run ends with the receiver.
    const int rc = rb.wait(kTimeoutMs);
    const double end = nowSeconds();
    sz.wait(2000);
    const double used = cpuSeconds() - cpu;
    link.stop();
    if (rc != 0)
        return {};
    return measured(timeline(link.chunks(), start, end), used, end - start);
}

bool sameFile(const QString &a, const QString &b)
{
    return TestSupport::readFile(a) == TestSupport::readFile(b);
}

void print(const char *who, const Timing &t, double bytes)
{
    std::printf("  %-4s net %6.3f s (%8.0f B/s): sender %6.3f s, receiver %6.3f s | lost %.1f: %5.2f s | "
                "before %4.2f s, after %4.2f s, total %5.2f s | cpu %5.2f s of %5.2f s (%.0f%%)\n",
                who, t.net, bytes / t.net, t.sender, t.net - t.sender, t.lost, t.timeouts, t.before, t.after,
                t.total, t.cpu, t.wall, 100.0 * t.cpu / t.wall);
}

// Each figure's median over the runs.
Timing medians(const std::vector<Timing> &runs)
{
    Timing m;
    m.ok = true;
    for (double Timing::*field :
         {&Timing::before, &Timing::transfer, &Timing::timeouts, &Timing::net, &Timing::sender, &Timing::lost,
          &Timing::after, &Timing::total, &Timing::cpu, &Timing::wall}) {
        std::vector<double> values;
        for (const Timing &t : runs)
            values.push_back(t.*field);
        m.*field = medianOf(values);
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    // The progress bar is a widget, drawn as the wizard's; without a display, off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int kib = argc > 1 ? QByteArray(argv[1]).toInt() : 1024;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir home;
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    const QString sendDir = home.filePath(QStringLiteral("send"));
    QDir().mkpath(sendDir);
    const QString file = sendDir + QStringLiteral("/image.bin");
    TestSupport::writeFile(file, TestSupport::randomBytes(kib * 1024, 11));
    const double bytes = double(kib) * 1024.0;
    std::vector<Timing> ours, sz;
    std::vector<double> ratios; // each run's, of two sends taken side by side

    for (int run = 1; run <= runs; ++run) {
        const QString oursDir = home.filePath(QStringLiteral("ours-%1").arg(run));
        const QString szDir = home.filePath(QStringLiteral("sz-%1").arg(run));
        QDir().mkpath(oursDir);
        QDir().mkpath(szDir);
        const Timing o = sendOurs(file, oursDir);
        const Timing z = sendSz(file, szDir);
        const bool oursOk = o.ok && sameFile(file, oursDir + QStringLiteral("/image.bin"));
        const bool szOk = z.ok && sameFile(file, szDir + QStringLiteral("/image.bin"));
        if (!oursOk || !szOk) {
            std::printf("run %d: %s%s\n", run, oursOk ? "" : "our send FAILED ",
                        szOk ? "" : "sz send FAILED");
            continue;
        }
        ratios.push_back(z.net / o.net);
        std::printf("run %d: %d KiB, ratio %.3f\n", run, kib, ratios.back());
        print("ours", o, bytes);
        print("sz", z, bytes);
        std::fflush(stdout);
        ours.push_back(o);
        sz.push_back(z);
    }
    if (ours.empty())
        return 1;
    // A lost block (see above) costs the run seconds of the receiver's time: the medians are
    // the figures to compare.
    const Timing o = medians(ours), z = medians(sz);
    std::printf("median of %zu: ratio %.3f (the runs' ratios)\n", ours.size(), medianOf(ratios));
    print("ours", o, bytes);
    print("sz", z, bytes);
    return 0;
}
