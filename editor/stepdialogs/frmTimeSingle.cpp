/*
 * Edits a single-moment trigger through five two-digit lists (day, month, year, hour, minute),
 * each starting with a "**" entry for an open group. LoadData keeps the object and area ids in
 * hidden labels and selects list entries from the ORAFROM and DATAFROM groups of a stored
 * pipe-separated string. confirm rebuilds the string with fixed ORATO, SETT and DATATO groups and
 * checks the moment. It then looks up the object's resource row by the kept ids and leaves the
 * string, description and ids in hidden labels for the caller.
 */
#include "editor/stepdialogs/frmTimeSingle.h"

#include "editor/host/ComboIndex.h"
#include "editor/host/Labels.h"
#include "editor/host/Twips.h"
#include "editor/stepdialogs/ScenarioMarkers.h"
#include "editor/stepdialogs/StepCatalogue.h"
#include "editor/stepdialogs/StepClock.h"
#include "editor/stepdialogs/StepLook.h"
#include "platform/ui/MsgBox.h"

#include <QDate>
#include <QLabel>

using namespace StepCatalogue;

namespace {

// Zero-padded to two digits: 7 gives "07".
QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// A group of the string: "**" is open (-1), else the number its leading digits make (0 when
// it starts with none).
qint32 groupValue(const QString &group)
{
    // "**" gives -1, the value of the open entries; "09" gives 9, "1x" gives 1 and "x1" gives 0.
    if (group == QLatin1String("**"))
        return -1;
    qint32 v = 0;
    for (const QChar c : group) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

void selectGroup(DataList *list, const QString &group)
{
    // GetComboIndex maps the value to a list index; confirm refuses while any list's index is
    // below 0.
    list->setListIndex(GetComboIndex(list, groupValue(group)));
}

int monthLength(int month)
{
    // February allows 29 days in any year. confirm catches 29.02 of a non-leap year only when the
    // year is also set, through its full-date check.
    if (month == 2)
        return 29;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    return 31;
}

} // namespace

frmTimeSingle::frmTimeSingle(QWidget *owner) : EditorDialog(owner)
{
    setObjectName(QStringLiteral("frmTimeSingle"));
    setProperty("tag", 50);
    // 415 x 235 pixels with a 25-pixel caption strip.
    layoutFrame(Twips::fromPixels(415), Twips::fromPixels(235), Twips::fromPixels(25),
                StepLook::dialogBack());
    setFrameLabels(50, 73, 72);

    auto *background = StepLook::framePicture(this);
    background->setGeometry(6, 30, 403, 200);
    for (int y : {36, 82, 128})
        StepLook::rowPicture(this)->setGeometry(20, y, 375, 41);

    Label3 = new QLabel(this);
    Label3->setProperty("tag", 51);
    StepLook::styleCaption(Label3);
    Label3->setGeometry(131, 48, 125, 19);
    lblChi = new QLabel(QStringLiteral("sistema"), this);
    StepLook::styleValue(lblChi);
    lblChi->setGeometry(262, 47, 64, 19);

    // Year list to "99": a year beyond 2030 must stay choosable.
    cmbD = twoDigitList(82, 90, 1, 31);
    cmbM = twoDigitList(204, 90, 1, 12);
    cmbY = twoDigitList(324, 90, 0, 99);
    cmbHH = twoDigitList(82, 136, 0, 23);
    cmbMM = twoDigitList(324, 136, 0, 59);
    Label1 = listCaption(cmbD, 1546);
    Label2 = listCaption(cmbM, 1547);
    Label4 = listCaption(cmbY, 1548);
    Label7 = listCaption(cmbHH, 1549);
    Label8 = listCaption(cmbMM, 1550);
    setTabOrder(cmbD, cmbM);
    setTabOrder(cmbM, cmbY);
    setTabOrder(cmbY, cmbHH);
    setTabOrder(cmbHH, cmbMM);

    const auto hidden = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->hide();
        return l;
    };
    lblIdOBJ = hidden(QString());
    lblIdArea = hidden(QString());
    lblKeyOPT = hidden(QString());
    lblDescri = hidden(QString());
    lblCosa = hidden(QString());
    lblIDRES = hidden(QStringLiteral("0"));

    cmdAnnulla->place(Twips::fromPixels(156), Twips::fromPixels(188));
    cmdOK->place(Twips::fromPixels(282), Twips::fromPixels(188));
    // The button pictures and captions are raised above the frame and row pictures added in this
    // constructor.
    for (EditorImageButton *b : {cmdAnnulla, cmdOK}) {
        b->picture()->raise();
        b->label()->raise();
    }

    ScenarioMarkers::hide();
    loadForm();
    // A new trigger: hour and date open, minute 00.
    for (DataList *l : {cmbD, cmbM, cmbY, cmbHH})
        l->setListIndex(0);
    cmbMM->setListIndex(1);
}

DataList *frmTimeSingle::twoDigitList(int x, int y, int first, int last)
{
    auto *l = new DataList(this);
    // Every list starts with the open entry carrying -1 and then first..last padded to two digits,
    // so the hour list runs "**", "00" .. "23".
    l->addEntry(QStringLiteral("**"), -1);
    for (int v = first; v <= last; ++v)
        l->addEntry(two(v), v);
    l->setGeometry(x, y, 65, 24);
    return l;
}

QLabel *frmTimeSingle::listCaption(DataList *list, int labelId)
{
    auto *l = new QLabel(this);
    l->setProperty("tag", labelId);
    StepLook::styleCaption(l);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const int width = 70;
    // Right-aligned caption ending 2 pixels left of its list and 4 pixels lower, level with the
    // list text.
    l->setGeometry(list->x() - 2 - width, list->y() + 4, width, 19);
    return l;
}

void frmTimeSingle::LoadData(qint32 WhichObj, qint32 IdArea, const QString &DataTimer)
{
    showWho(lblChi, WhichObj, std::nullopt);
    // The ids are kept as text for the lookup in confirm.
    lblIdOBJ->setText(QString::number(WhichObj));
    lblIdArea->setText(QString::number(IdArea));

    if (DataTimer.isEmpty())
        return;
    const QStringList parts = DataTimer.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return;
    // Only ORAFROM and DATAFROM set lists; lists whose group is missing or -1 keep their current
    // entries. "ORAFROM=**30" leaves the hour open and picks minute 30. "DATAFROM=150625" picks
    // 15, 06 and 25 from its first, middle and last two characters.
    for (const QString &part : parts) {
        const QString up = part.toUpper();
        if (up.contains(QLatin1String("ORAFROM"))) {
            const QString v = QString(up).remove(QStringLiteral("ORAFROM="));
            if (v == QLatin1String("-1"))
                continue;
            selectGroup(cmbHH, v.left(2));
            selectGroup(cmbMM, v.right(2));
        } else if (up.contains(QLatin1String("ORATO")) || up.contains(QLatin1String("SETT"))) {
            continue;
        } else if (up.contains(QLatin1String("DATAFROM"))) {
            const QString v = QString(up).remove(QStringLiteral("DATAFROM="));
            if (v == QLatin1String("-1"))
                continue;
            selectGroup(cmbD, v.mid(0, 2));
            selectGroup(cmbM, v.mid(2, 2));
            selectGroup(cmbY, v.right(2));
        }
    }
}

void frmTimeSingle::refuse()
{
    MsgBox::show(Labels::GetLabel(1545), MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2),
                 this);
}

void frmTimeSingle::confirm()
{
    // A list left without a choice by an unreadable stored group cannot be turned into a
    // string: the user has to choose first.
    for (DataList *l : {cmbHH, cmbMM, cmbD, cmbM, cmbY}) {
        if (l->listIndex() < 0) {
            refuse();
            return;
        }
    }
    const qint32 h = *cmbHH->selectedData();
    const qint32 mi = *cmbMM->selectedData();
    const qint32 d = *cmbD->selectedData();
    const qint32 mo = *cmbM->selectedData();
    const qint32 y = *cmbY->selectedData();
    // An open entry (-1) becomes "**". With the hour open, minute 30 and date 15, 06, 25, the key
    // is "ORAFROM=**30|ORATO=-1|SETT=7F|DATAFROM=150625|DATATO=-1|", where 7F is the
    // all-seven-days mask that frmTime writes.
    const auto group = [](qint32 v) { return v < 0 ? QStringLiteral("**") : two(v); };

    const QString timeKey = group(h) + group(mi);
    const QString timeText = group(h) + QLatin1Char(':') + group(mi);
    QString key = QStringLiteral("ORAFROM=") + timeKey + QStringLiteral("|ORATO=-1|SETT=7F|");
    QString descri = Labels::message(110) + QLatin1Char(' ') + timeText;
    const QString dateKey = group(d) + group(mo) + group(y);
    const QString dateText = group(d) + QLatin1Char('.') + group(mo) + QLatin1Char('.') + group(y);
    key += QStringLiteral("DATAFROM=") + dateKey + QStringLiteral("|DATATO=-1|");
    descri += QLatin1Char('\r') + Labels::message(109) + QLatin1Char(' ') + dateText;

    // Checks run in this order and refuse: everything open, a day beyond the month's length (31 in
    // month 4), a year before the current one (2000 + y), and a full date that is invalid or
    // before today. A partial date is checked only as far as its set groups go.
    if (dateKey == QLatin1String("******") && timeKey == QLatin1String("****")) {
        refuse();
        return;
    }
    if (d > 0 && mo > 0 && d > monthLength(mo)) {
        refuse();
        return;
    }
    const QDate today = StepClock::today();
    if (y >= 0 && 2000 + y < today.year()) {
        refuse();
        return;
    }
    if (d > 0 && mo > 0 && y >= 0) {
        const QDate date(2000 + y, mo, d);
        if (!date.isValid() || date.daysTo(today) > 0) {
            refuse();
            return;
        }
    }

    // The resource and what ids come from the first row; when no row is found they keep their
    // earlier values.
    const RowSet whats = what(lblIdOBJ->text().toInt(), lblIdArea->text().toInt());
    if (!whats.isEmpty()) {
        lblIDRES->setText(textValue(whats, 0, QStringLiteral("ID_RES_COSA")));
        lblCosa->setText(textValue(whats, 0, QStringLiteral("ID_COSA")));
    }
    lblKeyOPT->setText(key);
    lblDescri->setText(descri);
    lcOK = true;
    hideDialog();
}
