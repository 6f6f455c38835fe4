#pragma once

#include <QString>

// Procedures of the core that are being written alongside. Until they are in, weak stand-ins
// (PendingLinks.cpp) keep the program linking: texts are the callers' default texts.
// To be replaced by the real headers.
QString coreText(int id, const QString &defaultText);
