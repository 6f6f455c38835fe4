// Configuration download and upload and the incremental firmware update over the serial link.
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/DataTypeConv.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/LinkText.h"
#include "configurator/devicelink/LinkUtils.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/ParseRS232Frame.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/devicelink/TransferDisplays.h"
#include "configurator/devicelink/UUTools.h"
#include "platform/base/AppError.h"
#include "platform/kztool/KzTool.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

using LinkText::show;
using LinkText::text;

namespace {

// Throws AppError with the given number and the text LinkText::text returns for textId and
// defaultText.
[[noreturn]] void raise(int number, int textId, const char *defaultText)
{
    throw AppError(number, text(textId, defaultText));
}

// The file's POSIX checksum as the header carries it: unsigned decimal.
QString unsignedChecksum(const QString &path)
{
    // The signed sum goes through toUnsignedValue. A qint64 passed with 'f' and 0 selects
    // QString::number's double overload, so the text is fixed-point with no fraction digits.
    const qint32 sum = GetPOSIX_CRC_FromFile(QFile::encodeName(path));
    return QString::number(qint64(DataTypeConv::toUnsignedValue(sum)), 'f', 0);
}

// Throws when the path is not a regular file; otherwise returns the size in bytes, which is sent
// as the header's length field.
qint64 fileLength(const QString &path)
{
    QFileInfo info(path);
    if (!info.isFile())
        throw AppError(AppError::Configurator, QStringLiteral("file not found: %1").arg(path));
    return info.size();
}

bool writeOnce(RS232Manager &manager, const QByteArray &data)
{
    QByteArray answer;
    // One writeData pass with a one-second pumped pause after the last piece. The answer buffer,
    // which receives that piece, is discarded; callers use only the false of a cancel or a failed
    // write.
    return manager.writeData(data, false, 1, 1, RS232ProtocolUtility::kAck, answer);
}

// The result request asks the controller to check and apply what it received. It goes out only
// when no cancel is pending; from the moment it is written the transfer belongs to the
// controller and Cancel no longer acts, so the run reports the controller's verdict.
bool writeResultRequest(RS232Manager &manager, const QByteArray &header)
{
    // A cancel pending at this point leaves the transfer uncommitted and returns false, which the
    // callers raise as 38 or 40.
    if (LinkWait::cancelRequested())
        return false;
    // Committed is set before the write starts, so it already holds while the header is going out.
    LinkWait::setCommitted(true);
    return writeOnce(manager, header);
}

QByteArray resultPattern(const QByteArray &first)
{
    // Example: with kAck the pattern is the ack prompt, the separator, then CR, so readData waits
    // for the ack prompt followed later by another CR; with ":51" it waits for ":51" and a CR
    // after it.
    return first + RS232Manager::kTokenSeparator + '\r';
}

// A verdict that is neither success nor a known error code must not pass for success: it is
// the generic failure, with what the controller said kept in the log.
[[noreturn]] void raiseUnknownVerdict(const char *procedure, const QByteArray &received)
{
    // Parsed only to log the response and error code beside the raw text; the error raised does
    // not depend on them.
    ParseRS232Frame parser;
    parser.setData(received);
    writeLog(QStringLiteral("[%1] esito sconosciuto: risposta = %2, codice errore = %3, ricevuto ->")
                 .arg(QLatin1String(procedure))
                 .arg(parser.getResponse())
                 .arg(parser.getErrorCode()) +
             QString::fromLatin1(received) + QStringLiteral("<-"));
    raise(49, 4096, "errore generico");
}

} // namespace

namespace RS232ProtocolUtility {

bool downloadFile(RS232Manager &manager, const QString &archivePath, IStatusDisplay *status,
                  const QByteArray &dateTimeCommand, IProgressIndicator *progress)
{
    try {
        // Content logging stays off for the whole run and is restored when the scope ends, also on
        // a throw. The explicit switches below turn it on only for the date-time exchange and the
        // verdict.
        QuietLink quiet(manager);
        show(status, text(4024, "Impostazione data e ora su dispositivo..."));
        if (dateTimeCommand.isEmpty())
            raise(138, 4101, "errore durante l'impostazione di data e ora");
        manager.setLogContent(true);
        if (!writeOnce(manager, dateTimeCommand))
            raise(139, 4101, "errore durante l'impostazione di data e ora");
        // Only completion matters: the ack must arrive within 5 seconds, else readData raises 999.
        // A cancel makes it return empty, and the archive write that follows then fails as 37.
        manager.readData(5, kAck);
        manager.setLogContent(false);

        UUTools encoder;
        // The whole archive is encoded in memory and sent in one writeData call, which splits it
        // into 1024-character pieces; an unreadable archive raises here.
        const QByteArray encoded = encoder.UUEncodeFileToString(archivePath);
        const qint64 length = fileLength(archivePath);
        const QString checksum = unsignedChecksum(archivePath);
        // The archive itself never reaches the log: its size and checksum do.
        writeLog(QStringLiteral("[downloadFile] dati da spedire :") +
                 QStringLiteral("%1 caratteri (archivio %2 byte, cksum %3)")
                     .arg(encoded.size())
                     .arg(length)
                     .arg(checksum));
        writeLog(QStringLiteral("[downloadFile] inizio download..."));
        // The progress indicator is bound only for the archive write. It is released right after,
        // and again on the error path.
        manager.setGraphicsForTransfer(progress);
        show(status, text(4023, "Download file in corso..."));
        if (!writeOnce(manager, encoded))
            raise(37, 4102, "errore durante la trasmissione del file");
        manager.resetGraphicsForTransfer();
        writeLog(QStringLiteral("[downloadFile] fine download..."));

        // Kind "2" and name "conf.zip" set this header apart from the firmware package's. The
        // length is the archive's, not the encoded text's.
        const QByteArray header =
            buildFileHeaderFrame(QStringLiteral("2"), QStringLiteral("conf.zip"),
                                 BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword), checksum,
                                 QString::number(length));
        writeLog(QStringLiteral("[downloadFile] invio richiesta esito ->") + loggableHeader(header) +
                 QStringLiteral("<-"));
        show(status, text(4025, "Invio richiesta esito download..."));
        if (!writeResultRequest(manager, header))
            raise(38, 4102, "errore durante la trasmissione del file");

        // The fixed part of resultWaitSeconds is included for a configuration.
        const qint32 wait = resultWaitSeconds(length, true);
        manager.setLogContent(true);
        const QByteArray received = manager.readData(wait, resultPattern(kAck));
        writeLog(QStringLiteral("ricevuto ->") + QString::fromLatin1(received) + QStringLiteral("<-"));
        // checkDeviceResponse itself raises 49..53 for error codes 0..4; only an unknown code
        // reaches raiseUnknownVerdict.
        if (!checkDeviceResponse(received))
            raiseUnknownVerdict("downloadFile", received);
        sendAck(manager);
        show(status, text(4027, "File correttamente scaricato"));
        return true;
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[frmUplCon][downloadFile] Err.Number = %1").arg(e.number()));
        writeLog(QStringLiteral("[frmUplCon][downloadFile] Err.Description = ") + e.description());
        // Every failure closes the port, releases the indicator and shows the error text in the
        // status box before rethrowing.
        manager.ClosePort();
        manager.resetGraphicsForTransfer();
        writeLog(QStringLiteral("Errore durante il download del file: ") + e.description());
        show(status, e.description());
        throw;
    }
}

bool uploadFile(RS232Manager &manager, const QString &archivePath, IStatusDisplay *status,
                IProgressIndicator *progress)
{
    try {
        QuietLink quiet(manager);
        writeLog(QStringLiteral("[uploadFile]"));
        show(status, text(4022, "Upload file in corso..."));
        manager.setGraphicsForTransfer(progress);
        // The tokens "end", ":50" and CR in order: the end line of the encoded archive, then the
        // header frame and the CR that closes it.
        const QByteArray pattern =
            QByteArray("end") + RS232Manager::kTokenSeparator + ":50" + RS232Manager::kTokenSeparator + '\r';
        const QByteArray received = manager.readData(60, pattern);
        // readData returns empty text only on a cancel; a timeout after 60 seconds raises 999
        // instead.
        if (received.isEmpty())
            raise(44, 4100, "errore durante ricezione del file");
        manager.resetGraphicsForTransfer();
        show(status, text(4026, "Apertura file..."));
        writeLog(QStringLiteral("[uploadFile] calcolo indici per lettura file upload..."));

        // All three positions are 1-based with 0 for absent, hence the -1 in each mid. l is
        // searched from e onward, so a ":50" inside the encoded lines is not taken.
        const qsizetype b = findUUBegin(received);
        const qsizetype e = findUUEnd(received);
        const qsizetype l = e > 0 ? findLineEnd(received, ":50", e) : 0;
        if (b == 0 || e == 0 || l == 0 || b > e)
            raise(46, 4095, "archivio corrotto");
        // From the 1-based position e, l - e characters: the text between the end of the encoded
        // part and the line end found after ":50".
        const QByteArray header = received.mid(e - 1, l - e);
        if (!isFrameChecksumOk(header))
            raise(45, 4097, "checksum non valida");
        // The encoded part is the e - b characters from b. decodeUUChunk writes the archive to
        // archivePath, and its false is error 46.
        if (!decodeUUChunk(QString::fromLatin1(received.mid(b - 1, e - b)), archivePath))
            raise(46, 4098, "errore durante la decodifica del file");

        ParseRS232Frame parser;
        parser.setData(header);
        // Size in bytes against the header's file size; a mismatch is error 47, raised before any
        // checksum is computed.
        if (QFileInfo(archivePath).size() != qint64(parser.getFileSize()))
            raise(47, 4093, "dimensioni archivio non corrette");

        const qint32 sum = GetPOSIX_CRC_FromFile(QFile::encodeName(archivePath));
        const QString fromDevice = parser.getFileChecksum();
        const QString computed = QString::number(qint64(DataTypeConv::toUnsignedValue(sum)));
        writeLog(QStringLiteral("[uploadFile] getFileChecksum OK"));
        writeLog(QStringLiteral("[uploadFile] checksum da dispositivo  = ") + fromDevice);
        writeLog(QStringLiteral("[uploadFile] checksum calcolata da sw = %1").arg(sum));
        writeLog(QStringLiteral("[uploadFile] trasformazione checksum calcolata da sw in unsigned OK = ") +
                 computed);
        // The device's checksum must parse as a number, else TypeMismatch. A negative value goes
        // through the same toUnsignedValue conversion as the computed sum; a non-negative one is
        // compared as received.
        bool numeric = false;
        const double value = fromDevice.toDouble(&numeric);
        if (!numeric)
            throw AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch"));
        QString compared = fromDevice;
        if (value < 0) {
            writeLog(QStringLiteral("[uploadFile] cast ad UNSIGNED..."));
            bool ok = false;
            const qint64 asSigned = fromDevice.toLongLong(&ok);
            // Only whole numbers not below the qint32 minimum pass. A fraction such as "-1.5"
            // fails toLongLong and is reported as Overflow, like "-3000000000".
            if (!ok || asSigned < std::numeric_limits<qint32>::min())
                throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
            compared = QString::number(qint64(DataTypeConv::toUnsignedValue(qint32(asSigned))));
            writeLog(QStringLiteral("[uploadFile] cast ad UNSIGNED...OK"));
        } else {
            writeLog(QStringLiteral("[uploadFile] checksum da dispositivo ok (no cast)"));
        }
        if (compared != computed)
            raise(48, 4097, "checksum non valida");
        writeLog(QStringLiteral("[uploadFile] fileChecksumFromMsg Vs fileChecksum OK"));
        show(status, text(38, "Procedura terminata con successo"));
        writeLog(QStringLiteral("[uploadFile] end OK"));
        manager.ClosePort();
        return true;
    } catch (const AppError &e) {
        manager.ClosePort();
        manager.resetGraphicsForTransfer();
        writeLog(QStringLiteral("[uploadFile] Errore durante l'upload del file: ") + e.description());
        show(status, e.description());
        throw;
    }
}

bool updateFRWIncremental(RS232Manager &manager, qint16 port, const QString &packagePath,
                          IStatusDisplay *status, IProgressIndicator *progress)
{
    // A closed or different port is rescanned with the boot-loader probe, an empty command
    // answered by the ack prompt. The scan runs outside the try, so an AppError from it bypasses
    // the catch below.
    if (manager.getOpenPort() != port) {
        manager.ClosePort();
        scanCOMPorts(manager, status, QByteArray(), port, port, kAck, false, false);
    }
    try {
        QuietLink quiet(manager);
        // The package is encoded to a file beside it, read back whole, then made owner-writable
        // and removed.
        const QString encodedPath = packagePath + QStringLiteral("_UUEncoded");
        UUTools encoder;
        encoder.UUEncodeFile(packagePath, encodedPath);
        QByteArray encoded;
        {
            QFile file(encodedPath);
            if (!file.open(QIODevice::ReadOnly))
                throw AppError(AppError::Configurator, QStringLiteral("file not found: %1").arg(encodedPath));
            encoded = file.readAll();
        }
        QFile::setPermissions(encodedPath, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(encodedPath);

        sendAck(manager);
        show(status, text(4044, "Spedizione file in corso..."));
        writeLog(QStringLiteral("[updateFRWIncremental] inizio spedizione file..."));
        manager.setGraphicsForTransfer(progress);
        if (!writeOnce(manager, encoded))
            raise(39, 4102, "errore durante la trasmissione del file");
        manager.resetGraphicsForTransfer();
        writeLog(QStringLiteral("[updateFRWIncremental] fine spedizione file..."));

        // Length and checksum are those of the package file itself. Kind "1" and name
        // "kzweb_app.zip" set it apart from the configuration's "2" and "conf.zip".
        const qint64 length = fileLength(packagePath);
        const QByteArray header =
            buildFileHeaderFrame(QStringLiteral("1"), QStringLiteral("kzweb_app.zip"),
                                 BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword),
                                 unsignedChecksum(packagePath), QString::number(length));
        writeLog(QStringLiteral("[updateFRWIncremental] invio richiesta esito ->") + loggableHeader(header) +
                 QStringLiteral("<-"));
        show(status, text(4045, "Invio richiesta esito aggiornamento firmware..."));
        if (!writeResultRequest(manager, header))
            raise(40, 4102, "errore durante la trasmissione del file");
        show(status, text(4113, "attesa esito verifica file inviato"));
        // Without the fixed part, so the wait depends only on the package length.
        const qint32 wait = resultWaitSeconds(length, false);
        writeLog(QStringLiteral("[updateFRWIncremental] tempo di attesa calcolato =%1 sec").arg(wait));
        manager.setLogContent(true);
        // The verdict is complete once ":51" and a CR after it have arrived. Content logging is
        // back on, since the verdict carries no archive.
        const QByteArray received = manager.readData(wait, resultPattern(":51"));
        writeLog(QStringLiteral("[updateFRWIncremental] ricevuto ->") + QString::fromLatin1(received) +
                 QStringLiteral("<-"));
        if (checkDeviceResponse(received)) {
            sendAck(manager);
            show(status, text(4136, "file correttamente trasferito"));
            return true;
        }
        // A false verdict is an unknown code. It is raised as 49 and then handled by the catch
        // like every other failure.
        raiseUnknownVerdict("updateFRWIncremental", received);
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[updateFRWIncremental] Err.Number = %1").arg(e.number()));
        writeLog(QStringLiteral("[updateFRWIncremental] Err.Description = ") + e.description());
        manager.ClosePort();
        manager.resetGraphicsForTransfer();
        writeLog(QStringLiteral("[updateFRW] Errore durante l'update del firmware: ") + e.description());
        show(status, e.description());
        throw;
    }
}

} // namespace RS232ProtocolUtility
