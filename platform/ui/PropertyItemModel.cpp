/*
 * Presents shared PropertyItem rows to a Qt view as a two-column table. add puts headers at the
 * top and other rows at the end. Each row is watched while it is in the model: its changed()
 * becomes dataChanged over the whole row, and its selectionChanged is forwarded. data and flags
 * derive everything from the row's fields and the check-box switch. setData toggles a check mark
 * directly and emits checkToggled, but for a value it only emits editRequested. removeAt and clear
 * disconnect the rows they drop.
 */
#include "platform/ui/PropertyItemModel.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <algorithm>

namespace {

// Band colours for the heading kinds and for highlighted rows, used only when a row sets no
// background colour of its own.
const QColor kHeaderBand(240, 237, 224);
const QColor kHeadingBand(225, 225, 232);
const QColor kSectionBand(240, 240, 244);
const QColor kHighlightBand(255, 250, 205);

QColor bandOf(const PropertyItem &item)
{
    switch (item.kind()) {
    case PropertyKind::Header:
        return kHeaderBand;
    case PropertyKind::Heading:
        return kHeadingBand;
    case PropertyKind::Section:
        return kSectionBand;
    default:
        // An invalid colour means no band, so data returns no background and the view paints its
        // default.
        return item.highlight() ? kHighlightBand : QColor();
    }
}

} // namespace

PropertyItemModel::PropertyItemModel(QObject *parent) : QAbstractTableModel(parent) {}

void PropertyItemModel::setImageLookup(ImageLookup lookup)
{
    m_imageLookup = std::move(lookup);
}

QPixmap PropertyItemModel::image(const QString &key) const
{
    // An empty key or a missing lookup gives a null pixmap, which data treats as no icon.
    if (key.isEmpty() || !m_imageLookup)
        return QPixmap();
    return m_imageLookup(key);
}

void PropertyItemModel::setHeadings(const QString &caption, const QString &value)
{
    m_headings[CaptionColumn] = caption;
    m_headings[ValueColumn] = value;
    // Announcing both columns makes a view that already shows headings redraw them.
    emit headerDataChanged(Qt::Horizontal, CaptionColumn, ValueColumn);
}

void PropertyItemModel::add(const std::shared_ptr<PropertyItem> &item)
{
    // A single row goes through the batch path, so both overloads place headers the same way.
    add(std::vector<std::shared_ptr<PropertyItem>>{item});
}

void PropertyItemModel::add(const std::vector<std::shared_ptr<PropertyItem>> &items)
{
    // Added one by one, each header would go before every row, so the last header comes first.
    std::vector<std::shared_ptr<PropertyItem>> headers;
    std::vector<std::shared_ptr<PropertyItem>> rows;
    // Headers are split off first because they go to the top while the other rows go to the end.
    rows.reserve(items.size());
    for (const auto &item : items) {
        if (item)
            (item->kind() == PropertyKind::Header ? headers : rows).push_back(item);
    }
    // Reversing matches repeated single inserts at row 0: adding H1 then H2 one by one leaves H2
    // above H1, and so does the batch.
    std::reverse(headers.begin(), headers.end());
    // On an empty model, headers followed by rows make one insert and one notification.
    if (m_items.empty()) {
        headers.insert(headers.end(), rows.begin(), rows.end());
        insertAt(0, headers);
        return;
    }
    // Otherwise there are two inserts: the headers at row 0, then the rest after the last row.
    // count() already includes the new headers here.
    insertAt(0, headers);
    insertAt(count(), rows);
}

void PropertyItemModel::insertAt(int row, const std::vector<std::shared_ptr<PropertyItem>> &items)
{
    if (items.empty())
        return;
    // Inserting three items at row 5 announces rows 5 to 7; the range must be announced before the
    // vector changes, or the view's indexes go wrong.
    beginInsertRows(QModelIndex(), row, row + int(items.size()) - 1);
    m_items.insert(m_items.begin() + row, items.begin(), items.end());
    // Rows are watched only while they are in the model; removeAt and clear disconnect them again.
    for (const auto &item : items)
        watch(item.get());
    endInsertRows();
}

void PropertyItemModel::removeAt(int row)
{
    // An out-of-range row is ignored without notice.
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Disconnecting while the pointer is at hand means a row its owner still keeps no longer
    // drives this model.
    disconnect(m_items.at(size_t(row)).get(), nullptr, this, nullptr);
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
}

void PropertyItemModel::setCheckBoxes(bool on)
{
    if (m_checkBoxes == on)
        return;
    m_checkBoxes = on;
    // The check state lives in the caption column of every row, so the whole table is announced as
    // changed.
    if (count() > 0)
        emit dataChanged(index(0, CaptionColumn), index(count() - 1, ValueColumn));
}

void PropertyItemModel::clear()
{
    if (m_items.empty())
        return;
    // A reset rather than a row removal makes the view drop all of its indexes at once.
    beginResetModel();
    for (const auto &item : m_items)
        disconnect(item.get(), nullptr, this, nullptr);
    m_items.clear();
    endResetModel();
}

std::shared_ptr<PropertyItem> PropertyItemModel::at(int row) const
{
    return row >= 0 && row < count() ? m_items.at(size_t(row)) : nullptr;
}

PropertyItem *PropertyItemModel::itemAt(const QModelIndex &index) const
{
    // An invalid index, or one from another model, yields null, so callers can pass any index.
    return index.isValid() && index.model() == this ? at(index.row()).get() : nullptr;
}

std::shared_ptr<PropertyItem> PropertyItemModel::shared(const PropertyItem *item) const
{
    // rowOf returns -1 for a row not in the model, and at(-1) yields null.
    return at(rowOf(item));
}

int PropertyItemModel::rowOf(const PropertyItem *item) const
{
    // A linear scan; itemChanged runs it on every change notification, so its cost grows with the
    // row count.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return int(i);
    }
    return -1;
}

void PropertyItemModel::watch(PropertyItem *item)
{
    // The lambdas capture the raw pointer; the connections end on removeAt or clear, or when
    // either object is destroyed.
    connect(item, &PropertyItem::changed, this, [this, item] { itemChanged(item); });
    connect(item, &PropertyItem::selectionChanged, this, [this, item] { emit itemSelectionChanged(item); });
}

void PropertyItemModel::itemChanged(PropertyItem *item)
{
    const int row = rowOf(item);
    // A row no longer in the model gives -1 and emits nothing.
    if (row >= 0)
        emit dataChanged(index(row, CaptionColumn), index(row, ValueColumn));
}

int PropertyItemModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any child index has no rows or columns.
    return parent.isValid() ? 0 : count();
}

int PropertyItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PropertyItemModel::data(const QModelIndex &index, int role) const
{
    const PropertyItem *item = itemAt(index);
    if (!item)
        return QVariant();
    const bool caption = index.column() == CaptionColumn;
    switch (role) {
    case Qt::DisplayRole:
        return caption ? item->caption() : item->displayText();
    case Qt::EditRole:
        return caption ? QVariant(item->caption()) : item->value();
    case Qt::DecorationRole:
        if (caption && !item->image().isEmpty()) {
            const QPixmap picture = image(item->image());
            if (!picture.isNull())
                return QIcon(picture);
        }
        return QVariant();
    case Qt::ForegroundRole:
        // A disabled row reads greyed whatever its colour.
        if (!item->enabled())
            return QColor(128, 128, 128);
        // The default fore colour 0 maps to black.
        return colorFromBgr(item->foreColor());
    case Qt::CheckStateRole:
        // Headings never get a check box, since they carry no value.
        if (caption && m_checkBoxes && !item->isHeading())
            return item->checked() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::BackgroundRole: {
        // Any non-negative colour overrides the bands; the default -1 falls back to the band for
        // the row's kind.
        if (item->backColor() >= 0)
            return colorFromBgr(item->backColor());
        const QColor band = bandOf(*item);
        return band.isValid() ? QVariant(band) : QVariant();
    }
    case Qt::FontRole:
        // A bold value row gets a plain bold font. Headings ignore their bold flag: the header and
        // group headings are bold, and sections are italic.
        if (item->bold() && !item->isHeading()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        if (item->isHeading()) {
            QFont font;
            font.setBold(item->kind() != PropertyKind::Section);
            font.setItalic(item->kind() == PropertyKind::Section);
            return font;
        }
        return QVariant();
    case Qt::ToolTipRole:
        // While the row fails its checks, its error text replaces the description in the tooltip.
        return item->errorText().isEmpty() ? item->description() : item->errorText();
    case ItemRole:
        // The row pointer is handed out as void*; the const_cast is needed because data is const.
        return QVariant::fromValue(static_cast<void *>(const_cast<PropertyItem *>(item)));
    default:
        return QVariant();
    }
}

QVariant PropertyItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headings are replaced; every other request goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return m_headings[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PropertyItemModel::flags(const QModelIndex &index) const
{
    const PropertyItem *item = itemAt(index);
    if (!item)
        return Qt::NoItemFlags;
    // Every row is selectable, even a disabled one; only enabled rows also get ItemIsEnabled.
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (item->enabled())
        f |= Qt::ItemIsEnabled;
    if (index.column() == CaptionColumn && m_checkBoxes && !item->isHeading())
        f |= Qt::ItemIsUserCheckable;
    // Only the value column of an editable row can open an editor.
    if (index.column() == ValueColumn && item->isEditable())
        f |= Qt::ItemIsEditable;
    return f;
}

bool PropertyItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    PropertyItem *item = itemAt(index);
    // Check toggles are handled before value edits and change the row directly; setting the mark a
    // row already has returns false and emits nothing.
    if (item && role == Qt::CheckStateRole && index.column() == CaptionColumn && m_checkBoxes &&
        !item->isHeading()) {
        // Views send the check state as an integer, so it is compared against Qt::Checked.
        const bool on = value.toInt() == Qt::Checked;
        if (on == item->checked())
            return false;
        item->setChecked(on);
        emit checkToggled(item);
        return true;
    }
    // Any failed condition returns false and emits nothing.
    if (!item || role != Qt::EditRole || index.column() != ValueColumn || !item->isEditable())
        return false;
    if (item->kind() == PropertyKind::List) {
        // The view gives the chosen entry's position; the row stores the entry's value.
        bool ok = false;
        const int position = value.toInt(&ok);
        // With three entries, positions 0 to 2 pass, and -1 or 3 are rejected.
        if (!ok || position < 0 || position >= item->entries().size())
            return false;
        // The row is not changed here: the entry's value goes out with its position as extra, and
        // true tells the view the edit was taken, while the row still holds its old value.
        emit editRequested(item, item->entries().at(position).value, position);
        return true;
    }
    // A text edit carries no extra value.
    emit editRequested(item, value, QVariant());
    return true;
}
