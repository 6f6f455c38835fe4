#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class SerialControl;
class YmodemSender;

// The serial link of a full firmware update: raw text to and from the boot loader on a COM port
// of a serial-port control, commands sent character by character with a wait for an expected
// answer, and a YMODEM file send whose transfer event carries the control's status (4 in
// progress, 0 completed, -1 failed; 5 and 6 other reports) to the wizard's handler.
class ModemManager
{
public:
    using TransferEvent = std::function<void(qint32 status)>;

    ModemManager();
    ~ModemManager();
    ModemManager(const ModemManager &) = delete;
    ModemManager &operator=(const ModemManager &) = delete;

    qint32 getXferTransferred() const;
    qint32 getXferFileSize() const;
    void setComm(SerialControl *control);
    // Where the transfer event goes (the wizard forwards it to the status of the send).
    void setTransferEvent(TransferEvent handler) { m_event = std::move(handler); }

    bool writeData(const QByteArray &text);
    // Everything received during the time-out (whole seconds from a start rounded to the
    // second); "" when gCancelTransfer is set.
    QByteArray readData(qint32 timeoutSec);

    void abortTransfer();
    void resumeTransfer();
    void setXferStatusDialog(qint32 value);
    void setXferProtocol(qint32 value);
    // Starts sending the file with the selected protocol (YMODEM is the only one there is).
    void setFileToUpload(const QString &path);

    bool openPort(qint16 port);
    bool ClosePort();
    void setHandshaking(qint32 value);
    void setAutoReceive(bool on);
    bool Set115200();
    bool Set57600();
    bool Set38400();
    bool Set19200();
    bool Set9600();
    void setInBufferCount(qint32 value);
    void setOutBufferCount(qint32 value);
    void resetInBufferCount() { setInBufferCount(0); }
    void resetOutBufferCount() { setOutBufferCount(0); }
    qint32 getInBufferCount() const;
    qint32 getOutBufferCount() const;
    bool isConnected() const;
    qint32 getXFerStatus() const { return m_status; }

    // Sends the command one character every 10 ms and waits up to timeOutSec seconds for the
    // expected text; on success `answer` becomes everything received since the command (an
    // empty expected text succeeds after one read and leaves `answer` as it was). Queued window
    // events go through first: when the user has cancelled, nothing is written and the result
    // is False, as when the wait itself is cancelled. A command whose writing has begun is
    // always written whole, so the boot loader never holds half a line.
    bool sendCommandByModem(const QByteArray &command, const QByteArray &expected, QByteArray &answer,
                            qint32 timeOutSec);
    // The two halves of sendCommandByModem. writeCommand empties both buffers and writes the
    // command at the boot loader's pace whatever the cancel flag says (the few commands that
    // must go out after a cancel use it alone); awaitAnswer is the wait that follows.
    void writeCommand(const QByteArray &command);
    bool awaitAnswer(const QByteArray &expected, QByteArray &answer, qint32 timeOutSec);
    // Reads what has arrived and tells whether the controller's output since the last write ends
    // with `text` (trailing blanks and line ends aside): the boot loader idle at its prompt,
    // learnt without sending it anything.
    bool outputSinceWriteEndsWith(const QByteArray &text);

    static constexpr qint32 kProtocolYmodem = 3;

private:
    bool setSpeed(const char *settings);
    // Everything the port holds now, also kept as the output since the last write.
    QByteArray takeInput();
    void onTransfer(qint32 status);

    SerialControl *m_comm = nullptr;
    std::unique_ptr<YmodemSender> m_sender;
    TransferEvent m_event;
    QByteArray m_pending;    // received but not yet handed out (the in-buffer count reads it)
    QByteArray m_sinceWrite; // the last characters received since the last write
    qint32 m_status = 0;
    qint32 m_protocol = 0;
    qint32 m_statusDialog = 0;
    qint32 m_handshaking = 0;
    bool m_autoReceive = false;
    bool m_abort = true;
};
