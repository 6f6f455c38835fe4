/*
 * Runs each catalogue query through one helper that turns a missing or closed connection, or any
 * exception, into an empty RowSet. The typed accessors at the end then read single cells and give
 * 0, false or empty text for rows that are not there. Callers can therefore treat a failed query
 * exactly like a catalogue with no matching rows.
 */
#include "editor/stepdialogs/StepCatalogue.h"

#include "editor/host/EditorState.h"
#include "platform/db/DbConnection.h"

#include <QLabel>

namespace StepCatalogue {

namespace {
RowSet run(const QString &sql, const QVariantList &params = {})
{
    DbConnection *cnn = g().cnn.get();
    // Checked before every statement, so a connection that is closed later simply yields empty
    // results.
    if (!cnn || !cnn->isOpen())
        return {};
    try {
        return cnn->query(sql, params);
    } catch (...) {
        return {};
    }
}
} // namespace

RowSet who(qint32 obj, std::optional<qint32> area)
{
    QString sql = QStringLiteral("SELECT ASS_OBJ_CHI.ID_OBJ, ANA_CHI.ID_CHI, ANA_CHI.DESCRI_CHI "
                                 "FROM ANA_CHI INNER JOIN ASS_OBJ_CHI ON ANA_CHI.ID_CHI = ASS_OBJ_CHI.ID_CHI "
                                 "WHERE ASS_OBJ_CHI.ID_OBJ=?");
    QVariantList params{obj};
    // The area filter is appended only when an area is given, and its value is appended to params
    // in the same order, so every placeholder keeps its bound value.
    if (area) {
        sql += QStringLiteral(" AND ASS_OBJ_CHI.ID_AREA=?");
        params.append(*area);
    }
    return run(sql, params);
}

RowSet family(qint32 obj)
{
    return run(QStringLiteral("SELECT ANA_FAMIGLIA.* "
                              "FROM ANA_FAMIGLIA INNER JOIN ANA_OGGETTI ON "
                              "ANA_FAMIGLIA.ID_FAMIGLIA = ANA_OGGETTI.ID_FAMIGLIA "
                              "WHERE ANA_OGGETTI.ID_OBJ=?"),
               {obj});
}

RowSet what(qint32 obj, qint32 area)
{
    return run(
        QStringLiteral("SELECT ASS_OBJ_COSA.ID_OBJ, ASS_OBJ_COSA.ID_COSA, ANA_COSA.DESCRI_COSA, "
                       "ANA_COSA.OPEN_COSA, ANA_COSA.ID_RES_COSA "
                       "FROM ANA_COSA INNER JOIN ASS_OBJ_COSA ON ANA_COSA.ID_COSA = ASS_OBJ_COSA.ID_COSA "
                       "WHERE ASS_OBJ_COSA.ID_OBJ = ? AND ASS_OBJ_COSA.ID_AREA = ? "
                       "ORDER BY ASS_OBJ_COSA.ORDINE"),
        {obj, area});
}

RowSet where(qint32 obj, qint32 area, std::optional<qint32> cosa)
{
    // Without a WHAT id, no exclusion table is consulted.
    if (!cosa)
        return run(
            QStringLiteral("SELECT ASS_OBJ_DOVE.ID_OBJ, ASS_OBJ_DOVE.ID_DOVE, ANA_DOVE.DESCRI_DOVE, "
                           "ANA_DOVE.OPEN_DOVE, ASS_OBJ_DOVE.GESTIONE_CUSTOM "
                           "FROM ANA_DOVE INNER JOIN ASS_OBJ_DOVE ON ANA_DOVE.ID_DOVE = ASS_OBJ_DOVE.ID_DOVE "
                           "WHERE ASS_OBJ_DOVE.ID_OBJ = ? AND ASS_OBJ_DOVE.ID_AREA = ? "
                           "ORDER BY ASS_OBJ_DOVE.ORDINE"),
            {obj, area});
    // The LEFT JOIN pairs each WHERE value with its exclusion row for this object and WHAT, and IS
    // NULL keeps only the unmatched ones. The parameters follow placeholder order: obj and cosa
    // for the subquery, then obj and area for the outer WHERE.
    return run(
        QStringLiteral("SELECT ASS_OBJ_DOVE.ID_OBJ, ASS_OBJ_DOVE.ID_DOVE, ANA_DOVE.DESCRI_DOVE, "
                       "ANA_DOVE.OPEN_DOVE, ASS_OBJ_DOVE.GESTIONE_CUSTOM "
                       "FROM (ANA_DOVE INNER JOIN ASS_OBJ_DOVE ON ANA_DOVE.ID_DOVE = ASS_OBJ_DOVE.ID_DOVE) "
                       "LEFT JOIN (SELECT ANA_NOT_COSA_DOVE.ID_DOVE AS NOT_ID_DOVE FROM ANA_NOT_COSA_DOVE "
                       "WHERE ANA_NOT_COSA_DOVE.ID_OBJ = ? AND ANA_NOT_COSA_DOVE.ID_COSA = ?) NOT_ID_DOVE "
                       "ON ANA_DOVE.ID_DOVE = NOT_ID_DOVE.NOT_ID_DOVE "
                       "WHERE ASS_OBJ_DOVE.ID_OBJ = ? AND ASS_OBJ_DOVE.ID_AREA = ? "
                       "AND NOT_ID_DOVE.NOT_ID_DOVE IS NULL "
                       "ORDER BY ASS_OBJ_DOVE.ORDINE"),
        {obj, *cosa, obj, area});
}

qint64 extendedRuleCount(qint32 obj, qint32 area)
{
    const RowSet rows =
        run(QStringLiteral("SELECT COUNT(ASS_RULE_OPEN_DOVE.ID_DOVE) AS NUM_OPEN_EXT "
                           "FROM (ANA_DOVE INNER JOIN ASS_RULE_OPEN_DOVE ON ANA_DOVE.ID_DOVE = "
                           "ASS_RULE_OPEN_DOVE.ID_DOVE) "
                           "INNER JOIN ASS_OBJ_DOVE ON ANA_DOVE.ID_DOVE = ASS_OBJ_DOVE.ID_DOVE "
                           "WHERE ASS_OBJ_DOVE.ID_OBJ = ? AND ASS_OBJ_DOVE.ID_AREA = ?"),
            {obj, area});
    // COUNT gives one row even when nothing matches, so an empty set only means the query failed,
    // and that case reads as 0.
    return rows.isEmpty() ? 0 : intValue(rows, 0, QStringLiteral("NUM_OPEN_EXT"));
}

RowSet levels(qint32 dove)
{
    return run(
        QStringLiteral("SELECT ANA_RULE_OPEN_EXT.* FROM ASS_RULE_OPEN_DOVE INNER JOIN ANA_RULE_OPEN_EXT ON "
                       "ASS_RULE_OPEN_DOVE.ID_OPEN_EXT = ANA_RULE_OPEN_EXT.ID_OPEN_EXT "
                       "WHERE ASS_RULE_OPEN_DOVE.ID_DOVE = ? "
                       "ORDER BY ANA_RULE_OPEN_EXT.LEVEL_OPEN"),
        {dove});
}

RowSet rule(qint32 idOpenExt)
{
    return run(QStringLiteral("SELECT * FROM ANA_RULE_OPEN_EXT WHERE ID_OPEN_EXT = ?"), {idOpenExt});
}

RowSet doveByCode(const QString &openDove)
{
    return run(QStringLiteral("SELECT * FROM ANA_DOVE WHERE OPEN_DOVE = ?"), {openDove});
}

RowSet resTime(const QString &condition)
{
    // The condition is made only of the dialog's own fixed pieces, never of typed text.
    return run(QStringLiteral("SELECT * FROM ASS_RES_TIME WHERE ") + condition);
}

void showWho(QLabel *label, qint32 obj, std::optional<qint32> area)
{
    // A missing WHO row leaves the label's text and tag as they were.
    const RowSet w = who(obj, area);
    if (!w.isEmpty()) {
        label->setText(textValue(w, 0, QStringLiteral("DESCRI_CHI")));
        label->setProperty("tag", QString::number(intValue(w, 0, QStringLiteral("ID_CHI"))));
    }
    // The family description replaces the WHO text, but the tag stays the WHO id. With both rows
    // present, the label shows DESCRI_FAM while tag holds ID_CHI.
    const RowSet fam = family(obj);
    if (!fam.isEmpty())
        label->setText(textValue(fam, 0, QStringLiteral("DESCRI_FAM")));
}

qint64 intValue(const RowSet &rows, int row, const QString &column)
{
    // An out-of-range row, including any row of an empty set, gives 0 without touching the data.
    if (row < 0 || row >= rows.rows.size())
        return 0;
    return rows.value(row, column).toLongLong();
}

bool boolValue(const RowSet &rows, int row, const QString &column)
{
    if (row < 0 || row >= rows.rows.size())
        return false;
    const QVariant v = rows.value(row, column);
    // Bool-typed columns are read directly. Any other type counts as true when its whole-number
    // value is non-zero, so both -1 and 1 read as true.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toLongLong() != 0;
}

QString textValue(const RowSet &rows, int row, const QString &column)
{
    // Out-of-range rows give an empty string, the same as a NULL column.
    if (row < 0 || row >= rows.rows.size())
        return {};
    return rows.value(row, column).toString();
}

} // namespace StepCatalogue
