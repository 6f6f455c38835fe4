/*
 * Dialog that names a new project and creates it from a built-in template. Typing enables Fine
 * once the trimmed name is not empty; create then validates the name, drops the previous project's
 * current node, grid, tree, configurator and document, and clears the system temp folder. It then
 * loads template 101, writes it there as conf.xml, and builds the nodes and tree with the root
 * node on show. A failure clears the state again, shows the error and leaves the dialog open.
 * m_closingByProgram marks closes the dialog makes itself, so closeEvent routes other closes to
 * cancel.
 */
#include "configurator/mainwindow/frmNewProject.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/PrjMngMod.h"
#include "configurator/project/ProjectXml.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The line edit accepts at most 20 characters, the maximum stated by text 1303.
constexpr int kNameLength = 20;
constexpr qint32 kTemplateId = 101;
} // namespace

frmNewProject::frmNewProject(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmNewProject"));
    setModal(true);
    setWindowTitle(getText(61, QStringLiteral("Creazione di un nuovo progetto")));

    newPrjFrame = new QGroupBox(getText(1304, QStringLiteral("Nome progetto")), this);
    newPrjFrame->setObjectName(QStringLiteral("newPrjFrame"));
    Text1 = new QLineEdit(newPrjFrame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(kNameLength);
    DescriptionBox1 = new QLabel(
        getText(1303,
                QStringLiteral("Inserire il nome del progetto. Lunghezza minima 1, massima 20 caratteri "
                               "alfanumerici")),
        newPrjFrame);
    DescriptionBox1->setObjectName(QStringLiteral("DescriptionBox1"));
    DescriptionBox1->setWordWrap(true);
    auto *pageLayout = new QVBoxLayout(newPrjFrame);
    pageLayout->addWidget(Text1);
    pageLayout->addWidget(DescriptionBox1);
    pageLayout->addStretch(1);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    backButton = button("backButton", getText(33, QStringLiteral("Indietro")));
    nextButton = button("nextButton", getText(30, QStringLiteral("Continua")));
    endButton = button("endButton", getText(44, QStringLiteral("Fine")));
    CancelButton = button("CancelButton", getText(32, QStringLiteral("Annulla")));
    // Fine stays disabled until nameChanged sees a non-blank name.
    endButton->setEnabled(false);
    // A single page: paging has nowhere to go.
    backButton->setEnabled(false);
    nextButton->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {backButton, nextButton, endButton, CancelButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newPrjFrame, 1);
    layout->addLayout(buttons);
    resize(480, 220);

    connect(Text1, &QLineEdit::textChanged, this, &frmNewProject::nameChanged);
    connect(endButton, &QPushButton::clicked, this, &frmNewProject::create);
    connect(CancelButton, &QPushButton::clicked, this, &frmNewProject::cancel);
    Text1->setFocus();
}

// m_storedName keeps the last non-blank trimmed name: typing "abc" and then clearing the field
// leaves "abc" stored, while Fine turns disabled.
void frmNewProject::nameChanged()
{
    const QString name = Text1->text().trimmed();
    if (!name.isEmpty())
        m_storedName = name;
    endButton->setEnabled(!name.isEmpty());
}

void frmNewProject::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape go to create and cancel when DialogKeys takes them; any other key falls to
    // QDialog's handling.
    if (!DialogKeys::handle(
            event, endButton, [this] { create(); }, CancelButton, [this] { cancel(); }))
        QDialog::keyPressEvent(event);
}

void frmNewProject::closeEvent(QCloseEvent *event)
{
    if (m_closingByProgram) {
        event->accept();
        return;
    }
    // A close from the title bar or the system is ignored and turned into cancel, which shows the
    // caller again.
    event->ignore();
    cancel();
}

void frmNewProject::cancel()
{
    // The flag is set around reject so any close event arriving during it is accepted instead of
    // being routed back to cancel.
    m_closingByProgram = true;
    reject();
    m_closingByProgram = false;
    // When a caller is set it is shown again and then forgotten, so a second cancel does not show
    // it twice.
    if (m_caller)
        m_caller->show();
    m_caller = nullptr;
}

void frmNewProject::showNameError()
{
    writeLog(QStringLiteral("Nome di file di progetto non valido"));
    MsgBox::show(getText(54, QStringLiteral("Nome di file di progetto non valido")) + QStringLiteral("\r\n") +
                     getText(57, QStringLiteral(
                                     "Il nome non può contenere i seguenti  caratteri:\\ / : * \"\" < > | ")),
                 MsgBox::Icon::Critical, MsgBox::Buttons::Ok, getText(16, QStringLiteral("Errore")), this);
}

void frmNewProject::create()
{
    const QString name = Text1->text().trimmed();
    // Both the current and the last stored name must pass; a blank or spaces-only entry trims to
    // empty and fails at once.
    if (name.isEmpty() || !isValidProjectName(m_storedName, -1) || !isValidProjectName(name, -1)) {
        showNameError();
        return;
    }
    m_storedName = name;

    frmMain &main = frmMain::instance();
    // The pages of the old project go: nothing on show may still point at them.
    gCurrentNode = nullptr;
    main.PRP1->clear();
    main.TreeViewMain->clear();
    gConfigurator.reset();
    gProjectXml.reset();
    ClearTmpFolder(QStringLiteral("system"), false);

    // The wait window is hidden on both the failure and the success path below.
    showWaitWindow(getText(62, QStringLiteral("Caricamento alberatura in corso . . . ")), &main, true);
    try {
        writeLog(QStringLiteral("$$$ debug1"));
        auto document = std::make_shared<HarvekXMLManager>();
        document->loadXML(getXMLText(kTemplateId));
        document->setProjectName(name);
        gProjectXml = document;
        const QString confPath =
            Paths::join(tmpFolderPath(QStringLiteral("system")), QStringLiteral("conf.xml"));
        // A failed save raises an AppError, handled by the catch below like any load error.
        if (!document->saveToFile(confPath))
            throw AppError(AppError::Configurator, QStringLiteral("conf.xml"),
                           QStringLiteral("frmNewProject"));
        writeLog(QStringLiteral("$$$ debug2"));
        initConfigurator();
        writeLog(QStringLiteral("$$$ debug3"));
        writeLog(QStringLiteral("$$$ debug4"));
        gConfigurator->initNodes();
        writeLog(QStringLiteral("$$$ debug5"));
        gConfigurator->buildTreeView();
        writeLog(QStringLiteral("$$$ debug6"));
        gCurrentNode = gConfigurator->getClassFromNodeName(QStringLiteral("root_node"));
        // An empty current file marks the project as not yet saved to disk.
        setCurrentFile(QString());
        // A new project has no unsaved changes yet.
        clearPrjModified();
    } catch (const std::exception &e) {
        // Without a usable template nothing can be created: said so, and the dialog stays.
        hideWaitWindow(false);
        // An AppError gives its own description; any other exception gives what(), converted from
        // the local 8-bit encoding.
        const auto *app = dynamic_cast<const AppError *>(&e);
        const QString description = app ? app->description() : QString::fromLocal8Bit(e.what());
        writeLog(QStringLiteral("[frmNewProject] create error: ") + description);
        // The same teardown as before loading, so a partly built tree or a half-loaded document is
        // not left on show.
        gCurrentNode = nullptr;
        main.PRP1->clear();
        main.TreeViewMain->clear();
        gProjectXml.reset();
        ClearTmpFolder(QStringLiteral("system"), false);
        MsgBox::show(description, MsgBox::Icon::Critical, MsgBox::Buttons::Ok,
                     getText(16, QStringLiteral("Errore")), this);
        return;
    }
    hideWaitWindow(false);
    // The main window may still be loaded hidden; it is shown before the validity pass so the
    // result appears on a visible window.
    if (!main.isVisible())
        main.show();
    writeLog(QStringLiteral("$$$ debug7"));
    // Validity is computed only after the tree is built and the root node is current.
    gConfigurator->recalculatePrjValidity(&main, nullptr);
    // Only a creation forgets the caller: after a failed one, Cancel shows it again.
    m_caller = nullptr;
    m_created = true;
    // The flag is set around accept so its close is not routed to cancel.
    m_closingByProgram = true;
    accept();
    m_closingByProgram = false;
}
