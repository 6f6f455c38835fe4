#pragma once

#include "platform/components/interfaces/IRCompiler.h"
#include "platform/db/DbConnection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

// A copy of the English editor database in a private folder, its working tables emptied and a
// small catalogue of its own added (ids from 9000 on, so no shipped row ever matches):
//   WHO   9001 "1" (light), 9002 "DELAY" (a statement)
//   WHAT  9101 "1" (on), 9102 "0" (off), 9103 "50", 9104 "SEC"
//   WHERE 9201 "21", 9202 "5", 9203 "12"
class ScenarioDb
{
public:
    ScenarioDb();

    DbConnection &db() { return m_db; }
    QString folder() const { return m_dir.path(); }
    // Path of a script in the private folder.
    QString scriptPath(const QString &name = QStringLiteral("scen1.spt")) const
    {
        return m_dir.filePath(name);
    }

    // Adds an element row; ID and ORDINE follow on from the rows already in the table unless
    // given, the parameters are 0 unless given. Returns the row's ID.
    int add(const QString &table, const QVariantMap &fields);
    // A plain element: WHO 9001, the given WHAT and WHERE.
    int addPlain(const QString &table, int what = 9101, int where = 9201, QVariantMap more = {});
    // An operator link between two conditions (1 AND, 2 OR).
    void link(int id1, int id2, int op, const QString &table = QStringLiteral("TMP_OPE_OK"));
    // Any SQL on the copy (a catalogue row for one case).
    void exec(const QString &sql, const QVariantList &params = {});

private:
    QTemporaryDir m_dir;
    DbConnection m_db;
    int m_nextId = 1;
};

// Collects the Operation events of a compile.
class EventLog : public IRCompilerEvents
{
public:
    void Operation(const QString &Message, qint32 TypeMessage) override
    {
        messages.append(Message);
        types.append(TypeMessage);
    }
    QStringList messages;
    QList<qint32> types;
};

// The outcome of one compile.
struct CompileResult
{
    bool ok = false;
    QString error;
    QByteArray bytes; // the script file, empty when none was written
    bool fileExists = false;
    EventLog events;

    // The script's lines (CR LF split), and their statements without the line numbers.
    QStringList lines() const;
    QStringList statements() const;
};

// Sets [GENERAL] NOREM of the compiler INI ("" removes the key).
void setNoRem(const QString &value);
