// Times the conversion of a maximal old XML project document into "conf.xml" (ten expansion
// interfaces and 871 actuators), then of a maximal ".wws" through both stages. Run by hand;
// prints the fastest and the median of the runs.
#include "configurator/core/ExitApp.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/OldToNew.h"
#include "configurator/project/OldProjectConverter.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Ten interfaces and 871 actuators go into the old document; every conversion is timed over 20
// runs.
constexpr int kInterfaces = 10;
constexpr int kActuators = 871;
constexpr int kRuns = 20;

// Declared ahead because maximalSettingsFile, defined first, appends its text.
QByteArray maximalPages();

QByteArray maximalDocument()
{
    // The bytes use CRLF line ends and declare ISO-8859-1. The setup part is fixed, and only the
    // plant part grows with the constants.
    QByteArray d =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<configuratore>\r\n<setup>\r\n<generale>\r\n"
        "<modello>KV510</modello>\r\n<nome>Grande impianto</nome>\r\n<lingua>1</lingua>\r\n<clock>\r\n"
        "<fuso>001</fuso>\r\n<master>3600</master>\r\n</clock>\r\n</generale>\r\n<ethernet>\r\n<lan>\r\n"
        "<addressip>10.1.2.3</addressip>\r\n<netmask>255.255.0.0</netmask>\r\n<router>10.1.0.1</router>\r\n"
        "<dnspri>10.1.0.2</dnspri>\r\n<dnssec>10.1.0.3</dnssec>\r\n</lan>\r\n</ethernet>\r\n<utenti>\r\n"
        "<open>\r\n<login></login>\r\n<password>123456789</password>\r\n</open>\r\n</utenti>\r\n</setup>\r\n"
        "<impianto>\r\n<livello4>";
    QByteArrayList interfaces;
    // Interface numbers skip 10: i runs from 1 to 9 and then 10 becomes 11, giving "01" to "09"
    // and "11", joined by '*'.
    for (int i = 1; i <= kInterfaces; ++i)
        interfaces << QByteArray::number(i < 10 ? i : i + 1).rightJustified(2, '0');
    d += interfaces.join('*') + "</livello4>\r\n";
    // Actuator i gets address 11 + i % 88, between 11 and 98 (i = 1 gives 12, i = 88 gives 11, i =
    // 871 gives 90). Its interface is interfaces[i % 10], so i = 1 uses "02" and i = 10 uses "01".
    for (int i = 1; i <= kActuators; ++i)
        d += "<disp" + QByteArray::number(i) + ">" + QByteArray::number(11 + i % 88) + "#4#" +
             interfaces[i % kInterfaces] + "*15*1,2,3,1</disp" + QByteArray::number(i) + ">\r\n";
    return d + "</impianto>\r\n<sicurezza>\r\n</sicurezza>\r\n</configuratore>\r\n";
}

// A ".wws" with every key the reader takes, each value at its 254-character limit where it is
// text, nine auxiliary channels, rooms and groups, and all 21 blocked frames.
QByteArray maximalSettingsFile()
{
    // 254 characters is the text limit the comment above names.
    const QByteArray longText(254, 'x');
    QByteArray d = "[SETUP]\r\nMODELLO=W610\r\nISNEWVER=1\r\nWHICHTYPE=1\r\nROOT=" + longText +
                   "\r\nNOMECLI=" + longText + "\r\nCOGNOMECLI=" + longText + "\r\nSESSIONE=300\r\n";
    // Eleven address keys, four parts each, with the parts set to 50, 100, 150 and 200.
    for (const char *ip : {"INDIRIZZOIP", "NETMASK", "ROUTER", "DNSPRI", "DNSSEC", "IPPUB", "SMTP",
                           "INDIRIZZOIPRAS", "SMTPRAS", "DNSPRIISP", "DNSSECISP"})
        for (int i = 1; i <= 4; ++i)
            d += QByteArray(ip) + "_" + QByteArray::number(i) + "=" + QByteArray::number(i * 50) + "\r\n";
    // Fifteen text keys, each at the full 254 characters.
    for (const char *t :
         {"EMAIL", "EMAILMITT", "UIDRemoto", "PWDRemoto", "UIDAdmin", "PWDAdmin", "REMOTEINT", "UIDRAS",
          "PWDRAS", "EMAILRAS", "EMAILMITTRAS", "NOMEISP", "UIDISP", "PWDISP", "DOMINIOISP"})
        d += QByteArray(t) + "=" + longText + "\r\n";
    // PWDOPEN is "10" followed by 120 copies of "1516", 482 characters in all.
    d += "GMT=-5\r\nGMTFREQ=60\r\nGMTMASTER=1\r\nLINGUA=2\r\nREMOTEACOM=3\r\nREMOTEA=1\r\nREMOTEPL=5\r\n"
         "REMOTELIV=4\r\n[NXE]\r\nABILITAZIONE=1\r\nPWDOPEN=" +
         QByteArray("10").append(QByteArray("1516").repeated(120)) + "\r\n";
    for (int i = 1; i <= 9; ++i)
        d += "EVSPOAUX" + QByteArray::number(i) + "=1\r\n";
    // Nine sections each for auxiliaries, rooms and groups, 27 in all, each with a full-length
    // description.
    for (const char *list : {"ausiliario", "ambiente", "gruppo"})
        for (int i = 1; i <= 9; ++i)
            d += "[" + QByteArray(list) + QByteArray::number(i) + "]\r\nKEY=" + list + QByteArray::number(i) +
                 "\r\nDESCR=" + longText + "\r\nNUMERO=" + QByteArray::number(i) + "\r\nISALLARM=1\r\n";
    d += "[FILTROOPEN]\r\n";
    // FILTRO0 to FILTRO20 are the 21 blocked frames, carrying the numbers 11 to 31.
    for (int i = 0; i <= 20; ++i)
        d += "FILTRO" + QByteArray::number(i) + "=*1*1*" + QByteArray::number(11 + i) + "##\r\n";
    return d + maximalPages();
}

// Every page, list and table of a ".wws" at its bound: 16 buttons on the button pages, 140 on
// the temperature page, the most cameras the reader takes, ten external units, 99 plant devices,
// nine sensors per zone, 102 entries per table and the SMS lists.
QByteArray maximalPages()
{
    const QByteArray text(254, 'y');
    QByteArray d;
    // Pages sistema0 to sistema6. Page 4 carries 140 buttons and the others 16 each, 236 button
    // sections in all, with CHI cycling from 1 to 5.
    for (int i = 0; i <= 6; ++i) {
        const QByteArray page = "sistema" + QByteArray::number(i);
        d += "[" + page + "]\r\nKEY=" + page + "\r\nNUMERO=" + QByteArray::number(i) + "\r\nABILITATA=1\r\n";
        for (int j = 1; j <= (i == 4 ? 140 : 16); ++j)
            d += "[" + page + "pulsante" + QByteArray::number(j) + "]\r\nKEY=pulsante" +
                 QByteArray::number(j) + "\r\nABILITA=1\r\nCHI=" + QByteArray::number(1 + j % 5) +
                 "\r\nCOME=1\r\nDESCR=" + text + "\r\nDOVE=#" + QByteArray::number(j) +
                 "\r\nLIVELLO=4\r\nINTERFACCIA=2\r\nQUANDO=1\r\n";
    }
    // The number of camera sections follows kMaxCameras, so this file grows with that constant.
    for (int k = 1; k <= kMaxCameras; ++k)
        d += "[SISTEMA6telecamera" + QByteArray::number(k) + "]\r\nKEY=t" + QByteArray::number(k) +
             "\r\nABILITA=1\r\nDESCRIZIONE=" + text + "\r\nINDIRIZZO=" + QByteArray::number(k) +
             "\r\nLIVELLO=2\r\nPORTA=1\r\nLUCE=1\r\nPRESAUDIOIN=1\r\nAUDIOIN=5\r\n";
    d += "[sistema101]\r\nKEY=sistema101\r\nNUMERO=101\r\nABILITATA=1\r\nATTIVA=1\r\n";
    // Ten external units, ADDPE1 to ADDPE10, each with VIDEOPE set.
    for (int n = 1; n <= 10; ++n)
        d += "ADDPE" + QByteArray::number(n) + "=" + QByteArray::number(n) + "\r\nVIDEOPE" +
             QByteArray::number(n) + "=1\r\n";
    for (int n = 1; n <= 99; ++n)
        d += "[impianto" + QByteArray::number(n) + "]\r\nKEY=i" + QByteArray::number(n) +
             "\r\nDESCR=" + text + "\r\nISOPEN1=1\r\n";
    // Nine zones with nine sensor sections each, 81 sensors in all.
    for (int z = 1; z <= 9; ++z) {
        d += "[zona" + QByteArray::number(z) + "]\r\nKEY=zona" + QByteArray::number(z) + "\r\nDESCR=" + text +
             "\r\nZONAALL=1\r\n";
        for (int s = 1; s <= 9; ++s)
            d += "[zona" + QByteArray::number(z) + "_sensore" + QByteArray::number(s) + "]\r\nKEY=s" +
                 QByteArray::number(s) + "\r\nDESCR=" + text + "\r\n";
    }
    for (const char *table : {"setupcarico", "setupscenari"}) {
        d += "[" + QByteArray(table) + "]\r\n";
        // Entries 0 to 101 give the 102 per table.
        for (int e = 0; e <= 101; ++e)
            d += "VALORE" + QByteArray::number(e) + "=" + QByteArray::number(e) + "\r\nDESCRIZIONE" +
                 QByteArray::number(e) + "=" + text + "\r\nTIPO" + QByteArray::number(e) + "=1\r\n";
    }
    // Indices 0 to 20 give 21 entries in each of the three lists.
    for (int n = 0; n <= 20; ++n) {
        d += "[WAPCELLULARI_" + QByteArray::number(n) + "]\r\nKey=c" + QByteArray::number(n) +
             "\r\nNome=" + text + "\r\n";
        d += "[WAPSMSIN_" + QByteArray::number(n) + "]\r\nKey=s" + QByteArray::number(n) +
             "\r\nTesto=" + text + "\r\n";
        d += "[OPENBREVE_" + QByteArray::number(n) + "]\r\nKey=o" + QByteArray::number(n) +
             "\r\nTesto=" + text + "\r\n";
    }
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // ZEKV510_HOME is set to the scratch folder before any other program call, so the files of the
    // run land there.
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    MsgBox::setTestMode(true);
    // The exit handler ends the process with status 1.
    setExitHandler([] { std::exit(1); });
    Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
    QString message;
    // instanceXMLRes must succeed before any conversion. On failure its message is printed and the
    // bench stops.
    if (!instanceXMLRes(message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    const QByteArray doc = maximalDocument();
    createTmpFolder(QStringLiteral("~tmp"));
    const QString old = Paths::join(tmpFolderPath(QStringLiteral("~tmp")), QStringLiteral("Harvek.xml"));
    std::vector<double> ms;
    // The old document is written again before each run, outside the timed span, so every run
    // converts the same bytes. A short or failed write ends the bench with status 1.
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
    // With 20 runs, ms[10] is the upper of the two middle values.
    std::sort(ms.begin(), ms.end());
    std::printf(
        "old document %lld bytes, %d interfaces, %d actuators: fastest %.1f ms, median %.1f ms (%d runs)\n",
        static_cast<long long>(doc.size()), kInterfaces, kActuators, ms.front(), ms[ms.size() / 2], kRuns);

    // A maximal ".wws" through both stages.
    const QByteArray wws = maximalSettingsFile();
    // The settings file goes in the home folder rather than in tmpFolderPath("~tmp"), where the
    // conversions write.
    const QString wwsPath = Paths::join(home.path(), QStringLiteral("grande.wws"));
    QFile w(wwsPath);
    if (!w.open(QIODevice::WriteOnly) || w.write(wws) != wws.size())
        return 1;
    w.close();
    // installOldProjectConverter runs once, before the first startConversion call.
    installOldProjectConverter();
    ms.clear();
    std::vector<double> firstStage;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        // One timer covers both stages. firstStage keeps the time at the end of startConversion;
        // ms keeps the time after old2new has read the "oldConf.xml" that the first stage wrote
        // into "~tmp".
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

    // The same file for the model that has every page (the KV510 has five of them): the first
    // stage alone, since the second refuses that model.
    QByteArray all = wws;
    // Only the model line changes; "W610AV" is two characters longer, so the file grows by two
    // bytes.
    all.replace("MODELLO=W610\r\n", "MODELLO=W610AV\r\n");
    // Truncate leaves no byte of the earlier content past the new end.
    if (!w.open(QIODevice::WriteOnly | QIODevice::Truncate) || w.write(all) != all.size())
        return 1;
    w.close();
    ms.clear();
    qint64 written = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        startConversion(wwsPath, QStringLiteral("~tmp"));
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // The size reported is that of the last run's oldConf.xml.
        written = QFileInfo(Paths::join(tmpFolderPath(QStringLiteral("~tmp")), QStringLiteral("oldConf.xml")))
                      .size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "every page at its bound, %lld bytes: oldConf.xml of %lld bytes in fastest %.1f ms, median %.1f ms "
        "(%d runs)\n",
        static_cast<long long>(all.size()), static_cast<long long>(written), ms.front(), ms[ms.size() / 2],
        kRuns);
    return 0;
}
