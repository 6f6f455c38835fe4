#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class IProgressIndicator;
class IStatusDisplay;
class RS232Manager;

// The controller's serial command protocol: frames with check digits, prompts, bare probes,
// the file header, discovery and identification, the transfers and the device shell.
//
// Frames: payload (":" + two-digit code + "*"-prefixed fields), "^", two upper-case hex digits of
// the XOR of the payload's bytes, CR. Prompts ":)" CR (ready, accepted) and ":(" CR (refused).
// Procedures report failures as AppError with the numbers and texts the controller's users know.
namespace RS232ProtocolUtility {

// --- frames
QByteArray buildFrame(const QByteArray &payload);
// True when the two hex digits after the first "^" equal the XOR of what precedes it. A text
// without "^" and check digits is not a checked frame.
bool isFrameChecksumOk(const QByteArray &frame);
bool isExpectedAnswer(const QByteArray &answer, const QByteArray &expected);
// 1-based positions as the protocol's texts count them; 0 when absent.
qsizetype findLineEnd(const QByteArray &text, const QByteArray &token, qsizetype start);
qsizetype findUUBegin(const QByteArray &text);
qsizetype findUUEnd(const QByteArray &text);
QByteArray buildFileHeaderFrame(const QString &kind, const QString &name, const QString &password,
                                const QString &checksum, const QString &length);
// The header frame as the log may show it: the password field masked.
QString loggableHeader(const QByteArray &frame);
void sendAck(RS232Manager &manager);
void sendNack(RS232Manager &manager);
// True for response 1; AppError 49..53 for error codes 0..4; false for any other code.
bool checkDeviceResponse(const QByteArray &answer);

// The prompts and probes.
inline const QByteArray kAck = QByteArrayLiteral(":)\r");
inline const QByteArray kNack = QByteArrayLiteral(":(\r");
inline const QByteArray kProbeDownload = QByteArrayLiteral(":98");
inline const QByteArray kProbeUpload = QByteArrayLiteral(":97");
inline const QByteArray kProbeUpdate = QByteArrayLiteral(":94");

// Seconds the controller gets to check a received file: 12 per 128,000 bytes, plus 12 for a
// configuration; halves to the even second.
qint32 resultWaitSeconds(qint64 fileSize, bool withFixedPart);

// --- discovery and identification
qint16 searchDeviceForDownload(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort,
                               qint16 lastPort, bool refuseFirst);
qint16 searchDeviceForUpload(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort, qint16 lastPort,
                             bool refuseFirst);
qint16 searchDeviceForUpdate(RS232Manager &manager, IStatusDisplay *status, qint16 port, bool closeWhenFound,
                             bool refuseFirst);
qint16 scanCOMPorts(RS232Manager &manager, IStatusDisplay *status, const QByteArray &command,
                    qint16 firstPort, qint16 lastPort, const QByteArray &expected, bool closeWhenFound,
                    bool refuseFirst);
bool isReadyForCommand(RS232Manager &manager, IStatusDisplay *status, const QByteArray &command,
                       const QByteArray &expected, bool refuseFirst);
QByteArray requestDeviceInfo(RS232Manager &manager, IStatusDisplay *status, qint32 mode);
qint32 checkConnectedDevice(RS232Manager &manager, IStatusDisplay *status, qint32 checkMode);
bool verifyKernelVersions(RS232Manager &manager, IStatusDisplay *status);

// --- transfers
// Download and incremental update give true once the controller confirmed the file; every other
// verdict is raised, an unknown error code as error 49 (text 4096) like a missing verdict.
bool downloadFile(RS232Manager &manager, const QString &archivePath, IStatusDisplay *status,
                  const QByteArray &dateTimeCommand, IProgressIndicator *progress);
bool uploadFile(RS232Manager &manager, const QString &archivePath, IStatusDisplay *status,
                IProgressIndicator *progress);
bool updateFRWIncremental(RS232Manager &manager, qint16 port, const QString &packagePath,
                          IStatusDisplay *status, IProgressIndicator *progress);

// --- device shell
bool reboot(RS232Manager &manager, qint16 port, bool fromBootLoader, IStatusDisplay *status,
            bool waitForLinux);
QString getWebserverType(RS232Manager &manager);
QString getWebserverVersion(RS232Manager &manager);
qint16 searchLinuxDevice(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort, qint16 lastPort,
                         bool closeAfter);
qint16 searchDeviceShell(RS232Manager &manager, IStatusDisplay *status, qint16 port, bool closeAfter,
                         bool waitForIdle);
bool connectLinuxDevice(RS232Manager &manager, IStatusDisplay *status, qint16 firstPort, qint16 lastPort,
                        bool closeAfter);
qint32 checkConnectedDevice_dbFilesXML(RS232Manager &manager, IStatusDisplay *status, qint16 port,
                                       qint32 mode);

} // namespace RS232ProtocolUtility
