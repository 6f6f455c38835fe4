// The combinational logic over the condition flags, and the actions.
#include "compiler/RCompiler.h"

#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"

// Finds the operator function that joins the conditions id1 and id2, caching the result per table
// and pair. A cached missing pair reports message 27. A query error reports its own description
// and is not cached.
bool RCompiler::GetOperatorFunction(const QString &table, qint32 id1, qint32 id2, QString &function,
                                    QString &ErrOut) const
{
    const QString cacheKey =
        table + QLatin1Char('\n') + QString::number(id1) + QLatin1Char('\n') + QString::number(id2);
    auto cached = mOperators.constFind(cacheKey);
    try {
        if (cached == mOperators.constEnd()) {
            const QString t = DbConnection::quoteIdentifier(table);
            const RowSet r =
                query(QStringLiteral("SELECT %1.ID1, %1.ID2, ANA_OPERATORE.FUNCT_OPE FROM %1 INNER JOIN "
                                     "ANA_OPERATORE ON %1.ID_OPE = ANA_OPERATORE.ID_OPE "
                                     "WHERE %1.ID1=? AND %1.ID2=?")
                          .arg(t),
                      {id1, id2});
            cached = mOperators.insert(
                cacheKey, r.rows.isEmpty()
                              ? std::nullopt
                              : std::optional<QString>(r.value(0, QStringLiteral("FUNCT_OPE")).toString()));
        }
        if (!*cached) {
            ErrOut = message(27);
            return false;
        }
        function = **cached;
        return true;
    } catch (const AppError &e) {
        ErrOut = e.description();
        return false;
    }
}

// Wraps every '|'-separated piece that contains '&' in parentheses, so "A&B|C" becomes "(A&B)|C".
// An empty input is returned as it is.
QString RCompiler::CorrectIFF(const QString &BufferIn) const
{
    if (BufferIn.isEmpty())
        return BufferIn;
    QStringList pieces = BufferIn.split(QLatin1Char('|'));
    for (QString &piece : pieces) {
        if (piece.contains(QLatin1Char('&')))
            piece = QLatin1Char('(') + piece + QLatin1Char(')');
    }
    return pieces.join(QLatin1Char('|'));
}

bool RCompiler::OnlyOrOperators() const
{
    try {
        // True only when no row has an ID_OPE other than 2, which includes an empty table. A query
        // error yields false.
        return query(QStringLiteral("SELECT * FROM TMP_OPE_OK WHERE ID_OPE <> 2")).rows.isEmpty();
    } catch (const AppError &) {
        return false;
    }
}

// Writes one IIF line over the status flags of the conditions in set 1, in item order. Each flag
// is tested ">0%" and joined to the next by the operator function of the two Keys. The false
// branch keeps the $REP_ACT_ELSE$ placeholder, and the line number is kept in gLogicLine.
void RCompiler::WriteLogic()
{
    CompilerState &s = compilerState();
    const Elementi *conditions = s.gElementSets[1].get();
    if (!conditions || conditions->Count() == 0)
        return;
    s.AddLine(QStringLiteral("// INIZIO OPERAZIONI DI LOGICA COMBINATORIA \"SOLO SE\""));
    QString expression;
    QStringList flags;
    for (int i = 1; i <= conditions->Count(); ++i) {
        const Elemento *current = conditions->Item(i);
        const Elemento *next = conditions->Item(i + 1);
        if (!current)
            fail(4);
        const QString flag = NumericVarName(current->IDStatus);
        // The last flag gets no operator. With flags F1 and F2 and the function "&", the
        // expression is "F1>0%&F2>0%".
        if (!next) {
            expression += flag + QStringLiteral(">0%");
            flags.append(flag);
            break;
        }
        QString function;
        QString error;
        if (!GetOperatorFunction(QStringLiteral("TMP_OPE_OK"), current->Key.toInt(), next->Key.toInt(),
                                 function, error))
            fail(5);
        expression += flag + QStringLiteral(">0%") + function;
        flags.append(flag);
    }
    expression = CorrectIFF(expression);
    s.gLogicLine =
        s.AddNumbered(QStringLiteral("IIF(") + expression + QStringLiteral(",GOTO") +
                      QString::number(s.gLineNumber + 4) + QStringLiteral("%,GOTO$REP_ACT_ELSE$%)"));
    s.AddLine(QStringLiteral("// RESET FLAG UTILIZZATE DURANTE IL TEST"));
    // Every flag that was tested is set back to 0 after the IIF line.
    for (const QString &flag : flags)
        s.AddNumbered(flag + QStringLiteral("=0%"));
}

// Reads only the first action row. It sets gRestartText from RESTART and returns REPEAT. With no
// rows it returns false with "NO"; on a query error it returns false and leaves gRestartText
// unchanged.
bool RCompiler::ReadRepeatRestart()
{
    CompilerState &s = compilerState();
    try {
        // Only the first row counts; the rest of a long action list need not be read.
        const RowSet r = query(QStringLiteral("SELECT * FROM TMP_STEP_ACT LIMIT 1"));
        if (r.rows.isEmpty()) {
            s.gRestartText = QStringLiteral("NO");
            return false;
        }
        s.gRestartText =
            r.value(0, QStringLiteral("RESTART")).toBool() ? QStringLiteral("SI") : QStringLiteral("NO");
        return r.value(0, QStringLiteral("REPEAT")).toBool();
    } catch (const AppError &) {
        return false;
    }
}

void RCompiler::WriteActions()
{
    CompilerState &s = compilerState();
    s.AddLine(QStringLiteral("// INIZIO AZIONI \"ESEGUI\""));
    if (s.gElementSets[6]) {
        for (const auto &e : *s.gElementSets[6]) {
            // Custom elements are written exactly as stored. Open elements are written as OWRITE
            // of their variable, with the frame as a trailing comment. Elements without a variable
            // number are skipped.
            if (e->IDType == tpCustom)
                s.AddNumbered(e->OpenValue);
            else if (e->IDOpenValue >= 1)
                s.AddNumbered(QStringLiteral("OWRITE(") + StringVarName(e->IDOpenValue) +
                              QStringLiteral(") //") + e->OpenValue);
        }
    }
    // Repeating adds a jump back to gBeginLine and keeps that line's number in gRepeatLine.
    if (ReadRepeatRestart())
        s.gRepeatLine =
            s.AddNumbered(QStringLiteral("GOTO") + QString::number(s.gBeginLine) + QLatin1Char('%'));
}
