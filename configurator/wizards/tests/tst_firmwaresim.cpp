// The firmware-update wizard's roads end to end against the controller simulator kv510-sim:
// incremental over the serial cable and over Ethernet, and the full update through the boot
// loader of a controller below major version 3, with its configuration kept around it.
#include "SimHarness.h"
#include "WizardTestSupport.h"
#include "configurator/core/Globals.h"
#include "configurator/core/MessageBoxTimeout.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/project/ConfArchive.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/ServicePack.h"
#include "configurator/project/VersionStore.h"
#include "configurator/wizards/frmUpdFw.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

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
// small images below.
QByteArray fullRelease()
{
    QByteArray t =
        "[GENERAL]\r\nTYPE_UPGRADE=FULL\r\n[RAM]\r\noffset=0x100000\r\n[RAM_KZPXA]\r\noffset=0x200000\r\n";
    const char *areas[4] = {"kernel", "kzweb_only", "kzweb_appl", "kzweb_appl_copy"};
    for (int map : {2, 4, 8})
        for (int a = 0; a < 4; ++a)
            t += "[" + QByteArray(areas[a]) + "_MAP" + QByteArray::number(map) +
                 "]\r\nSIZE=0x20000\r\nOFFSET=0x" +
                 QByteArray::number(0x50040000u + quint32(map) * 0x01000000u + quint32(a) * 0x00100000u, 16) +
                 "\r\n";
    return t;
}

} // namespace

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
    }

    void init()
    {
        Clock::setScale(0.25);
        m_home = std::make_unique<TestSupport::TempHome>();
        gCancelTransfer = false;
        gNoCheck = false;
        MsgBox::clearShown();
        for (int n = 1; n <= 16; ++n)
            qputenv(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(n)),
                    QStringLiteral("/nonexistent/ttyKV%1").arg(n).toLocal8Bit());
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
        qputenv("ZEKV510_OPEN_PORT", QByteArray::number(sim.openPort()));
        qputenv("ZEKV510_FTP_PORT", QByteArray::number(sim.ftpPort()));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        w.modeOpt[0]->click();
        w.clickNext();
        QCOMPARE(w.currentPage, qint16(1));
        const QStringList parts{"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            w.ipText[i]->setText(parts[i]);
        w.pwdText->setText(QStringLiteral("12345"));
        w.clickEnd();
        QVERIFY2(shown(4076), qPrintable(shownTexts().join('\n')));
        QCOMPARE(w.currentPage, qint16(5));
        QVERIFY(holdsFile(sim.home(), package));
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
};

QTEST_MAIN(TestFirmwareSim)
#include "tst_firmwaresim.moc"
