#pragma once

#include <QCoreApplication>

// Lets the windows repaint and take a click during a long step; nothing without an application.
inline void pumpCompileEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
