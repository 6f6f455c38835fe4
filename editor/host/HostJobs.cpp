#include "editor/host/HostJobs.h"

#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/PrintFile.h"
#include "editor/host/ProjectArchive.h"
#include "editor/host/StartUp.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/Clock.h"
#include "platform/db/DbConnection.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace HostJobs {

namespace {
// The work folder, emptied, for a job.
void prepareWorkFolder()
{
    QDir().mkpath(EditorPaths::workFolder());
    WorkFolder::ClearWorkFolder();
}

void finishJob()
{
    WorkFolder::ClearWorkFolder();
    g().cnn.reset();
}
} // namespace

qint32 doInfoXml(const QString &fileRsj)
{
    if (!QFileInfo(fileRsj).isFile())
        return 1;
    // An archive inside the work folder would be cleared away with it: not loaded.
    if (WorkFolder::liesInside(fileRsj))
        return 2;
    prepareWorkFolder();
    QString err;
    bool allKept = false;
    const bool loaded = ProjectArchive::LoadFilePrj(fileRsj, err, nullptr, &allKept);
    g().projectFile = fileRsj;
    qint32 result = 2;
    // Saved through the save command's own operation, without its window; never over scenarios
    // or files the open had to leave out, which nobody would be told of.
    if (loaded && allKept && ProjectArchive::SaveFilePrj(fileRsj, err))
        result = 0;
    finishJob();
    return result;
}

qint32 makeCsv(const QString &fileRsj, const QString &fileCsv)
{
    if (!QFileInfo(fileRsj).isFile())
        return 1;
    // Neither the archive nor the print file may lie where the job's clearing would delete them.
    if (WorkFolder::liesInside(fileRsj) || WorkFolder::liesInside(fileCsv))
        return 2;
    prepareWorkFolder();
    BarModel bar;
    // A job without a database would write labels it cannot read: report it instead.
    if (!StartUp::InitEditor(bar, false)) {
        finishJob();
        return 2;
    }
    QString err;
    const bool loaded = ProjectArchive::LoadFilePrj(fileRsj, err);
    g().projectFile = fileRsj;
    const qint32 result = loaded ? PrintFile::MAKEALLCSV(fileCsv) : 2;
    finishJob();
    return result;
}

bool canRun(const QString &parentLang)
{
    QString lang;
    if (isEmbedded()) {
        lang = parentLang;
    } else {
        lang = IniFile::profileString(EditorPaths::iniFile(), QStringLiteral("GENERALE"),
                                      QStringLiteral("LINGUA"));
        if (lang.isEmpty())
            lang = QStringLiteral("ITA");
    }
    QString path = StartUp::databaseFileFor(lang);
    if (path.isEmpty())
        path = StartUp::databaseFileFor(QStringLiteral("ITA"));
    return StartUp::canOpenExclusive(path);
}

void resetOnCreate()
{
    EditorGlobals &s = g();
    s.scenarioModified = false;
    s.projectModified = false;
    s.textId = false;
    s.parentExeName.clear();
    s.running = false;
    s.selectedFamily = 0;
}

void show()
{
    QPointer<SplashWindow> splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (!g().running) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->geometry();
            splash->move(r.x() + (r.width() - splash->width()) / 2,
                         r.y() + (r.height() - splash->height()) / 2);
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTimer::singleShot(int(Clock::scaled(1000)), splash, [splash] { runStartSequence(splash); });
    }
    if (g().modal)
        splash->exec();
    else
        splash->show();
}

} // namespace HostJobs
