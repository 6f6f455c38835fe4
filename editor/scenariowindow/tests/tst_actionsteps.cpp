// Action steps and else actions edited in the scenario window: palette objects dropped on the
// two areas with scripted answers of the property dialog, steps moved by drops on the actions
// frame and on slots, steps edited by double-click. The working tables are read back directly.
#include "WindowFixture.h"

#include "configurator/pages/tests/ModalDriver.h"
#include "editor/host/ComboIndex.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/TextLimit.h"
#include "editor/host/Twips.h"
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/stepdialogs/frmProp.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The IDs of a table in area order.
QString order(const QString &table = QStringLiteral("TMP_STEP_ACT"))
{
    return rowsOf(QStringLiteral("SELECT ID FROM %1 ORDER BY ORDINE, ID").arg(table)).join(QLatin1Char(','));
}

qint32 count(const QString &table = QStringLiteral("TMP_STEP_ACT"))
{
    return rowsOf(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value(0).toInt();
}

// Columns of the last row added (highest ID) as "column=value".
const QString kRowColumns = QStringLiteral("ID_OBJ,DESCRI,CHI_KEY,COSA_KEY,DOVE_KEY,ID_RES_COSA,KEY_OPT,"
                                           "LEVEL_KEY,ADD_INT,PARAM_1,PARAM_2,PARAM_3,PARAM_4,PARAM_5");

QString rowOf(const QString &table, qint32 id, const QString &columns = kRowColumns)
{
    const RowSet rs =
        g().cnn->query(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(columns, table), {id});
    QStringList out;
    for (const DbColumn &c : rs.columns) {
        const QVariant v = rs.value(0, c.name);
        out << c.name + QLatin1Char('=') + (v.isValid() ? v.toString() : QStringLiteral("NULL"));
    }
    return out.join(QLatin1Char(' '));
}

qint32 lastId(const QString &table = QStringLiteral("TMP_STEP_ACT"))
{
    return rowsOf(QStringLiteral("SELECT MAX(ID) FROM %1").arg(table)).value(0).toInt();
}

// The answers a scripted property dialog gives: "what=265;number=7;descr=Hall" and so on.
// Keys: what, where, level, address (by item data), typed (the WHERE number), descr, key, key2,
// unit2, number, temp, min, sec, hour. The dialog is confirmed; a refused confirmation is
// recorded in `refused` and the dialog cancelled, so a test never hangs on it.
struct PropAnswer
{
    QString script;
    QStringList *seen = nullptr; // what the dialog showed when it opened
    bool cancel = false;
};

void selectData(DataList *list, const QString &value)
{
    list->setListIndex(GetComboIndex(list, value.toInt()));
}

QString selectedText(const DataList *l)
{
    const auto v = l->selectedData();
    return v ? QString::number(*v) : QStringLiteral("none");
}

ModalDriver::Step prop(PropAnswer answer, QStringList *refused = nullptr)
{
    return [answer, refused](QWidget *w) {
        auto *d = dynamic_cast<frmProp *>(w);
        if (!d) {
            qWarning("not the property dialog: %s", w->metaObject()->className());
            return;
        }
        if (answer.seen)
            *answer.seen << QStringLiteral(
                                "descr=%1 what=%2 where=%3 typed=%4 key=%5 key2=%6 unit2=%7 max=%8")
                                .arg(d->txtDescri->text(), selectedText(d->cmbCosa), selectedText(d->cmbDove),
                                     d->txtDOVEPI->text(), d->txtKey_OPT->text(), d->txtKey_OPT2->text(),
                                     selectedText(d->cmbCosa2))
                                .arg(TextLimit::limitOf(d->txtDescri));
        if (answer.cancel) {
            d->cancel();
            return;
        }
        for (const QString &pair : answer.script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString k = pair.section(QLatin1Char('='), 0, 0);
            const QString v = pair.section(QLatin1Char('='), 1);
            if (k == QLatin1String("what"))
                selectData(d->cmbCosa, v);
            else if (k == QLatin1String("where"))
                selectData(d->cmbDove, v);
            else if (k == QLatin1String("level"))
                selectData(d->cmbLevel, v);
            else if (k == QLatin1String("address"))
                selectData(d->cmbADDInt, v);
            else if (k == QLatin1String("typed"))
                d->txtDOVEPI->setText(v);
            else if (k == QLatin1String("descr"))
                d->txtDescri->setText(v);
            else if (k == QLatin1String("type")) // typed at the end of the description, key by key
                QTest::keyClicks(d->txtDescri, v);
            else if (k == QLatin1String("back")) { // Backspace at the end, that many times
                d->txtDescri->end(false);
                for (int i = 0; i < v.toInt(); ++i)
                    QTest::keyClick(d->txtDescri, Qt::Key_Backspace);
            }
            else if (k == QLatin1String("key"))
                d->txtKey_OPT->setText(v);
            else if (k == QLatin1String("key2"))
                d->txtKey_OPT2->setText(v);
            else if (k == QLatin1String("unit2"))
                selectData(d->cmbCosa2, v);
            else if (k == QLatin1String("number"))
                selectData(d->cmbSonda, v);
            else if (k == QLatin1String("temp"))
                d->txtTemp->setText(v);
            else if (k == QLatin1String("hour"))
                d->lblHour->setText(v);
            else if (k == QLatin1String("min"))
                d->lblMin->setText(v);
            else if (k == QLatin1String("sec"))
                d->lblSec->setText(v);
        }
        d->confirm();
        if (!d->lcOK) {
            if (refused)
                *refused << QStringLiteral("refused");
            d->cancel();
        }
    };
}

QStringList shownTexts()
{
    QStringList out;
    for (const MsgBox::Shown &s : MsgBox::shown())
        out << s.text;
    MsgBox::clearShown();
    return out;
}

} // namespace

class TstActionSteps : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fx;
    frmMain *w = nullptr;

    // Palette slot 1 offers the object, with the two action flags.
    void offer(qint32 obj, bool act = true, bool actElse = true, int slot = 1)
    {
        const QString key = QString::number(obj);
        w->lblObj(slot)->Tag = key;
        auto o = g().oggetti->Item(key);
        if (!o)
            o = g().oggetti->Add(key);
        o->IsAct = act;
        o->IsActElse = actElse;
    }

    // Steps of a plain object, IDs 1..n in this order, drawn from position 1.
    void steps(int n, const QString &table = QStringLiteral("TMP_STEP_ACT"))
    {
        for (int i = 0; i < n; ++i)
            m_fx->db.addPlain(table, {{QStringLiteral("DESCRI"), QStringLiteral("S%1").arg(i + 1)}});
        if (table == QLatin1String("TMP_STEP_ACT"))
            w->LoadStepACT(1);
        else
            w->LoadStepACTELSE(1);
    }

    // Runs `act` with the dialogs answered by `answers`; checks that no other dialog opened.
    void withDialogs(const QList<ModalDriver::Step> &answers, const std::function<void()> &act)
    {
        ModalDriver driver;
        for (const auto &a : answers)
            driver.then(a);
        act();
        QVERIFY2(driver.done(), "a scripted dialog did not open");
        QCOMPARE(driver.unexpected(), 0);
    }

    QWidget *paletteObject(int slot = 1) { return w->imgObj(slot); }

private slots:
    void init()
    {
        m_fx = std::make_unique<WindowFixture>();
        w = m_fx->w;
        Twips::setPerPixel(15);
        g().oggetti = std::make_shared<Oggetti>();
        g().scenarioModified = false;
    }
    void cleanup()
    {
        m_fx.reset();
        w = nullptr;
    }

    // Each kind of action step, added with scripted answers on an empty area: the row as
    // written.
    void addEachKind_data()
    {
        QTest::addColumn<int>("obj");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("row");

        const QString tail = QStringLiteral(" PARAM_4=0 PARAM_5=0");
        QTest::newRow("light") << 1 << "what=1;where=21;descr=Hall light"
                               << "ID_OBJ=1 DESCRI=Hall light CHI_KEY=1 COSA_KEY=1 DOVE_KEY=21 ID_RES_COSA=1 "
                                  "KEY_OPT=NULL LEVEL_KEY=1 ADD_INT=0 PARAM_1=0 PARAM_2=0 PARAM_3=0" +
                                      tail;
        QTest::newRow("light general address")
            << 1 << "what=2;where=0;descr=All on"
            << "ID_OBJ=1 DESCRI=All on CHI_KEY=1 COSA_KEY=2 DOVE_KEY=0 "
               "ID_RES_COSA=2 KEY_OPT=NULL LEVEL_KEY=0 ADD_INT=0 PARAM_1=0 "
               "PARAM_2=0 PARAM_3=0" +
                   tail;
        QTest::newRow("description cut to 15")
            << 1 << "what=2;where=21;descr=A description too long"
            << "ID_OBJ=1 DESCRI=A description t CHI_KEY=1 COSA_KEY=2 "
               "DOVE_KEY=21 ID_RES_COSA=2 KEY_OPT=NULL LEVEL_KEY=1 ADD_INT=0 "
               "PARAM_1=0 PARAM_2=0 PARAM_3=0" +
                   tail;
        QTest::newRow("dimmer numbered") << 43 << "what=265;where=21;number=7;min=1;sec=30;descr=Dim"
                                         << "ID_OBJ=43 DESCRI=Dim CHI_KEY=1 COSA_KEY=265 DOVE_KEY=21 "
                                            "ID_RES_COSA=10 KEY_OPT=NULL LEVEL_KEY=1 ADD_INT=0 PARAM_1=1 "
                                            "PARAM_2=30 PARAM_3=7" +
                                                tail;
        QTest::newRow("dimmer off")
            << 43 << "what=263;where=21;min=0;sec=5;descr=Dim"
            << "ID_OBJ=43 DESCRI=Dim CHI_KEY=1 COSA_KEY=263 DOVE_KEY=21 ID_RES_COSA=4 "
               "KEY_OPT=NULL LEVEL_KEY=1 ADD_INT=0 PARAM_1=0 PARAM_2=5 PARAM_3=0" +
                   tail;
        QTest::newRow("shutter numbered") << 44 << "what=310;where=3;number=100;min=4;sec=0;descr=Up"
                                          << "ID_OBJ=44 DESCRI=Up CHI_KEY=1 COSA_KEY=310 DOVE_KEY=3 "
                                             "ID_RES_COSA=103 KEY_OPT=NULL LEVEL_KEY=1 ADD_INT=0 PARAM_1=4 "
                                             "PARAM_2=0 PARAM_3=100" +
                                                 tail;
        QTest::newRow("delay") << 9 << "what=315;key=12;descr=Wait"
                               << "ID_OBJ=9 DESCRI=Wait CHI_KEY=11 COSA_KEY=315 DOVE_KEY=0 ID_RES_COSA=21 "
                                  "KEY_OPT=12 LEVEL_KEY=0 ADD_INT=0 PARAM_1=0 PARAM_2=0 PARAM_3=0" +
                                      tail;
        QTest::newRow("random delay")
            << 45 << "what=314;key=30;key2=2;unit2=315;descr=Random"
            << "ID_OBJ=45 DESCRI=Random CHI_KEY=12 COSA_KEY=314 DOVE_KEY=0 "
               "ID_RES_COSA=21 KEY_OPT=30 LEVEL_KEY=0 ADD_INT=0 PARAM_1=2 PARAM_2=315 "
               "PARAM_3=0" +
                   tail;
        QTest::newRow("timed light")
            << 48 << "what=480;where=21;hour=1;min=30;sec=0;descr=Stairs"
            << "ID_OBJ=48 DESCRI=Stairs CHI_KEY=1 COSA_KEY=480 DOVE_KEY=21 "
               "ID_RES_COSA=5 KEY_OPT=NULL LEVEL_KEY=1 ADD_INT=0 PARAM_1=1 PARAM_2=30 "
               "PARAM_3=0" +
                   tail;
        QTest::newRow("set point")
            << 34 << "what=236;temp=215;descr=Warm"
            << "ID_OBJ=34 DESCRI=Warm CHI_KEY=4 COSA_KEY=236 DOVE_KEY=0 ID_RES_COSA=11 "
               "KEY_OPT=NULL LEVEL_KEY=0 ADD_INT=0 PARAM_1=215 PARAM_2=0 PARAM_3=0" +
                   tail;
        QTest::newRow("zone set point") << 37 << "what=237;where=203;temp=-45;descr=Cool"
                                        << "ID_OBJ=37 DESCRI=Cool CHI_KEY=4 COSA_KEY=237 DOVE_KEY=203 "
                                           "ID_RES_COSA=11 KEY_OPT=NULL LEVEL_KEY=0 ADD_INT=0 PARAM_1=-45 "
                                           "PARAM_2=0 PARAM_3=0" +
                                               tail;
        QTest::newRow("scenario number") << 49 << "what=417;typed=2005;descr=Scene"
                                         << "ID_OBJ=49 DESCRI=Scene CHI_KEY=10 COSA_KEY=417 DOVE_KEY=2005 "
                                            "ID_RES_COSA=17 KEY_OPT=NULL LEVEL_KEY=4 ADD_INT=-1 PARAM_1=0 "
                                            "PARAM_2=0 PARAM_3=0" +
                                                tail;
    }
    void addEachKind()
    {
        QFETCH(int, obj);
        QFETCH(QString, answers);
        QFETCH(QString, row);
        offer(obj);
        withDialogs({prop({answers})}, [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(count(), 1);
        QCOMPARE(rowOf(QStringLiteral("TMP_STEP_ACT"), lastId()), row);
        QVERIFY(g().scenarioModified);
        // Drawn from position 1: the new step shows in the first slot.
        QCOMPARE(w->lblStepACT(1)->Tag, QString::number(lastId()));
        QCOMPARE(w->imgICOStepACT(1)->Tag, QStringLiteral("1"));
    }

    // The typed scenario number is looked up among the WHERE codes; a number that names none is
    // refused with its message and writes nothing, except for the WHAT that addresses nothing.
    void typedWhere_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("codeKnown");
        QTest::addColumn<QString>("doveKey"); // empty: refused

        QTest::newRow("known code") << 417 << "2005" << true << "2005";
        QTest::newRow("upper bound") << 418 << "2032" << true << "2032";
        QTest::newRow("unknown code refused") << 417 << "2005" << false << "";
        QTest::newRow("unknown code, no address") << 419 << "2005" << false << "0";
        QTest::newRow("empty, no address") << 419 << "" << true << "0";
    }
    void typedWhere()
    {
        QFETCH(int, what);
        QFETCH(QString, typed);
        QFETCH(bool, codeKnown);
        QFETCH(QString, doveKey);
        if (!codeKnown)
            m_fx->db.exec(QStringLiteral("DELETE FROM ANA_DOVE WHERE ID_DOVE=2005"));
        steps(1);
        offer(49);
        const QString before = order();
        g().scenarioModified = false;
        withDialogs({prop({QStringLiteral("what=%1;typed=%2;descr=Scene").arg(what).arg(typed)})},
                    [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        const QStringList shown = shownTexts();
        if (doveKey.isEmpty()) {
            QCOMPARE(shown.value(shown.size() - 1), Labels::GetLabel(1654));
            QCOMPARE(order(), before);
            QVERIFY(!g().scenarioModified);
            return;
        }
        QCOMPARE(count(), 2);
        QCOMPARE(rowOf(QStringLiteral("TMP_STEP_ACT"), lastId(), QStringLiteral("ID_OBJ,DOVE_KEY")),
                 QStringLiteral("ID_OBJ=49 DOVE_KEY=%1").arg(doveKey));
    }

    // Editing brings the stored typed number back into its box.
    void typedWhereEdit()
    {
        offer(49);
        withDialogs({prop({QStringLiteral("what=417;typed=2007;descr=Scene")})},
                    [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        QStringList seen;
        withDialogs({prop({QStringLiteral("typed=2009"), &seen})}, [&] { w->editStepACT(1); });
        QCOMPARE(seen.value(0).section(QLatin1Char(' '), 3, 3), QStringLiteral("typed=2007"));
        QCOMPARE(rowOf(QStringLiteral("TMP_STEP_ACT"), 1, QStringLiteral("DOVE_KEY")),
                 QStringLiteral("DOVE_KEY=2009"));
    }

    // Cancel writes nothing and leaves the change flag; an object the actions area does not
    // take opens no dialog; a condition dropped on the actions frame changes nothing.
    void nothingAdded()
    {
        steps(2);
        offer(1);
        g().scenarioModified = false;
        withDialogs({prop({QString(), nullptr, true})}, [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        QCOMPARE(order(), QStringLiteral("1,2"));
        QVERIFY(!g().scenarioModified);

        offer(38, false, false);
        withDialogs({}, [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        withDialogs({}, [&] { w->DragDropActElse(paletteObject(), 0, 0, 0); });

        w->lnPosACT->show();
        withDialogs({}, [&] { w->actFrameDrop(w->imgCondOK(1), w->imgICOStepACT(2)->Left() - 1, 0); });
        QVERIFY(w->lnPosACT->isHidden());
        QCOMPARE(order(), QStringLiteral("1,2"));
        QCOMPARE(count(QStringLiteral("TMP_STEP_ACT_ELSE")), 0);
        QVERIFY(!g().scenarioModified);
    }

    // Drops on the actions frame: a step is moved to the slot its X points at (by the slot
    // lefts alone), a palette object is added in the place of the step there or at the end.
    void frameDrops_data()
    {
        QTest::addColumn<QString>("source"); // "step k" or "palette"
        QTest::addColumn<int>("gapBefore");  // the drop lies just left of this slot; 11: right of slot 10
        QTest::addColumn<QString>("order");

        QTest::newRow("step 5 before slot 3") << "step 5" << 3 << "1,2,5,3,4,6,7,8,9,10";
        QTest::newRow("step 5 before slot 8") << "step 5" << 8 << "1,2,3,4,6,7,5,8,9,10";
        QTest::newRow("step 5 before slot 6") << "step 5" << 6 << "1,2,3,4,5,6,7,8,9,10";
        QTest::newRow("step 1 left of slot 1") << "step 1" << 1 << "1,2,3,4,5,6,7,8,9,10";
        QTest::newRow("step 3 right of slot 10") << "step 3" << 11 << "1,2,4,5,6,7,8,9,10,3";
        QTest::newRow("palette before slot 4") << "palette" << 4 << "1,2,3,11,4,5,6,7,8,9,10";
        QTest::newRow("palette before slot 1") << "palette" << 1 << "11,1,2,3,4,5,6,7,8,9,10";
        QTest::newRow("palette right of slot 10") << "palette" << 11 << "1,2,3,4,5,6,7,8,9,10,11";
    }
    void frameDrops()
    {
        QFETCH(QString, source);
        QFETCH(int, gapBefore);
        QFETCH(QString, order);
        steps(10);
        offer(1);
        const double x =
            gapBefore <= 10 ? w->imgICOStepACT(gapBefore)->Left() - 1 : w->imgICOStepACT(10)->Left() + 1;
        QList<ModalDriver::Step> answers;
        QWidget *src = paletteObject();
        if (source.startsWith(QLatin1String("step"))) {
            const int k = source.section(QLatin1Char(' '), 1).toInt();
            src = w->imgICOStepACT(k);
            w->DragIDStepACT = w->lblStepACT(k)->Tag.toInt(); // as the drag start keeps it
        } else {
            answers << prop({QStringLiteral("what=2;where=21;descr=New")});
        }
        w->lnPosACT->show();
        withDialogs(answers, [&] { w->actFrameDrop(src, x, 0); });
        QCOMPARE(::order(), order);
        QVERIFY(w->lnPosACT->isHidden());
    }

    // Drops on slots: a palette object on an occupied slot takes that step's place, on an empty
    // one goes after the last; a step on an empty slot moves after the last, on its own slot
    // nothing happens. Driven through the window's drag.
    void slotDrops_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target"); // "img k" or "lbl k"
        QTest::addColumn<QString>("order");

        QTest::newRow("palette on slot 2") << "palette"
                                           << "img 2"
                                           << "1,4,2,3";
        QTest::newRow("palette on caption 3") << "palette"
                                              << "lbl 3"
                                              << "1,2,4,3";
        QTest::newRow("palette on empty slot") << "palette"
                                               << "img 7"
                                               << "1,2,3,4";
        QTest::newRow("step 1 on empty slot") << "step 1"
                                              << "img 6"
                                              << "2,3,1";
        QTest::newRow("step 3 on slot 1") << "step 3"
                                          << "lbl 1"
                                          << "3,1,2";
        QTest::newRow("step 2 on own slot") << "step 2"
                                            << "img 2"
                                            << "1,2,3";
    }
    void slotDrops()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, order);
        steps(3);
        offer(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const int k = target.section(QLatin1Char(' '), 1).toInt();
        QWidget *to = target.startsWith(QLatin1String("img")) ? static_cast<QWidget *>(w->imgICOStepACT(k))
                                                              : static_cast<QWidget *>(w->lblStepACT(k));
        QVERIFY(w->drag);
        QList<ModalDriver::Step> answers;
        QWidget *src = paletteObject();
        if (source.startsWith(QLatin1String("step"))) {
            const int s = source.section(QLatin1Char(' '), 1).toInt();
            src = w->imgICOStepACT(s);
            w->DragIDStepACT = w->lblStepACT(s)->Tag.toInt();
        } else {
            answers << prop({QStringLiteral("what=2;where=21;descr=New")});
        }
        withDialogs(answers, [&] {
            w->drag->begin(src, w->imgDrag);
            w->drag->moveTo(to);
            w->drag->release();
        });
        QCOMPARE(::order(), order);
    }

    // The action area has no limit: a 26th step is added like the first, without a message.
    void noLimit()
    {
        steps(25);
        offer(1);
        withDialogs({prop({QStringLiteral("what=2;where=21;descr=Last")})},
                    [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        QCOMPARE(count(), 26);
        QCOMPARE(shownTexts(), QStringList());
    }

    // The repeat and restart switches go into every action row after a confirmed add.
    void repeatRestartAfterAdd()
    {
        steps(2);
        offer(1);
        w->chkRepeatACT->setChecked(true);
        w->chkRestart->setChecked(false);
        withDialogs({prop({QStringLiteral("what=2;where=21;descr=New")})},
                    [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        QCOMPARE(rowsOf(QStringLiteral("SELECT REPEAT, RESTART FROM TMP_STEP_ACT ORDER BY ID"))
                     .join(QLatin1Char(',')),
                 QStringLiteral("true|false,true|false,true|false"));
    }

    // A double-click edits the step in place: the dialog shows the stored values (the
    // description up to its first line end), and OK rewrites the row under its ID and place.
    void editAction()
    {
        steps(2);
        offer(43);
        withDialogs({prop({QStringLiteral("what=265;where=21;number=7;min=2;sec=15;descr=Dim")})},
                    [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        m_fx->db.exec(QStringLiteral("UPDATE TMP_STEP_ACT SET DESCRI=? WHERE ID=3"),
                      {QStringLiteral("Dim\rmore")});
        w->LoadStepACT(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList seen;
        QStringList shownParams;
        withDialogs({[&](QWidget *wd) {
                        auto *d = dynamic_cast<frmProp *>(wd);
                        shownParams << QStringLiteral("%1 %2 %3")
                                           .arg(d->lblMin->text(), d->lblSec->text(),
                                                selectedText(d->cmbSonda));
                        prop({QStringLiteral("number=9;descr=Dimmer"), &seen})(wd);
                    }},
                    [&] { QTest::mouseDClick(w->imgICOStepACT(3), Qt::LeftButton); });
        QCOMPARE(seen.value(0).section(QLatin1Char(' '), 0, 2),
                 QStringLiteral("descr=Dim what=265 where=21"));
        QCOMPARE(shownParams, QStringList{QStringLiteral("2 15 7")});
        QCOMPARE(order(), QStringLiteral("1,2,3"));
        QCOMPARE(rowOf(QStringLiteral("TMP_STEP_ACT"), 3,
                       QStringLiteral("DESCRI,COSA_KEY,DOVE_KEY,ID_RES_COSA,PARAM_1,PARAM_2,PARAM_3")),
                 QStringLiteral(
                     "DESCRI=Dimmer COSA_KEY=265 DOVE_KEY=21 ID_RES_COSA=12 PARAM_1=2 PARAM_2=15 PARAM_3=9"));

        // A step that is not custom is rewritten with its parameters 0.
        m_fx->db.exec(QStringLiteral("UPDATE TMP_STEP_ACT SET PARAM_1=5, PARAM_3=6 WHERE ID=1"));
        offer(1);
        withDialogs({prop({QStringLiteral("descr=Plain")})}, [&] { w->editStepACT(1); });
        QCOMPARE(rowOf(QStringLiteral("TMP_STEP_ACT"), 1, QStringLiteral("DESCRI,PARAM_1,PARAM_3")),
                 QStringLiteral("DESCRI=Plain PARAM_1=0 PARAM_3=0"));
    }

    // An edit confirmed without touching the description writes the stored text back whole,
    // also one longer than the limit of what the user types. Such a text can be shortened and
    // never lengthened; typing adds characters only up to the limit.
    void untouchedEditKeepsTheDescription_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("keys"); // the user's keys in the description box
        QTest::addColumn<QString>("kept");
        const QString thirty = QStringLiteral("Action description of 30 chars");
        QTest::newRow("else description of 30 chars")
            << "TMP_STEP_ACT_ELSE" << "Else description of 30 chars!!" << "" << "Else description of 30 chars!!";
        QTest::newRow("action text longer than the limit before its CR")
            << "TMP_STEP_ACT" << "Action text of 24 chars\rtail" << "" << "Action text of 24 chars";
        QTest::newRow("short text") << "TMP_STEP_ACT" << "Short" << "" << "Short";
        QTest::newRow("30 chars, untouched") << "TMP_STEP_ACT" << thirty << "" << thirty;
        QTest::newRow("30 chars, a letter typed: not lengthened")
            << "TMP_STEP_ACT" << thirty << "type=x" << thirty;
        QTest::newRow("30 chars, shortened by one, then typed: not lengthened again")
            << "TMP_STEP_ACT" << thirty << "back=1;type=xy" << thirty.left(29);
        QTest::newRow("30 chars, shortened below the limit, then typed up to it")
            << "TMP_STEP_ACT" << thirty << "back=20;type=abcdefghij" << thirty.left(10) + QStringLiteral("abcde");
        QTest::newRow("else, 30 chars, a letter typed: not lengthened")
            << "TMP_STEP_ACT_ELSE" << thirty << "type=x" << thirty;
        QTest::newRow("short text typed beyond the limit")
            << "TMP_STEP_ACT" << "Short" << "type=0123456789abc" << "Short0123456789";
    }
    void untouchedEditKeepsTheDescription()
    {
        QFETCH(QString, table);
        QFETCH(QString, stored);
        QFETCH(QString, keys);
        QFETCH(QString, kept);
        const bool actions = table == QLatin1String("TMP_STEP_ACT");
        steps(1, table);
        m_fx->db.exec(QStringLiteral("UPDATE %1 SET DESCRI=? WHERE ID=1").arg(table), {stored});
        actions ? w->LoadStepACT(1) : w->LoadStepACTELSE(1);
        QStringList seen;
        withDialogs({prop({keys, &seen})}, [&] { actions ? w->editStepACT(1) : w->editStepACTElse(1); });
        QCOMPARE(seen.value(0).section(QLatin1Char(' '), -1), QStringLiteral("max=15"));
        QCOMPARE(rowOf(table, 1, QStringLiteral("DESCRI")), QStringLiteral("DESCRI=") + kept);
    }

    // The delay objects come back into their boxes when edited.
    void editDelays()
    {
        offer(45);
        withDialogs({prop({QStringLiteral("what=314;key=30;key2=2;unit2=315;descr=Random")})},
                    [&] { w->DRAGDROPACT(paletteObject(), 0, 0, 0); });
        QStringList seen;
        withDialogs({prop({QStringLiteral("key2=3"), &seen})}, [&] { w->editStepACT(1); });
        QCOMPARE(seen.value(0).section(QLatin1Char(' '), 4),
                 QStringLiteral("key=30 key2=2 unit2=315 max=15"));
        QCOMPARE(rowOf(QStringLiteral("TMP_STEP_ACT"), 1, QStringLiteral("KEY_OPT,PARAM_1,PARAM_2")),
                 QStringLiteral("KEY_OPT=30 PARAM_1=3 PARAM_2=315"));
    }

    // Else actions: a drop on the frame or on a caption appends, on a slot image takes that
    // action's place; no parameters; a step moves between else slots; the edit shows the whole
    // description.
    void elseActions()
    {
        steps(2, QStringLiteral("TMP_STEP_ACT_ELSE"));
        offer(43);
        withDialogs({prop({QStringLiteral("what=265;where=21;number=7;min=1;sec=0;descr=Else dim")})},
                    [&] { w->DragDropActElse(paletteObject(), 0, 0, 0); });
        QCOMPARE(order(QStringLiteral("TMP_STEP_ACT_ELSE")), QStringLiteral("1,2,3"));
        QCOMPARE(rowOf(QStringLiteral("TMP_STEP_ACT_ELSE"), 3,
                       QStringLiteral("ID_OBJ,DESCRI,COSA_KEY,DOVE_KEY,ID_RES_COSA,PARAM_1,PARAM_2,PARAM_3")),
                 QStringLiteral("ID_OBJ=43 DESCRI=Else dim COSA_KEY=265 DOVE_KEY=21 ID_RES_COSA=4 PARAM_1=0 "
                                "PARAM_2=0 PARAM_3=0"));
        QCOMPARE(count(), 0); // no action step, and the repeat switches are not written

        offer(1);
        withDialogs({prop({QStringLiteral("what=2;where=21;descr=On slot")})},
                    [&] { w->actElseSlotDrop(2, paletteObject(), 0, 0); });
        QCOMPARE(order(QStringLiteral("TMP_STEP_ACT_ELSE")), QStringLiteral("1,4,2,3"));

        w->actElseSlotDrop(1, w->imgICOStepACTELSE(3), 0, 0);
        QCOMPARE(order(QStringLiteral("TMP_STEP_ACT_ELSE")), QStringLiteral("2,1,4,3"));

        m_fx->db.exec(QStringLiteral("UPDATE TMP_STEP_ACT_ELSE SET DESCRI=? WHERE ID=1"),
                      {QStringLiteral("A\rB")});
        w->LoadStepACTELSE(1);
        QStringList seen;
        withDialogs({prop({QString(), &seen, true})}, [&] { w->editStepACTElse(2); });
        QCOMPARE(seen.value(0).section(QLatin1Char(' '), 0, 0), QStringLiteral("descr=A\rB"));
    }
};

QTEST_MAIN(TstActionSteps)
#include "tst_actionsteps.moc"
