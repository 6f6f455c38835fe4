#pragma once

#include <QString>
#include <optional>

// Characters and names in the texts the editor shows. A character that would not be seen (a
// control or format character, a line or paragraph separator, a space other than the plain
// blank) is named by its code, "U+FEFF", so that a message about it says which one it is.
namespace ShownText {

// The text of one code point, whatever it is (a byte order mark included).
QString codePoint(char32_t c);

// A character as a message names it: "x" between double quotes, or U+XXXX when it would not
// be seen.
QString character(char32_t c);

// A name as a message shows it: its characters as they are, but those that would break the
// line or not be seen at all (control and format characters, line and paragraph separators)
// as [U+XXXX].
QString name(const QString &text);

// The first character of the text that Windows-1252 has no byte for (the project description
// and its file list are written in it).
std::optional<char32_t> firstOutsideCp1252(const QString &text);

} // namespace ShownText
