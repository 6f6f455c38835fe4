#pragma once

#include "editor/host/Collection.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The editor's print files: CSV lines in UTF-16LE.
namespace PrintFile {

// One line: TAB-separated fields, each quoted with its quotes doubled, joined by ";", CR LF;
// an empty text gives the line end alone.
QByteArray csvLine(const QString &text);
void WriteCSVLine(QIODevice &file, const QString &text);

// The print file of the whole open project: 0 written, 2 the old file cannot be removed or
// the new one created, 3 a scenario's print file is missing (no file is left then).
qint32 MAKEALLCSV(const QString &fileCsv);

// Replaces a scenario's print file by the one line of a scenario that is not compiled.
void SetCSVDisable(const Scenario &scenario);

} // namespace PrintFile
