// Measures a serial download of a 64 KiB "conf.zip" to a peer that reads the line at the pace of
// 115200 baud 8N1 (11,520 characters a second) and answers like the controller. The expected
// time is the wire time of everything sent plus the fixed pauses: one second after the date
// frame, after the header and after the final acknowledgement.
//
// Usage: bench_seriallink [runs]   (default 3)
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/devicelink/UUTools.h"
#include "platform/base/Clock.h"
#include "platform/serial/SerialControl.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace RS232ProtocolUtility;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    QTemporaryDir home;
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    Clock::setScale(1.0);
    const QString archive = home.filePath(QStringLiteral("conf.zip"));
    const QByteArray bytes = TestSupport::randomBytes(64 * 1024, 1);
    TestSupport::writeFile(archive, bytes);
    const QByteArray date = buildFrame(":31*13*12*2026*1*18*30*00");
    const qint64 encodedSize = UUTools::encode(bytes, QStringLiteral("conf.zip")).size();
    const QByteArray header = buildFrame(":50*2*conf.zip*quorvel*0000000000*65536");
    const double charsPerSecond = 11520.0;
    const double wire = double(date.size() + encodedSize + header.size() + 3) / charsPerSecond;
    const double fixed = 3.0;

    for (int run = 1; run <= runs; ++run) {
        TestSupport::PtyPeer device(
            {{date, ":)\r"}, {"\r\nend\r\n:50*", ""}, {"\r", ":)\r" + buildFrame(":51*1")}, {":)\r", ""}},
            int(charsPerSecond), 120000);
        qputenv("ZEKV510_COM1", device.path().toLocal8Bit());
        SerialControl control;
        RS232Manager manager;
        manager.setComm(&control);
        if (!manager.openPort(1)) {
            std::fprintf(stderr, "cannot open the pty\n");
            return 1;
        }
        manager.Set115200();
        QElapsedTimer t;
        t.start();
        bool ok = false;
        try {
            ok = downloadFile(manager, archive, nullptr, date, nullptr);
        } catch (...) {
            ok = false;
        }
        const double seconds = double(t.elapsed()) / 1000.0;
        const double expected = wire + fixed;
        std::printf("run %d: %s in %.2f s; wire %.2f s + fixed %.1f s = %.2f s; deviation %+.1f %%\n", run,
                    ok ? "downloaded" : "FAILED", seconds, wire, fixed, expected,
                    (seconds - expected) / expected * 100.0);
        manager.ClosePort();
    }
    return 0;
}
