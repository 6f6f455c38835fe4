#pragma once

#include <QByteArray>
#include <QtGlobal>

class IProgressIndicator;
class SerialControl;

// The serial port manager of a transfer: opens and closes a COM port of its serial-port control,
// sets the speed, writes in pieces of 1024 characters with a drain wait after each, and reads by
// polling until a pattern of "§"-separated tokens has arrived in order. Every wait takes its
// duration from the scaled clock; the pumped waits give up when gCancelTransfer is set.
class RS232Manager
{
public:
    void setGraphicsForTransfer(IProgressIndicator *indicator);
    void resetGraphicsForTransfer();
    void setUploadMaxFileSize(qint32 size) { m_uploadMaxFileSize = size; }
    qint32 uploadMaxFileSize() const { return m_uploadMaxFileSize; }
    void setComm(SerialControl *control) { m_comm = control; }

    // False when the port cannot be configured or opened.
    bool openPort(qint32 port);
    // The number of the open port, or -1 when it is closed (or no control is bound).
    qint16 getOpenPort() const;
    bool ClosePort();

    void Set115200();
    void Set57600();
    void Set38400();
    void Set19200();
    void Set9600();

    // Writes the data in pieces; with waitAnswer false then pauses timeoutSec seconds (events
    // pumped) and puts the last piece in `answer`. Before every piece queued events are let
    // through and gCancelTransfer is tested: once it is set nothing more is written. False on a
    // cancel (before a piece, during a drain wait or the pause) or a failed write.
    bool writeData(const QByteArray &data, bool waitAnswer, qint16 repeatCount, qint32 timeoutSec,
                   const QByteArray &expected, QByteArray &answer);
    // Writes one frame even after a cancel: the refusal that closes an identification exchange
    // the controller already answered. Its pause still ends early on a cancel.
    void writeDespiteCancel(const QByteArray &frame);

    // Everything received until the pattern is complete or timeoutSec seconds have passed; ""
    // at once on a cancel. AppError 999 (text 4105) when a pattern is not complete in time.
    QByteArray readData(qint32 timeoutSec, const QByteArray &pattern);

    // While false the pieces written and the buffers read are logged by size only (archives
    // and headers with the archive password must not reach the log).
    void setLogContent(bool on) { m_logContent = on; }
    bool logContent() const { return m_logContent; }

    // The token separator of read patterns ("§" in the 8-bit code page).
    static constexpr char kTokenSeparator = '\xA7';
    // True when the tokens of the pattern occur in the text in order, without overlapping.
    static bool containsTokensInOrder(const QByteArray &text, const QByteArray &pattern);

private:
    bool write(const QByteArray &data, bool waitAnswer, qint16 repeatCount, qint32 timeoutSec,
               const QByteArray &expected, QByteArray &answer, bool stopOnCancel);
    void setSpeed(const char *settings);
    void updateProgress(double value, double maximum);

    SerialControl *m_comm = nullptr;
    IProgressIndicator *m_indicator = nullptr;
    qint32 m_uploadMaxFileSize = 0;
    bool m_logContent = true;
};

// Switches content logging off for a scope.
class QuietLink
{
public:
    explicit QuietLink(RS232Manager &manager) : m_manager(manager), m_old(manager.logContent())
    {
        manager.setLogContent(false);
    }
    ~QuietLink() { m_manager.setLogContent(m_old); }
    QuietLink(const QuietLink &) = delete;
    QuietLink &operator=(const QuietLink &) = delete;

private:
    RS232Manager &m_manager;
    bool m_old;
};
