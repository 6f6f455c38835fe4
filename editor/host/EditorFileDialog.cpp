/*
 * Shows the editor's open or save file dialog. It turns the editor's pipe-separated filter into
 * Qt's ";;" form, or hands the whole request to a handler installed through setHandler, which
 * lives in a function-local static.
 */
#include "editor/host/EditorFileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace EditorFileDialog {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}

// "File Script (*.rsx) |*.rsx|" -> "File Script (*.rsx)": the descriptions name the patterns.
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QString pattern = parts.at(i + 1).trimmed();
        // Pairs are read two at a time and a trailing odd part is ignored; "Text|*.txt" becomes
        // "Text (*.txt)".
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + pattern + QLatin1Char(')');
        out.append(description);
    }
    return out.join(QStringLiteral(";;"));
}
} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

QString show(QWidget *owner, const Request &request)
{
    if (handler())
        return handler()(owner, request);
    // A proposed file name is resolved against the current directory.
    const QString start =
        request.fileName.isEmpty() ? QDir::currentPath() : QDir::current().filePath(request.fileName);
    if (request.save)
        return QFileDialog::getSaveFileName(owner, request.title, start, qtFilter(request.filter));
    return QFileDialog::getOpenFileName(owner, request.title, start, qtFilter(request.filter));
}

} // namespace EditorFileDialog
