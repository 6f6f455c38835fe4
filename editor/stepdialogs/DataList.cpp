/*
 * Keeps item data as an int QVariant read back with toInt. Additions, clearing and selections made
 * in code run with the combo box's signals blocked. The click handler is reached in two ways:
 * through the activated signal, which comes only from the user, and by a direct call in
 * setListIndex.
 */
#include "editor/stepdialogs/DataList.h"

DataList::DataList(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int) {
        if (onClick)
            onClick();
    });
}

void DataList::addEntry(const QString &text, qint32 data)
{
    // Blocking keeps listeners on the combo box's own signals, such as currentIndexChanged, from
    // seeing the automatic selection of the first entry or the reset below.
    const QSignalBlocker block(this);
    addItem(text, QVariant(data));
    // A list keeps no selection until one is made.
    if (count() == 1)
        setCurrentIndex(-1);
}

void DataList::clearList()
{
    const QSignalBlocker block(this);
    clear();
}

bool DataList::setListIndex(int index)
{
    // -1 is accepted and clears the selection, so with 3 entries the valid range is -1 to 2.
    if (index < -1 || index >= count())
        return false;
    {
        // The blocker covers only the index change, so the handler below runs exactly once, after
        // the new index is in place.
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    if (onClick)
        onClick();
    return true;
}

bool DataList::setListText(const QString &text)
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == text)
            return setListIndex(i);
    }
    return false;
}

std::optional<qint32> DataList::selectedData() const
{
    // -1 here means no selection, so item data is never read for a missing entry.
    if (currentIndex() < 0)
        return std::nullopt;
    return itemDataAt(currentIndex());
}

qint32 DataList::itemDataAt(int index) const
{
    return itemData(index).toInt();
}
