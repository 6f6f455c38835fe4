/*
 * Builds a property grid: optional page tabs and a tool bar above a PropertyView over a
 * PropertyItemModel, with a description pane that shows the current row. Rows added inside
 * beginUpdate/endUpdate wait in m_waitingRows until the outermost endUpdate, and every reading
 * method flushes that queue first. Edits from the model go through requestEdit, wait while an
 * editor is open, and are reported through afterEdit, which may change or cancel them. In
 * multi-select mode the rows' selected flags and the view's selection mirror each other behind
 * m_syncingSelection, and page changes made by code stay silent through m_silentPageChange.
 */
#include "platform/ui/PropertiesList.h"

#include "platform/ui/PropertyItemDelegate.h"
#include "platform/ui/PropertyItemModel.h"
#include "platform/ui/PropertyView.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

PropertiesList::PropertiesList(QWidget *parent) : QWidget(parent)
{
    m_model = new PropertyItemModel(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("pageTabs"));
    m_tabs->setDrawBase(false);
    // The tab bar and tool bar stay hidden until setPagesVisible or setToolbarVisible shows them,
    // so a grid without pages or tools takes no room for them.
    m_tabs->hide();
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("gridTools"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->hide();

    m_view = new PropertyView(this);
    m_view->setModel(m_model);
    m_delegate = new PropertyItemDelegate(m_model, this);
    m_view->setItemDelegate(m_delegate);

    auto *pane = new QWidget(this);
    m_descPane = pane;
    pane->setObjectName(QStringLiteral("descriptionPane"));
    pane->setAutoFillBackground(true);
    pane->setMinimumHeight(56);
    m_descTitle = new QLabel(pane);
    m_descTitle->setObjectName(QStringLiteral("descriptionTitle"));
    QFont bold = m_descTitle->font();
    bold.setBold(true);
    m_descTitle->setFont(bold);
    m_descText = new QLabel(pane);
    m_descText->setObjectName(QStringLiteral("descriptionText"));
    m_descText->setWordWrap(true);
    m_descText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(4, 2, 4, 2);
    paneLayout->addWidget(m_descTitle);
    paneLayout->addWidget(m_descText, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_view, 1);
    layout->addWidget(pane);

    connect(m_model, &PropertyItemModel::editRequested, this, &PropertiesList::requestEdit);
    // Edits asked for while an editor is open wait in m_pending; closing the editor reports them.
    connect(m_view, &PropertyView::editorClosed, this, &PropertiesList::flushPendingEdit);
    connect(m_delegate, &PropertyItemDelegate::customEditRequested, this, &PropertiesList::customEdit);
    // A click on a row shows its description and reports it; an index with no item does neither.
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (PropertyItem *item = m_model->itemAt(index)) {
            showDescription(item);
            emit itemClick(item);
        }
    });
    connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (PropertyItem *item = m_model->itemAt(index))
            emit itemActivate(item);
    });
    connect(m_view, &QAbstractItemView::entered, this,
            [this](const QModelIndex &index) { pointerOver(m_model->itemAt(index)); });
    connect(m_view, &PropertyView::pointerLeft, this, [this] { pointerOver(nullptr); });
    // Following the current row keeps the description right when the row is moved by keyboard as
    // well as by click.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showDescription(m_model->itemAt(current)); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Spans are tied to row numbers, so after a reset they would cover the wrong rows; the
        // pane is emptied because its row may be gone.
        m_view->clearSpans();
        showDescription(nullptr);
    });
    // Heading rows carry no value: their caption runs across both columns.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    if (m_model->at(row)->isHeading())
                        m_view->setSpan(row, 0, 1, PropertyItemModel::ColumnCount);
                }
            });
    connect(m_tabs, &QTabBar::currentChanged, this, &PropertiesList::pageTabChanged);
    connect(m_model, &PropertyItemModel::checkToggled, this,
            [this](PropertyItem *item) { emit itemCheck(item, item->checked() ? 1 : 0); });
    // These two connections mirror selection both ways: a row's flag to the view, and the view's
    // selection to every row's flag.
    connect(m_model, &PropertyItemModel::itemSelectionChanged, this, &PropertiesList::syncRowToSelection);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PropertiesList::syncSelectionToRows);
    setSelectionForeColor(m_selectionForeColor);
}

PropertiesList::~PropertiesList()
{
    // The children outlive this part of the object while they are torn down: none of their
    // signals may reach it any more.
    m_view->selectionModel()->disconnect(this);
    m_view->disconnect(this);
    m_model->disconnect(this);
    m_delegate->disconnect(this);
    m_tabs->disconnect(this);
}

void PropertiesList::setImageLookup(ImageLookup lookup)
{
    m_model->setImageLookup(std::move(lookup));
}

void PropertiesList::beginUpdate()
{
    // Only the outermost call stops painting; beginUpdate twice and then endUpdate once leaves
    // painting off.
    if (m_updateDepth++ == 0)
        m_view->setUpdatesEnabled(false);
}

void PropertiesList::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored, so the depth never drops below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        // Rows queued during the batch are added before painting resumes, and the viewport is then
        // redrawn once.
        showWaitingRows();
        m_view->setUpdatesEnabled(true);
        m_view->viewport()->update();
    }
}

// ---- Rows -------------------------------------------------------------------------------------

std::shared_ptr<PropertyItem> PropertiesList::addItem(const QString &key, const QString &caption,
                                                      PropertyKind kind)
{
    auto item = std::make_shared<PropertyItem>(key, caption, kind);
    addItem(item);
    return item;
}

void PropertiesList::addItem(const std::shared_ptr<PropertyItem> &item)
{
    if (!item)
        return;
    // Outside a batch the row is shown at once; inside one it waits for the outermost endUpdate.
    m_waitingRows.push_back(item);
    if (m_updateDepth == 0)
        showWaitingRows();
}

void PropertiesList::showWaitingRows() const
{
    if (m_waitingRows.empty())
        return;
    std::vector<std::shared_ptr<PropertyItem>> rows;
    // Swapping empties the queue before the model is touched, so a call back into this method
    // while rows are being added finds nothing to add twice.
    rows.swap(m_waitingRows);
    m_model->add(rows);
    // A row selected before it was shown is selected in the view too. Reading the rows is no
    // change of the grid as the caller sees it, hence const.
    auto *self = const_cast<PropertiesList *>(this);
    for (const auto &row : rows) {
        if (row->selected())
            self->syncRowToSelection(row.get());
    }
}

void PropertiesList::clear()
{
    // An edit not yet reported belongs to a row that is going away: it goes with it (the reset
    // closes an open editor without storing it).
    m_pending.clear();
    // Rows still waiting are dropped as well, or the next read would add them to the emptied grid.
    m_waitingRows.clear();
    m_model->clear();
}

int PropertiesList::itemCount() const
{
    // Each reader flushes the queue first, so counts and rows include rows added inside a batch
    // that has not yet ended.
    showWaitingRows();
    return m_model->count();
}

std::shared_ptr<PropertyItem> PropertiesList::itemAt(int row) const
{
    showWaitingRows();
    return m_model->at(row);
}

std::shared_ptr<PropertyItem> PropertiesList::item(const QString &key) const
{
    showWaitingRows();
    // Linear search by key: with duplicate keys the first row wins, and an unknown key gives
    // nullptr.
    for (int i = 0; i < m_model->count(); ++i) {
        if (m_model->at(i)->key() == key)
            return m_model->at(i);
    }
    return nullptr;
}

PropertyItem *PropertiesList::selectedItem() const
{
    // Goes by the view's current index, not the multi-selection; selectedItems reads the rows'
    // selected flags instead.
    return m_model->itemAt(m_view->currentIndex());
}

void PropertiesList::selectItem(const PropertyItem *item)
{
    showWaitingRows();
    const int row = m_model->rowOf(item);
    // An item not in the grid has row -1 and changes nothing; otherwise its value column becomes
    // current.
    if (row >= 0)
        m_view->setCurrentIndex(m_model->index(row, PropertyItemModel::ValueColumn));
}

void PropertiesList::removeItem(int row)
{
    showWaitingRows();
    m_model->removeAt(row);
}

int PropertiesList::rowOf(const PropertyItem *item) const
{
    showWaitingRows();
    return m_model->rowOf(item);
}

void PropertiesList::setMultiSelect(bool on)
{
    m_multiSelect = on;
    // Extended selection allows Ctrl and Shift ranges; the two sync methods do nothing unless this
    // is on.
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<std::shared_ptr<PropertyItem>> PropertiesList::selectedItems() const
{
    showWaitingRows();
    std::vector<std::shared_ptr<PropertyItem>> out;
    for (int i = 0; i < m_model->count(); ++i)
        if (m_model->at(i)->selected())
            out.push_back(m_model->at(i));
    return out;
}

void PropertiesList::syncSelectionToRows()
{
    // The guard flag stops the two sync methods from re-entering each other while one of them is
    // changing the other side.
    if (!m_multiSelect || m_syncingSelection)
        return;
    m_syncingSelection = true;
    const QItemSelectionModel *sel = m_view->selectionModel();
    for (int i = 0; i < m_model->count(); ++i)
        m_model->at(i)->setSelected(sel->isRowSelected(i, QModelIndex()));
    m_syncingSelection = false;
}

void PropertiesList::syncRowToSelection(PropertyItem *item)
{
    if (!m_multiSelect || m_syncingSelection)
        return;
    const int row = m_model->rowOf(item);
    if (row < 0)
        return;
    m_syncingSelection = true;
    m_view->selectionModel()->select(
        m_model->index(row, 0),
        (item->selected() ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
            QItemSelectionModel::Rows);
    m_syncingSelection = false;
}

void PropertiesList::setCheckBoxes(bool on)
{
    m_model->setCheckBoxes(on);
}

bool PropertiesList::checkBoxes() const
{
    return m_model->checkBoxes();
}

void PropertiesList::setDescriptionVisible(bool visible)
{
    m_descPane->setVisible(visible);
}

bool PropertiesList::descriptionVisible() const
{
    // isHidden reflects setDescriptionVisible even while the widget itself is not yet shown, which
    // isVisible would not.
    return !m_descPane->isHidden();
}

void PropertiesList::editItem(PropertyItem *item, const QVariant &value, const QVariant &extra)
{
    showWaitingRows();
    const int row = m_model->rowOf(item);
    if (row < 0)
        return;
    // List rows are stored through the model's setData and ignore extra; other kinds reach
    // requestEdit only when editable, and a row not in the grid is ignored.
    if (item->kind() == PropertyKind::List) {
        m_model->setData(m_model->index(row, PropertyItemModel::ValueColumn), value);
        return;
    }
    if (item->isEditable())
        requestEdit(item, value, extra);
}

void PropertiesList::openEditor(const PropertyItem *item)
{
    showWaitingRows();
    const int row = m_model->rowOf(item);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, PropertyItemModel::ValueColumn);
    m_view->setCurrentIndex(index);
    m_view->edit(index);
}

void PropertiesList::requestEdit(PropertyItem *item, const QVariant &value, const QVariant &extra)
{
    std::shared_ptr<PropertyItem> shared = m_model->shared(item);
    // An item the model does not hold gets no shared pointer, and its edit is dropped.
    if (!shared)
        return;
    if (m_view->isEditing()) {
        // Reported once the editor has closed, so the page may open dialogs of its own.
        m_pending.push_back(PendingEdit{shared, value, extra});
        return;
    }
    commit(shared, value, extra);
}

void PropertiesList::flushPendingEdit()
{
    std::vector<PendingEdit> pending;
    // Swapping first leaves m_pending empty and untouched by any edit queued while these commits
    // run.
    pending.swap(m_pending);
    for (const PendingEdit &e : pending)
        commit(e.item, e.value, e.extra);
}

// Nothing is reported when the value is unchanged: equal as variants or, for kinds other than
// List, equal as text, so 5 against "5" is skipped; a List row must match as a variant.
void PropertiesList::commit(const std::shared_ptr<PropertyItem> &item, const QVariant &value,
                            const QVariant &extra)
{
    // The shared pointer keeps the row alive even when the handler redraws the grid.
    if (value == item->value() ||
        (value.toString() == item->value().toString() && item->kind() != PropertyKind::List))
        return;
    QVariant newValue = value;
    bool cancel = false;
    // Handlers may replace newValue or set cancel; the stored value is whatever newValue holds
    // afterwards.
    emit afterEdit(item.get(), &newValue, extra, &cancel);
    if (cancel) {
        emit item->changed(); // shows the old value again
        return;
    }
    item->setValue(newValue);
    emit editStored(item.get());
}

void PropertiesList::setSelectionForeColor(qint32 bgr)
{
    m_selectionForeColor = bgr;
    QPalette p = m_view->palette();
    // The colour arrives as a BGR integer, and colorFromBgr converts it for the highlighted text
    // role.
    p.setColor(QPalette::HighlightedText, colorFromBgr(bgr));
    m_view->setPalette(p);
}

void PropertiesList::showDescription(const PropertyItem *item)
{
    m_descTitle->setText(item ? item->caption() : QString());
    m_descText->setText(item ? item->description() : QString());
}

void PropertiesList::pointerOver(PropertyItem *item)
{
    // Pointing at the same row again, as when moving between its two cells, emits nothing;
    // otherwise the old row's leave comes before the new row's enter.
    if (item == m_pointerItem.data())
        return;
    if (PropertyItem *left = m_pointerItem.data())
        emit itemMouseLeave(left);
    m_pointerItem = item;
    if (item)
        emit itemMouseEnter(item);
}

void PropertiesList::setColumnHeadings(const QString &caption, const QString &value, int captionWidth)
{
    m_model->setHeadings(caption, value);
    m_view->horizontalHeader()->show();
    m_view->horizontalHeader()->resizeSection(PropertyItemModel::CaptionColumn, captionWidth);
}

// ---- Page tabs ---------------------------------------------------------------------------------

PropertyPage *PropertiesList::addPage(const QString &key, const QString &caption)
{
    m_pages.push_back(std::make_unique<PropertyPage>(key, caption));
    // QTabBar makes the first added tab current and emits currentChanged; the flag keeps that from
    // reaching pageChange.
    m_silentPageChange = true;
    m_tabs->addTab(caption);
    m_silentPageChange = false;
    return m_pages.back().get();
}

void PropertiesList::clearPages()
{
    m_silentPageChange = true;
    // Tabs go before pages, silently, so no tab index is left pointing into an emptied page list.
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_silentPageChange = false;
    m_pages.clear();
}

PropertyPage *PropertiesList::page(const QString &key) const
{
    for (const auto &p : m_pages) {
        if (p->key() == key)
            return p.get();
    }
    return nullptr;
}

PropertyPage *PropertiesList::currentPage() const
{
    const int i = m_tabs->currentIndex();
    return i >= 0 && i < pageCount() ? m_pages.at(size_t(i)).get() : nullptr;
}

void PropertiesList::setCurrentPage(const QString &key)
{
    for (int i = 0; i < pageCount(); ++i) {
        if (m_pages.at(size_t(i))->key() == key) {
            // A page chosen by code is selected without a pageChange; clickPage is the form that
            // reports it.
            m_silentPageChange = true;
            m_tabs->setCurrentIndex(i);
            m_silentPageChange = false;
            return;
        }
    }
}

void PropertiesList::clickPage(const QString &key)
{
    for (int i = 0; i < pageCount(); ++i) {
        // Unlike setCurrentPage this is not silenced, so it reports pageChange as a click would,
        // but only when the tab actually changes, since QTabBar emits nothing for the index
        // already current.
        if (m_pages.at(size_t(i))->key() == key)
            m_tabs->setCurrentIndex(i);
    }
}

void PropertiesList::pageTabChanged(int index)
{
    // Silenced changes and indexes without a page, such as -1 when the last tab goes, emit
    // nothing.
    if (m_silentPageChange || index < 0 || index >= pageCount())
        return;
    emit pageChange(m_pages.at(size_t(index)).get());
}

void PropertiesList::setPagesVisible(bool visible)
{
    m_tabs->setVisible(visible);
}

bool PropertiesList::pagesVisible() const
{
    return !m_tabs->isHidden();
}

// ---- Tool bar ----------------------------------------------------------------------------------

PropertyTool *PropertiesList::addTool(const QString &key, const QString &image, const QString &text)
{
    m_tools.push_back(std::make_unique<PropertyTool>(key, image, text));
    PropertyTool *t = m_tools.back().get();
    // The action's object name is the tool key, which clickTool uses to find it; the icon comes
    // from the model's image lookup.
    QAction *action = m_toolbar->addAction(QIcon(m_model->image(image)), text);
    action->setObjectName(key);
    connect(action, &QAction::triggered, this, [this, t] {
        // The tool's own enabled flag is checked again, so a trigger is dropped while the tool is
        // disabled.
        if (t->enabled())
            emit toolClick(t);
    });
    connect(t, &PropertyTool::changed, this, [this, t] { syncTool(t); });
    return t;
}

void PropertiesList::syncTool(PropertyTool *tool)
{
    // Tool i is matched to action i: addTool appends to both lists and clearTools empties both,
    // keeping them in step.
    for (size_t i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].get() == tool)
            m_toolbar->actions().at(qsizetype(i))->setEnabled(tool->enabled());
    }
}

void PropertiesList::clearTools()
{
    m_toolbar->clear();
    m_tools.clear();
}

PropertyTool *PropertiesList::tool(const QString &key) const
{
    for (const auto &t : m_tools) {
        if (t->key() == key)
            return t.get();
    }
    return nullptr;
}

void PropertiesList::clickTool(const QString &key)
{
    for (QAction *a : m_toolbar->actions()) {
        // Only an enabled action is triggered; a key shared by several tools clicks each of them.
        if (a->objectName() == key && a->isEnabled())
            a->trigger();
    }
}

void PropertiesList::setToolbarVisible(bool visible)
{
    m_toolbar->setVisible(visible);
}

bool PropertiesList::toolbarVisible() const
{
    return !m_toolbar->isHidden();
}

QString PropertiesList::descriptionTitle() const
{
    return m_descTitle->text();
}

QString PropertiesList::descriptionText() const
{
    return m_descText->text();
}

int PropertiesList::descriptionHeight() const
{
    const QWidget *pane = m_descTitle->parentWidget();
    // Measures from the pane's top, in this widget's coordinates, down to this widget's bottom: a
    // 300-pixel widget with the pane at y 240 gives 60.
    return height() - pane->mapTo(this, QPoint(0, 0)).y();
}
