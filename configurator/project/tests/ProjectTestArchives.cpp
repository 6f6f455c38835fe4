/*
 * Helpers for the archive tests: the archive password comes from the built-in secrets, and entry
 * names come from running unzip -Z1 on the archive, one name per line, sorted.
 */
#include "ProjectTestArchives.h"

#include "configurator/core/BuiltinSecrets.h"
#include "platform/testsupport/TestSupport.h"

namespace ProjectTestArchives {

QString password()
{
    return BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword);
}

QStringList entriesOf(const QString &archive)
{
    const auto r = TestSupport::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    // SkipEmptyParts drops the empty piece after the last newline, so an archive with no entries
    // gives an empty list.
    QStringList names = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

} // namespace ProjectTestArchives
