#pragma once

#include <QString>
#include <pugixml.hpp>

// Markup of a document tree, written without added indentation (white space stays as the tree
// holds it). A TAB inside a value (a text that is not layout white space, or the only content
// of its element, or an attribute) is written as "&#9;" so that the save rule, which deletes
// every TAB of a line, removes layout only.
namespace XmlWriter {

// The markup of one node and everything below it.
QString markup(const pugi::xml_node &node);

// The markup of a whole document: its top-level nodes (declaration, root element, comments),
// one per line. `skip` is a top-level node left out (the store of detached nodes).
QString documentMarkup(const pugi::xml_document &doc, const pugi::xml_node &skip);

// The save rule's clean-up: every line (ended by CR LF, CR or LF) loses its TAB characters and
// its leading and trailing spaces; empty lines go; every line kept ends with CR LF.
QString cleanLines(const QString &text);

} // namespace XmlWriter
