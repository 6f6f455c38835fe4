// The firmware-update wizard's roads end to end against the controller simulator kv510-sim:
// incremental over the serial cable and over Ethernet, and the full update through the boot
// loader of a controller below major version 3, with its configuration kept around it.
#include "SimHarness.h"
#include "SimPutCut.h"
#include "WizardTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/core/MessageBoxTimeout.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/devicelink/ModemProtocolUtility.h"
#include "configurator/project/ConfArchive.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/ServicePack.h"
#include "configurator/project/VersionStore.h"
#include "configurator/wizards/frmUpdFw.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/HeldReplyFtpPeer.h"
#include "platform/testsupport/PtyPeer.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace SimPutCut;
using namespace WizardTestSupport;

namespace {

constexpr int kPort = 6;

// True when a file under the folder holds exactly these bytes.
bool holdsFile(const QString &folder, const QByteArray &bytes)
{
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (TestSupport::readFile(it.next()) == bytes)
            return true;
    return false;
}

// The release description of a full service pack: the flash areas of each map, sized for the
// small images below, inside the smallest board's flash, each map at its own addresses.
QByteArray fullRelease()
{
    QByteArray t =
        "[GENERAL]\r\nTYPE_UPGRADE=FULL\r\n[RAM]\r\noffset=0x100000\r\n[RAM_KZPXA]\r\noffset=0x200000\r\n";
    const char *areas[4] = {"kernel", "kzweb_only", "kzweb_appl", "kzweb_appl_copy"};
    for (int map : {2, 4, 8})
        for (int a = 0; a < 4; ++a)
            t += "[" + QByteArray(areas[a]) + "_MAP" + QByteArray::number(map) +
                 "]\r\nSIZE=0x20000\r\nOFFSET=0x" +
                 QByteArray::number(0x50040000u + quint32(map) * 0x10000u + quint32(a) * 0x00100000u, 16) +
                 "\r\n";
    return t;
}

// Everything the PC sent the simulator so far, on every face.
int framesIn(const SimProcess &sim)
{
    int n = 0;
    for (const QJsonObject &o : sim.log())
        n += o.value(QStringLiteral("dir")) == QLatin1String("in");
    return n;
}

// True when the PC sent the simulator a frame of this face that starts with the head.
bool sentFrame(const SimProcess &sim, const QString &face, const QString &head)
{
    for (const QString &f : sim.frames(face, QStringLiteral("in")))
        if (f.startsWith(head))
            return true;
    return false;
}

// The simulator's events of one face and name, in order.
QList<QJsonObject> simEvents(const SimProcess &sim, const QString &face, const QString &name)
{
    QList<QJsonObject> out;
    for (const QJsonObject &o : sim.log())
        if (o.value(QStringLiteral("face")) == face && o.value(QStringLiteral("event")) == name)
            out << o;
    return out;
}

// The transfer page's status after a run the installer stopped says what the box says.
bool statusSaysCancelled(const frmUpdFw &w)
{
    return isText(82, w.DescriptionBox1[4]->text());
}

// After a run that failed without the installer stopping it, the transfer page's status shows
// the failing step's own text (this id), never text 82.
bool statusSaysFailure(const frmUpdFw &w, int id)
{
    return isText(id, w.DescriptionBox1[4]->text());
}

// The text of this id, then on a line of its own the one saying the device's firmware is erased.
bool saysErased(const QString &text, int id)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.size() == 2 && isText(id, lines.first()) && isText(7310, lines.last());
}

// The three ways an installer stops a run.
enum class Stop { Button, Escape, CloseBox };

void pressStop(frmUpdFw &w, Stop how)
{
    switch (how) {
    case Stop::Button:
        w.CancelButton->click();
        break;
    case Stop::Escape:
        QTest::keyClick(&w, Qt::Key_Escape);
        break;
    case Stop::CloseBox:
        w.close();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Stop)

class TestFirmwareSim : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSupport::TempHome> m_home;

    void writeServicePack(const QByteArray &release, const QStringList &files)
    {
        createTmpFolder(QStringLiteral("tmpFW"));
        const QString info = workFile(QStringLiteral("tmpFW"), QStringLiteral("Info_Rel.TXT"));
        QVERIFY(TestSupport::writeFile(info, release));
        QVERIFY(readUpgradeType(info));
        for (int i = 0; i < files.size(); ++i)
            QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("tmpFW"), files[i]),
                                           TestSupport::randomBytes(6000 + 1000 * i, i + 1)));
    }

    // The address page filled for the simulator's OPEN and FTP ports; Start is next.
    void startEthernetRun(frmUpdFw &w, const SimProcess &sim)
    {
        qputenv("ZEKV510_OPEN_PORT", QByteArray::number(sim.openPort()));
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(sim.ftpPort()));
        w.showModeless();
        w.modeOpt[0]->click();
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(1));
        const QStringList parts{"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            w.ipText[i]->setText(parts[i]);
        w.pwdText->setText(QStringLiteral("12345"));
    }

    void chooseSerialPort(frmUpdFw &w, const SimProcess &sim)
    {
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim.serial().toLocal8Bit());
        w.cmbPort->setCurrentIndex(kPort - 1);
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(KV_BIN_DIR "/kv510-sim")))
            QSKIP("kv510-sim is not built");
        gTextIdMode = true;
        MsgBox::setTestMode(true);
        // The wait indicator and the project upgrade's warnings reach the wizard as in the program.
        registerUpdateWizardAccess();
    }

    void init()
    {
        Clock::setScale(0.25);
        m_home = std::make_unique<TestSupport::TempHome>();
        gCancelTransfer = false;
        gNoCheck = false;
        MsgBox::clearShown();
        pointComPortsAt();
        setFirmwareVersionFw(QString());
        setKernelVersionSP(QStringLiteral("2.4.19"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.9"));
        setEtlinuxVersionSP(QStringLiteral("1.0.0"));
    }

    void cleanup()
    {
        frmUpdFw &w = frmUpdFw::instance();
        w.setParent(nullptr);
        if (w.isVisible())
            w.clickCancel();
        gProjectXml.reset();
        m_home.reset();
    }

    // Incremental over the serial cable: the package reaches the controller, the progress bar
    // moves, the result page follows; "Fine" empties "tmpFW" and closes the wizard.
    void incrementalSerial()
    {
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        const QByteArray package =
            TestSupport::readFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")));
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        QCOMPARE(w.currentPage, qint16(0));
        int moves = 0;
        QObject context;
        connect(w.ProgressBarXP, &QProgressBar::valueChanged, &context, [&](int v) { moves += v > 0; });
        w.modeOpt[1]->click();
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(2));
        chooseSerialPort(w, sim);
        w.clickEnd();
        QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QVERIFY(moves > 0);
        QVERIFY(holdsFile(sim.home(), package));
        QVERIFY(commitMarkCleared());
        w.clickEnd();
        QVERIFY(!w.isVisible());
        QVERIFY(!QFile::exists(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip"))));
    }

    // Incremental over Ethernet: the package goes by FTP under OPEN control.
    void incrementalEthernet()
    {
        Clock::setScale(0.2);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        const QByteArray package =
            TestSupport::readFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")));
        SimProcess sim({QStringLiteral("--no-serial")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        w.clickEnd();
        QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QVERIFY(holdsFile(sim.home(), package));
        QVERIFY(commitMarkCleared());
    }

    // Two Ethernet runs in one session, the second against a controller whose OPEN password is
    // another one, from the result page of the first or from a new opening: the password box is
    // on the address page again, the controller accepts the password typed there (it refuses
    // any other), and the update succeeds.
    void secondEthernetRunTakesItsPassword_data()
    {
        QTest::addColumn<bool>("reopened");
        QTest::newRow("back from the result page") << false;
        QTest::newRow("a new opening") << true;
    }

    void secondEthernetRunTakesItsPassword()
    {
        QFETCH(bool, reopened);
        Clock::setScale(0.2);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        const QByteArray release = "[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n";
        writeServicePack(release, {QStringLiteral("kzweb_app.zip")});
        frmUpdFw &w = frmUpdFw::instance();
        {
            SimProcess first({QStringLiteral("--no-serial")});
            QVERIFY2(first.isReady(), qPrintable(first.error()));
            startEthernetRun(w, first);
            w.clickEnd();
            QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
            QCOMPARE(w.currentPage, qint16(5));
        }
        SimProcess second(
            {QStringLiteral("--no-serial"), QStringLiteral("--password"), QStringLiteral("54321")});
        QVERIFY2(second.isReady(), qPrintable(second.error()));
        qputenv("ZEKV510_OPEN_PORT", QByteArray::number(second.openPort()));
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(second.ftpPort()));
        if (reopened) {
            w.clickEnd(); // "Fine": the wizard closes and the service pack is gone
            QVERIFY(!w.isVisible());
            writeServicePack(release, {QStringLiteral("kzweb_app.zip")});
            w.showModeless();
            w.clickNext();
        } else {
            w.clickBack();
        }
        QCOMPARE(w.currentPage, qint16(1));
        QVERIFY(w.pwdText->isVisible());
        QVERIFY(w.lblAddress[1]->isVisible());
        QCOMPARE(w.ipText[0]->text() + w.ipText[3]->text(), QStringLiteral("1271"));
        w.pwdText->setFocus();
        w.pwdText->selectAll();
        QTest::keyClicks(w.pwdText, QStringLiteral("54321"));
        const QByteArray package =
            TestSupport::readFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")));
        MsgBox::clearShown();
        w.clickEnd();
        QVERIFY2(shown(4076) && !shown(4080), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        const QList<QJsonObject> logins =
            simEvents(second, QStringLiteral("open"), QStringLiteral("authentication"));
        QCOMPARE(logins.size(), 1);
        QVERIFY(logins.first().value(QStringLiteral("ok")).toBool());
        QVERIFY(holdsFile(second.home(), package));
        QVERIFY(commitMarkCleared());
    }

    // Cancel around the result request of the serial incremental road. Pressed in the pause
    // after the package, the request never goes out: text 82, and the simulator heard nothing
    // after the package. Once the request went out the controller checks and installs the
    // package: the press does nothing, its verdict is shown and acknowledged.
    void incrementalSerialCancelAroundResultRequest_data()
    {
        QTest::addColumn<bool>("afterRequest");
        QTest::addColumn<Stop>("how");
        QTest::newRow("Cancel in the pause after the package") << false << Stop::Button;
        QTest::newRow("Cancel after the result request") << true << Stop::Button;
        QTest::newRow("Escape after the result request") << true << Stop::Escape;
        QTest::newRow("close box after the result request") << true << Stop::CloseBox;
    }

    void incrementalSerialCancelAroundResultRequest()
    {
        QFETCH(bool, afterRequest);
        QFETCH(Stop, how);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        const QByteArray package =
            TestSupport::readFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")));
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        w.modeOpt[1]->click();
        w.clickNext();
        chooseSerialPort(w, sim);
        const QString header = QStringLiteral(":50*");
        // The bar of an earlier run must not pass for this run's package.
        w.ProgressBarXP->reset();
        Trigger cancel(
            [&] {
                if (afterRequest)
                    return sentFrame(sim, QStringLiteral("serial"), header);
                // The whole package is out: the next thing the run does is the pause after it.
                QProgressBar *bar = w.ProgressBarXP;
                return w.statusBoxText().startsWith(QStringLiteral("4044")) && bar->maximum() > 0 &&
                       bar->value() == bar->maximum();
            },
            [&] { pressStop(w, how); });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY(!gCancelTransfer);
        if (afterRequest) {
            QVERIFY2(shown(4076) && !shown(82) && !shown(4080), qPrintable(shownTexts().join('\n')));
            QCOMPARE(w.currentPage, qint16(5));
            const QList<QJsonObject> verdicts =
                simEvents(sim, QStringLiteral("serial"), QStringLiteral("file-received"));
            QCOMPARE(verdicts.size(), 1);
            QCOMPARE(verdicts.first().value(QStringLiteral("verdict")).toString(), QStringLiteral("ok"));
            QVERIFY(holdsFile(sim.home(), package));
            QVERIFY(commitMarkCleared());
            // The verdict is acknowledged after the request, as on a run nobody interrupted.
            QTRY_VERIFY_WITH_TIMEOUT(sim.frames(QStringLiteral("serial"), QStringLiteral("in")).last() ==
                                         QLatin1String(":)"),
                                     5000);
            return;
        }
        QVERIFY2(shownCount(82) == 1 && !shown(4076) && !shown(4080), qPrintable(shownTexts().join('\n')));
        QVERIFY2(statusSaysCancelled(w), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.currentPage, qint16(0));
        // The simulator may still be reading the package; after it nothing came.
        QTRY_VERIFY_WITH_TIMEOUT(sim.frames(QStringLiteral("serial"), QStringLiteral("in"))
                                     .last()
                                     .startsWith(QStringLiteral("begin ")),
                                 5000);
        waitForEarlierSerialLines(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("serial"), header));
        QVERIFY(simEvents(sim, QStringLiteral("serial"), QStringLiteral("file-received")).isEmpty());
    }

    // Cancel while the controller takes its time to answer the verification frame of the
    // Ethernet incremental road: the frame committed the update, so the press does nothing and
    // the controller's answer is reported.
    void incrementalEthernetCancelAfterVerification_data()
    {
        QTest::addColumn<Stop>("how");
        QTest::newRow("Cancel") << Stop::Button;
        QTest::newRow("close box") << Stop::CloseBox;
    }

    void incrementalEthernetCancelAfterVerification()
    {
        QFETCH(Stop, how);
        Clock::setScale(0.2);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        // The answer comes a real second late (the simulator runs at 0.05).
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--verify-delay"), QStringLiteral("20")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        Trigger cancel([&] { return sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#35*")); },
                       [&] { pressStop(w, how); });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY(!gCancelTransfer);
        QVERIFY2(shown(4076) && !shown(82) && !shown(4080), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QVERIFY(w.isVisible());
        QVERIFY(commitMarkCleared());
    }

    // Cancel in the middle of the Ethernet incremental road's FTP put (the simulator's FTP data
    // slowed down): the put stops at once, the simulator keeps its previous package, no
    // verification frame follows, text 82.
    void incrementalEthernetCancelMidPut()
    {
        Clock::setScale(0.2);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")),
                                       TestSupport::randomBytes(kPutBytes, 21)));
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kFtpRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QByteArray previous = TestSupport::randomBytes(5000, 22);
        const QString stored = QDir(sim.home()).filePath(QStringLiteral("kzweb_app.zip"));
        QVERIFY(TestSupport::writeFile(stored, previous));
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        const QString part = QDir(sim.home()).filePath(QStringLiteral(".kzweb_app.zip.part"));
        qint64 atPress = -1;
        Trigger cancel([&] { return QFileInfo(part).size() >= kFtpRate / 2; },
                       [&] {
                           atPress = QFileInfo(part).size();
                           w.clickCancel();
                       });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(shownCount(82) == 1 && !shown(4076) && !shown(4080), qPrintable(shownTexts().join('\n')));
        // Not the failed put's text 5024.
        QVERIFY2(statusSaysCancelled(w), qPrintable(w.DescriptionBox1[4]->text()));
        // Cut before the whole package went out: nothing about where the file may be.
        QVERIFY2(saysCancelled(MsgBox::shown().back().text, false), qPrintable(shownTexts().join('\n')));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        checkPutCut(sim, QStringLiteral("kzweb_app.zip"), atPress);
        QCOMPARE(TestSupport::readFile(stored), previous);
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#35*")));
    }

    // Cancel early in a small package's put at a controller's pace: its window holds a few
    // kilobytes, the rest of the package is still on this machine, so the put is cut at once and
    // the box and the status line say text 82 alone; the simulator reports the put incomplete,
    // keeps its previous package, and no verification frame follows.
    void incrementalEthernetCancelEarlyInSlowPut_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("clickMs");
        QTest::newRow("26 KB, a second in") << 26 * 1024 << 1000;
        QTest::newRow("62 KB, in its first half") << 62 * 1024 << 8000;
    }

    void incrementalEthernetCancelEarlyInSlowPut()
    {
        QFETCH(int, bytes);
        QFETCH(int, clickMs);
        // The program's waits at their nominal length: it waits for the server's last reply
        // (30 s) while the server works through the slowed put (up to 21 s).
        Clock::setScale(1);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")),
                                       TestSupport::randomBytes(bytes, 26)));
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kSlowRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QByteArray previous = TestSupport::randomBytes(5000, 27);
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("kzweb_app.zip")), previous));
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        PutPress press;
        const auto cancel =
            pressIntoPut(sim, QStringLiteral("kzweb_app.zip"), clickMs, press, [&] { w.clickCancel(); });
        w.clickEnd();
        QVERIFY(cancel->fired());
        QVERIFY2(MsgBox::shown().size() == 1 && !shown(4076) && !shown(4080),
                 qPrintable(shownTexts().join('\n')));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        checkEarlyCut(sim, QStringLiteral("kzweb_app.zip"), previous, press, MsgBox::shown().back().text,
                      w.DescriptionBox1[4]->text());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#35*")));
    }

    // Cancel in the last moments of a small package put at a slow rate, while the program waits
    // for the server's last reply (the whole package is out): the reply is still read for a
    // bounded time. When it reports the package stored within it, the box and the status line
    // say text 82 and that the package reached the controller unchecked; when the time runs
    // out, the simulator sees a cut put and keeps its previous package, and both say text 82 and
    // that the package may have reached the controller. No verification frame either way.
    void incrementalEthernetCancelInLastSecondOfPut_data()
    {
        QTest::addColumn<int>("beforeReplyMs");
        QTest::newRow("half a second before the reply") << 500;
        QTest::newRow("200 ms before the reply") << 200;
        QTest::newRow("150 ms before the reply") << 150;
    }

    void incrementalEthernetCancelInLastSecondOfPut()
    {
        QFETCH(int, beforeReplyMs);
        Clock::setScale(0.2);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")),
                                       TestSupport::randomBytes(kSmallPutBytes, 23)));
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kSlowRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QByteArray previous = TestSupport::randomBytes(5000, 24);
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("kzweb_app.zip")), previous));
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        const auto cancel = clickInLastSecond(sim, kSmallPutBytes, [&] { w.clickCancel(); }, beforeReplyMs);
        w.clickEnd();
        QVERIFY(cancel->fired());
        QVERIFY2(MsgBox::shown().size() == 1 && !shown(4076) && !shown(4080),
                 qPrintable(shownTexts().join('\n')));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        checkLastSecondCut(sim, QStringLiteral("kzweb_app.zip"), previous, MsgBox::shown().back().text,
                           w.DescriptionBox1[4]->text());
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#35*")));
    }

    // Cancel once the package's put was done, as the verification begins (text 4139): the
    // package is on the controller, which was not asked to check or apply it; the box and the
    // status line say so beside text 82, and no verification frame follows.
    void incrementalEthernetCancelBeforeVerification()
    {
        Clock::setScale(0.2);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        SimProcess sim({QStringLiteral("--no-serial")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        Trigger cancel([&] { return isText(4139, w.DescriptionBox1[4]->text()); }, [&] { w.clickCancel(); }, 0);
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(MsgBox::shown().size() == 1 && saysCancelledWith(MsgBox::shown().back().text, 7320),
                 qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.DescriptionBox1[4]->text(), MsgBox::shown().back().text);
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        // The simulator logs the file stored just after its reply.
        QTRY_VERIFY_WITH_TIMEOUT(ftpEvent(sim, QStringLiteral("stored"), QStringLiteral("kzweb_app.zip")), 5000);
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#35*")));
    }

    // Cancel pressed at the moment the controller reported the package stored, before the
    // program read that report (an FTP peer in the test takes the put, gives its completion as
    // the data ends and keeps the connection open; the press comes right after): the report is
    // still read, so the box and the status line say text 82 and that the package reached the
    // controller unchecked. No verification frame follows, nothing more on the FTP session.
    void incrementalEthernetCancelOnceStored()
    {
        Clock::setScale(0.2);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        SimProcess sim({QStringLiteral("--no-serial")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        TestSupport::HeldReplyFtpPeer peer;
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        cancelOnceStored(w, peer, sim);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#35*")));
    }

    // The program gives up on a package put whose whole package went out (its wait for the
    // server passes while the slowed simulator still reads it): it cannot know whether the
    // controller kept it, so the box and the status line say the failure and that the package
    // may have reached the controller, neither checked nor applied. No verification follows.
    void incrementalEthernetReplyTimeOut()
    {
        Clock::setScale(kGiveUpScale);
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")),
                                       TestSupport::randomBytes(kGiveUpPutBytes, 25)));
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kGiveUpRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        startEthernetRun(w, sim);
        w.clickEnd();
        QVERIFY2(MsgBox::shown().size() == 1 && !shown(4076) && !shown(82), qPrintable(shownTexts().join('\n')));
        QVERIFY2(saysPutMayHaveArrived(MsgBox::shown().back().text, 4080), qPrintable(shownTexts().join('\n')));
        QVERIFY(MsgBox::shown().back().title.startsWith(QStringLiteral("16")));
        QVERIFY2(saysPutMayHaveArrived(w.DescriptionBox1[4]->text(), 5024), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.currentPage, qint16(0));
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#35*")));
    }

    // Full, controller 2.5.1 and service pack 2.7.0: no question; the configuration is
    // uploaded, the controller rebooted into its boot loader and rewritten, rebooted again,
    // and the uploaded archive checked; it holds the current document, so the result page
    // follows without a download.
    void fullBelowThree()
    {
        setFirmwareVersionSP(QStringLiteral("2.7.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage"), QStringLiteral("zImage_KZPXA"),
                                         QStringLiteral("kzweb_only.gz"), QStringLiteral("kzweb_app.img")});
        // The controller's configuration: a project archive over the template.
        createTmpFolder(QStringLiteral("system"));
        auto doc = WizardTestSupport::templateProject();
        QVERIFY(doc->saveToFile(workFile(QStringLiteral("system"), QStringLiteral("conf.xml"))));
        const QByteArray archive = TestSupport::readFile(buildConfZip(QStringLiteral("system"), true));
        QVERIFY(!archive.isEmpty());
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("2.5.1"),
                        QStringLiteral("--boot-seconds"), QStringLiteral("2")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")), archive));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        // A full service pack opens on the COM page, without the way back.
        QCOMPARE(w.currentPage, qint16(2));
        QVERIFY(!w.backButton->isEnabled());
        chooseSerialPort(w, sim);
        w.clickEnd();
        QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QCOMPARE(TestSupport::readFile(workFile(QStringLiteral("~tmp"), QStringLiteral("conf.zip"))),
                 archive);
        bool reset = false;
        for (const QString &line : sim.frames(QStringLiteral("boot"), QStringLiteral("in")))
            reset = reset || line == QLatin1String("reset");
        QVERIFY(reset);
        // The load's bar stands inside the transfer frame; the last write's wait bar ended full;
        // the page's last text is the outcome.
        QVERIFY(w.frameWiz[4]->isAncestorOf(w.ProgressBarXP));
        QCOMPARE(w.ProgressBarXPWait->value(), w.ProgressBarXPWait->maximum());
        QVERIFY2(w.DescriptionBox1[4]->text().startsWith(QStringLiteral("4076")),
                 qPrintable(w.DescriptionBox1[4]->text()));
    }
    // Incremental over the serial cable with no controller answering the probe: the forced
    // full update is offered, and No goes back to the connection-mode page.
    void noControllerDeclined()
    {
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        w.modeOpt[1]->click();
        w.clickNext();
        w.cmbPort->setCurrentIndex(kPort - 1);
        MsgBox::queueAnswer(MsgBox::Answer::No);
        w.clickEnd();
        QVERIFY2(shown(4150), qPrintable(shownTexts().join('\n')));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(w.currentPage, qint16(0));
        QVERIFY(w.serialManager() == nullptr);
    }

    // Full, controller 2.7.3 and service pack 2.7.0: the self-closing downgrade question;
    // declined, the transfer page says so and the links are closed.
    void downgradeDeclined()
    {
        setFirmwareVersionSP(QStringLiteral("2.7.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage")});
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("2.7.3")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        chooseSerialPort(w, sim);
        QString question;
        QTimer answer;
        answer.setInterval(0);
        connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<MessageBoxTimeout *>(QApplication::activeModalWidget())) {
                question = box->LabelMessage->text();
                box->btnNo->click();
            }
        });
        answer.start();
        w.clickEnd();
        answer.stop();
        QVERIFY2(question.contains(QStringLiteral("2.7.3")) && question.contains(QStringLiteral("2.7.0")),
                 qPrintable(question));
        QCOMPARE(w.currentPage, qint16(4));
        QVERIFY(w.statusBoxText().startsWith(QStringLiteral("82")));
        QVERIFY(w.serialManager() == nullptr && w.modemManager() == nullptr);
        QVERIFY(MsgBox::shown().empty());
    }
    // Incremental over the serial cable, the controller answering the package with an unknown
    // result code: a failure (text 4080 with the generic error 4096), never the result page.
    void incrementalUnknownVerdict()
    {
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        writeServicePack("[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n", {QStringLiteral("kzweb_app.zip")});
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--result-code"), QStringLiteral("7")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        w.modeOpt[1]->click();
        w.clickNext();
        chooseSerialPort(w, sim);
        w.clickEnd();
        QVERIFY2(shown(4080) && !shown(4076), qPrintable(shownTexts().join('\n')));
        QVERIFY(MsgBox::shown().back().text.contains(QStringLiteral("4096")));
        QVERIFY2(statusSaysFailure(w, 4096), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.currentPage, qint16(0));
        QVERIFY(w.serialManager() == nullptr);
    }

    // The configuration download of the date-and-time page, every attempt answered with an
    // unknown result code: three attempts, then text 4080 with 4154, and the first page.
    void downloadConfUnknownVerdict()
    {
        setFirmwareVersionSP(QStringLiteral("2.7.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage")});
        createTmpFolder(QStringLiteral("~tmp"));
        QVERIFY(WizardTestSupport::templateProject()->saveToFile(
            workFile(QStringLiteral("~tmp"), QStringLiteral("conf.xml"))));
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--result-code"), QStringLiteral("7")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // The port of the run that led to the page, whichever it was.
        pointComPortsAt(sim.serial());
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        w.currentPage = 3;
        w.showPage();
        w.clickEnd();
        QVERIFY2(shownCount(4080) == 1 && !shown(4076), qPrintable(shownTexts().join('\n')));
        QVERIFY(MsgBox::shown().back().text.contains(QStringLiteral("4154")));
        int verdicts = 0;
        for (const QJsonObject &o : sim.log())
            verdicts += o.value(QStringLiteral("event")) == QLatin1String("file-received");
        QCOMPARE(verdicts, 3);
        QVERIFY2(statusSaysFailure(w, 4096), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.currentPage, qint16(2));
        QVERIFY(w.isVisible());
    }

    // Cancel while the date-and-time page's configuration download streams: text 82 once, the
    // first page, and no second attempt (the date frame went out once, no file header at all).
    void cancelDuringDownloadConf()
    {
        setFirmwareVersionSP(QStringLiteral("2.7.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage")});
        createTmpFolder(QStringLiteral("~tmp"));
        QVERIFY(WizardTestSupport::templateProject()->saveToFile(
            workFile(QStringLiteral("~tmp"), QStringLiteral("conf.xml"))));
        // Packed into the archive too: enough that the stream is still running at the press.
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("~tmp"), QStringLiteral("padding.bin")),
                                       TestSupport::randomBytes(160 * 1024, 3)));
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        pointComPortsAt(sim.serial());
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        w.currentPage = 3;
        w.showPage();
        Trigger cancel(
            [&] {
                return w.statusBoxText().startsWith(QStringLiteral("4023")) && w.ProgressBarXP->value() > 0;
            },
            [&] { w.clickCancel(); });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(shownCount(82) == 1 && !shown(4080) && !shown(4076), qPrintable(shownTexts().join('\n')));
        QVERIFY2(statusSaysCancelled(w), qPrintable(w.DescriptionBox1[4]->text()));
        QVERIFY(!gCancelTransfer);
        QVERIFY(w.isVisible());
        QCOMPARE(w.currentPage, qint16(2));
        int dateFrames = 0;
        for (const QString &f : sim.frames(QStringLiteral("serial"), QStringLiteral("in"))) {
            dateFrames += f.startsWith(QStringLiteral(":31*"));
            QVERIFY2(!f.startsWith(QStringLiteral(":50*")), qPrintable(f));
        }
        QCOMPARE(dateFrames, 1);
    }

    // Cancel once the date-and-time page's configuration download sent its result request: the
    // controller applies the archive, so the press does nothing and the result page follows.
    void cancelAfterDownloadConfResultRequest()
    {
        setFirmwareVersionSP(QStringLiteral("2.7.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage")});
        createTmpFolder(QStringLiteral("~tmp"));
        QVERIFY(WizardTestSupport::templateProject()->saveToFile(
            workFile(QStringLiteral("~tmp"), QStringLiteral("conf.xml"))));
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        pointComPortsAt(sim.serial());
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        w.currentPage = 3;
        w.showPage();
        Trigger cancel([&] { return sentFrame(sim, QStringLiteral("serial"), QStringLiteral(":50*")); },
                       [&] { w.clickCancel(); });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY(!gCancelTransfer);
        QVERIFY2(!shown(82) && !shown(4080), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        const QList<QJsonObject> verdicts =
            simEvents(sim, QStringLiteral("serial"), QStringLiteral("file-received"));
        QCOMPARE(verdicts.size(), 1);
        QCOMPARE(verdicts.first().value(QStringLiteral("verdict")).toString(), QStringLiteral("ok"));
        QVERIFY(commitMarkCleared());
    }

    // Cancel (button, Escape or close box) while the configuration is uploaded before a full
    // update: the run stops there - nothing more reaches the controller, no reboot, no boot
    // loader - text 82 shows once, the wizard stays open on its first page with "tmpFW" kept, and
    // a second Start runs the whole update.
    void cancelDuringUpload_data()
    {
        QTest::addColumn<Stop>("how");
        QTest::addColumn<bool>("again");
        QTest::newRow("Cancel, then a second Start") << Stop::Button << true;
        QTest::newRow("Escape") << Stop::Escape << false;
        QTest::newRow("close box") << Stop::CloseBox << false;
    }

    void cancelDuringUpload()
    {
        QFETCH(Stop, how);
        QFETCH(bool, again);
        setFirmwareVersionSP(QStringLiteral("2.7.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage"), QStringLiteral("zImage_KZPXA"),
                                         QStringLiteral("kzweb_only.gz"), QStringLiteral("kzweb_app.img")});
        createTmpFolder(QStringLiteral("system"));
        auto doc = WizardTestSupport::templateProject();
        QVERIFY(doc->saveToFile(workFile(QStringLiteral("system"), QStringLiteral("conf.xml"))));
        const QByteArray archive = TestSupport::readFile(buildConfZip(QStringLiteral("system"), true));
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("2.5.1"),
                        QStringLiteral("--boot-seconds"), QStringLiteral("2")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // Large enough that the upload is still streaming when the key is pressed.
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")),
                                       archive + TestSupport::randomBytes(96 * 1024, 5)));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        chooseSerialPort(w, sim);
        int sentBeforeCancel = -1;
        Trigger cancel(
            [&] {
                return w.statusBoxText().startsWith(QStringLiteral("4022")) && w.ProgressBarXP->value() > 0;
            },
            [&] {
                sentBeforeCancel = framesIn(sim);
                pressStop(w, how);
                QVERIFY(gCancelTransfer);
            });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(shownCount(82) == 1 && !shown(4080) && !shown(4076), qPrintable(shownTexts().join('\n')));
        QVERIFY2(statusSaysCancelled(w), qPrintable(w.DescriptionBox1[4]->text()));
        QVERIFY(!gCancelTransfer);
        QVERIFY(w.isVisible());
        QCOMPARE(w.currentPage, qint16(2));
        QVERIFY(QFile::exists(workFile(QStringLiteral("tmpFW"), QStringLiteral("zImage"))));
        QVERIFY(w.serialManager() == nullptr && w.modemManager() == nullptr);
        // A run that ends here can take the simulator's answer to a marker of ours: everything
        // the program wrote before letting go of the line is then logged.
        if (!again)
            waitForEarlierSerialLines(sim);
        QCOMPARE(framesIn(sim), sentBeforeCancel + (again ? 0 : 1));
        QVERIFY(sim.frames(QStringLiteral("boot"), QStringLiteral("in")).isEmpty());
        QVERIFY(
            !sim.frames(QStringLiteral("serial"), QStringLiteral("in")).contains(QStringLiteral("reboot")));
        if (!again)
            return;
        MsgBox::clearShown();
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")), archive));
        w.clickEnd();
        QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QCOMPARE(TestSupport::readFile(workFile(QStringLiteral("~tmp"), QStringLiteral("conf.zip"))),
                 archive);
    }

    // Cancel while the full road looks for the controller's shell: no question 4150, text 82
    // once, the flag cleared, the COM page; a second Start reaches the controller.
    void cancelDuringSearch()
    {
        setFirmwareVersionSP(QStringLiteral("2.9.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage")});
        TestSupport::PtyPeer silent({});
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), silent.path().toLocal8Bit());
        w.cmbPort->setCurrentIndex(kPort - 1);
        // Pressed once the shell probe went out on the port.
        Trigger cancel([&] { return silent.received().contains("uname -s"); }, [&] { w.clickCancel(); });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(shownCount(82) == 1 && !shown(4150), qPrintable(shownTexts().join('\n')));
        QVERIFY2(statusSaysCancelled(w), qPrintable(w.DescriptionBox1[4]->text()));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(2));
        QVERIFY(w.isVisible());

        // Again, on a controller whose major version differs: the run reaches it and stops
        // with error 10004 (text 37).
        MsgBox::clearShown();
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("3.0.1")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        chooseSerialPort(w, sim);
        w.clickEnd();
        QVERIFY2(shown(4080) && MsgBox::shown().back().text.contains(QStringLiteral(": 37")),
                 qPrintable(shownTexts().join('\n')));
        QVERIFY(!shown(4150) && !shown(82));
        QVERIFY(
            sim.frames(QStringLiteral("serial"), QStringLiteral("in")).contains(QStringLiteral("uname -s")));
        QCOMPARE(w.currentPage, qint16(2));
    }

    // Cancel during the first YMODEM load, after the boot loader erased the flash: text 82 with
    // the line saying the firmware is erased and the full update must be run again, in the box,
    // on the transfer page's status line and on the port page the wizard returns to, until the
    // next Start, and not into a new opening of the wizard; nothing is written to the flash or
    // reset after the cancel.
    void cancelAfterErase_data()
    {
        QTest::addColumn<bool>("reopened");
        QTest::newRow("then Start") << false;
        QTest::newRow("then a new opening") << true;
    }

    void cancelAfterErase()
    {
        QFETCH(bool, reopened);
        setFirmwareVersionSP(QStringLiteral("3.2.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage"), QStringLiteral("zImage_KZPXA"),
                                         QStringLiteral("kzweb_only.gz"), QStringLiteral("kzweb_app.img")});
        // A kernel image that takes a while to load.
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("zImage")),
                                       TestSupport::randomBytes(100 * 1024, 9)));
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("3.1.0"),
                        QStringLiteral("--boot-seconds"), QStringLiteral("2")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        chooseSerialPort(w, sim);
        Trigger cancel(
            [&] {
                return w.statusBoxText().startsWith(QStringLiteral("5027")) && w.ProgressBarXP->value() > 0;
            },
            [&] { w.clickCancel(); });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(shownCount(82) == 1, qPrintable(shownTexts().join('\n')));
        const QString text = MsgBox::shown().back().text;
        QVERIFY2(saysErased(text, 82), qPrintable(text));
        QCOMPARE(w.DescriptionBox1[4]->text(), text);
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(2));
        QCOMPARE(w.DescriptionBox1[2]->text(), text);
        if (reopened) // nothing more is asked of this simulator: it can take a marker of ours
            waitForEarlierSerialLines(sim, QStringLiteral("boot"));
        for (const QString &f : sim.frames(QStringLiteral("boot"), QStringLiteral("in"))) {
            QVERIFY2(!f.startsWith(QStringLiteral("fis write")) && f != QLatin1String("reset"),
                     qPrintable(f));
        }
        bool erased = false;
        for (const QString &f : sim.frames(QStringLiteral("boot"), QStringLiteral("in")))
            erased = erased || f.startsWith(QStringLiteral("fis erase"));
        QVERIFY(erased);
        if (reopened) {
            // The window opens as it always does: the last run's words stay with the last run.
            w.clickCancel();
            QVERIFY(!w.isVisible());
            writeServicePack(fullRelease(), {QStringLiteral("zImage"), QStringLiteral("zImage_KZPXA"),
                                             QStringLiteral("kzweb_only.gz"), QStringLiteral("kzweb_app.img")});
            w.showModeless();
            QCOMPARE(w.currentPage, qint16(2));
            QVERIFY2(isText(4008, w.DescriptionBox1[2]->text()), qPrintable(w.DescriptionBox1[2]->text()));
            return;
        }
        // The next Start takes the warning away: the controller, left in its boot loader, offers
        // only the forced update, which the installer declines.
        MsgBox::queueAnswer(MsgBox::Answer::No);
        w.clickEnd();
        QVERIFY2(shown(4150), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(2));
        QVERIFY2(isText(4008, w.DescriptionBox1[2]->text()), qPrintable(w.DescriptionBox1[2]->text()));
    }

    // Cancel once the boot loader was broken into but before anything was erased: text 82
    // without the line on an erased firmware; from the press on the boot loader gets only
    // "reset", and the controller comes up again in its unchanged firmware.
    void cancelBeforeErase_data()
    {
        QTest::addColumn<bool>("atPrompt");
        QTest::newRow("after the first ctrl-C") << false;
        QTest::newRow("at the prompt, before the model query") << true;
    }
    void cancelBeforeErase()
    {
        QFETCH(bool, atPrompt);
        setFirmwareVersionSP(QStringLiteral("3.2.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage"), QStringLiteral("zImage_KZPXA"),
                                         QStringLiteral("kzweb_only.gz"), QStringLiteral("kzweb_app.img")});
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("3.1.0"),
                        QStringLiteral("--boot-seconds"), QStringLiteral("2")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        chooseSerialPort(w, sim);
        qsizetype pressedAt = -1;
        Trigger cancel(
            [&] {
                // The boot loader's listing was read: the update pauses at the prompt before
                // asking for the model.
                if (atPrompt)
                    return ModemProtocolUtility::state().modemState == 3 &&
                           sim.frames(QStringLiteral("boot"), QStringLiteral("in"))
                               .contains(QStringLiteral("FIS LIST"));
                return sim.frames(QStringLiteral("serial"), QStringLiteral("in"))
                    .contains(QStringLiteral("\x03"));
            },
            [&] {
                pressedAt = sim.log().size();
                w.clickCancel();
            });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(shownCount(82) == 1, qPrintable(shownTexts().join('\n')));
        const QString text = MsgBox::shown().back().text;
        QVERIFY2(!text.contains(QStringLiteral("\n7310")), qPrintable(text));
        // After the first ctrl-C the search for the boot loader's prompt was still running: the
        // status no longer says it searches.
        QVERIFY2(statusSaysCancelled(w), qPrintable(w.DescriptionBox1[4]->text()));
        QVERIFY(!gCancelTransfer);
        const auto after = [&] {
            QStringList in;
            const QList<QJsonObject> log = sim.log();
            for (qsizetype i = pressedAt; i < log.size(); ++i) {
                if (log[i].value(QStringLiteral("dir")) == QLatin1String("in"))
                    in << log[i].value(QStringLiteral("data")).toString();
                if (log[i].value(QStringLiteral("event")) == QLatin1String("system-up"))
                    in << QStringLiteral("(system up)");
            }
            return in;
        };
        QTRY_VERIFY_WITH_TIMEOUT(after().contains(QStringLiteral("(system up)")), 10000);
        QCOMPARE(after(), (QStringList{QStringLiteral("reset"), QStringLiteral("(system up)")}));
    }

    // A full update that fails after the erase (the boot loader's checksum of the first load
    // differs): text 4080 with the error 5021 and the line on the erased firmware.
    void failureAfterErase()
    {
        setFirmwareVersionSP(QStringLiteral("3.2.0"));
        writeServicePack(fullRelease(), {QStringLiteral("zImage"), QStringLiteral("zImage_KZPXA"),
                                         QStringLiteral("kzweb_only.gz"), QStringLiteral("kzweb_app.img")});
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--firmware"), QStringLiteral("3.1.0"),
                        QStringLiteral("--boot-seconds"), QStringLiteral("2"), QStringLiteral("--fault"),
                        QStringLiteral("bad-checksum")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        chooseSerialPort(w, sim);
        w.clickEnd();
        QVERIFY2(shownCount(4080) == 1, qPrintable(shownTexts().join('\n')));
        const QString text = MsgBox::shown().back().text;
        QVERIFY2(text.contains(QStringLiteral("5021")) && text.contains(QStringLiteral("\n7310")),
                 qPrintable(text));
        QCOMPARE(w.currentPage, qint16(2));
        // The status line and the port page say the failure and the erased firmware as well.
        QVERIFY2(saysErased(w.DescriptionBox1[4]->text(), 5021), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.DescriptionBox1[2]->text(), w.DescriptionBox1[4]->text());
    }
};

QTEST_MAIN(TestFirmwareSim)
#include "tst_firmwaresim.moc"
