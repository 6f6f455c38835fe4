// The entries of the compiler library: the class RCompiler.
#include "compiler/RCompiler.h"
#include "platform/components/PluginExport.h"
#include "platform/components/PluginServer.h"

#include <cstring>

namespace {
const QStringList &classNames()
{
    static const QStringList names = {QStringLiteral("RCompiler")};
    return names;
}

// Any exception from the constructor becomes nullptr, so a failed creation reaches the caller of
// KvCreateObject as a null result.
RCompiler *newCompiler()
{
    try {
        return new RCompiler();
    } catch (...) {
        return nullptr;
    }
}
} // namespace

KV_PLUGIN_EXPORT void *KvCreateObject(const char *className, const char *interfaceId)
{
    // The class name matches in any case, the interface identifier only exactly. Each match builds
    // a new object, cast to the requested base.
    if (!className || !interfaceId || qstricmp(className, "RCompiler") != 0)
        return nullptr;
    if (std::strcmp(interfaceId, IRCompiler::kInterfaceId) == 0)
        return static_cast<IRCompiler *>(newCompiler());
    if (std::strcmp(interfaceId, IComponent::kInterfaceId) == 0)
        return static_cast<IComponent *>(newCompiler());
    return nullptr;
}

KV_PLUGIN_REGISTRATION_ENTRIES(classNames())
