#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The configurator's command-line switches: words written after a "/" anywhere on the line
// ("GETVER", "PARAM", "NOCHECK", "REBUILDCRC", "textID").
namespace CommandLine {

// The command line as one text: the arguments after the program's name, joined by blanks.
QString text(const QStringList &arguments);

// The help text of the switch "PARAM": four paragraphs, each break two CR LF pairs.
QString paramHelpText(const QString &programName);

// The content of "ver.txt" for a version.
QByteArray versionFileContent(int major, int minor, int build);

// Writes "ver.txt" into the current directory, replacing any file of that name. False when it
// cannot be written.
bool writeVersionFile(int major, int minor, int build);

} // namespace CommandLine

// The index of the part of the command line (split at every "/") that, trimmed, equals the
// switch name exactly: -1 for an empty command line, 0 when no part matches. Part 0 (the text
// before the first "/") never counts as a match, since callers take 1 or more as present.
qint16 findCmdSwitch(const QString &commandLine, const QString &switchName);

inline bool hasCmdSwitch(const QString &commandLine, const QString &switchName)
{
    return findCmdSwitch(commandLine, switchName) >= 1;
}
