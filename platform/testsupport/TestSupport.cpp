/*
 * Helpers shared by the tests. They cover scoped changes to process state that destructors undo,
 * bounded runs of outside tools, plain file and folder access, a reader of zip central directories
 * and repeatable random data.
 */
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <csignal>
#include <sys/stat.h>

namespace TestSupport {

// Whether the variable was set is kept apart from its value, so the destructor unsets only a
// variable that was absent before.
TempHome::TempHome() : m_old(qgetenv("ZEKV510_HOME")), m_hadOld(qEnvironmentVariableIsSet("ZEKV510_HOME"))
{
    qputenv("ZEKV510_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadOld)
        qputenv("ZEKV510_HOME", m_old);
    else
        qunsetenv("ZEKV510_HOME");
}

ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input, int timeoutMs,
                   const QString &workingDir)
{
    ToolResult r;
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // Closing stdin even when there is no input lets a tool that reads it see end of input instead
    // of waiting out the timeout.
    p.closeWriteChannel();
    // On timeout the tool is killed; whatever it wrote is still returned, and exitCode stays -1.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

bool hasTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString zipEntryName(const QByteArray &raw, bool flagged)
{
    return (flagged ? QStringLiteral("utf-8 ") : QStringLiteral("plain ")) + QString::fromLatin1(raw.toHex());
}

QStringList zipEntryNames(const QString &archive)
{
    const QByteArray d = readFile(archive);
    const auto u16 = [&d](qsizetype at) {
        return quint32(uchar(d.at(at))) | quint32(uchar(d.at(at + 1))) << 8;
    };
    const auto u32 = [&u16](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    // The end-of-central-directory record is searched from the back, since an archive comment may
    // follow it; its 22 fixed bytes must fit in the file. Its offset 16 gives where the directory
    // starts, and offset 10 gives how many entries it lists.
    const qsizetype end = d.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || end + 22 > d.size())
        return {};
    QStringList names;
    qsizetype at = u32(end + 16);
    for (quint32 i = 0, count = u16(end + 10); i < count; ++i) {
        if (at < 0 || at + 46 > d.size() || d.mid(at, 4) != QByteArrayView("PK\x01\x02", 4))
            return {};
        const qsizetype nameSize = u16(at + 28);
        if (at + 46 + nameSize > d.size())
            return {};
        // Each 46-byte header holds the name length at 28 and its flags at 8, where bit 0x800 is
        // the UTF-8 flag. A name "a.txt" without that flag comes out as "plain 612e747874".
        names.append(zipEntryName(d.mid(at + 46, nameSize), (u16(at + 8) & 0x800) != 0));
        // The next header follows the name, the extra field (length at 30) and the comment (length
        // at 32).
        at += 46 + nameSize + u16(at + 30) + u16(at + 32);
    }
    return names;
}

bool makeNoRegularFile(const QString &path, bool fifo)
{
    if (fifo)
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(gen.bounded(256));
    return data;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
    // process; only the soft limit is changed.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = m_old;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace TestSupport
