// The entries of a resource library: the factory, the two registration entries and the
// can-unload query. KV_LIBRARY_NAME and KV_LANGUAGE_CODE come from the build.
#include "languages/Resource.h"
#include "platform/components/PluginExport.h"
#include "platform/components/PluginServer.h"

#include <cstring>
#include <new>

#ifndef KV_LANGUAGE_CODE
#define KV_LANGUAGE_CODE ""
#endif

namespace {
const QStringList &classNames()
{
    static const QStringList names = {QStringLiteral("Resource")};
    return names;
}

Resource *newResource()
{
    try {
        return new Resource(kResourceTable, Resource::languageName(QStringLiteral(KV_LANGUAGE_CODE)));
    } catch (...) {
        return nullptr;
    }
}
} // namespace

KV_PLUGIN_EXPORT void *KvCreateObject(const char *className, const char *interfaceId)
{
    if (!className || !interfaceId || qstricmp(className, "Resource") != 0)
        return nullptr;
    if (std::strcmp(interfaceId, IResource::kInterfaceId) == 0)
        return static_cast<IResource *>(newResource());
    if (std::strcmp(interfaceId, IComponent::kInterfaceId) == 0)
        return static_cast<IComponent *>(newResource());
    return nullptr;
}

KV_PLUGIN_REGISTRATION_ENTRIES(classNames())

// The can-unload query: 0 when no object of the library is alive and it may be unloaded, 1 while
// one is.
KV_PLUGIN_EXPORT int DllCanUnloadNow()
{
    return Resource::liveObjects() == 0 ? 0 : 1;
}
