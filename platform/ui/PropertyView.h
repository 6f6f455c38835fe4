#pragma once

#include <QTableView>

// The grid's table: tells when an in-place editor has gone (so edits are reported only then)
// and when the pointer leaves the rows.
class PropertyView : public QTableView
{
    Q_OBJECT
public:
    explicit PropertyView(QWidget *parent = nullptr);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

signals:
    void editorClosed();
    void pointerLeft();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent *event) override;
};
