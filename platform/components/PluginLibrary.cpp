#include "platform/components/PluginLibrary.h"

#include <QFile>
#include <dlfcn.h>

std::shared_ptr<PluginLibrary> PluginLibrary::open(const QString &path)
{
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return nullptr;
    // An absolute path makes dlopen take exactly this file, never a search-path match.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::shared_ptr<PluginLibrary>(new PluginLibrary(handle, path));
}

PluginLibrary::~PluginLibrary()
{
    if (!m_keepLoaded)
        dlclose(m_handle);
}

void *PluginLibrary::symbol(const char *name) const
{
    return dlsym(m_handle, name);
}
