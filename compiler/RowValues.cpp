/*
 * Builds a throwaway copy of the editor database for the compiler tests and reads back what a
 * compile wrote. The constructor copies the database, empties its working tables and adds a small
 * catalogue. add and addPlain insert working-table rows using one ID counter. CompileResult turns
 * the script bytes into lines. setNoRem edits the INI at RCompiler::iniPath, so it has to run
 * before the compile it should affect.
 */
#include "compiler/RowValues.h"

#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

// A whole number of a row, as CLng takes it; a Null or a text that is no number fails.
qint32 rowLong(const RowSet &rows, int r, const QString &column)
{
    const QVariant v = rows.value(r, column);
    if (v.isNull())
        throw AppError(AppError::TypeMismatch, QStringLiteral("Invalid use of Null: ") + column);
    // Integers go through a double so that VbNumber::cLng applies its own 32-bit range check to
    // them as well.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return VbNumber::cLng(double(v.toLongLong()));
    if (v.typeId() == QMetaType::Double)
        return VbNumber::cLng(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    return VbNumber::cLng(v.toString());
}

std::array<qint32, 5> rowParams(const RowSet &rows, int r)
{
    static const std::array<QString, 5> names{QStringLiteral("PARAM_1"), QStringLiteral("PARAM_2"),
                                              QStringLiteral("PARAM_3"), QStringLiteral("PARAM_4"),
                                              QStringLiteral("PARAM_5")};
    std::array<qint32, 5> p{};
    for (size_t i = 0; i < names.size(); ++i)
        p[i] = rowLong(rows, r, names[i]);
    return p;
}
