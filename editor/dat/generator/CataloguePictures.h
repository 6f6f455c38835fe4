#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class DbConnection;

// The catalogue's pictures: every file name the catalogue rows name (families with their
// selected variant, objects, operators, WHAT and time-window resources), plus the
// missing-picture image "noimg.gif", the placeholder "dummy.gif" and the sign of two conditions
// that no operator joins yet, "NoOpe.gif".
QStringList cataloguePictureNames(const DbConnection &db);

// Our own drawing for a picture name: a rounded tile in a colour of its own with a short sign;
// a family's selected picture ("...p.gif") has a highlighted frame.
QImage drawCataloguePicture(const QString &fileName);
