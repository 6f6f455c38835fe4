#include "platform/base/Files.h"

#include <QSaveFile>

namespace Files {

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
