// Deleting by dragging: an element dropped on the bin or on the object palette is removed with
// its links; an operator icon of the not-if area dropped on the operator palette removes that link.
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/scenariowindow/frmMain.h"

namespace {
bool deletable(const DragSource &s)
{
    for (const char *k : {"IMGCONDOK", "IMGCONDKO", "IMGOBJ", "IMGTRIGGER", "IMGICOSTEPACT",
                          "IMGICOSTEPACTELSE", "IMGTRIGGERSTOP"}) {
        if (s.is(k))
            return true;
    }
    return false;
}
} // namespace

void frmMain::setupDeleting()
{
    using S = DragSource;
    // The bin's frame stands for the bin, which is not shown.
    for (FormControl *bin : {imgCestino, imgfraCestino}) {
        drag->onOver(
            bin, [this](const S &s, double x, double y, int state) { imgCestino_DragOver(s, x, y, state); });
        drag->onDrop(bin, [this](const S &s, double x, double y) { imgfraOBJ_DragDrop(s, x, y); });
    }
    drag->onOver(imgfraOBJ,
                 [this](const S &s, double x, double y, int state) { imgfraOBJ_DragOver(s, x, y, state); });
    drag->onDrop(imgfraOBJ, [this](const S &s, double x, double y) { imgfraOBJ_DragDrop(s, x, y); });
    for (const ImageArray *a : {&imgObj, &lblObj}) {
        for (FormControl *c : *a)
            drag->onDrop(c, [this](const S &s, double x, double y) { imgfraOBJ_DragDrop(s, x, y); });
    }
    drag->onOver(imgfraOPE,
                 [this](const S &s, double x, double y, int state) { imgfraOPE_DragOver(s, x, y, state); });
    drag->onDrop(imgfraOPE, [this](const S &s, double x, double y) { imgfraOPE_DragDrop(s, x, y); });
    for (const ImageArray *a : {&imgOpe, &lblOpe}) {
        for (FormControl *c : *a)
            drag->onDrop(c, [this](const S &s, double x, double y) { imgfraOPE_DragDrop(s, x, y); });
    }
}

void frmMain::imgCestino_DragOver(const DragSource &Source, double, double, int)
{
    lnCondOK->hide();
    lnPosACT->hide();
    setDragFeedback(deletable(Source));
}

void frmMain::imgfraOBJ_DragOver(const DragSource &Source, double, double, int)
{
    lnCondOK->hide();
    lnPosACT->hide();
    setDragFeedback(deletable(Source));
}

void frmMain::imgfraOPE_DragOver(const DragSource &Source, double, double, int)
{
    lnCondOK->hide();
    lnPosACT->hide();
    setDragFeedback(Source.is("IMGOPE") || Source.is("IMGOPEKO"));
}

void frmMain::imgfraOBJ_DragDrop(const DragSource &Source, double, double)
{
    lnCondOK->hide();
    lnPosACT->hide();
    struct Kind
    {
        const char *kind;
        const char *table;
        const char *links;
        void (frmMain::*loader)(qint32);
    };
    const Kind kinds[] = {
        {"IMGCONDOK", "TMP_COND_OK", "TMP_OPE_OK", &frmMain::LoadCondOK},
        {"IMGCONDKO", "TMP_COND_KO", "TMP_OPE_KO", &frmMain::LoadCondKO},
        {"IMGTRIGGER", "TMP_TRIGGER", "", &frmMain::LoadTrigger},
        {"IMGTRIGGERSTOP", "TMP_TRIGGERSTOP", "", &frmMain::LoadTriggerSTOP},
        {"IMGICOSTEPACT", "TMP_STEP_ACT", "", &frmMain::LoadStepACT},
        {"IMGICOSTEPACTELSE", "TMP_STEP_ACT_ELSE", "", &frmMain::LoadStepACTELSE},
    };
    for (const Kind &k : kinds) {
        if (!Source.is(k.kind))
            continue;
        // The row taken when the drag started: the if and action areas scroll while a drag
        // rests on their arrows, so the source's slot may show another row by now.
        const qint32 id = Source.is("IMGCONDOK")       ? DragIDCondOK
                          : Source.is("IMGICOSTEPACT") ? DragIDStepACT
                                                       : DragRowID;
        if (id < 1)
            return;
        DeletePRJ(QString::fromLatin1(k.table), id, QString::fromLatin1(k.links));
        // The area closes the gap from its first element, wherever it was scrolled.
        (this->*k.loader)(1);
        return;
    }
}

void frmMain::imgfraOPE_DragDrop(const DragSource &Source, double, double)
{
    lnCondOK->hide();
    lnPosACT->hide();
    if (!Source.is("IMGOPEKO"))
        return;
    const auto *icon = dynamic_cast<const FormControl *>(Source.control.data());
    const FormControl *first = lblCondKO(Source.index);
    const FormControl *second = lblCondKO(Source.index + 1);
    if (!icon || !first || !second)
        return;
    DeleteOPE(QStringLiteral("TMP_OPE_KO"), tagValue(icon), tagValue(first), tagValue(second));
    // The not-if area keeps its scroll position.
    LoadCondKO(tagValue(imgCondKO(1)));
}
