#pragma once

#include "platform/components/interfaces/IComponent.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <qwindowdefs.h>

// The class "Edit" of the scenario editor library: the one object other programs create from it
// ("Velmar20.Edit"). A host creates a fresh object for every use, sets its properties, calls
// Reset and then Show, DOINFOXML or MAKECSV, and releases it.
//
// Every property reads and writes a value shared by the whole library, so a value put on one
// object is seen by later objects of the same process (except those reset at creation).
// Members are kept in this order; property pairs are put then get, except TEXTID (get, put).
class KV_INTERFACE IEdit : public IComponent
{
public:
    static constexpr const char *kInterfaceId = "KV510.IEdit.1";

    // Whether the editor database of the language can be opened for exclusive use.
    virtual bool CanRun(QVariant &ParentLang) = 0;
    // Loads the scenario project archive without showing it and saves it again, which rewrites
    // its description "info.xml". 0 done, 1 file missing, 2 load failed.
    virtual qint32 DOINFOXML(QString &FileRSJ) = 0;
    // Writes the print file of every scenario of the archive. 0 written, 1 project file
    // missing, 2 load failed or the old print file cannot be replaced, 3 the print file of a
    // scenario is missing.
    virtual qint32 MAKECSV(QString &FileRSJ, QString &FileCSV) = 0;
    // Starts the editor; with Modal set it returns when the editor closes.
    virtual void Show() = 0;
    // Clears the editor's running flag before a new run.
    virtual void Reset() = 0;

    // Three-letter language code of the host ("ITA", "ENG", ...).
    virtual void setParentLang(const QString &value) = 0;
    virtual QString ParentLang() const = 0;
    // Caption the project window shows instead of the file name.
    virtual void setProjectName(const QString &value) = 0;
    virtual QString ProjectName() const = 0;
    // Path of the current scenario project archive.
    virtual void setProjectFile(const QString &value) = 0;
    virtual QString ProjectFile() const = 0;
    // Identity of the host; "HARVEK" puts the editor into its embedded mode.
    virtual void setParentEXEname(const QString &value) = 0;
    virtual QString ParentEXEname() const = 0;
    virtual void setModal(bool value) = 0;
    virtual bool Modal() const = 0;
    // The scenario project (".rsj") or scenario file (".rsx") to open when the editor starts.
    virtual void setFileToOpen(const QString &value) = 0;
    virtual QString FileToOpen() const = 0;
    // The host's window, 0 for none.
    virtual void setParentHandle(WId value) = 0;
    virtual WId ParentHandle() const = 0;
    // 0 shows the project window, 1 hides it; other values do nothing.
    virtual void setWindowsState(qint32 value) = 0;
    // Runs the project window's exit command.
    virtual void EndAPP() = 0;
    // When set, every label text is preceded by its id and "-".
    virtual bool TEXTID() const = 0;
    virtual void setTEXTID(bool value) = 0;
};
