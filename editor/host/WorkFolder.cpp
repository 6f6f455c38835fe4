#include "editor/host/WorkFolder.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ShownText.h"
#include "platform/base/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTime>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace WorkFolder {

namespace {
bool existsAny(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Seeded from the clock at every try, as the names have always been drawn: two calls in the
// same second draw the same number.
quint32 clockDraw(quint32 range)
{
    const auto seed = quint32(QDateTime::currentSecsSinceEpoch());
    QRandomGenerator rng(seed);
    return quint32(rng.generateDouble() * range) + 1;
}
} // namespace

std::optional<Mount> mountOf(const QString &path)
{
    struct statx sx
    {
    };
    const QByteArray encoded = QFile::encodeName(path);
    if (::statx(AT_FDCWD, encoded.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) != 0) {
        // A system without statx tells the device only.
        struct stat st
        {
        };
        if (::lstat(encoded.constData(), &st) != 0)
            return std::nullopt;
        return Mount{quint64(st.st_dev), 0, false};
    }
    Mount m;
    m.device = quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor)); // as lstat tells it
    m.mountKnown = (sx.stx_mask & STATX_MNT_ID) != 0;
    m.mountId = m.mountKnown ? quint64(sx.stx_mnt_id) : 0;
    return m;
}

bool sameMount(const Mount &a, const Mount &b)
{
    if (a.device != b.device)
        return false;
    // A bind mount keeps the device of what it shows: only the mount tells it apart.
    return !a.mountKnown || !b.mountKnown || a.mountId == b.mountId;
}

namespace {
// Every entry below the folder on the folder's own mount, links as entries of their own (never
// followed): `folders` each after the folder that holds it, `others` everything else. A folder
// mounted from elsewhere is left out with everything in it: no removal crosses into another file
// system. Walked without recursion, however deep the nesting.
void entriesBelow(const QString &folder, QStringList &folders, QStringList &others)
{
    const std::optional<Mount> top = mountOf(folder);
    if (!top)
        return;
    QStringList toVisit{folder};
    while (!toVisit.isEmpty()) {
        QDirIterator it(toVisit.takeLast(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            const QFileInfo fi = it.nextFileInfo();
            if (!fi.isDir() || fi.isSymLink()) {
                others.append(fi.filePath());
                continue;
            }
            const std::optional<Mount> here = mountOf(fi.filePath());
            if (!here || !sameMount(*here, *top))
                continue;
            folders.append(fi.filePath());
            toVisit.append(fi.filePath());
        }
    }
}

// Removes what entriesBelow finds: files first, then the folders, deepest first, so that each
// folder is empty when it is removed.
void removeBelow(const QString &folder)
{
    QStringList folders;
    QStringList files;
    entriesBelow(folder, folders, files);
    for (const QString &f : files)
        QFile::remove(f);
    for (auto f = folders.crbegin(); f != folders.crend(); ++f)
        QDir().rmdir(*f);
}
} // namespace

void removeTree(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir()) {
        QFile::remove(folder);
        return;
    }
    // A folder mounted where it stands is another file system's: left whole.
    const std::optional<Mount> own = mountOf(folder);
    const std::optional<Mount> holder = mountOf(info.absolutePath());
    if (!own || !holder || !sameMount(*own, *holder))
        return;
    removeBelow(folder); // removes links themselves, never their targets
    QDir().rmdir(folder);
}

namespace {
// The parent of a resolved path ("/" is its own).
QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString readLink(const QString &path)
{
    QByteArray target(PATH_MAX + 1, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return QString();
    target.truncate(n);
    return QFile::decodeName(target);
}

// A path's names in the order the system takes them: made absolute by the current folder,
// never cleaned (a ".." is the parent of what the name before it reaches, which a link moves).
QStringList namesOf(const QString &path)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    return absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The place a path reaches, as the system reaches it: name after name, each link followed where
// it stands, before any ".." after it. Once a name is missing (a file yet to be made, or behind a
// link that leads nowhere yet: writing through it makes what it names), the rest is appended as
// written. The existing part holds no link, so its folders are its real parents.
QString resolvedNames(QStringList pending)
{
    QString at = QStringLiteral("/");
    int links = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            at = parentOf(at);
            continue;
        }
        const QString next = Paths::join(at, name);
        struct stat st
        {
        };
        const bool followed = links <= 40; // the system's own limit of links in a row is lower
        if (::lstat(QFile::encodeName(next).constData(), &st) != 0 || !followed ||
            (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && !pending.isEmpty())) {
            pending.prepend(name);
            return QDir::cleanPath(at + QLatin1Char('/') + pending.join(QLatin1Char('/')));
        }
        if (S_ISLNK(st.st_mode)) {
            ++links;
            const QString target = readLink(next);
            if (target.startsWith(QLatin1Char('/')))
                at = QStringLiteral("/");
            pending = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
            continue;
        }
        at = next;
    }
    return at;
}

QString resolved(const QString &path)
{
    return resolvedNames(namesOf(path));
}

// The entry a path names (a link itself, not what it leads to): its folder resolved, its own
// name kept.
QString entryOf(const QString &path)
{
    QStringList names = namesOf(path);
    if (names.isEmpty() || names.last() == QLatin1String(".") || names.last() == QLatin1String(".."))
        return resolvedNames(names);
    const QString name = names.takeLast();
    return Paths::join(resolvedNames(names), name);
}

// Whether a resolved path is the folder or lies in it: by the file system's identity of each of
// its existing folders (a folder mounted in two places is one), or by the names while the folder
// does not exist.
bool within(const QString &path, const QString &folder)
{
    if (path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')))
        return true;
    struct stat target
    {
    };
    if (::stat(QFile::encodeName(folder).constData(), &target) != 0)
        return false;
    for (QString at = path;; at = parentOf(at)) {
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(at).constData(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            return true;
        if (at == QLatin1String("/"))
            return false;
    }
}

// The files removeTree would remove under the folder, relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList folders;
    QStringList entries;
    entriesBelow(folder, folders, entries);
    const QDir dir(folder);
    QStringList files;
    for (const QString &e : std::as_const(entries))
        if (const QFileInfo fi(e); !(fi.isSymLink() && fi.isDir()))
            files.append(dir.relativeFilePath(e));
    files.sort();
    return files;
}
} // namespace

void ClearWorkFolder()
{
    const QFileInfo work(EditorPaths::workFolder());
    if (work.isDir() && !work.isSymLink())
        removeBelow(work.filePath());
    g().collezione = std::make_shared<Collezione>();
    g().projectFile.clear();
}

bool isLink()
{
    return QFileInfo(EditorPaths::workFolder()).isSymLink();
}

QString linkRefusal()
{
    return Labels::GetLabel(1751).arg(ShownText::name(EditorPaths::workFolder()));
}

bool liesInside(const QString &file)
{
    const QString work = resolved(EditorPaths::workFolder());
    // The entry itself (a link in the work folder goes with it) and what it leads to, each as the
    // system reaches it.
    return within(entryOf(file), work) || within(resolved(file), work);
}

QString refusalOf(const QString &file)
{
    if (!liesInside(file))
        return QString();
    return Labels::GetLabel(1750).arg(ShownText::name(file), ShownText::name(EditorPaths::workFolder()));
}

QList<Removed> removeAllBut(const QString &work, const QSet<QString> &keptFolders,
                            const std::function<bool(const QString &)> &keptFile)
{
    QList<Removed> removed;
    if (QFileInfo(work).isSymLink())
        return removed;
    const QDir dir(work);
    const std::optional<Mount> top = mountOf(work);
    for (const QFileInfo &fi :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (fi.isDir() && !fi.isSymLink()) {
            if (keptFolders.contains(fi.canonicalFilePath()))
                continue;
            // A folder mounted from elsewhere is not the work folder's to remove.
            const std::optional<Mount> here = mountOf(fi.filePath());
            if (!top || !here || !sameMount(*here, *top))
                continue;
            removed.append({fi.fileName(), true, filesBelow(fi.filePath())});
            removeTree(fi.filePath());
            continue;
        }
        if (keptFile(fi.fileName()))
            continue;
        QFile::remove(fi.filePath());
        removed.append({fi.fileName(), false, {}});
    }
    return removed;
}

QString MakeUniqueFolder(const QString &baseFolder, QString &errOut, const QString &prefix)
{
    if (!existsAny(baseFolder) && !QDir().mkdir(baseFolder)) {
        errOut = Labels::message(88);
        return QString();
    }
    QString name;
    QString draw = QString::number(clockDraw(100000));
    int extra = 0;
    forever
    {
        name = prefix + draw;
        if (!existsAny(Paths::join(baseFolder, name)))
            break;
        // The clock gives the same number within a second: take the next free one.
        draw = QString::number((draw.toUInt() + quint32(++extra) - 1) % 100000 + 1);
        if (extra > 100000) {
            errOut = Labels::message(88);
            return QString();
        }
    }
    return Paths::join(baseFolder, name);
}

QString MakeTempFileName(const QString &folder, QString &errOut, const QString &extension,
                         const QString &prefix)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        errOut = Labels::message(0);
        return QString();
    }
    quint32 n = clockDraw(1000);
    for (int tries = 0; tries <= 1000; ++tries) {
        const QString name = prefix + QTime::currentTime().toString(QStringLiteral("HHmmss")) +
                             QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + QLatin1Char('.') +
                             extension;
        const QString path = Paths::join(folder, name);
        if (!existsAny(path))
            return path;
        n = n % 1000 + 1;
    }
    errOut = Labels::message(0);
    return QString();
}

qint32 GetScriptStatus(const QString &scenarioFile)
{
    const QFileInfo rsx(scenarioFile);
    const QString base = Paths::join(rsx.path(), rsx.completeBaseName());
    const QFileInfo spt(base + QStringLiteral(".spt"));
    if (spt.exists()) {
        const qint64 scriptTime = spt.lastModified().toSecsSinceEpoch();
        const qint64 fileTime = rsx.exists() ? rsx.lastModified().toSecsSinceEpoch() : 0;
        return scriptTime - fileTime >= 0 ? -1 : 0;
    }
    return QFileInfo::exists(base + QStringLiteral(".err")) ? 1 : 0;
}

qint32 statusOf(qint32 scriptStatus)
{
    if (scriptStatus == -1)
        return stscrEnabled;
    if (scriptStatus == 0)
        return stscrDisabled;
    return stscrError;
}

} // namespace WorkFolder
