// Finding the controller on a COM port, identifying it and checking its kernel.
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/devicelink/LinkText.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/ParseRS232Frame.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"

using LinkText::show;
using LinkText::text;

namespace {

[[noreturn]] void abortTransfer()
{
    throw AppError(AppError::Configurator, QStringLiteral("abort"));
}

// Joins a translated text, the port number and an optional tail. For example, id 4087, port 3 and
// tail "..." give "tentativo di connessione a COM3...".
QString portText(int id, const char *defaultText, int port, const char *tail = "")
{
    return text(id, defaultText) + QString::number(port) + QString::fromLatin1(tail);
}

} // namespace

namespace RS232ProtocolUtility {

// Scans every port from firstPort to lastPort with the download probe and waits for kAck. Because
// closeWhenFound is false, the port that answers is left open for the caller.
qint16 searchDeviceForDownload(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort,
                               qint16 lastPort, bool refuseFirst)
{
    return scanCOMPorts(manager, status, kProbeDownload, firstPort, lastPort, kAck, false, refuseFirst);
}

// Works like the download search but sends the upload probe, and also leaves the port that answers
// open.
qint16 searchDeviceForUpload(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort, qint16 lastPort,
                             bool refuseFirst)
{
    return scanCOMPorts(manager, status, kProbeUpload, firstPort, lastPort, kAck, false, refuseFirst);
}

// Probes a single port, as both bounds are the same. The caller decides whether that port is
// closed once it answers.
qint16 searchDeviceForUpdate(RS232Manager &manager, IStatusDisplay *status, qint16 port, bool closeWhenFound,
                             bool refuseFirst)
{
    return scanCOMPorts(manager, status, kProbeUpdate, port, port, kAck, closeWhenFound, refuseFirst);
}

// Returns the first port in the range that opens and accepts the probe, or -1. A cancel does not
// return: abortTransfer's exception is caught below, the port is closed, and the exception is
// thrown again to the caller. Any other AppError ends the whole scan with -1, not just the current
// port.
qint16 scanCOMPorts(RS232Manager &manager, IStatusDisplay *status, const QByteArray &command,
                    qint16 firstPort, qint16 lastPort, const QByteArray &expected, bool closeWhenFound,
                    bool refuseFirst)
{
    try {
        // When firstPort is greater than lastPort, no port is tried. The scan reports that no
        // device was found and returns -1.
        for (int port = firstPort; port <= lastPort; ++port) {
            // Closes whatever port is still open from the previous pass or an earlier call, so
            // openPort starts from a closed control.
            manager.ClosePort();
            show(status, portText(4087, "tentativo di connessione a COM", port, "..."));
            // A port that cannot be opened is skipped without being probed.
            if (!manager.openPort(port))
                continue;
            show(status, portText(4088, "Aperta COM", port));
            manager.Set115200();
            // Called for every successful case. It reports the port and closes it only when
            // closeWhenFound asks for that.
            const auto found = [&] {
                show(status, portText(4048, "Dispositivo rilevato su COM", port));
                if (closeWhenFound)
                    manager.ClosePort();
                return qint16(port);
            };
            // With no probe command, opening the port is enough for the port to count as found.
            if (command.isEmpty())
                return found();
            show(status, portText(4089, "verifica stato dispositivo su COM", port, "..."));
            // Up to three probes per port. A failed probe returns false and only throws after a
            // cancel; the cancel check below runs after each failed probe.
            for (int probe = 0; probe < 3; ++probe) {
                if (isReadyForCommand(manager, status, command, expected, refuseFirst))
                    return found();
                if (gCancelTransfer) {
                    manager.ClosePort();
                    abortTransfer();
                }
            }
            show(status, portText(4049, "Dispositivo non rilevato su COM", port));
            manager.ClosePort();
        }
        show(status, text(4050, "Nessun dispositivo rilevato"));
        return -1;
    } catch (const AppError &) {
        manager.ClosePort();
        if (gCancelTransfer)
            abortTransfer();
        return -1;
    }
}

// Returns true once the expected answer arrives within one second of the command. When refuseFirst
// is set, a kNack goes out first, and then up to five seconds are given to whatever the device is
// still doing. Every AppError becomes false, unless a cancel was requested; then the abort is
// thrown again.
bool isReadyForCommand(RS232Manager &manager, IStatusDisplay *status, const QByteArray &command,
                       const QByteArray &expected, bool refuseFirst)
{
    try {
        const LinkWait wait;
        QByteArray answer;
        if (refuseFirst) {
            show(status, text(4160, "attesa completamento operazioni su dispositivo..."));
            manager.writeData(kNack, false, 1, 1, kAck, answer);
            // A false result here is treated as a cancel. It throws the abort, which the catch
            // below re-raises when gCancelTransfer is set and otherwise turns into false.
            if (!wait.pumpUntil(5))
                abortTransfer();
        }
        show(status, text(4161, "invio comandi a dispositivo..."));
        writeLog(QStringLiteral("[isReadyForCommand] cmd to send = ") + QString::fromLatin1(command));
        // The probe command is terminated by a carriage return.
        manager.writeData(command + '\r', false, 1, 1, kAck, answer);
        writeLog(QStringLiteral("[isReadyForCommand] cmd sent"));
        // readData throws when the tokens of expected do not all arrive in order within one
        // second. That AppError lands in the catch and gives false.
        manager.readData(1, expected);
        // A read ended by the user's cancel returns nothing: that is a cancel, not a found port.
        if (gCancelTransfer)
            abortTransfer();
        writeLog(QStringLiteral("[isReadyForCommand] received expected res =") +
                 QString::fromLatin1(expected));
        return true;
    } catch (const AppError &) {
        if (gCancelTransfer)
            abortTransfer();
        return false;
    }
}

// Mode 1 asks for identification with ":00*0", and mode 0 asks for kernel information with
// ":30*0". buildFrame adds the checksum and the carriage return. Any other mode leaves the request
// empty: each of the three rounds just pauses one second, and an empty array comes back. A cancel
// gives an empty array as well. Three unanswered rounds, or any AppError in the block, end in the
// thrown failText.
QByteArray requestDeviceInfo(RS232Manager &manager, IStatusDisplay *status, qint32 mode)
{
    const QString failText = text(4099, "errore durante la lettura delle caratteristiche del dispositivo");
    try {
        QByteArray request;
        QByteArray head;
        if (mode == 1) {
            request = buildFrame(":00*0");
            head = ":00*";
            writeLog(QStringLiteral("[requestDeviceInfo] Invio comando richiesta info firmware ->") +
                     QString::fromLatin1(request) + QStringLiteral("<-"));
            show(status, text(4090, "Richiesta identificazione dispositivo..."));
        } else if (mode == 0) {
            request = buildFrame(":30*0");
            head = ":30*";
            writeLog(QStringLiteral("[requestDeviceInfo] Invio comando richiesta info kernel ->") +
                     QString::fromLatin1(request) + QStringLiteral("<-"));
            show(status, text(4042, "Richiesta informazioni kernel..."));
        }
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Reached only for an unknown mode. A cancelled pause ends the call at once with an
            // empty answer.
            if (request.isEmpty()) {
                if (!LinkWait::pauseMs(1000))
                    return QByteArray();
                continue;
            }
            writeLog(
                QStringLiteral("[requestDeviceInfo] verifica info sistema - tentativo nr %1").arg(attempt));
            QByteArray answer;
            manager.writeData(request, false, 1, 1, kAck, answer);
            writeLog(QStringLiteral("[requestDeviceInfo] inviato cmd: ") + QString::fromLatin1(request));
            writeLog(QStringLiteral("[requestDeviceInfo] attesa info sistema..."));
            // Waits for kAck, then the answer head, then a carriage return, in that order. For
            // mode 1 the head is ":00*", so the pattern is kAck, separator, ":00*", separator,
            // "\r". The expression head.left(3) plus '*' equals head for both modes.
            const QByteArray pattern = kAck + RS232Manager::kTokenSeparator + head.left(3) + '*' +
                                       RS232Manager::kTokenSeparator + '\r';
            QByteArray received;
            try {
                // Gives the answer five seconds. An incomplete pattern throws, and the next round
                // sends the request again.
                received = manager.readData(5, pattern);
            } catch (const AppError &) {
                writeLog(QStringLiteral("[requestDeviceInfo] Info sistema non ricevute al tentativo nr %1/3")
                             .arg(attempt));
                continue;
            }
            if (received.isEmpty()) // cancelled
                return QByteArray();
            writeLog(QStringLiteral("[requestDeviceInfo] attesa info sistema... OK"));
            writeLog(QStringLiteral("[requestDeviceInfo] verifica info sistema..."));
            // The pattern matched, so head is present. The result starts at its first occurrence,
            // and whatever came before it, such as the ACK, is dropped.
            const QByteArray result = received.mid(received.indexOf(head));
            writeLog(QStringLiteral("[requestDeviceInfo] verifica info sistema... OK"));
            return result;
        }
        if (request.isEmpty())
            return QByteArray();
    } catch (const AppError &) {
    }
    throw AppError(AppError::Configurator, failText);
}

// Identifies the device, stores its firmware and PIC versions, and records the maximum file size
// for later progress display. It then decides whether the device is accepted. The controller is
// answered with an ACK or a NACK before any rejection is thrown. The return value is
// compareVersions' result, or 0 when no check was made.
qint32 checkConnectedDevice(RS232Manager &manager, IStatusDisplay *status, qint32 checkMode)
{
    try {
        const QByteArray answer = requestDeviceInfo(manager, status, 1);
        ParseRS232Frame parser;
        parser.setData(answer);
        const QString fw = parser.getFWVersion();
        const QString pic = parser.getPICVersion();
        const QString model = parser.getDeviceType();
        const QString rule(49, QLatin1Char('-'));
        writeLog(rule);
        writeLog(QStringLiteral("versione fw: ") + fw);
        writeLog(QStringLiteral("nome articolo: ") + model);
        writeLog(rule);
        // The parser gives the size as text, so it is converted back to an integer here.
        manager.setUploadMaxFileSize(parser.getMaxFileSize().toInt());

        bool accepted = true;
        QString message;
        const QString noCheck = QStringLiteral("[checkConnectedDevice] *** NOCHECK param enabled! ***");
        if (gNoCheck) {
            writeLog(noCheck);
        } else if (model != QLatin1String("KV510")) {
            message = text(36, "dispositivo non compatibile con il software di configurazione");
            accepted = false;
        }
        // These versions are stored even when the device is rejected afterwards.
        setFirmwareVersionFw(fw);
        setPICVersion(pic);

        qint32 result = 0;
        if (gNoCheck) {
            writeLog(noCheck);
        } else {
            bool reject = false;
            // Modes 0 and 1 compare against the stored reference firmware version and reject a
            // result of 0. Mode 2 compares against "2.x.x" and also rejects 0. Mode 3 compares
            // against "2.x.x" but accepts only 2. Any other mode checks nothing and returns 0.
            if (checkMode == 0 || checkMode == 1) {
                result = compareVersions(fw, getFirmwareVersionSP(), checkMode);
                reject = result == 0;
            } else if (checkMode == 2) {
                result = compareVersions(fw, QStringLiteral("2.x.x"), 2);
                reject = result == 0;
            } else if (checkMode == 3) {
                result = compareVersions(fw, QStringLiteral("2.x.x"), 3);
                reject = result != 2;
            }
            if (reject) {
                // If the model was also wrong, this message replaces the model message; both use
                // text id 36.
                message = text(36, "versione articolo non compatibile con il software di configurazione");
                accepted = false;
            }
        }
        // An ACK goes out only when the frame's checksum matches and the device was accepted. Any
        // other case sends a NACK.
        if (isFrameChecksumOk(answer) && accepted)
            sendAck(manager);
        else
            sendNack(manager);
        if (!accepted)
            throw AppError(41, message);
        return result;
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[checkConnectedDevice] Err.Number = %1").arg(e.number()));
        writeLog(QStringLiteral("[checkConnectedDevice] Err.Description = ") + e.description());
        throw;
    }
}

// Returns true only when both the device's kernel version and its distribution version pass the
// comparison against the stored references. An empty answer after a cancel, or any AppError such
// as failText from requestDeviceInfo, gives false. The no-check flag gives true without parsing
// the answer.
bool verifyKernelVersions(RS232Manager &manager, IStatusDisplay *status)
{
    try {
        const QByteArray answer = requestDeviceInfo(manager, status, 0);
        show(status, text(4112, "versione kernel e distribuzione correttamente acquisite"));
        if (answer.isEmpty())
            return false;
        if (gNoCheck) {
            writeLog(QStringLiteral("[verifyKernelVersions] *** NOCHECK param enabled! ***"));
            return true;
        }
        ParseRS232Frame parser;
        parser.setData(answer);
        // Builds the version as text from the three numbers. For example, kernel fields 2, 4 and
        // 19 give "2.4.19".
        const QString kernel = QStringLiteral("%1.%2.%3")
                                   .arg(parser.getKernel1())
                                   .arg(parser.getKernel2())
                                   .arg(parser.getKernel3());
        const QString distribution = QStringLiteral("%1.%2.%3")
                                         .arg(parser.getEthLinux1())
                                         .arg(parser.getEthLinux2())
                                         .arg(parser.getEthLinux3());
        // A CPU type of 0 selects the StrongArm reference kernel, and any other value selects PXA.
        // The platform name is stored to match.
        const bool strongArm = parser.getTipoCpu() == 0;
        const QString refKernel = strongArm ? getKernelVersionSP() : getKernelVersionSP_PXA();
        setPlatform(strongArm ? QStringLiteral("StrongArm") : QStringLiteral("PXA"));
        const QString refDistribution = getEtlinuxVersionSP();
        // The reference is passed first to both comparisons, and each must return 2.
        const bool ok = compareVersions(refKernel, kernel, -1) == 2 &&
                        compareVersions(refDistribution, distribution, -1) == 2;
        writeLog(QStringLiteral("[verifyKernelVersions] *** VERIFICA DELLE VERSIONI ***"));
        writeLog(QStringLiteral("[verifyKernelVersions] Vers. Kernel from inforel : ") + refKernel);
        writeLog(QStringLiteral("[verifyKernelVersions] Vers. Kernel from device : ") + kernel);
        writeLog(QStringLiteral("[verifyKernelVersions] Distrib. Linux from inforel : ") + refDistribution);
        writeLog(QStringLiteral("[verifyKernelVersions] Distrib. Linux from device : ") + distribution);
        writeLog(QStringLiteral("[verifyKernelVersions] RISULTATO COMPATIBILITA: ") +
                 (ok ? QStringLiteral("True") : QStringLiteral("False")));
        writeLog(QStringLiteral("[verifyKernelVersions] *******************************"));
        return ok;
    } catch (const AppError &) {
        return false;
    }
}

} // namespace RS232ProtocolUtility
