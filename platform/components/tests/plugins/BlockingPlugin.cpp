// A plug-in whose registration entry does not return until the test releases it (or a minute
// has passed, so a failed test never leaves a thread behind for long).
#include "platform/components/PluginExport.h"
#include "platform/components/PluginServer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
std::mutex gMutex;
std::condition_variable gChanged;
bool gReleased = false;
int gEntered = 0;
} // namespace

KV_PLUGIN_EXPORT void *KvCreateObject(const char *, const char *)
{
    return nullptr;
}

KV_PLUGIN_EXPORT int DllRegisterServer()
{
    std::unique_lock<std::mutex> lock(gMutex);
    ++gEntered;
    gChanged.notify_all();
    gChanged.wait_for(lock, std::chrono::seconds(60), [] { return gReleased; });
    return 0;
}

KV_PLUGIN_EXPORT int DllUnregisterServer()
{
    return 0;
}

// How many registration entries have started.
KV_PLUGIN_EXPORT int KvTestEntered()
{
    const std::lock_guard<std::mutex> lock(gMutex);
    return gEntered;
}

KV_PLUGIN_EXPORT void KvTestRelease()
{
    const std::lock_guard<std::mutex> lock(gMutex);
    gReleased = true;
    gChanged.notify_all();
}
