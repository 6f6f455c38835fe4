/*
 * Version comparison and creator checks for project documents. compareVersions splits both texts
 * at dots and sends them to one of three comparers by mode, which share partAt and numberOf and so
 * raise AppError 9 for a missing part and a type mismatch for a non-number. The creator helpers
 * and countSubstring are separate text checks.
 */
#include "configurator/core/VersionCompare.h"

#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <QStringList>

namespace {

// Entries are separated by ";" and split apart in isSupportedCreator.
const QString kSupportedCreators = QStringLiteral("KV510");

// Dotted parts; the empty text has none.
QStringList partsOf(const QString &version)
{
    // Without this test "" would split into one empty part; with it, any indexed part of an empty
    // version raises error 9.
    return version.isEmpty() ? QStringList() : version.split(QLatin1Char('.'));
}

const QString &partAt(const QStringList &parts, qsizetype i)
{
    if (i >= parts.size())
        throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("compareVersions"));
    return parts.at(i);
}

double numberOf(const QString &part)
{
    const auto v = VbNumber::parse(part);
    if (!v)
        throw AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch"),
                       QStringLiteral("compareVersions"));
    return *v;
}

// Example: "2.1.5" against "2.1.3" gives 3 (same major, A newer), and "3.0.0" against "2.9.9"
// gives 0. A lower minor with a higher revision, as in "2.0.9" against "2.1.0", gives 2.
qint16 compareMajorMinorRevision(const QStringList &a, const QStringList &b)
{
    qint16 av[3];
    qint16 bv[3];
    for (int i = 0; i < 3; ++i) {
        av[i] = VbNumber::cInt(partAt(a, i));
        bv[i] = VbNumber::cInt(partAt(b, i));
    }
    if (av[0] > bv[0])
        return 0;
    if (av[0] < bv[0])
        return 1;
    if (av[1] > bv[1] || (av[1] == bv[1] && av[2] > bv[2]))
        return 3;
    return 2;
}

// Compared as text, so "10" against "9" gives 1, because "1" sorts before "9".
qint16 compareFirstPartsAsText(const QStringList &a, const QStringList &b)
{
    const int c = QString::compare(partAt(a, 0), partAt(b, 0), Qt::CaseSensitive);
    return c == 0 ? 2 : (c > 0 ? 0 : 1);
}

// Runs over A's parts only, so B needs at least as many. Example: "2.x.5" against "2.3.4" skips
// the middle part and gives 0, since 5 > 4.
qint16 comparePattern(const QStringList &a, const QStringList &b)
{
    const QString wildcard = QStringLiteral("X");
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &pa = a.at(i);
        const QString &pb = partAt(b, i);
        if (pa.toUpper() == wildcard || pb.toUpper() == wildcard)
            continue;
        // A's part is read as a double and B's through cLng, so the two sides are converted
        // differently.
        const double va = numberOf(pa);
        const qint32 vb = VbNumber::cLng(pb);
        if (va > vb)
            return 0;
        if (va < vb)
            return 1;
    }
    return 2;
}

} // namespace

// Modes 0 and 1 take the same path, as do 2 and 3; every other value takes the pattern comparer.
qint16 compareVersions(const QString &versionA, const QString &versionB, qint32 mode)
{
    const QStringList a = partsOf(versionA);
    const QStringList b = partsOf(versionB);
    switch (mode) {
    case 0:
    case 1:
        return compareMajorMinorRevision(a, b);
    case 2:
    case 3:
        return compareFirstPartsAsText(a, b);
    default:
        return comparePattern(a, b);
    }
}

bool isSupportedCreator(const QString &creator)
{
    // Exact, case-sensitive match: "kv510" is not supported.
    return kSupportedCreators.split(QLatin1Char(';')).contains(creator, Qt::CaseSensitive);
}

QString getCreatorSoftware(const QString &creator)
{
    // Known names match without letter case; an unknown creator comes back unchanged, with its own
    // case.
    const QString upper = creator.toUpper();
    if (upper == QLatin1String("KV510"))
        return QStringLiteral("ZeKV510 1.x");
    if (upper == QLatin1String("W620") || upper == QLatin1String("W620V") ||
        upper == QLatin1String("NXSERVER"))
        return QStringLiteral("Quenmar/Harvek");
    return creator;
}

qint32 countSubstring(const QString &text, const QString &piece)
{
    if (piece.isEmpty())
        return 0;
    qint32 count = 0;
    // The search resumes after the end of each match, so "aa" in "aaaa" counts 2, not 3.
    for (qsizetype at = text.indexOf(piece); at >= 0; at = text.indexOf(piece, at + piece.size()))
        ++count;
    return count;
}
