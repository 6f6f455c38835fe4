#pragma once

#include "editor/compilerun/WorkingTables.h"
#include "editor/host/Collection.h"
#include "platform/db/DbConnection.h"

#include <QString>
#include <QVariant>
#include <stdexcept>

// What the palette and area loaders share: each of their steps may fail on its own without
// stopping the drawing, and every value of a row may be missing.
namespace DrawingSupport {

// Runs one step; a failing step is skipped and the next one runs.
template <class F> void step(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

// A query on the editor's shared connection; throws when there is none or it fails.
inline RowSet query(const QString &sql, const QVariantList &params = {})
{
    DbConnection *cnn = WorkingTables::connection();
    if (!cnn)
        throw std::runtime_error("no database");
    return cnn->query(sql, params);
}

// A column of a row as text; NULL and a missing column give the empty text.
inline QString textOf(const RowSet &rs, int row, const char *column)
{
    const QVariant v = rs.value(row, QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

// A column of a row as a whole number (a text's leading number, rounded); 0 when missing.
inline qint32 numberOf(const RowSet &rs, int row, const char *column)
{
    return leadingNumber(textOf(rs, row, column));
}

} // namespace DrawingSupport
