// kv510-register: records plug-ins of the suite in the user's component registry, as the
// suite's installer does, by running each file's own registration entry. The registry lies in
// the data folder ($ZEKV510_HOME, else $XDG_DATA_HOME/ZeKV510).
//
// Usage: kv510-register <plug-in file>...
// Only plug-ins of the suite that lie in this program's own folder are loaded. Each file that
// cannot be registered gives one line on standard error; the exit status is 1 when any failed.
#include "platform/components/LibraryNames.h"
#include "platform/components/PluginLibrary.h"
#include "platform/components/interfaces/IComponent.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// Why the file could not be registered, or an empty text when it was.
QString registerFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("the file does not exist");
    if (!LibraryNames::isLoadablePath(path))
        return QStringLiteral("it is not a plug-in of the suite in the folder of this program");
    const std::shared_ptr<PluginLibrary> library = PluginLibrary::open(path);
    if (!library)
        return QStringLiteral("the library cannot be loaded");
    const auto entry = reinterpret_cast<KvRegisterServerFn>(library->symbol("DllRegisterServer"));
    if (!entry)
        return QStringLiteral("the library has no registration entry");
    if (entry() != 0)
        return QStringLiteral("its registration entry could not write the component registry");
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fputs("usage: kv510-register <plug-in file>...\n", stderr);
        return 2;
    }
    int status = 0;
    for (const QString &f : files) {
        const QString path = QFileInfo(f).absoluteFilePath();
        const QString why = registerFile(path);
        if (why.isEmpty())
            continue;
        std::fprintf(stderr, "kv510-register: %s could not be registered: %s.\n",
                     QFile::encodeName(path).constData(), why.toUtf8().constData());
        status = 1;
    }
    return status;
}
