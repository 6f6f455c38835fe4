#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Bytes <-> text of XML files. The encoding is the one the XML declaration names (a byte-order
// mark wins); a file without a declaration is UTF-8. Supported: UTF-8, UTF-16, ISO-8859-1,
// US-ASCII and Windows-1252.
namespace XmlCodec {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Latin1, Ascii, Cp1252, Unknown };

// The encoding named by a declaration's label ("ISO-8859-1", "utf-8"...); Unknown otherwise.
Encoding fromLabel(const QString &label);

// The encoding label of the XML declaration at the start of the bytes, read as a parser reads
// its pseudo-attributes; empty when there is none or it names no encoding.
QString declaredLabel(const QByteArray &bytes);

// UTF-8 text as it stands: a leading U+FEFF is a character here, not a byte-order mark to drop.
QString fromUtf8(QByteArrayView utf8);

// The bytes decoded as their byte-order mark or declaration says; nothing when the encoding is
// unknown or the bytes are not valid in it.
std::optional<QString> decode(const QByteArray &bytes);

// The text in the encoding. A character the encoding cannot hold becomes a character
// reference ("&#8364;"), so the caller must only pass markup whose names fit the encoding.
QByteArray encode(const QString &text, Encoding encoding);

} // namespace XmlCodec
