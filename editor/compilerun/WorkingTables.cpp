/*
 * Implements the row operations on the working tables. A table name is put into SQL text only
 * after it has passed the block-order check or the link-table check, and all values are bound as
 * parameters. Element writes go through elementColumns, which builds a fixed column set and then
 * applies per-object overrides before InsertIntoPRJ updates or inserts the row in one transaction.
 * The run and select helpers turn a missing connection or an AppError into -1 or nullopt, so
 * callers only test the return value. Every writing function sets g().scenarioModified, even when
 * the write is then refused or fails.
 */
#include "editor/compilerun/WorkingTables.h"

#include "editor/host/EditorState.h"
#include "editor/host/ScenarioFile.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>

namespace WorkingTables {

namespace {
// The two operator-link tables; isElementTable counts every other block-order table as an element
// table.
const QStringList kLinkTables = {QStringLiteral("TMP_OPE_OK"), QStringLiteral("TMP_OPE_KO")};

// Runs a statement on the shared connection; -1 when it fails.
qint64 run(const QString &sql, const QVariantList &params = {})
{
    DbConnection *cnn = connection();
    if (!cnn)
        return -1;
    try {
        return cnn->execute(sql, params);
    } catch (const AppError &) {
        return -1;
    }
}

// Read counterpart of run: nullopt when there is no open connection or the query throws AppError,
// which the callers here treat like an empty result.
std::optional<RowSet> select(const QString &sql, const QVariantList &params = {})
{
    DbConnection *cnn = connection();
    if (!cnn)
        return std::nullopt;
    try {
        return cnn->query(sql, params);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// The picture of a catalogue resource; "noimg.gif" when there is no row, the IMG is empty, or the
// query fails.
QString pictureOf(qint32 idResCosa)
{
    const auto rows = select(QStringLiteral("SELECT IMG FROM ANA_RES_COSA WHERE ID_RES_COSA=?"), {idResCosa});
    const QString img =
        rows && !rows->isEmpty() ? rows->value(0, QStringLiteral("IMG")).toString() : QString();
    return img.isEmpty() ? QStringLiteral("noimg.gif") : img;
}

// The columns written for the element, by the special-object rules.
QList<std::pair<QString, QVariant>> elementColumns(const ElementArgs &a)
{
    // An IDLevel below 1 writes 0 to both LEVEL_KEY and ADD_INT; e.g. IDLevel 0 with IDAddInt 7
    // gives LEVEL_KEY 0 and ADD_INT 0.
    QList<std::pair<QString, QVariant>> c = {
        {QStringLiteral("ID_OBJ"), a.IDIn},
        {QStringLiteral("DESCRI"), a.Descrizione},
        {QStringLiteral("IMG"), pictureOf(a.IdResCosa)},
        {QStringLiteral("CHI_KEY"), a.ChiIN},
        {QStringLiteral("COSA_KEY"), a.COSAIn},
        {QStringLiteral("DOVE_KEY"), a.DOVEIn},
        {QStringLiteral("ID_RES_COSA"), a.IdResCosa},
        {QStringLiteral("PARAM_1"), a.Param1},
        {QStringLiteral("PARAM_2"), a.Param2},
        {QStringLiteral("PARAM_3"), a.Param3},
        {QStringLiteral("PARAM_4"), a.Param4},
        {QStringLiteral("PARAM_5"), a.Param5},
        {QStringLiteral("LEVEL_KEY"), a.IDLevel < 1 ? 0 : a.IDLevel},
        {QStringLiteral("ADD_INT"), a.IDLevel < 1 ? 0 : a.IDAddInt},
    };
    // Replaces an existing column in place, so each name appears once in the statement; new names
    // such as KEY_OPT and CUSTOM are appended at the end.
    auto set = [&c](const QString &name, const QVariant &v) {
        for (auto &p : c) {
            if (p.first == name) {
                p.second = v;
                return;
            }
        }
        c.append({name, v});
    };
    const bool trigger = a.IdArea == 3 || a.IdArea == 6;
    const QString hhmmss = QStringLiteral("hh-mm-ss");
    // Example: object 8 in area 3 with Key_OPT "7:05" gives KEY_OPT "07-05-00", DESCRI with
    // "\r07:05" appended, DOVE_KEY "0" and CUSTOM true.
    if (a.IDIn == 8 && trigger) {
        set(QStringLiteral("KEY_OPT"), formatKeyTime(a.Key_OPT, hhmmss));
        set(QStringLiteral("DESCRI"),
            a.Descrizione + QLatin1Char('\r') + formatKeyTime(a.Key_OPT, QStringLiteral("hh:mm")).toString());
        set(QStringLiteral("DOVE_KEY"), QStringLiteral("0"));
    } else if ((a.IDIn == 8 || a.IDIn == 23) && a.IdArea == 4) {
        set(QStringLiteral("KEY_OPT"), formatKeyTime(a.Key_OPT, hhmmss));
        set(QStringLiteral("DOVE_KEY"), QStringLiteral("0"));
    } else if (a.IDIn == 23 && trigger) {
        set(QStringLiteral("KEY_OPT"), a.Key_OPT);
        set(QStringLiteral("DOVE_KEY"), QStringLiteral("0"));
    } else if ((a.IDIn == 9 || a.IDIn == 45) && a.IdArea == 5) {
        set(QStringLiteral("KEY_OPT"), a.Key_OPT);
    } else {
        // Any other object and area combination leaves KEY_OPT out and does not write CUSTOM.
        return c;
    }
    set(QStringLiteral("CUSTOM"), true);
    return c;
}
} // namespace

// Membership in this list is the base of every table-name check in this file.
const QStringList &blockOrder()
{
    return ScenarioFile::blockTables();
}

bool isLinkTable(const QString &table)
{
    return kLinkTables.contains(table);
}

bool isElementTable(const QString &table)
{
    return blockOrder().contains(table) && !isLinkTable(table);
}

// Null both when no connection exists and when it is closed; callers treat both as failure.
DbConnection *connection()
{
    DbConnection *cnn = g().cnn.get();
    return cnn && cnn->isOpen() ? cnn : nullptr;
}

QVariant formatKeyTime(const QVariant &keyOpt, const QString &format)
{
    QTime t;
    // A QDate becomes midnight, so it formats as "00-00-00" with "hh-mm-ss".
    switch (keyOpt.typeId()) {
    case QMetaType::QTime:
        t = keyOpt.toTime();
        break;
    case QMetaType::QDateTime:
        t = keyOpt.toDateTime().time();
        break;
    case QMetaType::QDate:
        t = QTime(0, 0);
        break;
    case QMetaType::QString: {
        const QString s = keyOpt.toString().trimmed();
        // The colon forms come first, then the dot forms, then ISO date-time; e.g. "9.30" fails
        // both colon forms and "H.m.s", then matches "H.m" as 09:30.
        for (const char *f : {"H:m:s", "H:m", "H.m.s", "H.m"}) {
            t = QTime::fromString(s, QLatin1String(f));
            if (t.isValid())
                break;
        }
        if (!t.isValid()) {
            const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (dt.isValid())
                t = dt.time();
        }
        break;
    }
    default:
        break;
    }
    // A value that did not parse, such as "abc" or a number, is returned unchanged and stored as
    // it is.
    return t.isValid() ? QVariant(t.toString(format)) : keyOpt;
}

bool InsertIntoPRJ(const ElementArgs &args, qint32 &IDOUT)
{
    // Set before any check, so a refused or failed write still marks the scenario modified.
    g().scenarioModified = true;
    DbConnection *cnn = connection();
    if (!cnn || !isElementTable(args.TableIn))
        return false;
    const QString table = args.TableIn;
    const auto columns = elementColumns(args);
    try {
        cnn->beginTransaction();
        try {
            qint32 id = IDOUT;
            // Whether a row with this ID exists decides between UPDATE and INSERT.
            const RowSet existing =
                cnn->query(QStringLiteral("SELECT ID FROM %1 WHERE ID=?").arg(table), {IDOUT});
            QStringList names;
            QVariantList values;
            for (const auto &c : columns) {
                names.append(c.first);
                values.append(c.second);
            }
            qint64 changed = 0;
            if (!existing.isEmpty()) {
                QStringList sets;
                for (const QString &n : names)
                    sets.append(n + QStringLiteral("=?"));
                // The ID is appended last to match the WHERE ID=? that follows the SET
                // placeholders.
                values.append(IDOUT);
                changed = cnn->execute(
                    QStringLiteral("UPDATE %1 SET %2 WHERE ID=?").arg(table, sets.join(QLatin1Char(','))),
                    values);
            } else {
                const RowSet max = cnn->query(
                    QStringLiteral("SELECT MAX(ID) AS MAXID, MAX(ORDINE) AS MAXORDINE FROM %1").arg(table));
                const QVariant maxId = max.value(0, QStringLiteral("MAXID"));
                const QVariant maxOrd = max.value(0, QStringLiteral("MAXORDINE"));
                // An invalid MAX value gives 1; otherwise, e.g., MAXID 12 and MAXORDINE 5 give ID
                // 13 and ORDINE 6.
                id = maxId.isValid() ? qint32(maxId.toLongLong() + 1) : 1;
                const qint32 ordine = maxOrd.isValid() ? qint32(maxOrd.toLongLong() + 1) : 1;
                // Prepended in reverse so the column list starts with ID, ORDINE, in step with the
                // values prepended the same way.
                names.prepend(QStringLiteral("ORDINE"));
                names.prepend(QStringLiteral("ID"));
                values.prepend(ordine);
                values.prepend(id);
                QStringList marks;
                for (int i = 0; i < names.size(); ++i)
                    marks.append(QStringLiteral("?"));
                changed =
                    cnn->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                 values);
            }
            // Zero affected rows counts as a failure and is rolled back, leaving IDOUT unchanged.
            if (changed < 1) {
                cnn->rollback();
                return false;
            }
            cnn->commit();
            // IDOUT is written only after a successful commit.
            IDOUT = id;
            return true;
        } catch (const AppError &) {
            cnn->rollback();
            return false;
        }
    } catch (const AppError &) {
        // Reached when beginTransaction itself throws, so there is nothing to roll back.
        return false;
    }
}

bool InsertIntoOPE(const QString &TableIn, qint32 ID_OPE, qint32 &ID1, qint32 ID2)
{
    // With ID1 0, the TMP_COND_OK row of highest ORDINE other than ID2 is taken; when there is
    // none or the query fails, ID1 stays 0 and 0 is inserted. This happens before the table check,
    // so ID1 can change even when TableIn is refused.
    if (ID1 == 0) {
        const auto rows =
            select(QStringLiteral("SELECT ID FROM TMP_COND_OK WHERE ID<>? ORDER BY ORDINE DESC"), {ID2});
        if (rows && !rows->isEmpty())
            ID1 = qint32(rows->value(0, QStringLiteral("ID")).toLongLong());
    }
    g().scenarioModified = true;
    if (!isLinkTable(TableIn))
        return false;
    return run(QStringLiteral("INSERT INTO %1 (ID_OPE,ID1,ID2) VALUES(?,?,?)").arg(TableIn),
               {ID_OPE, ID1, ID2}) > 0;
}

bool DeletePRJ(const QString &TableIn, qint32 IDIn, const QString &TableOPE)
{
    g().scenarioModified = true;
    bool result = false;
    // The element and its links are deleted separately with no transaction; the result is true
    // when either statement removed a row.
    if (isElementTable(TableIn))
        result = run(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(TableIn), {IDIn}) > 0;
    if (!TableOPE.isEmpty() && isLinkTable(TableOPE) &&
        run(QStringLiteral("DELETE FROM %1 WHERE ID1=? OR ID2=?").arg(TableOPE), {IDIn, IDIn}) > 0)
        result = true;
    return result;
}

bool DeleteOPE(const QString &TableIn, qint32 ID_OPE, qint32 ID1, qint32 ID2)
{
    g().scenarioModified = true;
    if (!isLinkTable(TableIn))
        return false;
    // Only the exact (ID_OPE, ID1, ID2) triple is removed.
    return run(QStringLiteral("DELETE FROM %1 WHERE ID_OPE=? AND ID1=? AND ID2=?").arg(TableIn),
               {ID_OPE, ID1, ID2}) > 0;
}

qint32 CountRows(const QString &table)
{
    // This check guards the table name interpolated into the COUNT statement.
    if (!blockOrder().contains(table))
        return 0;
    const auto rows = select(QStringLiteral("SELECT COUNT(*) AS MYMAX FROM %1").arg(table));
    return rows && !rows->isEmpty() ? qint32(rows->value(0, QStringLiteral("MYMAX")).toLongLong()) : 0;
}

void SaveRepeatRestart(bool repeat, bool restart)
{
    // No WHERE clause, so every TMP_STEP_ACT row gets the same flags; a failed update is ignored,
    // yet the scenario is still marked modified.
    run(QStringLiteral("UPDATE TMP_STEP_ACT SET REPEAT=?, RESTART=?"), {repeat, restart});
    g().scenarioModified = true;
}

void SaveRestart(bool restart)
{
    // Same as SaveRepeatRestart but leaves REPEAT as it is.
    run(QStringLiteral("UPDATE TMP_STEP_ACT SET RESTART=?"), {restart});
    g().scenarioModified = true;
}

} // namespace WorkingTables
