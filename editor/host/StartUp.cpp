/*
 * Finds the language databases in the dat folder and picks one by the INI's language, or by the
 * host's language in embedded mode. It copies that database to a writable working copy in the
 * editor's folder and opens the shared connection g().cnn on it. It then compacts the database,
 * which closes the connection, and opens it again. The chosen path is kept in one function-local
 * static that InitEditor fills before OpenConnection reads it, so OpenConnection fails until
 * InitEditor has chosen a file.
 */
#include "editor/host/StartUp.h"

#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "platform/base/Paths.h"
#include "platform/db/DbConnection.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace StartUp {

namespace {
// Empty until InitEditor sets it; a failed working copy leaves it empty too.
QString &chosenDatabase()
{
    static QString path;
    return path;
}

QStringList databaseFiles()
{
    QStringList files;
    const QDir dat(EditorPaths::datFolder());
    for (const QFileInfo &fi : dat.entryInfoList(QDir::Files, QDir::Name)) {
        // Only names with a non-empty code count, so "VELMAR.DB" is skipped; files come in name
        // order.
        if (!languageCodeOf(fi.fileName()).isEmpty())
            files.append(fi.filePath());
    }
    return files;
}

// The writable copy of a program database in the editor's folder, renewed when the program
// brings a newer one.
QString workingCopy(const QString &source)
{
    const QString copy = Paths::join(EditorPaths::editorFolder(), QFileInfo(source).fileName());
    const QFileInfo ci(copy);
    if (ci.isSymLink())
        QFile::remove(copy);
    // Copied when the copy is missing or older than the source. The copy goes to ".new" first and
    // is then renamed, so the copy is replaced in one step; any failure returns "", which makes
    // InitEditor fail.
    if (!ci.exists() || ci.lastModified() < QFileInfo(source).lastModified()) {
        const QString temp = copy + QStringLiteral(".new");
        QFile::remove(temp);
        if (!QFile::copy(source, temp))
            return QString();
        // Owner read and write only, whatever the source's permissions were.
        QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(copy).constData()) != 0) {
            QFile::remove(temp);
            return QString();
        }
    }
    return copy;
}
} // namespace

QString languageCodeOf(const QString &fileName)
{
    const QString upper = fileName.toUpper();
    // Example: "velmarEng.db" becomes "VELMARENG.DB" and then "ENG"; remove() drops every
    // occurrence of each word, not only the prefix and suffix.
    if (!upper.startsWith(QLatin1String("VELMAR")) || !upper.endsWith(QLatin1String(".DB")))
        return QString();
    QString code = upper;
    code.remove(QStringLiteral("VELMAR"));
    code.remove(QStringLiteral(".DB"));
    return code;
}

QString databaseFileFor(const QString &code)
{
    for (const QString &f : databaseFiles()) {
        // Both sides are upper-cased, so "eng" finds "VELMARENG.DB".
        if (languageCodeOf(QFileInfo(f).fileName()) == code.toUpper())
            return f;
    }
    return QString();
}

QString chosenLanguage()
{
    QString lang =
        IniFile::profileString(EditorPaths::iniFile(), QStringLiteral("GENERALE"), QStringLiteral("LINGUA"));
    if (lang.isEmpty())
        lang = QStringLiteral("ITA");
    // Embedded mode ignores the INI and falls back to ITA when the host's language has no database
    // file.
    if (isEmbedded()) {
        lang = g().parentLang;
        if (databaseFileFor(lang).isEmpty())
            lang = QStringLiteral("ITA");
    }
    return lang;
}

bool OpenConnection()
{
    // Replaces any previous connection; on failure g().cnn is null, not merely closed.
    g().cnn = std::make_unique<DbConnection>();
    try {
        g().cnn->open(chosenDatabase(), DbConnection::Mode::ReadWrite);
        return true;
    } catch (...) {
        g().cnn.reset();
        return false;
    }
}

bool CompactSystemDatabase()
{
    // No open connection counts as success, so there is nothing to compact.
    if (!g().cnn || !g().cnn->isOpen())
        return true;
    bool ok = true;
    try {
        g().cnn->execute(QStringLiteral("VACUUM"));
    } catch (...) {
        ok = false;
    }
    // Closed even after a failed VACUUM; callers must call OpenConnection again.
    g().cnn->close();
    return ok;
}

bool InitEditor(BarModel &bar, bool interactive)
{
    g().language = chosenLanguage();
    chosenDatabase().clear();
    QString chosenSource;
    int counter = 0;
    for (const QString &file : databaseFiles()) {
        DbConnection probe;
        try {
            probe.open(file, DbConnection::Mode::ReadOnly);
        } catch (...) {
            continue;
        }
        // Only files that open take a number. Example: if the second of three files fails, the
        // third gets tool id 1002.
        ++counter;
        try {
            const RowSet rows = probe.query(QStringLiteral("SELECT * FROM DB_CONFIG"));
            // An empty or failing DB_CONFIG adds no tool but still uses up its number. The caption
            // is the LINGUA column of the first row.
            if (!rows.isEmpty()) {
                BarTool tool;
                tool.id = 1000 + counter;
                tool.name = QStringLiteral("mnulang");
                tool.caption = rows.value(0, QStringLiteral("LINGUA")).toString();
                tool.tag = languageCodeOf(QFileInfo(file).fileName());
                tool.checked = tool.tag == g().language;
                // When several files match the language, the last one wins.
                if (tool.checked)
                    chosenSource = file;
                bar.addTool(QStringLiteral("poplingua"), tool);
            }
        } catch (...) {
        }
    }
    // No matching database leaves the path empty, which fails below.
    if (!chosenSource.isEmpty())
        chosenDatabase() = workingCopy(chosenSource);
    if (chosenDatabase().isEmpty() || !OpenConnection()) {
        if (interactive)
            MsgBox::show(QStringLiteral("Unable to load system database.\rThe application will end"),
                         MsgBox::Icon::Critical, MsgBox::Buttons::Ok, QStringLiteral("Warning"));
        return false;
    }
    // Its result is ignored; the connection is reopened either way.
    CompactSystemDatabase();
    if (!OpenConnection())
        return false;
    g().pictureFolder = Paths::join(EditorPaths::datFolder(), QStringLiteral("res"));
    return true;
}

bool canOpenExclusive(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Each call adds its own uniquely named Qt SQL connection, so it cannot clash with one already
    // open.
    const QString name = QStringLiteral("kv_canrun_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // No waiting: a database in use is simply not free.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery q(db);
            // Success means no other connection holds the file; the lock is rolled back at once.
            ok = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            if (ok)
                q.exec(QStringLiteral("ROLLBACK"));
            q.finish();
            db.close();
        }
    }
    // Called after the block closes, so the QSqlDatabase object has been destroyed before its
    // connection is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace StartUp
