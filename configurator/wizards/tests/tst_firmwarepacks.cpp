// The firmware-update wizard against kv510-sim with service packs made by the simulator's script
// simulator/make-service-packs.sh, loaded as the installer loads them: the incremental road over
// the serial cable, the full road of a controller at firmware 3 or above, and the forced full
// update of a controller whose shell does not answer, with its manual reset.
#include "SimHarness.h"
#include "WizardTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/project/ConfArchive.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/ServicePack.h"
#include "configurator/project/VersionStore.h"
#include "configurator/wizards/frmUpdFw.h"
#include "platform/base/Clock.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <csignal>

using namespace WizardTestSupport;

namespace {

constexpr int kPort = 7;

// Runs the script into the folder; the paths it printed (incremental first, then full).
QStringList makePacks(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("bash"),
            QStringList{QStringLiteral(KV_SOURCE_DIR "/simulator/make-service-packs.sh")} + args +
                QStringList{folder});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool startsWithAny(const QStringList &lines, const QStringList &heads)
{
    for (const QString &l : lines)
        for (const QString &h : heads)
            if (l.startsWith(h))
                return true;
    return false;
}

int flashWrites(const SimProcess &sim)
{
    int n = 0;
    for (const QJsonObject &o : sim.log())
        n += o.value(QStringLiteral("event")) == QLatin1String("flash-write") ? 1 : 0;
    return n;
}

} // namespace

class TestFirmwarePacks : public QObject
{
    Q_OBJECT
    QTemporaryDir m_packs;
    QStringList m_below3; // firmware 2.2.0: incremental, full
    QStringList m_from3;  // firmware 3.2.0
    std::unique_ptr<TestSupport::TempHome> m_home;

    void choosePort(frmUpdFw &w, const SimProcess &sim)
    {
        qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(kPort)), sim.serial().toLocal8Bit());
        w.cmbPort->setCurrentIndex(kPort - 1);
    }

    // The controller's configuration: a project archive over the template, in its storage.
    void storeConfiguration(const SimProcess &sim)
    {
        createTmpFolder(QStringLiteral("system"));
        auto doc = WizardTestSupport::templateProject();
        QVERIFY(doc->saveToFile(workFile(QStringLiteral("system"), QStringLiteral("conf.xml"))));
        const QByteArray archive = TestSupport::readFile(buildConfZip(QStringLiteral("system"), true));
        QVERIFY(!archive.isEmpty());
        QVERIFY(TestSupport::writeFile(QDir(sim.home()).filePath(QStringLiteral("conf.zip")), archive));
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(KV_BIN_DIR "/kv510-sim")))
            QSKIP("kv510-sim is not built");
        for (const char *tool : {"zip", "bash"})
            if (!TestSupport::hasTool(QString::fromLatin1(tool)))
                QSKIP("Info-ZIP zip or bash missing");
        m_below3 = makePacks(m_packs.filePath(QStringLiteral("2")), {});
        m_from3 = makePacks(m_packs.filePath(QStringLiteral("3")),
                            {QStringLiteral("--firmware"), QStringLiteral("3.2.0")});
        QCOMPARE(m_below3.size(), 2);
        QCOMPARE(m_from3.size(), 2);
        gTextIdMode = true;
        MsgBox::setTestMode(true);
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

    // The script's incremental pack, loaded and sent over the serial cable: the controller
    // (firmware 2.1.5, the pack's kernel and distribution) stores the pack's application package.
    void incrementalPack()
    {
        QVERIFY(LoadFirmware(m_below3[0]));
        QCOMPARE(getUpgradeType(), QStringLiteral("1"));
        QCOMPARE(getFirmwareVersionSP(), QStringLiteral("2.2.0"));
        const QByteArray package = TestSupport::readFile(servicePackFile(QStringLiteral("kzweb_app.zip")));
        QVERIFY(package.size() > 1000);
        SimProcess sim({QStringLiteral("--no-ftp")}, QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        QCOMPARE(w.currentPage, qint16(0));
        w.modeOpt[1]->click();
        w.clickNext();
        choosePort(w, sim);
        w.clickEnd();
        QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QCOMPARE(TestSupport::readFile(QDir(sim.home()).filePath(QStringLiteral("kzweb_app.zip"))), package);
    }

    // The script's full pack at 3.2.0 on a controller at 3.1.0, on both boards: no question, no
    // configuration upload or download; the boot loader writes the four areas (each "(y/n)"
    // answered with its CR) and the result page follows the final reboot.
    void fullPackFromThree_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("StrongARM") << QStringList();
        QTest::newRow("XScale") << QStringList{QStringLiteral("--board"), QStringLiteral("pxa255")};
    }
    void fullPackFromThree()
    {
        QFETCH(QStringList, args);
        QVERIFY(LoadFirmware(m_from3[1]));
        QCOMPARE(getUpgradeType(), QStringLiteral("0"));
        SimProcess sim(args + QStringList{QStringLiteral("--no-ftp"), QStringLiteral("--firmware"),
                                          QStringLiteral("3.1.0"), QStringLiteral("--boot-seconds"),
                                          QStringLiteral("2")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        QCOMPARE(w.currentPage, qint16(2));
        choosePort(w, sim);
        w.clickEnd();
        QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(w.currentPage, qint16(5));
        QCOMPARE(flashWrites(sim), 4);
        const QStringList boot = sim.frames(QStringLiteral("boot"), QStringLiteral("in"));
        QCOMPARE(boot.count(QStringLiteral("y")), 4);
        QVERIFY(boot.contains(QStringLiteral("reset")));
        // Neither the upload probe nor the download probe nor a file header went out.
        QVERIFY(!startsWithAny(sim.frames(QStringLiteral("serial"), QStringLiteral("in")),
                               {QStringLiteral(":97"), QStringLiteral(":98"), QStringLiteral(":50")}));
    }

    // The controller waits in its boot loader (its shell does not answer): question 4150, Yes;
    // the forced update asks for the manual reset (box 5011) before it opens the link, sends no
    // "reboot" of its own, finds the boot loader once the reset button is pressed, rewrites the
    // flash, waits for Linux and uploads the configuration.
    void forcedUpdateWithManualReset()
    {
        QVERIFY(LoadFirmware(m_below3[1]));
        SimProcess sim({QStringLiteral("--no-ftp"), QStringLiteral("--boot-seconds"), QStringLiteral("2")},
                       QStringLiteral("0.25"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        storeConfiguration(sim);
        const ChatResult inBoot =
            chat(QStringLiteral("serial"), sim.serial(),
                 {Step::send(QStringLiteral("reboot\r")), Step::expect(QStringLiteral("Executing boot"), 10),
                  Step::send(QString(QChar(3))), Step::expect(QStringLiteral("RedBoot> "), 5)});
        QVERIFY2(inBoot.ok, qPrintable(inBoot.error));
        const qsizetype bootLinesBefore = sim.frames(QStringLiteral("boot"), QStringLiteral("in")).size();

        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        choosePort(w, sim);
        MsgBox::queueAnswer(MsgBox::Answer::Yes);
        // The installer presses the reset button once the search runs.
        bool pressed = false;
        QTimer button;
        button.setInterval(50);
        connect(&button, &QTimer::timeout, [&] {
            if (!pressed && shown(5011) && w.statusBoxText().startsWith(QStringLiteral("5014"))) {
                pressed = true;
                ::kill(pid_t(sim.pid()), SIGUSR1);
            }
        });
        button.start();
        w.clickEnd();
        button.stop();
        QVERIFY(pressed);
        QVERIFY2(shown(4150) && shown(5011) && shown(4076), qPrintable(shownTexts().join('\n')));
        QVERIFY(!shown(5040));
        QCOMPARE(w.currentPage, qint16(5));
        QCOMPARE(flashWrites(sim), 4);
        const QStringList boot =
            sim.frames(QStringLiteral("boot"), QStringLiteral("in")).mid(bootLinesBefore);
        QVERIFY(!boot.contains(QStringLiteral("reboot")));
        QVERIFY(sim.frames(QStringLiteral("serial"), QStringLiteral("in")).contains(QStringLiteral(":97")));
    }
};

QTEST_MAIN(TestFirmwarePacks)
#include "tst_firmwarepacks.moc"
