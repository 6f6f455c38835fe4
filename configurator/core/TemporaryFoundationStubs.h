#pragma once

// TEMPORARY: minimal stand-ins for the program-INI writer and the exit routine, which come
// with the foundation branch (GeneralMod.h, ProgramIni.h, ExitApp.h). Same declarations;
// this file goes away when that branch is merged.

#include <QString>
#include <functional>

void writeIni(const QString &file, const QString &section, const QString &key, const QString &value);

namespace ProgramIni {
QString path();
}

using ExitHandler = std::function<void()>;
void setExitHandler(ExitHandler handler);
[[noreturn]] void exitApp();
