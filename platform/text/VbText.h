#pragma once

#include <QStringView>

// Text handling as the old programs did it.
namespace VbText {

// Trim: the text without leading and trailing spaces; any other blank (a TAB, a line end) stays
// part of the text.
QStringView trim(QStringView text);

} // namespace VbText
