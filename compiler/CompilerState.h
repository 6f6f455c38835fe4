#pragma once

#include "compiler/Elementi.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

// The state of the compile in progress, one copy for the whole library: one compile at a time
// per process. Compile resets what each run needs; the stages that own the rest set it.
struct CompilerState
{
    QString gScriptPath;
    QStringList gScriptLines;    // element 0 stays empty
    qint32 gLineNumber = 0;      // number of the last numbered line
    qint32 gStringVarCount = 0;  // next free $S number
    qint32 gNumericVarCount = 0; // last $V number handed out
    qint32 gBeginLine = 0;
    qint32 gEndLine = 0;
    qint32 gRepeatLine = 0;
    qint32 gLogicLine = 0;
    QStringList gEndTimerLines; // entry k: the line after time block k; element 0 unused
    QString gRestartText;
    bool gNoRem = true;
    // 1: the "if" conditions, 6: the actions; the other slots stay empty.
    std::array<std::unique_ptr<Elementi>, 8> gElementSets;

    // Appends a line as it stands.
    void AddLine(const QString &text) { gScriptLines.append(text); }
    // Appends the next numbered line; its number.
    qint32 AddNumbered(const QString &statement)
    {
        gLineNumber += 2;
        gScriptLines.append(QString::number(gLineNumber) + QLatin1Char(' ') + statement);
        return gLineNumber;
    }
};

CompilerState &compilerState();

// "$S"/"$V" and the number with at least three digits.
QString StringVarName(qint32 n);
QString NumericVarName(qint32 n);
