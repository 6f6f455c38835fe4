// Validation of the working tables before anything is generated.
#include "compiler/RCompiler.h"
#include "compiler/RCompilerIds.h"

#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"

namespace {
// Label ids of the texts that name what was refused or left out.
} // namespace

// A text that goes into the script between double quotes must stay one value on one line: a
// quote would end the value early, a line end would start a line of its own, and where comments
// are cut a "//" would cut the value with its closing quote. The message names the first of them
// in the text, so that the user knows what to take out.
void RCompiler::checkTypedText(const QString &text, const QString &what) const
{
    const bool commentsCut = compilerState().gNoRem;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int fault = 0;
        if (c == QLatin1Char('"'))
            fault = kLabelHoldsQuote;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            fault = kLabelHoldsLineBreak;
        else if (commentsCut && c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/'))
            fault = kLabelHoldsComment;
        if (fault)
            failText(GetMessage(kLabelInvalidValue) + QLatin1Char(' ') + GetMessage(fault).arg(what));
    }
}

void RCompiler::checkTypedValues(const QString &table, int areaLabel) const
{
    const RowSet rows = query(QStringLiteral("SELECT ORDINE, KEY_OPT FROM %1 WHERE CHI_KEY IS NOT NULL")
                                  .arg(DbConnection::quoteIdentifier(table)));
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QVariant value = rows.value(r, QStringLiteral("KEY_OPT"));
        if (!value.isNull())
            checkTypedText(value.toString(), GetMessage(areaLabel) + QLatin1Char(' ') +
                                                 rows.value(r, QStringLiteral("ORDINE")).toString());
    }
}

// Conditions that must not hold and alternative actions have no place in the script; the
// compile says which ones it leaves out rather than dropping them unseen.
void RCompiler::reportLeftOut(const QString &table, int areaLabel) const
{
    RowSet rows;
    try {
        rows = query(QStringLiteral("SELECT ORDINE, DESCRI FROM %1 WHERE CHI_KEY IS NOT NULL ORDER BY ORDINE")
                         .arg(DbConnection::quoteIdentifier(table)));
    } catch (const AppError &) {
        return;
    }
    for (int r = 0; r < rows.rows.size(); ++r) {
        QString text = GetMessage(kLabelNotCompiled) + QStringLiteral(": ") + GetMessage(areaLabel) +
                       QLatin1Char(' ') + rows.value(r, QStringLiteral("ORDINE")).toString();
        const QString description = rows.value(r, QStringLiteral("DESCRI")).toString();
        if (!description.isEmpty())
            text += QStringLiteral(" - ") + description;
        raise(text, kWarning);
    }
}

void RCompiler::ValidateTables(const QString &DescriScript)
{
    const qint32 actions = CountItems(QStringLiteral("TMP_STEP_ACT"));
    const qint32 elseActions = CountItems(QStringLiteral("TMP_STEP_ACT_ELSE"));
    if (actions == 0 && elseActions == 0)
        fail(28);

    const RowSet conditions = query(QStringLiteral("SELECT * FROM TMP_COND_OK ORDER BY ORDINE"));
    for (int r = 0; r + 1 < conditions.rows.size(); ++r) {
        QString function;
        QString error;
        const qint32 id1 = conditions.value(r, QStringLiteral("ID")).toInt();
        const qint32 id2 = conditions.value(r + 1, QStringLiteral("ID")).toInt();
        if (!GetOperatorFunction(QStringLiteral("TMP_OPE_OK"), id1, id2, function, error))
            failText(error);
    }

    checkTypedText(DescriScript, GetMessage(kLabelDescription));
    checkTypedText(mFileName, GetMessage(kLabelFile));
    checkTypedValues(QStringLiteral("TMP_TRIGGER"), kLabelStartTrigger);
    checkTypedValues(QStringLiteral("TMP_TRIGGERSTOP"), kLabelStopTrigger);
    checkTypedValues(QStringLiteral("TMP_COND_OK"), kLabelIfCondition);
    checkTypedValues(QStringLiteral("TMP_STEP_ACT"), kLabelAction);

    reportLeftOut(QStringLiteral("TMP_COND_KO"), kLabelIfNot);
    reportLeftOut(QStringLiteral("TMP_STEP_ACT_ELSE"), kLabelElse);
}
