/*
 * Builds plain-text reports of a dialog's layout and list contents, reading each control's
 * position back as twips through StepTwips. Two local helpers produce the recurring line shapes:
 * place() for a control's position and state, entries() for a list with its item data. Each dump
 * overload walks its dialog's controls in a fixed order, so two dumps of the same state give
 * identical text. Visibility is judged with isHidden, which reflects only explicit hiding, so a
 * dialog can be dumped before it is ever shown.
 */
#include "editor/stepdialogs/StepProbe.h"

#include "editor/stepdialogs/StepTwips.h"
#include "editor/stepdialogs/frmProp.h"
#include "editor/stepdialogs/frmTime.h"
#include "editor/stepdialogs/frmTimeSingle.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

namespace StepProbe {

namespace {

QString num(double v)
{
    // Ten significant digits in 'g' form print half-twip positions exactly: 1234.5 stays 1234.5
    // and 1500 prints as 1500.
    return QString::number(v, 'g', 10);
}

QString place(const char *name, const QWidget *w)
{
    // Produces, for example, "cmdOK left=120 top=300 width=900 height=375" plus " disabled" and/or
    // " hidden" when those apply.
    return QStringLiteral("%1 left=%2 top=%3 width=%4 height=%5%6%7\n")
        .arg(QLatin1String(name), num(StepTwips::left(w)), num(StepTwips::top(w)), num(StepTwips::width(w)),
             num(StepTwips::height(w)), w->isEnabled() ? QString() : QStringLiteral(" disabled"),
             w->isHidden() ? QStringLiteral(" hidden") : QString());
}

QString entries(const char *name, const DataList *l)
{
    // Gives the current index (-1 when none) and the count, then one [text=data] pair per entry in
    // list order.
    QString out = QStringLiteral("%1 index=%2 entries=%3")
                      .arg(QLatin1String(name))
                      .arg(l->listIndex())
                      .arg(l->listCount());
    for (int i = 0; i < l->listCount(); ++i)
        out += QStringLiteral(" [%1=%2]").arg(l->itemTextAt(i)).arg(l->itemDataAt(i));
    return out + QLatin1Char('\n');
}

} // namespace

QString dump(const frmProp &d)
{
    QString out;
    out += QStringLiteral("window height=%1\n").arg(num(StepTwips::height(&d)));
    out += QStringLiteral("who %1 tag=%2\n").arg(d.lblChi->text(), d.lblChi->property("tag").toString());
    struct Row
    {
        const char *name;
        const QLabel *picture;
        const QLabel *caption;
        const QWidget *input;
    };
    // Each row names the band picture, its caption and its input control, so the row's vertical
    // layout can be compared across all three.
    const Row rows[] = {{"WHO", d.Image9, d.Label3, d.lblChi},
                        {"description", d.Image3, d.Label8, d.txtDescri},
                        {"WHAT", d.imgCosa, d.lblCosa, d.cmbCosa},
                        {"WHERE", d.imgDove, d.lblDove, d.cmbDove},
                        {"level", d.imgLevel, d.lblLevel, d.cmbLevel},
                        {"interface", d.imgADDInt, d.lblADDINT, d.cmbADDInt},
                        {"temperature", d.imgTemp, d.lblTemp, d.lblTempV},
                        {"probe", d.imgSonda, d.lblSonda, d.cmbSonda}};
    for (const Row &r : rows) {
        // A row whose band picture is hidden is treated as absent and left out entirely.
        if (r.picture->isHidden())
            continue;
        // Reports only the tops of picture, caption and input. An input hidden inside a shown row
        // is flagged rather than skipped.
        out += QStringLiteral("row %1 picture=%2 caption=%3 \"%4\" input=%5%6\n")
                   .arg(QLatin1String(r.name), num(StepTwips::top(r.picture)), num(StepTwips::top(r.caption)),
                        r.caption->text(), num(StepTwips::top(r.input)),
                        r.input->isHidden() ? QStringLiteral(" (input hidden)") : QString());
    }
    const struct
    {
        const char *name;
        const QWidget *w;
    } extras[] = {
        {"txtKey_OPT", d.txtKey_OPT}, {"txtKey_OPT2", d.txtKey_OPT2}, {"cmbCosa2", d.cmbCosa2},
        {"dtpTime", d.dtpTime},       {"txtDOVEPI", d.txtDOVEPI},     {"UpDownDovePI", d.UpDownDovePI},
        {"lblTempV", d.lblTempV},     {"UpDownTemp", d.UpDownTemp},   {"cmbOperatorTemp", d.cmbOperatorTemp},
        {"lblHour", d.lblHour},       {"UpDownHour", d.UpDownHour},   {"lblMin", d.lblMin},
        {"UpDownMin", d.UpDownMin},   {"lblSec", d.lblSec},           {"UpDownSec", d.UpDownSec}};
    // Only controls that are not explicitly hidden get a position line.
    for (const auto &e : extras)
        if (!e.w->isHidden())
            out += place(e.name, e.w);
    if (!d.lblTempV->isHidden())
        out += QStringLiteral("lblTempV text=%1\n").arg(d.lblTempV->text());
    // The buttons are measured through their pictures, the drawn part that carries the twips.
    out += place("cmdAnnulla", d.cmdAnnulla->picture()) + place("cmdOK", d.cmdOK->picture()) +
           place("lblOK", d.lblOK()) + place("Image8", d.Image8);
    out += entries("cmbCosa", d.cmbCosa) + entries("cmbIDRESCOSA", d.cmbIDRESCOSA) +
           entries("cmbDove", d.cmbDove) + entries("cmbLevel", d.cmbLevel) +
           entries("cmbADDInt", d.cmbADDInt);
    // These three lists are dumped only when they have entries, so dialogs that never fill them
    // print no line for them.
    if (d.cmbCosa2->listCount() > 0)
        out += entries("cmbCosa2", d.cmbCosa2);
    if (d.cmbSonda->listCount() > 0)
        out += entries("cmbSonda", d.cmbSonda);
    if (d.cmbOperatorTemp->listCount() > 0)
        out += entries("cmbOperatorTemp", d.cmbOperatorTemp);
    return out;
}

QString dump(const frmTimeSingle &d)
{
    QString out =
        QStringLiteral("who %1 tag=%2\n").arg(d.lblChi->text(), d.lblChi->property("tag").toString());
    const struct
    {
        const char *name;
        const DataList *l;
    } lists[] = {
        {"cmbD", d.cmbD}, {"cmbM", d.cmbM}, {"cmbY", d.cmbY}, {"cmbHH", d.cmbHH}, {"cmbMM", d.cmbMM}};
    // For each date and time list, the dump shows the shown text next to the index, so a wrong
    // selection is visible without decoding the entries.
    for (const auto &l : lists)
        out += QStringLiteral("%1 index=%2 text=%3 entries=%4\n")
                   .arg(QLatin1String(l.name))
                   .arg(l.l->listIndex())
                   .arg(l.l->currentText())
                   .arg(l.l->listCount());
    return out;
}

QString dump(const frmTime &d)
{
    QString out =
        QStringLiteral("who %1 tag=%2\n").arg(d.lblChi->text(), d.lblChi->property("tag").toString());
    // Prints the index of every checked option, so zero or several checked options are visible as
    // zero or several lines.
    for (int i = 0; i < d.optOra.size(); ++i)
        if (d.optOra[i]->isChecked())
            out += QStringLiteral("hour option %1\n").arg(i);
    for (int i = 0; i < d.optDay.size(); ++i)
        if (d.optDay[i]->isChecked())
            out += QStringLiteral("date option %1\n").arg(i);
    // Both ends of the hour range are printed to the minute, each marked when its editor is
    // disabled.
    out += QStringLiteral("from %1%2 to %3%4\n")
               .arg(d.dtpDaOra->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                    d.dtpDaOra->isEnabled() ? QString() : QStringLiteral(" (disabled)"),
                    d.DTPAOra->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                    d.DTPAOra->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    // Only the start date's enabled state is printed, and it stands for the whole period.
    out += QStringLiteral("period %1 to %2%3\n")
               .arg(d.DTPDaData->date().toString(QStringLiteral("dd-MM-yyyy")),
                    d.DTPAData->date().toString(QStringLiteral("dd-MM-yyyy")),
                    d.DTPDaData->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    out += QStringLiteral("days");
    // Reads chkSett[1] to chkSett[7]: one mark per weekday, x when checked and . when not, in
    // index order.
    for (int i = 1; i <= 7; ++i)
        out += d.chkSett[i]->isChecked() ? QStringLiteral(" x") : QStringLiteral(" .");
    return out + QLatin1Char('\n');
}

} // namespace StepProbe
