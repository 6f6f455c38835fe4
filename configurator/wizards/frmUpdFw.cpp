#include "configurator/wizards/frmUpdFw.h"

#include "platform/ui/WindowSlot.h"

#include "configurator/core/CoreWindows.h"

#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

frmUpdFw &frmUpdFw::instance()
{
    static WindowSlot<frmUpdFw> window;
    return window.get();
}

frmUpdFw::frmUpdFw() : WizardShell(QStringLiteral("frmUpdFw"), QStringLiteral("Update of the firmware"))
{
    ProgressBarXPWait = new QProgressBar(this);
    ProgressBarXPWait->setObjectName(QStringLiteral("ProgressBarXPWait"));
    ProgressBarXPWait->setRange(0, 100);
    ProgressBarXPWait->setTextVisible(false);
    ProgressBarXPWait->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBarXPWait);

    TimerProgressBar = new QTimer(this);
    TimerProgressBar->setInterval(500);
    connect(TimerProgressBar, &QTimer::timeout, this, &frmUpdFw::progressTick);
}

void frmUpdFw::AddWarning(const QString &text)
{
    m_warnings.append(text);
}

void frmUpdFw::progressTick()
{
    // A wait bar that keeps running round while a transfer without progress reports goes on.
    const int next = ProgressBarXPWait->value() + 5;
    ProgressBarXPWait->setValue(next >= ProgressBarXPWait->maximum() ? ProgressBarXPWait->minimum() : next);
}

void registerUpdateWizardAccess()
{
    CoreWindows::setUpdateWizardAccess([] {
        frmUpdFw &w = frmUpdFw::instance();
        return CoreWindows::UpdateWizardControls{w.ProgressBarXPWait, w.TimerProgressBar};
    });
}
