// Ranges of the page tree.
#include "dom/range.h"

#include <algorithm>

namespace kr::web::dom {
namespace {

// Root first, so the paths of two nodes in one tree agree exactly down to their lowest common
// ancestor.
std::vector<const DomNode*> PathOf(const DomNode* n) {
  std::vector<const DomNode*> path;
  for (; n; n = n->parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

// The largest offset a point in n can have: past the last UTF-16 unit, or past the last child.
int Length(const DomNode* n) { return n->text ? Utf16Length(n->value) : (int)n->children.size(); }

}  // namespace

std::unique_ptr<DomNode> Shallow(const DomNode& n) {
  auto c = std::make_unique<DomNode>();
  c->text = n.text;
  c->foreign = n.foreign;
  c->tag = n.tag;
  c->attrs = n.attrs;
  c->value = n.value;
  return c;
}

namespace {

std::unique_ptr<DomNode> Deep(const DomNode& n) {
  auto c = Shallow(n);
  for (const auto& k : n.children) {
    c->children.push_back(Deep(*k));
    c->children.back()->parent = c.get();
  }
  Reindex(c.get());
  return c;
}

// Appends directly rather than through Insert, so a copy keeps the source's shape and no block
// splits its parents.
void Adopt(DomNode* parent, std::unique_ptr<DomNode> child) {
  child->parent = parent;
  child->index = (int)parent->children.size();
  parent->children.push_back(std::move(child));
}

// The part of n between a and b, where each bound is null when it lies outside n.
void CopyPart(const DomNode& n, const Point* a, const Point* b, DomNode* into) {
  if (n.text) {
    // Only a bound lying in this very text cuts it; otherwise that side runs to the text's edge.
    // For "abcd" with bounds 1 and 3 this takes bytes 1 to 3, "bc".
    size_t from = a && a->node == &n ? ByteAt(n.value, a->offset) : 0;
    size_t to = b && b->node == &n ? ByteAt(n.value, b->offset) : n.value.size();
    if (to > from) Adopt(into, NewText(n.value.substr(from, to - from)));
    return;
  }
  // Which children the bounds fall in (or at).
  auto under = [&](const Point* p, int* child, bool* inside) {
    *inside = false;
    if (!p) return false;
    if (p->node == &n) {
      *child = p->offset;
      return true;
    }
    // Climbs from the bound's node to the child of n that holds it. That child is then copied in
    // part, whereas a bound in n itself falls between children.
    for (const DomNode* k = p->node; k && k->parent; k = k->parent)
      if (k->parent == &n) {
        *child = k->index;
        *inside = true;
        return true;
      }
    return false;
  };
  int from = 0, to = (int)n.children.size();
  bool aIn = false, bIn = false;
  bool hasA = under(a, &from, &aIn), hasB = under(b, &to, &bIn);
  // A bound inside a child includes that child; one between children stops before it, so offset 2
  // in n makes child 1 the last.
  int last = bIn ? to : to - 1;
  for (int i = from; i <= last && i < (int)n.children.size(); ++i) {
    const DomNode& k = *n.children[(size_t)i];
    bool first = hasA && aIn && i == from, end = hasB && bIn && i == to;
    if (!first && !end) {
      Adopt(into, Deep(k));
      continue;
    }
    // Shallow would copy the whole value of a text, so a cut text goes straight to the branch that
    // takes a substring.
    if (k.text) {
      CopyPart(k, first ? a : nullptr, end ? b : nullptr, into);
      continue;
    }
    auto part = Shallow(k);
    // Each bound is passed on only to the child it falls in; null leaves that side of the child
    // uncut.
    CopyPart(k, first ? a : nullptr, end ? b : nullptr, part.get());
    Adopt(into, std::move(part));
  }
}

void TakeChildren(DomNode* n, int from, int to, Nodes* removed) {
  to = std::min(to, (int)n->children.size());
  // Goes backwards so that the indexes still to be taken stay right; the nodes therefore reach
  // `removed` last first.
  for (int i = to - 1; i >= from; --i) removed->push_back(Detach(n->children[(size_t)i].get()));
}

}  // namespace

int Utf16Length(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = (unsigned char)s[i];
    // Counts lead bytes only, skipping continuation bytes (10xxxxxx). A lead of 0xF0 or more
    // starts a character outside the basic plane, which takes two UTF-16 units.
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

size_t ByteAt(const std::string& s, int utf16) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = (unsigned char)s[i];
    if ((c & 0xC0) == 0x80) continue;
    // An offset in the middle of a surrogate pair moves past the character: with one four-byte
    // character first, offset 1 gives byte 4, never a byte inside it.
    if (n >= utf16) return i;
    n += c >= 0xF0 ? 2 : 1;
  }
  return s.size();
}

Point Valid(Point p, const DomNode* root) {
  if (!p.node) return Point{};
  const DomNode* top = p.node;
  while (top->parent) top = top->parent;
  // The climb ends at a node without a parent, so `root` must be the top of its tree. The node is
  // read here, so it must still exist even if it was taken out of the page.
  if (top != root) return Point{};
  p.offset = std::clamp(p.offset, 0, Length(p.node));
  return p;
}

int Compare(Point a, Point b) {
  if (a.node == b.node) return a.offset < b.offset ? -1 : a.offset > b.offset ? 1 : 0;
  auto pa = PathOf(a.node), pb = PathOf(b.node);
  size_t k = 0;
  while (k < pa.size() && k < pb.size() && pa[k] == pb[k]) ++k;
  // One holds the other: compare the child index with the branch taken.
  if (k == pa.size()) return a.offset <= pb[k]->index ? -1 : 1;
  // Here b's element holds a. With b at offset 2, a point inside child 1 lies before it and a
  // point inside child 2 after it, since offset 2 is the place just before child 2.
  if (k == pb.size()) return pa[k]->index < b.offset ? -1 : 1;
  return pa[k]->index < pb[k]->index ? -1 : 1;
}

DomNode* CommonElement(Point a, Point b) {
  auto pa = PathOf(a.node), pb = PathOf(b.node);
  const DomNode* c = nullptr;
  for (size_t k = 0; k < pa.size() && k < pb.size() && pa[k] == pb[k]; ++k) c = pa[k];
  // Two points in the same text share the text itself, so its parent is the answer. Points in
  // different trees share nothing and give null.
  if (c && c->text) c = c->parent;
  return const_cast<DomNode*>(c);
}

const DomNode* InlineAround(Point a, Point b) {
  const DomNode* out = nullptr;
  // Stops at the first element that is not inline, so inline elements further out, beyond a block,
  // don't count.
  for (const DomNode* e = CommonElement(a, b); e && !e->text && IsInline(e->tag); e = e->parent) out = e;
  return out;
}

std::unique_ptr<DomNode> Copy(Point a, Point b, const DomNode* upTo) {
  auto holder = std::make_unique<DomNode>();
  DomNode* c = CommonElement(a, b);
  if (!c) return holder;
  std::vector<const DomNode*> chain;  // c and its ancestors up to upTo
  for (const DomNode* e = c; upTo && e; e = e->parent) {
    chain.push_back(e);
    if (e == upTo) break;
    // The top was reached without meeting upTo, so it is no ancestor and no surrounding elements
    // are written.
    if (!e->parent) chain.clear();
  }
  if (!upTo || chain.empty() || chain.back() != upTo) chain.clear();
  DomNode* into = holder.get();
  // The chain was gathered from the inside out; walking it backwards nests the shells with upTo
  // outermost and c innermost. CopyPart then fills the innermost with c's children only.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto s = Shallow(**it);
    DomNode* next = s.get();
    Adopt(into, std::move(s));
    into = next;
  }
  CopyPart(*c, &a, &b, into);
  return holder;
}

Point Delete(Point a, Point b, Nodes* removed) {
  if (Compare(a, b) >= 0) return a;
  if (a.node == b.node && a.node->text) {
    std::string& v = a.node->value;
    size_t from = ByteAt(v, a.offset), to = ByteAt(v, b.offset);
    v.erase(from, to - from);
    return a;
  }
  Point keep = a;
  // Texts at the edges keep their outer parts; the bounds become places between nodes.
  Point s = a, e = b;
  if (e.node->text) {
    std::string& v = e.node->value;
    v.erase(0, ByteAt(v, e.offset));
    // The bound becomes the place before the trimmed text, as the start bound becomes the place
    // after its own. Both texts stay in the tree, even if emptied.
    e = Point{e.node->parent, e.node->index};
  }
  if (s.node->text) {
    std::string& v = s.node->value;
    v.erase(ByteAt(v, s.offset));
    s = Point{s.node->parent, s.node->index + 1};
  }
  DomNode* c = CommonElement(s, e);
  DomNode* sn = s.node;
  int si = s.offset;
  // Climbs to the common element, taking at each level what follows the path; the loop after it
  // takes what precedes the end's path. For paragraphs "ab", "x", "cd" cut from 1 in the first to
  // 1 in the last, si is 1 and ei is 2, so only the middle one goes and "a" and "d" stay in
  // separate paragraphs.
  while (sn != c) {
    TakeChildren(sn, si, (int)sn->children.size(), removed);
    si = sn->index + 1;
    sn = sn->parent;
  }
  DomNode* en = e.node;
  int ei = e.offset;
  while (en != c) {
    TakeChildren(en, 0, ei, removed);
    ei = en->index;
    en = en->parent;
  }
  // The climbs removed nothing from c itself, so si and ei still count its children correctly.
  TakeChildren(c, si, ei, removed);
  if (!keep.node->parent && keep.node->text) keep = Point{c, si};
  return keep;
}

Point InsertAt(Point p, Nodes nodes, Nodes* removed) {
  if (!p.node) return p;
  DomNode* parent = p.node;
  int at = p.offset;
  if (p.node->text) {
    DomNode* t = p.node;
    parent = t->parent;
    if (!parent) return p;
    size_t cut = ByteAt(t->value, p.offset);
    at = t->index + 1;
    // A place at either edge of the text needs no split. Inside, "abcd" at 2 keeps "ab" in the old
    // node, puts "cd" in a new one after it, and `at` lies between them.
    if (cut == 0) {
      at = t->index;
    } else if (cut < t->value.size()) {
      Nodes rest;
      rest.push_back(NewText(t->value.substr(cut)));
      t->value.resize(cut);
      parent->children.insert(parent->children.begin() + at, std::move(rest[0]));
      Reindex(parent, (size_t)at);
    }
  }
  if (nodes.empty()) return Point{parent, at};
  // Taken before the move: the node's address stays the same when its owner moves, so it can be
  // found again after Insert.
  DomNode* last = nodes.back().get();
  Insert(parent, at, std::move(nodes), removed);
  // After the last node put, wherever a split took it.
  if (last->parent) return Point{last->parent, last->index + 1};
  return Point{parent, std::min(at, (int)parent->children.size())};
}

void Normalize(DomNode* n, const std::vector<Point*>& places, Nodes* removed) {
  if (n->text) return;
  for (size_t i = 0; i < n->children.size();) {
    DomNode* c = n->children[i].get();
    if (!c->text) {
      Normalize(c, places, removed);
      ++i;
      continue;
    }
    const int at = (int)i;
    if (c->value.empty()) {
      for (Point* p : places) {
        if (p->node == c) *p = Point{n, at};
        else if (p->node == n && p->offset > at) --p->offset;
      }
      // i stays put, because the next child has slid into this index.
      removed->push_back(Detach(c));
      continue;
    }
    if (i + 1 < n->children.size() && n->children[i + 1]->text) {
      DomNode* d = n->children[i + 1].get();
      // Measured before the texts are joined, since it is the shift for places in the second one.
      // With "ab" and "cd", offset 1 in "cd" becomes 3 in "abcd", and the place between the two
      // becomes 2.
      int length = Utf16Length(c->value);
      for (Point* p : places) {
        if (p->node == d) *p = Point{c, length + p->offset};
        else if (p->node == n && p->offset == at + 1) *p = Point{c, length};
        else if (p->node == n && p->offset > at + 1) --p->offset;
      }
      c->value += d->value;
      removed->push_back(Detach(d));
      continue;  // c again, with what follows it now
    }
    ++i;
  }
  // A place between nodes beside a text goes into that text (the end of the one before,
  // else the start of the one after): where a caret is drawn and typing goes on.
  for (Point* p : places) {
    // Runs after the joins, when n's indexes are final. Places in deeper elements were settled by
    // the recursive calls.
    if (p->node != n) continue;
    int i = p->offset;
    if (i > 0 && i <= (int)n->children.size() && n->children[(size_t)i - 1]->text) {
      DomNode* t = n->children[(size_t)i - 1].get();
      *p = Point{t, Utf16Length(t->value)};
    } else if (i >= 0 && i < (int)n->children.size() && n->children[(size_t)i]->text) {
      *p = Point{n->children[(size_t)i].get(), 0};
    }
  }
}

}  // namespace kr::web::dom
