#pragma once

#include <QString>

// The configuration archive "conf.zip" a transfer sends to the controller: every file of a
// working folder, each added on its own, encrypted with the archive password, compression 5.
//
// The archive is always written afresh into the folder it archives and never contains itself.
// Either every file goes in and the result is the archive's full path, or the result is an
// empty text and no archive is left behind. With deleteFirst the working copy's ("system")
// archive is removed as well.
QString buildConfZip(const QString &folderName, bool deleteFirst);

// Deletes the folder's "conf.zip" when it exists.
void deleteConfZip(const QString &folderName);
