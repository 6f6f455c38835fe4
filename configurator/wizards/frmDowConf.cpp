/*
 * Runs the configuration download wizard: the installer picks serial or Ethernet, then a COM port
 * or a device address, then the device date and time; the transfer runs on page 4 and page 5
 * closes. OpenProjectForDownload is the way in: it makes sure a project is open and valid before
 * page 0 shows. endClick hands the choices to DownloadConfiguration, which zips the project
 * folder, sends it over the chosen link with the date-time command, and on failure or cancel
 * closes the link and reports, with a warning when the file may have arrived.
 */
#include "configurator/wizards/frmDowConf.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/devicelink/LinkSettings.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/ConfArchive.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/wizards/DateTimePage.h"
#include "configurator/wizards/WizardHooks.h"
#include "configurator/wizards/frmUpdFw.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowSlot.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

frmDowConf &frmDowConf::instance()
{
    // The wizard window is kept in a function-local WindowSlot and reached only through here.
    static WindowSlot<frmDowConf> window;
    return window.get();
}

// Five frames serve six pages (page 5 reuses frame 4); Ethernet mode and the chosen-port option
// start checked.
frmDowConf::frmDowConf() : WizardFrame(QStringLiteral("frmDowConf"), 5)
{
    modeOpt[0]->setChecked(true);
    portOpt[1]->setChecked(true);
    m_dateTime = new DateTimePage(frameWiz[3]);
    // Assumes frame 3 was given a QVBoxLayout; the date-time page takes all the stretch of that
    // frame.
    static_cast<QVBoxLayout *>(frameWiz[3]->layout())->addWidget(m_dateTime, 1);
    layoutWindow(6510, 4131);
}

void frmDowConf::resetFields()
{
    WizardFrame::resetFields();
    // The base reset does not know the date-time page, so its own reset follows.
    m_dateTime->reset();
}

void frmDowConf::initLabels()
{
    setWindowTitle(getText(4020, QStringLiteral("Download Configurazione")));
}

void frmDowConf::setDateTimePageVisible(bool show)
{
    // The window grows by 1000 twips while the date-time page shows and shrinks back otherwise;
    // prepare runs on every showing.
    layoutWindow(6510, show ? 5131 : 4131);
    m_dateTime->setVisible(show);
    if (show)
        m_dateTime->prepare();
}

void frmDowConf::showPage()
{
    // Every call first hides what only some pages use (date-time page, address fields) and shows
    // the mode options again, so each case below only needs to show its own parts.
    const int frame = currentPage == 5 ? 4 : currentPage;
    setDateTimePageVisible(false);
    showFrame(frame);
    setAddressFieldsVisible(false);
    for (int i = 0; i < 2; ++i) {
        modeOpt[i]->show();
        Picture1[i]->show();
    }
    // The bar stays only on page 4, where the transfer runs; page 5 shares frame 4 but hides it.
    if (currentPage != 4)
        ProgressBarXP->hide();
    switch (currentPage) {
    case 0:
        showModePage(4002, "Selezionare la modalità di connessione con l'articolo da configurare");
        break;
    case 1:
        setPageTexts(1, 4004, "Indirizzo articolo", 4005,
                     "Inserire l'indirizzo IP dell'articolo da configurare");
        lblAddress[0]->setText(getText(4004, QStringLiteral("Indirizzo articolo")));
        setAddressFieldsVisible(true);
        prefillAddress();
        setButtons(false, true, true, true);
        ipText[0]->setFocus();
        break;
    case 2:
        setPageTexts(2, 4007, "Selezione porta", 4008,
                     "Selezionare la porta COM a cui è connesso l'articolo da configurare");
        for (QRadioButton *o : portOpt)
            o->show();
        cmbPort->show();
        fillPortList();
        setButtons(false, true, true, true);
        break;
    case 3:
        setPageTexts(3, 4064, "Data e Ora Dispositivo", 4065, "Imposta la data e l'ora del dispositivo");
        setDateTimePageVisible(true);
        // The download starts from this page with the end button; next stays disabled since no
        // page follows.
        setButtons(true, true, false, true);
        break;
    case 4:
        frameWiz[4]->setTitle(getText(4020, QStringLiteral("Download Configurazione")));
        // During the transfer only Cancel is enabled, so no navigation can start while the link is
        // busy.
        setButtons(false, true, false, false);
        break;
    default:
        // Page 5: the end button becomes "Fine" and closes the wizard (see endClick); Cancel is
        // off because nothing is left to stop.
        endButton->setText(getText(44, QStringLiteral("Fine")));
        setButtons(true, false, false, true);
        break;
    }
}

void frmDowConf::backClick()
{
    // Pages 0 to 2 go back to page 0; later pages go back to the mode's own page, e.g. page 3 in
    // serial mode goes to 2, in Ethernet mode to 1.
    currentPage = currentPage <= 2 ? 0 : (serialMode ? 2 : 1);
    showPage();
}

void frmDowConf::nextClick()
{
    switch (currentPage) {
    case 0:
        currentPage = serialMode ? 2 : 1;
        break;
    case 1:
        // A rejected address keeps the installer on page 1.
        if (!acceptAddressPage())
            return;
        currentPage = 3;
        break;
    default:
        // Page 2 (the port choice) leads to the date-time page.
        currentPage = 3;
        break;
    }
    showPage();
}

void frmDowConf::endClick()
{
    // On page 5 the end button only closes; the download already ran.
    if (currentPage == 5) {
        closeWizard();
        return;
    }
    qint16 from = 0;
    qint16 to = 0;
    readPortRange(from, to);
    currentPage = 4;
    showPage();
    backButton->setEnabled(false);
    bool result = false;
    // Runs synchronously on the project folder "system", reporting into frame 4's description box,
    // with messages shown and the date-time page as the date source.
    DownloadConfiguration(QStringLiteral("system"), DescriptionBox1[4], from, to, serialMode, false,
                          ProgressBarXP, true, result, m_dateTime);
    if (result) {
        MsgBox::show(getText(4109, QStringLiteral("Download configurazione correttamente eseguito")),
                     MsgBox::Icon::Information, MsgBox::Buttons::Ok, QString(), this);
        currentPage = 5;
    } else {
        // A failed or cancelled download starts the wizard over at page 0.
        currentPage = 0;
    }
    showPage();
}

bool frmDowConf::checkProjectValidity() const
{
    bool valid = true;
    // No hook, or a hook that reports no device model, counts as a valid project.
    if (WizardHooks::hooks().projectValidity && WizardHooks::hooks().projectValidity(valid))
        return valid;
    return true;
}

void frmDowConf::showProjectErrors()
{
    currentPage = 0;
    showPage();
    DescriptionBox1[0]->setText(
        getText(40, QStringLiteral("Il progetto contiene errori, impossibile eseguire il download")));
    frameWiz[0]->setTitle(getText(16, QStringLiteral("Errore")));
    for (int i = 0; i < 2; ++i) {
        modeOpt[i]->hide();
        Picture1[i]->hide();
    }
    // Only Cancel stays enabled, so the wizard can only be left, not advanced.
    setButtons(false, true, false, false);
}

void frmDowConf::OpenProjectForDownload()
{
    // Stays true when a project is already open, so that project is used without asking.
    bool opened = true;
    try {
        if (!projectAlreadyOpen) {
            if (WizardHooks::hooks().initConfigurator)
                WizardHooks::hooks().initConfigurator();
            QString path;
            QString title =
                getText(4041, QStringLiteral("Apri file di progetto per download configurazione"));
            opened = openProject(this, true, path, title);
            if (opened && parentIsStartMenu())
                parentForm()->hide();
        }
    } catch (...) {
        // Any error while creating the model or opening counts as no project.
        opened = false;
    }
    if (!opened) {
        // Nothing to download: back to the caller, without a message of our own.
        if (parentForm())
            parentForm()->show();
        closeWizard();
        return;
    }
    // An invalid project still opens the wizard, but only on the error page.
    if (checkProjectValidity()) {
        currentPage = 0;
        showPage();
    } else {
        showProjectErrors();
    }
}

void frmDowConf::DownloadConfiguration(const QString &folderName, QLabel *statusBox, qint16 portFrom,
                                       qint16 portTo, bool isSerial, bool forFirmwareUpdate,
                                       QProgressBar *progressBar, bool showMessages, bool &result,
                                       const DateTimePage *dateSource)
{
    // Set false first so every early exit through the catch reports failure.
    result = false;
    writeLog(QStringLiteral("------------------------ start download-----------------------------"));
    m_lastCancelled = false;
    LabelStatus status(statusBox);
    // No frame time is given, so the bar takes each value as it comes.
    BarProgress bar(progressBar);
    const StatusDisplay display = statusFunction(statusBox);
    // Without a given source the wizard's own date-time page supplies the date and time.
    const DateTimePage *dates = dateSource ? dateSource : m_dateTime;
    // The archive is on the controller, which has not yet been asked to check and apply it.
    bool unchecked = false;
    // The whole archive went out, but the controller's final reply to the put was not awaited to
    // its end: the archive may be there.
    bool unconfirmed = false;
    try {
        if (forFirmwareUpdate) {
            HarvekXMLManager document;
            document.loadXMLFile(Paths::join(tmpFolderPath(folderName), QStringLiteral("conf.xml")));
            // Only flags the firmware wizard's OPEN password warning; the download goes on.
            if (!isValidOpenPassword(document.getPwdOpen()))
                frmUpdFw::instance().setPwdWarningOPEN(true);
        }
        const QString archive = buildConfZip(folderName, true);
        if (archive.isEmpty())
            throw AppError(
                138, getText(4108, QStringLiteral("Errore durante la creazione del file per il download")));
        initProtocolResources();
        if (isSerial) {
            RS232Manager &manager = *serialManager();
            // A return of -1 means no port in portFrom..portTo answered.
            if (RS232ProtocolUtility::searchDeviceForDownload(manager, &status, portFrom, portTo,
                                                              forFirmwareUpdate) == -1)
                throw AppError(999, getText(4050, QStringLiteral("Nessun dispositivo rilevato")));
            RS232ProtocolUtility::checkConnectedDevice(manager, &status, 3);
            const QByteArray command = dates->serialCommand();
            RS232ProtocolUtility::downloadFile(manager, archive, &status, command, &bar);
        } else {
            EthernetManager &manager = *tcpManager();
            connectAndAuthenticateEth(manager, deviceAddress, LinkSettings::openPort(), display);
            queryDevice(manager, ModeDownload, QStringLiteral("4"), display);
            manager.resetBuffer();
            ftpRequest(manager, ModeDownload, display);
            try {
                doFTPTransfer(ModeDownload, archive, QStringLiteral("conf.zip"), manager.hostIPAddress(),
                              LinkSettings::ftpUser(), LinkSettings::ftpPassword(), display);
            } catch (...) {
                // Records whether the whole file left without a final reply before the error goes
                // on to the catch below.
                unconfirmed = ftpPutUnconfirmed();
                throw;
            }
            // Between a finished put and a passed verification the archive sits on the controller
            // unchecked, which a cancel here must report.
            unchecked = true;
            verifyFTPTransfer(manager, ModeDownload, archive, display);
            unchecked = false;
            const QString fields = dates->commandFields();
            manager.writeData(QStringLiteral("*#13**#22*") + fields + QStringLiteral("##"));
            const QString answer = manager.readData(0, 30);
            writeLog(QStringLiteral("Rx:") + answer);
            // Only this exact reply counts as the date and time being set.
            if (answer != QLatin1String("*#*1##"))
                throw AppError(999,
                               getText(4101, QStringLiteral("errore durante l'impostazione di data e ora")));
        }
        deleteConfZip(folderName);
        status.setText(getText(4109, QStringLiteral("Download configurazione correttamente eseguito")));
        closeProtocolResources();
        // The success path returns here, so the trailing cleanup after the catch runs only after a
        // failure.
        endTransferRun();
        result = true;
        return;
    } catch (...) {
        const AppError e = currentAppError();
        // The link is closed first, before any message can wait on the installer.
        closeProtocolResources();
        m_lastCancelled = gCancelTransfer;
        const QString mayHaveArrived = unconfirmed ? unconfirmedFileText() : QString();
        if (gCancelTransfer) {
            // The cancel flag is cleared so the next run does not start cancelled.
            gCancelTransfer = false;
            // The two warnings never both apply: unconfirmed is set only when the put itself
            // throws, unchecked only after it succeeded.
            const QString warning = unchecked ? uncheckedFileText() : mayHaveArrived;
            markCancelled(status, warning);
            if (showMessages)
                showCancelled(warning);
        } else {
            writeLog(QStringLiteral("[frmDowConf][downloadConfiguration] Err.Number = %1").arg(e.number()));
            writeLog(QStringLiteral("[frmDowConf][downloadConfiguration] Err.Description = ") +
                     e.description());
            // The status line says it too, under the failed step's own text.
            if (!mayHaveArrived.isEmpty())
                status.setText(withWarning(e.description(), mayHaveArrived));
            if (showMessages)
                showFailure(withWarning(getText(68, QStringLiteral("Errore durante il download: ")) + e.description(),
                                        mayHaveArrived));
        }
    }
    // Runs after any failure, cancelled or not, so Cancel acts again and the temporary archive is
    // removed.
    endTransferRun();
    deleteConfZip(folderName);
}
