#pragma once

#include "platform/db/RowSet.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

// One connection to an SQLite database file. Every value goes into a statement as a bound
// parameter ("?"); only names pass through the statement text, and those are checked first
// (isIdentifier). Failures raise AppError (number 10001) with the database's message.
class DbConnection
{
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens the file; an open connection is closed first. ReadWrite and ReadOnly need the file
    // to exist, Create makes it when it does not.
    void open(const QString &path, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    // The rows of a query, every value in the type of its column.
    RowSet query(const QString &sql, const QVariantList &params = {}) const;
    // Runs a statement that returns no rows; the number of rows it changed.
    qint64 execute(const QString &sql, const QVariantList &params = {});

    // The columns of a table with the types they were declared with.
    QList<DbColumn> tableColumns(const QString &table) const;
    // Every row of a table ("SELECT * FROM" the table), typed by the table's declaration.
    RowSet readTable(const QString &table) const;
    // Adds the rows to the table: each column of the table takes the row set's column of the
    // same name (without regard to case); columns the row set lacks keep the table's default,
    // row-set columns the table lacks and values the column cannot take are left out. One
    // transaction: either every row is added or none. Returns the number of rows added.
    int appendRows(const QString &table, const RowSet &rows);

    // Transactions nest: the outermost is a real transaction, each inner one a savepoint in
    // it, so an inner unit (appendRows, say) still succeeds or fails whole while the outer one
    // pays for a single commit. rollback() undoes the innermost open level only.
    void beginTransaction();
    void commit();
    void rollback();

    // How many statements `query` and `execute` have prepared on this connection; a statement
    // taken from those kept inside a transaction is not prepared again (tests read it).
    qint64 preparedCount() const { return m_prepared; }

    // True for a plain SQL name: a letter or "_", then letters, digits or "_".
    static bool isIdentifier(const QString &name);
    // The name in double quotes, for statement texts; raises AppError when it is no identifier.
    static QString quoteIdentifier(const QString &name);

private:
    QSqlDatabase database() const;
    // The prepared statement for the text: inside a transaction made once and kept (the same
    // look-ups run hundreds of times while a scenario is read, printed or compiled), else
    // made in `fresh` for this one use.
    QSqlQuery &prepared(const QString &sql, bool forwardOnly, qsizetype params,
                        std::optional<QSqlQuery> &fresh) const;
    static bool keepable(const QString &sql);
    [[noreturn]] void fail(const QString &what, const QString &detail) const;

    QString m_name;
    QString m_path;
    int m_depth = 0; // open transaction levels
    mutable qint64 m_prepared = 0;
    mutable QHash<QString, QSqlQuery> m_statements;
};
