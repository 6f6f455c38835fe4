// The start and stop triggers of the script header.
#include "compiler/RCompiler.h"
#include "compiler/RCompilerIds.h"
#include "compiler/RowValues.h"

#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

namespace {

// Takes the leading number of the text, truncates it to an integer, and pads it to two digits: "7"
// gives "07".
QString twoDigitValue(const QString &text)
{
    return QString::number(qint64(VbNumber::val(text))).rightJustified(2, QLatin1Char('0'));
}

// The date-and-time frame of a single time or date: seconds, zone and weekday left empty, and
// every part given as "**" left empty too.
QString singleTimeFrame(const QStringList &parts)
{
    // Part 0 holds the time after ORAFROM= and part 3 the date after DATAFROM=. The first two
    // characters of the time and its last two are used, and the date is read in three
    // two-character pieces. The last piece is a year counted from 2000.
    const QString t = parts.at(0).toUpper().remove(QStringLiteral("ORAFROM="));
    const QString d = parts.at(3).toUpper().remove(QStringLiteral("DATAFROM="));
    const auto given = [](const QString &two) { return two != QLatin1String("**"); };
    QString f = QStringLiteral("*#13**22*");
    f += given(t.left(2)) ? twoDigitValue(t.left(2)) + QLatin1Char('*') : QStringLiteral("*");
    f += given(t.right(2)) ? twoDigitValue(t.right(2)) + QStringLiteral("****") : QStringLiteral("****");
    f += given(d.mid(0, 2)) ? twoDigitValue(d.mid(0, 2)) + QLatin1Char('*') : QStringLiteral("*");
    f += given(d.mid(2, 2)) ? twoDigitValue(d.mid(2, 2)) + QLatin1Char('*') : QStringLiteral("*");
    f += given(d.right(2)) ? QString::number(2000 + qint64(VbNumber::val(d.right(2)))) + QStringLiteral("##")
                           : QStringLiteral("##");
    return f;
}
} // namespace

// Writes one keyword line per row that has CHI_KEY. An empty table writes a single default line
// instead, while a table whose rows all lack CHI_KEY writes nothing.
void RCompiler::WriteTriggers(bool start)
{
    CompilerState &s = compilerState();
    const QString table = start ? QStringLiteral("TMP_TRIGGER") : QStringLiteral("TMP_TRIGGERSTOP");
    const QString keyword = start ? QStringLiteral("$TRIGGERSTART") : QStringLiteral("$TRIGGERSTOP");
    const QString area = start ? QStringLiteral("TRIGGER_START_AREA") : QStringLiteral("TRIGGER_STOP_AREA");

    const RowSet rows = query(QStringLiteral("SELECT %1.* from %1").arg(table));
    if (rows.rows.isEmpty()) {
        s.AddNumbered(keyword + (start ? QStringLiteral("=\"SEMPRE\"") : QStringLiteral("=\"MAI\"")));
        return;
    }
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QVariant chiKey = rows.value(r, QStringLiteral("CHI_KEY"));
        if (chiKey.isNull())
            continue;
        const auto who = GetFieldValue(QStringLiteral("ANA_CHI"), QStringLiteral("ID_CHI"), chiKey,
                                       QStringLiteral("OPEN_CHI"));
        if (!who)
            fail(6);
        QString frame = QLatin1Char('*') + *who;
        const QVariant cosaKey = rows.value(r, QStringLiteral("COSA_KEY"));
        // A missing COSA_KEY and a failed COSA lookup both abort with code 7.
        const auto what = cosaKey.isNull()
                              ? std::nullopt
                              : GetFieldValue(QStringLiteral("ANA_COSA"), QStringLiteral("ID_COSA"), cosaKey,
                                              QStringLiteral("OPEN_COSA"));
        if (!what)
            fail(7);
        frame += QLatin1Char('*') + *what;
        const QVariant doveKey = rows.value(r, QStringLiteral("DOVE_KEY"));
        if (doveKey.isNull())
            fail(8);

        const qint32 object = rowLong(rows, r, QStringLiteral("ID_OBJ"));
        const QString keyOpt = rows.value(r, QStringLiteral("KEY_OPT")).toString();
        // A time trigger needs at least four '|'-separated parts in KEY_OPT, though only parts 0
        // and 3 are read.
        if (object == kObjTime) {
            if (keyOpt.isEmpty())
                fail(32);
            const QStringList parts = keyOpt.split(QLatin1Char('|'));
            if (parts.size() < 4)
                fail(32);
            frame = singleTimeFrame(parts);
        } else if (object == kObjTimeOfDay) {
            if (keyOpt.isEmpty())
                fail(32);
            // Reads KEY_OPT characters 0-1 and 3-4: "08:30" gives "*08*30*00##" after the who and
            // what parts.
            frame = QLatin1Char('*') + *who + QStringLiteral("**") + *what + QLatin1Char('*') +
                    twoDigitValue(keyOpt.mid(0, 2)) + QLatin1Char('*') + twoDigitValue(keyOpt.mid(3, 2)) +
                    QStringLiteral("*00##");
        } else {
            const auto dove = GetFieldValue(QStringLiteral("ANA_DOVE"), QStringLiteral("ID_DOVE"), doveKey,
                                            QStringLiteral("OPEN_DOVE"));
            // Only NoWhere39 and NoWhere28 accept a missing DOVE; they keep an empty where.
            if (!dove && object != kObjNoWhere39 && object != kObjNoWhere28)
                fail(8);
            QString where = dove.value_or(QString());
            where = levelledWhere(rows, r, where);
            const std::array<qint32, 5> p = rowParams(rows, r);
            // The default frame is "*who*what*where##", used when the trigger area has no
            // template.
            frame = CompileOpenRule(object, cosaKey.toString(), *who, *what, where, p,
                                    frame + QLatin1Char('*') + where + QStringLiteral("##"), area);
        }
        s.AddNumbered(keyword + QStringLiteral("=\"") + frame + QLatin1Char('"'));
    }
}
