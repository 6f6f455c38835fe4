#pragma once

#include <QDateTime>
#include <QString>

// The daily diagnostic log "ZeKV510_ddmmyyyy.LOG" in the data folder, written only while
// gLogEnabled is on. One line per call: date and time, TAB, "vers." and the version, TAB, the
// text with every CR shown as "<CR>". The file is opened and closed for every line. Never pass
// a password, a key or archive content.
void writeLog(const QString &text);

namespace Log {
// The file name for a day ("ZeKV510_12122026.LOG").
QString fileNameFor(const QDate &day);
// The line written for a text at a moment, without its CR LF.
QString lineFor(const QDateTime &when, const QString &text);
// The whole path of the log file for a day.
QString pathFor(const QDate &day);
// The program's version as the log shows it ("2.0.63").
QString versionText();
// writeLog at a given moment: the line goes to the file of that moment's day.
void writeAt(const QDateTime &when, const QString &text);
// A line in the log's layout appended to any file, whatever the switch (the print-file export
// keeps its own error record this way). Throws AppError when the file cannot be written.
void appendLine(const QString &path, const QString &text);
} // namespace Log
