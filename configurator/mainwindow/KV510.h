#pragma once

#include "configurator/core/IConfigurator.h"

#include <QStringList>
#include <memory>
#include <vector>

class QTreeWidgetItem;

// The device model of the KV510: the eleven configuration pages of a project, the tree the main
// window shows them in, the validity of each page and of the project, and the device-
// configuration print file.
class KV510 : public IConfigurator
{
public:
    KV510();
    ~KV510() override;

    void buildTreeView() override;
    bool getPrjValidity() override { return m_valid; }
    ITreeNode *getClassFromNodeName(const QString &name) override;
    void showModulesVersion() override {}
    void initNodes() override;
    void setPrjValidity(bool valid) override;
    void updatePrjValidity(ITreeNode *node, bool valid) override;
    bool recalculatePrjValidity(QWidget *owner, ITreeNode *node) override;
    QObject *getClassFromWebPageSection(const QVariant &section) override;
    bool scanPrjForCsv(const QString &path) override;

    // The pages in collection order.
    int pageCount() const { return int(m_pages.size()); }
    ITreeNode *pageAt(int position) const { return m_pages.at(size_t(position)).get(); }
    // The entry of the page validity list (from 0), as the last recalculation left it.
    bool pageValidity(int position) const { return m_pageValid.at(size_t(position)); }

    // Node name and parent entry name of each position, in the order of the collection.
    struct NodePlace
    {
        const char *name;
        const char *parent; // "" for the top level
    };
    static const std::vector<NodePlace> &nodeTable();

private:
    bool recalculate(QWidget *owner, ITreeNode *node);
    void markEntry(const QString &nodeName, bool valid);
    bool writeCsv(const QString &path);

    std::vector<std::unique_ptr<ITreeNode>> m_pages;
    std::vector<bool> m_pageValid;
    bool m_valid = false;
};

// The device model of the run (created on first need by initConfigurator) and the page shown in
// the property grid.
inline std::unique_ptr<IConfigurator> gConfigurator;
inline ITreeNode *gCurrentNode = nullptr;

// Creates gConfigurator when it does not exist yet.
void initConfigurator();
