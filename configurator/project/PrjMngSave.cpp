// Saving the open project into its archive, and reopening the last saved one.
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"

#include <exception>

namespace {

// Saves the document to its own file ("conf.xml" of the working copy). A failed save, a write
// the disk cut short included, leaves the previous file as it was.
bool saveDocument(HarvekXMLManager &doc)
{
    return !doc.xml().currentPath().isEmpty() && doc.save();
}

// Writes the document and the archive; false when either was not written.
qint32 writeDocumentAndArchive(QString &path)
{
    // A failed write of the document leaves the previous "conf.xml" and is a failed save.
    if (!gProjectXml || !saveDocument(*gProjectXml))
        return SaveFailed;
    const QString name = gProjectXml->getProjectName();
    bool cancelled = false;
    if (writeProjectArchive(path, name, cancelled))
        return SaveDone;
    return cancelled ? SaveCancelled : SaveFailed;
}

} // namespace

qint32 saveProjectFile(QWidget *owner, QString &path)
{
    qint32 result = SaveFailed;
    showWaitWindow(ArchiveSupport::text(65, QStringLiteral("Salvataggio progetto in corso . . . ")), owner,
                   false);
    try {
        result = writeDocumentAndArchive(path);
    } catch (const std::exception &) {
        result = SaveFailed;
    }
    hideWaitWindow(true);
    return result;
}

qint32 saveProject(QWidget *owner)
{
    return saveProjectFile(owner, gCurrentPrjFile);
}

qint32 saveProjectAs(QWidget *owner)
{
    QString path;
    return saveProjectFile(owner, path);
}

void openLastSavedProject()
{
    writeLog(QStringLiteral("[openLastSavedProject] apertura ultimo progetto salvato: ") + gCurrentPrjFile);
    QString path = gCurrentPrjFile;
    loadProjectAndTree(path, PrjMngHooks::mainWindow(), true);
}
