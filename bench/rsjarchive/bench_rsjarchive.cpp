// Measures loading and saving a scenario project archive (".rsj") of 100 scenarios, each with
// its scenario file (about 20 KB of recordset rows), compiled script and print file.
//
// Usage: bench_rsjarchive [iterations]   (default 10)
#include "editor/host/EditorState.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Builds a project of 100 scenarios in the work folder and saves it once to make the archive. Each
// timed iteration then loads that archive into a cleared work folder and saves it back, and the
// two timings are summed separately.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A count that is not a number or is below 1 becomes 1 (atoi("abc") is 0, and max gives 1), so
    // the later division by iterations never divides by zero.
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir home;
    // The data folder is set to the temporary directory before the work folder path is taken, and
    // QTemporaryDir removes it when main returns.
    qputenv("ZEKV510_HOME", QFile::encodeName(home.path()));
    const QString work = EditorPaths::workFolder();
    QDir().mkpath(work);
    auto &project = *g().collezione;
    project.Nome = QStringLiteral("Bench");
    for (int i = 1; i <= 100; ++i) {
        const QString name = QStringLiteral("Scenario%1").arg(i);
        // For i = 7 the folder is work/Scenario7.spt, holding Scenario7.rsx, Scenario7.spt and
        // Scenario7.csv.
        const QString folder = work + QLatin1Char('/') + name + QStringLiteral(".spt");
        QDir().mkpath(folder);
        QByteArray rsx =
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n<key>RillaScript</key>\r\n"
            "<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n<app_Revision>45</app_Revision>\r\n"
            "<descrizione>bench</descrizione>\r\n<project>\r\n";
        for (int r = 0; r < 200; ++r)
            rsx += "<row ID_OBJ='" + QByteArray::number(r) +
                   "' DESCRI='a step of the scenario' PARAM1='12'/>\r\n";
        rsx += "</project>\r\n</root>\r\n";
        QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".rsx"));
        f.open(QIODevice::WriteOnly);
        f.write(rsx);
        f.close();
        // Two 4000-byte companion files per scenario; each QFile closes when it goes out of scope
        // at the end of the loop body.
        for (const char *ext : {".spt", ".csv"}) {
            QFile o(folder + QLatin1Char('/') + name + QString::fromLatin1(ext));
            o.open(QIODevice::WriteOnly);
            o.write(QByteArray(4000, 'x'));
        }
        auto s = project.scenari()->Add(QString::number(i));
        // The path is stored relative and with a backslash, for example
        // "Scenario7.spt\Scenario7.rsx".
        s->FilePath = name + QStringLiteral(".spt\\") + name + QStringLiteral(".rsx");
    }
    const QString rsj = home.filePath(QStringLiteral("bench.rsj"));
    QString err;
    // The first save creates the archive before any timing, so the first timed load has a file to
    // read.
    if (!ProjectArchive::SaveFilePrj(rsj, err)) {
        std::fprintf(stderr, "first save failed\n");
        return 1;
    }
    qint64 loadMs = 0, saveMs = 0;
    for (int n = 0; n < iterations; ++n) {
        // Emptying the work folder first makes every load unpack into an empty folder. The save
        // that follows overwrites the same archive, so each later load reads what the previous
        // save wrote.
        WorkFolder::ClearWorkFolder();
        QElapsedTimer t;
        t.start();
        if (!ProjectArchive::LoadFilePrj(rsj, err))
            return 1;
        // elapsed() gives whole milliseconds, so very fast runs can add 0.
        loadMs += t.elapsed();
        t.restart();
        if (!ProjectArchive::SaveFilePrj(rsj, err))
            return 1;
        saveMs += t.elapsed();
    }
    // The size shown is that of the archive written by the last save.
    std::printf("100 scenarios, archive %lld bytes: load %.1f ms, save %.1f ms (mean of %d)\n",
                static_cast<long long>(QFileInfo(rsj).size()), double(loadMs) / iterations,
                double(saveMs) / iterations, iterations);
    return 0;
}
