/*
 * Checks the firmware wizard's warning list and its wait indicator. Every test works on the one
 * frmUpdFw::instance(), so warnings added by one test may still be there in the next. Message
 * boxes are put in test mode before each test and taken out once all have run. The wait indicator
 * is driven by registerUpdateWizardAccess, showUpdateProgress and hideUpdateProgress, called in
 * that order.
 */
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

    // A second run starts with an empty list.
    void warningsReset()
    {
        frmUpdFw &w = frmUpdFw::instance();
        w.AddWarning(QStringLiteral("one"));
        w.ResetWarningList();
        QVERIFY(w.warnings().isEmpty());
    }

    // Runs once after every test, though declared between them, because Qt Test picks it by its
    // name.
    void cleanupTestCase() { MsgBox::setTestMode(false); }

    void warningsCollect()
    {
        frmUpdFw &w = frmUpdFw::instance();
        w.AddWarning(QStringLiteral("one"));
        w.AddWarning(QStringLiteral("two"));
        // mid from size minus 2 keeps only the last two entries, so anything left on the shared
        // instance before does not matter.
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
        // From 90, the 500 ms timer must pass 95 within 3 s and then wrap round.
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
