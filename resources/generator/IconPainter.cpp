/*
 * Draws every icon and picture of the program with QPainter, from code rather than image files.
 * Small helpers each draw one recurring shape, such as a page, an arrow, a badge, a gear, a clock
 * or a person. Each helper sets its own pen and brush and leaves them changed for whatever is
 * drawn next. makeDrawings pairs each output file name with a lambda that combines these helpers
 * on a 16-unit canvas, and later shapes cover earlier ones. iconDrawings builds that list once and
 * returns a reference to it, while paintGearsFrame and paintSplash reuse the same palette and
 * helpers on canvases of their own size.
 */
#include "IconPainter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QtMath>

namespace {

// One palette for every icon so the set looks of a piece.
const QColor kOutline(40, 48, 60);
const QColor kPaper(250, 250, 246);
const QColor kBlue(52, 110, 190);
const QColor kLightBlue(150, 195, 240);
const QColor kGreen(46, 150, 70);
const QColor kRed(200, 40, 40);
const QColor kYellow(240, 196, 60);
const QColor kOrange(230, 130, 40);
const QColor kGrey(130, 138, 150);
const QColor kLightGrey(205, 210, 216);
const QColor kSteel(90, 110, 135);

// Round joins and caps keep thick strokes from ending in square corners or spiky joins at 16 px.
QPen pen(const QColor &c, double w = 1.0)
{
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// Sheet with its top-right corner cut off 3 units deep. The defaults give a 9 x 13 page from (3.5,
// 1.5) to (12.5, 14.5).
void page(QPainter &p, double x = 3.5, double y = 1.5, double w = 9, double h = 13)
{
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 3, y);
    path.lineTo(x + w, y + 3);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setPen(pen(kOutline));
    p.setBrush(kPaper);
    p.drawPath(path);
    // These two lines draw the fold crease of the cut corner over the page already filled.
    p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
    p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

void textLines(QPainter &p, double x, double y, double w, int n)
{
    p.setPen(pen(kGrey, 1.0));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x, y + i * 2), QPointF(x + w - (i % 2) * 2, y + i * 2));
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &c, double width = 2.0)
{
    p.setPen(pen(c, width));
    p.drawLine(from, to);
    // The line runs from the tip back to the tail, so its angle (degrees, counter-clockwise, y up)
    // is the direction the head's sides open toward.
    const QLineF line(to, from);
    const double a = qDegreesToRadians(line.angle());
    const double head = 3.2;
    // Head corners lie 3.2 units from the tip at ±0.6 rad from that back direction, and the y term
    // is negated because screen y grows downward. Example from (8,1) to (8,9): a = 90°, so the
    // corners are ≈ (6.2, 6.36) and (9.8, 6.36).
    const QPointF left = to + QPointF(std::cos(a + 0.6) * head, -std::sin(a + 0.6) * head);
    const QPointF right = to + QPointF(std::cos(a - 0.6) * head, -std::sin(a - 0.6) * head);
    p.setBrush(c);
    // A thin pen for the triangle keeps the head at its computed size instead of swelling it by
    // the shaft's width.
    p.setPen(pen(c, 1.0));
    p.drawPolygon(QPolygonF({to, left, right}));
}

// White rim separates the disc from the shape beneath. The default centre puts it in the
// lower-right corner of the 16-unit canvas.
void badge(QPainter &p, const QColor &fill, double cx = 11.5, double cy = 11.5, double r = 4.0)
{
    p.setPen(pen(Qt::white, 1.0));
    p.setBrush(fill);
    p.drawEllipse(QPointF(cx, cy), r, r);
}

void plusMark(QPainter &p, double cx, double cy, double r, const QColor &c, double w = 2.0)
{
    p.setPen(pen(c, w));
    p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
    p.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
}

void crossMark(QPainter &p, double cx, double cy, double r, const QColor &c, double w = 2.0)
{
    p.setPen(pen(c, w));
    p.drawLine(QPointF(cx - r, cy - r), QPointF(cx + r, cy + r));
    p.drawLine(QPointF(cx - r, cy + r), QPointF(cx + r, cy - r));
}

void checkMark(QPainter &p, double cx, double cy, double r, const QColor &c, double w = 2.0)
{
    p.setPen(pen(c, w));
    // No brush, because QPainter would otherwise fill this open two-segment path as if it were
    // closed.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(cx - r, cy);
    path.lineTo(cx - r * 0.3, cy + r * 0.7);
    path.lineTo(cx + r, cy - r * 0.7);
    p.drawPath(path);
}

// Blue body, paper shutter at the top, grey label at the bottom, and a dark slot line inside the
// shutter.
void floppy(QPainter &p)
{
    p.setPen(pen(kOutline));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 12, 12), 1.2, 1.2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 7, 4.5));
    p.setBrush(kLightGrey);
    p.drawRect(QRectF(4, 8.5, 7, 5));
    p.setPen(pen(kOutline, 1.0));
    p.drawLine(QPointF(9, 2.5), QPointF(9, 5));
}

// Builds the outline from teeth*4 points spaced evenly around the circle: two on radius r, then
// two on 0.72 r. With 8 teeth there are 32 points 11.25° apart, so each tooth spans 45°. angle
// turns every point, which animates the gear.
void gear(QPainter &p, QPointF c, double r, int teeth, double angle, const QColor &fill)
{
    QPainterPath path;
    const double inner = r * 0.72;
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double a = qDegreesToRadians(angle + i * 360.0 / steps);
        const double rr = (i % 4 < 2) ? r : inner;
        const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.32, r * 0.32);
    p.setPen(pen(kOutline, 0.8));
    p.setBrush(fill);
    // The centre hole is cut out of the path rather than painted, so the background shows through
    // it.
    p.drawPath(path.subtracted(hole));
}

void globe(QPainter &p, QPointF c, double r)
{
    p.setPen(pen(kOutline));
    p.setBrush(kLightBlue);
    p.drawEllipse(c, r, r);
    p.setPen(pen(kBlue, 0.9));
    p.setBrush(Qt::NoBrush);
    // Meridian ellipse half as wide as the globe, plus the equator and the polar axis.
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
}

void clockFace(QPainter &p, QPointF c, double r)
{
    p.setPen(pen(kOutline, 1.2));
    p.setBrush(kPaper);
    p.drawEllipse(c, r, r);
    p.setPen(pen(kOutline, 1.3));
    // Long hand straight up to 0.65 r; short hand to the right and slightly down.
    p.drawLine(c, c + QPointF(0, -r * 0.65));
    p.drawLine(c, c + QPointF(r * 0.5, r * 0.1));
}

void circularArrow(QPainter &p, QPointF c, double r, double startDeg, double spanDeg, const QColor &col)
{
    p.setPen(pen(col, 2.0));
    p.setBrush(Qt::NoBrush);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // drawArc takes angles in 1/16 degree, counter-clockwise from 3 o'clock. Fractional degrees
    // are truncated by the int conversion.
    p.drawArc(box, int(startDeg * 16), int(spanDeg * 16));
    const double endA = qDegreesToRadians(startDeg + spanDeg);
    // Arc end point on screen, with sin negated because y grows downward.
    const QPointF end = c + QPointF(std::cos(endA) * r, -std::sin(endA) * r);
    const double dir = spanDeg > 0 ? 1 : -1;
    // Derivative of the end point with respect to angle, flipped by dir so the head points the way
    // the arc runs. Example: start 90, span -270 gives end -180°, the left side, and tangent (0,
    // -1), pointing up.
    const QPointF tangent(-std::sin(endA) * dir, -std::cos(endA) * dir);
    const QPointF normal(std::cos(endA), -std::sin(endA));
    p.setPen(pen(col, 1.0));
    p.setBrush(col);
    // Triangle with its tip 3 units ahead of the arc end and a base 4.8 units wide across it.
    p.drawPolygon(QPolygonF({end + tangent * 3.0, end + normal * 2.4, end - normal * 2.4}));
}

void device(QPainter &p, QRectF r)
{
    p.setPen(pen(kOutline));
    p.setBrush(kLightGrey);
    p.drawRoundedRect(r, 1.0, 1.0);
    p.setPen(pen(kGreen, 1.4));
    // Green dot 2 units in from the right edge, at half height.
    p.drawPoint(QPointF(r.right() - 2, r.center().y()));
}

void person(QPainter &p, QPointF head, double scale, const QColor &body)
{
    p.setPen(pen(kOutline, 0.9));
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(head, 2.2 * scale, 2.2 * scale);
    p.setBrush(body);
    QPainterPath b;
    // Shoulders: two quadratic curves rise from the bottom corners to a point 2.8*scale below the
    // head centre, leaving a 0.6*scale gap under the head, whose radius is 2.2*scale.
    b.moveTo(head + QPointF(-4.5 * scale, 8 * scale));
    b.quadTo(head + QPointF(-4.5 * scale, 2.8 * scale), head + QPointF(0, 2.8 * scale));
    b.quadTo(head + QPointF(4.5 * scale, 2.8 * scale), head + QPointF(4.5 * scale, 8 * scale));
    b.closeSubpath();
    p.drawPath(b);
}

void padlock(QPainter &p, QPointF c)
{
    p.setPen(pen(kOutline, 1.2));
    p.setBrush(Qt::NoBrush);
    // Shackle: top half of a 4 x 5 ellipse. Its legs then run down into the yellow body drawn
    // after them.
    p.drawArc(QRectF(c.x() - 2, c.y() - 4.5, 4, 5), 0, 180 * 16);
    p.drawLine(QPointF(c.x() - 2, c.y() - 2), QPointF(c.x() - 2, c.y()));
    p.drawLine(QPointF(c.x() + 2, c.y() - 2), QPointF(c.x() + 2, c.y()));
    p.setPen(pen(kOutline, 0.8));
    p.setBrush(kYellow);
    p.drawRect(QRectF(c.x() - 3, c.y() - 0.5, 6, 4.5));
}

void flag(QPainter &p, double x, double y, const QColor &a, const QColor &b, const QColor &c)
{
    p.setPen(pen(kOutline, 1.0));
    p.drawLine(QPointF(x, y), QPointF(x, y + 11));
    // Bands are filled without a pen so no seams show between them. A single frame of 3 x 2.3 =
    // 6.9 units then outlines all three.
    p.setPen(Qt::NoPen);
    p.setBrush(a);
    p.drawRect(QRectF(x + 0.5, y, 2.3, 6));
    p.setBrush(b);
    p.drawRect(QRectF(x + 2.8, y, 2.3, 6));
    p.setBrush(c);
    p.drawRect(QRectF(x + 5.1, y, 2.3, 6));
    p.setPen(pen(kOutline, 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(x + 0.5, y, 6.9, 6));
}

// Icons are listed in the order of the add calls. Each name is the file written, and each lambda
// draws on the 16-unit canvas.
std::vector<IconDrawing> makeDrawings()
{
    std::vector<IconDrawing> v;
    auto add = [&v](const char *name, std::function<void(QPainter &)> f) {
        v.push_back({QString::fromLatin1(name), std::move(f)});
    };

    // Helpers leave their pen and brush set, so any lambda that draws directly after one sets its
    // own first. Shapes drawn later cover earlier ones, such as the badge over the page here.
    add("new.ico", [](QPainter &p) {
        page(p);
        textLines(p, 5.5, 7, 5, 3);
        badge(p, kYellow, 12, 12, 3.5);
        plusMark(p, 12, 12, 2, kOutline, 1.4);
    });
    add("open.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kOrange);
        p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(kYellow);
        // The front flap reaches x = 15, past the back folder, so the folder appears opened toward
        // the viewer.
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
    });
    add("save.ico", [](QPainter &p) { floppy(p); });
    add("saveas.ico", [](QPainter &p) {
        floppy(p);
        p.setPen(pen(kOutline, 0.8));
        p.setBrush(kYellow);
        // Pencil polygon drawn over the floppy's lower-right corner.
        p.drawPolygon(QPolygonF({{9, 14.5}, {9.5, 12}, {14.5, 7}, {16, 8.5}, {11, 13.5}}));
    });
    add("exit.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(QColor(160, 110, 70));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(8, 8.5), 0.8, 0.8);
        arrow(p, {8.5, 8}, {15, 8}, kRed);
    });
    add("download1.ico", [](QPainter &p) {
        device(p, QRectF(1.5, 10.5, 13, 4));
        arrow(p, {8, 1}, {8, 9}, kBlue, 2.4);
    });
    add("upload1.ico", [](QPainter &p) {
        device(p, QRectF(1.5, 10.5, 13, 4));
        arrow(p, {8, 9}, {8, 1}, kGreen, 2.4);
    });
    add("firmwareupd.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(QColor(60, 70, 80));
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.setPen(pen(kGrey, 1.0));
        // Pins at offsets 5.5, 8 and 10.5 on each of the four sides of the chip.
        for (int i = 0; i < 3; ++i) {
            const double o = 5.5 + i * 2.5;
            p.drawLine(QPointF(o, 1), QPointF(o, 3));
            p.drawLine(QPointF(o, 13), QPointF(o, 15));
            p.drawLine(QPointF(1, o), QPointF(3, o));
            p.drawLine(QPointF(13, o), QPointF(15, o));
        }
        circularArrow(p, {8, 8}, 2.6, 90, -270, kYellow);
    });
    add("document_into.ico", [](QPainter &p) {
        page(p, 5.5, 1.5, 9, 13);
        textLines(p, 7.5, 6, 5, 4);
        arrow(p, {0.5, 9}, {8, 9}, kBlue);
    });
    add("flags.ico", [](QPainter &p) {
        // Each flag's three vertical bands take the three colours given, from left to right.
        flag(p, 1.5, 1.5, kGreen, Qt::white, kRed);
        flag(p, 7.5, 4.5, kBlue, QColor(250, 220, 0), kRed);
    });
    add("enabled.ico", [](QPainter &p) {
        badge(p, kGreen, 8, 8, 7);
        checkMark(p, 8, 8, 3.6, Qt::white, 2.0);
    });
    add("Cancel.ico", [](QPainter &p) {
        badge(p, kRed, 8, 8, 7);
        crossMark(p, 8, 8, 3.0, Qt::white, 2.0);
    });
    add("home.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 7, 10, 7.5));
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF({{1, 8}, {8, 1.5}, {15, 8}}));
        p.setBrush(QColor(160, 110, 70));
        p.drawRect(QRectF(6.5, 10, 3, 4.5));
    });
    add("workstation_network.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kLightBlue);
        p.drawRoundedRect(QRectF(2, 1.5, 12, 8), 1, 1);
        p.setBrush(kGrey);
        p.drawRect(QRectF(6, 9.5, 4, 1.5));
        p.setPen(pen(kBlue, 1.3));
        p.drawLine(QPointF(8, 11), QPointF(8, 13.5));
        p.drawLine(QPointF(2, 13.5), QPointF(14, 13.5));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(2.5, 13.5), 1.2, 1.2);
        p.drawEllipse(QPointF(13.5, 13.5), 1.2, 1.2);
    });
    add("gears_view.ico", [](QPainter &p) {
        gear(p, {6, 6.5}, 5.2, 8, 0, kGrey);
        gear(p, {11.5, 11.5}, 3.8, 6, 15, kOrange);
    });
    add("shield_preferences.ico", [](QPainter &p) {
        QPainterPath s;
        s.moveTo(8, 1);
        s.lineTo(14, 3);
        s.cubicTo(14, 9, 11.5, 12.5, 8, 15);
        s.cubicTo(4.5, 12.5, 2, 9, 2, 3);
        s.closeSubpath();
        p.setPen(pen(kOutline));
        p.setBrush(kBlue);
        p.drawPath(s);
        checkMark(p, 8, 7.5, 3, Qt::white, 1.8);
    });
    add("PCI-card_network.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kGreen);
        p.drawRect(QRectF(1.5, 3.5, 13, 7));
        p.setBrush(QColor(60, 70, 80));
        p.drawRect(QRectF(3.5, 5, 4, 4));
        p.setBrush(kYellow);
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(3 + i * 2.2, 10.5, 1.2, 2.5));
        p.setBrush(kLightGrey);
        p.drawRect(QRectF(10, 5, 3.5, 3));
    });
    add("restore.ico", [](QPainter &p) { circularArrow(p, {8, 8}, 5.5, 30, 280, kBlue); });
    add("timezone.ico", [](QPainter &p) {
        globe(p, {7, 7}, 6);
        clockFace(p, {11.5, 11.5}, 3.8);
    });
    add("clock_master.ico", [](QPainter &p) {
        clockFace(p, {7, 8}, 6);
        badge(p, kYellow, 12.5, 3.5, 3);
        p.setPen(pen(kOutline, 1.2));
        p.drawLine(QPointF(12.5, 2), QPointF(12.5, 5));
    });
    add("clock_slave.ico", [](QPainter &p) {
        clockFace(p, {7, 8}, 6);
        arrow(p, {15.5, 2}, {11.5, 5.5}, kBlue, 1.6);
    });
    add("clock_refresh.ico", [](QPainter &p) {
        clockFace(p, {7, 7}, 5.5);
        circularArrow(p, {11.5, 11.5}, 3, 180, -270, kGreen);
    });
    add("update.ico", [](QPainter &p) {
        // Two 150° clockwise arcs whose starts, 200° and 20°, lie opposite each other, giving two
        // chasing arrows.
        circularArrow(p, {8, 8}, 5.5, 200, -150, kGreen);
        circularArrow(p, {8, 8}, 5.5, 20, -150, kGreen);
    });
    add("id_card.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(0.5, 3, 15, 10), 1.2, 1.2);
        person(p, {4.5, 6.5}, 0.7, kBlue);
        textLines(p, 8.5, 6.5, 5, 3);
    });
    add("worker.ico", [](QPainter &p) {
        person(p, {8, 6}, 1.05, kBlue);
        p.setPen(pen(kOutline, 0.8));
        p.setBrush(kYellow);
        p.drawChord(QRectF(5, 2, 6, 5), 0, 180 * 16);
        p.drawRect(QRectF(4.2, 4.2, 7.6, 0.9));
    });
    add("trafficlight_green.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(QColor(50, 55, 60));
        p.drawRoundedRect(QRectF(4.5, 0.5, 7, 15), 2, 2);
        p.setBrush(QColor(90, 40, 40));
        p.drawEllipse(QPointF(8, 3.5), 1.8, 1.8);
        p.setBrush(QColor(100, 90, 40));
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
        p.setBrush(QColor(60, 230, 90));
        p.drawEllipse(QPointF(8, 12.5), 1.9, 1.9);
    });
    add("range.ico", [](QPainter &p) {
        p.setPen(pen(kOutline, 1.4));
        p.drawLine(QPointF(2, 3), QPointF(2, 13));
        p.drawLine(QPointF(14, 3), QPointF(14, 13));
        // Both arrows start at the centre and point out toward the two bars.
        arrow(p, {8, 8}, {3.5, 8}, kBlue, 1.6);
        arrow(p, {8, 8}, {12.5, 8}, kBlue, 1.6);
    });
    add("forbidden.ico", [](QPainter &p) {
        p.setPen(pen(kRed, 2.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 6, 6);
        // The slash uses the same red pen as the ring, running from lower-left to upper-right.
        p.drawLine(QPointF(3.8, 12.2), QPointF(12.2, 3.8));
    });
    add("earth_lock.ico", [](QPainter &p) {
        globe(p, {6.5, 6.5}, 5.8);
        padlock(p, {11.5, 11});
    });
    add("text_tree_base.ico", [](QPainter &p) {
        p.setPen(pen(kGrey, 1.0));
        p.drawLine(QPointF(3, 4), QPointF(3, 13));
        p.drawLine(QPointF(3, 8.5), QPointF(6, 8.5));
        p.drawLine(QPointF(3, 13), QPointF(6, 13));
        p.setPen(pen(kOutline));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1, 1, 4, 3));
        p.setBrush(kYellow);
        p.drawRect(QRectF(6, 7, 3, 3));
        p.drawRect(QRectF(6, 11.5, 3, 3));
        p.setPen(pen(kGrey, 1.0));
        p.drawLine(QPointF(10.5, 8.5), QPointF(15, 8.5));
        p.drawLine(QPointF(10.5, 13), QPointF(15, 13));
        p.drawLine(QPointF(6.5, 2.5), QPointF(13, 2.5));
    });
    add("interfacciaw230.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kLightGrey);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(kGreen);
        for (int i = 0; i < 4; ++i) {
            p.drawRect(QRectF(3.5 + i * 2.5, 0.5, 1.5, 2));
            p.drawRect(QRectF(3.5 + i * 2.5, 13.5, 1.5, 2));
        }
        p.setBrush(kBlue);
        p.drawRect(QRectF(5, 6, 6, 4));
    });
    add("dimmer1.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(6, 5.5), 4.5, 4.5);
        p.setBrush(kGrey);
        p.drawRect(QRectF(4, 10, 4, 3));
        p.setPen(pen(kOutline, 1.2));
        p.drawLine(QPointF(13, 2), QPointF(13, 14));
        p.setBrush(kBlue);
        p.drawRect(QRectF(11.3, 7.5, 3.4, 2.2));
    });
    add("attuatore.ico", [](QPainter &p) {
        p.setPen(pen(kOutline));
        p.setBrush(kLightGrey);
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1, 1);
        p.setPen(pen(kOutline, 1.3));
        p.drawLine(QPointF(4, 10), QPointF(7, 10));
        p.drawLine(QPointF(7, 10), QPointF(11, 6.5));
        p.drawLine(QPointF(11, 10), QPointF(12.5, 10));
        p.setPen(pen(kRed, 1.0));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(4, 5.5), 1.1, 1.1);
    });
    add("delete.ico", [](QPainter &p) { crossMark(p, 8, 8, 5, kRed, 3.0); });
    add("add.ico", [](QPainter &p) { plusMark(p, 8, 8, 6, kGreen, 3.2); });
    add("add1.ico", [](QPainter &p) {
        badge(p, kGreen, 8, 8, 7);
        plusMark(p, 8, 8, 4, Qt::white, 2.2);
    });
    add("add_wizard1.ico", [](QPainter &p) {
        p.setPen(pen(kOutline, 2.0));
        p.drawLine(QPointF(2, 14), QPointF(9, 7));
        p.setPen(pen(kYellow, 1.2));
        p.drawLine(QPointF(10, 2), QPointF(10, 5));
        p.drawLine(QPointF(8.5, 3.5), QPointF(11.5, 3.5));
        p.drawLine(QPointF(14, 5), QPointF(14, 7));
        p.drawLine(QPointF(13, 6), QPointF(15, 6));
        badge(p, kGreen, 12, 12, 3.6);
        plusMark(p, 12, 12, 2, Qt::white, 1.5);
    });
    add("gear_delete.ico", [](QPainter &p) {
        gear(p, {7, 7}, 6, 8, 0, kGrey);
        badge(p, kRed, 12, 12, 3.6);
        crossMark(p, 12, 12, 1.6, Qt::white, 1.4);
    });
    return v;
}

} // namespace

// The list is built on the first call only; later calls return the same vector, which lives until
// the program ends.
const std::vector<IconDrawing> &iconDrawings()
{
    static const std::vector<IconDrawing> drawings = makeDrawings();
    return drawings;
}

void paintGearsFrame(QPainter &p, double angleDegrees)
{
    // 32-unit canvas.
    gear(p, {13, 13}, 10.5, 10, angleDegrees, kSteel);
    // The 7-tooth gear turns the opposite way at 10/7 the speed of the 10-tooth gear, offset by
    // 12°. When the first gear turns 36°, one of its teeth, the second turns -51.43°, one of its
    // own teeth, so the picture repeats.
    gear(p, {24.5, 23.5}, 7, 7, -angleDegrees * 10.0 / 7.0 + 12, kGrey);
}

void paintSplash(QPainter &p, int width, int height)
{
    // Sizes and positions are fractions of width and height. At 400 x 150, the bus lies at y = 93
    // and the controller is 88 x 63 at (32, 18).
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(36, 70, 120));
    sky.setColorAt(1, QColor(80, 130, 190));
    p.fillRect(QRectF(0, 0, width, height), sky);

    // A bus line with the controller and a few devices hanging on it.
    const double busY = height * 0.62;
    p.setPen(pen(QColor(230, 235, 245), 3.0));
    p.drawLine(QPointF(width * 0.05, busY), QPointF(width * 0.95, busY));
    const double ctrlW = width * 0.22;
    const double ctrlH = height * 0.42;
    const QRectF ctrl(width * 0.08, busY - ctrlH - height * 0.08, ctrlW, ctrlH);
    p.setPen(pen(kOutline, 2.0));
    p.setBrush(kLightGrey);
    p.drawRoundedRect(ctrl, 6, 6);
    p.setBrush(QColor(60, 70, 80));
    // Dark screen inset 12% from the sides, 15% from the top and 50% from the bottom of the
    // controller.
    p.drawRect(ctrl.adjusted(ctrlW * 0.12, ctrlH * 0.15, -ctrlW * 0.12, -ctrlH * 0.5));
    p.setBrush(QColor(60, 230, 90));
    p.drawEllipse(QPointF(ctrl.left() + ctrlW * 0.2, ctrl.bottom() - ctrlH * 0.2), 4, 4);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(ctrl.left() + ctrlW * 0.4, ctrl.bottom() - ctrlH * 0.2), 4, 4);
    p.setPen(pen(QColor(230, 235, 245), 3.0));
    p.drawLine(QPointF(ctrl.center().x(), ctrl.bottom()), QPointF(ctrl.center().x(), busY));

    const QColor devices[] = {kYellow, kOrange, kGreen, kLightBlue};
    for (int i = 0; i < 4; ++i) {
        // Devices hang at x = 180, 232, 284 and 336 at 400 px width. Their boxes are 21 px squares
        // (0.14 of 150) whose tops lie 18 px below the bus.
        const double x = width * (0.45 + i * 0.13);
        p.setPen(pen(QColor(230, 235, 245), 2.0));
        p.drawLine(QPointF(x, busY), QPointF(x, busY + height * 0.12));
        p.setPen(pen(kOutline, 1.5));
        p.setBrush(devices[i]);
        p.drawRoundedRect(QRectF(x - height * 0.07, busY + height * 0.12, height * 0.14, height * 0.14), 3,
                          3);
    }
    // Large pale gear at (320, 37.5) with radius 24 at 400 x 150.
    gear(p, {width * 0.8, height * 0.25}, height * 0.16, 10, 8, QColor(200, 210, 225));
}
