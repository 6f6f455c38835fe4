// Action steps and else actions: a palette object dropped on either area becomes a new step
// through the step property dialog, a step dragged within its area moves, and a double-click on
// a step edits it. The two areas share the dialog exchange; they differ in what they read from
// the dialog (the else actions carry no parameters, delays or typed WHERE numbers).
#include "editor/scenariowindow/frmMain.h"

#include "editor/compilerun/WorkingTables.h"
#include "editor/host/ComboIndex.h"
#include "editor/host/EditorState.h"
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/scenariowindow/Parameters.h"
#include "editor/stepdialogs/frmProp.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/text/VbNumber.h"

#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString kActTable = QStringLiteral("TMP_STEP_ACT");
const QString kElseTable = QStringLiteral("TMP_STEP_ACT_ELSE");

// Steps hold short descriptions.
constexpr int kStepDescriptionLength = 15;
// The object with a second delay: its value and unit become the first two parameters.
constexpr qint32 kDoubleDelayObject = 45;
// The objects whose resource id counts on by the chosen number, and their WHATs that do so.
constexpr qint32 kNumberedObjectA = 43;
constexpr qint32 kNumberedWhatA = 265;
constexpr qint32 kNumberedObjectB = 44;
constexpr qint32 kNumberedWhatB = 310;
constexpr int kSlots = 10;

qint32 number(const QString &text)
{
    return frmMain::stepNumber(text);
}

void select(DataList *list, const QVariant &stored)
{
    list->setListIndex(GetComboIndex(list, qint32(stored.toLongLong())));
}

// The kind of a drag source: the upper-cased name of its control array.
QString kindOf(const QWidget *source)
{
    return source ? ControlDrag::kindOf(source) : QString();
}

int indexOf(const QWidget *source)
{
    return source ? source->property("Index").toInt() : 0;
}

// The row of an action step from a confirmed dialog; false when the add or edit is refused
// (a typed WHERE number that names no WHERE, after its message).
bool actionRow(frmProp &d, qint32 obj, bool custom, qint32 area, QWidget *owner,
               WorkingTables::ElementArgs &a)
{
    a = frmMain::stepFromProp(d, kActTable, obj, custom);
    a.IdArea = area;
    if (obj == kDoubleDelayObject) {
        const double second = VbNumber::roundHalfEven(VbNumber::val(d.txtKey_OPT2->text()));
        a.Param1 = qint32(std::clamp<double>(second, INT32_MIN, INT32_MAX));
        a.Param2 = d.cmbCosa2->selectedData().value_or(0);
    }
    if (obj == kTypedWhereObject && !ReadTypedWhere(d, a.DOVEIn, owner))
        return false;
    const auto what = d.cmbCosa->selectedData();
    if (custom && ((obj == kNumberedObjectA && what == kNumberedWhatA) ||
                   (obj == kNumberedObjectB && what == kNumberedWhatB)))
        a.IdResCosa += a.Param3 - 1;
    a.Key_OPT = decimalText(VbNumber::val(d.txtKey_OPT->text()));
    return true;
}

// The row of an else action: no parameters, no delay, the WHERE always from the list.
WorkingTables::ElementArgs elseRow(frmProp &d, qint32 obj, qint32 area)
{
    WorkingTables::ElementArgs a = frmMain::stepFromProp(d, kElseTable, obj, false);
    a.IdArea = area;
    a.Key_OPT = QString();
    return a;
}

// Double-clicks of the step slots.
class DoubleClicks : public QObject
{
public:
    using QObject::QObject;
    void watch(QWidget *w, std::function<void()> act)
    {
        w->installEventFilter(this);
        m_acts.insert(w, std::move(act));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto it = m_acts.constFind(watched);
            if (it != m_acts.constEnd()) {
                (*it)();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QHash<QObject *, std::function<void()>> m_acts;
};

} // namespace

// --- adding and editing ---------------------------------------------------------------------

namespace {

// What tells the two step areas apart.
struct StepArea
{
    QString table;
    FormControl *frame;
    const ImageArray *images;
    const ImageArray *captions;
    bool Oggetto::*flag;
    void (frmMain::*load)(qint32);
    bool actions; // the actions area: parameters, delays, typed WHERE, repeat switches
};

StepArea actionArea(frmMain &w)
{
    return {kActTable, w.imgfraACT, &w.imgICOStepACT, &w.lblStepACT, &Oggetto::IsAct, &frmMain::LoadStepACT,
            true};
}

StepArea elseArea(frmMain &w)
{
    return {kElseTable,
            w.imgfraACTELSE,
            &w.imgICOStepACTELSE,
            &w.lblStepACTElse,
            &Oggetto::IsActElse,
            &frmMain::LoadStepACTELSE,
            false};
}

// Redraws the area from the position its first slot shows, so it keeps its scroll position.
void redraw(frmMain &w, const StepArea &area)
{
    (w.*area.load)(std::max<qint32>(1, frmMain::tagValue((*area.images)(1))));
}

// The row of a confirmed dialog for the area; false when it is refused.
bool composeRow(frmProp &d, const StepArea &area, qint32 obj, bool custom, QWidget *owner,
                WorkingTables::ElementArgs &row)
{
    const qint32 code = number(area.frame->Tag);
    if (area.actions)
        return actionRow(d, obj, custom, code, owner, row);
    row = elseRow(d, obj, code);
    return true;
}

// The stored values of a step put into the dialog. WHAT before WHERE before level before
// interface: each selection refills the next list. The else actions show only WHAT and WHERE.
void prefill(frmProp &d, const StepArea &area, const RowSet &row, bool custom)
{
    const auto value = [&row](const char *column) { return row.value(0, QLatin1String(column)); };
    const qint32 obj = qint32(value("ID_OBJ").toLongLong());
    const QString descri = value("DESCRI").toString();
    d.txtDescri->setText(area.actions ? descri.section(QLatin1Char('\r'), 0, 0) : descri);
    select(d.cmbCosa, value("COSA_KEY"));
    if (!area.actions) {
        select(d.cmbDove, value("DOVE_KEY"));
        return;
    }
    if (obj == kTypedWhereObject)
        WriteTypedWhere(d, value("DOVE_KEY"));
    else
        select(d.cmbDove, value("DOVE_KEY"));
    select(d.cmbLevel, value("LEVEL_KEY"));
    select(d.cmbADDInt, value("ADD_INT"));
    d.txtKey_OPT->setText(value("KEY_OPT").toString());
    if (custom) {
        qint32 p[5];
        for (int i = 0; i < 5; ++i)
            p[i] = qint32(row.value(0, QStringLiteral("PARAM_%1").arg(i + 1)).toLongLong());
        qint32 which = obj;
        WritePropValues(d, which, p[0], p[1], p[2], p[3], p[4]);
    }
    if (obj == kDoubleDelayObject) {
        d.txtKey_OPT2->setText(value("PARAM_1").toString());
        select(d.cmbCosa2, value("PARAM_2"));
    }
}

// A palette object dropped on the area: a new step through the property dialog, in the place
// of the row `Destico` (0: after the last one).
void addStep(frmMain &w, const StepArea &area, QWidget *Source, qint32 Destico)
{
    if (kindOf(Source) != QLatin1String("IMGOBJ"))
        return;
    const FormControl *objLabel = w.lblObj(indexOf(Source));
    const auto object = objLabel && g().oggetti ? g().oggetti->Item(objLabel->Tag) : nullptr;
    if (!object || !((*object).*area.flag))
        return;
    const qint32 obj = number(objLabel->Tag);
    {
        frmProp dialog(&w);
        bool custom = false;
        dialog.LoadData(obj, number(area.frame->Tag), custom);
        frmMain::stepLimitDescription(dialog.txtDescri, kStepDescriptionLength);
        dialog.exec();
        WorkingTables::ElementArgs row;
        if (dialog.lcOK && composeRow(dialog, area, obj, custom, &w, row)) {
            qint32 id = 0;
            if (w.InsertIntoPRJ(row, id) && Destico > 0)
                w.RebuildOrder(area.table, id, Destico, false);
            // Every action row carries the scenario's repeat and restart switches.
            if (area.actions)
                WorkingTables::SaveRepeatRestart(w.chkRepeatACT->isChecked(), w.chkRestart->isChecked());
        }
    }
    redraw(w, area);
}

// A double-click on slot Index: the step is edited in the dialog and rewritten in place.
void editStep(frmMain &w, const StepArea &area, int Index)
{
    const FormControl *caption = (*area.captions)(Index);
    const RowSet row = caption && !caption->Tag.isEmpty()
                           ? frmMain::stepReadRow(area.table, frmMain::stepNumber(caption->Tag))
                           : RowSet();
    if (!row.isEmpty()) {
        const qint32 obj = qint32(row.value(0, QStringLiteral("ID_OBJ")).toLongLong());
        frmProp dialog(&w);
        bool custom = false;
        dialog.LoadData(obj, number(area.frame->Tag), custom);
        prefill(dialog, area, row, custom);
        frmMain::stepLimitDescription(dialog.txtDescri, kStepDescriptionLength);
        dialog.exec();
        WorkingTables::ElementArgs a;
        if (dialog.lcOK && composeRow(dialog, area, obj, custom, &w, a)) {
            qint32 id = qint32(row.value(0, QStringLiteral("ID")).toLongLong());
            w.InsertIntoPRJ(a, id);
        }
    }
    redraw(w, area);
}

} // namespace

void frmMain::DRAGDROPACT(QWidget *Source, double x, double Y, qint32 Destico)
{
    Q_UNUSED(x);
    Q_UNUSED(Y);
    addStep(*this, actionArea(*this), Source, Destico);
}

void frmMain::DragDropActElse(QWidget *Source, double x, double Y, qint32 Destico)
{
    Q_UNUSED(x);
    Q_UNUSED(Y);
    addStep(*this, elseArea(*this), Source, Destico);
}

void frmMain::editStepACT(int Index)
{
    lnPosACT->hide();
    editStep(*this, actionArea(*this), Index);
}

void frmMain::editStepACTElse(int Index)
{
    editStep(*this, elseArea(*this), Index);
}

// --- drops ------------------------------------------------------------------------------------

namespace {

// The row ID a slot caption holds, or, for an empty slot, that of the last filled slot.
qint32 targetRow(const ImageArray &captions, int k)
{
    if (const FormControl *c = captions(k); c && !c->Tag.isEmpty())
        return number(c->Tag);
    for (int i = captions.count(); i >= 1; --i)
        if (!captions(i)->Tag.isEmpty())
            return number(captions(i)->Tag);
    return 0;
}

} // namespace

void frmMain::actSlotDrop(int k, QWidget *Source, double X, double Y)
{
    lnCondOK->hide();
    if (kindOf(Source) == QLatin1String("IMGICOSTEPACT")) {
        const qint32 idFrom = DragIDStepACT;
        const qint32 idTo = targetRow(lblStepACT, k);
        if (idTo != idFrom) {
            RebuildOrder(kActTable, idFrom, idTo, false);
            LoadStepACT(tagValue(imgICOStepACT(1)));
        }
    } else {
        const FormControl *c = lblStepACT(k);
        DRAGDROPACT(Source, X, Y, c && !c->Tag.isEmpty() ? number(c->Tag) : 0);
    }
    lnPosACT->hide();
}

void frmMain::actFrameDrop(QWidget *Source, double X, double Y)
{
    // The drop point is taken as it comes and compared with the slots' Left, the rule the
    // insertion marker follows while dragging, so the step lands where the marker showed.
    const auto left = [this](int i) { return imgICOStepACT(i)->Left(); };
    if (kindOf(Source) == QLatin1String("IMGICOSTEPACT")) {
        const int from = indexOf(Source);
        for (int i = 1; i <= kSlots; ++i) {
            if (X > left(kSlots)) {
                actSlotDrop(kSlots, Source, X, Y);
                break;
            }
            if (X < left(i)) {
                actSlotDrop(from > i ? i : std::max(1, i - 1), Source, X, Y);
                break;
            }
        }
    } else {
        int slot = 0;
        for (int i = 1; i <= kSlots && slot == 0; ++i)
            if (X < left(i))
                slot = i;
        if (slot > 0)
            actSlotDrop(slot, Source, X, Y);
        else
            DRAGDROPACT(Source, X, Y, 0);
    }
    lnPosACT->hide();
}

void frmMain::actElseSlotDrop(int k, QWidget *Source, double X, double Y)
{
    if (kindOf(Source) == QLatin1String("IMGICOSTEPACTELSE")) {
        const FormControl *own = lblStepACTElse(indexOf(Source));
        const qint32 idFrom = own ? number(own->Tag) : 0;
        const qint32 idTo = targetRow(lblStepACTElse, k);
        if (idTo != idFrom) {
            RebuildOrder(kElseTable, idFrom, idTo, false);
            LoadStepACTELSE(tagValue(imgICOStepACTELSE(1)));
        }
        return;
    }
    const FormControl *c = lblStepACTElse(k);
    DragDropActElse(Source, X, Y, c && !c->Tag.isEmpty() ? number(c->Tag) : 0);
}

// --- registration -----------------------------------------------------------------------------

void frmMain::setupActions()
{
    // Drops only: the drag feedback of these controls is the drag layer's, created before.
    const auto drop = [this](QWidget *target, std::function<void(QWidget *, double, double)> act) {
        if (drag && target)
            drag->onDrop(target, [act](const DragSource &s, double x, double y) { act(s.control, x, y); });
    };
    drop(imgfraACT, [this](QWidget *s, double x, double y) { actFrameDrop(s, x, y); });
    drop(imgfraACTELSE, [this](QWidget *s, double x, double y) { DragDropActElse(s, x, y, 0); });
    auto *clicks = new DoubleClicks(this);
    for (int k = 1; k <= imgICOStepACT.count(); ++k) {
        const auto onSlot = [this, k](QWidget *s, double x, double y) { actSlotDrop(k, s, x, y); };
        drop(imgICOStepACT(k), onSlot);
        drop(lblStepACT(k), onSlot);
        clicks->watch(imgICOStepACT(k), [this, k] { editStepACT(k); });
    }
    for (int k = 1; k <= imgICOStepACTELSE.count(); ++k) {
        drop(imgICOStepACTELSE(k),
             [this, k](QWidget *s, double x, double y) { actElseSlotDrop(k, s, x, y); });
        // A drop on an else caption always appends.
        drop(lblStepACTElse(k), [this](QWidget *s, double x, double y) { DragDropActElse(s, x, y, 0); });
        clicks->watch(imgICOStepACTELSE(k), [this, k] { editStepACTElse(k); });
    }
}
