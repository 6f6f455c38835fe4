// Measures FTP put and get of a 1 MB file on loopback against a local pyftpdlib server: the
// configurator's client (a new cFTP, login, one transfer, as every Ethernet transfer does) and
// the curl program doing the same (a new process, login, one transfer). Prints the median time
// of each and the client's speed as a multiple of curl's, once against curl's whole run and once
// against the time curl reports for its own transfer (without starting the process).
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

using Run = std::function<bool(std::vector<double> &reported)>;

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median wall time of the runs in ms; `reportedMedian` gets the median of what the runs report
// about themselves, if they do.
double medianMs(int iterations, const Run &run, double *reportedMedian = nullptr)
{
    std::vector<double> times;
    std::vector<double> reported;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run(reported)) {
            std::fprintf(stderr, "a transfer failed\n");
            return -1;
        }
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (reportedMedian)
        *reportedMedian = median(reported);
    return median(times);
}

void report(const char *what, double ours, double curlRun, double curlTransfer)
{
    std::printf("%-4s cFTP %7.2f ms | curl run %7.2f ms: cFTP speed %5.2f x curl | curl's own transfer time "
                "%7.2f ms: cFTP speed %5.2f x curl\n",
                what, ours, curlRun, curlRun / ours, curlTransfer, curlTransfer / ours);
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
    const auto curl = [&](const QStringList &args, std::vector<double> &reported) {
        const QStringList common = {QStringLiteral("-sS"), QStringLiteral("--disable-epsv"),
                                    QStringLiteral("-w"),  QStringLiteral("%{time_total}"),
                                    QStringLiteral("-u"),  account};
        const auto r = TestSupport::runTool(QStringLiteral("curl"), common + args);
        reported.push_back(r.out.trimmed().toDouble() * 1000.0);
        return r.exitCode == 0;
    };
    const auto ours = [&](bool put) {
        cFTP ftp;
        ftp.Connect(QStringLiteral("127.0.0.1"), kUser, kPassword);
        return put ? ftp.PutFile(source, QStringLiteral("put.zip"), cFTP::kTypeBinary)
                   : ftp.GetFile(QStringLiteral("get.zip"), target, cFTP::kTypeBinary);
    };

    std::printf("1 MB over loopback, %d runs each, median\n", iterations);
    double curlTransfer = 0;
    const double putOurs = medianMs(iterations, [&](std::vector<double> &) { return ours(true); });
    const double putCurl = medianMs(
        iterations,
        [&](std::vector<double> &t) {
            return curl({QStringLiteral("-T"), source, url + QStringLiteral("put-curl.zip")}, t);
        },
        &curlTransfer);
    report("put", putOurs, putCurl, curlTransfer);
    const double getOurs = medianMs(iterations, [&](std::vector<double> &) { return ours(false); });
    const double getCurl = medianMs(
        iterations,
        [&](std::vector<double> &t) {
            return curl({QStringLiteral("-o"), target, url + QStringLiteral("get.zip")}, t);
        },
        &curlTransfer);
    report("get", getOurs, getCurl, curlTransfer);
    return 0;
}
