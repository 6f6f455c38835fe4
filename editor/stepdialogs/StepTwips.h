#pragma once

#include <QtGlobal>

class QWidget;

// Dialog geometry in twips. Each control keeps its twips (a centring can hold half a twip); the
// widget itself is placed at the nearest pixel with the editor's twips per pixel, read afresh
// for every placement.
namespace StepTwips {

// The editor's twips per pixel (Twips::perPixel of the host, which tests may change).
double perPixelX();
double perPixelY();

// Pixels to twips, horizontally and vertically.
inline double px(double v)
{
    return v * perPixelX();
}
inline double py(double v)
{
    return v * perPixelY();
}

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
