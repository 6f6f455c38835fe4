/*
 * Gives the one process-wide compile state and builds script variable names: NumericVarName(-7)
 * gives "$V-007", StringVarName(12) gives "$S012".
 */
#include "compiler/CompilerState.h"

CompilerState &compilerState()
{
    static CompilerState state;
    return state;
}

namespace {
QString varName(QChar kind, qint32 n)
{
    const QString digits = QString::number(qAbs(n)).rightJustified(3, QLatin1Char('0'));
    return QLatin1Char('$') + kind + (n < 0 ? QStringLiteral("-") : QString()) + digits;
}
} // namespace

QString StringVarName(qint32 n)
{
    return varName(QLatin1Char('S'), n);
}

QString NumericVarName(qint32 n)
{
    return varName(QLatin1Char('V'), n);
}
