#include "configurator/core/StatusDisplay.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUpdFw.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/ui/MsgBox.h"

#include <QProgressBar>
#include <QTest>
#include <QTimer>

class TestWizardShells : public QObject
{
    Q_OBJECT
private slots:
    void init() { MsgBox::setTestMode(true); }
    void cleanupTestCase() { MsgBox::setTestMode(false); }

    void aWizardNotThereYetSaysSoAndGivesTheStartMenuBack_data()
    {
        QTest::addColumn<QString>("callerName");
        QTest::addColumn<bool>("shownAgain");
        QTest::newRow("start menu") << "frmStartMenu" << true;
        QTest::newRow("main window") << "frmMain" << false;
    }
    void aWizardNotThereYetSaysSoAndGivesTheStartMenuBack()
    {
        QFETCH(QString, callerName);
        QFETCH(bool, shownAgain);
        QWidget caller;
        caller.setObjectName(callerName);
        for (WizardShell *w : std::initializer_list<WizardShell *>{
                 &frmUplCon::instance(), &frmDowConf::instance(), &frmUpdFw::instance()}) {
            MsgBox::clearShown();
            caller.hide();
            w->setParent(&caller);
            QCOMPARE(w->parentForm(), &caller);
            QVERIFY(w->parentWidget() == nullptr); // the Qt parent stays untouched
            w->showModeless();
            QCOMPARE(MsgBox::shown().size(), size_t(1));
            QVERIFY(MsgBox::shown().front().text.contains(QStringLiteral("not available")));
            QCOMPARE(caller.isVisible(), shownAgain);
        }
        frmDowConf::instance().projectAlreadyOpen = false;
        frmDowConf::instance().OpenProjectForDownload();
    }

    void warningsCollect()
    {
        frmUpdFw &w = frmUpdFw::instance();
        w.AddWarning(QStringLiteral("one"));
        w.AddWarning(QStringLiteral("two"));
        QCOMPARE(w.warnings().mid(w.warnings().size() - 2), (QStringList{"one", "two"}));
    }

    void waitIndicatorRunsRound()
    {
        registerUpdateWizardAccess();
        frmUpdFw &w = frmUpdFw::instance();
        QVERIFY(w.ProgressBarXPWait->isHidden());
        QCOMPARE(w.TimerProgressBar->interval(), 500);
        QVERIFY(!w.TimerProgressBar->isActive());
        showUpdateProgress();
        QVERIFY(!w.ProgressBarXPWait->isHidden());
        QCOMPARE(w.ProgressBarXPWait->value(), 0);
        QVERIFY(w.TimerProgressBar->isActive());
        w.ProgressBarXPWait->setValue(90);
        QTRY_COMPARE_WITH_TIMEOUT(w.ProgressBarXPWait->value(), 95, 3000);
        // 100 reaches the maximum: back to the minimum.
        QTRY_COMPARE_WITH_TIMEOUT(w.ProgressBarXPWait->value(), 0, 3000);
        hideUpdateProgress();
        QVERIFY(w.ProgressBarXPWait->isHidden());
        QVERIFY(!w.TimerProgressBar->isActive());
    }
};

QTEST_MAIN(TestWizardShells)
#include "tst_wizardshells.moc"
