#pragma once

#include <QDialog>

class QLabel;
class QMovie;
class QPushButton;

// The wait window: a small notice with the running gears animation, the fixed line `Label1`
// ("Attendere . . .", which the caller puts in the user's language) and the operation line
// `lblOpe`, shown while a long operation runs on the UI thread. It is owned by (kept in front of) its
// owner window without being its child, so disabling the owner does not disable it.
//
// The animation is "gears.gif" in the program folder's resource/images/; without it (or without
// a GIF reader) the window shows the text alone. The Cancel button is hidden until a caller that
// handles cancelRequested shows it.
class frmWait : public QDialog
{
    Q_OBJECT
public:
    frmWait();
    ~frmWait() override;

    // The path of the animation.
    static QString animationPath();
    // True when the animation was found and could be read.
    bool hasAnimation() const;

    // Shows the window modeless in front of the owner (may be none).
    void showOver(QWidget *owner);

    QLabel *Label1 = nullptr;
    QLabel *lblOpe = nullptr;
    QPushButton *cmdCancel = nullptr;

signals:
    void cancelRequested();

private:
    QLabel *m_picture = nullptr;
    QMovie *m_movie = nullptr;
};
