#pragma once

#include <QtGlobal>

class QWidget;

// Dialog geometry in twips. Each control keeps its twips (single precision, so a centring can
// hold half a twip); the widget itself is placed at the nearest pixel with the screen's twips
// per pixel, read afresh for every placement.
namespace StepTwips {

double perPixelX();
double perPixelY();
// Tests and the probe fix the screen's resolution (0 returns to the screen's own).
void setPerPixel(double twips);

void setGeometry(QWidget *w, double left, double top, double width, double height);
double left(const QWidget *w);
double top(const QWidget *w);
double width(const QWidget *w);
double height(const QWidget *w);
void setLeft(QWidget *w, double v);
void setTop(QWidget *w, double v);
void setWidth(QWidget *w, double v);
void setHeight(QWidget *w, double v);

// A window's own size in twips (its client area).
void setWindowSize(QWidget *window, double width, double height);

} // namespace StepTwips
