/*
 * Merges the plant description staged beside a converted project into that project's document. It
 * loads "conf.xml" and "dbxconfig.xml" from the staging folder and imports the plant with
 * importDbxConfigPlant. It then saves the document, and only after that offers to keep the
 * description elsewhere before deleting it from the staging folder. Because of that order, a
 * failed import or save leaves the description where it was. A failure while moving it out comes
 * after the merged document is already saved.
 */
#include "configurator/project/PlantMerge.h"

#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/DBXConfigManager.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PlantImport.h"
#include "configurator/project/PrjMngHooks.h"
#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace {

// One message serves every failure about the description: loading it, copying it, removing it, and
// anything thrown while moving it out.
QString text95()
{
    return ArchiveSupport::text(
        95, QStringLiteral("impossibile caricare il file di configurazione del configuratore "
                           "impianto"));
}

// Copies the description over the chosen file; the chosen file is replaced only by a complete
// copy.
bool copyReplacing(const QString &from, const QString &to)
{
    // A failed read returns false before the chosen file is touched.
    const auto bytes = Files::readWhole(from);
    return bytes && Files::replaceAtomically(to, *bytes);
}

// Offers to keep the description elsewhere; then it leaves the project. Cancelling keeps it.
void moveDescriptionOut(const QString &description)
{
    PrjMngHooks::FileDialogRequest request;
    request.save = true;
    request.title = ArchiveSupport::text(134, QStringLiteral("Salvataggio del file Configuratore Impianto"));
    request.fileName = QStringLiteral("dbxconfig.xml");
    request.filter = ArchiveSupport::text(135, QStringLiteral("File XML (*.xml)|*.xml"));
    request.flags = PrjMngHooks::kSaveDialogFlags;
    const QString chosen = PrjMngHooks::showFileDialog(PrjMngHooks::mainWindow(), request);
    // An empty choice means the dialog was cancelled: nothing is copied or removed, and the
    // description stays in the staging folder.
    if (chosen.isEmpty())
        return;
    // Absolute paths are compared so that a choice naming the description itself is not copied
    // onto itself.
    if (QFileInfo(chosen).absoluteFilePath() != QFileInfo(description).absoluteFilePath() &&
        !copyReplacing(description, chosen))
        throw AppError(AppError::Configurator, text95());
    if (!QFile::remove(description))
        throw AppError(AppError::Configurator, text95());
}

} // namespace

void mergePlantDescription(const QString &stagingFolder)
{
    const QString confXml = ArchiveSupport::findFile(stagingFolder, QStringLiteral("conf.xml"));
    HarvekXMLManager project;
    // With no "conf.xml" found, the short-circuit skips the load and raises at once.
    if (confXml.isEmpty() || !project.loadXMLFile(confXml))
        throw AppError(
            AppError::Configurator,
            ArchiveSupport::text(96, QStringLiteral("impossibile caricare il file di configurazione")));

    const QString description = ArchiveSupport::findFile(stagingFolder, QStringLiteral("dbxconfig.xml"));
    DBXConfigManager plant;
    // This failure carries code 1999, unlike the AppError::Configurator code of the other failures
    // here.
    if (!plant.loadXMLFile(description))
        throw AppError(1999, text95());

    writeLog(QStringLiteral(
        "[upgradeProject] aggiornamento nodo impianto per vecchi progetti in modalità avanzata"));
    // This raises AppError 1999 before changing the document when the description did not load or
    // the project lacks its plant element.
    importDbxConfigPlant(project, plant);
    // The merged plant would be lost with an unsaved document: that is a failed conversion.
    if (!project.save())
        throw AppError(
            AppError::Configurator,
            ArchiveSupport::text(101, QStringLiteral("impossibile salvare il file di configurazione "
                                                     "convertito")));
    // Any exception from the dialog hook, the copy or the removal is re-raised as the
    // configurator's own error with text 95.
    try {
        moveDescriptionOut(description);
    } catch (...) {
        throw AppError(AppError::Configurator, text95());
    }
}
