#pragma once
// What the boot-loader road tests against kv510-sim share: the service pack's flash maps, the
// simulator's log, the link under test and a Cancel pressed at a chosen moment of the road.
#include "LinkFixture.h"
#include "SimProcess.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/ModemProtocolUtility.h"
#include "configurator/project/ArchiveSupport.h"
#include "platform/base/AppError.h"
#include "platform/ui/MsgBox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

namespace ModemSim {

using namespace ModemProtocolUtility;

inline constexpr double kScale = 0.25;
inline constexpr int kPort = 4;

struct Area
{
    const char *name;
    const char *size;
    quint32 sizeBytes;
};
// Sizes of the four areas and, per flash map, where they lie: each map its own addresses, so
// the commands show which one was chosen, all inside the smallest board's 4 MB flash (the
// boot loader refuses areas outside the flash it has).
inline const Area kAreas[4] = {{"kernel", "0x20000", 0x20000},
                               {"kzweb_only", "262144", 0x40000},
                               {"kzweb_appl", "0x20000", 0x20000},
                               {"kzweb_appl_copy", "0x20000", 0x20000}};

inline quint32 areaOffset(int map, int area)
{
    return 0x50040000u + quint32(map) * 0x10000u + quint32(area) * 0x00100000u;
}

inline QString offsetText(int map, int area)
{
    return QStringLiteral("0x") + QString::number(areaOffset(map, area), 16);
}

inline QByteArray infoRel(const QString &systemSize = QString())
{
    QByteArray t =
        "[GENERAL]\r\nTYPE_UPGRADE=FULL\r\n[RAM]\r\noffset=0x100000\r\n[RAM_KZPXA]\r\noffset=0xA0100000\r\n";
    // The simulator's RAM starts at 0: the XScale address is read but a simulator-sized one
    // is used for its load area below.
    t.replace("0xA0100000", "0x200000");
    for (int map : {2, 4, 8}) {
        for (int a = 0; a < 4; ++a) {
            const QString size =
                a == 1 && !systemSize.isEmpty() ? systemSize : QString::fromLatin1(kAreas[a].size);
            t += "[" + QByteArray(kAreas[a].name) + "_MAP" + QByteArray::number(map) +
                 "]\r\nSIZE=" + size.toLatin1() + "\r\nOFFSET=" + offsetText(map, a).toLatin1() + "\r\n";
        }
    }
    return t;
}

inline QList<QJsonObject> simLog(const QString &path)
{
    QList<QJsonObject> out;
    for (const QByteArray &line : TestSupport::readFile(path).split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

// The lines the boot loader's console took, in order: its counted input (not a ctrl-C, a YMODEM
// block or bytes it dropped).
inline QStringList bootLinesIn(const QList<QJsonObject> &log)
{
    QStringList lines;
    for (const QJsonObject &o : log)
        if (o.value(QStringLiteral("face")) == QLatin1String("boot") &&
            o.value(QStringLiteral("dir")) == QLatin1String("in") && o.contains(QStringLiteral("n")))
            lines << o.value(QStringLiteral("data")).toString();
    return lines;
}

// From entry `from` on: every input the simulator logged (as "face:bytes") and the events that
// show the controller acting (a load, a flash write, a reset), in order.
// A line of our own on the simulator's serial line, written once the link let go of it: it follows
// every byte the link wrote in the one stream the simulator reads, so once the simulator logged
// it, nothing of the link's is still to come. "~" is a byte the link never sends.
inline bool writeMarker(const QString &serial)
{
    const int fd = ::open(QFile::encodeName(serial).constData(), O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "~\r", 2) == 2;
    ::close(fd);
    return written;
}

// The index of the first input line from `from` on that holds the marker; -1 while none does.
inline qsizetype markerLine(const QList<QJsonObject> &log, qsizetype from)
{
    for (qsizetype i = from; i < log.size(); ++i)
        if (log[i].value(QStringLiteral("dir")) == QLatin1String("in") &&
            log[i].value(QStringLiteral("data")).toString().contains(QLatin1Char('~')))
            return i;
    return -1;
}

inline QStringList inputsFrom(const QList<QJsonObject> &log, qsizetype from)
{
    QStringList out;
    for (qsizetype i = from; i < log.size(); ++i) {
        const QJsonObject &o = log[i];
        if (o.value(QStringLiteral("dir")) == QLatin1String("in"))
            out << o.value(QStringLiteral("face")).toString() + QLatin1Char(':') +
                       o.value(QStringLiteral("data")).toString();
        for (const char *e : {"ymodem-header", "ymodem-end", "flash-write", "reset-button"})
            if (o.value(QStringLiteral("event")) == QLatin1String(e))
                out << QLatin1String(e);
    }
    return out;
}

inline bool isEvent(const QJsonObject &o, const char *name)
{
    return o.value(QStringLiteral("event")) == QLatin1String(name);
}

inline bool isBootIn(const QJsonObject &o)
{
    return o.value(QStringLiteral("face")) == QLatin1String("boot") &&
           o.value(QStringLiteral("dir")) == QLatin1String("in");
}

// From entry `from` on, the boot loader got "reset" and the controller then came up in its
// firmware.
inline bool restartedByReset(const QList<QJsonObject> &log, qsizetype from)
{
    bool reset = false;
    for (qsizetype i = from; i < log.size(); ++i) {
        if (isBootIn(log[i]) && log[i].value(QStringLiteral("data")) == QLatin1String("reset"))
            reset = true;
        else if (reset && isEvent(log[i], "system-up"))
            return true;
    }
    return false;
}

// Presses Cancel (sets the flag, all the wizard's button does) when a moment of the road has come,
// and remembers how much of the simulator's log existed at the press. The moment is seen from a
// timer that runs while the link pumps events, by the time since the start, by what the
// simulator logged, or by a status text (then the press is a click queued just after the text,
// seen by the next write's check).
class CancelPress : public QObject
{
public:
    enum class Kind { AfterMs, LogLine, StatusText };
    CancelPress(const QString &logPath, Kind kind, const QString &what)
        : m_logPath(logPath), m_kind(kind), m_what(what)
    {
        m_clock.start();
        m_poll.setInterval(1);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        if (kind != Kind::StatusText)
            m_poll.start();
    }
    // The status box of the road: passes the texts on and presses after the chosen one.
    class Status : public RecordingStatus
    {
    public:
        explicit Status(CancelPress &press) : m_press(press) {}
        void setText(const QString &text) override
        {
            RecordingStatus::setText(text);
            if (m_press.m_kind == Kind::StatusText && text == m_press.m_what && m_press.m_pressedAt < 0)
                QTimer::singleShot(0, &m_press, [p = &m_press] { p->press(); });
        }

    private:
        CancelPress &m_press;
    };
    qsizetype pressedAt() const { return m_pressedAt; }

private:
    void press()
    {
        if (m_pressedAt >= 0)
            return;
        m_poll.stop();
        m_pressedAt = simLog(m_logPath).size();
        gCancelTransfer = true;
    }
    void poll()
    {
        if (m_kind == Kind::AfterMs) {
            if (m_clock.elapsed() >= m_what.toInt())
                press();
            return;
        }
        // "prefix" matches the first boot-loader line that starts with it, "event:name" an
        // event, "read:a|b|..." the program's own log once it holds a, then b after it, and so on
        // (the simulator logs its output before the program has read it).
        if (m_what.startsWith(QLatin1String("read:"))) {
            const QByteArray text = logText();
            qsizetype at = 0;
            for (const QString &piece : m_what.mid(5).split(QLatin1Char('|'))) {
                at = text.indexOf(piece.toLatin1(), at);
                if (at < 0)
                    return;
            }
            press();
            return;
        }
        const QList<QJsonObject> log = simLog(m_logPath);
        for (const QJsonObject &o : log) {
            const QString data = o.value(QStringLiteral("data")).toString();
            if (m_what.startsWith(QLatin1String("event:"))) {
                if (isEvent(o, qPrintable(m_what.mid(6))))
                    return press();
            } else if (o.value(QStringLiteral("dir")) == QLatin1String("in") && data.startsWith(m_what)) {
                return press();
            }
        }
    }

    QString m_logPath;
    Kind m_kind;
    QString m_what;
    QElapsedTimer m_clock;
    QTimer m_poll;
    qsizetype m_pressedAt = -1;
};

struct ModemLink
{
    ModemLink()
    {
        manager.setComm(&control);
        manager.setTransferEvent([](qint32 s) { updateXferStatus(s); });
    }
    // The number of the error a full update ended with; 0 when it ended without one.
    int fullUpdateError(IStatusDisplay *status, qint16 port)
    {
        try {
            updateFRWFull(manager, status, port, false);
        } catch (const AppError &e) {
            return e.number();
        }
        return 0;
    }
    SerialControl control;
    ModemManager manager;
};

// The four images of a service pack (zImage, zImage_KZPXA, kzweb_only.gz, kzweb_app.img), made
// once per test program, written with a description into the "tmpFW" working folder.
struct ServicePack
{
    ServicePack()
        : images{TestSupport::randomBytes(70001, 1), TestSupport::randomBytes(90002, 2),
                 TestSupport::randomBytes(330003, 3), TestSupport::randomBytes(65004, 4)}
    {
    }
    void write(const QByteArray &info) const
    {
        ArchiveSupport::createWorkFolder(QStringLiteral("tmpFW"));
        const QString dir = ArchiveSupport::workFolder(QStringLiteral("tmpFW"));
        QVERIFY(TestSupport::writeFile(dir + QStringLiteral("/Info_Rel.TXT"), info));
        const char *names[4] = {"zImage", "zImage_KZPXA", "kzweb_only.gz", "kzweb_app.img"};
        for (int i = 0; i < 4; ++i)
            QVERIFY(TestSupport::writeFile(dir + QLatin1Char('/') + QLatin1String(names[i]), images[i]));
    }
    QByteArray images[4];
};

// What every test program of the road starts from: a data folder of its own and the service
// pack; once per program the road's clock and answered message boxes, and before each test a
// link as at the program's start, no port but the simulator's and the service pack in place.
class ModemSimTest : public QObject
{
    Q_OBJECT

protected:
    TestSupport::TempHome m_home;
    ServicePack m_pack;

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(KV_BIN_DIR "/kv510-sim")))
            QSKIP("kv510-sim is not built");
        startLinkTests(m_home.path());
        Clock::setScale(kScale);
        MsgBox::setTestMode(true);
    }

    void init()
    {
        resetLinkTest();
        MsgBox::clearShown();
        for (int n = 1; n <= 8; ++n)
            mapPort(n, QStringLiteral("/nonexistent/ttyKV%1").arg(n));
        m_pack.write(infoRel());
    }
};

} // namespace ModemSim
