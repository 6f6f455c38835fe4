#pragma once

#include <QByteArray>
#include <QString>

// Conversions at the file boundary. "ANSI" is Windows-1252: INI files, .prj/.wws/.spt/.err,
// and every text the old programs turned into bytes one byte per character.
namespace Ansi {

// Windows-1252 bytes -> text. The five undefined bytes (81 8D 8F 90 9D) map to the C1 controls
// of the same value, so every byte survives a round trip.
QString fromCp1252(const QByteArray &bytes);

// Text -> Windows-1252 bytes; a character with no byte becomes '?'.
QByteArray toCp1252(const QString &text);

// True when every character of the text has a Windows-1252 byte.
bool fitsCp1252(const QString &text);

QString fromLatin1(const QByteArray &bytes);
// Text -> ISO-8859-1 bytes; a character above U+00FF becomes '?'.
QByteArray toLatin1(const QString &text);

// UTF-16LE writer: the text's code units, little-endian, optionally after the BOM FF FE.
QByteArray toUtf16Le(const QString &text, bool withBom);
// Reads UTF-16LE (a leading BOM is dropped).
QString fromUtf16Le(const QByteArray &bytes);

} // namespace Ansi
