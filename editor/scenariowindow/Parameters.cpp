/*
 * Moves an element's first three parameters between stored integers and the property dialog, and a
 * typed WHERE code between the dialog and the ANA_DOVE catalogue. layoutFor turns the object id
 * and the WHAT selected in cmbCosa into one holder per parameter, and write and read map each
 * holder to its control: the temperature box, one of two lists, or the hour, minute and second
 * labels. Both directions rebuild that layout from the dialog's current WHAT, so it must be
 * selected before either runs. The WHERE lookups go through the shared connection and turn a
 * missing row or a database error into no result.
 */
#include "editor/scenariowindow/Parameters.h"

#include "editor/host/ComboIndex.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/stepdialogs/frmProp.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Where one parameter lives in the dialog.
enum class Holder { None, Temperature, Probe, Comparison, Number, Hours, Minutes, Seconds };

struct Layout
{
    // p[i] is the holder of Param(i+1); None means the object has no such parameter.
    Holder p[3] = {Holder::None, Holder::None, Holder::None};
};

// The parameter table. `what` is the WHAT selected in the dialog, if any.
Layout layoutFor(qint32 obj, std::optional<qint32> what)
{
    Layout l;
    // Object 43 with WHAT 263 has minutes and seconds only; with any other WHAT, or none selected,
    // it also has a Number. Object 34 with nothing selected has no parameter.
    switch (obj) {
    case 34:
        if (what == 236)
            l.p[0] = Holder::Temperature;
        break;
    case 37:
        if (what == 237)
            l.p[0] = Holder::Temperature;
        break;
    case 38:
        l.p[0] = Holder::Probe;
        l.p[1] = Holder::Comparison;
        l.p[2] = Holder::Temperature;
        break;
    case 43:
    case 44:
        l.p[0] = Holder::Minutes;
        l.p[1] = Holder::Seconds;
        if (what != 263 && what != 264)
            l.p[2] = Holder::Number;
        break;
    case 48:
        l.p[0] = Holder::Hours;
        l.p[1] = Holder::Minutes;
        l.p[2] = Holder::Seconds;
        break;
    default:
        break;
    }
    return l;
}

DataList *listOf(frmProp &d, Holder h)
{
    switch (h) {
    case Holder::Probe:
    case Holder::Number:
        // Probe and Number both use cmbSonda.
        return d.cmbSonda;
    case Holder::Comparison:
        return d.cmbOperatorTemp;
    default:
        return nullptr;
    }
}

QLabel *labelOf(frmProp &d, Holder h)
{
    switch (h) {
    case Holder::Hours:
        return d.lblHour;
    case Holder::Minutes:
        return d.lblMin;
    case Holder::Seconds:
        return d.lblSec;
    default:
        return nullptr;
    }
}

void write(frmProp &d, Holder h, qint32 value)
{
    if (h == Holder::None)
        return;
    if (h == Holder::Temperature) {
        d.txtTemp->setText(QString::number(value)); // the dialog's echo label follows
        return;
    }
    if (DataList *list = listOf(d, h)) {
        // No matching entry leaves the list without a selection.
        list->setListIndex(GetComboIndex(list, value));
        return;
    }
    if (QLabel *label = labelOf(d, h))
        label->setText(QString::number(value));
}

// The whole number a caption begins with, rounded half to even; nothing when it does not fit.
std::optional<qint32> leadingWhole(const QString &text)
{
    const double v = VbNumber::roundHalfEven(VbNumber::val(text));
    // A value that is not finite or lies outside qint32 gives nothing, so ReadPropValues keeps the
    // parameter passed in.
    if (!std::isfinite(v) || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(v);
}

std::optional<qint32> read(frmProp &d, Holder h)
{
    if (h == Holder::None)
        return std::nullopt;
    if (h == Holder::Temperature)
        return VbNumber::tryCLng(d.txtTemp->text());
    if (DataList *list = listOf(d, h))
        return list->selectedData();
    if (QLabel *label = labelOf(d, h))
        return leadingWhole(label->text());
    return std::nullopt;
}

} // namespace

void WritePropValues(frmProp &dialog, qint32 &WhichObj, qint32 &Param1, qint32 &Param2, qint32 &Param3,
                     qint32 & /*Param4*/, qint32 & /*Param5*/)
{
    const Layout l = layoutFor(WhichObj, dialog.cmbCosa->selectedData());
    const qint32 values[3] = {Param1, Param2, Param3};
    for (int i = 0; i < 3; ++i)
        write(dialog, l.p[i], values[i]);
}

void ReadPropValues(frmProp &dialog, qint32 &WhichObj, qint32 &Param1, qint32 &Param2, qint32 &Param3,
                    qint32 & /*Param4*/, qint32 & /*Param5*/)
{
    const Layout l = layoutFor(WhichObj, dialog.cmbCosa->selectedData());
    qint32 *params[3] = {&Param1, &Param2, &Param3};
    for (int i = 0; i < 3; ++i)
        if (const auto v = read(dialog, l.p[i]))
            *params[i] = *v;
}

namespace {

// One column of the WHERE catalogue row that matches; nothing when none does.
std::optional<QString> whereLookup(const QString &column, const QString &byColumn, const QVariant &value)
{
    DbConnection *cnn = g().cnn.get();
    // No connection gives no result, as does a failing query.
    if (!cnn)
        return std::nullopt;
    try {
        const RowSet rows =
            cnn->query(QStringLiteral("SELECT %1 FROM ANA_DOVE WHERE %2=?").arg(column, byColumn), {value});
        // A row without a valid value in the column also counts as no match.
        if (rows.isEmpty() || !rows.value(0, column).isValid())
            return std::nullopt;
        return rows.value(0, column).toString();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

} // namespace

QString decimalText(double value)
{
    // Whole finite values below 1e15 print without a decimal point, others with 15 significant
    // digits: 2005.0 gives "2005", 2.5 gives "2.5", -0.0 gives "0".
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

bool ReadTypedWhere(frmProp &dialog, QString &DOVEIn, QWidget *parent)
{
    // The typed text is parsed and printed again, so "2005" and "2005.0" both look for the code
    // "2005".
    const QString code = decimalText(VbNumber::val(dialog.txtDOVEPI->text()));
    if (const auto id = whereLookup(QStringLiteral("ID_DOVE"), QStringLiteral("OPEN_DOVE"), code)) {
        DOVEIn = *id;
        return true;
    }
    // The WHAT without address is checked only after the lookup, so a matching code still wins.
    if (dialog.cmbCosa->selectedData() == kWhatWithoutAddress) {
        DOVEIn = QStringLiteral("0");
        return true;
    }
    MsgBox::show(Labels::GetLabel(1654), MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2),
                 parent);
    return false;
}

void WriteTypedWhere(frmProp &dialog, const QVariant &DOVE_KEY)
{
    if (const auto code = whereLookup(QStringLiteral("OPEN_DOVE"), QStringLiteral("ID_DOVE"), DOVE_KEY))
        dialog.txtDOVEPI->setText(*code);
}
