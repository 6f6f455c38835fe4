#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>

// Helpers shared by the test programs.
namespace TestSupport {

// A private data folder for the duration of a test: sets ZEKV510_HOME and restores the old
// value when it goes out of scope.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

struct ToolResult
{
    int exitCode = -1; // -1 when the tool did not start or did not finish in time
    QByteArray out;
    QByteArray err;
};

// Runs an outside tool with a bounded wait (never hangs a test).
ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input = QByteArray(),
                   int timeoutMs = 30000, const QString &workingDir = QString());

// True when the tool is on PATH.
bool hasTool(const QString &program);

QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &data);

// Every entry of a folder, hidden ones too, by name.
QStringList folderEntries(const QString &folder);

// The entry names of a zip archive as its central directory holds them, in its order: each as
// "utf-8 " or "plain " (the UTF-8 flag set or not) followed by the name's bytes in hex; empty when
// the file holds no central directory this reads (it reads no zip64 records).
QStringList zipEntryNames(const QString &archive);

// One name as zipEntryNames gives it.
QString zipEntryName(const QByteArray &raw, bool flagged);

// Bytes that do not compress, the same for the same seed.
QByteArray randomBytes(int size, quint32 seed);

// Puts a FIFO without a writer (fifo) or a link to /dev/zero at the path: what a reader must
// refuse at once, rather than wait on it or read it without end.
bool makeNoRegularFile(const QString &path, bool fifo);

// Makes every write of this process beyond a size fail (also for root) while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace TestSupport
