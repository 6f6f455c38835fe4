// A resource plug-in whose registration entry reports success but records a path that names no
// file: what a registry that mangles folder names does. Whoever registers it must notice.
#include "platform/components/ComponentRegistry.h"
#include "platform/components/PluginExport.h"
#include "platform/components/PluginServer.h"

#include <QFileInfo>

KV_PLUGIN_EXPORT void *KvCreateObject(const char *, const char *)
{
    return nullptr;
}

KV_PLUGIN_EXPORT int DllRegisterServer()
{
    const QFileInfo self(PluginServer::libraryPath(reinterpret_cast<const void *>(&DllRegisterServer)));
    const QString stray = self.absolutePath() + QStringLiteral("/no-such-folder/") + self.fileName();
    return ComponentRegistry::add(QStringLiteral(KV_LIBRARY_NAME ".Resource"), stray) ? 0 : 1;
}
