#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The controller's own uuencoding: what it sends on an upload and reads on a download.
namespace UuText {

// "begin 644 <name>", the data lines, the backquote line and "end", each line ended by `eol`.
QByteArray encode(const QByteArray &data, const QByteArray &name, const QByteArray &eol);

// Decodes the data lines that followed a "begin" line (without it and without the "end" line).
// Empty when a line is malformed (a length character out of range or too few characters).
std::optional<QByteArray> decodeLines(const QList<QByteArray> &lines);

} // namespace UuText
