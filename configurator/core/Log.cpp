/*
 * Writes the program's dated diagnostic log and formats its lines. writeLog stamps the current
 * moment and hands it to Log::writeAt, which checks gLogEnabled and picks the file of that
 * moment's date. appendLine writes the same layout to any path without checking the switch. Both
 * end in appendLineAt, which opens, appends to and closes the file for each line.
 */
#include "configurator/core/Log.h"

#include "configurator/core/Globals.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/text/Ansi.h"

#include <QFile>

namespace Log {

QString fileNameFor(const QDate &day)
{
    return QStringLiteral("%1_%2.LOG")
        .arg(QString::fromLatin1(kProgramName), day.toString(QStringLiteral("ddMMyyyy")));
}

QString pathFor(const QDate &day)
{
    return Paths::join(Paths::dataFolder(), fileNameFor(day));
}

QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionBuild);
}

QString lineFor(const QDateTime &when, const QString &text)
{
    QString shown = text;
    // Only CR is replaced; a lone LF is written as it stands.
    shown.replace(QLatin1Char('\r'), QStringLiteral("<CR>"));
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char('\t') +
           QStringLiteral("vers.") + versionText() + QLatin1Char('\t') + shown;
}

namespace {
void appendLineAt(const QString &path, const QDateTime &when, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw AppError(75, QStringLiteral("Path/File access error"));
    // The line is stored as Windows-1252 bytes followed by CR LF; a short write or a failed flush
    // raises error 61, and a failed open raises error 75.
    const QByteArray line = Ansi::toCp1252(lineFor(when, text)) + "\r\n";
    if (f.write(line) != line.size() || !f.flush())
        throw AppError(61, QStringLiteral("Disk full"));
}
} // namespace

void appendLine(const QString &path, const QString &text)
{
    appendLineAt(path, QDateTime::currentDateTime(), text);
}

void writeAt(const QDateTime &when, const QString &text)
{
    if (!gLogEnabled)
        return;
    // One moment for the file name and the line, so a line written at midnight goes to the
    // file of its own date.
    appendLineAt(pathFor(when.date()), when, text);
}

} // namespace Log

void writeLog(const QString &text)
{
    Log::writeAt(QDateTime::currentDateTime(), text);
}
