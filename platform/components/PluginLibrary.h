#pragma once

#include <QString>
#include <memory>

// One loaded plug-in file (dlopen). The library stays loaded while a handle exists; objects a
// plug-in created hold a handle so that their code outlives every other user.
class PluginLibrary
{
public:
    // Loads the file at an absolute path. Nothing when it cannot be loaded.
    static std::shared_ptr<PluginLibrary> open(const QString &path);

    ~PluginLibrary();
    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    // The exported entry of that name, or nullptr.
    void *symbol(const char *name) const;

    // Never unload: code of the library may still run on a thread we no longer wait for.
    void keepLoaded() { m_keepLoaded = true; }

    QString path() const { return m_path; }

private:
    PluginLibrary(void *handle, const QString &path) : m_handle(handle), m_path(path) {}

    void *m_handle;
    QString m_path;
    bool m_keepLoaded = false;
};
