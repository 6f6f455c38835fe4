#include "platform/xml/XmlCodec.h"

#include "platform/text/Ansi.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace XmlCodec {

Encoding fromLabel(const QString &label)
{
    const QString l = label.trimmed().toLower();
    if (l.isEmpty() || l == "utf-8" || l == "utf8")
        return Encoding::Utf8;
    if (l == "iso-8859-1" || l == "iso8859-1" || l == "iso_8859-1" || l == "latin1" || l == "latin-1" ||
        l == "l1" || l == "us-ascii" || l == "ascii")
        return Encoding::Latin1;
    if (l == "windows-1252" || l == "cp1252")
        return Encoding::Cp1252;
    if (l == "utf-16" || l == "utf-16le")
        return Encoding::Utf16Le;
    if (l == "utf-16be")
        return Encoding::Utf16Be;
    return Encoding::Unknown;
}

QString declaredLabel(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression re(R"(encoding\s*=\s*["']([A-Za-z0-9._:-]*)["'])");
    const auto m = re.match(QString::fromLatin1(bytes.left(end)));
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {

std::optional<QString> strictDecode(QStringConverter::Encoding enc, QByteArrayView bytes)
{
    QStringDecoder decoder(enc, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return strictDecode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return strictDecode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return strictDecode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    switch (fromLabel(declaredLabel(bytes))) {
    case Encoding::Utf8:
        return strictDecode(QStringConverter::Utf8, bytes);
    case Encoding::Latin1:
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
    case Encoding::Cp1252:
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
    for (char32_t c : text.toUcs4()) {
        if (fits(c, encoding))
            fitted.append(QString::fromUcs4(&c, 1));
        else
            fitted.append(QStringLiteral("&#%1;").arg(quint32(c)));
    }
    switch (encoding) {
    case Encoding::Latin1:
        return fitted.toLatin1();
    case Encoding::Cp1252:
        return Ansi::toCp1252(fitted);
    case Encoding::Utf16Le: {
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
    return fitted.toUtf8();
}

} // namespace XmlCodec
