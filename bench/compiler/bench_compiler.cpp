// Measures compiling 100 maximal scenarios: each with 20 start triggers, 20 stop triggers, 20
// conditions that must hold (time windows with dates, times and weekdays, device states and
// thresholds, joined by AND and OR in turn) and 50 actions, on a copy of the English editor
// database. Before each compile the working tables are filled afresh, as the editor does when
// it loads a scenario; only the Compile calls are timed.
//
// Usage: bench_compiler [scenarios [database]]   (default 100 and the build's VELMARENG.db).
// Set ZEKV510_HOME to a scratch folder.
#include "compiler/RCompiler.h"
#include "bench/common/EditorDbCopy.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Builds one "?" per column name, so names A, B and C give "INSERT INTO t (A,B,C) VALUES (?,?,?)".
// `values` must hold one value per name, in the same order.
void insert(DbConnection &db, const QString &table, const QStringList &names, const QVariantList &values)
{
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')),
               values);
}

// CHI_KEY is always 9001, and the what and where numbers go in as text. Each element therefore
// points at the ANA_CHI, ANA_COSA and ANA_DOVE rows that main adds to the copy.
void element(DbConnection &db, const QString &table, int id, int order, int object, int what, int where,
             const QVariant &option = QVariant(), int p1 = 0, int p2 = 0, int p3 = 0)
{
    insert(db, table,
           {"ID", "ORDINE", "ID_OBJ", "CHI_KEY", "COSA_KEY", "DOVE_KEY", "KEY_OPT", "PARAM_1", "PARAM_2",
            "PARAM_3"},
           {id, order, object, QStringLiteral("9001"), QString::number(what), QString::number(where), option,
            p1, p2, p3});
}

void fillScenario(DbConnection &db, int n)
{
    // The five working tables are emptied first, so no row of the previous scenario is left
    // behind. All the inserts then share one transaction.
    for (const char *t : {"TMP_TRIGGER", "TMP_TRIGGERSTOP", "TMP_COND_OK", "TMP_STEP_ACT", "TMP_OPE_OK"})
        db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    db.beginTransaction();
    // Ids run on across tables. Start and stop triggers take 1 to 40 in turn, conditions 41 to 60
    // and actions 61 to 110.
    int id = 1;
    for (int i = 1; i <= 20; ++i) {
        // Odd triggers use object 1 with no option; even ones use object 23 with a time window in
        // KEY_OPT.
        element(db, QStringLiteral("TMP_TRIGGER"), id++, i, i % 2 ? 1 : 23, 9101, 9201,
                i % 2 ? QVariant()
                      : QVariant(QStringLiteral("ORAFROM=0830|ORATO=-1|SETT=7F|DATAFROM=150607|DATATO=-1|")));
        // 9201 + i % 3 cycles through 9201, 9202 and 9203, the three places that main inserts.
        element(db, QStringLiteral("TMP_TRIGGERSTOP"), id++, i, 1, 9102, 9201 + i % 3);
    }
    int previous = 0;
    for (int i = 1; i <= 20; ++i) {
        const int cid = id++;
        switch (i % 3) {
        case 0:
            // The weekday field changes with the scenario: (n + i) % 126 + 1, written as two
            // uppercase hex digits, lies between "01" and "7E". For n = 5 and i = 12 it is 18,
            // written "12".
            element(db, QStringLiteral("TMP_COND_OK"), cid, i, 23, 9101, 9201,
                    QStringLiteral("ORAFROM=0800|ORATO=1200|SETT=%1|DATAFROM=01062007|DATATO=30062007")
                        .arg(QStringLiteral("%1").arg((n + i) % 126 + 1, 2, 16, QLatin1Char('0')).toUpper()));
            break;
        case 1:
            // i % 3 is 1 here, so the place is always 9202.
            element(db, QStringLiteral("TMP_COND_OK"), cid, i, 1, 9101, 9201 + i % 3);
            break;
        default:
            // The third parameter, i * 7 - 60, goes from -46 at i = 2 to 80 at i = 20.
            element(db, QStringLiteral("TMP_COND_OK"), cid, i, 38, 9101, 9202, QVariant(), 3, 1 + i % 4,
                    i * 7 - 60);
            break;
        }
        // Each condition after the first is linked to the one before it, giving 19 links. ID_OPE
        // is 2 for odd i and 1 for even i.
        if (previous)
            insert(db, QStringLiteral("TMP_OPE_OK"), {"ID_OPE", "ID1", "ID2"}, {1 + i % 2, previous, cid});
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
    // A non-numeric count reads as 0 through atoi and is raised to 1.
    const int scenarios = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QTemporaryDir dir;
    const QString source =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(KV_DAT_DIR "/VELMARENG.db");
    const std::unique_ptr<DbConnection> opened = openEditorDbCopy(dir, source);
    if (!opened)
        return 1;
    DbConnection &db = *opened;
    // These rows supply the keys 9001, 9101 to 9102 and 9201 to 9203 that element writes; they go
    // into the private copy only.
    db.execute(
        QStringLiteral("INSERT INTO ANA_CHI (ID_CHI, DESCRI_CHI, OPEN_CHI) VALUES (9001, 'Light', '1')"));
    db.execute(
        QStringLiteral("INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA) VALUES (9101, 'On', '1'), "
                       "(9102, 'Off', '0')"));
    db.execute(
        QStringLiteral("INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE) VALUES (9201, 'a', '21'), "
                       "(9202, 'b', '5'), (9203, 'c', '12')"));

    qint64 compileNs = 0;
    qint64 bytes = 0;
    for (int n = 0; n < scenarios; ++n) {
        fillScenario(db, n);
        // A new compiler is made for each scenario, and filling the tables stays outside the timed
        // span.
        RCompiler compiler;
        QString error;
        const QString path = dir.filePath(QStringLiteral("scen%1.spt").arg(n));
        QElapsedTimer t;
        t.start();
        const bool ok = compiler.Compile(db, path, QStringLiteral("Scenario %1").arg(n), error);
        compileNs += t.nsecsElapsed();
        // The first failed compile ends the run with status 1, before any report.
        if (!ok) {
            std::fprintf(stderr, "compile %d failed: %s\n", n, qPrintable(error));
            return 1;
        }
        // The script sizes are summed for the report line.
        bytes += QFile(path).size();
    }
    std::printf("%d maximal scenarios compiled in %.1f ms (%.2f ms each), %lld script bytes\n", scenarios,
                compileNs / 1e6, compileNs / 1e6 / scenarios, static_cast<long long>(bytes));
    return 0;
}
