#include "configurator/app/SingleInstance.h"

#include "platform/base/Paths.h"

#include <QDir>
#include <QLockFile>
#include <memory>

namespace {
std::unique_ptr<QLockFile> &theLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

QString &lastFailure()
{
    static QString text;
    return text;
}
} // namespace

namespace SingleInstance {

QString lockPath()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510.lock"));
}

Acquired acquire()
{
    lastFailure().clear();
    if (theLock())
        return Acquired::Yes;
    const QString path = lockPath();
    Paths::makePrivateFolder(Paths::dataFolder()); // a first start has none yet
    auto lock = std::make_unique<QLockFile>(path);
    // Never stale by age: only a holder that is no longer running loses the lock.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        theLock() = std::move(lock);
        return Acquired::Yes;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return Acquired::OtherInstance;
    // Without a lock two instances would share the working copy "system": refuse the start.
    const QString reason = lock->error() == QLockFile::PermissionError
                               ? QStringLiteral("permission denied")
                               : QStringLiteral("the data folder cannot be written");
    lastFailure() = QStringLiteral("Instance lock file \"") + QDir::toNativeSeparators(path) +
                    QStringLiteral("\" cannot be created (") + reason +
                    QStringLiteral("), please check the data folder");
    return Acquired::Failed;
}

QString failureMessage()
{
    return lastFailure();
}

void release()
{
    theLock().reset();
}

} // namespace SingleInstance
