// The three wizards end to end against the controller simulator kv510-sim, run as its own
// process: downloads over Ethernet and over the serial cable, an upload that becomes the open
// project, a cancelled upload, and the firmware roads to their result page.
#include "SimHarness.h"
#include "SimPutCut.h"
#include "WizardTestSupport.h"
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/Globals.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/project/ConfArchive.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/ServicePack.h"
#include "configurator/project/VersionStore.h"
#include "configurator/wizards/DateTimePage.h"
#include "configurator/wizards/WizardHooks.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUpdFw.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/HeldReplyFtpPeer.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

using namespace SimPutCut;
using namespace WizardTestSupport;

namespace {

constexpr int kPort = 5;

// Counts the moves of a progress bar.
struct BarWatch
{
    explicit BarWatch(QProgressBar *bar)
    {
        QObject::connect(bar, &QProgressBar::valueChanged, &context, [this](int v) {
            if (v > 0)
                ++moves;
        });
    }
    QObject context;
    int moves = 0;
};

void chooseSerialPort(WizardFrame &w)
{
    w.portOpt[0]->click();
    w.cmbPort->setCurrentIndex(kPort - 1);
}

void typeAddress(WizardFrame &w)
{
    const QStringList parts{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        w.ipText[i]->setText(parts[i]);
    w.pwdText->setText(QStringLiteral("12345"));
}

// True when the PC sent the simulator a frame of this face that starts with the head.
bool sentFrame(const SimProcess &sim, const QString &face, const QString &head)
{
    for (const QString &f : sim.frames(face, QStringLiteral("in")))
        if (f.startsWith(head))
            return true;
    return false;
}

bool zipTestPasses(const QString &archive)
{
    const auto r = TestSupport::runTool(QStringLiteral("unzip"),
                                        {QStringLiteral("-P"),
                                         BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword),
                                         QStringLiteral("-t"), archive});
    return r.exitCode == 0;
}

// The three wizards, and the ways an opening of one ends.
enum class Wizard { Upload, Download, Firmware };
enum class Ending { Success, Failure, Cancel, Escape, CloseBox };

// Shows a wizard as the start menu does (the download wizard over an open project).
WizardFrame &openWizard(Wizard which)
{
    WizardFrame *w = nullptr;
    switch (which) {
    case Wizard::Upload:
        w = &frmUplCon::instance();
        break;
    case Wizard::Download:
        frmDowConf::instance().projectAlreadyOpen = true;
        w = &frmDowConf::instance();
        break;
    case Wizard::Firmware:
        w = &frmUpdFw::instance();
        break;
    }
    w->setParent(nullptr);
    w->showModeless();
    return *w;
}

// What an installer leaves in a wizard: an address and a password typed, then the serial cable
// chosen and a port picked from the list ("choose the port" in the upload and download wizards).
void fillEverything(WizardFrame &w)
{
    w.modeOpt[0]->click();
    w.clickNext();
    typeAddress(w);
    w.clickBack();
    w.modeOpt[1]->click();
    w.clickNext();
    chooseSerialPort(w);
}

} // namespace

Q_DECLARE_METATYPE(Wizard)
Q_DECLARE_METATYPE(Ending)

class TestWizardSim : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSupport::TempHome> m_home;
    int m_startMenuUnloads = 0;

    // A project over the template, zone GMT+1, as the open project in "system".
    void openProjectDocument()
    {
        createTmpFolder(QStringLiteral("system"));
        auto doc = WizardTestSupport::templateProject(13);
        doc->setPwdOPEN(QStringLiteral("12345"));
        QVERIFY(doc->saveToFile(workFile(QStringLiteral("system"), QStringLiteral("conf.xml"))));
        gProjectXml = doc;
    }

    // The wizard on its date and time page, the address filled for the simulator; Start is next.
    void startEthernetDownload(frmDowConf &w, const SimProcess &sim)
    {
        qputenv("ZEKV510_OPEN_PORT", QByteArray::number(sim.openPort()));
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(sim.ftpPort()));
        w.projectAlreadyOpen = true;
        w.showModeless();
        w.modeOpt[0]->click();
        w.clickNext();
        typeAddress(w);
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(3));
    }

    // The project's configuration archive, as the controller would hold it.
    QByteArray projectArchive()
    {
        const QString path = buildConfZip(QStringLiteral("system"), true);
        const QByteArray bytes = TestSupport::readFile(path);
        deleteConfZip(QStringLiteral("system"));
        return bytes;
    }

    // An incremental service pack in "tmpFW", for the firmware wizard's serial road.
    void writeIncrementalPack()
    {
        setFirmwareVersionSP(QStringLiteral("2.2.0"));
        createTmpFolder(QStringLiteral("tmpFW"));
        const QString info = workFile(QStringLiteral("tmpFW"), QStringLiteral("Info_Rel.TXT"));
        QVERIFY(TestSupport::writeFile(info, "[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n"));
        QVERIFY(readUpgradeType(info));
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("tmpFW"), QStringLiteral("kzweb_app.zip")),
                                       TestSupport::randomBytes(6000, 1)));
    }

    // A serial run of the wizard from its port page, on the port the simulator (if any) listens
    // on; true when it reached its success. The wizard closes itself after a successful upload.
    bool runSerial(Wizard which, WizardFrame &w)
    {
        if (which == Wizard::Download)
            w.clickNext();
        w.clickEnd();
        const int success = which == Wizard::Upload ? 0 : which == Wizard::Download ? 4109 : 4076;
        return success == 0 ? !w.isVisible() : shown(success) && w.currentPage == 5;
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(KV_BIN_DIR "/kv510-sim")))
            QSKIP("kv510-sim is not built");
        gTextIdMode = true;
        MsgBox::setTestMode(true);
        WizardHooks::setHooks({{}, {}, [this] { ++m_startMenuUnloads; }});
    }

    void init()
    {
        // The simulator's FTP is a Python child that needs real seconds: a fifth of real time.
        Clock::setScale(0.2);
        m_home = std::make_unique<TestSupport::TempHome>();
        gCancelTransfer = false;
        gNoCheck = false;
        gDeviceIPAddress.clear();
        MsgBox::clearShown();
        pointComPortsAt();
        openProjectDocument();
        setFirmwareVersionSP(QStringLiteral("2.1.5"));
        setKernelVersionSP(QStringLiteral("2.4.19"));
        setKernelVersionSP_PXA(QStringLiteral("2.6.9"));
        setEtlinuxVersionSP(QStringLiteral("1.0.0"));
    }

    void cleanup()
    {
        for (WizardFrame *w : std::initializer_list<WizardFrame *>{
                 &frmUplCon::instance(), &frmDowConf::instance(), &frmUpdFw::instance()}) {
            w->setParent(nullptr);
            if (w->isVisible())
                w->clickCancel();
        }
        gProjectXml.reset();
        m_home.reset();
    }

    // Every opening of a wizard starts as a new window, however the last one ended: Ethernet
    // chosen, automatic port detection (upload and download), an empty password box, the address
    // boxes prefilled from the last accepted address only, the first page shown.
    void nextOpeningStartsNew_data()
    {
        QTest::addColumn<Wizard>("which");
        QTest::addColumn<Ending>("ending");
        const std::pair<const char *, Wizard> wizards[] = {
            {"upload", Wizard::Upload}, {"download", Wizard::Download}, {"firmware", Wizard::Firmware}};
        const std::pair<const char *, Ending> endings[] = {{"success", Ending::Success},
                                                           {"failure", Ending::Failure},
                                                           {"Cancel", Ending::Cancel},
                                                           {"Escape", Ending::Escape},
                                                           {"close box", Ending::CloseBox}};
        for (const auto &[wizardName, wizard] : wizards)
            for (const auto &[endingName, ending] : endings)
                QTest::addRow("%s, %s", wizardName, endingName) << wizard << ending;
    }

    void nextOpeningStartsNew()
    {
        QFETCH(Wizard, which);
        QFETCH(Ending, ending);
        Clock::setScale(0.25);
        if (which == Wizard::Firmware)
            writeIncrementalPack();
        // A controller for the runs that reach it: one that answers, or one whose every
        // firmware verdict is a failure; the other runs find no controller on the port.
        QStringList args{QStringLiteral("--no-ftp")};
        if (ending == Ending::Failure)
            args << QStringLiteral("--result-code") << QStringLiteral("7");
        std::unique_ptr<SimProcess> sim;
        if (ending == Ending::Success || (ending == Ending::Failure && which == Wizard::Firmware)) {
            sim = std::make_unique<SimProcess>(args, QStringLiteral("0.25"));
            QVERIFY2(sim->isReady(), qPrintable(sim->error()));
            qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim->serial().toLocal8Bit());
            QVERIFY(TestSupport::writeFile(QDir(sim->home()).filePath(QStringLiteral("conf.zip")),
                                           projectArchive()));
        }
        WizardFrame &w = openWizard(which);
        fillEverything(w);
        switch (ending) {
        case Ending::Success:
            QVERIFY2(runSerial(which, w), qPrintable(shownTexts().join('\n')));
            if (w.isVisible())
                w.clickEnd(); // "Fine"
            break;
        case Ending::Failure:
            QVERIFY2(!runSerial(which, w), qPrintable(shownTexts().join('\n')));
            QVERIFY2(shown(which == Wizard::Upload     ? 50
                           : which == Wizard::Download ? 68
                                                       : 4080),
                     qPrintable(shownTexts().join('\n')));
            // Back on the first page, everything as it was typed; the installer gives up.
            QCOMPARE(w.currentPage, qint16(0));
            QVERIFY(w.modeOpt[1]->isChecked());
            w.clickCancel();
            break;
        case Ending::Cancel:
            w.clickCancel();
            break;
        case Ending::Escape:
            QTest::keyClick(&w, Qt::Key_Escape);
            break;
        case Ending::CloseBox:
            w.close();
            break;
        }
        QVERIFY(!w.isVisible());
        sim.reset();
        if (which == Wizard::Firmware && ending == Ending::Success)
            writeIncrementalPack(); // "Fine" emptied "tmpFW"; the next opening opens a pack again

        QCOMPARE(&openWizard(which), &w);
        QCOMPARE(w.currentPage, qint16(0));
        QVERIFY(w.modeOpt[0]->isChecked() && !w.modeOpt[1]->isChecked());
        QVERIFY(!w.serialMode);
        QVERIFY(w.pwdText->text().isEmpty());
        if (which != Wizard::Firmware)
            QVERIFY(w.portOpt[1]->isChecked() && !w.portOpt[0]->isChecked());
        // The address page: boxes only as the last accepted address fills them, the password
        // box empty and there to be typed in.
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(1));
        for (QLineEdit *box : w.ipText)
            QVERIFY2(box->text().isEmpty(), qPrintable(box->text()));
        QVERIFY(w.pwdText->isVisible() && w.pwdText->text().isEmpty());
        gDeviceIPAddress = QStringLiteral("10.1.2.3");
        w.clickBack();
        w.clickNext();
        QCOMPARE(
            QStringList({w.ipText[0]->text(), w.ipText[1]->text(), w.ipText[2]->text(), w.ipText[3]->text()}),
            QStringList({"10", "1", "2", "3"}));
        // The port page: the list filled afresh with COM1 chosen.
        w.clickBack();
        w.modeOpt[1]->click();
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(2));
        QCOMPARE(w.cmbPort->currentIndex(), 0);
        QCOMPARE(w.cmbPort->isEnabled(), which == Wizard::Firmware);
        w.clickCancel();
        QVERIFY(!w.isVisible());
    }

    // Over Ethernet the archive lands on the controller's FTP side whole and readable with the
    // archive password, and the date and time of the page follow as the OPEN frame.
    void ethernetDownload()
    {
        SimProcess sim({QStringLiteral("--no-serial")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        qputenv("ZEKV510_OPEN_PORT", QByteArray::number(sim.openPort()));
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(sim.ftpPort()));
        frmDowConf &w = frmDowConf::instance();
        w.projectAlreadyOpen = true;
        w.showModeless();
        w.modeOpt[0]->click();
        w.clickNext();
        typeAddress(w);
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(3));
        QCOMPARE(w.dateTimePage()->lblFusoOrarioValore->text(), QStringLiteral("GMT +1"));
        w.dateTimePage()->MntDate->setSelectedDate(QDate(2009, 3, 3));
        w.dateTimePage()->dtTime->setTime(QTime(14, 5, 9));
        w.clickEnd();
        QVERIFY2(shown(4109), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        const QString received = QDir(sim.home()).filePath(QStringLiteral("conf.zip"));
        QVERIFY(QFile::exists(received));
        QVERIFY(zipTestPasses(received));
        QVERIFY(sim.frames(QStringLiteral("open"), QStringLiteral("in"))
                    .contains(QStringLiteral("*#13**#22*14*05*09*001*02*03*03*2009##")));
        // The archive lives only during the transfer.
        QVERIFY(!QFile::exists(workFile(QStringLiteral("system"), QStringLiteral("conf.zip"))));
        QVERIFY(commitMarkCleared());
        // "Fine" closes the wizard.
        w.clickEnd();
        QVERIFY(!w.isVisible());
    }

    // A controller that refuses the OPEN date and time after the archive went over: the
    // download fails with text 4101, never with the success text 4109.
    void ethernetDateTimeRefused()
    {
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--fault"), QStringLiteral("clock-refused")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        qputenv("ZEKV510_OPEN_PORT", QByteArray::number(sim.openPort()));
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(sim.ftpPort()));
        frmDowConf &w = frmDowConf::instance();
        w.projectAlreadyOpen = true;
        w.showModeless();
        w.modeOpt[0]->click();
        w.clickNext();
        typeAddress(w);
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(3));
        w.clickEnd();
        QVERIFY(!shown(4109));
        QVERIFY2(shown(68), qPrintable(shownTexts().join('\n')));
        QVERIFY2(shownTexts().join('\n').contains(QStringLiteral("4101")),
                 qPrintable(shownTexts().join('\n')));
        bool asked = false;
        for (const QString &f : sim.frames(QStringLiteral("open"), QStringLiteral("in")))
            asked = asked || f.startsWith(QStringLiteral("*#13**#22*"));
        QVERIFY(asked);
        for (const QJsonObject &o : sim.log())
            QVERIFY(o.value(QStringLiteral("event")) != QLatin1String("clock-set"));
        // The status line keeps what the link said last (the archive went over): text 82 is for
        // a run the installer ended, not for a refusal.
        QVERIFY2(isText(4136, w.DescriptionBox1[4]->text()), qPrintable(w.DescriptionBox1[4]->text()));
    }

    // Over the serial cable, on a COM port mapped to the simulator's pty: the progress bar
    // moves and the controller receives the date and time frame and a readable archive.
    void serialDownload()
    {
        Clock::setScale(0.25);
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim.serial().toLocal8Bit());
        frmDowConf &w = frmDowConf::instance();
        w.projectAlreadyOpen = true;
        w.showModeless();
        BarWatch bar(w.ProgressBarXP);
        w.modeOpt[1]->click();
        w.clickNext();
        chooseSerialPort(w);
        QVERIFY(w.cmbPort->currentText().contains(sim.serial()));
        w.clickNext();
        w.clickEnd();
        QVERIFY2(shown(4109), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QVERIFY(bar.moves > 0);
        QVERIFY(zipTestPasses(QDir(sim.home()).filePath(QStringLiteral("conf.zip"))));
        bool dateFrame = false;
        for (const QString &f : sim.frames(QStringLiteral("serial"), QStringLiteral("in")))
            dateFrame = dateFrame || f.startsWith(QStringLiteral(":31*"));
        QVERIFY(dateFrame);
        QVERIFY(commitMarkCleared());
    }

    // Cancel around the serial result request of the download. Pressed in the pause after the
    // archive, the request never goes out: text 82, and the simulator heard nothing after the
    // archive. Once the request went out the controller checks and applies the archive: Cancel
    // and Escape do nothing, the success text shows and the verdict is acknowledged.
    void serialDownloadCancelAroundResultRequest_data()
    {
        QTest::addColumn<bool>("afterRequest");
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel in the pause after the archive") << false << false;
        QTest::newRow("Cancel after the result request") << true << false;
        QTest::newRow("Escape after the result request") << true << true;
    }

    void serialDownloadCancelAroundResultRequest()
    {
        QFETCH(bool, afterRequest);
        QFETCH(bool, escape);
        Clock::setScale(0.25);
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim.serial().toLocal8Bit());
        frmDowConf &w = frmDowConf::instance();
        w.projectAlreadyOpen = true;
        w.showModeless();
        w.modeOpt[1]->click();
        w.clickNext();
        chooseSerialPort(w);
        w.clickNext();
        const QString header = QStringLiteral(":50*");
        // The bar of an earlier run must not pass for this run's package.
        w.ProgressBarXP->reset();
        Trigger cancel(
            [&] {
                if (afterRequest)
                    return sentFrame(sim, QStringLiteral("serial"), header);
                // The whole archive is out: the next thing the run does is the pause after it.
                QProgressBar *bar = w.ProgressBarXP;
                return w.DescriptionBox1[4]->text().startsWith(QStringLiteral("4023")) &&
                       bar->maximum() > 0 && bar->value() == bar->maximum();
            },
            [&] {
                if (escape)
                    QTest::keyClick(&w, Qt::Key_Escape);
                else
                    w.CancelButton->click();
            });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY(!gCancelTransfer);
        if (afterRequest) {
            QVERIFY2(shown(4109) && !shown(82) && !shown(68), qPrintable(shownTexts().join('\n')));
            QCOMPARE(w.currentPage, qint16(5));
            QVERIFY(zipTestPasses(QDir(sim.home()).filePath(QStringLiteral("conf.zip"))));
            bool verdictOk = false;
            for (const QJsonObject &o : sim.log())
                verdictOk =
                    verdictOk || (o.value(QStringLiteral("event")) == QLatin1String("file-received") &&
                                  o.value(QStringLiteral("verdict")) == QLatin1String("ok"));
            QVERIFY(verdictOk);
            QVERIFY(commitMarkCleared());
            QTRY_VERIFY_WITH_TIMEOUT(sim.frames(QStringLiteral("serial"), QStringLiteral("in")).last() ==
                                         QLatin1String(":)"),
                                     5000);
            return;
        }
        QVERIFY2(shownCount(82) == 1 && !shown(4109) && !shown(68), qPrintable(shownTexts().join('\n')));
        // The transfer page's status says the same as the box, not the cut step's failure.
        QVERIFY2(isText(82, w.DescriptionBox1[4]->text()), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.currentPage, qint16(0));
        // The simulator may still be reading the archive; after it nothing came.
        QTRY_VERIFY2_WITH_TIMEOUT(
            sim.frames(QStringLiteral("serial"), QStringLiteral("in"))
                .last()
                .startsWith(QStringLiteral("begin ")),
            qPrintable(sim.frames(QStringLiteral("serial"), QStringLiteral("in")).join('\n').right(300)),
            5000);
        waitForEarlierSerialLines(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("serial"), header));
        QVERIFY(!QFile::exists(QDir(sim.home()).filePath(QStringLiteral("conf.zip"))));
    }

    // Cancel while the controller takes its time to answer the verification frame of the
    // Ethernet download: the frame committed the download, so the press does nothing, the date
    // and time frame still follows and the success text shows.
    void ethernetDownloadCancelAfterVerification()
    {
        // The answer comes a real second late (the simulator runs at 0.05).
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--verify-delay"), QStringLiteral("20")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmDowConf &w = frmDowConf::instance();
        startEthernetDownload(w, sim);
        Trigger cancel([&] { return sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#32*")); },
                       [&] { w.clickCancel(); });
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY(!gCancelTransfer);
        QVERIFY2(shown(4109) && !shown(82) && !shown(68), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QVERIFY(sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#22*")));
        QVERIFY(commitMarkCleared());
    }

    // Cancel in the middle of the Ethernet download's FTP put (the simulator's FTP data slowed
    // down): the put stops at once, the simulator keeps its previous configuration, no
    // verification frame follows, text 82.
    void ethernetDownloadCancelMidPut()
    {
        const QByteArray previous = projectArchive();
        // Packed into the archive: enough that the put is still running at the press.
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("system"), QStringLiteral("padding.bin")),
                                       TestSupport::randomBytes(kPutBytes, 31)));
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kFtpRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString stored = QDir(sim.home()).filePath(QStringLiteral("conf.zip"));
        QVERIFY(TestSupport::writeFile(stored, previous));
        frmDowConf &w = frmDowConf::instance();
        startEthernetDownload(w, sim);
        const QString part = QDir(sim.home()).filePath(QStringLiteral(".conf.zip.part"));
        qint64 atPress = -1;
        Trigger cancel([&] { return QFileInfo(part).size() >= kFtpRate / 2; },
                       [&] {
                           atPress = QFileInfo(part).size();
                           w.clickCancel();
                       });
        w.clickEnd();
        QVERIFY2(cancel.fired(), qPrintable(shownTexts().join('\n')));
        QVERIFY2(shownCount(82) == 1 && !shown(4109) && !shown(68), qPrintable(shownTexts().join('\n')));
        QVERIFY2(isText(82, w.DescriptionBox1[4]->text()), qPrintable(w.DescriptionBox1[4]->text()));
        // Cut before the whole archive went out: nothing about where the file may be.
        QVERIFY2(saysCancelled(MsgBox::shown().back().text, false), qPrintable(shownTexts().join('\n')));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        checkPutCut(sim, QStringLiteral("conf.zip"), atPress);
        QCOMPARE(TestSupport::readFile(stored), previous);
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#32*")));
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#22*")));
    }

    // Cancel early in a small archive's put at a controller's pace: its window holds a few
    // kilobytes, the rest of the archive is still on this machine, so the put is cut at once and
    // the box and the status line say text 82 alone; the simulator reports the put incomplete,
    // keeps its previous configuration, and no verification frame follows.
    void ethernetDownloadCancelEarlyInSlowPut_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("clickMs");
        QTest::newRow("26 KB, a second in") << 26 * 1024 << 1000;
        QTest::newRow("26 KB, in its first half") << 26 * 1024 << 3000;
        QTest::newRow("62 KB, a second in") << 62 * 1024 << 1000;
        QTest::newRow("62 KB, in its first half") << 62 * 1024 << 8000;
    }

    void ethernetDownloadCancelEarlyInSlowPut()
    {
        QFETCH(int, bytes);
        QFETCH(int, clickMs);
        // The program's waits at their nominal length: it waits for the server's last reply
        // (30 s) while the server works through the slowed put (up to 21 s).
        Clock::setScale(1);
        const QByteArray previous = projectArchive();
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("system"), QStringLiteral("padding.bin")),
                                       TestSupport::randomBytes(int(bytes - previous.size()), 34)));
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kSlowRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")), previous));
        frmDowConf &w = frmDowConf::instance();
        startEthernetDownload(w, sim);
        PutPress press;
        const auto cancel =
            pressIntoPut(sim, QStringLiteral("conf.zip"), clickMs, press, [&] { w.clickCancel(); });
        w.clickEnd();
        QVERIFY2(cancel->fired(), qPrintable(shownTexts().join('\n')));
        QVERIFY2(MsgBox::shown().size() == 1 && !shown(4109) && !shown(68), qPrintable(shownTexts().join('\n')));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        checkEarlyCut(sim, QStringLiteral("conf.zip"), previous, press, MsgBox::shown().back().text,
                      w.DescriptionBox1[4]->text());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#32*")));
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#22*")));
    }

    // Cancel once the put was done, just before the verification frame goes out: the archive is
    // on the controller, which was not asked to check or apply it; the box and the status line
    // say so beside text 82, and no verification frame follows.
    void ethernetDownloadCancelBeforeVerification()
    {
        SimProcess sim({QStringLiteral("--no-serial")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString stored = QDir(sim.home()).filePath(QStringLiteral("conf.zip"));
        frmDowConf &w = frmDowConf::instance();
        startEthernetDownload(w, sim);
        Trigger cancel([&] { return isText(4137, w.DescriptionBox1[4]->text()); }, [&] { w.clickCancel(); }, 0);
        w.clickEnd();
        QVERIFY(cancel.fired());
        QVERIFY2(MsgBox::shown().size() == 1 && saysCancelled(MsgBox::shown().back().text, true),
                 qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.DescriptionBox1[4]->text(), MsgBox::shown().back().text);
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        // The simulator logs the store from its FTP server after the reply went out.
        QTRY_VERIFY_WITH_TIMEOUT(ftpEvent(sim, QStringLiteral("stored"), QStringLiteral("conf.zip")), 5000);
        QVERIFY(zipTestPasses(stored));
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#32*")));
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#22*")));
    }

    // Cancel in the last moments of a small put at a slow rate, while the program waits for the
    // server's last reply (the whole file is out): the server's reply is still read for a
    // bounded time. When it reports the file stored within it, the box and the status line say
    // text 82 and that the file reached the controller unchecked; when the time runs out, the
    // simulator sees a cut put and keeps its previous configuration, and both say text 82 and
    // that the file may have reached the controller. No verification frame either way.
    void ethernetDownloadCancelInLastSecondOfPut_data()
    {
        QTest::addColumn<int>("beforeReplyMs");
        QTest::newRow("half a second before the reply") << 500;
        QTest::newRow("200 ms before the reply") << 200;
        QTest::newRow("150 ms before the reply") << 150;
    }

    void ethernetDownloadCancelInLastSecondOfPut()
    {
        QFETCH(int, beforeReplyMs);
        const QByteArray previous = projectArchive();
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("system"), QStringLiteral("padding.bin")),
                                       TestSupport::randomBytes(int(kSmallPutBytes - previous.size()), 32)));
        const qint64 bytes = projectArchive().size();
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kSlowRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString stored = QDir(sim.home()).filePath(QStringLiteral("conf.zip"));
        QVERIFY(TestSupport::writeFile(stored, previous));
        frmDowConf &w = frmDowConf::instance();
        startEthernetDownload(w, sim);
        const auto cancel = clickInLastSecond(sim, bytes, [&] { w.clickCancel(); }, beforeReplyMs);
        w.clickEnd();
        QVERIFY2(cancel->fired(), qPrintable(shownTexts().join('\n')));
        QVERIFY2(MsgBox::shown().size() == 1 && !shown(4109) && !shown(68), qPrintable(shownTexts().join('\n')));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        checkLastSecondCut(sim, QStringLiteral("conf.zip"), previous, MsgBox::shown().back().text,
                           w.DescriptionBox1[4]->text());
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#32*")));
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#22*")));
    }

    // Cancel pressed at the moment the controller reported the archive stored, before the program
    // read that report (an FTP peer in the test takes the put, gives its completion as the data
    // ends and keeps the connection open; the press comes right after): the report is still read,
    // so the box and the status line say text 82 and that the archive reached the controller
    // unchecked. No verification frame follows, and nothing more is said on the FTP session.
    void ethernetDownloadCancelOnceStored()
    {
        SimProcess sim({QStringLiteral("--no-serial")});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        TestSupport::HeldReplyFtpPeer peer;
        frmDowConf &w = frmDowConf::instance();
        startEthernetDownload(w, sim);
        cancelOnceStored(w, peer, sim);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#32*")));
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#22*")));
    }

    // The program gives up on a put whose whole archive went out (its wait for the server passes
    // while the slowed simulator still reads the archive): it cannot know whether the controller
    // kept it, so the box and the status line say the failure and that the archive may have
    // reached the controller, neither checked nor applied. No verification frame follows.
    void ethernetDownloadReplyTimeOut()
    {
        Clock::setScale(kGiveUpScale);
        const QByteArray previous = projectArchive();
        QVERIFY(TestSupport::writeFile(workFile(QStringLiteral("system"), QStringLiteral("padding.bin")),
                                       TestSupport::randomBytes(int(kGiveUpPutBytes - previous.size()), 33)));
        SimProcess sim(
            {QStringLiteral("--no-serial"), QStringLiteral("--ftp-rate"), QString::number(kGiveUpRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmDowConf &w = frmDowConf::instance();
        startEthernetDownload(w, sim);
        w.clickEnd();
        QVERIFY2(MsgBox::shown().size() == 1 && !shown(4109) && !shown(82), qPrintable(shownTexts().join('\n')));
        QVERIFY2(saysPutMayHaveArrived(MsgBox::shown().back().text, 68), qPrintable(shownTexts().join('\n')));
        QVERIFY(MsgBox::shown().back().title.startsWith(QStringLiteral("16")));
        QVERIFY2(saysPutMayHaveArrived(w.DescriptionBox1[4]->text(), 5024), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.currentPage, qint16(0));
        waitForEarlierOpenFrames(sim);
        QVERIFY(!sentFrame(sim, QStringLiteral("open"), QStringLiteral("*#13**#32*")));
        QVERIFY(!QFile::exists(workFile(QStringLiteral("system"), QStringLiteral("conf.zip"))));
    }

    // The controller answers the archive with an unknown result code: the download failed (text
    // 68 with the generic error 4096), not "download done"; the archive is gone and the wizard
    // is back on its first page.
    void serialDownloadUnknownVerdict()
    {
        Clock::setScale(0.25);
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--result-code"), QStringLiteral("7")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim.serial().toLocal8Bit());
        frmDowConf &w = frmDowConf::instance();
        w.projectAlreadyOpen = true;
        w.showModeless();
        w.modeOpt[1]->click();
        w.clickNext();
        chooseSerialPort(w);
        w.clickNext();
        w.clickEnd();
        QVERIFY2(shown(68) && !shown(4109), qPrintable(shownTexts().join('\n')));
        QVERIFY(MsgBox::shown().back().text.contains(QStringLiteral("4096")));
        QVERIFY(MsgBox::shown().back().title.startsWith(QStringLiteral("16")));
        // The status line shows the failing step's text, not text 82 of a run the installer ended.
        QVERIFY2(isText(4096, w.DescriptionBox1[4]->text()), qPrintable(w.DescriptionBox1[4]->text()));
        QCOMPARE(w.currentPage, qint16(0));
        QVERIFY(!QFile::exists(workFile(QStringLiteral("system"), QStringLiteral("conf.zip"))));
    }

    // An upload from the start menu becomes the open project: no file name, marked modified,
    // the start menu released, nothing left in "system" but the project's files.
    void uploadOpensTheProject()
    {
        Clock::setScale(0.25);
        const QByteArray archive = projectArchive();
        gProjectXml.reset();
        ClearTmpFolder(QStringLiteral("system"), false);
        setCurrentFile(QStringLiteral("/elsewhere/old.wwz"));
        clearPrjModified();
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")), archive));
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim.serial().toLocal8Bit());
        QWidget startMenu;
        startMenu.setObjectName(QStringLiteral("frmStartMenu"));
        frmUplCon &w = frmUplCon::instance();
        w.setParent(&startMenu);
        w.showModeless();
        BarWatch bar(w.ProgressBarXP);
        w.modeOpt[1]->click();
        w.clickNext();
        chooseSerialPort(w);
        const int unloads = m_startMenuUnloads;
        w.clickEnd();
        QVERIFY2(!w.isVisible(), qPrintable(shownTexts().join('\n')));
        QVERIFY(bar.moves > 0);
        QVERIFY(gProjectXml);
        QCOMPARE(gProjectXml->getFuso(), qint16(13));
        QCOMPARE(getCurrentFile(), QString());
        QVERIFY(isPrjModified());
        QCOMPARE(m_startMenuUnloads, unloads + 1);
        QVERIFY(!QFile::exists(workFile(QStringLiteral("system"), QStringLiteral("conf.zip"))));
        QVERIFY(QFile::exists(workFile(QStringLiteral("system"), QStringLiteral("conf.xml"))));
    }

    // Cancel while the archive streams in: text 82 titled 15, the wizard back on its first
    // page, and the open project exactly as it was.
    void cancelledUpload()
    {
        Clock::setScale(0.25);
        const QString conf = workFile(QStringLiteral("system"), QStringLiteral("conf.xml"));
        const QByteArray before = TestSupport::readFile(conf);
        const auto document = gProjectXml;
        setCurrentFile(QStringLiteral("/elsewhere/kept.wwz"));
        clearPrjModified();
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")),
                                       TestSupport::randomBytes(96 * 1024, 7)));
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim.serial().toLocal8Bit());
        frmUplCon &w = frmUplCon::instance();
        w.setParent(nullptr);
        w.showModeless();
        bool pressed = false;
        QObject context;
        connect(w.ProgressBarXP, &QProgressBar::valueChanged, &context, [&](int v) {
            if (v > 0 && !pressed) {
                pressed = true;
                w.clickCancel();
            }
        });
        w.modeOpt[1]->click();
        w.clickNext();
        chooseSerialPort(w);
        w.clickEnd();
        QVERIFY(pressed);
        QVERIFY2(shown(82), qPrintable(shownTexts().join('\n')));
        QVERIFY(MsgBox::shown().back().title.startsWith(QStringLiteral("15(")));
        QVERIFY2(isText(82, w.DescriptionBox1[2]->text()), qPrintable(w.DescriptionBox1[2]->text()));
        QVERIFY(!gCancelTransfer);
        QCOMPARE(w.currentPage, qint16(0));
        QVERIFY(w.isVisible());
        QCOMPARE(gProjectXml, document);
        QCOMPARE(TestSupport::readFile(conf), before);
        QCOMPARE(getCurrentFile(), QStringLiteral("/elsewhere/kept.wwz"));
        QVERIFY(!isPrjModified());
    }
};

QTEST_MAIN(TestWizardSim)
#include "tst_wizardsim.moc"
