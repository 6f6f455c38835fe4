/*
 * Runs an FTP transfer to or from the controller over Ethernet, together with the control frames
 * around it. ftpRequest first asks the controller, through EthernetManager, to get ready for the
 * mode. doFTPTransfer then connects a fresh cFTP client and moves the file, and verifyFTPTransfer
 * exchanges the file's size and POSIX cksum and wants an acknowledgement. The client of the last
 * transfer stays in one static slot, so ftpPutUnconfirmed can still read its state after
 * doFTPTransfer has returned. Failures show a status text, are logged and end in an AppError.
 */
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/cFTP.h"
#include "platform/base/AppError.h"
#include "platform/kztool/KzTool.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

// The client of the last transfer stays until the next one replaces it (or the program ends).
std::unique_ptr<cFTP> &ftpClient()
{
    static std::unique_ptr<cFTP> client;
    return client;
}

// The controller checks the file by its POSIX cksum; AppError when the file cannot be read.
quint32 fileChecksum(const QString &path)
{
    // encodeName gives the path in the local file-system encoding that the checksum routine takes.
    return quint32(GetPOSIX_CRC_FromFile(QFile::encodeName(path)));
}

QString ftpRequestFrame(qint32 mode)
{
    // Both firmware modes share one request frame. Any other mode gets an empty frame, which
    // ftpRequest does not send, so the request ends as not ready.
    switch (mode) {
    case ModeIncrementalFirmware:
    case ModeFullFirmware:
        return QStringLiteral("*#13**#34*0##");
    case ModeUpload:
        return QStringLiteral("*#13**#31*0##");
    case ModeDownload:
        return QStringLiteral("*#13**#30*0##");
    default:
        return QString();
    }
}

[[noreturn]] void failPut(const cFTP &ftp)
{
    // The log keeps apart a file that went out completely but got no final reply; the error raised
    // is 5024 either way.
    if (ftp.PutUnconfirmed())
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] file inviato per intero, nessuna "
                                "risposta finale dal dispositivo"));
    failEthernet(5024, QStringLiteral("Errore durante la trasmissione del file"));
}

void transferFile(cFTP &ftp, qint32 mode, const QString &source, const QString &target,
                  const StatusDisplay &status)
{
    const QString transmitError = QStringLiteral("Errore durante la trasmissione del file");
    // Firmware and download put source to target; upload first queries source and then gets it
    // into target. Modes not listed here transfer nothing.
    switch (mode) {
    case ModeIncrementalFirmware:
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] upgrade conf..."));
        showStatus(status, getText(4125, QStringLiteral("aggiornamento firmware in corso...")));
        // The source is checked here, so a missing file raises 4124 instead of the generic
        // transmission error.
        if (!QFileInfo::exists(source))
            failEthernet(4124, QStringLiteral("impossibile trovare il file da trasferire"));
        if (!ftp.PutFile(source, target, cFTP::kTypeBinary))
            failPut(ftp);
        showStatus(status, getText(4076, QStringLiteral("Aggiornamento firmware correttamente eseguito")));
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] upgrade conf ok"));
        break;
    case ModeUpload:
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] upload..."));
        showStatus(status, getText(4130, QStringLiteral("interrogazione file in corso in corso...")));
        // The query has to succeed before the get, so a source the device cannot find raises 4126
        // instead of 5024.
        if (!ftp.QueryFile(source))
            failEthernet(4126, QStringLiteral("errore durante l'interrogazione al file da uploadare"));
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] upload file.."));
        showStatus(status, getText(4128, QStringLiteral("upload in corso...")));
        if (!ftp.GetFile(source, target, cFTP::kTypeBinary))
            failEthernet(5024, transmitError);
        showStatus(status, getText(4127, QStringLiteral("upload correttamente terminato")));
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] upload... OK"));
        break;
    case ModeDownload:
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] download..."));
        showStatus(status, getText(4132, QStringLiteral("download in corso...")));
        if (!ftp.PutFile(source, target, cFTP::kTypeBinary))
            failPut(ftp);
        showStatus(status, getText(4131, QStringLiteral("download correttamente terminato")));
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] download OK"));
        break;
    default:
        break;
    }
}

// Sends a size-and-checksum frame and wants the acknowledgement. The frame asks the controller
// to take the file it received: it goes out only when no cancel is pending, and from then on
// Cancel no longer acts, so the run reports the controller's answer.
bool confirmFile(EthernetManager &manager, const QString &dimension, const QString &localFile)
{
    // Size and checksum are taken before the cancel check. If reading the file throws, nothing has
    // been committed yet, and verifyFTPTransfer turns the error into its own failure.
    const qint64 size = QFileInfo(localFile).size();
    const quint32 checksum = fileChecksum(localFile);
    if (LinkWait::cancelRequested())
        return false;
    LinkWait::setCommitted(true);
    // With dimension 32, a 500-byte file and checksum 123, the frame is *#13**#32*500*0*123##.
    manager.writeData(QStringLiteral("*#13**#") + dimension + QLatin1Char('*') + QString::number(size) +
                      QStringLiteral("*0*") + QString::number(checksum) + QStringLiteral("##"));
    const QString answer = manager.readData(0, kOpenReadSeconds);
    writeLog(QStringLiteral("Rx:") + answer);
    return answer == kOpenAck;
}

bool confirmUpload(EthernetManager &manager, const QString &localFile)
{
    manager.writeData(QStringLiteral("*#13**32##"));
    const QString answer = manager.readData(1, kOpenReadSeconds);
    writeLog(QStringLiteral("Rx:") + answer);
    // The answer must end with the acknowledgement and carry a size and a checksum that match the
    // local file.
    if (answer.isEmpty() || !answer.endsWith(kOpenAck))
        return false;
    const bool sizeOk = checkAnswerSize(QFileInfo(localFile).size(), answer);
    const bool checksumOk = checkAnswerChecksum(fileChecksum(localFile), answer);
    if (!sizeOk || !checksumOk)
        return false;
    // The closing frame goes out only after both match, and its own acknowledgement decides the
    // result.
    manager.writeData(QStringLiteral("*#13**#33*0##"));
    return manager.readData(0, kOpenReadSeconds) == kOpenAck;
}
} // namespace

bool ftpRequest(EthernetManager &manager, qint32 mode, const StatusDisplay &status)
{
    writeLog(QStringLiteral("[ftpRequest]"));
    showStatus(status, getText(4142, QStringLiteral("invio richiesta trasferimento ftp...")));
    QString answer;
    // Any error while sending or reading leaves the answer empty, so each failure ends in the same
    // not-ready error.
    try {
        const QString frame = ftpRequestFrame(mode);
        if (!frame.isEmpty()) {
            manager.writeData(frame);
            answer = manager.readData(0, kOpenReadSeconds);
            writeLog(QStringLiteral("Rx:") + answer);
        }
    } catch (...) {
        answer.clear();
    }
    // The function returns true or throws; it does not return false.
    if (answer == kOpenAck) {
        showStatus(status, getText(4141, QStringLiteral("dispositivo pronto per trasferimento ftp")));
        writeLog(QStringLiteral("[ftpRequest] ok"));
        return true;
    }
    const QString notReady = getText(4140, QStringLiteral("dispositivo non pronto per trasferimento ftp"));
    showStatus(status, notReady);
    writeLog(QStringLiteral("[ftpRequest] ko"));
    throw AppError(AppError::Configurator, notReady);
}

bool doFTPTransfer(qint32 mode, const QString &source, const QString &target, const QString &host,
                   const QString &user, const QString &password, const StatusDisplay &status)
{
    // fail shows and logs the description, then throws it as an AppError that keeps the number of
    // the AppError caught below.
    const auto fail = [&status](int number, const QString &description) {
        showStatus(status, description);
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] error: ") + description);
        throw AppError(number, description);
    };
    try {
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer]"));
        ftpClient().reset(); // the previous transfer's connection closes here
        // The client lives in the static slot rather than on the stack, so its state stays
        // readable through ftpPutUnconfirmed after this call.
        ftpClient() = std::make_unique<cFTP>();
        cFTP &ftp = *ftpClient();
        ftp.Host(host);
        writeLog(QStringLiteral("[EthernetProtocolUtility][doFTPTransfer] connect..."));
        showStatus(status, getText(4134, QStringLiteral("connessione ftp al dispositivo...")));
        try {
            // A throwing Connect is swallowed, so a failed connection, thrown or not, raises the
            // same 4117 error through Connected().
            ftp.Connect(host, user, password);
        } catch (const AppError &) {
            // Reported below by the state of the client.
        }
        if (!ftp.Connected())
            failEthernet(4117, QStringLiteral("impossibile connettersi al dispositivo"));
        transferFile(ftp, mode, source, target, status);
        return true;
    } catch (const AppError &e) {
        fail(e.number(), e.description());
    } catch (const std::exception &e) {
        // Standard exceptions are reported under the Configurator number with their message;
        // exceptions of other types pass through unchanged.
        fail(AppError::Configurator, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool ftpPutUnconfirmed()
{
    // False when no transfer has created a client yet.
    return ftpClient() && ftpClient()->PutUnconfirmed();
}

bool verifyFTPTransfer(EthernetManager &manager, qint32 mode, const QString &localFile,
                       const StatusDisplay &status)
{
    bool confirmed = false;
    // Any exception, including a file that cannot be read for its checksum, counts as not
    // confirmed and becomes error 4135.
    try {
        switch (mode) {
        case ModeDownload:
            showStatus(status, getText(4137, QStringLiteral("verifica correttezza file dopo download...")));
            confirmed = confirmFile(manager, QStringLiteral("32"), localFile);
            break;
        case ModeUpload:
            showStatus(status, getText(4138, QStringLiteral("verifica correttezza file dopo upload...")));
            confirmed = confirmUpload(manager, localFile);
            break;
        case ModeIncrementalFirmware:
        case ModeFullFirmware:
            showStatus(
                status,
                getText(4139, QStringLiteral("verifica correttezza file dopo aggiornamento firmware...")));
            confirmed = confirmFile(manager, QStringLiteral("35"), localFile);
            break;
        default:
            // An unknown mode returns false without showing status or raising an error.
            return false;
        }
    } catch (...) {
        confirmed = false;
    }
    if (!confirmed)
        failEthernet(4135, QStringLiteral("errore durante la verifica del file trasferito"));
    showStatus(status, getText(4136, QStringLiteral("file correttamente trasferito")));
    return true;
}

bool checkAnswerSize(qint64 size, const QString &answer)
{
    // Splitting *#13**#32*500*0*123## on '*' gives "", "#13", "", "#32", "500", "0", "123##", so
    // field 4 is the size; fewer than five fields fail.
    const QStringList fields = answer.split(QLatin1Char('*'));
    return fields.size() > 4 && fields.at(4) == QString::number(size);
}

bool checkAnswerChecksum(quint32 checksum, const QString &answer)
{
    const QStringList fields = answer.split(QLatin1Char('*'));
    // Field 6 carries the checksum followed by two more characters, here "123##". Those two are
    // cut off before comparing, and a field shorter than two characters fails.
    if (fields.size() <= 6 || fields.at(6).size() < 2)
        return false;
    return fields.at(6).chopped(2) == QString::number(checksum);
}
