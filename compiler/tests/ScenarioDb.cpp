/*
 * Builds a throwaway copy of the editor database for the compiler tests and reads back what a
 * compile wrote. The constructor copies the database, empties its working tables and adds a small
 * catalogue. add and addPlain insert rows through one shared ID counter. CompileResult turns the
 * script bytes into lines. setNoRem edits the INI at RCompiler::iniPath, so it must run before the
 * compile it should affect.
 */
#include "ScenarioDb.h"

#include "compiler/RCompiler.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Ansi.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

ScenarioDb::ScenarioDb()
{
    const QString copy = m_dir.filePath(QStringLiteral("VELMARENG.db"));
    // Without the source database no case can run, so the whole test run stops here.
    if (!QFile::copy(QStringLiteral(KV_DAT_DIR "/VELMARENG.db"), copy))
        qFatal("no editor database in %s", KV_DAT_DIR);
    // QFile::copy keeps the source's permissions, which may be read-only. Owner read and write
    // lets the tests change the copy.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_db.open(copy);
    for (const char *t : {"TMP_TRIGGER", "TMP_TRIGGERSTOP", "TMP_COND_OK", "TMP_COND_KO", "TMP_STEP_ACT",
                          "TMP_STEP_ACT_ELSE", "TMP_OPE_OK", "TMP_OPE_KO"})
        m_db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    exec(QStringLiteral("INSERT INTO ANA_CHI (ID_CHI, DESCRI_CHI, OPEN_CHI) VALUES (9001, 'Light', '1'), "
                        "(9002, 'Delay', 'DELAY')"));
    exec(QStringLiteral("INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA) VALUES (9101, 'On', '1'), "
                        "(9102, 'Off', '0'), (9103, 'Level', '50'), (9104, 'Seconds', 'SEC')"));
    exec(QStringLiteral("INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE) VALUES (9201, 'Room', '21'), "
                        "(9202, 'Zone', '5'), (9203, 'Hall', '12')"));
}

void ScenarioDb::exec(const QString &sql, const QVariantList &params)
{
    m_db.execute(sql, params);
}

int ScenarioDb::add(const QString &table, const QVariantMap &fields)
{
    QVariantMap row = fields;
    // m_nextId counts across every table of one fixture, so fillExample's three rows get IDs 1, 2
    // and 3 even though they sit in three tables.
    if (!row.contains(QStringLiteral("ID")))
        row.insert(QStringLiteral("ID"), m_nextId++);
    if (!row.contains(QStringLiteral("ORDINE"))) {
        // ORDINE is one past the table's current row count, so the third row added to an emptied
        // table gets 3.
        const RowSet n = m_db.query(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table));
        row.insert(QStringLiteral("ORDINE"), n.value(0, QStringLiteral("N")).toInt() + 1);
    }
    QStringList names;
    QStringList marks;
    QVariantList values;
    // Names, placeholders and values come from the same pass over the map, so each ? lines up with
    // its column whatever the key order.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names.append(it.key());
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    m_db.execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')),
        values);
    return row.value(QStringLiteral("ID")).toInt();
}

int ScenarioDb::addPlain(const QString &table, int what, int where, QVariantMap more)
{
    more.insert(QStringLiteral("CHI_KEY"), QStringLiteral("9001"));
    if (!more.contains(QStringLiteral("ID_OBJ")))
        more.insert(QStringLiteral("ID_OBJ"), 1);
    more.insert(QStringLiteral("COSA_KEY"), QString::number(what));
    more.insert(QStringLiteral("DOVE_KEY"), QString::number(where));
    return add(table, more);
}

void ScenarioDb::link(int id1, int id2, int op, const QString &table)
{
    exec(QStringLiteral("INSERT INTO %1 (ID_OPE, ID1, ID2) VALUES (?, ?, ?)").arg(table), {op, id1, id2});
}

QStringList CompileResult::lines() const
{
    QString text = Ansi::fromCp1252(bytes);
    // One closing CR LF is dropped so the split yields no empty last item. "a\r\nb\r\n" gives two
    // lines, and an empty file gives an empty list.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

QStringList CompileResult::statements() const
{
    static const QRegularExpression number(QStringLiteral("^\\d+ "));
    QStringList out;
    for (QString line : lines())
        out.append(line.remove(number));
    return out;
}

void setNoRem(const QString &value)
{
    if (value.isEmpty())
        IniFile::removeKey(RCompiler::iniPath(), QStringLiteral("GENERAL"), QStringLiteral("NOREM"));
    else
        IniFile::write(RCompiler::iniPath(), QStringLiteral("GENERAL"), QStringLiteral("NOREM"), value);
}
