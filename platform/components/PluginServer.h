#pragma once

#include <QString>
#include <QStringList>

// The plug-in side of self-registration, linked into every plug-in. A plug-in's
// DllRegisterServer calls registerClasses with its library name, its class names and the
// address of any of its own functions (which tells where its file lies).
class PluginServer
{
public:
    // Records "<libraryName>.<class>" -> this plug-in's absolute file path for every class.
    // 0 on success, 1 otherwise (the values of the registration entries).
    static int registerClasses(const QString &libraryName, const QStringList &classNames, const void *anchor);
    static int unregisterClasses(const QString &libraryName, const QStringList &classNames);

    // The absolute path of the loaded file that holds `anchor`; empty when unknown.
    static QString libraryPath(const void *anchor);
};
