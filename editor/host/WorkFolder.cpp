#include "editor/host/WorkFolder.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/base/Paths.h"

#include <QDateTime>
#include <QDir>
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

void ClearWorkFolder()
{
    const QDir work(EditorPaths::workFolder());
    if (work.exists()) {
        const auto files = QDir::Files | QDir::Hidden | QDir::System;
        for (const QFileInfo &sub : work.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (sub.isSymLink()) {
                QFile::remove(sub.filePath());
                continue;
            }
            QDir d(sub.filePath());
            for (const QString &f : d.entryList(files))
                QFile::remove(d.filePath(f));
            work.rmdir(sub.fileName());
        }
        for (const QString &f : work.entryList(files))
            QFile::remove(work.filePath(f));
    }
    g().collezione = std::make_shared<Collezione>();
    g().projectFile.clear();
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
