// The one-shot time dialog and the time-window dialog: the strings they write, what they read
// back, their checks against an injected today, and the picture resource of a time window.
#include "StepFixture.h"
#include "editor/host/ComboIndex.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/stepdialogs/ScenarioMarkers.h"
#include "editor/stepdialogs/StepLook.h"
#include "editor/stepdialogs/frmTime.h"
#include "editor/stepdialogs/frmTimeSingle.h"
#include "platform/db/DbConnection.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Choices of the one-shot dialog as "D M Y H Mi", "*" for an open group.
void choose(frmTimeSingle &d, const QString &choice)
{
    // The choice must hold at least five space-separated groups, or parts.at() fails. A "*" group
    // is passed to GetComboIndex as -1, and the list is set to whatever index comes back.
    const QStringList parts = choice.split(QLatin1Char(' '));
    // The order day, month, year, hour, minute matches the order of the groups in the choice
    // string and in selection().
    DataList *lists[] = {d.cmbD, d.cmbM, d.cmbY, d.cmbHH, d.cmbMM};
    for (int i = 0; i < 5; ++i)
        lists[i]->setListIndex(
            GetComboIndex(lists[i], parts.at(i) == QLatin1String("*") ? -1 : parts.at(i).toInt()));
}

// Builds the same five-group form as the choice, using each list's shown text. A list with no item
// selected gives "none". A fresh dialog reads "** ** ** ** 00": the four open groups show their
// "**" item and the minute shows "00".
QString selection(const frmTimeSingle &d)
{
    QStringList out;
    for (const DataList *l : {d.cmbD, d.cmbM, d.cmbY, d.cmbHH, d.cmbMM})
        out.append(l->listIndex() < 0 ? QStringLiteral("none") : l->currentText());
    return out.join(QLatin1Char(' '));
}

// Boxes are read from chkSett[1] to chkSett[7], and chkSett[0] is never looked at. The windowMasks
// rows show that position i-1 in the pattern is bit i-1 of the SETT mask, Monday first.
QString days(const frmTime &d)
{
    QString out;
    for (int i = 1; i <= 7; ++i)
        out += d.chkSett[i]->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

// This is the inverse of days(). The pattern needs at least seven characters. Any character other
// than 'x' unticks its box.
void tick(frmTime &d, const QString &pattern)
{
    for (int i = 1; i <= 7; ++i)
        d.chkSett[i]->setChecked(pattern.at(i - 1) == QLatin1Char('x'));
}

} // namespace

// Each slot builds its own dialog. Every expected date and time follows from the today that the
// fixture injects: 10 March 2026, 09:41 in the default case.
class TstStepTime : public QObject
{
    Q_OBJECT

private:
    // init() and cleanup() give each test function a fresh fixture, so shown messages and the
    // injected now from one test are not seen by the next.
    std::unique_ptr<StepFixture> m_fx;

private slots:
    void init() { m_fx = std::make_unique<StepFixture>(); }
    void cleanup() { m_fx.reset(); }

    void oneShotFresh()
    {
        int hidden = 0;
        // The hider captures the local counter by reference. It is cleared before any other dialog
        // is built, so later constructions cannot reach a stale reference.
        ScenarioMarkers::setHider([&hidden] { ++hidden; });
        frmTimeSingle d;
        ScenarioMarkers::setHider({});
        // Building the dialog hides the scenario markers exactly once.
        QCOMPARE(hidden, 1);
        // With an empty stored string, every group is open except the minute, which starts at 00.
        d.LoadData(23, 3, QString());
        QCOMPARE(selection(d), QStringLiteral("** ** ** ** 00"));
        QCOMPARE(d.cmbY->itemTextAt(d.cmbY->listCount() - 1), QStringLiteral("99"));
        QCOMPARE(d.lblChi->property("tag").toString(), QStringLiteral("8"));
        QCOMPARE(d.lblIDRES->text(), QStringLiteral("0"));
        d.show();
        d.confirm();
        QVERIFY(d.lcOK);
        QVERIFY(d.isHidden());
        // Every group is two characters, and an open group is "**". Example: hour open and minute
        // 00 give ORAFROM=**00. The date is ddMMyy. ORATO and DATATO are always -1 here, and SETT
        // is 7F for every day.
        QCOMPARE(d.lblKeyOPT->text(),
                 QStringLiteral("ORAFROM=**00|ORATO=-1|SETT=7F|DATAFROM=******|DATATO=-1|"));
        // Counting the parts gives 13 + 9 + 8 + 16 + 10 = 56. The length check pins the exact
        // layout, separators included.
        QCOMPARE(d.lblKeyOPT->text().size(), 56);
        // The description has two lines separated by '\r'. The first is the time after message
        // 110, the second is the date after message 109, with dots between the groups.
        QCOMPARE(d.lblDescri->text(), Labels::message(110) + QStringLiteral(" **:00\r") +
                                          Labels::message(109) + QStringLiteral(" **.**.**"));
        QCOMPARE(d.lblCosa->text(), QStringLiteral("231"));
        // IDRES changes from 0 to 24 only on confirm, so OK is where the resource gets set.
        QCOMPARE(d.lblIDRES->text(), QStringLiteral("24"));
    }

    // Today is 10 March 2026 in every row.
    void oneShotChecks_data()
    {
        // An empty key means the stored string is not compared for that row. Years are two digits:
        // 26 is the current year, and 99 is accepted as 2099.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("key");
        // This is refused although the fresh default ("* * * * 00") is accepted, so opening the
        // minute as well counts as nothing chosen.
        QTest::newRow("nothing chosen") << "* * * * *" << false << "";
        QTest::newRow("every day at 07:30")
            << "* * * 7 30" << true << "ORAFROM=0730|ORATO=-1|SETT=7F|DATAFROM=******|DATATO=-1|";
        QTest::newRow("a date, any time")
            << "24 12 26 * *" << true << "ORAFROM=****|ORATO=-1|SETT=7F|DATAFROM=241226|DATATO=-1|";
        // Day checks apply even with the year open. A day that no month of any year has is
        // refused, while 29 February passes because leap years exist.
        QTest::newRow("31 September, year open") << "31 9 * * 0" << false << "";
        QTest::newRow("30 February, year open") << "30 2 * * 0" << false << "";
        QTest::newRow("31 October") << "31 10 * * 0" << true << "";
        QTest::newRow("29 February, year open") << "29 2 * * 0" << true << "";
        QTest::newRow("29 February of a common year") << "29 2 27 * 0" << false << "";
        QTest::newRow("29 February of a leap year") << "29 2 28 * 0" << true << "";
        // The rows show that a date is refused only when its fixed groups already put it before
        // today. Year 25 with everything else open is refused, January 2026 with the day open
        // passes, and today at a past hour passes.
        QTest::newRow("yesterday") << "9 3 26 * 0" << false << "";
        QTest::newRow("today, hour past") << "10 3 26 8 0" << true << "";
        QTest::newRow("last year, day and month open") << "* * 25 * 0" << false << "";
        QTest::newRow("a month past this year, day open") << "* 1 26 * 0" << true << "";
        QTest::newRow("year 2099") << "1 1 99 12 0" << true
                                   << "ORAFROM=1200|ORATO=-1|SETT=7F|DATAFROM=010199|DATATO=-1|";
    }
    void oneShotChecks()
    {
        QFETCH(QString, choice);
        QFETCH(bool, accepted);
        QFETCH(QString, key);
        frmTimeSingle d;
        d.LoadData(23, 6, QString());
        choose(d, choice);
        d.show();
        // Clears whatever was shown before, so only the messages raised by confirm() are compared.
        StepFixture::takeShown();
        d.confirm();
        QCOMPARE(d.lcOK, accepted);
        // Each refusal shows only message 1545, and an accepted confirm shows nothing.
        QCOMPARE(StepFixture::takeShown(), accepted ? QStringList() : QStringList{StepFixture::label(1545)});
        if (!key.isEmpty())
            QCOMPARE(d.lblKeyOPT->text(), key);
        // A refused OK keeps the dialog visible and writes no key. Cancel afterwards leaves lcOK
        // false.
        if (!accepted) {
            QVERIFY(!d.isHidden());
            QCOMPARE(d.lblKeyOPT->text(), QString());
            d.cancel();
            QVERIFY(!d.lcOK);
        }
    }

    void oneShotRead_data()
    {
        // The rows show how reading tolerates bad input. With no '|' separator, nothing is read. A
        // -1 time keeps the presets. Keys are matched without regard to case. Letters read as 0,
        // so day 0, which is not in the list, shows "none". An hour of 25 also finds no item.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "** ** ** ** 00";
        QTest::newRow("no separator") << "ORAFROM=1234"
                                      << "** ** ** ** 00";
        QTest::newRow("round trip") << "ORAFROM=0730|ORATO=-1|SETT=7F|DATAFROM=241226|DATATO=-1|"
                                    << "24 12 26 07 30";
        QTest::newRow("open groups") << "ORAFROM=**15|ORATO=-1|SETT=7F|DATAFROM=**03**|DATATO=-1|"
                                     << "** 03 ** ** 15";
        QTest::newRow("time -1 keeps the presets") << "ORAFROM=-1|DATAFROM=010530|"
                                                   << "01 05 30 ** 00";
        QTest::newRow("no time part") << "SETT=7F|DATAFROM=020331|"
                                      << "02 03 31 ** 00";
        QTest::newRow("no date part") << "ORAFROM=2359|ORATO=-1|"
                                      << "** ** ** 23 59";
        QTest::newRow("letters count as 0") << "ORAFROM=AB00|DATAFROM=XX01ZZ|"
                                            << "none 01 00 00 00";
        QTest::newRow("keys in small letters") << "orafrom=0910|datafrom=150627|"
                                               << "15 06 27 09 10";
        QTest::newRow("hour beyond the list") << "ORAFROM=2500|"
                                              << "** ** ** none 00";
    }
    void oneShotRead()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        frmTimeSingle d;
        d.LoadData(23, 3, stored);
        QCOMPARE(selection(d), shown);
    }

    // Whatever OK wrote reads back to the same choices and writes the same string again.
    void oneShotRoundTrip()
    {
        // The three choices cover midnight in 2099, an open day and year, and a fixed date with
        // the time left open.
        for (const QString &choice :
             {QStringLiteral("1 1 99 0 0"), QStringLiteral("* 12 * 23 59"), QStringLiteral("10 3 26 * *")}) {
            frmTimeSingle first;
            first.LoadData(23, 3, QString());
            choose(first, choice);
            first.show();
            first.confirm();
            QVERIFY2(first.lcOK, qPrintable(choice));
            frmTimeSingle second;
            second.LoadData(23, 3, first.lblKeyOPT->text());
            // Reading the written key must restore the same five selections, and writing again
            // must give the same string.
            QCOMPARE(selection(second), selection(first));
            second.show();
            second.confirm();
            QCOMPARE(second.lblKeyOPT->text(), first.lblKeyOPT->text());
        }
    }

    // The defaults are no hour (optOra[2]) and the first day option, with all pickers disabled and
    // no day ticked. The start time is the injected now and the end is two hours later, 09:41 to
    // 11:41. The period runs from today to tomorrow.
    void windowFresh()
    {
        int hidden = 0;
        ScenarioMarkers::setHider([&hidden] { ++hidden; });
        frmTime d;
        ScenarioMarkers::setHider({});
        QCOMPARE(hidden, 1);
        d.LoadData(23, QString());
        QVERIFY(d.optOra[2]->isChecked());
        QVERIFY(d.optDay[0]->isChecked());
        for (QDateTimeEdit *p : {d.dtpDaOra, d.DTPAOra, d.DTPDaData, d.DTPAData})
            QVERIFY(!p->isEnabled());
        QCOMPARE(days(d), QStringLiteral("......."));
        // An untouched day box keeps the grey background.
        QCOMPARE(StepLook::back(d.chkSett[1]), QColor(226, 226, 226));
        QCOMPARE(d.dtpDaOra->dateTime(), QDateTime(QDate(2026, 3, 10), QTime(9, 41)));
        QCOMPARE(d.DTPAOra->dateTime(), QDateTime(QDate(2026, 3, 10), QTime(11, 41)));
        QCOMPARE(d.DTPDaData->date(), QDate(2026, 3, 10));
        QCOMPARE(d.DTPAData->date(), QDate(2026, 3, 11));
        QCOMPARE(d.dtpDaOra->displayFormat(), QStringLiteral("HH:mm"));
        QCOMPARE(d.DTPAData->displayFormat(), QStringLiteral("dd-MM-yyyy"));
        QCOMPARE(d.lblChi->property("tag").toString(), QStringLiteral("8"));
        d.show();
        d.confirm();
        // OK with no day ticked is refused with message 1081, and the dialog stays open.
        QCOMPARE(StepFixture::takeShown(), QStringList{StepFixture::label(1081)});
        QVERIFY(!d.lcOK);
        QVERIFY(!d.isHidden());
    }

    // The mask is two uppercase hex digits with bit 0 for Monday through bit 6 for Sunday.
    // Example: Tuesday and Thursday are bits 1 and 3, 2 + 8 = 10 = 0A. Monday and Sunday give 1 +
    // 64 = 0x41.
    void windowMasks_data()
    {
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("mask");
        QTest::newRow("Monday") << "x......"
                                << "01";
        QTest::newRow("Tuesday and Thursday") << ".x.x..."
                                              << "0A";
        QTest::newRow("all but Sunday") << "xxxxxx."
                                        << "3F";
        QTest::newRow("every day") << "xxxxxxx"
                                   << "7F";
        QTest::newRow("Monday and Sunday") << "x.....x"
                                           << "41";
    }
    void windowMasks()
    {
        QFETCH(QString, ticked);
        QFETCH(QString, mask);
        frmTime d;
        d.LoadData(23, QString());
        tick(d, ticked);
        d.show();
        d.confirm();
        QVERIFY(d.lcOK);
        // With no hour option and no period, both hour fields and both date fields are written as
        // -1.
        const QString key = QStringLiteral("ORAFROM=-1|ORATO=-1|SETT=%1|DATAFROM=-1|DATATO=-1|").arg(mask);
        QCOMPARE(d.lblCosa->text(), key);
        // The second line of the description, after '\r', describes the days.
        const QString dayLine = d.lblDescri->text().section(QLatin1Char('\r'), 1, 1);
        // All seven days give label 1080 and the all-week resource flags. Any other set gives the
        // some-days flags, and a line that starts with the first letter of label 1069 when Monday
        // is ticked, or with "  -  " in place of it.
        if (mask == QLatin1String("7F")) {
            QCOMPARE(dayLine, StepFixture::label(1080));
            QVERIFY(d.resourceCondition.contains(
                QStringLiteral(" AND (TUTTA_SETT = TRUE AND PIANO_SETT=FALSE) ")));
        } else {
            QVERIFY(d.resourceCondition.contains(
                QStringLiteral(" AND (TUTTA_SETT = FALSE AND PIANO_SETT=TRUE) ")));
            QVERIFY(dayLine.startsWith(ticked.startsWith(QLatin1Char('x'))
                                           ? StepFixture::label(1069).left(1) + QLatin1Char(' ')
                                           : QStringLiteral("  -  ")));
        }
        // Reading the string back ticks the same boxes and writes the same string.
        frmTime back;
        // Reading the key back must tick the same boxes and leave the no-hour option chosen. It
        // must also reproduce both the string and the resource id.
        back.LoadData(23, key);
        QCOMPARE(days(back), ticked);
        QVERIFY(back.optOra[2]->isChecked());
        back.show();
        back.confirm();
        QCOMPARE(back.lblCosa->text(), key);
        QCOMPARE(back.lblIDRES->text(), d.lblIDRES->text());
    }

    // No LoadData here. Ticking a box turns it red and unticking turns it green, while a box never
    // touched stays grey.
    void windowTicksColour()
    {
        frmTime d;
        d.chkSett[3]->setChecked(true);
        QCOMPARE(StepLook::back(d.chkSett[3]), QColor(255, 0, 0));
        d.chkSett[3]->setChecked(false);
        QCOMPARE(StepLook::back(d.chkSett[3]), QColor(0, 255, 0));
        QCOMPARE(StepLook::back(d.chkSett[4]), QColor(226, 226, 226));
    }

    // A band must end strictly after it starts on the same day. An equal end, or an end past
    // midnight such as 18:00 to 06:00, is refused with message 1079.
    void windowBands_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("10:00 to 10:00") << QTime(10, 0) << QTime(10, 0) << false;
        QTest::newRow("18:00 to 06:00") << QTime(18, 0) << QTime(6, 0) << false;
        QTest::newRow("10:00 to 10:01") << QTime(10, 0) << QTime(10, 1) << true;
        QTest::newRow("08:00 to 12:30") << QTime(8, 0) << QTime(12, 30) << true;
    }
    void windowBands()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(bool, accepted);
        frmTime d;
        d.LoadData(23, QString());
        // Option 1 is the band, which enables both the start and the end time pickers.
        d.selectHour(1);
        QVERIFY(d.dtpDaOra->isEnabled() && d.DTPAOra->isEnabled());
        d.dtpDaOra->setTime(from);
        d.DTPAOra->setTime(to);
        // Monday to Friday are bits 0 to 4, which gives the mask 1F written in the key.
        tick(d, QStringLiteral("xxxxx.."));
        d.show();
        d.confirm();
        QCOMPARE(d.lcOK, accepted);
        if (!accepted) {
            QCOMPARE(StepFixture::takeShown(), QStringList{StepFixture::label(1079)});
            return;
        }
        // Band times are written as HHmm, with no separator.
        QCOMPARE(d.lblCosa->text(),
                 QStringLiteral("ORAFROM=%1|ORATO=%2|SETT=1F|DATAFROM=-1|DATATO=-1|")
                     .arg(from.toString(QStringLiteral("HHmm")), to.toString(QStringLiteral("HHmm"))));
        QVERIFY(d.lblDescri->text().startsWith(from.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') +
                                               to.toString(QStringLiteral("HH:mm")) + QLatin1Char('\r')));
    }

    // After 22:00 the default end hour lies past midnight: the band is refused at once, as a
    // reopened dialog would refuse it, instead of being stored.
    void windowBandAcrossMidnight()
    {
        // At 22:30 the default end, two hours later, is 00:30. That counts as before the start, so
        // OK refuses the band.
        StepFixture::setNow(QDateTime(QDate(2026, 3, 10), QTime(22, 30, 5)));
        frmTime d;
        d.LoadData(23, QString());
        d.selectHour(1);
        tick(d, QStringLiteral("xxxxxxx"));
        d.show();
        d.confirm();
        QVERIFY(!d.lcOK);
        QCOMPARE(StepFixture::takeShown(), QStringList{StepFixture::label(1079)});
        frmTime reopened;
        // A stored 2230 to 0030 band reopens as option 1 and is refused on OK in the same way.
        reopened.LoadData(23, QStringLiteral("ORAFROM=2230|ORATO=0030|SETT=7F|DATAFROM=-1|DATATO=-1|"));
        QVERIFY(reopened.optOra[1]->isChecked());
        reopened.show();
        reopened.confirm();
        QVERIFY(!reopened.lcOK);
    }

    // The period must not end before today nor before its start. A period of one day passes.
    // Refusals show message 1084.
    void windowPeriods_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ending today") << QDate(2026, 3, 1) << QDate(2026, 3, 10) << true;
        QTest::newRow("ending yesterday") << QDate(2026, 3, 1) << QDate(2026, 3, 9) << false;
        QTest::newRow("end before start") << QDate(2026, 4, 2) << QDate(2026, 4, 1) << false;
        QTest::newRow("one day") << QDate(2026, 4, 1) << QDate(2026, 4, 1) << true;
    }
    void windowPeriods()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, accepted);
        frmTime d;
        d.LoadData(8, QString());
        // Day option 1 is the period and hour option 0 is a single hour. Both are set before the
        // pickers are filled in.
        d.selectDay(1);
        d.selectHour(0);
        d.dtpDaOra->setTime(QTime(7, 15));
        d.DTPDaData->setDate(from);
        d.DTPAData->setDate(to);
        // Monday and Saturday are bits 0 and 5, 1 + 32 = 33 = 0x21.
        tick(d, QStringLiteral("x....x."));
        d.show();
        d.confirm();
        QCOMPARE(d.lcOK, accepted);
        if (!accepted) {
            QCOMPARE(StepFixture::takeShown(), QStringList{StepFixture::label(1084)});
            return;
        }
        // Period dates are written as ddMMyyyy, with a four-digit year, unlike the ddMMyy of the
        // one-shot key.
        const QString key =
            QStringLiteral("ORAFROM=0715|ORATO=-1|SETT=21|DATAFROM=%1|DATATO=%2|")
                .arg(from.toString(QStringLiteral("ddMMyyyy")), to.toString(QStringLiteral("ddMMyyyy")));
        QCOMPARE(d.lblCosa->text(), key);
        // The condition joins three flag pairs: hour kind, day kind and date kind. Each pair has
        // exactly one flag TRUE for the options chosen.
        QCOMPARE(d.resourceCondition, QStringLiteral(" (ORA_SINGOLA = TRUE AND FASCIA_ORA=FALSE) "
                                                     " AND (TUTTA_SETT = FALSE AND PIANO_SETT=TRUE) "
                                                     " AND (SEMPRE = FALSE AND DADATA_ADATA=TRUE) "));
        // The resource is the catalogue's picture of a single hour on some days in a period.
        const RowSet r = g_res(true, false, false, true, false, true);
        QCOMPARE(d.lblIDRES->text(), r.value(0, QStringLiteral("ID_RES")).toString());
        // The description ends with the period bounds after labels 1076 and 1077, in dd.MM.yy.
        QVERIFY(d.lblDescri->text().endsWith(
            StepFixture::label(1076) + from.toString(QStringLiteral("dd.MM.yy")) + QLatin1Char('\r') +
            StepFixture::label(1077) + to.toString(QStringLiteral("dd.MM.yy"))));
        frmTime back;
        back.LoadData(8, key);
        // Reading the key back restores both options, both dates, the start time and the ticked
        // days.
        QVERIFY(back.optOra[0]->isChecked());
        QVERIFY(back.optDay[1]->isChecked());
        QCOMPARE(back.DTPDaData->date(), from);
        QCOMPARE(back.DTPAData->date(), to);
        QCOMPARE(back.dtpDaOra->time(), QTime(7, 15));
        QCOMPARE(days(back), QStringLiteral("x....x."));
    }

    // Hour option 0 is a single hour, 1 a band and 2 no hour. Strings without a usable ORAFROM
    // keep the preset 09:41.
    void windowRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("hourOption");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("dayOption");
        QTest::addColumn<QString>("days");
        QTest::newRow("single hour, Monday and Sunday")
            << "ORAFROM=0715|ORATO=-1|SETT=41|DATAFROM=-1|DATATO=-1|" << 0 << "07:15" << 0 << "x.....x";
        QTest::newRow("empty") << "" << 2 << "09:41" << 0 << ".......";
        QTest::newRow("one part") << "SETT=7F" << 2 << "09:41" << 0 << ".......";
        QTest::newRow("small letters") << "orafrom=0900|sett=1f|" << 0 << "09:00" << 0 << "xxxxx..";
        // A -1 start with a real end still selects the band, and the start keeps its preset.
        QTest::newRow("end without start")
            << "ORAFROM=-1|ORATO=1000|SETT=01|" << 1 << "09:41" << 0 << "x......";
        // An SETT with no digits, or a mask above 7F, leaves every box unticked.
        QTest::newRow("SETT without digits") << "ORAFROM=-1|SETT=|" << 2 << "09:41" << 0 << ".......";
        QTest::newRow("mask FF leaves the boxes") << "SETT=FF|ORAFROM=-1|" << 2 << "09:41" << 0 << ".......";
        // Hour 25 rolls over to 01:00 under a single hour. Letters in the hour leave option 2, yet
        // SETT is still read.
        QTest::newRow("hour 25 rolls over") << "ORAFROM=2500|SETT=01|" << 0 << "01:00" << 0 << "x......";
        QTest::newRow("letters in the hour") << "ORAFROM=0X00|SETT=01|" << 2 << "09:41" << 0 << "x......";
        // The period dates are read as ddMMyyyy, so month 13 of 2026 rolls over into January 2027,
        // and the period option is chosen.
        QTest::newRow("month 13 rolls over")
            << "DATAFROM=01132026|DATATO=02132026|SETT=01|" << 2 << "09:41" << 1 << "x......";
    }
    void windowRead()
    {
        QFETCH(QString, stored);
        QFETCH(int, hourOption);
        QFETCH(QString, start);
        QFETCH(int, dayOption);
        QFETCH(QString, days);
        frmTime d;
        d.LoadData(23, stored);
        QVERIFY(d.optOra[hourOption]->isChecked());
        QCOMPARE(d.dtpDaOra->time().toString(QStringLiteral("HH:mm")), start);
        QVERIFY(d.optDay[dayOption]->isChecked());
        QCOMPARE(::days(d), days);
        // The start picker is enabled for a single hour or a band. The end picker is enabled only
        // for a band.
        QCOMPARE(d.dtpDaOra->isEnabled(), hourOption != 2);
        QCOMPARE(d.DTPAOra->isEnabled(), hourOption == 1);
        // Only the month-13 row checks the rolled-over date.
        if (stored.startsWith(QLatin1String("DATAFROM=0113")))
            QCOMPARE(d.DTPDaData->date(), QDate(2027, 1, 1));
    }

    // Enter is OK; Esc hides the dialog and leaves the result flag as it was.
    void frameKeys()
    {
        {
            frmTimeSingle d;
            d.LoadData(23, 3, QString());
            d.show();
            // Waits until the window is exposed so that the key event reaches the focused list.
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            // lcOK is set beforehand, so a flag that survives shows that Esc did not clear it.
            d.lcOK = true;
            QTest::keyClick(d.cmbHH, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
            QVERIFY(d.lcOK);
        }
        {
            frmTimeSingle d;
            d.LoadData(23, 3, QString());
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            // Return runs the same path as OK and writes the default key.
            QTest::keyClick(d.cmbHH, Qt::Key_Return);
            QVERIFY(d.lcOK);
            QCOMPARE(d.lblKeyOPT->text(),
                     QStringLiteral("ORAFROM=**00|ORATO=-1|SETT=7F|DATAFROM=******|DATATO=-1|"));
        }
        {
            frmTime d;
            d.LoadData(23, QString());
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.lcOK = true;
            // A click on the picture of cmdAnnulla hides the window and, like Esc, leaves lcOK
            // untouched.
            QTest::mouseClick(d.cmdAnnulla->picture(), Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(!d.isVisible());
            QVERIFY(d.lcOK);
        }
    }

    // cancel(), unlike Esc, clears lcOK, hides the dialog and writes no key even when days are
    // ticked.
    void windowCancel()
    {
        frmTime d;
        d.LoadData(23, QString());
        tick(d, QStringLiteral("xxxxxxx"));
        d.show();
        d.cancel();
        QVERIFY(!d.lcOK);
        QVERIFY(d.isHidden());
        QCOMPARE(d.lblCosa->text(), QString());
    }

private:
    static RowSet g_res(bool single, bool band, bool allWeek, bool someDays, bool always, bool period);
};

// Looks up ID_RES in ASS_RES_TIME for one combination of the six flags. The flags are bound to the
// placeholders in the order given.
RowSet TstStepTime::g_res(bool single, bool band, bool allWeek, bool someDays, bool always, bool period)
{
    return g().cnn->query(
        QStringLiteral("SELECT ID_RES FROM ASS_RES_TIME WHERE ORA_SINGOLA=? AND FASCIA_ORA=? AND "
                       "TUTTA_SETT=? AND PIANO_SETT=? AND SEMPRE=? AND DADATA_ADATA=?"),
        {single, band, allWeek, someDays, always, period});
}

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_MAIN(TstStepTime)
#include "tst_steptime.moc"
