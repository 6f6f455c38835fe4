#pragma once

// Marks a plug-in entry: C linkage and visible from outside the plug-in (plug-ins are built
// with hidden symbols otherwise).
#define KV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
