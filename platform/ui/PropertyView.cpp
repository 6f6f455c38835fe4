#include "platform/ui/PropertyView.h"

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
