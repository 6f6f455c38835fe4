#include "editor/stepdialogs/StepLook.h"

#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

// The font files are compiled into this library.
static void registerCaptionFonts()
{
    // The static initializer runs the lambda once, on the first captionFont call, so the fonts are
    // registered a single time however many captions are built.
    static const bool done = [] {
        // Resources compiled into a library must be initialised by name before their paths
        // resolve.
        Q_INIT_RESOURCE(captionfonts);
        for (const char *file : {":/kv/stepdialogs/fonts/DejaVuSansCondensed.ttf",
                                 ":/kv/stepdialogs/fonts/DejaVuSansCondensed-Bold.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return true;
    }();
    (void)done;
}

namespace StepLook {

QFont captionFont(bool bold)
{
    registerCaptionFonts();
    // This family only resolves to the shipped face because the registration above has run first.
    QFont f(kCaptionFamily);
    f.setPixelSize(kCaptionPixels);
    f.setBold(bold);
    return f;
}

QColor dialogBack()
{
    return QColor(0x3a, 0x46, 0x54);
}

QLabel *framePicture(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dfe7ef, "
                                    "stop:1 #b7c6d6); border: 1px solid #25303b; border-radius: 4px;"));
    return l;
}

QLabel *rowPicture(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5d7389, "
                                    "stop:1 #40546a); border-radius: 6px;"));
    return l;
}

void styleCaption(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

void styleRowCaption(QLabel *label)
{
    label->setFont(captionFont(true));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

void styleValue(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    // Scales the label's current size, so a 10 pt font becomes 12 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: black; background: #f4f6f8; border-radius: 3px;"));
}

void setBack(QWidget *w, const QColor &colour)
{
    // The colour is also stored as a property because back() cannot read it out of a style sheet
    // string.
    w->setProperty("backColour", colour);
    w->setStyleSheet(QStringLiteral("background: %1; color: black;").arg(colour.name()));
}

QColor back(const QWidget *w)
{
    // For a widget that never went through setBack, the property is empty and this gives an
    // invalid QColor.
    return w->property("backColour").value<QColor>();
}

} // namespace StepLook
