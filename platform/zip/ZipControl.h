#pragma once

#include <QString>
#include <QStringList>

// The zip control: a set of named properties and an action that runs on them. Callers reset
// the control, set the few properties their operation needs, start the action and read the
// error code (0 = success), so nothing of an earlier operation leaks into the next one.
//
// Properties honoured: ZIPFile, ItemList, CompressionFactor (0 stores, 1..9 deflates),
// EncryptFlag with EncryptCode (traditional PKWARE encryption), NoDirectoryNamesFlag (entries
// under their bare file names; otherwise under the path without its leading "/"). The others
// are kept for callers that set them and have no effect.
//
// A name is written as UTF-8, with the UTF-8 flag where it is not plain ASCII. A name holding a
// control character the flag cannot carry (below U+0020, other than TAB, CR and LF) is written
// as the same bytes without the flag, which is how an archive without the flag holds such a name
// and how UnzipControl reads it back: the same name again.
class ZipControl
{
public:
    // Every property with its reset value.
    struct Settings
    {
        int ActionDZ = 0;
        bool AddCommentFlag = false;
        bool AfterDateFlag = false;
        bool BackgroundProcessFlag = true;
        QString Comment;
        int CompressionFactor = 5;
        bool ConvertLFtoCRLFFlag = false;
        QString Date;
        bool DeleteOriginalFlag = false;
        bool DiagnosticFlag = false;
        bool DontCompressTheseSuffixesFlag = false;
        bool DosifyFlag = false;
        QString EncryptCode;
        bool EncryptFlag = false;
        QString ExcludeFollowing;
        bool ExcludeFollowingFlag = false;
        bool FixFlag = false;
        bool FixHarderFlag = false;
        bool GrowExistingFlag = false;
        QString IncludeFollowing;
        bool IncludeOnlyFollowingFlag = false;
        bool IncludeSysandHiddenFlag = false;
        bool IncludeVolumeFlag = false;
        QString ItemList;
        bool MajorStatusFlag = true;
        bool MessageCallbackFlag = true;
        bool MinorStatusFlag = true;
        int MultiVolumeControl = 0;
        bool NoDirectoryEntriesFlag = false;
        bool NoDirectoryNamesFlag = false;
        bool OldAsLatestFlag = false;
        bool PathForTempFlag = false;
        bool QuietFlag = false;
        bool RecurseFlag = false;
        QString StoreSuffixes;
        QString TempPath;
        QString ZIPFile;
        int ZipSubOptions = 2;
        bool RenameCallbackFlag = false;
        QString ExtProgTitle;
        QString ZIPString;
        int MemoryBlockSize = 0;
        bool AllQuiet = true;
    };

    // Adds the files of ItemList to ZIPFile, creating the archive when it is missing; an entry
    // of the same name is replaced. Either every listed file is added or the archive stays as
    // it was.
    static constexpr int ActionAdd = 4;

    Settings props;

    // Back to the reset values (also clears the error code).
    void reset();

    // Sets ActionDZ to the action and runs it to its end; returns the error code.
    int run(int action);

    int errorCode() const { return m_errorCode; }

    // The item of ItemList the last action failed on, or "" when it failed on none of them (or
    // did not fail).
    QString failedItem() const { return m_failedItem; }

    // The paths of an item list: each in double quotes or a single word, separated by blanks.
    // Inside double quotes a doubled quote stands for one quote of the path.
    static QStringList splitItemList(const QString &itemList);

    // One path as an item of the list: in double quotes, each quote of the path doubled.
    static QString quotedItem(const QString &path);

private:
    int add();

    int m_errorCode = 0;
    QString m_failedItem;
};
