/*
 * Drives the scenario editor component and the desktop browser. Each operation creates a new
 * editor object through ComponentFactory by its id, applies the shared settings and Reset, and
 * drops the object at its end. editScenarios also disables the calling window while it prepares
 * the editor, and it reports every failure in the log and a message box. The two file operations
 * let their errors reach the caller. The project name for the caption comes from a source that the
 * project module installs.
 */
#include "configurator/core/EditorLaunch.h"

#include "configurator/core/Globals.h"
#include "configurator/core/Log.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/interfaces/IEdit.h"
#include "platform/ui/MsgBox.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

const QString kEditorId = QStringLiteral("Velmar20.Edit");
const QString kHostIdentity = QStringLiteral("HARVEK");

// A function-local static, so the source exists before any installer runs and stays empty until
// setProjectNameSource.
ProjectNameSource &projectNameSource()
{
    static ProjectNameSource source;
    return source;
}

QString projectName()
{
    const ProjectNameSource &source = projectNameSource();
    return source ? source() : QString();
}

// May give null when the component cannot be created; both callers check for that.
std::shared_ptr<IEdit> createEditor()
{
    return ComponentFactory::create<IEdit>(kEditorId);
}

// The settings every editor object gets, in the order the editor expects them.
void setCommonSettings(IEdit &editor)
{
    editor.setFileToOpen(scenarioProjectPath());
    editor.setParentEXEname(kHostIdentity);
    editor.setParentLang(editorLanguageCode());
    editor.setModal(true);
}

QString editorFailedText()
{
    return coreText(74, QStringLiteral("Impossibile eseguire l'applicazione di configurazione scenari"));
}

// An editor object with the common settings, reset; AppError (from the caller) when there is none.
std::shared_ptr<IEdit> preparedEditor(const QString &caller)
{
    std::shared_ptr<IEdit> editor = createEditor();
    if (!editor)
        throw AppError(AppError::Configurator, editorFailedText(), caller);
    setCommonSettings(*editor);
    editor->Reset();
    return editor;
}

// Keeps a window disabled for its lifetime, unless enabled earlier; a failure on the way can
// therefore never leave the main window unusable.
class DisabledWindow
{
public:
    // A null window makes the guard do nothing.
    explicit DisabledWindow(QWidget *window) : m_window(window)
    {
        if (m_window)
            m_window->setEnabled(false);
    }
    ~DisabledWindow() { enable(); }
    DisabledWindow(const DisabledWindow &) = delete;
    DisabledWindow &operator=(const DisabledWindow &) = delete;

    // Clearing the pointer turns the destructor's call into a no-op, so the window is enabled
    // once; QPointer also becomes null if the window is destroyed meanwhile.
    void enable()
    {
        if (m_window)
            m_window->setEnabled(true);
        m_window = nullptr;
    }

private:
    QPointer<QWidget> m_window;
};

bool isOpenableAddress(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return url.isLocalFile();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

void setProjectNameSource(ProjectNameSource source)
{
    projectNameSource() = std::move(source);
}

QString editorLanguageCode()
{
    // "zekv510_0100langENG" becomes "ZEKV510_0100LANGENG" and then "ENG"; the capitals let the
    // removal match whatever the case of the library name.
    return gLangLibName.toUpper().replace(QStringLiteral("ZEKV510_0100LANG"), QString());
}

QString scenarioProjectPath()
{
    return Paths::join(Paths::join(Paths::dataFolder(), QStringLiteral("system")),
                       QStringLiteral("harvekscript.rsj"));
}

void editScenarios(QWidget *parent)
{
    std::shared_ptr<IEdit> editor;
    try {
        editor = createEditor();
        if (!editor)
            throw AppError(AppError::Configurator, QStringLiteral("editor not available"));
        // The parent is the main window, or a window of it.
        DisabledWindow disabled(parent ? parent->window() : nullptr);
        editor->setFileToOpen(scenarioProjectPath());
        editor->setParentEXEname(kHostIdentity);
        // Text-id mode is passed on only when it is set.
        if (gTextIdMode)
            editor->setTEXTID(true);
        editor->setParentLang(editorLanguageCode());
        editor->setModal(true);
        // The caption is the program name, " - ", and the project name, which is empty without a
        // source.
        editor->setProjectName(QString::fromLatin1(kProgramName) + QStringLiteral(" - ") + projectName());
        editor->Reset();
        // Enabled before Show, which returns only when the editor closes, so the window is not
        // left disabled while the editor runs.
        disabled.enable();
        editor->Show();
        editor.reset();
        return;
    } catch (const AppError &e) {
        writeLog(QStringLiteral("[editScenarios] Err.Number = %1").arg(e.number()));
        writeLog(QStringLiteral("[editScenarios] Err.Description = ") + e.description());
    } catch (...) {
        writeLog(QStringLiteral("[editScenarios] Err.Description = editor failure"));
    }
    // The editor object is dropped before the message box, so it is not kept alive while the
    // message is open.
    editor.reset();
    MsgBox::show(editorFailedText(), MsgBox::Icon::None, MsgBox::Buttons::Ok,
                 QString::fromLatin1(kProgramName), parent);
}

void makeScenarioInfoXml(const QString &path)
{
    const std::shared_ptr<IEdit> editor = preparedEditor(QStringLiteral("makeScenarioInfoXml"));
    QString file = path;
    (void)editor->DOINFOXML(file);
}

qint32 makeScenarioCsv(const QString &path)
{
    const std::shared_ptr<IEdit> editor = preparedEditor(QStringLiteral("makeScenarioCsv"));
    // The project path is read back from the editor, where setCommonSettings put the working
    // copy's scenario project.
    QString project = editor->FileToOpen();
    QString printFile = path;
    return editor->MAKECSV(project, printFile);
}

void openInBrowser(const QString &address)
{
    const QString error = coreText(16, QStringLiteral("Errore"));
    // StrictMode makes a malformed address invalid instead of repaired, so isOpenableAddress
    // refuses it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isOpenableAddress(url)) {
        MsgBox::show(error, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, error);
        return;
    }
    if (!QDesktopServices::openUrl(url))
        MsgBox::show(coreText(75, QStringLiteral("Impossibile trovare il Browser associato")),
                     MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, error);
}
