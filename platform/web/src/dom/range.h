// Places in the page tree and what lies between two of them: what a text range or a
// caret covers, copied out as a fragment, deleted, or pasted over.
#pragma once

#include <memory>
#include <vector>

#include "dom/dom_node.h"
#include "dom/markup.h"

namespace kr::web::dom {

// In a text: an offset in UTF-16 units; in an element: a child index.
struct Point {
  DomNode* node = nullptr;
  int offset = 0;
  bool operator==(const Point& o) const { return node == o.node && offset == o.offset; }
};

int Utf16Length(const std::string& utf8);
// The UTF-8 byte where a UTF-16 offset falls (the end past it).
size_t ByteAt(const std::string& utf8, int utf16);

// The point kept within its node; a node no longer under `root` gives a null point.
Point Valid(Point p, const DomNode* root);
// -1, 0, 1 as a lies before, at or after b in the page's order.
int Compare(Point a, Point b);
// The innermost element holding both.
DomNode* CommonElement(Point a, Point b);
// A copy of what lies between a and b (a before b), under an element of no tag: its
// inner HTML is the smallest well-formed fragment, inline elements the range starts or
// ends in written around their part, and the elements around the whole range from the
// innermost up to `upTo` too (none when it is null or no ancestor).
std::unique_ptr<DomNode> Copy(Point a, Point b, const DomNode* upTo);
// The outermost inline element holding the whole range, or null.
const DomNode* InlineAround(Point a, Point b);
std::unique_ptr<DomNode> Shallow(const DomNode& n);
// Removes what lies between a and b (a before b); the elements cut keep what lies
// outside. Where the two met.
Point Delete(Point a, Point b, Nodes* removed);
// Puts nodes at p (a text there is split); the place after them.
Point InsertAt(Point p, Nodes nodes, Nodes* removed);
// Texts side by side under n, at any depth, joined into one and empty texts taken out,
// as the parser would read the tree's own text; the places given follow their
// characters, and a place between nodes beside a text goes into it (the end of the
// text before, else the start of the one after).
void Normalize(DomNode* n, const std::vector<Point*>& places, Nodes* removed);

}  // namespace kr::web::dom
