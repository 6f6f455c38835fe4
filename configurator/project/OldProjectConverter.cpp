/*
 * Forwards both conversion entries to the OldProjectConverter installed last, which is held in a
 * function-local static. When an entry is unset, the call throws through notConverted instead,
 * naming the entry as the error source.
 */
#include "configurator/project/OldProjectConverter.h"

#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "platform/base/AppError.h"

namespace {

OldProjectConverter &installed()
{
    static OldProjectConverter c;
    return c;
}

[[noreturn]] void notConverted(const QString &source)
{
    throw AppError(
        AppError::Configurator,
        ArchiveSupport::text(101, QStringLiteral("impossibile salvare il file di configurazione convertito")),
        source);
}

} // namespace

void setOldProjectConverter(OldProjectConverter converter)
{
    installed() = std::move(converter);
}

void startConversion(const QString &settingsFile, const QString &folderName)
{
    if (installed().startConversion) {
        installed().startConversion(settingsFile, folderName);
        return;
    }
    notConverted(QStringLiteral("GenOldConf::startConversion"));
}

void old2new(const QString &oldXmlPath, const QString &folderName)
{
    if (installed().old2new) {
        installed().old2new(oldXmlPath, folderName);
        return;
    }
    // Only old2new writes a start line to the log before failing.
    writeLog(QStringLiteral("[old2new] inizio conversione..."));
    notConverted(QStringLiteral("GeneralMod::old2new"));
}
