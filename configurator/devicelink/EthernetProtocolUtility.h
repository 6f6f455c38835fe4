#pragma once

#include "configurator/devicelink/LinkStatus.h"

#include <QString>
#include <QtGlobal>

class EthernetManager;

// The Ethernet exchanges of a transfer, on the wizard's EthernetManager: the OPEN connection and
// password handshake, the device queries and version checks, and the FTP transfer framed by OPEN
// requests. Failures are AppError with the number and text the wizard reports; every text comes
// through getText.

// --- Shared by the exchanges ---

// The OPEN acknowledge and refusal frames, and how long one answer of the controller is awaited.
inline const QString kOpenAck = QStringLiteral("*#*1##");
inline const QString kOpenNack = QStringLiteral("*#*0##");
inline constexpr qint32 kOpenReadSeconds = 30;

// Throws the AppError of the configurator with the text of textId (defaultText when unbound).
[[noreturn]] void failEthernet(qint32 textId, const QString &defaultText);

// --- Connection and password handshake ---

// Connects to host:port, waits for the greeting "*#*1##" and authenticates. True on success;
// every failure is an AppError (999 with text 4117 no connection or no greeting, 4118 password
// refused), shown in the status display as "Errore durante la connessione: " + description.
bool connectAndAuthenticateEth(EthernetManager &manager, const QString &host, qint32 port,
                               const StatusDisplay &status);

// The password exchange on an open connection: asks for a challenge, answers it from
// gOpenPassword, true when the controller accepts. A challenge that is not "*#" + digits + "##"
// (also the acknowledge or refusal frame, nothing or an over-long frame) stops the exchange
// before anything derived from the password is sent. Never throws.
bool authenticateEth(EthernetManager &manager);

// The decimal answer to a challenge frame "*#<nonce digits>##" for gOpenPassword, or "" when the
// frame is not such a challenge or the password's value does not fit 32 bits. The frame comes
// back with its "#" and "*" removed. Never throws.
QString calcAuthAnswer(QString &challenge);

// Longest nonce accepted in a challenge.
inline constexpr int kMaxNonceDigits = 20;

// --- Device queries and version checks ---

// Transfer modes shared by the device link and the wizards.
enum TransferMode : qint32 {
    ModeIncrementalFirmware = 0,
    ModeFullFirmware = 1,
    ModeUpload = 2,
    ModeDownload = 3,
};

// Asks model, firmware, PIC and hardware versions (and for firmware modes kernel and
// distribution) and checks them for the transfer mode. True when the controller fits or the user
// accepted a downgrade, false when the user declined it; AppError 999 (texts 4146, 37, 4106,
// 4159, 4165) or 10003 (text 36) otherwise. An empty model code returns true at once.
bool queryDevice(EthernetManager &manager, qint32 mode, const QString &modelCode,
                 const StatusDisplay &status);

// One check of queryDevice. Kinds: 0 model, 2 firmware, 3 kernel, 4 distribution. Kinds 0, 3, 4
// give 2 (fits) or 1; kind 2 gives the version comparison's code 0..3. The answer loses its
// dimension prefix (kinds 0, 3, 4), the expected value has "." turned into "*" (kinds 3, 4).
qint32 verifyVersionsOPEN(QString &answer, QString &expected, qint32 kind, qint32 mode);

// --- FTP transfers under OPEN control ---

// Asks the controller to open its FTP transfer for the mode. True when ready; AppError 999 with
// text 4140 otherwise.
bool ftpRequest(EthernetManager &manager, qint32 mode, const StatusDisplay &status);

// Moves one file with a new FTP client (the previous one is released first): mode 0 and 3 put the
// local source to the remote target, mode 2 gets the remote source to the local target, other
// modes only connect. AppError 999 (texts 4117, 4124, 4126, 5024) or the client's own error.
bool doFTPTransfer(qint32 mode, const QString &source, const QString &target, const QString &host,
                   const QString &user, const QString &password, const StatusDisplay &status);

// After a put of doFTPTransfer failed: true when the whole file had been handed over and the
// client then stopped waiting for the controller's final reply (a Cancel, or the reply
// time-out), so the controller may hold the file, neither checked nor applied.
bool ftpPutUnconfirmed();

// Has the controller confirm the file by size and POSIX checksum. AppError 999 with text 4135
// when it does not; false for a mode outside 0..3.
bool verifyFTPTransfer(EthernetManager &manager, qint32 mode, const QString &localFile,
                       const StatusDisplay &status);

// Field tests on the upload's length and checksum answer ("*#13**32*size*x*checksum##*#*1##").
bool checkAnswerSize(qint64 size, const QString &answer);
bool checkAnswerChecksum(quint32 checksum, const QString &answer);
