/*
 * Brings the editor up in the start sequence's order and stops at the first step that fails,
 * naming it in `why`. Because `prj` is moved into the result only at the very end, it stays null
 * after any failure. Message boxes switch to test mode and their record is cleared, and both
 * change flags are reset before anything loads. The compiler plug-in has to register before the
 * windows are installed and the editor is initialised. The new project gets its name through the
 * frmNewName dialog, and NewScenario's key then finds the scenario's file in the collection.
 */
#include "EditorRoad.h"

#include "Fixture.h"

#include "editor/compilerun/FrmLog.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorState.h"
#include "editor/host/StartUp.h"
#include "editor/host/WorkFolder.h"
#include "editor/scenariowindow/frmMain.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/ui/MsgBox.h"

#include <QLineEdit>

namespace EditorRoad {

Started start(const QString &homePath, const QString &projectName)
{
    Started s;
    MsgBox::setTestMode(true);
    MsgBox::clearShown();
    g().scenarioModified = false;
    g().projectModified = false;
    Fixture::installEditorLanguage(homePath, QStringLiteral("ENG"));
    Paths::setProgramFolder(QStringLiteral(KV_BIN_DIR));
    if (!ComponentFactory::registerServer(QStringLiteral(KV_BIN_DIR "/Tarsin20.so"), 10000)) {
        s.why = QStringLiteral("the compiler plug-in does not register");
        return s;
    }
    ScenarioWindowHost::install();
    installCompileWindow();

    auto prj = std::make_unique<frmPrj>();
    if (!StartUp::InitEditor(prj->bar(), false)) {
        s.why = QStringLiteral("the editor does not start");
        return s;
    }
    WorkFolder::ClearWorkFolder();
    EditorWindows::makeScenarioWindow()->load();
    if (!ScenarioWindowHost::current()) {
        s.why = QStringLiteral("no scenario window after the start");
        return s;
    }

    prj->ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnunewprj"));
    whenModal<frmNewName>([projectName](frmNewName *d) {
        d->txtNome->setText(projectName);
        d->cmdOK->pressByKey();
    });
    QString err;
    // Here -1 from NewScenario means success; any other result counts as a failure.
    if (prj->NewScenario(err, s.key) != -1) {
        s.why = QStringLiteral("no new scenario: ") + err;
        return s;
    }
    s.rsx = g().collezione->scenari()->Item(QString::number(s.key))->FullPath;
    s.prj = std::move(prj);
    return s;
}

} // namespace EditorRoad
