/*
 * Keeps one pugixml document behind a wrapper that loads text or files, refuses anything outside a
 * narrow XML profile, answers slash paths and moves nodes in and out of the tree. Every document
 * gets an extra top-level element, the store, appended after the root; removed, created and
 * imported nodes go into it, so their handles stay valid while the document lives. Path searches
 * and getRootElement skip the store. parse builds into a fresh document and swaps it in only after
 * every check passes, so a refused text leaves the empty document that reset() made. Each change
 * runs changed(), which gives m_revision a new number.
 */
#include "platform/xml/XMLManager.h"

#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/xml/XmlCodec.h"
#include "platform/xml/XmlWriter.h"

#include <QRegularExpression>
#include <atomic>
#include <cstring>

namespace {

// Parsing keeps white space as it stands, reads no DTD and expands only the predefined entities
// and character references. DOCTYPE nodes are parsed only to be recognised and refused.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute |
                                   pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata;

// Name of the store element, appended at the top level beside the root.
const char *const kStoreName = "kv.detached";

// Trims outer blanks and splits on '/'; any empty part, as in "a//b", "/a" or "a/", turns the
// whole result empty, which callers take as selecting nothing.
QStringList splitPath(const QString &path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return {};
    QStringList parts = p.split(QLatin1Char('/'));
    for (const QString &s : parts)
        if (s.isEmpty())
            return {};
    return parts;
}

// True when `node` is named like the last part and its ancestors like the parts before it.
bool matchesUpward(const pugi::xml_node &node, const std::vector<QByteArray> &parts)
{
    // Steps from the node toward the root, one part per step starting from the last. Ancestors
    // above the first part are not checked, so parts {b, c} match a c under a/b at any depth.
    pugi::xml_node n = node;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        // The document node is not an element, so a path longer than the node's depth fails here.
        if (!n || n.type() != pugi::node_element || *it != n.name())
            return false;
        n = n.parent();
    }
    return true;
}

// The node after `n` in document order (its own children first) that lies below `top`; null
// after the last one.
pugi::xml_node nextBelow(pugi::xml_node n, const pugi::xml_node &top)
{
    // Example: top T with children A (holding A1) and B. From A1 there is no child or sibling, so
    // it climbs to A and returns B; from B it climbs to T and returns null.
    if (n.first_child())
        return n.first_child();
    // Stops at top, so the siblings of top are never visited.
    while (n && n != top && !n.next_sibling())
        n = n.parent();
    if (!n || n == top)
        return {};
    return n.next_sibling();
}

// Converted once, so that each comparison is a byte compare against pugixml's UTF-8 names.
std::vector<QByteArray> utf8Parts(const QStringList &parts)
{
    std::vector<QByteArray> out;
    out.reserve(parts.size());
    for (const QString &p : parts)
        out.push_back(p.toUtf8());
    return out;
}

// The declaration counts only as the document's first node, where a loaded one always stands.
XmlCodec::Encoding declaredEncoding(const pugi::xml_document &doc)
{
    // For an empty document first is null and its type is not a declaration, so the result is
    // Utf8.
    const pugi::xml_node first = doc.first_child();
    if (first.type() == pugi::node_declaration)
        return XmlCodec::fromLabel(QString::fromUtf8(first.attribute("encoding").value()));
    return XmlCodec::Encoding::Utf8;
}

// False when UTF-8 text holds a character XML 1.0 excludes: a C0 control other than TAB, LF and
// CR (also one written as a character reference), or U+FFFE / U+FFFF.
bool onlyXmlChars(const char *s)
{
    // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so only single-byte controls fail
    // the first test.
    for (const auto *p = reinterpret_cast<const unsigned char *>(s); *p; ++p) {
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
        // EF BF BE and EF BF BF encode U+FFFE and U+FFFF; the && chain stops at the terminating
        // zero before reading p[2].
        if (p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return false;
    }
    return true;
}

// A declaration as XML has it: the version, then perhaps the encoding, then perhaps standalone.
bool wellFormedDeclaration(const pugi::xml_node &decl)
{
    static const QRegularExpression version(QStringLiteral("^1\\.[0-9]+$"));
    static const QRegularExpression encoding(QStringLiteral("^[A-Za-z][A-Za-z0-9._-]*$"));
    static const QRegularExpression standalone(QStringLiteral("^(yes|no)$"));
    const std::pair<const char *, const QRegularExpression *> expected[] = {
        {"version", &version}, {"encoding", &encoding}, {"standalone", &standalone}};
    // The attributes must come in the order version, encoding, standalone. An optional one may be
    // absent but not moved: for version, standalone, encoding, the encoding step is skipped,
    // standalone matches, and encoding is left over.
    pugi::xml_attribute a = decl.first_attribute();
    for (size_t i = 0; i < std::size(expected); ++i) {
        if (!a || std::strcmp(a.name(), expected[i].first) != 0) {
            if (i == 0)
                return false; // the version is required
            continue;
        }
        if (!expected[i].second->match(QString::fromUtf8(a.value())).hasMatch())
            return false;
        a = a.next_attribute();
    }
    // An attribute left over, whether unknown or out of order, or any text in the declaration
    // refuses it.
    return !a && !*decl.value();
}

// Checks what the parser lets through but XML forbids, and bounds the nesting so that every
// later walk of the tree stays shallow: one pass over every node, without recursion.
bool acceptableTree(const pugi::xml_document &doc)
{
    // Example with kMaxDepth 256: the root element is on level 1; an element whose children would
    // sit on level 257 refuses the whole document.
    int depth = 1; // the level of n: the document's own nodes are on level 1
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_declaration && (n != doc.first_child() || !wellFormedDeclaration(n)))
            return false; // a declaration anywhere but at the start, or one XML does not allow
        if (!onlyXmlChars(n.name()) || !onlyXmlChars(n.value()))
            return false;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (!onlyXmlChars(a.name()) || !onlyXmlChars(a.value()))
                return false;
        if (n.first_child()) {
            if (++depth > XMLManager::kMaxDepth)
                return false;
            n = n.first_child();
            continue;
        }
        // Climbs until an ancestor has a next sibling; climbing past the document node leaves n
        // null and ends the walk.
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n)
            n = n.next_sibling();
    }
    return true;
}

} // namespace

// The constructor resets, so m_doc and m_store always exist; the other methods dereference m_doc
// without checking.
XMLManager::XMLManager() { reset(); }

XMLManager::~XMLManager() = default;

void XMLManager::changed()
{
    // One count for all documents, so that no two documents (and no two states of one) share
    // a number.
    static std::atomic<quint64> next{0};
    // The counter is atomic and shared by every wrapper, so wrappers on different threads still
    // draw distinct numbers; the first call yields 1.
    m_revision = ++next;
}

void XMLManager::reset()
{
    // The revision moves before the old document is dropped, even when a following parse fails.
    changed();
    m_doc = std::make_unique<pugi::xml_document>();
    m_store = m_doc->append_child(kStoreName);
}

bool XMLManager::parse(const QString &text)
{
    // Resetting first means that every early return leaves an empty document holding only the
    // store.
    reset();
    const QByteArray utf8 = text.toUtf8();
    auto doc = std::make_unique<pugi::xml_document>();
    // The text was already decoded, so it is parsed as UTF-8 whatever the declaration names.
    const pugi::xml_parse_result r = doc->load_buffer(utf8.constData(), size_t(utf8.size()), kParseOptions,
                                                      pugi::encoding_utf8);
    if (!r)
        return false;
    bool hasRoot = false;
    // The document's top-level nodes are scanned: any DOCTYPE refuses the text, and at least one
    // element must be present.
    for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_doctype)
            return false;
        hasRoot = hasRoot || c.type() == pugi::node_element;
    }
    if (!hasRoot || !acceptableTree(*doc))
        return false;
    // The tree alone cannot tell whether characters came before the declaration, so the raw text
    // is checked as well.
    if (doc->first_child().type() == pugi::node_declaration && !text.startsWith(QLatin1String("<?xml")))
        return false; // something before the declaration
    // Refusing an Unknown encoding here means a loaded document can always be written back by
    // save().
    if (declaredEncoding(*doc) == XmlCodec::Encoding::Unknown)
        return false; // a document we could not write back in its own encoding
    m_doc = std::move(doc);
    // The store follows the root, so it is the last top-level node.
    m_store = m_doc->append_child(kStoreName);
    // A second number, distinct from the one reset() gave the empty state.
    changed();
    return true;
}

// The result is dropped; a caller can tell a failed load by isEmpty().
void XMLManager::loadXML(const QString &text) { parse(text); }

bool XMLManager::loadXMLFile(const QString &path)
{
    // The path is kept even when the load fails, so a later save targets it; save refuses while no
    // root is present.
    m_path = path;
    reset();
    const std::optional<QByteArray> bytes = Files::readAtMost(path, m_maxLoadBytes);
    if (!bytes)
        return false;
    // The bytes are decoded to text here; parse then turns that text into UTF-8 again.
    const std::optional<QString> text = XmlCodec::decode(*bytes);
    return text && parse(*text);
}

QByteArray XMLManager::serialized() const
{
    XmlCodec::Encoding enc = declaredEncoding(*m_doc);
    if (enc == XmlCodec::Encoding::Unknown)
        enc = XmlCodec::Encoding::Utf8; // only reachable for a declaration set by hand
    const QString text = XmlWriter::cleanLines(XmlWriter::documentMarkup(*m_doc, m_store));
    return XmlCodec::encode(text, enc);
}

bool XMLManager::save()
{
    // Nothing is written without a path or a root element.
    if (m_path.isEmpty() || isEmpty())
        return false;
    // Unlike serialized(), which falls back to UTF-8, save refuses an Unknown encoding, so a file
    // is never written in an encoding other than the one its declaration names.
    if (declaredEncoding(*m_doc) == XmlCodec::Encoding::Unknown)
        return false;
    return Files::replaceAtomically(m_path, serialized());
}

bool XMLManager::saveToFile(const QString &path)
{
    m_path = path;
    return save();
}

XmlNode XMLManager::getRootElement() const
{
    // Only top-level elements are considered; skipping the store matters when the document has no
    // root.
    for (pugi::xml_node c = m_doc->first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && c != m_store)
            return c;
    return {};
}

// visit returns false to stop the walk; getNode stops at the first match, getNodeList never stops.
template <typename Visit> void XMLManager::walkPath(const QString &path, Visit visit) const
{
    const QStringList parts = splitPath(path);
    if (parts.isEmpty())
        return;
    const std::vector<QByteArray> utf8 = utf8Parts(parts);
    const QByteArray &last = utf8.back();
    // Depth-first in document order over the tree, leaving out the store of detached nodes.
    for (pugi::xml_node top = m_doc->first_child(); top; top = top.next_sibling()) {
        if (top == m_store)
            continue;
        // Each top-level node is walked on its own, with nextBelow bounded to it.
        for (pugi::xml_node n = top; n; n = nextBelow(n, top))
            if (n.type() == pugi::node_element && last == n.name() && matchesUpward(n, utf8))
                if (!visit(n))
                    return;
    }
}

XmlNode XMLManager::getNode(const QString &path) const
{
    XmlNode found;
    walkPath(path, [&](const XmlNode &n) {
        found = n;
        return false;
    });
    return found;
}

XmlNodeList XMLManager::getNodeList(const QString &path) const
{
    XmlNodeList list;
    walkPath(path, [&](const XmlNode &n) {
        list.push_back(n);
        return true;
    });
    return list;
}

QString XMLManager::getValueFromNode(const QString &parentPath, const QString &childName) const
{
    // The first match of parentPath, then its first descendant of that name; if either is missing
    // the text is empty.
    const XmlNode parent = getNode(parentPath);
    if (!parent)
        return {};
    return text(findDescendant(parent, childName));
}

bool XMLManager::setValueIntoNode(const QString &parentPath, const QString &childName, const QString &value)
{
    const XmlNode parent = getNode(parentPath);
    if (!parent)
        return false;
    const XmlNode child = findDescendant(parent, childName);
    if (!child)
        return false;
    setText(child, value);
    return true;
}

XmlNode XMLManager::addNode(const QString &parentPath, const QString &name)
{
    XmlNode parent = getNode(parentPath);
    if (!parent)
        return {};
    changed();
    // The element goes in as the last child and a CR LF text node follows it, so <p>x</p> becomes
    // x, the new element and a line break inside p.
    XmlNode el = parent.append_child(name.toUtf8().constData());
    parent.append_child(pugi::node_pcdata).set_value("\r\n");
    return el;
}

XmlNode XMLManager::removeNode(const QString &path)
{
    XmlNode n = getNode(path);
    if (!n)
        return {};
    // The node is moved into the store, so a handle held by the caller still works.
    return removeChild(n.parent(), n);
}

XmlNode XMLManager::removeNodeFromNode(const QString &parentPath, const QString &childPath)
{
    const XmlNode parent = getNode(parentPath);
    if (!parent)
        throw AppError(AppError::Configurator, QStringLiteral("XML element not found: ") + parentPath,
                       QStringLiteral("XMLManager::removeNodeFromNode"));
    // childPath is a child chain below the parent, not a search at any depth, and the match may
    // lie several levels down.
    XmlNode child = selectRelative(parent, childPath);
    if (!child)
        throw AppError(AppError::Configurator, QStringLiteral("XML element not found: ") + childPath,
                       QStringLiteral("XMLManager::removeNodeFromNode"));
    // The child's own parent is used, since it can lie below parentPath's node.
    return removeChild(child.parent(), child);
}

XmlNode XMLManager::createTextNode(const QString &text)
{
    changed();
    // Created nodes start life in the store until a caller inserts them.
    XmlNode n = m_store.append_child(pugi::node_pcdata);
    n.set_value(text.toUtf8().constData());
    return n;
}

XmlNode XMLManager::createElement(const QString &name)
{
    changed();
    return m_store.append_child(name.toUtf8().constData());
}

QString XMLManager::getNodeStr(const QString &path) const
{
    const XmlNode n = getNode(path);
    return n ? XmlWriter::markup(n) : QString();
}

XmlNode XMLManager::getNodeByIndex(int index) const
{
    const XmlNode root = getRootElement();
    if (!root || index < 0)
        return {};
    int i = 0;
    // Every child node counts, including white-space text kept by parse_ws_pcdata: in <r> with a
    // line break, then <a/>, index 0 is the break and index 1 is a.
    for (XmlNode c = root.first_child(); c; c = c.next_sibling(), ++i)
        if (i == index)
            return c;
    return {};
}

bool XMLManager::owns(const XmlNode &node) const
{
    // A node in the store has the same document root as the tree, so detached nodes count as
    // owned.
    return node && node.root() == static_cast<const pugi::xml_node &>(*m_doc);
}

XmlNode XMLManager::appendChild(XmlNode parent, XmlNode child)
{
    if (!parent || !child)
        throw AppError(AppError::Configurator, QStringLiteral("XML node missing"),
                       QStringLiteral("XMLManager::appendChild"));
    changed();
    // append_move works only within one document; a null result becomes an exception.
    XmlNode moved = parent.append_move(child);
    if (!moved)
        throw AppError(AppError::Configurator, QStringLiteral("XML node cannot be appended here"),
                       QStringLiteral("XMLManager::appendChild"));
    return moved;
}

XmlNode XMLManager::insertBefore(XmlNode parent, XmlNode child, XmlNode ref)
{
    if (!ref)
        return appendChild(parent, child);
    // ref must be a direct child of parent.
    if (!parent || !child || ref.parent() != parent)
        throw AppError(AppError::Configurator, QStringLiteral("XML node missing"),
                       QStringLiteral("XMLManager::insertBefore"));
    changed();
    XmlNode moved = parent.insert_move_before(child, ref);
    if (!moved)
        throw AppError(AppError::Configurator, QStringLiteral("XML node cannot be inserted here"),
                       QStringLiteral("XMLManager::insertBefore"));
    return moved;
}

XmlNode XMLManager::replaceChild(XmlNode parent, XmlNode newChild, XmlNode oldChild)
{
    if (!parent || !newChild || !oldChild || oldChild.parent() != parent)
        throw AppError(AppError::Configurator, QStringLiteral("XML node missing"),
                       QStringLiteral("XMLManager::replaceChild"));
    // The new node goes before the old one, then the old one is moved into the store and returned.
    insertBefore(parent, newChild, oldChild);
    return removeChild(parent, oldChild);
}

XmlNode XMLManager::removeChild(XmlNode parent, XmlNode child)
{
    if (!parent || !child || child.parent() != parent)
        throw AppError(AppError::Configurator, QStringLiteral("XML node is not a child of that parent"),
                       QStringLiteral("XMLManager::removeChild"));
    changed();
    // A node already in the store stays where it is.
    if (parent == m_store)
        return child;
    return m_store.append_move(child);
}

void XMLManager::discard(XmlNode node)
{
    // Into the store, like any removed node: a caller may still hold a handle to it or below it.
    if (node && node.parent() && node.parent() != m_store) {
        changed();
        m_store.append_move(node);
    }
}

XmlNode XMLManager::importNode(const XmlNode &node)
{
    if (!node)
        return {};
    changed();
    // The copy is deep; the source may belong to another document.
    return m_store.append_copy(node);
}

void XMLManager::setText(XmlNode node, const QString &text)
{
    if (!node)
        throw AppError(AppError::Configurator, QStringLiteral("XML node missing"),
                       QStringLiteral("XMLManager::setText"));
    changed();
    // Every child, elements included, is destroyed here rather than moved to the store, so handles
    // to those children do not survive.
    while (XmlNode c = node.first_child())
        node.remove_child(c);
    if (!text.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

QString XMLManager::name(const XmlNode &node)
{
    return XmlCodec::fromUtf8(node.name());
}

QString XMLManager::text(const XmlNode &node)
{
    if (!node)
        return {};
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return XmlCodec::fromUtf8(node.value());
    QByteArray out;
    // Only text and CDATA are collected and comments are skipped: <a>x<b>y</b><!--z-->w</a> gives
    // "xyw".
    for (pugi::xml_node n = node.first_child(); n; n = nextBelow(n, node))
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            out += n.value();
    return XmlCodec::fromUtf8(out);
}

XmlNode XMLManager::findDescendant(const XmlNode &from, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!from || trimmed.isEmpty())
        return {};
    const QByteArray wanted = trimmed.toUtf8();
    // The first element below from, in document order, whose name matches.
    return from.find_node([&](const pugi::xml_node &n) {
        return n.type() == pugi::node_element && wanted == n.name();
    });
}

XmlNode XMLManager::selectRelative(const XmlNode &from, const QString &childPath)
{
    const QStringList parts = splitPath(childPath);
    if (!from || parts.isEmpty())
        return {};
    // First match in document order of the child chain (all candidates at each step).
    XmlNodeList level{from};
    for (const QString &part : parts) {
        const QByteArray wanted = part.toUtf8();
        XmlNodeList next;
        for (const XmlNode &n : level)
            for (XmlNode c = n.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element && wanted == c.name())
                    next.push_back(c);
        level = std::move(next);
        if (level.empty())
            return {};
    }
    // Each level is built in document order, so the front is the earliest match.
    return level.front();
}

XmlNodeList XMLManager::childElements(const XmlNode &node)
{
    XmlNodeList out;
    // Only element children are returned; text, comments and processing instructions are skipped.
    for (XmlNode c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            out.push_back(c);
    return out;
}

QString XMLManager::markup(const XmlNode &node) { return XmlWriter::markup(node); }
