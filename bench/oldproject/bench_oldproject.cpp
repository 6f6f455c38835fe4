// Times the conversion of a maximal old XML project document into "conf.xml" (ten expansion
// interfaces and 871 actuators), then of a maximal ".wws" through both stages. Run by hand;
// prints the fastest and the median of the runs.
#include "configurator/core/ExitApp.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/project/OldProjectConverter.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kInterfaces = 10;
constexpr int kActuators = 871;
constexpr int kRuns = 20;

QByteArray maximalDocument()
{
    QByteArray d =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<configuratore>\r\n<setup>\r\n<generale>\r\n"
        "<modello>KV510</modello>\r\n<nome>Grande impianto</nome>\r\n<lingua>1</lingua>\r\n<clock>\r\n"
        "<fuso>001</fuso>\r\n<master>3600</master>\r\n</clock>\r\n</generale>\r\n<ethernet>\r\n<lan>\r\n"
        "<addressip>10.1.2.3</addressip>\r\n<netmask>255.255.0.0</netmask>\r\n<router>10.1.0.1</router>\r\n"
        "<dnspri>10.1.0.2</dnspri>\r\n<dnssec>10.1.0.3</dnssec>\r\n</lan>\r\n</ethernet>\r\n<utenti>\r\n"
        "<open>\r\n<login></login>\r\n<password>123456789</password>\r\n</open>\r\n</utenti>\r\n</setup>\r\n"
        "<impianto>\r\n<livello4>";
    QByteArrayList interfaces;
    for (int i = 1; i <= kInterfaces; ++i)
        interfaces << QByteArray::number(i < 10 ? i : i + 1).rightJustified(2, '0');
    d += interfaces.join('*') + "</livello4>\r\n";
    for (int i = 1; i <= kActuators; ++i)
        d += "<disp" + QByteArray::number(i) + ">" + QByteArray::number(11 + i % 88) + "#4#" +
             interfaces[i % kInterfaces] + "*15*1,2,3,1</disp" + QByteArray::number(i) + ">\r\n";
    return d + "</impianto>\r\n<sicurezza>\r\n</sicurezza>\r\n</configuratore>\r\n";
}

// A ".wws" with every key the reader takes, each value at its 254-character limit where it is
// text, nine auxiliary channels, rooms and groups, and all 21 blocked frames.
QByteArray maximalSettingsFile()
{
    const QByteArray longText(254, 'x');
    QByteArray d = "[SETUP]\r\nMODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=1\r\nROOT=" + longText +
                   "\r\nNOMECLI=" + longText + "\r\nCOGNOMECLI=" + longText + "\r\nSESSIONE=300\r\n";
    for (const char *ip : {"INDIRIZZOIP", "NETMASK", "ROUTER", "DNSPRI", "DNSSEC", "IPPUB", "SMTP",
                           "INDIRIZZOIPRAS", "SMTPRAS", "DNSPRIISP", "DNSSECISP"})
        for (int i = 1; i <= 4; ++i)
            d += QByteArray(ip) + "_" + QByteArray::number(i) + "=" + QByteArray::number(i * 50) + "\r\n";
    for (const char *t :
         {"EMAIL", "EMAILMITT", "UIDRemoto", "PWDRemoto", "UIDAdmin", "PWDAdmin", "REMOTEINT", "UIDRAS",
          "PWDRAS", "EMAILRAS", "EMAILMITTRAS", "NOMEISP", "UIDISP", "PWDISP", "DOMINIOISP"})
        d += QByteArray(t) + "=" + longText + "\r\n";
    d += "GMT=-5\r\nGMTFREQ=60\r\nGMTMASTER=1\r\nLINGUA=2\r\nREMOTEACOM=3\r\nREMOTEA=1\r\nREMOTEPL=5\r\n"
         "REMOTELIV=4\r\n[NXE]\r\nABILITAZIONE=1\r\nPWDOPEN=" +
         QByteArray("10").append(QByteArray("1516").repeated(120)) + "\r\n";
    for (int i = 1; i <= 9; ++i)
        d += "EVSPOAUX" + QByteArray::number(i) + "=1\r\n";
    for (const char *list : {"ausiliario", "ambiente", "gruppo"})
        for (int i = 1; i <= 9; ++i)
            d += "[" + QByteArray(list) + QByteArray::number(i) + "]\r\nKEY=" + list + QByteArray::number(i) +
                 "\r\nDESCR=" + longText + "\r\nNUMERO=" + QByteArray::number(i) + "\r\nISALLARM=1\r\n";
    d += "[FILTROOPEN]\r\n";
    for (int i = 0; i <= 20; ++i)
        d += "FILTRO" + QByteArray::number(i) + "=*1*1*" + QByteArray::number(11 + i) + "##\r\n";
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    MsgBox::setTestMode(true);
    setExitHandler([] { std::exit(1); });
    Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
    QString message;
    if (!instanceXMLRes(message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    const QByteArray doc = maximalDocument();
    createTmpFolder(QStringLiteral("~tmp"));
    const QString old = Paths::join(tmpFolderPath(QStringLiteral("~tmp")), QStringLiteral("Harvek.xml"));
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        QFile f(old);
        if (!f.open(QIODevice::WriteOnly) || f.write(doc) != doc.size())
            return 1;
        f.close();
        QElapsedTimer t;
        t.start();
        try {
            GeneralMod::old2new(old, QStringLiteral("~tmp"));
        } catch (const AppError &e) {
            std::fprintf(stderr, "conversion failed: %s\n", qPrintable(e.description()));
            return 1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "old document %lld bytes, %d interfaces, %d actuators: fastest %.1f ms, median %.1f ms (%d runs)\n",
        static_cast<long long>(doc.size()), kInterfaces, kActuators, ms.front(), ms[ms.size() / 2], kRuns);

    // A maximal ".wws" through both stages.
    const QByteArray wws = maximalSettingsFile();
    const QString wwsPath = Paths::join(home.path(), QStringLiteral("grande.wws"));
    QFile w(wwsPath);
    if (!w.open(QIODevice::WriteOnly) || w.write(wws) != wws.size())
        return 1;
    w.close();
    installOldProjectConverter();
    ms.clear();
    std::vector<double> firstStage;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        try {
            startConversion(wwsPath, QStringLiteral("~tmp"));
            firstStage.push_back(double(t.nsecsElapsed()) / 1e6);
            GeneralMod::old2new(
                Paths::join(tmpFolderPath(QStringLiteral("~tmp")), QStringLiteral("oldConf.xml")),
                QStringLiteral("~tmp"));
        } catch (const AppError &e) {
            std::fprintf(stderr, "conversion failed: %s\n", qPrintable(e.description()));
            return 1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(firstStage.begin(), firstStage.end());
    std::printf("settings file %lld bytes, both stages: fastest %.1f ms, median %.1f ms; reading and writing "
                "oldConf.xml alone: fastest %.1f ms, median %.1f ms (%d runs)\n",
                static_cast<long long>(wws.size()), ms.front(), ms[ms.size() / 2], firstStage.front(),
                firstStage[firstStage.size() / 2], kRuns);
    return 0;
}
