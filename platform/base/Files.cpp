#include "platform/base/Files.h"

#include <QFile>
#include <QSaveFile>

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
