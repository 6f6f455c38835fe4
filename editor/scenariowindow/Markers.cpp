// The insertion bars: where a dragged element would land among the conditions and the actions.
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/scenariowindow/frmMain.h"

#include "editor/stepdialogs/StepTwips.h"

namespace {
// A condition or action slot shows an element when its image Tag is set.
bool slotEmpty(const FormControl *slot)
{
    return slot && slot->Tag.isEmpty();
}
} // namespace

// Drag-over of the condition area around the slots: works out which slot the pointer is at and
// lets PlaceCondMarker position the bar; the area's X and State are not used.
void frmMain::imgfraIF_DragOver(const DragSource &Source, double, double Y, int)
{
    // The bar follows the pointer whatever the state: leaving the area does not hide it.
    const double pY = imgfraIF->Top() + Y;
    const int count = imgCondOK.count();
    int below = 0; // the first slot whose bottom lies under the pointer
    for (int i = 1; i <= count; ++i) {
        if (pY < imgCondOK(i)->Top() + imgCondOK(i)->Height()) {
            below = i;
            break;
        }
    }
    // A source that is not a condition slot goes before the slot under or below the pointer; a
    // pointer below every slot hides the bar.
    if (!Source.is("IMGCONDOK")) {
        if (below) {
            qint16 slot = qint16(below);
            PlaceCondMarker(slot, Source, 0, Y, 2);
        } else {
            lnCondOK->hide();
        }
    } else {
        const int k = Source.index;
        int inside = 0;
        for (int j = 1; j <= count; ++j) {
            const FormControl *c = imgCondOK(j);
            if (c->Top() < pY && pY < c->Top() + c->Height()) {
                inside = j;
                break;
            }
        }
        // Dragging condition 2 with the pointer inside slot 4 gives slot 4 and a bar after it; in
        // the gap above slot 4 it gives slot 3 and a bar after 3. Dragging condition 5 into that
        // gap gives slot 4 and a bar before it.
        if (below) {
            int slot = k;
            if (k > below)
                slot = below;
            else if (k < below)
                slot = inside ? below : below - 1;
            qint16 s = qint16(slot);
            PlaceCondMarker(s, Source, 0, Y, 2);
        } else if (pY > imgCondOK(count)->Top() + imgCondOK(count)->Height()) {
            qint16 s = qint16(count);
            PlaceCondMarker(s, Source, 0, Y, 2);
        }
    }
    setDragFeedback(dragWelcome(daIF, Source));
}

// Drag-over of one condition slot: its index goes to PlaceCondMarker as it is, and the action bar
// is hidden so it does not stay alongside.
void frmMain::condSlotDragOver(int Index, const DragSource &Source, double X, double Y, int State)
{
    qint16 slot = qint16(Index);
    PlaceCondMarker(slot, Source, X, Y, State);
    if (State == ControlDrag::Leave)
        lnCondOK->hide();
    lnPosACT->hide();
    setDragFeedback(dragWelcome(daIF, Source));
}

// Works out the bar's Top T from the slot; slot is not changed here and X, Y and State are not
// used. A slot with no element puts the bar under the last filled slot, found by its caption's
// Tag; with none filled the bar is neither moved nor shown.
void frmMain::PlaceCondMarker(qint16 &slot, const DragSource &Source, double, double, int)
{
    const int count = imgCondOK.count();
    const double G = HalfGapCondOK;
    // The bar is 4*p tall and its Top is set 2*p above the line it marks, so it is centred on that
    // line.
    const double p = StepTwips::perPixelY();
    const auto top = [this](int i) { return imgCondOK(i)->Top(); };
    const auto bottom = [this](int i) { return imgCondOK(i)->Top() + imgCondOK(i)->Height(); };
    double T = 0;
    if (slotEmpty(imgCondOK(slot))) {
        int last = 0;
        for (int j = count; j >= 1; --j) {
            if (!lblCondOK(j)->Tag.isEmpty()) {
                last = j;
                break;
            }
        }
        if (!last)
            return;
        T = bottom(last) + G - 2 * p;
    } else {
        if (slot < 1) {
            lnCondOK->hide();
            return;
        }
        if (slot > count)
            return;
        // A dragged condition coming from below the slot goes before it, as does any other source;
        // one from above, or the slot itself, goes after.
        const bool before = !Source.is("IMGCONDOK") || Source.index > slot;
        // Next to the first and last slot the bar sits G/2 from the edge, elsewhere G: with G = 60
        // and p = 15 the bar before slot 3 has Top = top(3) - 90.
        if (before)
            T = slot == 1 ? top(1) - G / 2 - 2 * p : top(slot) - G - 2 * p;
        else
            T = slot == count ? bottom(count) + G / 2 - 2 * p : bottom(slot) + G - 2 * p;
    }
    // Drag-overs come with every pointer movement: the bar is only moved when its place changes.
    if (lnCondOK->Top() != T) {
        lnCondOK->setTop(T);
        lnCondOK->setLeft(imgOPEOK(1)->Left() + imgOPEOK(1)->Width() + 2 * StepTwips::perPixelX());
        lnCondOK->setHeight(4 * p);
        lnCondOK->setWidth(lblCondOK(1)->Width() + imgCondOK(1)->Width());
    }
    lnCondOK->show();
}

void frmMain::imgfraACT_DragOver(const DragSource &Source, double X, double Y, int State)
{
    // X is the area's own coordinate, compared as it is with the slots' Left.
    const int count = imgICOStepACT.count();
    int first = 0;
    for (int i = 1; i <= count; ++i) {
        if (X < imgICOStepACT(i)->Left()) {
            first = i;
            break;
        }
    }
    if (!Source.is("IMGICOSTEPACT")) {
        if (first) {
            qint16 slot = qint16(first);
            PlaceActMarker(slot, Source, X, Y, State);
        }
    } else {
        const int k = Source.index;
        if (first) {
            // Dragging action 2 with the pointer left of slot 5 gives slot 4 and a bar after it;
            // dragging action 6 there gives slot 5 and a bar before it. first == 1 keeps slot 1
            // rather than 0.
            qint16 slot = qint16(k > first ? first : (first == 1 ? 1 : first - 1));
            PlaceActMarker(slot, Source, X, Y, State);
        } else if (X > imgICOStepACT(count)->Left()) {
            qint16 slot = qint16(count);
            PlaceActMarker(slot, Source, X, Y, State);
        }
    }
    if (State == ControlDrag::Leave)
        lnPosACT->hide();
    setDragFeedback(dragWelcome(daACT, Source));
}

void frmMain::actSlotDragOver(int Index, const DragSource &Source, double X, double Y, int State)
{
    qint16 slot = qint16(Index);
    PlaceActMarker(slot, Source, X, Y, State);
    if (State == ControlDrag::Leave)
        lnPosACT->hide();
    setDragFeedback(dragWelcome(daACT, Source));
}

// Horizontal counterpart of PlaceCondMarker: L is the bar's Left, 2*q left of the line it marks so
// the 4*q wide bar is centred; the gap G is the same at the ends. For other sources any slot out
// of range hides the bar.
void frmMain::PlaceActMarker(qint16 &slot, const DragSource &Source, double, double, int)
{
    const int count = imgICOStepACT.count();
    const double G = HalfGapACT;
    const double q = StepTwips::perPixelX();
    const auto left = [this](int i) { return imgICOStepACT(i)->Left(); };
    const auto right = [this](int i) { return imgICOStepACT(i)->Left() + imgICOStepACT(i)->Width(); };
    double L = 0;
    if (slotEmpty(imgICOStepACT(slot))) {
        int last = 0;
        for (int j = count; j >= 1; --j) {
            if (!lblStepACT(j)->Tag.isEmpty()) {
                last = j;
                break;
            }
        }
        if (!last)
            return;
        L = right(last) + G - 2 * q;
    } else if (!Source.is("IMGICOSTEPACT")) {
        if (slot < 1 || slot > count) {
            lnPosACT->hide();
            return;
        }
        L = left(slot) - G - 2 * q;
    } else {
        if (slot < 1) {
            lnPosACT->hide();
            return;
        }
        if (slot > count)
            return;
        L = Source.index > slot ? left(slot) - G - 2 * q : right(slot) + G - 2 * q;
    }
    if (lnPosACT->Left() != L) {
        lnPosACT->setLeft(L);
        lnPosACT->setTop(imgICOStepACT(1)->Top() + StepTwips::perPixelY());
        lnPosACT->setWidth(4 * q);
    }
    lnPosACT->show();
}
