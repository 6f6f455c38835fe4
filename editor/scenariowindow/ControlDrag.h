#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// The scenario window's own drag of its controls.
//
// A drag is started by code on a source control (any mouse-down on a filled slot) and lives until a
// mouse button is released. While it lives, every control the pointer passes over gets an "over"
// notification with the source, the pointer position in that control's own twips and a state
// (Enter = 0, Leave = 1, Over = 2); on release the control under the pointer gets the drop,
// whatever picture the last feedback set. The picture (the source's drag icon) is feedback only.
//
// Targets are the controls that registered an over or a drop handler; a point on an unregistered
// child counts for its nearest registered ancestor, and a point that no registered control takes
// belongs to the window background (the window itself, which may register handlers like any
// control). Hidden controls are never hit; where controls overlap the topmost one wins.
//
// A double-click ends the drag that its second press started, without a drop, and goes on to its
// control as usual (double-click editing opens dialogs).
//
// Qt's QDrag is not used: it only drops where the last move was accepted, and tests could not drive
// it. Here a real pointer is followed through an application event filter while a drag is active,
// and tests drive the same path with moveTo()/release().
struct DragSource
{
    QPointer<QWidget> control;
    QString kind; // upper-cased name of the source's control array, e.g. "IMGCONDOK"
    int index = 0;

    bool is(const char *name) const { return kind == QLatin1String(name); }
};

class ControlDrag : public QObject
{
    Q_OBJECT
public:
    enum State { Enter = 0, Leave = 1, Over = 2 };

    using OverHandler = std::function<void(const DragSource &source, double x, double y, int state)>;
    using DropHandler = std::function<void(const DragSource &source, double x, double y)>;

    explicit ControlDrag(QWidget *window);
    ~ControlDrag() override;

    QWidget *window() const { return m_window; }

    // Registration; a later call for the same control replaces its handler. A control registered
    // with only one of the two is still a target: the missing event is simply not delivered.
    void onOver(QWidget *target, OverHandler handler);
    void onDrop(QWidget *target, DropHandler handler);
    void forget(QWidget *target);
    bool isTarget(QWidget *control) const { return m_handlers.contains(control); }
    // The registered handlers (empty when none), so that a handler can be wrapped.
    OverHandler overHandler(QWidget *control) const { return m_handlers.value(control).over; }
    DropHandler dropHandler(QWidget *control) const { return m_handlers.value(control).drop; }

    // Starts a drag of `source`, known as `kind` (upper-cased here) and `index`; `picture` is an
    // image control whose picture becomes the drag icon (imgDrag). A drag already running is
    // ended first without a drop. The pointer position is where the source is now: the first move
    // sends the first Enter.
    void begin(QWidget *source, const QString &kind, int index, QWidget *picture);
    // The same with the kind and index read from the source: its objectName and its "Index"
    // property (0 when it has none).
    void begin(QWidget *source, QWidget *picture);

    bool isActive() const { return m_active; }
    const DragSource &source() const { return m_source; }

    // Feedback: the drag icon becomes the picture of `picture` (imgDrag or imgStop).
    void setIcon(QWidget *picture);
    // The image control whose picture the drag icon shows now; nullptr when no drag ever started.
    QWidget *icon() const { return m_icon; }

    // The control that received the last over notification (nullptr for none or after a leave).
    QWidget *currentTarget() const { return m_target; }

    // Ends the drag without a drop (the control under the pointer gets Leave).
    void cancel();

    // --- driving a drag without a real pointer (tests) and from a real one ---
    // Moves the pointer to (x, y) twips in `control`'s own coordinates; the notification goes to
    // whatever control lies under that point, as it would for a real pointer.
    void moveTo(QWidget *control, double x, double y);
    // Moves the pointer to the middle of `control`.
    void moveTo(QWidget *control);
    // Moves the pointer to (x, y) twips in window coordinates.
    void moveToWindow(double x, double y);
    // Releases the button where the pointer is: the drop.
    void release();

    // The registered target (or the window for the background) under a window point in twips.
    QWidget *targetAt(const QPointF &windowTwips) const;
    // Where the pointer is, in window twips.
    QPointF position() const { return m_pos; }

    // Upper-cased kind of a control: its objectName.
    static QString kindOf(const QWidget *control);

signals:
    void started();
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Handlers
    {
        OverHandler over;
        DropHandler drop;
    };

    void moveToTwips(const QPointF &windowTwips);
    void notifyOver(QWidget *target, const QPointF &windowTwips, int state);
    QPointF originOf(const QWidget *control) const;
    QPointF pointerTwips(const QPointF &globalPixels) const;
    void end();
    void applyCursor();

    QPointer<QWidget> m_window;
    QHash<QWidget *, Handlers> m_handlers;
    DragSource m_source;
    QPointer<QWidget> m_icon;
    QPointer<QWidget> m_target;
    QPointF m_pos; // pointer in window twips
    bool m_active = false;
    bool m_filterInstalled = false;
    bool m_cursorSet = false;
    quint64 m_generation = 0; // grows with every begin/end, so a handler can notice a new drag
};
