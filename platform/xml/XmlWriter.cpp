#include "platform/xml/XmlWriter.h"

#include "platform/text/VbText.h"

namespace XmlWriter {

namespace {

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Escapes a value. Characters XML 1.0 cannot carry at all (C0 controls other than TAB, CR, LF)
// are left out: no parser would read them back.
void appendEscaped(QString &out, const char *utf8, bool keepTabs, bool inAttribute)
{
    const QString value = QString::fromUtf8(utf8);
    for (char32_t c : value.toUcs4()) {
        if (!isXmlChar(c))
            continue;
        switch (c) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += inAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\t':
            out += keepTabs ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case '\n':
            out += inAttribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\r':
            out += inAttribute ? QLatin1String("&#13;") : QLatin1String("\r");
            break;
        default:
            out += QString::fromUcs4(&c, 1);
        }
    }
}

bool isWhiteSpace(const char *s)
{
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n')
            return false;
    return true;
}

bool hasElementChild(const pugi::xml_node &node)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return true;
    return false;
}

// White space between elements is layout; any other text is a value.
bool isValueText(const pugi::xml_node &text)
{
    return !isWhiteSpace(text.value()) || !hasElementChild(text.parent());
}

void appendAttributes(QString &out, const pugi::xml_node &node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += QLatin1Char(' ');
        out += QString::fromUtf8(a.name());
        out += QLatin1String("=\"");
        appendEscaped(out, a.value(), true, true);
        out += QLatin1Char('"');
    }
}

void appendNode(QString &out, const pugi::xml_node &node)
{
    switch (node.type()) {
    case pugi::node_element: {
        const QString name = QString::fromUtf8(node.name());
        out += QLatin1Char('<') + name;
        appendAttributes(out, node);
        if (!node.first_child()) {
            out += QLatin1String("/>");
            return;
        }
        out += QLatin1Char('>');
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            appendNode(out, c);
        out += QLatin1String("</") + name + QLatin1Char('>');
        return;
    }
    case pugi::node_pcdata:
        appendEscaped(out, node.value(), isValueText(node), false);
        return;
    case pugi::node_cdata: {
        const QString v = QString::fromUtf8(node.value());
        // A TAB inside CDATA cannot be protected by a reference: write such a section as text.
        if (v.contains(QLatin1Char('\t')) || v.contains(QLatin1String("]]>")))
            appendEscaped(out, node.value(), true, false);
        else
            out += QLatin1String("<![CDATA[") + v + QLatin1String("]]>");
        return;
    }
    case pugi::node_comment:
        out += QLatin1String("<!--") + QString::fromUtf8(node.value()) + QLatin1String("-->");
        return;
    case pugi::node_pi:
        out += QLatin1String("<?") + QString::fromUtf8(node.name());
        if (*node.value())
            out += QLatin1Char(' ') + QString::fromUtf8(node.value());
        out += QLatin1String("?>");
        return;
    case pugi::node_declaration:
        out += QLatin1String("<?xml");
        appendAttributes(out, node);
        out += QLatin1String("?>");
        return;
    case pugi::node_document:
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            appendNode(out, c);
        return;
    case pugi::node_doctype: // never loaded: documents with a DOCTYPE are refused
    case pugi::node_null:
        return;
    }
}

} // namespace

QString markup(const pugi::xml_node &node)
{
    QString out;
    appendNode(out, node);
    return out;
}

QString documentMarkup(const pugi::xml_document &doc, const pugi::xml_node &skip)
{
    QString out;
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        if (c == skip)
            continue;
        if (c.type() == pugi::node_pcdata && isWhiteSpace(c.value()))
            continue;
        appendNode(out, c);
        out += QLatin1Char('\n');
    }
    return out;
}

QString cleanLines(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        QString line = text.mid(pos, end - pos);
        line.remove(QLatin1Char('\t'));
        const QStringView kept = VbText::trim(line);
        if (!kept.isEmpty()) {
            out += kept;
            out += QLatin1String("\r\n");
        }
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        pos = end + 1;
    }
    return out;
}

} // namespace XmlWriter
