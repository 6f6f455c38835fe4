#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

class IProgressIndicator;
class IStatusDisplay;
class ModemManager;
class QTimer;

// The controller's boot loader on the serial port: opening the link, recognising the boot output
// (processor, flash size), breaking into the boot script with ctrl-C, the flash map of the service
// pack turned into fis commands, the YMODEM send of an image and the whole full firmware update.
// Failures of the update are AppErrors with the numbers the controller's users know.
namespace ModemProtocolUtility {

// Module state, living as long as the program.
struct State
{
    QByteArray bootBuffer;
    qint32 modemState = 0; // 0 searching, 3 prompt confirmed, 4 search cancelled
    qint32 cpuType = 0;    // 0 StrongARM 1110, 1 XScale PXA255
    qint32 numberOfBlocks = 0;
    bool manualReboot = false;
    qint16 rebootAttempts = 0;
    // flash map
    QString ramOffset;
    std::array<QString, 4> fisWriteCommands;
    std::array<QString, 4> fisEraseCommands;
    std::array<qint32, 4> fisSizes{};
    qint64 bpCountAppl = 0;
    qint16 bpCountApplCopy = 0;
    // YMODEM send
    qint32 xferStatus = 0;
    IProgressIndicator *xferProgressBar = nullptr;
    // From the first erase command of an update until its last image is written the controller
    // holds no working firmware: an update that stops in between leaves it in its boot loader.
    bool flashErased = false;
    // From the first ctrl-C of an update (in either search) the controller may sit halted at
    // its boot-loader prompt: an update that stops before erasing restarts it.
    bool breakInSent = false;
};
State &state();

// The firmware wizard's transfer progress bar (shown during a send) and its message boxes' owner
// are the wizard's; until it registers its bar, sends show no progress.
void setTransferBar(IProgressIndicator *bar);

// --- link and detection
bool startupmodem(ModemManager &manager, qint16 port);
bool stopModem(ModemManager &manager);
// One step of the detection timer.
void updateModemStatus(ModemManager &manager);
// Runs the detection timer (100 ms) for the manager until the prompt is confirmed, the user
// cancels or 30 seconds pass; the outcome is state().modemState.
void searchDevice(ModemManager &manager);
// The detection timer (enabled only while searchDevice runs and a step has not succeeded).
QTimer &modemTimer();
// AppError 11 when the answer holds no value; AppError 12 (the connected model and the
// expected one) when the value is another model.
void checkMachineAlias(const QByteArray &answer, const QString &model);
// Fills the RAM load area and erases the four flash areas; AppError 13..17.
void mfillRam(ModemManager &manager);

// --- flash map
// Reads "Info_Rel.TXT" of the service pack's working folder for the detected board; true when
// every entry was there in a form the boot loader takes.
bool buildCmd4FisWrite();
// "0x" + hex digits (either letter case) or decimal digits, and nothing else.
bool isBootNumber(const QString &text);
// Seconds an erase of the area may take: 12 per 128 KB block.
qint32 eraseTimeoutSeconds(qint32 size);
// Progress marks expected while `size` bytes are written: size / 128000, halves to the even.
qint64 minimumMarks(qint64 size);

// --- YMODEM send
void updateXferStatus(qint32 controlStatus);
void showXferProgress(IProgressIndicator *bar);
void hideXferProgress();
void updateXferProgress(qint32 transferred, qint32 fileSize);
bool sendFileYmodem(ModemManager &manager, const QString &path);

// --- full update
bool validatePOSIX(const QString &path, const QByteArray &answer);
bool updateFRWFull(ModemManager &manager, IStatusDisplay *status, qint16 port, bool manualReset);

} // namespace ModemProtocolUtility
