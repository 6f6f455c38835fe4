#pragma once

#include <QByteArray>
#include <QImage>

// A GIF89a file of the image: colours reduced to a 6x6x6 cube, pixels with less than half
// opacity transparent, LZW-compressed. Qt can read GIF but not write it.
QByteArray gifOf(const QImage &image);
