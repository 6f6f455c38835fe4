#pragma once

#include "platform/components/interfaces/IComponent.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class DbConnection;

// Receives the compiler's "Operation" events, synchronously, on the thread of the compile.
// TypeMessage is the colour the caller marks the line with (see IRCompiler).
class KV_INTERFACE IRCompilerEvents
{
public:
    virtual ~IRCompilerEvents() = default;
    virtual void Operation(const QString &Message, qint32 TypeMessage) = 0;
};

// The class "RCompiler" of the scenario compiler library ("Tarsin20.RCompiler"): compiles the
// scenario held in the editor's working tables into the controller's script. The editor makes
// one object per compiled scenario, sets its event sink, calls Compile once and releases it.
// Members are kept in this order.
class KV_INTERFACE IRCompiler : public IComponent
{
public:
    static constexpr const char *kInterfaceId = "KV510.IRCompiler.1";

    // Colours of the Operation lines.
    static constexpr qint32 kPlain = 0;        // first and last line of a compile
    static constexpr qint32 kPhase = 16711680; // every phase, the written file
    static constexpr qint32 kError = 255;      // the failure line
    static constexpr qint32 kWarning = 33023;  // elements the script leaves out (orange)

    // Writes the script FileRillaScript from the working tables read on CNN (never written).
    // True when the script was written; on failure ErrOut receives the error text and no script
    // file is left at the path.
    virtual bool Compile(DbConnection &CNN, const QString &FileRillaScript, const QString &DescriScript,
                         QString &ErrOut) = 0;
    // The OPEN date frame "*#13**1*<weekday>*<dd>*<mm>*<yyyy>##" of the date.
    virtual QString GetOpenDate(const QDateTime &DateIn) const = 0;
    // The OPEN time frame "*#13**0*<hh>*<mm>*<ss>##" of the time of day.
    virtual QString GetOpenTime(const QDateTime &DateIn) const = 0;
    // Puts every "&"-joined group between the "|" of a logic expression in parentheses.
    virtual QString CorrectIFF(const QString &BufferIn) const = 0;

    // Where the Operation events go; none by default. The sink must outlive the compile.
    virtual void setEventSink(IRCompilerEvents *sink) = 0;
};
