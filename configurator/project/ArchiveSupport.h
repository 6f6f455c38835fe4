#pragma once

#include <QString>

// Small services the archive operations need from the core: text lookup by id and the working
// folders. They stand in, in this one place, for the general module's shared procedures until
// those are available to this module.
namespace ArchiveSupport {

// The text of a message by id: the installed lookup's, else the default (Italian) text.
QString text(qint32 id, const QString &defaultText);

// The full path of a working folder ("system", "tmpFW", ...) in the data folder.
QString workFolder(const QString &name);

// Makes the working folder exist and hold no files.
void createWorkFolder(const QString &name);

// Deletes the files directly in the working folder (the folder itself stays).
void clearWorkFolder(const QString &name);

// The path of the file of that name in the folder, the name matched without letter case (an
// exact match first); an empty text when there is none.
QString findFile(const QString &folder, const QString &name);

} // namespace ArchiveSupport
