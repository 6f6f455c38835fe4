#include "configurator/devicelink/RS232Manager.h"

#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/TransferDisplays.h"
#include "platform/base/AppError.h"
#include "platform/serial/SerialControl.h"

#include <QFile>
#include <QList>
#include <cmath>

namespace {

constexpr qsizetype kPieceSize = 1024;

// What the log may show of a text: the text itself, or its size when content logging is off.
QString loggable(const QByteArray &text, bool content)
{
    if (content)
        return QString::fromLatin1(text);
    return QStringLiteral("(%1 caratteri)").arg(text.size());
}

bool blankOnly(const QByteArray &piece)
{
    for (char c : piece) {
        if (c != ' ')
            return false;
    }
    return true;
}

bool debugSerial()
{
    // The program INI is always there in the program; without it the answer is the default and
    // no integrity warning interrupts a transfer.
    if (!QFile::exists(ProgramIni::path()))
        return false;
    return readIni(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("DEBUGSERIAL"),
                   QString()) == QLatin1String("TRUE");
}

} // namespace

void RS232Manager::setGraphicsForTransfer(IProgressIndicator *indicator)
{
    m_indicator = indicator;
    if (m_indicator)
        m_indicator->setVisible(true);
}

void RS232Manager::resetGraphicsForTransfer()
{
    if (m_indicator)
        m_indicator->setVisible(false);
}

bool RS232Manager::openPort(qint32 port)
{
    if (!m_comm)
        return false;
    try {
        m_comm->setCommPort(port);
    } catch (const AppError &) {
        // an open port keeps its number
    }
    try {
        if (m_comm->portOpen())
            m_comm->setPortOpen(false);
        m_comm->setRThreshold(0);
        m_comm->setSThreshold(0);
        m_comm->setInBufferSize(15000);
        m_comm->setRTSEnable(false);
        m_comm->setPortOpen(true);
    } catch (const AppError &) {
        return false;
    }
    LinkWait::pump();
    return true;
}

qint16 RS232Manager::getOpenPort() const
{
    if (!m_comm || !m_comm->portOpen())
        return -1;
    return qint16(m_comm->commPort());
}

bool RS232Manager::ClosePort()
{
    if (m_comm && m_comm->portOpen())
        m_comm->setPortOpen(false);
    return true;
}

void RS232Manager::setSpeed(const char *settings)
{
    if (m_comm && m_comm->portOpen())
        m_comm->setSettings(QString::fromLatin1(settings));
}

void RS232Manager::Set115200()
{
    setSpeed("115200,N,8,1");
}

void RS232Manager::Set57600()
{
    setSpeed("57600,N,8,1");
}

void RS232Manager::Set38400()
{
    setSpeed("38400,N,8,1");
}

void RS232Manager::Set19200()
{
    setSpeed("19200,N,8,1");
}

void RS232Manager::Set9600()
{
    setSpeed("9600,N,8,1");
}

void RS232Manager::updateProgress(double value, double maximum)
{
    if (!m_indicator || !m_indicator->isVisible())
        return;
    m_indicator->setMaximum(maximum);
    m_indicator->setValue(value);
}

bool RS232Manager::containsTokensInOrder(const QByteArray &text, const QByteArray &pattern)
{
    qsizetype from = 0;
    for (const QByteArray &token : pattern.split(kTokenSeparator)) {
        const qsizetype at = text.indexOf(token, from);
        if (at < 0)
            return false;
        from = at + token.size();
    }
    return true;
}

bool RS232Manager::writeData(const QByteArray &data, bool waitAnswer, qint16 repeatCount, qint32 timeoutSec,
                             const QByteArray &expected, QByteArray &answer)
{
    return write(data, waitAnswer, repeatCount, timeoutSec, expected, answer, true);
}

void RS232Manager::writeDespiteCancel(const QByteArray &frame)
{
    QByteArray answer;
    write(frame, false, 1, 1, QByteArray(), answer, false);
}

bool RS232Manager::write(const QByteArray &data, bool waitAnswer, qint16 repeatCount, qint32 timeoutSec,
                         const QByteArray &expected, QByteArray &answer, bool stopOnCancel)
{
    try {
        if (!m_comm)
            throw AppError(AppError::Configurator, QStringLiteral("no serial control"));
        const qsizetype last = qsizetype(std::nearbyint(double(data.size()) / double(kPieceSize)));
        QByteArray collected;
        for (int attempt = 1; attempt <= repeatCount; ++attempt) {
            qsizetype sent = 0;
            for (qsizetype k = 0; k <= last; ++k) {
                const QByteArray piece = data.mid(k * kPieceSize, kPieceSize);
                if (piece.isEmpty() || blankOnly(piece))
                    continue;
                // A click queued since the last piece is seen before this one goes out: once
                // Cancel was pressed nothing more reaches the controller. A piece handed to the
                // port is written whole.
                if (stopOnCancel && LinkWait::cancelRequested()) {
                    writeLog(
                        QStringLiteral("[writeData] annullato dall'utente: passo %1 non spedito").arg(k));
                    return false;
                }
                m_comm->output(piece);
                writeLog(QStringLiteral("[writeData] Passo %1) Dati spediti ->").arg(k) +
                         loggable(piece, m_logContent) + QStringLiteral("<-"));
                // The port tells when the line took more of the piece: sleep until then.
                const LinkWait drain;
                while (m_comm->outBufferCount() > 0 && !drain.passed(5)) {
                    drain.awaitEvent(5);
                    if (stopOnCancel && gCancelTransfer)
                        return false;
                }
                sent += piece.size();
                updateProgress(double(sent), double(data.size()));
            }
            if (!waitAnswer) {
                // The controller's time to take the data in; a cancel ends it early and fails the
                // write, so what the caller sends next never goes out.
                if (!LinkWait::pauseMs(qint64(timeoutSec) * 1000) && stopOnCancel)
                    return false;
                answer = data.mid(last * kPieceSize, kPieceSize);
                return true;
            }
            collected.clear();
            const LinkWait wait;
            bool found = false;
            bool firstPass = true;
            do {
                // A read of no time often returns at once: from the second pass on, sleep until
                // the port or a click has news instead of asking again.
                if (!firstPass)
                    wait.awaitEvent(timeoutSec);
                firstPass = false;
                collected += readData(0, QByteArray());
                found = !collected.trimmed().isEmpty() && collected.contains(expected);
            } while (!found && !gCancelTransfer && !wait.passed(timeoutSec));
            if (gCancelTransfer)
                return false;
            writeLog(QStringLiteral("[writeData] RX ->") + loggable(collected, m_logContent) +
                     QStringLiteral("<-"));
            if (found) {
                answer = collected;
                return true;
            }
        }
        answer = collected;
        return true;
    } catch (const AppError &) {
        return false;
    }
}

QByteArray RS232Manager::readData(qint32 timeoutSec, const QByteArray &pattern)
{
    if (!m_comm)
        throw AppError(AppError::Configurator, QStringLiteral("no serial control"));
    QByteArray buffer;
    const bool withPattern = !pattern.isEmpty();
    // The tokens are matched as the text grows: each search goes on where the last one stopped,
    // so a long stream costs linear time.
    const QList<QByteArray> tokens = pattern.split(kTokenSeparator);
    qsizetype token = 0;
    qsizetype from = 0;
    bool complete = false;
    const LinkWait wait;
    qint64 pass = 0;
    do {
        ++pass;
        // The first pass takes what is already there; the next ones sleep until the port, a
        // click or a timer has news, or the wait is over.
        if (pass == 1)
            LinkWait::pump();
        else
            wait.awaitEvent(timeoutSec);
        const QByteArray arrived = m_comm->input();
        buffer += arrived;
        updateProgress(double(buffer.size()), double(m_uploadMaxFileSize));
        if (gCancelTransfer)
            return QByteArray();
        if (withPattern) {
            if (pass % 1000 == 0 && debugSerial()) {
                // A received archive is logged by size only.
                writeLog(QStringLiteral("[DEBUGSERIAL][readData] buffer = ") +
                         loggable(buffer, m_logContent && !buffer.contains("begin")));
            }
            while (!arrived.isEmpty() && token < tokens.size()) {
                const QByteArray &t = tokens.at(token);
                const qsizetype at = buffer.indexOf(t, from);
                if (at < 0) {
                    from = qMax(from, buffer.size() - t.size() + 1);
                    break;
                }
                from = at + t.size();
                ++token;
            }
            complete = token == tokens.size();
        }
    } while (!wait.passed(timeoutSec) && !complete);

    if (m_indicator && m_indicator->isVisible()) {
        // Run the indicator up to the expected size, in at most about a thousand steps.
        const qint64 step = qMax<qint64>(700, (qint64(m_uploadMaxFileSize) - buffer.size()) / 1000);
        for (qint64 k = buffer.size(); k < m_uploadMaxFileSize; k += step) {
            updateProgress(double(k), double(m_uploadMaxFileSize));
            LinkWait::pump();
        }
    }
    if (withPattern && !complete)
        throw AppError(AppError::Configurator,
                       getText(4105, QStringLiteral("errore generico durante la ricezione dei dati")));
    return buffer;
}
