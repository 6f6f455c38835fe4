// The step property dialog: lists and layouts per catalogue object, the dependent lists, the
// confirmation checks, the key filters and the temperature display.
#include "StepFixture.h"
#include "editor/host/ComboIndex.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/stepdialogs/ScenarioMarkers.h"
#include "editor/stepdialogs/StepLook.h"
#include "editor/stepdialogs/StepProbe.h"
#include "editor/stepdialogs/StepTwips.h"
#include "editor/stepdialogs/frmProp.h"
#include "platform/db/DbConnection.h"

#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>

namespace {

// A loaded dialog together with the custom flag that LoadData writes through its reference.
struct Opened
{
    std::unique_ptr<frmProp> dialog;
    bool custom = false;
};

// The flag lives in the returned struct, so it stays valid for the dialog's whole use. The struct
// is moved out because it holds a unique_ptr.
Opened open(int obj, int area)
{
    Opened o;
    o.dialog = std::make_unique<frmProp>();
    o.dialog->LoadData(obj, area, o.custom);
    return o;
}

// The shown rows, top to bottom, as "name@top".
QString shownRows(const frmProp &d)
{
    // Each row's marker image, in the order they are declared. Hidden rows are skipped. The pairs
    // sort by twips top first, so the result reads in screen order, e.g. "WHAT@1860 level@3180".
    const std::pair<const char *, const QLabel *> rows[] = {
        {"WHAT", d.imgCosa},        {"WHERE", d.imgDove},       {"level", d.imgLevel},
        {"interface", d.imgADDInt}, {"temperature", d.imgTemp}, {"probe", d.imgSonda}};
    QList<std::pair<double, QString>> shown;
    for (const auto &r : rows)
        if (!r.second->isHidden())
            shown.append({StepTwips::top(r.second),
                          QStringLiteral("%1@%2").arg(QLatin1String(r.first)).arg(StepTwips::top(r.second))});
    std::sort(shown.begin(), shown.end());
    QStringList out;
    for (const auto &s : shown)
        out.append(s.second);
    return out.join(QLatin1Char(' '));
}

// Renders a list as "text=data" entries joined by '|', e.g. ">==1|<==2|>=3|<=4", so whole lists
// compare in one string.
QString entries(const DataList *l)
{
    QStringList out;
    for (int i = 0; i < l->listCount(); ++i)
        out.append(QStringLiteral("%1=%2").arg(l->itemTextAt(i)).arg(l->itemDataAt(i)));
    return out.join(QLatin1Char('|'));
}

} // namespace

// init and cleanup give every test function a fresh database copy. Rows inserted and messages
// overridden in one test therefore never reach the next.
class TstStepProp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StepFixture> m_fx;

private slots:
    void init() { m_fx = std::make_unique<StepFixture>(); }
    void cleanup() { m_fx.reset(); }

    // The probe: every object with a layout of its own, with the window, buttons and frame the
    // design gives at 15 twips per pixel.
    void layout_data()
    {
        // Rows stand 660 twips apart from 1860. In most rows the buttons sit 765 below the last
        // row's top (2520+765=3285), the frame 30 below the buttons and the window 555 below them.
        // The design layouts of object 8 in area 4 and object 1, and the auxiliary object 39,
        // differ from that.
        QTest::addColumn<int>("obj");
        QTest::addColumn<int>("area");
        QTest::addColumn<double>("buttons");
        QTest::addColumn<double>("frame");
        QTest::addColumn<double>("window");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("custom");
        QTest::newRow("8 time of day, start trigger")
            << 8 << 3 << 2625.0 << 2655.0 << 3180.0 << "WHAT@1860" << false;
        QTest::newRow("8 in the conditions: design")
            << 8 << 4 << 4650.0 << 4800.0 << 5325.0 << "WHAT@1860 level@3180 interface@3840" << false;
        QTest::newRow("9 delay") << 9 << 5 << 2625.0 << 2655.0 << 3180.0 << "WHAT@1860" << false;
        QTest::newRow("45 random delay")
            << 45 << 5 << 3285.0 << 3315.0 << 3840.0 << "WHAT@1860 WHERE@2520" << false;
        QTest::newRow("30 shutter, levels")
            << 30 << 5 << 3945.0 << 3975.0 << 4500.0 << "WHAT@1860 WHERE@2520 level@3180" << true;
        QTest::newRow("34 set point")
            << 34 << 5 << 3285.0 << 3315.0 << 3840.0 << "WHAT@1860 temperature@2520" << true;
        QTest::newRow("35 central unit") << 35 << 5 << 2625.0 << 2655.0 << 3180.0 << "WHAT@1860" << true;
        QTest::newRow("37 zone, action")
            << 37 << 5 << 3945.0 << 3975.0 << 4500.0 << "WHAT@1860 WHERE@2520 temperature@3180" << true;
        QTest::newRow("37 zone, trigger")
            << 37 << 3 << 3285.0 << 3315.0 << 3840.0 << "WHAT@1860 WHERE@2520" << true;
        QTest::newRow("38 probe") << 38 << 4 << 4605.0 << 4635.0 << 5160.0
                                  << "WHAT@1860 WHERE@2520 probe@3180 temperature@3840" << true;
        QTest::newRow("26 scenario module")
            << 26 << 3 << 3285.0 << 3315.0 << 3840.0 << "WHAT@1860 WHERE@2520" << true;
        QTest::newRow("27 automation group")
            << 27 << 5 << 3945.0 << 3975.0 << 4500.0 << "WHAT@1860 WHERE@2520 level@3180" << true;
        QTest::newRow("28 load management")
            << 28 << 5 << 3945.0 << 3975.0 << 4500.0 << "WHAT@1860 WHERE@2520 level@3180" << true;
        QTest::newRow("43 dimmer 100")
            << 43 << 5 << 5925.0 << 5955.0 << 6480.0
            << "WHAT@1860 WHERE@2520 probe@3180 temperature@3840 level@4500 interface@5160" << true;
        QTest::newRow("44 dimmer 100, room") << 44 << 5 << 5925.0 << 5955.0 << 6480.0
                                             << "WHAT@1860 WHERE@2520 probe@3180 temperature@3840 level@4500 "
                                                "interface@5160"
                                             << true;
        QTest::newRow("48 timed light")
            << 48 << 5 << 5265.0 << 5295.0 << 5820.0
            << "WHAT@1860 WHERE@2520 temperature@3180 level@3840 interface@4500" << true;
        QTest::newRow("49 numbered scenario")
            << 49 << 5 << 3285.0 << 3315.0 << 3840.0 << "WHAT@1860 WHERE@2520" << true;
        QTest::newRow("39 auxiliary: plain")
            << 39 << 5 << 3240.0 << 3270.0 << 3795.0 << "WHAT@1860 WHERE@2520" << false;
        QTest::newRow("1 light point: levels, not custom")
            << 1 << 5 << 4650.0 << 4800.0 << 5325.0 << "WHAT@1860 WHERE@2520 level@3180 interface@3840"
            << false;
    }
    // The button captions sit 45 twips below the button tops. The OK picture's pixel y is the
    // twips top over 15, rounded, e.g. 2625/15=175. cmbIDRESCOSA runs parallel to cmbCosa, so the
    // two must be equally long.
    void layout()
    {
        QFETCH(int, obj);
        QFETCH(int, area);
        QFETCH(double, buttons);
        QFETCH(double, frame);
        QFETCH(double, window);
        QFETCH(QString, rows);
        QFETCH(bool, custom);
        const Opened o = open(obj, area);
        const frmProp &d = *o.dialog;
        QCOMPARE(shownRows(d), rows);
        QCOMPARE(StepTwips::top(d.cmdAnnulla->picture()), buttons);
        QCOMPARE(StepTwips::top(d.cmdOK->picture()), buttons);
        QCOMPARE(StepTwips::top(d.lblOK()), buttons + 45);
        QCOMPARE(StepTwips::top(d.lblAnnulla()), buttons + 45);
        QCOMPARE(d.cmdOK->picture()->y(), qRound(buttons / 15));
        QCOMPARE(StepTwips::top(d.Image8), 450.0);
        QCOMPARE(StepTwips::height(d.Image8), frame);
        QCOMPARE(StepTwips::height(&d), window);
        QCOMPARE(o.custom, custom);
        QVERIFY(!d.loading());
        QCOMPARE(d.cmbIDRESCOSA->listCount(), d.cmbCosa->listCount());
    }

    // Where the object rows of the layouts stand.
    void objectRows()
    {
        {
            // Object 8 in area 6 replaces the WHAT list with an hours-and-minutes editor in the
            // same row.
            const Opened o = open(8, 6);
            QVERIFY(o.dialog->cmbCosa->isHidden());
            QVERIFY(!o.dialog->dtpTime->isHidden());
            QCOMPARE(StepTwips::left(o.dialog->dtpTime), 2340.0);
            QCOMPARE(StepTwips::top(o.dialog->dtpTime), 1980.0);
            QCOMPARE(o.dialog->dtpTime->displayFormat(), QStringLiteral("HH:mm"));
            QCOMPARE(o.dialog->lblCosa->text(), StepFixture::label(88));
        }
        {
            // The key box and the list share one row: 2340+1115=3455, so the list starts where the
            // box ends. The "RITARDOACT" tag is what turns on the digits-only filter tested in
            // keyFilters.
            const Opened o = open(9, 5);
            QCOMPARE(StepTwips::left(o.dialog->txtKey_OPT), 2340.0);
            QCOMPARE(StepTwips::width(o.dialog->txtKey_OPT), 1115.0);
            QCOMPARE(StepTwips::left(o.dialog->cmbCosa), 3455.0);
            QCOMPARE(StepTwips::width(o.dialog->cmbCosa), 2230.0);
            QCOMPARE(o.dialog->txtKey_OPT->maxLength(), 4);
            QCOMPARE(o.dialog->txtKey_OPT->property("tag").toString(), QStringLiteral("RITARDOACT"));
            QCOMPARE(o.dialog->lblCosa->text(), StepFixture::label(25));
        }
        {
            // The second key box and unit list take the WHERE row at 2640. Their unit list is a
            // copy of the first list, and its first entry is chosen.
            const Opened o = open(45, 5);
            const frmProp &d = *o.dialog;
            QCOMPARE(d.lblCosa->text(), StepFixture::label(1551));
            QCOMPARE(d.lblDove->text(), StepFixture::label(1552));
            QVERIFY(d.cmbDove->isHidden());
            QCOMPARE(StepTwips::top(d.cmbCosa2), 2640.0);
            QCOMPARE(StepTwips::left(d.cmbCosa2), 3455.0);
            QCOMPARE(StepTwips::top(d.txtKey_OPT2), 2640.0);
            QCOMPARE(StepTwips::width(d.txtKey_OPT2), 1115.0);
            QCOMPARE(entries(d.cmbCosa2), entries(d.cmbCosa));
            QCOMPARE(d.cmbCosa2->listIndex(), 0);
        }
        {
            const Opened o = open(34, 5);
            const frmProp &d = *o.dialog;
            QCOMPARE(StepTwips::left(d.lblTempV), 2340.0);
            QCOMPARE(StepTwips::left(d.UpDownTemp), 3345.0);
            QCOMPARE(StepTwips::top(d.lblTempV), 2520 + 127.5);
            QCOMPARE(StepTwips::height(d.lblTempV), 360.0);
            QCOMPARE(d.UpDownTemp->minimum, 30);
            QCOMPARE(d.UpDownTemp->maximum, 400);
            QVERIFY(d.UpDownTemp->isEnabled()); // first WHAT is 236
        }
        {
            // The probe list has 9 entries. The first is label 1537, then label 1538 with %1
            // replaced by 1 to 8. Each entry's data is its index plus one, so the last is 9.
            const Opened o = open(38, 4);
            const frmProp &d = *o.dialog;
            QCOMPARE(StepTwips::left(d.cmbOperatorTemp), 2340.0);
            QCOMPARE(StepTwips::left(d.UpDownTemp), 5430.0);
            QCOMPARE(StepTwips::left(d.lblTempV), 4425.0);
            QCOMPARE(StepTwips::top(d.cmbSonda), 3180 + 127.5);
            QCOMPARE(entries(d.cmbOperatorTemp), QStringLiteral(">==1|<==2|>=3|<=4"));
            QCOMPARE(d.cmbOperatorTemp->listIndex(), 0);
            QCOMPARE(d.cmbSonda->listCount(), 9);
            QCOMPARE(d.cmbSonda->itemTextAt(0), StepFixture::label(1537));
            QCOMPARE(d.cmbSonda->itemTextAt(1),
                     StepFixture::label(1538).replace(QStringLiteral("%1"), QStringLiteral("1")));
            QCOMPARE(d.cmbSonda->itemTextAt(8),
                     StepFixture::label(1538).replace(QStringLiteral("%1"), QStringLiteral("8")));
            QCOMPARE(d.cmbSonda->itemDataAt(8), 9);
            QCOMPARE(d.lblTemp->text(), StepFixture::label(1536));
            QCOMPARE(d.lblSonda->text(), StepFixture::label(1555));
            QCOMPARE(d.UpDownTemp->minimum, -50);
            QCOMPARE(d.UpDownTemp->maximum, 500);
        }
        {
            // Hour, minute and second spinners stand in one row. They load as 0:0:1, hours up to
            // 255 and minutes up to 59.
            const Opened o = open(48, 5);
            const frmProp &d = *o.dialog;
            const std::pair<QWidget *, double> lefts[] = {{d.lblHour, 3090}, {d.UpDownHour, 3840},
                                                          {d.lblMin, 4140},  {d.UpDownMin, 4635},
                                                          {d.lblSec, 4935},  {d.UpDownSec, 5430}};
            for (const auto &l : lefts) {
                QCOMPARE(StepTwips::left(l.first), l.second);
                QVERIFY(!l.first->isHidden());
            }
            QCOMPARE(d.lblSec->text(), QStringLiteral("1"));
            QCOMPARE(d.lblMin->text(), QStringLiteral("0"));
            QCOMPARE(d.lblHour->text(), QStringLiteral("0"));
            QCOMPARE(d.UpDownHour->maximum, 255);
            QCOMPARE(d.UpDownMin->maximum, 59);
            QCOMPARE(d.lblTemp->text(), StepFixture::label(1562));
            QCOMPARE(StepTwips::top(d.lblTemp), 3360.0);
        }
        {
            // Here the hour is hidden and minutes stop at 4. The probe list offers 100 entries
            // with data 1 to 100.
            const Opened o = open(43, 5);
            const frmProp &d = *o.dialog;
            QVERIFY(d.lblHour->isHidden());
            QVERIFY(d.UpDownHour->isHidden());
            QCOMPARE(d.UpDownMin->maximum, 4);
            QCOMPARE(d.cmbSonda->listCount(), 100);
            QCOMPARE(d.cmbSonda->itemDataAt(99), 100);
            QCOMPARE(d.lblSonda->text(), StepFixture::label(1540));
            QCOMPARE(d.lblTemp->text(), StepFixture::label(1541));
            // The first WHAT of object 43 is 264: probe shown but disabled, without selection.
            QCOMPARE(d.cmbCosa->selectedData().value_or(0), 264);
            QVERIFY(!d.cmbSonda->isEnabled());
            QCOMPARE(d.cmbSonda->listIndex(), -1);
        }
        {
            // The scenario number replaces the WHERE list. The hidden list holds only the two
            // bounds as entries, which match the spinner's minimum and maximum.
            const Opened o = open(49, 5);
            const frmProp &d = *o.dialog;
            QVERIFY(d.cmbDove->isHidden());
            QCOMPARE(StepTwips::left(d.txtDOVEPI), 2340.0);
            QCOMPARE(StepTwips::top(d.txtDOVEPI), 2640.0);
            QCOMPARE(StepTwips::width(d.txtDOVEPI), 3090.0);
            QCOMPARE(StepTwips::left(d.UpDownDovePI), 5430.0);
            QCOMPARE(StepTwips::top(d.UpDownDovePI), 2640.0);
            QCOMPARE(d.txtDOVEPI->text(), QStringLiteral("2001"));
            QCOMPARE(d.UpDownDovePI->minimum, 2001);
            QCOMPARE(d.UpDownDovePI->maximum, 2032);
            QCOMPARE(entries(d.cmbDove), QStringLiteral("2001=2001|2032=2032"));
            QCOMPARE(d.lblDove->text(), StepFixture::label(1653));
        }
    }

    void whoAndLists()
    {
        // lblChi carries the family id in its "tag" property and shows that family's description
        // as read by familyText.
        const Opened o = open(30, 5);
        const frmProp &d = *o.dialog;
        QCOMPARE(d.lblChi->property("tag").toString(), QStringLiteral("2"));
        QCOMPARE(d.lblChi->text(), familyText(2));
        QCOMPARE(d.cmbCosa->listIndex(), 0);
        QCOMPARE(d.cmbCosa->selectedData().value_or(0), 302);
        QCOMPARE(d.cmbIDRESCOSA->itemTextAt(0), QStringLiteral("7"));
        // The WHERE list of the first WHAT; its first entry chosen, which filled the levels.
        QCOMPARE(d.cmbDove->itemDataAt(0), 0);
        QCOMPARE(d.cmbDove->listIndex(), 0);
        // The general address has no extended rule: no level, no interface address.
        QVERIFY(!d.cmbLevel->isEnabled());
        QCOMPARE(d.cmbADDInt->listCount(), 0);
        QVERIFY(!d.cmbADDInt->isEnabled());
    }

    // A WHAT whose exclusions remove every WHERE hides the WHERE row at load.
    void exclusionsAtLoad()
    {
        // WHAT 258 of object 33 leaves no WHERE, so the list is empty and disabled and its row
        // marker is hidden.
        const Opened o = open(33, 3);
        QCOMPARE(o.dialog->cmbCosa->selectedData().value_or(0), 258);
        QCOMPARE(o.dialog->cmbDove->listCount(), 0);
        QVERIFY(!o.dialog->cmbDove->isEnabled());
        QVERIFY(o.dialog->imgDove->isHidden());
    }

    // The cascade, driven by the keyboard as a user would.
    void cascade()
    {
        // The dialog is shown and exposed so the key clicks reach the lists and run their
        // selection handlers.
        const Opened o = open(1, 5);
        frmProp &d = *o.dialog;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.cmbDove->itemDataAt(0), 0);
        QVERIFY(!d.cmbLevel->isEnabled());

        // WHERE: room 1 offers two levels; the first (riser) has no address digits.
        QTest::keyClick(d.cmbDove, Qt::Key_Down);
        QCOMPARE(d.cmbDove->selectedData().value_or(-5), 1);
        QCOMPARE(d.cmbLevel->listCount(), 2);
        QCOMPARE(d.cmbLevel->listIndex(), 0);
        QVERIFY(d.cmbLevel->isEnabled());
        QCOMPARE(d.cmbLevel->selectedData().value_or(0), 1);
        QCOMPARE(d.cmbADDInt->listCount(), 0);
        QVERIFY(!d.cmbADDInt->isEnabled());

        // Level 2: no-address entry, then the 81 addresses "I3 I4" with 10a+b.
        QTest::keyClick(d.cmbLevel, Qt::Key_Down);
        QCOMPARE(d.cmbLevel->selectedData().value_or(0), 2);
        QCOMPARE(d.cmbADDInt->listCount(), 82);
        QCOMPARE(d.cmbADDInt->itemTextAt(0), Labels::message(105));
        QCOMPARE(d.cmbADDInt->itemDataAt(0), -1);
        QCOMPARE(d.cmbADDInt->itemTextAt(1), Labels::message(104) + QStringLiteral(" 11"));
        QCOMPARE(d.cmbADDInt->itemDataAt(1), 11);
        // The addresses run from 11 to 10*9+9=99, one per pair of digits 1 to 9, in order.
        QCOMPARE(d.cmbADDInt->itemDataAt(81), 99);
        QCOMPARE(d.cmbADDInt->listIndex(), 0);
        // End picks the last entry, so the kept address below is 99.
        QTest::keyClick(d.cmbADDInt, Qt::Key_End);
        QCOMPARE(d.cmbADDInt->selectedData().value_or(0), 99);

        // Another room keeps level 2 (same id) and the chosen address (same text).
        QTest::keyClick(d.cmbDove, Qt::Key_Down);
        QCOMPARE(d.cmbDove->selectedData().value_or(0), 2);
        QCOMPARE(d.cmbLevel->selectedData().value_or(0), 2);
        QCOMPARE(d.cmbADDInt->selectedData().value_or(0), 99);

        // A WHAT change keeps the WHERE by its text.
        QTest::keyClick(d.cmbCosa, Qt::Key_Down);
        QCOMPARE(d.cmbDove->selectedData().value_or(0), 2);
        QCOMPARE(d.cmbLevel->selectedData().value_or(0), 2);

        // Back to the general address: no levels, the address list emptied and disabled.
        QTest::keyClick(d.cmbDove, Qt::Key_Home);
        QCOMPARE(d.cmbLevel->listCount(), 0);
        QVERIFY(!d.cmbLevel->isEnabled());
        QCOMPARE(d.cmbADDInt->listCount(), 0);
        QVERIFY(!d.cmbADDInt->isEnabled());
    }

    // The interface addresses of a level rule: the last n digit groups, leftmost outermost.
    void addressRule_data()
    {
        // The bounds are applied per digit group, with only the last "digits" groups used. For two
        // groups, I3 1..2 and I4 0..1 give 10, 11, 20, 21. The text joins the groups unpadded
        // while the data is weighted by tens: 1,2,10,3 shows "12103" with data
        // 1*1000+2*100+10*10+3=1303. An empty range or five digits leaves only the no-address
        // entry.
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("bounds"); // MIN_ADD_I1..I4 then MAX_ADD_I1..I4
        QTest::addColumn<QString>("expected");
        QTest::newRow("no digits") << 0 << "0 0 0 0 0 0 0 0"
                                   << "";
        QTest::newRow("five digits: only the no-address entry") << 5 << "1 1 1 1 2 2 2 2"
                                                                << "none=-1";
        QTest::newRow("one group") << 1 << "7 7 7 3 9 9 9 5"
                                   << "none=-1|3=3|4=4|5=5";
        QTest::newRow("two groups") << 2 << "0 0 1 0 0 0 2 1"
                                    << "none=-1|iface 10=10|iface 11=11|iface 20=20|iface 21=21";
        QTest::newRow("three groups, 0 and 5") << 3 << "0 0 0 5 0 1 0 5"
                                               << "none=-1|005=5|105=105";
        QTest::newRow("four groups, a group of 10") << 4 << "1 2 10 3 1 2 10 3"
                                                    << "none=-1|12103=1303";
        QTest::newRow("minimum above maximum") << 1 << "0 0 0 5 0 0 0 4"
                                               << "none=-1";
    }
    void addressRule()
    {
        QFETCH(int, digits);
        QFETCH(QString, bounds);
        QFETCH(QString, expected);
        QStringList b = bounds.split(QLatin1Char(' '));
        // The rule goes in as id 90, with the bounds appended in column order. Messages 104 and
        // 105 are overridden so the expected texts stay short. The fixture is rebuilt per row, so
        // neither change persists.
        QVariantList params{90, QStringLiteral("test rule"), digits};
        for (const QString &v : b)
            params.append(v.toInt());
        g().cnn->execute(
            QStringLiteral("INSERT INTO ANA_RULE_OPEN_EXT (ID_OPEN_EXT, DESCRI, NUM_DIGIT_ADD, "
                           "MIN_ADD_I1, MIN_ADD_I2, MIN_ADD_I3, MIN_ADD_I4, MAX_ADD_I1, MAX_ADD_I2, "
                           "MAX_ADD_I3, MAX_ADD_I4) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            params);
        g().messages[104] = QStringLiteral("iface");
        g().messages[105] = QStringLiteral("none");
        const Opened o = open(1, 5);
        frmProp &d = *o.dialog;
        // The level list is replaced by the single test rule. Selecting it runs the cascade that
        // fills the address list from the new row.
        d.cmbLevel->clearList();
        d.cmbLevel->addEntry(QStringLiteral("test rule"), 90);
        QVERIFY(d.cmbLevel->setListIndex(0));
        QCOMPARE(entries(d.cmbADDInt), expected);
        // An empty address list is disabled and has no selection. Otherwise the no-address entry
        // at index 0 is chosen.
        QCOMPARE(d.cmbADDInt->isEnabled(), !expected.isEmpty());
        QCOMPARE(d.cmbADDInt->listIndex(), expected.isEmpty() ? -1 : 0);
    }

    // The caller's reselection by item data runs the cascade (each selection its handler).
    void reselectionByItemData()
    {
        // GetComboIndex finds an entry by its item data, and each setListIndex runs that list's
        // handler as a user's choice would. For example, choosing WHERE 4003 leaves two levels,
        // and level 4 gives ten addresses "0" to "9".
        const Opened o = open(27, 5);
        frmProp &d = *o.dialog;
        QVERIFY(d.cmbCosa->setListIndex(GetComboIndex(d.cmbCosa, 301)));
        QVERIFY(d.cmbDove->setListIndex(GetComboIndex(d.cmbDove, 4003)));
        QCOMPARE(entries(d.cmbLevel).count(QLatin1Char('|')), 1);
        QVERIFY(d.cmbLevel->setListIndex(GetComboIndex(d.cmbLevel, 4)));
        QCOMPARE(d.cmbADDInt->listCount(), 10);
        QCOMPARE(d.cmbADDInt->itemTextAt(9), QStringLiteral("9"));
        QVERIFY(d.cmbADDInt->setListIndex(GetComboIndex(d.cmbADDInt, 7)));
        QCOMPARE(d.cmbADDInt->currentText(), QStringLiteral("7"));
        // Clearing a list runs nothing.
        d.cmbLevel->clearList();
        QCOMPARE(d.cmbADDInt->listCount(), 10);
        // GetComboIndex returns -1 when no entry carries the data, and setListText returns false
        // when no entry has the text.
        QCOMPARE(GetComboIndex(d.cmbLevel, 4), -1);
        QVERIFY(!d.cmbDove->setListText(QStringLiteral("no such entry")));
    }

    // WHAT-dependent adjustments of the custom objects.
    void whatDependencies()
    {
        {
            // The first WHAT of object 28 leaves the level list usable. Switching to 161 then back
            // to 160 shows the dependency goes both ways.
            const Opened o = open(28, 5);
            frmProp &d = *o.dialog;
            QVERIFY(d.cmbLevel->isEnabled());
            // WHAT 161 (all loads) excludes every load: WHERE empty, level cleared and disabled.
            QVERIFY(d.cmbCosa->setListIndex(GetComboIndex(d.cmbCosa, 161)));
            QCOMPARE(d.cmbDove->listCount(), 0);
            QVERIFY(!d.cmbDove->isEnabled());
            QCOMPARE(d.cmbLevel->listIndex(), -1);
            QVERIFY(!d.cmbLevel->isEnabled());
            QVERIFY(d.cmbCosa->setListIndex(GetComboIndex(d.cmbCosa, 160)));
            QVERIFY(d.cmbDove->listCount() > 0);
            QVERIFY(d.cmbLevel->isEnabled());
        }
        {
            const Opened o = open(34, 5);
            frmProp &d = *o.dialog;
            QVERIFY(d.cmbCosa->setListIndex(GetComboIndex(d.cmbCosa, 233)));
            QVERIFY(!d.UpDownTemp->isEnabled());
            // A disabled set point is shown on grey (192,192,192) and an enabled one on white.
            QCOMPARE(StepLook::back(d.lblTempV), QColor(192, 192, 192));
            QVERIFY(d.cmbCosa->setListIndex(GetComboIndex(d.cmbCosa, 236)));
            QVERIFY(d.UpDownTemp->isEnabled());
            QCOMPARE(StepLook::back(d.lblTempV), QColor(255, 255, 255));
        }
        {
            const Opened o = open(44, 5);
            frmProp &d = *o.dialog;
            // Moving from 309 to 310 enables the probe list and selects its first entry, label
            // 1539 with %1 as 1.
            QVERIFY(!d.cmbSonda->isEnabled()); // first WHAT 309
            QVERIFY(d.cmbCosa->setListIndex(GetComboIndex(d.cmbCosa, 310)));
            QVERIFY(d.cmbSonda->isEnabled());
            QCOMPARE(d.cmbSonda->listIndex(), 0);
            QCOMPARE(d.cmbSonda->currentText(),
                     StepFixture::label(1539).replace(QStringLiteral("%1"), QStringLiteral("1")));
        }
    }

    // setup is a space-separated list of key=value steps applied after loading. messageLabel 0
    // means no message box is expected. A row with a label and ok true shows a note but still
    // accepts, as for WHAT 244 of object 40.
    void confirmation_data()
    {
        QTest::addColumn<int>("obj");
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("messageLabel");
        QTest::addColumn<bool>("ok");
        QTest::newRow("WHAT without selection") << 1 << 5 << "what=-1 where=-1" << 1001 << false;
        QTest::newRow("WHERE without selection") << 31 << 5 << "where=-1" << 1003 << false;
        QTest::newRow("level 2 without address") << 1 << 5 << "where=1 level=2" << 1557 << false;
        QTest::newRow("level 2 with address") << 1 << 5 << "where=1 level=2 addr=11" << 0 << true;
        QTest::newRow("level 2, address list disabled") << 1 << 5 << "where=1 level=2 addroff" << 0 << true;
        QTest::newRow("level 1 needs no address") << 1 << 5 << "where=1 level=1" << 0 << true;
        QTest::newRow("delay 0") << 9 << 5 << "" << 1556 << false;
        QTest::newRow("delay 15") << 9 << 5 << "key=15" << 0 << true;
        QTest::newRow("random 30 s .. 1 min") << 45 << 5 << "key=30 key2=1 unit2=315" << 0 << true;
        // Following the row names, the first delay is 2 min (120 s) against a second of 90 s. The
        // first exceeds the second, so label 1554 refuses. With 1 min against 60 s the two are
        // equal, which passes.
        QTest::newRow("random 2 min .. 90 s") << 45 << 5 << "key=2 unit=315 key2=90" << 1554 << false;
        QTest::newRow("random equal") << 45 << 5 << "key=1 unit=315 key2=60" << 0 << true;
        QTest::newRow("random first 0") << 45 << 5 << "key2=5" << 1553 << false;
        // The dimmer's time tops out at exactly 4 min 0 s. One second more is refused with 1543,
        // and zero with 1542.
        QTest::newRow("dimmer 4 min 0 s") << 43 << 5 << "min=4 sec=0" << 0 << true;
        QTest::newRow("dimmer 4 min 1 s") << 43 << 5 << "min=4 sec=1" << 1543 << false;
        QTest::newRow("dimmer 0 s") << 43 << 5 << "min=0 sec=0" << 1542 << false;
        QTest::newRow("timed light zero") << 48 << 5 << "sec=0" << 1542 << false;
        QTest::newRow("timed light 1 s") << 48 << 5 << "" << 0 << true;
        QTest::newRow("amplifiers note") << 40 << 5 << "what=244" << 1544 << true;
        QTest::newRow("module note") << 26 << 5 << "what=155" << 1656 << true;
        QTest::newRow("scenario 419 note, empty number") << 49 << 5 << "what=419 number=" << 1656 << true;
        QTest::newRow("scenario number empty") << 49 << 5 << "number=" << 1654 << false;
        QTest::newRow("scenario number above") << 49 << 5 << "number=2033" << 1654 << false;
        QTest::newRow("scenario number below") << 49 << 5 << "number=2000" << 1654 << false;
        QTest::newRow("scenario number lower bound") << 49 << 5 << "number=2001" << 0 << true;
        QTest::newRow("scenario number upper bound") << 49 << 5 << "number=2032" << 0 << true;
    }
    void confirmation()
    {
        QFETCH(int, obj);
        QFETCH(int, area);
        QFETCH(QString, setup);
        QFETCH(int, messageLabel);
        QFETCH(bool, ok);
        const Opened o = open(obj, area);
        frmProp &d = *o.dialog;
        // section splits at the first '='. For what and where a negative number selects -1,
        // clearing the selection. "unit" drives cmbCosa, which holds the first delay's units in
        // object 45.
        for (const QString &step : setup.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString key = step.section(QLatin1Char('='), 0, 0);
            const QString value = step.section(QLatin1Char('='), 1);
            const int n = value.toInt();
            if (key == QLatin1String("what"))
                d.cmbCosa->setListIndex(n < 0 ? -1 : GetComboIndex(d.cmbCosa, n));
            else if (key == QLatin1String("where"))
                d.cmbDove->setListIndex(n < 0 ? -1 : GetComboIndex(d.cmbDove, n));
            else if (key == QLatin1String("level"))
                d.cmbLevel->setListIndex(GetComboIndex(d.cmbLevel, n));
            else if (key == QLatin1String("addr"))
                d.cmbADDInt->setListIndex(GetComboIndex(d.cmbADDInt, n));
            else if (key == QLatin1String("addroff"))
                d.cmbADDInt->setEnabled(false);
            else if (key == QLatin1String("key"))
                d.txtKey_OPT->setText(value);
            else if (key == QLatin1String("key2"))
                d.txtKey_OPT2->setText(value);
            else if (key == QLatin1String("unit"))
                d.cmbCosa->setListIndex(GetComboIndex(d.cmbCosa, n));
            else if (key == QLatin1String("unit2"))
                d.cmbCosa2->setListIndex(GetComboIndex(d.cmbCosa2, n));
            else if (key == QLatin1String("min"))
                d.lblMin->setText(value);
            else if (key == QLatin1String("sec"))
                d.lblSec->setText(value);
            else if (key == QLatin1String("number"))
                d.txtDOVEPI->setText(value);
        }
        // Drains anything shown while loading and setting up, so only the messages from confirm
        // are compared.
        StepFixture::takeShown();
        d.show();
        d.confirm();
        const QStringList shown = StepFixture::takeShown();
        if (messageLabel == 0)
            QCOMPARE(shown, QStringList());
        else
            QCOMPARE(shown, QStringList{StepFixture::label(messageLabel)});
        // Acceptance sets lcOK and hides the dialog together. A refusal leaves it visible, and
        // Cancel then hides it without setting lcOK.
        QCOMPARE(d.lcOK, ok);
        QCOMPARE(d.isHidden(), ok);
        if (!ok) {
            d.cancel();
            QVERIFY(!d.lcOK);
            QVERIFY(d.isHidden());
        }
    }

    // Only digits (and Backspace) reach the number boxes, typed or pasted; Enter never reaches
    // the description.
    void keyFilters()
    {
        // The dialog must be exposed for the typed keys to reach the boxes. Every non-digit is
        // dropped, so "1a2-" becomes "12" and "x9y9z9w9" becomes "9999".
        const Opened o = open(45, 5);
        frmProp &d = *o.dialog;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClicks(d.txtKey_OPT, QStringLiteral("1a2-"));
        QCOMPARE(d.txtKey_OPT->text(), QStringLiteral("12"));
        QTest::keyClick(d.txtKey_OPT, Qt::Key_Backspace);
        QCOMPARE(d.txtKey_OPT->text(), QStringLiteral("1"));
        QTest::keyClicks(d.txtKey_OPT2, QStringLiteral("x9y9z9w9"));
        QCOMPARE(d.txtKey_OPT2->text(), QStringLiteral("9999"));

        // The clipboard is checked first, so a platform that drops clipboard text fails here
        // rather than in the paste filter. "4 5x" pastes as "45".
        QGuiApplication::clipboard()->setText(QStringLiteral("4 5x"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4 5x"));
        d.txtKey_OPT2->clear();
        d.txtKey_OPT2->setFocus();
        QTest::keyClick(d.txtKey_OPT2, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.txtKey_OPT2->text(), QStringLiteral("45"));

        QTest::keyClicks(d.txtDescri, QStringLiteral("a b"));
        QTest::keyClick(d.txtDescri, Qt::Key_Return);
        QCOMPARE(d.txtDescri->text(), QStringLiteral("a b"));

        // The scenario number box drops dots, letters and commas too: "2.0e1,5" becomes "2015".
        const Opened n = open(49, 5);
        n.dialog->show();
        n.dialog->txtDOVEPI->clear();
        QTest::keyClicks(n.dialog->txtDOVEPI, QStringLiteral("2.0e1,5"));
        QCOMPARE(n.dialog->txtDOVEPI->text(), QStringLiteral("2015"));

        // Without the delay tag the key-option box takes any character.
        const Opened p = open(1, 5);
        p.dialog->show();
        p.dialog->txtKey_OPT->show();
        QTest::keyClicks(p.dialog->txtKey_OPT, QStringLiteral("a1"));
        QCOMPARE(p.dialog->txtKey_OPT->text(), QStringLiteral("a1"));
    }

    void temperatureDisplay()
    {
        // The C locale makes the separator '.', and the default is restored at the end. 215 tenths
        // shows as 21.5°C and an empty box as 0.0°C. Stepping up from empty lands on the minimum
        // 30.
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        const Opened o = open(34, 5);
        o.dialog->txtTemp->setText(QStringLiteral("215"));
        QCOMPARE(o.dialog->lblTempV->text(), QStringLiteral("21.5°C"));
        o.dialog->txtTemp->setText(QString());
        QCOMPARE(o.dialog->lblTempV->text(), QStringLiteral("0.0°C"));
        o.dialog->UpDownTemp->stepUp();
        QCOMPARE(o.dialog->txtTemp->text(), QStringLiteral("30"));
        QLocale::setDefault(before);
    }

    // The set point's box may hold any number, typed or stored: one at or beyond either end of
    // the int range steps to the nearer end of the control's range.
    void temperatureStepsFromHugeNumbers_data()
    {
        // Any number at or past either end of the int range, including "1E20", steps to the range
        // end on the same side. Stepping down from a huge value therefore yields the maximum 400,
        // and stepping up from a hugely negative one yields the minimum 30.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("largest int, up") << "2147483647" << true << "400";
        QTest::newRow("smallest int, down") << "-2147483648" << false << "30";
        QTest::newRow("beyond the int range, up") << "3000000000" << true << "400";
        QTest::newRow("far beyond the int range, down") << "1E20" << false << "400";
        QTest::newRow("below the int range, up") << "-3000000000" << true << "30";
    }
    void temperatureStepsFromHugeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        const Opened o = open(34, 5);
        QVERIFY(o.dialog->UpDownTemp->isEnabled());
        o.dialog->txtTemp->setText(text);
        if (up)
            o.dialog->UpDownTemp->stepUp();
        else
            o.dialog->UpDownTemp->stepDown();
        QCOMPARE(o.dialog->txtTemp->text(), expected);
    }

    // The user's regional settings choose the decimal separator: the probe under an Italian
    // environment shows the set point with a comma.
    void temperatureInItalian()
    {
        // A separate probe process is used because the locale comes from the environment at
        // start-up. LC_ALL and LC_NUMERIC are removed so LANG decides, and the offscreen platform
        // needs no display. The dump line carries the comma form.
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_NUMERIC"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(KV_PROBE),
                    {QStringLiteral("prop"), QStringLiteral("34"), QStringLiteral("5"),
                     QStringLiteral("--temp"), QStringLiteral("215")});
        QVERIFY(probe.waitForFinished(60000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("lblTempV text=21,5°C")), qPrintable(out));
    }

    // The frame: the buttons ignore the mouse right after the dialog opens, Enter confirms at
    // once (and never reaches the description), Esc cancels.
    void rowCaptionsFit_data()
    {
        // One row per editor database language.
        QTest::addColumn<QString>("language");
        for (const char *l : {"ITA", "ENG", "FRA", "GER", "SPA", "POR", "FIA"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }

    // Every row caption the dialog shows, for the objects with captions of their own, in the
    // caption font (bold) on one line within its box, in each language.
    void rowCaptionsFit()
    {
        QFETCH(QString, language);
        // The old fixture is reset first because both fixtures share g().cnn. Building the new one
        // first would let the old destructor close the new connection and clear its messages.
        m_fx.reset();
        m_fx = std::make_unique<StepFixture>(language);
        const std::pair<int, int> objects[] = {{1, 5},  {8, 3},  {9, 5},  {45, 5}, {26, 5}, {30, 5}, {34, 5},
                                               {37, 5}, {38, 4}, {43, 4}, {44, 4}, {48, 5}, {49, 5}};
        QSet<QString> measured;
        for (const auto &[obj, area] : objects) {
            const Opened o = open(obj, area);
            const frmProp &d = *o.dialog;
            for (const QLabel *c :
                 {d.Label3, d.Label8, d.lblCosa, d.lblDove, d.lblLevel, d.lblADDINT, d.lblTemp, d.lblSonda}) {
                // Only captions the layout shows are measured. The set of texts seen lets the ids
                // checked at the end confirm the special rows were covered.
                if (c->isHidden())
                    continue;
                const QFontInfo info(c->font());
                // exactMatch fails when the system substitutes another family, so the width checks
                // below measure the intended caption font.
                QVERIFY2(info.family() == StepLook::kCaptionFamily && info.exactMatch() && info.bold() &&
                             c->font().pixelSize() == StepLook::kCaptionPixels,
                         qPrintable(info.family()));
                const QFontMetricsF fm(c->font());
                const QString what = QStringLiteral("object %1: \"%2\" %3 x %4 in %5 x %6")
                                         .arg(obj)
                                         .arg(c->text())
                                         .arg(fm.horizontalAdvance(c->text()))
                                         .arg(fm.height())
                                         .arg(c->width())
                                         .arg(c->height());
                QVERIFY2(!c->text().isEmpty() && !c->text().contains(QLatin1Char('\n')), qPrintable(what));
                QVERIFY2(fm.horizontalAdvance(c->text()) <= c->width(), qPrintable(what));
                QVERIFY2(fm.height() <= c->height(), qPrintable(what));
                measured.insert(c->text());
            }
        }
        // The captions of the temperature row, the double delay and the scenario number among them.
        for (const int id : {1535, 1536, 1541, 1562, 1551, 1552, 1555, 1540, 1652, 1653})
            QVERIFY2(measured.contains(StepFixture::label(id)), qPrintable(QString::number(id)));
    }

    // Right after showing, the buttons are guarded: a click on OK does nothing. Return in the
    // description still confirms and keeps "hall" without a line break. The second block waits up
    // to 10 s for the guard to lift, after which a click accepts.
    void frameKeysAndGuard()
    {
        {
            const Opened o = open(1, 5);
            frmProp &d = *o.dialog;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QVERIFY(d.buttonsGuarded());
            QTest::mouseClick(d.cmdOK->picture(), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(!d.lcOK);
            QVERIFY(d.isVisible());
            d.txtDescri->setFocus();
            QTest::keyClicks(d.txtDescri, QStringLiteral("hall"));
            QTest::keyClick(d.txtDescri, Qt::Key_Return);
            QVERIFY(d.lcOK);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.txtDescri->text(), QStringLiteral("hall"));
        }
        {
            const Opened o = open(1, 5);
            frmProp &d = *o.dialog;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QTRY_VERIFY_WITH_TIMEOUT(!d.buttonsGuarded(), 10000);
            QTest::mouseClick(d.cmdOK->picture(), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(d.lcOK);
            QVERIFY(!d.isVisible());
        }
        {
            const Opened o = open(9, 5);
            frmProp &d = *o.dialog;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            // A refused Enter leaves the dialog open; Esc then cancels.
            d.txtKey_OPT->setFocus();
            // Return with an empty delay runs the same check as OK, shows label 1556 and leaves
            // the dialog open.
            QTest::keyClick(d.txtKey_OPT, Qt::Key_Return);
            QCOMPARE(StepFixture::takeShown(), QStringList{StepFixture::label(1556)});
            QVERIFY(d.isVisible());
            QTest::keyClick(d.txtKey_OPT, Qt::Key_Escape);
            QVERIFY(!d.lcOK);
            QVERIFY(!d.isVisible());
        }
    }

    void markersHiddenAtLoad()
    {
        // The hider counts its calls. It is cleared right after loading so no later dialog reports
        // to this counter. One load hides the markers exactly once.
        int hidden = 0;
        ScenarioMarkers::setHider([&hidden] { ++hidden; });
        const Opened o = open(1, 5);
        ScenarioMarkers::setHider({});
        QCOMPARE(hidden, 1);
    }

    void probeDump()
    {
        // The dump gives each control's geometry in twips and each list's index, count and
        // "[text=data]" entries, so outside tools can read a dialog without a screen.
        const Opened o = open(49, 5);
        const QString text = StepProbe::dump(*o.dialog);
        QVERIFY2(text.contains(QStringLiteral("window height=3840")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("txtDOVEPI left=2340 top=2640 width=3090 height=360")));
        QVERIFY(text.contains(QStringLiteral("cmbDove index=0 entries=2 [2001=2001] [2032=2032]")));
    }

private:
    static QString familyText(int id);
};

// Reads the family description from the database directly, so the test compares against the stored
// text rather than a copy of it.
QString TstStepProp::familyText(int id)
{
    const RowSet r =
        g().cnn->query(QStringLiteral("SELECT DESCRI_FAM FROM ANA_FAMIGLIA WHERE ID_FAMIGLIA=?"), {id});
    return r.value(0, QStringLiteral("DESCRI_FAM")).toString();
}

// QTEST_MAIN builds the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstStepProp)
#include "tst_stepprop.moc"
