#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

// An image list: pictures held under text keys, one picture per key.
class KeyedImageList
{
public:
    bool contains(const QString &key) const { return m_pictures.contains(key); }
    // Adds the picture under the key; a key already present keeps its picture.
    void add(const QString &key, const QPixmap &picture);
    // The picture under the key; AppError 35601 ("Element not found") when there is none.
    QPixmap picture(const QString &key) const;
    QStringList keys() const { return m_order; }
    int count() const { return int(m_order.size()); }
    void clear();

private:
    QHash<QString, QPixmap> m_pictures;
    QStringList m_order;
};
