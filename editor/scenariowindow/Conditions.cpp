// Start and stop triggers, conditions and their operators, and the reordering of elements: the
// drops and double-clicks of the trigger and condition areas, and the exchange with the step
// dialogs that both kinds of element share.
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/scenariowindow/Parameters.h"
#include "editor/scenariowindow/frmMain.h"

#include "editor/host/ComboIndex.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/TextLimit.h"
#include "editor/host/Twips.h"
#include "editor/stepdialogs/frmProp.h"
#include "editor/stepdialogs/frmTime.h"
#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Time-window objects: in the if area and in the not-if area.
constexpr qint32 kTimeObjectIf = 23;
constexpr qint32 kTimeObjectNotIf = 8;

// Double-clicks and clicks of the slots, captions and operator icons.
class ClickFilter : public QObject
{
public:
    // The window passed as parent owns the filter, so it lives as long as the window that
    // registers its controls.
    explicit ClickFilter(QObject *parent) : QObject(parent) {}

    // Keyed by the watched control. QHash::insert replaces an earlier action for the same control,
    // so each control has at most one double-click action.
    QHash<QObject *, std::function<void()>> doubleClicks;
    // Single-click actions. One runs on release only when the press began on that same control and
    // the release point is still inside it.
    QHash<QObject *, std::function<void()>> clicks;

    void watch(QWidget *w)
    {
        if (w)
            w->installEventFilter(this);
    }

protected:
    // Always returns false, so each watched control still gets every event. Actions run
    // synchronously, inside the mouse event that triggered them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick: {
            const auto it = doubleClicks.constFind(watched);
            if (it != doubleClicks.constEnd()) {
                // The action is copied before it is called. If the action changes the hash while
                // it runs, for example while a modal dialog spins the event loop, the callable
                // being run stays valid.
                const auto act = it.value();
                act();
            }
            break;
        }
        case QEvent::MouseButtonPress:
            // Remembers which control took the press. A release on another control then does not
            // count as a click.
            m_pressed = watched;
            break;
        case QEvent::MouseButtonRelease: {
            const bool same = m_pressed == watched;
            // Cleared on every release, so a later release on its own cannot complete an old
            // press.
            m_pressed = nullptr;
            const auto it = clicks.constFind(watched);
            auto *w = qobject_cast<QWidget *>(watched);
            if (same && it != clicks.constEnd() && w &&
                w->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                const auto act = it.value();
                act();
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QObject *m_pressed = nullptr;
};

// What tells the two condition areas apart.
struct CondArea
{
    bool ifArea;
    // Working table that holds the area's condition rows.
    QString table;
    // Working table of the operators that link two conditions by their IDs (ID1, ID2).
    QString links;
    FormControl *frame;
    const ImageArray *images;
    // A caption's Tag holds the ID of the condition shown in its slot; captionId reads it.
    const ImageArray *captions;
    // Operator icon i sits between slots i and i+1. Its Tag holds the operator number, or marks
    // the pair as unlinked.
    const ImageArray *operators;
    // Drop and edit code compares an object number with this to choose the time-window dialog over
    // the property dialog.
    qint32 timeObject;
};

// Built afresh on each use from the window's current members; ifArea and notIfArea differ only in
// these bindings.
CondArea ifArea(frmMain &w)
{
    return {true,
            QStringLiteral("TMP_COND_OK"),
            QStringLiteral("TMP_OPE_OK"),
            w.imgfraIF,
            &w.imgCondOK,
            &w.lblCondOK,
            &w.imgOPEOK,
            kTimeObjectIf};
}

CondArea notIfArea(frmMain &w)
{
    return {false,
            QStringLiteral("TMP_COND_KO"),
            QStringLiteral("TMP_OPE_KO"),
            w.imgfraNOTIF,
            &w.imgCondKO,
            &w.lblCondKO,
            &w.imgOPEKO,
            kTimeObjectNotIf};
}

// Returns 0 when there is no caption at that index or its Tag is not a whole number. Callers treat
// an ID below 1 as an empty slot.
qint32 captionId(const ImageArray &captions, int index)
{
    const FormControl *c = captions(index);
    return c ? frmMain::stepNumber(c->Tag) : 0;
}

void redraw(frmMain &w, const CondArea &area, bool raise)
{
    // Starts from the row number held in the first slot's Tag and never goes below 1. A missing or
    // zero Tag gives 1; a Tag of 4 keeps 4.
    qint32 from = frmMain::tagValue((*area.images)(1));
    // An empty area has no position to keep: it is drawn from its first row.
    if (raise || from < 1)
        from = std::max<qint32>(1, from);
    if (area.ifArea)
        w.LoadCondOK(from);
    else
        w.LoadCondKO(from);
}

// The time-window dialog of a condition. A new condition starts from the dialog's defaults, an
// edited one from its stored time-window text. True when the row was written; `id` is its ID.
bool timeExchange(frmMain &w, const CondArea &area, qint32 whichObj, const QString &dataTimer, qint32 &id,
                  bool editing)
{
    frmTime dialog(&w);
    dialog.LoadData(whichObj, dataTimer);
    dialog.exec();
    // lcOK is true only when the dialog was confirmed. A cancel writes nothing and leaves id as
    // the caller passed it.
    if (!dialog.lcOK)
        return false;
    WorkingTables::ElementArgs a;
    a.TableIn = area.table;
    a.IDIn = whichObj;
    a.Descrizione = dialog.lblDescri->text();
    a.ChiIN = frmMain::stepChi(dialog.lblChi);
    // An if-area edit stores COSA as "0", because the time window itself lives in KEY_OPT, which
    // is set below and which editCondition reads back.
    a.COSAIn = area.ifArea && editing ? QStringLiteral("0") : dialog.lblCosa->text();
    a.DOVEIn = QStringLiteral("0");
    a.IdResCosa = frmMain::stepNumber(dialog.lblIDRES->text());
    // Only the if area writes KEY_OPT and the area number parsed from the frame's Tag.
    if (area.ifArea) {
        a.Key_OPT = dialog.lblCosa->text();
        a.IdArea = frmMain::stepNumber(area.frame->Tag);
    }
    return w.InsertIntoPRJ(a, id);
}

// The property dialog of a condition; `row` is the stored row of an edit, null for a new one.
bool propExchange(frmMain &w, const CondArea &area, qint32 whichObj, const RowSet *row, qint32 &id)
{
    frmProp dialog(&w);
    // LoadData reports through isCustom whether the object has its own parameters. Only custom
    // objects in the if area read and write PARAM_1 to PARAM_5.
    bool isCustom = false;
    dialog.LoadData(whichObj, frmMain::stepNumber(area.frame->Tag), isCustom);
    const bool params = area.ifArea && isCustom;
    // An edit pre-fills the description, the lists and the parameters from the stored row before
    // the dialog shows. A new condition starts from the dialog's own defaults.
    if (row) {
        dialog.txtDescri->setText(row->value(0, QStringLiteral("DESCRI")).toString());
        frmMain::stepPrefillLists(dialog, *row);
        if (params)
            frmMain::stepWriteParams(dialog, whichObj, *row);
    }
    // The length cap is set before exec, so it already limits what is typed in the dialog.
    frmMain::stepLimitDescription(dialog.txtDescri, frmMain::kStepDescriptionLength);
    dialog.exec();
    if (!dialog.lcOK)
        return false;
    WorkingTables::ElementArgs a = frmMain::stepFromProp(dialog, area.table, whichObj, params);
    // For the typed-WHERE object, DOVEIn is replaced with the code read from the number box. If
    // that read fails, no row is written.
    if (whichObj == kTypedWhereObject && !ReadTypedWhere(dialog, a.DOVEIn, &w))
        return false;
    return w.InsertIntoPRJ(a, id);
}

// A palette operator dropped on a condition area joins the first shown pair without a link.
void linkFirstUnlinked(frmMain &w, const CondArea &area, const DragSource &Source)
{
    // The operator number comes from the palette label's Tag. It is 0 if the label is missing or
    // its Tag is not a number.
    const FormControl *opLabel = w.lblOpe(Source.index);
    const qint32 op = opLabel ? frmMain::stepNumber(opLabel->Tag) : 0;
    // Checks pair 1–2, then pair 2–3. With caption IDs 5, 7, 0 only the pair 5–7 can be linked.
    for (int i = 1; i <= 2; ++i) {
        qint32 id1 = captionId(*area.captions, i);
        const qint32 id2 = captionId(*area.captions, i + 1);
        const FormControl *slot = (*area.operators)(i);
        if (id1 < 1 || id2 < 1 || !slot)
            continue;
        // An unlinked pair is marked by "?" in the if area and by an empty Tag in the not-if area.
        const bool unlinked = area.ifArea ? slot->Tag == QLatin1String("?") : slot->Tag.isEmpty();
        if (!unlinked)
            continue;
        // Only the first matching pair is linked. A drop with no unlinked pair writes nothing,
        // though callers still redraw.
        w.InsertIntoOPE(area.links, op, id1, id2);
        return;
    }
}

void editCondition(frmMain &w, const CondArea &area, int Index)
{
    // The row is looked up by the ID held in the caption. When no row comes back (no connection,
    // failed query or no match) nothing is edited, but the area is still redrawn.
    qint32 id = captionId(*area.captions, Index);
    const RowSet row = frmMain::stepReadRow(area.table, id);
    if (!row.isEmpty()) {
        // ID_OBJ chooses the dialog: the area's time object gets the time dialog, and any other
        // object gets the property dialog.
        const qint32 whichObj = qint32(row.value(0, QStringLiteral("ID_OBJ")).toLongLong());
        if (whichObj == area.timeObject) {
            // The not-if area keeps a time window only in COSA_KEY (it writes no KEY_OPT there),
            // so that is where its edit finds it again.
            const QString stored =
                row.value(0, area.ifArea ? QStringLiteral("KEY_OPT") : QStringLiteral("COSA_KEY")).toString();
            timeExchange(w, area, whichObj, stored, id, true);
        } else {
            propExchange(w, area, whichObj, &row, id);
        }
    }
    // The first shown row is kept, so the list does not scroll after an edit.
    redraw(w, area, false);
}

} // namespace

// --- the if area ------------------------------------------------------------------------------

void frmMain::imgfraIF_DragDrop(const DragSource &Source, double X, double Y)
{
    // Turns the frame-relative Y into the same space as the slots' Top(), so the two can be
    // compared.
    const double height = imgfraIF->Top() + Y;
    // Anything other than a dragged if-condition goes to the first slot whose top lies below the
    // drop point, and is ordered against that slot's condition. When no slot lies below, it is
    // added with no target.
    if (!Source.is("IMGCONDOK")) {
        bool handed = false;
        for (int i = 1; i <= 3 && !handed; ++i) {
            if (imgCondOK(i) && imgCondOK(i)->Top() > height) {
                imgCondOK_DragDrop(i, Source, X, Y);
                handed = true;
            }
        }
        if (!handed) {
            qint32 none = 0;
            DragDropCondOK(Source, X, Y, none);
        }
    } else if (imgCondOK(3) && height > imgCondOK(3)->Top()) {
        imgCondOK_DragDrop(3, Source, X, Y);
    } else {
        for (int i = 1; i <= 3; ++i) {
            if (imgCondOK(i) && imgCondOK(i)->Top() > height) {
                // When moving down, the target is the slot above the one found. Dragging condition
                // 1 to just above slot 3 (i = 3) gives target 2, and dragging condition 3 to just
                // above slot 2 gives target 2.
                const int target = Source.index > i ? i : i - 1;
                // Above the first slot, the first condition is where it is already.
                if (target >= 1)
                    imgCondOK_DragDrop(target, Source, X, Y);
                break;
            }
        }
    }
    // The insertion line is hidden whatever the outcome.
    lnCondOK->hide();
}

void frmMain::imgCondOK_DragDrop(int Index, const DragSource &Source, double X, double Y)
{
    lnCondOK->hide();
    if (Source.is("IMGCONDOK")) {
        // The moving condition's ID is read from DragIDCondOK, not from the drag source's index.
        const qint32 idFrom = DragIDCondOK;
        qint32 idTo = captionId(lblCondOK, Index);
        // A drop on an empty slot falls back to the last filled slot, scanning from 3 down to 1.
        // With IDs 4, 9, 0, a drop on slot 3 targets 9.
        for (int j = 3; j >= 1 && idTo < 1; --j)
            idTo = captionId(lblCondOK, j);
        // Dropping a condition on itself changes nothing and skips the redraw.
        if (idTo != idFrom) {
            RebuildOrder(QStringLiteral("TMP_COND_OK"), idFrom, idTo, false);
            LoadCondOK(std::max<qint32>(1, tagValue(imgCondOK(1))));
        }
        return;
    }
    const FormControl *slot = imgCondOK(Index);
    // A new element dropped on a slot with an empty Tag gets target 0, so it is added without
    // reordering.
    qint32 target = slot && !slot->Tag.isEmpty() ? captionId(lblCondOK, Index) : 0;
    DragDropCondOK(Source, X, Y, target);
}

void frmMain::imgOPEOK_DragDrop(int Index, const DragSource &Source, double X, double Y)
{
    // The icon-relative Y is rebased onto the frame, and the drop is then handled as a drop on the
    // frame; X passes through unchanged.
    const FormControl *op = imgOPEOK(Index);
    if (op)
        imgfraIF_DragDrop(Source, X, op->Top() + Y - imgfraIF->Top());
}

// X and Y are unused. A positive IDTarget makes a newly written element move to that condition's
// place.
void frmMain::DragDropCondOK(const DragSource &Source, double, double, qint32 &IDTarget)
{
    lnCondOK->hide();
    lnPosACT->hide();
    const CondArea area = ifArea(*this);
    if (Source.is("IMGOBJ")) {
        const FormControl *objLabel = lblObj(Source.index);
        if (!objLabel)
            return;
        // Only objects flagged as if-conditions are accepted. A label whose Tag names no object
        // drops silently.
        const auto object = g().oggetti->Item(objLabel->Tag);
        if (!object || !object->IsCondOk)
            return;
        // The limit is checked before any dialog opens, so a full area never shows one.
        if (WorkingTables::CountRows(area.table) >= kStepAreaLimit) {
            stepAreaFull();
            return;
        }
        const qint32 whichObj = stepNumber(objLabel->Tag);
        qint32 newId = 0;
        const bool timeWindow = whichObj == area.timeObject;
        const bool written = timeWindow ? timeExchange(*this, area, whichObj, QString(), newId, false)
                                        : propExchange(*this, area, whichObj, nullptr, newId);
        // Reordering happens only when the dialog wrote a row and a target exists. The last
        // argument is false for time windows.
        if (written && IDTarget > 0)
            RebuildOrder(area.table, newId, IDTarget, !timeWindow);
        redraw(*this, area, true);
    } else if (Source.is("IMGOPE")) {
        linkFirstUnlinked(*this, area, Source);
        redraw(*this, area, true);
    }
}

void frmMain::imgCondOK_DblClick(int Index)
{
    editCondition(*this, ifArea(*this), Index);
}

void frmMain::imgOPEOK_DblClick(int Index)
{
    const FormControl *slot = imgOPEOK(Index);
    // An empty Tag means this icon shows no pair, so there is nothing to edit.
    if (!slot || slot->Tag.isEmpty())
        return;
    qint32 id1 = captionId(lblCondOK, Index);
    const qint32 id2 = captionId(lblCondOK, Index + 1);
    // "?" marks a pair with no operator, and OK then inserts a link. Otherwise the Tag holds the
    // current operator, which is preselected and updated in place.
    const bool unlinked = slot->Tag == QLatin1String("?");
    frmOpe dialog(this);
    if (!unlinked)
        dialog.cmbOperatore->setCurrentIndex(GetComboIndex(dialog.cmbOperatore, stepNumber(slot->Tag)));
    // Centres the dialog horizontally on the window and places it at the bin's height, converted
    // from twips to pixels.
    const QRect frame = frameGeometry();
    dialog.move(frame.x() + (frame.width() - dialog.frameGeometry().width()) / 2,
                frame.y() + Twips::toPixels(imgCestino->Top()));
    dialog.exec();
    if (dialog.OKPressed) {
        // The scenario is marked as modified on OK, even when no operator is selected and nothing
        // is written.
        g().scenarioModified = true;
        // A list left without a selection names no operator: nothing to write.
        const QVariant data = dialog.cmbOperatore->currentData();
        if (data.isValid()) {
            const qint32 op = data.toInt();
            if (unlinked) {
                InsertIntoOPE(QStringLiteral("TMP_OPE_OK"), op, id1, id2);
            } else if (DbConnection *cnn = WorkingTables::connection()) {
                try {
                    // The update is keyed on the pair's two condition IDs. A failing update is not
                    // reported; the redraw below shows what the table holds.
                    cnn->execute(QStringLiteral("UPDATE TMP_OPE_OK SET ID_OPE=? WHERE ID1=? AND ID2=?"),
                                 {op, id1, id2});
                } catch (const AppError &) {
                }
            }
        }
    }
    redraw(*this, ifArea(*this), true);
}

// --- the not-if area --------------------------------------------------------------------------

void frmMain::imgfraNOTIF_DragDrop(const DragSource &Source, double, double)
{
    // Drops here take no target: a new condition is never reordered, so X, Y and the slot that was
    // hit do not matter.
    lnCondOK->hide();
    lnPosACT->hide();
    const CondArea area = notIfArea(*this);
    if (Source.is("IMGOBJ")) {
        const FormControl *objLabel = lblObj(Source.index);
        if (!objLabel)
            return;
        const auto object = g().oggetti->Item(objLabel->Tag);
        if (!object || !object->IsCondKO)
            return;
        const qint32 whichObj = stepNumber(objLabel->Tag);
        qint32 newId = 0;
        if (whichObj == area.timeObject)
            timeExchange(*this, area, whichObj, QString(), newId, false);
        else
            propExchange(*this, area, whichObj, nullptr, newId);
        redraw(*this, area, true);
    } else if (Source.is("IMGOPE")) {
        linkFirstUnlinked(*this, area, Source);
        redraw(*this, area, true);
    }
}

void frmMain::imgCondKO_DblClick(int Index)
{
    editCondition(*this, notIfArea(*this), Index);
}

// --- the exchange with the step dialogs -------------------------------------------------------

qint32 frmMain::stepNumber(const QString &text)
{
    // Accepts only whole-number text, with surrounding spaces trimmed: " 12 " gives 12, while
    // "12a", "" or "?" give 0.
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString frmMain::stepChi(const QLabel *lblChi)
{
    // The value comes from the label's dynamic "tag" property, not its text. A null label gives an
    // empty string.
    return lblChi ? lblChi->property("tag").toString() : QString();
}

RowSet frmMain::stepReadRow(const QString &table, qint32 id)
{
    // The table name is formatted into the SQL, so only names that isElementTable accepts reach
    // it; the ID is bound as a parameter. No connection, an unknown table or a failing query all
    // give an empty row set.
    DbConnection *cnn = WorkingTables::connection();
    if (!cnn || !WorkingTables::isElementTable(table))
        return {};
    try {
        return cnn->query(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(table), {id});
    } catch (const AppError &) {
        return {};
    }
}

void frmMain::stepLimitDescription(QLineEdit *box, int limit)
{
    TextLimit::hold(box, limit);
}

void frmMain::stepPrefillLists(frmProp &dialog, const RowSet &row)
{
    // WHAT before WHERE before level before interface: each selection refills the next list.
    const std::pair<DataList *, const char *> lists[] = {{dialog.cmbCosa, "COSA_KEY"},
                                                         {dialog.cmbDove, "DOVE_KEY"},
                                                         {dialog.cmbLevel, "LEVEL_KEY"},
                                                         {dialog.cmbADDInt, "ADD_INT"}};
    for (const auto &[list, column] : lists) {
        // The typed-number object shows its WHERE as the code in its number box.
        if (list == dialog.cmbDove && dialog.currentObject() == kTypedWhereObject) {
            WriteTypedWhere(dialog, row.value(0, QStringLiteral("DOVE_KEY")));
            continue;
        }
        bool ok = false;
        // A stored " 7 " selects the entry that GetComboIndex finds for 7.
        const qint32 stored = row.value(0, QLatin1String(column)).toString().trimmed().toInt(&ok);
        // An empty stored value leaves the list as the dialog filled it.
        if (ok)
            list->setListIndex(GetComboIndex(list, stored));
    }
}

void frmMain::stepWriteParams(frmProp &dialog, qint32 whichObj, const RowSet &row)
{
    // Reads PARAM_1 to PARAM_5 in order. A null or non-numeric column reads as 0 through
    // toLongLong, and each value is narrowed to 32 bits.
    qint32 p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = qint32(row.value(0, QStringLiteral("PARAM_%1").arg(i + 1)).toLongLong());
    WritePropValues(dialog, whichObj, p[0], p[1], p[2], p[3], p[4]);
}

WorkingTables::ElementArgs frmMain::stepFromProp(frmProp &dialog, const QString &table, qint32 whichObj,
                                                 bool readParams)
{
    WorkingTables::ElementArgs a;
    a.TableIn = table;
    a.IDIn = whichObj;
    a.Descrizione = dialog.txtDescri->text();
    a.ChiIN = stepChi(dialog.lblChi);
    // With no WHAT selected, COSAIn keeps whatever value ElementArgs starts with.
    if (const auto what = dialog.cmbCosa->selectedData())
        a.COSAIn = QString::number(*what);
    // An element without a WHERE stores 0, as every reader of the tables expects.
    a.DOVEIn = QStringLiteral("0");
    if (const auto where = dialog.cmbDove->selectedData())
        a.DOVEIn = QString::number(*where);
    // cmbIDRESCOSA is read at the WHAT list's index, so the two lists run in parallel. An index
    // outside it, such as -1 for no selection, leaves IdResCosa unset.
    const int whatIndex = dialog.cmbCosa->listIndex();
    if (whatIndex >= 0 && whatIndex < dialog.cmbIDRESCOSA->listCount())
        a.IdResCosa = stepNumber(dialog.cmbIDRESCOSA->itemTextAt(whatIndex));
    // Level and interface are taken only when their lists have entries and one is selected.
    if (dialog.cmbLevel->listCount() > 0) {
        if (const auto level = dialog.cmbLevel->selectedData())
            a.IDLevel = *level;
    }
    if (dialog.cmbADDInt->listCount() > 0) {
        if (const auto address = dialog.cmbADDInt->selectedData())
            a.IDAddInt = *address;
    }
    // Parameters are read only when the caller says the object has its own (see propExchange).
    if (readParams)
        ReadPropValues(dialog, whichObj, a.Param1, a.Param2, a.Param3, a.Param4, a.Param5);
    return a;
}

void frmMain::stepAreaFull()
{
    // Shown before any dialog opens when the area already holds kStepAreaLimit rows.
    MsgBox::show(Labels::GetLabel(1561), MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2),
                 this);
}

// --- registration -----------------------------------------------------------------------------

void frmMain::setupTriggersAndConditions()
{
    using S = DragSource;
    // The drag set-up, which runs before this one, made the window's control drag.
    auto onDrop = [this](QWidget *c, ControlDrag::DropHandler handler) {
        // A null control or a missing drag skips registration silently. onDrop replaces any drop
        // handler already set for that control.
        if (drag && c)
            drag->onDrop(c, std::move(handler));
    };
    // A single filter, owned by the window, serves every double-click and click registered below.
    auto *clicks = new ClickFilter(this);
    auto dblClick = [clicks](FormControl *c, std::function<void()> act) {
        if (!c)
            return;
        clicks->watch(c);
        clicks->doubleClicks.insert(c, std::move(act));
    };

    // Start and stop triggers: the slots and captions pass their drops to the frame.
    const auto startDrop = [this](const S &s, double x, double y) { imgfraEvent_DragDrop(s, x, y); };
    const auto stopDrop = [this](const S &s, double x, double y) { imgfraEventSTOP_DragDrop(s, x, y); };
    onDrop(imgfraEvent, startDrop);
    onDrop(imgfraEventSTOP, stopDrop);
    // Slot i and caption i share the frame's drop handler and the same double-click, bound to
    // index i.
    for (int i = 1; i <= imgTrigger.count(); ++i) {
        for (FormControl *c : {imgTrigger(i), lblTrigger(i)}) {
            onDrop(c, startDrop);
            dblClick(c, [this, i] { imgTrigger_DblClick(i); });
        }
    }
    for (int i = 1; i <= imgTriggerSTOP.count(); ++i) {
        onDrop(imgTriggerSTOP(i), stopDrop);
        onDrop(lblTriggerSTOP(i), stopDrop);
        dblClick(imgTriggerSTOP(i), [this, i] { imgTriggerSTOP_DblClick(i); });
        // A stop-trigger caption opens its edit on a single click.
        if (FormControl *c = lblTriggerSTOP(i)) {
            clicks->watch(c);
            clicks->clicks.insert(c, [this, i] { imgTriggerSTOP_DblClick(i); });
        }
    }

    // The if area: the frame, the slots with their captions, the operator icons.
    onDrop(imgfraIF, [this](const S &s, double x, double y) { imgfraIF_DragDrop(s, x, y); });
    for (int i = 1; i <= imgCondOK.count(); ++i) {
        for (FormControl *c : {imgCondOK(i), lblCondOK(i)}) {
            // Drops on slot or caption i carry that index, so the slot that was hit picks the
            // target.
            onDrop(c, [this, i](const S &s, double x, double y) { imgCondOK_DragDrop(i, s, x, y); });
            dblClick(c, [this, i] { imgCondOK_DblClick(i); });
        }
    }
    for (int i = 1; i <= imgOPEOK.count(); ++i) {
        onDrop(imgOPEOK(i), [this, i](const S &s, double x, double y) { imgOPEOK_DragDrop(i, s, x, y); });
        dblClick(imgOPEOK(i), [this, i] { imgOPEOK_DblClick(i); });
    }

    // The not-if area: every drop goes to the frame.
    const auto notIfDrop = [this](const S &s, double x, double y) { imgfraNOTIF_DragDrop(s, x, y); };
    onDrop(imgfraNOTIF, notIfDrop);
    for (int i = 1; i <= imgCondKO.count(); ++i) {
        for (FormControl *c : {imgCondKO(i), lblCondKO(i)}) {
            onDrop(c, notIfDrop);
            dblClick(c, [this, i] { imgCondKO_DblClick(i); });
        }
    }
    // Operator icons in the not-if area take only drops; no double-click is registered for them.
    for (FormControl *c : imgOPEKO)
        onDrop(c, notIfDrop);
}
