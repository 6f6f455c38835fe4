#include "platform/xml/XmlWriter.h"

#include "platform/text/VbText.h"
#include "platform/xml/XmlCodec.h"

#include <vector>

namespace XmlWriter {

namespace {

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// One character, whatever it is (a conversion helper of one character drops U+FEFF as if it
// were a byte-order mark).
void appendChar(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

void appendUtf8(QString &out, const char *utf8)
{
    out += XmlCodec::fromUtf8(utf8);
}

// Escapes a value. Characters XML 1.0 cannot carry at all (C0 controls other than TAB, CR, LF)
// are left out: no parser would read them back.
void appendEscaped(QString &out, const char *utf8, bool keepTabs, bool inAttribute)
{
    const QString value = XmlCodec::fromUtf8(utf8);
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
            appendChar(out, c);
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

void appendAttributes(QString &out, const pugi::xml_node &node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += QLatin1Char(' ');
        appendUtf8(out, a.name());
        out += QLatin1String("=\"");
        appendEscaped(out, a.value(), true, true);
        out += QLatin1Char('"');
    }
}

// A node that has no children to write. `parentHasElements`: white space beside elements is
// layout; any other text is a value.
void appendLeaf(QString &out, const pugi::xml_node &node, bool parentHasElements)
{
    switch (node.type()) {
    case pugi::node_element:
        out += QLatin1Char('<');
        appendUtf8(out, node.name());
        appendAttributes(out, node);
        out += QLatin1String("/>");
        return;
    case pugi::node_pcdata:
        appendEscaped(out, node.value(), !parentHasElements || !isWhiteSpace(node.value()), false);
        return;
    case pugi::node_cdata: {
        const QString v = XmlCodec::fromUtf8(node.value());
        // A TAB inside CDATA cannot be protected by a reference: write such a section as text.
        if (v.contains(QLatin1Char('\t')) || v.contains(QLatin1String("]]>")))
            appendEscaped(out, node.value(), true, false);
        else
            out += QLatin1String("<![CDATA[") + v + QLatin1String("]]>");
        return;
    }
    case pugi::node_comment:
        out += QLatin1String("<!--");
        appendUtf8(out, node.value());
        out += QLatin1String("-->");
        return;
    case pugi::node_pi:
        out += QLatin1String("<?");
        appendUtf8(out, node.name());
        if (*node.value()) {
            out += QLatin1Char(' ');
            appendUtf8(out, node.value());
        }
        out += QLatin1String("?>");
        return;
    case pugi::node_declaration:
        out += QLatin1String("<?xml");
        appendAttributes(out, node);
        out += QLatin1String("?>");
        return;
    case pugi::node_document: // written through its children
    case pugi::node_doctype:  // never loaded: documents with a DOCTYPE are refused
    case pugi::node_null:
        return;
    }
}

// The markup of a node and everything below it, walked without recursion so that no depth of
// nesting can exhaust the stack. Each element's "has element children" is worked out once;
// `parentHasElements` is the answer for the parent of `top`.
void appendTree(QString &out, const pugi::xml_node &top, bool parentHasElements)
{
    std::vector<bool> hasElements{parentHasElements};
    pugi::xml_node n = top;
    for (;;) {
        if (n.type() == pugi::node_element && n.first_child()) {
            out += QLatin1Char('<');
            appendUtf8(out, n.name());
            appendAttributes(out, n);
            out += QLatin1Char('>');
            hasElements.push_back(hasElementChild(n));
            n = n.first_child();
            continue;
        }
        appendLeaf(out, n, hasElements.back());
        while (n != top && !n.next_sibling()) {
            n = n.parent();
            hasElements.pop_back();
            out += QLatin1String("</");
            appendUtf8(out, n.name());
            out += QLatin1Char('>');
        }
        if (n == top)
            return;
        n = n.next_sibling();
    }
}

} // namespace

QString markup(const pugi::xml_node &node)
{
    QString out;
    if (node.type() == pugi::node_document) {
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            appendTree(out, c, true);
    } else if (node) {
        appendTree(out, node, hasElementChild(node.parent()));
    }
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
        appendTree(out, c, true); // a document that is written has its root element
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
