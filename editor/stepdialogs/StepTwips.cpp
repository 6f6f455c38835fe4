/*
 * Keeps each control's geometry in twips as four dynamic properties and derives the pixel geometry
 * from them on every change. Each setter writes the property first and then re-places the widget
 * from all four values, with the current twips per pixel. Readers return the stored twips, not the
 * rounded pixels. A property that was never set reads as 0.
 */
#include "editor/stepdialogs/StepTwips.h"

#include "editor/host/Twips.h"

#include <QWidget>
#include <cmath>

namespace StepTwips {

namespace {
double prop(const QWidget *w, const char *name)
{
    // A null widget, or a property never set, gives 0.
    return w ? w->property(name).toDouble() : 0.0;
}

void apply(QWidget *w)
{
    // Read afresh on each placement, so a changed scale applies at the next setter call.
    const double x = perPixelX();
    const double y = perPixelY();
    // Rounds to the nearest pixel, with halves away from zero. At 15 twips per pixel, 1500 twips
    // gives 100 px and 7.5 twips gives 1 px.
    const int px = static_cast<int>(std::lround(prop(w, "twLeft") / x));
    const int py = static_cast<int>(std::lround(prop(w, "twTop") / y));
    const int pw = static_cast<int>(std::lround(prop(w, "twWidth") / x));
    const int ph = static_cast<int>(std::lround(prop(w, "twHeight") / y));
    // Negative sizes are clamped to 0, which setGeometry needs.
    w->setGeometry(px, py, std::max(pw, 0), std::max(ph, 0));
}

void set(QWidget *w, const char *name, double v)
{
    if (!w)
        return;
    w->setProperty(name, v);
    // Re-applies all four values, so moving a control that has no stored width or height also
    // gives it a zero size.
    apply(w);
}
} // namespace

double perPixelX()
{
    return Twips::perPixel();
}

double perPixelY()
{
    return Twips::perPixel();
}

void setGeometry(QWidget *w, double l, double t, double wd, double h)
{
    if (!w)
        return;
    w->setProperty("twLeft", l);
    w->setProperty("twTop", t);
    w->setProperty("twWidth", wd);
    w->setProperty("twHeight", h);
    apply(w);
}

double left(const QWidget *w)
{
    return prop(w, "twLeft");
}
double top(const QWidget *w)
{
    return prop(w, "twTop");
}
double width(const QWidget *w)
{
    return prop(w, "twWidth");
}
double height(const QWidget *w)
{
    return prop(w, "twHeight");
}
void setLeft(QWidget *w, double v)
{
    set(w, "twLeft", v);
}
void setTop(QWidget *w, double v)
{
    set(w, "twTop", v);
}
void setWidth(QWidget *w, double v)
{
    set(w, "twWidth", v);
}
void setHeight(QWidget *w, double v)
{
    set(w, "twHeight", v);
}

void setWindowSize(QWidget *window, double wd, double h)
{
    if (!window)
        return;
    window->setProperty("twWidth", wd);
    window->setProperty("twHeight", h);
    // The window's size is fixed from the twips, rounded like a control's. Its position is left
    // alone, and no left or top property is written.
    window->setFixedSize(static_cast<int>(std::lround(wd / perPixelX())),
                         static_cast<int>(std::lround(h / perPixelY())));
}

} // namespace StepTwips
