// The editor library's one creatable class, "Velmar20.Edit".
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/HostJobs.h"
#include "editor/projectwindow/frmPrj.h"
#include "platform/components/PluginExport.h"
#include "platform/components/PluginServer.h"
#include "platform/components/interfaces/IEdit.h"

#include <QFileInfo>
#include <QPointer>
#include <cstring>
#include <dlfcn.h>
#include <new>

namespace {

// The library stays loaded once an object was made from it: the editor's shared values and
// any window it left open must outlive the objects.
void pinLibrary()
{
    // Set only on success, so a failed pin is tried again by the next object.
    static bool pinned = false;
    if (pinned)
        return;
    Dl_info info{};
    // dladdr finds this library's own file. RTLD_NOLOAD does not load it a second time;
    // RTLD_NODELETE makes later dlclose calls leave it loaded.
    if (dladdr(reinterpret_cast<const void *>(&pinLibrary), &info) && info.dli_fname)
        pinned = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

void setOwnFolder()
{
    // The library's path is found from the address of one of its own functions; an empty path
    // leaves the library folder unchanged.
    const QString path = PluginServer::libraryPath(reinterpret_cast<const void *>(&setOwnFolder));
    if (!path.isEmpty())
        EditorPaths::setLibraryFolder(QFileInfo(path).absolutePath());
}

// Holds no state of its own. Every property reads or writes the global g(), so all Edit objects
// share the same values.
class Edit final : public IEdit
{
public:
    Edit()
    {
        // Runs for each object made: the library is pinned and its folder set before the project
        // window is installed and the host jobs are reset.
        pinLibrary();
        setOwnFolder();
        installProjectWindow();
        HostJobs::resetOnCreate();
    }

    bool CanRun(QVariant &ParentLang) override { return HostJobs::canRun(ParentLang.toString()); }
    qint32 DOINFOXML(QString &FileRSJ) override { return HostJobs::doInfoXml(FileRSJ); }
    qint32 MAKECSV(QString &FileRSJ, QString &FileCSV) override
    {
        return HostJobs::makeCsv(FileRSJ, FileCSV);
    }
    void Show() override { HostJobs::show(); }
    // Only the running flag is cleared; windows and other values stay.
    void Reset() override { g().running = false; }

    void setParentLang(const QString &v) override { g().parentLang = v; }
    QString ParentLang() const override { return g().parentLang; }
    void setProjectName(const QString &v) override { g().projectName = v; }
    QString ProjectName() const override { return g().projectName; }
    void setProjectFile(const QString &v) override { g().projectFile = v; }
    QString ProjectFile() const override { return g().projectFile; }
    void setParentEXEname(const QString &v) override { g().parentExeName = v; }
    QString ParentEXEname() const override { return g().parentExeName; }
    void setModal(bool v) override { g().modal = v; }
    bool Modal() const override { return g().modal; }
    void setFileToOpen(const QString &v) override { g().fileToOpen = v; }
    QString FileToOpen() const override { return g().fileToOpen; }
    void setParentHandle(WId v) override { g().parentHandle = v; }
    WId ParentHandle() const override { return g().parentHandle; }
    // 0 shows the running editor's project window (modeless), 1 hides it; other values and an
    // editor that is not running do nothing.
    void setWindowsState(qint32 state) override
    {
        IProjectWindow *window = EditorWindows::runningProjectWindow();
        if (!window)
            return;
        if (state == 0)
            window->showWindow(false);
        else if (state == 1)
            window->hideWindow();
    }
    // The project window's exit command: the save question, then the window closes.
    void EndAPP() override
    {
        if (IProjectWindow *window = EditorWindows::runningProjectWindow())
            window->exitCommand();
    }
    bool TEXTID() const override { return g().textId; }
    void setTEXTID(bool v) override { g().textId = v; }
};

} // namespace

KV_PLUGIN_EXPORT void *KvCreateObject(const char *className, const char *interfaceId)
{
    // The class name is compared without regard to case, while the interface id must match
    // exactly; anything else yields null.
    if (qstricmp(className, "Edit") != 0 || std::strcmp(interfaceId, IEdit::kInterfaceId) != 0)
        return nullptr;
    // With nothrow, a failed allocation returns null instead of throwing across the library
    // boundary. The cast makes the void pointer point at the IEdit part of the object.
    return static_cast<IEdit *>(new (std::nothrow) Edit);
}

KV_PLUGIN_EXPORT int DllRegisterServer()
{
    // Registers the one class "Edit" under the library's name; the function's address identifies
    // the library file.
    return PluginServer::registerClasses(QStringLiteral(KV_LIBRARY_NAME), {QStringLiteral("Edit")},
                                         reinterpret_cast<const void *>(&DllRegisterServer));
}

KV_PLUGIN_EXPORT int DllUnregisterServer()
{
    // Unregisters the same single class name that DllRegisterServer registers.
    return PluginServer::unregisterClasses(QStringLiteral(KV_LIBRARY_NAME), {QStringLiteral("Edit")});
}
