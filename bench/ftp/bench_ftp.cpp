// Measures FTP put and get of a 1 MB file on loopback against a local pyftpdlib server: the
// configurator's client (a new cFTP, login, one transfer, as every Ethernet transfer does) and
// the curl program doing the same (a new process, login, one transfer). Prints the median time
// of each and the client's speed as a multiple of curl's.
//
// Usage: bench_ftp [iterations]   (default 20)
#include "configurator/devicelink/cFTP.h"
#include "platform/testsupport/FtpServer.h"
#include "platform/testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-pw");

double medianMs(int iterations, const std::function<bool()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run()) {
            std::fprintf(stderr, "a transfer failed\n");
            return -1;
        }
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *what, double ours, double curl)
{
    std::printf("%-4s  cFTP %8.2f ms   curl %8.2f ms   cFTP speed = %.2f x curl\n", what, ours, curl,
                curl / ours);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir home;
    QTemporaryDir root;
    QTemporaryDir local;
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    TestSupport::FtpServer server(root.path(), kUser, kPassword, 3600);
    if (!server.isRunning()) {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }
    qputenv("ZEKV510_FTP_PORT", QByteArray::number(server.port()));
    const QString source = local.filePath(QStringLiteral("source.zip"));
    const QString target = local.filePath(QStringLiteral("target.zip"));
    TestSupport::writeFile(source, TestSupport::randomBytes(1 << 20, 1));
    TestSupport::writeFile(QDir(root.path()).filePath(QStringLiteral("get.zip")),
                           TestSupport::randomBytes(1 << 20, 2));

    const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());
    const QString account = kUser + QLatin1Char(':') + kPassword;
    const auto curl = [&](const QStringList &args) {
        return TestSupport::runTool(QStringLiteral("curl"),
                                    QStringList{QStringLiteral("-sS"), QStringLiteral("--disable-epsv"),
                                                QStringLiteral("-u"), account} +
                                        args)
                   .exitCode == 0;
    };
    const auto ours = [&](bool put) {
        cFTP ftp;
        ftp.Connect(QStringLiteral("127.0.0.1"), kUser, kPassword);
        return put ? ftp.PutFile(source, QStringLiteral("put.zip"), cFTP::kTypeBinary)
                   : ftp.GetFile(QStringLiteral("get.zip"), target, cFTP::kTypeBinary);
    };

    std::printf("1 MB over loopback, %d runs each, median\n", iterations);
    const double putOurs = medianMs(iterations, [&] { return ours(true); });
    const double putCurl = medianMs(iterations, [&] {
        return curl({QStringLiteral("-T"), source, url + QStringLiteral("put-curl.zip")});
    });
    report("put", putOurs, putCurl);
    const double getOurs = medianMs(iterations, [&] { return ours(false); });
    const double getCurl = medianMs(iterations, [&] {
        return curl({QStringLiteral("-o"), target, url + QStringLiteral("get.zip")});
    });
    report("get", getOurs, getCurl);
    return 0;
}
