/*
 * Edits a condition's time window as a pipe-separated string of KEY=value groups. LoadData splits
 * a stored string, parses its hour, weekday-mask and date groups with the readers below, and sets
 * the option buttons, pickers and day boxes to match. confirm reads the same controls back,
 * rebuilds the string and checks it, then leaves the string, its description and a resource id in
 * hidden labels. The option handlers only enable or disable pickers, so code that changes an
 * option goes through selectHour or selectDay. The constructor sets defaults, and LoadData
 * overrides only the parts it finds.
 */
#include "editor/stepdialogs/frmTime.h"

#include "editor/host/Labels.h"
#include "editor/stepdialogs/ScenarioMarkers.h"
#include "editor/stepdialogs/StepCatalogue.h"
#include "editor/stepdialogs/StepClock.h"
#include "editor/stepdialogs/StepLook.h"
#include "editor/stepdialogs/StepTwips.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

using namespace StepCatalogue;

namespace {

// Indicator colours of a day box: grey until the box is first toggled, then red while ticked and
// green once cleared, as chkSett_Click sets them.
const QColor kUntouched(226, 226, 226);
const QColor kTicked(255, 0, 0);
const QColor kCleared(0, 255, 0);

// True only for a non-empty run of ASCII digits, so an empty group fails, such as the missing part
// of a too-short value.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "HHMM" of a stored hour: hours and minutes beyond their range roll over into the next unit.
std::optional<QDateTime> readHour(const QString &value)
{
    if (value == QLatin1String("-1"))
        return std::nullopt;
    // The first and last two characters are hours and minutes. "0930" gives 9*3600+30*60 seconds
    // past today's midnight, so 09:30. "2575" rolls over to 02:15 on the next day.
    const QString h = value.left(2);
    const QString m = value.right(2);
    if (!allDigits(h) || !allDigits(m))
        return std::nullopt;
    const QDateTime midnight(StepClock::today(), QTime(0, 0));
    return midnight.addSecs(h.toInt() * 3600LL + m.toInt() * 60LL);
}

// "DDMMYYYY" of a stored date, taken only when it reads as a number above 0; days and months
// beyond their range roll over as calendar arithmetic does.
std::optional<QDate> readDate(const QString &value)
{
    // Anything that does not read as a positive number yields no date, "-1" included.
    if (VbNumber::val(value) <= 0)
        return std::nullopt;
    const QString d = value.mid(0, 2);
    const QString m = value.mid(2, 2);
    const QString y = value.mid(4, 4);
    if (!allDigits(d) || !allDigits(m) || !allDigits(y))
        return std::nullopt;
    // "31022024" starts at 1 January 2024, adds one month to reach 1 February and then 30 days to
    // reach 2 March 2024, so an out-of-range day moves forward instead of failing.
    const QDate date = QDate(y.toInt(), 1, 1).addMonths(m.toInt() - 1).addDays(d.toInt() - 1);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The weekday mask: hexadecimal digits up to the first that is none; 0 without any.
int readMask(const QString &value)
{
    int mask = 0;
    for (const QChar c : value) {
        const int digit = QString(c).toInt(nullptr, 16);
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
        if (!hex)
            break;
        // Each hex digit shifts the mask four bits: "7F" gives 0x7F = 127, while "1G" stops at G
        // and gives 1.
        mask = (mask << 4) | digit;
        if (mask > 0xFFFF)
            mask = 0xFFFF; // Only the low bits matter; keep long digit runs from overflowing.
    }
    return mask;
}

QString hhmm(const QDateTime &t)
{
    return t.toString(QStringLiteral("HHmm"));
}

QString hourText(const QDateTime &t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

QString ddmmyyyy(const QDate &d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

QString shortDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yy"));
}

void styleOption(QRadioButton *o)
{
    // White caption over the dark panels; a radial gradient draws the checked indicator as a dark
    // dot.
    o->setStyleSheet(
        QStringLiteral("QRadioButton { color: white; background: transparent; }"
                       "QRadioButton::indicator { width: 11px; height: 11px; border-radius: 6px; "
                       "border: 1px solid #1c242c; background: white; }"
                       "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, "
                       "cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 #111, stop:0.55 #111, "
                       "stop:0.6 white); }"
                       "QRadioButton::indicator:disabled { background: #c0c0c0; }"));
}

void colourBox(QCheckBox *box, const QColor &c)
{
    // The colour is kept both as the backColour property and in the style sheet; a checked box
    // shows a double border instead of a tick image.
    box->setProperty("backColour", c);
    box->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { background: %1; border: 1px solid #333; "
                       "width: 11px; height: 11px; } QCheckBox::indicator:checked { image: none; "
                       "border: 3px double #222; }")
            .arg(c.name()));
}

} // namespace

frmTime::frmTime(QWidget *owner) : EditorDialog(owner)
{
    setObjectName(QStringLiteral("frmTime"));
    setProperty("tag", 50);
    layoutFrame(8880, 5940, 375, StepLook::dialogBack());
    setFrameLabels(50, 73, 72);

    // Positions here are in twips, converted by StepTwips; each caption carries its label id as
    // the tag.
    const auto caption = [](QWidget *parent, int labelId, double l, double t, double w = 1500) {
        auto *c = new QLabel(parent);
        c->setProperty("tag", labelId);
        StepLook::styleCaption(c);
        StepTwips::setGeometry(c, l, t, w, 285);
        return c;
    };
    const auto panel = [this](double l, double t, double w, double h) {
        auto *p = new QFrame(this);
        p->setStyleSheet(QStringLiteral("QFrame { background: #4b6077; border-radius: 6px; }"));
        StepTwips::setGeometry(p, l, t, w, h);
        return p;
    };

    Label3 = caption(this, 51, 1395, 585, 2100);
    lblChi = new QLabel(QStringLiteral("sistema"), this);
    StepLook::styleValue(lblChi);
    StepTwips::setGeometry(lblChi, 3630, 570, 960, 285);

    Picture3 = panel(60, 1140, 5970, 2130);
    Label5 = caption(Picture3, 52, 75, 120, 3000);
    // The group makes the three hour options exclusive; its ids 0..2 are the indexes that optOra
    // and optOra_Click use.
    auto *hours = new QButtonGroup(this);
    const double hourLeft[] = {300, 2130, 4110};
    const int hourLabels[] = {53, 54, 76};
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(Picture3);
        o->setProperty("tag", hourLabels[i]);
        styleOption(o);
        StepTwips::setGeometry(o, hourLeft[i], 750, 1635, 375);
        hours->addButton(o, i);
        optOra.append(o);
        connect(o, &QRadioButton::clicked, this, [this, i] { optOra_Click(i); });
    }
    Label1 = caption(Picture3, 55, 480, 1440, 850);
    dtpDaOra = new QDateTimeEdit(Picture3);
    dtpDaOra->setDisplayFormat(QStringLiteral("HH:mm"));
    StepTwips::setGeometry(dtpDaOra, 1350, 1320, 1635, 405);
    Label2 = caption(Picture3, 56, 3315, 1440, 780);
    DTPAOra = new QDateTimeEdit(Picture3);
    DTPAOra->setDisplayFormat(QStringLiteral("HH:mm"));
    StepTwips::setGeometry(DTPAOra, 4110, 1320, 1635, 435);

    Picture2 = panel(6090, 1140, 2700, 2130);
    Label4 = caption(Picture2, 57, 60, 120, 2500);
    // A null first entry makes chkSett[i] for day i line up with bit i-1 of the weekday mask.
    chkSett.append(nullptr);
    const double columns[] = {30, 900, 1770};
    const double rows[] = {780, 1170, 1560};
    for (int i = 1; i <= 7; ++i) {
        auto *box = new QCheckBox(Picture2);
        // Seven boxes sit on a three-column grid, with day i in column (i-1)%3 and row (i-1)/3, so
        // day 7 starts the third row alone. Each day's name caption sits 270 twips to the right of
        // its box.
        StepTwips::setGeometry(box, columns[(i - 1) % 3], rows[(i - 1) / 3], 195, 225);
        colourBox(box, kUntouched);
        chkSett.append(box);
        connect(box, &QCheckBox::toggled, this, [this, i] { chkSett_Click(i); });
        auto *name = caption(Picture2, 59 + i, columns[(i - 1) % 3] + 270, rows[(i - 1) / 3], 600);
        Label9.append(name);
    }

    Picture1 = panel(60, 3390, 8745, 1935);
    Label6 = caption(Picture1, 67, 90, 120, 3000);
    auto *days = new QButtonGroup(this);
    const double dayLeft[] = {240, 2070};
    const int dayLabels[] = {68, 69};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(Picture1);
        o->setProperty("tag", dayLabels[i]);
        styleOption(o);
        StepTwips::setGeometry(o, dayLeft[i], 750, 1635, 375);
        days->addButton(o, i);
        optDay.append(o);
        connect(o, &QRadioButton::clicked, this, [this, i] { optDay_Click(i); });
    }
    Label7 = caption(Picture1, 70, 870, 1440, 1000);
    DTPDaData = new QDateTimeEdit(Picture1);
    DTPDaData->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DTPDaData->setCalendarPopup(true);
    StepTwips::setGeometry(DTPDaData, 1950, 1320, 1635, 435);
    Label8 = caption(Picture1, 71, 4080, 1440, 800);
    DTPAData = new QDateTimeEdit(Picture1);
    DTPAData->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DTPAData->setCalendarPopup(true);
    StepTwips::setGeometry(DTPAData, 4950, 1320, 1635, 435);

    const auto hidden = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->hide();
        return l;
    };
    // Hidden labels carry the results out to the caller. lblIDRES starts at 0 and keeps its value
    // when confirm's lookup finds no row.
    lblDescri = hidden(QString());
    lblIDRES = hidden(QStringLiteral("0"));
    lblCosa = hidden(QString());

    cmdAnnulla->place(5100, 5430);
    cmdOK->place(6990, 5430);

    // Load: markers hidden, captions from their labels, pickers on now and today.
    ScenarioMarkers::hide();
    loadForm();
    const QDateTime now = StepClock::now();
    // Seconds are dropped so the start falls on a whole minute. The end hour defaults to two hours
    // later, and the period to today through tomorrow.
    const QDateTime start(now.date(), QTime(now.time().hour(), now.time().minute(), 0));
    dtpDaOra->setDateTime(start);
    DTPAOra->setDateTime(start.addSecs(2 * 3600));
    DTPAData->setDate(now.date().addDays(1));
    DTPDaData->setDate(now.date());
    // Any hour and any date are selected through the select helpers, so the pickers get disabled
    // to match.
    selectHour(2);
    selectDay(0);
    for (int i = 1; i <= 7; ++i) {
        // Signals are blocked so unticking does not run chkSett_Click, and the boxes keep the
        // untouched grey.
        const QSignalBlocker block(chkSett[i]);
        chkSett[i]->setChecked(false);
    }
}

void frmTime::selectHour(int index)
{
    optOra[index]->setChecked(true);
    optOra_Click(index);
}

void frmTime::selectDay(int index)
{
    optDay[index]->setChecked(true);
    optDay_Click(index);
}

void frmTime::optOra_Click(int index)
{
    // Single hour enables only the start picker, band enables both, and any hour enables neither.
    // Focus moves to the start only when it is on screen.
    dtpDaOra->setEnabled(index != 2);
    DTPAOra->setEnabled(index == 1);
    if (dtpDaOra->isEnabled() && dtpDaOra->isVisible())
        dtpDaOra->setFocus();
}

void frmTime::optDay_Click(int index)
{
    // Both date pickers are editable only for a period.
    DTPDaData->setEnabled(index == 1);
    DTPAData->setEnabled(index == 1);
    if (DTPDaData->isEnabled() && DTPDaData->isVisible())
        DTPDaData->setFocus();
}

void frmTime::chkSett_Click(int index)
{
    // Runs on every toggle, including setChecked from LoadData, so once a box's state has changed
    // it never returns to grey.
    colourBox(chkSett[index], chkSett[index]->isChecked() ? kTicked : kCleared);
}

void frmTime::LoadData(qint32 WhichObj, const QString &DataTimer)
{
    // The WHO caption is set before parsing, so it is shown even when DataTimer is empty or has no
    // '|'.
    showWho(lblChi, WhichObj, std::nullopt);

    if (DataTimer.isEmpty())
        return;
    const QStringList parts = DataTimer.split(QLatin1Char('|'));
    // A string without any '|' is ignored, and the constructor defaults stay.
    if (parts.size() < 2)
        return;
    std::optional<QDateTime> startHour;
    std::optional<QDateTime> endHour;
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    int mask = 0;
    static const char *const keys[] = {"ORAFROM", "ORATO", "SETT", "DATAFROM", "DATATO"};
    // Each part is matched to the first key it contains, in the order listed. Its value is the
    // uppercase part with KEY= removed. Parts with no key are skipped, and a repeated key keeps
    // its last value.
    for (const QString &part : parts) {
        const QString up = part.toUpper();
        int kind = -1;
        for (int k = 0; k < 5 && kind < 0; ++k)
            if (up.contains(QLatin1String(keys[k])))
                kind = k;
        if (kind < 0)
            continue;
        const QString value = QString(up).remove(QLatin1String(keys[kind]) + QLatin1Char('='));
        switch (kind) {
        case 0:
            startHour = readHour(value);
            break;
        case 1:
            endHour = readHour(value);
            break;
        case 2:
            mask = readMask(value);
            break;
        case 3:
            startDate = readDate(value);
            break;
        default:
            endDate = readDate(value);
            break;
        }
    }
    // Options are picked from least to most specific: any hour, then single when a start exists,
    // then band when an end exists. An end without a start therefore gives a band with the default
    // start. For "ORAFROM=0800|ORATO=1730|SETT=1F|DATAFROM=-1|DATATO=-1|" the result is a band
    // from 08:00 to 17:30, any date, and mask 0x1F ticking days 1 to 5.
    selectHour(2);
    if (startHour) {
        selectHour(0);
        dtpDaOra->setDateTime(*startHour);
    }
    if (endHour) {
        selectHour(1);
        DTPAOra->setDateTime(*endHour);
    }
    if (startDate) {
        selectDay(1);
        DTPDaData->setDate(*startDate);
        // An end date is applied only together with a start date.
        if (endDate)
            DTPAData->setDate(*endDate);
    } else {
        selectDay(0);
    }
    // Bit i-1 ticks day i. A mask of 255 leaves the boxes as they are.
    if (mask != 255) {
        for (int i = 1; i <= 7; ++i)
            chkSett[i]->setChecked((mask >> (i - 1)) & 1);
    }
}

bool frmTime::refuse(int labelId)
{
    // Shows the label text as a warning and returns false; confirm ignores the result and returns
    // on its own.
    MsgBox::show(Labels::GetLabel(labelId), MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok,
                 Labels::GetLabel(1002), this);
    return false;
}

void frmTime::confirm()
{
    QString key;
    QString descri;
    QString condition;

    // Each branch sets the key's hour groups, the ORA_SINGOLA/FASCIA_ORA part of the resource
    // condition and the first line of the description.
    if (optOra[0]->isChecked()) {
        key = QStringLiteral("ORAFROM=") + hhmm(dtpDaOra->dateTime()) + QStringLiteral("|ORATO=-1|");
        condition = QStringLiteral(" (ORA_SINGOLA = TRUE AND FASCIA_ORA=FALSE) ");
        descri = hourText(dtpDaOra->dateTime());
    } else if (optOra[1]->isChecked()) {
        const QTime from = dtpDaOra->time();
        const QTime to = DTPAOra->time();
        key = QStringLiteral("ORAFROM=") + hhmm(dtpDaOra->dateTime()) + QStringLiteral("|ORATO=") +
              hhmm(DTPAOra->dateTime()) + QLatin1Char('|');
        condition = QStringLiteral(" (ORA_SINGOLA = FALSE AND FASCIA_ORA=TRUE) ");
        // The band is a span of one day, as the stored string holds it and a reopened dialog
        // reads it: the end must come later on the clock than the start.
        const int fromMinutes = from.hour() * 60 + from.minute();
        const int toMinutes = to.hour() * 60 + to.minute();
        // 22:00 to 06:00 gives 360-1320 < 0 and is refused, as is an end equal to the start.
        // Nothing is stored and the dialog stays open.
        if (toMinutes - fromMinutes <= 0) {
            refuse(1079);
            return;
        }
        descri = hourText(dtpDaOra->dateTime()) + QLatin1Char('-') + hourText(DTPAOra->dateTime());
    } else {
        key = QStringLiteral("ORAFROM=-1|ORATO=-1|");
        condition = QStringLiteral(" (ORA_SINGOLA = FALSE AND FASCIA_ORA=FALSE) ");
        descri = Labels::GetLabel(1086);
    }

    int mask = 0;
    QString dayTexts;
    for (int i = 1; i <= 7; ++i) {
        if (chkSett[i]->isChecked()) {
            // Day i adds bit i-1. Days 1, 3 and 5 give 1+4+16 = 21, written as the two uppercase
            // hex digits "15"; all seven days give 127, written "7F".
            mask += 1 << (i - 1);
            dayTexts += Labels::GetLabel(1068 + i);
        } else {
            dayTexts += QStringLiteral(" - ");
        }
    }
    key += QStringLiteral("SETT=") + QStringLiteral("%1").arg(mask, 2, 16, QLatin1Char('0')).toUpper() +
           QLatin1Char('|');
    // A window with no day ticked is refused, and the key built so far is discarded.
    if (mask == 0) {
        refuse(1081);
        return;
    }
    if (mask == 127) {
        descri += QLatin1Char('\r') + Labels::GetLabel(1080);
        condition += QStringLiteral(" AND (TUTTA_SETT = TRUE AND PIANO_SETT=FALSE) ");
    } else {
        QString spaced;
        // A space goes after every character of the day texts, and the last space is cut off.
        for (const QChar c : dayTexts) {
            spaced += c;
            spaced += QLatin1Char(' ');
        }
        spaced.chop(1);
        descri += QLatin1Char('\r') + spaced;
        condition += QStringLiteral(" AND (TUTTA_SETT = FALSE AND PIANO_SETT=TRUE) ");
    }

    if (optDay[1]->isChecked()) {
        condition += QStringLiteral(" AND (SEMPRE = FALSE AND DADATA_ADATA=TRUE) ");
        const QDate from = DTPDaData->date();
        const QDate to = DTPAData->date();
        key += QStringLiteral("DATAFROM=") + ddmmyyyy(from) + QStringLiteral("|DATATO=") + ddmmyyyy(to) +
               QLatin1Char('|');
        // A period that ends before it starts, or ends before today, is refused; a start date in
        // the past is allowed.
        if (from.daysTo(to) < 0 || StepClock::today().daysTo(to) < 0) {
            refuse(1084);
            return;
        }
        descri += QLatin1Char('\r') + Labels::GetLabel(1076) + shortDate(from) + QLatin1Char('\r') +
                  Labels::GetLabel(1077) + shortDate(to);
    } else {
        condition += QStringLiteral(" AND (SEMPRE = TRUE AND DADATA_ADATA=FALSE) ");
        key += QStringLiteral("DATAFROM=-1|DATATO=-1|");
        descri += QLatin1Char('\r') + Labels::GetLabel(1078);
    }

    // The condition is kept even when no resource row matches; only the first row's ID_RES is
    // used.
    resourceCondition = condition;
    const RowSet res = resTime(condition);
    if (!res.isEmpty())
        lblIDRES->setText(textValue(res, 0, QStringLiteral("ID_RES")));
    lblCosa->setText(key);
    lblDescri->setText(descri);
    // The results are written before lcOK is set and the dialog hidden, so the caller finds them
    // in place once the dialog closes.
    lcOK = true;
    hideDialog();
}
