/*
 * Ends the process through a replaceable handler kept in a function-local static. std::_Exit skips
 * destructors and atexit work, so the only clean-up is removeWorkingFolders, run by the default
 * handler.
 */
#include "configurator/core/ExitApp.h"

#include "platform/base/Paths.h"

#include <QDir>
#include <cstdlib>

namespace {

[[noreturn]] void defaultExit()
{
    removeWorkingFolders();
    std::_Exit(0);
}

ExitHandler &handler()
{
    static ExitHandler h;
    return h;
}

} // namespace

void setExitHandler(ExitHandler h)
{
    handler() = std::move(h);
}

void removeWorkingFolders()
{
    const QString data = Paths::dataFolder();
    for (const char *name : {"~tmp", "system", "tmpFW"})
        QDir(Paths::join(data, QString::fromLatin1(name))).removeRecursively();
}

void exitApp()
{
    if (!handler())
        defaultExit();
    // A handler that returns still ends the process here, without deleting the working folders.
    handler()();
    std::_Exit(0);
}
