/*
 * Converts between twips and pixels with one ratio shared by the whole process, 15 by default. A
 * ratio that is not positive falls back to 15. Results are rounded to the nearest pixel, e.g. 22
 * twips gives 22 / 15 ≈ 1.47, which rounds to 1.
 */
#include "editor/host/Twips.h"

#include <QWidget>
#include <cmath>

namespace Twips {

namespace {
int gPerPixel = 15;
}

int perPixel()
{
    return gPerPixel;
}

void setPerPixel(int twipsPerPixel)
{
    gPerPixel = twipsPerPixel > 0 ? twipsPerPixel : 15;
}

int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / gPerPixel));
}

double fromPixels(double pixels)
{
    return pixels * gPerPixel;
}

void place(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

void resize(QWidget *w, double width, double height)
{
    w->setFixedSize(toPixels(width), toPixels(height));
}

} // namespace Twips
