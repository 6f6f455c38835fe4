// Pictures of every wizard page for a person to look at: run by hand under xvfb-run with
// KV_WIZARD_SHOTS=<folder> and KV_WIZARD_LANG=ITA|ENG (skipped otherwise).
#include "WizardTestSupport.h"
#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/ServicePack.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUpdFw.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/base/Paths.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

// Saves a PNG of each wizard page; initTestCase must succeed first, since it sets the folder, the
// language, the texts and the open project the pages are drawn with.
class TestWizardShots : public QObject
{
    Q_OBJECT
    TestSupport::TempHome m_home;
    // Taken from KV_WIZARD_SHOTS; when empty, initTestCase skips every test.
    QString m_folder;
    // ITA unless KV_WIZARD_LANG says otherwise; it prefixes each file name and ends the RESCLASS
    // entry written to the program ini.
    QString m_lang;

    // Pending events are processed first so the page is laid out and painted before it is grabbed;
    // a failed save fails the test.
    void grab(WizardFrame &w, const QString &name)
    {
        QApplication::processEvents();
        QVERIFY(w.grab().save(QStringLiteral("%1/%2-%3.png").arg(m_folder, m_lang, name)));
    }

    // Each listed page is shown by setting currentPage and calling showPage; page 4 also gets its
    // bar shown at 40 of 100. For name "download" and page 3 the file is
    // <folder>/ITA-download-page3.png.
    template <class Wizard> void pages(Wizard &w, const QString &name, const QList<int> &list)
    {
        for (int page : list) {
            w.currentPage = qint16(page);
            w.showPage();
            if (page == 4) {
                w.ProgressBarXP->show();
                w.ProgressBarXP->setMaximum(100);
                w.ProgressBarXP->setValue(40);
            }
            grab(w, QStringLiteral("%1-page%2").arg(name).arg(page));
        }
    }

private slots:
    void initTestCase()
    {
        m_folder = qEnvironmentVariable("KV_WIZARD_SHOTS");
        m_lang = qEnvironmentVariable("KV_WIZARD_LANG", QStringLiteral("ITA"));
        // QSKIP inside initTestCase skips the whole class, not just this function.
        if (m_folder.isEmpty())
            QSKIP("pictures are taken by hand (KV_WIZARD_SHOTS)");
        Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
        MsgBox::setTestMode(true);
        const QByteArray marker = BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1();
        // The language in RESCLASS decides which resource instanceLangRes loads next; its message
        // is printed if that fails.
        TestSupport::writeFile(ProgramIni::path(), "[GENERALE]\r\nCRC=" + marker +
                                                       "\r\nDEBUG=FALSE\r\nRESCLASS=ZeKV510_0100Lang" +
                                                       m_lang.toLatin1() + "\r\nXMLDEF=ZeKV510_0100XML\r\n");
        QString message;
        QVERIFY2(instanceLangRes(message), qPrintable(message));
        createTmpFolder(QStringLiteral("system"));
        // Becomes the open project through gProjectXml, with a preset device address.
        auto doc = WizardTestSupport::templateProject(13);
        gProjectXml = doc;
        gDeviceIPAddress = QStringLiteral("192.168.1.35");
    }

    void upload()
    {
        frmUplCon &w = frmUplCon::instance();
        w.showModeless();
        pages(w, QStringLiteral("upload"), {0, 1, 2});
        w.clickCancel();
    }

    void download()
    {
        frmDowConf &w = frmDowConf::instance();
        w.projectAlreadyOpen = true;
        w.showModeless();
        w.modeOpt[1]->click();
        pages(w, QStringLiteral("download"), {0, 1, 2, 3, 4, 5});
        w.clickCancel();
    }

    void firmware()
    {
        createTmpFolder(QStringLiteral("tmpFW"));
        const QString info =
            Paths::join(tmpFolderPath(QStringLiteral("tmpFW")), QStringLiteral("Info_Rel.TXT"));
        // readUpgradeType must accept this file, with TYPE_UPGRADE=INCREMENTAL, before the wizard
        // opens.
        TestSupport::writeFile(info, "[GENERAL]\r\nTYPE_UPGRADE=INCREMENTAL\r\n");
        QVERIFY(readUpgradeType(info));
        frmUpdFw &w = frmUpdFw::instance();
        w.showModeless();
        pages(w, QStringLiteral("firmware"), {0, 1, 2, 3});
        // Page 4 is grabbed twice by hand instead of through pages: first with the file bar at 40,
        // then with the update progress from StatusDisplay completed.
        w.currentPage = 4;
        w.showPage();
        // A YMODEM load under way, then a flash write that reported done.
        w.ProgressBarXP->show();
        w.ProgressBarXP->setMaximum(100);
        w.ProgressBarXP->setValue(40);
        w.DescriptionBox1[4]->setText(getText(5027, QStringLiteral("Invio file (1/3): ")) +
                                      QStringLiteral("zImage"));
        grab(w, QStringLiteral("firmware-page4-ymodem"));
        w.ProgressBarXP->hide();
        // Registered before showUpdateProgress, the same order the wait indicator test uses.
        registerUpdateWizardAccess();
        showUpdateProgress();
        completeUpdateProgress();
        w.DescriptionBox1[4]->setText(getText(5018, QStringLiteral("file correttamente memorizzato")));
        grab(w, QStringLiteral("firmware-page4-stored"));
        hideUpdateProgress();
        // A warning is recorded so the last page is pictured with one.
        w.AddWarning(QStringLiteral("one"));
        w.currentPage = 5;
        w.showPage();
        grab(w, QStringLiteral("firmware-page5"));
        w.clickCancel();
    }

    // Each wizard opened a second time after an opening that left the serial cable, a chosen
    // port and a password behind: the pictures show a new window.
    void secondOpenings()
    {
        // Set once, before the loop, so the download wizard takes the same steps as the other two.
        frmDowConf::instance().projectAlreadyOpen = true;
        for (WizardFrame *w : std::initializer_list<WizardFrame *>{
                 &frmUplCon::instance(), &frmDowConf::instance(), &frmUpdFw::instance()}) {
            w->showModeless();
            w->modeOpt[0]->click();
            w->clickNext();
            w->pwdText->setText(QStringLiteral("12345"));
            w->clickBack();
            w->modeOpt[1]->click();
            w->clickNext();
            w->portOpt[0]->click();
            // Leaves a chosen port behind; the second opening after clickCancel is grabbed to show
            // what it starts with.
            w->cmbPort->setCurrentIndex(4);
            w->clickCancel();
            w->showModeless();
            // The object name keeps the three wizards' files apart, e.g.
            // ITA-<objectName>-again-page0.png.
            const QString name = w->objectName() + QStringLiteral("-again");
            grab(*w, name + QStringLiteral("-page0"));
            w->clickNext();
            grab(*w, name + QStringLiteral("-page1"));
            w->clickBack();
            w->modeOpt[1]->click();
            w->clickNext();
            grab(*w, name + QStringLiteral("-page2"));
            w->clickCancel();
        }
    }
};

QTEST_MAIN(TestWizardShots)
#include "tst_wizardshots.moc"
