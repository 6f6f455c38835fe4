// Start and stop triggers: a palette object dropped on either trigger area becomes a new trigger
// through its step dialog, and a double-click on a trigger edits it. The two areas share one
// procedure over their own table, controls and catalogue flag.
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/scenariowindow/Parameters.h"
#include "editor/scenariowindow/frmMain.h"

#include "editor/host/EditorState.h"
#include "editor/stepdialogs/frmProp.h"
#include "editor/stepdialogs/frmTimeSingle.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

namespace {

// The time object of the trigger areas, edited with the one-shot time dialog.
constexpr qint32 kTimeObject = 23;

// What tells the two trigger areas apart.
struct TriggerArea
{
    QString table;
    FormControl *frame;
    const ImageArray *images;
    const ImageArray *captions;
    bool Oggetto::*flag;
    void (frmMain::*load)(qint32);
};

TriggerArea startArea(frmMain &w)
{
    return {QStringLiteral("TMP_TRIGGER"), w.imgfraEvent,        &w.imgTrigger, &w.lblTrigger,
            &Oggetto::IsTrigger,           &frmMain::LoadTrigger};
}

TriggerArea stopArea(frmMain &w)
{
    return {QStringLiteral("TMP_TRIGGERSTOP"), w.imgfraEventSTOP,        &w.imgTriggerSTOP, &w.lblTriggerSTOP,
            &Oggetto::IsTriggerSTOP,           &frmMain::LoadTriggerSTOP};
}

// The one-shot time dialog: a new trigger with an empty time, an edit with its stored one. The
// row is written when the dialog was confirmed.
void timeExchange(frmMain &w, const TriggerArea &area, qint32 whichObj, qint32 areaCode,
                  const QString &dataTimer, qint32 rowId)
{
    frmTimeSingle dialog(&w);
    dialog.LoadData(whichObj, areaCode, dataTimer);
    dialog.exec();
    if (!dialog.lcOK)
        return;
    WorkingTables::ElementArgs a;
    a.TableIn = area.table;
    a.IDIn = whichObj;
    a.Descrizione = dialog.lblDescri->text();
    a.ChiIN = frmMain::stepChi(dialog.lblChi);
    a.COSAIn = dialog.lblCosa->text();
    a.DOVEIn = QStringLiteral("0");
    a.IdResCosa = frmMain::stepNumber(dialog.lblIDRES->text());
    a.Key_OPT = dialog.lblKeyOPT->text();
    a.IdArea = areaCode;
    qint32 id = rowId;
    w.InsertIntoPRJ(a, id);
}

// The property dialog: a new trigger from the object's defaults, an edit prefilled from its row.
void propExchange(frmMain &w, const TriggerArea &area, qint32 whichObj, qint32 areaCode, const RowSet *row,
                  qint32 rowId)
{
    frmProp dialog(&w);
    bool isCustom = false;
    dialog.LoadData(whichObj, areaCode, isCustom);
    if (row) {
        dialog.txtDescri->setText(
            row->value(0, QStringLiteral("DESCRI")).toString().section(QLatin1Char('\r'), 0, 0));
        frmMain::stepPrefillLists(dialog, *row);
        if (isCustom)
            frmMain::stepWriteParams(dialog, whichObj, *row);
        // A time of the form "hh-mm-ss" sets the picker; anything else leaves the current time.
        const QString key = row->value(0, QStringLiteral("KEY_OPT")).toString();
        if (key.size() == 8) {
            const QTime t(key.mid(0, 2).toInt(), key.mid(3, 2).toInt(), key.mid(6, 2).toInt());
            if (t.isValid())
                dialog.dtpTime->setTime(t);
        }
    }
    frmMain::stepLimitDescription(dialog.txtDescri, frmMain::kStepDescriptionLength);
    dialog.exec();
    if (!dialog.lcOK)
        return;
    WorkingTables::ElementArgs a = frmMain::stepFromProp(dialog, area.table, whichObj, isCustom);
    // A typed WHERE that names no catalogue WHERE is refused here rather than by the compiler.
    if (whichObj == kTypedWhereObject && !ReadTypedWhere(dialog, a.DOVEIn, &w))
        return;
    a.Key_OPT = dialog.dtpTime->time();
    a.IdArea = areaCode;
    qint32 id = rowId;
    w.InsertIntoPRJ(a, id);
}

// Redraws a trigger area from the position its first slot shows (1 when it shows none).
void redraw(frmMain &w, const TriggerArea &area)
{
    (w.*area.load)(std::max<qint32>(1, frmMain::tagValue((*area.images)(1))));
}

void addTrigger(frmMain &w, const TriggerArea &area, const DragSource &Source)
{
    if (!Source.is("IMGOBJ"))
        return;
    const FormControl *objLabel = w.lblObj(Source.index);
    if (!objLabel)
        return;
    const auto object = g().oggetti->Item(objLabel->Tag);
    if (!object || !((*object).*area.flag))
        return;
    if (WorkingTables::CountRows(area.table) >= frmMain::kStepAreaLimit) {
        w.stepAreaFull();
        return;
    }
    const qint32 whichObj = frmMain::stepNumber(objLabel->Tag);
    const qint32 areaCode = frmMain::stepNumber(area.frame->Tag);
    if (whichObj == kTimeObject)
        timeExchange(w, area, whichObj, areaCode, QString(), 0);
    else
        propExchange(w, area, whichObj, areaCode, nullptr, 0);
    redraw(w, area);
}

void editTrigger(frmMain &w, const TriggerArea &area, int Index)
{
    const FormControl *caption = (*area.captions)(Index);
    const qint32 rowId = caption ? frmMain::stepNumber(caption->Tag) : 0;
    const RowSet row = frmMain::stepReadRow(area.table, rowId);
    if (!row.isEmpty()) {
        const qint32 whichObj = qint32(row.value(0, QStringLiteral("ID_OBJ")).toLongLong());
        const qint32 areaCode = frmMain::stepNumber(area.frame->Tag);
        if (whichObj == kTimeObject)
            timeExchange(w, area, whichObj, areaCode, row.value(0, QStringLiteral("KEY_OPT")).toString(),
                         rowId);
        else
            propExchange(w, area, whichObj, areaCode, &row, rowId);
    }
    redraw(w, area);
}

} // namespace

void frmMain::imgfraEvent_DragDrop(const DragSource &Source, double, double)
{
    addTrigger(*this, startArea(*this), Source);
}

void frmMain::imgfraEventSTOP_DragDrop(const DragSource &Source, double, double)
{
    addTrigger(*this, stopArea(*this), Source);
}

void frmMain::imgTrigger_DblClick(int Index)
{
    editTrigger(*this, startArea(*this), Index);
}

void frmMain::imgTriggerSTOP_DblClick(int Index)
{
    editTrigger(*this, stopArea(*this), Index);
}
