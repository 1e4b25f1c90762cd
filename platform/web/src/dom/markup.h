// HTML in and out of the page tree: documents and fragments parsed as the parser places
// them in an element, the tree written back in the editing interfaces' form, and the
// changes that keep the tree what the parser would make of that text.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dom/dom_node.h"

namespace kr::web::dom {

using Nodes = std::vector<std::unique_ptr<DomNode>>;

// A whole page; its <html> element (one is made for an empty page).
std::unique_ptr<DomNode> ParseDocument(const std::string& utf8);
// HTML as the parser reads it inside an element of tag `context` ("body", "p", "td").
Nodes ParseFragment(const std::string& utf8, const std::string& context);

// The element with or without its own tags, or a text: tag names in capitals, attributes
// in their order with lower-case names, the style first and written "name: value; ...",
// other values bare when they are only letters, digits, "#", ".", "-" and "_"; texts
// with &amp; &lt; &gt; &nbsp;; empty elements without an end tag.
std::string OuterHtml(const DomNode& n);
std::string InnerHtml(const DomNode& n);
// The texts inside, a line break ("\r\n") for BR and between blocks.
std::string InnerText(const DomNode& n);
// A style attribute's declarations as (lower-case name, value), in their order.
std::vector<std::pair<std::string, std::string>> StyleDeclarations(const std::string& style);
std::string StyleText(const std::vector<std::pair<std::string, std::string>>& decls);

bool IsVoid(const std::string& tag);
bool IsBlock(const std::string& tag);
bool IsInline(const std::string& tag);

// Puts `nodes` among parent's children before child `index` (the end for -1 or past it).
// A block that lands in a P or an inline element, there or deeper, splits it: the block
// goes between the two halves and an empty half goes. Elements that leave the tree are
// kept in `removed` (scripting objects may still hold them).
void Insert(DomNode* parent, int index, Nodes nodes, Nodes* removed);
// Takes a node out of its parent.
std::unique_ptr<DomNode> Detach(DomNode* n);
// The node's children put in its place; the empty element is kept in `removed`.
void Unwrap(DomNode* n, Nodes* removed);
// Children's indexes and parents set again from `from` on.
void Reindex(DomNode* parent, size_t from = 0);
std::unique_ptr<DomNode> NewElement(const std::string& tag);
std::unique_ptr<DomNode> NewText(const std::string& text);

}  // namespace kr::web::dom
