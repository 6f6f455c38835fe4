/*
 * Checks the built language databases and the generator parts they come from. The language codes
 * and the data folder come from the macros KV_EDITOR_LANGUAGES and KV_DAT_DIR. Tests that only
 * read open the built files read-only, and tests that write work on a copy in a temporary folder.
 * statements lists SQL with fixed values. everyQuotedStatementRuns runs all of it against each
 * language, after fillWorkingTables has put a small scenario into the working tables. The other
 * slots check labels, texts, catalogue ids, time windows, pictures, the GIF writer, script
 * splitting and recordset blocks.
 */
#include "editor/dat/generator/GifWriter.h"
#include "editor/dat/generator/SqlScript.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/RecordsetXml.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The codes are separated by single spaces, so "ENG ITA" gives two codes.
QStringList languages()
{
    return QString::fromUtf8(KV_EDITOR_LANGUAGES).split(QLatin1Char(' '));
}

QString datDir()
{
    // decodeName turns the path's bytes into a QString using the local file name encoding.
    return QFile::decodeName(KV_DAT_DIR);
}

QString databasePath(const QString &code)
{
    // "ENG" gives "VELMARENG.db" inside the data folder.
    return QDir(datDir()).filePath(QStringLiteral("VELMAR%1.db").arg(code));
}

// Why a database does not open, or nothing when it does.
QString openFailure(DbConnection &db, const QString &path,
                    DbConnection::Mode mode = DbConnection::Mode::ReadWrite)
{
    // An open failure becomes its description. The caller can then report it with QVERIFY2 instead
    // of letting the exception leave the test slot.
    try {
        db.open(path, mode);
        return QString();
    } catch (const AppError &e) {
        return e.description();
    }
}

// A database that does not open fails the row with the reason, and the other rows still run.
#define OPEN_DB(db, ...)                                                                                     \
    do {                                                                                                     \
        const QString failure_ = openFailure(db, __VA_ARGS__);                                               \
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));                                                  \
    } while (false)

// The element tables of the scenario being edited, and the operator links.
const char *const kElementTables[] = {"TMP_TRIGGER", "TMP_TRIGGERSTOP", "TMP_COND_OK",
                                      "TMP_COND_KO", "TMP_STEP_ACT",    "TMP_STEP_ACT_ELSE"};

// A small scenario in the working tables, so that the statements over them have rows to find:
// a light-point trigger, three if conditions linked by AND and OR, a not-if condition pair,
// an old-style dimmer action of object 1 and an else action.
void fillWorkingTables(DbConnection &db)
{
    // One statement serves every element table because they all share these sixteen columns.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (ID, ORDINE, ID_OBJ, DESCRI, IMG, CHI_KEY, COSA_KEY, DOVE_KEY, "
                       "ID_RES_COSA, PARAM_1, PARAM_2, PARAM_3, LEVEL_KEY, ADD_INT, KEY_OPT, CUSTOM) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // row fills the first nine columns and uses id for both ID and ORDINE. tail supplies the
    // remaining seven: PARAM_1 to PARAM_3, LEVEL_KEY, ADD_INT, KEY_OPT and CUSTOM.
    const auto row = [&](const char *table, int id, int obj, const char *chi, const char *cosa,
                         const char *dove, int res, const QVariantList &tail) {
        QVariantList v{id,
                       id,
                       obj,
                       QStringLiteral("element %1").arg(id),
                       QStringLiteral("noimg.gif"),
                       QString::fromLatin1(chi),
                       QString::fromLatin1(cosa),
                       QString::fromLatin1(dove),
                       res};
        v.append(tail);
        db.execute(insert.arg(QString::fromLatin1(table)), v);
    };
    // All parameters are zero, there is no key and CUSTOM is false.
    const QVariantList plain{0, 0, 0, 0, 0, QVariant(), false};
    row("TMP_TRIGGER", 1, 1, "1", "2", "11", 2, plain);
    // A time-of-day trigger for object 8, with the key stored as "07-30-00" and CUSTOM set. This
    // is the form the working-table tests read back.
    row("TMP_TRIGGER", 2, 8, "8", "801", "0", 23, {0, 0, 0, 0, 0, QStringLiteral("07-30-00"), true});
    // A stop trigger with LEVEL_KEY 2 and ADD_INT 23, so the level join of the print sections has
    // a row to match.
    row("TMP_TRIGGERSTOP", 1, 30, "2", "302", "12", 7, {0, 0, 0, 2, 23, QVariant(), false});
    row("TMP_COND_OK", 1, 42, "1", "261", "12", 3, plain);
    // An if condition with PARAM_1 3, PARAM_2 2 and PARAM_3 215.
    row("TMP_COND_OK", 2, 38, "4", "381", "203", 12, {3, 2, 215, 0, 0, QVariant(), false});
    // A time window condition for object 23. Its key lists the window's parts separated by bars,
    // each written as name=value.
    row("TMP_COND_OK", 3, 23, "8", "231", "0", 101,
        {0, 0, 0, 0, 0, QStringLiteral("ORAFROM=0800|ORATO=1230|SETT=01|DATAFROM=-1|DATATO=-1|"), true});
    row("TMP_COND_KO", 1, 39, "7", "391", "501", 18, plain);
    row("TMP_COND_KO", 2, 41, "5", "258", "0", 14, plain);
    row("TMP_STEP_ACT", 1, 1, "1", "5", "13", 3, plain);
    row("TMP_STEP_ACT", 2, 37, "4", "237", "205", 11, {215, 0, 0, 0, 0, QVariant(), false});
    row("TMP_STEP_ACT_ELSE", 1, 24, "6", "271", "402", 16, plain);
    // Operator 1 joins conditions 1 and 2 and operator 2 joins 2 and 3. catalogueIdsKeepTheirRoles
    // shows these operators are "&" and "|".
    db.execute(QStringLiteral("INSERT INTO TMP_OPE_OK (ID_OPE, ID1, ID2) VALUES (1, 1, 2), (2, 2, 3)"));
    db.execute(QStringLiteral("INSERT INTO TMP_OPE_KO (ID_OPE, ID1, ID2) VALUES (2, 1, 2)"));
}

struct Statement
{
    const char *name;
    QString sql;
    // A SELECT marked this way fails the row when it returns nothing. Other statements only have
    // to run.
    bool needsRows; // a select over the catalogue that must find rows for the ids it names
};

// The print file's section query: T the working table, J the join of the section.
QString printSection(const QString &t, const QString &j)
{
    // T and J are placeholders that are replaced as text. For t = "TMP_TRIGGER" and j = "INNER
    // JOIN" the FROM clause begins "(ANA_DOVE INNER JOIN (ANA_COSA INNER JOIN ((ANA_CHI INNER JOIN
    // TMP_TRIGGER ON". Each replace changes every match of its pattern in one step, so later
    // patterns never match text produced by earlier ones.
    return QStringLiteral(
               "SELECT ANA_CHI.DESCRI_CHI, ANA_OGGETTI.DESCRI_OBJ, ANA_COSA.DESCRI_COSA, "
               "ANA_DOVE.DESCRI_DOVE, ANA_RULE_OPEN_EXT.DESCRI, ANA_RULE_OPEN_EXT.LEVEL_OPEN, T.* FROM "
               "(ANA_DOVE J (ANA_COSA J ((ANA_CHI INNER JOIN T ON ANA_CHI.ID_CHI = T.CHI_KEY) INNER JOIN "
               "ANA_OGGETTI ON T.ID_OBJ = ANA_OGGETTI.ID_OBJ) ON ANA_COSA.ID_COSA = T.COSA_KEY) ON "
               "ANA_DOVE.ID_DOVE = T.DOVE_KEY) LEFT JOIN ANA_RULE_OPEN_EXT ON T.LEVEL_KEY = "
               "ANA_RULE_OPEN_EXT.ID_OPEN_EXT ORDER BY T.ORDINE ASC")
        .replace(QLatin1String("T.*"), t + QStringLiteral(".*"))
        .replace(QLatin1String(" T "), QLatin1Char(' ') + t + QLatin1Char(' '))
        .replace(QLatin1String("T.CHI_KEY"), t + QStringLiteral(".CHI_KEY"))
        .replace(QLatin1String("T.ID_OBJ"), t + QStringLiteral(".ID_OBJ"))
        .replace(QLatin1String("T.COSA_KEY"), t + QStringLiteral(".COSA_KEY"))
        .replace(QLatin1String("T.DOVE_KEY"), t + QStringLiteral(".DOVE_KEY"))
        .replace(QLatin1String("T.LEVEL_KEY"), t + QStringLiteral(".LEVEL_KEY"))
        .replace(QLatin1String("T.ORDINE"), t + QStringLiteral(".ORDINE"))
        .replace(QLatin1String(" J "), QLatin1Char(' ') + j + QLatin1Char(' '));
}

// The WHO entries offered for an object in an area. The ids are formatted directly into the text.
QString whoQuery(int obj, int area)
{
    return QStringLiteral(
               "SELECT ASS_OBJ_CHI.ID_OBJ, ANA_CHI.ID_CHI, ANA_CHI.DESCRI_CHI FROM ANA_CHI INNER JOIN "
               "ASS_OBJ_CHI ON ANA_CHI.ID_CHI = ASS_OBJ_CHI.ID_CHI WHERE ASS_OBJ_CHI.ID_OBJ=%1 AND "
               "ASS_OBJ_CHI.ID_AREA=%2")
        .arg(obj)
        .arg(area);
}

// The family row of one object. There is one row when the object names an existing family.
QString familyQuery(int obj)
{
    return QStringLiteral(
               "SELECT ANA_FAMIGLIA.* FROM ANA_FAMIGLIA INNER JOIN ANA_OGGETTI ON ANA_FAMIGLIA.ID_FAMIGLIA "
               "= ANA_OGGETTI.ID_FAMIGLIA WHERE ANA_OGGETTI.ID_OBJ=%1")
        .arg(obj);
}

// The WHAT list of an object in an area, in the order the association table gives.
QString whatQuery(int obj, int area)
{
    return QStringLiteral("SELECT ASS_OBJ_COSA.ID_OBJ, ASS_OBJ_COSA.ID_COSA, ANA_COSA.DESCRI_COSA, "
                          "ANA_COSA.OPEN_COSA,ANA_COSA.ID_RES_COSA FROM ANA_COSA INNER JOIN ASS_OBJ_COSA ON "
                          "ANA_COSA.ID_COSA = ASS_OBJ_COSA.ID_COSA Where ASS_OBJ_COSA.ID_OBJ = %1 AND "
                          "ASS_OBJ_COSA.ID_AREA=%2 ORDER BY ASS_OBJ_COSA.ORDINE;")
        .arg(obj)
        .arg(area);
}

// The WHERE list of an object in an area, including the GESTIONE_CUSTOM flag the step dialog
// reads.
QString whereQuery(int obj, int area)
{
    return QStringLiteral(
               "SELECT ASS_OBJ_DOVE.ID_OBJ, ASS_OBJ_DOVE.ID_DOVE, ANA_DOVE.DESCRI_DOVE, "
               "ANA_DOVE.OPEN_DOVE,ASS_OBJ_DOVE.GESTIONE_CUSTOM FROM ANA_DOVE INNER JOIN ASS_OBJ_DOVE ON "
               "ANA_DOVE.ID_DOVE = ASS_OBJ_DOVE.ID_DOVE Where ASS_OBJ_DOVE.ID_OBJ = %1 AND "
               "ASS_OBJ_DOVE.ID_AREA=%2 ORDER BY ASS_OBJ_DOVE.ORDINE;")
        .arg(obj)
        .arg(area);
}

// The same WHERE list, minus the values that ANA_NOT_COSA_DOVE excludes for this object and WHAT.
// The left join leaves NOT_ID_DOVE null for every WHERE that is kept.
QString whereForWhatQuery(int obj, int area, int what)
{
    return QStringLiteral(
               "SELECT ASS_OBJ_DOVE.ID_OBJ, ASS_OBJ_DOVE.ID_DOVE, ANA_DOVE.DESCRI_DOVE, "
               "ANA_DOVE.OPEN_DOVE,ASS_OBJ_DOVE.GESTIONE_CUSTOM FROM (ANA_DOVE INNER JOIN ASS_OBJ_DOVE ON "
               "ANA_DOVE.ID_DOVE = ASS_OBJ_DOVE.ID_DOVE) LEFT JOIN ( SELECT ANA_NOT_COSA_DOVE.ID_DOVE AS "
               "NOT_ID_DOVE From ANA_NOT_COSA_DOVE Where (((ANA_NOT_COSA_DOVE.ID_OBJ) = %1) And "
               "((ANA_NOT_COSA_DOVE.ID_COSA) = %3)) ) NOT_ID_DOVE ON ANA_DOVE.ID_DOVE = "
               "NOT_ID_DOVE.NOT_ID_DOVE Where (((ASS_OBJ_DOVE.ID_OBJ) = %1) And ((ASS_OBJ_DOVE.ID_AREA) = "
               "%2) And ((NOT_ID_DOVE.NOT_ID_DOVE) Is Null)) ORDER BY ASS_OBJ_DOVE.ORDINE;")
        .arg(obj)
        .arg(area)
        .arg(what);
}

// Counts the WHERE values of the object in the area that have extended level rules. Being a COUNT,
// it always returns exactly one row.
QString ruleCountQuery(int obj, int area)
{
    return QStringLiteral(
               "SELECT Count([ASS_RULE_OPEN_DOVE].[ID_DOVE]) AS NUM_OPEN_EXT FROM (ANA_DOVE INNER JOIN "
               "ASS_RULE_OPEN_DOVE ON ANA_DOVE.ID_DOVE = ASS_RULE_OPEN_DOVE.ID_DOVE) INNER JOIN ASS_OBJ_DOVE "
               "ON ANA_DOVE.ID_DOVE = ASS_OBJ_DOVE.ID_DOVE WHERE (((ASS_OBJ_DOVE.ID_OBJ)=%1 ) AND "
               "((ASS_OBJ_DOVE.ID_AREA)=%2 ));")
        .arg(obj)
        .arg(area);
}

// The level rules of one WHERE value, ordered by LEVEL_OPEN.
QString levelQuery(int dove)
{
    return QStringLiteral(
               "SELECT ANA_RULE_OPEN_EXT.* FROM ASS_RULE_OPEN_DOVE INNER JOIN ANA_RULE_OPEN_EXT ON "
               "ASS_RULE_OPEN_DOVE.ID_OPEN_EXT = ANA_RULE_OPEN_EXT.ID_OPEN_EXT WHERE "
               "(((ASS_RULE_OPEN_DOVE.ID_DOVE)=%1)) ORDER BY ANA_RULE_OPEN_EXT.LEVEL_OPEN ")
        .arg(dove);
}

// The hour flags are set independently. The week and date flags are each set as a complementary
// pair: allWeek true gives TUTTA_SETT TRUE and PIANO_SETT FALSE. Three hour choices, two week
// choices and two date choices give twelve combinations.
QString timeResourceQuery(bool single, bool band, bool allWeek, bool always)
{
    const auto b = [](bool v) { return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    return QStringLiteral("SELECT * FROM ASS_RES_TIME WHERE  (ORA_SINGOLA = %1 AND FASCIA_ORA=%2)  "
                          " AND (TUTTA_SETT = %3 AND PIANO_SETT=%4)  AND (SEMPRE = %5 AND DADATA_ADATA=%6) ")
        .arg(b(single), b(band), b(allWeek), b(!allWeek), b(always), b(!always));
}

// Every statement the editor and the compiler run, with the values the code puts in. "DELETE *
// FROM" becomes "DELETE FROM" (SQLite has no "*" there); nothing else is changed.
QList<Statement> statements()
{
    // The statements run in this order on a single connection, so later ones see earlier writes.
    // "new row" inserts ID 9, "row for update" reads it back and "delete row" removes it.
    QList<Statement> s;
    // Compiler.
    s.append({"count items", QStringLiteral("SELECT COUNT(*) AS NUMITEM FROM TMP_STEP_ACT"), false});
    s.append({"labels", QStringLiteral("SELECT * FROM ANA_LABELS"), true});
    s.append({"conditions in order", QStringLiteral("SELECT * FROM TMP_COND_OK ORDER BY ORDINE"), false});
    s.append({"field WHO", QStringLiteral("SELECT * FROM ANA_CHI WHERE ID_CHI=1"), true});
    s.append({"field WHAT", QStringLiteral("SELECT * FROM ANA_COSA WHERE ID_COSA=261"), true});
    s.append({"field WHERE 0", QStringLiteral("SELECT * FROM ANA_DOVE WHERE ID_DOVE=0"), true});
    s.append({"elements in order", QStringLiteral("SELECT * from TMP_STEP_ACT ORDER BY ORDINE"), false});
    s.append({"frame template act",
              QStringLiteral(
                  "SELECT * FROM ANA_OPEN_RULE_COMPILE WHERE ID_OBJ=43 AND ID_COSA=265 AND ACT_AREA=true"),
              true});
    s.append(
        {"frame template cond",
         QStringLiteral(
             "SELECT * FROM ANA_OPEN_RULE_COMPILE WHERE ID_OBJ=43 AND ID_COSA=264 AND COND_OK_AREA=true"),
         true});
    s.append({"frame template timed",
              QStringLiteral(
                  "SELECT * FROM ANA_OPEN_RULE_COMPILE WHERE ID_OBJ=48 AND ID_COSA=480 AND ACT_AREA=true"),
              true});
    // Not required to find rows: the start trigger of object 1 and WHAT 2 may have no template.
    s.append({"frame template start",
              QStringLiteral("SELECT * FROM ANA_OPEN_RULE_COMPILE WHERE ID_OBJ=1 AND ID_COSA=2 AND "
                             "TRIGGER_START_AREA=true"),
              false});
    s.append(
        {"level extension", QStringLiteral("SELECT * FROM ANA_RULE_OPEN_EXT WHERE ID_OPEN_EXT =2"), true});
    s.append({"start triggers", QStringLiteral("SELECT TMP_TRIGGER.* from TMP_TRIGGER"), false});
    s.append({"stop triggers", QStringLiteral("SELECT TMP_TRIGGERSTOP.* from TMP_TRIGGERSTOP"), false});
    s.append({"operator function",
              QStringLiteral(
                  "SELECT TMP_OPE_OK.ID1, TMP_OPE_OK.ID2, ANA_OPERATORE.FUNCT_OPE FROM TMP_OPE_OK INNER "
                  "JOIN ANA_OPERATORE ON TMP_OPE_OK.ID_OPE = ANA_OPERATORE.ID_OPE WHERE TMP_OPE_OK.ID1=1 "
                  "AND TMP_OPE_OK.ID2=2"),
              false});
    s.append({"only or", QStringLiteral("SELECT * FROM TMP_OPE_OK WHERE ID_OPE <> 2"), false});
    s.append({"repeat restart", QStringLiteral("SELECT * FROM TMP_STEP_ACT"), false});
    // Editor start-up.
    s.append({"db config", QStringLiteral("SELECT * FROM DB_CONFIG"), true});
    // Working tables and the scenario window.
    s.append({"WHAT description", QStringLiteral("SELECT * FROM ANA_COSA WHERE ID_COSA=236"), true});
    s.append(
        {"picture of a resource", QStringLiteral("SELECT * FROM ANA_RES_COSA WHERE ID_RES_COSA= 3"), true});
    s.append({"existing row", QStringLiteral("SELECT * FROM TMP_TRIGGER WHERE ID= 1"), false});
    // Gives the largest ID and ORDINE, from which the next free numbers of a new row are derived.
    s.append({"next id",
              QStringLiteral("SELECT MAX(ID) AS MAXID , MAX(ORDINE) AS MAXORDINE FROM TMP_TRIGGER"), false});
    s.append({"new row", QStringLiteral("INSERT INTO TMP_TRIGGER (ID,ORDINE) VALUES(9,9)"), false});
    s.append({"row for update", QStringLiteral("SELECT * FROM TMP_TRIGGER WHERE ID=9"), false});
    // The last condition before the one with ID 2, found by the highest ORDINE.
    s.append({"last condition",
              QStringLiteral("SELECT * FROM TMP_COND_OK WHERE ID<> 2 ORDER BY ORDINE DESC "), false});
    s.append({"new link", QStringLiteral("INSERT INTO TMP_OPE_OK (ID_OPE,ID1,ID2) VALUES(1,3,4)"), false});
    s.append({"delete row", QStringLiteral("DELETE FROM TMP_TRIGGER WHERE ID=9"), false});
    s.append({"delete links of a row", QStringLiteral("DELETE FROM TMP_OPE_OK WHERE ID1=4 OR ID2=4"), false});
    s.append(
        {"delete link", QStringLiteral("DELETE FROM TMP_OPE_OK WHERE ID_OPE=1 AND ID1=3 AND ID2=4"), false});
    s.append({"count rows", QStringLiteral("SELECT COUNT(*) AS MYMAX FROM TMP_TRIGGER"), false});
    // Nine updates, one for each WHAT from 3 to 11, the same ones that
    // oldDimmerStepsBecomeObject42 runs.
    for (int n = 3; n <= 11; ++n)
        s.append({"old action objects",
                  QStringLiteral("UPDATE TMP_STEP_ACT SET ID_OBJ= 42 WHERE ID_OBJ=1 AND COSA_KEY=%1").arg(n),
                  false});
    // Palettes.
    s.append(
        {"families", QStringLiteral("SELECT * FROM ANA_FAMIGLIA WHERE ATTIVA = TRUE ORDER BY ORDINE"), true});
    // Families 1 to 8 must each have objects.
    for (int f = 1; f <= 8; ++f)
        s.append({"objects of a family",
                  QStringLiteral("SELECT * FROM ANA_OGGETTI WHERE ID_FAMIGLIA = %1 ORDER BY ORDINE").arg(f),
                  true});
    s.append({"operators", QStringLiteral("SELECT * FROM ANA_OPERATORE ORDER BY ORDINE"), true});
    s.append({"object areas", QStringLiteral("SELECT * FROM ASS_OBJ_AREE WHERE ID_OBJ=8"), true});
    s.append({"resource pictures",
              QStringLiteral("SELECT ANA_RES_COSA.ID_RES_COSA, ANA_RES_COSA.IMG FROM ANA_RES_COSA"), true});
    s.append({"object pictures", QStringLiteral("SELECT * FROM ANA_OGGETTI"), true});
    s.append({"family pictures", QStringLiteral("SELECT * FROM ANA_FAMIGLIA"), true});
    // One ordered read for each element table.
    for (const char *t : kElementTables)
        s.append({"area rows", QStringLiteral("SELECT * FROM %1 ORDER BY ORDINE").arg(QString::fromLatin1(t)),
                  false});
    s.append({"if operator icon",
              QStringLiteral(
                  "SELECT ANA_OPERATORE.* FROM TMP_OPE_OK INNER JOIN ANA_OPERATORE ON TMP_OPE_OK.ID_OPE = "
                  "ANA_OPERATORE.ID_OPE WHERE TMP_OPE_OK.ID1=1 AND TMP_OPE_OK.ID2=2"),
              false});
    s.append({"not-if operator icon",
              QStringLiteral(
                  "SELECT ANA_OPERATORE.* FROM TMP_OPE_KO INNER JOIN ANA_OPERATORE ON TMP_OPE_KO.ID_OPE = "
                  "ANA_OPERATORE.ID_OPE WHERE TMP_OPE_KO.ID1=1 AND TMP_OPE_KO.ID2=2"),
              false});
    // Reordering, element editing.
    s.append(
        {"unlink moved condition", QStringLiteral("DELETE FROM TMP_OPE_OK WHERE ID1=3 OR ID2=3"), false});
    // Links that pointed at the moved condition 3 are repointed to condition 2.
    s.append({"relink moved condition", QStringLiteral("UPDATE TMP_OPE_OK SET ID2=2 WHERE ID2=3"), false});
    s.append({"trigger row", QStringLiteral("SELECT * FROM TMP_TRIGGER WHERE ID=1"), false});
    s.append({"condition row", QStringLiteral("SELECT * FROM TMP_COND_OK WHERE ID=1"), false});
    s.append(
        {"change operator", QStringLiteral("UPDATE TMP_OPE_OK SET ID_OPE=2 WHERE ID1=1 AND ID2=2"), false});
    s.append({"typed WHERE number", QStringLiteral("SELECT * FROM ANA_DOVE WHERE OPEN_DOVE='2005'"), true});
    s.append({"action row", QStringLiteral("SELECT * FROM TMP_STEP_ACT WHERE ID=1"), false});
    s.append({"WHERE of a typed number", QStringLiteral("SELECT * FROM ANA_DOVE WHERE ID_DOVE=2005"), true});
    // Step dialog and time dialogs.
    s.append({"WHO of object in area", whoQuery(26, 3), true});
    s.append({"family of object", familyQuery(26), true});
    s.append({"WHAT of object in area", whatQuery(26, 3), true});
    s.append({"WHERE without WHAT", whereQuery(26, 3), true});
    s.append({"WHERE for a WHAT", whereForWhatQuery(26, 3, 155), true});
    s.append({"count of extended rules", ruleCountQuery(26, 3), true});
    s.append({"levels of a WHERE", levelQuery(11), true});
    s.append({"level rule", QStringLiteral("SELECT * FROM ANA_RULE_OPEN_EXT WHERE ID_OPEN_EXT=4"), true});
    s.append({"WHO of object",
              QStringLiteral(
                  "SELECT ASS_OBJ_CHI.ID_OBJ, ANA_CHI.ID_CHI, ANA_CHI.DESCRI_CHI FROM ANA_CHI INNER JOIN "
                  "ASS_OBJ_CHI ON ANA_CHI.ID_CHI = ASS_OBJ_CHI.ID_CHI WHERE ASS_OBJ_CHI.ID_OBJ=23"),
              true});
    s.append({"WHAT of the time object", whatQuery(23, 4), true});
    s.append({"time window picture", timeResourceQuery(true, false, false, false), true});
    s.append({"WHAT row", QStringLiteral("SELECT * FROM ANA_COSA WHERE ID_COSA=258"), true});
    s.append({"WHERE row", QStringLiteral("SELECT * FROM ANA_DOVE WHERE ID_DOVE=55"), true});
    s.append({"level rule row", QStringLiteral("SELECT * FROM ANA_RULE_OPEN_EXT WHERE ID_OPEN_EXT=2"), true});
    s.append({"set point WHAT", QStringLiteral("SELECT * FROM ANA_COSA WHERE ID_COSA=237"), true});
    // Print file.
    s.append({"print start triggers",
              printSection(QStringLiteral("TMP_TRIGGER"), QStringLiteral("INNER JOIN")), false});
    s.append({"print stop triggers",
              printSection(QStringLiteral("TMP_TRIGGERSTOP"), QStringLiteral("INNER JOIN")), false});
    s.append({"print conditions", printSection(QStringLiteral("TMP_COND_OK"), QStringLiteral("RIGHT JOIN")),
              false});
    s.append(
        {"print actions", printSection(QStringLiteral("TMP_STEP_ACT"), QStringLiteral("RIGHT JOIN")), false});
    s.append({"operator after a condition", QStringLiteral("SELECT * FROM TMP_OPE_OK WHERE ID1=1"), false});
    // A new scenario empties the working tables, in this order.
    for (const char *t : {"TMP_COND_OK", "TMP_COND_KO", "TMP_OPE_OK", "TMP_OPE_KO", "TMP_TRIGGER",
                          "TMP_TRIGGERSTOP", "TMP_STEP_ACT", "TMP_STEP_ACT_ELSE"})
        s.append({"new scenario", QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)), false});
    return s;
}

// The first column of every row, as a set. Duplicate values collapse into one.
QSet<qlonglong> idSet(const DbConnection &db, const QString &sql)
{
    QSet<qlonglong> ids;
    for (const DbRow &r : db.query(sql).rows)
        ids.insert(r.at(0).toLongLong());
    return ids;
}

} // namespace

class TestEditorDb : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A writable copy of a language's database (the program folder's copy stays as built).
    QString workingCopy(const QString &code)
    {
        // The copy lives in the test's temporary folder, and an earlier copy is removed so
        // QFile::copy can write it again.
        const QString copy = m_dir.filePath(QStringLiteral("VELMAR%1.db").arg(code));
        QFile::remove(copy);
        if (!QFile::copy(databasePath(code), copy))
            return QString();
        // QFile::copy carries over the source's permissions, so they are set to owner read and
        // write for the tests that write to the copy.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

private slots:
    // A database that is not there is a failed row naming it, not the end of the run.
    void aMissingDatabaseIsAReasonNotAnAbort()
    {
        // The path has non-ASCII folder names that do not exist, so the message must name the path
        // exactly as given.
        const QString missing = m_dir.filePath(QStringLiteral("Ζωή 雪 ø/VELMARENG.db"));
        DbConnection db;
        const QString failure = openFailure(db, missing, DbConnection::Mode::ReadOnly);
        QVERIFY2(failure.contains(QLatin1String("Database file not found")), qPrintable(failure));
        QVERIFY2(failure.contains(missing), qPrintable(failure));
        QVERIFY(!db.isOpen());
    }

    void sevenDatabasesEachWithItsLanguage()
    {
        // Exactly seven codes, and each database has one DB_CONFIG row with a LINGUA name. The set
        // then proves the seven names differ.
        QCOMPARE(languages().size(), 7);
        QSet<QString> names;
        for (const QString &code : languages()) {
            DbConnection db;
            OPEN_DB(db, databasePath(code), DbConnection::Mode::ReadOnly);
            const RowSet config = db.query(QStringLiteral("SELECT * FROM DB_CONFIG"));
            QCOMPARE(config.rows.size(), 1);
            const QString name = config.value(0, QStringLiteral("LINGUA")).toString();
            QVERIFY(!name.trimmed().isEmpty());
            names.insert(name);
        }
        QCOMPARE(names.size(), 7);
    }

    void theIndependentToolOpensEveryFile()
    {
        // Without the sqlite3 program the check is skipped rather than failed.
        if (!TestSupport::hasTool(QStringLiteral("sqlite3")))
            QSKIP("sqlite3 is not installed");
        for (const QString &code : languages()) {
            // An integrity check by a separate program: it must exit with 0 and print only "ok".
            const auto r = TestSupport::runTool(
                QStringLiteral("sqlite3"), {databasePath(code), QStringLiteral("PRAGMA integrity_check;")});
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out.trimmed(), QByteArray("ok"));
        }
    }

    void labelsAreTheSameIdsEverywhereAndNeverEmpty()
    {
        QSet<qlonglong> first;
        for (const QString &code : languages()) {
            DbConnection db;
            OPEN_DB(db, databasePath(code), DbConnection::Mode::ReadOnly);
            // The label id set of each language must equal the first language's, and no text may
            // be blank.
            const RowSet labels = db.query(QStringLiteral("SELECT * FROM ANA_LABELS ORDER BY Id"));
            QSet<qlonglong> ids;
            for (const DbRow &r : labels.rows) {
                ids.insert(r.at(0).toLongLong());
                QVERIFY2(!r.at(1).toString().trimmed().isEmpty(),
                         qPrintable(QStringLiteral("%1 label %2").arg(code).arg(r.at(0).toLongLong())));
            }
            if (first.isEmpty())
                first = ids;
            QCOMPARE(ids, first);
        }
        // Every message of the editor's message list and every compiler message exists.
        for (qlonglong id = 1000; id <= 1110; ++id)
            QVERIFY(first.contains(id));
        for (qlonglong id = 1500; id <= 1560; ++id)
            QVERIFY(first.contains(id));
        for (qlonglong id : {88, 1603, 1604, 1537, 1538, 1539, 1580, 1581, 1630, 1656})
            QVERIFY(first.contains(id));
    }

    // The compile window's first and last lines put the file name right after labels 1519 and
    // 1525, as the error line does after 1526: each ends in one blank. Its summary messages
    // (16 and 17) speak of the compile, not of saving.
    void compileWindowTexts()
    {
        for (const QString &code : languages()) {
            DbConnection db;
            OPEN_DB(db, databasePath(code), DbConnection::Mode::ReadOnly);
            const auto text = [&db](int id) {
                return db.query(QStringLiteral("SELECT TESTO FROM ANA_LABELS WHERE Id = ?"), {id})
                    .value(0, "TESTO")
                    .toString();
            };
            // Each text must end in exactly one blank: "File: " passes, "File:  " and "File:" do
            // not.
            for (int id : {1519, 1525, 1526}) {
                const QString t = text(id);
                QVERIFY2(t.endsWith(QLatin1Char(' ')) && !t.endsWith(QLatin1String("  ")),
                         qPrintable(QStringLiteral("%1 %2").arg(code).arg(id)));
            }
            // Labels 1016 and 1017 must differ in every language.
            QVERIFY(text(1016) != text(1017));
            // The scenario window's "compile and run" tool has a text of its own in every language.
            QVERIFY(!text(1723).isEmpty() && text(1723) != text(15));
            if (code == QLatin1String("ENG")) {
                QCOMPARE(text(1016), QStringLiteral("Compile completed."));
                QCOMPARE(text(1017), QStringLiteral("The compile failed."));
            }
        }
    }

    void placeholdersSurviveTranslation()
    {
        for (const QString &code : languages()) {
            DbConnection db;
            OPEN_DB(db, databasePath(code), DbConnection::Mode::ReadOnly);
            // Every one of these labels must keep its "%1" after translation, and label 1580 must
            // keep both "%1" and "%2".
            for (int id : {1538, 1539, 1569, 1573, 1577, 1581, 1593, 1594, 1595, 1720, 1721, 1722}) {
                const QString text =
                    db.query(QStringLiteral("SELECT TESTO FROM ANA_LABELS WHERE Id = ?"), {id})
                        .value(0, "TESTO")
                        .toString();
                QVERIFY2(text.contains(QLatin1String("%1")),
                         qPrintable(QStringLiteral("%1 %2").arg(code).arg(id)));
            }
            const QString both = db.query(QStringLiteral("SELECT TESTO FROM ANA_LABELS WHERE Id = 1580"))
                                     .value(0, "TESTO")
                                     .toString();
            QVERIFY(both.contains(QLatin1String("%1")) && both.contains(QLatin1String("%2")));
        }
    }

    void catalogueTextsAreTranslatedAndFilled()
    {
        for (const QString &code : languages()) {
            DbConnection db;
            OPEN_DB(db, databasePath(code), DbConnection::Mode::ReadOnly);
            // Each count must be zero: no blank description and no "@" reference left unresolved.
            // The ANA_DOVE check also finds a literal "%1" that resolveTexts left in place,
            // because the escaped percent in the pattern matches only a real "%" character.
            const QStringList checks = {
                QStringLiteral(
                    "SELECT COUNT(*) FROM ANA_FAMIGLIA WHERE trim(DESCRI_FAM) = '' OR DESCRI_FAM LIKE '@%'"),
                QStringLiteral(
                    "SELECT COUNT(*) FROM ANA_OGGETTI WHERE trim(DESCRI_OBJ) = '' OR DESCRI_OBJ LIKE '@%'"),
                QStringLiteral(
                    "SELECT COUNT(*) FROM ANA_CHI WHERE trim(DESCRI_CHI) = '' OR DESCRI_CHI LIKE '@%'"),
                QStringLiteral(
                    "SELECT COUNT(*) FROM ANA_COSA WHERE trim(DESCRI_COSA) = '' OR DESCRI_COSA LIKE '@%'"),
                QStringLiteral(
                    "SELECT COUNT(*) FROM ANA_DOVE WHERE trim(DESCRI_DOVE) = '' OR DESCRI_DOVE LIKE '@%' "
                    "OR DESCRI_DOVE LIKE '%\\%1%' ESCAPE '\\'"),
                QStringLiteral(
                    "SELECT COUNT(*) FROM ANA_OPERATORE WHERE trim(DESCRI_OPE) = '' OR TOOLTIP LIKE '@%'"),
                QStringLiteral(
                    "SELECT COUNT(*) FROM ANA_RULE_OPEN_EXT WHERE trim(DESCRI) = '' OR DESCRI LIKE '@%'")};
            for (const QString &q : checks)
                QVERIFY2(db.query(q).rows.at(0).at(0).toLongLong() == 0,
                         qPrintable(code + QLatin1Char(' ') + q));
        }
    }

    // The ids the editor and the compiler test keep their roles.
    void catalogueIdsKeepTheirRoles()
    {
        DbConnection db;
        OPEN_DB(db, databasePath(QStringLiteral("ITA")), DbConnection::Mode::ReadOnly);
        const QSet<qlonglong> objects = idSet(db, QStringLiteral("SELECT ID_OBJ FROM ANA_OGGETTI"));
        const QSet<qlonglong> withAreas = idSet(db, QStringLiteral("SELECT ID_OBJ FROM ASS_OBJ_AREE"));
        // The object ids that the editor and compiler code name must exist and must have a row in
        // ASS_OBJ_AREE.
        for (qlonglong id : {1, 8, 9, 23, 24}) {
            QVERIFY2(objects.contains(id), qPrintable(QString::number(id)));
            QVERIFY(withAreas.contains(id));
        }
        for (qlonglong id = 26; id <= 49; ++id) {
            QVERIFY2(objects.contains(id), qPrintable(QString::number(id)));
            QVERIFY(withAreas.contains(id));
        }
        // The WHAT ids named in statements and tests must all exist.
        const QSet<qlonglong> whats = idSet(db, QStringLiteral("SELECT ID_COSA FROM ANA_COSA"));
        for (qlonglong id :
             {155, 161, 236, 237, 244, 258, 261, 262, 263, 264, 265, 308, 309, 310, 314, 315, 316, 419})
            QVERIFY2(whats.contains(id), qPrintable(QString::number(id)));
        // Dimmer levels 3-11 (the old action steps of object 1 that become object 42).
        for (qlonglong id = 3; id <= 11; ++id) {
            QVERIFY(whats.contains(id));
            QVERIFY(!db.query(QStringLiteral("SELECT * FROM ASS_OBJ_COSA WHERE ID_OBJ = 42 AND ID_COSA = ?"),
                              {id})
                         .isEmpty());
        }
        const RowSet ops =
            db.query(QStringLiteral("SELECT ID_OPE, FUNCT_OPE FROM ANA_OPERATORE ORDER BY ID_OPE"));
        // Exactly two operators, ordered by id: 1 is "&" and 2 is "|".
        QCOMPARE(ops.rows.size(), 2);
        QCOMPARE(ops.rows.at(0), (DbRow{qlonglong(1), QStringLiteral("&")}));
        QCOMPARE(ops.rows.at(1), (DbRow{qlonglong(2), QStringLiteral("|")}));
        // The WHERE value 0 that triggers and time conditions store must exist.
        QCOMPARE(db.query(QStringLiteral("SELECT OPEN_DOVE FROM ANA_DOVE WHERE ID_DOVE = 0")).rows.size(), 1);
        // Delay units: seconds, minutes, hours for the delay objects.
        for (int obj : {9, 45})
            QCOMPARE(idSet(db, QStringLiteral("SELECT ID_COSA FROM ASS_OBJ_COSA WHERE ID_OBJ = %1").arg(obj)),
                     (QSet<qlonglong>{314, 315, 316}));
        // Statements: the WHO of a statement call names the statement.
        QCOMPARE(db.query(whoQuery(9, 5)).rows.size(), 1);
        QCOMPARE(db.query(QStringLiteral(
                              "SELECT OPEN_CHI FROM ANA_CHI c JOIN ASS_OBJ_CHI a ON a.ID_CHI = c.ID_CHI "
                              "WHERE a.ID_OBJ = 9"))
                     .value(0, QStringLiteral("OPEN_CHI")),
                 QVariant(QStringLiteral("SLEEP")));
    }

    void levelRulesAndInterfaceDigits()
    {
        DbConnection db;
        OPEN_DB(db, databasePath(QStringLiteral("ENG")), DbConnection::Mode::ReadOnly);
        // Rules 2 and 4 both have LEVEL_OPEN "4" and between one and four address digits.
        for (int id : {2, 4}) {
            const RowSet r =
                db.query(QStringLiteral("SELECT * FROM ANA_RULE_OPEN_EXT WHERE ID_OPEN_EXT=%1").arg(id));
            QCOMPARE(r.rows.size(), 1);
            QCOMPARE(r.value(0, QStringLiteral("LEVEL_OPEN")), QVariant(QStringLiteral("4")));
            const int digits = r.value(0, QStringLiteral("NUM_DIGIT_ADD")).toInt();
            QVERIFY(digits >= 1 && digits <= 4);
            // The groups the interface address uses run over the digits 1 to 9.
            for (int g = 5 - digits; g <= 4; ++g) {
                QCOMPARE(r.value(0, QStringLiteral("MIN_ADD_I%1").arg(g)).toInt(), 1);
                QCOMPARE(r.value(0, QStringLiteral("MAX_ADD_I%1").arg(g)).toInt(), 9);
            }
        }
    }

    void twelveTimeWindowKinds()
    {
        DbConnection db;
        OPEN_DB(db, databasePath(QStringLiteral("FRA")), DbConnection::Mode::ReadOnly);
        // Each of the twelve flag combinations matches exactly one row, and each has a different
        // resource with a picture.
        QCOMPARE(db.query(QStringLiteral("SELECT * FROM ASS_RES_TIME")).rows.size(), 12);
        QSet<qlonglong> resources;
        const bool hours[3][2] = {{true, false}, {false, true}, {false, false}};
        for (const auto &h : hours) {
            for (bool allWeek : {true, false}) {
                for (bool always : {true, false}) {
                    const RowSet r = db.query(timeResourceQuery(h[0], h[1], allWeek, always));
                    QCOMPARE(r.rows.size(), 1);
                    const qlonglong res = r.value(0, QStringLiteral("ID_RES")).toLongLong();
                    resources.insert(res);
                    QCOMPARE(
                        db.query(QStringLiteral("SELECT IMG FROM ANA_RES_COSA WHERE ID_RES_COSA = ?"), {res})
                            .rows.size(),
                        1);
                }
            }
        }
        QCOMPARE(resources.size(), 12);
    }

    void everyQuotedStatementRuns_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &code : languages())
            QTest::newRow(qPrintable(code)) << code;
    }

    // Runs against a fresh copy for each language. SELECTs are checked for rows when needsRows is
    // set, and all other statements are executed. A thrown AppError fails the row with the
    // language, name and SQL. A failed check ends this language's row, while the other languages
    // still run.
    void everyQuotedStatementRuns()
    {
        QFETCH(QString, code);
        const QString path = workingCopy(code);
        QVERIFY(!path.isEmpty());
        DbConnection db;
        OPEN_DB(db, path);
        fillWorkingTables(db);
        for (const Statement &s : statements()) {
            const QString what = QStringLiteral("%1 (%2): %3").arg(code, QLatin1String(s.name), s.sql);
            try {
                // Only a leading SELECT is read as a query. Everything else goes through execute.
                if (s.sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
                    const RowSet rows = db.query(s.sql);
                    if (s.needsRows)
                        QVERIFY2(!rows.isEmpty(), qPrintable(QStringLiteral("no rows: ") + what));
                } else {
                    db.execute(s.sql);
                }
            } catch (const AppError &e) {
                QFAIL(qPrintable(what + QStringLiteral(" -> ") + e.description()));
            }
        }
    }

    // Reading an old scenario turns its dimmer steps of object 1 (WHAT 3 to 11) into object 42.
    void oldDimmerStepsBecomeObject42()
    {
        const QString path = workingCopy(QStringLiteral("ENG"));
        DbConnection db;
        OPEN_DB(db, path);
        fillWorkingTables(db);
        // Row 2 becomes object 1 with WHAT 2, which lies outside 3 to 11, so the updates leave it
        // alone. Only row 1, with WHAT 5, becomes object 42.
        db.execute(QStringLiteral("UPDATE TMP_STEP_ACT SET ID_OBJ = 1, COSA_KEY = '2' WHERE ID = 2"));
        for (int n = 3; n <= 11; ++n)
            db.execute(
                QStringLiteral("UPDATE TMP_STEP_ACT SET ID_OBJ= 42 WHERE ID_OBJ=1 AND COSA_KEY=%1").arg(n));
        const RowSet rows = db.query(QStringLiteral("SELECT ID, ID_OBJ FROM TMP_STEP_ACT ORDER BY ID"));
        QCOMPARE(rows.rows.at(0), (DbRow{qlonglong(1), qlonglong(42)}));
        QCOMPARE(rows.rows.at(1), (DbRow{qlonglong(2), qlonglong(1)}));
        // The object it becomes offers that WHAT value.
        QVERIFY(!db.query(QStringLiteral(
                              "SELECT * FROM ASS_OBJ_COSA WHERE ID_OBJ = 42 AND ID_COSA = 5 AND ID_AREA = 5"))
                     .isEmpty());
    }

    // Print file sections: triggers need every catalogue row, conditions and actions only WHO
    // and object; the level rule never has to match.
    void printSectionsJoinTheCatalogue()
    {
        const QString path = workingCopy(QStringLiteral("ITA"));
        DbConnection db;
        OPEN_DB(db, path);
        fillWorkingTables(db);
        // Condition 1 now names a WHERE with no catalogue row. The right join still returns it, so
        // the count stays three.
        db.execute(QStringLiteral("UPDATE TMP_COND_OK SET DOVE_KEY = '99999' WHERE ID = 1"));
        // Both triggers find every catalogue row, including WHERE 0 for the time trigger.
        QCOMPARE(
            db.query(printSection(QStringLiteral("TMP_TRIGGER"), QStringLiteral("INNER JOIN"))).rows.size(),
            2);
        QCOMPARE(
            db.query(printSection(QStringLiteral("TMP_COND_OK"), QStringLiteral("RIGHT JOIN"))).rows.size(),
            3);
        const RowSet act =
            db.query(printSection(QStringLiteral("TMP_STEP_ACT"), QStringLiteral("RIGHT JOIN")));
        QCOMPARE(act.rows.size(), 2);
        // The second action's WHERE exists in the catalogue, so its description comes back filled.
        QVERIFY(!act.value(1, QStringLiteral("DESCRI_DOVE")).toString().isEmpty());
    }

    // For every object in every area it accepts, the step dialog finds its WHO, its family and
    // its WHAT list; every object but those that may have none finds WHERE values.
    void stepDialogListsForEveryObjectAndArea()
    {
        DbConnection db;
        OPEN_DB(db, databasePath(QStringLiteral("SPA")), DbConnection::Mode::ReadOnly);
        // Builds every (object, area) pair from the flag columns: 3 is trigger, 6 stop trigger, 4
        // if, 0 not-if or else, and 5 action. UNION removes duplicate pairs. "TRIGGER" is quoted
        // because it is an SQL keyword.
        const RowSet areas = db.query(QStringLiteral(
            "SELECT ID_OBJ, 3 FROM ASS_OBJ_AREE WHERE \"TRIGGER\" UNION SELECT ID_OBJ, 6 FROM ASS_OBJ_AREE "
            "WHERE "
            "TRIGGERSTOP UNION SELECT ID_OBJ, 4 FROM ASS_OBJ_AREE WHERE COND_OK UNION SELECT ID_OBJ, 0 FROM "
            "ASS_OBJ_AREE WHERE COND_KO OR ACT_ELSE UNION SELECT ID_OBJ, 5 FROM ASS_OBJ_AREE WHERE ACT"));
        QVERIFY(areas.rows.size() > 50);
        for (const DbRow &r : areas.rows) {
            const int obj = r.at(0).toInt();
            const int area = r.at(1).toInt();
            const QString where = QStringLiteral("object %1 area %2").arg(obj).arg(area);
            // Each pair must have exactly one WHO and one family, and at least one WHAT.
            QVERIFY2(db.query(whoQuery(obj, area)).rows.size() == 1, qPrintable(where));
            QVERIFY2(db.query(familyQuery(obj)).rows.size() == 1, qPrintable(where));
            const RowSet whats = db.query(whatQuery(obj, area));
            QVERIFY2(!whats.isEmpty(), qPrintable(where));
            // The time of day and the delays have no WHERE.
            const bool noWhere = obj == 8 || obj == 9 || obj == 45;
            QVERIFY2(db.query(whereQuery(obj, area)).isEmpty() == noWhere, qPrintable(where));
            const qlonglong firstWhat = whats.value(0, QStringLiteral("ID_COSA")).toLongLong();
            // The result is not checked here. The query only has to run without throwing.
            db.query(whereForWhatQuery(obj, area, int(firstWhat)));
            // The rule count always returns one row, so this checks only that the query runs.
            QCOMPARE(db.query(ruleCountQuery(obj, area)).rows.size(), 1);
        }
        // Engaged and disengaged concern the whole alarm system: no zone is offered.
        QVERIFY(db.query(whereForWhatQuery(33, 3, 258)).isEmpty());
        QVERIFY(!db.query(whereForWhatQuery(33, 3, 260)).isEmpty());
        QVERIFY(db.query(whereForWhatQuery(28, 5, 161)).isEmpty());
        // Objects with a layout of their own carry the custom flag; extended levels where the
        // layout offers them.
        QCOMPARE(db.query(whereQuery(30, 5)).value(0, QStringLiteral("GESTIONE_CUSTOM")), QVariant(true));
        QCOMPARE(db.query(whereQuery(1, 5)).value(0, QStringLiteral("GESTIONE_CUSTOM")), QVariant(false));
        QVERIFY(db.query(ruleCountQuery(49, 5)).value(0, QStringLiteral("NUM_OPEN_EXT")).toLongLong() > 0);
        QCOMPARE(db.query(ruleCountQuery(38, 4)).value(0, QStringLiteral("NUM_OPEN_EXT")),
                 QVariant(qlonglong(0)));
    }

    void everyCataloguePictureIsAGif()
    {
        DbConnection db;
        OPEN_DB(db, databasePath(QStringLiteral("GER")), DbConnection::Mode::ReadOnly);
        // The names are collected the same way as cataloguePictureNames does, minus "NoOpe.gif".
        // Each file must load as a GIF of 32 by 32 pixels.
        QStringList names = {QStringLiteral("noimg.gif"), QStringLiteral("dummy.gif")};
        for (const QString &q : {QStringLiteral("SELECT IMG_FAM FROM ANA_FAMIGLIA"),
                                 QStringLiteral("SELECT IMG_OBJ FROM ANA_OGGETTI"),
                                 QStringLiteral("SELECT IMG_OPE FROM ANA_OPERATORE"),
                                 QStringLiteral("SELECT IMG FROM ANA_RES_COSA")}) {
            for (const DbRow &r : db.query(q).rows)
                names.append(r.at(0).toString());
        }
        // A family's selected picture: base name, "p", extension.
        for (const DbRow &r : db.query(QStringLiteral("SELECT IMG_FAM FROM ANA_FAMIGLIA")).rows)
            names.append(r.at(0).toString().replace(QLatin1String(".gif"), QLatin1String("p.gif")));
        const QDir res(datDir() + QStringLiteral("/res"));
        for (const QString &name : names) {
            QImage img;
            QVERIFY2(img.load(res.filePath(name), "GIF"), qPrintable(name));
            QCOMPARE(img.size(), QSize(32, 32));
        }
    }

    // The GIF writer against Qt's reader: colours of the palette and transparency survive,
    // also past the point where the code table is full and starts again.
    void gifWriterRoundTrip_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("noise");
        QTest::newRow("one pixel") << QSize(1, 1) << false;
        QTest::newRow("tile") << QSize(32, 32) << false;
        QTest::newRow("odd width") << QSize(33, 7) << true;
        // 300 by 200 noise gives 60000 pixels, enough to fill the 4095-code table and force the
        // writer to send clear codes.
        QTest::newRow("full code table") << QSize(300, 200) << true;
    }

    void gifWriterRoundTrip()
    {
        QFETCH(QSize, size);
        QFETCH(bool, noise);
        QImage img(size, QImage::Format_ARGB32);
        // A fixed seed makes the noise the same on every run.
        QRandomGenerator rng(42);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Every value is either an exact cube colour or 216, which stands for fully
                // transparent, so the colours must come back exactly. The test uses 217 values for
                // this reason.
                const quint32 v = noise ? rng.bounded(217) : quint32((x / 4 + y / 4) % 217);
                img.setPixel(x, y,
                             v == 216 ? qRgba(0, 0, 0, 0)
                                      : qRgb(int(v / 36) * 51, int(v / 6 % 6) * 51, int(v % 6) * 51));
            }
        }
        QImage back;
        QVERIFY(back.loadFromData(gifOf(img), "GIF"));
        QCOMPARE(back.size(), size);
        back = back.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = img.pixel(x, y);
                const QRgb b = back.pixel(x, y);
                // Transparent pixels are compared only by alpha, because the colour at the
                // transparent index is not kept.
                if (qAlpha(a) == 0)
                    QCOMPARE(qAlpha(b), 0);
                else
                    QCOMPARE(b, a);
            }
        }
    }

    void scriptSplitting_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("two") << "A;B;" << QStringList{"A", "B"};
        // The "--" comment ends at the newline, so the "y" that follows its semicolon is skipped.
        // The block comment hides its ";", and "--last" ends at the end of the text without a
        // newline.
        QTest::newRow("comments") << "-- x;y\nA /* ; */ ;\n--last" << QStringList{"A"};
        QTest::newRow("quotes") << "INSERT 'a;b', \"c;d\", [e;f];"
                                << QStringList{"INSERT 'a;b', \"c;d\", [e;f]"};
        QTest::newRow("doubled quote") << "X 'it''s;'; Y" << QStringList{"X 'it''s;'", "Y"};
        QTest::newRow("unterminated") << "X 'open; Y" << QStringList{"X 'open; Y"};
        // Every piece is blank after trimming, so no statement is returned.
        QTest::newRow("empty") << " ; ;\n" << QStringList{};
    }

    void scriptSplitting()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(splitSqlScript(script), statements);
    }

    // A working table of a built database goes through a recordset block and back unchanged.
    void workingTablesThroughRecordsetBlocks()
    {
        const QString path = workingCopy(QStringLiteral("POR"));
        DbConnection db;
        OPEN_DB(db, path);
        fillWorkingTables(db);
        for (const char *t : kElementTables) {
            const QString table = QString::fromLatin1(t);
            const RowSet before = db.readTable(table);
            // Each table is written to a block, emptied and refilled from the block. appendRows
            // must report as many rows as were read, and the table must then read back identical.
            const QByteArray block = RecordsetXml::write(before);
            db.execute(QStringLiteral("DELETE FROM %1").arg(table));
            QCOMPARE(db.appendRows(table, RecordsetXml::read(block)), before.rows.size());
            QCOMPARE(db.readTable(table), before);
        }
    }
};

QTEST_MAIN(TestEditorDb)
#include "tst_editordb.moc"
