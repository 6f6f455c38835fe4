/*
 * Keeps owned elements in insertion order, numbered from 1, plus a key-to-element hash; only the
 * first element added under a key is found by it.
 */
#include "compiler/Elementi.h"

Elemento *Elementi::Add(const QString &sKey)
{
    m_items.push_back(std::make_unique<Elemento>());
    Elemento *e = m_items.back().get();
    if (!sKey.isEmpty() && !m_byKey.contains(sKey))
        m_byKey.insert(sKey, e);
    return e;
}

Elemento *Elementi::Item(int index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return m_items[size_t(index - 1)].get();
}

Elemento *Elementi::Item(const QString &key) const
{
    return m_byKey.value(key, nullptr);
}

void Elementi::Remove(int index)
{
    Elemento *e = Item(index);
    if (!e)
        return;
    // Every key pointing at the element goes before it is freed, so no key lookup can return a
    // deleted element.
    for (auto it = m_byKey.begin(); it != m_byKey.end();) {
        if (it.value() == e)
            it = m_byKey.erase(it);
        else
            ++it;
    }
    m_items.erase(m_items.begin() + (index - 1));
}
