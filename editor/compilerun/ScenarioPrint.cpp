/*
 * Builds the tab-separated print file of one scenario beside its .rsx file. MakeCSVSingleS finds
 * the scenario in the project's collection, removes any old print file and holds a read
 * transaction while it writes, in order: the identity line with the compile status, the enable and
 * disable commands, the repeat and restart flags, the start triggers, the stop triggers, the
 * conditions with their operators, and the actions. Each section queries its working table joined
 * to the catalogue (sectionRows) and turns each row into fields by its object number through Row.
 * Writer prefixes the row id and section label and collects the lines. Failed look-ups leave a
 * section or field out without stopping the file.
 */
#include "editor/compilerun/ScenarioPrint.h"
#include "editor/compilerun/PumpEvents.h"

#include "editor/compilerun/Descriptions.h"
#include "editor/compilerun/WorkingTables.h"
#include "editor/host/Collection.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/PrintFile.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace ScenarioPrint {

namespace {
const QChar kCr = QLatin1Char('\r');

QString label(qint32 id)
{
    return Labels::GetLabel(id);
}

// Characters 1-based from..from+count-1 of a text, as far as it has them.
QString chars(const QString &text, int from, int count)
{
    return text.mid(from - 1, count);
}

qint64 number(const QVariant &v)
{
    // A NULL or missing value counts as 0.
    return v.isValid() ? v.toLongLong() : 0;
}

// A parameter as printed: empty when NULL.
QString param(const QVariant &v)
{
    return v.isValid() ? QString::number(v.toLongLong()) : QString();
}

QStringList linesOf(const QString &raw, int count)
{
    // Splits at CR and keeps at most count lines without padding; for example, "a\rb" with count 4
    // gives two fields, so the line has fewer columns.
    return raw.split(kCr).mid(0, count);
}

QStringList empties(int n)
{
    // n empty strings that hold the place of unused columns.
    return QStringList(n);
}

// One row of a section query.
struct Row
{
    // The row set must outlive the Row; table names the column aliased as "<table>.DESCRI" that
    // own() reads.
    const RowSet &rs;
    int r;
    QString table;

    QVariant v(const QString &column) const { return rs.value(r, column); }
    QString s(const QString &column) const { return v(column).toString(); }
    qint32 id() const { return qint32(number(v(QStringLiteral("ID")))); }
    qint32 obj() const { return qint32(number(v(QStringLiteral("ID_OBJ")))); }
    qint32 cosa() const { return leadingNumber(s(QStringLiteral("COSA_KEY"))); }
    qint32 dove() const { return leadingNumber(s(QStringLiteral("DOVE_KEY"))); }
    QString own() const { return s(table + QStringLiteral(".DESCRI")); }
    QString what() const { return s(QStringLiteral("DESCRI_COSA")); }
    QString where() const { return s(QStringLiteral("DESCRI_DOVE")); }
    QString level() const { return s(QStringLiteral("ANA_RULE_OPEN_EXT.DESCRI")); }
    QString elementDescription(const QString &asTable) const
    {
        return Descriptions::GetElementDescription(id(), obj(), cosa(), dove(),
                                                   qint32(number(v(QStringLiteral("LEVEL_KEY")))),
                                                   qint32(number(v(QStringLiteral("ADD_INT")))), asTable);
    }
    QStringList addressBlock() const
    {
        // WHAT, WHERE and level, then a fourth field. The fourth field is empty when LEVEL_OPEN is
        // NULL, and it is the interface address in two digits when LEVEL_OPEN is "4" (ADD_INT 5
        // gives "05"). For any other level it is left out, so the block has only three fields.
        QStringList f = {what(), where(), level()};
        const QVariant levelOpen = v(QStringLiteral("LEVEL_OPEN"));
        if (!levelOpen.isValid())
            f.append(QString());
        else if (levelOpen.toString().trimmed() == QLatin1String("4"))
            f.append(Descriptions::twoDigits(number(v(QStringLiteral("ADD_INT")))));
        return f;
    }
    // Hours and minutes of a time of day held as "hh?mm".
    QString timeOfDay() const
    {
        const QString k = s(QStringLiteral("KEY_OPT"));
        // Characters 1-2 and 4-5 of KEY_OPT around a ':'; for example, "07.30" gives "07:30",
        // whatever the third character is.
        return chars(k, 1, 2) + QLatin1Char(':') + chars(k, 4, 2);
    }
};

QString whatOfKey(const QString &key)
{
    return Descriptions::GetWhatDescription(leadingNumber(key));
}

QString comparisonText(const QVariant &p2, const QVariant &p3)
{
    static const char *const signs[] = {">=", "<=", ">", "<"};
    const qint64 c = number(p2);
    // PARAM_2 from 1 to 4 picks ">=", "<=", ">" or "<", and PARAM_3 is in tenths. For example, 3
    // and 215 fill label 1580 with ">" and "21.5". NULL or any other value gives an empty field.
    if (!p2.isValid() || c < 1 || c > 4)
        return QString();
    return label(1580)
        .replace(QStringLiteral("%1"), QLatin1String(signs[c - 1]))
        .replace(QStringLiteral("%2"), Descriptions::tenths(number(p3)));
}

class Writer
{
public:
    // Every line starts with the row id, and element lines add the section label as well.
    Writer(QString rowId) : m_rowId(std::move(rowId)) {}

    // The fields are joined by tabs as they are; CR and LF are not removed here.
    void plain(const QStringList &fields) { m_out += PrintFile::csvLine(fields.join(QLatin1Char('\t'))); }

    // An element or operator line: every CR and LF of the line becomes a blank.
    void element(const QString &sectionLabel, const QStringList &fields)
    {
        QString line = (QStringList{m_rowId, sectionLabel} + fields).join(QLatin1Char('\t'));
        line.replace(kCr, QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_out += PrintFile::csvLine(line);
        // Events are pumped after each element line so the windows stay responsive while a long
        // scenario is printed.
        pumpCompileEvents();
    }

    const QString &rowId() const { return m_rowId; }
    const QByteArray &bytes() const { return m_out; }

private:
    QString m_rowId;
    QByteArray m_out;
};

std::optional<RowSet> sectionRows(const QString &table, bool inner)
{
    DbConnection *cnn = WorkingTables::connection();
    // Only element tables are queried; any other table, no connection, or a failing query gives
    // nullopt, and the section is left out.
    if (!cnn || !WorkingTables::isElementTable(table))
        return std::nullopt;
    // The element's own description and the level rule's share the name DESCRI: each is
    // also given under its qualified name.
    const QString columns = QStringLiteral(
        "SELECT ANA_CHI.DESCRI_CHI, ANA_OGGETTI.DESCRI_OBJ, ANA_COSA.DESCRI_COSA, ANA_DOVE.DESCRI_DOVE, "
        "ANA_RULE_OPEN_EXT.DESCRI AS \"ANA_RULE_OPEN_EXT.DESCRI\", ANA_RULE_OPEN_EXT.LEVEL_OPEN, "
        "{T}.DESCRI AS \"{T}.DESCRI\", {T}.* FROM ");
    QString sql;
    if (inner) {
        // The inner form keeps only elements whose WHAT, WHERE, CHI and object are all in the
        // catalogue.
        sql = columns + QStringLiteral(
                            "(ANA_DOVE INNER JOIN (ANA_COSA INNER JOIN ((ANA_CHI INNER JOIN {T} ON "
                            "ANA_CHI.ID_CHI = {T}.CHI_KEY) INNER JOIN ANA_OGGETTI ON {T}.ID_OBJ = "
                            "ANA_OGGETTI.ID_OBJ) ON ANA_COSA.ID_COSA = {T}.COSA_KEY) ON ANA_DOVE.ID_DOVE = "
                            "{T}.DOVE_KEY) LEFT JOIN ANA_RULE_OPEN_EXT ON {T}.LEVEL_KEY = "
                            "ANA_RULE_OPEN_EXT.ID_OPEN_EXT ORDER BY {T}.ORDINE ASC");
    } else {
        // Every element with its WHAT and WHERE texts where the catalogue has them. Written as
        // "ANA_DOVE RIGHT JOIN (ANA_COSA RIGHT JOIN ...)" the database scans both catalogue
        // tables for every element; as left joins each look-up goes by key. The further sort
        // keys give elements of equal ORDINE the order the right-join form delivered them in:
        // by WHERE key, then by WHAT key (elements without either after those with it), then
        // as stored.
        sql = columns + QStringLiteral(
                            "(((ANA_CHI INNER JOIN {T} ON ANA_CHI.ID_CHI = {T}.CHI_KEY) INNER JOIN "
                            "ANA_OGGETTI ON {T}.ID_OBJ = ANA_OGGETTI.ID_OBJ) LEFT JOIN ANA_COSA ON "
                            "ANA_COSA.ID_COSA = {T}.COSA_KEY) LEFT JOIN ANA_DOVE ON ANA_DOVE.ID_DOVE = "
                            "{T}.DOVE_KEY LEFT JOIN ANA_RULE_OPEN_EXT ON {T}.LEVEL_KEY = "
                            "ANA_RULE_OPEN_EXT.ID_OPEN_EXT ORDER BY {T}.ORDINE ASC, ANA_DOVE.ID_DOVE IS NULL, "
                            "ANA_DOVE.ID_DOVE, ANA_COSA.ID_COSA IS NULL, ANA_COSA.ID_COSA, {T}.rowid");
    }
    // Only names accepted by isElementTable reach this replacement.
    sql.replace(QStringLiteral("{T}"), table);
    try {
        return cnn->query(sql);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void triggerSection(Writer &w, const QString &table, qint32 labelId, bool stop)
{
    const auto rs = sectionRows(table, true);
    if (!rs)
        return;
    const QString sectionLabel = label(labelId);
    for (int r = 0; r < rs->rows.size(); ++r) {
        const Row row{*rs, r, table};
        // The stored description comes first, and object 23 replaces it with the one-shot time
        // text. Without a stored description, the element is described as in TMP_TRIGGER even in
        // the stop section.
        QString desc = row.own();
        if (!desc.isEmpty()) {
            if (row.obj() == 23)
                desc = Descriptions::GetTimeTriggerDescription(row.s(QStringLiteral("KEY_OPT")));
        } else {
            desc = row.elementDescription(QStringLiteral("TMP_TRIGGER"));
        }
        // Stop triggers lose their CRs, which joins the lines, while start triggers turn each CR
        // into a blank and lose their LFs. Writer::element then blanks whatever CR or LF is left.
        if (stop)
            desc.remove(kCr);
        else
            desc.replace(kCr, QLatin1Char(' ')).remove(QLatin1Char('\n'));
        QStringList f = {row.s(QStringLiteral("DESCRI_CHI")), row.s(QStringLiteral("DESCRI_OBJ")), desc};
        switch (row.obj()) {
        case 23: {
            // Part 0 holds "ORAFROM=hhmm" and part 3 holds "DATAFROM=ddmmyy". Six empty columns
            // are followed by dd/mm/yy and hh:mm; for example, "ORAFROM=0730" gives "07:30". The
            // date field is empty when the string has fewer than four parts.
            const QStringList parts = row.s(QStringLiteral("KEY_OPT")).split(QLatin1Char('|'));
            const QString d =
                parts.size() > 3 ? QString(parts.at(3)).remove(QStringLiteral("DATAFROM=")) : QString();
            const QString t = QString(parts.at(0)).remove(QStringLiteral("ORAFROM="));
            f << empties(6)
              << chars(d, 1, 2) + QLatin1Char('/') + chars(d, 3, 2) + QLatin1Char('/') + chars(d, 5, 2)
              << chars(t, 1, 2) + QLatin1Char(':') + chars(t, 3, 2);
            break;
        }
        case 8:
            f << empties(7) << row.timeOfDay();
            break;
        case 37:
            f << row.what() << row.where() << QString();
            break;
        case 28:
        case 30:
            f << row.what() << row.where() << row.level() << QString();
            break;
        default:
            f << row.addressBlock() << QString();
        }
        w.element(sectionLabel, f);
    }
}

void conditionSection(Writer &w)
{
    const QString table = QStringLiteral("TMP_COND_OK");
    const auto rs = sectionRows(table, false);
    if (!rs)
        return;
    const QString sectionLabel = label(1621);
    DbConnection *cnn = WorkingTables::connection();
    for (int r = 0; r < rs->rows.size(); ++r) {
        const Row row{*rs, r, table};
        const QVariant keyOpt = row.v(QStringLiteral("KEY_OPT"));
        QString raw;
        // A condition with KEY_OPT is a time window described in words; otherwise its stored
        // description is used, or the element's description when that is empty.
        if (keyOpt.isValid()) {
            raw = Descriptions::GetTimeRangeDescription(keyOpt.toString());
        } else {
            raw = row.own();
            if (raw.isEmpty())
                raw = row.elementDescription(table);
        }
        QStringList f = {row.s(QStringLiteral("DESCRI_CHI")), row.s(QStringLiteral("DESCRI_OBJ")),
                         QString(raw).replace(kCr, QLatin1Char(' ')).remove(QLatin1Char('\n'))};
        switch (row.obj()) {
        case 23:
            // Up to four lines of the time-window text (hours, weekdays, dates) go into their own
            // columns after eight empty ones.
            f << empties(8) << linesOf(raw, 4) << QString();
            break;
        case 8:
            f << empties(7) << row.timeOfDay();
            break;
        case 38:
            f << row.what() << row.where() << empties(2)
              << comparisonText(row.v(QStringLiteral("PARAM_2")), row.v(QStringLiteral("PARAM_3")));
            break;
        default:
            f << row.addressBlock() << QString();
        }
        w.element(sectionLabel, f);

        // The operator that links this condition to the next one.
        qint64 op = 0;
        try {
            // The link whose ID1 is this condition's ID gives the operator to the next condition;
            // a failing look-up counts as no link.
            const RowSet link =
                cnn->query(QStringLiteral("SELECT * FROM TMP_OPE_OK WHERE ID1=?"), {row.id()});
            op = link.isEmpty() ? 0 : number(link.value(0, QStringLiteral("ID_OPE")));
        } catch (const AppError &) {
            op = 0;
        }
        // ID_OPE 1 prints label 1627 and 2 prints label 1628. Otherwise label 1629 is printed only
        // when another condition follows, so nothing is printed after the last one.
        const bool more = r + 1 < rs->rows.size();
        if (op == 1)
            w.element(sectionLabel, {label(1627)});
        else if (op == 2)
            w.element(sectionLabel, {label(1628)});
        else if (more)
            w.element(sectionLabel, {label(1629)});
    }
}

QString actionDescription(const Row &row)
{
    const QString own = row.own();
    // CR LF is first reduced to CR. With two or more lines, the second line (with each "§" turned
    // into CR) is followed by the WHAT of COSA_KEY; for example, "x\r\ny§z" gives "y\rz\r" and
    // then the WHAT. A single line is returned as it is.
    const QStringList lines = QString(own).replace(QStringLiteral("\r\n"), QString(kCr)).split(kCr);
    if (lines.size() >= 2)
        return QString(lines.at(1)).replace(QStringLiteral("§"), QString(kCr)) + kCr +
               whatOfKey(row.s(QStringLiteral("COSA_KEY")));
    if (!own.isEmpty())
        return own;
    // Without a stored description, object 9 gives KEY_OPT and the WHAT. Object 45 gives KEY_OPT,
    // the WHAT, " -> ", PARAM_1 and the WHAT of PARAM_2. Every other object falls back to the
    // element's own description.
    const QString keyOpt = row.s(QStringLiteral("KEY_OPT"));
    switch (row.obj()) {
    case 9:
        return keyOpt + QLatin1Char(' ') + whatOfKey(row.s(QStringLiteral("COSA_KEY")));
    case 45:
        return keyOpt + whatOfKey(row.s(QStringLiteral("COSA_KEY"))) + QStringLiteral(" -> ") +
               param(row.v(QStringLiteral("PARAM_1"))) + whatOfKey(row.s(QStringLiteral("PARAM_2")));
    default:
        return row.elementDescription(QStringLiteral("TMP_STEP_ACT"));
    }
}

void actionSection(Writer &w)
{
    const QString table = QStringLiteral("TMP_STEP_ACT");
    const auto rs = sectionRows(table, false);
    if (!rs)
        return;
    const QString sectionLabel = label(1624);
    for (int r = 0; r < rs->rows.size(); ++r) {
        const Row row{*rs, r, table};
        const QString raw = actionDescription(row);
        QStringList f = {row.s(QStringLiteral("DESCRI_CHI")), row.s(QStringLiteral("DESCRI_OBJ")),
                         QString(raw).replace(kCr, QLatin1Char(' ')).remove(QLatin1Char('\n'))};
        const QVariant p1 = row.v(QStringLiteral("PARAM_1"));
        const QVariant p2 = row.v(QStringLiteral("PARAM_2"));
        const QVariant p3 = row.v(QStringLiteral("PARAM_3"));
        const QString keyOpt = row.s(QStringLiteral("KEY_OPT"));
        // Label 1581 with PARAM_1 in tenths, only for the given COSA; for example, COSA 236 and
        // 215 give "21.5" in place of "%1".
        auto valueText = [&](qint32 cosa) {
            return row.cosa() == cosa
                       ? label(1581).replace(QStringLiteral("%1"), Descriptions::tenths(number(p1)))
                       : QString();
        };
        switch (row.obj()) {
        case 43:
        case 44:
            // The address block, a blank, PARAM_3 when positive, and then PARAM_1 and PARAM_2 each
            // followed by its label (1625 and 1626).
            f << row.addressBlock() << QString() << (number(p3) > 0 ? param(p3) : QString())
              << param(p1) + label(1625) + QLatin1Char(' ') + param(p2) + label(1626);
            break;
        case 35:
        case 36:
        case 29:
            f << row.what() << QString();
            break;
        case 9:
            f << keyOpt + QLatin1Char(' ') + whatOfKey(row.s(QStringLiteral("COSA_KEY"))) << QString();
            break;
        case 34:
            f << row.what() << empties(3) << valueText(236);
            break;
        case 37:
            f << row.what() << empties(3) << valueText(237);
            break;
        case 28:
            // A COSA of 161 prints only its WHAT, without WHERE, level or address.
            if (row.cosa() == 161)
                f << row.what() << QString();
            else
                f << row.addressBlock() << QString();
            break;
        case 48:
            // PARAM_1 to PARAM_3 in two digits each, joined by ':'; for example, 1, 5 and 0 give
            // "01:05:00".
            f << row.addressBlock() << empties(2)
              << Descriptions::twoDigits(number(p1)) + QLatin1Char(':') +
                     Descriptions::twoDigits(number(p2)) + QLatin1Char(':') +
                     Descriptions::twoDigits(number(p3));
            break;
        case 23:
            // Up to three lines of the description get their own columns after six empty ones.
            f << empties(6) << linesOf(raw, 3) << QString();
            break;
        case 45:
            f << empties(6) << keyOpt + whatOfKey(row.s(QStringLiteral("COSA_KEY")))
              << param(p1) + whatOfKey(p2.toString());
            break;
        default:
            f << row.addressBlock() << QString();
        }
        w.element(sectionLabel, f);
    }
}

void repeatRestartLines(Writer &w)
{
    DbConnection *cnn = WorkingTables::connection();
    if (!cnn)
        return;
    RowSet rs;
    try {
        rs = cnn->query(QStringLiteral("SELECT * FROM TMP_STEP_ACT"));
    } catch (const AppError &) {
        // A failing query leaves out both lines.
        return;
    }
    // Both flags are read from the first action row only; with no rows, both lines print label
    // 1645.
    auto yesNo = [&rs](const char *column) {
        return !rs.isEmpty() && rs.value(0, QLatin1String(column)).toBool() ? label(1644) : label(1645);
    };
    w.plain({w.rowId(), label(1642), yesNo("REPEAT")});
    w.plain({w.rowId(), label(1643), yesNo("RESTART")});
}

// Holds one read transaction while the print file is put together: the many look-ups (labels,
// catalogue rows, links) then do not each lock the database file and check it again.
class PrintReadTransaction
{
public:
    PrintReadTransaction() : m_cnn(WorkingTables::connection())
    {
        if (!m_cnn)
            return;
        try {
            m_cnn->beginTransaction();
            m_open = true;
        } catch (const AppError &) {
            // Without it every look-up locks on its own; the file is the same.
        }
    }
    ~PrintReadTransaction()
    {
        // Events handled while the file was put together may have closed the connection.
        if (!m_open || WorkingTables::connection() != m_cnn)
            return;
        try {
            m_cnn->commit();
        } catch (const AppError &) {
            m_cnn->rollback();
        }
    }
    PrintReadTransaction(const PrintReadTransaction &) = delete;
    PrintReadTransaction &operator=(const PrintReadTransaction &) = delete;

private:
    DbConnection *m_cnn;
    bool m_open = false;
};

} // namespace

bool removeForced(const QString &path)
{
    // A path with nothing at it, not even a broken symlink, counts as removed. Otherwise the
    // owner's write permission is added first, and false means the old file is still there.
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return QFile::remove(path);
}

QString printFilePath(const QString &scenarioFile, const QString &baseName)
{
    QString base = baseName;
    // Keeps only what follows the last '/' or '\', and rejects empty, "." and "..". For example,
    // base "sub\Kitchen" with scenario "/p/a.rsx" gives "/p/Kitchen.csv".
    const int cut = int(std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\'))));
    base = base.mid(cut + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return Paths::join(QFileInfo(scenarioFile).path(), base + QStringLiteral(".csv"));
}

void MakeCSVSingleS(const QString &FileName, const QString &ERRScript)
{
    std::shared_ptr<Scenario> scenario;
    if (auto scenari = g().collezione->scenari()) {
        for (const auto &s : *scenari) {
            // Compared in upper case, so any difference of letter case still matches.
            if (s->FullPath.toUpper() == FileName.toUpper()) {
                scenario = s;
                break;
            }
        }
    }
    if (!scenario)
        return;
    // The folder of the project's scenario: the caller's path may differ from it in letter case.
    const QString path = printFilePath(scenario->FullPath, scenario->FileName);
    // Nothing is written when the old print file cannot be removed.
    if (path.isEmpty() || !removeForced(path))
        return;

    // Held in an optional so it can be closed by reset() before the file is written.
    std::optional<PrintReadTransaction> reading(std::in_place);
    Writer w(label(1613) + QLatin1Char('_') + scenario->FileName);
    QStringList identity = {w.rowId(), scenario->FileName, scenario->Descrizione};
    // Status 0 prints label 1614 and -1 prints label 1615; any other status prints label 1616
    // followed by the caller's error text.
    switch (WorkFolder::GetScriptStatus(scenario->FullPath)) {
    case 0:
        identity << label(1614);
        break;
    case -1:
        identity << label(1615);
        break;
    default:
        identity << label(1616) << ERRScript;
    }
    w.plain(identity);
    const BusCommand &on = *scenario->Abilita;
    const BusCommand &off = *scenario->Disabilita;
    // Each command text is printed only when the command is configured; otherwise the field is
    // empty.
    w.plain({w.rowId(), label(1617), QString(), on.isConfigured() ? GetEnableCommand(on) : QString()});
    w.plain({w.rowId(), label(1618), QString(), off.isConfigured() ? GetDisableCommand(off) : QString()});
    repeatRestartLines(w);
    triggerSection(w, QStringLiteral("TMP_TRIGGER"), 1619, false);
    triggerSection(w, QStringLiteral("TMP_TRIGGERSTOP"), 1620, true);
    conditionSection(w);
    actionSection(w);
    // The transaction ends before the file is replaced, and the result of the write is not
    // checked.
    reading.reset();
    Files::replaceAtomically(path, w.bytes());
}

} // namespace ScenarioPrint
