/*
 * Converts between the raw bytes of an XML file and QString text. On reading, decode looks for a
 * byte-order mark first. Without one, it takes the declaration's label from declaredLabel, maps it
 * with fromLabel and decodes strictly, returning nothing on an unknown label or an invalid
 * sequence. On writing, encode first turns every code point the target cannot hold into a decimal
 * character reference, then converts the result with the matching Qt encoder or Ansi helper.
 * UTF-16 output always starts with a byte-order mark.
 */
#include "platform/xml/XmlCodec.h"

#include "platform/text/Ansi.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace XmlCodec {

Encoding fromLabel(const QString &label)
{
    // Labels compare without case after trimming. An empty label, which is what a file without a
    // declaration or without an encoding gives, means UTF-8.
    const QString l = label.trimmed().toLower();
    if (l.isEmpty() || l == "utf-8" || l == "utf8")
        return Encoding::Utf8;
    if (l == "iso-8859-1" || l == "iso8859-1" || l == "iso_8859-1" || l == "latin1" || l == "latin-1" ||
        l == "l1")
        return Encoding::Latin1;
    if (l == "us-ascii" || l == "ascii")
        return Encoding::Ascii;
    if (l == "windows-1252" || l == "cp1252")
        return Encoding::Cp1252;
    // A plain "utf-16" label is taken as little-endian.
    if (l == "utf-16" || l == "utf-16le")
        return Encoding::Utf16Le;
    if (l == "utf-16be")
        return Encoding::Utf16Be;
    // Any other label, such as "EBCDIC", is Unknown, and decode refuses it.
    return Encoding::Unknown;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only ASCII letters, digits and . _ : - make a name, so any other byte where a name should be
// makes declaredLabel give up.
bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == ':' || c == '-';
}

} // namespace

QString declaredLabel(const QByteArray &bytes)
{
    // Only a real declaration counts: "<?xml" and white space at the very start, then the
    // pseudo-attributes one by one, as the parser reads them ("zencoding" is not "encoding").
    if (!bytes.startsWith("<?xml") || bytes.size() < 6 || !isSpace(bytes[5]))
        return {};
    // The declaration ends at the first "?>". Every scan below stays before it, so a value whose
    // closing quote lies beyond it is refused.
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    // Index 5 is the white space checked above.
    qsizetype i = 5;
    for (;;) {
        while (i < end && isSpace(bytes[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < end && isNameChar(bytes[i]))
            ++i;
        // An empty name, such as a quote or '?' where a name should start, ends the search with no
        // label.
        if (i == nameStart)
            return {};
        const QByteArray name = bytes.mid(nameStart, i - nameStart);
        while (i < end && isSpace(bytes[i]))
            ++i;
        if (i >= end || bytes[i] != '=')
            return {};
        ++i;
        while (i < end && isSpace(bytes[i]))
            ++i;
        if (i >= end || (bytes[i] != '"' && bytes[i] != '\''))
            return {};
        const char quote = bytes[i++];
        // The value runs to the next quote of the same kind, so 'a"b' keeps its double quote.
        const qsizetype close = bytes.indexOf(quote, i);
        if (close < 0 || close > end)
            return {};
        // The first pseudo-attribute named exactly "encoding" wins. For version="1.0"
        // encoding="ISO-8859-1", the loop skips version's value and returns ISO-8859-1.
        if (name == "encoding")
            return QString::fromLatin1(bytes.mid(i, close - i));
        i = close + 1;
    }
}

namespace {

// A byte-order mark at the start of the file was taken off already: what follows is text.
std::optional<QString> strictDecode(QStringConverter::Encoding enc, QByteArrayView bytes)
{
    // ConvertInitialBom keeps a leading U+FEFF as a character. The real mark was already sliced
    // off, so anything left is content.
    QStringDecoder decoder(enc,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    // One invalid sequence fails the whole decode instead of giving replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString fromUtf8(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

std::optional<QString> decode(const QByteArray &bytes)
{
    // A mark overrides any declaration: three bytes for UTF-8 and two for UTF-16, cut off before
    // decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return strictDecode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return strictDecode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return strictDecode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    // No declaration gives an empty label, which maps to UTF-8.
    switch (fromLabel(declaredLabel(bytes))) {
    case Encoding::Utf8:
        return strictDecode(QStringConverter::Utf8, bytes);
    case Encoding::Latin1:
        // Every byte is a Latin-1 character, so this branch cannot fail.
        return QString::fromLatin1(bytes);
    case Encoding::Ascii:
        // Each byte is checked, and any byte above 0x7F refuses the whole file.
        for (const char b : bytes)
            if (static_cast<unsigned char>(b) > 0x7F)
                return std::nullopt;
        return QString::fromLatin1(bytes);
    case Encoding::Cp1252:
        return Ansi::fromCp1252(bytes);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
    case Encoding::Unknown:
        // UTF-16 without a byte-order mark cannot start with an ASCII declaration.
        break;
    }
    return std::nullopt;
}

namespace {

bool fits(char32_t c, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Latin1:
        return c <= 0xFF;
    case Encoding::Ascii:
        return c <= 0x7F;
    case Encoding::Cp1252:
        // A code point above U+FFFF is never in Windows-1252. Smaller ones are tested one at a
        // time by the Ansi helper.
        return c <= 0xFFFF && Ansi::fitsCp1252(QString(QChar(char16_t(c))));
    default:
        return true;
    }
}

} // namespace

QByteArray encode(const QString &text, Encoding encoding)
{
    QString fitted;
    fitted.reserve(text.size());
    // The loop works on whole code points, so a surrogate pair becomes one reference: U+1F600 in
    // Latin-1 gives "&#128512;".
    for (char32_t c : text.toUcs4()) {
        // The reference is decimal: U+20AC in Latin-1 becomes "&#8364;".
        if (!fits(c, encoding))
            fitted.append(QStringLiteral("&#%1;").arg(quint32(c)));
        else if (QChar::requiresSurrogates(c))
            fitted.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            fitted.append(QChar(char16_t(c))); // also U+FEFF, which a one-character conversion drops
    }
    switch (encoding) {
    case Encoding::Latin1:
    case Encoding::Ascii:
        // Every remaining character fits in one byte, so toLatin1 loses nothing. For Ascii, all of
        // them are at most 0x7F.
        return fitted.toLatin1();
    case Encoding::Cp1252:
        return Ansi::toCp1252(fitted);
    case Encoding::Utf16Le: {
        // WriteBom puts the mark first, and decode needs it to read UTF-16 back.
        QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return enc(fitted);
    }
    case Encoding::Utf16Be: {
        QStringEncoder enc(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return enc(fitted);
    }
    case Encoding::Utf8:
    case Encoding::Unknown:
        break;
    }
    // Utf8 and Unknown both end here and are written as UTF-8.
    return fitted.toUtf8();
}

} // namespace XmlCodec
