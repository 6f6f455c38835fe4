#pragma once

// Reading the values of an old ".wws" project: the INI file, the conversions of its texts, the
// scrambler of stored values and the language codes.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace OldValues {

// The ".wws" file read once: Windows-1252 text; sections and keys matched without letter case,
// the first match counting; a value is the text after the first "=", trimmed, one pair of
// enclosing quotes removed, cut to 254 characters. Lines no one asks for are ignored.
class OldIni
{
public:
    OldIni() = default;
    // The bytes of a project file: nothing when the path, links followed, is not a regular file
    // (a FIFO, a device, a folder), cannot be opened or read, or holds more than kMaxBytes.
    // Never blocks on the open and never reads more than kMaxBytes + 1 bytes.
    static std::optional<QByteArray> readFile(const QString &path);
    // A leading UTF-8 signature (EF BB BF) is skipped.
    static OldIni fromBytes(const QByteArray &data);

    // The value, "" when the section or the key is missing.
    QString value(const QString &section, const QString &key) const;

    // Files larger than this are refused (see readFile).
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // case-folded names
};

// The whole text a number (blanks around allowed), rounded halves to even; nothing when it is
// not a number or lies outside the range.
std::optional<qint32> toWhole(const QString &text);
std::optional<qint16> toWhole16(const QString &text);
// The leading number of the text (blanks inside skipped; 0 when none), rounded halves to even;
// nothing when outside the range.
std::optional<qint32> toLeading(const QString &text);
std::optional<qint16> toLeading16(const QString &text);
// The leading number, fraction kept, is not 0.
bool toNonzero(const QString &text);
// A number (not 0 is true) or True/False, also Vero/Falso, letter case ignored; nothing else.
std::optional<bool> toTruth(const QString &text);

// The longest leading decimal number of the text with its fraction (blanks inside skipped);
// 0 when the text does not begin with one.
double leadingNumber(const QString &text);

// Mode "E" scrambles, "D" unscrambles, any other mode gives "". Throws when the key is empty and
// there is something to process.
QString cryptOldValue(const QString &mode, const QString &key, const QString &value);
// Mode "E" with a given first offset (1..255).
QString scrambleWithOffset(const QString &key, const QString &value, int offset);

// The index of a three-letter language code, upper-cased; 0 for any other text.
qint32 oldLanguageIndex(const QString &code);

} // namespace OldValues
