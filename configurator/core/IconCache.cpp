/*
 * Caches icons by key in two image lists, the main window's and the property grid's, each falling
 * back to its own static spare list while no main window is registered. Pictures come from disk
 * through loadPictureFile, which takes the format from the file's content rather than its
 * extension. A key is loaded at most once per list, so a later call with the same key but another
 * file name returns the first picture.
 */
#include "configurator/core/IconCache.h"

#include "configurator/core/CoreWindows.h"
#include "configurator/core/KeyedImageList.h"
#include "platform/base/AppError.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// Used while no main window is registered (tools and tests without windows).
KeyedImageList &spareMainList()
{
    static KeyedImageList list;
    return list;
}
KeyedImageList &spareGridList()
{
    static KeyedImageList list;
    return list;
}

KeyedImageList &mainList()
{
    // Looked up on every call, so pictures put in a spare list before a window registers stay
    // there and are loaded again into the window's list.
    const CoreWindows::MainWindowControls c = CoreWindows::mainWindow();
    return c.imageList ? *c.imageList : spareMainList();
}

KeyedImageList &gridList()
{
    const CoreWindows::MainWindowControls c = CoreWindows::mainWindow();
    return c.gridImageList ? *c.gridImageList : spareGridList();
}

} // namespace

QPixmap loadPictureFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw AppError(53, QStringLiteral("File not found: ") + path);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(481, QStringLiteral("Invalid picture: ") + path);
    return QPixmap::fromImage(image);
}

void loadIcon(const QString &fileName, const QString &key, KeyedImageList &list, int folder)
{
    if (list.contains(key))
        return;
    list.add(key, loadPictureFile(iconFilePath(fileName, qint16(folder))));
}

QPixmap getIconPicture(const QString &fileName, const QString &key)
{
    KeyedImageList &list = mainList();
    if (!list.contains(key))
        list.add(key, loadPictureFile(gIconsPath + fileName));
    return list.picture(key);
}

QPixmap getIcon(const QString &fileName, const QString &key)
{
    loadIcon(fileName, key, gridList(), 0);
    return getIconPicture(fileName, key);
}
