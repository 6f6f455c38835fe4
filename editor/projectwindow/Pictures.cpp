/*
 * Draws the project window's pictures with QPainter at run time, choosing a colour and a shape
 * from a text key. treeIcon paints 16-pixel icons and keeps each key's icon in a static cache.
 * listPicture paints 24-pixel pixmaps, only for the three script-state keys, and caches them
 * separately. toolIcon maps a tool name to a tree key and goes through treeIcon's cache.
 * frameButton and webBadge paint a new pixmap on every call.
 */
#include "editor/projectwindow/Pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {

namespace {

// An unknown key gets a neutral grey, so every key draws some picture.
QColor colourOf(const QString &key)
{
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("scriptok"), QColor(40, 160, 60)},
        {QStringLiteral("scriptko"), QColor(150, 150, 150)},
        {QStringLiteral("scripterror"), QColor(200, 40, 40)},
        {QStringLiteral("collezione"), QColor(220, 170, 50)},
        {QStringLiteral("panico"), QColor(220, 80, 30)},
        {QStringLiteral("tutti_gli_scenari"), QColor(70, 110, 190)},
        {QStringLiteral("abilita"), QColor(40, 160, 60)},
        {QStringLiteral("disabilita"), QColor(200, 40, 40)},
    };
    return colours.value(key, QColor(120, 120, 120));
}

// Paints one key at size by size pixels on a transparent background. The margin m is one eighth of
// the size: at 16 pixels m is 2, and r is a 12 by 12 square at (2, 2). The outline is the fill
// colour darkened by 150.
QPixmap draw(const QString &key, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colourOf(key);
    const qreal m = size / 8.0;
    const QRectF r(m, m, size - 2 * m, size - 2 * m);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    if (key == QLatin1String("collezione")) {
        QPainterPath folder;
        folder.moveTo(r.left(), r.top() + r.height() * 0.25);
        folder.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.25);
        folder.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.4);
        folder.lineTo(r.right(), r.top() + r.height() * 0.4);
        folder.lineTo(r.right(), r.bottom());
        folder.lineTo(r.left(), r.bottom());
        folder.closeSubpath();
        p.drawPath(folder);
    } else if (key == QLatin1String("panico")) {
        QPolygonF tri{QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
        p.drawPolygon(tri);
        // The white mark is size/10 wide, but never thinner than 1 pixel. At 16 pixels that is
        // 1.6.
        p.setPen(QPen(Qt::white, qMax(1.0, size / 10.0)));
        p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.35),
                   QPointF(r.center().x(), r.top() + r.height() * 0.7));
    } else if (key == QLatin1String("tutti_gli_scenari")) {
        // Three squares are drawn from the back (i = 2) to the front, each 0.7 of r and shifted by
        // 0.8 m. At 16 pixels the shift is 1.6 pixels per step.
        for (int i = 2; i >= 0; --i)
            p.drawRect(QRectF(r.left() + i * m * 0.8, r.top() + (2 - i) * m * 0.8, r.width() * 0.7,
                              r.height() * 0.7));
    } else if (key == QLatin1String("abilita") || key == QLatin1String("disabilita")) {
        p.drawRoundedRect(r, m, m);
        // The tick or bar stroke is size/8 wide and at least 1.5. At 16 pixels it is 2.
        p.setPen(QPen(Qt::white, qMax(1.5, size / 8.0)));
        if (key == QLatin1String("abilita")) {
            p.drawLine(QPointF(r.left() + r.width() * 0.25, r.center().y()),
                       QPointF(r.left() + r.width() * 0.45, r.bottom() - r.height() * 0.25));
            p.drawLine(QPointF(r.left() + r.width() * 0.45, r.bottom() - r.height() * 0.25),
                       QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.25));
        } else {
            p.drawLine(QPointF(r.left() + r.width() * 0.25, r.center().y()),
                       QPointF(r.right() - r.width() * 0.25, r.center().y()));
        }
    } else {
        // The scenario pictures: a sheet with a mark of its compile state.
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.8, r.height()));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The state dot's diameter is 0.55 of r's width. At 16 pixels that is 6.6 pixels, offset
        // from the centre by m to the left and m/2 upward.
        p.drawEllipse(QRectF(r.center().x() - m, r.center().y() - m / 2, r.width() * 0.55, r.width() * 0.55));
    }
    return pm;
}

} // namespace

QIcon treeIcon(const QString &key)
{
    // Function-local and static, so each distinct key is drawn once and kept for the life of the
    // program.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QIcon(draw(key, 16)));
    return *it;
}

QPixmap listPicture(const QString &key)
{
    // Only script states have a list picture. Any other key returns a null pixmap, so those rows
    // show no picture.
    if (key != QLatin1String("scriptok") && key != QLatin1String("scriptko") &&
        key != QLatin1String("scripterror"))
        return QPixmap();
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, draw(key, 24));
    return *it;
}

QIcon toolIcon(const QString &toolName)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("new"), QStringLiteral("scriptko")},
        {QStringLiteral("edit"), QStringLiteral("collezione")},
        {QStringLiteral("delete"), QStringLiteral("disabilita")},
        {QStringLiteral("compile"), QStringLiteral("scriptok")},
        {QStringLiteral("compileall"), QStringLiteral("tutti_gli_scenari")},
        {QStringLiteral("compileselect"), QStringLiteral("abilita")},
    };
    // A tool name missing from the map falls back to the "scriptko" picture.
    return treeIcon(map.value(toolName, QStringLiteral("scriptko")));
}

QPixmap frameButton(const QString &kind)
{
    // A 19 by 19 dark square with a white 2-pixel mark: "close" draws an X, and any other kind
    // draws a bar along the bottom.
    QPixmap pm(19, 19);
    pm.fill(QColor(96, 96, 96));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    if (kind == QLatin1String("close")) {
        p.drawLine(5, 5, 14, 14);
        p.drawLine(14, 5, 5, 14);
    } else {
        p.drawLine(5, 14, 14, 14);
    }
    return pm;
}

QPixmap webBadge()
{
    // A 120 by 26 rounded gold badge with the text drawn in bold Tahoma at 8 points, centred on
    // the whole pixmap.
    QPixmap pm(120, 26);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(240, 200, 90));
    p.setPen(QColor(120, 86, 10));
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 25), 6, 6);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPointSizeF(8);
    p.setFont(f);
    p.setPen(QColor(92, 66, 1));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("www"));
    return pm;
}

} // namespace Pictures
