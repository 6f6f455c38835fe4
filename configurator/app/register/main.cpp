// kv510-register: records plug-ins of the suite in the user's component registry, as the
// suite's installer does, by running each file's own registration entry. The registry lies in
// the data folder ($ZEKV510_HOME, else $XDG_DATA_HOME/ZeKV510).
//
// Usage: kv510-register <plug-in file>...
// Only plug-ins of the suite that lie in this program's own folder are loaded. After the entry
// has run, every component of the file is read back and must lead creation to this very file;
// otherwise the program would fail later, far from the cause. Each file that cannot be
// registered gives one line on standard error; the exit status is 1 when any failed.
#include "platform/components/ComponentFactory.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/components/LibraryNames.h"
#include "platform/components/PluginLibrary.h"
#include "platform/components/interfaces/IComponent.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// Why the registry does not lead creation to this file for each of its components, or an
// empty text when it does.
QString checkReadBack(const QString &path)
{
    const QFileInfo file(path);
    const QString libraryName = file.fileName().chopped(LibraryNames::suffix().size());
    const QString wanted = file.canonicalFilePath();
    bool any = false;
    for (const QString &identifier : ComponentRegistry::identifiers()) {
        QString library;
        QString className;
        if (!ComponentFactory::splitIdentifier(identifier, library, className) ||
            library.compare(libraryName, Qt::CaseInsensitive) != 0)
            continue;
        any = true;
        // Made canonical, the path creation would take must name this file: a folder reached
        // through a symbolic link is the same folder, a path that no longer exists is not.
        const QString loadable = ComponentFactory::loadablePathFor(identifier);
        if (loadable.isEmpty() || QFileInfo(loadable).canonicalFilePath() != wanted)
            return QStringLiteral("the component registry gives \"%1\" for %2, which is not this file")
                .arg(ComponentRegistry::libraryFor(identifier), identifier);
    }
    if (!any)
        return QStringLiteral("the component registry holds none of its components afterwards");
    return QString();
}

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
    return checkReadBack(path);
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
