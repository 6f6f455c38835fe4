#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// A node of a document held by an XMLManager: a handle into its tree, false when there is none.
// Read it with pugixml's accessors (name(), type(), first_child(), next_sibling(), parent());
// change the tree only through the XMLManager that owns the document, so that nodes taken out of
// the tree (removed, or created and not yet inserted) stay valid while the document lives.
using XmlNode = pugi::xml_node;
using XmlNodeList = std::vector<XmlNode>;

// The one wrapper through which the configurator touches an XML document.
//
// Paths: "a/b/c" (or a single name) selects, in document order, the elements named c whose
// parent is named b and whose grandparent is named a, at any depth, as the XPath "//a/b/c" does.
// Child names given to getValueFromNode/setValueIntoNode are searched as ".//name" (first
// descendant of that name). A blank path selects nothing.
//
// Loading never resolves DTDs or entities: a document that carries a DOCTYPE is refused, as is a
// file above the size limit, one nested deeper than kMaxDepth, one holding a character XML
// excludes (C0 controls other than TAB, LF and CR, also as references), and one in an encoding
// other than UTF-8, UTF-16, ISO-8859-1, US-ASCII or Windows-1252. A refused or malformed
// document leaves the wrapper empty.
//
// Saving writes the document in the encoding its declaration names (UTF-8 without one), with no
// TAB and no leading or trailing spaces on any line, no empty line, every line ended by CR LF. A
// TAB inside a value is kept as "&#9;". The file is replaced atomically: a failed save leaves the
// previous file as it was and returns false.
class XMLManager
{
public:
    XMLManager();
    ~XMLManager();
    XMLManager(const XMLManager &) = delete;
    XMLManager &operator=(const XMLManager &) = delete;

    // Largest file loadXMLFile accepts (bytes).
    static constexpr qint64 kDefaultMaxLoadBytes = 32 * 1024 * 1024;
    // Deepest nesting a loaded document may have: its own nodes are on level 1, their children
    // on level 2, and so on.
    static constexpr int kMaxDepth = 256;
    void setMaxLoadBytes(qint64 bytes) { m_maxLoadBytes = bytes; }

    void loadXML(const QString &text);
    bool loadXMLFile(const QString &path);
    bool save();
    bool saveToFile(const QString &path);
    QString currentPath() const { return m_path; }

    XmlNode getRootElement() const;
    XmlNode getNode(const QString &path) const;
    XmlNodeList getNodeList(const QString &path) const;
    QString getValueFromNode(const QString &parentPath, const QString &childName) const;
    bool setValueIntoNode(const QString &parentPath, const QString &childName, const QString &value);
    XmlNode addNode(const QString &parentPath, const QString &name);
    XmlNode removeNode(const QString &path);
    // Throws AppError when the parent or the child is missing.
    XmlNode removeNodeFromNode(const QString &parentPath, const QString &childPath);
    XmlNode createTextNode(const QString &text);
    XmlNode createElement(const QString &name);
    QString getNodeStr(const QString &path) const;
    XmlNode getNodeByIndex(int index) const;

    // True when the node belongs to this document (in the tree or detached).
    bool owns(const XmlNode &node) const;
    // True when the document has no root element.
    bool isEmpty() const { return !getRootElement(); }
    // A number that every change made through this wrapper (loads included) replaces by one no
    // document held before: two readings that find the same number read the same content of
    // the same document, so what was derived from the first may serve the second.
    quint64 revision() const { return m_revision; }
    // The bytes save() writes (the cleaned, encoded file content).
    QByteArray serialized() const;

    // Node operations. Nodes passed in must belong to this document (detached ones included);
    // a node removed from the tree stays valid and can be inserted again.
    XmlNode appendChild(XmlNode parent, XmlNode child);
    // Inserts before `ref`; appends when `ref` is null.
    XmlNode insertBefore(XmlNode parent, XmlNode child, XmlNode ref);
    // Puts `newChild` in the place of `oldChild` and returns the old one, detached.
    XmlNode replaceChild(XmlNode parent, XmlNode newChild, XmlNode oldChild);
    XmlNode removeChild(XmlNode parent, XmlNode child);
    // Takes a node out of the tree for good; like a removed node it stays valid while the
    // document lives.
    void discard(XmlNode node);
    // A detached deep copy, in this document, of a node of this or any other document.
    XmlNode importNode(const XmlNode &node);
    // Replaces the whole content of a node by one text (no text node for an empty text).
    void setText(XmlNode node, const QString &text);

    // Helpers that only read.
    static QString name(const XmlNode &node);
    // The text of every text node below the node, in document order.
    static QString text(const XmlNode &node);
    static bool isElement(const XmlNode &node) { return node.type() == pugi::node_element; }
    // The first descendant element of that name (".//name"); none when the name is blank.
    static XmlNode findDescendant(const XmlNode &from, const QString &name);
    // The first element reached from `from` by the child path "a/b" (no prefix).
    static XmlNode selectRelative(const XmlNode &from, const QString &childPath);
    // The element children of a node, in order.
    static XmlNodeList childElements(const XmlNode &node);
    static QString markup(const XmlNode &node);

private:
    void reset();
    bool parse(const QString &text);
    template <typename Visit> void walkPath(const QString &path, Visit visit) const;
    void changed();

    std::unique_ptr<pugi::xml_document> m_doc;
    XmlNode m_store; // top-level holder of nodes outside the tree; never serialized or searched
    QString m_path;
    qint64 m_maxLoadBytes = kDefaultMaxLoadBytes;
    quint64 m_revision = 0;
};
