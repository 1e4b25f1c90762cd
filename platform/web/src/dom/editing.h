// The editing commands' work on the page tree: inline formatting put around or taken off
// what a range covers, block alignment, lists, and pasting. Each works block by block,
// so a range over two paragraphs formats each in its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dom/range.h"

namespace kr::web::dom {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// The nearest element around p (or p's element itself) whose tag is one of `tags`.
DomNode* Around(Point p, const std::vector<std::string>& tags);

// Takes every element of `strip` off what a..b covers (splitting those it starts or ends
// in), then, when `wrap` is set, puts the covered part of each block in a new element of
// that tag. Attributes named in `dropAttrs` come off elements of the wrap's tag inside,
// which go when nothing is left on them. False when the range covers no text; else a and
// b are moved around what was formatted.
bool Format(Point* a, Point* b, const std::vector<std::string>& strip, const std::string& wrap, const Attrs& attrs,
            const std::vector<std::string>& dropAttrs, Nodes* removed);

// The blocks a..b touches, loose text wrapped in a P first: the alignable ones.
std::vector<DomNode*> Blocks(Point a, Point b, Nodes* removed);
// A list of the touched blocks (each an LI of its content), or, inside such a list
// already, the list undone (its items become paragraphs); inside the other kind, the
// list becomes this kind. False when nothing can be listed.
bool List(Point a, Point b, const std::string& tag, Nodes* removed);

// What a..b covers replaced with the HTML; the place after it.
Point Paste(Point a, Point b, const std::string& html, Nodes* removed);

// Typing: the text in place of what a..b covers; the caret after it.
Point TypeText(Point a, Point b, const std::string& utf8, Nodes* removed);
// Enter: the block holding p (a P, an LI, a heading) split there, the caret at the start
// of its second half; loose text gets a P first. A null point when there is no block.
Point SplitBlock(Point p, Nodes* removed);
// Backspace: a character before the caret goes; at a block's start, the block joins the
// one before it. The caret where it ends up.
Point Backspace(Point p, Nodes* removed);
// The Delete key at `p`: the character after it, or the next block joined to this one.
Point ForwardDelete(Point p, Nodes* removed);

// A place as child indexes from the root, and back (clamped; null when gone).
std::vector<int> PathOf(Point p);
Point PointAt(DomNode* root, const std::vector<int>& path);

}  // namespace kr::web::dom
