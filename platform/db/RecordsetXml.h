#pragma once

#include "platform/db/RowSet.h"

#include <QByteArray>

// The XML persistence format of a recordset, as a scenario file embeds it for each working
// table: a schema element with one attribute type per column, then one "z:row" element per
// row with one attribute per non-NULL value (NULL is an omitted attribute). Booleans are
// "True"/"False". The text is plain ASCII: markup characters are escaped as entities and every
// character outside printable ASCII (CR, LF and TAB included) as a character reference, so each
// row stays on one line and the bytes read the same in any ASCII-based encoding.
namespace RecordsetXml {

// The block for the row set. Raises AppError when a value holds a character XML cannot carry
// (NUL and the other control characters but TAB, CR and LF).
QByteArray write(const RowSet &rows);

// The row set of a block. Raises AppError with a clear text for anything that is not such a
// block: malformed XML, a document type declaration, nesting deeper than the format has,
// a row attribute the schema does not declare, a value its column's type cannot hold, a text
// longer than its column declares (dt:maxLength), more rows than maxRows (when not negative).
RowSet read(const QByteArray &block, int maxRows = -1);

} // namespace RecordsetXml
