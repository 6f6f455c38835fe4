#pragma once

#include <QColor>

class QLabel;
class QWidget;

// The drawn look of the step dialogs: the frame picture, the row bands, the captions.
namespace StepLook {

// Background of the dialogs around their frame picture.
QColor dialogBack();
QLabel *framePicture(QWidget *parent);
QLabel *rowPicture(QWidget *parent);
void styleCaption(QLabel *label);
void styleValue(QLabel *label);
void setBack(QWidget *w, const QColor &colour);
QColor back(const QWidget *w);

} // namespace StepLook
