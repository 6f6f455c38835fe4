#pragma once

#include <QString>

class ITreeNode;
class QObject;
class QVariant;
class QWidget;

// The device model: owns the tree-node objects of the open project, builds the tree and keeps
// the validity of every page and of the project. The order of the operations is part of the
// interface.
class IConfigurator
{
public:
    virtual ~IConfigurator() = default;

    // Empties the main window's tree and adds every node under its parent; called after initNodes.
    virtual void buildTreeView() = 0;
    virtual bool getPrjValidity() = 0;
    // The page of a node name; an unknown name raises AppError.
    virtual ITreeNode *getClassFromNodeName(const QString &name) = 0;
    virtual void showModulesVersion() = 0;
    // Clears the address-usage table (clearAddressTable) and creates the tree-node objects anew.
    virtual void initNodes() = 0;
    virtual void setPrjValidity(bool valid) = 0;
    virtual void updatePrjValidity(ITreeNode *node, bool valid) = 0;
    // With no node: cross-checks every page under a wait window over the owner, marks invalid
    // nodes and sets the project's validity. With a node: rechecks that page alone.
    virtual bool recalculatePrjValidity(QWidget *owner, ITreeNode *node) = 0;
    virtual QObject *getClassFromWebPageSection(const QVariant &section) = 0;
    // Writes the device-configuration print file; true when written.
    virtual bool scanPrjForCsv(const QString &path) = 0;
};
