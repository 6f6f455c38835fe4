#include "editor/host/Labels.h"

#include "editor/host/EditorState.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QUrl>
#include <QWidget>

namespace Labels {

namespace {
std::optional<qint32> numericTag(const QVariant &v)
{
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qint32 n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}
} // namespace

QString GetLabel(qint32 id)
{
    QString text;
    DbConnection *cnn = g().cnn.get();
    if (!cnn || !cnn->isOpen()) {
        text = QStringLiteral("----");
    } else {
        try {
            const RowSet rows = cnn->query(QStringLiteral("SELECT * FROM ANA_LABELS WHERE Id=?"), {id});
            if (rows.isEmpty())
                text = QStringLiteral("?????");
            else if (rows.columns.size() < 2)
                text = QStringLiteral("----");
            else
                text = rows.rows.first().at(1).toString();
        } catch (...) {
            text = QStringLiteral("----");
        }
    }
    if (g().textId)
        return QString::number(id) + QLatin1Char('-') + text;
    return text;
}

void fillMessages()
{
    QStringList list;
    list.reserve(112);
    for (int k = 0; k <= 110; ++k)
        list.append(GetLabel(1000 + k));
    list.append(GetLabel(88));
    g().messages = list;
}

QString message(int k)
{
    if (k >= 0 && k < g().messages.size())
        return g().messages.at(k);
    return GetLabel(k == 111 ? 88 : 1000 + k);
}

void LocalizeForm(QWidget *window)
{
    if (!window)
        return;
    if (const auto n = numericTag(window->property("tag")))
        window->setWindowTitle(GetLabel(*n));
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (const auto n = numericTag(w->property("tag"))) {
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                b->setText(GetLabel(*n));
            else if (auto *l = qobject_cast<QLabel *>(w))
                l->setText(GetLabel(*n));
            else if (auto *gb = qobject_cast<QGroupBox *>(w))
                gb->setTitle(GetLabel(*n));
            // Other kinds have no caption and keep their look.
        }
        if (const auto n = numericTag(w->toolTip()))
            w->setToolTip(GetLabel(*n));
    }
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : actions) {
        if (const auto n = numericTag(a->property("tag")); n && *n > 0)
            a->setText(GetLabel(*n));
    }
    if (window->objectName().toUpper() == QLatin1String("FRMMAIN"))
        fillMessages();
}

void OpenBrowser(QWidget *parent, const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!web || !QDesktopServices::openUrl(url))
        MsgBox::show(QStringLiteral("Impossible to launch browser"), MsgBox::Icon::Exclamation,
                     MsgBox::Buttons::Ok, QStringLiteral("Warning"), parent);
}

} // namespace Labels
