#pragma once

#include <QStyledItemDelegate>

class PropertyItem;
class PropertyItemModel;

// The in-place editors of the grid's value column: a line for text rows, a drop-down for list
// rows (a choice commits and closes at once) and, for custom rows, the shown value with a button
// that closes the editor and asks the page for its own dialog.
class PropertyItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PropertyItemDelegate(PropertyItemModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // The button of a custom row was pressed; its editor is closed already.
    void customEditRequested(PropertyItem *item);

private:
    PropertyItemModel *m_model;
};
