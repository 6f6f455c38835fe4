/*
 * Drives two groups of controls: the tip frame and message label of the main window, and the wait
 * bar and its timer in the update wizard. Each call takes a fresh snapshot of the controls and
 * skips any that is null, so a call made while a window is not built changes nothing there.
 */
#include "configurator/core/StatusDisplay.h"

#include "configurator/core/CoreWindows.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

void showStatusText(const QString &text)
{
    // The frame is made visible first, then the label is given its text.
    const CoreWindows::MainWindowControls c = CoreWindows::mainWindow();
    if (c.frameTip)
        c.frameTip->setVisible(true);
    if (c.lblMsg)
        c.lblMsg->setText(text);
}

void clearStatusText()
{
    const CoreWindows::MainWindowControls c = CoreWindows::mainWindow();
    if (c.lblMsg)
        c.lblMsg->setText(QString());
    if (c.frameTip)
        c.frameTip->setVisible(false);
}

void showUpdateProgress()
{
    const CoreWindows::UpdateWizardControls c = CoreWindows::updateWizard();
    // Each showing starts the bar from 0 and then starts the timer, whatever an earlier run left.
    if (c.ProgressBarXPWait) {
        c.ProgressBarXPWait->setVisible(true);
        c.ProgressBarXPWait->setValue(0);
    }
    if (c.TimerProgressBar)
        c.TimerProgressBar->start();
}

void completeUpdateProgress()
{
    const CoreWindows::UpdateWizardControls c = CoreWindows::updateWizard();
    // The bar stays visible and full until hideUpdateProgress hides it.
    if (c.TimerProgressBar)
        c.TimerProgressBar->stop();
    if (c.ProgressBarXPWait)
        c.ProgressBarXPWait->setValue(c.ProgressBarXPWait->maximum());
}

void hideUpdateProgress()
{
    const CoreWindows::UpdateWizardControls c = CoreWindows::updateWizard();
    if (c.ProgressBarXPWait)
        c.ProgressBarXPWait->setVisible(false);
    if (c.TimerProgressBar)
        c.TimerProgressBar->stop();
}
