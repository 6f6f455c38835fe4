#pragma once

#include "configurator/wizards/WizardFrame.h"

// The configuration-upload wizard (controller to PC): receives the controller's "conf.zip" over
// the serial cable or Ethernet and opens it as a new, unnamed and modified project.
class frmUplCon : public WizardFrame
{
    Q_OBJECT
public:
    static frmUplCon &instance();

    void initLabels() override;
    void showPage() override;

    // Receives "conf.zip" into the working folder (emptied first). ok is true when the archive
    // arrived and passed the transfer's tests. Failures are logged and, with showMessages,
    // shown; a cancel is always shown.
    void UploadConfiguration(QLabel *statusBox, qint16 portFrom, qint16 portTo, bool isSerial,
                             QProgressBar *progressBar, bool forFirmwareUpdate, const QString &folderName,
                             bool showMessages, bool &ok);

protected:
    void backClick() override;
    void nextClick() override;
    void endClick() override;

private:
    template <class> friend class WindowSlot;
    frmUplCon();
    void openUploadedProject();
};
