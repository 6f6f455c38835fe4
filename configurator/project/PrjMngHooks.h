#pragma once

#include <QString>
#include <functional>

class QWidget;

// What opening and saving projects need of the main window, its tree and the firmware wizard.
// Those live in modules above this one: the main window fills these hooks when it loads. An
// empty hook does nothing (or answers "none"), so the project operations run without a window.
namespace PrjMngHooks {

// The flags of every save dialog: overwrite prompt, hide read-only, path must exist.
constexpr qint32 kSaveDialogFlags = 2054;

// A common dialog as the project operations show it ("dlg1" of the main window).
struct FileDialogRequest
{
    bool save = false; // save dialog, else open dialog
    QString title;
    QString fileName; // preset file name
    QString filter;   // "description|pattern|description|pattern..."
    qint32 flags = 0; // 528388 opening (file must exist), 2054 saving (overwrite prompt)
};
// The chosen path, or an empty text when the installer cancelled.
using FileDialog = std::function<QString(QWidget *owner, const FileDialogRequest &request)>;

struct Hooks
{
    // The main window (frmMain), or none.
    std::function<QWidget *()> mainWindow;
    // Hides or shows the main window's tree (TreeViewMain) and property list (PRP1).
    std::function<void(bool visible)> setPanelsVisible;
    // Shows a caption on the tool "currentFile" of the tool-bar band "Tray" and recalculates the
    // bar's layout.
    std::function<void(const QString &caption)> showCurrentFileCaption;
    // The device model's tree operations after a project was loaded (initNodes, buildTreeView,
    // recalculatePrjValidity with the owner, no current node and the flag off).
    std::function<void()> initNodes;
    std::function<void()> buildTreeView;
    std::function<void(QWidget *owner)> recalculatePrjValidity;
    // Appends a text to the firmware-update wizard's warnings (AddWarning).
    std::function<void(const QString &text)> addUpdateWarning;
    // The common dialog; empty for the platform's file dialog.
    FileDialog fileDialog;
};

void setHooks(Hooks hooks);
const Hooks &hooks();

// The main window, or none.
QWidget *mainWindow();

// Shows the common dialog through the hook, or the platform's file dialog.
QString showFileDialog(QWidget *owner, const FileDialogRequest &request);

// Where the platform's file dialog starts: the folder of the last file chosen in one, else the
// user's home (never the folder the program was started from), with the file name when given.
QString startPath(const QString &fileName = QString());
// Remembers the folder of a file chosen in a file dialog (an empty choice changes nothing).
void rememberFolder(const QString &chosenFile);

// A dialog filter "description|pattern|..." in the platform dialog's form
// ("description (pattern);;...").
QString dialogFilter(const QString &filter);

} // namespace PrjMngHooks
