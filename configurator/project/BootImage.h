#pragma once

#include <QString>

// Writes the boot loader's application image "kzweb_app.img" into "tmpFW": the bytes of the
// header file followed by the bytes of the application archive. An existing image is deleted
// first. Throws AppError 999 when the image cannot be built.
void BuildKzweb_REDBOOT(const QString &headerPath, const QString &zipPath);
