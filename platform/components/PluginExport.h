#pragma once

// Marks a plug-in entry: C linkage and visible from outside the plug-in (plug-ins are built
// with hidden symbols otherwise).
#define KV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The self-registration entries of a plug-in: DllRegisterServer records "<library>.<class>" for
// every name of `classNames` (a QStringList expression) with this plug-in's path,
// DllUnregisterServer removes them. 0 on success, 1 otherwise; nothing escapes the plug-in.
// Needs platform/components/PluginServer.h and KV_LIBRARY_NAME (set by kv_plugin).
#define KV_PLUGIN_REGISTRATION_ENTRIES(classNames)                                                         \
    KV_PLUGIN_EXPORT int DllRegisterServer()                                                               \
    {                                                                                                      \
        try {                                                                                              \
            return PluginServer::registerClasses(QStringLiteral(KV_LIBRARY_NAME), (classNames),            \
                                                 reinterpret_cast<const void *>(&DllRegisterServer));      \
        } catch (...) {                                                                                    \
            return 1;                                                                                      \
        }                                                                                                  \
    }                                                                                                      \
    KV_PLUGIN_EXPORT int DllUnregisterServer()                                                             \
    {                                                                                                      \
        try {                                                                                              \
            return PluginServer::unregisterClasses(QStringLiteral(KV_LIBRARY_NAME), (classNames));         \
        } catch (...) {                                                                                    \
            return 1;                                                                                      \
        }                                                                                                  \
    }
