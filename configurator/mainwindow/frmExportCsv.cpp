/*
 * Implements the print dialog. The constructor builds the text, two check boxes and the buttons,
 * and disables what cannot be printed. ok runs the export of each ticked kind in turn and shows
 * one summary. Each export asks for a file through the project manager's dialog with a proposed
 * name and returns one of the Code values. The device configuration is written by
 * gConfigurator->scanPrjForCsv and the scenarios by makeScenarioCsv. m_device and m_scenarios
 * mirror the check boxes and are what ok reads.
 */
#include "configurator/mainwindow/frmExportCsv.h"

#include "configurator/core/EditorLaunch.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint32 kSaveFlags = 2054; // overwrite prompt, no read-only box, folder must exist

QString describe(const std::exception &e)
{
    const auto *app = dynamic_cast<const AppError *>(&e);
    return app ? app->description() : QString::fromLocal8Bit(e.what());
}

} // namespace

frmExportCsv::frmExportCsv(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmExportCsv"));
    setModal(true);
    setWindowTitle(getText(115, QStringLiteral("Stampa su file")));
    const QString crlf = QStringLiteral("\r\n");
    // Three localized paragraphs separated by blank lines; the last has an empty default text.
    DescriptionBox = new QLabel(
        getText(119, QStringLiteral("Selezionare il tipo di informazioni da esportare")) + crlf + crlf +
            getText(110, QStringLiteral("Se il progetto contiene errori, la possibilità di esportare le  "
                                        "informazioni relative  sarà disabilitata.")) +
            crlf + crlf + getText(138, QString()),
        this);
    DescriptionBox->setObjectName(QStringLiteral("DescriptionBox"));
    DescriptionBox->setWordWrap(true);
    DescriptionBox->setFrameShape(QFrame::StyledPanel);
    chkConfig = new QCheckBox(getText(117, QStringLiteral("Informazioni configurazione dispositivo")), this);
    chkConfig->setObjectName(QStringLiteral("chkConfig"));
    // Ticked to match m_device, which starts true; m_scenarios starts false like the unticked
    // chkEditor.
    chkConfig->setChecked(true);
    chkEditor = new QCheckBox(getText(118, QString()), this);
    chkEditor->setObjectName(QStringLiteral("chkEditor"));
    okButton = new QPushButton(getText(13, QString()), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    CancelButton = new QPushButton(getText(14, QString()), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DescriptionBox);
    layout->addWidget(chkConfig);
    layout->addWidget(chkEditor);
    layout->addLayout(buttons);

    // Without the scenario project there is nothing to print for the scenarios.
    if (!QFileInfo::exists(scenarioProjectPath()))
        chkEditor->setEnabled(false);
    // A project with errors is not printed.
    if (!gConfigurator || !gConfigurator->getPrjValidity()) {
        // The box is unticked and disabled and m_device cleared together, so ok never exports an
        // invalid project's configuration.
        chkConfig->setChecked(false);
        m_device = false;
        chkConfig->setEnabled(false);
    }

    // The flags are toggled on each click rather than read from the box, so they stay in step only
    // because they start equal to the box states.
    connect(chkConfig, &QCheckBox::clicked, this, [this] { m_device = !m_device; });
    connect(chkEditor, &QCheckBox::clicked, this, [this] { m_scenarios = !m_scenarios; });
    connect(okButton, &QPushButton::clicked, this, &frmExportCsv::ok);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmExportCsv::proposedFileName(const QString &prefix, const QString &projectName)
{
    // The project name comes from the project file: only a plain base name is proposed, never a
    // path into another folder.
    QString name = prefix + projectName + QStringLiteral(".csv");
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : name)
        if (c.unicode() < 32 || forbidden.contains(c))
            c = QLatin1Char('_');
    return name;
}

QString frmExportCsv::errorLogPath()
{
    // One log file per day in the data folder, the date written as two day digits, two month
    // digits and four year digits.
    return Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510_") +
                                                QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) +
                                                QStringLiteral(" [Vontrel_csv_Error].LOG"));
}

QString frmExportCsv::chooseFile(qint32 titleId, const QString &defaultTitle, const QString &prefix)
{
    PrjMngHooks::FileDialogRequest request;
    request.save = true;
    request.title = getText(titleId, defaultTitle);
    // Without a loaded project the proposed name holds only the prefix and ".csv".
    request.fileName = proposedFileName(prefix, gProjectXml ? gProjectXml->getProjectName() : QString());
    request.filter = getText(126, QStringLiteral("File CSV (*.csv)|*.csv"));
    request.flags = kSaveFlags;
    return PrjMngHooks::showFileDialog(this, request);
}

qint16 frmExportCsv::saveCsvConfig()
{
    const QString logPrefix =
        QStringLiteral("[saveCsvConfig] Errore o cancellazione salvataggio file csv di config: ");
    try {
        const QString path =
            chooseFile(127, QStringLiteral("Stampa su file della configurazione del dispositivo"),
                       QStringLiteral("conf_"));
        if (path.isEmpty()) {
            // Our dialog gives back an empty name only when it was cancelled.
            writeLog(logPrefix + QStringLiteral("cancelled"));
            return Cancelled;
        }
        // A missing model or a false result from scanPrjForCsv counts as Failed; scanPrjForCsv
        // logs its own cause.
        return gConfigurator && gConfigurator->scanPrjForCsv(path) ? Written : Failed;
    } catch (const std::exception &e) {
        // A failure while asking for the file, such as a throwing file dialog, ends here as
        // Failed.
        writeLog(logPrefix + describe(e));
        return Failed;
    }
}

qint16 frmExportCsv::saveCsvEditor()
{
    const QString logPrefix =
        QStringLiteral("[saveCsvEditor] Errore o cancellazione salvataggio file csv di editor scanari: ");
    try {
        const QString path = chooseFile(128, QString(), QStringLiteral("editor_"));
        if (path.isEmpty()) {
            writeLog(logPrefix + QStringLiteral("cancelled"));
            return Cancelled;
        }
        // Any non-zero result of makeScenarioCsv is folded into -1 before it is logged.
        const qint16 r = makeScenarioCsv(path) == 0 ? 0 : -1;
        if (r == 0)
            return Written;
        // Unlike the other failures, this one also goes to the dated error log of errorLogPath.
        Log::appendLine(
            errorLogPath(),
            QStringLiteral("[saveCsvEditor] Errore salvataggio file csv di editor scanari, ### ERR CODE : ") +
                QString::number(r) + QStringLiteral(" ###"));
        return Failed;
    } catch (const std::exception &e) {
        writeLog(logPrefix + describe(e));
        return Failed;
    }
}

void frmExportCsv::ok()
{
    // With nothing ticked the dialog stays open after the notice.
    if (!m_device && !m_scenarios) {
        MsgBox::show(
            getText(129, QStringLiteral("Bisogna selezionare almeno un tipo di stampa per continuare")),
            MsgBox::Icon::Information, MsgBox::Buttons::Ok, getText(15, QStringLiteral("Attenzione")), this);
        return;
    }
    // NotChosen marks a kind that was not ticked, so it never counts as a failure below.
    qint16 c = NotChosen;
    qint16 e = NotChosen;
    if (m_device)
        c = saveCsvConfig();
    if (m_scenarios)
        e = saveCsvEditor();
    // A cancelled file choice is not an error.
    const auto good = [](qint16 code) { return code == Written || code == Cancelled; };
    const QString codes = QStringLiteral("ConfigCode:") + QString::number(c) +
                          QStringLiteral(" EditorCode:") + QString::number(e);
    // Success when each ticked kind is Written or Cancelled. Example: c = Written and e =
    // NotChosen gives success and closes the dialog. c = Written and e = Failed takes the error
    // path, where only the scenario message is shown.
    if ((c == NotChosen && good(e)) || (good(c) && (e == NotChosen || good(e)))) {
        MsgBox::show(
            getText(121, QStringLiteral("L'esportazione dei file csv è stata eseguita correttamente")),
            MsgBox::Icon::Information, MsgBox::Buttons::Ok, getText(17, QStringLiteral("Conferma")), this);
        writeLog(QStringLiteral("[frmExportCsv][okButton_Click] CSV Export SUCCESSFULL! ") + codes);
        accept();
        return;
    }
    writeLog(QStringLiteral("[frmExportCsv][okButton_Click] CSV Export ERROR! ") + codes);
    // Each failing kind gets its own message, and the dialog stays open for another try.
    if (c == Failed || c == NoFileName)
        MsgBox::show(
            getText(131, QStringLiteral("Non è stato possibile procedere nella generazione del file di "
                                        "stampa csv per la configurazione del dispositivo")),
            MsgBox::Icon::Critical, MsgBox::Buttons::Ok, getText(16, QStringLiteral("Errore")), this);
    if (e == Failed || e == NoFileName)
        MsgBox::show(getText(132, QString()), MsgBox::Icon::Critical, MsgBox::Buttons::Ok,
                     getText(16, QStringLiteral("Errore")), this);
}
