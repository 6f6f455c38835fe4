#include "editor/host/EditorDialog.h"

#include "editor/host/Labels.h"
#include "editor/host/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

QFont frameFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

bool isMouseEvent(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove ||
           t == QEvent::MouseButtonDblClick;
}

} // namespace

// --- EditorImageButton -------------------------------------------------------------------------

EditorImageButton::EditorImageButton(QWidget *parent, const QString &pictureName, const QString &labelName)
    : QObject(parent)
{
    m_picture = new QLabel(parent);
    m_picture->setObjectName(pictureName);
    m_picture->setPixmap(standardPicture());
    m_picture->setScaledContents(true);
    m_label = new QLabel(parent);
    m_label->setObjectName(labelName);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(frameFont());
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setStyleSheet(QStringLiteral("color: rgb(92,66,1); background: transparent;"));
    m_picture->installEventFilter(this);
    m_label->installEventFilter(this);
    place(0, 0);
}

void EditorImageButton::place(double leftTwips, double topTwips)
{
    Twips::place(m_picture, leftTwips, topTwips, kWidthTwips, kHeightTwips);
    Twips::place(m_label, leftTwips, topTwips, kWidthTwips, kHeightTwips);
    m_label->raise();
}

void EditorImageButton::setPicture(const QPixmap &pixmap)
{
    m_picture->setPixmap(pixmap);
}

void EditorImageButton::setCaptionLabelId(int id)
{
    m_label->setProperty("tag", QString::number(id));
}

void EditorImageButton::setEnabled(bool on)
{
    m_picture->setEnabled(on);
    m_label->setEnabled(on);
}

bool EditorImageButton::isEnabled() const
{
    return m_picture->isEnabled();
}

void EditorImageButton::shift(int dx, int dy)
{
    m_picture->move(m_picture->pos() + QPoint(dx, dy));
    m_label->move(m_label->pos() + QPoint(dx, dy));
}

void EditorImageButton::mouseDown(Qt::MouseButton, QWidget *, QPointF)
{
    // Any button gives the pressed look.
    shift(1, 1);
    m_pressed = true;
}

void EditorImageButton::mouseUp(Qt::MouseButton, QWidget *from, QPointF pos)
{
    shift(-1, -1);
    m_pressed = false;
    Q_UNUSED(from);
    // The point is tested against the picture's size whichever of the two took the press.
    const bool inside =
        pos.x() >= 0 && pos.x() <= m_picture->width() && pos.y() >= 0 && pos.y() <= m_picture->height();
    if (inside || m_actsAnywhere)
        emit clicked();
}

void EditorImageButton::pressByKey()
{
    const QPointF oneTwip(1.0 / Twips::perPixel(), 1.0 / Twips::perPixel());
    mouseDown(Qt::LeftButton, m_picture, oneTwip);
    mouseUp(Qt::LeftButton, m_picture, oneTwip);
}

QPixmap EditorImageButton::standardPicture()
{
    static const QPixmap picture = [] {
        QPixmap pm(115, 23);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient grad(0, 0, 0, 23);
        grad.setColorAt(0, QColor(255, 236, 170));
        grad.setColorAt(0.5, QColor(240, 200, 90));
        grad.setColorAt(1, QColor(200, 150, 40));
        QPainterPath path;
        path.addRoundedRect(QRectF(0.5, 0.5, 114, 22), 5, 5);
        p.fillPath(path, grad);
        p.setPen(QColor(120, 86, 10));
        p.drawPath(path);
        return pm;
    }();
    return picture;
}

bool EditorImageButton::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_picture || watched == m_label) && isMouseEvent(event->type())) {
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isEnabled())
            return true;
        auto *me = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress)
            mouseDown(me->button(), w, me->position());
        else if (event->type() == QEvent::MouseButtonRelease)
            mouseUp(me->button(), w, me->position());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- EditorDialog ------------------------------------------------------------------------------

// Sees every key meant for a widget of the dialog before that widget does.
class EditorDialog::KeyPreview : public QObject
{
public:
    explicit KeyPreview(EditorDialog *dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (w->window() != m_dialog)
            return false;
        // Qt offers every key press to the shortcuts first: a new key is on its way to this
        // dialog, and whatever was seen before is not that key. (Keys typed into a window
        // opened meanwhile, such as a message box of OK, leave the last key as it is.)
        if (type == QEvent::ShortcutOverride) {
            forget();
            return false;
        }
        if (!m_dialog->isVisible())
            return false;
        if (travelsUp(event, w))
            return false;
        m_lastEvent = event;
        m_lastReceiver = w;
        return m_dialog->previewKey(static_cast<QKeyEvent *>(event)->key());
    }

private:
    // A key the focused control leaves unused travels on to its parents, as the same event:
    // it was seen already. The event's address alone does not tell, since the next key is
    // often built at the very address of the last one; what does not recur is the key's
    // journey. It begins with the shortcut offer (which forgets the last key), and Qt clears an
    // event's spontaneous mark once a widget has had it, so a key still spontaneous (from the
    // window system or a synthesised click) has not been anywhere yet.
    bool travelsUp(const QEvent *event, const QWidget *w) const
    {
        if (event->spontaneous() || event != m_lastEvent || !m_lastReceiver)
            return false;
        return w != m_lastReceiver && w->isAncestorOf(m_lastReceiver);
    }

    void forget()
    {
        m_lastEvent = nullptr;
        m_lastReceiver = nullptr;
    }

    EditorDialog *m_dialog;
    const QEvent *m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

EditorDialog::EditorDialog(QWidget *owner) : EditorDialog(owner, Options{}) {}

EditorDialog::EditorDialog(QWidget *owner, const Options &options) : QDialog(owner), m_options(options)
{
    init();
}

EditorDialog::~EditorDialog()
{
    if (qApp && m_keyPreview)
        qApp->removeEventFilter(m_keyPreview);
}

void EditorDialog::init()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);

    imgCaption = new QLabel(this);
    imgCaption->setObjectName(QStringLiteral("imgCaption"));
    imgCaption->setAutoFillBackground(true);
    QPalette strip = imgCaption->palette();
    strip.setColor(QPalette::Window, QColor(64, 64, 64));
    imgCaption->setPalette(strip);

    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setFont(frameFont());
    lblCaption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    imgCaption->installEventFilter(this);
    lblCaption->installEventFilter(this);

    cmdOK = new EditorImageButton(this, QStringLiteral("cmdOK"), QStringLiteral("lblOK"));
    cmdAnnulla = new EditorImageButton(this, QStringLiteral("cmdAnnulla"), QStringLiteral("lblAnnulla"));
    cmdOK->setActsAnywhere(m_options.okActsAnywhere);
    connect(cmdOK, &EditorImageButton::clicked, this, [this] { okAction(); });
    connect(cmdAnnulla, &EditorImageButton::clicked, this, [this] { cancelAction(); });

    m_keyPreview = new KeyPreview(this);
    qApp->installEventFilter(m_keyPreview);

    m_guardTimer = new QTimer(this);
    m_guardTimer->setSingleShot(true);
    connect(m_guardTimer, &QTimer::timeout, this, &EditorDialog::liftGuard);
}

void EditorDialog::setFrameLabels(int captionId, int okId, int cancelId)
{
    if (captionId > 0)
        lblCaption->setProperty("tag", QString::number(captionId));
    if (okId > 0)
        cmdOK->setCaptionLabelId(okId);
    if (cancelId > 0)
        cmdAnnulla->setCaptionLabelId(cancelId);
}

void EditorDialog::layoutFrame(double widthTwips, double heightTwips, double captionHeightTwips,
                               const QColor &background)
{
    Twips::resize(this, widthTwips, heightTwips);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    Twips::place(imgCaption, 0, 0, widthTwips, captionHeightTwips);
    Twips::place(lblCaption, 120, 0, widthTwips - 240, captionHeightTwips);
    lblCaption->raise();
    const double margin = 120;
    const double top = heightTwips - EditorImageButton::kHeightTwips - margin;
    const double okLeft = widthTwips - EditorImageButton::kWidthTwips - margin;
    cmdOK->place(okLeft, top);
    cmdAnnulla->place(okLeft - EditorImageButton::kWidthTwips - margin, top);
}

void EditorDialog::loadForm()
{
    OKPressed = false;
    Labels::LocalizeForm(this);
    if (m_options.buttonGuardMs > 0) {
        // The click that opened the dialog must not reach a button.
        cmdAnnulla->setEnabled(false);
        cmdOK->setEnabled(false);
        m_guarded = true;
        m_guardTimer->start(m_options.buttonGuardMs);
    }
}

void EditorDialog::liftGuard()
{
    m_guardTimer->stop();
    cmdAnnulla->setEnabled(true);
    cmdOK->setEnabled(true);
    m_guarded = false;
}

void EditorDialog::okAction()
{
    OKPressed = true;
    hideDialog();
}

void EditorDialog::cancelAction()
{
    OKPressed = false;
    hideDialog();
}

void EditorDialog::hideDialog()
{
    done(OKPressed ? QDialog::Accepted : QDialog::Rejected);
}

void CaptionDrag::down(QWidget *window, Qt::MouseButton button, QPointF pos)
{
    if (button != Qt::LeftButton) {
        m_dragging = false;
        return;
    }
    m_pressPoint = pos;
    m_dragging = true;
    // Where the platform does not let a window place itself, it moves the window for us.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && window->windowHandle()) {
        m_dragging = false;
        window->windowHandle()->startSystemMove();
    }
}

void CaptionDrag::move(QWidget *window, QPointF pos)
{
    if (!m_dragging)
        return;
    const QPointF delta = pos - m_pressPoint;
    window->move(window->x(), window->y() + qRound(delta.y()));
    window->move(window->x() + qRound(delta.x()), window->y());
}

void EditorDialog::captionMouseDown(Qt::MouseButton button, QPointF pos)
{
    m_drag.down(this, button, pos);
}

void EditorDialog::captionMouseMove(QPointF pos)
{
    m_drag.move(this, pos);
}

void EditorDialog::captionMouseUp()
{
    m_drag.up();
}

bool EditorDialog::previewKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        cmdOK->pressByKey();
        return false; // the key goes on unchanged
    }
    if (key == Qt::Key_Escape) {
        if (m_options.escapeIsOk) {
            cmdOK->pressByKey();
            return false;
        }
        cmdAnnulla->pressByKey();
        return true;
    }
    return false;
}

void EditorDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter and Esc were handled by the key preview; the dialog's own defaults (default
    // button, reject) must not act a second time.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool EditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == imgCaption || watched == lblCaption) && isMouseEvent(event->type())) {
        auto *me = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            captionMouseDown(me->button(), me->position());
            break;
        case QEvent::MouseMove:
            captionMouseMove(me->position());
            break;
        case QEvent::MouseButtonRelease:
            captionMouseUp();
            break;
        default:
            break;
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
