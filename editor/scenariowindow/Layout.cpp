// The window's one fixed layout. Nearly every value is a screen pixel, converted to twips with
// the screen's ratio; the slot captions of the palettes and of the action area keep their size in
// twips, whatever the ratio.
#include "editor/scenariowindow/frmMain.h"

#include "editor/stepdialogs/StepTwips.h"

#include <cmath>

using StepTwips::px;
using StepTwips::py;

namespace {

// Caption width and height are given straight in twips rather than through px/py, so they keep
// this size whatever the screen ratio; the family, object and action captions of step 3 take both,
// while the trigger and if captions of step 4 keep the size they already have.
constexpr double kCaptionWidthTwips = 1060;
constexpr double kCaptionHeightTwips = 435;

// A caption label of the slots: no automatic sizing, transparent, not bold.
void plainCaption(FormControl *c)
{
    // A translucent background with no auto-fill lets the frame behind the caption show through.
    c->setAttribute(Qt::WA_TranslucentBackground);
    c->setAutoFillBackground(false);
    QFont f = c->font();
    f.setBold(false);
    c->setFont(f);
}
} // namespace

// The order of the steps matters: many values are read from controls placed earlier. The family
// arrows' Lefts are reused by the object and action arrows, every column Left comes from the
// family captions, and the half gaps at the end read slots placed in steps 3 and 4.
void frmMain::ReposAll()
{
    // 1. Window.
    StepTwips::setWindowSize(this, px(800), py(586));

    // 2. Family palette.
    imgFraFam->setLeft(px(4));
    imgFraFam->setTop(py(48));
    Label6->setLeft(px(10));
    Label6->setTop(py(51));
    // This centres the arrow vertically in the palette frame. With a frame 1000 twips high and an
    // arrow 400 high, the arrow's Top is the frame's Top plus 300.
    imgLeftFAM->setTop(imgFraFam->Top() + (imgFraFam->Height() - imgLeftFAM->Height()) / 2);
    imgLeftFAM->setLeft(px(10));
    imgRightFAM->setTop(imgLeftFAM->Top());
    imgRightFAM->setLeft(px(770));

    // 3. The ten-column slots of the palettes and the action area.
    for (int k = 1; k <= 10; ++k) {
        FormControl *cap = lblFam(k);
        cap->setWordWrap(true);
        cap->setWidth(kCaptionWidthTwips);
        cap->setHeight(kCaptionHeightTwips);
        // Columns stand 72 pixels apart from pixel 40, so column 3 starts at px(184). The object
        // and action rows copy this Left, which keeps the three rows lined up column for column.
        cap->setLeft(px(40 + (k - 1) * 72));
        cap->setTop(py(68));
        plainCaption(cap);
        // The image is centred under its caption. For a caption 1060 twips wide and an image 480
        // wide, the image's Left is the caption's Left plus 290.
        imgFam(k)->setLeft(cap->Left() + (cap->Width() - imgFam(k)->Width()) / 2);
        imgFam(k)->setTop(py(98));
        // Only the first eight columns have object slots, so lblObj and imgObj are left alone for
        // columns 9 and 10.
        if (k <= 8) {
            FormControl *obj = lblObj(k);
            obj->setHeight(kCaptionHeightTwips);
            obj->setWidth(kCaptionWidthTwips);
            obj->setLeft(cap->Left());
            obj->setTop(py(164));
            plainCaption(obj);
            imgObj(k)->setLeft(obj->Left() + (obj->Width() - imgObj(k)->Width()) / 2);
            imgObj(k)->setTop(py(198));
        }
        FormControl *act = lblStepACT(k);
        act->setHeight(kCaptionHeightTwips);
        act->setWidth(kCaptionWidthTwips);
        plainCaption(act);
        act->setLeft(cap->Left());
        act->setTop(py(492));
        imgICOStepACT(k)->setLeft(act->Left() + (act->Width() - imgICOStepACT(k)->Width()) / 2);
        imgICOStepACT(k)->setTop(py(520));
    }

    // 4. The three rows of the trigger and if areas share their Tops.
    for (int k = 1; k <= 3; ++k) {
        // Rows stand 68 pixels apart from pixel 278, giving 278, 346 and 414. The if rows take the
        // same Tops, and step 9 writes the same three values out for the stop triggers.
        imgTrigger(k)->setTop(py(278 + (k - 1) * 68));
        // Each caption sits 2 pixels to the right of its image and 3 pixels above the image's Top.
        lblTrigger(k)->setLeft(imgTrigger(k)->Left() + imgTrigger(k)->Width() + px(2));
        lblTrigger(k)->setTop(imgTrigger(k)->Top() - py(3));
        plainCaption(lblTrigger(k));
        imgCondOK(k)->setTop(imgTrigger(k)->Top());
        lblCondOK(k)->setLeft(imgCondOK(k)->Left() + imgCondOK(k)->Width() + px(2));
        lblCondOK(k)->setTop(imgCondOK(k)->Top() - py(3));
        plainCaption(lblCondOK(k));
    }

    // 5. Object palette; its right arrow keeps its place left of the bin.
    imgfraOBJ->setTop(py(144));
    imgfraOBJ->setLeft(px(4));
    Label8->setTop(py(147));
    Label8->setLeft(px(10));
    Label10->setTop(py(147));
    Label10->setLeft(px(703));
    imgLeftObj->setTop(imgfraOBJ->Top() + (imgfraOBJ->Height() - imgLeftObj->Height()) / 2);
    imgLeftObj->setLeft(imgLeftFAM->Left());
    imgRightObj->setTop(imgLeftObj->Top());

    // 6. Start triggers.
    imgfraEvent->setTop(py(244));
    imgfraEvent->setLeft(px(4));
    Label5->setTop(py(248));
    Label5->setLeft(px(10));
    imgOPETrigger(1)->setLeft(px(12));
    imgOPETrigger(1)->setTop(py(324));
    imgOPETrigger(2)->setLeft(px(12));
    imgOPETrigger(2)->setTop(py(392));
    imgUpTrigger->setTop(py(282));
    // The up arrow is right-aligned inside the event frame with an 8-pixel margin; the down arrow
    // below takes the same Left.
    imgUpTrigger->setLeft(imgfraEvent->Left() + imgfraEvent->Width() - imgUpTrigger->Width() - px(8));
    imgDWNTrigger->setTop(py(428));
    imgDWNTrigger->setLeft(imgUpTrigger->Left());

    // 7. Operator palette (out of sight).
    imgfraOPE->setTop(py(235));
    imgfraOPE->setLeft(px(275));
    Label1->setTop(py(248));
    Label1->setLeft(imgfraOPE->Left() + (imgfraOPE->Width() - Label1->Width()) / 2);
    imgOpe(1)->setLeft(px(280));
    imgOpe(1)->setTop(py(262));
    imgOpe(2)->setLeft(px(406));
    imgOpe(2)->setTop(py(262));
    lblOpe(1)->setTop(py(258));
    lblOpe(1)->setLeft(px(318));
    lblOpe(2)->setTop(py(258));
    lblOpe(2)->setLeft(px(442));

    // 8. Bin.
    imgfraCestino->setLeft(px(695));
    imgfraCestino->setTop(py(144));

    // 9. Stop triggers.
    imgfraEventSTOP->setTop(py(244));
    imgfraEventSTOP->setLeft(px(275));
    Label9->setTop(py(248));
    Label9->setLeft(px(285));
    imgTriggerSTOP(1)->setTop(py(278));
    imgTriggerSTOP(2)->setTop(py(346));
    imgTriggerSTOP(3)->setTop(py(414));
    imgTriggerSTOP(1)->setLeft(px(284));
    imgTriggerSTOP(2)->setLeft(imgTriggerSTOP(1)->Left());
    imgTriggerSTOP(3)->setLeft(imgTriggerSTOP(1)->Left());
    for (int k = 1; k <= 3; ++k) {
        lblTriggerSTOP(k)->setLeft(imgTriggerSTOP(k)->Left() + imgTriggerSTOP(k)->Width() + px(2));
        plainCaption(lblTriggerSTOP(k));
        lblTriggerSTOP(k)->setTop(imgTriggerSTOP(k)->Top() - py(3));
    }
    imgUpTriggerSTOP->setTop(py(282));
    imgUpTriggerSTOP->setLeft(imgfraEventSTOP->Left() + imgfraEventSTOP->Width() - imgUpTriggerSTOP->Width() -
                              px(8));
    imgDWNTriggerSTOP->setTop(py(428));
    imgDWNTriggerSTOP->setLeft(imgUpTriggerSTOP->Left());

    // 10. If area.
    imgfraIF->setTop(py(244));
    imgfraIF->setLeft(px(527));
    Label4->setTop(py(248));
    Label4->setLeft(px(532));
    imgOPEOK(1)->setLeft(px(534));
    imgOPEOK(1)->setTop(py(324));
    imgOPEOK(2)->setLeft(px(534));
    imgOPEOK(2)->setTop(py(392));
    imgUpCondOK->setTop(py(282));
    imgUpCondOK->setLeft(imgfraIF->Left() + imgfraIF->Width() - imgUpCondOK->Width() - px(8));
    imgDWNCondOK->setTop(py(428));
    imgDWNCondOK->setLeft(imgUpCondOK->Left());

    // 11. Actions.
    imgfraACT->setTop(py(472));
    imgfraACT->setLeft(px(4));
    imgLeftACT->setTop(py(507));
    imgLeftACT->setLeft(imgLeftFAM->Left());
    imgRightACT->setTop(py(507));
    imgRightACT->setLeft(imgRightFAM->Left());
    Label7->setTop(py(475));
    Label7->setLeft(px(10));
    // The check boxes are only moved; they keep the width and height they already have.
    chkRepeatACT->Move(px(10), py(564), chkRepeatACT->Width(), chkRepeatACT->Height());
    chkRestart->Move(px(275), py(564), chkRestart->Width(), chkRestart->Height());
    Label11->setLeft(px(34));
    Label11->setTop(py(566));
    Label12->setLeft(px(298));
    Label12->setTop(py(566));

    // 12, 13. Half gaps of the insertion markers.
    HalfGapACT = (imgICOStepACT(2)->Left() - (imgICOStepACT(1)->Left() + imgICOStepACT(1)->Width())) / 2;
    HalfGapCondOK = (imgCondOK(2)->Top() - (imgCondOK(1)->Top() + imgCondOK(1)->Height())) / 2;
}

// The geometry is returned as text lines in pixels. The window comes first, with dashes for its
// position, then each control of m_controls, then the two check boxes. Each line holds a name
// followed by left, top, width and height.
QStringList frmMain::geometryDump() const
{
    const double x = StepTwips::perPixelX();
    const double y = StepTwips::perPixelY();
    auto fmt = [](double v) {
        // Whole pixels as integers, fractions with up to two decimals.
        const double r = std::round(v * 100) / 100;
        return r == std::floor(r) ? QString::number(qint64(r)) : QString::number(r, 'f', 2);
    };
    QStringList out;
    out << QStringLiteral("window - - %1 %2")
               .arg(fmt(StepTwips::width(this) / x), fmt(StepTwips::height(this) / y));
    for (const FormControl *c : m_controls) {
        // Array members carry their index in the name, as "imgTrigger(2)"; a control with Index 0
        // is listed under its plain name.
        const QString name =
            c->Index ? QStringLiteral("%1(%2)").arg(c->objectName()).arg(c->Index) : c->objectName();
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(name, fmt(c->Left() / x), fmt(c->Top() / y), fmt(c->Width() / x),
                        fmt(c->Height() / y));
    }
    for (const FormCheck *c : {chkRepeatACT, chkRestart}) {
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(c->objectName(), fmt(c->Left() / x), fmt(c->Top() / y), fmt(c->Width() / x),
                        fmt(c->Height() / y));
    }
    return out;
}
