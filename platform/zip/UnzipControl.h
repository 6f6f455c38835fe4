#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The unzip control: a set of named properties and an action that runs on them. Callers reset
// the control, set the few properties their operation needs, start the action and read
// errorCode (0 = success).
//
// Actions:
// - list (1): ReturnCount = the number of entries;
// - entry information (7): the zi_ properties of the entry at UnZIPIndex;
// - extract (8): the entry at UnZIPIndex, or with UnZIPIndex -1 every entry whose name matches
//   Filespec ("*", "*.*" or empty: all), into Destination, with DecryptCode when DecryptFlag is set.
//
// Extraction is always flat: an entry is written under the last part of its name (after the last
// "/" or "\"), replacing a file of that name; directory entries are skipped. Of entries whose
// names differ only in letter case the later one is written, as on a file system that ignores
// case. An entry whose bare name is empty, "." or "..", and a symbolic-link entry, fail the
// operation; so does an entry encrypted with another method than the traditional zip
// encryption (Unsupported), found from the headers before any entry is opened. No
// link is ever followed or created: files are written under temporary names and renamed into
// place, which replaces a link of the same name instead of writing through it. Every entry is
// read to its end and its CRC checked before any file of the operation is put in place; on any
// failure no file of the operation is left behind. Sizes are capped per entry and in total: the
// declared sizes are checked before anything is written, and an entry that holds more than it
// declares fails when it passes its declared size. An entry whose name is longer than the file
// system takes fails the operation too, unless the control was told to leave such entries out
// (setLeaveOutLongNames): the others are then extracted and leftOutNames() lists those names;
// such a control also names every entry that a later one of the same bare name (letter case
// aside, whatever the folder parts) replaced (replacedNames()).
//
// Names written with the UTF-8 flag read as UTF-8. In a name without it every byte 0x01 to 0x1F
// reads as that control character, and the rest as UTF-8 when it forms UTF-8, else as code
// page 437. A leading U+FEFF is a character of the name like any other.
//
// The other properties are kept for callers that set them and have no effect.
class UnzipControl
{
public:
    // Every property with its reset value.
    struct Settings
    {
        int ActionDZ = 0;
        bool BackgroundProcessFlag = true;
        bool ConvertLFtoCRLFFlag = false;
        QString DecryptCode;
        bool DecryptFlag = false;
        QString Destination;
        bool DiagnosticFlag = false;
        int errorCode = 0;
        QString Filespec;
        bool FreshenFlag = false;
        bool MajorStatusFlag = true;
        bool MessageCallbackFlag = true;
        bool MinorStatusFlag = true;
        bool NoDirectoryItemsFlag = true;
        bool NoDirectoryNamesFlag = true;
        bool OverwriteFlag = false;
        bool QuietFlag = false;
        bool RecurseFlag = true;
        int ReturnCount = 0;
        QString ReturnString;
        bool TestFlag = false;
        int UnZIPIndex = -1;
        int UnZipSubOptions = 2;
        bool UpdateFlag = false;
        quint32 zi_attr = 0;
        int zi_cMethod = 0;
        int zi_cPathType = 0;
        quint32 zi_crc_32 = 0;
        qint64 zi_cSize = 0;
        QString zi_DateTime;
        QString zi_FileName;
        int zi_index = 0;
        qint64 zi_oSize = 0;
        QString ZIPFile;
        bool RenameCallbackFlag = false;
        QString ExtProgTitle;
        qint64 UnZIPStringSize = 0;
        qint64 UnZIPStringOffset = 0;
        qint64 MemoryBlock = 0;
        qint64 MemoryBlockSize = 0;
        qint64 StartingOffset = 0;
        bool AllQuiet = true;
    };

    static constexpr int ActionList = 1;
    static constexpr int ActionEntryInfo = 7;
    static constexpr int ActionExtract = 8;

    // Default caps of one extraction.
    static constexpr qint64 kDefaultMaxEntrySize = qint64(512) * 1024 * 1024;
    static constexpr qint64 kDefaultMaxTotalSize = qint64(2) * 1024 * 1024 * 1024;

    Settings props;

    // Back to the reset values.
    void reset();

    // Sets ActionDZ to the action and runs it to its end; returns errorCode.
    int run(int action);

    int errorCode() const { return props.errorCode; }

    // Size caps of this control's extractions, for the kind of archive it reads (the caps of
    // every control below still apply).
    void setCaps(qint64 maxEntrySize, qint64 maxTotalSize);

    // Entries whose names the file system cannot hold (longer than a file name may be) are left
    // out of this control's extractions instead of failing them; off after reset().
    void setLeaveOutLongNames(bool leaveOut) { m_leaveOutLongNames = leaveOut; }
    // The names the last extraction left out, as it would have written them.
    QStringList leftOutNames() const { return m_leftOut; }
    // With leave-out on: the bare names of the entries the last extraction did not write because
    // a later entry has the same bare name, letter case aside (in the archive's order, a name
    // once for each entry replaced).
    QStringList replacedNames() const { return m_replaced; }

    // Size caps for the extractions of every control (tests lower them).
    static void setSizeLimits(qint64 maxEntrySize, qint64 maxTotalSize);
    static qint64 maxEntrySize();
    static qint64 maxTotalSize();

    // The name an entry is extracted under, or an empty text when it cannot be one.
    static QString bareName(const QString &entryName);

private:
    qint64 m_maxEntry = kDefaultMaxEntrySize;
    qint64 m_maxTotal = kDefaultMaxTotalSize;
    bool m_leaveOutLongNames = false;
    QStringList m_leftOut;
    QStringList m_replaced;

    int list();
    int entryInfo();
    int extract();
};
