#pragma once

#include "platform/ui/PropertyItem.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertyTool.h"

#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QModelIndex;
class QTabBar;
class QToolBar;
class PropertyItemDelegate;
class PropertyItemModel;
class PropertyView;

// The property grid: rows of caption and value with a description pane below, optional page
// tabs above and a tool bar of its own.
//
// The edit contract the pages build on (afterEdit):
// - the event comes once the in-place editor is closed, so the handler may open modal dialogs;
// - during the event the row still holds its old value;
// - the handler may replace the new value (through the pointer) or set *cancel: a cancelled
//   edit leaves the row at its old value, otherwise the row takes the (replaced) value;
// - a list choice commits as soon as it is made; an unchanged value raises no event;
// - once the row holds the accepted value, editStored follows (checks that read the row's value
//   belong there).
// Every event is delivered synchronously on the grid's thread; connect with a direct connection.
class PropertiesList : public QWidget
{
    Q_OBJECT
public:
    using ImageLookup = std::function<QPixmap(const QString &key)>;

    explicit PropertiesList(QWidget *parent = nullptr);
    ~PropertiesList() override;

    // Pictures of rows, list entries and tools by key.
    void setImageLookup(ImageLookup lookup);

    // Bulk update: nothing is redrawn until the outermost endUpdate. The rows added meanwhile
    // reach the model together at that end (every member below that reads the rows sees them
    // at once; model() and view() only from the end).
    void beginUpdate();
    void endUpdate();

    // ---- Rows -----------------------------------------------------------------------------------
    // Makes a row and shows it; the caller keeps the row as long as it likes.
    std::shared_ptr<PropertyItem> addItem(const QString &key, const QString &caption, PropertyKind kind);
    // Shows a row made elsewhere (a header goes first).
    void addItem(const std::shared_ptr<PropertyItem> &item);
    // Removes every row from the grid (the rows themselves live on with their owners).
    void clear();
    int itemCount() const;
    std::shared_ptr<PropertyItem> itemAt(int row) const;
    // The first row with the key, none when absent.
    std::shared_ptr<PropertyItem> item(const QString &key) const;
    PropertyItem *selectedItem() const;
    void selectItem(const PropertyItem *item);
    // Removes the row at a position (0 = the first row).
    void removeItem(int row);
    int rowOf(const PropertyItem *item) const;

    // Several selected rows at once: the view's selection and the rows' own selected state
    // follow each other.
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    std::vector<std::shared_ptr<PropertyItem>> selectedItems() const;

    // A check box before the caption of every row with a value; itemCheck reports the
    // installer's changes of a mark (never those made through PropertyItem::setChecked).
    void setCheckBoxes(bool on);
    bool checkBoxes() const;

    void setDescriptionVisible(bool visible);
    bool descriptionVisible() const;

    // Stores a value into a row as an edit of the installer would (the after-edit contract
    // above); list rows take the entry's position. What the in-place editors call.
    void editItem(PropertyItem *item, const QVariant &value, const QVariant &extra = QVariant());
    // Opens the in-place editor of a row's value.
    void openEditor(const PropertyItem *item);

    // The colour (old colour number) in which the selected row's text is drawn.
    void setSelectionForeColor(qint32 bgr);
    qint32 selectionForeColor() const { return m_selectionForeColor; }

    // Shows the column headings above the rows (a grid used as a two-column list), the caption
    // column `captionWidth` pixels wide.
    void setColumnHeadings(const QString &caption, const QString &value, int captionWidth);

    // ---- Page tabs -------------------------------------------------------------------------------
    PropertyPage *addPage(const QString &key, const QString &caption);
    void clearPages();
    int pageCount() const { return int(m_pages.size()); }
    PropertyPage *page(const QString &key) const;
    PropertyPage *currentPage() const;
    // Selects a tab without raising pageChange.
    void setCurrentPage(const QString &key);
    // Selects a tab as the installer would (raises pageChange).
    void clickPage(const QString &key);
    void setPagesVisible(bool visible);
    bool pagesVisible() const;

    // ---- Tool bar --------------------------------------------------------------------------------
    PropertyTool *addTool(const QString &key, const QString &image, const QString &text);
    void clearTools();
    PropertyTool *tool(const QString &key) const;
    int toolCount() const { return int(m_tools.size()); }
    // Clicks a tool as the installer would (nothing when it is disabled).
    void clickTool(const QString &key);
    void setToolbarVisible(bool visible);
    bool toolbarVisible() const;

    // ---- Description pane ------------------------------------------------------------------------
    QString descriptionTitle() const;
    QString descriptionText() const;
    // From the top of the description pane to the lower edge of the grid, in pixels.
    int descriptionHeight() const;

    PropertyItemModel *model() const { return m_model; }
    PropertyView *view() const { return m_view; }

signals:
    void itemClick(PropertyItem *item);
    void itemActivate(PropertyItem *item);
    void itemCheck(PropertyItem *item, qint32 value);
    void itemMouseEnter(PropertyItem *item);
    void itemMouseLeave(PropertyItem *item);
    void customEdit(PropertyItem *item);
    void afterEdit(PropertyItem *item, QVariant *newValue, const QVariant &extra, bool *cancel);
    void editStored(PropertyItem *item);
    void pageChange(PropertyPage *page);
    void toolClick(PropertyTool *tool);

private:
    void requestEdit(PropertyItem *item, const QVariant &value, const QVariant &extra);
    void commit(const std::shared_ptr<PropertyItem> &item, const QVariant &value, const QVariant &extra);
    void flushPendingEdit();
    void showDescription(const PropertyItem *item);
    void pointerOver(PropertyItem *item);
    void syncTool(PropertyTool *tool);
    void pageTabChanged(int index);

    PropertyItemModel *m_model = nullptr;
    PropertyItemDelegate *m_delegate = nullptr;
    PropertyView *m_view = nullptr;
    QTabBar *m_tabs = nullptr;
    QToolBar *m_toolbar = nullptr;
    QLabel *m_descTitle = nullptr;
    QLabel *m_descText = nullptr;
    void syncSelectionToRows();
    void syncRowToSelection(PropertyItem *item);
    // Puts the rows added during a bulk update into the model.
    void showWaitingRows() const;

    QWidget *m_descPane = nullptr;
    bool m_multiSelect = false;
    bool m_syncingSelection = false;
    int m_updateDepth = 0;
    qint32 m_selectionForeColor = 0xFFFFFF;
    bool m_silentPageChange = false;
    QPointer<PropertyItem> m_pointerItem;
    std::vector<std::unique_ptr<PropertyPage>> m_pages;
    std::vector<std::unique_ptr<PropertyTool>> m_tools;

    struct PendingEdit
    {
        std::shared_ptr<PropertyItem> item;
        QVariant value;
        QVariant extra;
    };
    std::vector<PendingEdit> m_pending;
    // Rows added during a bulk update, in order, not yet in the model: inserted one by one,
    // every insert would move every heading span the view already holds.
    mutable std::vector<std::shared_ptr<PropertyItem>> m_waitingRows;
};
