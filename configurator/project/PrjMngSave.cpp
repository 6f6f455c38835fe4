// Saving the open project into its archive, and reopening the last saved one.
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Saves the document to its own file ("conf.xml" of the working copy). The save file behind it
// can commit a file that the disk cut short (a full disk, a size limit) and still report
// success, so the written file is compared with the document; on a mismatch the previous file,
// kept meanwhile under a second (hidden) name, is put back.
bool saveDocument(HarvekXMLManager &doc)
{
    const QString path = doc.xml().currentPath();
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString keep =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".previous");
    QFile::remove(keep);
    const bool kept = info.isFile() &&
                      ::link(QFile::encodeName(path).constData(), QFile::encodeName(keep).constData()) == 0;
    const bool saved = doc.save() && fileBytes(path) == doc.xml().serialized();
    if (kept && !saved)
        std::rename(QFile::encodeName(keep).constData(), QFile::encodeName(path).constData());
    else if (kept)
        QFile::remove(keep);
    return saved;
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
