#pragma once

#include "editor/host/Collection.h"
#include "platform/testsupport/TestSupport.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// The editor as the compile run sees it, for one test: a private data folder, a copy of the
// English (or another language's) editor database as the shared connection (working tables emptied, a small catalogue
// of its own added with ids from 9000 on), the message list filled, message boxes recorded.
//   WHO 9001 "Light"; objects 9001 "Lamp"; WHAT 9101 "On", 9102 "Off";
//   WHERE 9201 "Room" (21), 9202 "Hall" (4005); level rule 9301 "Level 4" (LEVEL_OPEN 4),
//   9302 "Level 3" (LEVEL_OPEN 3), 9303 "Bare" (LEVEL_OPEN NULL)
class EditorDb
{
public:
    // The editor database of that language ("ENG", "FIA", ...).
    explicit EditorDb(const QString &language = QStringLiteral("ENG"));
    ~EditorDb();

    QString folder() const { return m_home.path(); }
    QString file(const QString &name) const { return m_home.file(name); }

    // Adds a row; ID and ORDINE follow the table's rows unless given. Returns the ID.
    qint32 add(const QString &table, const QVariantMap &fields);
    // A plain element: WHO 9001, object 9001, WHAT 9101, WHERE 9201 unless given.
    qint32 addPlain(const QString &table, QVariantMap more = {});
    void link(qint32 id1, qint32 id2, qint32 op, const QString &table = QStringLiteral("TMP_OPE_OK"));
    void exec(const QString &sql, const QVariantList &params = {});
    // The text of a label.
    static QString label(int id);

    // A scenario of the open project for the file (full path), with base name and description.
    std::shared_ptr<Scenario> addScenario(const QString &rsx, const QString &description = QString());
    // A scenario of the project saved from the working tables (one trigger, one condition, one
    // action) as "<folder>/<name>.rsx" below the data folder; the tables keep it. Returns the path.
    QString saveScenario(const QString &folder, const QString &name, const QString &description);

    // The `sqlite3 .dump` lines of the eight working tables.
    QByteArray dumpTables() const;

private:
    TestSupport::TempHome m_home;
    QString m_dbPath;
};
