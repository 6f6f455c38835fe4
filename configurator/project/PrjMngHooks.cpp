#include "configurator/project/PrjMngHooks.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace PrjMngHooks {

namespace {
Hooks &storage()
{
    static Hooks h;
    return h;
}

QString platformDialog(QWidget *owner, const FileDialogRequest &request)
{
    const QString filter = dialogFilter(request.filter);
    if (request.save)
        return QFileDialog::getSaveFileName(owner, request.title, request.fileName, filter);
    return QFileDialog::getOpenFileName(owner, request.title, request.fileName, filter);
}
} // namespace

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
    static const QRegularExpression trailingPattern(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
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
