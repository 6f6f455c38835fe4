#pragma once

#include "configurator/wizards/WizardShell.h"

#include <QStringList>

class QProgressBar;
class QTimer;

// The firmware-update wizard. Loaded on first use, also when the wait indicator is asked for
// before the wizard was shown.
class frmUpdFw : public WizardShell
{
    Q_OBJECT
public:
    static frmUpdFw &instance();

    // Appends a text to the warnings the wizard shows to the installer.
    void AddWarning(const QString &text);
    QStringList warnings() const { return m_warnings; }

    QProgressBar *ProgressBarXPWait = nullptr; // running wait indicator, hidden at load
    QTimer *TimerProgressBar = nullptr;        // 500 ms, off at load

private:
    template <class> friend class WindowSlot;
    frmUpdFw();
    void progressTick();

    QStringList m_warnings;
};

// Lets the core's wait-indicator helpers reach the wizard (created on first use).
void registerUpdateWizardAccess();
