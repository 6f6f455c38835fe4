#include "configurator/project/BootImage.h"

#include "configurator/project/ArchiveSupport.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString kImageName = QStringLiteral("kzweb_app.img");

[[noreturn]] void fail()
{
    throw AppError(AppError::Configurator,
                   QStringLiteral("errore durante l'elaborazione del file BuildKzweb_REDBOOT"));
}

bool append(QSaveFile &out, const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(256 * 1024);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(buffer) != buffer.size())
            return false;
    }
    return in.error() == QFileDevice::NoError;
}

} // namespace

void BuildKzweb_REDBOOT(const QString &headerPath, const QString &zipPath)
{
    const QString folder = ArchiveSupport::workFolder(QStringLiteral("tmpFW"));
    // An image of the same name in any letter case is an old one.
    for (QString old = ArchiveSupport::findFile(folder, kImageName); !old.isEmpty();
         old = ArchiveSupport::findFile(folder, kImageName)) {
        if (!QFile::remove(old))
            fail();
    }
    QSaveFile out(Paths::join(folder, kImageName));
    // Unbuffered, as in Files::replaceAtomically: a write the disk cuts short shows in the count
    // written instead of committing a truncated image.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
    if (!append(out, headerPath) || !append(out, zipPath) || !out.commit())
        fail();
}
