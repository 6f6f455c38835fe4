/*
 * The configuration-upload wizard's page flow and the transfer behind it. Page 0 picks the link,
 * Next goes to the address page (1) or the COM page (2), and End calls UploadConfiguration, which
 * fetches conf.zip into a working folder over RS232 or over Ethernet with FTP. On success
 * openUploadedProject closes the wizard and opens that archive. The firmware update also calls
 * UploadConfiguration, with forFirmwareUpdate set, and then ends the transfer run itself.
 */
#include "configurator/wizards/frmUplCon.h"

#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "configurator/devicelink/LinkSettings.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/wizards/WizardHooks.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowSlot.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frmUplCon &frmUplCon::instance()
{
    static WindowSlot<frmUplCon> window;
    return window.get();
}

frmUplCon::frmUplCon() : WizardFrame(QStringLiteral("frmUplCon"), 3)
{
    modeOpt[0]->setChecked(true);
    portOpt[1]->setChecked(true);
    layoutWindow(6510, 4130);
}

void frmUplCon::initLabels()
{
    setWindowTitle(getText(4019, QStringLiteral("Upload configurazione")));
}

void frmUplCon::showPage()
{
    showFrame(currentPage);
    // Every page starts with the address fields hidden; only page 1 shows them again, so they
    // never linger on the mode or COM page.
    setAddressFieldsVisible(false);
    switch (currentPage) {
    case 0:
        showModePage(4166, "Selezionare la modalità di connessione con l'articolo");
        break;
    case 1:
        setPageTexts(1, 4004, "Indirizzo articolo", 4167, "Inserire l'indirizzo IP dell'articolo");
        lblAddress[0]->setText(getText(4004, QStringLiteral("Indirizzo dispositivo")));
        setAddressFieldsVisible(true);
        prefillAddress();
        setButtons(true, true, false, true);
        ipText[0]->setFocus();
        break;
    default:
        setPageTexts(2, 4007, "Selezione porta COM", 4168,
                     "Selezionare la porta COM a cui è connesso l'articolo");
        for (QRadioButton *o : portOpt)
            o->show();
        cmbPort->show();
        fillPortList();
        setButtons(true, true, false, true);
        break;
    }
}

void frmUplCon::backClick()
{
    currentPage = 0;
    showPage();
}

void frmUplCon::nextClick()
{
    // The serial road skips the address page, so pages 1 and 2 are each reached only from page 0,
    // and Back can always return to 0.
    currentPage = serialMode ? 2 : 1;
    showPage();
}

void frmUplCon::endClick()
{
    // Both stay 0 on the Ethernet road; only the serial search reads a port range.
    qint16 from = 0;
    qint16 to = 0;
    if (serialMode) {
        readPortRange(from, to);
    } else {
        // A rejected address leaves the wizard on page 1 with its buttons unchanged.
        if (!acceptAddressPage())
            return;
        setAddressFieldsVisible(false);
    }
    // Back and End are disabled before the transfer so neither can be pressed while it runs.
    endButton->setEnabled(false);
    backButton->setEnabled(false);
    for (QRadioButton *o : portOpt)
        o->hide();
    cmbPort->hide();
    frameWiz[2]->setTitle(getText(4085, QStringLiteral("Upload")));
    bool ok = false;
    // The status box is the one on the page being shown: 2 for serial, 1 for Ethernet. The "~tmp"
    // folder matches the path openUploadedProject opens.
    UploadConfiguration(DescriptionBox1[serialMode ? 2 : 1], from, to, serialMode, ProgressBarXP, false,
                        QStringLiteral("~tmp"), true, ok);
    if (ok)
        openUploadedProject();
}

void frmUplCon::openUploadedProject()
{
    const bool fromStartMenu = parentIsStartMenu();
    closeWizard();
    if (WizardHooks::hooks().initConfigurator)
        WizardHooks::hooks().initConfigurator();
    QString path = Paths::join(tmpFolderPath(QStringLiteral("~tmp")), QStringLiteral("conf.zip"));
    QString title;
    QWidget *main = PrjMngHooks::mainWindow();
    if (openProject(main, false, path, title)) {
        if (fromStartMenu && WizardHooks::hooks().unloadStartMenu)
            WizardHooks::hooks().unloadStartMenu();
        if (main)
            main->show();
        // The project comes from the controller: it has no file yet and must be saved.
        setPrjModified();
    } else if (fromStartMenu && main) {
        main->hide();
    }
    // The conf.zip under the "system" folder is deleted whichever way the open went; the one under
    // "~tmp" is left.
    QFile::remove(Paths::join(tmpFolderPath(QStringLiteral("system")), QStringLiteral("conf.zip")));
}

void frmUplCon::UploadConfiguration(QLabel *statusBox, qint16 portFrom, qint16 portTo, bool isSerial,
                                    QProgressBar *progressBar, bool forFirmwareUpdate,
                                    const QString &folderName, bool showMessages, bool &ok)
{
    writeLog(QStringLiteral("------------------------ start upload -----------------------------"));
    // Both outputs are reset first, so a value from an earlier call never survives a failure in
    // this one.
    ok = false;
    m_lastCancelled = false;
    LabelStatus status(statusBox);
    BarProgress bar(progressBar);
    const StatusDisplay display = statusFunction(statusBox);
    try {
        createTmpFolder(folderName);
        const QString archive = Paths::join(tmpFolderPath(folderName), QStringLiteral("conf.zip"));
        initProtocolResources();
        if (isSerial) {
            RS232Manager &manager = *serialManager();
            // A result of -1 means no device answered on ports portFrom..portTo. It is raised as
            // error 999 so it goes through the same catch as every other failure.
            if (RS232ProtocolUtility::searchDeviceForUpload(manager, &status, portFrom, portTo,
                                                            forFirmwareUpdate) == -1)
                throw AppError(999, getText(4050, QStringLiteral("Nessun dispositivo rilevato")));
            RS232ProtocolUtility::checkConnectedDevice(manager, &status, 2);
            RS232ProtocolUtility::uploadFile(manager, archive, &status, &bar);
        } else {
            EthernetManager &manager = *tcpManager();
            // The order matters: connect and authenticate, query, clear the buffer so bytes left
            // from the query are not taken as the FTP request's reply, request the transfer,
            // transfer, then verify the received archive.
            connectAndAuthenticateEth(manager, deviceAddress, LinkSettings::openPort(), display);
            queryDevice(manager, ModeUpload, QStringLiteral("4"), display);
            manager.resetBuffer();
            ftpRequest(manager, ModeUpload, display);
            doFTPTransfer(ModeUpload, QStringLiteral("conf.zip"), archive, manager.hostIPAddress(),
                          LinkSettings::ftpUser(), LinkSettings::ftpPassword(), display);
            verifyFTPTransfer(manager, ModeUpload, archive, display);
        }
        ok = true;
        // The success path returns here and skips the reset to page 0 below, leaving the wizard as
        // it is for openUploadedProject.
        closeProtocolResources();
        // Within a firmware update the update's own run ends later and clears the flag then: a
        // press no wait of the upload saw must still stop it.
        if (!forFirmwareUpdate)
            endTransferRun();
        return;
    } catch (...) {
        // catch (...) takes any exception; currentAppError gives its number and description.
        const AppError e = currentAppError();
        // The cancel flag is copied for the caller and then cleared, so the next run does not
        // start already cancelled.
        m_lastCancelled = gCancelTransfer;
        if (gCancelTransfer) {
            gCancelTransfer = false;
            markCancelled(status);
            showCancelled();
        } else {
            writeLog(QStringLiteral("[frmUplCon][uploadConfiguration] Err.Number = %1").arg(e.number()));
            writeLog(QStringLiteral("[frmUplCon][uploadConfiguration] Err.Description = ") + e.description());
            if (showMessages)
                showFailure(getText(50, QStringLiteral("Errore durante l'upload: ")) + e.description());
        }
    }
    // Every failure or cancel ends the run here, even within a firmware update, and sends the
    // wizard back to page 0.
    closeProtocolResources();
    endTransferRun();
    currentPage = 0;
    showPage();
}
