// Scrolling of the areas: the arrows' clicks and the hover stepping while a drag rests on an
// arrow.
#include "WindowFixture.h"

#include "editor/scenariowindow/ControlDrag.h"

#include <QTest>
#include <QTimer>

namespace {
// The image Tags of an area's slots, joined by commas ("1,2,3"; empty slots give "").
QString tags(const ImageArray &a)
{
    // Reads each slot's Tag in the array's order and joins them, so the string has one field per
    // slot whether it is filled or not: three slots showing rows 4 and 5 give "4,5,".
    QStringList out;
    for (const FormControl *c : a)
        out << c->Tag;
    return out.join(QLatin1Char(','));
}

// Adds n rows whose DESCRI runs from "E1" to "En", then calls PresetApp once after all inserts so
// the window draws its areas from the filled table. The expectations below rely on these rows
// showing as Tags 1 to n.
void fill(WindowFixture &f, const QString &table, int n)
{
    for (int i = 1; i <= n; ++i)
        f.db.addPlain(table, {{QStringLiteral("DESCRI"), QStringLiteral("E%1").arg(i)}});
    f.w->PresetApp();
}
} // namespace

// Covers how the scenario window's areas scroll: by clicks on their arrows, and by the hover
// stepping that runs while a dragged element rests on an arrow. The stepping is driven here tick
// by tick through hoverTick.
class TestScenarioScroll : public QObject
{
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void clickThroughTheArrowControl();
    void emptyAreas();
    void hoverDown();
    void hoverUpAtTheStart();
    void hoverRepeatAndLeave();
    void hoverActionsAndRelease();
    void deleteAfterHoverScroll_data();
    void deleteAfterHoverScroll();
};

// Each row names the table to fill, how many rows it gets, the slot image array of its area and
// the arrows clicked in turn. At the same index, expected holds the Tags after that click.
void TestScenarioScroll::clicks_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("area"); // slot image array
    QTest::addColumn<QStringList>("arrows");
    QTest::addColumn<QStringList>("expected"); // Tags after each click

    const QString tr = QStringLiteral("imgTrigger");
    // Three slots step one row per down click until slot 1 holds the last row ("5,,"); later
    // clicks leave the area as it is.
    QTest::newRow("5 triggers down") << QStringLiteral("TMP_TRIGGER") << 5 << tr
                                     << QStringList(6, QStringLiteral("imgDWNTrigger"))
                                     << QStringList{"2,3,4", "3,4,5", "4,5,", "5,,", "5,,", "5,,"};
    // Up clicks retrace the same single steps back to "1,2,3"; the fifth up click finds row 1
    // already in slot 1 and changes nothing.
    QTest::newRow("5 triggers down and up")
        << QStringLiteral("TMP_TRIGGER") << 5 << tr
        << QStringList{"imgDWNTrigger", "imgDWNTrigger", "imgDWNTrigger", "imgDWNTrigger", "imgUpTrigger",
                       "imgUpTrigger",  "imgUpTrigger",  "imgUpTrigger",  "imgUpTrigger"}
        << QStringList{"2,3,4", "3,4,5", "4,5,", "5,,", "4,5,", "3,4,5", "2,3,4", "1,2,3", "1,2,3"};
    QTest::newRow("stop triggers") << QStringLiteral("TMP_TRIGGERSTOP") << 4
                                   << QStringLiteral("imgTriggerSTOP")
                                   << QStringList{"imgDWNTriggerSTOP", "imgDWNTriggerSTOP",
                                                  "imgUpTriggerSTOP"}
                                   << QStringList{"2,3,4", "3,4,", "2,3,4"};
    QTest::newRow("if conditions") << QStringLiteral("TMP_COND_OK") << 4 << QStringLiteral("imgCondOK")
                                   << QStringList{"imgUpCondOK", "imgDWNCondOK", "imgUpCondOK"}
                                   << QStringList{"1,2,3", "2,3,4", "1,2,3"};
    // With only three rows the not-if area scrolls down as far as "3,,", and an up click from
    // there goes back a single row.
    QTest::newRow("not-if conditions")
        << QStringLiteral("TMP_COND_KO") << 3 << QStringLiteral("imgCondKO")
        << QStringList{"imgDWNCondKO", "imgDWNCondKO", "imgDWNCondKO", "imgUpCondKO"}
        << QStringList{"2,3,", "3,,", "3,,", "2,3,"};
    const QString act = QStringLiteral("imgICOStepACT");
    // The ten action slots move nine rows per click, so slot 1 goes from row 1 to 10 to 19. The
    // next step would pass the last row, so slot 1 stops on row 25 instead.
    QTest::newRow("25 actions right")
        << QStringLiteral("TMP_STEP_ACT") << 25 << act << QStringList(4, QStringLiteral("imgRightACT"))
        << QStringList{"10,11,12,13,14,15,16,17,18,19", "19,20,21,22,23,24,25,,,", "25,,,,,,,,,",
                       "25,,,,,,,,,"};
    // Left clicks also move back nine rows (19 to 10 to 1) and never go below row 1.
    QTest::newRow("25 actions back 19, 10, 1")
        << QStringLiteral("TMP_STEP_ACT") << 25 << act
        << QStringList{"imgRightACT", "imgRightACT", "imgLeftACT", "imgLeftACT", "imgLeftACT"}
        << QStringList{"10,11,12,13,14,15,16,17,18,19", "19,20,21,22,23,24,25,,,",
                       "10,11,12,13,14,15,16,17,18,19", "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10"};
    // With exactly ten rows, one right click puts row 10 in slot 1 and a second changes nothing,
    // since row 10 is the last; one left click returns to the start.
    QTest::newRow("10 actions exactly") << QStringLiteral("TMP_STEP_ACT") << 10 << act
                                        << QStringList{"imgRightACT", "imgRightACT", "imgLeftACT"}
                                        << QStringList{"10,,,,,,,,,", "10,,,,,,,,,", "1,2,3,4,5,6,7,8,9,10"};
    // The else actions step one row per click although they also have ten slots: with 11 rows the
    // first right click shows 2 to 11, and the second leaves slot 10 empty.
    QTest::newRow("else actions one by one")
        << QStringLiteral("TMP_STEP_ACT_ELSE") << 11 << QStringLiteral("imgICOStepACTELSE")
        << QStringList{"imgRightACTELSE", "imgRightACTELSE", "imgLeftACTELSE"}
        << QStringList{"2,3,4,5,6,7,8,9,10,11", "3,4,5,6,7,8,9,10,11,", "2,3,4,5,6,7,8,9,10,11"};
}

void TestScenarioScroll::clicks()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    QFETCH(QString, area);
    QFETCH(QStringList, arrows);
    QFETCH(QStringList, expected);
    WindowFixture f;
    fill(f, table, rows);
    ImageArray images;
    // Asks control(area, i) for slots 1, 2, ... until it returns null, so the array holds exactly
    // the area's slots: three for triggers and conditions, ten for actions, as the expected
    // strings show.
    for (int i = 1; f.w->control(area, i); ++i)
        images.add(f.w->control(area, i));
    for (int i = 0; i < arrows.size(); ++i) {
        // arrowClick takes the arrow by name; clickThroughTheArrowControl below checks that a real
        // mouse click on the arrow scrolls in the same way.
        f.w->arrowClick(arrows.at(i));
        QCOMPARE(tags(images), expected.at(i));
    }
}

void TestScenarioScroll::clickThroughTheArrowControl()
{
    // A real press and release at (5, 5) on the down arrow scrolls the triggers by one row, as
    // arrowClick does in clicks.
    WindowFixture f;
    fill(f, QStringLiteral("TMP_TRIGGER"), 4);
    QTest::mouseClick(f.w->imgDWNTrigger, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(tags(f.w->imgTrigger), QStringLiteral("2,3,4"));
    // The caption Tag holds the row's ID, the caption its text.
    const QString id = f.w->lblTrigger(1)->Tag;
    QVERIFY(!id.isEmpty());
    QCOMPARE(f.w->lblTrigger(1)->text(), QStringLiteral("E2"));
    // A release outside the arrow is no click.
    QTest::mousePress(f.w->imgDWNTrigger, Qt::LeftButton, {}, QPoint(5, 5));
    // The press lands on the arrow but the release at (50, 50) lies outside it, so the Tags must
    // stay at "2,3,4".
    QTest::mouseRelease(f.w->imgDWNTrigger, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(tags(f.w->imgTrigger), QStringLiteral("2,3,4"));
}

void TestScenarioScroll::emptyAreas()
{
    // With empty tables, every arrow clicked once leaves every slot Tag empty. A drag resting on
    // the right action arrow starts no stepping: after a tick, both the flag and the arrow's timer
    // are still off.
    WindowFixture f;
    f.w->PresetApp();
    for (const char *arrow : {"imgUpTrigger", "imgDWNTrigger", "imgUpCondOK", "imgDWNCondOK", "imgLeftACT",
                              "imgRightACT", "imgLeftACTELSE", "imgRightACTELSE", "imgDWNCondKO"})
        f.w->arrowClick(QLatin1String(arrow));
    QCOMPARE(tags(f.w->imgTrigger), QStringLiteral(",,"));
    QCOMPARE(tags(f.w->imgICOStepACT), QStringLiteral(",,,,,,,,,"));
    // The second argument is the drag-over state: in these tests 0 and 2 start the stepping and 1
    // ends it.
    f.w->arrowDragOver(QStringLiteral("imgRightACT"), 0);
    f.w->hoverTick(QStringLiteral("imgRightACT"));
    QVERIFY(!f.w->AutoScrollRightACT);
    QVERIFY(!f.w->hoverRunning(QStringLiteral("imgRightACT")));
}

void TestScenarioScroll::hoverDown()
{
    WindowFixture f;
    fill(f, QStringLiteral("TMP_COND_OK"), 5);
    // The insertion marker is shown first, so the hidden check below proves that the drag-over hid
    // it.
    f.w->lnCondOK->show();
    const QString arrow = QStringLiteral("imgDWNCondOK");
    f.w->arrowDragOver(arrow, 0);
    QVERIFY(f.w->lnCondOK->isHidden());
    QVERIFY(f.w->AutoScrollDWNCondOK);
    QVERIFY(f.w->hoverRunning(arrow));
    // The steps come from the arrow's timer; nothing moves before its first tick.
    QCOMPARE(tags(f.w->imgCondOK), QStringLiteral("1,2,3"));
    // Three ticks move one row each: 2,3,4 then 3,4,5 then 4,5,. The fourth leaves 4,5,, whereas
    // clicks go on as far as "5,,".
    const QStringList expected{"2,3,4", "3,4,5", "4,5,", "4,5,"};
    for (const QString &e : expected) {
        f.w->hoverTick(arrow);
        QCOMPARE(tags(f.w->imgCondOK), e);
    }
    // The fourth tick found the last slot empty: the stepping ended.
    QVERIFY(!f.w->AutoScrollDWNCondOK);
    QVERIFY(!f.w->hoverRunning(arrow));
}

void TestScenarioScroll::hoverUpAtTheStart()
{
    WindowFixture f;
    fill(f, QStringLiteral("TMP_COND_OK"), 5);
    const QString arrow = QStringLiteral("imgUpCondOK");
    // Starting in state 2 at the top sets the flag. The first tick finds no row above row 1,
    // leaves the slots as they are and clears the flag.
    f.w->arrowDragOver(arrow, 2);
    QVERIFY(f.w->AutoScrollUpCondOK);
    f.w->hoverTick(arrow);
    QCOMPARE(tags(f.w->imgCondOK), QStringLiteral("1,2,3"));
    QVERIFY(!f.w->AutoScrollUpCondOK);
    QVERIFY(!f.w->hoverRunning(arrow));
}

void TestScenarioScroll::hoverRepeatAndLeave()
{
    WindowFixture f;
    // Six rows, so the area can still step down after the first tick.
    fill(f, QStringLiteral("TMP_COND_OK"), 6);
    const QString arrow = QStringLiteral("imgDWNCondOK");
    f.w->arrowDragOver(arrow, 0);
    f.w->hoverTick(arrow);
    QCOMPARE(tags(f.w->imgCondOK), QStringLiteral("2,3,4"));
    // More drag-over events while it runs change nothing.
    f.w->arrowDragOver(arrow, 2);
    f.w->arrowDragOver(arrow, 0);
    QCOMPARE(tags(f.w->imgCondOK), QStringLiteral("2,3,4"));
    QVERIFY(f.w->hoverRunning(arrow));
    // Leaving ends it: a late tick does nothing.
    f.w->arrowDragOver(arrow, 1);
    QVERIFY(!f.w->AutoScrollDWNCondOK);
    QVERIFY(!f.w->hoverRunning(arrow));
    f.w->hoverTick(arrow);
    QCOMPARE(tags(f.w->imgCondOK), QStringLiteral("2,3,4"));
    // Up and down run independently.
    f.w->arrowDragOver(arrow, 0);
    f.w->arrowDragOver(QStringLiteral("imgUpCondOK"), 0);
    QVERIFY(f.w->AutoScrollDWNCondOK && f.w->AutoScrollUpCondOK);
    f.w->hoverTick(QStringLiteral("imgUpCondOK"));
    QCOMPARE(tags(f.w->imgCondOK), QStringLiteral("1,2,3"));
    QVERIFY(f.w->AutoScrollDWNCondOK);
    // A mouse release over the arrow stops it and hides the marker.
    f.w->lnCondOK->show();
    f.w->arrowMouseUp(arrow);
    QVERIFY(!f.w->AutoScrollDWNCondOK);
    QVERIFY(f.w->lnCondOK->isHidden());
}

void TestScenarioScroll::hoverActionsAndRelease()
{
    WindowFixture f;
    // With 25 actions in ten slots, hover ticks step nine rows just as right clicks do, so slot 1
    // shows 10 and then 19.
    fill(f, QStringLiteral("TMP_STEP_ACT"), 25);
    f.w->lnPosACT->show();
    const QString right = QStringLiteral("imgRightACT");
    f.w->arrowDragOver(right, 0);
    // The action arrows leave the action marker alone.
    QVERIFY(!f.w->lnPosACT->isHidden());
    f.w->hoverTick(right);
    QCOMPARE(f.w->imgICOStepACT(1)->Tag, QStringLiteral("10"));
    f.w->hoverTick(right);
    QCOMPARE(f.w->imgICOStepACT(1)->Tag, QStringLiteral("19"));
    // Slot 10 is now free: the next check ends the stepping.
    f.w->hoverTick(right);
    // Where a click would jump to row 25, this tick leaves slot 1 on row 19 and clears the flag.
    QCOMPARE(f.w->imgICOStepACT(1)->Tag, QStringLiteral("19"));
    QVERIFY(!f.w->AutoScrollRightACT);
    const QString left = QStringLiteral("imgLeftACT");
    // The left arrow steps back nine rows on its first tick, from 19 to 10.
    f.w->arrowDragOver(left, 0);
    f.w->hoverTick(left);
    QCOMPARE(f.w->imgICOStepACT(1)->Tag, QStringLiteral("10"));
    // A drop on the arrow ends the stepping and places nothing.
    f.w->arrowMouseUp(left);
    QVERIFY(!f.w->AutoScrollLeftACT);
    // The tick after the drop finds the stepping off and moves nothing.
    f.w->hoverTick(left);
    QCOMPARE(f.w->imgICOStepACT(1)->Tag, QStringLiteral("10"));
}

void TestScenarioScroll::deleteAfterHoverScroll_data()
{
    // Each row drags the element in slot 1 of a scrolled area onto the bin or the object palette.
    // shownBefore is what the slots must show at the drop: one nine-row tick for the actions, two
    // single steps for the conditions.
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("images"); // the slot images of the area
    QTest::addColumn<QString>("arrow");  // hovered until the area has scrolled
    QTest::addColumn<QString>("target"); // where the element is dropped
    QTest::addColumn<QString>("shownBefore"); // the image Tags when the drop comes
    QTest::newRow("action 1 on the bin") << "TMP_STEP_ACT" << 25 << "imgICOStepACT"
                                         << "imgRightACT" << "imgfraCestino"
                                         << "10,11,12,13,14,15,16,17,18,19";
    QTest::newRow("action 1 on the object palette") << "TMP_STEP_ACT" << 25 << "imgICOStepACT"
                                                    << "imgRightACT" << "imgfraOBJ"
                                                    << "10,11,12,13,14,15,16,17,18,19";
    QTest::newRow("condition 1 on the bin") << "TMP_COND_OK" << 5 << "imgCondOK"
                                            << "imgDWNCondOK" << "imgfraCestino"
                                            << "3,4,5";
    QTest::newRow("condition 1 on the object palette") << "TMP_COND_OK" << 5 << "imgCondOK"
                                                       << "imgDWNCondOK" << "imgfraOBJ"
                                                       << "3,4,5";
}

void TestScenarioScroll::deleteAfterHoverScroll()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    QFETCH(QString, images);
    QFETCH(QString, arrow);
    QFETCH(QString, target);
    QFETCH(QString, shownBefore);
    WindowFixture f;
    // Only the if conditions get operator links: each pair i, i+1 is linked with operator 1, and
    // PresetApp redraws after the links are added.
    const bool conditions = table == QLatin1String("TMP_COND_OK");
    fill(f, table, rows);
    if (conditions) {
        for (int i = 1; i < rows; ++i)
            f.db.link(i, i + 1, 1);
        f.w->PresetApp();
    }
    // The window is shown so that the mouse press below reaches slot 1 and starts the window's
    // control drag.
    f.w->show();
    // The data name only these two arrays; any other name would select the action slots.
    const ImageArray &slotImages = *(images == QLatin1String("imgCondOK") ? &f.w->imgCondOK : &f.w->imgICOStepACT);
    QTest::mousePress(slotImages(1), Qt::LeftButton);
    QVERIFY(f.w->drag->isActive());
    f.w->drag->moveTo(f.w->control(arrow));
    QVERIFY(f.w->hoverRunning(arrow));
    // The area scrolls under the dragged element until the one in its slot 1 is another row.
    while (tags(slotImages) != shownBefore && f.w->hoverRunning(arrow))
        f.w->hoverTick(arrow);
    QCOMPARE(tags(slotImages), shownBefore);
    f.w->drag->moveTo(f.w->control(target));
    f.w->drag->release();
    // Moving on to the target and releasing there ends the hover stepping of the arrow.
    QVERIFY(!f.w->hoverRunning(arrow));
    // The dragged element went, and it alone.
    QStringList left;
    // Row 1, which sat in slot 1 when the drag began, is the one deleted, even though the slots
    // showed other rows at the drop; rows 2 to n remain.
    for (int i = 2; i <= rows; ++i)
        left << QString::number(i);
    QCOMPARE(rowsOf(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" ORDER BY ID")), left);
    if (conditions) {
        // Deleting condition 1 also removed its link to row 2, while the links among the remaining
        // rows stay.
        QCOMPARE(rowsOf(QStringLiteral("SELECT ID1 || '-' || ID2 FROM TMP_OPE_OK ORDER BY ID1")),
                 (QStringList{"2-3", "3-4", "4-5"}));
    }
    // Redrawn from the first element.
    QCOMPARE(slotImages(1)->Tag, QStringLiteral("1"));
}

QTEST_MAIN(TestScenarioScroll)
#include "tst_scenarioscroll.moc"
