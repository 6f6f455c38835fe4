// Measures opening and saving the largest project document: 10 expansion interfaces, 871
// actuators (the riser's 80 addresses from 11 and the 79 device addresses behind each of the
// ten interfaces, plus the interfaces' own 10 addresses on their buses: 80 + 10 * 79 + 1 = 871
// strings as the plant page can fill them), 20 blocked OPEN commands and 10 IP ranges.
//
// It then measures opening and saving a project archive (".wwz") that holds that document and
// a scenario project of 2 MiB (incompressible, as the editor's own zip archive is), through the
// configurator's open (LoadPrj: unpack, load, checks, working copy) and save (saveProjectFile:
// document, archive at level 9 with the archive password).
//
// Usage: bench_projectdoc [iterations]   (default 50)
#include "BenchStats.h"
#include "MaximalProject.h"
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/zip/ZipArchive.h"
#include <QFile>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray incompressible(int n)
{
    QByteArray b(n, '\0');
    quint32 x = 2463534242u;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x);
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 50;
    QTemporaryDir dir;
    const QString file = dir.filePath("conf.xml");

    HarvekXMLManager doc;
    buildMaximal(doc);
    if (!doc.saveToFile(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    HarvekXMLManager check;
    check.loadXMLFile(file);
    std::printf("document: %lld bytes, %d interfaces, %d actuators, %d blocked commands, %lld ranges\n",
                QFileInfo(file).size(), int(check.getCountPCBaseInterface()),
                int(check.getCountPCBaseActuator()), int(check.getBloccoOPEN().size() - 1),
                check.getIPRange().size() - 1);
    std::printf("iterations: %d\n", iterations);

    report("open (loadXMLFile)", measure(iterations, [&] {
               HarvekXMLManager d;
               d.loadXMLFile(file);
           }));
    HarvekXMLManager loaded;
    loaded.loadXMLFile(file);
    report("save (saveToFile)", measure(iterations, [&] { loaded.saveToFile(file); }));
    report("read all actuators", measure(iterations, [&] { (void)loaded.getActuators(); }));
    report("scanAddress (no conflict)", measure(iterations, [&] {
               QString iface = "11";
               (void)loaded.scanAddress(98, 4, iface);
           }));

    // The whole project archive, in a data folder of its own.
    qputenv("ZEKV510_HOME", QFile::encodeName(dir.filePath("home")));
    const QString rsj = dir.filePath("harvekscript.rsj");
    QFile scenarios(rsj);
    if (!scenarios.open(QIODevice::WriteOnly) ||
        scenarios.write(incompressible(2 * 1024 * 1024)) != 2 * 1024 * 1024) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(rsj));
        return 1;
    }
    scenarios.close();
    const QString archive = dir.filePath("maximal.wwz");
    if (ZipArchive::create(archive, {file, rsj}, 9,
                           BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword)) != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(archive));
        return 1;
    }
    std::printf("project archive: %lld bytes (document and a 2 MiB scenario project)\n",
                QFileInfo(archive).size());
    bool opened = true;
    report("open archive (LoadPrj)", measure(iterations, [&] {
               QString path = archive;
               try {
                   LoadPrj(path, nullptr, true);
               } catch (...) {
                   opened = false;
               }
           }));
    bool saved = true;
    report("save archive (saveProject)", measure(iterations, [&] {
               QString path = archive;
               saved = saveProjectFile(nullptr, path) == SaveDone && saved;
           }));
    if (!opened || !saved || gProjectXml->getCountPCBaseActuator() != 871) {
        std::fprintf(stderr, "the archive did not open or save\n");
        return 1;
    }
    return 0;
}
