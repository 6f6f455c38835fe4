/*
 * Copies the shipped INI into place only when no program INI exists yet, then limits it to owner
 * read and write; an INI that already exists counts as success.
 */
#include "configurator/app/ShippedIni.h"

#include "configurator/core/ProgramIni.h"
#include "platform/base/Paths.h"

#include <QFile>
#include <QFileInfo>

bool installShippedProgramIni()
{
    const QString target = ProgramIni::path();
    if (QFileInfo::exists(target))
        return true;
    const QString shipped = Paths::join(Paths::programFolder(), QStringLiteral("resource/ZeKV510.ini"));
    if (!QFile::copy(shipped, target))
        return false;
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
