#include "editor/scenariowindow/frmMain.h"

#include "editor/compilerun/WorkingTables.h"
#include "editor/host/EditorState.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"

// Moves one element onto the place of another of the same table. The element takes the target's
// ORDINE; the rows between shift by one towards the place it left, so the moved element lands
// before the target when it moves to the front and after it when it moves to the end. For the
// if conditions the links the move touches are adjusted in the same transaction: either every
// link of both elements goes (a reorder), or the link that ended at the target now ends at the
// moved element (a new condition inserted before the target).
void frmMain::RebuildOrder(const QString &TableIn, qint32 idFrom, qint32 IDTo, bool OnlyUpdate)
{
    g().scenarioModified = true;
    DbConnection *cnn = WorkingTables::connection();
    if (!cnn || !WorkingTables::isElementTable(TableIn))
        return;
    try {
        cnn->beginTransaction();
        try {
            auto ordineOf = [&](qint32 id) -> std::optional<qlonglong> {
                const RowSet rows = cnn->query(
                    QStringLiteral("SELECT ORDINE FROM %1 WHERE ID=? ORDER BY ORDINE").arg(TableIn), {id});
                if (rows.isEmpty() || !rows.value(0, QStringLiteral("ORDINE")).isValid())
                    return std::nullopt;
                return rows.value(0, QStringLiteral("ORDINE")).toLongLong();
            };
            const auto ordFrom = ordineOf(idFrom);
            const auto ordTo = ordineOf(IDTo);
            // A missing element moves nothing: renumbering against a place that does not exist
            // would only scramble the area.
            if (ordFrom && ordTo && *ordFrom != *ordTo) {
                const bool towardsFront = *ordFrom > *ordTo;
                const QString sql =
                    towardsFront
                        ? QStringLiteral("UPDATE %1 SET ORDINE=CASE WHEN ID=? THEN ? ELSE ORDINE+1 END "
                                         "WHERE ID=? OR (ORDINE>=? AND ORDINE<=?)")
                        : QStringLiteral("UPDATE %1 SET ORDINE=CASE WHEN ID=? THEN ? ELSE ORDINE-1 END "
                                         "WHERE ID=? OR (ORDINE>? AND ORDINE<=?)");
                const qlonglong low = towardsFront ? *ordTo : *ordFrom;
                const qlonglong high = towardsFront ? *ordFrom : *ordTo;
                cnn->execute(sql.arg(TableIn), {idFrom, *ordTo, idFrom, low, high});
            }
            if (TableIn == QLatin1String("TMP_COND_OK")) {
                if (!OnlyUpdate) {
                    cnn->execute(QStringLiteral("DELETE FROM TMP_OPE_OK WHERE ID1=? OR ID2=?"),
                                 {idFrom, idFrom});
                    cnn->execute(QStringLiteral("DELETE FROM TMP_OPE_OK WHERE ID1=? OR ID2=?"), {IDTo, IDTo});
                } else {
                    cnn->execute(QStringLiteral("UPDATE TMP_OPE_OK SET ID2=? WHERE ID2=?"), {idFrom, IDTo});
                }
            }
            cnn->commit();
        } catch (const AppError &) {
            cnn->rollback();
        }
    } catch (const AppError &) {
    }
}
