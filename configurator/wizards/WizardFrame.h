#pragma once

#include "configurator/core/IResources.h"
#include "configurator/devicelink/LinkStatus.h"
#include "configurator/devicelink/TransferDisplays.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class AppError;
class EthernetManager;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RS232Manager;
class SerialControl;
class TcpControl;

// A description box as the device-link procedures see it: every text replaces the whole text.
class LabelStatus : public IStatusDisplay
{
public:
    explicit LabelStatus(QLabel *label) : m_label(label) {}
    void setText(const QString &text) override;

private:
    QPointer<QLabel> m_label;
};

// A progress bar as the serial transfers drive it. A bar given a frame time takes a new value
// at most once per frame, the latest one always (at once when it is the first, the last or the
// bar is hidden, else when the frame is over): the firmware image's send reports after every
// block, and drawing the bar costs more than a block takes to send over a fast line.
class BarProgress : public IProgressIndicator
{
public:
    // About as often as a screen can show a change.
    static constexpr int kBlockFrameMs = 40;
    explicit BarProgress(QProgressBar *bar, int frameMs = 0);
    ~BarProgress() override;
    BarProgress(const BarProgress &) = delete;
    BarProgress &operator=(const BarProgress &) = delete;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void setMaximum(double maximum) override;
    void setValue(double value) override;

private:
    void show(int value);
    void showPending();

    QPointer<QProgressBar> m_bar;
    QElapsedTimer m_sinceShown;
    QTimer m_later;
    int m_frameMs = 0;
    int m_pending = 0;
    bool m_hasPending = false;
};

// What the three transfer wizards share: a stack of page frames of which one shows at a time,
// back/next/start/cancel, the choice between serial and Ethernet, the COM port list, the four
// address boxes and the OPEN password box with their input filters, the link managers of a
// transfer, cancellation of a running transfer and the return to the window that opened it.
class WizardFrame : public QDialog, public IResources
{
    Q_OBJECT
public:
    ~WizardFrame() override;

    // The window to show again when the wizard closes (the start menu) or the main window.
    // Hides QWidget::setParent on purpose: the wizard never changes its Qt parent.
    void setParent(QWidget *form) { m_parentForm = form; }
    QWidget *parentForm() const { return m_parentForm; }
    bool parentIsStartMenu() const;

    // Loads the window afresh and shows it without modality (start menu) or modally (main
    // window; returns when the wizard closes).
    void showModeless();
    void showModal();

    // Page frames and their description boxes (element i for page i).
    std::vector<QGroupBox *> frameWiz;
    std::vector<QLabel *> DescriptionBox1;
    QRadioButton *modeOpt[2] = {};
    QLabel *Picture1[2] = {};
    QRadioButton *portOpt[2] = {};
    QComboBox *cmbPort = nullptr;
    QLineEdit *ipText[4] = {};
    QLabel *dotLabel[3] = {};
    QLabel *lblAddress[2] = {};
    QLineEdit *pwdText = nullptr;
    QProgressBar *ProgressBarXP = nullptr;
    QPushButton *backButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *endButton = nullptr;
    QPushButton *CancelButton = nullptr;

    qint16 currentPage = 0;
    bool serialMode = false;
    QString lastValidText;
    QString lastCaret = QStringLiteral("0");
    QString deviceAddress;

    virtual void initProtocolResources();
    virtual void closeProtocolResources();
    RS232Manager *serialManager() const { return m_serial.get(); }
    EthernetManager *tcpManager() const { return m_tcp.get(); }

    // Shows or hides the address fields of page 1 together.
    virtual void setAddressFieldsVisible(bool visible);
    virtual void showPage() = 0;
    void checkOpenPassword(bool &ok);

    // The buttons' clicks (as the Enter and Escape keys run them).
    void clickBack() { backClick(); }
    void clickNext() { nextClick(); }
    void clickEnd() { endClick(); }
    void clickCancel() { cancelClick(); }

    // True when the last transfer ended because the installer cancelled it.
    bool lastCancelled() const { return m_lastCancelled; }

    // Enables the buttons of a page (the only guard of the navigation).
    void setButtons(bool end, bool cancel, bool next, bool back);

    // The device each COM number stands for, shown beside the name in the port list.
    static QString portCaption(int port);

protected:
    WizardFrame(const QString &objectName, int frames);

    // Window load: the fields as a new window has them, captions, the first page, the caret
    // memory (the firmware wizard has its own).
    virtual void formLoad();
    // Puts every field back as the window had it when it was created: nothing that one opening
    // left (the mode, the port choice, a password, an address, a status text) reaches the next.
    virtual void resetFields();
    virtual void backClick() = 0;
    virtual void nextClick() = 0;
    virtual void endClick() = 0;
    // No link busy: the window closes; else the running transfer is asked to stop.
    virtual void cancelClick();
    virtual bool isLinkBusyNow() const;
    // After the window closed (whatever the reason).
    virtual void afterClose();
    // True (and logged) while the controller applies a transfer it was asked to take: Cancel,
    // Escape and the close box then do nothing, so the run reports the controller's outcome.
    bool ignoreCancelOfCommittedTransfer();
    // The end of a transfer run: Cancel acts again and a press no wait saw is forgotten.
    static void endTransferRun();

    // Closes the window as the program does (no cancel), then returns to the caller.
    void closeWizard();

    // The button captions (texts 33, 32, 31, 30), shown frame only, description text.
    void showFrame(int frame);
    // The frame caption and description text of a page.
    void setPageTexts(int frame, int captionId, const char *caption, int descriptionId,
                      const char *description);
    // The connection-mode page: its texts, the mode taken from the options, only next and Cancel.
    void showModePage(int descriptionId, const char *description);
    // The configuration could not be kept or restored around a firmware update.
    static AppError configurationNotRestored();

    // The COM list filled once, its enabled state from the options.
    void fillPortList();
    void updatePortChoice();
    // The port range of a transfer: all sixteen with automatic detection, else the chosen one.
    void readPortRange(qint16 &from, qint16 &to) const;
    qint16 selectedPort() const;
    // Prefills the address boxes from gDeviceIPAddress.
    void prefillAddress();
    // Accepting the address page: true when the address and password were taken.
    bool acceptAddressPage();

    // The window's size in twips; the frames, the progress bar and the buttons follow it.
    void layoutWindow(int widthTwips, int heightTwips);
    // Moves the window so that its frame's bottom edge stands at `bottom` (screen coordinates),
    // as far as the screen allows.
    void keepBottomAt(int bottom);

    // The error being handled in a catch-all block, as the wizards report it (999 and the
    // text for anything that is not an AppError).
    static AppError currentAppError();
    // Text 82: the user ended the operation.
    static QString cancelledText();
    // A put the controller reported stored before a Cancel took effect: the file is there, but
    // it was neither checked nor applied (text 7320).
    static QString uncheckedFileText();
    // A put whose whole file went out, left without the controller's final reply because the
    // wait for it was given up (after a Cancel, or past the reply time-out): the file may be
    // there, neither checked nor applied (text 7330).
    static QString unconfirmedFileText();
    // A text followed, on a line of its own, by a warning (nothing when there is none).
    static QString withWarning(const QString &text, const QString &warning);
    // Text 82 (with the warning, if any) titled 15 (information), and a failure titled 16
    // (critical).
    void showCancelled(const QString &warning = QString());
    // Text 82 (with the warning, if any) in a run's status display: the step a cancel cut short
    // has left its own failure text there, which must not stand beside the box that says the
    // user ended the operation.
    static void markCancelled(IStatusDisplay &status, const QString &warning = QString());
    void showFailure(const QString &text);

    // The status display over a description box, as the Ethernet procedures take it.
    static StatusDisplay statusFunction(QLabel *label);

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_pages = nullptr; // the area the frames stand in
    bool m_lastCancelled = false;
    std::unique_ptr<SerialControl> m_commPortCtrl;
    TcpControl *m_winsockCtrl = nullptr;

private:
    void buildCommonControls();
    void watchKeys(QWidget *widget);
    bool handleKey(QKeyEvent *event);
    void boxFocus(QLineEdit *box);
    void boxEdited(QLineEdit *box, const QString &text);
    bool isAddressBox(QObject *o) const;

    QPointer<QWidget> m_parentForm;
    std::unique_ptr<RS232Manager> m_serial;
    std::unique_ptr<EthernetManager> m_tcp;
    bool m_rewritingBox = false;
    bool m_closingByProgram = false;
};
