// The controller's Linux shell on the serial port, and the boot image of the firmware update.
#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/devicelink/LinkText.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"

using LinkText::show;
using LinkText::text;

namespace {

// Device-side XML file that readElement filters with grep through the shell, so each lookup reads
// only the lines holding one element name.
const QByteArray kWebserverFile = "/home/orvanti/sp/dbfiles_ws.xml";

// Sends one shell line ended by CR; with waitAnswer false writeData then pauses one second with
// events pumped. Its result is dropped, so a cancel or a failed write shows only in the read that
// follows.
void sendShell(RS232Manager &manager, const QByteArray &command)
{
    QByteArray answer;
    manager.writeData(command + '\r', false, 1, 1, RS232ProtocolUtility::kAck, answer);
}

// Returns the text between the first opening tag and the first closing tag in the grep output, or
// "UNDEFINED". Example: the answer "<ver_webserver>1.2</ver_webserver>" gives start 0, an opening
// tag of 15 characters and end 18, so mid(15, 3) yields "1.2".
QString readElement(RS232Manager &manager, const QByteArray &name)
{
    try {
        sendShell(manager, "cat " + kWebserverFile + " | grep " + name);
        const QByteArray open = '<' + name + '>';
        const QByteArray close = "</" + name + '>';
        // Completes once the closing tag has arrived. If it does not arrive within 2 seconds,
        // readData raises AppError 999, which is caught below. On a cancel readData returns empty
        // text, which falls into the not-found case.
        const QByteArray answer = manager.readData(2, close);
        const qsizetype start = answer.indexOf(open);
        const qsizetype end = answer.indexOf(close);
        // Since start is not negative here, this one test also rejects a missing closing tag (end
        // -1) and a closing tag that begins before the opening one ends.
        if (start < 0 || end < start + open.size())
            return QStringLiteral("UNDEFINED");
        return QString::fromLatin1(answer.mid(start + open.size(), end - start - open.size()));
    } catch (const AppError &) {
        return QStringLiteral("UNDEFINED");
    }
}

} // namespace

namespace RS232ProtocolUtility {

QString getWebserverType(RS232Manager &manager)
{
    return readElement(manager, "webserver_type");
}

QString getWebserverVersion(RS232Manager &manager)
{
    return readElement(manager, "ver_webserver");
}

qint16 searchLinuxDevice(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort, qint16 lastPort,
                         bool closeAfter)
{
    // Hands the range to scanCOMPorts with the shell probe "uname -s", the expected answer "Linux"
    // and no refusal; callers treat -1 as no device found.
    return scanCOMPorts(manager, status, "uname -s", firstPort, lastPort, "Linux", closeAfter, false);
}

qint16 searchDeviceShell(RS232Manager &manager, IStatusDisplay *status, qint16 port, bool closeAfter,
                         bool waitForIdle)
{
    // The same shell probe on one port only; waitForIdle is passed in the place of scanCOMPorts'
    // refuseFirst.
    return scanCOMPorts(manager, status, "uname -s", port, port, "Linux", closeAfter, waitForIdle);
}

bool connectLinuxDevice(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort, qint16 lastPort,
                        bool closeAfter)
{
    // Any AppError from the scan, a timeout included, becomes false here, so callers see only
    // found or not found.
    try {
        show(status, text(4121, "connessione al dispositivo..."));
        return searchLinuxDevice(manager, status, firstPort, lastPort, closeAfter) != -1;
    } catch (const AppError &) {
        return false;
    }
}

bool reboot(RS232Manager &manager, qint16 port, bool fromBootLoader, IStatusDisplay *status,
            bool waitForLinux)
{
    try {
        writeLog(QStringLiteral("[reboot] modalità RedBoot? ") +
                 (fromBootLoader ? QStringLiteral("True") : QStringLiteral("False")));
        // getOpenPort gives -1 on a closed port, so a closed link or another open port both lead
        // to a rescan of the requested port, with closeWhenFound false so the commands below can
        // use it.
        if (manager.getOpenPort() != port) {
            manager.ClosePort();
            // In boot-loader mode the probe is an empty command answered by the ack prompt;
            // otherwise the shell probe is used with its last argument true.
            const qint16 found =
                fromBootLoader ? scanCOMPorts(manager, status, QByteArray(), port, port, kAck, false, false)
                               : searchDeviceShell(manager, status, port, false, true);
            if (found == -1)
                throw AppError(AppError::Configurator, text(4050, "nessun dispositivo rilevato"));
        }
        writeLog(QStringLiteral("[reboot] porta connessa = %1").arg(manager.getOpenPort()));
        show(status, text(4152, "invio comando di riavvio al dispositivo"));
        // Only the shell receives the reboot command; in boot-loader mode nothing is written here.
        if (!fromBootLoader)
            sendShell(manager, "reboot");
        if (waitForLinux) {
            show(status, text(4153, "attesa completamento riavvio del dispositivo..."));
            const LinkWait wait;
            // Sixty pumped seconds for the restart; a false result closes the port and ends the
            // procedure as "abort".
            if (!wait.pumpUntil(60)) {
                manager.ClosePort();
                throw AppError(AppError::Configurator, QStringLiteral("abort"));
            }
            bool up = false;
            // Up to four probes, each a one-second sendShell pause plus up to ten seconds of
            // reading, so about 60 + 4 × 11 = 104 seconds can pass before error 20000.
            for (int attempt = 1; attempt <= 4 && !up; ++attempt) {
                writeLog(QStringLiteral("[reboot] verifica fine reboot -  tentativo nr %1").arg(attempt));
                LinkWait::pump();
                sendShell(manager, "uname");
                try {
                    manager.readData(10, "Linux");
                    // readData returns empty text on a cancel instead of raising, so a completed
                    // read counts as up only when no cancel is pending.
                    up = !gCancelTransfer;
                    if (up)
                        writeLog(QStringLiteral("[reboot] verifica fine reboot OK!"));
                } catch (const AppError &) {
                    writeLog(QStringLiteral("[reboot] fallito tentativo nr %1").arg(attempt));
                }
                if (gCancelTransfer)
                    throw AppError(AppError::Configurator, QStringLiteral("abort"));
            }
            if (!up) {
                writeLog(QStringLiteral("[reboot] impossibile completare la procedura di reset auomatico"));
                show(status, text(4171, "errore durante il riavvio del dispositivo"));
                throw AppError(20000,
                               text(4151, "impossibile completare il riavvio automatico, premere il pulsante "
                                          "di reset presente sul dispositivo"));
            }
        }
        // The port is closed on success too, so a later command has to open or scan again.
        manager.ClosePort();
        return true;
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[reboot] Err.Number = %1").arg(e.number()));
        writeLog(QStringLiteral("[reboot] Err.Description = ") + e.description());
        // Every failure closes the port before rethrowing, after logging the number and text.
        manager.ClosePort();
        throw;
    }
}

qint32 checkConnectedDevice_dbFilesXML(RS232Manager &manager, IStatusDisplay *status, qint16 port,
                                       qint32 mode)
{
    try {
        // The connect keeps the port open (closeAfter false) for the two shell reads. Its false,
        // including any AppError it swallowed, becomes error 10001.
        if (!connectLinuxDevice(manager, status, port, port, false))
            throw AppError(
                10001, text(4062, "impossibile determinare le caratteristiche dell'articolo da configurare"));
        const QString type = getWebserverType(manager);
        const QString version = getWebserverVersion(manager);
        const QString noCheck =
            QStringLiteral("[checkConnectedDevice_dbFilesXML] *** NOCHECK param enabled! ***");
        // With gNoCheck neither value is checked, so even "UNDEFINED" is stored as the firmware
        // version below.
        if (gNoCheck) {
            writeLog(noCheck);
        } else {
            const QString undefined = QStringLiteral("UNDEFINED");
            if (type == undefined || version == undefined)
                throw AppError(
                    10002,
                    text(4062, "impossibile determinare le caratteristiche dell'articolo da configurare"));
            if (type != QLatin1String("KV510"))
                throw AppError(10003,
                               text(36, "dispositivo incompatibile con il software di configurazione"));
        }
        setFirmwareVersionFw(version);
        // 2 is the result under gNoCheck, where no comparison takes place; the notice is then
        // logged a second time.
        qint32 result = 2;
        if (gNoCheck)
            writeLog(noCheck);
        else
            result = compareVersions(version, getFirmwareVersionSP(), mode);
        manager.ClosePort();
        return result;
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[checkConnectedDevice_dbFilesXML] Err.Number = %1").arg(e.number()));
        writeLog(QStringLiteral("[checkConnectedDevice_dbFilesXML] Err.Description = ") + e.description());
        manager.ClosePort();
        throw;
    }
}

} // namespace RS232ProtocolUtility
