/*
 * Drives a PropertiesList through its model, view and signals under QTest. Most tests build a
 * Fixture with one row of each kind, and they rely on the row order it gives: header 0, heading 1,
 * section 2, text 3, list 4, custom 5, read-only 6. Edits go through the real in-place editors,
 * opened by openEditor and driven by key clicks, or straight through editItem. The afterEdit
 * handler sees the old value and may replace or cancel the offered one. The bulk-update tests
 * count rowsInserted, while QAbstractItemModelTester checks the model's consistency.
 */
#include "platform/ui/PropertiesList.h"
#include "platform/ui/PropertyItemModel.h"
#include "platform/ui/PropertyView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// A grid on screen with one row of each kind.
struct Fixture
{
    // Held by value, so each test's grid goes away when that test's fixture does.
    PropertiesList grid;
    // The rows as added; tests keep them to compare with what signals carry and to change rows
    // directly.
    std::shared_ptr<PropertyItem> header, heading, section, text, list, custom, readOnly;

    Fixture()
    {
        // Sized before show so the window is exposed at a known size; the pointer tests take
        // points inside rows 3 to 6.
        grid.resize(500, 400);
        // Added first here, though the grid puts headers first whatever the order.
        header = grid.addItem(QStringLiteral("head"), QStringLiteral("Page"), PropertyKind::Header);
        heading = grid.addItem(QStringLiteral("group"), QStringLiteral("Group"), PropertyKind::Heading);
        section = grid.addItem(QStringLiteral("section"), QStringLiteral("Section"), PropertyKind::Section);
        text = grid.addItem(QStringLiteral("name"), QStringLiteral("Name"), PropertyKind::Text);
        text->setValue(QStringLiteral("old"));
        list = grid.addItem(QStringLiteral("zone"), QStringLiteral("Zone"), PropertyKind::List);
        // Each entry gives a caption and a value (11, 12, 13), with the third member empty; the
        // row's value is an entry value, so setValue(12) makes the row show "GMT 0".
        list->setEntries({{QStringLiteral("GMT -1"), 11, QString()},
                          {QStringLiteral("GMT 0"), 12, QString()},
                          {QStringLiteral("GMT +1"), 13, QString()}});
        list->setValue(12);
        custom = grid.addItem(QStringLiteral("addr"), QStringLiteral("Address"), PropertyKind::Custom);
        custom->setValue(QStringLiteral("21"));
        readOnly = grid.addItem(QStringLiteral("fw"), QStringLiteral("Firmware"), PropertyKind::Text);
        // Read-only still shows its value: rowKinds expects "1.2.3" with no edit flag.
        readOnly->setReadOnly(true);
        readOnly->setValue(QStringLiteral("1.2.3"));
        grid.show();
        // A failing QVERIFY here only returns from the constructor; the failure is recorded and
        // the test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }

    // Goes through the grid's key lookup, so the tests check that lookup and not just the
    // fixture's pointers.
    std::shared_ptr<PropertyItem> byKey(const QString &key) const { return grid.item(key); }

    QWidget *openEditor(const std::shared_ptr<PropertyItem> &item)
    {
        // The widget with focus afterwards is taken as the editor; for a row with no editor, focus
        // stays where it was.
        grid.openEditor(item.get());
        return QApplication::focusWidget();
    }
};

} // namespace

// Each private slot is one test; a slot with a _data partner runs once per data row.
class TestPropertiesList : public QObject
{
    Q_OBJECT
private slots:
    // The model keeps Qt's rules through adding, changing, clearing and refilling.
    void modelKeepsTheRules()
    {
        // Never shown: only the model's rules are checked here.
        PropertiesList grid;
        // In QtTest mode any broken model rule fails this test at the point where the model breaks
        // it.
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two rounds, so that clearing a filled grid and filling it again is checked as well.
        for (int round = 0; round < 2; ++round) {
            grid.beginUpdate();
            grid.clear();
            auto text = grid.addItem(QStringLiteral("a"), QStringLiteral("A"), PropertyKind::Text);
            grid.addItem(QStringLiteral("h"), QStringLiteral("Header"), PropertyKind::Header);
            auto list = grid.addItem(QStringLiteral("l"), QStringLiteral("L"), PropertyKind::List);
            list->addEntry(QStringLiteral("one"), 1);
            grid.endUpdate();
            // These changes come after endUpdate and reach the model through the rows themselves.
            text->setValue(QStringLiteral("x"));
            // A colour given as an integer; rowsOutliveTheView shows that 255 is drawn red.
            text->setForeColor(255);
            list->setValue(1);
            // Three rows, with the header first even though it was added second.
            QCOMPARE(grid.itemCount(), 3);
            QCOMPARE(grid.itemAt(0)->key(), QStringLiteral("h")); // a header goes first
        }
        // A clear outside any bulk update must also leave the model empty and consistent.
        grid.clear();
        QCOMPARE(grid.itemCount(), 0);
    }

    void rowKinds_data()
    {
        // For each row: whether the value cell can be edited, the editor's class, the value
        // column's text and whether the caption is bold.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("editor"); // class of the in-place editor, "" for none
        QTest::addColumn<QString>("shown");  // the value column's text
        QTest::addColumn<bool>("bold");
        QTest::newRow("page header") << "head" << false << ""
                                     << "" << true;
        QTest::newRow("group heading") << "group" << false << ""
                                       << "" << true;
        QTest::newRow("section heading") << "section" << false << ""
                                         << "" << false;
        QTest::newRow("text") << "name" << true << "QLineEdit"
                              << "old" << false;
        QTest::newRow("list") << "zone" << true << "QComboBox"
                              << "GMT 0" << false;
        // The custom row's editor is a plain QWidget; customEditButton finds the tool button that
        // sits inside it.
        QTest::newRow("custom") << "addr" << true << "QWidget"
                                << "21" << false;
        // Read-only shows its value like a text row but takes no edit.
        QTest::newRow("read-only") << "fw" << false << ""
                                   << "1.2.3" << false;
    }
    void rowKinds()
    {
        QFETCH(QString, key);
        QFETCH(bool, editable);
        QFETCH(QString, editor);
        QFETCH(QString, shown);
        QFETCH(bool, bold);
        Fixture fx;
        auto item = fx.byKey(key);
        QVERIFY(item);
        // The model's index for the row, with the value in column ValueColumn.
        const int row = fx.grid.model()->rowOf(item.get());
        const QModelIndex value = fx.grid.model()->index(row, PropertyItemModel::ValueColumn);
        QCOMPARE(bool(value.flags() & Qt::ItemIsEditable), editable);
        QCOMPARE(value.data().toString(), shown);
        // Boldness is read from the caption column, column 0.
        QCOMPARE(fx.grid.model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold(), bold);
        // Rows for which isHeading() holds span both columns from column 0; all others take one
        // cell each.
        QCOMPARE(fx.grid.view()->columnSpan(row, 0), item->isHeading() ? 2 : 1);
        QWidget *before = QApplication::focusWidget();
        QWidget *opened = fx.openEditor(item);
        // For a row with no editor, the view must not enter the editing state and focus must not
        // move.
        if (editor.isEmpty()) {
            QVERIFY(!fx.grid.view()->isEditing());
            QCOMPARE(opened, before);
        } else {
            QVERIFY(fx.grid.view()->isEditing());
            QVERIFY(opened);
            // The focused widget may sit inside the editor, so walk up to the widget placed
            // directly on the viewport and compare that widget's class.
            QWidget *w = opened;
            while (w && w->parentWidget() != fx.grid.view()->viewport())
                w = w->parentWidget();
            QVERIFY(w);
            // className gives the most-derived class with its own meta-object, so the match is
            // exact.
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), editor);
        }
        // A disabled row of any kind takes no edit.
        item->setEnabled(false);
        // The index was taken before the change, but flags() asks the model again, so it reports
        // the row as it is now.
        QVERIFY(!(value.flags() & Qt::ItemIsEditable));
        QVERIFY(!(value.flags() & Qt::ItemIsEnabled));
    }

    // What a page sees and decides during the after-edit event, through the real editors.
    void afterEditContract_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");  // text typed, or "down" for the next list entry
        QTest::addColumn<QString>("action"); // accept, replace, cancel
        QTest::addColumn<QVariant>("oldValue");
        QTest::addColumn<QVariant>("offered");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QVariant>("kept");
        QTest::addColumn<QString>("shown");
        // Text rows: the handler sees "old" and is offered the typed text; replace stores its
        // "NEW" in place of " new ", and cancel leaves "old".
        QTest::newRow("text accepted")
            << "name"
            << "new"
            << "accept" << QVariant("old") << QVariant("new") << QVariant() << QVariant("new") << "new";
        QTest::newRow("text replaced")
            << "name"
            << " new "
            << "replace" << QVariant("old") << QVariant(" new ") << QVariant() << QVariant("NEW") << "NEW";
        QTest::newRow("text cancelled")
            << "name"
            << "bad"
            << "cancel" << QVariant("old") << QVariant("bad") << QVariant() << QVariant("old") << "old";
        // List rows: one Down key moves from 12 to 13, and extra is 2, the chosen entry's position
        // counting from 0; replace stores 11, shown as "GMT -1".
        QTest::newRow("list choice commits")
            << "zone"
            << "down"
            << "accept" << QVariant(12) << QVariant(13) << QVariant(2) << QVariant(13) << "GMT +1";
        QTest::newRow("list cancelled")
            << "zone"
            << "down"
            << "cancel" << QVariant(12) << QVariant(13) << QVariant(2) << QVariant(12) << "GMT 0";
        QTest::newRow("list replaced")
            << "zone"
            << "down"
            << "replace" << QVariant(12) << QVariant(13) << QVariant(2) << QVariant(11) << "GMT -1";
    }
    void afterEditContract()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QVariant, oldValue);
        QFETCH(QVariant, offered);
        QFETCH(QVariant, extra);
        QFETCH(QVariant, kept);
        QFETCH(QString, shown);
        Fixture fx;
        auto item = fx.byKey(key);
        // Filled in by the handler below; editorOpenDuringEvent starts true so the check that the
        // editor had closed passes only if the handler saw it closed.
        int events = 0;
        QVariant valueDuringEvent, offeredValue, extraValue;
        bool editorOpenDuringEvent = true;
        QObject::connect(&fx.grid, &PropertiesList::afterEdit,
                         [&](PropertyItem *edited, QVariant *newValue, const QVariant &x, bool *cancel) {
                             ++events;
                             QCOMPARE(edited, item.get());
                             // Read inside the event, this must still be the old value: nothing is
                             // stored before the handler decides.
                             valueDuringEvent = edited->value();
                             offeredValue = *newValue;
                             extraValue = x;
                             editorOpenDuringEvent = fx.grid.view()->isEditing();
                             // cancel keeps the old value; replace offers 11 for a list row and
                             // "NEW" for any other.
                             if (action == QLatin1String("cancel"))
                                 *cancel = true;
                             else if (action == QLatin1String("replace"))
                                 *newValue =
                                     item->kind() == PropertyKind::List ? QVariant(11) : QVariant("NEW");
                         });
        // editStored is expected only once a value has really been kept.
        QSignalSpy stored(&fx.grid, &PropertiesList::editStored);
        QWidget *editor = fx.openEditor(item);
        QVERIFY(editor);
        if (typed == QLatin1String("down")) {
            // A choice in the list is the whole edit: no Enter, no focus change.
            QTest::keyClick(editor, Qt::Key_Down);
        } else {
            auto *line = qobject_cast<QLineEdit *>(editor);
            QVERIFY(line);
            // Selecting all makes the typed text replace "old" instead of joining it.
            line->selectAll();
            QTest::keyClicks(line, typed);
            QCOMPARE(events, 0);                   // typing is not yet an edit
            QTest::keyClick(line, Qt::Key_Return); // the editor closes on its next turn
        }
        // QTRY waits, because the event comes only after the editor has closed on a later turn of
        // the event loop.
        QTRY_COMPARE(events, 1);
        QCOMPARE(valueDuringEvent, oldValue);
        QCOMPARE(offeredValue, offered);
        QCOMPARE(extraValue, extra);
        // The handler ran with no in-place editor open.
        QVERIFY(!editorOpenDuringEvent);
        QCOMPARE(item->value(), kept);
        // A cancelled edit stores nothing; an accepted or replaced one gives one editStored.
        QCOMPARE(stored.count(), action == QLatin1String("cancel") ? 0 : 1);
        // Column 1 is the value column, which shows the kept value.
        QCOMPARE(fx.grid.model()->index(fx.grid.model()->rowOf(item.get()), 1).data().toString(), shown);
    }

    // An unchanged value is no edit; a handler that redraws the grid keeps its row alive.
    void unchangedAndRedrawDuringEdit()
    {
        Fixture fx;
        int events = 0;
        QObject::connect(
            &fx.grid, &PropertiesList::afterEdit, [&](PropertyItem *, QVariant *, const QVariant &, bool *) {
                ++events;
                fx.grid.clear(); // the page draws itself anew
                fx.grid.addItem(QStringLiteral("head"), QStringLiteral("Page"), PropertyKind::Header);
            });
        // The same value as the one stored: no afterEdit.
        fx.grid.editItem(fx.text.get(), QStringLiteral("old"));
        QCOMPARE(events, 0);
        // The handler clears the grid during the edit, yet fx.text's shared pointer keeps the row
        // alive to take the value.
        fx.grid.editItem(fx.text.get(), QStringLiteral("fresh"));
        QCOMPARE(events, 1);
        QCOMPARE(fx.text->value(), QVariant("fresh")); // the row the page kept took the value
        // Only the header the handler added is left.
        QCOMPARE(fx.grid.itemCount(), 1);
    }

    // Rows outlive the grid's view of them: a page marks rows that are not on show.
    void rowsOutliveTheView()
    {
        Fixture fx;
        // This copy of the shared pointer keeps the row alive after clear.
        std::shared_ptr<PropertyItem> kept = fx.text;
        fx.grid.clear();
        // Changed while the row is in no grid at all.
        kept->setForeColor(255);
        kept->setErrorText(QStringLiteral("bad"));
        QCOMPARE(fx.grid.itemCount(), 0);
        // Adding an existing row shows the state it gathered while out of the grid.
        fx.grid.addItem(kept);
        const QModelIndex caption = fx.grid.model()->index(0, 0);
        // Row 0, caption column: foreColor 255 becomes red, and the error text becomes the
        // tooltip.
        QCOMPARE(caption.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(caption.data(Qt::ToolTipRole).toString(), QStringLiteral("bad"));
    }

    // The custom editor's button closes the editor before asking the page for its dialog.
    void customEditButton()
    {
        Fixture fx;
        int events = 0;
        bool editing = true;
        // Records whether the in-place editor was still open when the page was asked for its
        // dialog.
        QObject::connect(&fx.grid, &PropertiesList::customEdit, [&](PropertyItem *item) {
            ++events;
            QCOMPARE(item, fx.custom.get());
            editing = fx.grid.view()->isEditing();
        });
        QSignalSpy afterEdit(&fx.grid, &PropertiesList::afterEdit);
        QVERIFY(fx.openEditor(fx.custom));
        auto *button =
            fx.grid.view()->viewport()->findChild<QToolButton *>(QStringLiteral("customEditButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(events, 1);
        QVERIFY(!editing);
        // A button click gives customEdit alone.
        QCOMPARE(afterEdit.count(), 0); // the dialog stores the value, not the grid
    }

    // A double click on a custom row activates it and opens no in-place box; on a text row it
    // opens the row's in-place editor as before.
    void doubleClickOnCustomRowActivates_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("activated");
        // Rows 5 and 6 by Fixture order would be custom and read-only; 5 is custom and 3 is text.
        QTest::newRow("custom") << 5 << true;
        QTest::newRow("text") << 3 << false;
    }
    void doubleClickOnCustomRowActivates()
    {
        QFETCH(int, row);
        QFETCH(bool, activated);
        Fixture fx;
        QSignalSpy activate(&fx.grid, &PropertiesList::itemActivate);
        PropertyView *view = fx.grid.view();
        // The middle of the value cell, where the double click lands.
        const QPoint at = view->visualRect(fx.grid.model()->index(row, 1)).center();
        // A single click before the double click, as a real pointer gives; it selects the row
        // first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        // The button comes up after the double click, as it does under a real pointer.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(activate.count(), activated ? 1 : 0);
        if (activated)
            QCOMPARE(activate.last().at(0).value<PropertyItem *>(), fx.custom.get());
        // The text row ends up in its in-place editor; the custom row does not.
        QCOMPARE(view->isEditing(), !activated);
    }

    void clicksActivationAndPointer()
    {
        Fixture fx;
        QSignalSpy click(&fx.grid, &PropertiesList::itemClick);
        QSignalSpy enter(&fx.grid, &PropertiesList::itemMouseEnter);
        QSignalSpy leave(&fx.grid, &PropertiesList::itemMouseLeave);
        QSignalSpy activate(&fx.grid, &PropertiesList::itemActivate);
        // The description shown once the row is clicked.
        fx.text->setDescription(QStringLiteral("The project's name"));
        PropertyView *view = fx.grid.view();
        const QRect textRect = view->visualRect(fx.grid.model()->index(3, 0));
        const QRect fwRect = view->visualRect(fx.grid.model()->index(6, 0));
        // QTRY, because enter is reported from hover events that may arrive later.
        QTest::mouseMove(view->viewport(), textRect.center());
        QTRY_COMPARE(enter.count(), 1);
        QCOMPARE(enter.at(0).at(0).value<PropertyItem *>(), fx.text.get());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, textRect.center());
        QCOMPARE(click.count(), 1);
        // A click fills the description area with the row's caption and description.
        QCOMPARE(fx.grid.descriptionTitle(), QStringLiteral("Name"));
        QCOMPARE(fx.grid.descriptionText(), QStringLiteral("The project's name"));
        // Moving to the firmware row gives leave for the text row and a second enter.
        QTest::mouseMove(view->viewport(), fwRect.center());
        QTRY_COMPARE(leave.count(), 1);
        QCOMPARE(leave.at(0).at(0).value<PropertyItem *>(), fx.text.get());
        QCOMPARE(enter.count(), 2);
        // Enter on a read-only row still activates it.
        fx.grid.selectItem(fx.readOnly.get());
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(activate.count(), 1);
        QCOMPARE(activate.last().at(0).value<PropertyItem *>(), fx.readOnly.get());
    }

    void pagesAndTools()
    {
        PropertiesList grid;
        QSignalSpy pages(&grid, &PropertiesList::pageChange);
        QSignalSpy tools(&grid, &PropertiesList::toolClick);
        grid.addPage(QStringLiteral("p1"), QStringLiteral("First"));
        PropertyPage *second = grid.addPage(QStringLiteral("p2"), QStringLiteral("Second"));
        grid.setPagesVisible(true);
        QVERIFY(grid.pagesVisible());
        QCOMPARE(pages.count(), 0); // building the tabs is no page change
        // clickPage acts as a user's tab click, so pageChange is emitted.
        grid.clickPage(QStringLiteral("p2"));
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.at(0).at(0).value<PropertyPage *>(), second);
        // Choosing the page from code emits nothing.
        grid.setCurrentPage(QStringLiteral("p1"));
        QCOMPARE(pages.count(), 1);
        QCOMPARE(grid.currentPage()->key(), QStringLiteral("p1"));

        // An empty image is allowed.
        PropertyTool *restore = grid.addTool(QStringLiteral("restore"), QString(), QStringLiteral("Restore"));
        grid.setToolbarVisible(true);
        grid.clickTool(QStringLiteral("restore"));
        QCOMPARE(tools.count(), 1);
        QCOMPARE(tools.at(0).at(0).value<PropertyTool *>(), restore);
        // A disabled tool's click emits no toolClick.
        restore->setEnabled(false);
        grid.clickTool(QStringLiteral("restore"));
        QCOMPARE(tools.count(), 1);
        // After clearing, the grid has no current page.
        grid.clearTools();
        grid.clearPages();
        QCOMPARE(grid.toolCount(), 0);
        QCOMPARE(grid.pageCount(), 0);
        QVERIFY(!grid.currentPage());
    }

    // Rows added inside a bulk update reach the model in one insert at its outermost end, in the
    // order one add each would give (headers first), with the headings' spans; the grid's own
    // readers see them at once.
    void bulkUpdateAddsInOneInsert_data()
    {
        QTest::addColumn<QStringList>("shownBefore"); // keys of rows already on show
        QTest::addColumn<QStringList>("added");       // keys added inside the update; "h..." headers
        QTest::addColumn<QStringList>("order");       // the grid's rows afterwards
        QTest::addColumn<int>("inserts");
        // Each added header goes to the front, so a later header ends up ahead of an earlier one;
        // other rows keep their order after the rows already shown.
        QTest::newRow("drawn page") << QStringList{} << QStringList{"h", "g1", "a", "b", "g2", "c"}
                                    << QStringList{"h", "g1", "a", "b", "g2", "c"} << 1;
        QTest::newRow("header given last")
            << QStringList{} << QStringList{"a", "g1", "h"} << QStringList{"h", "a", "g1"} << 1;
        QTest::newRow("two headers") << QStringList{} << QStringList{"h1", "a", "h2"}
                                     << QStringList{"h2", "h1", "a"} << 1;
        QTest::newRow("rows added to rows")
            << QStringList{"g0", "x"} << QStringList{"y", "g1"} << QStringList{"g0", "x", "y", "g1"} << 1;
        // With x already on show, h goes above it and y below, in two separate places, so there
        // are two inserts.
        QTest::newRow("header over rows")
            << QStringList{"x"} << QStringList{"y", "h"} << QStringList{"h", "x", "y"} << 2;
    }
    void bulkUpdateAddsInOneInsert()
    {
        QFETCH(QStringList, shownBefore);
        QFETCH(QStringList, added);
        QFETCH(QStringList, order);
        QFETCH(int, inserts);
        // Keys starting with "h" are headers and with "g" headings; all others are text rows.
        const auto kindOf = [](const QString &key) {
            return key.startsWith(QLatin1Char('h'))   ? PropertyKind::Header
                   : key.startsWith(QLatin1Char('g')) ? PropertyKind::Heading
                                                      : PropertyKind::Text;
        };
        PropertiesList grid;
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Added outside any update: each shows at once.
        for (const QString &key : shownBefore)
            grid.addItem(key, key, kindOf(key));
        QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
        // Nested twice, to check that only the outermost end inserts.
        grid.beginUpdate();
        grid.beginUpdate();
        for (const QString &key : added)
            grid.addItem(key, key, kindOf(key));
        grid.endUpdate();
        QCOMPARE(inserted.count(), 0); // the inner end shows nothing yet
        // The model still holds just the rows shown before the update.
        QCOMPARE(grid.model()->rowCount(), int(shownBefore.size()));
        grid.endUpdate();
        QCOMPARE(inserted.count(), inserts);
        QStringList keys;
        for (int row = 0; row < grid.itemCount(); ++row) {
            keys << grid.itemAt(row)->key();
            // Headers and headings span both columns; text rows do not.
            QCOMPARE(grid.view()->columnSpan(row, 0), kindOf(keys.last()) == PropertyKind::Text ? 1 : 2);
        }
        QCOMPARE(keys, order);
    }

    // What reads the rows inside a bulk update sees the rows added so far; a row the page kept
    // and changed before the end shows its change; a cleared grid drops what was added.
    void bulkUpdateRowsReadBack()
    {
        PropertiesList grid;
        // Multi-select, so a row added already selected can keep its selection.
        grid.setMultiSelect(true);
        grid.beginUpdate();
        grid.addItem(QStringLiteral("gone"), QStringLiteral("Gone"), PropertyKind::Text);
        // A clear inside the update drops "gone", though it never reached the model.
        grid.clear();
        grid.addItem(QStringLiteral("h"), QStringLiteral("Page"), PropertyKind::Header);
        auto a = grid.addItem(QStringLiteral("a"), QStringLiteral("A"), PropertyKind::Text);
        auto b = std::make_shared<PropertyItem>(QStringLiteral("b"), QStringLiteral("B"), PropertyKind::Text);
        b->setSelected(true);
        // A row built outside the grid, already selected, added as it is.
        grid.addItem(b);
        QCOMPARE(grid.item(QStringLiteral("a")), a);
        // The grid's readers see rows added so far: h, a, then b at 2.
        QCOMPARE(grid.rowOf(b.get()), 2);
        auto c = grid.addItem(QStringLiteral("c"), QStringLiteral("C"), PropertyKind::Text);
        c->setForeColor(255);
        // Changed before endUpdate; the view must show it once the rows arrive.
        c->setValue(QStringLiteral("late"));
        grid.endUpdate();
        QCOMPARE(grid.itemCount(), 4);
        QVERIFY(!grid.item(QStringLiteral("gone")));
        // b's selection reaches the view at its row, 2.
        QVERIFY(grid.view()->selectionModel()->isRowSelected(2, QModelIndex()));
        QCOMPARE(int(grid.selectedItems().size()), 1);
        const QModelIndex value = grid.model()->index(3, PropertyItemModel::ValueColumn);
        QCOMPARE(value.data().toString(), QStringLiteral("late"));
        QCOMPARE(value.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // Changes after the end reach the view through the row.
        a->setValue(QStringLiteral("now"));
        QCOMPARE(grid.model()->index(1, PropertyItemModel::ValueColumn).data().toString(),
                 QStringLiteral("now"));
    }

    void bulkUpdateNests()
    {
        // View updates stay off from the first begin until the matching last end.
        PropertiesList grid;
        grid.beginUpdate();
        grid.beginUpdate();
        grid.endUpdate();
        QVERIFY(!grid.view()->updatesEnabled());
        grid.endUpdate();
        QVERIFY(grid.view()->updatesEnabled());
        grid.endUpdate(); // an unmatched end is harmless
        QVERIFY(grid.view()->updatesEnabled());
    }
};

// QTEST_MAIN builds the application the widgets need and runs every private slot in turn.
QTEST_MAIN(TestPropertiesList)
#include "tst_propertieslist.moc"
