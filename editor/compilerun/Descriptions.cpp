/*
 * Builds the display texts of scenario elements: time triggers, time ranges with weekdays and
 * dates, and place or thing descriptions read from the ANA_ and TMP_ tables over
 * WorkingTables::connection(). Every table read goes through firstRow, which gives nothing on a
 * missing connection, an empty result or an AppError, so each description falls back to an empty
 * string rather than failing. Numbers stored as text are read with the VbNumber conversions, and
 * every fixed wording comes from Labels by id. Times use the locale's time separator, while dates
 * use a fixed dd.mm.yy form.
 */
#include "editor/compilerun/Descriptions.h"

#include "editor/compilerun/WorkingTables.h"
#include "editor/host/Labels.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/text/VbNumber.h"

#include <QLocale>
#include <limits>
#include <optional>

namespace Descriptions {

namespace {
const QChar kCr = QLatin1Char('\r');

QString label(qint32 id)
{
    return Labels::GetLabel(id);
}

// The first row of a look-up by one key, nothing when there is none or it fails.
std::optional<RowSet> firstRow(const QString &table, const QString &keyColumn, qint64 key)
{
    DbConnection *cnn = WorkingTables::connection();
    if (!cnn)
        return std::nullopt;
    try {
        // Only the key is bound as a parameter; the table and column names are spliced into the
        // SQL text, so callers pass fixed literals.
        RowSet rows = cnn->query(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(table, keyColumn), {key});
        // An empty result is folded into the same "nothing" as a failure, so callers test a single
        // optional.
        if (rows.isEmpty())
            return std::nullopt;
        return rows;
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// A number of the text as the old runtime's conversion takes it.
std::optional<qint32> wholeNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return VbNumber::tryCLng(v.toString());
}

// The number read from a run of characters (1-based start, length), its fraction dropped; 0 when
// it is none or lies outside the int range (a run such as "7D11" reads as 7E11).
int numberAt(const QString &text, int start, int length)
{
    // The 1-based start becomes QString's 0-based index: numberAt("0930", 1, 2) reads "09" as 9,
    // and numberAt("0930", 3, 2) reads 30.
    const double v = VbNumber::val(text.mid(start - 1, length));
    // Written as a negated range test, so a NaN value fails it as well and yields 0.
    if (!(v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max())))
        return 0;
    return int(v);
}

// The locale's time separator: the literal text its short time format writes between the hour
// field and the minute field, quotes removed and blanks trimmed (":" in most, "." in Finnish,
// "h" in Canadian French, whose format quotes it: "HH 'h' mm"); ":" when the format shows
// none. QLocale() is the system's locale unless the program sets another default.
QString timeSeparator()
{
    // Trace for "HH:mm": H enters InHour, ':' moves to AfterHour and collects ":", then 'm'
    // returns ":". Trace for "HH 'h' mm": the blank collects " ", the quoted h adds "h", the next
    // blank adds " ", and 'm' returns the trimmed "h". Text before the first hour letter is never
    // collected.
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    const QChar quote = QLatin1Char('\'');
    enum { BeforeHour, InHour, AfterHour } state = BeforeHour;
    QString literal;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == quote) {
            // Quoted text, where two quotes stand for one; an unclosed quote runs to the end.
            qsizetype end = i + 1;
            QString text;
            for (; end < format.size(); ++end) {
                if (format.at(end) != quote) {
                    text += format.at(end);
                } else if (end + 1 < format.size() && format.at(end + 1) == quote) {
                    text += quote;
                    ++end;
                } else {
                    break;
                }
            }
            // Two quotes outside quoted text are one quote as well.
            if (end == i + 1 && end < format.size())
                text = quote;
            if (state == InHour)
                state = AfterHour;
            if (state == AfterHour)
                literal += text;
            // i now points at the closing quote, and the loop's ++i steps past it.
            i = end;
            continue;
        }
        const bool hourLetter = c == QLatin1Char('h') || c == QLatin1Char('H');
        if (state == BeforeHour) {
            if (hourLetter)
                state = InHour;
            continue;
        }
        if (state == InHour) {
            if (hourLetter)
                continue;
            state = AfterHour;
        }
        // The first 'm' after the hour field ends the scan; only the text between the two fields
        // is kept.
        if (c == QLatin1Char('m')) {
            const QString sep = literal.trimmed();
            return sep.isEmpty() ? QStringLiteral(":") : sep;
        }
        literal += c;
    }
    return QStringLiteral(":");
}

QString hhmm(int h, int m)
{
    // The separator is worked out afresh on every call. hhmm(9, 5) gives "09:05" where the
    // separator is ":".
    return twoDigits(h) + timeSeparator() + twoDigits(m);
}

QString ddmmyy(int d, int m, int y)
{
    // The year is reduced modulo 100 and kept non-negative: 2024 gives "24" and -1 gives "99".
    return twoDigits(d) + QLatin1Char('.') + twoDigits(m) + QLatin1Char('.') +
           twoDigits(((y % 100) + 100) % 100);
}

QString levelSuffix(qint32 levelKey, qint32 addInt)
{
    // A non-positive key means the element has no level and gets no suffix.
    if (levelKey <= 0)
        return QString();
    const auto rule = firstRow(QStringLiteral("ANA_RULE_OPEN_EXT"), QStringLiteral("ID_OPEN_EXT"), levelKey);
    if (!rule)
        return QString();
    const QVariant level = rule->value(0, QStringLiteral("LEVEL_OPEN"));
    // An empty LEVEL_OPEN drops the whole suffix, addInt included. With level "2" and addInt 3 the
    // suffix is "-2-03".
    if (!level.isValid() || level.toString().isEmpty())
        return QString();
    QString s = QLatin1Char('-') + level.toString();
    if (addInt > 0)
        s += QLatin1Char('-') + twoDigits(addInt);
    return s;
}

QString whereText(qint32 doveKey, qint32 levelKey, qint32 addInt)
{
    const auto where = firstRow(QStringLiteral("ANA_DOVE"), QStringLiteral("ID_DOVE"), doveKey);
    if (!where)
        return QString();
    return where->value(0, QStringLiteral("DESCRI_DOVE")).toString() + levelSuffix(levelKey, addInt);
}

// Sets how OPEN_DOVE is shown: as two digits, as the number minus 4000 in two digits, or as the
// stored text unchanged.
enum class CodeForm { TwoDigits, Offset, Stored };

QString codedWhereText(qint32 labelId, CodeForm form, bool withLevel, qint32 doveKey, qint32 levelKey,
                       qint32 addInt)
{
    const auto where = firstRow(QStringLiteral("ANA_DOVE"), QStringLiteral("ID_DOVE"), doveKey);
    if (!where)
        return QString();
    const QVariant code = where->value(0, QStringLiteral("OPEN_DOVE"));
    QString text;
    if (form == CodeForm::Stored) {
        text = label(labelId) + QLatin1Char(' ') + code.toString();
    } else if (const auto n = wholeNumber(code)) {
        text =
            label(labelId) + QLatin1Char(' ') + twoDigits(form == CodeForm::Offset ? qint64(*n) - 4000 : *n);
    }
    if (withLevel)
        text += levelSuffix(levelKey, addInt);
    return text;
}

QString setPointLine(qint32 id)
{
    const auto row = firstRow(QStringLiteral("TMP_STEP_ACT"), QStringLiteral("ID"), id);
    if (!row)
        return QString();
    const auto p1 = wholeNumber(row->value(0, QStringLiteral("PARAM_1")));
    if (!p1)
        return QString();
    // PARAM_1 is in tenths: 215 fills label 1581's "%1" with "21.5", or "21,5" where the decimal
    // point is a comma.
    return label(1581).replace(QStringLiteral("%1"), tenths(*p1));
}

QString probeLines(qint32 id)
{
    const auto row = firstRow(QStringLiteral("TMP_COND_OK"), QStringLiteral("ID"), id);
    if (!row)
        return QString();
    const auto p = wholeNumber(row->value(0, QStringLiteral("PARAM_1")));
    if (!p)
        return QString();
    QString lines;
    // PARAM_1 of 1 gives label 1537; 2 to 9 give label 1538 with one less, so 3 shows "2"; any
    // other value adds no probe line.
    if (*p == 1)
        lines = label(1537) + kCr;
    else if (*p >= 2 && *p <= 9)
        lines = label(1538).replace(QStringLiteral("%1"), QString::number(*p - 1)) + kCr;
    const auto c = wholeNumber(row->value(0, QStringLiteral("PARAM_2")));
    // PARAM_2 from 1 to 4 picks the comparison sign in this order. PARAM_2 2 with PARAM_3 -50
    // gives "<=" and "-5". A PARAM_3 that does not convert leaves "%2" empty.
    static const char *const signs[] = {">=", "<=", ">", "<"};
    if (c && *c >= 1 && *c <= 4) {
        const auto p3 = wholeNumber(row->value(0, QStringLiteral("PARAM_3")));
        lines += label(1580)
                     .replace(QStringLiteral("%1"), QLatin1String(signs[*c - 1]))
                     .replace(QStringLiteral("%2"), p3 ? tenths(*p3) : QString());
    }
    return lines;
}

// A hexadecimal number of any length; one too long for 64 bits has every weekday bit.
qulonglong hexMask(const QString &text)
{
    bool ok = false;
    // Base-16 parse. It fails on text longer than 64 bits or with non-hex characters, and only
    // then is the fallback below used.
    const qulonglong mask = text.toULongLong(&ok, 16);
    if (ok)
        return mask;
    QString digits = text;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    for (const QChar c : digits) {
        if (!isxdigit(c.unicode()) || c.unicode() > 127)
            return 0;
    }
    // Empty text, or a string of zeros only, gives 0.
    return digits.isEmpty() ? 0 : ~0ull;
}

QString withLines(const QString &first, const QString &lines)
{
    return lines.isEmpty() ? first : first + kCr + lines;
}
} // namespace

QString tenths(qint64 value)
{
    // Whole tens print without a decimal: 30 gives "3", 215 gives "21.5", -5 gives "-0.5". The '.'
    // is then swapped for the system locale's decimal point.
    QString s = value % 10 == 0 ? QString::number(value / 10) : QString::number(double(value) / 10.0, 'f', 1);
    return s.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

QString twoDigits(qint64 value)
{
    // Only 0 to 9 are padded: 7 gives "07", while -3 and 123 print unchanged.
    if (value >= 0 && value < 10)
        return QLatin1Char('0') + QString::number(value);
    return QString::number(value);
}

QString GetTimeTriggerDescription(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    // Part 0 holds ORAFROM=hhmm and part 3 holds DATAFROM=ddmmyy. With part 3 absent, d is empty
    // and the date shows only the label and two slashes.
    if (parts.size() < 2)
        return QString();
    const QString d = parts.size() > 3 ? QString(parts.at(3)).remove(QStringLiteral("DATAFROM=")) : QString();
    QString date;
    if (d == QLatin1String("******"))
        date = label(58);
    else
        date = label(1109) + d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.right(2);
    const QString t = QString(parts.at(0)).remove(QStringLiteral("ORAFROM="));
    QString time;
    if (t == QLatin1String("****"))
        time = label(1578);
    else
        time = label(1110) + t.left(2) + QLatin1Char('.') + t.right(2);
    return date + kCr + time;
}

QString GetTimeRangeDescription(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return QString();
    auto part = [&parts](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    // A part the string lacks counts as not set.
    auto isSet = [&](int i, const char *unset) {
        return i < parts.size() && part(i) != QLatin1String(unset);
    };
    auto value = [&](int i, const char *key) {
        QString v = part(i);
        v.remove(QLatin1String(key));
        return v;
    };
    QString out;
    const bool fromSet = isSet(0, "ORAFROM=-1");
    const bool toSet = isSet(1, "ORATO=-1");
    const QString from = value(0, "ORAFROM=");
    const QString to = value(1, "ORATO=");
    // For "ORAFROM=0800|ORATO=1730" the result is label 1622 "08:00 - " followed by label 1623
    // "17:30". An end time without a start time adds no time text.
    if (!fromSet && !toSet)
        out = label(1086);
    else if (fromSet && !toSet)
        out = label(1623) + hhmm(numberAt(from, 1, 2), numberAt(from, 3, 2));
    else if (fromSet && toSet)
        out = label(1622) + hhmm(numberAt(from, 1, 2), numberAt(from, 3, 2)) + QStringLiteral(" - ") +
              label(1623) + hhmm(numberAt(to, 1, 2), numberAt(to, 3, 2));

    if (parts.size() > 2) {
        const qulonglong mask = hexMask(value(2, "SETT=").trimmed());
        // Any value of 127 or more counts as every day, even one whose low seven bits are not all
        // set.
        if (mask >= 127) {
            out += kCr + label(1080);
        } else {
            QString days;
            // Bit i-1 stands for day i, whose name is label 1068+i; a day not set shows " - ".
            // Mask 5 names days 1 and 3, and chop drops the trailing blank.
            for (int i = 1; i <= 7; ++i)
                days +=
                    (mask & (1ull << (i - 1))) ? label(1068 + i) + QLatin1Char(' ') : QStringLiteral(" - ");
            days.chop(1);
            out += kCr + days;
        }
    }

    if (parts.size() > 3) {
        const bool startSet = isSet(3, "DATAFROM=-1");
        const bool endSet = isSet(4, "DATATO=-1");
        const QString start = value(3, "DATAFROM=");
        const QString end = value(4, "DATATO=");
        auto date = [](const QString &v) {
            // The date part is ddmmyyyy: "15032024" shows as "15.03.24".
            return ddmmyy(numberAt(v, 1, 2), numberAt(v, 3, 2), numberAt(v, 5, 4));
        };
        if (!startSet && !endSet)
            out += kCr + label(1078);
        else if (startSet && !endSet)
            out += kCr + label(1076) + date(start);
        else if (startSet && endSet)
            out += kCr + label(1076) + date(start) + kCr + label(1077) + date(end);
    }
    return out;
}

QString GetWhatDescription(qint32 id)
{
    const auto row = firstRow(QStringLiteral("ANA_COSA"), QStringLiteral("ID_COSA"), id);
    return row ? row->value(0, QStringLiteral("DESCRI_COSA")).toString() : QString();
}

QString GetElementDescription(qint32 id, qint32 idObj, qint32 cosaKey, qint32 doveKey, qint32 levelKey,
                              qint32 addInt, const QString &table)
{
    // The table name decides whether action or condition extras apply; any other table gets only
    // the plain place texts.
    const bool act = table == QLatin1String("TMP_STEP_ACT");
    const bool cond = table == QLatin1String("TMP_COND_OK");
    auto where = [&] { return whereText(doveKey, levelKey, addInt); };
    auto coded = [&](qint32 l, CodeForm f, bool lvl) {
        return codedWhereText(l, f, lvl, doveKey, levelKey, addInt);
    };
    // Object kinds 24, 26, 27, 28, 31 and 49 show the coded place for actions and the plain place
    // text elsewhere. Kind 29 ignores the place entirely, and 28 does too when cosaKey is 161.
    switch (idObj) {
    case 24:
        return act ? coded(1584, CodeForm::TwoDigits, true) : where();
    case 26:
        return act ? coded(1649, CodeForm::Offset, true) : where();
    case 27:
        return act ? coded(1650, CodeForm::Offset, true) : where();
    case 49:
        return act ? coded(1655, CodeForm::Stored, true) : where();
    case 28:
        if (cosaKey == 161)
            return label(1586);
        return act ? coded(1585, CodeForm::Offset, true) : where();
    case 29:
        return label(1579);
    case 31:
        return act ? coded(1583, CodeForm::TwoDigits, false) : where();
    case 33:
    case 41:
        return cosaKey == 258 ? label(1582) : where();
    case 34:
        // The set-point line is read from the element's own TMP_STEP_ACT row, so id must be that
        // row's ID.
        return withLines(where(), act && cosaKey == 236 ? setPointLine(id) : QString());
    case 37:
        return withLines(where(), act && cosaKey == 237 ? setPointLine(id) : QString());
    case 38:
        return withLines(where(), cond ? probeLines(id) : QString());
    case 39: {
        // The thing's description and a line break come first; the place text follows even when it
        // is empty.
        const auto what = firstRow(QStringLiteral("ANA_COSA"), QStringLiteral("ID_COSA"), cosaKey);
        const QString first =
            what ? what->value(0, QStringLiteral("DESCRI_COSA")).toString() + kCr : QString();
        return first + where();
    }
    default:
        return where();
    }
}

} // namespace Descriptions
