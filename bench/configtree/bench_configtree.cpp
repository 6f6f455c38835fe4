// Measures opening the largest project archive into the main window (unpack, load, the eleven
// pages, the tree and the full validity recalculation under the wait window), then the full
// recalculation alone, the check of the page on show and the device-configuration print file.
//
// Usage: bench_configtree [iterations]   (default 20; runs offscreen unless a platform is set)
#include "BenchStats.h"
#include "MaximalProject.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"
#include "platform/zip/ZipArchive.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir dir;
    qputenv("ZEKV510_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    QFile ini(ProgramIni::path());
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[GENERALE]\r\nCRC=" +
                  BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1() + "\r\n") <= 0)
        return 1;
    ini.close();
    MsgBox::setTestMode(true);

    const QString file = dir.filePath(QStringLiteral("conf.xml"));
    HarvekXMLManager doc;
    buildMaximal(doc);
    const QString archive = dir.filePath(QStringLiteral("maximal.wwz"));
    if (!doc.saveToFile(file) ||
        ZipArchive::create(archive, {file}, 9,
                           BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword)) != 0) {
        std::fprintf(stderr, "cannot write the project\n");
        return 1;
    }

    registerMainWindowAccess();
    frmMain &main = frmMain::instance();
    main.show();
    initConfigurator();
    std::printf("iterations: %d\n", iterations);
    bool opened = true;
    report("open project with tree", measure(iterations, [&] {
               QString path = archive;
               QString title;
               opened = openProject(&main, true, path, title) && opened;
           }));
    if (!opened || !gProjectXml || gProjectXml->getCountPCBaseActuator() != 871) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    report("full recalculation",
           measure(iterations, [&] { gConfigurator->recalculatePrjValidity(&main, nullptr); }));
    report("check of the page on show",
           measure(iterations, [&] { gConfigurator->recalculatePrjValidity(&main, gCurrentNode); }));
    const QString csv = dir.filePath(QStringLiteral("conf_maximal.csv"));
    bool printed = true;
    report("print file",
           measure(iterations, [&] { printed = gConfigurator->scanPrjForCsv(csv) && printed; }));
    return printed ? 0 : 1;
}
