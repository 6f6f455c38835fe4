#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class QWidget;

// Opening, upgrading and saving projects, the current file and the unsaved-changes flag, and
// the wait window. Everything runs synchronously on the UI thread.
//
// Folders (in the data folder): "~tmp" is the staging folder of a project being opened; "system"
// is the working copy of the open project, whose "conf.xml" is the file behind gProjectXml.
// The open project changes in one place only: LoadPrj replaces gProjectXml and "system" after
// every check has passed; a refused or failed open leaves the previous project as it was.

// ---- Opening -------------------------------------------------------------------------------

// Layouts of the file upgradeProject is given.
enum ProjectLayout : qint32 {
    LayoutCurrent = 0,      // archive with "conf.xml", or with none of the names below
    LayoutOldXml = 1,       // archive with the old XML document "Harvek.xml"
    LayoutOldSettings = 2,  // archive with only an old settings file (".wws")
    LayoutBareSettings = 3, // a bare ".wws" settings file
};

// The command behind the "open" tool and the start menu: with an empty path the open dialog
// (title: the given one, or text 4083), else the given path (the project then shows as not yet
// saved). True when a project was opened. Failures show message 4084 with the description.
bool openProject(QWidget *owner, bool clearStaging, QString &path, QString &title);

// LoadPrj, then the tree is rebuilt, validity recalculated and the modified flag cleared.
// Errors go to the caller.
bool loadProjectAndTree(QString &path, QWidget *owner, bool clearStaging);

// Brings the file into the staging folder in the current format, loads and checks its document
// and installs it as the open project. True; every failure raises AppError to the caller after
// the staging folder was deleted. After a conversion the caller's path is empty.
bool LoadPrj(QString &path, QWidget *owner, bool clearStaging);

// Brings the file into the staging folder (a name in the data folder) in the current format and
// returns its layout. After a conversion the path is emptied. Errors go to the caller.
qint32 upgradeProject(const QString &stagingFolderName, QString &path, QWidget *owner, bool collectWarnings);

// ---- Saving and the current file ------------------------------------------------------------

// Results of saveProjectFile.
enum SaveResult : qint32 { SaveDone = 0, SaveFailed = 1, SaveCancelled = 2 };

// Saves to the current file (the save dialog opens when no file exists there).
qint32 saveProject(QWidget *owner);
// Saves to a file chosen in the save dialog.
qint32 saveProjectAs(QWidget *owner);
// Writes "conf.xml" and the project archive under the wait window. 0 saved, 1 failed,
// 2 cancelled. A file chosen in the dialog replaces the path.
qint32 saveProjectFile(QWidget *owner, QString &path);
// Writes every ordinary file of "system" into the project archive at the path (dialog when no
// file exists there). True when written; cancelled is set when the dialog was cancelled. The
// previous archive at that path is replaced only by a complete new one.
bool writeProjectArchive(QString &path, const QString &projectName, bool &cancelled);

void setCurrentFile(const QString &path);
QString getCurrentFile();
bool isPrjModified();
void setPrjModified();
void clearPrjModified();
// The caption of the tool "currentFile" as last shown.
QString currentFileCaption();

// Reopens the current file (after a firmware update). Errors go to the caller.
void openLastSavedProject();

// Advanced plant mode: never on.
bool isAdvancedMode();
void setAdvancedMode(const QVariant &mode);

// ---- Wait window ----------------------------------------------------------------------------

// Shows the one wait window with the text, owned by the owner (may be none), which is disabled
// meanwhile; with hidePanels and the main window as owner, the tree and property list hide.
// A second call before the hide replaces the owner and the text. Never fails.
void showWaitWindow(const QString &text, QWidget *owner, bool hidePanels);
// Closes the wait window and enables its owner again (showing it with reshowOwner).
void hideWaitWindow(bool reshowOwner);
// Closes the wait window alone: its owner stays disabled until hideWaitWindow.
void closeWaitWindowOnly();
// The wait window's text while it is shown, else an empty text (for tests and the log).
QString waitWindowText();
