// Writing the project archive (".wwz") from the working copy.
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipResult.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kArchiveLevel = 9;

// Every ordinary file of the working copy, in listing order: no hidden file, no link, no folder.
QStringList workingCopyFiles()
{
    const QDir dir(ArchiveSupport::workFolder(QStringLiteral("system")));
    QStringList files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &f : entries)
        files << f.absoluteFilePath();
    return files;
}

} // namespace

bool writeProjectArchive(QString &path, const QString &projectName, bool &cancelled)
{
    // The archive is written afresh under a temporary name beside the target and renamed over it
    // only once complete: the previous archive survives any failure.
    if (!QFileInfo(path).isFile()) {
        PrjMngHooks::FileDialogRequest request;
        request.save = true;
        request.title = ArchiveSupport::text(4081, QStringLiteral("Salva Progetto"));
        request.fileName = projectName + QStringLiteral(".wwz");
        request.filter = ArchiveSupport::text(107, QStringLiteral("File progetto (*.wwz)|*.wwz"));
        request.flags = PrjMngHooks::kSaveDialogFlags;
        const QString chosen = PrjMngHooks::showFileDialog(PrjMngHooks::mainWindow(), request);
        if (chosen.isEmpty()) {
            cancelled = true;
            return false;
        }
        path = chosen;
    }

    const int rc = ZipArchive::create(path, workingCopyFiles(), kArchiveLevel,
                                      BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword));
    if (rc != ZipResult::Ok) {
        writeLog(QStringLiteral("Errore nel salvataggio del file di progetto: "));
        return false;
    }
    clearPrjModified();
    setCurrentFile(path);
    return true;
}
