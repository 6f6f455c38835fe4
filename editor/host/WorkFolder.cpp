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

void removeTree(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir()) {
        QFile::remove(folder);
        return;
    }
    QDir(folder).removeRecursively(); // removes links themselves, never their targets
}

namespace {
// Every entry under the folder, links as entries of their own (never followed): files first,
// then the folders, deepest first, so that each folder is empty when it is removed.
void removeBelow(const QString &folder)
{
    QStringList folders;
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi = it.nextFileInfo();
        if (fi.isDir() && !fi.isSymLink())
            folders.append(fi.filePath());
        else
            files.append(fi.filePath());
    }
    for (const QString &f : files)
        QFile::remove(f);
    for (auto f = folders.crbegin(); f != folders.crend(); ++f)
        QDir().rmdir(*f);
}

// The path with every link resolved; for a path that does not exist (yet), its nearest existing
// folder resolved and the rest appended.
QString resolved(const QString &path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    forever
    {
        const QFileInfo fi(current);
        if (QString out = fi.canonicalFilePath(); !out.isEmpty()) {
            for (auto r = rest.crbegin(); r != rest.crend(); ++r)
                out = Paths::join(out, *r);
            return out;
        }
        const QString parent = fi.path();
        if (parent == current)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        rest.append(fi.fileName());
        current = parent;
    }
}

bool within(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(dir.relativeFilePath(it.next()));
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
    // The entry itself (a link in the work folder goes with it) and what it leads to.
    const QFileInfo fi(file);
    const QString entry = Paths::join(resolved(fi.absolutePath()), fi.fileName());
    return within(entry, work) || within(resolved(file), work);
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
    for (const QFileInfo &fi :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (fi.isDir() && !fi.isSymLink()) {
            if (keptFolders.contains(fi.canonicalFilePath()))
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
