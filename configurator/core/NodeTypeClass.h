#pragma once

#include <QString>

// Identity of one configuration-tree node: its key in the tree (ending in "_node"), the caption
// shown for it and the key of its icon. A page makes one when it is built, keeps it for its
// whole life and hands out that same object; it may change the label later (a rename).
class NodeTypeClass
{
public:
    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }

    void setLabel(const QString &label) { m_label = label; }
    QString label() const { return m_label; }

    void setIMAGE(const QString &image) { m_image = image; }
    QString IMAGE() const { return m_image; }

private:
    QString m_name;
    QString m_label;
    QString m_image;
};
