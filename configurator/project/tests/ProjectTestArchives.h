#pragma once

#include <QString>
#include <QStringList>

// Shared by the project-archive tests.
namespace ProjectTestArchives {

// The password of the project archives.
QString password();

// The entry names of a zip archive as Info-ZIP lists them, sorted.
QStringList entriesOf(const QString &archive);

} // namespace ProjectTestArchives
