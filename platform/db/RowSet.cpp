/*
 * Implements RowSet's lookups by column name and the DbValue conversions that bring a value into
 * the form a column type holds. columnIndex scans the columns in order with a case-insensitive
 * comparison that stays in plain ASCII while it can; value builds on it. convert keeps NULL as
 * NULL and hands other values to one helper per type. Each helper returns nothing rather than a
 * lossy or guessed value.
 */
#include "RowSet.h"

#include <cmath>

namespace {
// The same answer as a comparison without regard to case. Column names are plain ASCII as a
// rule, and those are told apart here without the general case folding (the row loops of the
// compiler ask for columns by name thousands of times); any other character takes the general
// comparison.
bool sameName(const QString &a, const QString &b)
{
    // Case folding keeps the length, so names of another length are passed over cheaply.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        // A character outside ASCII on either side hands the whole comparison to QString's
        // case-insensitive compare.
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        // Setting bit 0x20 maps ASCII upper-case letters onto lower case. The range check keeps
        // pairs that differ only in that bit but are not letters, such as "@" (0x40) and "`"
        // (0x60), from matching.
        const char16_t lower = x | 0x20;
        if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}
} // namespace

// The scan returns the first match, so of two columns with the same name only the earlier one is
// found by name.
int RowSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (sameName(columns.at(i).name, name))
            return i;
    }
    return -1;
}

QVariant RowSet::value(int row, const QString &name) const
{
    const int c = columnIndex(name);
    // An unknown column, a row out of range or a row shorter than the columns all give an invalid
    // QVariant, the same value as NULL.
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows.at(row).size())
        return QVariant();
    return rows.at(row).at(c);
}

namespace DbValue {

namespace {

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Booleans become 0 or 1 and integral types are widened to qlonglong. A double is taken only when
// it is finite, whole and within ±9e18, inside the qlonglong range of about ±9.22e18; so 2.0 gives
// 2, while 2.5 or NaN give nothing. Anything else goes through its trimmed text, so " 12 " gives
// 12.
std::optional<QVariant> toInteger(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return QVariant(qlonglong(v.toBool() ? 1 : 0));
    if (isIntegral(v))
        return QVariant(v.toLongLong());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
            return std::nullopt;
        return QVariant(qlonglong(d));
    }
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
}

std::optional<QVariant> toReal(const QVariant &v)
{
    if (isIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QVariant(v.toDouble());
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
}

// A number is true when it is not zero. Texts are trimmed and take "true"/"false" in any case,
// "1", "0" and "-1", so "maybe" gives nothing.
std::optional<QVariant> toBoolean(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v;
    if (isIntegral(v))
        return QVariant(v.toLongLong() != 0);
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
        s == QLatin1String("-1"))
        return QVariant(true);
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
        return QVariant(false);
    return std::nullopt;
}

} // namespace

std::optional<QVariant> convert(const QVariant &value, DbType type)
{
    // NULL converts to NULL for every type, which callers can tell apart from nothing, meaning the
    // value cannot be taken.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case DbType::Integer:
        return toInteger(value);
    case DbType::Real:
        return toReal(value);
    case DbType::Boolean:
        return toBoolean(value);
    case DbType::Text:
        // A bool in a text column becomes "1" or "0", and a byte array is refused rather than read
        // as text.
        if (value.typeId() == QMetaType::Bool)
            return QVariant(QString::number(value.toBool() ? 1 : 0));
        if (value.typeId() == QMetaType::QByteArray)
            return std::nullopt;
        return QVariant(value.toString());
    }
    return std::nullopt;
}

} // namespace DbValue
