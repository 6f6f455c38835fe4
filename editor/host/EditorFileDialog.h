#pragma once

#include <QString>
#include <functional>

class QWidget;

// The editor's common file dialog ("dlg1" of the project window). Tests install a handler that
// answers in place of the installer.
namespace EditorFileDialog {

struct Request
{
    bool save = false; // save dialog, else open dialog
    QString title;
    QString fileName; // proposed file name
    QString filter;   // "description |pattern|", as the editor writes it
    qint32 flags = 0; // the old common-dialog flags (2054 open, 532486 save)
};

// The chosen path, or an empty text when the installer cancelled.
using Handler = std::function<QString(QWidget *owner, const Request &request)>;
void setHandler(Handler handler);

QString show(QWidget *owner, const Request &request);

} // namespace EditorFileDialog
