#pragma once

#include "compiler/Elemento.h"

#include <QHash>
#include <memory>
#include <vector>

// A keyed collection of elements in insertion order; it owns them.
class Elementi
{
public:
    // A new element, under the key when the key is not empty.
    Elemento *Add(const QString &sKey);
    // By position from 1, or nullptr.
    Elemento *Item(int index) const;
    // By key, or nullptr.
    Elemento *Item(const QString &key) const;
    int Count() const { return int(m_items.size()); }
    void Remove(int index);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<Elemento>> m_items;
    QHash<QString, Elemento *> m_byKey;
};
