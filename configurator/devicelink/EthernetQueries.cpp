/*
 * Runs the device checks before a transfer. It asks the controller a series of OPEN items, each
 * sent as "*#item##" and read back as a frame pair, and compares the answers with the expected
 * model and the service pack's versions. queryDevice hands the work to queryAll, which asks for
 * the model, firmware, PIC and hardware and, in firmware modes, the kernel and distribution,
 * stopping at the first failure with an AppError. verifyVersionsOPEN compares either as text or by
 * parsed firmware version, and judgeFirmware turns the firmware code into an outcome for the mode,
 * possibly asking the user first. Along the way the firmware version, PIC version and platform are
 * stored through the version setters.
 */
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/OpenParser.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

namespace {
constexpr int kIncompatible = 10003;

enum CheckKind : qint32 { CheckModel = 0, CheckFirmware = 2, CheckKernel = 3, CheckDistribution = 4 };

[[noreturn]] void failWith(int number, qint32 textId, const QString &defaultText)
{
    throw AppError(number, getText(textId, defaultText));
}

[[noreturn]] void verifyFailed()
{
    failWith(AppError::Configurator, 4146, QStringLiteral("errore durante la verifica del dispositivo"));
}

bool isFirmwareMode(qint32 mode)
{
    // Every mode other than upload and download counts as firmware, including unknown values.
    return mode != ModeUpload && mode != ModeDownload;
}

QString ask(EthernetManager &manager, const QString &item)
{
    manager.writeData(QStringLiteral("*#") + item + QStringLiteral("##"));
    // Mode 1 brings the answer and its acknowledgement back together, awaited for up to 60 s.
    return manager.readData(1, kOpenReadSeconds);
}

// An empty answer is a failed check; a refusal trailing an answer is dropped.
void cleanAnswer(QString &answer)
{
    if (answer.isEmpty())
        verifyFailed();
    // For example "...##*#*1##*#*0##" loses its last six characters; a lone refusal is kept so
    // that the acknowledge test fails on it.
    if (answer.endsWith(kOpenNack) && answer != kOpenNack)
        answer.chop(kOpenNack.size());
}

bool acknowledged(const QString &answer)
{
    return answer.endsWith(kOpenAck);
}

QString numberText(const QString &part)
{
    // Reformatting with up to 15 significant digits turns "07" into "7".
    return QString::number(VbNumber::val(part), 'g', 15);
}

// "p0.p1.p2" as the controller reports its PIC is kept as "p2.p1 (HW p0)".
QString picVersionText(const QString &version)
{
    // For example "3.2.1" becomes "1.2 (HW 3)".
    const QStringList parts = version.split(QLatin1Char('.'));
    // This AppError is not caught inside queryAll and reaches queryDevice's caller.
    if (parts.size() < 3)
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return numberText(parts.at(2)) + QLatin1Char('.') + numberText(parts.at(1)) + QStringLiteral(" (HW ") +
           numberText(parts.at(0)) + QLatin1Char(')');
}

bool askDowngrade()
{
    const QString text =
        getText(4115, QStringLiteral("Versione firmware sul dispositivo:")) + QLatin1Char(' ') +
        getFirmwareVersionFw() + QStringLiteral("\r\n") +
        getText(4116, QStringLiteral("Versione firmware da service pack:")) + QLatin1Char(' ') +
        getFirmwareVersionSP() + QStringLiteral("\r\n") +
        getText(4114, QStringLiteral("Si sta eseguendo un downgrade della versione di firwmare sul "
                                     "dispositivo, proseguire comunque?"));
    // Only Yes lets the transfer go on.
    return MsgBox::show(text, MsgBox::Icon::Exclamation, MsgBox::Buttons::YesNo,
                        getText(42, QStringLiteral("Attenzione"))) == MsgBox::Answer::Yes;
}

// The firmware outcome by mode; false when the user declined a downgrade.
bool judgeFirmware(qint32 mode, qint32 r)
{
    const auto incompatible = [] {
        failWith(kIncompatible, 36,
                 QStringLiteral("dispositivo incompatibile con il software di configurazione"));
    };
    // Firmware modes fail on codes 0 and 1, ask the user on 3 and pass on 2; upload fails only on
    // 0; download passes only on 2; any other mode passes.
    switch (mode) {
    case ModeIncrementalFirmware:
    case ModeFullFirmware:
        if (r == 0)
            incompatible();
        if (r == 1)
            failWith(
                AppError::Configurator, 37,
                QStringLiteral("versione firmware obsoleta, impossibile aggiornare il dispositivo tramite "
                               "ethernet. Per eseguire l'aggiornamento procedere tramite seriale"));
        if (r == 3)
            return askDowngrade();
        return true;
    case ModeUpload:
        if (r == 0)
            incompatible();
        return true;
    case ModeDownload:
        if (r != 2)
            incompatible();
        return true;
    default:
        return true;
    }
}

void queryPic(EthernetManager &manager)
{
    QString answer = ask(manager, QStringLiteral("13**20"));
    cleanAnswer(answer);
    // An unsupported PIC request is only logged and leaves the stored PIC version as it was.
    if (!acknowledged(answer)) {
        writeLog(QStringLiteral("[queryDevice] richiesta versione PIC non supportata"));
        return;
    }
    OpenParser parser;
    parser.parseOPENCmd(answer, false);
    if (parser.isValid())
        setPICVersion(picVersionText(parser.getPICVersion()));
}

// Stores the platform and gives the service pack's kernel version for it.
QString queryHardware(EthernetManager &manager, qint32 mode)
{
    QString answer = ask(manager, QStringLiteral("13**17"));
    cleanAnswer(answer);
    bool pxa = false;
    if (acknowledged(answer)) {
        OpenParser parser;
        parser.parseOPENCmd(answer, false);
        if (parser.isValid()) {
            writeLog(QStringLiteral("[queryDevice] versione hardware = ") + parser.getHWVersion());
            // Any result other than 1 from the comparison with mode -1 selects PXA; an
            // unacknowledged or unparsable answer leaves StrongArm.
            pxa = compareVersions(parser.getHWVersion(), QStringLiteral("2.0.0"), -1) != 1;
        }
    } else {
        writeLog(QStringLiteral("[queryDevice] risposta KO al comando di richiesta hardware: ") + answer);
    }
    setPlatform(pxa ? QStringLiteral("PXA") : QStringLiteral("StrongArm"));
    // Upload and download get an empty reference, because they stop before the kernel check.
    if (!isFirmwareMode(mode))
        return QString();
    return pxa ? getKernelVersionSP_PXA() : getKernelVersionSP();
}

bool queryAll(EthernetManager &manager, qint32 mode, const QString &modelCode)
{
    QString answer = ask(manager, QStringLiteral("13**15"));
    writeLog(QStringLiteral("Rx:") + answer);
    cleanAnswer(answer);
    QString expected = modelCode;
    if (!acknowledged(answer) || verifyVersionsOPEN(answer, expected, CheckModel, mode) != 2)
        verifyFailed();

    answer = ask(manager, QStringLiteral("13**16"));
    cleanAnswer(answer);
    if (!acknowledged(answer))
        verifyFailed();
    // compareFirmware chooses its own reference, so no expected value is passed in.
    QString noReference;
    if (!judgeFirmware(mode, verifyVersionsOPEN(answer, noReference, CheckFirmware, mode)))
        return false;

    queryPic(manager);
    QString kernelReference = queryHardware(manager, mode);
    if (!isFirmwareMode(mode))
        return true;

    const QString kernelRequest = QStringLiteral("13**23");
    answer = ask(manager, kernelRequest);
    writeLog(QStringLiteral("[queryDevice] richiesta info kernel: ") + kernelRequest);
    writeLog(QStringLiteral("[queryDevice] risposta info kernel: ") + answer);
    cleanAnswer(answer);
    if (!acknowledged(answer) || verifyVersionsOPEN(answer, kernelReference, CheckKernel, mode) != 2)
        failWith(
            AppError::Configurator, 4106,
            QStringLiteral("versione kernel non compatibile, impossibile aggiornare il dispositivo tramite "
                           "ethernet. Per eseguire l'aggiornamento procedere tramite seriale"));

    QString distributionReference = getEtlinuxVersionSP();
    answer = ask(manager, QStringLiteral("13**24"));
    // Unlike the earlier answers, this one is only tested for emptiness and gets no cleanAnswer,
    // so a trailing refusal is not removed.
    if (answer.isEmpty())
        verifyFailed();
    if (!acknowledged(answer) ||
        verifyVersionsOPEN(answer, distributionReference, CheckDistribution, mode) != 2)
        failWith(
            AppError::Configurator, 4159,
            QStringLiteral("versione distribuzione non compatibile, impossibile aggiornare il dispositivo "
                           "tramite ethernet. Per eseguire l'aggiornamento procedere tramite seriale"));
    return true;
}

qint32 compareAsText(QString &answer, QString &expected, qint32 kind)
{
    if (kind == CheckKernel)
        writeLog(QStringLiteral("[verifyVersionOPEN] check kernel"));
    else if (kind == CheckDistribution)
        writeLog(QStringLiteral("[verifyVersionOPEN] check distribuzione"));
    // The dimension matches the item that was asked: model 15, kernel 23, distribution 24, and 16
    // otherwise.
    const int dimension = kind == CheckModel          ? 15
                          : kind == CheckKernel       ? 23
                          : kind == CheckDistribution ? 24
                                                      : 16;
    // For model "42" the answer "*#13**15*42##*#*1##" becomes "42##*#*1##", which equals the
    // expected text built below, giving 2.
    answer.remove(QStringLiteral("*#13**") + QString::number(dimension) + QLatin1Char('*'));
    if (kind == CheckKernel || kind == CheckDistribution)
        expected.replace(QLatin1Char('.'), QLatin1Char('*'));
    expected += QStringLiteral("##") + kOpenAck;
    writeLog(QStringLiteral("[verifyVersionOPEN] confronto fra ") + answer + QStringLiteral(" e ") +
             expected);
    const bool same = answer == expected;
    writeLog(same ? QStringLiteral("[verifyVersionOPEN] OK") : QStringLiteral("[verifyVersionOPEN] KO"));
    return same ? 2 : 1;
}

qint32 compareFirmware(QString &answer, QString &expected, qint32 mode, bool &refuseUpload)
{
    writeLog(QStringLiteral("[verifyVersionOPEN] check firmware"));
    OpenParser parser;
    parser.parseOPENCmd(answer, false);
    // An answer that does not parse falls back to the text comparison with dimension 16 and the
    // caller's expected value.
    if (!parser.isValid())
        return compareAsText(answer, expected, CheckFirmware);
    // Upload and download compare against the fixed reference "2.x.x".
    const QString reference = isFirmwareMode(mode) ? getFirmwareVersionSP() : QStringLiteral("2.x.x");
    const QString device = parser.getFWVersion();
    writeLog(QStringLiteral("[verifyVersionOPEN] check versione fw dispositivo = ") + device +
             QStringLiteral(" - versione fw = ") + reference);
    setFirmwareVersionFw(device);
    const qint32 result = compareVersions(device, reference, mode);
    // Upload is refused when the device version compares as 1 against "2.x.x"; this is checked
    // after the result is computed.
    refuseUpload = mode == ModeUpload && compareVersions(device, QStringLiteral("2.x.x"), -1) == 1;
    return result;
}

void logQueryError(int number, const QString &description)
{
    writeLog(QStringLiteral("[queryDevice] Err.Number = ") + QString::number(number));
    writeLog(QStringLiteral("[queryDevice] Err.Description = ") + description);
    writeLog(QStringLiteral("[queryDevice] errore: ") + description);
}
} // namespace

bool queryDevice(EthernetManager &manager, qint32 mode, const QString &modelCode, const StatusDisplay &)
{
    // An empty model code skips every query and check.
    if (modelCode.isEmpty())
        return true;
    try {
        return queryAll(manager, mode, modelCode);
    } catch (const AppError &e) {
        logQueryError(e.number(), e.description());
        throw;
    } catch (const std::exception &e) {
        logQueryError(0, QString::fromLocal8Bit(e.what()));
        throw;
    }
}

qint32 verifyVersionsOPEN(QString &answer, QString &expected, qint32 kind, qint32 mode)
{
    // With gNoCheck set every check reports a fit, and the upload refusal is never evaluated.
    if (gNoCheck) {
        writeLog(QStringLiteral("[verifyVersionsOPEN] *** NOCHECK param enabled! ***"));
        return 2;
    }
    qint32 result = 1;
    bool refuseUpload = false;
    try {
        result = kind == CheckFirmware ? compareFirmware(answer, expected, mode, refuseUpload)
                                       : compareAsText(answer, expected, kind);
    } catch (...) {
        // Any exception from either comparison, including a parser failure, becomes error 4146.
        verifyFailed();
    }
    // The upload refusal overrides the comparison result.
    if (refuseUpload)
        failWith(AppError::Configurator, 4165,
                 QStringLiteral("l'articolo collegato non consente l'operazione di upload via Ethernet; è "
                                "necessario utilizzare la modalità seriale"));
    return result;
}
