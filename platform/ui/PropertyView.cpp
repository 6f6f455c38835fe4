#include "platform/ui/PropertyView.h"

#include "platform/ui/PropertyItem.h"
#include "platform/ui/PropertyItemModel.h"

#include <QEvent>
#include <QHeaderView>

PropertyView::PropertyView(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("propertyView"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    setMouseTracking(true);
    setShowGrid(true);
    setWordWrap(false);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultSectionSize(220);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
}

bool PropertyView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const auto *rows = qobject_cast<const PropertyItemModel *>(model());
    const PropertyItem *item = rows ? rows->itemAt(index) : nullptr;
    if (trigger != DoubleClicked || !item || item->kind() != PropertyKind::Custom)
        return QTableView::edit(index, trigger, event);
    // A custom row changes only through its page's dialog: no in-place box for a double click,
    // so the view reports the row as activated. The base call still drops the in-place edit
    // that the first click of the pair may have scheduled.
    const EditTriggers triggers = editTriggers();
    setEditTriggers(NoEditTriggers);
    const bool edited = QTableView::edit(index, trigger, event);
    setEditTriggers(triggers);
    return edited;
}

void PropertyView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    emit editorClosed();
}

bool PropertyView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        emit pointerLeft();
    return QTableView::viewportEvent(event);
}
