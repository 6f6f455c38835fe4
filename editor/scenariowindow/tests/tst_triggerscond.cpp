// Start and stop triggers, conditions and operators edited in the scenario window through its
// own control drag and scripted answers of the step dialogs; the reordering of elements.
#include "WindowFixture.h"

#include "configurator/pages/tests/ModalDriver.h"
#include "editor/host/ComboIndex.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/TextLimit.h"
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/stepdialogs/frmProp.h"
#include "editor/stepdialogs/frmTime.h"
#include "editor/stepdialogs/frmTimeSingle.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace {

// IDs of a table in area order.
QString order(const QString &table)
{
    // Sorting by ORDINE first and ID second gives a fixed order even when two rows share an
    // ORDINE, for example "1,5,2,3,4" after row 5 moves before row 2.
    return rowsOf(QStringLiteral("SELECT ID FROM %1 ORDER BY ORDINE, ID").arg(table)).join(QLatin1Char(','));
}

// Links as "op:id1>id2", sorted.
QString links(const QString &table = QStringLiteral("TMP_OPE_OK"))
{
    // Each link reads as operator, first ID and second ID, as "2:1>2" for operator 2 from row 1 to
    // row 2. The strings are sorted as text, so the result does not depend on insertion order.
    QStringList l = rowsOf(QStringLiteral("SELECT ID_OPE || ':' || ID1 || '>' || ID2 FROM %1").arg(table));
    l.sort();
    return l.join(QLatin1Char(','));
}

qint32 count(const QString &table)
{
    // Reads column N of the first result row of the COUNT(*).
    return g().cnn->query(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table)).value(0, "N").toInt();
}

// The row of a table as column=value for the columns asked.
QString row(const QString &table, qint32 id, const QStringList &columns)
{
    // Reads the row with the given ID. A column whose value comes back invalid is written as NULL,
    // the form the expectations use for an unset KEY_OPT.
    const RowSet rs = g().cnn->query(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(table), {id});
    QStringList out;
    for (const QString &c : columns) {
        const QVariant v = rs.value(0, c);
        out << c + QLatin1Char('=') + (v.isValid() ? v.toString() : QStringLiteral("NULL"));
    }
    return out.join(QLatin1Char(' '));
}

template <class D> D *as(QWidget *w)
{
    // Casts the modal the driver hands over. On a mismatch it warns with the class name and
    // returns null, and each step then returns without touching the dialog.
    auto *d = dynamic_cast<D *>(w);
    if (!d)
        qWarning("unexpected dialog %s", w ? w->metaObject()->className() : "none");
    return d;
}

// The first WHAT and WHERE entries of the property dialog, then OK; what was chosen is kept.
struct PropChoice
{
    // These start at -1 (the object at 0) until propOk fills them. what and where take the
    // selected data of the WHAT and WHERE combos, and stay -1 when nothing is selected.
    qint32 what = -1;
    qint32 where = -1;
    qint32 obj = 0;
    qint32 area = -1;
    QString description;
    bool custom = false;
};

ModalDriver::Step propOk(PropChoice *choice, const QString &text = QStringLiteral("Hall lamp"))
{
    // The first WHAT entry is chosen only when none is selected, and the first WHERE only when its
    // combo is enabled and has no choice, so any value the dialog preselected stays. The choice is
    // read after these settings and before confirm.
    return [choice, text](QWidget *w) {
        frmProp *d = as<frmProp>(w);
        if (!d)
            return;
        if (d->cmbCosa->listCount() > 0 && d->cmbCosa->listIndex() < 0)
            d->cmbCosa->setListIndex(0);
        if (d->cmbDove->isEnabled() && d->cmbDove->listCount() > 0 && d->cmbDove->listIndex() < 0)
            d->cmbDove->setListIndex(0);
        d->txtDescri->setText(text);
        if (choice) {
            choice->what = d->cmbCosa->selectedData().value_or(-1);
            choice->where = d->cmbDove->selectedData().value_or(-1);
            choice->obj = d->currentObject();
            choice->area = d->currentArea();
            choice->description = d->txtDescri->text();
        }
        d->confirm();
        // Cancel follows only when confirm leaves lcOK false, so a refused entry still ends with
        // the dialog dismissed and the drop that opened it can return.
        if (!d->lcOK)
            d->cancel();
    };
}

template <class D> ModalDriver::Step cancel()
{
    // Closes a dialog of type D with Cancel; a dialog of another type is left alone after the
    // warning from as.
    return [](QWidget *w) {
        if (D *d = as<D>(w))
            d->cancel();
    };
}

ModalDriver::Step timeSingleOk(QString *key)
{
    // Confirms the single time dialog with its defaults. The key is read from lblKeyOPT after
    // confirm, and addTrigger expects the stored KEY_OPT to equal it.
    return [key](QWidget *w) {
        frmTimeSingle *d = as<frmTimeSingle>(w);
        if (!d)
            return;
        d->confirm();
        if (!d->lcOK)
            d->cancel();
        if (key)
            *key = d->lblKeyOPT->text();
    };
}

// The time-window dialog with the given weekdays ticked ("x" Monday .. Sunday); `seen` gets the
// weekdays the dialog showed before.
ModalDriver::Step timeWindowOk(const QString &days, QString *seen = nullptr, QString *key = nullptr)
{
    // days must hold seven characters: position 0 drives chkSett[1] and position 6 drives
    // chkSett[7]. seen is read before any box changes, and key is read from lblCosa after confirm;
    // addCondition and editConditions compare it with the stored row.
    return [days, seen, key](QWidget *w) {
        frmTime *d = as<frmTime>(w);
        if (!d)
            return;
        if (seen) {
            seen->clear();
            for (int i = 1; i <= 7; ++i)
                *seen += d->chkSett[i]->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
        }
        for (int i = 1; i <= 7; ++i)
            d->chkSett[i]->setChecked(days.at(i - 1) == QLatin1Char('x'));
        d->confirm();
        if (!d->lcOK)
            d->cancel();
        if (key)
            *key = d->lblCosa->text();
    };
}

} // namespace

class TestTriggersConditions : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // The fixture's window; it is set in init and cleared in cleanup, so no test reuses the window
    // of the one before.
    frmMain *w = nullptr;

    // Puts a catalogue object into palette slot 1, with the areas the catalogue gives it.
    void palette(qint32 obj)
    {
        // Reads the object's area flags from ASS_OBJ_AREE. init gives each test an empty
        // g().oggetti, so the object is registered once per test, and a later call for it only
        // sets the caption Tag again.
        const RowSet rs = g().cnn->query(QStringLiteral("SELECT * FROM ASS_OBJ_AREE WHERE ID_OBJ=?"), {obj});
        const QString key = QString::number(obj);
        if (!g().oggetti->Item(key)) {
            auto o = g().oggetti->Add(key);
            o->Key = key;
            o->IsTrigger = rs.value(0, "TRIGGER").toBool();
            o->IsTriggerSTOP = rs.value(0, "TRIGGERSTOP").toBool();
            o->IsCondOk = rs.value(0, "COND_OK").toBool();
            o->IsCondKO = rs.value(0, "COND_KO").toBool();
            o->IsAct = rs.value(0, "ACT").toBool();
            o->IsActElse = rs.value(0, "ACT_ELSE").toBool();
        }
        w->lblObj(1)->Tag = key;
    }

    bool notIf(QWidget *target) const
    {
        // True for the not-if frame and for any control whose indexOf in the not-if slot, caption
        // or operator arrays is non-zero. drop and operatorDrop use this to hand such targets to
        // imgfraNOTIF_DragDrop.
        return target == w->imgfraNOTIF || w->imgCondKO.indexOf(target) || w->lblCondKO.indexOf(target) ||
               w->imgOPEKO.indexOf(target);
    }

    void dragTo(const QString &kind, int index, QWidget *target, double x = -1, double y = -1)
    {
        // The source must exist under the given kind and index. begin starts the window's control
        // drag with imgDrag as its image. With a negative x, moveTo gets only the target;
        // otherwise it also gets the point x, y. release performs the drop.
        FormControl *source = w->control(kind, index);
        QVERIFY(source);
        w->drag->begin(source, kind, index, w->imgDrag);
        if (x < 0)
            w->drag->moveTo(target);
        else
            w->drag->moveTo(target, x, y);
        w->drag->release();
    }

    // Drops palette object `obj` on a target and runs the dialog steps while it is handled. The
    // not-if area lies outside the window's visible surface: its drops are delivered directly.
    void drop(qint32 obj, QWidget *target, std::vector<ModalDriver::Step> steps, int *unexpected = nullptr)
    {
        // The steps are queued before the drop because the dialogs open inside it, and QTRY waits
        // up to 30 seconds for the driver to run them all. When unexpected is given, the caller
        // checks the count of unexpected dialogs itself, as triggerLimit does for a drop that must
        // open none.
        palette(obj);
        ModalDriver driver;
        for (auto &s : steps)
            driver.then(std::move(s));
        if (notIf(target))
            w->imgfraNOTIF_DragDrop({w->imgObj(1), QStringLiteral("IMGOBJ"), 1}, 10, 10);
        else
            dragTo(QStringLiteral("imgObj"), 1, target);
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 30000);
        if (unexpected)
            *unexpected = driver.unexpected();
        else
            QCOMPARE(driver.unexpected(), 0);
    }

    void doubleClick(QWidget *c, std::vector<ModalDriver::Step> steps)
    {
        ModalDriver driver;
        for (auto &s : steps)
            driver.then(std::move(s));
        // sendEvent delivers the double click at once, at (2, 2) of the control, with the driver's
        // steps queued beforehand. The wait then requires every step to have run and no unexpected
        // dialog to have appeared.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), c->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c, &e);
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 30000);
        QCOMPARE(driver.unexpected(), 0);
    }

    qint32 addCond(const QString &table, qint32 obj = 9001)
    {
        // Inserts a row with only ID_OBJ given (9001 unless another is passed) and returns the new
        // ID. rebuildOrder relies on five such calls giving IDs 1 to 5.
        return f->db.addPlain(table, {{QStringLiteral("ID_OBJ"), obj}});
    }

    void redrawConditions()
    {
        // Rows inserted straight into the tables do not change what the window shows. Reloading
        // both condition areas from slot 1 brings the slots, captions and operator icons up to
        // date, as operatorChoice checks through imgOPEOK.
        w->LoadCondOK(1);
        w->LoadCondKO(1);
    }

private slots:
    void init()
    {
        // Runs before every test function and every data row, so each starts from a fresh fixture
        // and an empty object list. The window is shown and exposed because the drags and mouse
        // clicks act on it. The message list and the modified flag are reset so the checks see
        // only this test's effects.
        f = std::make_unique<WindowFixture>();
        w = f->w;
        g().oggetti = std::make_shared<Oggetti>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        MsgBox::clearShown();
        g().scenarioModified = false;
    }

    void cleanup()
    {
        // Releases the fixture before the next init builds another.
        f.reset();
        w = nullptr;
    }

    // --- reordering ------------------------------------------------------------------------

    void rebuildOrder_data()
    {
        // Five rows are added to the table, links are set from "op:id1>id2" strings, and row from
        // is then moved onto row to. order is the expected ID sequence, ordine the expected ORDINE
        // values and linksAfter the links that remain.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("links");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("onlyUpdate");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("ordine");
        QTest::addColumn<QString>("linksAfter");

        const QString act = QStringLiteral("TMP_STEP_ACT");
        // Moving up puts the element before its target: 5 onto 2 gives 1,5,2,3,4. Moving down puts
        // it after: 2 onto 5 gives 1,3,4,5,2, and 3 onto 4 gives the same 1,2,4,3,5 as 4 onto 3.
        QTest::newRow("E5 onto E2") << act << "" << 5 << 2 << false << "1,5,2,3,4"
                                    << "1,2,3,4,5"
                                    << "";
        QTest::newRow("E2 onto E5") << act << "" << 2 << 5 << false << "1,3,4,5,2"
                                    << "1,2,3,4,5"
                                    << "";
        QTest::newRow("E3 onto E4") << act << "" << 3 << 4 << false << "1,2,4,3,5"
                                    << "1,2,3,4,5"
                                    << "";
        QTest::newRow("E4 onto E3") << act << "" << 4 << 3 << false << "1,2,4,3,5"
                                    << "1,2,3,4,5"
                                    << "";
        QTest::newRow("onto itself") << act << "" << 3 << 3 << false << "1,2,3,4,5"
                                     << "1,2,3,4,5"
                                     << "";
        // A target ID with no row leaves the order unchanged, yet the test still expects the
        // modified flag to be set.
        QTest::newRow("missing target moves nothing") << act << "" << 3 << 9 << false << "1,2,3,4,5"
                                                      << "1,2,3,4,5"
                                                      << "";
        // The else actions keep the link 1:1>2 even though row 1 moved; only the condition tables
        // lose links on a move.
        QTest::newRow("else actions") << "TMP_STEP_ACT_ELSE"
                                      << "1:1>2" << 1 << 4 << false << "2,3,4,1,5"
                                      << "1,2,3,4,5"
                                      << "1:1>2";
        QTest::newRow("actions never touch links") << act << "1:2>3,2:3>4" << 3 << 2 << false << "1,3,2,4,5"
                                                   << "1,2,3,4,5"
                                                   << "1:2>3,2:3>4";
        // Moving 3 onto 2 removes every link that touches row 2 or row 3 (1:1>2, 2:2>3, 1:3>4);
        // only 2:4>5 survives.
        QTest::newRow("condition move drops links of both")
            << "TMP_COND_OK"
            << "1:1>2,2:2>3,1:3>4,2:4>5" << 3 << 2 << false << "1,3,2,4,5"
            << "1,2,3,4,5"
            << "2:4>5";
        // With onlyUpdate set, a new condition 5 placed before row 2 takes over the link that
        // ended at 2 (now 1:1>5), and the link leaving 2 stays.
        QTest::newRow("new condition takes the link before the target")
            << "TMP_COND_OK"
            << "1:1>2,2:2>3" << 5 << 2 << true << "1,5,2,3,4"
            << "1,2,3,4,5"
            << "1:1>5,2:2>3";
    }
    void rebuildOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, links);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, onlyUpdate);
        QFETCH(QString, order);
        QFETCH(QString, ordine);
        QFETCH(QString, linksAfter);
        // The data rely on these five rows receiving IDs 1 to 5.
        for (int i = 1; i <= 5; ++i)
            addCond(table);
        // Each entry "op:id1>id2" is split at ':' and then at '>', and is stored as a link with
        // that operator.
        for (const QString &l : links.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int op = l.section(QLatin1Char(':'), 0, 0).toInt();
            const QString pair = l.section(QLatin1Char(':'), 1);
            f->db.link(pair.section(QLatin1Char('>'), 0, 0).toInt(),
                       pair.section(QLatin1Char('>'), 1).toInt(), op);
        }
        w->RebuildOrder(table, from, to, onlyUpdate);
        QVERIFY(g().scenarioModified);
        QCOMPARE(::order(table), order);
        // Listing ORDINE on its own shows that the values were renumbered 1 to 5, with no gap or
        // repeat.
        QCOMPARE(rowsOf(QStringLiteral("SELECT ORDINE FROM %1 ORDER BY ORDINE").arg(table)).join(','),
                 ordine);
        // links() reads TMP_OPE_OK whatever table was moved, so the action rows check that their
        // moves leave those links alone.
        QCOMPARE(::links(), linksAfter);
    }

    // A gap left by a delete stays harmless: the moved element still lands before its target.
    void rebuildOrderWithGaps()
    {
        // Four actions with ORDINE 2, 5, 9 and 12 get IDs 1 to 4, and moving 4 onto 2 still gives
        // 1,4,2,3. The call on a table that does not exist must return, and the modified flag
        // stays set.
        for (int ordine : {2, 5, 9, 12})
            f->db.addPlain(QStringLiteral("TMP_STEP_ACT"), {{QStringLiteral("ORDINE"), ordine}});
        w->RebuildOrder(QStringLiteral("TMP_STEP_ACT"), 4, 2, false);
        QCOMPARE(order(QStringLiteral("TMP_STEP_ACT")), QStringLiteral("1,4,2,3"));
        w->RebuildOrder(QStringLiteral("NOT_A_TABLE"), 1, 2, false);
        QVERIFY(g().scenarioModified);
    }

    // --- triggers --------------------------------------------------------------------------

    void addTrigger_data()
    {
        // frame names the drop target, and area is the area number the property dialog must report
        // for the dropped object. Object 23 opens the single time dialog instead, so its area is
        // not compared.
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("obj");
        QTest::addColumn<int>("area");
        QTest::newRow("start, time") << "imgfraEvent"
                                     << "TMP_TRIGGER" << 23 << 3;
        QTest::newRow("start, light") << "imgfraEvent"
                                      << "TMP_TRIGGER" << 1 << 3;
        QTest::newRow("start, time of day") << "imgfraEvent"
                                            << "TMP_TRIGGER" << 8 << 3;
        QTest::newRow("stop, time") << "imgfraEventSTOP"
                                    << "TMP_TRIGGERSTOP" << 23 << 6;
        QTest::newRow("stop, light") << "imgfraEventSTOP"
                                     << "TMP_TRIGGERSTOP" << 1 << 6;
        // The drop lands on the caption of slot 2 of the empty stop area and still adds the
        // trigger.
        QTest::newRow("stop, on a slot caption") << "lblTriggerSTOP"
                                                 << "TMP_TRIGGERSTOP" << 1 << 6;
    }
    void addTrigger()
    {
        QFETCH(QString, frame);
        QFETCH(QString, table);
        QFETCH(int, obj);
        QFETCH(int, area);
        // Frames are looked up with index 0 and captions at slot 2.
        QWidget *target = w->control(frame, frame.startsWith(QLatin1String("lbl")) ? 2 : 0);
        QVERIFY(target);
        QString key;
        PropChoice choice;
        drop(obj, target, {obj == 23 ? timeSingleOk(&key) : propOk(&choice)});
        QCOMPARE(count(table), 1);
        QVERIFY(g().scenarioModified);
        const QString stored = row(table, 1, {"ID_OBJ", "DOVE_KEY", "LEVEL_KEY", "PARAM_1"});
        if (obj == 23) {
            // The time trigger stores zero for WHERE, level and first parameter, the dialog's key
            // in KEY_OPT and 231 as its WHAT.
            QCOMPARE(stored, QStringLiteral("ID_OBJ=23 DOVE_KEY=0 LEVEL_KEY=0 PARAM_1=0"));
            QCOMPARE(row(table, 1, {"KEY_OPT"}), QStringLiteral("KEY_OPT=") + key);
            QCOMPARE(row(table, 1, {"COSA_KEY"}), QStringLiteral("COSA_KEY=231"));
        } else {
            QCOMPARE(choice.obj, obj);
            QCOMPARE(choice.area, area);
            // A WHERE left unselected (-1) is expected to be stored as 0.
            const QString where = choice.where < 0 ? QStringLiteral("0") : QString::number(choice.where);
            QCOMPARE(
                row(table, 1, {"ID_OBJ", "COSA_KEY", "DOVE_KEY", "DESCRI"}).section(QLatin1Char('\r'), 0, 0),
                QStringLiteral("ID_OBJ=%1 COSA_KEY=%2 DOVE_KEY=%3 DESCRI=Hall lamp")
                    .arg(obj)
                    .arg(choice.what)
                    .arg(where));
        }
        // The area shows the new trigger in its first slot.
        const ImageArray &captions =
            table == QLatin1String("TMP_TRIGGER") ? w->lblTrigger : w->lblTriggerSTOP;
        // The new row has ID 1, and the area's first caption carries that ID as its Tag.
        QCOMPARE(captions(1)->Tag, QStringLiteral("1"));
    }

    // The scenario object takes its WHERE as a typed code: a code of the catalogue is stored as
    // its WHERE (and shown again by the edit), any other refuses the add with a message.
    void typedWhereTrigger_data()
    {
        // Object 49 takes a typed WHERE code in txtDOVEPI. The first row's code must be stored;
        // the second must be refused, with stored left empty to mark the refusal.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("known code") << "2005"
                                    << "2005";
        QTest::newRow("code of no WHERE") << "2040"
                                          << "";
    }
    void typedWhereTrigger()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Chooses the first WHAT only when none is selected, types the code and confirms,
        // cancelling when confirm leaves lcOK false, as it does for a refused code.
        const auto answer = [typed](QWidget *dw) {
            frmProp *d = as<frmProp>(dw);
            QVERIFY(d);
            if (d->cmbCosa->listIndex() < 0)
                d->cmbCosa->setListIndex(0);
            d->txtDOVEPI->setText(typed);
            d->confirm();
            if (!d->lcOK)
                d->cancel();
        };
        drop(49, w->imgfraEvent, {answer});
        // For the refused code no row is written, and the last message box carries label 1654.
        if (stored.isEmpty()) {
            QCOMPARE(count(QStringLiteral("TMP_TRIGGER")), 0);
            QVERIFY(!MsgBox::shown().empty());
            QCOMPARE(MsgBox::shown().back().text, Labels::GetLabel(1654));
            return;
        }
        QCOMPARE(row(QStringLiteral("TMP_TRIGGER"), 1, {"ID_OBJ", "DOVE_KEY"}),
                 QStringLiteral("ID_OBJ=49 DOVE_KEY=") + stored);
        QString shown;
        // The dialog is cancelled after reading the code, so the row stays as stored.
        doubleClick(w->imgTrigger(1), {[&shown](QWidget *dw) {
                        frmProp *d = as<frmProp>(dw);
                        QVERIFY(d);
                        shown = d->txtDOVEPI->text();
                        d->cancel();
                    }});
        QCOMPARE(shown, typed);
    }

    // The 21st trigger of an area is refused with the limit message, before any dialog.
    void triggerLimit_data()
    {
        // The same limit applies to the start and stop trigger areas and to the if conditions.
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("table");
        QTest::newRow("start") << "imgfraEvent"
                               << "TMP_TRIGGER";
        QTest::newRow("stop") << "imgfraEventSTOP"
                              << "TMP_TRIGGERSTOP";
        QTest::newRow("if") << "imgfraIF"
                            << "TMP_COND_OK";
    }
    void triggerLimit()
    {
        QFETCH(QString, frame);
        QFETCH(QString, table);
        // Nineteen rows plus one accepted drop make 20, with no message shown.
        for (int i = 0; i < 19; ++i)
            addCond(table);
        drop(1, w->control(frame), {propOk(nullptr)});
        QCOMPARE(count(table), 20);
        QCOMPARE(MsgBox::shown().size(), size_t(0));
        // The flag is cleared so the final check covers only the refused drop.
        g().scenarioModified = false;
        int unexpected = 0;
        // No steps are queued: the refusal must come before any dialog, and unexpected counts any
        // dialog that opens anyway.
        drop(1, w->control(frame), {}, &unexpected);
        QCOMPARE(unexpected, 0);
        QCOMPARE(count(table), 20);
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        // The refusal shows a single exclamation box with label 1561 under the title of message 2,
        // and neither the row count nor the flag changes.
        QCOMPARE(MsgBox::shown().front().text, Labels::GetLabel(1561));
        QCOMPARE(MsgBox::shown().front().title, Labels::message(2));
        QVERIFY(MsgBox::shown().front().icon == MsgBox::Icon::Exclamation);
        QVERIFY(!g().scenarioModified);
    }

    // Drops the trigger areas ignore: elements of any area and objects they do not admit.
    void triggerIgnores()
    {
        // One trigger is drawn in slot 1 and dragged onto the stop frame and onto its own frame;
        // then object 43 is dropped on the start frame. The driver has no steps, so any dialog
        // counts as unexpected, and qWait gives one time to open.
        addCond(QStringLiteral("TMP_TRIGGER"));
        w->LoadTrigger(1);
        ModalDriver driver;
        dragTo(QStringLiteral("imgTrigger"), 1, w->imgfraEventSTOP);
        dragTo(QStringLiteral("imgTrigger"), 1, w->imgfraEvent);
        palette(43); // admitted by no trigger area
        dragTo(QStringLiteral("imgObj"), 1, w->imgfraEvent);
        QTest::qWait(20);
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(count(QStringLiteral("TMP_TRIGGER")), 1);
        QCOMPARE(count(QStringLiteral("TMP_TRIGGERSTOP")), 0);
        QVERIFY(!g().scenarioModified);
    }

    // Cancel writes nothing and keeps the flag.
    void triggerCancel()
    {
        // Both dialogs are tried: the property dialog for object 1 on the start area, and the
        // single time dialog for object 23 on the stop area.
        drop(1, w->imgfraEvent, {cancel<frmProp>()});
        drop(23, w->imgfraEventSTOP, {cancel<frmTimeSingle>()});
        QCOMPARE(count(QStringLiteral("TMP_TRIGGER")) + count(QStringLiteral("TMP_TRIGGERSTOP")), 0);
        QVERIFY(!g().scenarioModified);
    }

    // An edit prefills the dialog from the row (WHAT, WHERE, description up to its line break)
    // and rewrites the same row.
    void editTrigger()
    {
        // added keeps the WHAT and WHERE chosen at the drop, which the edit must show again.
        PropChoice added;
        drop(1, w->imgfraEvent, {propOk(&added)});
        // The description is rewritten with a carriage return, and the dialog is expected to show
        // only "Porch".
        g().cnn->execute(QStringLiteral("UPDATE TMP_TRIGGER SET DESCRI=? WHERE ID=1"),
                         {QStringLiteral("Porch\rsecond line")});
        QString shownText;
        qint32 shownWhat = -2, shownWhere = -2;
        doubleClick(w->imgTrigger(1), {[&](QWidget *dw) {
                        frmProp *d = as<frmProp>(dw);
                        QVERIFY(d);
                        shownText = d->txtDescri->text();
                        shownWhat = d->cmbCosa->selectedData().value_or(-1);
                        shownWhere = d->cmbDove->selectedData().value_or(-1);
                        // The description box reports a limit of 20. The 23-character text set
                        // here is expected in the same row (ID and ORDINE unchanged) as its first
                        // 20 characters, "Porch light twenty-f".
                        QCOMPARE(TextLimit::limitOf(d->txtDescri), 20);
                        d->txtDescri->setText(QStringLiteral("Porch light twenty-five"));
                        d->confirm();
                        if (!d->lcOK)
                            d->cancel();
                    }});
        QCOMPARE(shownText, QStringLiteral("Porch"));
        QCOMPARE(shownWhat, added.what);
        QCOMPARE(shownWhere, added.where);
        QCOMPARE(count(QStringLiteral("TMP_TRIGGER")), 1);
        QCOMPARE(row(QStringLiteral("TMP_TRIGGER"), 1, {"ID", "ORDINE", "DESCRI"}),
                 QStringLiteral("ID=1 ORDINE=1 DESCRI=Porch light twenty-f"));
        // A single click on a stop-trigger caption edits it too; an empty slot opens nothing.
        drop(23, w->imgfraEventSTOP, {timeSingleOk(nullptr)});
        ModalDriver driver;
        driver.then(cancel<frmTimeSingle>());
        QTest::mouseClick(w->lblTriggerSTOP(1), Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 30000);
        QTest::mouseDClick(w->imgTriggerSTOP(3), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::qWait(20);
        QCOMPARE(driver.unexpected(), 0);
    }

    // An edit confirmed without touching the description writes back a stored text longer than
    // the limit of what the user types, whole; typed keys can shorten it, never lengthen it, and
    // add characters only up to the limit.
    void untouchedEditKeepsTheDescription_data()
    {
        // text is 30 characters against a limit of 20. Typing into the overlong box adds nothing.
        // Two backspaces leave 28 characters, still above the limit, so "xyz" is refused. Fifteen
        // backspaces leave 15, and of ten digits only five fit before 20.
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<int>("backspaces"); // pressed at the end of the stored text, then...
        QTest::addColumn<QString>("typed");  // ...these letters typed there
        QTest::addColumn<QString>("kept");
        const QString text = QStringLiteral("Porch light of thirty chars!!!");
        QTest::newRow("trigger") << true << 0 << "" << text;
        QTest::newRow("condition") << false << 0 << "" << text;
        QTest::newRow("trigger, a letter typed") << true << 0 << "x" << text;
        QTest::newRow("condition, a letter typed") << false << 0 << "x" << text;
        QTest::newRow("trigger, shortened, then typed") << true << 2 << "xyz" << text.left(28);
        QTest::newRow("condition, shortened below the limit, then typed")
            << false << 15 << "0123456789" << text.left(15) + QStringLiteral("01234");
    }
    void untouchedEditKeepsTheDescription()
    {
        QFETCH(bool, trigger);
        QFETCH(int, backspaces);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const QString table = trigger ? QStringLiteral("TMP_TRIGGER") : QStringLiteral("TMP_COND_OK");
        const QString text = QStringLiteral("Porch light of thirty chars!!!");
        // The trigger is added through a drop; the condition is written directly and redrawn
        // afterwards, so its caption carries the row.
        if (trigger)
            drop(1, w->imgfraEvent, {propOk(nullptr)});
        else
            f->db.addPlain(table);
        // The 30-character text is written straight into row 1, past the dialog's limit.
        g().cnn->execute(QStringLiteral("UPDATE %1 SET DESCRI=? WHERE ID=1").arg(table), {text});
        if (!trigger)
            redrawConditions();
        int limit = 0;
        // The trigger is opened from its image, the condition from its caption.
        doubleClick(trigger ? w->imgTrigger(1) : w->lblCondOK(1), {[&](QWidget *dw) {
                        frmProp *d = as<frmProp>(dw);
                        QVERIFY(d);
                        limit = TextLimit::limitOf(d->txtDescri);
                        // The cursor goes to the end without a selection, so the backspaces remove
                        // characters from the end of the stored text.
                        d->txtDescri->end(false);
                        for (int i = 0; i < backspaces; ++i)
                            QTest::keyClick(d->txtDescri, Qt::Key_Backspace);
                        QTest::keyClicks(d->txtDescri, typed);
                        if (d->cmbCosa->listIndex() < 0)
                            d->cmbCosa->setListIndex(0);
                        if (d->cmbDove->isEnabled() && d->cmbDove->listIndex() < 0)
                            d->cmbDove->setListIndex(0);
                        d->confirm();
                        if (!d->lcOK)
                            d->cancel();
                    }});
        QCOMPARE(limit, 20);
        QCOMPARE(row(table, 1, {"DESCRI"}), QStringLiteral("DESCRI=") + kept);
    }

    // --- conditions ------------------------------------------------------------------------

    void addCondition_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("obj");
        QTest::addColumn<QString>("expected");
        // In expected, %1 stands for the time dialog's key, %2 for the chosen WHAT and %3 for the
        // chosen WHERE; all are filled in at the compare.
        QTest::newRow("if, time window")
            << "imgfraIF"
            << "TMP_COND_OK" << 23 << "ID_OBJ=23 COSA_KEY=%1 DOVE_KEY=0 KEY_OPT=%1 PARAM_1=0";
        QTest::newRow("if, light") << "imgfraIF"
                                   << "TMP_COND_OK" << 1
                                   << "ID_OBJ=1 COSA_KEY=%2 DOVE_KEY=%3 KEY_OPT=NULL PARAM_1=0";
        QTest::newRow("if, time of day has no WHERE")
            << "imgfraIF"
            << "TMP_COND_OK" << 8 << "ID_OBJ=8 COSA_KEY=%2 DOVE_KEY=0 KEY_OPT=NULL PARAM_1=0";
        // Object 8 opens the time-window dialog only in the not-if area. There the key goes to
        // COSA_KEY and KEY_OPT stays NULL, while an if time window stores the key in both.
        QTest::newRow("not-if, time window")
            << "imgfraNOTIF"
            << "TMP_COND_KO" << 8 << "ID_OBJ=8 COSA_KEY=%1 DOVE_KEY=0 KEY_OPT=NULL PARAM_1=0";
        QTest::newRow("not-if, light")
            << "imgfraNOTIF"
            << "TMP_COND_KO" << 1 << "ID_OBJ=1 COSA_KEY=%2 DOVE_KEY=%3 KEY_OPT=NULL PARAM_1=0";
        QTest::newRow("not-if, on a slot")
            << "imgCondKO"
            << "TMP_COND_KO" << 1 << "ID_OBJ=1 COSA_KEY=%2 DOVE_KEY=%3 KEY_OPT=NULL PARAM_1=0";
    }
    void addCondition()
    {
        QFETCH(QString, frame);
        QFETCH(QString, table);
        QFETCH(int, obj);
        QFETCH(QString, expected);
        // Object 23 uses the time-window dialog in both areas, object 8 only in the not-if area;
        // every other case goes through the property dialog.
        const bool time = obj == 23 || (obj == 8 && table == QLatin1String("TMP_COND_KO"));
        QString key;
        PropChoice choice;
        // Frames are looked up with index 0, and the not-if slot image at slot 2.
        QWidget *target = w->control(frame, frame.startsWith(QLatin1String("imgCond")) ? 2 : 0);
        QVERIFY(target);
        // The time windows tick Monday, Wednesday and Friday.
        drop(obj, target, {time ? timeWindowOk(QStringLiteral("x.x.x.."), nullptr, &key) : propOk(&choice)});
        QCOMPARE(count(table), 1);
        // The property dialog reports area 4 for the if conditions and 0 for the not-if ones.
        if (!time)
            QCOMPARE(choice.area, table == QLatin1String("TMP_COND_OK") ? 4 : 0);
        QCOMPARE(row(table, 1, {"ID_OBJ", "COSA_KEY", "DOVE_KEY", "KEY_OPT", "PARAM_1"}),
                 QString(expected)
                     .replace(QLatin1String("%1"), key)
                     .replace(QLatin1String("%2"), QString::number(choice.what))
                     .replace(QLatin1String("%3"), QString::number(choice.where)));
        // Row 1 shows in the first caption of its area.
        const ImageArray &captions = table == QLatin1String("TMP_COND_OK") ? w->lblCondOK : w->lblCondKO;
        QCOMPARE(captions(1)->Tag, QStringLiteral("1"));
    }

    // A new condition dropped on a slot goes before the condition shown there; after the
    // property dialog the link that ended there now ends at the new one, after the time-window
    // dialog every link of the target is gone.
    void insertBeforeTarget_data()
    {
        QTest::addColumn<int>("obj");
        QTest::addColumn<QString>("linksAfter");
        QTest::newRow("property dialog") << 1 << "1:1>4,2:2>3";
        QTest::newRow("time window") << 23 << "";
    }
    void insertBeforeTarget()
    {
        QFETCH(int, obj);
        QFETCH(QString, linksAfter);
        // Three conditions, linked 1>2 with operator 1 and 2>3 with operator 2; the drop on slot 2
        // inserts the new row 4 before row 2.
        for (int i = 0; i < 3; ++i)
            addCond(QStringLiteral("TMP_COND_OK"));
        f->db.link(1, 2, 1);
        f->db.link(2, 3, 2);
        redrawConditions();
        drop(obj, w->imgCondOK(2), {obj == 23 ? timeWindowOk(QStringLiteral("xxxxxxx")) : propOk(nullptr)});
        QCOMPARE(order(QStringLiteral("TMP_COND_OK")), QStringLiteral("1,4,2,3"));
        QCOMPARE(links(), linksAfter);
    }

    // The if frame hands a drop to the slot whose top lies below the pointer; at or below the
    // top of slot 3 a new condition is appended. A drop on an operator icon counts at the same
    // window height.
    void ifFramePlacement_data()
    {
        // In gap12 the pointer is 10 above the top of slot 2, so slot 2 takes the drop and row 4
        // goes before row 2. In slot3 it is 10 below the top of slot 3, so row 4 is appended. On
        // operator icon 2 the new row lands before row 3.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("order");
        QTest::newRow("between slots 1 and 2") << "gap12"
                                               << "1,4,2,3";
        QTest::newRow("below slot 3 top") << "slot3"
                                          << "1,2,3,4";
        QTest::newRow("on operator icon 2") << "ope2"
                                            << "1,2,4,3";
    }
    void ifFramePlacement()
    {
        QFETCH(QString, where);
        QFETCH(QString, order);
        for (int i = 0; i < 3; ++i)
            addCond(QStringLiteral("TMP_COND_OK"));
        redrawConditions();
        palette(1);
        ModalDriver driver;
        driver.then(propOk(nullptr));
        const FormControl *fr = w->imgfraIF;
        if (where == QLatin1String("ope2")) {
            w->imgOPEOK_DragDrop(2, {w->imgObj(1), QStringLiteral("IMGOBJ"), 1}, 10, 10);
        } else {
            // The y coordinate is given in frame coordinates, hence the frame's Top is subtracted
            // from the slot's.
            const double y = where == QLatin1String("gap12") ? w->imgCondOK(2)->Top() - 10 - fr->Top()
                                                             : w->imgCondOK(3)->Top() + 10 - fr->Top();
            w->imgfraIF_DragDrop({w->imgObj(1), QStringLiteral("IMGOBJ"), 1}, 10, y);
        }
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 30000);
        QCOMPARE(::order(QStringLiteral("TMP_COND_OK")), order);
    }

    // Moving an if condition: onto another slot, onto an empty slot (after the last shown),
    // onto its own slot (nothing), through the frame between two slots.
    void moveCondition_data()
    {
        // Every case starts from the link 1:1>2. Each real move drops it, while the move onto its
        // own slot keeps it and leaves the modified flag clear.
        QTest::addColumn<int>("fromSlot");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("linksAfter");
        QTest::newRow("second onto first") << 2 << "slot1"
                                           << "2,1,3"
                                           << "";
        // With two rows, slot 3 is empty, so row 1 dropped there goes to the end.
        QTest::newRow("first onto empty slot") << 1 << "slot3"
                                               << "2,1"
                                               << "";
        QTest::newRow("onto itself") << 2 << "slot2"
                                     << "1,2"
                                     << "1:1>2";
        QTest::newRow("frame between 1 and 2, from 3") << 3 << "gap12"
                                                       << "1,3,2"
                                                       << "";
        QTest::newRow("frame between 2 and 3, from 1") << 1 << "gap23"
                                                       << "2,1,3"
                                                       << "";
    }
    void moveCondition()
    {
        QFETCH(int, fromSlot);
        QFETCH(QString, target);
        QFETCH(QString, order);
        QFETCH(QString, linksAfter);
        // Two rows for the cases aimed at slot 2 or 3, three for the others.
        const int n = target == QLatin1String("slot3") || target == QLatin1String("slot2") ? 2 : 3;
        for (int i = 0; i < n; ++i)
            addCond(QStringLiteral("TMP_COND_OK"));
        f->db.link(1, 2, 1);
        redrawConditions();
        // Cleared so that the final compare shows whether the move itself set the flag.
        g().scenarioModified = false;
        ModalDriver driver;
        // The drag is begun directly, so the ID of the dragged row is set here from the slot's
        // caption Tag.
        w->drag->begin(w->imgCondOK(fromSlot), QStringLiteral("imgCondOK"), fromSlot, w->imgDrag);
        w->DragIDCondOK = w->lblCondOK(fromSlot)->Tag.toInt();
        if (target.startsWith(QLatin1String("slot"))) {
            w->drag->moveTo(w->imgCondOK(target.right(1).toInt()));
        } else {
            const int below = target == QLatin1String("gap12") ? 2 : 3;
            // The drop point is 10 above the top of slot 2 or slot 3, at x 30, in frame
            // coordinates.
            w->drag->moveTo(w->imgfraIF, 30, w->imgCondOK(below)->Top() - 10 - w->imgfraIF->Top());
        }
        w->drag->release();
        // The short wait lets a dialog appear if one would; moves must open none.
        QTest::qWait(10);
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(::order(QStringLiteral("TMP_COND_OK")), order);
        QCOMPARE(links(), linksAfter);
        QCOMPARE(g().scenarioModified, target != QLatin1String("slot2"));
    }

    // A palette operator links the first shown pair without a link, one pair per drop.
    void operatorDrop_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("linkTable");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // before and after use "op:id1>id2". The palette operator carries operator 2, so a drop
        // links the first consecutive pair without a link as 2:id1>id2; with every pair already
        // linked, nothing changes.
        QTest::newRow("if, none linked") << "imgfraIF"
                                         << "TMP_OPE_OK"
                                         << ""
                                         << "2:1>2";
        QTest::newRow("if, first linked") << "imgfraIF"
                                          << "TMP_OPE_OK"
                                          << "1:1>2"
                                          << "1:1>2,2:2>3";
        QTest::newRow("if, all linked") << "imgfraIF"
                                        << "TMP_OPE_OK"
                                        << "1:1>2,1:2>3"
                                        << "1:1>2,1:2>3";
        QTest::newRow("not-if, first linked") << "imgfraNOTIF"
                                              << "TMP_OPE_KO"
                                              << "1:1>2"
                                              << "1:1>2,2:2>3";
    }
    void operatorDrop()
    {
        QFETCH(QString, frame);
        QFETCH(QString, linkTable);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString table = linkTable == QLatin1String("TMP_OPE_OK") ? QStringLiteral("TMP_COND_OK")
                                                                       : QStringLiteral("TMP_COND_KO");
        for (int i = 0; i < 3; ++i)
            addCond(table);
        // Splits "op:id1>id2": the text between ':' and '>' is the first ID, the text after '>'
        // the second and the text before ':' the operator, stored in linkTable.
        for (const QString &l : before.split(QLatin1Char(','), Qt::SkipEmptyParts))
            f->db.link(l.section(QLatin1Char('>'), 0, 0).section(QLatin1Char(':'), 1).toInt(),
                       l.section(QLatin1Char('>'), 1).toInt(), l.section(QLatin1Char(':'), 0, 0).toInt(),
                       linkTable);
        redrawConditions();
        // The palette operator caption's Tag gives the operator that the drop uses, which is why
        // the expected links carry 2.
        w->lblOpe(1)->Tag = QStringLiteral("2");
        ModalDriver driver;
        // Not-if drops are delivered to the frame handler directly, as in drop.
        if (notIf(w->control(frame)))
            w->imgfraNOTIF_DragDrop({w->imgOpe(1), QStringLiteral("IMGOPE"), 1}, 10, 10);
        else
            dragTo(QStringLiteral("imgOpe"), 1, w->control(frame));
        QTest::qWait(10);
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(links(linkTable), after);
    }

    // The operator dialog of an if pair: an unlinked pair gets a link, a linked one is updated,
    // Cancel changes nothing.
    void operatorChoice()
    {
        for (int i = 0; i < 3; ++i)
            addCond(QStringLiteral("TMP_COND_OK"));
        // Rows 2 and 3 are linked with operator 1; the pair 1-2 has no link, and its operator icon
        // shows "?".
        f->db.link(2, 3, 1);
        redrawConditions();
        QCOMPARE(w->imgOPEOK(1)->Tag, QStringLiteral("?"));
        // Choosing operator 2 on the unlinked pair adds 2:1>2.
        doubleClick(w->imgOPEOK(1), {[](QWidget *dw) {
                        frmOpe *d = as<frmOpe>(dw);
                        QVERIFY(d);
                        d->selectOperator(2);
                        d->cmdOK->pressByKey();
                    }});
        QCOMPARE(links(), QStringLiteral("1:2>3,2:1>2"));
        int shown = -1;
        // The second icon opens with the current operator 1 selected and is changed to 2.
        doubleClick(w->imgOPEOK(2), {[&shown](QWidget *dw) {
                        frmOpe *d = as<frmOpe>(dw);
                        QVERIFY(d);
                        shown = d->selectedOperator();
                        d->selectOperator(2);
                        d->cmdOK->pressByKey();
                    }});
        QCOMPARE(shown, 1);
        QCOMPARE(links(), QStringLiteral("2:1>2,2:2>3"));
        g().scenarioModified = false;
        // Cancel after choosing 1 keeps the link at 2 and leaves the modified flag clear.
        doubleClick(w->imgOPEOK(2), {[](QWidget *dw) {
                        frmOpe *d = as<frmOpe>(dw);
                        QVERIFY(d);
                        d->selectOperator(1);
                        d->cmdAnnulla->pressByKey();
                    }});
        QCOMPARE(links(), QStringLiteral("2:1>2,2:2>3"));
        QVERIFY(!g().scenarioModified);
    }

    // Edits of conditions: a custom condition keeps its parameters, an if time condition stores
    // "0" as its WHAT, a not-if time condition reopens with the time window it keeps in COSA_KEY.
    void editConditions()
    {
        // A not-if time window, added and reopened.
        QString key;
        // Monday, Wednesday and Friday are ticked, and the key is kept to compare with what the
        // edit stores.
        drop(8, w->imgfraNOTIF, {timeWindowOk(QStringLiteral("x.x.x.."), nullptr, &key)});
        QString seen;
        // The reopened dialog must show the stored days, and is answered with Tuesday only.
        doubleClick(w->imgCondKO(1), {timeWindowOk(QStringLiteral(".x....."), &seen)});
        QCOMPARE(seen, QStringLiteral("x.x.x.."));
        QCOMPARE(row(QStringLiteral("TMP_COND_KO"), 1, {"ID", "KEY_OPT"}),
                 QStringLiteral("ID=1 KEY_OPT=NULL"));
        // The edited row keeps KEY_OPT NULL and holds the new window in COSA_KEY, which contains
        // "SETT=" and differs from the key of the first days.
        QVERIFY(row(QStringLiteral("TMP_COND_KO"), 1, {"COSA_KEY"}).contains(QStringLiteral("SETT=")));
        QVERIFY(row(QStringLiteral("TMP_COND_KO"), 1, {"COSA_KEY"}) != QStringLiteral("COSA_KEY=") + key);

        // An if time window edited: WHAT "0", the window in KEY_OPT.
        drop(23, w->imgfraIF, {timeWindowOk(QStringLiteral("xxxxxxx"))});
        QString ifSeen;
        doubleClick(w->lblCondOK(1), {timeWindowOk(QStringLiteral("x......"), &ifSeen, &key)});
        QCOMPARE(ifSeen, QStringLiteral("xxxxxxx"));
        // The add stored the key in COSA_KEY as well (see addCondition); after the edit, COSA_KEY
        // is 0 and KEY_OPT holds the key read when the edit confirmed.
        QCOMPARE(row(QStringLiteral("TMP_COND_OK"), 1, {"COSA_KEY", "KEY_OPT"}),
                 QStringLiteral("COSA_KEY=0 KEY_OPT=") + key);

        // A probe condition with custom parameters: shown and stored again under the same ID.
        const qint32 id = f->db.addPlain(QStringLiteral("TMP_COND_OK"), {{"ID_OBJ", 38},
                                                                         {"CHI_KEY", "4"},
                                                                         {"COSA_KEY", ""},
                                                                         {"DOVE_KEY", ""},
                                                                         {"PARAM_1", 3},
                                                                         {"PARAM_2", 4},
                                                                         {"PARAM_3", 215}});
        redrawConditions();
        bool custom = false;
        QString temp;
        doubleClick(w->lblCondOK(2), {[&](QWidget *dw) {
                        frmProp *d = as<frmProp>(dw);
                        QVERIFY(d);
                        temp = d->txtTemp->text();
                        custom = d->cmbSonda->selectedData().value_or(-1) == 3;
                        if (d->cmbCosa->listIndex() < 0)
                            d->cmbCosa->setListIndex(0);
                        if (d->cmbDove->isEnabled() && d->cmbDove->listIndex() < 0)
                            d->cmbDove->setListIndex(0);
                        d->txtTemp->setText(QStringLiteral("190"));
                        d->confirm();
                        if (!d->lcOK)
                            d->cancel();
                    }});
        QCOMPARE(temp, QStringLiteral("215"));
        QVERIFY(custom);
        QCOMPARE(row(QStringLiteral("TMP_COND_OK"), id, {"ID", "PARAM_1", "PARAM_2", "PARAM_3"}),
                 QStringLiteral("ID=%1 PARAM_1=3 PARAM_2=4 PARAM_3=190").arg(id));
        // Still two rows: the edit rewrote row id rather than adding a new one.
        QCOMPARE(count(QStringLiteral("TMP_COND_OK")), 2);
    }

    // A not-if condition of a custom object stores no parameters; the not-if area has no limit
    // and its conditions are not moved by dropping.
    void notIfRules()
    {
        // Twenty not-if rows already exist, yet the drop adds a 21st where the if area would
        // refuse it (see triggerLimit).
        for (int i = 0; i < 20; ++i)
            addCond(QStringLiteral("TMP_COND_KO"));
        drop(38, w->imgfraNOTIF, {[](QWidget *dw) {
                 frmProp *d = as<frmProp>(dw);
                 QVERIFY(d);
                 if (d->cmbCosa->listIndex() < 0)
                     d->cmbCosa->setListIndex(0);
                 if (d->cmbDove->isEnabled() && d->cmbDove->listIndex() < 0)
                     d->cmbDove->setListIndex(0);
                 // A temperature is typed, but the not-if row keeps all three parameters at 0.
                 d->txtTemp->setText(QStringLiteral("200"));
                 d->confirm();
                 if (!d->lcOK)
                     d->cancel();
             }});
        QCOMPARE(count(QStringLiteral("TMP_COND_KO")), 21);
        QCOMPARE(row(QStringLiteral("TMP_COND_KO"), 21, {"PARAM_1", "PARAM_2", "PARAM_3"}),
                 QStringLiteral("PARAM_1=0 PARAM_2=0 PARAM_3=0"));
        redrawConditions();
        ModalDriver driver;
        // Not-if slot 2 dropped on the not-if frame opens no dialog and leaves rows 1 to 3 in
        // their order.
        w->imgfraNOTIF_DragDrop({w->imgCondKO(2), QStringLiteral("IMGCONDKO"), 2}, 10, 10);
        QTest::qWait(10);
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(order(QStringLiteral("TMP_COND_KO")).section(QLatin1Char(','), 0, 2),
                 QStringLiteral("1,2,3"));
    }
};

QTEST_MAIN(TestTriggersConditions)
#include "tst_triggerscond.moc"
