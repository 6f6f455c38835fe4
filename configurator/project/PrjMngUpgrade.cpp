// Bringing a project file of any layout into the staging folder in the current format.
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/EditorLaunch.h"
#include "configurator/core/Log.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/OldProjectConverter.h"
#include "configurator/project/PlantMerge.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ZipControls.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kConfXml = QStringLiteral("conf.xml");
const QString kOldXml = QStringLiteral("Harvek.xml");
const QString kHarvekCfg = QStringLiteral("harvekcfg.wws");
const QString kHestor = QStringLiteral("Hestor.wws");
const QString kScenarioProject = QStringLiteral("harvekscript.rsj");
const QString kOldConf = QStringLiteral("oldConf.xml");

void log(const QString &text)
{
    writeLog(QStringLiteral("[upgradeProject] ") + text);
}

QString text64()
{
    return ArchiveSupport::text(64, QStringLiteral("Caricamento progetto in corso . . . "));
}

QString text105()
{
    return ArchiveSupport::text(105, QStringLiteral("Conversione formato progetto in corso . . . "));
}

// Replaces the wait window's text; the owner stays disabled in between.
void switchWaitText(QWidget *owner, const QString &text)
{
    if (!owner)
        return;
    showWaitWindow(text, owner, true);
}

// The settings file named like the archive: its file name without folder and extension, ".wws".
QString archiveNamedSettings(const QString &archivePath)
{
    return QFileInfo(archivePath).completeBaseName() + QStringLiteral(".wws");
}

// Unpacks every entry of the archive flat into the staging folder with the archive password.
void extractArchive(const QString &archivePath, const QString &staging)
{
    UnzipControl unzip;
    resetUnzipControl(unzip);
    log(QStringLiteral("zip inited OK"));
    setUnzipCaps(unzip, ArchiveKind::Project);
    unzip.props.NoDirectoryNamesFlag = true;
    unzip.props.DecryptFlag = true;
    unzip.props.DecryptCode = BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword);
    unzip.props.ZIPFile = archivePath;
    unzip.props.OverwriteFlag = true; // an entry replaces a file of its name
    unzip.props.Destination = QDir::cleanPath(QFileInfo(staging).absoluteFilePath());
    unzip.props.Filespec = QStringLiteral("*");
    const int rc = unzip.run(UnzipControl::ActionExtract);
    log(QStringLiteral("file di progetto: ") + archivePath);
    log(QStringLiteral("codice di errore da DynaZip: ") + QString::number(rc));
    if (rc != ZipResult::Ok)
        throw AppError(AppError::Configurator,
                       ArchiveSupport::text(100, QStringLiteral("formato del file di progetto non valido")));
}

// Deletes every ".wws" file of the folder, the extension matched without letter case. Without
// force, a file its owner may not write stops the upgrade with an error.
void deleteSettingsFiles(const QString &folder, bool force)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        if (f.suffix().compare(QStringLiteral("wws"), Qt::CaseInsensitive) != 0)
            continue;
        if (!force && !f.isSymLink() && !(f.permissions() & QFileDevice::WriteOwner))
            throw AppError(70, QStringLiteral("Permission denied"), QStringLiteral("upgradeProject"));
        QFile::remove(f.absoluteFilePath());
    }
}

bool anySettingsFile(const QString &folder, const QString &archivePath)
{
    for (const QString &name : {kHestor, kHarvekCfg, archiveNamedSettings(archivePath)})
        if (!ArchiveSupport::findFile(folder, name).isEmpty())
            return true;
    return false;
}

// Layout of the unpacked content, and the file to convert.
qint32 classify(const QString &staging, const QString &archivePath, QString &fileToConvert)
{
    if (!ArchiveSupport::findFile(staging, kConfXml).isEmpty()) {
        log(QStringLiteral("progetto di tipo: WWZ con conf.xml"));
        return LayoutCurrent;
    }
    if (const QString f = ArchiveSupport::findFile(staging, kOldXml); !f.isEmpty()) {
        fileToConvert = f;
        log(QStringLiteral("progetto di tipo: WWZ con Harvek.xml"));
        return LayoutOldXml;
    }
    const struct
    {
        QString name;
        QString logText;
    } settings[] = {
        {kHarvekCfg, QStringLiteral("progetto di tipo: WWZ con solo WWS (harvekcfg.wws)")},
        {kHestor, QStringLiteral("progetto di tipo: WWZ con solo WWS (Hestor.wws)")},
        {archiveNamedSettings(archivePath), QStringLiteral("progetto di tipo: WWZ con solo WWS (*.wws)")},
    };
    for (const auto &s : settings) {
        if (const QString f = ArchiveSupport::findFile(staging, s.name); !f.isEmpty()) {
            fileToConvert = f;
            log(s.logText);
            return LayoutOldSettings;
        }
    }
    return LayoutCurrent;
}

void convertOldXml(const QString &staging, const QString &stagingName, const QString &archivePath,
                   const QString &fileToConvert, QWidget *owner)
{
    if (owner)
        showWaitWindow(text105(), owner, true);
    log(QStringLiteral("start conversion (old xml -> new xml) ..."));
    old2new(fileToConvert, stagingName);
    log(QStringLiteral("... OK"));
    if (anySettingsFile(staging, archivePath)) {
        log(QStringLiteral("eliminazione eventuali file WWS ..."));
        deleteSettingsFiles(staging, true);
        log(QStringLiteral("... OK"));
    }
}

void convertSettings(const QString &staging, const QString &stagingName, qint32 layout,
                     const QString &fileToConvert, QWidget *owner)
{
    if (owner)
        showWaitWindow(text105(), owner, true);
    log(QStringLiteral("start conversion (wws -> xml) ..."));
    startConversion(fileToConvert, stagingName);
    log(QStringLiteral("... OK"));
    if (layout == LayoutOldSettings) {
        // A bare settings file lies outside the staging folder and is never deleted.
        log(QStringLiteral("eliminazione file WWS ..."));
        deleteSettingsFiles(staging, false);
        log(QStringLiteral("... OK"));
    }
    log(QStringLiteral("start conversion (old xml -> new xml) ..."));
    old2new(Paths::join(staging, kOldConf), stagingName);
    log(QStringLiteral("... OK"));
    log(QStringLiteral("old prj module unloaded OK"));
}

// After a conversion the editor re-saves the scenario project with its description.
void resaveScenarios(const QString &staging, QWidget *owner, bool collectWarnings)
{
    const QString rsj = ArchiveSupport::findFile(staging, kScenarioProject);
    if (rsj.isEmpty())
        return;
    switchWaitText(owner, ArchiveSupport::text(141, QStringLiteral("Conversione scenari in corso . . . ")));
    makeScenarioInfoXml(QFileInfo(rsj).absoluteFilePath());
    if (owner)
        hideWaitWindow(true);
    const QString advice = ArchiveSupport::text(
        137,
        QStringLiteral("Si consiglia di eseguire l'Editor Scenari e di completare l'intera raccolta. \\n Se "
                       "non completata, il progetto non conterrà errori ma non sarà possibile creare il file "
                       "di stampa csv degli scenari"));
    if (collectWarnings) {
        if (const auto &add = PrjMngHooks::hooks().addUpdateWarning)
            add(advice);
        return;
    }
    MsgBox::show(advice, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok,
                 ArchiveSupport::text(15, QStringLiteral("Attenzione")), owner);
}

} // namespace

qint32 upgradeProject(const QString &stagingFolderName, QString &path, QWidget *owner, bool collectWarnings)
{
    writeLog(QStringLiteral("[UpgradeProject]"));
    const QString staging = ArchiveSupport::workFolder(stagingFolderName);
    qint32 layout = LayoutCurrent;
    QString fileToConvert;
    // Without the caller's clearing the folder may not exist yet; it is private in any case.
    Paths::makePrivateFolder(staging);

    if (QFileInfo(path).suffix().toUpper() == QLatin1String("WWS")) {
        fileToConvert = path;
        layout = LayoutBareSettings;
        log(QStringLiteral("progetto di tipo: solo WWS"));
    } else {
        extractArchive(path, staging);
        layout = classify(staging, path, fileToConvert);
    }

    if (layout == LayoutCurrent) {
        log(QStringLiteral("end ok"));
        return layout;
    }

    if (layout == LayoutOldXml)
        convertOldXml(staging, stagingFolderName, path, fileToConvert, owner);
    else
        convertSettings(staging, stagingFolderName, layout, fileToConvert, owner);
    path.clear();
    switchWaitText(owner, text64());

    resaveScenarios(staging, owner, collectWarnings);
    if (!ArchiveSupport::findFile(staging, QStringLiteral("dbxconfig.xml")).isEmpty())
        mergePlantDescription(staging);

    log(QStringLiteral("end ok"));
    return layout;
}
