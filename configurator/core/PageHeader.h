#pragma once

#include <QString>

class PropertiesList;
class QTreeWidgetItem;

// The main window's property grid, which every page draws into; AppError when no main window
// is there to hold it.
PropertiesList &mainGrid();

// Empties the grid and adds its first row, the page header: caption, the icon of the key, text
// colour 255 (red), and the tooltip as its description when there is one. The main window's item
// click tells a header by its heading kind and that colour.
void drawPageHeader(const QString &caption, const QString &key, const QString &tooltip);

// The tree entry of a node: its key is kept in the entry's Qt::UserRole. Nothing when the main
// window or the entry is not there.
QTreeWidgetItem *treeEntry(const QString &nodeName);
// Changes the text of a node's tree entry (a page that renames itself).
void setTreeEntryText(const QString &nodeName, const QString &text);
