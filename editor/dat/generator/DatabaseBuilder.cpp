/*
 * Builds one language's database file from two SQL scripts and two text tables. buildDatabase
 * loads both tables and requires a LINGUA entry. In one transaction it then runs the schema and
 * catalogue scripts, replaces every "@KEY" reference with the language's text, inserts the labels
 * and writes DB_CONFIG. After the commit it vacuums, and the connection is closed before the file
 * is renamed. The work happens in a ".part" file. The existing output is removed only once the
 * database is complete, and any AppError deletes the part file and is returned as the error text.
 */
#include "DatabaseBuilder.h"

#include "SqlScript.h"
#include "TextTable.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"

#include <QFile>

namespace {

// Failure throws instead of returning, so that a missing script ends up in buildDatabase's single
// handler.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(AppError::Editor, QStringLiteral("%1: %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// Statements run one at a time. A failure is rethrown with the same error number, and the text
// gains the script path and the first 200 characters of the failing statement.
void runScript(DbConnection &db, const QString &path)
{
    for (const QString &statement : splitSqlScript(readText(path))) {
        try {
            db.execute(statement);
        } catch (const AppError &e) {
            throw AppError(e.number(),
                           QStringLiteral("%1: %2\n%3").arg(path, e.description(), statement.left(200)));
        }
    }
}

// Every "@KEY" or "@KEY|argument" in a text column of the catalogue becomes the language's
// text, "%1" replaced by the argument.
void resolveTexts(DbConnection &db, const TextTable &texts)
{
    // Every table is scanned, the schema's working tables included, so a reference in any text
    // column gets resolved.
    const RowSet tables =
        db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const DbRow &t : tables.rows) {
        const QString table = t.at(0).toString();
        for (const DbColumn &c : db.tableColumns(table)) {
            if (c.type != DbType::Text)
                continue;
            // Both names are quoted because they come from the database itself and are placed
            // directly into the SQL text.
            const QString column = DbConnection::quoteIdentifier(c.name);
            const QString name = DbConnection::quoteIdentifier(table);
            // DISTINCT makes each reference appear once, because the UPDATE below rewrites every
            // row that holds it in a single step.
            const RowSet refs = db.query(
                QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE substr(%1, 1, 1) = '@'").arg(column, name));
            for (const DbRow &r : refs.rows) {
                const QString ref = r.at(0).toString();
                // With "@OBJ|3", bar is 4, the key is mid(1, 3) = "OBJ" and the argument is mid(5)
                // = "3". Without a bar, mid(1, -1) takes everything after the "@".
                const int bar = int(ref.indexOf(QLatin1Char('|')));
                const QString key = ref.mid(1, bar < 0 ? -1 : bar - 1);
                const auto it = texts.texts.constFind(key);
                // A key the language lacks aborts the whole build, and the message names the key,
                // table and column.
                if (it == texts.texts.constEnd())
                    throw AppError(AppError::Editor,
                                   QStringLiteral("No text for %1 (%2.%3)").arg(key, table, c.name));
                QString text = *it;
                if (bar >= 0)
                    text.replace(QLatin1String("%1"), ref.mid(bar + 1));
                db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(name, column),
                           {text, ref});
            }
        }
    }
}

void insertLabels(DbConnection &db, const TextTable &labels)
{
    for (auto it = labels.texts.constBegin(); it != labels.texts.constEnd(); ++it) {
        bool ok = false;
        // Label keys must be whole numbers because ANA_LABELS is keyed by an integer Id.
        const int id = it.key().toInt(&ok);
        if (!ok)
            throw AppError(AppError::Editor, QStringLiteral("Label id %1 is no number").arg(it.key()));
        db.execute(QStringLiteral("INSERT INTO ANA_LABELS (Id, TESTO) VALUES (?, ?)"), {id, it.value()});
    }
}

} // namespace

bool buildDatabase(const DatabaseSources &sources, const QString &output, QString &error)
{
    const QString temp = output + QStringLiteral(".part");
    // A part file left over from an earlier run is deleted first.
    QFile::remove(temp);
    try {
        TextTable labels;
        TextTable catalogueText;
        // load writes its own reason into error, so it is returned unchanged.
        if (!labels.load(sources.labels, error) || !catalogueText.load(sources.catalogueText, error))
            return false;
        const QString language = catalogueText.texts.value(QStringLiteral("LINGUA"));
        if (language.isEmpty()) {
            error = sources.catalogueText + QStringLiteral(": no LINGUA");
            return false;
        }
        {
            DbConnection db;
            db.open(temp, DbConnection::Mode::Create);
            db.beginTransaction();
            runScript(db, sources.schema);
            runScript(db, sources.catalogue);
            resolveTexts(db, catalogueText);
            insertLabels(db, labels);
            db.execute(QStringLiteral("INSERT INTO DB_CONFIG (LINGUA) VALUES (?)"), {language});
            db.commit();
            // VACUUM has to run after commit, because SQLite refuses it inside a transaction.
            db.execute(QStringLiteral("VACUUM"));
        }
        // QFile::rename does not overwrite an existing file, so the old output is removed first.
        QFile::remove(output);
        if (!QFile::rename(temp, output)) {
            error = QStringLiteral("Cannot write %1").arg(output);
            return false;
        }
        return true;
    } catch (const AppError &e) {
        error = e.description();
        QFile::remove(temp);
        return false;
    }
}
