#pragma once

#include <QComboBox>
#include <functional>
#include <optional>

// A drop-down list whose entries carry a whole number. A selection made in code runs the
// list's click handler at once, exactly like the user's choice; clearing the list runs nothing.
class DataList : public QComboBox
{
public:
    explicit DataList(QWidget *parent = nullptr);

    // The click handler: runs on the user's choice and on every selection made in code.
    std::function<void()> onClick;

    void addEntry(const QString &text, qint32 data);
    // Empties the list without running the handler.
    void clearList();
    int listCount() const { return count(); }
    int listIndex() const { return currentIndex(); }
    // Selects an entry (-1: none) and runs the handler. False, and nothing happens, for an
    // index that does not exist.
    bool setListIndex(int index);
    // Selects the entry with exactly this text and runs the handler; false, and nothing
    // happens, when no entry has it.
    bool setListText(const QString &text);
    // Item data of the selected entry; nothing when no entry is selected.
    std::optional<qint32> selectedData() const;
    qint32 itemDataAt(int index) const;
    QString itemTextAt(int index) const { return itemText(index); }
};
