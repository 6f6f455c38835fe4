#pragma once

#include <QString>
#include <QStringList>

// The per-user component registry: identifier ("ZeKV510_0100LangENG.Resource") -> absolute path
// of the plug-in file, kept in "components.ini" of the data folder. Identifiers match without
// regard to letter case. A plug-in writes its own entries when its registration entry runs.
class ComponentRegistry
{
public:
    static QString filePath();

    static bool add(const QString &identifier, const QString &libraryPath);
    static bool remove(const QString &identifier);

    // The recorded path, or an empty text when the identifier is not registered.
    static QString libraryFor(const QString &identifier);

    // Every registered identifier, as recorded.
    static QStringList identifiers();

private:
    static const char *const kSection;
};
