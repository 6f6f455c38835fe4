// The boot-loader road end to end against the controller simulator kv510-sim: detection of
// both boards, the flash map chosen by the banner, the full update and its failures.
#include "LinkFixture.h"
#include "SimProcess.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/ModemProtocolUtility.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/kztool/KzTool.h"
#include "platform/ui/MsgBox.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>

using namespace ModemProtocolUtility;

namespace {

constexpr double kScale = 0.25;
constexpr int kPort = 4;

struct Area
{
    const char *name;
    const char *size;
    quint32 sizeBytes;
};
// Sizes of the four areas and, per flash map, where they lie: each map its own addresses, so
// the commands show which one was chosen, all inside the smallest board's 4 MB flash (the
// boot loader refuses areas outside the flash it has).
const Area kAreas[4] = {{"kernel", "0x20000", 0x20000},
                        {"kzweb_only", "262144", 0x40000},
                        {"kzweb_appl", "0x20000", 0x20000},
                        {"kzweb_appl_copy", "0x20000", 0x20000}};

quint32 areaOffset(int map, int area)
{
    return 0x50040000u + quint32(map) * 0x10000u + quint32(area) * 0x00100000u;
}

QString offsetText(int map, int area)
{
    return QStringLiteral("0x") + QString::number(areaOffset(map, area), 16);
}

QByteArray infoRel(const QString &systemSize = QString())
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

QList<QJsonObject> simLog(const QString &path)
{
    QList<QJsonObject> out;
    for (const QByteArray &line : TestSupport::readFile(path).split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

QStringList bootLinesIn(const QList<QJsonObject> &log)
{
    QStringList lines;
    for (const QJsonObject &o : log)
        if (o.value(QStringLiteral("face")) == QLatin1String("boot") &&
            o.value(QStringLiteral("dir")) == QLatin1String("in"))
            lines << o.value(QStringLiteral("data")).toString();
    return lines;
}

bool isEvent(const QJsonObject &o, const char *name)
{
    return o.value(QStringLiteral("event")) == QLatin1String(name);
}

bool isBootIn(const QJsonObject &o)
{
    return o.value(QStringLiteral("face")) == QLatin1String("boot") &&
           o.value(QStringLiteral("dir")) == QLatin1String("in");
}

// From entry `from` on, the boot loader got "reset" and the controller then came up in its
// firmware.
bool restartedByReset(const QList<QJsonObject> &log, qsizetype from)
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
    SerialControl control;
    ModemManager manager;
};

} // namespace

class TstModemSim : public QObject
{
    Q_OBJECT
    TestSupport::TempHome m_home;
    QByteArray m_images[4]; // zImage, zImage_KZPXA, kzweb_only.gz, kzweb_app.img

    void writeServicePack(const QByteArray &info)
    {
        ArchiveSupport::createWorkFolder(QStringLiteral("tmpFW"));
        const QString dir = ArchiveSupport::workFolder(QStringLiteral("tmpFW"));
        QVERIFY(TestSupport::writeFile(dir + QStringLiteral("/Info_Rel.TXT"), info));
        const char *names[4] = {"zImage", "zImage_KZPXA", "kzweb_only.gz", "kzweb_app.img"};
        for (int i = 0; i < 4; ++i)
            QVERIFY(TestSupport::writeFile(dir + QLatin1Char('/') + QLatin1String(names[i]), m_images[i]));
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(KV_BIN_DIR "/kv510-sim")))
            QSKIP("kv510-sim is not built");
        startLinkTests(m_home.path());
        Clock::setScale(kScale);
        MsgBox::setTestMode(true);
        m_images[0] = TestSupport::randomBytes(70001, 1);
        m_images[1] = TestSupport::randomBytes(90002, 2);
        m_images[2] = TestSupport::randomBytes(330003, 3);
        m_images[3] = TestSupport::randomBytes(65004, 4);
    }

    void init()
    {
        resetLinkTest();
        MsgBox::clearShown();
        for (int n = 1; n <= 8; ++n)
            mapPort(n, QStringLiteral("/nonexistent/ttyKV%1").arg(n));
        writeServicePack(infoRel());
    }

    // The banner selects the flash map; the whole update leaves every flash area holding its
    // image, with the exact commands of that map.
    void fullUpdate_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("cpu");
        QTest::newRow("StrongARM, 32 blocks")
            << QStringList{QStringLiteral("--flash-blocks"), QStringLiteral("32")} << 2 << 0;
        QTest::newRow("StrongARM, 64 blocks")
            << QStringList{QStringLiteral("--flash-blocks"), QStringLiteral("64")} << 4 << 0;
        QTest::newRow("XScale") << QStringList{QStringLiteral("--board"), QStringLiteral("pxa255")} << 8 << 1;
    }
    void fullUpdate()
    {
        QFETCH(QStringList, args);
        QFETCH(int, map);
        QFETCH(int, cpu);
        const QString logPath = m_home.file(QStringLiteral("sim-%1.log").arg(map));
        Simulator sim(args + QStringList{QStringLiteral("--boot-seconds"), QStringLiteral("2"),
                                         QStringLiteral("--log"), logPath},
                      kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        RecordingStatus status;
        try {
            QVERIFY(updateFRWFull(link.manager, &status, kPort, false));
        } catch (const AppError &e) {
            QFAIL(qPrintable(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description())));
        }
        QCOMPARE(state().cpuType, cpu);
        QCOMPARE(state().numberOfBlocks, map);
        QVERIFY(!link.manager.isConnected());
        QCOMPARE(status.last(), QStringLiteral("procedura aggiornamento firmware correttamente completata"));
        QVERIFY(MsgBox::shown().empty());

        const QString ram = cpu == 1 ? QStringLiteral("0x200000") : QStringLiteral("0x100000");
        // The update ends as soon as the reset is sent; the simulator logs it when it reads it.
        QTRY_VERIFY_WITH_TIMEOUT(bootLinesIn(simLog(logPath)).contains(QStringLiteral("reset")), 5000);
        const QStringList lines = bootLinesIn(simLog(logPath));
        QStringList expected{QStringLiteral("alias MACHINE "),
                             QStringLiteral("mfill -b %1 -l 0x300000 -p 0xff -1").arg(ram)};
        for (int a = 0; a < 4; ++a)
            expected << QStringLiteral("fis erase -f %1 -l %2 ")
                            .arg(offsetText(map, a), QLatin1String(kAreas[a].size));
        const QByteArray files[3] = {m_images[cpu], m_images[2], m_images[3]};
        const QString loads[3] = {cpu == 1 ? QStringLiteral("zImage_KZPXA") : QStringLiteral("zImage"),
                                  QStringLiteral("kzweb_only"), QStringLiteral("kzweb_app.img")};
        for (int step = 0; step < 3; ++step) {
            // The line after the load ends the receive: the console takes it as no command.
            expected << QString() << QStringLiteral("load -m ymodem %1 -r -b %2").arg(loads[step], ram);
            expected << QStringLiteral("cksum -b %1 -l 0x%2")
                            .arg(ram, QString::number(files[step].size(), 16).toUpper());
            for (int a : step < 2 ? QList<int>{step} : QList<int>{2, 3})
                // The answer to "(y/n)" reaches the console only with its CR.
                expected << QStringLiteral("fis write -b %1 -l %2 -f %3 ")
                                .arg(ram, QLatin1String(kAreas[a].size), offsetText(map, a))
                         << QStringLiteral("y") << QString();
        }
        expected << QStringLiteral("reset");
        // What the console got after the break-in ("FIS LIST" and any retry before it).
        const qsizetype from = lines.indexOf(QStringLiteral("alias MACHINE "));
        QVERIFY(from > 0);
        // Empty lines (prompt requests, the end of a receive) come and go with timing.
        QStringList commands = lines.mid(from);
        commands.removeAll(QString());
        expected.removeAll(QString());
        QCOMPARE(commands, expected);

        QHash<QString, qint64> written;
        for (const QJsonObject &o : simLog(logPath))
            if (o.value(QStringLiteral("event")) == QLatin1String("flash-write"))
                written.insert(o.value(QStringLiteral("flash")).toString(),
                               qint64(o.value(QStringLiteral("cksum")).toDouble()));
        QCOMPARE(written.size(), 4);
        // Each load lands on the same RAM, filled once: an image shorter than its area is
        // followed there by what the earlier loads left.
        QByteArray ramImage(0x300000, char(0xFF));
        for (int step = 0; step < 3; ++step) {
            ramImage.replace(0, files[step].size(), files[step]);
            for (int a : step < 2 ? QList<int>{step} : QList<int>{2, 3}) {
                const QString at =
                    QStringLiteral("0x") +
                    QString::number(areaOffset(map, a), 16).rightJustified(8, QLatin1Char('0'));
                QCOMPARE(written.value(at, -1),
                         qint64(KzTool::posixCksum(ramImage.left(kAreas[a].sizeBytes))));
                QCOMPARE(ramImage.left(files[step].size()), files[step]);
            }
        }
    }

    // Failures end with the numbers the installer's wizard shows, the link closed.
    void updateFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<int>("error");
        const QStringList none;
        QTest::newRow("checksum differs")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("bad-checksum")} << infoRel() << 29;
        // The system area is written in two marks; its file needs at least three.
        QTest::newRow("too few marks") << none << infoRel(QStringLiteral("0x20000")) << 31;
        QTest::newRow("no prompt after the alias query")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("silent-at=4")} << infoRel() << 23;
        QTest::newRow("no prompt after the fill")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("silent-at=5")} << infoRel() << 13;
        QTest::newRow("no prompt after the kernel erase")
            << QStringList{QStringLiteral("--fault"), QStringLiteral("silent-at=6")} << infoRel() << 14;
        QTest::newRow("another model")
            << QStringList{QStringLiteral("--model"), QStringLiteral("KV999")} << infoRel() << 12;
        QByteArray hostile = infoRel();
        hostile.replace("SIZE=0x20000\r\nOFFSET=0x50080000", "SIZE=0x20000; reset\r\nOFFSET=0x50080000");
        QTest::newRow("size that is not a number") << none << hostile << 21;
        QTest::newRow("no flash map") << none << QByteArray("[RAM]\r\noffset=0x100000\r\n") << 21;
    }
    void updateFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, info);
        QFETCH(int, error);
        writeServicePack(info);
        const QString logPath = m_home.file(QStringLiteral("sim-fail.log"));
        QFile::remove(logPath);
        Simulator sim(args + QStringList{QStringLiteral("--boot-seconds"), QStringLiteral("2"),
                                         QStringLiteral("--log"), logPath},
                      kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        RecordingStatus status;
        try {
            updateFRWFull(link.manager, &status, kPort, false);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
        }
        QVERIFY(!link.manager.isConnected());
        const QStringList lines = bootLinesIn(simLog(logPath));
        if (error == 12 || error == 21) {
            // Nothing was erased or written.
            for (const QString &l : lines)
                QVERIFY2(!l.startsWith(QLatin1String("mfill")) && !l.startsWith(QLatin1String("fis erase")),
                         qPrintable(l));
            // The controller, halted at its prompt with its firmware whole, is restarted into it.
            QVERIFY(!state().flashErased);
            QTRY_VERIFY_WITH_TIMEOUT(restartedByReset(simLog(logPath), 0), 10000);
            QCOMPARE(bootLinesIn(simLog(logPath)).last(), QStringLiteral("reset"));
        } else if (state().flashErased) {
            // An erased flash is left as it is: a restart would find no firmware.
            QVERIFY(!lines.contains(QStringLiteral("reset")));
        }
    }

    // A description file without a RAM address: a service pack below version 3 loads at the
    // default address 0x100000 and completes; one of version 3 stops with error 21 (text 5008)
    // before anything is erased.
    void defaultRamAddress_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("error"); // 0: completes
        QTest::newRow("service pack 2.7.0") << QStringLiteral("2.7.0") << 0;
        QTest::newRow("service pack 3.0.0") << QStringLiteral("3.0.0") << 21;
    }
    void defaultRamAddress()
    {
        QFETCH(QString, version);
        QFETCH(int, error);
        QByteArray info = infoRel();
        info.replace("[RAM]\r\noffset=0x100000\r\n", "[RAM]\r\n");
        QVERIFY(!info.contains("offset=0x100000"));
        writeServicePack(info);
        setFirmwareVersionSP(version);
        const QString logPath = m_home.file(QStringLiteral("sim-ram.log"));
        QFile::remove(logPath);
        Simulator sim(
            {QStringLiteral("--boot-seconds"), QStringLiteral("2"), QStringLiteral("--log"), logPath},
            kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        RecordingStatus status;
        int raised = 0;
        QString description;
        try {
            QVERIFY(updateFRWFull(link.manager, &status, kPort, false));
        } catch (const AppError &e) {
            raised = e.number();
            description = e.description();
        }
        QCOMPARE(raised, error);
        QVERIFY(!link.manager.isConnected());
        const QStringList lines = bootLinesIn(simLog(logPath));
        if (error == 0) {
            QCOMPARE(state().ramOffset, QStringLiteral("0x100000"));
            QVERIFY(lines.contains(QStringLiteral("mfill -b 0x100000 -l 0x300000 -p 0xff -1")));
            QVERIFY(lines.contains(QStringLiteral("load -m ymodem zImage -r -b 0x100000")));
        } else {
            QCOMPARE(description, QStringLiteral("File di descrizione della service pack non valido"));
            for (const QString &l : lines)
                QVERIFY2(!l.startsWith(QLatin1String("mfill")) && !l.startsWith(QLatin1String("fis erase")),
                         qPrintable(l));
        }
    }

    // Cancel at each moment of the road up to the first image's send: from the press on, nothing
    // more reaches the controller, except the restart of a controller halted at its boot-loader
    // prompt before anything was erased. The error is the one of the step the cancel stopped.
    void cancelOnTheRoad_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<bool>("restarted");
        const auto k = [](CancelPress::Kind v) { return int(v); };
        QTest::newRow("0.6 s into the search")
            << k(CancelPress::Kind::AfterMs) << QStringLiteral("600") << QList<int>{181} << false;
        QTest::newRow("after the first ctrl-C")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("\x03") << QList<int>{181} << true;
        QTest::newRow("at the prompt before the alias query")
            << k(CancelPress::Kind::StatusText) << QStringLiteral("Dispositivo individuato . . .")
            << QList<int>{23} << true;
        // The fill's prompt was read: the pause before the first erase runs.
        QTest::newRow("after the fill, before the first erase")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("read:command to send: mfill|RX -> ")
            << QList<int>{14} << true;
        QTest::newRow("in the pause after (y/n)")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("read:RX -> |(y/n)") << QList<int>{31}
            << false;
        // The prompt that follows the erases was read: the pause before the load runs.
        QTest::newRow("before the load command")
            << k(CancelPress::Kind::LogLine)
            << QStringLiteral("read:command to send: fis erase|command to send: <CR>\r\n|RX -> ")
            << QList<int>{24} << false;
        QTest::newRow("before the YMODEM start")
            << k(CancelPress::Kind::LogLine) << QStringLiteral("event:ymodem-start") << QList<int>{26}
            << false;
    }
    void cancelOnTheRoad()
    {
        QFETCH(int, kind);
        QFETCH(QString, what);
        QFETCH(QList<int>, errors);
        QFETCH(bool, restarted);
        const QString logPath = m_home.file(QStringLiteral("sim-cancel.log"));
        QFile::remove(logPath);
        Simulator sim(
            {QStringLiteral("--boot-seconds"), QStringLiteral("2"), QStringLiteral("--log"), logPath},
            kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        CancelPress cancel(logPath, CancelPress::Kind(kind), what);
        CancelPress::Status status(cancel);
        int raised = 0;
        try {
            updateFRWFull(link.manager, &status, kPort, false);
        } catch (const AppError &e) {
            raised = e.number();
        }
        QVERIFY2(errors.contains(raised), qPrintable(QString::number(raised)));
        QVERIFY(cancel.pressedAt() >= 0);
        QVERIFY(!link.manager.isConnected());
        // The flash counts as erased exactly when an erase reached the controller.
        bool erased = false;
        for (const QString &l : bootLinesIn(simLog(logPath)))
            erased = erased || l.startsWith(QLatin1String("fis erase"));
        QCOMPARE(state().flashErased, erased);
        QCOMPARE(erased, !restarted && what != QLatin1String("600") && what != QLatin1String("\x03"));
        // A restarted controller boots into its firmware; the others are left alone.
        if (restarted)
            QTRY_VERIFY_WITH_TIMEOUT(restartedByReset(simLog(logPath), cancel.pressedAt()), 10000);
        else
            QTest::qWait(int(Clock::scaled(1000)));
        const QList<QJsonObject> log = simLog(logPath);
        QStringList after;
        for (qsizetype i = cancel.pressedAt(); i < log.size(); ++i) {
            const QJsonObject &o = log[i];
            if (o.value(QStringLiteral("dir")) == QLatin1String("in"))
                after << o.value(QStringLiteral("face")).toString() + QLatin1Char(':') +
                             o.value(QStringLiteral("data")).toString();
            for (const char *e : {"ymodem-header", "ymodem-end", "flash-write", "reset-button"})
                if (isEvent(o, e))
                    after << QLatin1String(e);
        }
        QCOMPARE(after, restarted ? QStringList{QStringLiteral("boot:reset")} : QStringList());
    }

    // A controller that never shows its boot loader: three reboots, then the request for a
    // manual reset, a second search, and error 181.
    void noBootLoader()
    {
        Simulator sim({QStringLiteral("--fault"), QStringLiteral("silent-at=1")}, kScale);
        QVERIFY(!sim.serial().isEmpty());
        mapPort(kPort, sim.serial());
        ModemLink link;
        try {
            updateFRWFull(link.manager, nullptr, kPort, false);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 181);
        }
        // Each attempt costs 20 seconds of the 30-second search; never more than three.
        QVERIFY(state().rebootAttempts >= 1 && state().rebootAttempts <= 3);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QVERIFY(MsgBox::shown().front().text.endsWith(QStringLiteral("COM4")));
        QVERIFY(!link.manager.isConnected());
    }
};

QTEST_MAIN(TstModemSim)
#include "tst_modemsim.moc"
