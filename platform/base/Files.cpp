#include "platform/base/Files.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> readAtMost(const QString &path, qint64 maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes)
        return std::nullopt;
    QByteArray data;
    data.reserve(f.size());
    // In pieces, so that a file that grows while it is read still stops at the limit.
    constexpr qint64 kPiece = 64 * 1024;
    for (;;) {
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    // Never more than the limit and one byte: a file that grows while it is read stops there,
    // and the one byte tells that it is too large.
    QByteArray data;
    char buffer[64 * 1024];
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
    QSaveFile out(path);
    // Unbuffered: through a buffer a write cut short still counts as complete and the commit
    // puts a truncated file in place; written directly, the count shows it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace Files
