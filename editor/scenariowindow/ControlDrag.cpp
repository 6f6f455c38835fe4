#include "editor/scenariowindow/ControlDrag.h"

#include "editor/host/Twips.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <cmath>

ControlDrag::ControlDrag(QWidget *window) : QObject(window), m_window(window) {}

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

void ControlDrag::onDrop(QWidget *target, DropHandler handler)
{
    if (target)
        m_handlers[target].drop = std::move(handler);
}

void ControlDrag::forget(QWidget *target)
{
    m_handlers.remove(target);
}

QString ControlDrag::kindOf(const QWidget *control)
{
    return control ? control->objectName().toUpper() : QString();
}

void ControlDrag::begin(QWidget *source, QWidget *picture)
{
    const int index = source ? source->property("Index").toInt() : 0;
    begin(source, kindOf(source), index, picture);
}

void ControlDrag::begin(QWidget *source, const QString &kind, int index, QWidget *picture)
{
    if (!source || !m_window)
        return;
    if (m_active)
        cancel();
    ++m_generation;
    m_source = DragSource{source, kind.toUpper(), index};
    m_icon = picture;
    m_target = nullptr;
    const QPointF centre(source->width() / 2.0, source->height() / 2.0);
    m_pos = source == m_window ? centre : QPointF(source->mapTo(m_window, QPoint(0, 0))) + centre;
    m_active = true;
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
    emit finished();
}

void ControlDrag::cancel()
{
    if (!m_active)
        return;
    QPointer<QWidget> last = m_target;
    const quint64 generation = m_generation;
    if (last)
        notifyOver(last, m_pos, Leave);
    if (m_active && generation == m_generation)
        end();
}

QWidget *ControlDrag::targetAt(const QPointF &windowPixels) const
{
    if (!m_window)
        return nullptr;
    const QPoint p(static_cast<int>(std::floor(windowPixels.x())),
                   static_cast<int>(std::floor(windowPixels.y())));
    QWidget *w = m_window->childAt(p);
    while (w && w != m_window && !m_handlers.contains(w))
        w = w->parentWidget();
    return w ? w : m_window.data();
}

QPointF ControlDrag::toTargetTwips(QWidget *target, const QPointF &windowPixels) const
{
    const QPointF origin =
        target == m_window ? QPointF(0, 0) : QPointF(target->mapTo(m_window, QPoint(0, 0)));
    const QPointF local = windowPixels - origin;
    return {Twips::fromPixels(local.x()), Twips::fromPixels(local.y())};
}

void ControlDrag::notifyOver(QWidget *target, const QPointF &windowPixels, int state)
{
    const auto it = m_handlers.constFind(target);
    if (it == m_handlers.constEnd() || !it->over)
        return;
    const OverHandler handler = it->over; // the handler may re-register while it runs
    const DragSource source = m_source;
    const QPointF twips = toTargetTwips(target, windowPixels);
    handler(source, twips.x(), twips.y(), state);
}

void ControlDrag::moveToPixels(const QPointF &windowPixels)
{
    if (!m_active)
        return;
    m_pos = windowPixels;
    const quint64 generation = m_generation;
    QPointer<QWidget> next = targetAt(windowPixels);
    if (next == m_target) {
        if (next)
            notifyOver(next, windowPixels, Over);
        return;
    }
    QPointer<QWidget> previous = m_target;
    m_target = next;
    if (previous)
        notifyOver(previous, windowPixels, Leave);
    // A handler may have ended this drag (a release processed inside a wait) or moved it on.
    if (!m_active || generation != m_generation || m_target != next || !next)
        return;
    notifyOver(next, windowPixels, Enter);
}

void ControlDrag::moveTo(QWidget *control, double x, double y)
{
    if (!control || !m_window)
        return;
    const QPointF origin =
        control == m_window ? QPointF(0, 0) : QPointF(control->mapTo(m_window, QPoint(0, 0)));
    const double perPixel = Twips::fromPixels(1.0);
    moveToPixels(origin + QPointF(x / perPixel, y / perPixel));
}

void ControlDrag::moveTo(QWidget *control)
{
    if (!control)
        return;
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
    QPointer<QWidget> target = targetAt(pos);
    // The drag is over before the drop runs: a drop may open modal dialogs, which must get their
    // own pointer events.
    end();
    if (!target)
        return;
    const auto it = m_handlers.constFind(target);
    if (it == m_handlers.constEnd() || !it->drop)
        return;
    const DropHandler handler = it->drop;
    const QPointF twips = toTargetTwips(target, pos);
    handler(source, twips.x(), twips.y());
}

bool ControlDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_active || !watched->isWidgetType() || !m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        moveToPixels(QPointF(m_window->mapFromGlobal(me->globalPosition())));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_pos = QPointF(m_window->mapFromGlobal(me->globalPosition()));
        release();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}
