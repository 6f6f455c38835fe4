// Measures opening the largest project archive into the main window (unpack, load, the eleven
// pages, the tree and the full validity recalculation under the wait window), then the full
// recalculation alone, the check of the page on show and the device-configuration print file.
//
// Usage: bench_configtree [iterations]   (default 20; runs offscreen unless a platform is set)
#include "BenchStats.h"
#include "MaximalProject.h"

#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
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
    Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
    const QString archive = writeMaximalArchive(dir.path());
    MsgBox::setTestMode(true);
    if (archive.isEmpty()) {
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
