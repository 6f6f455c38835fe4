#pragma once

#include <QString>

// Which plug-in files may be loaded. Only the suite's own library names are accepted, and only
// files lying directly in the program folder: a name or a path taken from a setting or from the
// component registry can never make the program load anything else.
class LibraryNames
{
public:
    // The file name suffix of a plug-in on this platform.
    static QString suffix() { return QStringLiteral(".so"); }

    // True for the base name of one of the suite's plug-ins, in any letter case:
    // "ZeKV510_0100Lang" and three letters, "ZeKV510_0100XML", "Velmar20", "Tarsin20".
    static bool isAllowed(const QString &baseName);

    // The plug-in file of an allowed base name in the program folder, matched without regard to
    // letter case (setting values and identifiers were written for a case-blind file system).
    // Empty when the name is not allowed or no such file lies there.
    static QString fileInProgramFolder(const QString &baseName);

    // True when `path` names a file directly inside the program folder whose name is an allowed
    // base name plus the suffix.
    static bool isLoadablePath(const QString &path);
};
