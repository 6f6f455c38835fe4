#pragma once

#include <QRect>

class QWidget;

// The editor's windows are laid out in twips (1/1440 inch). One pixel is 15 twips at 96 dpi;
// tests may set another ratio.
namespace Twips {

int perPixel();
void setPerPixel(int twipsPerPixel);

int toPixels(double twips);
double fromPixels(double pixels);

// Places a widget at left/top with the given size, all in twips.
void place(QWidget *w, double left, double top, double width, double height);

// A window's client size in twips.
void resize(QWidget *w, double width, double height);

} // namespace Twips
