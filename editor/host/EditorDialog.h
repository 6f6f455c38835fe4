#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointF>

class QLabel;
class QTimer;

// Moving a borderless window by its own caption: a left press starts a drag, every move shifts
// the window by the pointer's offset from the press point (so the point stays under the
// pointer), any release ends it. Positions are in the pressed caption control's coordinates.
class CaptionDrag
{
public:
    void down(QWidget *window, Qt::MouseButton button, QPointF pos);
    void move(QWidget *window, QPointF pos);
    void up() { m_dragging = false; }
    bool isDragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    QPointF m_pressPoint;
};

// An image button: a picture and a label twin lying on it. Both take the mouse; a press moves
// the pair one pixel right and down, the release moves it back and then acts when the release
// point, in the coordinates of the widget that took the press, lies on the picture (edges
// included).
class EditorImageButton : public QObject
{
    Q_OBJECT
public:
    // Picture frame of the button in twips.
    static constexpr double kWidthTwips = 1725;
    static constexpr double kHeightTwips = 330;

    EditorImageButton(QWidget *parent, const QString &pictureName, const QString &labelName);

    QLabel *picture() const { return m_picture; }
    QLabel *label() const { return m_label; }

    // Places the picture and its twin at left/top (twips) with the standard frame size.
    void place(double leftTwips, double topTwips);
    void setPicture(const QPixmap &pixmap);
    // The label id of the caption (replaced when the dialog localises itself).
    void setCaptionLabelId(int id);
    // A button that acts wherever it is released.
    void setActsAnywhere(bool on) { m_actsAnywhere = on; }
    // Enables or disables picture and twin (a disabled button takes no mouse input).
    void setEnabled(bool on);
    bool isEnabled() const;
    bool isPressed() const { return m_pressed; }

    // The handlers; the keyboard calls them too. `pos` is in the coordinates of `from`, which is
    // the picture or the label twin, in pixels.
    void mouseDown(Qt::MouseButton button, QWidget *from, QPointF pos);
    void mouseUp(Qt::MouseButton button, QWidget *from, QPointF pos);
    // Press and release as the keyboard does it: left button at one twip from the corner.
    void pressByKey();

    // The standard picture of the editor's buttons (115 x 23 pixels).
    static QPixmap standardPicture();

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shift(int dx, int dy);
    QLabel *m_picture = nullptr;
    QLabel *m_label = nullptr;
    bool m_pressed = false;
    bool m_actsAnywhere = false;
};

// The borderless frame every editor dialog shares: a dark caption strip that drags the window,
// the OK and Cancel image buttons, Enter and Esc as their keyboard forms (seen before the
// focused control), captions from label ids, and the result flag `OKPressed`.
//
// A dialog derives from it, builds its own controls in its constructor, sets the label ids of
// the frame (setFrameLabels) and of its own controls ("tag" property), and ends its
// constructor with loadForm(), which localises the window and starts the button guard. It
// overrides okAction()/cancelAction() where its buttons do more than set the flag and hide.
class EditorDialog : public QDialog
{
    Q_OBJECT
public:
    struct Options
    {
        // Buttons ignore the mouse for this long after the load (0: no guard).
        int buttonGuardMs = 0;
        // OK acts wherever it is released.
        bool okActsAnywhere = false;
        // Esc presses OK (not Cancel) and is passed on to the focused control.
        bool escapeIsOk = false;
    };

    explicit EditorDialog(QWidget *owner = nullptr);
    EditorDialog(QWidget *owner, const Options &options);
    ~EditorDialog() override;

    // True after OK, false after Cancel and at load. Dialogs that call it "lcOK" use this flag.
    bool OKPressed = false;

    QLabel *imgCaption = nullptr;
    QLabel *lblCaption = nullptr;
    EditorImageButton *cmdOK = nullptr;
    EditorImageButton *cmdAnnulla = nullptr;
    QLabel *lblOK() const { return cmdOK->label(); }
    QLabel *lblAnnulla() const { return cmdAnnulla->label(); }

    const Options &options() const { return m_options; }

    // Label ids of the title and of the two buttons; 0 leaves a caption as it is.
    void setFrameLabels(int captionId, int okId, int cancelId);

    // Sizes the window (twips), colours its background, lays the caption strip across the top
    // with the title on it and puts Cancel left of OK in the bottom right corner.
    void layoutFrame(double widthTwips, double heightTwips, double captionHeightTwips,
                     const QColor &background);

    // Caption drag (positions in the coordinates of the pressed caption control, pixels).
    void captionMouseDown(Qt::MouseButton button, QPointF pos);
    void captionMouseMove(QPointF pos);
    void captionMouseUp();
    bool isDragging() const { return m_drag.isDragging(); }

    // Whether the start-up guard still holds the buttons.
    bool buttonsGuarded() const { return m_guarded; }

    // Handles Enter and Esc as the key preview does; true when the key is to be swallowed.
    bool previewKey(int key);

protected:
    // Localises the window (label ids in tags) and starts the button guard. Call it at the end
    // of the dialog's constructor, after its own controls exist.
    void loadForm();

    // What OK and Cancel do; by default set OKPressed and hide the dialog.
    virtual void okAction();
    virtual void cancelAction();

    // Hides the dialog, which ends a modal show.
    void hideDialog();

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class KeyPreview;
    void init();
    void liftGuard();

    Options m_options;
    KeyPreview *m_keyPreview = nullptr;
    QTimer *m_guardTimer = nullptr;
    bool m_guarded = false;
    CaptionDrag m_drag;
};
