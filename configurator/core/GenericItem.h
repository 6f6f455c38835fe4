#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// The general list element the project document, the plant reader, the old-project converter
// and the pages hand to each other: a description and four values. What each field means is
// fixed by the operation that fills the list. A value may hold an object reference (for example
// a std::shared_ptr inside the QVariant): copying the item or the value shares that object.
class GenericItem
{
public:
    void setDesc(const QString &desc) { m_desc = desc; }
    QString getDesc() const { return m_desc; }

    void setValue(const QVariant &value) { m_value = value; }
    QVariant getValue() const { return m_value; }

    void setValue2(const QVariant &value) { m_value2 = value; }
    QVariant getValue2() const { return m_value2; }

    void setValue3(const QVariant &value) { m_value3 = value; }
    QVariant getValue3() const { return m_value3; }

    void setValue4(const QVariant &value) { m_value4 = value; }
    QVariant getValue4() const { return m_value4; }

private:
    QString m_desc;
    QVariant m_value;
    QVariant m_value2;
    QVariant m_value3;
    QVariant m_value4;
};

// Lists of items are exchanged as arrays of n + 1 slots: the items in slots 0..n-1 and an empty
// slot (a null pointer) at the end; numbered page lists use fixed slots, null where absent.
using GenericItemPtr = std::shared_ptr<GenericItem>;
using GenericItemList = QList<GenericItemPtr>;
