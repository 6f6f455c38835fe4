/*
 * Drives one serial-port control for the boot loader. Writes go straight to the control. Reads
 * gather its input into m_pending, which readData hands out, and keep a short tail since the last
 * write in m_sinceWrite. A YMODEM sender bound to the same control reports through onTransfer to
 * the wizard's handler. Until setComm gives a control, many calls return false or 0. The manager
 * starts aborted, so resumeTransfer has to come before setFileToUpload can start a send.
 */
#include "configurator/devicelink/ModemManager.h"

#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/LinkWait.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/serial/SerialControl.h"
#include "platform/serial/YmodemSender.h"

ModemManager::ModemManager() = default;

ModemManager::~ModemManager() = default;

void ModemManager::setComm(SerialControl *control)
{
    // The old sender goes before the control changes, so no sender outlives the control it was
    // built on. A null control leaves no sender at all.
    m_sender.reset();
    m_comm = control;
    if (m_comm) {
        m_sender = std::make_unique<YmodemSender>(*m_comm);
        m_sender->setReport([this](int status) { onTransfer(status); });
    }
}

qint32 ModemManager::getXferTransferred() const
{
    // Both counts are 0 while there is no sender.
    return m_sender ? qint32(m_sender->bytesTransferred()) : 0;
}

qint32 ModemManager::getXferFileSize() const
{
    return m_sender ? qint32(m_sender->fileSize()) : 0;
}

void ModemManager::onTransfer(qint32 status)
{
    m_status = status;
    if (m_event)
        m_event(status);
}

bool ModemManager::writeData(const QByteArray &text)
{
    if (!m_comm)
        return false;
    try {
        m_comm->output(text);
    } catch (const AppError &) {
        return false;
    }
    // Only a successful write restarts the tail that outputSinceWriteEndsWith inspects.
    m_sinceWrite.clear();
    return true;
}

QByteArray ModemManager::takeInput()
{
    // Every caller makes sure the control exists and its port is open before calling this.
    const QByteArray in = m_comm->input();
    // Only the end matters (is a prompt showing?): keep a bounded tail.
    constexpr qsizetype kTail = 256;
    m_sinceWrite += in;
    if (m_sinceWrite.size() > kTail)
        m_sinceWrite.remove(0, m_sinceWrite.size() - kTail);
    return in;
}

bool ModemManager::outputSinceWriteEndsWith(const QByteArray &text)
{
    if (m_comm && m_comm->portOpen())
        m_pending += takeInput();
    // Example: a tail ending in the prompt followed by "\r\n " is cut back to the prompt before
    // the comparison.
    qsizetype end = m_sinceWrite.size();
    while (end > 0 && (m_sinceWrite.at(end - 1) == ' ' || m_sinceWrite.at(end - 1) == '\r' ||
                       m_sinceWrite.at(end - 1) == '\n'))
        --end;
    return m_sinceWrite.left(end).endsWith(text);
}

QByteArray ModemManager::readData(qint32 timeoutSec)
{
    // Example: readData(0) called at 12 600 ms rounds its start to 13 000 and keeps passing until
    // then, about 0.4 s. Called at 12 400 ms, it rounds to 12 000 and makes a single pass.
    const LinkWait wait;
    QByteArray collected;
    bool firstPass = true;
    do {
        // The first pass takes what is already there; the next ones sleep until the port or a
        // click has news, or the read's time is over.
        if (firstPass)
            LinkWait::pump();
        else
            wait.awaitEvent(timeoutSec);
        firstPass = false;
        collected += m_pending;
        m_pending.clear();
        if (m_comm && m_comm->portOpen())
            collected += takeInput();
        // A cancel throws away everything gathered, including what was already moved out of
        // m_pending.
        if (gCancelTransfer)
            return QByteArray();
    } while (!wait.passed(timeoutSec));
    return collected;
}

void ModemManager::abortTransfer()
{
    // m_abort stays set until resumeTransfer, and setFileToUpload starts nothing while it is set.
    m_abort = true;
    if (m_sender)
        m_sender->abort();
}

void ModemManager::resumeTransfer()
{
    m_abort = false;
}

void ModemManager::setXferStatusDialog(qint32 value)
{
    m_statusDialog = value;
    LinkWait::pump();
}

void ModemManager::setXferProtocol(qint32 value)
{
    m_protocol = value;
    LinkWait::pump();
}

void ModemManager::setFileToUpload(const QString &path)
{
    if (!m_sender || !m_comm || !m_comm->portOpen())
        throw AppError(AppError::Configurator, QStringLiteral("port is not open"));
    // An aborted control starts nothing; any other protocol than YMODEM has no sender here.
    if (m_abort || m_protocol != kProtocolYmodem) {
        // Reported as a failed transfer through the usual event, so whoever waits on the status
        // sees a failure rather than silence.
        onTransfer(-1);
        return;
    }
    m_sender->start(path);
}

bool ModemManager::openPort(qint16 port)
{
    if (!m_comm)
        return false;
    // Each step swallows its own error; the result only tells whether the port ended up open.
    try {
        if (m_comm->portOpen())
            m_comm->setPortOpen(false);
    } catch (const AppError &) {
    }
    try {
        m_comm->setCommPort(port);
    } catch (const AppError &) {
    }
    try {
        m_comm->setPortOpen(true);
    } catch (const AppError &) {
    }
    // Input held from the earlier port must not reach readers of the new one.
    m_pending.clear();
    LinkWait::pump();
    return m_comm->portOpen();
}

bool ModemManager::ClosePort()
{
    // Returns true whenever it returns; an error from closing the port propagates, and stopModem
    // catches it.
    if (m_sender)
        m_sender->abort();
    if (m_comm && m_comm->portOpen())
        m_comm->setPortOpen(false);
    m_pending.clear();
    return true;
}

void ModemManager::setHandshaking(qint32 value)
{
    // The control runs without flow control; the boot loader wants none.
    m_handshaking = value;
}

void ModemManager::setAutoReceive(bool on)
{
    m_autoReceive = on;
}

bool ModemManager::setSpeed(const char *settings)
{
    if (!m_comm || !m_comm->portOpen())
        return false;
    try {
        m_comm->setSettings(QString::fromLatin1(settings));
    } catch (const AppError &) {
        return false;
    }
    return true;
}

bool ModemManager::Set115200()
{
    return setSpeed("115200,n,8,1");
}

bool ModemManager::Set57600()
{
    return setSpeed("57600,n,8,1");
}

bool ModemManager::Set38400()
{
    return setSpeed("38400,n,8,1");
}

bool ModemManager::Set19200()
{
    return setSpeed("19200,n,8,1");
}

bool ModemManager::Set9600()
{
    return setSpeed("9600,n,8,1");
}

void ModemManager::setInBufferCount(qint32 value)
{
    // Only emptying is meaningful: what has arrived is dropped.
    if (value != 0 || !m_comm || !m_comm->portOpen())
        return;
    // Drops both what was queued here and what the port holds right now.
    m_pending.clear();
    takeInput();
}

void ModemManager::setOutBufferCount(qint32 value)
{
    // The control hands its output to the device at once; nothing stays queued to drop.
    Q_UNUSED(value);
}

qint32 ModemManager::getInBufferCount() const
{
    if (!m_comm || !m_comm->portOpen())
        return qint32(m_pending.size());
    // Reading the count also moves the port's input into m_pending, so this const method changes
    // the object.
    auto *self = const_cast<ModemManager *>(this);
    self->m_pending += self->takeInput();
    return qint32(m_pending.size());
}

qint32 ModemManager::getOutBufferCount() const
{
    if (!m_comm || !m_comm->portOpen())
        return 0;
    return qint32(m_comm->outBufferCount());
}

bool ModemManager::isConnected() const
{
    return m_comm && m_comm->portOpen();
}

bool ModemManager::sendCommandByModem(const QByteArray &command, const QByteArray &expected,
                                      QByteArray &answer, qint32 timeOutSec)
{
    if (LinkWait::cancelRequested())
        return false;
    writeCommand(command);
    return awaitAnswer(expected, answer, timeOutSec);
}

void ModemManager::writeCommand(const QByteArray &command)
{
    // Stale input is dropped first, so the answer awaited next holds only text received after this
    // command.
    resetInBufferCount();
    resetOutBufferCount();
    writeLog(QStringLiteral("[sendCommandByModem] command to send: ") + QString::fromLatin1(command));
    for (char c : command) {
        writeData(QByteArray(1, c));
        // Example: "reboot\r" is seven characters, so writing it takes about 70 nominal
        // milliseconds.
        Clock::pause(10);
    }
}

bool ModemManager::awaitAnswer(const QByteArray &expected, QByteArray &answer, qint32 timeOutSec)
{
    const qint64 start = Clock::nowMs();
    QByteArray collected;
    // Each pass reads what has arrived, then sleeps until news or the deadline. The deadline is
    // one millisecond past the time-out, so the last sleep lasts long enough for the strict >
    // check to end the wait.
    for (;;) {
        collected += readData(0);
        if (expected.isEmpty()) {
            writeLog(QStringLiteral("RX -> ") + QString::fromLatin1(collected));
            // Nobody waits for this text, but the next reader may: the boot loader's progress
            // marks can follow a command at once.
            m_pending = collected + m_pending;
            return true;
        }
        if (collected.contains(expected)) {
            writeLog(QStringLiteral("RX -> ") + QString::fromLatin1(collected));
            // The answer gets everything gathered since the command, the expected text included.
            answer = collected;
            return true;
        }
        // The next read would often return at once: sleep until the port or a click has news.
        LinkWait::awaitEventUntil(start + qint64(timeOutSec) * 1000 + 1);
        if (gCancelTransfer)
            return false;
        if (Clock::nowMs() - start > qint64(timeOutSec) * 1000)
            return false;
    }
}
