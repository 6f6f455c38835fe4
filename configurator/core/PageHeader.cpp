/*
 * Helpers the configuration pages share for drawing into the main window. mainGrid finds the
 * property grid and drawPageHeader clears it and writes its header row. treeEntry and
 * setTreeEntryText find and rename a node in the main tree by the key each entry keeps.
 */
#include "configurator/core/PageHeader.h"

#include "configurator/core/CoreWindows.h"
#include "platform/base/AppError.h"
#include "platform/ui/PropertiesList.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

PropertiesList &mainGrid()
{
    PropertiesList *grid = CoreWindows::mainWindow().PRP1;
    // A missing grid is an error for every page, so this throws AppError rather than handing back
    // a null reference; treeEntry below returns null instead.
    if (!grid)
        throw AppError(AppError::Configurator, QStringLiteral("The property grid is not loaded"),
                       QStringLiteral("drawPageHeader"));
    return *grid;
}

void drawPageHeader(const QString &caption, const QString &key, const QString &tooltip)
{
    PropertiesList &grid = mainGrid();
    grid.clear();
    auto header = grid.addItem(key, caption, PropertyKind::Header);
    header->setImage(key);
    header->setForeColor(255);
    if (!tooltip.isEmpty())
        header->setDescription(tooltip);
}

QTreeWidgetItem *treeEntry(const QString &nodeName)
{
    QTreeWidget *tree = CoreWindows::mainWindow().TreeViewMain;
    if (!tree)
        return nullptr;
    // Walks every item of the tree, nested ones included, and stops at the first match, so a key
    // held by two entries only ever finds the first.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == nodeName)
            return *it;
    }
    return nullptr;
}

void setTreeEntryText(const QString &nodeName, const QString &text)
{
    if (QTreeWidgetItem *entry = treeEntry(nodeName))
        entry->setText(0, text);
}
