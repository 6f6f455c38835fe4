// TEMPORARY: see TemporaryFoundationStubs.h.
#include "configurator/core/TemporaryFoundationStubs.h"

#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"

#include <cstdlib>

namespace {
// One exit handler for the whole process, kept in a function-local static; it is empty until
// setExitHandler is called.
ExitHandler &handler()
{
    static ExitHandler h;
    return h;
}
} // namespace

void writeIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    IniFile::write(file, section, key, value);
}

QString ProgramIni::path()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510.ini"));
}

void setExitHandler(ExitHandler h)
{
    handler() = std::move(h);
}

void exitApp()
{
    if (handler())
        handler()();
    // std::_Exit runs no atexit functions and no destructors of static objects, so anything that
    // must happen at exit belongs in the handler.
    std::_Exit(0);
}
