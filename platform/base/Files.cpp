/*
 * Reads files whole or up to a limit, and replaces files all or nothing. readWhole and readAtMost
 * go through QFile; readRegularAtMost uses POSIX calls so it can open without blocking and judge
 * the opened descriptor. replaceAtomically drives a SiblingWriter through open, write and commit:
 * open resolves links and creates a temporary beside the target with O_EXCL, write loops until
 * every byte is out, commit syncs, closes and renames over the target. Failures and the destructor
 * go through discard, which closes and unlinks the temporary. Temporary names come from the maker
 * in a function-local static, or freshSiblingPath when it is empty.
 */
#include "platform/base/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Files {

namespace {
SiblingNameMaker &filesSiblingNameMaker()
{
    static SiblingNameMaker maker;
    return maker;
}

QString nextSiblingName(const QString &target)
{
    const SiblingNameMaker &maker = filesSiblingNameMaker();
    // An empty std::function tests false, so clearing the maker falls back to freshSiblingPath.
    return maker ? maker(target) : freshSiblingPath(target);
}
} // namespace

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.readAll();
    // readAll returns whatever it got even when reading failed; error() tells a short read from a
    // complete one.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> readAtMost(const QString &path, qint64 maxBytes)
{
    QFile f(path);
    // The size at open refuses a file already too large before any read; the loop below bounds a
    // file that grows afterwards.
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes)
        return std::nullopt;
    QByteArray data;
    data.reserve(f.size());
    // In pieces, so that a file that grows while it is read still stops at the limit.
    constexpr qint64 kPiece = 64 * 1024;
    for (;;) {
        // Never asks past one byte over the limit: with maxBytes 10 and 8 bytes read, at most 3
        // are requested, and an eleventh byte proves the file too large.
        const QByteArray piece = f.read(qMin(kPiece, maxBytes + 1 - data.size()));
        if (f.error() != QFileDevice::NoError)
            return std::nullopt;
        if (piece.isEmpty())
            break;
        data += piece;
        if (data.size() > maxBytes)
            return std::nullopt;
    }
    return data;
}

std::optional<QByteArray> readRegularAtMost(const QString &path, qint64 maxBytes)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO without writer; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const struct Closer
    {
        int fd;
        // Closes the descriptor on every return below.
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    // Never more than the limit and one byte: a file that grows while it is read stops there,
    // and the one byte tells that it is too large.
    QByteArray data;
    char buffer[64 * 1024];
    // Ends at end of file (n == 0) or once data holds maxBytes + 1 bytes, the too-large case
    // returned after the loop.
    while (data.size() <= maxBytes) {
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), maxBytes + 1 - data.size());
        const ssize_t n = ::read(fd, buffer, size_t(wanted));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return data;
        data.append(buffer, qsizetype(n));
    }
    return std::nullopt;
}

bool replaceAtomically(const QString &path, const QByteArray &bytes)
{
    SiblingWriter out(path);
    return out.open() && out.write(bytes) && out.commit();
}

QString freshSiblingPath(const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath();
    for (;;) {
        const QString candidate =
            folder + QStringLiteral("/.kv") +
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) +
            QStringLiteral(".tmp");
        // exists() follows links and reports a dangling link as absent; isSymLink catches that
        // case too.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

SiblingNameMaker setSiblingNameMaker(SiblingNameMaker maker)
{
    return std::exchange(filesSiblingNameMaker(), std::move(maker));
}

SiblingWriter::SiblingWriter(const QString &target) : m_target(target) {}

SiblingWriter::~SiblingWriter()
{
    discard();
}

void SiblingWriter::fail(int error)
{
    m_failed = true;
    // Only the first failure's text is kept, so the cause is not overwritten by later steps.
    if (m_error.isEmpty())
        m_error = qt_error_string(error);
}

void SiblingWriter::discard()
{
    // A second call does nothing: the descriptor is -1 and the name empty, which lets the
    // destructor run after commit or a failure.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    m_temp.clear();
}

bool SiblingWriter::open()
{
    // A link keeps being a link: the file it names is the one replaced.
    QFileInfo info(m_target);
    // Follows at most 128 links; a chain still a link after that fails with ELOOP.
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    if (info.isSymLink()) {
        fail(ELOOP);
        return false;
    }
    // From here on the writer works on the file the links lead to, so the rename replaces that
    // file and leaves every link as it was.
    m_target = info.filePath();
    if (info.isDir()) {
        fail(EISDIR);
        return false;
    }
    if (info.exists() && !info.isWritable()) {
        fail(EACCES);
        return false;
    }
    // Exclusive and without following a link: a name taken since it was chosen is never opened,
    // so nothing that took it is truncated or written through; another name is tried instead.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_temp = QFile::encodeName(nextSiblingName(m_target));
        m_fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0 && errno != EEXIST) {
            fail(errno);
            m_temp.clear();
            return false;
        }
    }
    if (m_fd < 0) {
        m_temp.clear();
        fail(EEXIST);
        return false;
    }
    struct stat st = {};
    // An existing target lends its permission bits to the temporary so the rename keeps them; a
    // new target keeps 0666 less the umask.
    if (::stat(QFile::encodeName(m_target).constData(), &st) == 0 &&
        ::fchmod(m_fd, st.st_mode & 07777) != 0) {
        fail(errno);
        discard();
        return false;
    }
    return true;
}

bool SiblingWriter::write(const QByteArray &bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 with bytes left is taken as a full disk.
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

bool SiblingWriter::commit()
{
    if (m_fd < 0 || m_failed) {
        discard();
        return false;
    }
    const int fd = m_fd;
    // Cleared before closing so that discard below does not close the descriptor a second time.
    m_fd = -1;
    const bool synced = ::fdatasync(fd) == 0;
    // Saved before close can overwrite errno; a failed sync reports its own error, else the
    // close's.
    const int syncError = errno;
    if (::close(fd) != 0 || !synced) {
        fail(synced ? errno : syncError);
        discard();
        return false;
    }
    // A failure here leaves the target untouched, and discard removes the temporary.
    if (std::rename(m_temp.constData(), QFile::encodeName(m_target).constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    // The temporary now is the target, so the destructor's discard must unlink nothing.
    m_temp.clear();
    return true;
}

} // namespace Files
