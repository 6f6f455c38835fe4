#pragma once

#include "configurator/core/IconPaths.h"

#include <QPixmap>
#include <QString>

class KeyedImageList;

// Icons by key. The icon folders are gIconsPath and gIconsPath2 (IconPaths.h), set when the
// main window loads.

// Loads the picture file into the image list under the key unless the key is there already.
// A missing or unreadable file raises AppError to the caller.
void loadIcon(const QString &fileName, const QString &key, KeyedImageList &list, int folder);

// The picture under the key in the main window's image list; loaded from gIconsPath into it on
// first use. A file that cannot be loaded raises AppError.
QPixmap getIconPicture(const QString &fileName, const QString &key);

// A page's node icon: loaded into the property grid's image list (folder 0) and returned from
// the main window's image list.
QPixmap getIcon(const QString &fileName, const QString &key);

// A picture file read as the old runtime's LoadPicture did: AppError 53 when the file is
// missing, 481 when it holds no picture.
QPixmap loadPictureFile(const QString &path);
