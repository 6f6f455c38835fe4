#pragma once

#include <QList>
#include <QString>

// The nodes the project window's tree shows: the project, its two fixed children, and per
// scenario a top-level node with its enable and disable children.
struct TreeNode
{
    QString key;
    QString parentKey; // empty: top level
    QString text;
    QString image;
    qint32 tag = 0;
};

struct ProjectTree
{
    QList<TreeNode> nodes;

    void clear() { nodes.clear(); }
    void add(const TreeNode &node) { nodes.append(node); }
    const TreeNode *find(const QString &key) const
    {
        for (const TreeNode &n : nodes)
            if (n.key == key)
                return &n;
        return nullptr;
    }
};
