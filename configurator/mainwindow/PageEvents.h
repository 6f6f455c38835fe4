#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class PropertiesList;
class PropertyItem;
class PropertyPage;
class PropertyTool;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Hands the property grid's events to the page on show (gCurrentNode) and makes a clicked tree
// entry's page the page on show. Accepted changes mark the project modified and recheck the
// page; the tip box shows the error text of the row under the pointer or clicked.
class PageEvents : public QObject
{
    Q_OBJECT
public:
    PageEvents(QWidget *owner, PropertiesList *grid, QTreeWidget *tree);

    void itemClick(PropertyItem *item);
    void itemActivate(PropertyItem *item);
    void itemMouseEnter(PropertyItem *item);
    void itemMouseLeave(PropertyItem *item);
    void customEdit(PropertyItem *item);
    void afterEdit(PropertyItem *item, QVariant *newValue, const QVariant &extra, bool *cancel);
    void editStored(PropertyItem *item);
    void pageChange(PropertyPage *page);
    void toolClick(PropertyTool *tool);
    void treeClick(QTreeWidgetItem *entry);

    // True while the recheck after an accepted edit runs.
    bool editBusy() const { return m_editBusy; }

private:
    void recheckCurrentPage();
    // A failure inside a page: shown to the installer instead of crossing the event loop.
    void showFailure(const std::exception &e);
    // Runs a member of the page on show; false when there is none or it failed (shown).
    template <class Call> bool forward(Call call);

    QWidget *m_owner;
    PropertiesList *m_grid;
    QTreeWidget *m_tree;
    QPointer<PropertyItem> m_lastItem;
    bool m_editBusy = false;
    bool m_recheckAfterStore = false;
};
