/*
 * Registry writes made from inside a plug-in: the plug-in's own file path comes from dladdr on an
 * address in it, and each class becomes one key.
 */
#include "platform/components/PluginServer.h"

#include "platform/components/ComponentRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

QString PluginServer::libraryPath(const void *anchor)
{
    Dl_info info{};
    if (dladdr(anchor, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

int PluginServer::registerClasses(const QString &libraryName, const QStringList &classNames,
                                  const void *anchor)
{
    const QString path = libraryPath(anchor);
    if (path.isEmpty())
        return 1;
    bool ok = true;
    for (const QString &c : classNames)
        ok = ComponentRegistry::add(libraryName + QLatin1Char('.') + c, path) && ok;
    return ok ? 0 : 1;
}

int PluginServer::unregisterClasses(const QString &libraryName, const QStringList &classNames)
{
    bool ok = true;
    for (const QString &c : classNames)
        ok = ComponentRegistry::remove(libraryName + QLatin1Char('.') + c) && ok;
    return ok ? 0 : 1;
}
