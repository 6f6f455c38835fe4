// The window's own control drag on a small window of plain widgets: where notifications go, in
// which coordinates and states, and that the drop always reaches the control under the pointer.
#include "editor/host/Twips.h"
#include "editor/scenariowindow/ControlDrag.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace {

// One notification as the handlers made by record see it: the registered control's object name,
// the source kind and index, the point in that control's twips, and the over state, which these
// tests expect as 0 on enter, 2 on a further move over the same control and 1 on leave.
struct Event
{
    QString target;
    QString kind;
    int index;
    double x;
    double y;
    int state; // -1 for a drop
};

} // namespace

class TestControlDrag : public QObject
{
    Q_OBJECT

private:
    // Every label is created as a child of this window, so the reset in cleanup destroys them all
    // and init builds a fresh set for each test.
    std::unique_ptr<QWidget> window;
    QLabel *area = nullptr;  // a frame image
    QLabel *slot = nullptr;  // a slot on the frame (sibling, above it)
    QLabel *cover = nullptr; // unregistered child of the slot
    QLabel *plain = nullptr; // unregistered sibling: counts as background
    QLabel *source = nullptr;
    QLabel *pictureA = nullptr;
    QLabel *pictureB = nullptr;
    // Made in init with the window as its argument; the test never deletes it itself.
    ControlDrag *drag = nullptr;
    // Filled in the order the drag calls the handlers, which is the order the index-based checks
    // compare.
    QList<Event> events;

    // Creates a named label at a pixel geometry relative to its parent; the name is what each
    // recorded Event carries as its target.
    QLabel *make(QWidget *parent, const QString &name, int x, int y, int w, int h)
    {
        auto *l = new QLabel(parent);
        l->setObjectName(name);
        l->setGeometry(x, y, w, h);
        return l;
    }

    // Registers an over and a drop handler for one control. The name is captured by value when the
    // handlers are made, and a drop is stored with state -1 so both kinds share one list.
    void record(QWidget *target)
    {
        const QString name = target->objectName();
        drag->onOver(target, [this, name](const DragSource &s, double x, double y, int state) {
            events.append({name, s.kind, s.index, x, y, state});
        });
        drag->onDrop(target, [this, name](const DragSource &s, double x, double y) {
            events.append({name, s.kind, s.index, x, y, -1});
        });
    }

private slots:
    // Runs before each test. At 15 twips per pixel every pixel offset below converts by
    // multiplying by 15. Only the area, the slot and the window get handlers, so the cover and
    // Label4 test how unregistered controls resolve; the two pictures stay hidden and serve only
    // as icons.
    void init()
    {
        Twips::setPerPixel(15);
        events.clear();
        window = std::make_unique<QWidget>();
        window->setObjectName("frmMain");
        window->resize(400, 300);
        area = make(window.get(), "imgfraIF", 100, 100, 200, 150);
        // Covers window pixels 120 to 160, inside the area's 100 to 300, and is created later, so
        // it stacks above the area where they overlap.
        slot = make(window.get(), "imgCondOK", 120, 120, 40, 40);
        slot->setProperty("Index", 2);
        cover = make(slot, "cover", 0, 0, 10, 10);
        plain = make(window.get(), "Label4", 0, 0, 50, 20);
        source = make(window.get(), "imgObj", 10, 50, 40, 40);
        // The two-argument begin reads the source index from this property, as
        // sourceIsUpperCasedNameAndIndex expects 3.
        source->setProperty("Index", 3);
        pictureA = make(window.get(), "imgDrag", 0, 0, 1, 1);
        pictureA->setPixmap(QPixmap(8, 8));
        pictureA->hide();
        pictureB = make(window.get(), "imgStop", 0, 0, 1, 1);
        pictureB->hide();
        drag = new ControlDrag(window.get());
        record(area);
        record(slot);
        record(window.get());
        window->show();
    }

    void cleanup() { window.reset(); }

    // Without a kind, begin derives it from the source's object name in upper case; the
    // four-argument form sets kind and index itself, and a begin while a drag is active replaces
    // the source.
    void sourceIsUpperCasedNameAndIndex()
    {
        drag->begin(source, pictureA);
        QVERIFY(drag->isActive());
        QCOMPARE(drag->source().kind, QString("IMGOBJ"));
        QCOMPARE(drag->source().index, 3);
        QCOMPARE(drag->icon(), pictureA);
        drag->begin(source, "imgTrigger", 1, pictureA);
        QCOMPARE(drag->source().kind, QString("IMGTRIGGER"));
        QCOMPARE(drag->source().index, 1);
    }

    // Trace: area twips (1500, 2100) are area pixel (100, 140), window (200, 240), clear of the
    // slot at window 120 to 160. Slot twips (300, 150) are slot pixel (20, 10), area pixel (40,
    // 30), so the area's leave carries x = 600. Window twips (0, 4400) are pixel (0, 293), below
    // the area's bottom at 250, so the slot gets a leave and the window an enter.
    void enterOverLeaveInTargetTwips()
    {
        drag->begin(source, pictureA);
        drag->moveTo(area, 1500, 2100); // area pixel (100, 140), off the slot
        drag->moveTo(area, 1515, 2100);
        drag->moveTo(slot, 300, 150); // over the slot, which lies above the area
        drag->moveToWindow(0, 4400);  // background
        QCOMPARE(events.size(), 6);
        QCOMPARE(events[0].target, QString("imgfraIF"));
        QCOMPARE(events[0].state, 0);
        QCOMPARE(events[0].x, 1500.0);
        QCOMPARE(events[0].y, 2100.0);
        QCOMPARE(events[1].state, 2);
        QCOMPARE(events[1].x, 1515.0);
        // Leave reaches the old target with the new point in its own coordinates, before the enter.
        QCOMPARE(events[2].target, QString("imgfraIF"));
        QCOMPARE(events[2].state, 1);
        QCOMPARE(events[2].x, 300.0 + 20 * 15);
        QCOMPARE(events[3].target, QString("imgCondOK"));
        QCOMPARE(events[3].state, 0);
        QCOMPARE(events[3].x, 300.0);
        QCOMPARE(events[3].y, 150.0);
        QCOMPARE(events[4].target, QString("imgCondOK"));
        QCOMPARE(events[4].state, 1);
        QCOMPARE(events[5].target, QString("frmMain"));
        QCOMPARE(events[5].state, 0);
        QCOMPARE(events[5].y, 4400.0);
    }

    // The cover sits at the slot's origin, so cover twips (15, 15) are also slot twips (15, 15).
    // Label4's only registered ancestor is the window, so moving onto it leaves the slot and
    // enters the window: three events.
    void unregisteredControlsBelongToTheirRegisteredAncestorOrTheBackground()
    {
        drag->begin(source, pictureA);
        drag->moveTo(cover, 15, 15);
        drag->moveTo(plain, 15, 15);
        QCOMPARE(events.size(), 3);
        QCOMPARE(events[0].target, QString("imgCondOK"));
        QCOMPARE(events[0].x, 15.0);
        QCOMPARE(events[2].target, QString("frmMain"));
        QCOMPARE(events[2].state, 0);
    }

    // Area pixel (20, 20) is window (120, 120), the slot's corner; with the slot hidden the point
    // must resolve to the area beneath it.
    void hiddenControlsAreNotHit()
    {
        slot->hide();
        drag->begin(source, pictureA);
        drag->moveTo(area, 20 * 15, 20 * 15);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].target, QString("imgfraIF"));
    }

    // After the clear only what release sends is left: one drop on the last target at the last
    // point, carrying the source, and no leave.
    void dropGoesToTheControlUnderThePointerWhateverTheIcon()
    {
        drag->begin(source, pictureA);
        drag->moveTo(area, 1500, 300);
        drag->setIcon(pictureB); // the area refused: feedback only
        QCOMPARE(drag->icon(), pictureB);
        events.clear();
        drag->release();
        QVERIFY(!drag->isActive());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].target, QString("imgfraIF"));
        QCOMPARE(events[0].state, -1);
        QCOMPARE(events[0].kind, QString("IMGOBJ"));
        QCOMPARE(events[0].index, 3);
        QCOMPARE(events[0].x, 1500.0);
        QCOMPARE(events[0].y, 300.0);
    }

    void dropHandlerRunsAfterTheDragEnded()
    {
        bool activeInside = true;
        // Replaces the area's recording handler; it only notes isActive at the moment of the drop.
        drag->onDrop(area, [&](const DragSource &, double, double) { activeInside = drag->isActive(); });
        drag->begin(source, pictureA);
        drag->moveTo(area);
        drag->release();
        QVERIFY(!activeInside);
        // Nothing after the end reaches anyone.
        events.clear();
        drag->moveTo(area);
        drag->release();
        QVERIFY(events.isEmpty());
    }

    // A real move at area pixel (5, 6) arrives as twips (75, 90). The drop uses the release's own
    // point (7, 8), x 105, not the last move's, and a right-button release ends the drag.
    void realPointerDrivesTheSamePath()
    {
        drag->begin(source, pictureA);
        QTest::mouseMove(area, QPoint(5, 6));
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last().target, QString("imgfraIF"));
        QCOMPARE(events.last().x, 75.0);
        QCOMPARE(events.last().y, 90.0);
        events.clear();
        QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(7, 8));
        QVERIFY(!drag->isActive());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].target, QString("imgfraIF"));
        QCOMPARE(events[0].state, -1);
        QCOMPARE(events[0].x, 105.0);
    }

    void releaseInsideAnOverHandlerEndsTheDragOnce()
    {
        // A handler that waits and lets events run (the hover scroll) may see the release meanwhile.
        int drops = 0;
        drag->onDrop(slot, [&](const DragSource &, double, double) { ++drops; });
        // Calls release on enter. Moving from the slot to the area sends the slot its leave first,
        // so the drop falls on the area and the slot's counter stays 0; the second release, after
        // the end, must not drop again.
        drag->onOver(area, [&](const DragSource &, double, double, int state) {
            if (state == 0)
                drag->release();
        });
        drag->begin(source, pictureA);
        drag->moveTo(slot);
        events.clear();
        drag->moveTo(area, 1500, 2100); // leave slot, enter area: the release drops on the area
        QVERIFY(!drag->isActive());
        QCOMPARE(drops, 0);
        drag->release();
        QCOMPARE(drops, 0);
    }

    void doubleClickEndsTheDragAndReachesItsControl()
    {
        struct Counter : QObject
        {
            int dbl = 0;
            // Counts double-clicks reaching the area and returns false so each one still goes on
            // to the area.
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::MouseButtonDblClick)
                    ++dbl;
                return false;
            }
        } counter;
        area->installEventFilter(&counter);
        drag->begin(source, pictureA);
        drag->moveTo(area, 1500, 2100);
        events.clear();
        // Pixel (100, 140) is the same point as the twips (1500, 2100) of the move before it.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(100, 140), area->mapToGlobal(QPointF(100, 140)),
                        Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(area, &dbl);
        QVERIFY(!drag->isActive());
        QCOMPARE(counter.dbl, 1);
        // A leave, no drop.
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].state, 1);
    }

    void cancelSendsLeaveAndNoDrop()
    {
        // Cancel must end the drag with only a leave to the current target and no drop.
        drag->begin(source, pictureA);
        drag->moveTo(area, 1500, 2100);
        events.clear();
        drag->cancel();
        QVERIFY(!drag->isActive());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].state, 1);
    }
};

QTEST_MAIN(TestControlDrag)
#include "tst_controldrag.moc"
