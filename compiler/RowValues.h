#pragma once

#include "platform/db/RowSet.h"

#include <array>

// A whole number of a working-table row, as CLng takes it: a Null or a text that is no number
// raises AppError (type mismatch), a value beyond 32 bits an overflow.
qint32 rowLong(const RowSet &rows, int r, const QString &column);
// PARAM_1 .. PARAM_5 of a row.
std::array<qint32, 5> rowParams(const RowSet &rows, int r);
