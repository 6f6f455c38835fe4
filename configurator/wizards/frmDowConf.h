#pragma once

#include "configurator/wizards/WizardFrame.h"

class DateTimePage;

// The configuration-download wizard (PC to controller): packs the project's working files into
// "conf.zip", sends it over the serial cable or Ethernet and sets the controller's date and time.
class frmDowConf : public WizardFrame
{
    Q_OBJECT
public:
    static frmDowConf &instance();

    // True: the main window opened the wizard over its open project. False: the wizard first
    // asks for a project file (OpenProjectForDownload).
    bool projectAlreadyOpen = false;

    void initLabels() override;
    void showPage() override;

    // Called by the start menu after showing the wizard.
    void OpenProjectForDownload();

    // Sends the working folder's configuration. The date and time come from dateSource (the
    // page the installer saw: this wizard's own, or the firmware wizard's); result is true when
    // the controller took the archive and the date and time.
    void DownloadConfiguration(const QString &folderName, QLabel *statusBox, qint16 portFrom, qint16 portTo,
                               bool isSerial, bool forFirmwareUpdate, QProgressBar *progressBar,
                               bool showMessages, bool &result, const DateTimePage *dateSource = nullptr);

    DateTimePage *dateTimePage() const { return m_dateTime; }
    // Lays the date and time page out (page 3) or the window for the other pages.
    void setDateTimePageVisible(bool show);

protected:
    void resetFields() override;
    void backClick() override;
    void nextClick() override;
    void endClick() override;

private:
    template <class> friend class WindowSlot;
    frmDowConf();
    bool checkProjectValidity() const;
    void showProjectErrors();

    DateTimePage *m_dateTime = nullptr;
};
