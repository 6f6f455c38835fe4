#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Windows profile-file semantics over a plain file:
// - section and key names match without letter case; the first match wins;
// - a value is the text after the first "=", trimmed, with one pair of enclosing quotes removed;
// - a write replaces the value line in place, or appends the key to its section, or appends the
//   section; every other byte of the file stays as it was; new lines end in CR LF;
// - the file's bytes are Windows-1252.
class IniFile
{
public:
    // The value, or nothing when the file, the section or the key is missing.
    static std::optional<QString> value(const QString &path, const QString &section, const QString &key);

    // GetPrivateProfileString: the value cut to bufferSize - 1 characters, or `def` when the
    // key is missing (an empty value gives "").
    static QString profileString(const QString &path, const QString &section, const QString &key,
                                 const QString &def = QString(), int bufferSize = 255);

    // WritePrivateProfileString: creates the file, the section or the key when missing. The
    // value is written whole. False when the file cannot be written (read-only, no folder).
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value);

    // Removes the key's line; true when the file holds no such key afterwards.
    static bool removeKey(const QString &path, const QString &section, const QString &key);

    static QStringList sectionNames(const QString &path);
    static QStringList keyNames(const QString &path, const QString &section);
};
