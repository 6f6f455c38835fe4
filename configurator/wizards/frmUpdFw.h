#pragma once

#include "configurator/wizards/WizardFrame.h"

#include <QStringList>
#include <memory>

class DateTimePage;
class ModemManager;
class QProgressBar;
class QTimer;

// The firmware-update wizard: updates a controller from the service pack opened just before
// (in "tmpFW"), incrementally over the serial cable or Ethernet, or wholly through the boot
// loader, keeping the configuration of a controller below major version 3 across a full update.
class frmUpdFw : public WizardFrame
{
    Q_OBJECT
public:
    static frmUpdFw &instance();
    ~frmUpdFw() override;

    void ResetWarningList();
    // Appends a warning shown on the result page.
    void AddWarning(const QString &text);
    // The warnings so far (the list's empty last slot left out).
    QStringList warnings() const { return m_warnings.mid(0, m_warnings.size() - 1); }

    void initLabels() override;
    void showPage() override;

    void firmwareUpdate();
    void updateFrwFullBase();
    void updateFrwFullNewerVersion();
    void updateFrwFullForced();
    void updateFrwIncrementalBase();
    void UploadConf(const QString &folder, bool mustSucceed, qint16 &attempts, bool &success);
    void DownloadConf(const QString &folder, bool mustSucceed);

    bool pwdWarningOPEN() const { return m_pwdWarningOPEN; }
    void setPwdWarningOPEN(bool on) { m_pwdWarningOPEN = on; }

    // Prepares the date and time page (loading the working copy when no project is open) and
    // gives the serial command of its pickers, the weekday unlowered.
    void getDateTimeCommand(QByteArray &frame);

    void initProtocolResources() override;
    void closeProtocolResources() override;
    // Here only the four address boxes, their caption and the dots: the password box and its
    // caption stay with page 1, so that every Ethernet run can take a password.
    void setAddressFieldsVisible(bool visible) override;
    ModemManager *modemManager() const { return m_modem.get(); }
    DateTimePage *dateTimePage() const { return m_dateTime; }
    // The text of the last result box (for the log and tests).
    QString statusBoxText() const;

    QProgressBar *ProgressBarXPWait = nullptr; // running wait indicator, hidden at load
    QTimer *TimerProgressBar = nullptr;        // 500 ms, off at load

    // True when the service pack is a full one.
    static bool isFullUpgrade();

protected:
    void formLoad() override;
    void resetFields() override;
    void backClick() override;
    void nextClick() override;
    void endClick() override;
    void cancelClick() override;
    bool isLinkBusyNow() const override;
    void afterClose() override;

private:
    template <class> friend class WindowSlot;
    frmUpdFw();
    void progressTick();
    void updateFrwIncrementalEth();
    // The question whether to run a forced full update; true on Yes.
    bool askForcedUpdate();
    // The downgrade question; true when the installer goes on.
    bool askDowngrade();
    void declineDowngrade();
    void showResult();
    // From the start of a run until its handler has ended the wizard counts as busy: Cancel,
    // Escape and the close box then only ask the run to stop. A run that ends with the flag
    // still set (Cancel where no wait looked at it) clears it.
    class RunScope
    {
    public:
        explicit RunScope(frmUpdFw &w) : m_w(w) { ++m_w.m_runs; }
        ~RunScope();
        RunScope(const RunScope &) = delete;
        RunScope &operator=(const RunScope &) = delete;

    private:
        frmUpdFw &m_w;
    };
    // Raises the cancellation when the installer has asked the run to stop: no later step of a
    // run starts after a Cancel.
    static void stopIfCancelled();
    // The run's end message: cancellation or failure, with the line on the erased firmware when
    // the boot loader had already erased the flash.
    void reportRunEnd(const AppError &e, const char *where, bool withBlank);
    void setFrameCaption(int id, const char *defaultText);
    QLabel *statusBox() const;
    int firstPage() const { return isFullUpgrade() ? 2 : 0; }

    QStringList m_warnings{QString()};
    bool m_pwdWarningOPEN = false;
    bool m_cancelReported = false;
    // The package is on the controller, which has not yet been asked to check and apply it.
    bool m_fileUnchecked = false;
    // The package's put went out whole and was left without the controller's final reply.
    bool m_putUnconfirmed = false;
    // What the end of the last run said of a device it left erased; shown until the next Start.
    QString m_erasedNotice;
    int m_runs = 0;
    qint16 m_comPort = 1;
    QString m_workFolder = QStringLiteral("~tmp");
    DateTimePage *m_dateTime = nullptr;
    std::unique_ptr<SerialControl> m_saxModemCtrl;
    std::unique_ptr<ModemManager> m_modem;
    std::unique_ptr<BarProgress> m_transferBar;
};

// Lets the core's wait-indicator helpers and the project upgrade reach the wizard.
void registerUpdateWizardAccess();
