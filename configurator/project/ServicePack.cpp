/*
 * Loads a firmware service pack in a fixed order. openFirmware asks for a file through a
 * replaceable chooser and calls LoadFirmware, which clears the stored versions, unpacks the outer
 * archive into "tmpFW" and checks the firmware lines of "info.txt". Only then does it unpack the
 * inner archive, validate and build the firmware content, and read the kernel, distribution and
 * upgrade-type values from "info_rel.txt". Each inner step logs an AppError and rethrows it under
 * its own procedure name. Only openFirmware turns an error into a message box. The upgrade type
 * lives in gUpgradeType, which getUpgradeType reads.
 */
#include "configurator/project/ServicePack.h"

#include "configurator/project/PrjMngHooks.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/BootImage.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/VersionStore.h"
#include "configurator/project/ZipControls.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/text/Ansi.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipResult.h"

#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <utility>

namespace {

// 0 for a full upgrade, 1 for incremental, 2 when reading the release description threw.
// LoadFirmware sets it back to 0 before each package is read.
qint32 gUpgradeType = 0;

const QString kTmpFw = QStringLiteral("tmpFW");

// The dialog opens at the remembered start folder, and whatever it returns is passed back to
// rememberFolder, including the empty text of a cancelled dialog.
QString defaultChooser(QWidget *owner, const QString &title, const QString &filter)
{
    const QString chosen = QFileDialog::getOpenFileName(owner, title, PrjMngHooks::startPath(), filter);
    PrjMngHooks::rememberFolder(chosen);
    return chosen;
}

FirmwareFileChooser &chooser()
{
    // Initialised once with defaultChooser. setFirmwareFileChooser replaces it for the rest of the
    // run.
    static FirmwareFileChooser c = defaultChooser;
    return c;
}

QString text4032()
{
    return ArchiveSupport::text(4032, QStringLiteral("formato del file non valido"));
}

QString text4033()
{
    return ArchiveSupport::text(4033, QStringLiteral("uno o più componenti del file mancanti"));
}

void logError(const QString &procedure, const AppError &e)
{
    // Each error is written as two log lines under the procedure name: its number, then its
    // description.
    writeLog(QStringLiteral("[%1] Err.Number = %2").arg(procedure).arg(e.number()));
    writeLog(QStringLiteral("[%1] Err.Description = ").arg(procedure) + e.description());
}

// The version text of a firmware line: after its first "=", two digits of major version, two
// of minor version and the last two of revision, each read as a number ("020013" -> 2.0.13).
QString versionOfFirmwareLine(const QString &line)
{
    // With no "=", indexOf gives -1 and the whole line is used. Example: "[FW_VER]=020013" gives v
    // "020013", so major 2, minor 0 and revision 13, which makes "2.0.13". The revision is always
    // the last two characters of v, however long v is.
    const QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1);
    const qint16 major = VbNumber::cInt(v.mid(0, 2));
    const qint16 minor = VbNumber::cInt(v.mid(2, 2));
    const qint16 revision = VbNumber::cInt(v.right(2));
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

// True when the package's firmware is older than this controller generation: the pattern
// "2.x.x" compares newer.
bool firmwareTooOld(const QString &version)
{
    return compareVersions(QStringLiteral("2.x.x"), version, -1) == 0;
}

// Reads every firmware line of "info.txt": each is stored and checked in turn. A package
// without one is refused: its versions could not be compared with the controller's.
void checkFirmwareVersion(const QString &infoPath)
{
    QFile info(infoPath);
    // A file that cannot be opened is reported like a missing one, as error 33.
    if (!info.open(QIODevice::ReadOnly))
        throw AppError(33, text4033());
    const QStringList lines =
        Ansi::fromCp1252(info.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    info.close();
    bool found = false;
    // Each firmware line overwrites the stored version, so the last one stays stored. Any single
    // line that is too old refuses the whole package.
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String("[FW_VER]")))
            continue;
        found = true;
        setFirmwareVersionSP(versionOfFirmwareLine(line));
        // With the no-check flag the version is still stored and only the age check is skipped.
        if (gNoCheck) {
            writeLog(QStringLiteral("*** NOCHECK param enabled! ***"));
        } else if (firmwareTooOld(getFirmwareVersionSP())) {
            throw AppError(
                AppError::Configurator,
                ArchiveSupport::text(4149, QStringLiteral("La service pack selezionata non è idonea "
                                                          "all'aggiornamento dell'articolo")));
        }
    }
    if (!found)
        throw AppError(33, text4033());
}

// Extracts the outer archive and returns the bare name of its inner archive: the last entry
// whose name does not end in "info.txt".
QString extractOuterArchive(UnzipControl &unzip, const QString &path, const QString &tmpFw)
{
    resetUnzipControl(unzip);
    setUnzipCaps(unzip, ArchiveKind::ServicePack);
    unzip.props.NoDirectoryNamesFlag = true;
    unzip.props.DecryptFlag = true;
    // The outer archive is opened with the service-pack password. The inner one, below, takes the
    // archive password also used for projects.
    unzip.props.DecryptCode = BuiltinSecrets::value(BuiltinSecrets::Secret::ServicePackPassword);
    unzip.props.ZIPFile = path;
    unzip.props.Destination = tmpFw;
    unzip.props.Filespec = QStringLiteral("*");
    if (unzip.run(UnzipControl::ActionExtract) != ZipResult::Ok)
        throw AppError(32, text4032());

    QString inner;
    // A failed listing returns an empty name, and extractInnerArchive then refuses the package
    // with error 34.
    if (unzip.run(UnzipControl::ActionList) != ZipResult::Ok)
        return inner;
    const int count = unzip.props.ReturnCount;
    // The last qualifying entry wins. Entries "info.txt" then "fw.zip" give "fw.zip". The suffix
    // test ignores case, so "MyInfo.TXT" is skipped as well. A failed entry query ends the loop
    // with the name found so far.
    for (int i = 0; i < count; ++i) {
        unzip.props.UnZIPIndex = i;
        if (unzip.run(UnzipControl::ActionEntryInfo) != ZipResult::Ok)
            break;
        const QString name = UnzipControl::bareName(unzip.props.zi_FileName);
        if (!name.isEmpty() && !name.toLower().endsWith(QLatin1String("info.txt")))
            inner = name;
    }
    return inner;
}

void extractInnerArchive(UnzipControl &unzip, const QString &inner, const QString &tmpFw)
{
    // The control is not reset here. Properties set for the outer archive and not set again below,
    // such as the listing index, carry over; UnZIPIndex is set explicitly for that reason.
    setUnzipCaps(unzip, ArchiveKind::ServicePackInner);
    unzip.props.NoDirectoryNamesFlag = true;
    unzip.props.DecryptFlag = true;
    unzip.props.ZIPFile = inner.isEmpty() ? QString() : Paths::join(tmpFw, inner);
    unzip.props.DecryptCode = BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword);
    unzip.props.Destination = tmpFw;
    unzip.props.Filespec = QStringLiteral("*");
    unzip.props.UnZIPIndex = -1; // every entry, in one extraction that succeeds or writes nothing
    unzip.props.errorCode = 0;
    // An empty inner name fails without running the extraction.
    if (inner.isEmpty() || unzip.run(UnzipControl::ActionExtract) != ZipResult::Ok)
        throw AppError(34, text4032());
}

QString versionFromIni(const QString &path, const QString &section, const QString &key)
{
    QStringList parts;
    // Keys are numbered 1 to 3 under the section, e.g. KERNEL1..KERNEL3 giving "2.6.11". Missing
    // keys leave empty parts, so all three missing gives "..".
    for (int i = 1; i <= 3; ++i)
        parts << readIni(path, section, key + QString::number(i), QString());
    return parts.join(QLatin1Char('.'));
}

void readReleaseVersions(const QString &releasePath)
{
    setKernelVersionSP(versionFromIni(releasePath, QStringLiteral("KERNEL"), QStringLiteral("KERNEL")));
    setKernelVersionSP_PXA(
        versionFromIni(releasePath, QStringLiteral("KERNEL_KZPXA"), QStringLiteral("KERNEL")));
    setEtlinuxVersionSP(versionFromIni(releasePath, QStringLiteral("ETLINUX"), QStringLiteral("ETLINUX")));
}

void requireFile(const QString &folder, const QString &name)
{
    // The error text ends with the missing file's name, so the message box shows which component
    // is absent.
    if (ArchiveSupport::findFile(folder, name).isEmpty())
        throw AppError(AppError::Configurator,
                       ArchiveSupport::text(
                           4071, QStringLiteral("nel file di aggiornamento firmware non esiste il file:")) +
                           QLatin1Char(' ') + name);
}

} // namespace

bool openFirmware(QWidget *owner)
{
    // The notice stays up under the dialog and the load; every way out takes it down again and
    // gives the owner back.
    showWaitWindow(ArchiveSupport::text(4028, QStringLiteral("Caricamento firmware in corso... ")), owner,
                   true);
    // A guard that takes the wait window down exactly once, whether the body returns, catches an
    // error or lets another exception through.
    struct Notice
    {
        bool shown = true;
        void hide()
        {
            // exchange reads and clears the flag in one step, so the explicit hide() calls and the
            // destructor never call hideWaitWindow twice.
            if (std::exchange(shown, false))
                hideWaitWindow(true);
        }
        ~Notice() { hide(); }
    } notice;
    try {
        bool loaded = false;
        const QString title = ArchiveSupport::text(4030, QStringLiteral("Apri file di firmware"));
        const QString filter =
            ArchiveSupport::text(4031, QStringLiteral("File firmware")) + QStringLiteral(" (*.fwz)");
        // A cancelled dialog gives an empty path. Nothing is loaded, the stored file path is
        // untouched and false is returned.
        const QString path = chooser()(owner, title, filter);
        if (!path.isEmpty()) {
            loaded = LoadFirmware(path);
            // Stored only after LoadFirmware returned; a throwing load leaves the previous path in
            // place.
            setServicePackFile(path);
        }
        notice.hide();
        return loaded;
    } catch (const AppError &e) {
        logError(QStringLiteral("openFirmware"), e);
        // The notice comes down and the owner is enabled again before the message box opens over
        // that owner.
        notice.hide();
        MsgBox::show(
            ArchiveSupport::text(4158, QStringLiteral("Errore durante l'apertura della service pack:")) +
                QLatin1Char(' ') + e.description(),
            MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok,
            ArchiveSupport::text(41, QStringLiteral("Errore")), owner);
        return false;
    }
}

bool LoadFirmware(const QString &path)
{
    try {
        // Clearing first keeps a failing package from leaving an earlier package's versions
        // behind.
        clearServicePackVersions();
        gUpgradeType = 0;
        // createWorkFolder runs before workFolder resolves the path that both extractions write
        // into.
        ArchiveSupport::createWorkFolder(kTmpFw);
        const QString tmpFw = ArchiveSupport::workFolder(kTmpFw);

        UnzipControl unzip;
        const QString inner = extractOuterArchive(unzip, path, tmpFw);
        const QString infoPath = ArchiveSupport::findFile(tmpFw, QStringLiteral("info.txt"));
        if (infoPath.isEmpty())
            throw AppError(33, text4033());
        // The age check runs on the outer content, so a package that is too old is refused before
        // its inner archive is unpacked.
        checkFirmwareVersion(infoPath);
        extractInnerArchive(unzip, inner, tmpFw);

        QString releasePath = ArchiveSupport::findFile(tmpFw, QStringLiteral("info_rel.txt"));
        // A missing release description still gets a path. The reads below then go ahead with
        // whatever readIni gives for an absent file.
        if (releasePath.isEmpty())
            releasePath = Paths::join(tmpFw, QStringLiteral("info_rel.txt"));
        readReleaseVersions(releasePath);
        validateFrwContent();
        // An upgrade type other than FULL or INCREMENTAL refuses the package even though every
        // file was unpacked.
        if (!readUpgradeType(releasePath))
            throw AppError(AppError::Configurator, text4032());
        return true;
    } catch (const AppError &e) {
        logError(QStringLiteral("openFirmware"), e);
        ArchiveSupport::clearWorkFolder(kTmpFw);
        // On any AppError "tmpFW" is emptied, and the error is rethrown with its number and
        // description kept and this procedure named.
        throw AppError(e.number(), e.description(), QStringLiteral("PrjMngMod::LoadFirmware"));
    }
}

bool validateFrwContent()
{
    try {
        const QString tmpFw = ArchiveSupport::workFolder(kTmpFw);
        requireFile(tmpFw, QStringLiteral("kzweb_app.zip"));
        QString header = ArchiveSupport::findFile(tmpFw, QStringLiteral("HEADER_kzweb_app.TXT"));
        if (header.isEmpty())
            header = Paths::join(tmpFw, QStringLiteral("HEADER_kzweb_app.TXT"));
        // The image is built from the header text and the located "kzweb_app.zip". When no header
        // file exists, the path joined above is passed anyway.
        BuildKzweb_REDBOOT(header, ArchiveSupport::findFile(tmpFw, QStringLiteral("kzweb_app.zip")));
        requireFile(tmpFw, QStringLiteral("zImage"));
        requireFile(tmpFw, QStringLiteral("kzweb_only.gz"));
        return true;
    } catch (const AppError &e) {
        logError(QStringLiteral("validateFrwContent"), e);
        throw AppError(e.number(), e.description(), QStringLiteral("PrjMngMod::validateFrwContent"));
    }
}

bool readUpgradeType(const QString &path)
{
    try {
        // A missing key reads as "FULL", and the upper-casing makes "incremental" and
        // "Incremental" equal.
        const QString value =
            readIni(path, QStringLiteral("GENERAL"), QStringLiteral("TYPE_UPGRADE"), QStringLiteral("FULL"))
                .toUpper();
        if (value == QLatin1String("INCREMENTAL")) {
            gUpgradeType = 1;
            return true;
        }
        if (value == QLatin1String("FULL")) {
            gUpgradeType = 0;
            return true;
        }
        return false;
    } catch (const AppError &) {
        // An AppError thrown while reading still counts as success and records type 2, leaving the
        // caller to decide what an unreadable type means.
        gUpgradeType = 2;
        return true;
    }
}

QString getUpgradeType()
{
    return QString::number(gUpgradeType);
}

QString servicePackFile(const QString &name)
{
    return ArchiveSupport::findFile(ArchiveSupport::workFolder(kTmpFw), name);
}

void setFirmwareFileChooser(FirmwareFileChooser c)
{
    // Passing an empty function restores the file dialog.
    chooser() = c ? std::move(c) : FirmwareFileChooser(defaultChooser);
}
