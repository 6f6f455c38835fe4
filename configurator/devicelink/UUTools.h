#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The uudecoder of the device link: a new object for each use, no set-up.
class UUTools
{
public:
    // Decodes the uuencoded lines of `text` from the line beginning with "begin" up to the line
    // beginning with "end" and writes the bytes to `targetPath` (replacing it). Lines may end in
    // CR, LF or CR LF; anything before "begin" is ignored. `result` receives the number of bytes
    // written. AppError when there is no "begin" or "end" line, when a line is malformed, or
    // when the file cannot be written.
    void ProgressiveDecode(const QString &text, const QString &targetPath, qint64 &result);

    // The decoding alone.
    static QByteArray decode(const QString &text);
};
