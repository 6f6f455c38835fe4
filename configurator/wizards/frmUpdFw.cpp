/*
 * Drives the firmware update wizard, a single window reached through instance(), across six pages:
 * connection mode (0), device address for Ethernet (1), COM port (2), date and time (3), transfer
 * (4) and result (5, drawn in frame 4). End on page 1 or 2 starts firmwareUpdate. It takes one of
 * three routes: a full update over the serial cable, an incremental update over serial, or an
 * incremental update over Ethernet. The full routes may read the controller's configuration
 * through frmUplCon before flashing. When the saved project is updated, the run stops on page 3 so
 * that End sends it back through frmDowConf. Each run is wrapped in a RunScope and polls
 * gCancelTransfer between steps; any thrown error or cancel goes through reportRunEnd before the
 * wizard returns to firstPage(). Warnings gathered during a run, including those added through the
 * project manager hook, are listed on the result page.
 */
#include "configurator/wizards/frmUpdFw.h"

#include "configurator/core/CoreWindows.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/MessageBoxTimeout.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/devicelink/LinkSettings.h"
#include "configurator/devicelink/LinkUtils.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/ModemProtocolUtility.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/ServicePack.h"
#include "configurator/project/VersionStore.h"
#include "configurator/wizards/DateTimePage.h"
#include "configurator/wizards/frmDowConf.h"
#include "configurator/wizards/frmUplCon.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/serial/SerialControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowSlot.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace RS232ProtocolUtility;

frmUpdFw &frmUpdFw::instance()
{
    // The slot is created on the first call; every caller, including the lambdas set in
    // registerUpdateWizardAccess, gets the window it holds.
    static WindowSlot<frmUpdFw> window;
    return window.get();
}

// Frame 3 gets the date and time page and frame 4 the transfer page's two bars. The timer and the
// modem's serial control are built once here and live as long as the window, while the modem
// manager itself is made per run in initProtocolResources.
frmUpdFw::frmUpdFw() : WizardFrame(QStringLiteral("frmUpdFw"), 5)
{
    modeOpt[0]->setChecked(true);
    // The port is always picked from the list here.
    portOpt[0]->setChecked(true);
    // With option 0 forced on, the installer only sees the combo box that page 2 fills.
    for (QRadioButton *o : portOpt)
        o->hide();
    // The date and time page takes the stretch of frame 3's layout. DownloadConf later hands this
    // same page to frmDowConf as the date source, so the values set on it are the ones sent.
    m_dateTime = new DateTimePage(frameWiz[3]);
    static_cast<QVBoxLayout *>(frameWiz[3]->layout())->addWidget(m_dateTime, 1);

    auto *transfer = static_cast<QVBoxLayout *>(frameWiz[4]->layout());
    // The wait bar loops over 0 to 100 under progressTick and starts hidden; CoreWindows reaches
    // it and the timer through registerUpdateWizardAccess.
    ProgressBarXPWait = new QProgressBar(frameWiz[4]);
    ProgressBarXPWait->setObjectName(QStringLiteral("ProgressBarXPWait"));
    ProgressBarXPWait->setRange(0, 100);
    ProgressBarXPWait->setTextVisible(false);
    ProgressBarXPWait->hide();
    // The stretch pushes both bars to the bottom of frame 4's layout.
    transfer->addStretch(1);
    // Both bars of the transfer page stand inside its frame, the file transfer above the wait.
    transfer->addWidget(ProgressBarXP);
    transfer->addWidget(ProgressBarXPWait);

    // Each 500 ms tick moves the wait bar 5 points, so one sweep of the 0 to 100 range takes 20
    // ticks, ten seconds.
    TimerProgressBar = new QTimer(this);
    TimerProgressBar->setInterval(500);
    connect(TimerProgressBar, &QTimer::timeout, this, &frmUpdFw::progressTick);

    m_saxModemCtrl = std::make_unique<SerialControl>();
    // The firmware image's bar: moved after every block of the send.
    m_transferBar = std::make_unique<BarProgress>(ProgressBarXP, BarProgress::kBlockFrameMs);
    // This 6510 by 4131 size is the one every page but 3 uses; showPage lays the window out again
    // on every page change.
    layoutWindow(6510, 4131);
}

frmUpdFw::~frmUpdFw()
{
    // Closes the modem port if it is still connected before the window goes away.
    frmUpdFw::closeProtocolResources();
}

bool frmUpdFw::isFullUpgrade()
{
    // Only the upgrade type "0" selects the full upgrade; any other value takes an incremental
    // route.
    return getUpgradeType() == QLatin1String("0");
}

void frmUpdFw::ResetWarningList()
{
    // The list always ends with one empty slot, which AddWarning fills before appending the next;
    // after a reset it holds just that slot.
    m_warnings = QStringList{QString()};
}

void frmUpdFw::AddWarning(const QString &text)
{
    // Example: from the single empty slot, AddWarning("a") gives {"a", empty} and AddWarning("b")
    // then gives {"a", "b", empty}.
    m_warnings.last() = text;
    m_warnings.append(QString());
}

void frmUpdFw::progressTick()
{
    // A wait bar that keeps running round while a transfer without progress reports goes on.
    const int next = ProgressBarXPWait->value() + 5;
    ProgressBarXPWait->setValue(next >= ProgressBarXPWait->maximum() ? ProgressBarXPWait->minimum() : next);
}

void frmUpdFw::initLabels()
{
    setWindowTitle(getText(4021, QStringLiteral("Update Firmware")));
}

void frmUpdFw::resetFields()
{
    // Every flag that reportRunEnd and showPage read is cleared, so a reopened window starts with
    // no leftover erased-device notice, warning or cancel report. m_comPort goes back to 1 until
    // firmwareUpdate reads the chosen port.
    WizardFrame::resetFields();
    // The port is always picked from the list here.
    portOpt[0]->setChecked(true);
    ResetWarningList();
    m_pwdWarningOPEN = false;
    m_cancelReported = false;
    m_fileUnchecked = false;
    m_putUnconfirmed = false;
    m_erasedNotice.clear();
    m_comPort = 1;
    TimerProgressBar->stop();
    ProgressBarXPWait->reset();
    ProgressBarXPWait->hide();
    m_dateTime->reset();
}

void frmUpdFw::formLoad()
{
    resetFields();
    initLabels();
    // The full upgrade always uses the serial link, so the mode page is skipped and the wizard
    // opens on the COM port page; the incremental upgrade opens on the mode page.
    if (isFullUpgrade()) {
        serialMode = true;
        currentPage = 2;
    } else {
        currentPage = 0;
    }
    showPage();
    // The configuration read from the controller and sent back later by DownloadConf lives in this
    // temporary work folder.
    m_workFolder = QStringLiteral("~tmp");
    lastCaret = QStringLiteral("0");
}

QLabel *frmUpdFw::statusBox() const
{
    // Page 5 shares frame 4 and other values are clamped to 0 to 4, so a label always exists:
    // pages 5 and 7 both give box 4, page -1 gives box 0.
    return DescriptionBox1[currentPage == 5 ? 4 : size_t(qBound(0, int(currentPage), 4))];
}

QString frmUpdFw::statusBoxText() const
{
    return statusBox()->text();
}

void frmUpdFw::setFrameCaption(int id, const char *defaultText)
{
    // Uses the same page-to-frame mapping as statusBox, so the caption lands on the frame being
    // shown.
    const int frame = currentPage == 5 ? 4 : qBound(0, int(currentPage), 4);
    frameWiz[size_t(frame)]->setTitle(getText(id, QString::fromUtf8(defaultText)));
}

void frmUpdFw::showPage()
{
    // DEBUGMODEM in the MISC section widens the window when it reads TRUE in any letter case; with
    // no ini file the normal width is kept.
    bool wide = false;
    if (QFile::exists(ProgramIni::path()))
        wide = readIni(ProgramIni::path(), QStringLiteral("MISC"), QStringLiteral("DEBUGMODEM"),
                       QStringLiteral("FALSE"))
                   .toUpper() == QLatin1String("TRUE");
    const int width = wide ? 16510 : 6510;
    // Page 3 is 1000 units taller to fit the date and time page.
    layoutWindow(width, currentPage == 3 ? 5131 : 4131);
    // The date page is hidden first on every page and shown again only by case 3.
    m_dateTime->hide();
    if (currentPage != 5)
        showFrame(currentPage);
    else
        showFrame(4);
    setAddressFieldsVisible(false);
    // Only page 4 keeps the transfer bar visible; the result page hides it too.
    if (currentPage != 4)
        ProgressBarXP->hide();
    switch (currentPage) {
    case 0:
        showModePage(4002, "Selezionare la modalità di connessione con l'articolo da aggiornare");
        break;
    case 1:
        setPageTexts(1, 4004, "Indirizzo articolo", 4005,
                     "Inserire l'indirizzo IP dell'articolo da aggiornare");
        lblAddress[0]->setText(getText(4004, QStringLiteral("Indirizzo articolo")));
        setAddressFieldsVisible(true);
        prefillAddress();
        setButtons(true, true, false, true);
        ipText[0]->setFocus();
        break;
    case 2:
        setPageTexts(2, 4007, "Selezione porta COM", 4008,
                     "Selezionare la porta COM a cui è connesso l'articolo da configurare");
        cmbPort->show();
        fillPortList();
        // The last button flag is false in a full upgrade, where formLoad has already made this
        // the first page shown.
        setButtons(true, true, false, !isFullUpgrade());
        break;
    case 3: {
        setPageTexts(3, 4163, "Impostazione data e ora su articolo", 4065,
                     "Impostare la data e l'ora dell'articolo da aggiornare");
        m_dateTime->show();
        // Only the side effect is wanted: the call loads the system conf.xml when no project
        // document exists and prepares the date page; the frame it builds is thrown away.
        QByteArray discarded;
        getDateTimeCommand(discarded);
        setButtons(true, true, false, false);
        break;
    }
    case 4:
        frameWiz[4]->setTitle(getText(4162, QStringLiteral("Trasferimento file")));
        setButtons(false, true, false, false);
        break;
    default:
        // Page 5 reuses frame 4 under the result caption.
        frameWiz[4]->setTitle(getText(4164, QStringLiteral("Esito trasferimento file")));
        endButton->setText(getText(44, QStringLiteral("Fine")));
        setButtons(true, false, false, true);
        // showResult reads the warnings before the list is reset, so each run's warnings are shown
        // once.
        showResult();
        ResetWarningList();
        break;
    }
    // A device left erased by the last run is said on every page before the next Start, in place
    // of the page's description.
    if (currentPage <= 2 && !m_erasedNotice.isEmpty())
        DescriptionBox1[size_t(currentPage)]->setText(m_erasedNotice);
}

void frmUpdFw::showResult()
{
    // An empty list gives the plain success text; otherwise each entry is numbered from 1 under
    // the header.
    const QStringList list = warnings();
    QString text;
    if (list.isEmpty()) {
        text = getText(4076, QStringLiteral("Aggiornamento firmware correttamente eseguito"));
    } else {
        text = getText(4082, QStringLiteral("Agggiornamento firmware correttamente eseguito, verificare i "
                                            "seguenti punti:")) +
               QStringLiteral("\n\n");
        // Example: warnings "a" and "b" give the header, a blank line, "1. a", a blank line, "2.
        // b" and trailing newlines. trimmed() drops those trailing newlines for the label only,
        // while the box gets the text as built.
        for (int i = 0; i < list.size(); ++i)
            text += QString::number(i + 1) + QStringLiteral(". ") + list[i] + QStringLiteral("\n\n");
    }
    // The transfer page's last status text is the outcome, not the last step's progress text.
    DescriptionBox1[4]->setText(text.trimmed());
    // The box is parented to the wizard only while the wizard is visible.
    MsgBox::show(text, MsgBox::Icon::Information, MsgBox::Buttons::Ok, QString(),
                 isVisible() ? this : nullptr);
}

void frmUpdFw::getDateTimeCommand(QByteArray &frame)
{
    // The date page needs a project document. With none loaded, the controller's system conf.xml
    // from the temporary system folder becomes the global project document and stays set after
    // this call.
    if (!gProjectXml) {
        auto document = std::make_shared<HarvekXMLManager>();
        document->loadXMLFile(
            Paths::join(tmpFolderPath(QStringLiteral("system")), QStringLiteral("conf.xml")));
        gProjectXml = document;
    }
    m_dateTime->prepare();
    frame = m_dateTime->serialCommand(false);
}

void frmUpdFw::nextClick()
{
    // Next leads to page 2 in serial mode and to page 1 otherwise, whatever the current page.
    currentPage = serialMode ? 2 : 1;
    showPage();
}

void frmUpdFw::backClick()
{
    // From the result page Back returns to the port or address page for another run; from any
    // other page it goes to the mode page.
    if (currentPage == 5)
        currentPage = serialMode ? 2 : 1;
    else
        currentPage = 0;
    showPage();
}

void frmUpdFw::endClick()
{
    switch (currentPage) {
    case 1:
    case 2:
        // On the Ethernet route the address must pass acceptAddressPage before anything is sent; a
        // refused address leaves the installer on the page.
        if (!serialMode) {
            if (!acceptAddressPage())
                return;
            setAddressFieldsVisible(false);
        }
        // A new run drops the last run's erased-device notice; reportRunEnd sets it again if this
        // run leaves the device erased.
        m_erasedNotice.clear();
        currentPage = 4;
        showPage();
        // firmwareUpdate catches its own errors and sets the next page itself.
        firmwareUpdate();
        break;
    case 3:
        // Page 3 follows a full update whose saved project was updated; End sends that project
        // back with the chosen date, and the download must succeed.
        m_dateTime->hide();
        endButton->setEnabled(false);
        m_erasedNotice.clear();
        currentPage = 4;
        showPage();
        DownloadConf(m_workFolder, true);
        break;
    case 5:
        // The firmware package folder tmpFW is cleared when closing from the result page, as on a
        // cancel with no run going.
        ClearTmpFolder(QStringLiteral("tmpFW"), false);
        closeWizard();
        break;
    default:
        break;
    }
}

void frmUpdFw::cancelClick()
{
    if (ignoreCancelOfCommittedTransfer())
        return;
    // While a run is going, Cancel only raises gCancelTransfer. The run sees it at its next
    // stopIfCancelled or at a wait that checks it, and reportRunEnd shows the cancel. Closing here
    // would tear the window down under the running code.
    if (isLinkBusyNow()) {
        gCancelTransfer = true;
        return;
    }
    ClearTmpFolder(QStringLiteral("tmpFW"), false);
    closeWizard();
}

// m_runs counts the open RunScopes; isLinkBusy also covers a link still open outside a run.
bool frmUpdFw::isLinkBusyNow() const
{
    // A run also works through the upload and download wizards' own links, and between two
    // transfers no link is open at all: while a run lasts the window must not be torn down.
    return m_runs > 0 || isLinkBusy(serialManager(), m_modem.get(), tcpManager());
}

void frmUpdFw::afterClose()
{
    // With no parent form nothing is reopened. A start-menu parent is shown again; otherwise the
    // last saved project is reopened, and a failure there is only logged, so closing does not
    // throw.
    if (!parentForm())
        return;
    if (parentIsStartMenu()) {
        parentForm()->show();
        return;
    }
    try {
        openLastSavedProject();
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[frmUpdFw][close] ") + e.description());
    }
}

void frmUpdFw::setAddressFieldsVisible(bool visible)
{
    for (QLineEdit *box : ipText)
        box->setVisible(visible);
    for (QLabel *dot : dotLabel)
        dot->setVisible(visible);
    lblAddress[0]->setVisible(visible);
}

void frmUpdFw::initProtocolResources()
{
    WizardFrame::initProtocolResources();
    // A new modem manager per run, bound to the serial control built in the constructor. Its
    // transfer events and the transfer bar are routed through ModemProtocolUtility, which the full
    // update uses.
    m_modem = std::make_unique<ModemManager>();
    m_modem->setComm(m_saxModemCtrl.get());
    m_modem->setTransferEvent([](qint32 status) { ModemProtocolUtility::updateXferStatus(status); });
    ModemProtocolUtility::setTransferBar(m_transferBar.get());
}

void frmUpdFw::closeProtocolResources()
{
    WizardFrame::closeProtocolResources();
    // The modem part is skipped when no manager exists, so this may run twice in a run, as the
    // success paths and the catch blocks both call it.
    if (m_modem) {
        if (m_modem->isConnected())
            m_modem->ClosePort();
        m_modem.reset();
    }
}

// ---- update runs ------------------------------------------------------------------------------

frmUpdFw::RunScope::~RunScope()
{
    // Each scope lowers m_runs; only the scope that brings it to zero goes on to log a leftover
    // cancel and end the transfer run.
    if (--m_w.m_runs != 0)
        return;
    if (gCancelTransfer) {
        // Cancel pressed where no wait looked at it: it must not stop the next run at once.
        writeLog(QStringLiteral("[frmUpdFw] annullamento non rilevato durante la procedura: azzerato"));
    }
    // Reached whether the run ended normally or by an exception, since the scope's destructor runs
    // during unwinding too.
    endTransferRun();
}

void frmUpdFw::stopIfCancelled()
{
    // 999 is the cancel's number, but reportRunEnd tells a cancel apart by gCancelTransfer, not by
    // the number.
    if (gCancelTransfer)
        throw AppError(999, cancelledText());
}

void frmUpdFw::reportRunEnd(const AppError &e, const char *where, bool withBlank)
{
    QString warning;
    // Read before anything else because the flag, set during the full update and cleared at each
    // run's start, shapes both branches below.
    const bool erased = ModemProtocolUtility::state().flashErased;
    if (erased) {
        // The boot loader erased the flash and not every image was written back: the installer
        // must know the controller will not start until the full update has been run again.
        writeLog(QStringLiteral("[frmUpdFw][%1] firmware del dispositivo cancellato, il dispositivo resta "
                                "nel boot loader")
                     .arg(QLatin1String(where)));
        warning = getText(7310, QStringLiteral("Il firmware del dispositivo è stato cancellato: il dispositivo "
                                               "resta in attesa nel suo boot loader e non funzionerà finché "
                                               "l'aggiornamento completo non verrà eseguito di nuovo."));
    }
    if (gCancelTransfer) {
        // Cleared here so the handled cancel does not stop the next run.
        gCancelTransfer = false;
        // A cancel during the FTP check reports the file as sent but unchecked; otherwise a put
        // the device did not confirm is reported. Either text is joined with the erased-firmware
        // warning.
        if (m_fileUnchecked)
            warning = withWarning(uncheckedFileText(), warning);
        else if (m_putUnconfirmed)
            warning = withWarning(unconfirmedFileText(), warning);
        LabelStatus status(statusBox());
        markCancelled(status, warning);
        // The cancel box is skipped when the upload wizard already reported the cancel, unless
        // there is a warning to add.
        if (!m_cancelReported || !warning.isEmpty())
            showCancelled(warning);
        if (erased)
            m_erasedNotice = withWarning(cancelledText(), warning);
        return;
    }
    writeLog(QStringLiteral("[frmUpdFw][%1] Err.Number = %2").arg(QLatin1String(where)).arg(e.number()));
    writeLog(QStringLiteral("[frmUpdFw][%1] Err.Description = ").arg(QLatin1String(where)) + e.description());
    // With withBlank a space is always added after the prefix; without it, the space comes only
    // from the text getText returns, as in the default.
    QString text =
        withBlank ? getText(4080, QStringLiteral("Errore durante l'update del firmware:")) +
                        QLatin1Char(' ') + e.description()
                  : getText(4080, QStringLiteral("Errore durante l'update del firmware: ")) + e.description();
    if (erased) {
        // The status line says the failure and the erased firmware, as the box does.
        m_erasedNotice = withWarning(e.description(), warning);
        statusBox()->setText(m_erasedNotice);
    } else if (m_putUnconfirmed) {
        warning = unconfirmedFileText();
        statusBox()->setText(withWarning(e.description(), warning));
    }
    showFailure(withWarning(text, warning));
}

void frmUpdFw::firmwareUpdate()
{
    // The scope keeps isLinkBusyNow true until this method returns, including through the catch
    // block, so Cancel only raises the flag meanwhile.
    RunScope run(*this);
    m_cancelReported = false;
    m_fileUnchecked = false;
    m_putUnconfirmed = false;
    // Clearing the erased flag at the start keeps a previous run's state out of reportRunEnd.
    ModemProtocolUtility::state().flashErased = false;
    try {
        writeLog(
            QStringLiteral("------------------------ start firmware update -----------------------------"));
        ResetWarningList();
        // The chosen COM port is read once here and reused for every serial step of the run.
        if (serialMode)
            m_comPort = selectedPort();
        // The full upgrade always goes over serial; the incremental upgrade goes over serial or
        // Ethernet as chosen on the mode page.
        if (isFullUpgrade())
            updateFrwFullBase();
        else if (serialMode)
            updateFrwIncrementalBase();
        else
            updateFrwIncrementalEth();
    } catch (...) {
        // Any exception is read back as an AppError, so one report path covers all failures and
        // cancels.
        const AppError e = currentAppError();
        // Resources are closed before any message box, so the port is free while the installer
        // reads it.
        closeProtocolResources();
        reportRunEnd(e, "firmwareUpdate", true);
        currentPage = qint16(firstPage());
        showPage();
    }
}

bool frmUpdFw::askForcedUpdate()
{
    return MsgBox::show(
               getText(4150, QStringLiteral("L'articolo collegato può essere aggiornato solo attraverso "
                                            "un aggiornamento completo. Proseguire?")),
               MsgBox::Icon::Question, MsgBox::Buttons::YesNo, getText(42, QStringLiteral("Attenzione")),
               this) == MsgBox::Answer::Yes;
}

bool frmUpdFw::askDowngrade()
{
    // A Timeout of 5 with default Yes: if the installer does not answer, the downgrade goes on;
    // only an explicit No stops it.
    MessageBoxTimeout box(this);
    box.Timeout = 5;
    box.Message = getText(4115, QStringLiteral("Versione firmware sul dispositivo:")) + QLatin1Char(' ') +
                  getFirmwareVersionFw() + QLatin1Char('\n') +
                  getText(4116, QStringLiteral("Versione firmware da service pack:")) + QLatin1Char(' ') +
                  getFirmwareVersionSP() + QLatin1Char('\n') +
                  getText(4114, QStringLiteral("Si sta eseguendo un downgrade della versione di firwmare sul "
                                               "dispositivo, proseguire comunque?"));
    box.setWindowTitle(getText(42, QStringLiteral("Attenzione")));
    box.DefaultRetValue = MessageBoxTimeout::Yes;
    box.exec();
    return box.RetValue != MessageBoxTimeout::No;
}

void frmUpdFw::declineDowngrade()
{
    // The cancel is shown on the transfer page's label and the wizard stays on page 4. No error is
    // thrown, so no failure box follows.
    LabelStatus status(DescriptionBox1[4]);
    markCancelled(status);
    closeProtocolResources();
}

void frmUpdFw::updateFrwFullBase()
{
    writeLog(QStringLiteral("-> aggiornamento completo via seriale"));
    initProtocolResources();
    LabelStatus status(statusBox());
    // When the connection fails and the search was not cancelled, the installer may force the full
    // update onto the unidentified device or return to the COM port page.
    if (!connectLinuxDevice(*serialManager(), &status, m_comPort, m_comPort, true)) {
        // A search the installer cancelled says nothing about the controller: no question.
        stopIfCancelled();
        if (askForcedUpdate()) {
            updateFrwFullForced();
            return;
        }
        closeProtocolResources();
        currentPage = 2;
        showPage();
        return;
    }
    stopIfCancelled();
    // gNoCheck skips every compatibility and downgrade check.
    if (gNoCheck) {
        writeLog(QStringLiteral("*** NOCHECK param enabled! ***"));
        updateFrwFullNewerVersion();
        return;
    }
    const qint32 r = checkConnectedDevice_dbFilesXML(*serialManager(), &status, m_comPort, 1);
    stopIfCancelled();
    // Results 0 and 1 end the run with the incompatibility error 10004, 3 needs the installer's
    // consent, and any other value goes straight on.
    if (r == 0 || r == 1)
        throw AppError(10004,
                       getText(37, QStringLiteral("la versione di firmware dell'articolo collegato non è "
                                                  "compatibile con il configuratore in uso")));
    if (r == 3 && !askDowngrade()) {
        declineDowngrade();
        return;
    }
    stopIfCancelled();
    updateFrwFullNewerVersion();
}

void frmUpdFw::updateFrwFullNewerVersion()
{
    // Resources are opened again here, as this is also reached from the incremental route after
    // its checks.
    initProtocolResources();
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] -> routine aggiornamento a versione maggiore"));
    LabelStatus status(statusBox());
    // With no version held (NOCHECK and never identified) the road for 3 and above is taken.
    const QString device = getFirmwareVersionFw();
    qint32 r = 2;
    if (!device.isEmpty()) {
        try {
            r = compareVersions(device, QStringLiteral("3.X.X"), -1);
        } catch (const AppError &) {
            r = 2;
        }
    }
    // For version 3 and above no configuration is read or sent back. The steps are: reboot without
    // waiting, flash, reboot waiting for the prompt, then the result page.
    if (r != 1) {
        writeLog(QStringLiteral("[updateFrwFullNewerVersion] versione fw >= 3.x"));
        stopIfCancelled();
        reboot(*serialManager(), m_comPort, false, &status, false);
        stopIfCancelled();
        ModemProtocolUtility::updateFRWFull(*m_modem, &status, selectedPort(), false);
        stopIfCancelled();
        reboot(*serialManager(), m_comPort, true, &status, true);
        closeProtocolResources();
        currentPage = 5;
        showPage();
        return;
    }
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] versione fw < 3.x"));
    qint16 attempts = 0;
    bool uploaded = false;
    // Below version 3 the configuration is read first, with up to three attempts, and need not
    // succeed at this point.
    UploadConf(m_workFolder, false, attempts, uploaded);
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] eseguiti nr %1tentativi di uplaod").arg(attempts));
    setFrameCaption(4021, "Update firmware");
    stopIfCancelled();
    reboot(*serialManager(), m_comPort, false, &status, false);
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] eseguito reboot (senza attesa prompt)"));
    stopIfCancelled();
    ModemProtocolUtility::updateFRWFull(*m_modem, &status, selectedPort(), false);
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] eseguito aggiornamento fw"));
    stopIfCancelled();
    reboot(*serialManager(), m_comPort, true, &status, true);
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] eseguito reboot (con attesa prompt)"));
    // A failed upload ends the run only after the new firmware is on, with the
    // configurationNotRestored error.
    if (!uploaded)
        throw configurationNotRestored();
    stopIfCancelled();
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] verifica file di progetto uploadato..."));
    QString archive = Paths::join(tmpFolderPath(m_workFolder), QStringLiteral("conf.zip"));
    // upgradeProject checks the saved conf.zip in the work folder. LayoutOldXml means the project
    // was updated and must be sent back, so the wizard stops on page 3 with the protocol resources
    // still open.
    const qint32 t = upgradeProject(m_workFolder, archive, nullptr, true);
    writeLog(
        QStringLiteral("[updateFrwFullNewerVersion] codice tipologia file di progetto rilevata: %1").arg(t));
    if (t == LayoutOldXml) {
        writeLog(QStringLiteral(
            "[updateFrwFullNewerVersion] il file di progetto è stato aggiornato, download..."));
        currentPage = 3;
        showPage();
        return;
    }
    writeLog(QStringLiteral("[updateFrwFullNewerVersion] file di progetto ok, download non richiesto. "));
    closeProtocolResources();
    currentPage = 5;
    showPage();
}

void frmUpdFw::updateFrwFullForced()
{
    writeLog(QStringLiteral("-> routine forzatura aggiornamento"));
    LabelStatus status(statusBox());
    stopIfCancelled();
    // The forced flash comes first, since the device could not be identified; the configuration is
    // read only after the reboot.
    ModemProtocolUtility::updateFRWFull(*m_modem, &status, selectedPort(), true);
    stopIfCancelled();
    reboot(*serialManager(), m_comPort, true, &status, true);
    qint16 attempts = 0;
    bool uploaded = false;
    // mustSucceed is true here, so without a saved configuration the run fails with
    // configurationNotRestored.
    UploadConf(m_workFolder, true, attempts, uploaded);
    setFrameCaption(4021, "Update firmware");
    stopIfCancelled();
    QString archive = Paths::join(tmpFolderPath(m_workFolder), QStringLiteral("conf.zip"));
    if (upgradeProject(m_workFolder, archive, nullptr, true) == LayoutOldXml) {
        currentPage = 3;
    } else {
        closeProtocolResources();
        currentPage = 5;
    }
    showPage();
}

void frmUpdFw::updateFrwIncrementalBase()
{
    writeLog(QStringLiteral("-> aggiornamento incrementale via seriale"));
    initProtocolResources();
    LabelStatus status(statusBox());
    // -1 means no device was found. A cancel during the search becomes an error; otherwise the
    // installer may force a full update or return to the mode page.
    const qint16 p = searchDeviceForUpdate(*serialManager(), &status, m_comPort, false, true);
    if (p == -1) {
        if (gCancelTransfer)
            throw AppError(999, cancelledText());
        if (askForcedUpdate()) {
            updateFrwFullForced();
            return;
        }
        closeProtocolResources();
        currentPage = 0;
        showPage();
        return;
    }
    stopIfCancelled();
    if (gNoCheck) {
        writeLog(QStringLiteral("*** NOCHECK param enabled! ***"));
    } else {
        // A result of 1 sends the device down the full route, and 3 asks about the downgrade.
        // Kernel versions that verifyKernelVersions refuses also take the full route.
        const qint32 r = checkConnectedDevice(*serialManager(), &status, 1);
        stopIfCancelled();
        if (r == 1) {
            updateFrwFullNewerVersion();
            return;
        }
        if (r == 3 && !askDowngrade()) {
            declineDowngrade();
            return;
        }
        stopIfCancelled();
        if (!verifyKernelVersions(*serialManager(), &status)) {
            stopIfCancelled();
            updateFrwFullNewerVersion();
            return;
        }
    }
    stopIfCancelled();
    // A local bar on ProgressBarXP for the incremental package, apart from the modem's
    // m_transferBar.
    BarProgress bar(ProgressBarXP);
    updateFRWIncremental(*serialManager(), m_comPort,
                         Paths::join(tmpFolderPath(QStringLiteral("tmpFW")), QStringLiteral("kzweb_app.zip")),
                         &status, &bar);
    closeProtocolResources();
    currentPage = 5;
    showPage();
}

void frmUpdFw::updateFrwIncrementalEth()
{
    writeLog(QStringLiteral("-> aggiornamento firmware via OPEN"));
    initProtocolResources();
    const StatusDisplay display = statusFunction(statusBox());
    EthernetManager &manager = *tcpManager();
    connectAndAuthenticateEth(manager, deviceAddress, LinkSettings::openPort(), display);
    stopIfCancelled();
    // A device that refuses the query ends the run without an error, back on the mode page.
    if (!queryDevice(manager, ModeIncrementalFirmware, QStringLiteral("4"), display)) {
        closeProtocolResources();
        currentPage = 0;
        showPage();
        return;
    }
    stopIfCancelled();
    manager.resetBuffer();
    ftpRequest(manager, ModeIncrementalFirmware, display);
    stopIfCancelled();
    const QString package =
        Paths::join(tmpFolderPath(QStringLiteral("tmpFW")), QStringLiteral("kzweb_app.zip"));
    try {
        doFTPTransfer(ModeIncrementalFirmware, package, QStringLiteral("kzweb_app.zip"), manager.hostIPAddress(),
                      LinkSettings::ftpUser(), LinkSettings::ftpPassword(), display);
    } catch (...) {
        // Whether the device confirmed the put is recorded before the error goes on, so
        // reportRunEnd can word the failure or cancel.
        m_putUnconfirmed = ftpPutUnconfirmed();
        throw;
    }
    // Set only while the file is checked: a cancel then reports the file as sent but unchecked.
    // The flag is cleared once the check passes.
    m_fileUnchecked = true;
    verifyFTPTransfer(manager, ModeIncrementalFirmware, package, display);
    m_fileUnchecked = false;
    closeProtocolResources();
    currentPage = 5;
    showPage();
}

// Reads the controller's configuration into folder through frmUplCon, with up to three tries and a
// stop at the first success; attempts and success hand the outcome back to the caller.
void frmUpdFw::UploadConf(const QString &folder, bool mustSucceed, qint16 &attempts, bool &success)
{
    setFrameCaption(4019, "Upload Configurazione");
    attempts = 0;
    success = false;
    frmUplCon &upload = frmUplCon::instance();
    while (!success && attempts < 3) {
        stopIfCancelled();
        upload.UploadConfiguration(statusBox(), m_comPort, m_comPort, serialMode, ProgressBarXP, true, folder,
                                   false, success);
        ++attempts;
        if (upload.lastCancelled()) {
            // Reported by the upload already; the run ends here.
            m_cancelReported = true;
            // gCancelTransfer sends reportRunEnd down its cancel branch, and m_cancelReported
            // keeps it from showing a second cancel box.
            gCancelTransfer = true;
            throw AppError(999, cancelledText());
        }
    }
    if (mustSucceed && !success)
        throw configurationNotRestored();
}

void frmUpdFw::DownloadConf(const QString &folder, bool mustSucceed)
{
    // A scope of its own, since this starts from End on page 3 after the firmware run has already
    // ended.
    RunScope run(*this);
    m_cancelReported = false;
    m_fileUnchecked = false;
    m_putUnconfirmed = false;
    ModemProtocolUtility::state().flashErased = false;
    try {
        setFrameCaption(4020, "Download Configurazione");
        bool result = false;
        frmDowConf &download = frmDowConf::instance();
        // Up to three tries, each after a cancel check, with the date and time taken from this
        // wizard's page.
        for (int attempt = 0; attempt < 3 && !result; ++attempt) {
            stopIfCancelled();
            // Serial is passed as true whatever serialMode holds. Messages are off, so a failure
            // shows only through result and the report below.
            download.DownloadConfiguration(folder, statusBox(), m_comPort, m_comPort, true, true,
                                           ProgressBarXP, false, result, m_dateTime);
            if (download.lastCancelled()) {
                gCancelTransfer = true;
                throw AppError(999, cancelledText());
            }
        }
        // The OPEN password warning is added only after a successful download, so the result page
        // lists it.
        if (result && m_pwdWarningOPEN)
            AddWarning(getText(4155, QStringLiteral("La password OPEN non è formalmente valida.")) +
                       QLatin1Char('\n') +
                       getText(4157, QStringLiteral(
                                         "Eseguire un upload della configurazione, inserire una password "
                                         "valida ed eseguire un download della configurazione corretta.")));
        // With mustSucceed false, a failed download still ends on the result page.
        if (!result && mustSucceed)
            throw configurationNotRestored();
        currentPage = 5;
        showPage();
    } catch (...) {
        const AppError e = currentAppError();
        reportRunEnd(e, "downloadConf", false);
        currentPage = qint16(firstPage());
        showPage();
    }
}

void registerUpdateWizardAccess()
{
    // The lambda defers instance() until CoreWindows asks, so registering does not build the
    // window.
    CoreWindows::setUpdateWizardAccess([] {
        frmUpdFw &w = frmUpdFw::instance();
        return CoreWindows::UpdateWizardControls{w.ProgressBarXPWait, w.TimerProgressBar};
    });
    // The hooks are copied, changed and set back, so the other hooks already installed stay as
    // they were.
    PrjMngHooks::Hooks hooks = PrjMngHooks::hooks();
    hooks.addUpdateWarning = [](const QString &text) { frmUpdFw::instance().AddWarning(text); };
    PrjMngHooks::setHooks(std::move(hooks));
}
