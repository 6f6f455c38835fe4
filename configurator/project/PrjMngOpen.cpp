// Opening a project: staging, checks, and the one place where the open project changes.
#include "configurator/core/EditorLaunch.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <memory>

namespace {

const QString kStaging = QStringLiteral("~tmp");
const QString kSystem = QStringLiteral("system");
// Beside "system" while a new working copy is put in place.
const QString kSystemNew = QStringLiteral("system~new");
const QString kSystemOld = QStringLiteral("system~old");
const QString kThisCreator = QStringLiteral("ZeKV510");
constexpr qint32 kOpenDialogFlags = 528388; // explorer style, file must exist, hide read-only

// The scenario editor's caption names the open project.
const bool kProjectNameSourceInstalled = [] {
    setProjectNameSource([] { return gProjectXml ? gProjectXml->getProjectName() : QString(); });
    return true;
}();

QString text96()
{
    return ArchiveSupport::text(96, QStringLiteral("impossibile caricare il file di configurazione"));
}

[[noreturn]] void refuse(const QString &description)
{
    throw AppError(AppError::Configurator, description);
}

void removeFolder(const QString &name)
{
    QDir(ArchiveSupport::workFolder(name)).removeRecursively();
}

// Text 99 with the software that makes projects of the creator.
QString incompatibleText(const QString &software)
{
    QString text = ArchiveSupport::text(
        99, QStringLiteral(
                "il file di progetto non è compatibile con il software in uso.\\nSoftware richiesto: {0}"));
    return formatText(text, {software});
}

// Accepts this configurator's documents, converts an older release's after the question and
// refuses any other creator.
void checkCreator(HarvekXMLManager &doc)
{
    const QString creator = doc.getCreator();
    const QString version = doc.getCreatorVersion();
    if (creator == kThisCreator)
        return;
    const QString software = getCreatorSoftware(creator);
    if (isSupportedCreator(creator)) {
        QString question = ArchiveSupport::text(
            109,
            QStringLiteral("Il file di progetto è stato creato con il software: {0}.\\Il progetto verrà "
                           "convertito al formato dell'attuale software di  configurazione, proseguire?"));
        formatText(question, {software});
        const MsgBox::Answer answer = MsgBox::show(question, MsgBox::Icon::Question, MsgBox::Buttons::YesNo,
                                                   ArchiveSupport::text(42, QStringLiteral("Attenzione")));
        if (answer != MsgBox::Answer::Yes)
            refuse(incompatibleText(software));
        doc.setCreator(kThisCreator);
        doc.setModel(QStringLiteral("KV510"));
        // The staged copy; the working copy gets the document again when it is installed.
        doc.save();
        return;
    }
    QString description = incompatibleText(software) + QStringLiteral("\r\n");
    if (!version.isEmpty())
        description +=
            ArchiveSupport::text(97, QStringLiteral("versione minima:")) + QLatin1Char(' ') + version;
    refuse(description);
}

// The name a staged file gets in the working copy: the files the program reaches by name are
// matched without letter case and written as the program spells them. A second spelling of one
// of them, beside the exact one, is left out. Empty: not copied.
QString workingCopyName(const QString &name, const QDir &staging)
{
    for (const QString &known : {QStringLiteral("conf.xml"), QStringLiteral("harvekscript.rsj")}) {
        if (name.compare(known, Qt::CaseInsensitive) != 0)
            continue;
        if (name != known && QFileInfo(staging.filePath(known)).isFile())
            return QString();
        return known;
    }
    return name;
}

// Copies the ordinary files of the staging folder into a new private folder beside "system".
void prepareWorkingCopy()
{
    removeFolder(kSystemNew);
    const QString fresh = ArchiveSupport::workFolder(kSystemNew);
    if (!Paths::makePrivateFolder(fresh))
        refuse(text96());
    const QDir staging(ArchiveSupport::workFolder(kStaging));
    const QFileInfoList files =
        staging.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &f : files) {
        const QString name = workingCopyName(f.fileName(), staging);
        if (!name.isEmpty() && !QFile::copy(f.absoluteFilePath(), Paths::join(fresh, name)))
            refuse(text96());
    }
}

// Puts the prepared copy in the place of "system" and saves the document there. On failure
// the previous working copy is back in place.
void installWorkingCopy(const std::shared_ptr<HarvekXMLManager> &doc)
{
    const QString system = ArchiveSupport::workFolder(kSystem);
    const QString fresh = ArchiveSupport::workFolder(kSystemNew);
    const QString old = ArchiveSupport::workFolder(kSystemOld);
    removeFolder(kSystemOld);
    const bool hadSystem = QFileInfo(system).isDir();
    if (hadSystem && !QDir().rename(system, old))
        refuse(text96());
    auto rollBack = [&] {
        QDir(system).removeRecursively();
        if (hadSystem)
            QDir().rename(old, system);
    };
    if (!QDir().rename(fresh, system)) {
        rollBack();
        refuse(text96());
    }
    if (!doc->saveToFile(Paths::join(system, QStringLiteral("conf.xml")))) {
        rollBack();
        refuse(text96());
    }
    removeFolder(kSystemOld);
}

void logError(const AppError &e)
{
    writeLog(QStringLiteral("[LoadPrj] Err.Number = ") + QString::number(e.number()));
    writeLog(QStringLiteral("[LoadPrj] Err.Description = ") + e.description());
    writeLog(QStringLiteral("[LoadPrj] Err.Source = ") + e.source());
}

bool loadChecked(QString &path, QWidget *owner)
{
    upgradeProject(kStaging, path, owner, false);

    const QString confXml =
        ArchiveSupport::findFile(ArchiveSupport::workFolder(kStaging), QStringLiteral("conf.xml"));
    if (confXml.isEmpty())
        refuse(ArchiveSupport::text(103, QStringLiteral("file di configurazione non presente")));
    auto doc = std::make_shared<HarvekXMLManager>();
    if (!doc->loadXMLFile(confXml))
        refuse(text96());
    checkCreator(*doc);
    setAdvancedMode(0);

    // Every check has passed: only now does the open project change.
    prepareWorkingCopy();
    installWorkingCopy(doc);
    gProjectXml = doc;
    setCurrentFile(path);
    ClearTmpFolder(kStaging, true);
    writeLog(QStringLiteral("[LoadPrj] end OK!"));
    return true;
}

void showOpenError(const QString &description, QWidget *owner)
{
    hideWaitWindow(true);
    const QString error = ArchiveSupport::text(16, QStringLiteral("Errore"));
    MsgBox::show(
        ArchiveSupport::text(4084, QStringLiteral("Errore durante l'apertura del file di progetto:")) +
            QLatin1Char(' ') + description,
        MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, error, owner);
}

} // namespace

bool LoadPrj(QString &path, QWidget *owner, bool clearStaging)
{
    writeLog(QStringLiteral("[LoadPrj]"));
    try {
        if (clearStaging)
            createTmpFolder(kStaging);
        return loadChecked(path, owner);
    } catch (const AppError &e) {
        logError(e);
        ClearTmpFolder(kStaging, true);
        removeFolder(kSystemNew);
        throw;
    } catch (const std::exception &e) {
        // A failure from outside (the scenario editor): passed on as the configurator's own.
        const AppError error(AppError::Configurator, QString::fromLocal8Bit(e.what()),
                             QStringLiteral("LoadPrj"));
        logError(error);
        ClearTmpFolder(kStaging, true);
        removeFolder(kSystemNew);
        throw error;
    }
}

bool loadProjectAndTree(QString &path, QWidget *owner, bool clearStaging)
{
    LoadPrj(path, owner, clearStaging);
    const PrjMngHooks::Hooks &hooks = PrjMngHooks::hooks();
    if (hooks.initNodes)
        hooks.initNodes();
    if (hooks.buildTreeView)
        hooks.buildTreeView();
    // The opened project has no unsaved changes, except those its first check makes: an
    // incomplete IP range is emptied there, and that change must be saved knowingly. So the flag
    // is cleared before the check, not after it.
    clearPrjModified();
    if (hooks.recalculatePrjValidity)
        hooks.recalculatePrjValidity(owner);
    return true;
}

bool openProject(QWidget *owner, bool clearStaging, QString &path, QString &title)
{
    bool result = false;
    showWaitWindow(ArchiveSupport::text(64, QStringLiteral("Caricamento progetto in corso . . . ")), owner,
                   true);
    try {
        if (!path.isEmpty()) {
            result = loadProjectAndTree(path, owner, clearStaging);
            setCurrentFile(QString());
        } else {
            PrjMngHooks::FileDialogRequest request;
            request.title =
                title.isEmpty() ? ArchiveSupport::text(4083, QStringLiteral("Apri Progetto")) : title;
            request.filter = ArchiveSupport::text(
                108, QStringLiteral("File progetto (*.wwz)|*.wwz|File progetto Harvek (*.wws)|*.wws"));
            request.flags = kOpenDialogFlags;
            QString chosen = PrjMngHooks::showFileDialog(PrjMngHooks::mainWindow(), request);
            if (!chosen.isEmpty())
                result = loadProjectAndTree(chosen, owner, true);
        }
    } catch (const AppError &e) {
        showOpenError(e.description(), owner);
        return false;
    } catch (const std::exception &e) {
        showOpenError(QString::fromLocal8Bit(e.what()), owner);
        return false;
    }
    hideWaitWindow(true);
    return result;
}
