// The editing commands' tree work.
#include "dom/editing.h"

#include <algorithm>

namespace kr::web::dom {
namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

int Length(const DomNode* n) { return n->text ? Utf16Length(n->value) : (int)n->children.size(); }

void Texts(DomNode* n, std::vector<DomNode*>* out) {
  if (n->text) out->push_back(n);
  for (auto& c : n->children) Texts(c.get(), out);
}

DomNode* RootOf(DomNode* n) {
  while (n->parent) n = n->parent;
  return n;
}

// The texts a..b covers a part of, in the page's order.
std::vector<DomNode*> Covered(Point a, Point b) {
  std::vector<DomNode*> all, out;
  Texts(RootOf(a.node), &all);
  for (DomNode* t : all)
    if (Compare(Point{t, 0}, b) < 0 && Compare(Point{t, Length(t)}, a) > 0 && !t->value.empty()) out.push_back(t);
  return out;
}

DomNode* BlockOf(DomNode* n) {
  DomNode* e = n->text ? n->parent : n;
  while (e && e->parent && IsInline(e->tag)) e = e->parent;
  return e;
}

// Splits the elements from p's up to and including x; the place between the halves.
Point SplitTo(Point p, DomNode* x, Nodes* removed) {
  DomNode* cont = p.node;
  int idx = p.offset;
  if (cont->text) {
    Point between = InsertAt(p, Nodes(), removed);
    cont = between.node;
    idx = between.offset;
  }
  DomNode* stop = x->parent;  // x itself may go, empty
  while (cont != stop) {
    DomNode* c = cont;
    DomNode* parent = c->parent;
    auto right = Shallow(*c);
    for (size_t i = (size_t)idx; i < c->children.size(); ++i) right->children.push_back(std::move(c->children[i]));
    c->children.resize(std::min((size_t)idx, c->children.size()));
    Reindex(right.get());
    int next = c->index + 1;
    if (!right->children.empty()) {
      parent->children.insert(parent->children.begin() + next, std::move(right));
      Reindex(parent, (size_t)next);
    }
    if (c->children.empty()) {
      removed->push_back(Detach(c));
      --next;
    }
    cont = parent;
    idx = next;
  }
  return Point{cont, idx};
}

void Unwrap(DomNode* n, const std::vector<std::string>& strip) {
  for (size_t i = 0; i < n->children.size();) {
    DomNode* c = n->children[i].get();
    if (!c->text && Has(strip, c->tag)) {
      Unwrap(c, strip);
      Nodes kids = std::move(c->children);
      n->children.erase(n->children.begin() + (long)i);
      size_t k = kids.size();
      n->children.insert(n->children.begin() + (long)i, std::make_move_iterator(kids.begin()),
                         std::make_move_iterator(kids.end()));
      i += k;
    } else {
      Unwrap(c, strip);
      ++i;
    }
  }
  Reindex(n);
}

void DropAttrs(DomNode* n, const std::string& tag, const std::vector<std::string>& names) {
  std::vector<std::string> bare;
  for (auto& c : n->children) {
    DropAttrs(c.get(), tag, names);
    if (c->text || c->tag != tag) continue;
    auto& a = c->attrs;
    a.erase(std::remove_if(a.begin(), a.end(), [&](const auto& x) { return Has(names, x.first); }), a.end());
  }
  for (size_t i = 0; i < n->children.size(); ++i) {
    DomNode* c = n->children[i].get();
    if (!c->text && c->tag == tag && c->attrs.empty()) {
      Nodes kids = std::move(c->children);
      n->children.erase(n->children.begin() + (long)i);
      n->children.insert(n->children.begin() + (long)i, std::make_move_iterator(kids.begin()),
                         std::make_move_iterator(kids.end()));
      Reindex(n);
      --i;
    }
  }
  Reindex(n);
}

// Inline elements left with nothing in them go.
void DropEmptyInline(DomNode* n, Nodes* removed) {
  for (size_t i = n->children.size(); i-- > 0;) {
    DomNode* c = n->children[i].get();
    if (c->text) {
      if (c->value.empty()) removed->push_back(Detach(c));
      continue;
    }
    DropEmptyInline(c, removed);
    // An anchor marks a place even when empty.
    if (IsInline(c->tag) && c->tag != "a" && c->children.empty()) removed->push_back(Detach(c));
  }
}

// A place between nodes moved into the text it touches: the first text of the node after
// it (forward), or the end of the last text of the node before it.
Point Inward(Point p, bool forward) {
  if (!p.node || p.node->text) return p;
  int i = forward ? p.offset : p.offset - 1;
  if (i < 0 || i >= (int)p.node->children.size()) return p;
  DomNode* n = p.node->children[(size_t)i].get();
  while (!n->text && !n->children.empty()) n = (forward ? n->children.front() : n->children.back()).get();
  if (!n->text) return p;
  return Point{n, forward ? 0 : Length(n)};
}

// One block's part of a Format.
std::pair<Point, Point> FormatPart(Point s, Point e, DomNode* block, const std::vector<std::string>& strip,
                                   const std::string& wrap, const Attrs& attrs, const std::vector<std::string>& drop,
                                   Nodes* removed) {
  // What the range is taken out of: the elements it strips, and those of the wrap's tag
  // carrying an attribute it sets.
  auto splits = [&](const DomNode* n) {
    if (n->text) return false;
    if (Has(strip, n->tag)) return true;
    if (wrap.empty() || n->tag != wrap) return false;
    for (const auto& at : n->attrs)
      if (Has(drop, at.first)) return true;
    return false;
  };
  DomNode* x = nullptr;
  for (DomNode* n = CommonElement(s, e); n && n != block; n = n->parent)
    if (splits(n)) x = n;
  auto frag = Copy(s, e, x);
  if (!strip.empty()) Unwrap(frag.get(), strip);
  if (!wrap.empty()) {
    if (!drop.empty()) DropAttrs(frag.get(), wrap, drop);
    auto w = NewElement(wrap);
    w->attrs = attrs;
    w->children = std::move(frag->children);
    Reindex(w.get());
    frag->children.clear();
    frag->children.push_back(std::move(w));
    Reindex(frag.get());
  }
  Point p = Delete(s, e, removed);
  // The part goes back outside every such element it sat in, split there.
  DomNode* out = nullptr;
  for (DomNode* n = p.node; n && n != block; n = n->parent)
    if (splits(n)) out = n;
  Point q = out ? SplitTo(p, out, removed) : p;
  if (frag->children.empty()) return {q, q};
  DomNode* first = frag->children.front().get();
  DomNode* last = frag->children.back().get();
  Nodes nodes = std::move(frag->children);
  InsertAt(q, std::move(nodes), removed);
  DropEmptyInline(block, removed);
  // The places stay on the nodes put in, wherever the clean-up moved them, in the texts
  // at their edges.
  return {Inward(Point{first->parent, first->index}, true), Inward(Point{last->parent, last->index + 1}, false)};
}

bool IsAncestorOf(const DomNode* a, const DomNode* n) {
  for (; n; n = n->parent)
    if (n == a) return true;
  return false;
}

bool Alignable(const std::string& tag) {
  return tag == "p" || tag == "div" || tag == "li" || tag == "pre" || tag == "address" || tag == "center" ||
         (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6');
}

// The loose inline run around child i of a container, put into a new P.
DomNode* WrapRun(DomNode* container, int i, Nodes* removed) {
  auto loose = [&](int k) {
    const DomNode* c = container->children[(size_t)k].get();
    return c->text || IsInline(c->tag) || c->tag == "br" || c->tag == "img";
  };
  int from = i, to = i;
  while (from > 0 && loose(from - 1)) --from;
  while (to + 1 < (int)container->children.size() && loose(to + 1)) ++to;
  auto p = NewElement("p");
  for (int k = from; k <= to; ++k) p->children.push_back(std::move(container->children[(size_t)k]));
  container->children.erase(container->children.begin() + from, container->children.begin() + to + 1);
  Reindex(p.get());
  DomNode* made = p.get();
  Nodes one;
  one.push_back(std::move(p));
  Insert(container, from, std::move(one), removed);
  return made;
}

}  // namespace

DomNode* Around(Point p, const std::vector<std::string>& tags) {
  for (DomNode* n = p.node; n; n = n->parent)
    if (!n->text && Has(tags, n->tag)) return n;
  return nullptr;
}

bool Format(Point* a, Point* b, const std::vector<std::string>& strip, const std::string& wrap, const Attrs& attrs,
            const std::vector<std::string>& dropAttrs, Nodes* removed) {
  std::vector<DomNode*> texts = Covered(*a, *b);
  if (texts.empty()) return false;
  // The covered texts by block, each a part from its first to its last text.
  struct Part {
    DomNode* block;
    Point s, e;
  };
  std::vector<Part> parts;
  for (DomNode* t : texts) {
    DomNode* block = BlockOf(t);
    Point s{t, t == a->node ? a->offset : 0}, e{t, t == b->node ? b->offset : Length(t)};
    if (!parts.empty() && parts.back().block == block) parts.back().e = e;
    else parts.push_back({block, s, e});
  }
  Point start, end;
  for (size_t i = parts.size(); i-- > 0;) {
    auto [s, e] = FormatPart(parts[i].s, parts[i].e, parts[i].block, strip, wrap, attrs, dropAttrs, removed);
    if (i == parts.size() - 1) end = e;
    start = s;
  }
  *a = start;
  *b = end;
  return true;
}

std::vector<DomNode*> Blocks(Point a, Point b, Nodes* removed) {
  std::vector<DomNode*> touched = Covered(a, b);
  if (touched.empty()) {
    DomNode* n = a.node;
    if (!n->text && a.offset < (int)n->children.size()) n = n->children[(size_t)a.offset].get();
    touched.push_back(n);
  }
  std::vector<DomNode*> out;
  for (DomNode* t : touched) {
    DomNode* e = t->text ? t->parent : t;
    DomNode* child = t;
    while (e && e->parent && !Alignable(e->tag) && IsInline(e->tag)) child = e, e = e->parent;
    if (!e) continue;
    if (!Alignable(e->tag)) {
      // Loose text in a cell or the body: it gets a paragraph of its own.
      if (child == e) continue;
      e = WrapRun(e, child->index, removed);
    }
    if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  }
  return out;
}

bool List(Point a, Point b, const std::string& tag, Nodes* removed) {
  std::vector<DomNode*> blocks = Blocks(a, b, removed);
  if (blocks.empty()) return false;
  if (DomNode* list = Around(Point{blocks[0], 0}, {"ol", "ul"})) {
    if (list->tag != tag) {
      list->tag = tag;
      return true;
    }
    for (auto& item : list->children)
      if (!item->text && item->tag == "li") item->tag = "p";
    Unwrap(list, removed);
    return true;
  }
  DomNode* parent = blocks[0]->parent;
  if (!parent) return false;
  auto made = NewElement(tag);
  DomNode* l = made.get();
  Nodes one;
  one.push_back(std::move(made));
  Insert(parent, blocks[0]->index, std::move(one), removed);
  for (DomNode* block : blocks) {
    if (block->parent != parent || block == l) continue;
    auto li = NewElement("li");
    li->children = std::move(block->children);
    block->children.clear();
    Reindex(li.get());
    removed->push_back(Detach(block));
    Nodes item;
    item.push_back(std::move(li));
    Insert(l, -1, std::move(item), removed);
  }
  return true;
}

Point Paste(Point a, Point b, const std::string& html, Nodes* removed) {
  Point at = Delete(a, b, removed);
  DomNode* context = at.node->text ? at.node->parent : at.node;
  if (!context) return at;
  return InsertAt(at, ParseFragment(html, context->tag), removed);
}

Point TypeText(Point a, Point b, const std::string& utf8, Nodes* removed) {
  Point at = Delete(a, b, removed);
  if (at.node->text) {
    size_t cut = ByteAt(at.node->value, at.offset);
    at.node->value.insert(cut, utf8);
    return Point{at.node, at.offset + Utf16Length(utf8)};
  }
  Nodes one;
  one.push_back(NewText(utf8));
  DomNode* t = one[0].get();
  InsertAt(at, std::move(one), removed);
  return Point{t, Utf16Length(utf8)};
}

Point SplitBlock(Point p, Nodes* removed) {
  std::vector<DomNode*> blocks = Blocks(p, p, removed);
  if (blocks.empty()) return Point{};
  DomNode* block = blocks[0];
  DomNode* parent = block->parent;
  if (!parent) return Point{};
  size_t before = parent->children.size();
  Point between = SplitTo(p, block, removed);
  bool firstGone = block->parent != parent;  // the caret was at the block's start
  size_t after = parent->children.size();
  auto emptyAt = [&](int i) {
    auto made = Shallow(*block);
    DomNode* n = made.get();
    parent->children.insert(parent->children.begin() + i, std::move(made));
    Reindex(parent, (size_t)i);
    return n;
  };
  DomNode* second = nullptr;
  if (!firstGone && after == before + 1) {
    second = parent->children[(size_t)between.offset].get();  // split in the middle
  } else if (!firstGone) {
    second = emptyAt(between.offset);  // at the end: a new empty block after
  } else if (after == before) {
    second = parent->children[(size_t)between.offset].get();  // at the start: an empty one before
    emptyAt(between.offset);
  } else {
    emptyAt(between.offset);  // an empty block: two of them
    second = emptyAt(between.offset + 1);
  }
  return Inward(Point{second, 0}, true);
}

Point Backspace(Point p, Nodes* removed) {
  if (p.node->text && p.offset > 0) {
    Point from{p.node, p.offset - 1};
    return Delete(from, p, removed);
  }
  // At the start of a text: the character before it, in the text before it in the same
  // block; or, at the block's start, the block joins the one before.
  std::vector<DomNode*> all;
  Texts(RootOf(p.node), &all);
  DomNode* here = p.node->text ? p.node : nullptr;
  DomNode* block = BlockOf(p.node->text ? p.node : p.node);
  DomNode* before = nullptr;
  for (DomNode* t : all) {
    if (Compare(Point{t, Length(t)}, p) >= 0) break;
    if (t != here && !t->value.empty()) before = t;
  }
  if (!before) return p;
  if (BlockOf(before) == block) return Delete(Point{before, Length(before) - 1}, Point{before, Length(before)}, removed);
  DomNode* prev = BlockOf(before);
  if (!block || !prev || block == prev || !block->parent || IsAncestorOf(block, prev)) return p;
  Point caret{before, Length(before)};
  Nodes kids = std::move(block->children);
  block->children.clear();
  removed->push_back(Detach(block));
  Insert(prev, -1, std::move(kids), removed);
  return caret;
}

Point ForwardDelete(Point p, Nodes* removed) {
  if (p.node->text && p.offset < Length(p.node)) return Delete(p, Point{p.node, p.offset + 1}, removed);
  // At the end of a text: the first character of the next text, or, when that is in the
  // next block, that block joins this one.
  std::vector<DomNode*> all;
  Texts(RootOf(p.node), &all);
  DomNode* next = nullptr;
  for (DomNode* t : all)
    if (t != p.node && !t->value.empty() && Compare(Point{t, 0}, p) >= 0) {
      next = t;
      break;
    }
  if (!next) return p;
  if (BlockOf(next) == BlockOf(p.node)) return Delete(Point{next, 0}, Point{next, 1}, removed);
  return Backspace(Point{next, 0}, removed);
}

std::vector<int> PathOf(Point p) {
  std::vector<int> path{p.offset};
  for (DomNode* n = p.node; n && n->parent; n = n->parent) path.push_back(n->index);
  std::reverse(path.begin(), path.end());
  return path;
}

Point PointAt(DomNode* root, const std::vector<int>& path) {
  if (path.empty()) return Point{};
  DomNode* n = root;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] < 0 || path[i] >= (int)n->children.size()) return Point{};
    n = n->children[(size_t)path[i]].get();
  }
  return Valid(Point{n, path.back()}, root);
}

}  // namespace kr::web::dom
