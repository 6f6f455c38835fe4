/*
 * Builds a project window over a fresh temporary home, with message boxes in test mode and the
 * editor's shared state reset, and offers helpers that drive the window's commands with queued
 * answers and read back what it shows. The constructor's order matters: the language is installed
 * before the window exists, the bars are set up through the window's menu model, and the work
 * folder is cleared last. The destructor reverses this: window first, then the database
 * connection, then the home.
 */
#include "WindowFixture.h"

#include "Fixture.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/StartUp.h"
#include "editor/host/WorkFolder.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

WindowFixture::WindowFixture()
{
    m_home = std::make_unique<TestSupport::TempHome>();
    MsgBox::setTestMode(true);
    MsgBox::clearShown();
    EditorGlobals &s = g();
    s.parentExeName.clear();
    s.parentHandle = 0;
    s.projectName.clear();
    s.projectFile.clear();
    s.fileToOpen.clear();
    s.projectModified = false;
    s.scenarioModified = false;
    s.textId = false;
    // Four empty entries, so a test can assign a recent-file slot by index, as the recent-project
    // road does with slot 0.
    s.recentFiles = QStringList(4);
    Fixture::installEditorLanguage(m_home->path(), QStringLiteral("ENG"));
    m_window = std::make_unique<frmPrj>();
    StartUp::InitEditor(m_window->bar(), false);
    Labels::fillMessages();
    WorkFolder::ClearWorkFolder();
}

WindowFixture::~WindowFixture()
{
    // The window goes first, before the connection is closed and the temporary home removed.
    m_window.reset();
    if (g().cnn)
        g().cnn->close();
    g().cnn.reset();
    m_home.reset();
}

void WindowFixture::newProject()
{
    m_window->ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnunewprj"));
    // Cleared so that only a test's own later edits count as unsaved.
    g().projectModified = false;
}

void WindowFixture::answerNameDialog(const QString &text)
{
    whenModal<frmNewName>([text](frmNewName *d) {
        if (text.isEmpty()) {
            d->cmdAnnulla->pressByKey();
            return;
        }
        d->txtNome->setText(text);
        d->cmdOK->pressByKey();
    });
}

qint32 WindowFixture::newScenario(const QString &name)
{
    answerNameDialog(name);
    QString err;
    qint32 key = 0;
    const qint32 r = m_window->NewScenario(err, key);
    // NewScenario returns -1 on success, with the new key in key; any other result, such as 1 for
    // a cancelled name dialog, gives 0 here.
    return r == -1 ? key : 0;
}

QStringList WindowFixture::rowKeys() const
{
    QStringList keys;
    for (int i = 0; i < m_window->PRP1->itemCount(); ++i)
        keys.append(m_window->PRP1->itemAt(i)->key());
    return keys;
}

QList<bool> WindowFixture::toolStates()
{
    QList<bool> out;
    BarModel &a = m_window->actionBar();
    // The order here and in the menu table below is the order the tests' expected lists follow, so
    // entries must not be reordered.
    for (const char *t : {"compileall", "compileselect", "compile", "edit", "new", "delete"})
        out.append(a.tool(QStringLiteral("toolbar"), QString::fromLatin1(t))->enabled);
    BarModel &m = m_window->bar();
    const std::pair<const char *, const char *> menu[] = {
        {"popupscripts", "mnunew"},      {"popupscripts", "mnuapri"},  {"popupscripts", "delscript"},
        {"popupscripts", "duplicate"},   {"popuptools", "mnucompila"}, {"popuptools", "mnucompall"},
        {"popupscripts", "exportscript"}};
    for (const auto &[band, tool] : menu)
        out.append(m.tool(QString::fromLatin1(band), QString::fromLatin1(tool))->enabled);
    return out;
}
