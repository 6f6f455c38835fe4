/*
 * Base of the grouping pages: it loads its label from the given text id and registers the tree
 * node under that label. It never reports an error and prints one heading row.
 */
#include "configurator/pages/FolderPage.h"

#include "configurator/core/LanguageBinding.h"
#include "configurator/core/StatusDisplay.h"

FolderPage::FolderPage(const QString &name, int labelId, const QString &defaultLabel, const QString &image,
                       const QString &iconFile)
    : m_labelId(labelId), m_defaultLabel(defaultLabel)
{
    initLabels();
    registerNode(name, m_node.label(), image, iconFile);
}

void FolderPage::initLabels()
{
    m_node.setLabel(getText(m_labelId, m_defaultLabel));
}

bool FolderPage::doCrossChecks(bool, const QString &)
{
    // There are no rows to check, so the status bar is cleared and the page always passes.
    clearStatusText();
    return true;
}

QString FolderPage::getCSVString()
{
    // Folders hang directly under the root: the label stands in the first field.
    return csvRow({m_node.label(), QString(), QString(), QString(), QString()});
}
