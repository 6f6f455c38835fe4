/*
 * Test fixture that copies the language's editor database from KV_DAT_DIR into its own folder,
 * opens it as the shared connection, empties the working tables and seeds catalogue rows with IDs
 * in the 9000s, which addPlain's defaults point to. The helpers then add rows and links with
 * direct SQL, register scenarios in the collection, dump the working tables with the sqlite3 tool,
 * and save a small scenario through ScenarioDocument. The destructor resets the shared state, so
 * the next fixture starts with no connection and an empty collection.
 */
#include "EditorDb.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/compilerun/WorkingTables.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

EditorDb::EditorDb(const QString &language)
{
    const QString name = QStringLiteral("VELMAR") + language + QStringLiteral(".db");
    m_dbPath = m_home.file(name);
    // qFatal stops the whole run; QFile::copy also fails when the target already exists.
    if (!QFile::copy(QStringLiteral(KV_DAT_DIR "/") + name, m_dbPath))
        qFatal("no editor database in %s", KV_DAT_DIR);
    // QFile::copy keeps the source's permissions, so owner write is set explicitly to let the
    // connection write.
    QFile::setPermissions(m_dbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    g().cnn = std::make_unique<DbConnection>();
    g().cnn->open(m_dbPath);
    // The working tables are emptied so each test starts with no scenario rows, whatever the
    // shipped database holds.
    for (const QString &t : WorkingTables::blockOrder())
        exec(QStringLiteral("DELETE FROM %1").arg(t));
    exec(QStringLiteral("INSERT INTO ANA_CHI (ID_CHI, DESCRI_CHI, OPEN_CHI) VALUES (9001, 'Light', '1')"));
    // The family is taken from any existing ANA_FAMIGLIA row; when that table is empty, no object
    // 9001 is inserted.
    exec(QStringLiteral("INSERT INTO ANA_OGGETTI (ID_OBJ, ID_FAMIGLIA, DESCRI_OBJ, IMG_OBJ, ORDINE) "
                        "SELECT 9001, ID_FAMIGLIA, 'Lamp', 'lamp.gif', 900 FROM ANA_FAMIGLIA LIMIT 1"));
    exec(QStringLiteral("INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA) VALUES (9101, 'On', '1'), "
                        "(9102, 'Off', '0')"));
    exec(QStringLiteral("INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE) VALUES (9201, 'Room', '21'), "
                        "(9202, 'Hall', '4005')"));
    exec(QStringLiteral("INSERT INTO ANA_RULE_OPEN_EXT (ID_OPEN_EXT, DESCRI, LEVEL_OPEN) VALUES "
                        "(9301, 'Level 4', '4'), (9302, 'Level 3', '3'), (9303, 'Bare', NULL)"));
    Labels::fillMessages();
    g().collezione = std::make_shared<Collezione>();
    g().scenarioModified = false;
    // MsgBox test mode is switched on and its record of shown boxes is cleared before each test.
    MsgBox::setTestMode(true);
    MsgBox::clearShown();
}

EditorDb::~EditorDb()
{
    g().cnn.reset();
    // Replaced with a fresh empty collection rather than left null.
    g().collezione = std::make_shared<Collezione>();
    g().messages.clear();
    MsgBox::clearShown();
}

void EditorDb::exec(const QString &sql, const QVariantList &params)
{
    g().cnn->execute(sql, params);
}

// A missing ID or ORDINE becomes the column's MAX plus one; e.g. IDs 3 and 7 with ORDINE 2 give ID
// 8 and ORDINE 3, and on an empty table the NULL MAX reads as 0, giving 1. Columns follow the
// map's key order.
qint32 EditorDb::add(const QString &table, const QVariantMap &fields)
{
    QVariantMap row = fields;
    const RowSet max =
        g().cnn->query(QStringLiteral("SELECT MAX(ID) AS M, MAX(ORDINE) AS O FROM %1").arg(table));
    if (!row.contains(QStringLiteral("ID")))
        row.insert(QStringLiteral("ID"), max.value(0, QStringLiteral("M")).toInt() + 1);
    if (!row.contains(QStringLiteral("ORDINE")))
        row.insert(QStringLiteral("ORDINE"), max.value(0, QStringLiteral("O")).toInt() + 1);
    QStringList names, marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')),
         values);
    return row.value(QStringLiteral("ID")).toInt();
}

qint32 EditorDb::addPlain(const QString &table, QVariantMap more)
{
    // Defaults point at the seeded rows (Light, Lamp, On, Room); keys the caller gives take
    // precedence.
    const std::pair<const char *, QVariant> defaults[] = {{"CHI_KEY", QStringLiteral("9001")},
                                                          {"ID_OBJ", 9001},
                                                          {"COSA_KEY", QStringLiteral("9101")},
                                                          {"DOVE_KEY", QStringLiteral("9201")}};
    for (const auto &[k, v] : defaults) {
        if (!more.contains(QLatin1String(k)))
            more.insert(QLatin1String(k), v);
    }
    return add(table, more);
}

void EditorDb::link(qint32 id1, qint32 id2, qint32 op, const QString &table)
{
    exec(QStringLiteral("INSERT INTO %1 (ID_OPE, ID1, ID2) VALUES (?, ?, ?)").arg(table), {op, id1, id2});
}

QString EditorDb::label(int id)
{
    return Labels::GetLabel(id);
}

std::shared_ptr<Scenario> EditorDb::addScenario(const QString &rsx, const QString &description)
{
    auto s = std::make_shared<Scenario>();
    s->FullPath = rsx;
    // completeBaseName drops only the last suffix, e.g. "dir/a.b.rsx" gives "a.b".
    s->FileName = QFileInfo(rsx).completeBaseName();
    s->Descrizione = description;
    g().collezione->scenari()->Add(QString(), s);
    return s;
}

QByteArray EditorDb::dumpTables() const
{
    // Dumps only the working tables; the tool's output bytes are returned without checking whether
    // it succeeded.
    const auto r =
        TestSupport::runTool(QStringLiteral("sqlite3"),
                             {m_dbPath, QStringLiteral(".dump ") + WorkingTables::blockOrder().join(' ')});
    return r.out;
}

QString EditorDb::saveScenario(const QString &folder, const QString &name, const QString &description)
{
    QDir().mkpath(file(folder));
    const QString rsx = file(folder + QLatin1Char('/') + name + QStringLiteral(".rsx"));
    addScenario(rsx, description);
    ScenarioDocument &doc = ScenarioDocument::instance();
    doc.NewFile();
    // After NewFile, one row each goes into TMP_TRIGGER, TMP_COND_OK and TMP_STEP_ACT, the last
    // with COSA_KEY Off (9102).
    addPlain(QStringLiteral("TMP_TRIGGER"), {{QStringLiteral("ID_OBJ"), 1}});
    addPlain(QStringLiteral("TMP_COND_OK"), {{QStringLiteral("ID_OBJ"), 1}});
    addPlain(QStringLiteral("TMP_STEP_ACT"),
             {{QStringLiteral("ID_OBJ"), 1}, {QStringLiteral("COSA_KEY"), QStringLiteral("9102")}});
    doc.setDescription(name);
    // The save-name prompt is replaced by a callback that returns rsx, then cleared so later saves
    // do not reuse it.
    doc.askSaveFileName = [rsx] { return rsx; };
    doc.SaveAs(true);
    doc.askSaveFileName = nullptr;
    return rsx;
}
