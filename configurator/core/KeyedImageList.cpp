/*
 * Maps keys to pictures and keeps the keys in insertion order; clear empties both together.
 */
#include "configurator/core/KeyedImageList.h"

#include "platform/base/AppError.h"

void KeyedImageList::add(const QString &key, const QPixmap &picture)
{
    // A key already present keeps its first picture, and the order list never gains a duplicate.
    if (m_pictures.contains(key))
        return;
    m_pictures.insert(key, picture);
    m_order.append(key);
}

QPixmap KeyedImageList::picture(const QString &key) const
{
    const auto it = m_pictures.constFind(key);
    if (it == m_pictures.constEnd())
        throw AppError(35601, QStringLiteral("Element not found"));
    return *it;
}

void KeyedImageList::clear()
{
    m_pictures.clear();
    m_order.clear();
}
