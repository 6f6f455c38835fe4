#pragma once

#include <QString>
#include <functional>

// The wizard page's description box as the device-link procedures see it: each progress or error
// text replaces its whole text. An empty function shows nothing.
using StatusDisplay = std::function<void(const QString &text)>;

inline void showStatus(const StatusDisplay &status, const QString &text)
{
    if (status)
        status(text);
}
