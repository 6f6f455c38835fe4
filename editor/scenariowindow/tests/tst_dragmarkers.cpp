// Dragging in the scenario window: drag starts, the feedback of every area, the insertion bars,
// and deleting on the bin and the palettes. Driven through the window's control drag.
#include "WindowFixture.h"

#include "editor/host/EditorState.h"
#include "editor/host/Twips.h"
#include "editor/scenariowindow/ControlDrag.h"
#include "platform/base/Clock.h"
#include "platform/db/DbConnection.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

namespace {

// Matches the 15 twips per pixel set in initTestCase; a pixel offset times kPx gives the twips the
// drag and the controls use.
const double kPx = 15; // twips per pixel in these tests

// A non-null picture; a slot counts as filled through its picture, as the tests that clear it
// show.
QPixmap picture()
{
    QPixmap pm(8, 8);
    pm.fill(Qt::blue);
    return pm;
}

// Makes slots 1..n of an area look filled, as its loader leaves them: image Tag = position,
// caption Tag = row ID, a picture.
void fill(const ImageArray &images, const ImageArray &captions, int n, const QList<qint32> &ids = {})
{
    // Runs over every slot of the array, so slots past n are emptied too; an id missing from ids
    // falls back to 100 + i, so fill(images, captions, 1) gives caption 1 the Tag 101.
    for (int i = 1; i <= images.count(); ++i) {
        const bool filled = i <= n;
        images(i)->Tag = filled ? QString::number(i) : QString();
        captions(i)->Tag = filled ? QString::number(ids.value(i - 1, 100 + i)) : QString();
        if (filled)
            images(i)->setPixmap(picture());
        else
            images(i)->clearPicture();
    }
}

FormControl *sourceOf(frmMain *w, const QString &kind)
{
    // The kind of a drag is one of these names in upper case; a match returns slot 1 of that
    // array, and a kind not listed gives nullptr.
    static const QStringList names = {"imgObj",         "imgOpe",        "imgTrigger",
                                      "imgTriggerSTOP", "imgCondOK",     "imgCondKO",
                                      "imgOPEKO",       "imgICOStepACT", "imgICOStepACTELSE"};
    for (const QString &n : names) {
        if (n.toUpper() == kind)
            return w->control(n, 1);
    }
    return nullptr;
}

// Rows of a table as "ID,ID,..." read by the sqlite3 program, independent of the window's layer.
QString ids(const QString &sql)
{
    // Runs sqlite3 on the connection's database file with one statement. Its default output puts
    // each row on its own line, which becomes the comma list; no rows give an empty string, and a
    // timeout gives a text that matches no expected list.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {g().cnn->path(), sql});
    if (!p.waitForFinished(20000))
        return QStringLiteral("<sqlite3 did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput())
        .trimmed()
        .replace(QLatin1Char('\n'), QLatin1Char(','));
}

} // namespace

class TestDragMarkers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mouseDownOnEmptySlotStartsNothing_data();
    void mouseDownOnEmptySlotStartsNothing();
    void anyButtonStartsOnFilledSlot_data();
    void anyButtonStartsOnFilledSlot();
    void pickUpPointerOverFilledSlots();
    void feedbackMatrix_data();
    void feedbackMatrix();
    void ifConditionOverActionsShowsStopAndStillDrops();
    void operatorIconForwardsWithItsOffset();
    void markerPositions_data();
    void markerPositions();
    void markerWrittenOnlyWhenItMoves();
    void leavingActionsHidesTheBar_data();
    void leavingActionsHidesTheBar();
    void binAndPaletteFeedback_data();
    void binAndPaletteFeedback();
    void deleteElement_data();
    void deleteElement();
    void paletteObjectOnBinChangesNothing();
    void deleteNotIfOperator();
    void hoverOverDownArrowScrollsTheIfArea();
};

void TestDragMarkers::initTestCase()
{
    // Set once for the whole run; kPx and every twips value in the data rows depend on it.
    Twips::setPerPixel(15);
}

void TestDragMarkers::mouseDownOnEmptySlotStartsNothing_data()
{
    // Every source array, each with a left and a right press on slot 1.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    for (const char *n : {"imgObj", "imgOpe", "imgTrigger", "imgTriggerSTOP", "imgCondOK", "imgCondKO",
                          "imgOPEKO", "imgICOStepACT", "imgICOStepACTELSE"}) {
        QTest::addRow("%s left", n) << n << int(Qt::LeftButton);
        QTest::addRow("%s right", n) << n << int(Qt::RightButton);
    }
}

void TestDragMarkers::mouseDownOnEmptySlotStartsNothing()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    WindowFixture f;
    FormControl *slot = f.w->control(name, 1);
    QVERIFY(slot);
    // Clearing both the picture and the Tag leaves the slot empty; a press with either button must
    // then start no drag.
    slot->clearPicture();
    slot->Tag.clear();
    QTest::mousePress(slot, Qt::MouseButton(button));
    QVERIFY(!f.w->drag->isActive());
}

void TestDragMarkers::anyButtonStartsOnFilledSlot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    QTest::newRow("condition, right") << "imgCondOK" << int(Qt::RightButton);
    QTest::newRow("action, middle") << "imgICOStepACT" << int(Qt::MiddleButton);
    QTest::newRow("object, left") << "imgObj" << int(Qt::LeftButton);
    QTest::newRow("not-if operator, left") << "imgOPEKO" << int(Qt::LeftButton);
}

void TestDragMarkers::anyButtonStartsOnFilledSlot()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    WindowFixture f;
    frmMain *w = f.w;
    // Known row IDs let the captured IDs be checked: slot 2's caption Tag is 8 for conditions and
    // 42 for actions, and any other source must leave both at 0.
    fill(w->imgCondOK, w->lblCondOK, 3, {7, 8, 9});
    fill(w->imgICOStepACT, w->lblStepACT, 3, {41, 42, 43});
    FormControl *slot = w->control(name, 2);
    slot->setPixmap(picture());
    // Clearing the icon first proves that the press itself sets imgDrag; Shift and the middle
    // button show that neither modifiers nor the button stop a drag.
    w->drag->setIcon(nullptr);
    QTest::mousePress(slot, Qt::MouseButton(button), Qt::ShiftModifier, QPoint(1, 1));
    QVERIFY(w->drag->isActive());
    QCOMPARE(w->drag->source().kind, name.toUpper());
    QCOMPARE(w->drag->source().index, 2);
    QCOMPARE(w->drag->icon(), w->imgDrag);
    QCOMPARE(w->DragIDCondOK, name == "imgCondOK" ? 8 : 0);
    QCOMPARE(w->DragIDStepACT, name == "imgICOStepACT" ? 42 : 0);
    w->drag->cancel();
}

void TestDragMarkers::pickUpPointerOverFilledSlots()
{
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    fill(w->imgTrigger, w->lblTrigger, 1);
    fill(w->imgObj, w->lblObj, 1);
    // A move with no button reaches the slot only with mouse tracking on, which the first check
    // asserts.
    const auto hover = [](QWidget *c) {
        QVERIFY(c->hasMouseTracking());
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(c, &move);
    };
    hover(w->imgTrigger(1));
    QCOMPARE(w->imgTrigger(1)->cursor().shape(), Qt::OpenHandCursor);
    hover(w->imgTrigger(2));
    QCOMPARE(w->imgTrigger(2)->cursor().shape(), Qt::ArrowCursor);
    // The slot emptied: back to the default pointer.
    w->imgTrigger(1)->clearPicture();
    hover(w->imgTrigger(1));
    QCOMPARE(w->imgTrigger(1)->cursor().shape(), Qt::ArrowCursor);
}

// The areas and the window background, in this order, as the columns of the expected feedback.
void TestDragMarkers::feedbackMatrix_data()
{
    // Each expected character is the icon after entering that column's target: '+' for imgDrag,
    // '-' for imgStop. In the object rows each flag opens exactly its own area; the operator is
    // the one kind welcome in two areas, and the background refuses every kind.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("flags"); // IMGOBJ: the object's area flags T S I N A E
    QTest::addColumn<QString>("expected");
    //                                    Event STOP IF NOTIF ACT ELSE background
    QTest::newRow("object, no flag") << "IMGOBJ"
                                     << ""
                                     << "-------";
    QTest::newRow("object, trigger") << "IMGOBJ"
                                     << "T"
                                     << "+------";
    QTest::newRow("object, stop") << "IMGOBJ"
                                  << "S"
                                  << "-+-----";
    QTest::newRow("object, if") << "IMGOBJ"
                                << "I"
                                << "--+----";
    QTest::newRow("object, not-if") << "IMGOBJ"
                                    << "N"
                                    << "---+---";
    QTest::newRow("object, action") << "IMGOBJ"
                                    << "A"
                                    << "----+--";
    QTest::newRow("object, else") << "IMGOBJ"
                                  << "E"
                                  << "-----+-";
    QTest::newRow("object, all") << "IMGOBJ"
                                 << "TSINAE"
                                 << "++++++-";
    QTest::newRow("operator") << "IMGOPE"
                              << ""
                              << "--++---";
    QTest::newRow("trigger") << "IMGTRIGGER"
                             << ""
                             << "+------";
    QTest::newRow("stop trigger") << "IMGTRIGGERSTOP"
                                  << ""
                                  << "-+-----";
    QTest::newRow("if condition") << "IMGCONDOK"
                                  << ""
                                  << "--+----";
    QTest::newRow("not-if condition") << "IMGCONDKO"
                                      << ""
                                      << "---+---";
    QTest::newRow("not-if operator") << "IMGOPEKO"
                                     << ""
                                     << "---+---";
    QTest::newRow("action") << "IMGICOSTEPACT"
                            << ""
                            << "----+--";
    QTest::newRow("else action") << "IMGICOSTEPACTELSE"
                                 << ""
                                 << "-----+-";
}

void TestDragMarkers::feedbackMatrix()
{
    QFETCH(QString, kind);
    QFETCH(QString, flags);
    QFETCH(QString, expected);
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    // A fresh object collection with one object whose flags come from the row; the Tag of palette
    // caption 1 ties the dragged palette object to it.
    g().oggetti = std::make_shared<Oggetti>();
    auto obj = g().oggetti->Add(QStringLiteral("9001"));
    obj->IsTrigger = flags.contains('T');
    obj->IsTriggerSTOP = flags.contains('S');
    obj->IsCondOk = flags.contains('I');
    obj->IsCondKO = flags.contains('N');
    obj->IsAct = flags.contains('A');
    obj->IsActElse = flags.contains('E');
    w->lblObj(1)->Tag = QStringLiteral("9001");
    // The not-if and else areas lie outside the window's surface: bring them in for the pointer.
    w->imgfraNOTIF->Move(100 * kPx, 300 * kPx, 40 * kPx, 40 * kPx);
    w->imgfraNOTIF->raise();
    w->imgfraACTELSE->Move(150 * kPx, 300 * kPx, 40 * kPx, 40 * kPx);
    w->imgfraACTELSE->raise();
    struct Target
    {
        QWidget *control;
        double x, y;
    };
    // Points are in each target's own twips and kept clear of the slots above the areas, which the
    // currentTarget check confirms.
    const Target targets[] = {
        {w->imgfraEvent, 10 * kPx, 30 * kPx},
        {w->imgfraEventSTOP, 10 * kPx, 30 * kPx},
        {w->imgfraIF, 10 * kPx, 30 * kPx},
        {w->imgfraNOTIF, 5 * kPx, 5 * kPx},
        {w->imgfraACT, 10 * kPx, 20 * kPx},
        {w->imgfraACTELSE, 5 * kPx, 5 * kPx},
        {w, 2 * kPx, 300 * kPx},
    };
    w->drag->begin(sourceOf(w, kind), kind, 1, w->imgDrag);
    QString got;
    for (const Target &t : targets) {
        // Going back to the background first forces a fresh enter on each target, and clearing the
        // icon makes a target that sets no picture show as '?' instead of inheriting the last one.
        w->drag->moveToWindow(2 * kPx, 300 * kPx); // from the background each time
        w->drag->setIcon(nullptr);
        w->drag->moveTo(t.control, t.x, t.y);
        QCOMPARE(w->drag->currentTarget(), t.control);
        got += w->drag->icon() == w->imgDrag ? '+' : w->drag->icon() == w->imgStop ? '-' : '?';
    }
    QCOMPARE(got, expected);
    w->drag->cancel();
}

void TestDragMarkers::ifConditionOverActionsShowsStopAndStillDrops()
{
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    // Empty tables for the condition and its would-be place, so the dump can show that the refused
    // drop wrote nothing.
    f.db.addPlain(QStringLiteral("TMP_COND_OK"));
    f.db.addPlain(QStringLiteral("TMP_STEP_ACT"));
    fill(w->imgCondOK, w->lblCondOK, 1, {1});
    const QByteArray before = f.db.dumpTables();
    // Whatever the actions area does with the drop, it must receive it.
    QStringList received;
    // The actions area's own handler, possibly empty, is kept and called from the wrapper, so the
    // area still does what it does with the drop while the test records that the drop arrived.
    const ControlDrag::DropHandler own = w->drag->dropHandler(w->imgfraACT);
    w->drag->onDrop(w->imgfraACT, [&](const DragSource &s, double x, double y) {
        received << s.kind + QString::number(s.index);
        if (own)
            own(s, x, y);
    });
    QTest::mousePress(w->imgCondOK(1), Qt::LeftButton);
    QVERIFY(w->drag->isActive());
    w->drag->moveTo(w->imgfraACT, 10 * kPx, 20 * kPx);
    // The if condition is refused over the actions area, yet release must still deliver the drop
    // there.
    QCOMPARE(w->drag->icon(), w->imgStop);
    w->drag->release();
    QCOMPARE(received, QStringList{"IMGCONDOK1"});
    QCOMPARE(f.db.dumpTables(), before);
}

void TestDragMarkers::operatorIconForwardsWithItsOffset()
{
    // Over operator icon 1 (between if slots 1 and 2) the if area's slot search runs with the
    // icon's point: a palette object there lands before slot 2.
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    fill(w->imgCondOK, w->lblCondOK, 3);
    w->imgOPEOK(1)->setPixmap(picture());
    w->drag->begin(w->imgObj(1), QStringLiteral("IMGOBJ"), 1, w->imgDrag);
    w->drag->moveTo(w->imgOPEOK(1), 5 * kPx, 8 * kPx);
    QCOMPARE(w->drag->currentTarget(), w->imgOPEOK(1));
    QVERIFY(w->lnCondOK->isVisibleTo(w));
    // Worked numbers: slot 2 Top 5190 minus HalfGapCondOK 210 minus 2 pixels (30) gives 4950, the
    // same bar as a start trigger over slot 2 in markerPositions.
    QCOMPARE(w->lnCondOK->Top(), w->imgCondOK(2)->Top() - w->HalfGapCondOK - 2 * kPx);
    w->drag->cancel();
}

// Bar positions. Slots (twips): if slots Top 4170, 5190, 6210, Height 600, HalfGapCondOK 210;
// action slots Left 830 + (i - 1) * 1080, Width 600, HalfGapACT 240.
void TestDragMarkers::markerPositions_data()
{
    // The bar is 4 pixels (60 twips) thick and centred on its line, so its position is the line
    // minus 30. Between if slots 1 and 2 the line is 4770 + 210 = 4980, bar 4950; a quarter gap
    // above slot 1 is 4170 - 105, bar 4035; a quarter gap below slot 3 is 6810 + 105, bar 6885.
    // For actions, after slot 1 the line is 1430 + 240, bar 1640; before slot 3 it is 2990 - 240,
    // bar 2720.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("conditions");
    QTest::addColumn<int>("actions");
    QTest::addColumn<QString>("target"); // control name and index
    QTest::addColumn<int>("targetIndex");
    QTest::addColumn<double>("x"); // in the target's twips
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("bar"); // "cond" or "act"
    QTest::addColumn<bool>("visible");
    QTest::addColumn<double>("pos"); // Top of the condition bar, Left of the action bar
    // Whether the icon after the move must be imgStop instead of imgDrag.
    QTest::addColumn<bool>("stop");

    // A palette object over the upper part of slot 1: a quarter gap above it.
    QTest::newRow("object over slot 1")
        << "IMGOBJ" << 1 << 3 << 0 << "imgCondOK" << 1 << 300.0 << 30.0 << "cond" << true << 4035.0 << true;
    QTest::newRow("object over the area above slot 1")
        << "IMGOBJ" << 1 << 3 << 0 << "imgfraIF" << 0 << 15.0 << 500.0 << "cond" << true << 4035.0 << true;
    // Below the third slot: no bar.
    QTest::newRow("object below slot 3")
        << "IMGOBJ" << 1 << 3 << 0 << "imgfraIF" << 0 << 15.0 << 3240.0 << "cond" << false << 0.0 << true;
    // A start trigger: refused, but the bar is placed (before slot 2).
    QTest::newRow("trigger over slot 2") << "IMGTRIGGER" << 1 << 3 << 0 << "imgCondOK" << 2 << 300.0 << 300.0
                                         << "cond" << true << 4950.0 << true;
    // Condition 3 moved up, pointer inside slot 2: gap between 1 and 2.
    QTest::newRow("cond 3 in slot 2") << "IMGCONDOK" << 3 << 3 << 0 << "imgCondOK" << 2 << 300.0 << 300.0
                                      << "cond" << true << 4950.0 << false;
    // Through the area, y 1830 lands in slot 2's band and gives the same bar as the slot row: a
    // condition moved up goes before the slot it reaches, one moved down goes after it.
    QTest::newRow("cond 3 in slot 2 via area") << "IMGCONDOK" << 3 << 3 << 0 << "imgfraIF" << 0 << 15.0
                                               << 1830.0 << "cond" << true << 4950.0 << false;
    // ... in the gap between 2 and 3, or over slot 3: a quarter gap below slot 3.
    QTest::newRow("cond 3 in gap 2-3") << "IMGCONDOK" << 3 << 3 << 0 << "imgfraIF" << 0 << 15.0 << 2340.0
                                       << "cond" << true << 6885.0 << false;
    QTest::newRow("cond 3 over slot 3") << "IMGCONDOK" << 3 << 3 << 0 << "imgCondOK" << 3 << 300.0 << 300.0
                                        << "cond" << true << 6885.0 << false;
    // Condition 1 moved down into slot 3.
    QTest::newRow("cond 1 in slot 3") << "IMGCONDOK" << 1 << 3 << 0 << "imgCondOK" << 3 << 300.0 << 300.0
                                      << "cond" << true << 6885.0 << false;
    // Condition 1 moved down over slot 3, directly or through the area at y 2850, lands after slot
    // 3, the same bar 6885 as condition 3 over its own slot.
    QTest::newRow("cond 1 in slot 3 via area") << "IMGCONDOK" << 1 << 3 << 0 << "imgfraIF" << 0 << 15.0
                                               << 2850.0 << "cond" << true << 6885.0 << false;
    // Condition 1 moved into the gap between 2 and 3: after slot 2.
    QTest::newRow("cond 1 in gap 2-3") << "IMGCONDOK" << 1 << 3 << 0 << "imgfraIF" << 0 << 15.0 << 2340.0
                                       << "cond" << true << 5970.0 << false;
    // Condition 1 below the third slot: after slot 3.
    QTest::newRow("cond 1 below slot 3") << "IMGCONDOK" << 1 << 3 << 0 << "imgfraIF" << 0 << 15.0 << 3240.0
                                         << "cond" << true << 6885.0 << false;
    // Two conditions, one dragged over the empty third slot: a half gap below the second.
    QTest::newRow("two conds, empty slot 3") << "IMGCONDOK" << 1 << 2 << 0 << "imgCondOK" << 3 << 300.0
                                             << 300.0 << "cond" << true << 5970.0 << false;
    // With two conditions an empty third slot means after the last one, 5790 + 210 - 30 = 5970,
    // for a moved condition and a palette object alike.
    QTest::newRow("two conds, object over empty slot 3")
        << "IMGOBJ" << 1 << 2 << 0 << "imgCondOK" << 3 << 300.0 << 300.0 << "cond" << true << 5970.0 << true;
    // No condition at all: no bar.
    QTest::newRow("no conds, object over slot 1")
        << "IMGOBJ" << 1 << 0 << 0 << "imgCondOK" << 1 << 300.0 << 300.0 << "cond" << false << 0.0 << true;

    // The first action dragged left of the first slot: after slot 1.
    QTest::newRow("action 1 left of slot 1") << "IMGICOSTEPACT" << 1 << 0 << 5 << "imgfraACT" << 0 << 300.0
                                             << 900.0 << "act" << true << 1640.0 << false;
    // Action 2 between slots 6 and 7: after slot 6.
    QTest::newRow("action 2 in gap 6-7") << "IMGICOSTEPACT" << 2 << 0 << 10 << "imgfraACT" << 0 << 6940.0
                                         << 1020.0 << "act" << true << 7040.0 << false;
    // Action 8 moved left into the gap 2-3: before slot 3.
    QTest::newRow("action 8 in gap 2-3") << "IMGICOSTEPACT" << 8 << 0 << 10 << "imgfraACT" << 0 << 2540.0
                                         << 1020.0 << "act" << true << 2720.0 << false;
    // A palette object over the tenth slot: before it.
    QTest::newRow("object over slot 10") << "IMGOBJ" << 1 << 0 << 10 << "imgICOStepACT" << 10 << 300.0
                                         << 300.0 << "act" << true << 10280.0 << true;
    // Over an empty slot: after the last action.
    QTest::newRow("object over empty slot 6") << "IMGOBJ" << 1 << 0 << 4 << "imgICOStepACT" << 6 << 300.0
                                              << 300.0 << "act" << true << 4880.0 << true;
    // With no filled action no action bar appears, just as with no conditions.
    QTest::newRow("no actions, object over slot 1")
        << "IMGOBJ" << 1 << 0 << 0 << "imgICOStepACT" << 1 << 300.0 << 300.0 << "act" << false << 0.0 << true;
}

void TestDragMarkers::markerPositions()
{
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(int, conditions);
    QFETCH(int, actions);
    QFETCH(QString, target);
    QFETCH(int, targetIndex);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, bar);
    QFETCH(bool, visible);
    QFETCH(double, pos);
    QFETCH(bool, stop);
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    // The data rows' positions assume these half gaps; a layout change fails here before it fails
    // every row.
    QCOMPARE(w->HalfGapCondOK, 210.0);
    QCOMPARE(w->HalfGapACT, 240.0);
    fill(w->imgCondOK, w->lblCondOK, conditions);
    fill(w->imgICOStepACT, w->lblStepACT, actions);
    FormControl *on = w->control(target, targetIndex);
    QVERIFY(on);
    w->drag->begin(sourceOf(w, kind), kind, index, w->imgDrag);
    w->drag->moveTo(on, x, y);
    QCOMPARE(w->drag->currentTarget(), on);
    FormControl *line = bar == "cond" ? w->lnCondOK : w->lnPosACT;
    QCOMPARE(line->isVisibleTo(w), visible);
    if (visible)
        QCOMPARE(bar == "cond" ? line->Top() : line->Left(), pos);
    QCOMPARE(w->drag->icon(), stop ? w->imgStop : w->imgDrag);
    // The condition bar also starts 2 pixels right of operator icon 1, is 4 pixels tall and spans
    // caption plus slot; the action bar sits 1 pixel below slot 1's Top and is 4 pixels wide.
    if (visible && bar == "cond") {
        QCOMPARE(line->Left(), w->imgOPEOK(1)->Left() + w->imgOPEOK(1)->Width() + 2 * kPx);
        QCOMPARE(line->Height(), 4 * kPx);
        QCOMPARE(line->Width(), w->lblCondOK(1)->Width() + w->imgCondOK(1)->Width());
    } else if (visible) {
        QCOMPARE(line->Top(), w->imgICOStepACT(1)->Top() + kPx);
        QCOMPARE(line->Width(), 4 * kPx);
    }
    w->drag->cancel();
}

void TestDragMarkers::markerWrittenOnlyWhenItMoves()
{
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    fill(w->imgCondOK, w->lblCondOK, 3);
    w->drag->begin(w->imgObj(1), QStringLiteral("IMGOBJ"), 1, w->imgDrag);
    w->drag->moveTo(w->imgCondOK(2), 300, 300);
    // Slot 2 at its twips (300, 300) places the bar before slot 2: 5190 - 210 - 30 = 4950.
    QCOMPARE(w->lnCondOK->Top(), 4950.0);
    // Same place: only the visibility is set, the size stays as someone else left it.
    w->lnCondOK->setWidth(1234);
    w->lnCondOK->hide();
    w->drag->moveTo(w->imgCondOK(2), 320, 310);
    QVERIFY(w->lnCondOK->isVisibleTo(w));
    QCOMPARE(w->lnCondOK->Width(), 1234.0);
    // A new place rewrites it.
    w->drag->moveTo(w->imgCondOK(3), 300, 300);
    // Before slot 3: 6210 - 210 - 30 = 5970, and the width is written afresh with the new place.
    QCOMPARE(w->lnCondOK->Top(), 5970.0);
    QCOMPARE(w->lnCondOK->Width(), w->lblCondOK(1)->Width() + w->imgCondOK(1)->Width());
    w->drag->cancel();
}

void TestDragMarkers::leavingActionsHidesTheBar_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("fromIndex");
    QTest::newRow("the area") << "imgfraACT" << 0;
    QTest::newRow("an action slot") << "imgICOStepACT" << 3;
    QTest::newRow("an action caption") << "lblStepACT" << 3;
}

void TestDragMarkers::leavingActionsHidesTheBar()
{
    QFETCH(QString, from);
    QFETCH(int, fromIndex);
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    // Five actions, so the area point (2540, 1020) falls in the gap between filled slots 2 and 3,
    // and slot 3 and caption 3 are filled.
    fill(w->imgICOStepACT, w->lblStepACT, 5);
    w->drag->begin(w->imgObj(1), QStringLiteral("IMGOBJ"), 1, w->imgDrag);
    FormControl *on = w->control(from, fromIndex);
    w->drag->moveTo(on, from == "imgfraACT" ? 2540 : 100, from == "imgfraACT" ? 1020 : 100);
    QCOMPARE(w->drag->currentTarget(), on);
    QVERIFY(w->lnPosACT->isVisibleTo(w));
    // Onto the REPEAT caption, which does nothing with a drag itself.
    w->drag->moveTo(w->Label11, 15, 15);
    QVERIFY(!w->lnPosACT->isVisibleTo(w));
    w->drag->cancel();
}

void TestDragMarkers::binAndPaletteFeedback_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // bin frame, object palette, operator palette
    QTest::newRow("object") << "IMGOBJ"
                            << "++-";
    // Operators, plain and not-if, are welcome only on the operator palette; every other kind only
    // on the bin and the object palette.
    QTest::newRow("operator") << "IMGOPE"
                              << "--+";
    QTest::newRow("trigger") << "IMGTRIGGER"
                             << "++-";
    QTest::newRow("stop trigger") << "IMGTRIGGERSTOP"
                                  << "++-";
    QTest::newRow("if condition") << "IMGCONDOK"
                                  << "++-";
    QTest::newRow("not-if condition") << "IMGCONDKO"
                                      << "++-";
    QTest::newRow("not-if operator") << "IMGOPEKO"
                                     << "--+";
    QTest::newRow("action") << "IMGICOSTEPACT"
                            << "++-";
    QTest::newRow("else action") << "IMGICOSTEPACTELSE"
                                 << "++-";
}

void TestDragMarkers::binAndPaletteFeedback()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    w->imgfraOPE->show(); // the operator palette is out of sight in the window
    fill(w->imgCondOK, w->lblCondOK, 1);
    fill(w->imgICOStepACT, w->lblStepACT, 1);
    w->drag->begin(sourceOf(w, kind), kind, 1, w->imgDrag);
    // Passing over a condition slot and an action slot first shows bars before the targets are
    // tried, so each target must be seen hiding them.
    w->drag->moveTo(w->imgCondOK(1), 300, 30);
    w->drag->moveTo(w->imgICOStepACT(1), 300, 30);
    QString got;
    for (QWidget *t : {static_cast<QWidget *>(w->imgfraCestino), static_cast<QWidget *>(w->imgfraOBJ),
                       static_cast<QWidget *>(w->imgfraOPE)}) {
        w->drag->moveToWindow(2 * kPx, 300 * kPx);
        w->drag->setIcon(nullptr);
        w->drag->moveTo(t, 3 * kPx, 3 * kPx);
        QCOMPARE(w->drag->currentTarget(), t);
        got += w->drag->icon() == w->imgDrag ? '+' : w->drag->icon() == w->imgStop ? '-' : '?';
        QVERIFY(!w->lnCondOK->isVisibleTo(w));
        QVERIFY(!w->lnPosACT->isVisibleTo(w));
    }
    QCOMPARE(got, expected);
    w->drag->cancel();
}

void TestDragMarkers::deleteElement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("on"); // drop target
    QTest::addColumn<int>("onIndex");
    QTest::addColumn<QString>("rows");  // remaining IDs of the element's table
    QTest::addColumn<QString>("links"); // remaining links of its link table

    // Each row drags slot 2, which shows row 2; the bin, the object palette, a palette object and
    // a palette caption all delete it, leaving rows 1 and 3 and no link that touched row 2.
    QTest::newRow("if 2 on the bin") << "IMGCONDOK"
                                     << "imgfraCestino" << 0 << "1,3"
                                     << "";
    QTest::newRow("if 2 on the object palette") << "IMGCONDOK"
                                                << "imgfraOBJ" << 0 << "1,3"
                                                << "";
    QTest::newRow("if 2 on a palette object") << "IMGCONDOK"
                                              << "imgObj" << 3 << "1,3"
                                              << "";
    QTest::newRow("if 2 on a palette caption") << "IMGCONDOK"
                                               << "lblObj" << 8 << "1,3"
                                               << "";
    QTest::newRow("not-if 2 on the bin") << "IMGCONDKO"
                                         << "imgfraCestino" << 0 << "1,3"
                                         << "";
    QTest::newRow("trigger 2 on the bin") << "IMGTRIGGER"
                                          << "imgfraCestino" << 0 << "1,3"
                                          << "";
    QTest::newRow("stop trigger 2 on the palette") << "IMGTRIGGERSTOP"
                                                   << "imgfraOBJ" << 0 << "1,3"
                                                   << "";
    QTest::newRow("action 2 on the bin") << "IMGICOSTEPACT"
                                         << "imgfraCestino" << 0 << "1,3"
                                         << "";
    QTest::newRow("else action 2 on the palette") << "IMGICOSTEPACTELSE"
                                                  << "imgfraOBJ" << 0 << "1,3"
                                                  << "";
}

void TestDragMarkers::deleteElement()
{
    QFETCH(QString, kind);
    QFETCH(QString, on);
    QFETCH(int, onIndex);
    QFETCH(QString, rows);
    QFETCH(QString, links);
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    struct Area
    {
        const char *kind, *table, *links;
        ImageArray frmMain::*images, frmMain::*captions;
    };
    // Ties each kind to its table, its link table (only the two condition kinds have one) and
    // member pointers to its image and caption arrays.
    const Area areas[] = {
        {"IMGCONDOK", "TMP_COND_OK", "TMP_OPE_OK", &frmMain::imgCondOK, &frmMain::lblCondOK},
        {"IMGCONDKO", "TMP_COND_KO", "TMP_OPE_KO", &frmMain::imgCondKO, &frmMain::lblCondKO},
        {"IMGTRIGGER", "TMP_TRIGGER", nullptr, &frmMain::imgTrigger, &frmMain::lblTrigger},
        {"IMGTRIGGERSTOP", "TMP_TRIGGERSTOP", nullptr, &frmMain::imgTriggerSTOP, &frmMain::lblTriggerSTOP},
        {"IMGICOSTEPACT", "TMP_STEP_ACT", nullptr, &frmMain::imgICOStepACT, &frmMain::lblStepACT},
        {"IMGICOSTEPACTELSE", "TMP_STEP_ACT_ELSE", nullptr, &frmMain::imgICOStepACTELSE,
         &frmMain::lblStepACTElse},
    };
    const Area *area = nullptr;
    for (const Area &a : areas) {
        if (kind == a.kind)
            area = &a;
    }
    QVERIFY(area);
    const QString table = area->table;
    // Three rows with IDs 1 to 3 and ORDINE 10, 20, 30.
    for (int i = 1; i <= 3; ++i)
        f.db.addPlain(table, {{"ID", i}, {"ORDINE", i * 10}});
    // Links on both sides of row 2, and one between rows 1 and 3 of the other kind's table.
    if (area->links) {
        // Links 1-2 through operator 1 and 2-3 through operator 2; both touch row 2, so none may
        // remain.
        f.db.link(1, 2, 1, area->links);
        f.db.link(2, 3, 2, area->links);
    }
    fill(w->*(area->images), w->*(area->captions), 3, {1, 2, 3});
    for (int i = 1; i <= 3; ++i) // as if scrolled: the redraw must start from the first element
        (w->*(area->images))(i)->Tag = QString::number(i + 1);
    // Cleared so the later check shows that the delete set it.
    g().scenarioModified = false;
    QTest::mousePress((w->*(area->images))(2), Qt::LeftButton);
    QVERIFY(w->drag->isActive());
    FormControl *target = w->control(on, onIndex);
    w->drag->moveTo(target, 5 * kPx, 5 * kPx);
    QCOMPARE(w->drag->currentTarget(), target);
    QCOMPARE(w->drag->icon(), w->imgDrag);
    w->drag->release();
    QCOMPARE(ids("SELECT ID FROM " + table + " ORDER BY ID"), rows);
    if (area->links)
        QCOMPARE(ids(QStringLiteral("SELECT ID1 || '-' || ID2 FROM ") + area->links), links);
    QVERIFY(g().scenarioModified);
    const ImageArray &images = w->*(area->images);
    const ImageArray &captions = w->*(area->captions);
    // Two rows remain, so the redraw from position 1 fills slots 1 and 2 and empties slot 3, the
    // captions holding row IDs 1 and 3.
    QCOMPARE(images(1)->Tag + ',' + images(2)->Tag + ',' + images(3)->Tag, QStringLiteral("1,2,"));
    QCOMPARE(captions(1)->Tag + ',' + captions(2)->Tag, QStringLiteral("1,3"));
    QVERIFY(!w->lnCondOK->isVisibleTo(w));
    QVERIFY(!w->lnPosACT->isVisibleTo(w));
}

void TestDragMarkers::paletteObjectOnBinChangesNothing()
{
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    for (const char *t : {"TMP_COND_OK", "TMP_TRIGGER", "TMP_STEP_ACT"})
        f.db.addPlain(QString::fromLatin1(t));
    // Both palette slots stand for object 9001; slot 2 is the one dragged.
    fill(w->imgObj, w->lblObj, 2, {9001, 9001});
    const QByteArray before = f.db.dumpTables();
    g().scenarioModified = false;
    // Each pass is a whole press, move and release; the icon stays imgDrag over both targets, so
    // both accept the drop, yet neither the tables nor the modified flag may change.
    for (QWidget *t : {static_cast<QWidget *>(w->imgfraCestino), static_cast<QWidget *>(w->imgfraOBJ)}) {
        QTest::mousePress(w->imgObj(2), Qt::LeftButton);
        w->drag->moveTo(t, 5 * kPx, 5 * kPx);
        QCOMPARE(w->drag->icon(), w->imgDrag);
        w->drag->release();
    }
    QCOMPARE(f.db.dumpTables(), before);
    QVERIFY(!g().scenarioModified);
}

void TestDragMarkers::deleteNotIfOperator()
{
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    w->imgfraOPE->show();
    // Rows 11 to 14 with ORDINE 1 to 4.
    for (int i = 1; i <= 4; ++i)
        f.db.addPlain(QStringLiteral("TMP_COND_KO"), {{"ID", 10 + i}, {"ORDINE", i}});
    // Two links join 13 and 14, one through operator 2 and one through operator 1, so the delete
    // has to match the operator as well as the rows.
    f.db.link(12, 13, 1, QStringLiteral("TMP_OPE_KO"));
    f.db.link(13, 14, 2, QStringLiteral("TMP_OPE_KO"));
    f.db.link(13, 14, 1, QStringLiteral("TMP_OPE_KO"));
    // The area scrolled to position 2: slots show rows 12, 13, 14; icon 2 stands between 13 and 14.
    fill(w->imgCondKO, w->lblCondKO, 3, {12, 13, 14});
    for (int i = 1; i <= 3; ++i)
        w->imgCondKO(i)->Tag = QString::number(i + 1);
    w->imgOPEKO(2)->setPixmap(picture());
    w->imgOPEKO(2)->Tag = QStringLiteral("2");
    QTest::mousePress(w->imgOPEKO(2), Qt::LeftButton);
    QVERIFY(w->drag->isActive());
    // Any element over the operator palette is refused, this one is welcome.
    w->drag->moveTo(w->imgfraOPE, 240 * kPx, 10 * kPx);
    QCOMPARE(w->drag->currentTarget(), w->imgfraOPE);
    QCOMPARE(w->drag->icon(), w->imgDrag);
    w->drag->release();
    // Only the 13-14 link through operator 2 is gone; the operator 1 link between the same rows
    // stays, and no condition row is deleted.
    QCOMPARE(ids("SELECT ID_OPE || ':' || ID1 || '-' || ID2 FROM TMP_OPE_KO ORDER BY ID1, ID_OPE"),
             QStringLiteral("1:12-13,1:13-14"));
    QCOMPARE(ids("SELECT ID FROM TMP_COND_KO ORDER BY ID"), QStringLiteral("11,12,13,14"));
    // Redrawn where it was scrolled to.
    QCOMPARE(w->imgCondKO(1)->Tag, QStringLiteral("2"));
    QCOMPARE(w->lblCondKO(1)->Tag, QStringLiteral("12"));
    // An operator of the palette itself dropped there changes nothing.
    w->imgOpe(1)->setPixmap(picture());
    const QByteArray before = f.db.dumpTables();
    QTest::mousePress(w->imgOpe(1), Qt::LeftButton);
    w->drag->moveTo(w->imgfraOPE, 240 * kPx, 10 * kPx);
    w->drag->release();
    QCOMPARE(f.db.dumpTables(), before);
}

void TestDragMarkers::hoverOverDownArrowScrollsTheIfArea()
{
    // The clock's scale is saved and set back at the end; every time below is read from
    // Clock::nowMs under the scale set here.
    const double scale = Clock::scale();
    Clock::setScale(0.02);
    WindowFixture f;
    frmMain *w = f.w;
    w->show();
    for (int i = 1; i <= 5; ++i)
        f.db.addPlain(QStringLiteral("TMP_COND_OK"), {{"ID", i}, {"ORDINE", i}});
    // Five rows in three slots: loading from position 1 shows rows 1 to 3 and leaves the down
    // arrow visible.
    w->LoadCondOK(1);
    QVERIFY(w->imgDWNCondOK->isVisibleTo(w));
    const auto shown = [w] {
        return w->imgCondOK(1)->Tag + ',' + w->imgCondOK(2)->Tag + ',' + w->imgCondOK(3)->Tag;
    };
    QCOMPARE(shown(), QStringLiteral("1,2,3"));
    w->drag->begin(w->imgObj(1), QStringLiteral("IMGOBJ"), 1, w->imgDrag);
    w->drag->moveTo(w->imgCondOK(3), 300, 300);
    QVERIFY(w->lnCondOK->isVisibleTo(w));
    // Setting imgStop before the arrow lets the next checks show that the arrow leaves the picture
    // as it was.
    w->drag->setIcon(w->imgStop);
    const qint64 start = Clock::nowMs();
    w->drag->moveTo(w->imgDWNCondOK, 150, 150);
    // The arrow hides the condition bar and leaves the picture alone.
    QVERIFY(!w->lnCondOK->isVisibleTo(w));
    QCOMPARE(w->drag->icon(), w->imgStop);
    QVERIFY(w->AutoScrollDWNCondOK);
    // A second drag-over while it steps changes nothing.
    w->drag->moveTo(w->imgDWNCondOK, 160, 160);
    QStringList seen;
    QList<qint64> when;
    QString last = shown();
    // Stores a state only when the three Tags differ from the last one, with its time since the
    // arrow was entered, so seen holds each scroll state once.
    const auto record = [&] {
        if (shown() != last) {
            last = shown();
            seen << last;
            when << Clock::nowMs() - start;
        }
    };
    // Every step runs from its own timer event: looking before each one sees every state, however
    // many steps one round of event processing takes on a loaded machine.
    struct BeforeTimers : QObject
    {
        std::function<void()> look;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Timer)
                look();
            return false;
        }
    } beforeTimers;
    beforeTimers.look = record;
    // On the application, the filter sees every timer event before its receiver does.
    qApp->installEventFilter(&beforeTimers);
    // A generous bound: the wait ends as soon as the stepping stops, however loaded the machine.
    Clock::waitFor(600000, [&] {
        record();
        return !w->AutoScrollDWNCondOK;
    });
    qApp->removeEventFilter(&beforeTimers);
    // Three steps of one row each, until row 5 is in slot 2 and slot 3 is empty, after which the
    // stepping stops by itself. This check comes first, so when holds three entries before it is
    // indexed.
    QCOMPARE(seen, (QStringList{"2,3,4", "3,4,5", "4,5,"}));
    // Each step comes after its wait (nominal time; only lower bounds, so no timing race).
    QVERIFY2(when[0] >= 500 && when[1] >= 1000 && when[2] >= 1500, qPrintable(QString::number(when[0])));
    QVERIFY(!w->AutoScrollDWNCondOK);
    // Holds only if the flag clears at least 2000 after the start, one more wait after the third
    // step.
    QCOMPARE(Clock::nowMs() - start >= 2000, true);
    w->drag->cancel();
    Clock::setScale(scale);
}

QTEST_MAIN(TestDragMarkers)
#include "tst_dragmarkers.moc"
