#pragma once

#include <QString>

// One page tab of the property grid. The page that fills the grid redraws its rows when the
// installer switches tabs.
class PropertyPage
{
public:
    PropertyPage(const QString &key, const QString &caption) : m_key(key), m_caption(caption) {}
    QString key() const { return m_key; }
    QString caption() const { return m_caption; }

private:
    QString m_key;
    QString m_caption;
};
