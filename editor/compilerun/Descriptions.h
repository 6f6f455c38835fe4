#pragma once

#include <QString>
#include <QtGlobal>

// Texts in words of stored elements and time strings, for the scenario window's tool tips and
// the print files. Lines are separated by a carriage return alone. None of them reports an
// error: a step that cannot be done is left out.
namespace Descriptions {

// A one-shot time string ("ORAFROM=hhmm|...|...|DATAFROM=ddmmyy"): the date line, then the
// time line.
QString GetTimeTriggerDescription(const QString &text);

// A time-window string ("ORAFROM=|ORATO=|SETT=|DATAFROM=|DATATO="): hours, weekdays, dates.
QString GetTimeRangeDescription(const QString &text);

// DESCRI_COSA of a WHAT id, "" when there is none.
QString GetWhatDescription(qint32 id);

// An element of a working table in words: its WHERE with level and interface address, or the
// fixed wording of its catalogue object; temperature elements add their set point or probe.
QString GetElementDescription(qint32 id, qint32 idObj, qint32 cosaKey, qint32 doveKey, qint32 levelKey,
                              qint32 addInt, const QString &table);

// Tenths as a decimal number in the user's notation (215 -> "21.5", 200 -> "20").
QString tenths(qint64 value);
// At least two digits ("05"; 123 stays "123").
QString twoDigits(qint64 value);

} // namespace Descriptions
