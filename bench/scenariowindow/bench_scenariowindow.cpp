// Measures the scenario window's redraw of everything (PresetApp) and the reading of a scenario
// into it (LoadPrj, which redraws too), for a scenario of 200 rows in each of the six element
// tables and 199 operator links in each link table, on a copy of the English editor database
// with the shipped catalogue pictures.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_scenariowindow [iterations]   (default 20).
// Set ZEKV510_HOME to a scratch folder.
#include "BenchStats.h"
#include "bench/common/EditorDbCopy.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/compilerun/WorkingTables.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/scenariowindow/frmMain.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// This also sets the link count: each condition table gets kRows - 1 = 199 operator links.
constexpr int kRows = 200;

// Inserts all rows in one transaction. The ID runs on across the six tables, so TMP_TRIGGER gets
// 1..200, TMP_TRIGGERSTOP 201..400 and TMP_COND_OK 401..600.
void fill(DbConnection &db)
{
    const QStringList elementTables = {QStringLiteral("TMP_TRIGGER"),  QStringLiteral("TMP_TRIGGERSTOP"),
                                       QStringLiteral("TMP_COND_OK"),  QStringLiteral("TMP_COND_KO"),
                                       QStringLiteral("TMP_STEP_ACT"), QStringLiteral("TMP_STEP_ACT_ELSE")};
    // Resources are read once and reused in turn by i % size, so ANA_RES_COSA must hold at least
    // one row.
    const RowSet resources = db.query(QStringLiteral("SELECT ID_RES_COSA FROM ANA_RES_COSA"));
    db.beginTransaction();
    int id = 1;
    for (const QString &table : elementTables) {
        const bool actions = table == QLatin1String("TMP_STEP_ACT");
        for (int i = 1; i <= kRows; ++i, ++id) {
            const QVariant res = resources.rows.at(i % resources.rows.size()).at(0);
            // In TMP_STEP_ACT, odd rows get a two-line text. Every other row gets "Element i"
            // unless i is a multiple of 3, which leaves the text empty. For example, i = 3 in
            // TMP_STEP_ACT gives "Step 3…", while i = 3 in TMP_TRIGGER gives an empty text.
            const QString descri = actions && i % 2
                                       ? QStringLiteral("Step %1\r\nOn§now").arg(i)
                                       : (i % 3 ? QStringLiteral("Element %1").arg(i) : QString());
            db.execute(QStringLiteral("INSERT INTO %1 (ID, ORDINE, ID_OBJ, CHI_KEY, COSA_KEY, DOVE_KEY, "
                                      "ID_RES_COSA, DESCRI) VALUES (?, ?, 1, '1', '1', '1', ?, ?)")
                           .arg(table),
                       {id, i, res, descri});
            if (table == QLatin1String("TMP_COND_OK") || table == QLatin1String("TMP_COND_KO")) {
                // Each condition row from the second on is linked to the row before it (ID1 = id -
                // 1, ID2 = id). ID_OPE alternates: i = 2 gives 1 and i = 3 gives 2.
                if (i > 1)
                    db.execute(QStringLiteral("INSERT INTO %1 (ID_OPE, ID1, ID2) VALUES (?, ?, ?)")
                                   .arg(table == QLatin1String("TMP_COND_OK") ? QStringLiteral("TMP_OPE_OK")
                                                                              : QStringLiteral("TMP_OPE_KO")),
                               {1 + i % 2, id - 1, id});
            }
        }
    }
    // Runs after the inserts, so it covers all 200 action rows.
    db.execute(QStringLiteral("UPDATE TMP_STEP_ACT SET REPEAT = 1, RESTART = 1"));
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir dir;
    g().cnn = openEditorDbCopy(dir, QStringLiteral(KV_DAT_DIR "/VELMARENG.db"));
    if (!g().cnn)
        return 1;
    g().pictureFolder = QStringLiteral(KV_DAT_DIR "/res");
    // Every working table is emptied before filling, so the new IDs starting at 1 cannot clash
    // with rows left in the copied database.
    for (const QString &t : WorkingTables::blockOrder())
        g().cnn->execute(QStringLiteral("DELETE FROM %1").arg(t));
    Labels::fillMessages();
    MsgBox::setTestMode(true);
    QDir().mkpath(EditorPaths::workFolder());

    frmMain *w = ScenarioWindowHost::load();
    fill(*g().cnn);
    const QString rsx = dir.filePath(QStringLiteral("bench.rsx"));
    auto scenario = std::make_shared<Scenario>();
    scenario->FullPath = rsx;
    scenario->FileName = QStringLiteral("bench");
    g().collezione->scenari()->Add(QString(), scenario);
    QByteArray bytes;
    QString err;
    QFile file(rsx);
    // The scenario file is built from the filled tables and written before any timing, so every
    // timed LoadPrj reads the same file.
    if (!ScenarioDocument::instance().buildScenarioFile(rsx, bytes, err) ||
        !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "scenario file not written: %s\n", qPrintable(err));
        return 1;
    }
    file.close();

    std::printf("%d rows per element table, %d iterations\n", kRows, iterations);
    report("PresetApp", measure(iterations, [w] { w->PresetApp(); }));
    bool read = true;
    report("LoadPrj (reads and redraws)",
           measure(iterations, [w, &rsx, &read] { read = w->LoadPrj(rsx) && read; }));
    // Taken while the window still exists, because unload below disposes of it. It looks at the
    // state left by the last LoadPrj.
    const bool drawn = w->imgTrigger(1)->Tag == QLatin1String("1") && w->imgRightACT->isVisibleTo(w);
    // The window and connection are released before the result is reported, so both paths out of
    // main leave them closed.
    ScenarioWindowHost::unload();
    g().cnn.reset();
    if (!read || !drawn) {
        std::fprintf(stderr, "the scenario was not read or not drawn\n");
        return 1;
    }
    return 0;
}
