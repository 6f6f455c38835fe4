#pragma once

#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/devicelink/TransferDisplays.h"
#include "platform/base/Clock.h"
#include "platform/serial/SerialControl.h"
#include "platform/testsupport/TestSupport.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTest>

// A status box and a progress bar that remember what they were given.
class RecordingStatus : public IStatusDisplay
{
public:
    void setText(const QString &text) override { texts << text; }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    QStringList texts;
};

class RecordingProgress : public IProgressIndicator
{
public:
    void setVisible(bool on) override { visible = on; }
    bool isVisible() const override { return visible; }
    void setMaximum(double m) override { maximum = m; }
    void setValue(double v) override
    {
        value = v;
        ++updates;
    }
    bool visible = false;
    double maximum = 0;
    double value = 0;
    int updates = 0;
};

// One serial control with its manager, as a wizard binds them.
struct SerialLink
{
    SerialLink() { manager.setComm(&control); }
    SerialControl control;
    RS232Manager manager;
};

// Puts COMn on a device path for the port mapping.
inline void mapPort(int port, const QString &path)
{
    qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(port)), path.toLocal8Bit());
}

// Today's log as bytes.
inline QByteArray logText()
{
    return TestSupport::readFile(Log::pathFor(QDate::currentDate()));
}

// Rows "code 0" to "code 4" of a table with the columns result frame, error number and text: the
// controller's failure codes and the errors they give.
inline void addFailedResultRows()
{
    using RS232ProtocolUtility::buildFrame;
    QTest::newRow("code 0") << buildFrame(":51*0*0") << 49 << "errore generico";
    QTest::newRow("code 1") << buildFrame(":51*0*1") << 50 << "archivio corrotto";
    QTest::newRow("code 2") << buildFrame(":51*0*2") << 51 << "password errata";
    QTest::newRow("code 3") << buildFrame(":51*0*3") << 52 << "dimensioni archivio non corrette";
    QTest::newRow("code 4") << buildFrame(":51*0*4") << 53
                            << "stato dispositivo non coerente con la richiesta";
}

// The set-up of a test program of the link: scaled clock, private data folder, log on.
inline void startLinkTests(const QString &home)
{
    Clock::setScale(0.1);
    qputenv("ZEKV510_HOME", home.toLocal8Bit());
    gLogEnabled = true;
}

// The clock of a scope at another scale, the earlier one back at its end. A procedure whose peer
// keeps real time runs at 1.0: lrzsz's rb empties its input right after each answer, so a block
// that reaches it first is lost, and it asks again only after 5 seconds of silence (13 before the
// first data block); the procedure's 20 seconds without progress, scaled down, give up sooner.
class ClockScale
{
public:
    explicit ClockScale(double scale) : m_old(Clock::scale()) { Clock::setScale(scale); }
    ~ClockScale() { Clock::setScale(m_old); }
    ClockScale(const ClockScale &) = delete;
    ClockScale &operator=(const ClockScale &) = delete;

private:
    double m_old;
};

// Lets events through, asleep between them, until `done` or `timeoutMs` of real time: for what
// another process or thread writes. True when `done`.
template <typename Done>
bool waitUntil(Done done, qint64 timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        Clock::waitForEvent(deadline.remainingTime());
    }
    return true;
}

// Lets events through, asleep between them, until `done` or `timeoutMs` of real time without
// news: `news` (a count that grows with each report) restarts the time. True when `done`.
template <typename Done, typename News>
bool waitWhileNews(Done done, News news, qint64 timeoutMs)
{
    auto seen = news();
    QDeadlineTimer silence(timeoutMs);
    while (!done()) {
        if (news() != seen) {
            seen = news();
            silence.setRemainingTime(timeoutMs);
        }
        if (silence.hasExpired())
            return false;
        Clock::waitForEvent(silence.remainingTime());
    }
    return true;
}

// Before each test: no cancel, checks on, an empty log.
inline void resetLinkTest()
{
    gCancelTransfer = false;
    gNoCheck = false;
    QFile::remove(Log::pathFor(QDate::currentDate()));
}
