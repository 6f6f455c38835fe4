#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The controller's own uuencoding: what it sends on an upload and reads on a download.
namespace UuText {

// "begin 644 <name>", the data lines, the backquote line and "end", each line ended by `eol`.
QByteArray encode(const QByteArray &data, const QByteArray &name, const QByteArray &eol);

// True for the line that ends the data: "end" alone in any letter case, trailing blanks and CR
// allowed. A 37-byte data line may begin with "END", so its first three characters do not tell.
bool isEndLine(const QByteArray &line);

// Decodes the data lines that followed a "begin" line (without it and without the "end" line).
// Empty when a line is malformed (a length character out of range or too few characters).
std::optional<QByteArray> decodeLines(const QList<QByteArray> &lines);

} // namespace UuText
