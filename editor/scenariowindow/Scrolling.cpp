// Scrolling of the areas: the arrows compute a new start position from the slot images' Tags
// and let the area's loader redraw; four arrows also step by themselves while a dragged element
// hovers over them.
#include "editor/scenariowindow/frmMain.h"

#include "platform/base/Clock.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

// Reads a slot's Tag as a number after trimming spaces. A null control, an empty Tag or a
// non-numeric Tag gives 0. A fractional value is cut toward zero by the cast, so " 4.7 " gives 4.
qint32 frmMain::tagValue(const FormControl *c)
{
    if (!c)
        return 0;
    bool ok = false;
    const double v = c->Tag.trimmed().toDouble(&ok);
    return ok ? qint32(v) : 0;
}

namespace {
// One element back, when slot 1 shows more than the first.
bool backOne(const ImageArray &area, const std::function<void(qint32)> &loader)
{
    // Slot 1 is dereferenced without a check. Every area passed in here is built by makeArray with
    // at least three slots.
    const FormControl *first = area(1);
    // An empty Tag means the area shows nothing. A first slot at position 1 or lower already shows
    // the start, so nothing moves. Example: slot 1 at position 5 redraws the area from 4.
    if (first->Tag.isEmpty() || frmMain::tagValue(first) <= 1)
        return false;
    loader(frmMain::tagValue(first) - 1);
    return true;
}

// One element forward, while slot 2 shows one.
bool forwardOne(const ImageArray &area, const std::function<void(qint32)> &loader)
{
    // An empty slot 2 means at most one element is on show, so there is nothing further to step
    // to.
    const FormControl *second = area(2);
    if (second->Tag.isEmpty())
        return false;
    // The loader gets slot 2's position, so the element in slot 2 becomes the first. Slots showing
    // 4, 5 and 6 are redrawn from 5.
    loader(frmMain::tagValue(second));
    return true;
}
} // namespace

// The click action of an arrow; true when it redrew the area.
bool frmMain::arrowStep(const QString &arrowName)
{
    // Each lambda adapts one area's loader to a callable that takes a start position, so backOne
    // and forwardOne serve all five three- and ten-slot areas.
    const auto trig = [this](qint32 from) { LoadTrigger(from); };
    const auto stop = [this](qint32 from) { LoadTriggerSTOP(from); };
    const auto condOk = [this](qint32 from) { LoadCondOK(from); };
    const auto condKo = [this](qint32 from) { LoadCondKO(from); };
    const auto actElse = [this](qint32 from) { LoadStepACTELSE(from); };
    if (arrowName == QLatin1String("imgUpTrigger"))
        return backOne(imgTrigger, trig);
    if (arrowName == QLatin1String("imgDWNTrigger"))
        return forwardOne(imgTrigger, trig);
    if (arrowName == QLatin1String("imgUpTriggerSTOP"))
        return backOne(imgTriggerSTOP, stop);
    if (arrowName == QLatin1String("imgDWNTriggerSTOP"))
        return forwardOne(imgTriggerSTOP, stop);
    if (arrowName == QLatin1String("imgUpCondOK"))
        return backOne(imgCondOK, condOk);
    if (arrowName == QLatin1String("imgDWNCondOK"))
        return forwardOne(imgCondOK, condOk);
    if (arrowName == QLatin1String("imgUpCondKO"))
        return backOne(imgCondKO, condKo);
    if (arrowName == QLatin1String("imgDWNCondKO"))
        return forwardOne(imgCondKO, condKo);
    if (arrowName == QLatin1String("imgLeftACTELSE"))
        return backOne(imgICOStepACTELSE, actElse);
    if (arrowName == QLatin1String("imgRightACTELSE"))
        return forwardOne(imgICOStepACTELSE, actElse);
    if (arrowName == QLatin1String("imgLeftACT")) {
        // Back by nine, keeping one element of overlap, never before the first.
        const FormControl *first = imgICOStepACT(1);
        if (first->Tag.isEmpty())
            return false;
        // Example: a first slot at 12 loads from 3, so positions 3 to 12 show and 12 stays visible
        // in slot 10. A first slot at 5 gives -4, which is clamped to 1.
        const qint32 p = tagValue(first) - 9;
        LoadStepACT(p <= 1 ? 1 : p);
        return true;
    }
    if (arrowName == QLatin1String("imgRightACT")) {
        // Forward so that the element in the last filled slot becomes the first.
        for (int i = imgICOStepACT.count(); i >= 2; --i) {
            if (imgICOStepACT(i)->Tag.isEmpty())
                continue;
            const qint32 p = tagValue(imgICOStepACT(i));
            if (p < 1)
                return false;
            LoadStepACT(p);
            return true;
        }
        return false;
    }
    return false;
}

void frmMain::arrowClick(const QString &arrowName)
{
    // The click ignores whether the area was redrawn.
    arrowStep(arrowName);
}

// Only these four arrows scroll by themselves. Any other name gives nullptr, and arrowDragOver and
// hoverTick then do nothing for it.
bool *frmMain::hoverFlag(const QString &arrowName)
{
    if (arrowName == QLatin1String("imgDWNCondOK"))
        return &AutoScrollDWNCondOK;
    if (arrowName == QLatin1String("imgUpCondOK"))
        return &AutoScrollUpCondOK;
    if (arrowName == QLatin1String("imgLeftACT"))
        return &AutoScrollLeftACT;
    if (arrowName == QLatin1String("imgRightACT"))
        return &AutoScrollRightACT;
    return nullptr;
}

// True when the arrow has nothing more to step to.
bool frmMain::hoverEnd(const QString &arrowName) const
{
    // Down-CondOK ends once slot 3 is empty. Right-ACT ends once slot 10 is empty. Up and left end
    // when the first slot is at 1 or lower, and an empty first slot reads as 0 and so also ends
    // them.
    if (arrowName == QLatin1String("imgDWNCondOK"))
        return imgCondOK(3)->Tag.isEmpty();
    if (arrowName == QLatin1String("imgUpCondOK"))
        return tagValue(imgCondOK(1)) <= 1;
    if (arrowName == QLatin1String("imgLeftACT"))
        return tagValue(imgICOStepACT(1)) <= 1;
    if (arrowName == QLatin1String("imgRightACT"))
        return imgICOStepACT(10)->Tag.isEmpty();
    return true;
}

// State 1 is taken as the drag leaving the arrow: the flag clears and the timer stops. Any other
// state starts stepping, and while the flag is set, repeated drag-over events return early so the
// running timer is not restarted.
void frmMain::arrowDragOver(const QString &arrowName, int state)
{
    bool *flag = hoverFlag(arrowName);
    if (!flag)
        return;
    if (arrowName == QLatin1String("imgDWNCondOK") || arrowName == QLatin1String("imgUpCondOK"))
        lnCondOK->hide();
    QTimer *timer = m_hoverTimers.value(arrowName);
    if (state == 1) {
        *flag = false;
        if (timer)
            timer->stop();
        return;
    }
    if (*flag)
        return;
    *flag = true;
    // The timer is made on first use, one per arrow, and kept by name for later drags. It has no
    // parent, and the window's destructor deletes every timer in m_hoverTimers.
    if (!timer) {
        timer = new QTimer();
        timer->setObjectName(QStringLiteral("tmrHover") + arrowName);
        // The arrow name is captured by value, so each timer's tick always steps its own arrow.
        connect(timer, &QTimer::timeout, this, [this, arrowName] { hoverTick(arrowName); });
        m_hoverTimers.insert(arrowName, timer);
    }
    // The first step comes one interval after the drag reached the arrow.
    timer->start(int(Clock::scaled(kHoverStepMs)));
}

void frmMain::hoverTick(const QString &arrowName)
{
    bool *flag = hoverFlag(arrowName);
    QTimer *timer = m_hoverTimers.value(arrowName);
    // Each tick checks again. If the drag has left or the area has nothing more to show, the timer
    // stops and the flag clears, so a later drag-over can start stepping again.
    if (!flag || !*flag || hoverEnd(arrowName)) {
        if (flag)
            *flag = false;
        if (timer)
            timer->stop();
        return;
    }
    arrowStep(arrowName);
}

void frmMain::arrowMouseUp(const QString &arrowName)
{
    if (arrowName == QLatin1String("imgDWNCondOK") || arrowName == QLatin1String("imgUpCondOK"))
        lnCondOK->hide();
    // A mouse release counts as leaving the arrow, so it stops any stepping in progress.
    arrowDragOver(arrowName, 1);
}

bool frmMain::hoverRunning(const QString &arrowName) const
{
    const QTimer *timer = m_hoverTimers.value(arrowName);
    // True only while the arrow's timer exists and is running.
    return timer && timer->isActive();
}

void frmMain::setupScrolling()
{
    for (FormControl *arrow :
         {imgUpTrigger, imgDWNTrigger, imgUpTriggerSTOP, imgDWNTriggerSTOP, imgUpCondOK, imgDWNCondOK,
          imgUpCondKO, imgDWNCondKO, imgLeftACT, imgRightACT, imgLeftACTELSE, imgRightACTELSE}) {
        // The window filters the events of all twelve arrows and marks each one with the kvArrow
        // property.
        arrow->installEventFilter(this);
        arrow->setProperty("kvArrow", true);
    }
}
