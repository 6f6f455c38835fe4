/*
 * Renders characters and names for messages: each code point is judged by its Unicode category and
 * written as itself, with a surrogate pair where needed, or as its U+XXXX code when it would break
 * a line or not be seen.
 */
#include "editor/host/ShownText.h"

#include "platform/text/Ansi.h"

#include <QList>

namespace ShownText {

namespace {

bool breaksOrVanishes(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool unseen(char32_t c)
{
    // U+0020 is the only space separator shown as itself; others such as U+00A0 look like a blank,
    // so they are named by code.
    return breaksOrVanishes(c) || (QChar::category(c) == QChar::Separator_Space && c != U' ');
}

QString code(char32_t c)
{
    // Padded to at least four upper-case hex digits: U+00A0, U+FEFF, U+1F600.
    return QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString codePoint(char32_t c)
{
    // QString::fromUcs4 reads its input as UTF-32 and drops a leading U+FEFF as a byte order
    // mark: the character would vanish.
    if (QChar::requiresSurrogates(c))
    {
        const QChar pair[2] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
        return QString(pair, 2);
    }
    return QString(QChar(char16_t(c)));
}

QString character(char32_t c)
{
    if (unseen(c))
        return code(c);
    return QLatin1Char('"') + codePoint(c) + QLatin1Char('"');
}

QString name(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        out += breaksOrVanishes(c) ? QLatin1Char('[') + code(c) + QLatin1Char(']') : codePoint(c);
    return out;
}

std::optional<char32_t> firstOutsideCp1252(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        if (!Ansi::fitsCp1252(codePoint(c)))
            return c;
    return std::nullopt;
}

} // namespace ShownText
