#pragma once

// The base of every object a plug-in hands out. Plug-ins and the program meet only through
// abstract classes like this one: no data members, no inline code beyond the destructor, so
// a plug-in built separately stays compatible as long as the member order is kept.
//
// A plug-in exports (see platform/components/PluginExport.h):
//   void *KvCreateObject(const char *className, const char *interfaceId);
//       a new object of the named class, already cast to the interface named by interfaceId
//       (one of the kInterfaceId constants), or nullptr when the class is unknown or does
//       not offer that interface; the caller owns the object and deletes it through the
//       interface while the library is still loaded;
//   int DllRegisterServer();   records the plug-in's identifiers in the component registry;
//   int DllUnregisterServer(); removes them.

#define KV_INTERFACE __attribute__((visibility("default")))

class KV_INTERFACE IComponent
{
public:
    static constexpr const char *kInterfaceId = "KV510.IComponent.1";

    virtual ~IComponent() = default;
};

extern "C" {
using KvCreateObjectFn = void *(*)(const char *className, const char *interfaceId);
using KvRegisterServerFn = int (*)();
}
