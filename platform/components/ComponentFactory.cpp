#include "platform/components/ComponentFactory.h"

#include "platform/base/Clock.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/components/LibraryNames.h"
#include "platform/components/interfaces/IComponent.h"

#include <QFileInfo>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// What the waiting thread and the registration thread share; it outlives whichever ends last.
struct RegistrationRun
{
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;  // the entry returned or threw
    bool completed = false; // it returned
};

std::shared_ptr<PluginLibrary> openLoadable(const QString &path)
{
    if (!LibraryNames::isLoadablePath(path))
        return nullptr;
    return PluginLibrary::open(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool ComponentFactory::splitIdentifier(const QString &identifier, QString &library, QString &className)
{
    const qsizetype dot = identifier.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == identifier.size() - 1)
        return false;
    library = identifier.left(dot);
    className = identifier.mid(dot + 1);
    return true;
}

QString ComponentFactory::loadablePathFor(const QString &identifier)
{
    QString libraryName;
    QString className;
    if (!splitIdentifier(identifier, libraryName, className) || !LibraryNames::isAllowed(libraryName))
        return QString();
    const QString path = ComponentRegistry::libraryFor(identifier);
    // The registry is a plain user file: its path must still name that very library in the
    // program folder.
    if (QFileInfo(path).fileName().compare(libraryName + LibraryNames::suffix(), Qt::CaseInsensitive) != 0 ||
        !LibraryNames::isLoadablePath(path))
        return QString();
    return path;
}

void *ComponentFactory::createObject(const QString &identifier, const char *interfaceId,
                                     std::shared_ptr<PluginLibrary> &library)
{
    QString libraryName;
    QString className;
    if (!splitIdentifier(identifier, libraryName, className))
        return nullptr;
    try {
        library = openLoadable(loadablePathFor(identifier));
        if (!library)
            return nullptr;
        const auto create = reinterpret_cast<KvCreateObjectFn>(library->symbol("KvCreateObject"));
        if (!create)
            return nullptr;
        return create(className.toUtf8().constData(), interfaceId);
    } catch (...) {
        return nullptr;
    }
}

bool ComponentFactory::registerServer(const QString &libraryPath, qint64 nominalTimeoutMs)
{
    try {
        std::shared_ptr<PluginLibrary> library = openLoadable(libraryPath);
        if (!library)
            return false;
        const auto entry = reinterpret_cast<KvRegisterServerFn>(library->symbol("DllRegisterServer"));
        if (!entry)
            return false;

        auto run = std::make_shared<RegistrationRun>();
        std::thread worker([run, entry] {
            bool completed = false;
            try {
                entry();
                completed = true;
            } catch (...) {
                // An entry that throws did not run to its end.
            }
            const std::lock_guard<std::mutex> lock(run->mutex);
            run->finished = true;
            run->completed = completed;
            run->changed.notify_all();
        });

        bool finished = false;
        bool completed = false;
        {
            std::unique_lock<std::mutex> lock(run->mutex);
            finished = run->changed.wait_for(lock, std::chrono::milliseconds(Clock::scaled(nominalTimeoutMs)),
                                             [&run] { return run->finished; });
            completed = run->completed;
        }
        if (finished) {
            worker.join();
            return completed;
        }
        // The entry may still be running inside the library: let it finish on its own and never
        // unload the code under it.
        library->keepLoaded();
        worker.detach();
        return false;
    } catch (...) {
        return false; // thread creation failed, or anything else on the way
    }
}

bool ComponentFactory::unregisterServer(const QString &libraryPath)
{
    try {
        std::shared_ptr<PluginLibrary> library = openLoadable(libraryPath);
        if (!library)
            return false;
        const auto entry = reinterpret_cast<KvRegisterServerFn>(library->symbol("DllUnregisterServer"));
        return entry && entry() == 0;
    } catch (...) {
        return false;
    }
}
