// A minimal resource plug-in: GetString answers "echo <id>", Language the library name.
#include "platform/components/PluginExport.h"
#include "platform/components/PluginServer.h"
#include "platform/components/interfaces/IResource.h"

#include <cstring>
#include <new>

namespace {
// Every member answers a fixed value, so a test can tell from any result that its object came from
// this library; Language gives back the library name the build passes in.
class EchoResource final : public IResource
{
public:
    QString GetString(qint32 id) const override { return QStringLiteral("echo %1").arg(id); }
    QString GetXML(qint32) const override { return QStringLiteral("NOXML"); }
    QImage GetPicture(qint32) const override { return QImage(); }
    QString Version() const override { return QStringLiteral("9.8.7"); }
    qint32 RevVersion() const override { return 7; }
    qint32 MinVersion() const override { return 8; }
    qint32 MajVersion() const override { return 9; }
    QString Language() const override { return QStringLiteral(KV_LIBRARY_NAME); }
};
} // namespace

// Makes an object only for the class "Resource" in any letter case and only for the two interface
// identifiers it knows. The pointer is cast to the requested interface before it becomes void*, so
// the caller can cast it straight back. A failed allocation yields null, as an unknown request
// does.
KV_PLUGIN_EXPORT void *KvCreateObject(const char *className, const char *interfaceId)
{
    if (qstricmp(className, "Resource") != 0)
        return nullptr;
    if (std::strcmp(interfaceId, IResource::kInterfaceId) == 0)
        return static_cast<IResource *>(new (std::nothrow) EchoResource);
    if (std::strcmp(interfaceId, IComponent::kInterfaceId) == 0)
        return static_cast<IComponent *>(new (std::nothrow) EchoResource);
    return nullptr;
}

KV_PLUGIN_EXPORT int DllRegisterServer()
{
    // The address of this entry lets the server find the file it was loaded from and record it
    // under the single class "Resource".
    return PluginServer::registerClasses(QStringLiteral(KV_LIBRARY_NAME), {QStringLiteral("Resource")},
                                         reinterpret_cast<const void *>(&DllRegisterServer));
}

KV_PLUGIN_EXPORT int DllUnregisterServer()
{
    return PluginServer::unregisterClasses(QStringLiteral(KV_LIBRARY_NAME), {QStringLiteral("Resource")});
}
