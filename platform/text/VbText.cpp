/*
 * Trims only plain spaces from both ends, returning a view that shares the caller's text.
 */
#include "platform/text/VbText.h"

namespace VbText {

QStringView trim(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

} // namespace VbText
