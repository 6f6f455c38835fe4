#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Bytes <-> text of XML files. The encoding is the one the XML declaration names (a byte-order
// mark wins); a file without a declaration is UTF-8. Supported: UTF-8, UTF-16, ISO-8859-1 (and
// US-ASCII read as it) and Windows-1252.
namespace XmlCodec {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Latin1, Cp1252, Unknown };

// The encoding named by a declaration's label ("ISO-8859-1", "utf-8"...); Unknown otherwise.
Encoding fromLabel(const QString &label);

// The encoding label of the declaration at the start of the bytes; empty when there is none.
QString declaredLabel(const QByteArray &bytes);

// The bytes decoded as their byte-order mark or declaration says; nothing when the encoding is
// unknown or the bytes are not valid in it.
std::optional<QString> decode(const QByteArray &bytes);

// The text in the encoding. A character the encoding cannot hold becomes a character
// reference ("&#8364;"), so the caller must only pass markup whose names fit the encoding.
QByteArray encode(const QString &text, Encoding encoding);

} // namespace XmlCodec
