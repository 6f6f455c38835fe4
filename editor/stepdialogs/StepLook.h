#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The drawn look of the step dialogs: the frame picture, the row bands, the captions.
namespace StepLook {

// The one caption font of the scenario window and of the step dialogs' row captions: a narrow
// face, so that the captions fit their fixed design boxes in every language, shipped with the
// editor (registered on first use) so that it does not depend on the desktop's fonts.
inline const QString kCaptionFamily = QStringLiteral("DejaVu Sans Condensed");
constexpr int kCaptionPixels = 11; // 8.25 pt at 96 dots per inch
QFont captionFont(bool bold = false);

// Background of the dialogs around their frame picture.
QColor dialogBack();
QLabel *framePicture(QWidget *parent);
QLabel *rowPicture(QWidget *parent);
void styleCaption(QLabel *label);
// A row caption of the step property dialog: the caption font, bold.
void styleRowCaption(QLabel *label);
void styleValue(QLabel *label);
void setBack(QWidget *w, const QColor &colour);
QColor back(const QWidget *w);

} // namespace StepLook
