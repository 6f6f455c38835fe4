#pragma once

#include <QString>

class QWidget;

// Procedures of the project storage being written alongside, declared as it declares them.
// Until they are in, weak stand-ins (PendingLinks.cpp) keep the program linking; the real
// definitions take their place as soon as they are linked in. To be replaced by its header.

// No unsaved changes in the open project.
void clearPrjModified();

// Asks for a project archive (or takes the path) and opens it; true when a project was opened.
bool openProject(QWidget *owner, bool clearStaging, QString &path, QString &title);
