/*
 * Sets both icon folders to the program folder's resource/icons_16/ and puts the folder a selector
 * picks in front of a file name; selectors other than 0 and 1 give the bare name.
 */
#include "configurator/core/IconPaths.h"

#include "platform/base/Paths.h"

void initIconsPaths()
{
    gIconsPath = Paths::join(Paths::programFolder(), QStringLiteral("resource/icons_16/"));
    gIconsPath2 = gIconsPath;
}

QString iconFolder(qint16 selector)
{
    switch (selector) {
    case 0:
        return gIconsPath;
    case 1:
        return gIconsPath2;
    default:
        return QString();
    }
}

QString iconFilePath(const QString &fileName, qint16 selector)
{
    return iconFolder(selector) + fileName;
}
