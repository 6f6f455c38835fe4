/*
 * Wraps one named Qt SQLite connection. open checks the file and probes it with a read. query and
 * execute prepare, bind and run statements, and query types each result column. The table helpers
 * build statement text only from checked, quoted names. Every statement passes through prepared,
 * which inside a transaction keeps prepared statements in m_statements, keyed by cursor kind,
 * parameter count and text. Any failure, any unkept statement, the start of an outermost
 * transaction and each outermost commit or rollback clear that cache. m_depth counts nested
 * levels: the first is a real transaction, and each deeper one is a savepoint named after the
 * depth below it.
 */
#include "DbConnection.h"

#include "platform/base/AppError.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace {

// Gives each connection a distinct Qt connection name ("kv_db_0", "kv_db_1", ...), so two
// DbConnection objects never share one entry in QSqlDatabase's list.
QAtomicInt g_connectionCounter;
// When the cache reaches this size, it is emptied whole; no single statement is evicted.
constexpr qsizetype kMaxStatements = 256;

// Tested in this order: BOOL anywhere or exactly YESNO gives Boolean, then INT, then
// REAL/FLOA/DOUB/NUMERIC, and anything else is Text. For example "bigint" gives Integer,
// "VARCHAR(20)" gives Text and "" gives Text.
DbType typeOfDeclaration(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("YESNO"))
        return DbType::Boolean;
    if (t.contains(QLatin1String("INT")))
        return DbType::Integer;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUMERIC")))
        return DbType::Real;
    return DbType::Text;
}

// Any other meta type, strings and dates among them, gives Text, and query then falls back to the
// values.
DbType typeOfField(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Bool:
        return DbType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return DbType::Integer;
    case QMetaType::Double:
        return DbType::Real;
    default:
        return DbType::Text;
    }
}

// A column without a declared type (an expression such as COUNT(*)) takes the type of the
// values it delivered.
DbType typeOfValues(const QList<DbRow> &rows, int column)
{
    // NULLs are skipped. Values 3, NULL, 2.5 give Real; 3, 4 give Integer; only NULLs, or any
    // string, give Text.
    bool seen = false;
    bool allIntegral = true;
    bool allNumeric = true;
    for (const DbRow &row : rows) {
        const QVariant &v = row.at(column);
        if (v.isNull())
            continue;
        seen = true;
        const int id = v.typeId();
        if (id != QMetaType::LongLong && id != QMetaType::Int)
            allIntegral = false;
        if (id != QMetaType::LongLong && id != QMetaType::Int && id != QMetaType::Double)
            allNumeric = false;
    }
    if (!seen)
        return DbType::Text;
    if (allIntegral)
        return DbType::Integer;
    return allNumeric ? DbType::Real : DbType::Text;
}

void bindAll(QSqlQuery &q, const QVariantList &params)
{
    // Positional binding: the i-th value fills the i-th "?".
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
}

// Rows of an executed query; values as the driver delivered them, NULL as an invalid QVariant.
QList<DbRow> fetchRows(QSqlQuery &q, int columnCount)
{
    QList<DbRow> rows;
    while (q.next()) {
        DbRow row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c) {
            const QVariant v = q.value(c);
            // A NULL of any driver type becomes an untyped QVariant, so later steps see only
            // "null".
            row.append(v.isNull() ? QVariant() : v);
        }
        rows.append(row);
    }
    return rows;
}

void convertRows(QList<DbRow> &rows, const QList<DbColumn> &columns)
{
    for (DbRow &row : rows) {
        for (int c = 0; c < columns.size(); ++c) {
            // An empty optional means the value cannot be held in the column's type.
            const auto v = DbValue::convert(row.at(c), columns.at(c).type);
            // A value the declared type cannot hold (SQLite keeps what it is given) stays text.
            row[c] = v ? *v : QVariant(row.at(c).toString());
        }
    }
}

} // namespace

DbConnection::DbConnection()
    : m_name(QStringLiteral("kv_db_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

DbConnection::~DbConnection()
{
    // Closing removes the named connection from Qt's list, so the name is not left behind.
    close();
}

QSqlDatabase DbConnection::database() const
{
    // false means "do not open"; the handle is invalid when the name was never added.
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::fail(const QString &what, const QString &detail) const
{
    // The message reads "what: detail", or just "what" when there is no detail.
    throw AppError(AppError::Editor, detail.isEmpty() ? what : what + QStringLiteral(": ") + detail,
                   QStringLiteral("DbConnection"));
}

void DbConnection::open(const QString &path, Mode mode)
{
    // An earlier connection under this name, and its kept statements, go first, so the name can be
    // added afresh.
    close();
    if (mode != Mode::Create && !QFileInfo(path).isFile())
        fail(QStringLiteral("Database file not found"), path);
    {
        // The inner block ends every local handle before removeDatabase runs; Qt warns that a
        // connection is still in use while a handle lives.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (mode == Mode::ReadOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            const QString detail = db.lastError().text();
            // Drops the handle here, since fail throws before the block ends.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            fail(QStringLiteral("Cannot open database %1").arg(path), detail);
        }
    }
    m_path = path;
    // A file that is no database opens without complaint; the first read tells.
    try {
        query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const AppError &) {
        // close removes the connection and clears m_path, so a file that fails the probe leaves
        // the object closed.
        close();
        throw;
    }
}

void DbConnection::close()
{
    // Kept statements hold the connection, so they must go before removeDatabase.
    m_statements.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_path.clear();
    // Open transaction levels end with the connection.
    m_depth = 0;
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

bool DbConnection::keepable(const QString &sql)
{
    // Statements that cannot change the schema: a kept statement of another schema could
    // deliver columns its result no longer matches.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|SAVEPOINT|RELEASE|PRAGMA\\s+table_info)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

QSqlQuery &DbConnection::prepared(const QString &sql, bool forwardOnly, qsizetype params,
                                  std::optional<QSqlQuery> &fresh) const
{
    // Kept apart by the number of values as well: every use of a statement then binds every
    // value it bound before, so none is left over from the previous run.
    const QString key = (forwardOnly ? QLatin1Char('f') : QLatin1Char('s')) + QString::number(params) +
                        QLatin1Char(':') + sql;
    // Example key: a forward-only statement with one value, "SELECT a FROM t WHERE id=?", becomes
    // "f1:SELECT a FROM t WHERE id=?".
    if (m_depth > 0) {
        const auto found = m_statements.find(key);
        if (found != m_statements.end())
            return *found;
    }
    // The fresh statement lives in the caller's optional, so the returned reference stays valid
    // until the caller returns.
    fresh.emplace(database());
    fresh->setForwardOnly(forwardOnly);
    // Counts every prepare, including one that fails.
    ++m_prepared;
    if (!fresh->prepare(sql))
        fail(QStringLiteral("Invalid statement"), fresh->lastError().text());
    // Kept only inside a transaction: its lock keeps other connections from changing the
    // schema under a kept statement, and this one's own schema changes and rollbacks forget
    // them all.
    if (m_depth == 0 || !keepable(sql))
        return *fresh;
    if (m_statements.size() >= kMaxStatements)
        m_statements.clear();
    // The returned reference points into the hash; query and execute change the hash only after
    // their last use of it.
    QSqlQuery &kept = *m_statements.insert(key, std::move(*fresh));
    fresh.reset();
    return kept;
}

RowSet DbConnection::query(const QString &sql, const QVariantList &params) const
{
    if (!isOpen())
        fail(QStringLiteral("No database is open"), QString());
    std::optional<QSqlQuery> fresh;
    QSqlQuery &q = prepared(sql, true, params.size(), fresh);
    bindAll(q, params);
    if (!q.exec()) {
        const QString detail = q.lastError().text();
        // After a failure no kept statement is reused; the cache starts over.
        m_statements.clear();
        fail(QStringLiteral("Statement failed"), detail);
    }
    RowSet result;
    // Column names and driver types come from the executed statement's record.
    const QSqlRecord record = q.record();
    result.rows = fetchRows(q, record.count());
    // Reset at once: a kept statement left running would hold the database's read lock.
    q.finish();
    // Only a statement that was not kept and could change the schema clears the cache, for example
    // CREATE TABLE inside a transaction.
    if (fresh && !keepable(sql))
        m_statements.clear();
    for (int c = 0; c < record.count(); ++c) {
        const QSqlField f = record.field(c);
        DbType type = typeOfField(f);
        // The driver's type decides when it is not Text; otherwise the values delivered decide, as
        // for COUNT(*).
        if (type == DbType::Text)
            type = typeOfValues(result.rows, c);
        result.columns.append(DbColumn{f.name(), type});
    }
    convertRows(result.rows, result.columns);
    return result;
}

qint64 DbConnection::execute(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        fail(QStringLiteral("No database is open"), QString());
    std::optional<QSqlQuery> fresh;
    QSqlQuery &q = prepared(sql, false, params.size(), fresh);
    bindAll(q, params);
    if (!q.exec()) {
        const QString detail = q.lastError().text();
        m_statements.clear();
        fail(QStringLiteral("Statement failed"), detail);
    }
    // Read before finish resets the statement.
    const qint64 changed = q.numRowsAffected();
    q.finish();
    // A statement that may have changed the schema: no kept statement can be trusted.
    if (fresh && !keepable(sql))
        m_statements.clear();
    return changed;
}

QList<DbColumn> DbConnection::tableColumns(const QString &table) const
{
    // A name that is no identifier throws before any SQL runs; an unknown table makes table_info
    // deliver no rows, hence the check.
    const RowSet info = query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    if (info.rows.isEmpty())
        fail(QStringLiteral("No such table"), table);
    QList<DbColumn> columns;
    for (int r = 0; r < info.rows.size(); ++r)
        columns.append(DbColumn{info.value(r, QStringLiteral("name")).toString(),
                                typeOfDeclaration(info.value(r, QStringLiteral("type")).toString())});
    return columns;
}

RowSet DbConnection::readTable(const QString &table) const
{
    const QList<DbColumn> columns = tableColumns(table);
    // Runs outside prepared, so it is never kept; the types come from the declaration, not from
    // the driver.
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table))))
        fail(QStringLiteral("Statement failed"), q.lastError().text());
    RowSet result;
    result.columns = columns;
    result.rows = fetchRows(q, columns.size());
    convertRows(result.rows, result.columns);
    return result;
}

int DbConnection::appendRows(const QString &table, const RowSet &rows)
{
    const QList<DbColumn> columns = tableColumns(table);
    // For each table column, the row set's column of the same name.
    QList<int> source;
    for (const DbColumn &c : columns)
        source.append(rows.columnIndex(c.name));
    // Each name is checked and quoted when first used, not once a row.
    QStringList quoted(columns.size());
    const QString table_ = quoteIdentifier(table);
    beginTransaction();
    try {
        for (const DbRow &row : rows.rows) {
            QStringList names;
            QVariantList values;
            for (int c = 0; c < columns.size(); ++c) {
                const int s = source.at(c);
                // A row shorter than the row set's columns leaves those table columns at their
                // defaults.
                if (s < 0 || s >= row.size())
                    continue;
                const auto v = DbValue::convert(row.at(s), columns.at(c).type);
                if (!v)
                    continue;
                if (quoted.at(c).isEmpty())
                    quoted[c] = quoteIdentifier(columns.at(c).name);
                names.append(quoted.at(c));
                values.append(*v);
            }
            // A row with no usable value is still added, with all defaults, so the returned count
            // matches the rows given.
            if (names.isEmpty()) {
                execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_));
                continue;
            }
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks.append(QStringLiteral("?"));
            // Two columns give INSERT INTO "t" ("a","b") VALUES (?,?). Rows that supply the same
            // columns share one text, so inside the transaction each shape is prepared once and
            // kept.
            execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    values);
        }
        commit();
    } catch (...) {
        // Undoes only the level this call opened, then passes the error on.
        rollback();
        throw;
    }
    return int(rows.rows.size());
}

void DbConnection::beginTransaction()
{
    if (!isOpen())
        fail(QStringLiteral("Cannot start a transaction"), QString());
    // The savepoint is named after the depth before the increment: a second begin at depth 1 runs
    // SAVEPOINT kv_level1 and leaves depth 2, and commit then releases kv_level1.
    if (m_depth > 0) {
        try {
            execute(QStringLiteral("SAVEPOINT kv_level%1").arg(m_depth));
        } catch (const AppError &e) {
            fail(QStringLiteral("Cannot start a transaction"), e.description());
        }
    } else {
        // An outermost start discards every kept statement.
        m_statements.clear();
        if (!database().transaction())
            fail(QStringLiteral("Cannot start a transaction"), database().lastError().text());
    }
    ++m_depth;
}

void DbConnection::commit()
{
    if (!isOpen()) {
        // Depth is reset so the object starts clean after a later open.
        m_depth = 0;
        fail(QStringLiteral("Cannot commit"), QString());
    }
    if (m_depth > 1) {
        --m_depth;
        try {
            execute(QStringLiteral("RELEASE SAVEPOINT kv_level%1").arg(m_depth));
        } catch (const AppError &e) {
            // The level stays counted so that the caller's rollback() undoes it.
            ++m_depth;
            fail(QStringLiteral("Cannot commit"), e.description());
        }
        return;
    }
    // Depth is zeroed before the commit, so even a failed commit leaves no level counted.
    m_depth = 0;
    m_statements.clear();
    if (!database().commit())
        fail(QStringLiteral("Cannot commit"), database().lastError().text());
}

void DbConnection::rollback()
{
    // What is undone may include a change of the schema.
    m_statements.clear();
    if (!isOpen()) {
        m_depth = 0;
        return;
    }
    if (m_depth > 1) {
        --m_depth;
        try {
            // ROLLBACK TO leaves the savepoint open; RELEASE then removes it, so the names stay in
            // step with m_depth.
            execute(QStringLiteral("ROLLBACK TO SAVEPOINT kv_level%1").arg(m_depth));
            execute(QStringLiteral("RELEASE SAVEPOINT kv_level%1").arg(m_depth));
        } catch (const AppError &) {
            // The outer transaction is gone already (the database ended it on an error); its
            // own commit or rollback reports that.
        }
        return;
    }
    m_depth = 0;
    // The result is not checked; the depth is already zero.
    database().rollback();
}

bool DbConnection::isIdentifier(const QString &name)
{
    // ASCII only: "my_table" passes, while "1abc", "a-b" and "" fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString DbConnection::quoteIdentifier(const QString &name)
{
    if (!isIdentifier(name))
        throw AppError(AppError::Editor, QStringLiteral("Not a valid name: %1").arg(name.left(64)),
                       QStringLiteral("DbConnection"));
    // A name that passed the check holds no quote character, so wrapping it is enough.
    return QLatin1Char('"') + name + QLatin1Char('"');
}
