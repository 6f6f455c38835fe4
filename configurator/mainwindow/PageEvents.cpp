/*
 * Routes the property grid's signals and tree clicks to the page on show, gCurrentNode. Each call
 * goes through forward, which catches a page's exception and shows it in a message box. Changes a
 * page accepts mark the project modified and rerun recalculatePrjValidity for that page alone. An
 * edit is rechecked in two steps: afterEdit records whether to recheck, and editStored runs the
 * recheck once the grid has stored the value. m_editBusy is set meanwhile, so an edit arriving
 * during the recheck is cancelled.
 */
#include "configurator/mainwindow/PageEvents.h"

#include "configurator/core/CoreWindows.h"
#include "configurator/core/ITreeNode.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/mainwindow/KV510.h"
#include "configurator/project/PrjMngMod.h"
#include "platform/base/AppError.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QTreeWidget>

PageEvents::PageEvents(QWidget *owner, PropertiesList *grid, QTreeWidget *tree)
    : QObject(owner), m_owner(owner), m_grid(grid), m_tree(tree)
{
    connect(grid, &PropertiesList::itemClick, this, &PageEvents::itemClick);
    connect(grid, &PropertiesList::itemActivate, this, &PageEvents::itemActivate);
    connect(grid, &PropertiesList::itemMouseEnter, this, &PageEvents::itemMouseEnter);
    connect(grid, &PropertiesList::itemMouseLeave, this, &PageEvents::itemMouseLeave);
    connect(grid, &PropertiesList::customEdit, this, &PageEvents::customEdit);
    connect(grid, &PropertiesList::afterEdit, this, &PageEvents::afterEdit);
    connect(grid, &PropertiesList::editStored, this, &PageEvents::editStored);
    connect(grid, &PropertiesList::pageChange, this, &PageEvents::pageChange);
    connect(grid, &PropertiesList::toolClick, this, &PageEvents::toolClick);
    // The lambda adapts itemClicked, which also passes a column, to treeClick.
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *entry) { treeClick(entry); });
}

void PageEvents::showFailure(const std::exception &e)
{
    const auto *app = dynamic_cast<const AppError *>(&e);
    const QString description = app ? app->description() : QString::fromLocal8Bit(e.what());
    writeLog(QStringLiteral("[frmMain] page error: ") + description);
    MsgBox::show(description, MsgBox::Icon::Critical, MsgBox::Buttons::Ok,
                 getText(16, QStringLiteral("Errore")), m_owner);
}

template <class Call> bool PageEvents::forward(Call call)
{
    if (!gCurrentNode)
        return false;
    try {
        call(*gCurrentNode);
        return true;
    } catch (const std::exception &e) {
        showFailure(e);
        return false;
    }
}

void PageEvents::recheckCurrentPage()
{
    // Single-page recheck: only gCurrentNode's flag is recomputed, while the project's validity
    // still combines the flags of all pages.
    if (gConfigurator && gCurrentNode)
        gConfigurator->recalculatePrjValidity(m_owner, gCurrentNode);
}

void PageEvents::itemClick(PropertyItem *item)
{
    // A header (or heading) drawn in red stays red when selected.
    const bool redHeading = item->isHeading() && item->foreColor() == 255;
    m_grid->setSelectionForeColor(redHeading ? 255 : 0xFFFFFF);
    forward([item](ITreeNode &page) { page.itemClick(item); });
    // Recorded even when the page's handler failed.
    m_lastItem = item;
    if (item->errorText().isEmpty())
        return;
    // A click toggles the tip of a failing row.
    QWidget *tip = CoreWindows::mainWindow().frameTip;
    // The text is shown when there is no tip box or it is hidden, and cleared otherwise, so a
    // second click on the same row hides it.
    if (!tip || tip->isHidden())
        showStatusText(item->errorText());
    else
        clearStatusText();
}

void PageEvents::itemActivate(PropertyItem *item)
{
    // Activating an editable custom row is handled exactly like a custom edit.
    if (item->kind() == PropertyKind::Custom && item->isEditable())
        customEdit(item);
}

void PageEvents::itemMouseEnter(PropertyItem *item)
{
    m_lastItem = item;
    if (!item->errorText().isEmpty())
        showStatusText(item->errorText());
}

void PageEvents::itemMouseLeave(PropertyItem *)
{
    clearStatusText();
}

void PageEvents::customEdit(PropertyItem *item)
{
    bool changed = false;
    // Only a change the page reports marks the project modified and rechecks it; a failure or no
    // change does neither.
    if (!forward([item, &changed](ITreeNode &page) { changed = page.customEdit(item); }) || !changed)
        return;
    setPrjModified();
    recheckCurrentPage();
}

void PageEvents::afterEdit(PropertyItem *item, QVariant *newValue, const QVariant &extra, bool *cancel)
{
    // An edit reported while the recheck of the previous one lets events run is ignored; the row
    // keeps its value.
    if (m_editBusy || !gCurrentNode) {
        *cancel = true;
        return;
    }
    // The page may clear recheck to skip the recheck, or set cancel to reject the edit.
    bool recheck = true;
    // A page that throws also rejects the edit.
    if (!forward([&](ITreeNode &page) { page.afterEdit(item, *newValue, extra, *cancel, recheck); }))
        *cancel = true;
    clearStatusText();
    if (*cancel)
        return;
    setPrjModified();
    // The page checks the row's value: the recheck waits until the grid has stored it.
    m_recheckAfterStore = recheck;
}

void PageEvents::editStored(PropertyItem *)
{
    if (!m_recheckAfterStore)
        return;
    m_recheckAfterStore = false;
    // Set across the recheck, which lets events run, so afterEdit cancels any edit reported
    // meanwhile.
    m_editBusy = true;
    recheckCurrentPage();
    m_editBusy = false;
}

void PageEvents::pageChange(PropertyPage *page)
{
    forward([page](ITreeNode &p) { p.pageChange(page); });
}

void PageEvents::toolClick(PropertyTool *tool)
{
    if (!gCurrentNode)
        return;
    // The tool's outcome is not looked at: the project is marked modified and rechecked even when
    // forward reported a failure.
    forward([tool](ITreeNode &page) { page.toolClick(tool); });
    setPrjModified();
    // A tool may restore, add or remove rows: the page's validity follows at once.
    recheckCurrentPage();
}

void PageEvents::treeClick(QTreeWidgetItem *entry)
{
    if (!entry || !gConfigurator)
        return;
    m_grid->setVisible(true);
    clearStatusText();
    try {
        // The name comes from Qt::UserRole as buildTreeView set it; an unknown name throws and
        // leaves gCurrentNode as it was.
        gCurrentNode = gConfigurator->getClassFromNodeName(entry->data(0, Qt::UserRole).toString());
        showWaitWindow(getText(104, QStringLiteral("Lettura dati associati al nodo . . .")), m_owner, false);
        try {
            gCurrentNode->drawNode();
        } catch (...) {
            hideWaitWindow(false);
            throw;
        }
        hideWaitWindow(false);
    } catch (const std::exception &e) {
        showFailure(e);
        // If drawing failed, gCurrentNode already names the new page, but it is not rechecked.
        return;
    }
    recheckCurrentPage();
}
