// Row settings of the property grid: check marks (only the installer's changes are reported),
// several selected rows, colours, bold, length limit, row removal and the description pane.
#include "platform/ui/PropertiesList.h"
#include "platform/ui/PropertyItemModel.h"
#include "platform/ui/PropertyView.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Drives a PropertiesList through its item model and view to check row settings. Each slot builds
// its own list, adds rows with addItem and reads back what the model reports for the check-state,
// background, font and foreground roles, what the view's selection model holds, and what the
// editor and description pane show. A change made on the row object must show in the model without
// emitting itemCheck; only a setData call on the model emits it.
class TstPropertyRows : public QObject
{
    Q_OBJECT

private slots:
    void checkMarks()
    {
        PropertiesList list;
        auto a = list.addItem(QStringLiteral("A"), QStringLiteral("a"), PropertyKind::Text);
        auto h = list.addItem(QString(), QStringLiteral("h"), PropertyKind::Heading);
        QSignalSpy spy(&list, &PropertiesList::itemCheck);
        PropertyItemModel *m = list.model();
        // Before setCheckBoxes(true) the check role carries no value at all, not even Unchecked.
        QVERIFY(!m->data(m->index(0, 0), Qt::CheckStateRole).isValid());
        list.setCheckBoxes(true);
        QCOMPARE(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!m->data(m->index(1, 0), Qt::CheckStateRole).isValid()); // headings have none
        QVERIFY(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
        a->setChecked(true); // set by a page: no event
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole)); // the installer
        QCOMPARE(spy.count(), 1);
        // Argument 1 of the itemCheck emission is the new state as an int; 0 is Qt::Unchecked.
        QCOMPARE(spy.at(0).at(1).toInt(), 0);
        QVERIFY(!a->checked());
        // Setting the state the row already has returns false and emits nothing, so the count
        // stays at 1.
        QVERIFY(!m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole)); // no change
        QCOMPARE(spy.count(), 1);
        // A heading row accepts no check state at all.
        QVERIFY(!m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
        Q_UNUSED(h);
    }

    void severalSelectedRows()
    {
        PropertiesList list;
        list.setMultiSelect(true);
        auto a = list.addItem(QStringLiteral("A"), QStringLiteral("a"), PropertyKind::Text);
        auto b = list.addItem(QStringLiteral("B"), QStringLiteral("b"), PropertyKind::Text);
        auto c = std::make_shared<PropertyItem>(QStringLiteral("C"), QStringLiteral("c"), PropertyKind::Text);
        c->setSelected(true);
        // The selection set on c before it joined the list must reach the view as row 2 being
        // selected.
        list.addItem(c); // selected before it was shown
        a->setSelected(true);
        QItemSelectionModel *sel = list.view()->selectionModel();
        QVERIFY(sel->isRowSelected(0, QModelIndex()));
        QVERIFY(!sel->isRowSelected(1, QModelIndex()));
        QVERIFY(sel->isRowSelected(2, QModelIndex()));
        auto selected = list.selectedItems();
        QCOMPARE(int(selected.size()), 2);
        // A was selected after C yet comes first, so selectedItems follows row order, not the
        // order of selection.
        QCOMPARE(selected.front()->key(), QStringLiteral("A"));
        // The view's selection reaches the rows.
        sel->select(list.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(b->selected());
        // Clearing the view's selection must reach every row object, including c, which was added
        // already selected.
        sel->clearSelection();
        QVERIFY(!a->selected() && !b->selected() && !c->selected());
        list.removeItem(1);
        QCOMPARE(list.itemCount(), 2);
        // Removing row 1 (b) moves c up from row 2 to row 1.
        QCOMPARE(list.rowOf(c.get()), 1);
        list.removeItem(7); // nothing there
        QCOMPARE(list.itemCount(), 2);
    }

    void looks()
    {
        PropertiesList list;
        auto a = list.addItem(QStringLiteral("A"), QStringLiteral("a"), PropertyKind::Text);
        // 0xE0E0E0 is read back from column 1 as RGB 224, 224, 224.
        a->setBackColor(0xE0E0E0);
        a->setBold(true);
        a->setMaxLength(60);
        PropertyItemModel *m = list.model();
        QCOMPARE(m->data(m->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(224, 224, 224));
        QVERIFY(m->data(m->index(0, 0), Qt::FontRole).value<QFont>().bold());
        a->setEnabled(false);
        // A disabled row reports a grey foreground of 128, 128, 128 in column 0.
        QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
        a->setEnabled(true);
        // The window is shown and exposed first, because the editor is looked for among the view's
        // children once it opens.
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.openEditor(a.get());
        auto *editor = list.view()->findChild<QLineEdit *>(QStringLiteral("textEditor"));
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 60);
        // The description pane is visible without any call to setDescriptionVisible.
        QVERIFY(list.descriptionVisible());
        list.setDescriptionVisible(false);
        QVERIFY(!list.descriptionVisible());
    }
};

QTEST_MAIN(TstPropertyRows)
#include "tst_propertyrows.moc"
