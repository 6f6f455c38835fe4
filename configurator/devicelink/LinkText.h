#pragma once

#include <QString>

class IStatusDisplay;

// Small helpers shared by the serial procedures.
namespace LinkText {

// Shows a text in the status display when there is one.
void show(IStatusDisplay *status, const QString &text);

// The text of an id with its default (the language library's when bound).
QString text(int id, const char *defaultText);

} // namespace LinkText
