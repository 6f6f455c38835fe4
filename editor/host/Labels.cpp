/*
 * Turns numeric label ids into texts from the ANA_LABELS table of the shared connection and
 * applies them to a window's widgets and actions. GetLabel does every lookup. numericTag decides
 * what counts as an id. The three local helpers handle the kinds whose captions live in items
 * rather than in the widget. LocalizeForm also fills g().messages, which message reads and falls
 * back from.
 */
#include "editor/host/Labels.h"

#include "editor/host/EditorState.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWidget>

namespace Labels {

namespace {
// A tag counts as an id only when its whole trimmed text converts: " 1563 " gives 1563, while
// "15a" and an invalid variant give none.
std::optional<qint32> numericTag(const QVariant &v)
{
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qint32 n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}
// A list view's column headers: the "columnTags" property holds one label id per column.
void localizeListView(QTreeWidget *view)
{
    const QStringList tags = view->property("columnTags").toStringList();
    QTreeWidgetItem *header = view->headerItem();
    // Stops at the shorter of the tags and the columns; a column whose tag is not numeric keeps
    // its header.
    for (int c = 0; c < tags.size() && c < view->columnCount(); ++c)
        if (const auto n = numericTag(tags.at(c)))
            header->setText(c, GetLabel(*n));
}

// A tab strip: each tab's data is its tag (caption), a numeric tool tip is replaced too.
void localizeTabs(QTabBar *tabs)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (const auto n = numericTag(tabs->tabData(i)))
            tabs->setTabText(i, GetLabel(*n));
        if (const auto n = numericTag(tabs->tabToolTip(i)))
            tabs->setTabToolTip(i, GetLabel(*n));
    }
}

// A property list's rows: the "tag" of a row gives its caption, its "toolTip" its description
// line (the leading number of the text); both are emptied once used.
void localizePropertyList(PropertiesList *list)
{
    for (int i = 0; i < list->itemCount(); ++i) {
        const std::shared_ptr<PropertyItem> item = list->itemAt(i);
        const QString tag = item->property("tag").toString();
        // Only a text starting with a digit is taken as an id. Emptying it afterwards makes a
        // second pass skip the row and keep the caption set here.
        if (!tag.trimmed().isEmpty() && tag.trimmed().front().isDigit()) {
            item->setCaption(GetLabel(leadingNumber(tag)));
            item->setProperty("tag", QString());
        }
        const QString tip = item->property("toolTip").toString();
        if (!tip.trimmed().isEmpty() && tip.trimmed().front().isDigit()) {
            item->setDescription(GetLabel(leadingNumber(tip)));
            item->setProperty("toolTip", QString());
        }
    }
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
            // The text is the second column of the first matching row. Any exception from the
            // query gives "----", as a closed database does.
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
    // The prefix is added to the placeholders too: with textId set, id 1563 without a database
    // gives "1563-----".
    if (g().textId)
        return QString::number(id) + QLatin1Char('-') + text;
    return text;
}

void fillMessages()
{
    QStringList list;
    list.reserve(112);
    // Labels 1000 to 1110 go to indices 0 to 110, and label 88 goes to index 111: 112 entries.
    for (int k = 0; k <= 110; ++k)
        list.append(GetLabel(1000 + k));
    list.append(GetLabel(88));
    g().messages = list;
}

QString message(int k)
{
    if (k >= 0 && k < g().messages.size())
        return g().messages.at(k);
    // Before fillMessages has run, the list is empty, so message(36) looks up label 1036 on every
    // call.
    return GetLabel(k == 111 ? 88 : 1000 + k);
}

void LocalizeForm(QWidget *window)
{
    if (!window)
        return;
    if (const auto n = numericTag(window->property("tag")))
        window->setWindowTitle(GetLabel(*n));
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren searches the whole tree, so nested widgets are reached too. A widget takes only
    // the first of the button, label and group-box casts that matches.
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
        if (auto *view = qobject_cast<QTreeWidget *>(w))
            localizeListView(view);
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            localizeTabs(tabs);
        else if (auto *list = qobject_cast<PropertiesList *>(w))
            localizePropertyList(list);
    }
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : actions) {
        // An action whose tag is 0 or below keeps its text.
        if (const auto n = numericTag(a->property("tag")); n && *n > 0)
            a->setText(GetLabel(*n));
    }
    // Letter case is ignored, so "frmMain" matches. The list is filled after all captions are set.
    if (window->objectName().toUpper() == QLatin1String("FRMMAIN"))
        fillMessages();
}

void OpenBrowser(QWidget *parent, const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only an http or https address with a host is handed on. An address without a scheme, or with
    // a file scheme, gets the message box, as does a failed launch.
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!web || !QDesktopServices::openUrl(url))
        MsgBox::show(QStringLiteral("Impossible to launch browser"), MsgBox::Icon::Exclamation,
                     MsgBox::Buttons::Ok, QStringLiteral("Warning"), parent);
}

} // namespace Labels
