#pragma once

#include <QTableView>

// The grid's table: tells when an in-place editor has gone (so edits are reported only then)
// and when the pointer leaves the rows. A double click on a custom row opens no in-place editor:
// the row is reported as activated, as Enter reports it, and its page's dialog runs at once.
class PropertyView : public QTableView
{
    Q_OBJECT
public:
    explicit PropertyView(QWidget *parent = nullptr);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    using QTableView::edit;

signals:
    void editorClosed();
    void pointerLeft();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent *event) override;
};
