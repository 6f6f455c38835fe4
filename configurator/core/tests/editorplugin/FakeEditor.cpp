// A stand-in scenario editor for the tests of the hosts that drive it. It writes every call it
// receives, one per line, to the file named by KV_FAKE_EDITOR_LOG, and throws from the member
// named by KV_FAKE_EDITOR_FAIL. DOINFOXML appends a line to the project file; MAKECSV writes
// the print file. Both answer 1 when the project file is missing.
#include "platform/components/PluginExport.h"
#include "platform/components/PluginServer.h"
#include "platform/components/interfaces/IEdit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Library-wide values, as the real editor keeps them.
struct Shared
{
    // Values stored by the setters. Because they live in one static, a new FakeEdit reads what an
    // earlier one set, except for the two fields its constructor resets.
    QString parentLang, projectName, projectFile, parentExeName, fileToOpen;
    bool modal = false;
    bool textId = false;
    WId parentHandle = 0;
};

Shared &shared()
{
    static Shared s;
    return s;
}

// Appends one UTF-8 line. It opens and closes the file each time, so the line is on disk before
// any later throw. With the variable unset or the file not openable, the line is dropped silently.
void record(const QString &line)
{
    const QString path = qEnvironmentVariable("KV_FAKE_EDITOR_LOG");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(line.toUtf8() + '\n');
}

// A null argument logs the member alone; an empty but non-null one adds a trailing space. The line
// is written before the throw, so a failing call still shows in the log.
void call(const QString &member, const QString &argument = QString())
{
    record(argument.isNull() ? member : member + QLatin1Char(' ') + argument);
    if (qEnvironmentVariable("KV_FAKE_EDITOR_FAIL") == member)
        throw std::runtime_error("editor failure");
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Lets the "Show" line record how many top-level windows were disabled at the moment the host
// showed the editor.
int disabledTopLevelWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->isEnabled())
            ++n;
    return n;
}

class FakeEdit final : public IEdit
{
public:
    // Only TEXTID and the parent program name are reset; project, language and the other values
    // carry over from earlier instances.
    FakeEdit()
    {
        shared().textId = false;
        shared().parentExeName.clear();
        record(QStringLiteral("create"));
    }
    ~FakeEdit() override { record(QStringLiteral("release")); }

    // The argument is neither read nor written; the answer is true unless the call is made to
    // fail.
    bool CanRun(QVariant &) override
    {
        call(QStringLiteral("CanRun"));
        return true;
    }
    // The call is logged before the existence check. The answer is 1 when the project is missing,
    // 2 when it cannot be opened for appending, and 0 after "resaved" is added.
    qint32 DOINFOXML(QString &FileRSJ) override
    {
        call(QStringLiteral("DOINFOXML"), FileRSJ);
        QFile f(FileRSJ);
        if (!f.exists())
            return 1;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return 2;
        f.write("resaved\n");
        return 0;
    }
    // When the project is missing the answer is 1 and the print file is not touched. Otherwise the
    // print file is emptied and rewritten with one CRLF line.
    qint32 MAKECSV(QString &FileRSJ, QString &FileCSV) override
    {
        call(QStringLiteral("MAKECSV"), FileRSJ + QLatin1Char(' ') + FileCSV);
        if (!QFileInfo::exists(FileRSJ))
            return 1;
        QFile f(FileCSV);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        f.write("scenarios\r\n");
        return 0;
    }
    void Show() override
    {
        call(QStringLiteral("Show"), QStringLiteral("disabled=%1").arg(disabledTopLevelWindows()));
    }
    void Reset() override { call(QStringLiteral("Reset")); }

    // Each string property goes through put: it is logged with its value, then stored, or left as
    // it was when the call fails.
    void setParentLang(const QString &v) override
    {
        put(QStringLiteral("ParentLang"), shared().parentLang, v);
    }
    QString ParentLang() const override { return shared().parentLang; }
    void setProjectName(const QString &v) override
    {
        put(QStringLiteral("ProjectName"), shared().projectName, v);
    }
    QString ProjectName() const override { return shared().projectName; }
    void setProjectFile(const QString &v) override
    {
        put(QStringLiteral("ProjectFile"), shared().projectFile, v);
    }
    QString ProjectFile() const override { return shared().projectFile; }
    void setParentEXEname(const QString &v) override
    {
        put(QStringLiteral("ParentEXEname"), shared().parentExeName, v);
    }
    QString ParentEXEname() const override { return shared().parentExeName; }
    void setModal(bool v) override
    {
        call(QStringLiteral("Modal"), flag(v));
        shared().modal = v;
    }
    bool Modal() const override { return shared().modal; }
    void setFileToOpen(const QString &v) override
    {
        put(QStringLiteral("FileToOpen"), shared().fileToOpen, v);
    }
    QString FileToOpen() const override { return shared().fileToOpen; }
    // The handle is stored but not logged, so the log shows only that the call happened.
    void setParentHandle(WId v) override
    {
        call(QStringLiteral("ParentHandle"));
        shared().parentHandle = v;
    }
    WId ParentHandle() const override { return shared().parentHandle; }
    // The state value is ignored; only the call is logged.
    void setWindowsState(qint32) override { call(QStringLiteral("WindowsState")); }
    void EndAPP() override { call(QStringLiteral("EndAPP")); }
    // The getter is not logged, unlike the setter.
    bool TEXTID() const override { return shared().textId; }
    void setTEXTID(bool v) override
    {
        call(QStringLiteral("TEXTID"), flag(v));
        shared().textId = v;
    }

private:
    // The log and the possible throw come before the assignment, so a failing setter leaves the
    // earlier value in place.
    static void put(const QString &name, QString &slot, const QString &value)
    {
        call(name, value);
        slot = value;
    }
};

} // namespace

// The class name matches without letter case. KV_FAKE_EDITOR_FAIL set to "create" makes creation
// return null, as does an unknown interface or a failed nothrow allocation. The object is cast to
// IEdit* before becoming void*, so the caller must cast it back to IEdit*.
KV_PLUGIN_EXPORT void *KvCreateObject(const char *className, const char *interfaceId)
{
    if (qstricmp(className, "Edit") != 0)
        return nullptr;
    if (qEnvironmentVariable("KV_FAKE_EDITOR_FAIL") == QLatin1String("create"))
        return nullptr;
    if (std::strcmp(interfaceId, IEdit::kInterfaceId) == 0)
        return static_cast<IEdit *>(new (std::nothrow) FakeEdit);
    return nullptr;
}

// Registers the single class "Edit" under this library's name, passing along the address of this
// function.
KV_PLUGIN_EXPORT int DllRegisterServer()
{
    return PluginServer::registerClasses(QStringLiteral(KV_LIBRARY_NAME), {QStringLiteral("Edit")},
                                         reinterpret_cast<const void *>(&DllRegisterServer));
}

// Removes the same class registration that DllRegisterServer made.
KV_PLUGIN_EXPORT int DllUnregisterServer()
{
    return PluginServer::unregisterClasses(QStringLiteral(KV_LIBRARY_NAME), {QStringLiteral("Edit")});
}
