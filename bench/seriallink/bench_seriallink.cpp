// Measures a serial download of a 64 KiB "conf.zip" to a peer that reads the line at the pace of
// 115200 baud 8N1 (11,520 characters a second) and answers like the controller.
//
// What the peer sees is the reference: the moment each byte reached it. Its last byte (the final
// acknowledgement) comes after the wire time of everything sent plus the pauses it can see: one
// second after the date frame and one after the header, when each pause follows its data. The
// pause after the acknowledgement ends the run after the peer's last byte.
//
// A pseudo-terminal is no line: it takes in kilobytes more than the peer has read and reports
// none of them as waiting to be sent, so a write has drained once the pty holds it. The pause
// after the header therefore begins while the end of the archive is still on its way, and the
// peer sees only part of it. Each run prints, from the port's side, when each pause began and how
// many bytes the peer had not yet read then.
//
// Usage: bench_seriallink [runs]   (default 5)
#include "BenchStats.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/devicelink/UUTools.h"
#include "platform/base/Clock.h"
#include "platform/serial/SerialControl.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace RS232ProtocolUtility;

namespace {

constexpr double kCharsPerSecond = 11520.0;

// When the peer's input grew: a thread notes the time whenever the count of bytes the peer has
// read changes.
class ArrivalLog
{
public:
    ArrivalLog(const TestSupport::PtyPeer &peer, const QElapsedTimer &clock)
        : m_thread([this, &peer, &clock] {
              qsizetype last = 0;
              while (!m_stop) {
                  const qsizetype n = peer.received().size();
                  if (n != last) {
                      std::lock_guard<std::mutex> lock(m_mutex);
                      m_marks.push_back({double(clock.nsecsElapsed()) / 1e9, n});
                      last = n;
                  }
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          })
    {
    }
    ~ArrivalLog() { stop(); }
    ArrivalLog(const ArrivalLog &) = delete;
    ArrivalLog &operator=(const ArrivalLog &) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Seconds at which the byte at `index` had arrived; -1 when it never did.
    double arrival(qsizetype index) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Mark &m : m_marks) {
            if (m.count > index)
                return m.seconds;
        }
        return -1;
    }
    // Bytes the peer had read at a moment.
    qsizetype countAt(double seconds) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        qsizetype count = 0;
        for (const Mark &m : m_marks) {
            if (m.seconds > seconds)
                break;
            count = m.count;
        }
        return count;
    }

private:
    struct Mark
    {
        double seconds;
        qsizetype count;
    };
    mutable std::mutex m_mutex;
    std::vector<Mark> m_marks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The pty as a serial port, passed through unchanged, noting when each write was handed over
// and when the port first reported it drained (nothing waiting to be sent): the moment a
// write's pause begins. The control's line settings are not applied: a pty has no speed.
class TimedPort : public QIODevice
{
public:
    struct Write
    {
        qsizetype end; // bytes handed over so far, this write included
        double drained = -1;
    };

    TimedPort(const QString &path, const QElapsedTimer &clock, std::vector<Write> &writes)
        : m_clock(clock), m_writes(writes)
    {
        m_port.setPortName(path);
        if (m_port.open(QIODevice::ReadWrite))
            open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_port.bytesAvailable() + QIODevice::bytesAvailable(); }
    qint64 bytesToWrite() const override
    {
        const qint64 n = m_port.bytesToWrite();
        if (n == 0 && !m_writes.empty() && m_writes.back().drained < 0)
            m_writes.back().drained = double(m_clock.nsecsElapsed()) / 1e9;
        return n;
    }
    bool waitForBytesWritten(int msecs) override { return m_port.waitForBytesWritten(msecs); }
    void close() override
    {
        m_port.close();
        QIODevice::close();
    }

protected:
    qint64 readData(char *data, qint64 max) override { return m_port.read(data, max); }
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 n = m_port.write(data, len);
        if (n > 0) {
            m_handed += n;
            m_writes.push_back({m_handed});
        }
        return n;
    }

private:
    QSerialPort m_port;
    const QElapsedTimer &m_clock;
    std::vector<Write> &m_writes;
    qsizetype m_handed = 0;
};

// When the write that ended at `end` (bytes handed over) drained; -1 when none did.
double drainedAt(const std::vector<TimedPort::Write> &writes, qsizetype end)
{
    for (const TimedPort::Write &w : writes) {
        if (w.end == end)
            return w.drained;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    QTemporaryDir home;
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    Clock::setScale(1.0);
    const QString archive = home.filePath(QStringLiteral("conf.zip"));
    const QByteArray bytes = TestSupport::randomBytes(64 * 1024, 1);
    TestSupport::writeFile(archive, bytes);
    const QByteArray date = buildFrame(":31*13*12*2026*1*18*30*00");
    const QByteArray encoded = UUTools::encode(bytes, QStringLiteral("conf.zip"));
    const QByteArray ack = ":)\r";
    std::vector<double> totals, lasts, overheads, headerSeens, headerQueued;

    for (int run = 1; run <= runs; ++run) {
        TestSupport::PtyPeer device(
            {{date, ack}, {"\r\nend\r\n:50*", ""}, {"\r", ack + buildFrame(":51*1")}, {ack, ""}},
            int(kCharsPerSecond), 120000);
        QElapsedTimer t;
        std::vector<TimedPort::Write> writes;
        SerialControl control;
        control.setOpener([&](int, QString &error) -> std::unique_ptr<QIODevice> {
            auto port = std::make_unique<TimedPort>(device.path(), t, writes);
            if (!port->isOpen()) {
                error = QStringLiteral("cannot open %1").arg(device.path());
                return nullptr;
            }
            return port;
        });
        RS232Manager manager;
        manager.setComm(&control);
        if (!manager.openPort(1)) {
            std::fprintf(stderr, "cannot open the pty\n");
            return 1;
        }
        manager.Set115200();
        t.start();
        ArrivalLog arrivals(device, t);
        bool ok = false;
        try {
            ok = downloadFile(manager, archive, nullptr, date, nullptr);
        } catch (...) {
            ok = false;
        }
        const double total = double(t.nsecsElapsed()) / 1e9;
        manager.ClosePort();
        device.waitDone(2000);
        arrivals.stop();

        // The peer's input is the date frame, the encoded archive, the header and the
        // acknowledgement, in this order.
        const QByteArray got = device.received();
        const qsizetype archiveAt = date.size();
        const qsizetype headerAt = archiveAt + encoded.size();
        const qsizetype ackAt = got.size() - ack.size();
        ok = ok && got.startsWith(date) && got.mid(archiveAt, encoded.size()) == encoded &&
             got.endsWith(ack) && ackAt > headerAt;
        const double datePause = drainedAt(writes, archiveAt);
        const double headerPause = drainedAt(writes, ackAt);
        if (!ok || datePause < 0 || headerPause < 0) {
            std::printf("run %d: FAILED after %.2f s\n", run, total);
            continue;
        }
        const double wire = double(got.size()) / kCharsPerSecond;
        const double last = arrivals.arrival(got.size() - 1);
        // The peer's own pace over the archive, which it reads without a break: a peer that
        // falls behind its nominal rate (a busy machine) adds to the overhead.
        const double pace =
            double(encoded.size()) / (arrivals.arrival(headerAt - 1) - arrivals.arrival(archiveAt));
        // Each pause as the peer saw it: from the last byte before it to the first byte after it.
        const double dateSeen = arrivals.arrival(archiveAt) - arrivals.arrival(archiveAt - 1);
        const double headerSeen = arrivals.arrival(ackAt) - arrivals.arrival(ackAt - 1);
        const qsizetype dateQueued = archiveAt - arrivals.countAt(datePause);
        const qsizetype queued = ackAt - arrivals.countAt(headerPause);
        std::printf("run %d: downloaded in %.2f s; the peer's last byte at %.2f s = wire %.2f s + %.2f s "
                    "(the peer read the archive at %.0f characters a second)\n"
                    "  pause after the date frame: began at %5.2f s, %5lld bytes not yet read by the peer, "
                    "seen by the peer %.2f s\n"
                    "  pause after the header:     began at %5.2f s, %5lld bytes not yet read by the peer "
                    "(%.2f s of wire), seen by the peer %.2f s\n",
                    run, total, last, wire, last - wire, pace, datePause, static_cast<long long>(dateQueued),
                    dateSeen, headerPause, static_cast<long long>(queued), double(queued) / kCharsPerSecond,
                    headerSeen);
        std::fflush(stdout);
        totals.push_back(total);
        lasts.push_back(last);
        overheads.push_back(last - wire);
        headerSeens.push_back(headerSeen);
        headerQueued.push_back(double(queued));
    }
    if (totals.empty())
        return 1;
    std::printf(
        "median of %zu: downloaded in %.2f s; the peer's last byte at %.2f s, %.2f s above wire time "
        "(2.00 s when both pauses it sees follow their data); pause after the header seen by the peer "
        "%.2f s, %.0f bytes not yet read when it began\n",
        totals.size(), medianOf(totals), medianOf(lasts), medianOf(overheads), medianOf(headerSeens),
        medianOf(headerQueued));
    return 0;
}
