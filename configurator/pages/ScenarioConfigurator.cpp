/*
 * Registers the scenario node and draws one custom row that says whether a scenario project file
 * exists. Editing that row can save pending project changes first, then asks to run the scenario
 * editor and redraws afterwards. The caption, description and the two question texts come from
 * initLabels. drawNode and customEdit both read them.
 */
#include "configurator/pages/ScenarioConfigurator.h"

#include "configurator/core/EditorLaunch.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/project/PrjMngMod.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QFileInfo>

ScenarioConfigurator::ScenarioConfigurator()
{
    // Labels are loaded before anything else so that the caption, description and questions exist
    // before any drawing or edit reads them.
    initLabels();
    registerNode(QStringLiteral("scenarioconf_node"), getText(1001, QStringLiteral("Configuratore scenari")),
                 QStringLiteral("scenarioconf"), QStringLiteral("worker.ico"));
}

void ScenarioConfigurator::initLabels()
{
    m_caption = getText(1002, QStringLiteral("Configurazione scenari"));
    m_description =
        getText(1004, QStringLiteral("Editor scenari – applicazione per la configurazione degli scenari"));
    m_runQuestion =
        getText(1005, QStringLiteral("Sei sicuro di voler eseguire l'applicazione di configurazione "
                                     "degli scenari?"));
    m_saveQuestion = getText(28, QStringLiteral("Per poter attivare l'applicazione è necessario salvare le "
                                                "modifiche finora apportate. Salvare i cambiamenti?"));
}

void ScenarioConfigurator::drawNode()
{
    beginDraw();
    // The try/catch pairs endDraw with beginDraw even when building the row throws, so the grid's
    // bulk update is closed before the exception goes on.
    try {
        m_item = mainGrid().addItem(QStringLiteral("pcs"), m_caption, PropertyKind::Custom);
        // The row text depends only on whether the scenario project path names an existing regular
        // file; a directory at that path reads as "no scenario configured".
        const bool exists = QFileInfo(scenarioProjectPath()).isFile();
        m_item->setValue(exists ? getText(79, QStringLiteral("Scenari configurati"))
                                : getText(80, QStringLiteral("Nessuno scenario configurato")));
        m_item->setForeColor(0);
        m_item->setHighlight(false);
        m_item->setDescription(m_description);
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
}

bool ScenarioConfigurator::customEdit(PropertyItem *)
{
    QWidget *owner = ownerWindow();
    const QString attention = getText(15, QStringLiteral("Attenzione"));
    // Only a modified project is saved first. Declining the save question cancels the whole edit,
    // so the editor never starts with unsaved changes.
    if (isPrjModified()) {
        if (MsgBox::show(m_saveQuestion, MsgBox::Icon::Question, MsgBox::Buttons::YesNo, attention, owner) !=
            MsgBox::Answer::Yes)
            return false;
        const qint32 saved = saveProject(owner);
        if (saved == SaveFailed) {
            MsgBox::show(getText(78, QStringLiteral("Impossibile salvare il file di progetto")),
                         MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok,
                         getText(16, QStringLiteral("Errore")), owner);
            return false;
        }
        // Any result other than SaveFailed and SaveDone also ends the edit, with no message and no
        // editor.
        if (saved != SaveDone)
            return false;
    }
    if (MsgBox::show(m_runQuestion, MsgBox::Icon::Question, MsgBox::Buttons::YesNo, attention, owner) !=
        MsgBox::Answer::Yes)
        return false;
    editScenarios(owner);
    // The redraw after the editor returns lets a scenario project created there switch the row's
    // text.
    drawNode();
    return true;
}

bool ScenarioConfigurator::doCrossChecks(bool, const QString &)
{
    // There is nothing to check here: the status text is cleared and the page always passes.
    clearStatusText();
    return true;
}
