/*
 * Runs an in-window drag of one control without Qt's drag and drop. begin() records the source,
 * sets an override cursor from the picture and installs an application-wide event filter. While
 * the drag is active, each mouse move becomes a window position in twips. The nearest widget with
 * registered handlers under that position gets Enter, Over and Leave, and release() ends the drag
 * before it calls that widget's drop handler with coordinates local to it. A generation counter,
 * bumped on each begin and end, lets code that called a handler tell whether the drag was ended or
 * restarted meanwhile.
 */
#include "editor/scenariowindow/ControlDrag.h"

#include "editor/host/Twips.h"
#include "editor/stepdialogs/StepTwips.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <cmath>

ControlDrag::ControlDrag(QWidget *window) : QObject(window), m_window(window) {}

// Removes the filter and pops the cursor if the object is destroyed mid-drag.
ControlDrag::~ControlDrag()
{
    if (m_filterInstalled && qApp)
        qApp->removeEventFilter(this);
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
}

void ControlDrag::onOver(QWidget *target, OverHandler handler)
{
    if (target)
        m_handlers[target].over = std::move(handler);
}

// One entry per widget holds both its over and drop handlers. A later registration replaces the
// earlier one, and the entry lasts across drags until forget().
void ControlDrag::onDrop(QWidget *target, DropHandler handler)
{
    if (target)
        m_handlers[target].drop = std::move(handler);
}

void ControlDrag::forget(QWidget *target)
{
    m_handlers.remove(target);
}

// The kind is the upper-cased object name: a control named imgCondOK gives "IMGCONDOK".
QString ControlDrag::kindOf(const QWidget *control)
{
    return control ? control->objectName().toUpper() : QString();
}

void ControlDrag::begin(QWidget *source, QWidget *picture)
{
    // The index comes from the dynamic "Index" property, and is 0 when that property is absent.
    const int index = source ? source->property("Index").toInt() : 0;
    begin(source, kindOf(source), index, picture);
}

void ControlDrag::begin(QWidget *source, const QString &kind, int index, QWidget *picture)
{
    if (!source || !m_window)
        return;
    // Starting a drag while one is running cancels the old one first, so its target gets a Leave.
    if (m_active)
        cancel();
    ++m_generation;
    m_source = DragSource{source, kind.toUpper(), index};
    m_icon = picture;
    m_target = nullptr;
    // The position starts at the source's centre, in window twips, until the first move.
    m_pos = originOf(source) +
            QPointF(Twips::fromPixels(source->width() / 2.0), Twips::fromPixels(source->height() / 2.0));
    m_active = true;
    // The filter is installed once per drag; end() removes it.
    if (!m_filterInstalled && qApp) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    applyCursor();
    emit started();
}

void ControlDrag::setIcon(QWidget *picture)
{
    if (m_icon == picture)
        return;
    m_icon = picture;
    if (m_active)
        applyCursor();
}

void ControlDrag::applyCursor()
{
    QPixmap pixmap;
    if (m_icon) {
        const QVariant picture = m_icon->property("picture");
        if (picture.canConvert<QPixmap>())
            pixmap = picture.value<QPixmap>();
        if (pixmap.isNull())
            if (auto *label = qobject_cast<QLabel *>(m_icon.data()))
                pixmap = label->pixmap();
    }
    const QCursor cursor = pixmap.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(pixmap);
    // Qt stacks override cursors, so only the first one set is pushed. Later changes replace it,
    // which lets end() pop exactly once.
    if (m_cursorSet) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        m_cursorSet = true;
    }
}

void ControlDrag::end()
{
    m_active = false;
    m_target = nullptr;
    ++m_generation;
    if (m_filterInstalled && qApp) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    if (m_cursorSet) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    // finished() is emitted only after the filter and cursor are gone.
    emit finished();
}

void ControlDrag::cancel()
{
    if (!m_active)
        return;
    // The Leave handler may run arbitrary code, so the last target is guarded and the generation
    // is saved.
    QPointer<QWidget> last = m_target;
    const quint64 generation = m_generation;
    if (last)
        notifyOver(last, m_pos, Leave);
    // If the Leave handler already ended the drag, or began a new one, end() is not run for it a
    // second time.
    if (m_active && generation == m_generation)
        end();
}

QPointF ControlDrag::originOf(const QWidget *control) const
{
    // Positions are relative to the window, so the window itself is the origin.
    if (!control || control == m_window)
        return {0, 0};
    // The window's own controls keep their exact twips; the widget stands at the nearest pixel.
    if (control->parentWidget() == m_window && control->property("twLeft").isValid())
        return {StepTwips::left(control), StepTwips::top(control)};
    // Other widgets are mapped in pixels and then converted to twips.
    const QPoint px = control->mapTo(m_window, QPoint(0, 0));
    return {Twips::fromPixels(px.x()), Twips::fromPixels(px.y())};
}

QWidget *ControlDrag::targetAt(const QPointF &windowTwips) const
{
    if (!m_window)
        return nullptr;
    const double perPixel = Twips::fromPixels(1.0);
    // Twips become a pixel by dividing by the twips of one pixel and rounding down.
    const QPoint p(static_cast<int>(std::floor(windowTwips.x() / perPixel)),
                   static_cast<int>(std::floor(windowTwips.y() / perPixel)));
    QWidget *w = m_window->childAt(p);
    // Climbs to the nearest ancestor with registered handlers. With nothing under the point, or no
    // such ancestor, the window itself is the target.
    while (w && w != m_window && !m_handlers.contains(w))
        w = w->parentWidget();
    return w ? w : m_window.data();
}

void ControlDrag::notifyOver(QWidget *target, const QPointF &windowTwips, int state)
{
    const auto it = m_handlers.constFind(target);
    if (it == m_handlers.constEnd() || !it->over)
        return;
    const OverHandler handler = it->over; // the handler may re-register while it runs
    const DragSource source = m_source;
    // The handler gets coordinates relative to its own widget's origin.
    const QPointF local = windowTwips - originOf(target);
    handler(source, local.x(), local.y(), state);
}

void ControlDrag::moveToTwips(const QPointF &windowTwips)
{
    if (!m_active)
        return;
    m_pos = windowTwips;
    const quint64 generation = m_generation;
    QPointer<QWidget> next = targetAt(windowTwips);
    // A move that stays over the same target sends only Over.
    if (next == m_target) {
        if (next)
            notifyOver(next, windowTwips, Over);
        return;
    }
    QPointer<QWidget> previous = m_target;
    m_target = next;
    // The old target gets Leave before the new target gets Enter.
    if (previous)
        notifyOver(previous, windowTwips, Leave);
    // A handler may have ended this drag (a release processed inside a wait) or moved it on.
    if (!m_active || generation != m_generation || m_target != next || !next)
        return;
    notifyOver(next, windowTwips, Enter);
}

void ControlDrag::moveTo(QWidget *control, double x, double y)
{
    if (!control || !m_window)
        return;
    moveToTwips(originOf(control) + QPointF(x, y));
}

void ControlDrag::moveTo(QWidget *control)
{
    if (!control)
        return;
    // Moves to the control's centre, given in the control's own twips.
    moveTo(control, Twips::fromPixels(control->width() / 2.0), Twips::fromPixels(control->height() / 2.0));
}

void ControlDrag::moveToWindow(double x, double y)
{
    moveTo(m_window, x, y);
}

void ControlDrag::release()
{
    if (!m_active)
        return;
    const DragSource source = m_source;
    const QPointF pos = m_pos;
    // The target is found from the last known position, not from the widget that holds the
    // handlers.
    QPointer<QWidget> target = targetAt(pos);
    // The drag is over before the drop runs: a drop may open modal dialogs, which must get their
    // own pointer events.
    end();
    // The guarded pointer is null if the target was destroyed during end().
    if (!target)
        return;
    const auto it = m_handlers.constFind(target);
    if (it == m_handlers.constEnd() || !it->drop)
        return;
    const DropHandler handler = it->drop;
    const QPointF local = pos - originOf(target);
    handler(source, local.x(), local.y());
}

QPointF ControlDrag::pointerTwips(const QPointF &globalPixels) const
{
    const QPointF px = m_window->mapFromGlobal(globalPixels);
    return {Twips::fromPixels(px.x()), Twips::fromPixels(px.y())};
}

bool ControlDrag::eventFilter(QObject *watched, QEvent *event)
{
    // Does nothing unless a drag is active, and looks only at widget events.
    if (!m_active || !watched->isWidgetType() || !m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        moveToTwips(pointerTwips(me->globalPosition()));
        // Moves are consumed, so widgets under the pointer do not react during a drag.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_pos = pointerTwips(me->globalPosition());
        release();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // A double-click cancels the drag and still reaches its widget.
        cancel();
        return false;
    case QEvent::MouseButtonPress:
        // Presses are swallowed while a drag runs.
        return true;
    default:
        return false;
    }
}
