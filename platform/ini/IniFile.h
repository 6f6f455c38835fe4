#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Windows profile-file semantics over a plain file:
// - section and key names match without letter case; the first match wins;
// - a value is the text after the first "=", trimmed, with one pair of enclosing quotes removed;
// - a write replaces the value line in place, or appends the key to its section, or appends the
//   section; every other byte of the file stays as it was; new lines end in CR LF;
// - the file's bytes are Windows-1252, unless the caller asks for UTF-8 (see Encoding).
// Only a regular file of at most kMaxFileBytes is read, and it is opened without waiting: a
// FIFO, a device or an oversized file reads as a missing file and is never replaced.
class IniFile
{
public:
    enum class Encoding {
        // Every byte is one character: the program's own files, whose bytes are signed, keyed
        // or shared with other programs.
        Windows1252,
        // Files of this system alone that hold folder paths, which may have any letter. A line
        // that is not valid UTF-8 (written before these files were UTF-8) reads as
        // Windows-1252; a write puts the whole file back in UTF-8.
        Utf8,
    };

    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // The value, or nothing when the file, the section or the key is missing.
    static std::optional<QString> value(const QString &path, const QString &section, const QString &key,
                                        Encoding encoding = Encoding::Windows1252);

    // The value as value() reads it from a file holding these bytes.
    static std::optional<QString> valueIn(const QByteArray &bytes, const QString &section, const QString &key,
                                          Encoding encoding = Encoding::Windows1252);

    // Every value of the section as valueIn() reads it, by key folded to lower case: one pass
    // over the bytes for a reader that wants many keys.
    static QHash<QString, QString> sectionIn(const QByteArray &bytes, const QString &section,
                                             Encoding encoding = Encoding::Windows1252);

    // GetPrivateProfileString: the value cut to bufferSize - 1 characters, or `def` when the
    // key is missing (an empty value gives "").
    static QString profileString(const QString &path, const QString &section, const QString &key,
                                 const QString &def = QString(), int bufferSize = 255);

    // WritePrivateProfileString: creates the file, the section or the key when missing. The
    // value is written whole. False when the file cannot be written (read-only, no folder) or
    // exists but cannot be read (its other keys would be lost).
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value,
                      Encoding encoding = Encoding::Windows1252);

    // Removes the key's line; true when the file holds no such key afterwards.
    static bool removeKey(const QString &path, const QString &section, const QString &key,
                          Encoding encoding = Encoding::Windows1252);

    static QStringList sectionNames(const QString &path, Encoding encoding = Encoding::Windows1252);
    static QStringList keyNames(const QString &path, const QString &section,
                                Encoding encoding = Encoding::Windows1252);

    // The file's bytes as every read above takes them; nothing when it is not a regular file,
    // cannot be opened or read, or is larger than kMaxFileBytes.
    static std::optional<QByteArray> readBytes(const QString &path);
};
