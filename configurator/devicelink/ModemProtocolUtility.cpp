/*
 * Runs a full firmware update over the serial link. It starts the port and makes the boot loader
 * stop at its prompt. It then reads the flash map from the service pack, checks the machine alias,
 * and fills RAM and erases the four flash areas. For each image it loads the file over YMODEM,
 * compares checksums and writes the image to flash. All steps share the single State from state(),
 * which holds detection results, built commands, transfer status and the boot buffer. Failures are
 * AppErrors carrying a number; updateFRWFull cleans up and rethrows.
 */
#include "configurator/devicelink/ModemProtocolUtility.h"

#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/TransferDisplays.h"
#include "configurator/project/ServicePack.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/ini/IniFile.h"
#include "platform/kztool/KzTool.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <cctype>
#include <cmath>
#include <limits>

namespace ModemProtocolUtility {

namespace {

// The prompt wait of every command except the erases; the write marks use their own 5 s windows.
constexpr qint32 kCommandTimeoutSec = 10;
// The boot loader's idle prompt. Most commands wait for it, and checkMachineAlias strips it from
// the answer.
const QByteArray kPrompt = QByteArrayLiteral("RedBoot>");
// Index i names area i of fisSizes, fisWriteCommands and fisEraseCommands. The ini section is the
// name plus "_MAP" and the block count, for example "kernel_MAP4".
const char *const kAreas[4] = {"kernel", "kzweb_only", "kzweb_appl", "kzweb_appl_copy"};

// Set by setTransferBar and handed to showXferProgress at each YMODEM send; null shows nothing.
IProgressIndicator *gTransferBar = nullptr;

[[noreturn]] void raise(int number, qint32 textId, const QString &defaultText)
{
    throw AppError(number, getText(textId, defaultText));
}

void show(IStatusDisplay *status, const QString &text)
{
    if (status)
        status->setText(text);
}

// The port fills the {0} placeholder; for example, port 3 turns "COM {0}" into "COM 3".
void infoBox(qint32 textId, const QString &defaultText, qint16 port)
{
    QString text = getText(textId, defaultText);
    formatText(text, {QString::number(port)});
    MsgBox::show(text, MsgBox::Icon::Information, MsgBox::Buttons::Ok,
                 getText(15, QStringLiteral("Attenzione")));
}

QString readInfo(const QString &file, const QString &section, const QString &key)
{
    // A missing key gives an empty text, which the callers treat as absent or invalid.
    return IniFile::profileString(file, section, key, QString(), 255);
}

// The leading number of a text as the boot loader reads it, as a signed 32-bit value.
qint32 bootNumber(const QString &text)
{
    // Example: "0x1F" gives 31, "20" gives 20, and a text that does not parse gives 0.
    bool ok = false;
    qint64 v = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    return ok ? qint32(v) : 0;
}

QString imagePath(const QString &name)
{
    // An image the service pack does not list, or whose file is gone, stops the update before
    // anything about it is sent.
    const QString path = servicePackFile(name);
    if (path.isEmpty() || !QFile::exists(path))
        throw AppError(AppError::Configurator, QStringLiteral("file not found: ") + name);
    return path;
}

QString replaceRam(QString command)
{
    // Reads state().ramOffset, which buildCmd4FisWrite sets before building any command that goes
    // through here.
    return command.replace(QLatin1String("<VAL_OFFSET_RAM>"), state().ramOffset);
}

} // namespace

State &state()
{
    // One State for the process, shared by every function here. runUpdate and searchDevice reset
    // the fields that each run depends on.
    static State s;
    return s;
}

void setTransferBar(IProgressIndicator *bar)
{
    gTransferBar = bar;
}

QTimer &modemTimer()
{
    // Created on first use and kept for the rest of the process. Its 100 nominal milliseconds go
    // through Clock::scaled like every other wait.
    static QTimer *timer = [] {
        auto *t = new QTimer;
        t->setInterval(int(Clock::scaled(100)));
        return t;
    }();
    return *timer;
}

// ----------------------------------------------------------------------------- link and detection

bool startupmodem(ModemManager &manager, qint16 port)
{
    // The order matters. The port is closed and reopened on the given number, then set to
    // 115200,n,8,1, and both buffers are emptied. The transfer is left aborted, so no file goes
    // out until sendFileYmodem resumes it. Any failure, an AppError included, is logged and
    // returns false.
    QString description;
    try {
        manager.ClosePort();
        manager.setHandshaking(0);
        manager.setAutoReceive(false);
        if (!manager.openPort(port)) {
            description = getText(5004, QStringLiteral("Errore nella open port del commdriver"));
        } else if (!manager.Set115200()) {
            description =
                getText(5005, QStringLiteral("Errore nell'impostazione della velocità del commdriver"));
        } else {
            manager.resetInBufferCount();
            manager.resetOutBufferCount();
            manager.abortTransfer();
            return true;
        }
    } catch (const AppError &e) {
        description = e.description();
    }
    writeLog(QStringLiteral("Problemi nel metodo startupmodem ") + description);
    return false;
}

// Ends a running send before closing the port; any AppError becomes false.
bool stopModem(ModemManager &manager)
{
    try {
        manager.abortTransfer();
        return manager.ClosePort();
    } catch (const AppError &) {
        return false;
    }
}

// The status timer's slot during searchDevice. It stops the timer while it runs, because its waits
// let events through and another tick would re-enter it. finish restarts the timer only while
// modemState is still 0. Without "Executing boot" in the boot buffer, it sends reboot commands
// unless the user restarts the controller by hand. With that text present, it reads the CPU type
// and block count from the buffer, breaks in with Ctrl-C, and sets modemState 3 once FIS LIST
// answers.
void updateModemStatus(ModemManager &manager)
{
    State &s = state();
    QTimer &timer = modemTimer();
    timer.stop();
    const auto finish = [&] {
        if (s.modemState == 0)
            timer.start();
    };
    // Without an open port, this tick only re-arms the timer.
    if (!manager.isConnected())
        return finish();
    s.bootBuffer += manager.readData(0);
    if (!s.bootBuffer.contains("Executing boot")) {
        if (s.manualReboot)
            return finish();
        // runUpdate sets rebootAttempts to 0, so at most three reboots go out in a run.
        if (s.rebootAttempts > 2) {
            writeLog(QStringLiteral("[updateModemStatus] superato il nr massimo di tentativi di reboot!"));
            return finish();
        }
        ++s.rebootAttempts;
        writeLog(QStringLiteral(
                     "[updateModemStatus] 'Executing boot' non rilevato - nuovo reboot, tentativo nr ") +
                 QString::number(s.rebootAttempts));
        // A Cancel during the pause, or queued at its end, sends nothing more.
        if (!LinkWait::pauseMs(10000) || LinkWait::cancelRequested())
            return finish();
        writeLog(QStringLiteral("[updateModemStatus] inviato reboot"));
        manager.writeData(QByteArrayLiteral("reboot\r"));
        // Old boot text is dropped so that only the output of this reboot is searched.
        s.bootBuffer.clear();
        const qint64 start = Clock::nowMs();
        // Waits up to 10 s for the boot banner; either way, the next tick decides what follows.
        while (Clock::nowMs() - start < 10000 && !gCancelTransfer) {
            s.bootBuffer += manager.readData(0);
            if (s.bootBuffer.contains("Executing boot")) {
                writeLog(QStringLiteral("[updateModemStatus] trovato 'Executing boot'"));
                break;
            }
            LinkWait::awaitEventUntil(start + 10000);
        }
        return finish();
    }

    writeLog(QStringLiteral("[updateModemStatus] 'Executing boot' ok"));
    const qint64 begin = Clock::nowMs();
    for (;;) {
        const QByteArray &b = s.bootBuffer;
        if (b.contains("Platform"))
            writeLog(QStringLiteral("[updateModemStatus] 'Platform' ok"));
        // The first matching text wins. With neither present, cpuType keeps its value, which
        // searchDevice set to 0.
        if (b.contains("StrongARM 1110")) {
            s.cpuType = 0;
            writeLog(QStringLiteral("[updateModemStatus] 'StrongARM 1110' ok"));
        } else if (b.contains("XScale PXA255")) {
            s.cpuType = 1;
            writeLog(QStringLiteral("[updateModemStatus] 'XScale PXA255' ok"));
        }
        // The block count decides the flash map. cpuType 0 takes 2 or 4 from the banner, and
        // cpuType 1 always takes 8. Example: 4 logs 64 and "8Mb" and makes buildCmd4FisWrite read
        // the "_MAP4" sections.
        if (s.cpuType == 0) {
            if (b.contains("32 blocks")) {
                s.numberOfBlocks = 2;
                writeLog(QStringLiteral("[updateModemStatus] '32 blocks' ok"));
            } else if (b.contains("64 blocks")) {
                s.numberOfBlocks = 4;
                writeLog(QStringLiteral("[updateModemStatus] '64 blocks' ok"));
            }
        } else if (s.cpuType == 1) {
            s.numberOfBlocks = 8;
            writeLog(QStringLiteral("[updateModemStatus] pxa -> 8 blocks"));
        }
        writeLog(QStringLiteral("[updateModemStatus] numberOfBlocks = ") + QString::number(s.numberOfBlocks));
        // Nothing is sent to the controller until a block count is known.
        if (s.numberOfBlocks > 0) {
            const QString separator =
                QStringLiteral("[updateModemStatus] -----------------------------------------");
            writeLog(separator);
            writeLog(QStringLiteral("[updateModemStatus] numberOfBlocks = ") +
                     QString::number(s.numberOfBlocks * 16));
            writeLog(QStringLiteral("[updateModemStatus] Flash size = ") +
                     QString::number(s.numberOfBlocks * 2) + QStringLiteral("Mb"));
            writeLog(QStringLiteral("[updateModemStatus] MAP field = MAP") +
                     QString::number(s.numberOfBlocks));
            writeLog(separator);
            // Five Ctrl-C characters go out 400 nominal ms apart. breakInSent is set at the first
            // one, because from then on the controller may sit at its prompt. updateFRWFull
            // restarts it if a failure comes before any erase.
            for (int i = 1; i <= 5; ++i) {
                if (LinkWait::cancelRequested())
                    return finish();
                manager.writeData(QByteArray(1, '\x03'));
                s.breakInSent = true;
                writeLog(QStringLiteral("[updateModemStatus] inviato ctrl-c ") + QString::number(i) +
                         QStringLiteral("/5"));
                if (!LinkWait::pauseMs(400))
                    return finish();
            }
            if (LinkWait::cancelRequested())
                return finish();
            writeLog(QStringLiteral("[updateModemStatus] invio FIS LIST..."));
            manager.writeData(QByteArrayLiteral("FIS LIST\r"));
            // readData(1) gathers about a second of the listing's output.
            const QByteArray tmpBuffer = manager.readData(1);
            writeLog(QStringLiteral("[updateModemStatus] tmpBuffer = ") + QString::fromLatin1(tmpBuffer));
            // Returning without finish leaves the timer stopped; searchDevice's loop sees the new
            // state and ends.
            if (tmpBuffer.contains("Name")) {
                writeLog(QStringLiteral("[updateModemStatus] stringa 'Name' letta da seriale"));
                s.modemState = 3;
                writeLog(QStringLiteral("[updateModemStatus] dispositivo in modalità REDBOOT ok!"));
                return;
            }
            writeLog(QStringLiteral("[updateModemStatus] '") + QString::fromLatin1(kPrompt) +
                     QStringLiteral("' ko"));
        }
        // Detection runs for at most 4 s in one tick before the timer gets another chance.
        if (Clock::nowMs() - begin >= 4000 || gCancelTransfer)
            break;
        // A pass without a flash size costs no command: wait a little before the next one.
        if (!LinkWait::pauseMs(100))
            break;
    }
    finish();
}

// Runs the status timer and waits up to 30 s for modemState to leave 0. It becomes 3 when the
// prompt answered and 4 when cancelled, and stays 0 on time-out. The connection captures manager
// by reference, so it is removed before returning.
void searchDevice(ModemManager &manager)
{
    State &s = state();
    writeLog(QStringLiteral("[searchDevice]"));
    s.modemState = 0;
    s.bootBuffer.clear();
    // What an earlier board showed must not decide this one's flash map.
    s.cpuType = 0;
    s.numberOfBlocks = 0;
    QTimer &timer = modemTimer();
    const QMetaObject::Connection c =
        QObject::connect(&timer, &QTimer::timeout, [&manager] { updateModemStatus(manager); });
    showUpdateProgress();
    timer.start();
    const qint64 start = Clock::nowMs();
    while (s.modemState == 0) {
        // The status timer does the work: sleep until it, the port or a click has news.
        LinkWait::awaitEventUntil(start + 30001);
        if (gCancelTransfer) {
            s.modemState = 4;
            break;
        }
        if (Clock::nowMs() - start > 30000)
            break;
    }
    timer.stop();
    QObject::disconnect(c);
    hideUpdateProgress();
}

// Example: the text after the first '=' is " 'KV510'\r\n" followed by the prompt. It is cut at any
// second '=', stripped of the prompt, quotes, CR and LF, and trimmed to "KV510". That is then
// compared with model ignoring case. An answer without '=' raises error 11, and a different model
// raises error 12.
void checkMachineAlias(const QByteArray &answer, const QString &model)
{
    const qsizetype eq = answer.indexOf('=');
    if (eq < 0)
        raise(11, 5001, QStringLiteral("Impossibile stabilire il tipo del dispositivo connesso"));
    QByteArray value = answer.mid(eq + 1);
    const qsizetype second = value.indexOf('=');
    if (second >= 0)
        value.truncate(second);
    value.replace(kPrompt, "").replace("'", "").replace("\r", "").replace("\n", "");
    const QString found = QString::fromLatin1(value).trimmed();
    if (found.compare(model, Qt::CaseInsensitive) == 0)
        return;
    // Images of another model must never reach this controller's flash: stop before erasing.
    QString text = getText(5002, QStringLiteral("Dispositivo connesso: {0}, file selezionato per {1}"));
    formatText(text, {found, model});
    writeLog(QStringLiteral("[checkMachineAlias] ") + text);
    throw AppError(12, text);
}

// Sends the RAM fill command built on the offset and waits for the prompt, then sends the four
// erase commands in area order. Each erase waits for the prompt for eraseTimeoutSeconds of its
// area's size. A failure raises 13 for the fill, or 14 to 17 for areas 0 to 3.
void mfillRam(ModemManager &manager)
{
    State &s = state();
    const QString fill = replaceRam(QStringLiteral("mfill -b <VAL_OFFSET_RAM> -l 0x300000 -p 0xff -1\r"));
    if (!manager.sendCommandByModem(fill.toLatin1(), kPrompt, s.bootBuffer, kCommandTimeoutSec))
        raise(13, 5003, QStringLiteral("Impossibile comunicare con il dispositivo"));
    for (int i = 0; i < 4; ++i) {
        if (!LinkWait::pauseMs(100) || LinkWait::cancelRequested())
            raise(14 + i, 5003, QStringLiteral("Impossibile comunicare con il dispositivo"));
        // Written apart from its wait, so that the mark of an erased flash follows exactly the
        // first erase that went out.
        manager.writeCommand(s.fisEraseCommands[i].toLatin1());
        // Set before the answer arrives: once an erase has gone out, the old firmware can no
        // longer be assumed whole.
        s.flashErased = true;
        if (!manager.awaitAnswer(kPrompt, s.bootBuffer, eraseTimeoutSeconds(s.fisSizes[i])))
            raise(14 + i, 5003, QStringLiteral("Impossibile comunicare con il dispositivo"));
    }
}

// ----------------------------------------------------------------------------------- flash map

bool isBootNumber(const QString &text)
{
    // Example: "0x1F" and "123" pass; "", "0x", "-1", " 12" and "12abc" do not. \A and \z leave no
    // room even for a trailing line end.
    static const QRegularExpression re(QStringLiteral("\\A(?:0[xX][0-9A-Fa-f]+|[0-9]+)\\z"));
    return re.match(text).hasMatch();
}

// Example: 65536 bytes give floor(6.0) = 6 s, 0x40000 (262144 bytes) gives 24 s, and a size of 0
// gives 0.
qint32 eraseTimeoutSeconds(qint32 size)
{
    // Twelve seconds for every 128 KB block, rounded down only at the end: dividing first gave an
    // area smaller than one block no time at all, after its erase command had already gone out.
    return qint32(std::floor(double(size) * 12.0 / 131072.0));
}

// Example: 192000 bytes give 1.5, rounded to 2; 320000 give 2.5, also 2; 64000 give 0.5, rounded
// to 0.
qint64 minimumMarks(qint64 size)
{
    // Halves go to the even number.
    return qint64(std::nearbyint(double(size) / 128000.0));
}

// Builds the erase and write commands of the four areas from Info_Rel.TXT for the detected block
// count. The RAM offset comes from [RAM], or [RAM_KZPXA] for cpuType 1. Without it, the run goes
// on with 0x100000 only when compareVersions of the service pack's firmware with "3.x.x" returns
// 1. Commands are built even for invalid entries, but the result is then false, and runUpdate
// stops with error 21 before any of them is sent.
bool buildCmd4FisWrite()
{
    State &s = state();
    const QString suffix = QStringLiteral("_MAP") + QString::number(s.numberOfBlocks);
    const QString file = servicePackFile(QStringLiteral("Info_Rel.TXT"));
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    const QString ramSection = s.cpuType == 1 ? QStringLiteral("RAM_KZPXA") : QStringLiteral("RAM");
    writeLog(QStringLiteral("[buildCmd4FisWrite] lettura RAM da file Info_Rel.TXT con chiave: [") +
             ramSection + QStringLiteral("]"));
    const QString offset = readInfo(file, ramSection, QStringLiteral("offset"));
    if (!offset.isEmpty()) {
        // The address goes into every command as it stands: it must be a number and nothing else.
        if (!isBootNumber(offset)) {
            writeLog(QStringLiteral("[buildCmd4FisWrite] valore non valido: ") + offset);
            return false;
        }
        s.ramOffset = offset;
        writeLog(QStringLiteral("[buildCmd4FisWrite] valore ottenuto: ") + offset);
    } else {
        bool older = false;
        try {
            // A version that cannot be compared counts as not matching.
            older = compareVersions(getFirmwareVersionSP(), QStringLiteral("3.x.x"), -1) == 1;
        } catch (const AppError &) {
            older = false;
        }
        if (!older) {
            s.fisSizes[0] = 0;
            return false;
        }
        s.ramOffset = QStringLiteral("0x100000");
    }
    bool complete = true;
    for (int i = 0; i < 4; ++i) {
        const QString section = QString::fromLatin1(kAreas[i]) + suffix;
        const QString size = readInfo(file, section, QStringLiteral("SIZE"));
        const QString flash = readInfo(file, section, QStringLiteral("OFFSET"));
        // Both texts are copied into commands the boot loader runs: only numbers in its forms
        // pass, and a size must fit the signed 32 bits it is counted in.
        const bool sizeOk = isBootNumber(size) && [&] {
            bool ok = false;
            const qint64 v = size.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                 ? size.mid(2).toLongLong(&ok, 16)
                                 : size.toLongLong(&ok, 10);
            // Example: "0x80000000" has a valid form but is above 2147483647, so it fails.
            return ok && v <= std::numeric_limits<qint32>::max();
        }();
        if (!sizeOk || !isBootNumber(flash)) {
            writeLog(QStringLiteral("[buildCmd4FisWrite] voce mancante o non valida in [") + section +
                     QStringLiteral("]"));
            complete = false;
        }
        s.fisSizes[i] = sizeOk ? bootNumber(size) : 0;
        // Example: size "0x40000", flash "0x50000" and offset "0x100000" give "fis write -b
        // 0x100000 -l 0x40000 -f 0x50000 \r" and "fis erase -f 0x50000 -l 0x40000 \r".
        s.fisWriteCommands[i] = replaceRam(QStringLiteral("fis write -b <VAL_OFFSET_RAM> -l ") + size +
                                           QStringLiteral(" -f ") + flash + QStringLiteral(" \r"));
        s.fisEraseCommands[i] = replaceRam(QStringLiteral("fis erase -f ") + flash + QStringLiteral(" -l ") +
                                           size + QStringLiteral(" \r"));
        // The two application areas fix the mark counts that the third step's two writes must
        // reach.
        if (i == 2)
            s.bpCountAppl = minimumMarks(s.fisSizes[2]);
        if (i == 3)
            s.bpCountApplCopy = qint16(minimumMarks(s.fisSizes[3]));
    }
    return complete;
}

// ----------------------------------------------------------------------------------- YMODEM send

void updateXferStatus(qint32 controlStatus)
{
    // Maps the control's transfer status to the xferStatus that sendFileYmodem polls. 4 gives 2
    // (progress), 0 gives 3 (done), -1 gives 6 (failed), and 5 and 6 give 7. Any other value
    // leaves it as it was. Progress and done also let events through once.
    State &s = state();
    switch (controlStatus) {
    case 4:
        s.xferStatus = 2;
        LinkWait::pump();
        break;
    case 0:
        s.xferStatus = 3;
        LinkWait::pump();
        break;
    case -1:
        s.xferStatus = 6;
        break;
    case 5:
    case 6:
        s.xferStatus = 7;
        break;
    default:
        break;
    }
}

void showXferProgress(IProgressIndicator *bar)
{
    state().xferProgressBar = bar;
    // Shown from the start, because updateXferProgress only draws on a visible bar.
    if (bar)
        bar->setVisible(true);
}

void hideXferProgress()
{
    if (state().xferProgressBar)
        state().xferProgressBar->setVisible(false);
}

// Example: 65536 of 262144 bytes sets the maximum to 262144 and the value to 65536.
void updateXferProgress(qint32 transferred, qint32 fileSize)
{
    IProgressIndicator *bar = state().xferProgressBar;
    if (!bar || !bar->isVisible())
        return;
    bar->setMaximum(fileSize);
    bar->setValue(transferred);
}

// Waits 1.5 s, then starts the file with YMODEM and polls xferStatus, for up to three attempts. An
// attempt ends on done (true), on a failure report, or after 20 s without a progress report. The
// loop does not act on a 7. A cancel at any point, including during the first pause, closes the
// link and returns false.
bool sendFileYmodem(ModemManager &manager, const QString &path)
{
    State &s = state();
    if (!LinkWait::pauseMs(1500)) {
        // As a cancel during the send: the link is closed (nothing was started, nothing to end).
        stopModem(manager);
        return false;
    }
    showXferProgress(gTransferBar);
    manager.setXferProtocol(ModemManager::kProtocolYmodem);
    manager.setXferStatusDialog(0);
    manager.resumeTransfer();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        s.xferStatus = 0;
        qint64 lastProgress = Clock::nowMs();
        // The file is checked again at each attempt; a missing file raises an AppError instead of
        // failing the attempt.
        if (!QFileInfo::exists(path))
            throw AppError(AppError::Configurator, QStringLiteral("file not found: ") + path);
        if (attempt > 1) {
            // The receiver may still be inside the earlier transfer: end it before starting over.
            manager.abortTransfer();
            manager.resumeTransfer();
            s.xferStatus = 0;
        }
        if (LinkWait::cancelRequested()) {
            hideXferProgress();
            stopModem(manager);
            return false;
        }
        manager.setFileToUpload(path);
        writeLog(QStringLiteral("TX -> invio file ") + path);
        // A cancel here is seen by the wait below, which ends the receive with CAN.
        LinkWait::pauseMs(200);
        for (;;) {
            if (s.xferStatus == 2) {
                // Only a progress report renews the 20 s allowance.
                lastProgress = Clock::nowMs();
                updateXferProgress(manager.getXferTransferred(), manager.getXferFileSize());
            } else if (s.xferStatus == 3) {
                // The last progress report may come before the last block: done is the end.
                if (s.xferProgressBar && s.xferProgressBar->isVisible()) {
                    s.xferProgressBar->setMaximum(manager.getXferFileSize());
                    s.xferProgressBar->setValue(manager.getXferFileSize());
                }
                hideXferProgress();
                return true;
            } else if (s.xferStatus == 6) {
                break;
            }
            if (gCancelTransfer) {
                hideXferProgress();
                stopModem(manager);
                return false;
            }
            // The sender is driven by the port's input and its own timers, and reports from
            // inside them: sleep until one of them, or a click, has something to say.
            LinkWait::awaitEventUntil(lastProgress + 20001);
            if (Clock::nowMs() - lastProgress > 20000)
                break;
        }
    }
    hideXferProgress();
    return false;
}

// ---------------------------------------------------------------------------------- full update

bool validatePOSIX(const QString &path, const QByteArray &answer)
{
    writeLog(QStringLiteral("[validatePOSIX][begin] ---------------------------------------------"));
    try {
        // Example: a line "= a b x(0x1A2B) c\r" gives four parts after the '=', and the third
        // holds "(0x" followed by hex digits.
        const qsizetype eq = answer.indexOf('=');
        const qsizetype cr = eq < 0 ? -1 : answer.indexOf('\r', eq);
        if (eq < 0 || cr < 0)
            throw AppError(AppError::Configurator, QStringLiteral("risposta senza checksum"));
        const QList<QByteArray> parts = answer.mid(eq + 1, cr - eq - 1).trimmed().split(' ');
        if (parts.size() < 4) {
            writeLog(QStringLiteral("[validatePOSIX] Impossibile calcolare la checksum!"));
            return false;
        }
        writeLog(QStringLiteral("[validatePOSIX] inizio calcolo checksum..."));
        const QByteArray third = parts.at(2);
        const qsizetype at = third.toLower().indexOf("(0x");
        if (at < 0)
            throw AppError(AppError::Configurator, QStringLiteral("checksum esadecimale mancante"));
        QByteArray digits;
        // Hex digits are taken up to the first other character, so "(0x1A2B)" gives "1A2B", which
        // is 6699.
        for (qsizetype i = at + 3; i < third.size() && std::isxdigit(static_cast<unsigned char>(third.at(i)));
             ++i)
            digits += third.at(i);
        bool ok = false;
        const qulonglong deviceSum = digits.toULongLong(&ok, 16);
        // A value above 0xFFFFFFFF could never equal the local 32-bit CRC.
        if (!ok || deviceSum > 0xFFFFFFFFull)
            throw AppError(AppError::Configurator, QStringLiteral("checksum esadecimale non valida"));
        // Both sums are compared as decimal texts, so 6699 from the device must be 6699 locally.
        const QString device = QString::number(deviceSum);
        writeLog(QStringLiteral("[validatePOSIX] checksum da dispositivo: ") + device);
        const QString local = QString::number(quint32(GetPOSIX_CRC_FromFile(QFile::encodeName(path))));
        writeLog(QStringLiteral("[validatePOSIX] file su cui calcolare checksum: ") + path);
        writeLog(QStringLiteral("[validatePOSIX] checksum calcolato su file locale: ") + local);
        if (device == local) {
            writeLog(QStringLiteral("[validatePOSIX] verifica checksum OK!"));
            writeLog(QStringLiteral("[validatePOSIX][end] ---------------------------------------------"));
            return true;
        }
        writeLog(QStringLiteral("[validatePOSIX] verifica checksum KO!"));
        return false;
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[validatePOSIX] Errore durante il calcolo CRC : ") + e.description());
        return false;
    }
}

namespace {

// Writes one flash area from RAM. It sends the area's fis write command, waits for "(y/n)", and
// confirms with "y\r" after 1.5 s. It then counts "bp" marks in the output until enough have come,
// and finally waits for the prompt. Steps 1 and 2 need minimumMarks of the file length; step 3
// needs the count of area 2 (j 1) or area 3 (j 2). j and n only number the log line.
void writeAndCount(ModemManager &manager, IStatusDisplay *status, int step, int area, int j, int n,
                   qint64 fileLength)
{
    State &s = state();
    if (step == 3)
        writeLog(QStringLiteral("[updateFRWFull] memorizzazione firmware step ") + QString::number(j) +
                 QStringLiteral("/") + QString::number(n));
    const QString command = s.fisWriteCommands[area];
    writeLog(QStringLiteral("[updateFRWFull] invio comando memorizzazione firmware: ") + command);
    if (!manager.sendCommandByModem(command.toLatin1(), QByteArrayLiteral("(y/n)"), s.bootBuffer,
                                    kCommandTimeoutSec))
        raise(30, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
    QByteArray unused;
    // The boot loader takes its answer as a line: without the CR it would never start writing.
    if (!LinkWait::pauseMs(1500) ||
        !manager.sendCommandByModem(QByteArrayLiteral("y\r"), QByteArray(), unused, kCommandTimeoutSec))
        raise(31, 5019, QStringLiteral("errore durante la memorizzazione del file inviato"));
    const qint64 minimum = step < 3 ? minimumMarks(fileLength) : (j == 1 ? s.bpCountAppl : s.bpCountApplCopy);
    writeLog(QStringLiteral("[updateFRWFull] nr minimo di 'bp' richiesti = ") + QString::number(minimum));
    qint64 total = 0;
    for (;;) {
        bool marks = false;
        // Each window lasts 5 s from its start. A "be" in the output restarts it, and the first
        // "bp" ends it, with every mark in the buffer counted.
        qint64 windowStart = Clock::nowMs();
        while (Clock::nowMs() - windowStart < 5000) {
            s.bootBuffer += manager.readData(0);
            if (s.bootBuffer.contains("bp")) {
                total += s.bootBuffer.count("bp");
                writeLog(QStringLiteral("[updateFRWFull] nr totale 'bp' ricevuti: ") +
                         QString::number(total));
                s.bootBuffer.clear();
                marks = true;
                break;
            }
            if (s.bootBuffer.contains("be")) {
                writeLog(QStringLiteral("[updateFRWFull] ricevuto 'be'"));
                s.bootBuffer.clear();
                windowStart = Clock::nowMs();
            }
            if (gCancelTransfer)
                break;
            // The next read would often return at once: sleep until the port or a click has news.
            LinkWait::awaitEventUntil(windowStart + 5000);
        }
        // cpuType 0 is done as soon as the marks reach the minimum, and a silent window is error
        // 31. cpuType 1 keeps reading until a whole window brings no mark, and only then checks
        // the minimum. Example: with minimum 2 and windows bringing 1 and then 1 mark, cpuType 0
        // ends after the second window; cpuType 1 also needs a third, silent one. A cancel always
        // ends in error 31.
        if (marks && !gCancelTransfer) {
            if (s.cpuType == 0 && total >= minimum)
                break;
            continue;
        }
        writeLog(QStringLiteral("[updateFRWFull] bp non ricevuto"));
        if (s.cpuType == 1 && total >= minimum && !gCancelTransfer)
            break;
        raise(31, 5019, QStringLiteral("errore durante la memorizzazione del file inviato"));
    }
    writeLog(QStringLiteral("[updateFRWFull] bp ricevuti correttamente"));
    completeUpdateProgress();
    show(status, getText(5018, QStringLiteral("file correttamente memorizzato")));
    writeLog(QStringLiteral("[updateFRWFull] Invio CR, e attesa prompt..."));
    if (!manager.sendCommandByModem(QByteArrayLiteral("\r"), kPrompt, s.bootBuffer, kCommandTimeoutSec)) {
        show(status, getText(5010, QStringLiteral("impossibile comunicare con l'articolo")));
        raise(24, 5010, QStringLiteral("impossibile comunicare con l'articolo"));
    }
    writeLog(QStringLiteral("[updateFRWFull] Invio CR, e attesa prompt... OK"));
}

// Runs the whole update in order. It resets the flags, starts the port, and finds the boot loader,
// falling back once to a manual reset. It then builds the flash commands, checks the alias, and
// fills RAM and erases. For each image it loads, verifies and writes, and at the end it sends
// reset and closes the link. Errors come out as AppErrors for updateFRWFull.
void runUpdate(ModemManager &manager, IStatusDisplay *status, qint16 port, bool manualReset)
{
    State &s = state();
    writeLog(QStringLiteral("[updateFRWFull]"));
    // Both flags start false, because updateFRWFull reads them to decide whether to restart the
    // controller after a failure.
    s.flashErased = false;
    s.breakInSent = false;
    s.manualReboot = manualReset;
    if (manualReset)
        infoBox(5011, QStringLiteral("Riavviare il dispositivo connesso su COM {0}"), port);
    s.rebootAttempts = 0;
    show(status, getText(5012, QStringLiteral("Inizializzazione dispositivo in corso . . .")));
    if (!startupmodem(manager, port))
        raise(19, 5007, QStringLiteral("Dispositivo non rilevato"));
    writeLog(QStringLiteral("[updateFRWFull] modem started ok"));
    show(status, getText(5014, QStringLiteral("Ricerca dispositivo in corso . . .")));
    searchDevice(manager);
    // Only an automatic search that failed without a cancel gets the manual try; a cancel leaves
    // modemState 4 and fails just below.
    if (s.modemState != 3 && !s.manualReboot && !gCancelTransfer) {
        writeLog(QStringLiteral(
            "[updateFRWFull] riavvio automatico fallito - tentativo di aggiornamento con reboot "
            "manuale"));
        s.manualReboot = true;
        infoBox(5040,
                QStringLiteral(
                    "Impossibile completare la procedura di riavvio automatico: premere il pulsante di "
                    "reset del dispositivo connesso su COM{0}"),
                port);
        stopModem(manager);
        // An earlier break-in still counts: whether the user really restarts the controller is
        // unknown, and one left at its prompt is told apart by the prompt before the reset.
        if (!startupmodem(manager, port))
            raise(19, 5007, QStringLiteral("Dispositivo non rilevato"));
        searchDevice(manager);
    }
    if (s.modemState != 3)
        raise(181, 5006, QStringLiteral("Impossibile definire la tipologia di Flash del dispositivo"));
    writeLog(QStringLiteral("[updateFRWFull] device found ok"));
    if (!buildCmd4FisWrite())
        raise(21, 5008, QStringLiteral("File di descrizione della service pack non valido"));

    if (!LinkWait::pauseMs(200))
        raise(23, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
    show(status, getText(5015, QStringLiteral("Dispositivo individuato . . .")));
    s.bootBuffer.clear();
    if (!manager.sendCommandByModem(QByteArrayLiteral("alias MACHINE \r"), kPrompt, s.bootBuffer,
                                    kCommandTimeoutSec))
        raise(23, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
    checkMachineAlias(s.bootBuffer, QStringLiteral("KV510"));

    show(status, getText(5016, QStringLiteral("Cancellazione memoria in corso . . .")));
    showUpdateProgress();
    mfillRam(manager);
    hideUpdateProgress();

    show(status, getText(5017, QStringLiteral("Invio nuovo firmware . . .")));
    // Step 1 loads the kernel image by its own file name, and cpuType 1 uses its own kernel file.
    // Steps 2 and 3 load under the names in loadNames.
    const QString files[3] = {s.cpuType == 1 ? QStringLiteral("zImage_KZPXA") : QStringLiteral("zImage"),
                              QStringLiteral("kzweb_only.gz"), QStringLiteral("kzweb_app.img")};
    const QString loadNames[3] = {QString(), QStringLiteral("kzweb_only"), QStringLiteral("kzweb_app.img")};
    const qint32 stepTexts[3] = {5027, 5026, 5025};
    for (int step = 1; step <= 3; ++step) {
        const QString path = imagePath(files[step - 1]);
        const QString baseName = QFileInfo(path).completeBaseName();
        QByteArray unused;
        // Each step starts from the prompt, so the load command is typed on a fresh line.
        if (!manager.sendCommandByModem(QByteArrayLiteral("\r"), kPrompt, s.bootBuffer, kCommandTimeoutSec))
            raise(24, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
        if (!LinkWait::pauseMs(500))
            raise(24, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
        const QString name = step == 1 ? files[0] : loadNames[step - 1];
        const QString load = QStringLiteral("load -m ymodem ") + name + QStringLiteral(" -r -b ") +
                             s.ramOffset + QStringLiteral("\r");
        // Without the load nothing is sent: a cancel here fails the send.
        if (!manager.sendCommandByModem(load.toLatin1(), QByteArray(), unused, kCommandTimeoutSec))
            raise(26, 5024, QStringLiteral("Errore durante la trasmissione del file"));
        const QString stepDefault = QStringLiteral("Invio file (%1/3): ").arg(step);
        show(status, getText(stepTexts[step - 1], stepDefault) + baseName);
        const qint64 length = QFileInfo(path).size();
        writeLog(QStringLiteral("[updateFRWFull]  STEP ") + QString::number(step) +
                 QStringLiteral(" invio File: ") + baseName);
        writeLog(QStringLiteral("[updateFRWFull]  fileLen = ") + QString::number(length));
        if (!sendFileYmodem(manager, path)) {
            writeLog(QStringLiteral("[updateFRWFull] Errore durante invio File: ") + path);
            raise(26, 5024, QStringLiteral("Errore durante la trasmissione del file"));
        }
        LinkWait::pump();
        // The transfer is aborted once the file is in, so the next step starts aborted, as
        // startupmodem left it.
        manager.abortTransfer();
        if (!LinkWait::pauseMs(1000))
            raise(27, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
        showUpdateProgress();
        show(status, getText(5023, QStringLiteral("Richiesta checksum in corso . . .")));
        if (!manager.sendCommandByModem(QByteArrayLiteral("\r"), kPrompt, s.bootBuffer, kCommandTimeoutSec))
            raise(27, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
        hideUpdateProgress();
        if (!LinkWait::pauseMs(1500))
            raise(27, 5010, QStringLiteral("Impossibile comunicare con il dispositivo"));
        // Example: a file of 300000 bytes gives "cksum -b <offset> -l 0x493E0\r", with the length
        // in upper-case hex.
        const QString cksum = QStringLiteral("cksum -b ") + s.ramOffset + QStringLiteral(" -l 0x") +
                              QString::number(length, 16).toUpper() + QStringLiteral("\r");
        const bool sent =
            manager.sendCommandByModem(cksum.toLatin1(), kPrompt, s.bootBuffer, kCommandTimeoutSec);
        writeLog(QStringLiteral("[updateFRWFull] richiesta checksum: ") + cksum);
        if (!sent)
            raise(28, 5022, QStringLiteral("Impossibile inviare il comando di richiesta checksum"));
        writeLog(QStringLiteral("[updateFRWFull] veririfca checksum OK per File: ") + path);
        if (!validatePOSIX(path, s.bootBuffer))
            raise(29, 5021, QStringLiteral("Checksum non valida"));
        writeLog(QStringLiteral("[updateFRWFull] checksum OK per File: ") + path);
        showUpdateProgress();
        show(status, getText(5020, QStringLiteral("Richiesta memorizzazione firmware in corso . . .")));
        // Step 1 writes area 0 and step 2 area 1; step 3 writes the same image to area 2 and then
        // to area 3.
        if (step < 3) {
            writeAndCount(manager, status, step, step - 1, 1, 1, length);
        } else {
            writeAndCount(manager, status, step, 2, 1, 2, length);
            // The copy is a write of its own: its indicator runs from the start again.
            showUpdateProgress();
            writeAndCount(manager, status, step, 3, 2, 2, length);
        }
        hideUpdateProgress();
    }
    // Cleared because every area has been rewritten, so the controller no longer counts as holding
    // its untouched old firmware.
    s.flashErased = false;
    writeLog(QStringLiteral("[updateFRWFull] Invio reset..."));
    // Every image is in its flash: the restart goes out even when Cancel came too late to stop
    // anything.
    manager.writeCommand(QByteArrayLiteral("reset\r"));
    show(status, getText(5038, QStringLiteral("completamento procedura aggiornamento firmware . . .")));
    stopModem(manager);
    show(status, getText(5039, QStringLiteral("procedura aggiornamento firmware correttamente completata")));
    hideUpdateProgress();
}

// After a break-in and before any erase the controller sits at its boot-loader prompt with its
// old firmware whole: restart it rather than leave it halted. The boot loader drops what it is
// sent while busy (a fill), so wait for its prompt first; the wait is short and runs even after
// a Cancel, which is what brought us here.
void restartUntouchedFirmware(ModemManager &manager)
{
    if (!manager.isConnected())
        return;
    constexpr qint64 kPromptWaitMs = 5000;
    const qint64 start = Clock::nowMs();
    // Polls the output since the last write for the prompt for up to 5 s; without the prompt, no
    // reset is sent.
    while (!manager.outputSinceWriteEndsWith(kPrompt)) {
        if (Clock::nowMs() - start > kPromptWaitMs) {
            writeLog(QStringLiteral("[updateFRWFull] prompt non rilevato: reset non inviato"));
            return;
        }
        LinkWait::awaitEventUntil(start + kPromptWaitMs + 1);
    }
    writeLog(QStringLiteral("[updateFRWFull] Invio reset..."));
    manager.writeCommand(QByteArrayLiteral("reset\r"));
}

} // namespace

// Runs the update. On an AppError it hides the progress indicator, restarts the controller if a
// break-in was sent but nothing was erased, closes the link and rethrows the same error. It
// returns true only when every step has passed.
bool updateFRWFull(ModemManager &manager, IStatusDisplay *status, qint16 port, bool manualReset)
{
    try {
        runUpdate(manager, status, port, manualReset);
    } catch (const AppError &) {
        hideUpdateProgress();
        if (state().breakInSent && !state().flashErased)
            restartUntouchedFirmware(manager);
        stopModem(manager);
        throw;
    }
    return true;
}

} // namespace ModemProtocolUtility
