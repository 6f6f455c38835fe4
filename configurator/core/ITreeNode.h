#pragma once

#include <QString>
#include <QVariant>

class NodeTypeClass;
// Rows, tabs and tools of the property grid; the grid component defines them.
class PropertyItem;
class PropertyPage;
class PropertyTool;

// What every configuration-tree page implements. The main window and the device model drive the
// page shown in the property grid through it. The order of the operations is part of the
// interface.
class ITreeNode
{
public:
    virtual ~ITreeNode() = default;

    // The page's own node record (the same object for the page's whole life).
    virtual NodeTypeClass &getNodeAttributes() = 0;
    // Fills the property grid, page header first.
    virtual void drawNode() = 0;
    // Validates and stores an edited value. The caller sets recalculate to true before the call;
    // the page sets cancel to refuse the edit and may clear recalculate when validity cannot
    // change. extra is passed through from the grid's event and not read.
    virtual void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                           bool &recalculate) = 0;
    // True when the page is valid. With showErrors the page marks bad items and clears good
    // ones; without, it only answers. Callers pass an empty message.
    virtual bool doCrossChecks(bool showErrors, const QString &message = QString()) = 0;
    // Opens the page's own dialog for an item with a button editor; true when the value changed.
    virtual bool customEdit(PropertyItem *item) = 0;
    // Writes one item's value into the project document.
    virtual void updateXMLItem(PropertyItem *item, const QVariant &value) = 0;
    // Kept for its slot; no page gives it a body and nothing calls it.
    virtual void updateXML(const QVariant &first, const QVariant &second) = 0;
    virtual void pageChange(PropertyPage *page) = 0;
    virtual void toolClick(PropertyTool *tool) = 0;
    // Kept for its slot; the main window shows help texts itself.
    virtual void ItemMouseEnter(PropertyItem *item) = 0;
    virtual void itemClick(PropertyItem *item) = 0;
    // The page's rows of the device-configuration print file ("" for none).
    virtual QString getCSVString() = 0;
};
