#pragma once

#include "platform/components/PluginLibrary.h"

#include <QString>
#include <QtGlobal>
#include <memory>

// Creation of plug-in objects by identifier, and self-registration of plug-in files.
//
// An identifier is a library name, a point and a class name ("ZeKV510_0100LangENG.resource",
// "Velmar20.Edit"), matched without regard to letter case. Creation looks the identifier up in
// the component registry and loads the recorded file only when its name is one of the suite's
// plug-in names, it lies directly in the program folder and it is the library the identifier
// names; anything else is treated as not registered.
class ComponentFactory
{
public:
    // A new object offering interface T (an interface of platform/components/interfaces), or
    // nothing. The object keeps its library loaded for as long as it lives.
    template <class T> static std::shared_ptr<T> create(const QString &identifier)
    {
        std::shared_ptr<PluginLibrary> library;
        void *object = createObject(identifier, T::kInterfaceId, library);
        if (!object)
            return nullptr;
        return std::shared_ptr<T>(static_cast<T *>(object), [library](T *o) { delete o; });
    }

    // Runs the file's "DllRegisterServer" on a new thread and waits at most the nominal time
    // (scaled by Clock) for it, blocking the calling thread. True when the entry ran to its end
    // in time; its own return code does not count. A registration still running at the time-out
    // is left to finish on its own and its library stays loaded.
    static bool registerServer(const QString &libraryPath, qint64 nominalTimeoutMs);

    // Runs the file's "DllUnregisterServer" on the calling thread. True when the entry exists
    // and reported success.
    static bool unregisterServer(const QString &libraryPath);

    // The file creation would load for the identifier: its registered path when that names the
    // library of the identifier, lying directly in the program folder; empty otherwise.
    static QString loadablePathFor(const QString &identifier);

    // The parts of an identifier; false when it has no library or no class part.
    static bool splitIdentifier(const QString &identifier, QString &library, QString &className);

private:
    static void *createObject(const QString &identifier, const char *interfaceId,
                              std::shared_ptr<PluginLibrary> &library);
};
