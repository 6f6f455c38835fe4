// The window's own pictures: frames of the palettes and areas, scroll arrows, the bin, the
// caption band with its close button, and the logo. Drawn here rather than loaded, so that the
// window looks the same wherever the catalogue pictures are.
#include "editor/scenariowindow/frmMain.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The way the white triangle of a scroll arrow points.
enum class Dir { Left, Right, Up, Down };

QPixmap arrowPicture(QSize size, Dir dir)
{
    // The transparent fill leaves only the rounded box and the triangle visible.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 90), 1));
    p.setBrush(QColor(70, 110, 160));
    // The half-pixel offset and the width minus one keep the 1-pixel border inside the pixmap and
    // sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);
    const double w = size.width(), h = size.height();
    QPolygonF tri;
    // The points are fractions of the size. For a 20 by 20 Left arrow they are (14,5), (6,10) and
    // (14,15).
    switch (dir) {
    case Dir::Left:
        tri << QPointF(w * 0.7, h * 0.25) << QPointF(w * 0.3, h * 0.5) << QPointF(w * 0.7, h * 0.75);
        break;
    case Dir::Right:
        tri << QPointF(w * 0.3, h * 0.25) << QPointF(w * 0.7, h * 0.5) << QPointF(w * 0.3, h * 0.75);
        break;
    case Dir::Up:
        tri << QPointF(w * 0.25, h * 0.7) << QPointF(w * 0.5, h * 0.3) << QPointF(w * 0.75, h * 0.7);
        break;
    case Dir::Down:
        tri << QPointF(w * 0.25, h * 0.3) << QPointF(w * 0.5, h * 0.7) << QPointF(w * 0.75, h * 0.3);
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
    return pm;
}

// Everything is drawn at fixed offsets from the centre. At 101 by 98, cx is 50.5 and top about
// 29.4, so the body reaches about 79.4, inside the height.
QPixmap binPicture(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = size.width() / 2.0, top = size.height() * 0.3;
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.setBrush(QColor(190, 190, 190));
    QPainterPath body;
    body.moveTo(cx - 16, top + 6);
    body.lineTo(cx - 12, top + 50);
    body.lineTo(cx + 12, top + 50);
    body.lineTo(cx + 16, top + 6);
    body.closeSubpath();
    p.drawPath(body);
    // The first rectangle is the lid across the top; the second is the small handle above it.
    p.drawRect(QRectF(cx - 19, top, 38, 5));
    p.drawRect(QRectF(cx - 5, top - 4, 10, 4));
    // Three ribs at -7, 0 and +7 from the centre narrow to -6, 0 and +6 at the bottom, following
    // the taper of the body.
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(cx + i * 7, top + 12), QPointF(cx + i * 6, top + 44));
    return pm;
}

// Fill and border are CSS colour names, passed into one style sheet with rounded corners.
void frameStyle(FormControl *c, const char *fill, const char *border)
{
    c->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;")
                         .arg(QLatin1String(fill), QLatin1String(border)));
}

void captionStyle(FormControl *c)
{
    // The caption font as it is: a bold face would not fit the narrowest boxes.
    c->setStyleSheet(QStringLiteral("color: #1f3350; background: transparent;"));
}
} // namespace

void frmMain::drawChrome()
{
    // The same colour is set through both the style sheet and the palette, and the background is
    // filled automatically.
    setStyleSheet(QStringLiteral("frmMain { background: #c9d3de; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xc9, 0xd3, 0xde));
    setPalette(pal);
    frameStyle(imgFraFam, "#eef2f7", "#7d8fa6");
    frameStyle(imgfraOBJ, "#eef2f7", "#7d8fa6");
    frameStyle(imgfraOPE, "#eef2f7", "#7d8fa6");
    frameStyle(imgfraCestino, "#eef2f7", "#7d8fa6");
    frameStyle(imgfraEvent, "#e9f5e9", "#6f9a6f");
    frameStyle(imgfraEventSTOP, "#f7ecec", "#a07070");
    frameStyle(imgfraIF, "#fdf6e3", "#a89060");
    frameStyle(imgfraNOTIF, "#fdf6e3", "#a89060");
    frameStyle(imgfraACT, "#e8f0fb", "#6c86ad");
    frameStyle(imgfraACTELSE, "#e8f0fb", "#6c86ad");
    // Label11 and Label12 below get the same sheet, set directly.
    for (FormControl *c : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10})
        captionStyle(c);
    for (FormControl *c : {Label11, Label12})
        c->setStyleSheet(QStringLiteral("color: #1f3350; background: transparent;"));

    // The bin's picture lies on its frame; the bin itself stays hidden.
    imgfraCestino->setAlignment(Qt::AlignCenter);
    // One pixmap is shared by the frame, which shows it, and by the hidden bin.
    const QPixmap bin = binPicture(QSize(101, 98));
    imgfraCestino->setPixmap(bin);
    imgCestino->setPixmap(bin);

    const std::pair<FormControl *, Dir> arrows[] = {
        {imgLeftFAM, Dir::Left},        {imgRightFAM, Dir::Right},   {imgLeftObj, Dir::Left},
        {imgRightObj, Dir::Right},      {imgUpOpe, Dir::Up},         {imgDWNOpe, Dir::Down},
        {imgUpTrigger, Dir::Up},        {imgDWNTrigger, Dir::Down},  {imgUpTriggerSTOP, Dir::Up},
        {imgDWNTriggerSTOP, Dir::Down}, {imgUpCondOK, Dir::Up},      {imgDWNCondOK, Dir::Down},
        {imgUpCondKO, Dir::Up},         {imgDWNCondKO, Dir::Down},   {imgLeftACT, Dir::Left},
        {imgRightACT, Dir::Right},      {imgLeftACTELSE, Dir::Left}, {imgRightACTELSE, Dir::Right}};
    // Each scroll control gets a 20 by 20 arrow, scaled to the control's own size.
    for (const auto &[c, dir] : arrows) {
        c->setScaledContents(true);
        c->setPixmap(arrowPicture(QSize(20, 20), dir));
    }

    // Caption band, close button, logo.
    imgCaption->setStyleSheet(QStringLiteral("background: #23395b;"));
    lblCaption->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    lblDescriScript->setStyleSheet(QStringLiteral("color: #dfe8f5; background: transparent;"));
    // The close button is a multiplication sign drawn as text, not a picture.
    imgEnd->setText(QStringLiteral("\u00d7"));
    imgEnd->setAlignment(Qt::AlignCenter);
    imgEnd->setStyleSheet(
        QStringLiteral("color: white; background: #a33a3a; border-radius: 3px; font-weight: bold;"));
    Picture1->setText(QStringLiteral("KV510"));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setStyleSheet(QStringLiteral("color: #ffd479; font-weight: bold; background: transparent;"));
    // The pointing cursor shows the logo can be clicked; eventFilter opens the browser on its
    // release.
    Picture1->setCursor(Qt::PointingHandCursor);
}
