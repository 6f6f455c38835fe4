/*
 * Holds one process-wide set of hooks and the folder of the last file chosen in a platform dialog.
 * showFileDialog uses the fileDialog hook when one is set. Otherwise platformDialog converts the
 * filter, starts in the remembered folder (or the home folder) and records the folder of the
 * chosen file for the next dialog.
 */
#include "configurator/project/PrjMngHooks.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace PrjMngHooks {

namespace {
// A function-local static is created on its first call, so hooks set during another file's static
// initialisation still find it.
Hooks &storage()
{
    static Hooks h;
    return h;
}

QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString platformDialog(QWidget *owner, const FileDialogRequest &request)
{
    const QString filter = dialogFilter(request.filter);
    const QString start = startPath(request.fileName);
    const QString chosen = request.save ? QFileDialog::getSaveFileName(owner, request.title, start, filter)
                                        : QFileDialog::getOpenFileName(owner, request.title, start, filter);
    // Only platform dialogs update the remembered folder; a choice returned by the hook does not.
    rememberFolder(chosen);
    return chosen;
}
} // namespace

QString startPath(const QString &fileName)
{
    const QString folder = lastFolder().isEmpty() ? QDir::homePath() : lastFolder();
    if (fileName.isEmpty())
        return folder;
    // Example: a remembered "/home/u/proj" with "dbxconfig.xml" gives
    // "/home/u/proj/dbxconfig.xml". An absolute file name is returned unchanged.
    return QFileInfo(fileName).isAbsolute() ? fileName : QDir(folder).filePath(fileName);
}

void rememberFolder(const QString &chosenFile)
{
    if (!chosenFile.isEmpty())
        lastFolder() = QFileInfo(chosenFile).absolutePath();
}

void setHooks(Hooks hooks)
{
    storage() = std::move(hooks);
}

const Hooks &hooks()
{
    return storage();
}

QWidget *mainWindow()
{
    // With no mainWindow hook the answer is nullptr, so dialogs open without an owner.
    return storage().mainWindow ? storage().mainWindow() : nullptr;
}

QString showFileDialog(QWidget *owner, const FileDialogRequest &request)
{
    if (storage().fileDialog)
        return storage().fileDialog(owner, request);
    return platformDialog(owner, request);
}

QString dialogFilter(const QString &filter)
{
    // Strips only a final parenthesised group without nested parentheses, together with the spaces
    // around it.
    static const QRegularExpression trailingPattern(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in pairs, so a trailing description without a pattern is dropped. Example:
    // "File XML (*.xml)|*.xml" becomes "File XML (*.xml)", and "*.a;*.b" becomes "(*.a *.b)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The description's own "(pattern)" may be misspelt: the pattern part is the one that
        // counts.
        QString description = parts.at(i);
        description.remove(trailingPattern);
        const QString pattern = parts.at(i + 1).trimmed();
        entries << description.trimmed() + QStringLiteral(" (") +
                       QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace PrjMngHooks
