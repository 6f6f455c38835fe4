/*
 * Gives the page contract its shared parts: the node record and icon, the opening and closing of a
 * grid drawing, the grid icon list and the owner window. Hooks that pages may leave alone get
 * empty or passing defaults. beginDraw and endDraw must be paired around every drawing. The file
 * also holds the row builder for the print file.
 */
#include "configurator/pages/TreePage.h"

#include "configurator/core/CoreWindows.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/StatusDisplay.h"
#include "platform/ui/PropertiesList.h"

void TreePage::registerNode(const QString &name, const QString &label, const QString &image,
                            const QString &iconFile)
{
    m_node.setName(name);
    m_node.setLabel(label);
    m_node.setIMAGE(image);
    // The icon file is registered under the same key that the node record names as its image.
    getIcon(iconFile, image);
}

void TreePage::beginDraw(const QString &caption)
{
    PropertiesList &grid = mainGrid();
    grid.beginUpdate();
    // Only steps after beginUpdate are guarded, so each beginDraw that returns leaves exactly one
    // open update for endDraw to close.
    try {
        clearStatusText();
        grid.setPagesVisible(false);
        grid.setToolbarVisible(false);
        // An empty caption falls back to the node's own label.
        drawPageHeader(caption.isEmpty() ? m_node.label() : caption, m_node.IMAGE(), QString());
    } catch (...) {
        grid.endUpdate();
        throw;
    }
}

void TreePage::endDraw()
{
    mainGrid().endUpdate();
}

void TreePage::registerGridIcon(const QString &fileName, const QString &key)
{
    // When the main window has no grid image list, the icon is not loaded and nothing is reported.
    if (KeyedImageList *list = CoreWindows::mainWindow().gridImageList)
        loadIcon(fileName, key, *list, 0);
}

QWidget *TreePage::ownerWindow()
{
    PropertiesList *grid = CoreWindows::mainWindow().PRP1;
    // This is null when the main window has no property grid.
    return grid ? grid->window() : nullptr;
}

void TreePage::drawNode()
{
    // The default drawing shows the page header alone.
    beginDraw();
    endDraw();
}

void TreePage::afterEdit(PropertyItem *, QVariant &, const QVariant &, bool &, bool &) {}

bool TreePage::doCrossChecks(bool, const QString &)
{
    return true;
}

bool TreePage::customEdit(PropertyItem *)
{
    return true;
}

void TreePage::updateXMLItem(PropertyItem *, const QVariant &) {}
void TreePage::updateXML(const QVariant &, const QVariant &) {}
void TreePage::pageChange(PropertyPage *) {}
void TreePage::toolClick(PropertyTool *) {}
void TreePage::ItemMouseEnter(PropertyItem *) {}
void TreePage::itemClick(PropertyItem *) {}

QString TreePage::getCSVString()
{
    return QString();
}

QString csvRow(const QStringList &fields)
{
    // Texts go out as they are, without escaping: the file's readers take them that way.
    QString row;
    // Each field is wrapped in quotes and followed by a semicolon, so {"1","ab"} gives "1";"ab";
    // with a trailing separator. An empty list gives an empty string.
    for (const QString &f : fields)
        row += QLatin1Char('"') + f + QStringLiteral("\";");
    return row;
}
