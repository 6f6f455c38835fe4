#pragma once

#include "SimHarness.h"
#include "WizardTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/wizards/WizardFrame.h"
#include "platform/testsupport/HeldReplyFtpPeer.h"
#include "platform/ui/MsgBox.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

// The wizard tests that cut an FTP put with Cancel: the simulator's FTP data runs at kFtpRate
// bytes per second, so a put of kPutBytes would last about eight seconds.
namespace SimPutCut {

inline constexpr qint64 kFtpRate = 256 * 1024;
inline constexpr qint64 kPutBytes = 2 * 1024 * 1024;
// The simulator reads its data connection in pieces of at most this size.
inline constexpr qint64 kReadPiece = 64 * 1024;

// The put of `name` was cut: the simulator reports it incomplete and keeps no part of it, and
// it took in no more than a second's worth of data after the press (`atPress` bytes had
// arrived then), so the transfer stopped within a second.
inline void checkPutCut(const SimProcess &sim, const QString &name, qint64 atPress)
{
    QVERIFY(atPress > 0);
    const auto incomplete = [&] {
        for (const QJsonObject &o : sim.log())
            if (o.value(QStringLiteral("face")) == QLatin1String("ftp") &&
                o.value(QStringLiteral("event")) == QLatin1String("incomplete") &&
                o.value(QStringLiteral("name")) == name)
                return o;
        return QJsonObject();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!incomplete().isEmpty(), 5000);
    const qint64 received = qint64(incomplete().value(QStringLiteral("bytes")).toDouble());
    QVERIFY2(received >= atPress && received <= atPress + kFtpRate + kReadPiece,
             qPrintable(QStringLiteral("%1 bytes at the press, %2 at the cut").arg(atPress).arg(received)));
    for (const QJsonObject &o : sim.log())
        QVERIFY(o.value(QStringLiteral("event")) != QLatin1String("stored"));
    QVERIFY(!QFile::exists(QDir(sim.home()).filePath(QLatin1Char('.') + name + QStringLiteral(".part"))));
}

// A small put at a slow rate, cut in its last second. The slowed server reads the data at a
// steady rate from the moment it opened it, so a put of about kSmallPutBytes lasts some 2.6 s
// from the reply that opens its data. The controller's window takes such a file whole once the
// server has read its first kilobytes, so in that last second every byte has left this machine
// and the program waits for the server's last reply. The click comes `beforeReplyMs` (half a
// second unless said) before that reply is due.
inline constexpr qint64 kSlowRate = 3000;
inline constexpr qint64 kSmallPutBytes = 7800;

// True once the simulator's FTP server has opened the data of a transfer.
inline bool dataOpened(const SimProcess &sim)
{
    for (const QString &f : sim.frames(QStringLiteral("ftp"), QStringLiteral("out")))
        if (f.startsWith(QLatin1String("125")) || f.startsWith(QLatin1String("150")))
            return true;
    return false;
}

// Clicks `clickMs` after the reply opening the data of a put.
inline std::unique_ptr<WizardTestSupport::Trigger> clickIntoPut(const SimProcess &sim, qint64 clickMs,
                                                                std::function<void()> click)
{
    auto sinceData = std::make_shared<QElapsedTimer>();
    return std::make_unique<WizardTestSupport::Trigger>(
        [&sim, sinceData, clickMs] {
            if (!sinceData->isValid() && dataOpened(sim))
                sinceData->start();
            return sinceData->isValid() && sinceData->elapsed() >= clickMs;
        },
        std::move(click));
}

// What the simulator held of a put when Cancel was pressed, and when (ms since the epoch).
struct PutPress
{
    qint64 partBytes = -1;
    qint64 at = 0;
};

// Clicks `clickMs` into the put of `name`, noting in `press` what the simulator held then.
inline std::unique_ptr<WizardTestSupport::Trigger> pressIntoPut(const SimProcess &sim, const QString &name,
                                                                qint64 clickMs, PutPress &press,
                                                                std::function<void()> click)
{
    const QString part = QDir(sim.home()).filePath(QLatin1Char('.') + name + QStringLiteral(".part"));
    return clickIntoPut(sim, clickMs, [part, &press, click = std::move(click)] {
        press.partBytes = QFileInfo(part).size();
        press.at = QDateTime::currentMSecsSinceEpoch();
        click();
    });
}

// Clicks in the last second of a slowed put of `bytes`, counted from the reply opening its data.
inline std::unique_ptr<WizardTestSupport::Trigger> clickInLastSecond(const SimProcess &sim, qint64 bytes,
                                                                     std::function<void()> click,
                                                                     qint64 beforeReplyMs = 500)
{
    return clickIntoPut(sim, bytes * 1000 / kSlowRate - beforeReplyMs, std::move(click));
}

// True when the simulator logged this event for the file.
inline bool ftpEvent(const SimProcess &sim, const QString &event, const QString &name)
{
    for (const QJsonObject &o : sim.log())
        if (o.value(QStringLiteral("face")) == QLatin1String("ftp") &&
            o.value(QStringLiteral("event")) == event && o.value(QStringLiteral("name")) == name)
            return true;
    return false;
}

// Waits until the simulator has logged every frame that reached its OPEN port before the call, so
// that a check that a frame never came cannot pass before the frame would have been read. A
// session of our own connects and, once the simulator logged that connection, says one frame: the
// simulator reads it in a later turn of its event loop than the one that took the connection, in
// which any data already waiting on another session was read too.
// `simStart`, when given, receives the simulator's start (ms since the epoch) as that frame ties
// its log times to this clock: the moment the frame was said less the time logged for it (early by
// the simulator's delay in logging it: a few milliseconds, some more on a busy machine).
inline void waitForEarlierOpenFrames(const SimProcess &sim, qint64 *simStart = nullptr)
{
    const QByteArray marker = "*#*1##";
    const auto count = [&sim](const QString &key, const QString &value) {
        int n = 0;
        for (const QJsonObject &o : sim.log())
            if (o.value(QStringLiteral("face")) == QLatin1String("open") && o.value(key) == value)
                ++n;
        return n;
    };
    const int connections = count(QStringLiteral("event"), QStringLiteral("connected"));
    const int markers = count(QStringLiteral("data"), QString::fromLatin1(marker));
    QTcpSocket session;
    session.connectToHost(QHostAddress::LocalHost, quint16(sim.openPort()));
    QVERIFY2(session.waitForConnected(5000), qPrintable(session.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("event"), QStringLiteral("connected")) > connections, 5000);
    const qint64 said = QDateTime::currentMSecsSinceEpoch();
    session.write(marker);
    QVERIFY2(session.waitForBytesWritten(5000), qPrintable(session.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("data"), QString::fromLatin1(marker)) > markers, 5000);
    if (simStart) {
        qint64 logged = 0;
        for (const QJsonObject &o : sim.log())
            if (o.value(QStringLiteral("face")) == QLatin1String("open") &&
                o.value(QStringLiteral("data")) == QString::fromLatin1(marker))
                logged = qint64(o.value(QStringLiteral("t")).toDouble());
        *simStart = said - logged;
    }
}

// Waits until the simulator has logged every byte the program wrote on the serial line before it
// let go of it: a line of our own, written to the same line afterwards, follows them in the one
// stream the simulator reads, so once the simulator logged it nothing of the program's is still
// to come. "~" is a byte the program never sends. `face` is the part of the controller that has
// the line: its command protocol ("serial") or its boot loader ("boot").
inline void waitForEarlierSerialLines(const SimProcess &sim, const QString &face = QStringLiteral("serial"))
{
    const auto markers = [&sim, face] {
        int n = 0;
        for (const QJsonObject &o : sim.inputs(face))
            n += o.value(QStringLiteral("data")).toString().contains(QLatin1Char('~'));
        return n;
    };
    const int before = markers();
    const int fd = ::open(QFile::encodeName(sim.serial()).constData(), O_WRONLY | O_NOCTTY);
    QVERIFY2(fd >= 0, qPrintable(sim.serial()));
    const bool written = ::write(fd, "~\r", 2) == 2;
    ::close(fd);
    QVERIFY(written);
    QTRY_VERIFY_WITH_TIMEOUT(markers() > before, 5000);
}

// True when the text is text 82, followed by text 7320 on a line of its own when `stored`.
inline bool saysCancelled(const QString &text, bool stored)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return WizardTestSupport::isText(82, lines.first()) && lines.size() == (stored ? 2 : 1) &&
           (!stored || WizardTestSupport::isText(7320, lines.last()));
}

// True when the text is text 82 followed, on a line of its own, by the text of `warningId`.
inline bool saysCancelledWith(const QString &text, int warningId)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.size() == 2 && WizardTestSupport::isText(82, lines.first()) &&
           WizardTestSupport::isText(warningId, lines.last());
}

// True when the text is the text of `failureId` holding the failed put's text 5024, followed
// on a line of its own by the text saying that the file may have reached the controller (7330).
inline bool saysPutMayHaveArrived(const QString &text, int failureId)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.size() == 2 && WizardTestSupport::isText(failureId, lines.first()) &&
           lines.first().contains(QStringLiteral("5024")) && WizardTestSupport::isText(7330, lines.last());
}

// A put given up on once the whole file went out: the controller's window takes the whole of a
// file of kGiveUpPutBytes once the server has read its first two kilobytes or so (some 1.4 s at
// kGiveUpRate), and at a clock scale of kGiveUpScale the program's wait for the server (30 s
// nominal) passes while the server still works through the file (some five seconds).
inline constexpr double kGiveUpScale = 0.1;
inline constexpr qint64 kGiveUpPutBytes = 7800;
inline constexpr qint64 kGiveUpRate = 1500;

// The FTP reply that reports a put stored.
inline const QByteArray kStoredReply = QByteArrayLiteral("226 Transfer complete.");

// Starts the run (the wizard's Ethernet road set up, the FTP port pointed at `peer`) and presses
// Cancel the moment the peer gave the put's completion, before the program read it: the report is
// still read, so the box and the status line say text 82 and that the file reached the
// controller unchecked (7320), the wizard is back on its first page, and the FTP session ends
// after the put. Then waits until the simulator read every OPEN frame the program sent, for the
// caller's checks that no verification frame followed.
inline void cancelOnceStored(WizardFrame &w, TestSupport::HeldReplyFtpPeer &peer, const SimProcess &sim)
{
    using namespace WizardTestSupport;
    qputenv("ZEKV510_FTP_PORT", QByteArray::number(peer.port()));
    Trigger cancel([&] { return peer.dataEnded; },
                   [&] {
                       peer.sendFinalReply(kStoredReply);
                       w.clickCancel();
                   },
                   0);
    w.clickEnd();
    QVERIFY2(cancel.fired(), qPrintable(peer.commands.join(QLatin1Char(','))));
    QVERIFY2(MsgBox::shown().size() == 1 && saysCancelledWith(MsgBox::shown().back().text, 7320),
             qPrintable(shownTexts().join('\n')));
    QCOMPARE(w.DescriptionBox1[4]->text(), MsgBox::shown().back().text);
    QVERIFY(!gCancelTransfer);
    QCOMPARE(w.currentPage, qint16(0));
    QTRY_VERIFY_WITH_TIMEOUT(peer.sessionClosed, 5000);
    QVERIFY2(peer.commands.last().startsWith(QStringLiteral("STOR")), qPrintable(peer.commands.join(QLatin1Char(','))));
    waitForEarlierOpenFrames(sim);
}

// The outcome of a put stopped after the program handed its whole file over, while the server
// still worked through it: either the server's completion came within the bounded wait that
// follows the stop, the simulator stored the file, and the box and the status line say text 82
// and that the file reached the controller unchecked (7320); or the wait ran out and both say
// text 82 and that the file may have reached the controller (7330): the simulator then reports
// the put incomplete and keeps `previous`, or, when it was storing the file just as the wait
// ran out, holds the new file. Never a stored file beside text 82 alone, never a cut file said
// to have reached the controller, never both a stored and a cut file.
inline void checkLastSecondCut(const SimProcess &sim, const QString &name, const QByteArray &previous,
                               const QString &box, const QString &status)
{
    const QString stored = QDir(sim.home()).filePath(name);
    QTRY_VERIFY_WITH_TIMEOUT(ftpEvent(sim, QStringLiteral("incomplete"), name) ||
                                 ftpEvent(sim, QStringLiteral("stored"), name),
                             5000);
    const bool whole = ftpEvent(sim, QStringLiteral("stored"), name);
    QVERIFY(whole != ftpEvent(sim, QStringLiteral("incomplete"), name));
    QVERIFY2(saysCancelledWith(box, 7330) || (whole && saysCancelledWith(box, 7320)), qPrintable(box));
    QCOMPARE(status, box);
    if (whole)
        QVERIFY(TestSupport::readFile(stored) != previous);
    else
        QCOMPARE(TestSupport::readFile(stored), previous);
    QVERIFY(!QFile::exists(QDir(sim.home()).filePath(QLatin1Char('.') + name + QStringLiteral(".part"))));
}

// A Cancel early in a slowed put, while most of the file is still on this machine: the put is
// cut at once, the box and the status line say text 82 alone, the simulator reports the put
// incomplete and keeps `previous`; and the time from the click to the put's end at the
// simulator, printed for the record.
inline void checkEarlyCut(const SimProcess &sim, const QString &name, const QByteArray &previous,
                          const PutPress &press, const QString &box, const QString &status)
{
    QVERIFY2(saysCancelled(box, false), qPrintable(box));
    QCOMPARE(status, box);
    checkPutCut(sim, name, press.partBytes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(TestSupport::readFile(QDir(sim.home()).filePath(name)), previous);
    qint64 simStart = 0;
    waitForEarlierOpenFrames(sim, &simStart);
    for (const QJsonObject &o : sim.log())
        if (o.value(QStringLiteral("face")) == QLatin1String("ftp") &&
            o.value(QStringLiteral("event")) == QLatin1String("incomplete"))
            qInfo("click to the put's end at the simulator: %lld ms (%lld of %s's bytes had arrived)",
                  simStart + qint64(o.value(QStringLiteral("t")).toDouble()) - press.at,
                  qint64(o.value(QStringLiteral("bytes")).toDouble()), qPrintable(name));
}

} // namespace SimPutCut
