#pragma once

#include <QPainter>
#include <QString>
#include <functional>
#include <vector>

// The program's own small pictures. Each icon is drawn on a 16 x 16 unit canvas so one
// drawing serves every pixel size; shapes are bold and few so they stay legible at 16 px.
struct IconDrawing
{
    QString fileName;
    std::function<void(QPainter &)> paint;
};

const std::vector<IconDrawing> &iconDrawings();

// One frame of the rotating gears of the wait window, on a 32 x 32 unit canvas.
void paintGearsFrame(QPainter &p, double angleDegrees);

// The picture of the start form.
void paintSplash(QPainter &p, int width, int height);
