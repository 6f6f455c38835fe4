// The test code of the conditions that must hold: time blocks and device state tests.
#include "compiler/RCompiler.h"
#include "compiler/RCompilerIds.h"

#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <QDateTime>

namespace {

// A time part whose value is exactly this text counts as not given; any other value must parse.
const QString kNotSet = QStringLiteral("-1");

// The values of the ORAFROM, ORATO, SETT, DATAFROM and DATATO parts of a time condition, each with
// a flag telling whether that part appeared.
struct TimeText
{
    QString from, to, week, dateFrom, dateTo;
    bool hasFrom = false, hasTo = false, hasWeek = false, hasDateFrom = false, hasDateTo = false;
};

// A whole number of a fixed-width piece; nothing when the piece is no number.
std::optional<int> piece(const QString &text, int from, int length)
{
    const QString p = text.mid(from, length);
    bool ok = false;
    const int v = p.toInt(&ok);
    // The length check refuses a piece cut short by the end of the text: "1" read at 0 with length
    // 2 is a number but fails.
    if (!ok || p.size() != length)
        return std::nullopt;
    return v;
}

// DDMMYYYY, as a date serial takes it: a day or month beyond its range runs on into the next.
std::optional<QDate> readDate(const QString &text)
{
    const auto day = piece(text, 0, 2);
    const auto month = piece(text, 2, 2);
    const auto year = piece(text, 4, 4);
    if (!day || !month || !year || text.size() != 8)
        return std::nullopt;
    // For "31022024": 1 January 2024, plus one month, plus 30 days, gives 2 March 2024.
    return QDate(*year, 1, 1).addMonths(*month - 1).addDays(*day - 1);
}

// HHMM, seconds 0; hours and minutes beyond their range run on as a time serial does.
std::optional<QDateTime> readTime(const QString &text)
{
    const auto hours = piece(text, 0, 2);
    const auto minutes = piece(text, 2, 2);
    if (!hours || !minutes || text.size() != 4)
        return std::nullopt;
    // The date part is the time serial's zero day, so "2530" gives 1899-12-31 01:30.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(qint64(*hours) * 3600 + qint64(*minutes) * 60);
}
} // namespace

void RCompiler::WriteConditionTests()
{
    CompilerState &s = compilerState();
    // Read before the empty check, so the OR comment line is written even when there are no
    // conditions.
    const bool onlyOr = OnlyOrOperators();
    if (onlyOr)
        s.AddLine(QStringLiteral("// TROVATI SOLO OPERATORI OR - OTTIMIZZO"));
    if (!s.gElementSets[1])
        return;
    // Custom conditions hold time texts and get time blocks; every other condition gets a device
    // state test.
    for (const auto &e : *s.gElementSets[1]) {
        if (e->IDType == tpCustom)
            writeTimeBlock(*e, onlyOr);
        else
            writeStateTest(*e, onlyOr);
    }
}

void RCompiler::writeTimeBlock(Elemento &e, bool onlyOr)
{
    CompilerState &s = compilerState();
    const QStringList parts = e.ReqStatus.split(QLatin1Char('|'));
    // A condition without a test would take part in the logic with a flag nothing sets.
    if (e.ReqStatus.isEmpty() || parts.size() < 2)
        fail(34);

    TimeText tt;
    // Parts match by upper-cased prefix; unknown parts are skipped, a repeated part overwrites the
    // earlier one, and the value is the text between the first and second '='.
    for (const QString &part : parts) {
        const QString upper = part.toUpper();
        QString *value = nullptr;
        bool *seen = nullptr;
        if (upper.startsWith(QLatin1String("ORAFROM"))) {
            value = &tt.from;
            seen = &tt.hasFrom;
        } else if (upper.startsWith(QLatin1String("ORATO"))) {
            value = &tt.to;
            seen = &tt.hasTo;
        } else if (upper.startsWith(QLatin1String("SETT"))) {
            value = &tt.week;
            seen = &tt.hasWeek;
        } else if (upper.startsWith(QLatin1String("DATAFROM"))) {
            value = &tt.dateFrom;
            seen = &tt.hasDateFrom;
        } else if (upper.startsWith(QLatin1String("DATATO"))) {
            value = &tt.dateTo;
            seen = &tt.hasDateTo;
        } else {
            continue;
        }
        const QStringList kv = part.split(QLatin1Char('='));
        if (kv.size() < 2)
            fail(34);
        *value = kv.at(1);
        *seen = true;
    }
    // All five parts must be present, even when their value is the not-set marker.
    if (!tt.hasFrom || !tt.hasTo || !tt.hasWeek || !tt.hasDateFrom || !tt.hasDateTo)
        fail(34);

    // The flag takes the next $V number, so the counter holds the last number handed out.
    s.gNumericVarCount += 1;
    e.IDStatus = s.gNumericVarCount;
    const QString flag = NumericVarName(e.IDStatus);
    // A new end slot, filled when the block ends; the first block gets k = 1 and the placeholder
    // $ENDTIMER$1%, which resolvedScript replaces by the slot's line number.
    s.gEndTimerLines.append(QString());
    const int k = int(s.gEndTimerLines.size()) - 1;
    const QString endTimer = QStringLiteral("$ENDTIMER$%1%").arg(k);

    s.AddLine(QStringLiteral("// I N I Z I O  B L O C C O  O R A R I O "));
    s.AddLine(QStringLiteral("// INIZIO CONDIZIONE \"SOLO SE\" per ") + e.ReqStatus);

    // One test: its comment, the check, the jump out on a failed check, and the verdict.
    const auto test = [&](const QString &comment, const QString &check, const QString &passes) {
        s.AddLine(comment);
        // Makes the header's $NUMVAR count one variable more, for $V999.
        mUsesV999 = true;
        s.AddNumbered(QStringLiteral("$V999=") + check);
        s.AddNumbered(QStringLiteral("IIF($V999<0%,GOTO$ENDBODY$%,GOTO%1%)").arg(s.gLineNumber + 4));
        s.AddNumbered(QStringLiteral("IIF(%1,GOTO%2%,GOTO%3)")
                          .arg(passes, QString::number(s.gLineNumber + 4), endTimer));
    };
    // Verdicts on the check result: 0 alone, 0 or 1 for a start bound, 0 or 2 for an end bound.
    const QString same = QStringLiteral("$V999=0%");
    const QString atOrAfter = QStringLiteral("$V999<2%");
    const QString atOrBefore = QStringLiteral("$V999=0%|$V999=2%");

    const bool dateFromSet = tt.dateFrom != kNotSet;
    const bool dateToSet = tt.dateTo != kNotSet;
    std::optional<QDate> dateFrom, dateTo;
    // A date that is set but not eight readable digits fails the compile.
    if (dateFromSet && !(dateFrom = readDate(tt.dateFrom)))
        fail(34);
    if (dateToSet && !(dateTo = readDate(tt.dateTo)))
        fail(34);
    const auto dateCheck = [this](const QDate &d) {
        return QStringLiteral("CHKDATE(SYSDATE,\"%1\")").arg(GetOpenDate(QDateTime(d, QTime(0, 0))));
    };
    // Equal start and end dates become one test that the check result is 0.
    if (dateFromSet && dateToSet && dateFrom->daysTo(*dateTo) == 0) {
        test(QStringLiteral("// VALIDAZIONE DATA INIZIO E FINE ") + tt.dateFrom, dateCheck(*dateFrom), same);
    } else {
        if (dateFromSet)
            test(QStringLiteral("// VALIDAZIONE DATA INIZIO ") + tt.dateFrom, dateCheck(*dateFrom),
                 atOrAfter);
        // An end date needs a start date.
        if (!dateFromSet && dateToSet)
            fail(34);
        if (dateToSet)
            test(QStringLiteral("// VALIDAZIONE DATA FINE ") + tt.dateTo, dateCheck(*dateTo), atOrBefore);
    }

    const bool fromSet = tt.from != kNotSet;
    const bool toSet = tt.to != kNotSet;
    const auto timeCheck = [this](const QString &text) {
        const auto t = readTime(text);
        if (!t)
            fail(34);
        return QStringLiteral("CHKTIME(SYSTIME,\"%1\")").arg(GetOpenTime(*t));
    };
    // Both times give a start and an end test; a start time alone must give result 0; an end time
    // alone is refused; neither writes no time test.
    if (fromSet && toSet) {
        test(QStringLiteral("// VALIDAZIONE ORA INIZIO ") + tt.from, timeCheck(tt.from), atOrAfter);
        test(QStringLiteral("// VALIDAZIONE ORA FINE ") + tt.to, timeCheck(tt.to), atOrBefore);
    } else if (fromSet) {
        test(QStringLiteral("// VALIDAZIONE ORA INIZIO E FINE ") + tt.from, timeCheck(tt.from), same);
    } else if (toSet) {
        fail(34);
    }

    bool ok = false;
    // The week mask is hexadecimal; only bits 0 to 6 are counted, and a mask with none of them set
    // fails.
    const uint mask = tt.week.toUInt(&ok, 16);
    if (!ok)
        fail(34);
    int setBits = 0;
    for (int bit = 0; bit < 7; ++bit)
        setBits += (mask >> bit) & 1U;
    if (setBits == 0)
        fail(34);
    // All seven days set needs no week test.
    if (setBits < 7) {
        // Bit i is weekday i + 1, bit 6 is Sunday (0).
        const bool listSet = setBits <= 7 - setBits;
        QString list;
        for (int bit = 0; bit < 7; ++bit) {
            const bool isSet = (mask >> bit) & 1U;
            if (isSet != listSet)
                continue;
            const int weekday = (bit + 1) % 7;
            list += listSet ? QStringLiteral("GETWD=%1%|").arg(weekday)
                            : QStringLiteral("GETWD<>%1%&").arg(weekday);
        }
        // Drops the last separator; the list is never empty, since at least one day is listed
        // either way.
        list.chop(1);
        s.AddLine(QStringLiteral("// VALIDAZIONE GIORNI DELLA SETTIMANA ") + tt.week);
        s.AddNumbered(
            QStringLiteral("IIF(%1,GOTO%2%,GOTO%3)").arg(list, QString::number(s.gLineNumber + 4), endTimer));
    }

    // Reached only when every test passed; each failed verdict jumps past this line.
    s.AddNumbered(flag + QStringLiteral("=1%"));
    // With only OR operators, a passed block jumps to $STARTLOGICACOMBINATORIA$, which
    // resolvedScript replaces by gLogicLine.
    if (onlyOr)
        s.AddNumbered(QStringLiteral("GOTO$STARTLOGICACOMBINATORIA$%"));
    // gLineNumber + 2 is the number the next numbered line takes, so failed checks land on the
    // first line after the block; comment lines take no number.
    s.gEndTimerLines[k] = QString::number(s.gLineNumber + 2);
    s.AddLine(QStringLiteral("// F I N E  B L O C C O  O R A R I O "));
}

void RCompiler::writeStateTest(Elemento &e, bool onlyOr)
{
    CompilerState &s = compilerState();
    // The request must have a $S number declared for it.
    if (e.IDReqStatus < 1)
        fail(34);
    s.AddLine(QStringLiteral("// INIZIO OREAD CONDIZIONE \"SOLO SE\" per ") + e.ReqStatus);
    // gStringVarCount is the next free $S number; the answer variable takes it, which is why
    // $NUMSTRING is written as the count minus one.
    e.IDRXStatus = s.gStringVarCount;
    s.gStringVarCount += 1;
    mUsesV999 = true;
    const QString rx = StringVarName(e.IDRXStatus);
    const QString ans = StringVarName(e.IDAnsReqStatus);
    s.AddNumbered(QStringLiteral("$V999=OREAD(%1,%2)").arg(StringVarName(e.IDReqStatus), rx));
    // A negative OREAD result leaves the body; otherwise control goes on to the next line.
    s.AddNumbered(QStringLiteral("IIF($V999>=0%,GOTO%1%,GOTO$ENDBODY$%)").arg(s.gLineNumber + 4));
    s.gNumericVarCount += 1;
    e.IDStatus = s.gNumericVarCount;
    const QString flag = NumericVarName(e.IDStatus);
    // Three lines: the extraction into $V999, an exit from the body when that is 0 or less, and
    // the comparison on the flag variable that then sets it to 1 or 0.
    const auto extracted = [&](const QString &extract, const QString &compare) {
        s.AddNumbered(QStringLiteral("$V999=") + extract);
        s.AddNumbered(QStringLiteral("IIF($V999<=0%,GOTO$ENDBODY$%,GOTO%1%)").arg(s.gLineNumber + 4));
        s.AddNumbered(QStringLiteral("IIF(%1,%2=1%,%2=0%)").arg(compare, flag));
    };

    if (e.IDObject == kObjValue) {
        // A negative threshold is written in the controller's 1000-offset form, the
        // comparison mirrored to match.
        static const char *const positive[] = {">=", "<=", ">", "<"};
        static const char *const negative[] = {"<=", ">=", "<", ">"};
        // Param2 picks the operator, 1 to 4; any other code fails, naming the condition's
        // Position.
        if (e.Param2 < 1 || e.Param2 > 4)
            failText(GetMessage(kLabelInvalidValue) + QLatin1Char(' ') + GetMessage(kLabelIfCondition) +
                     QLatin1Char(' ') + QString::number(e.Position));
        const bool below = e.Param3 < 0;
        const QString op = QLatin1String(below ? negative[e.Param2 - 1] : positive[e.Param2 - 1]);
        // Param2 = 1 with Param3 = -5 gives the test <=1005; Param3 = 20 gives >=20.
        const qint64 value = below ? 1000 + qAbs(qint64(e.Param3)) : e.Param3;
        extracted(QStringLiteral("EXTRACTVALUE(%1,\"%2\",\"0\",1%,%3)").arg(rx, e.DOVE, flag),
                  flag + op + QString::number(value) + QLatin1Char('%'));
        return;
    }
    // COSA must be a whole number, or the compile fails.
    const auto what = VbNumber::tryCLng(e.COSA);
    if (!what)
        fail(10);
    // This pair checks that the value extracted from the answer equals 100.
    if (e.IDObject == kObjDimmer43 && *what == 264) {
        extracted(QStringLiteral("EXTRACTVALUE(%1,%2,\"1\",1%,%3)").arg(rx, ans, flag),
                  flag + QStringLiteral("=100%"));
        return;
    }
    // FINDDIMMERON for each kObjDimmer43 condition reaching here and for kObjDimmer42 unless COSA
    // is 262; FINDOPEN for the rest. The result goes straight into the flag.
    const bool dimmer = (e.IDObject == kObjDimmer42 && *what != 262) || e.IDObject == kObjDimmer43;
    s.AddNumbered(
        QStringLiteral("%1=%2(%3,%4)")
            .arg(flag, dimmer ? QStringLiteral("FINDDIMMERON") : QStringLiteral("FINDOPEN"), rx, ans));
    s.AddNumbered(
        QStringLiteral("IIF(%1<0%,GOTO$ENDBODY$%,GOTO%2%)").arg(flag, QString::number(s.gLineNumber + 4)));
    // Under only OR operators, a flag of 1 jumps to the logic start; otherwise the next line
    // follows.
    if (onlyOr)
        s.AddNumbered(QStringLiteral("IIF(%1=1%,GOTO$STARTLOGICACOMBINATORIA$%,GOTO%2%)")
                          .arg(flag, QString::number(s.gLineNumber + 4)));
}
