#include "configurator/app/SingleInstance.h"

#include "platform/base/Paths.h"

#include <QLockFile>
#include <memory>

namespace {
std::unique_ptr<QLockFile> &theLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
} // namespace

namespace SingleInstance {

QString lockPath()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510.lock"));
}

bool acquire()
{
    if (theLock())
        return true;
    auto lock = std::make_unique<QLockFile>(lockPath());
    // Never stale by age: only a holder that is no longer running loses the lock.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Only a lock held by another running instance refuses the start; a data folder where
        // no lock can be made at all does not (the program INI's checks report that folder).
        return lock->error() != QLockFile::LockFailedError;
    }
    theLock() = std::move(lock);
    return true;
}

void release()
{
    theLock().reset();
}

} // namespace SingleInstance
