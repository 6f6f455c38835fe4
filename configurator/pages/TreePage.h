#pragma once

#include "configurator/core/IResources.h"
#include "configurator/core/ITreeNode.h"
#include "configurator/core/NodeTypeClass.h"

class QWidget;

// Old colour numbers (0x00BBGGRR) of the grid's row texts.
inline constexpr qint32 kRowTextBlack = 0;
inline constexpr qint32 kRowTextRed = 255;

// What every configuration page shares: its node record and the members of the page contract
// that most pages leave empty. As it stands a page shows its header alone, is always valid and
// prints nothing; pages override what they do.
class TreePage : public ITreeNode, public IResources
{
public:
    NodeTypeClass &getNodeAttributes() override { return m_node; }
    void drawNode() override;
    void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                   bool &recalculate) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    bool customEdit(PropertyItem *item) override;
    void updateXMLItem(PropertyItem *item, const QVariant &value) override;
    void updateXML(const QVariant &first, const QVariant &second) override;
    void pageChange(PropertyPage *page) override;
    void toolClick(PropertyTool *tool) override;
    void ItemMouseEnter(PropertyItem *item) override;
    void itemClick(PropertyItem *item) override;
    QString getCSVString() override;
    void initLabels() override {}

protected:
    // The node record (name, label, image key), then the node icon registered under the image key.
    void registerNode(const QString &name, const QString &label, const QString &image,
                      const QString &iconFile);
    // Begins a drawing: a bulk update of the grid, the tip closed, no page tabs and no tools,
    // and the page header with the page's label (or the caption given) and image key. Pair with
    // endDraw().
    void beginDraw(const QString &caption = QString());
    void endDraw();
    // A picture of rows, entries or tools: loaded from the program's icon folder into the
    // property grid's image list under the key.
    static void registerGridIcon(const QString &fileName, const QString &key);
    // The window the page's dialogs and message boxes belong to (the main window).
    static QWidget *ownerWindow();

    NodeTypeClass m_node;
};

// One row of the device-configuration print file: every field as "text"; (no line end).
QString csvRow(const QStringList &fields);
