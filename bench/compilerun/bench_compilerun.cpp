// Measures a compile-all run over 100 scenario files: 20 start triggers, 20 stop triggers,
// 20 linked conditions and 50 actions each, on a copy of the English editor database. The
// files are written first (not timed); the run then reads each into the working tables,
// compiles it with the real compiler and writes its print file.
//
// Usage: bench_compilerun [scenarios] [keep-folder]   (default 100). Set ZEKV510_HOME to a
// scratch folder. With a keep folder, every scenario's files (".rsx", ".spt", ".err", ".csv")
// are copied there after the run, so that two builds can be compared byte for byte.
#include "compiler/RCompiler.h"
#include "bench/common/EditorDbCopy.h"
#include "editor/compilerun/CompileRun.h"
#include "editor/compilerun/ScenarioDocument.h"
#include "editor/compilerun/ScenarioPrint.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {
// Processor time of the process: on a machine shared with other work the wall-clock figure
// also carries the waits for the disk and for the processor.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

class NullView : public ICompileView
{
public:
    void clearMessages() override {}
    void addMessage(const QString &, const QString &) override { ++messages; }
    void showCancel(bool) override {}
    void setProgressRange(int, int) override {}
    void setProgress(int) override {}
    void finished() override {}
    int messages = 0;
};

void element(DbConnection &db, const QString &table, int id, int order, int object, int what, int where,
             const QVariant &option = QVariant())
{
    db.execute(
        QStringLiteral("INSERT INTO %1 (ID, ORDINE, ID_OBJ, CHI_KEY, COSA_KEY, DOVE_KEY, KEY_OPT, DESCRI) "
                       "VALUES (?, ?, ?, '9001', ?, ?, ?, ?)")
            .arg(table),
        {id, order, object, QString::number(what), QString::number(where), option,
         QStringLiteral("Element %1").arg(id)});
}

void fillScenario(DbConnection &db)
{
    ScenarioDocument::instance().NewFile();
    db.beginTransaction();
    int id = 1;
    for (int i = 1; i <= 20; ++i) {
        element(db, QStringLiteral("TMP_TRIGGER"), id++, i, 1, 9101, 9201);
        element(db, QStringLiteral("TMP_TRIGGERSTOP"), id++, i, 1, 9102, 9201 + i % 3);
    }
    int previous = 0;
    for (int i = 1; i <= 20; ++i) {
        const int cid = id++;
        if (i % 2)
            element(db, QStringLiteral("TMP_COND_OK"), cid, i, 1, 9101, 9201 + i % 3);
        else
            element(db, QStringLiteral("TMP_COND_OK"), cid, i, 23, 9101, 9201,
                    QStringLiteral("ORAFROM=0800|ORATO=1200|SETT=1F|DATAFROM=01062007|DATATO=30062007"));
        if (previous)
            db.execute(QStringLiteral("INSERT INTO TMP_OPE_OK (ID_OPE, ID1, ID2) VALUES (?, ?, ?)"),
                       {1 + i % 2, previous, cid});
        previous = cid;
    }
    for (int i = 1; i <= 50; ++i)
        element(db, QStringLiteral("TMP_STEP_ACT"), id++, i, 1, 9101 + i % 2, 9201 + i % 3);
    db.commit();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int scenarios = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    g().cnn = openEditorDbCopy(dir, QStringLiteral(KV_DAT_DIR "/VELMARENG.db"));
    if (!g().cnn)
        return 1;
    DbConnection &db = *g().cnn;
    db.execute(
        QStringLiteral("INSERT INTO ANA_CHI (ID_CHI, DESCRI_CHI, OPEN_CHI) VALUES (9001, 'Light', '1')"));
    db.execute(
        QStringLiteral("INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA) VALUES (9101, 'On', '1'), "
                       "(9102, 'Off', '0')"));
    db.execute(
        QStringLiteral("INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE) VALUES (9201, 'a', '21'), "
                       "(9202, 'b', '5'), (9203, 'c', '12')"));
    Labels::fillMessages();
    MsgBox::setTestMode(true);

    EditorGlobals &lists = g();
    lists.compileFiles = QStringList{QString()};
    lists.compileDescriptions = QStringList{QString()};
    ScenarioDocument &doc = ScenarioDocument::instance();
    for (int n = 0; n < scenarios; ++n) {
        const QString folder = dir.filePath(QStringLiteral("scen%1.spt").arg(n));
        QDir().mkpath(folder);
        const QString rsx = folder + QStringLiteral("/scen%1.rsx").arg(n);
        auto s = std::make_shared<Scenario>();
        s->FullPath = rsx;
        s->FileName = QStringLiteral("scen%1").arg(n);
        g().collezione->scenari()->Add(QString(), s);
        fillScenario(db);
        doc.setDescription(QStringLiteral("Scenario %1").arg(n));
        doc.askSaveFileName = [rsx] { return rsx; };
        doc.SaveAs(true);
        lists.compileFiles << rsx;
        lists.compileDescriptions << s->FileName;
    }

    NullView view;
    CompileRun run(view);
    run.mode = QStringLiteral("COMPILEALL");
    run.lcSilent = true;
    run.factory = [] { return std::make_shared<RCompiler>(); };
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    run.run();
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = cpuMs() - cpu0;
    // The parts on their own: reading every file into the tables, and every print file.
    t.restart();
    for (int n = 1; n <= scenarios; ++n)
        doc.LoadPrj(lists.compileFiles.at(n));
    const double loadMs = t.nsecsElapsed() / 1e6;
    t.restart();
    for (int n = 1; n <= scenarios; ++n)
        ScenarioPrint::MakeCSVSingleS(lists.compileFiles.at(n), QString());
    const double printMs = t.nsecsElapsed() / 1e6;
    int failed = 0;
    for (int n = 1; n <= scenarios; ++n)
        failed += QFile::exists(CompileRun::errorPath(lists.compileFiles.at(n))) ? 1 : 0;
    if (!keep.isEmpty()) {
        for (int n = 1; n <= scenarios; ++n) {
            const QDir from = QFileInfo(lists.compileFiles.at(n)).dir();
            const QString to = QDir(keep).filePath(from.dirName());
            QDir().mkpath(to);
            for (const QString &f : from.entryList(QDir::Files))
                QFile::copy(from.filePath(f), to + QLatin1Char('/') + f);
        }
    }
    std::printf("compile-all of %d scenarios: %.1f ms (%.2f ms each), %d compiler lines, %d failed\n",
                scenarios, ms, ms / scenarios, view.messages, failed);
    std::printf("processor time of the run: %.1f ms (%.2f ms each)\n", cpu, cpu / scenarios);
    std::printf("of which, measured alone: reading the files %.2f ms each, print files %.2f ms each\n",
                loadMs / scenarios, printMs / scenarios);
    g().cnn.reset();
    return failed ? 1 : 0;
}
