// The window's drag mechanics: which controls start a drag, and the picture each target shows
// for the dragged control. What a drop does belongs to its target.
#include "editor/scenariowindow/ControlDrag.h"
#include "editor/scenariowindow/frmMain.h"

#include "editor/host/EditorState.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Mouse events of a slot, passed to the window's handlers; nothing is consumed.
class SlotMouse : public QObject
{
public:
    SlotMouse(QObject *parent, std::function<void(FormControl *)> down,
              std::function<void(FormControl *)> move, std::function<void(FormControl *)> up)
        : QObject(parent), m_down(std::move(down)), m_move(std::move(move)), m_up(std::move(up))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto *slot = dynamic_cast<FormControl *>(watched);
        if (!slot)
            return false;
        switch (type) {
        case QEvent::MouseButtonPress:
            if (m_down)
                m_down(slot);
            break;
        case QEvent::MouseMove:
            if (m_move)
                m_move(slot);
            break;
        case QEvent::MouseButtonRelease:
            if (m_up)
                m_up(slot);
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void(FormControl *)> m_down, m_move, m_up;
};

// The two pictures of the drag feedback, when the window description gave none.
QPixmap welcomePicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    const QPointF arrow[] = {{2, 2}, {2, 20}, {7, 15}, {11, 23}, {14, 22}, {10, 14}, {17, 14}};
    p.drawPolygon(arrow, 7);
    p.setBrush(QColor(0x30, 0x90, 0x30));
    p.drawRect(16, 18, 13, 11);
    return pm;
}

QPixmap refusePicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc0, 0, 0), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.drawLine(QPointF(7.5, 7.5), QPointF(24.5, 24.5));
    return pm;
}

bool among(const DragSource &s, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds) {
        if (s.is(k))
            return true;
    }
    return false;
}

} // namespace

bool frmMain::holdsElement(const FormControl *slot)
{
    return slot && !slot->pixmap().isNull();
}

void frmMain::setupDrag()
{
    drag = new ControlDrag(this);
    // The row of a dragged element is kept when its drag starts: a hover scroll during the drag
    // moves other rows into the source's slot.
    connect(drag, &ControlDrag::started, this, [this] { keepDragRow(drag->source()); });

    if (imgDrag->pixmap().isNull())
        imgDrag->setPixmap(welcomePicture());
    if (imgStop->pixmap().isNull())
        imgStop->setPixmap(refusePicture());
    // The markers and the not-if shapes are drawings: the pointer passes through them.
    for (FormControl *c : {lnCondOK, lnPosACT, shpOpeSKO, shpOpeIKO})
        c->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Drag starts, the pick-up pointer, and the action slots' mouse-up.
    auto *mouse = new SlotMouse(
        this, [this](FormControl *slot) { slotMouseDown(slot); },
        [this](FormControl *slot) { slotMouseMove(slot); },
        [this](FormControl *slot) {
            if (slot->objectName() == QLatin1String("imgICOStepACT"))
                lnPosACT->hide();
        });
    for (const ImageArray *a : {&imgObj, &imgOpe, &imgTrigger, &imgTriggerSTOP, &imgCondOK, &imgCondKO,
                                &imgOPEKO, &imgICOStepACT, &imgICOStepACTELSE}) {
        for (FormControl *slot : *a) {
            slot->installEventFilter(mouse);
            // Pointer moves without a button tell whether the slot holds something to pick up.
            slot->setMouseTracking(true);
        }
    }

    // Feedback of the areas and everything that forwards to them.
    using S = DragSource;
    const auto areaOver = [this](DragArea area) {
        return
            [this, area](const S &s, double x, double y, int state) { areaDragOver(area, s, x, y, state); };
    };
    drag->onOver(this, areaOver(daBackground));
    drag->onOver(imgfraEvent, areaOver(daEvent));
    drag->onOver(imgfraEventSTOP, areaOver(daEventSTOP));
    drag->onOver(imgfraNOTIF, areaOver(daNOTIF));
    drag->onOver(imgfraACTELSE, areaOver(daACTELSE));
    drag->onOver(imgfraIF,
                 [this](const S &s, double x, double y, int state) { imgfraIF_DragOver(s, x, y, state); });
    drag->onOver(imgfraACT,
                 [this](const S &s, double x, double y, int state) { imgfraACT_DragOver(s, x, y, state); });
    const auto forward = [this](const ImageArray &a, DragArea area) {
        for (FormControl *c : a)
            drag->onOver(c, [this, area](const S &s, double x, double y, int state) {
                areaDragOver(area, s, x, y, state);
            });
    };
    forward(imgTrigger, daEvent);
    forward(lblTrigger, daEvent);
    forward(imgTriggerSTOP, daEventSTOP);
    forward(lblTriggerSTOP, daEventSTOP);
    forward(imgCondKO, daNOTIF);
    forward(lblCondKO, daNOTIF);
    forward(imgOPEKO, daNOTIF);
    forward(imgICOStepACTELSE, daACTELSE);
    forward(lblStepACTElse, daACTELSE);
    for (FormControl *c : imgOPEOK) {
        drag->onOver(c, [this, c](const S &s, double x, double y, int state) {
            imgfraIF_DragOver(s, x, c->Top() + y - imgfraIF->Top(), state);
        });
    }
    for (const ImageArray *a : {&imgCondOK, &lblCondOK}) {
        for (FormControl *c : *a)
            drag->onOver(c, [this, c](const S &s, double x, double y, int state) {
                condSlotDragOver(c->Index, s, x, y, state);
            });
    }
    for (const ImageArray *a : {&imgICOStepACT, &lblStepACT}) {
        for (FormControl *c : *a)
            drag->onOver(c, [this, c](const S &s, double x, double y, int state) {
                actSlotDragOver(c->Index, s, x, y, state);
            });
    }

    // The four arrows that step by themselves while a drag hovers over them; a release there
    // stops them and places nothing.
    for (FormControl *arrow : {imgDWNCondOK, imgUpCondOK, imgLeftACT, imgRightACT}) {
        const QString name = arrow->objectName();
        drag->onOver(arrow,
                     [this, name](const S &, double, double, int state) { arrowDragOver(name, state); });
        drag->onDrop(arrow, [this, name](const S &, double, double) { arrowMouseUp(name); });
    }

    setupDeleting();

    // Every other control of the window is a target of its own that does nothing with a drag:
    // the background's refusal is only for the window where no control lies.
    for (FormControl *c : allControls()) {
        if (!drag->isTarget(c))
            drag->onOver(c, {});
    }
}

void frmMain::slotMouseDown(FormControl *slot)
{
    if (!holdsElement(slot) || drag->isActive())
        return;
    // The drag's start keeps the row ID (keepDragRow).
    drag->begin(slot, slot->objectName().toUpper(), slot->Index, imgDrag);
}

void frmMain::keepDragRow(const DragSource &Source)
{
    const struct
    {
        const char *kind;
        const ImageArray *captions;
    } areas[] = {{"IMGTRIGGER", &lblTrigger},       {"IMGTRIGGERSTOP", &lblTriggerSTOP},
                 {"IMGCONDOK", &lblCondOK},         {"IMGCONDKO", &lblCondKO},
                 {"IMGICOSTEPACT", &lblStepACT},    {"IMGICOSTEPACTELSE", &lblStepACTElse}};
    DragRowID = 0;
    for (const auto &a : areas) {
        if (!Source.is(a.kind))
            continue;
        DragRowID = tagValue((*a.captions)(Source.index));
        if (Source.is("IMGCONDOK"))
            DragIDCondOK = DragRowID;
        else if (Source.is("IMGICOSTEPACT"))
            DragIDStepACT = DragRowID;
    }
}

void frmMain::slotMouseMove(FormControl *slot)
{
    static const QStringList kinds = {"imgTrigger", "imgTriggerSTOP", "imgCondOK",        "imgCondKO",
                                      "imgOPEKO",   "imgICOStepACT",  "imgICOStepACTELSE"};
    if (drag->isActive() || !kinds.contains(slot->objectName()))
        return;
    if (holdsElement(slot))
        slot->setCursor(Qt::OpenHandCursor);
    else
        slot->unsetCursor();
}

bool frmMain::dragWelcome(DragArea area, const DragSource &Source) const
{
    if (Source.is("IMGOBJ")) {
        if (area == daBackground)
            return false;
        const FormControl *caption = lblObj(Source.index);
        const auto obj = caption ? g().oggetti->Item(caption->Tag) : nullptr;
        if (!obj)
            return false;
        switch (area) {
        case daEvent:
            return obj->IsTrigger;
        case daEventSTOP:
            return obj->IsTriggerSTOP;
        case daIF:
            return obj->IsCondOk;
        case daNOTIF:
            return obj->IsCondKO;
        case daACT:
            return obj->IsAct;
        case daACTELSE:
            return obj->IsActElse;
        case daBackground:
            break;
        }
        return false;
    }
    switch (area) {
    case daEvent:
        return Source.is("IMGTRIGGER");
    case daEventSTOP:
        return Source.is("IMGTRIGGERSTOP");
    case daIF:
        return among(Source, {"IMGOPE", "IMGCONDOK"});
    case daNOTIF:
        return among(Source, {"IMGOPE", "IMGCONDKO", "IMGOPEKO"});
    case daACT:
        return Source.is("IMGICOSTEPACT");
    case daACTELSE:
        return Source.is("IMGICOSTEPACTELSE");
    case daBackground:
        break;
    }
    return false;
}

void frmMain::setDragFeedback(bool welcome)
{
    drag->setIcon(welcome ? imgDrag : imgStop);
}

void frmMain::areaDragOver(DragArea area, const DragSource &Source, double, double, int)
{
    // Over the trigger areas and the background no insertion bar makes sense; the not-if and
    // else areas have none and leave the bars as they are.
    if (area == daEvent || area == daEventSTOP || area == daBackground) {
        lnCondOK->hide();
        lnPosACT->hide();
    }
    setDragFeedback(dragWelcome(area, Source));
}
