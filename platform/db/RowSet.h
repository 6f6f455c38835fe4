#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The kinds of value a column holds. Yes/No columns are stored as 0/1 and read back as bool.
enum class DbType { Integer, Real, Text, Boolean };

struct DbColumn
{
    QString name;
    DbType type = DbType::Text;

    bool operator==(const DbColumn &o) const { return name == o.name && type == o.type; }
};

// One row: a value per column, in column order. NULL is an invalid QVariant; the others are
// qlonglong, double, QString or bool by the column's type.
using DbRow = QList<QVariant>;

// The columns and rows of a query or of a whole table, read into memory.
struct RowSet
{
    QList<DbColumn> columns;
    QList<DbRow> rows;

    // Index of a column by name, without regard to case; -1 when there is none.
    int columnIndex(const QString &name) const;
    // The value of a row's column by name; NULL when the column does not exist.
    QVariant value(int row, const QString &name) const;
    bool isEmpty() const { return rows.isEmpty(); }

    bool operator==(const RowSet &o) const { return columns == o.columns && rows == o.rows; }
};

namespace DbValue {

// The value as the column type holds it, or nothing when it cannot be taken (a text that is no
// number for an integer column). NULL stays NULL.
std::optional<QVariant> convert(const QVariant &value, DbType type);

} // namespace DbValue
