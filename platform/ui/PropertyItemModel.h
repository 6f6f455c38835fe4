#pragma once

#include "platform/ui/PropertyItem.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <functional>
#include <memory>
#include <vector>

// The rows on show in the property grid as a two-column table (caption, value). The model shows
// the rows and reports edits; it changes no value itself: an edit goes out through
// editRequested and the grid decides what the row keeps.
class PropertyItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { CaptionColumn = 0, ValueColumn = 1, ColumnCount = 2 };
    static constexpr int ItemRole = Qt::UserRole + 1; // PropertyItem* as a pointer value

    using ImageLookup = std::function<QPixmap(const QString &key)>;

    explicit PropertyItemModel(QObject *parent = nullptr);

    void setImageLookup(ImageLookup lookup);
    QPixmap image(const QString &key) const;
    // Texts of the two column headings (none by default).
    void setHeadings(const QString &caption, const QString &value);

    // Adds a row: a header goes before every other row, the rest after the last row.
    void add(const std::shared_ptr<PropertyItem> &item);
    // Adds rows as one add each would, in order, but the headers in one insert at the top and
    // the rest in one insert at the end (a single insert when the model is empty).
    void add(const std::vector<std::shared_ptr<PropertyItem>> &items);
    void removeAt(int row);
    void clear();

    // Check boxes in the caption column of every row that has a value.
    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }

    int count() const { return int(m_items.size()); }
    std::shared_ptr<PropertyItem> at(int row) const;
    PropertyItem *itemAt(const QModelIndex &index) const;
    std::shared_ptr<PropertyItem> shared(const PropertyItem *item) const;
    int rowOf(const PropertyItem *item) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The view asks to store a value (a list row also gives the chosen entry's position).
    void editRequested(PropertyItem *item, const QVariant &value, const QVariant &extra);
    // The installer switched a row's check mark (the row holds the new mark already).
    void checkToggled(PropertyItem *item);
    // A row's own selected state changed.
    void itemSelectionChanged(PropertyItem *item);

private:
    void insertAt(int row, const std::vector<std::shared_ptr<PropertyItem>> &items);
    void watch(PropertyItem *item);
    void itemChanged(PropertyItem *item);

    std::vector<std::shared_ptr<PropertyItem>> m_items;
    ImageLookup m_imageLookup;
    QString m_headings[ColumnCount];
    bool m_checkBoxes = false;
};
