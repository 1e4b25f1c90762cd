// The page's node tree: parsed with the HTML parser the layout library uses, so the
// library's tree made from the written-back HTML has the same elements, each marked with
// its node's number ("data-kr").
#include "page_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dom/markup.h"
#include "kr/gbk.h"

namespace kr::web {
namespace {

const char kMark[] = "data-kr";

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Elements whose text the parser takes as it stands, entities and all.
bool IsRawText(const std::string& tag) {
  static const char* kRaw[] = {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"};
  for (const char* v : kRaw)
    if (tag == v) return true;
  return false;
}

void Escape(const std::string& s, bool attr, std::string* out) {
  for (char c : s) {
    if (c == '&') *out += "&amp;";
    else if (c == '<' && !attr) *out += "&lt;";
    else if (c == '>' && !attr) *out += "&gt;";
    else if (c == '"' && attr) *out += "&quot;";
    else *out += c;
  }
}

void Write(const DomNode& n, bool raw, std::string* out) {
  if (n.text) {
    if (raw) *out += n.value;
    else Escape(n.value, false, out);
    return;
  }
  *out += '<';
  *out += n.tag;
  *out += " data-kr=\"" + std::to_string(n.id) + "\"";
  for (const auto& [name, value] : n.attrs) {
    *out += ' ';
    *out += name;
    *out += "=\"";
    Escape(value, true, out);
    *out += '"';
  }
  *out += '>';
  if (!n.foreign && dom::IsVoid(n.tag)) return;
  bool r = !n.foreign && IsRawText(n.tag);
  for (const auto& c : n.children) Write(*c, r, out);
  *out += "</" + n.tag + ">";
}

void AllText(const DomNode& n, std::string* out) {
  if (n.text) *out += n.value;
  for (const auto& c : n.children) AllText(*c, out);
}
std::string AllTextOf(const DomNode& n) {
  std::string out;
  AllText(n, &out);
  return out;
}

PageRect Union(PageRect a, const litehtml::position& p) {
  if (p.width <= 0 && p.height <= 0) return a;
  PageRect b{p.left(), p.top(), p.right(), p.bottom()};
  if (a.Empty()) return b;
  return PageRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

void Words(litehtml::element* e, PageRect* r) {
  size_t n = e->get_children_count();
  if (n == 0) *r = Union(*r, e->get_placement());
  for (size_t i = 0; i < n; ++i) Words(e->get_child((int)i).get(), r);
}

// What each node is as it is laid out now (or, unbound, that it is laid out nowhere).
void Stamp(DomNode* n, bool bound) {
  n->laid.bound = bound;
  if (bound) {
    n->laid.tag = n->tag;
    n->laid.value = n->value;
    n->laid.attrs = n->attrs;
    n->laid.children = n->children.size();
  }
  for (auto& c : n->children) Stamp(c.get(), bound);
}

// Elements whose children read differently outside them, that hold what the view keeps
// beside the layout (form fields' windows, pictures), or that style the whole page.
bool Holds(const DomNode* d) {
  static const char* kNot[] = {"html", "head", "table", "thead", "tbody", "tfoot", "tr", "colgroup", "select",
                               "datalist", "optgroup", "option", "textarea", "pre", "listing", "xmp", "plaintext",
                               "script", "style", "title", "noscript", "iframe", "noembed", "noframes", "template",
                               "frameset", "object", "applet", "button", "input"};
  if (d->text || d->foreign) return false;
  for (const char* t : kNot)
    if (d->tag == t) return false;
  for (const DomNode* p = d; p; p = p->parent)
    if (p->tag == "body") return true;
  return false;
}
// A node that can be read again in a page's body as it stands: no form field, picture,
// frame or style sheet in it, and a table's parts only inside their table.
bool Movable(const DomNode* n, bool inTableParts) {
  if (n->text) return true;
  if (n->foreign) return false;
  static const char* kNot[] = {"img", "input", "select", "textarea", "button", "style", "link", "script", "meta",
                               "base", "title", "head", "body", "html", "frame", "frameset", "iframe", "object",
                               "embed", "applet", "option", "optgroup", "image", "isindex", "keygen"};
  for (const char* t : kNot)
    if (n->tag == t) return false;
  static const char* kParts[] = {"tr", "td", "th", "tbody", "thead", "tfoot", "caption", "col", "colgroup"};
  bool part = false;
  for (const char* t : kParts)
    if (n->tag == t) part = true;
  if (part && !inTableParts) return false;
  bool holdsParts = n->tag == "table" || n->tag == "tbody" || n->tag == "thead" || n->tag == "tfoot" || n->tag == "tr";
  for (const auto& c : n->children)
    if (!Movable(c.get(), holdsParts)) return false;
  return true;
}

}  // namespace

bool AncestorSelectorsOnly(const std::string& css) {
  if (css.find_first_of(">+~") != std::string::npos) return false;
  static const char* kPseudo[] = {":first", ":last", ":nth", ":only", ":empty", ":not", ":root", ":lang", ":has"};
  std::string lower = Lower(css);
  for (const char* p : kPseudo)
    if (lower.find(p) != std::string::npos) return false;
  return true;
}

PageTree::PageTree(const std::string& htmlUtf8) {
  root_ = dom::ParseDocument(htmlUtf8);
  Number(root_.get());
}

void PageTree::Number(DomNode* n) const {
  if (n == root_.get()) {
    byId_.clear();
    numbered_ = true;
  }
  if (!n->text) {
    n->id = (int)byId_.size();
    byId_.push_back(n);
  }
  for (auto& c : n->children) Number(c.get());
}

void PageTree::Edited() {
  othersChanged_ = true;
  numbered_ = false;
  if (changed) changed();
}

void PageTree::EditedText(DomNode* text, const std::string& before) {
  if (!changedText_ && !othersChanged_) {
    changedText_ = text;
    textBefore_ = before;
  } else if (changedText_ != text) {
    othersChanged_ = true;
  }
  if (changed) changed();
}

bool PageTree::TakeTextChange(DomNode** text, std::string* before) {
  bool alone = changedText_ && !othersChanged_;
  if (alone) {
    *text = changedText_;
    *before = textBefore_;
  }
  changedText_ = nullptr;
  textBefore_.clear();
  othersChanged_ = false;
  return alone;
}

void PageTree::Unbind() {
  changed = nullptr;
  flush = nullptr;
  title = nullptr;
  selection = nullptr;
  layouts = nullptr;
  pagesMade = nullptr;
  scrollTop = nullptr;
  Bind(nullptr, {});
}

void PageTree::Replace(std::unique_ptr<DomNode> root) {
  removed_.push_back(std::move(root_));
  root_ = std::move(root);
  root_->parent = nullptr;
  root_->index = 0;
  Edited();
}

std::string PageTree::Html() const {
  Numbered();
  std::string out;
  Write(*root_, false, &out);
  return out;
}

void PageTree::Bind(const litehtml::element::ptr& root, const std::unordered_set<litehtml::element*>& replaced) {
  Numbered();
  laidRoot_ = root;
  owner_.clear();
  for (DomNode* d : byId_) d->el = nullptr;
  std::function<void(litehtml::element*)> walk;
  std::vector<litehtml::element*> marked, sheets;
  walk = [&](litehtml::element* e) {
    if (const char* v = e->get_attr(kMark)) {
      int id = std::atoi(v);
      if (id >= 0 && id < (int)byId_.size()) {
        byId_[(size_t)id]->el = e;
        owner_[e] = byId_[(size_t)id];
        marked.push_back(e);
      }
    }
    else if (const char* tag = e->get_tagName(); tag && std::strcmp(tag, "style") == 0)
      sheets.push_back(e);  // a style element keeps no attributes: met by its place
    for (size_t i = 0; i < e->get_children_count(); ++i) walk(e->get_child((int)i).get());
  };
  std::function<void(DomNode*)> clearWords = [&](DomNode* d) {
    d->words.clear();
    for (auto& c : d->children) clearWords(c.get());
  };
  clearWords(root_.get());
  // What left the tree was laid out in the page before: it is in none now.
  std::function<void(DomNode*)> clearAll = [&](DomNode* d) {
    d->el = nullptr;
    d->words.clear();
    for (auto& c : d->children) clearAll(c.get());
  };
  for (auto& r : removed_) clearAll(r.get());
  if (root) walk(root.get());
  std::vector<DomNode*> styles;
  for (DomNode* d : byId_)
    if (d->tag == "style" && !d->foreign) styles.push_back(d);
  if (styles.size() == sheets.size())
    for (size_t i = 0; i < styles.size(); ++i) {
      styles[i]->el = sheets[i];
      owner_[sheets[i]] = styles[i];
    }
  Stamp(root_.get(), root != nullptr);
  for (litehtml::element* e : marked) {
    size_t j = 0;
    DomNode* current = nullptr;
    AssignWords(owner_[e], e, &j, &current, replaced);
  }
}

// The laid-out children of an element, in order, against its node's children: elements
// meet their nodes, the words between them belong to the text between them; an unmarked
// element (one the library made to complete a table) is looked into.
void PageTree::AssignWords(DomNode* d, litehtml::element* e, size_t* j, DomNode** current,
                           const std::unordered_set<litehtml::element*>& replaced) {
  for (size_t i = 0; i < e->get_children_count(); ++i) {
    litehtml::element* c = e->get_child((int)i).get();
    auto it = owner_.find(c);
    if (it != owner_.end()) {
      if (it->second->parent == d) *j = (size_t)it->second->index + 1;
      *current = nullptr;
      continue;
    }
    if (c->get_children_count() > 0) {
      AssignWords(d, c, j, current, replaced);
      continue;
    }
    if (replaced.count(c)) {
      // A picture that could not be shown: its words stand for its element.
      for (size_t k = *j; k < d->children.size(); ++k) {
        DomNode* n = d->children[k].get();
        if (n->text || n->tag != "img" || n->el) continue;
        n->el = c;
        owner_[c] = n;
        *j = k + 1;
        break;
      }
      *current = nullptr;
      continue;
    }
    if (!*current) {
      while (*j < d->children.size() && !d->children[*j]->text && !d->children[*j]->el) ++*j;
      if (*j < d->children.size() && d->children[*j]->text) *current = d->children[(*j)++].get();
    }
    if (*current) {
      (*current)->words.push_back(c);
      owner_[c] = *current;
    }
  }
}

DomNode* PageTree::OwnerOfWord(litehtml::element* word) const {
  auto it = owner_.find(word);
  return it == owner_.end() || !it->second->text ? nullptr : it->second;
}

Node PageTree::ElementAt(int x, int y) {
  if (flush) flush();
  if (!laidRoot_) return Node();
  for (auto el = laidRoot_->get_element_by_point(x, y, x, y); el; el = el->parent()) {
    auto it = owner_.find(el.get());
    if (it != owner_.end() && !it->second->text) return MakeNode(it->second);
  }
  return Node();
}

std::vector<Node> PageTree::ElementsByTag(const std::string& tag) {
  Numbered();
  std::vector<Node> out;
  std::string t = Lower(tag);
  for (DomNode* d : byId_)
    if (d->tag == t) out.push_back(MakeNode(d));
  return out;
}

std::string PageTree::Text(void* n) {
  std::string out;
  AllText(*Of(n), &out);
  return out;
}

void* PageTree::Child(void* n, int i) {
  DomNode* d = Of(n);
  return i >= 0 && i < (int)d->children.size() ? d->children[(size_t)i].get() : nullptr;
}

PageRect PageTree::Box(void* n) {
  if (flush) flush();
  DomNode* d = Of(n);
  PageRect r;
  if (d->text) {
    for (litehtml::element* w : d->words) r = Union(r, w->get_placement());
    return r;
  }
  if (!d->el || d->el->get_display() == litehtml::display_none) return r;
  // An inline element has no box of its own: its words tell where it is.
  if (d->el->get_display() == litehtml::display_inline && d->el->get_children_count() > 0) {
    Words(d->el, &r);
    return r;
  }
  // The box its borders close in (the layout places the content inside them).
  litehtml::element* e = d->el;
  litehtml::position p = e->get_placement();
  p.x -= e->padding_left() + e->border_left();
  p.y -= e->padding_top() + e->border_top();
  p.width += e->padding_left() + e->border_left() + e->padding_right() + e->border_right();
  p.height += e->padding_top() + e->border_top() + e->padding_bottom() + e->border_bottom();
  return Union(r, p);
}

void PageTree::SetAttribute(void* n, const std::string& name, const std::string* value) {
  DomNode* d = Of(n);
  if (d->text) return;
  std::string key = Lower(name);
  if (key == kMark) return;
  auto it = std::find_if(d->attrs.begin(), d->attrs.end(), [&](const auto& a) { return a.first == key; });
  if (!value) {
    if (it == d->attrs.end()) return;
    d->attrs.erase(it);
  } else if (it != d->attrs.end()) {
    it->second = *value;
  } else {
    d->attrs.emplace_back(key, *value);
  }
  if (changed) changed();
}

void PageTree::SetText(void* n, const std::string& text) {
  DomNode* d = Of(n);
  if (d->text) {
    d->value = text;
  } else {
    for (auto& c : d->children) {
      c->parent = nullptr;
      removed_.push_back(std::move(c));
    }
    d->children.clear();
    auto t = std::make_unique<DomNode>();
    t->text = true;
    t->value = text;
    t->parent = d;
    d->children.push_back(std::move(t));
    numbered_ = false;
  }
  if (changed) changed();
}

// ---- laying out again only what changed ----

bool PageTree::Changes(std::vector<Change>* out) {
  Numbered();
  out->clear();
  if (!laidRoot_ || root_->el != laidRoot_.get() || !root_->laid.bound) return false;
  // Styles put on elements read in another place must be the same where they land.
  for (DomNode* d : byId_)
    if (d->tag == "style" && !d->foreign && !AncestorSelectorsOnly(AllTextOf(*d))) return false;
  if (root_->tag != root_->laid.tag || root_->attrs != root_->laid.attrs) return false;
  return Diff(root_.get(), out);
}

// The children of d against its laid-out children: the same nodes, unchanged, at the
// start and the end (what changed inside them found in them), and a run between of what
// is new or changed, which d must be able to take in as it reads in a body.
bool PageTree::Diff(DomNode* d, std::vector<Change>* out) {
  const litehtml::elements_vector& laid = LaidChildren(d->el);
  const size_t count = laid.size();
  const auto& kids = d->children;
  const size_t n = kids.size();
  if (count == 0 && n > 0) {
    // The library keeps the text of a script or a style inside its element: the texts
    // must be those it was given.
    if (n != d->laid.children) return false;
    for (const auto& c : kids)
      if (!c->text || !c->laid.bound || c->value != c->laid.value) return false;
    return true;
  }
  std::vector<Change> inner;
  // Whether k is laid out, unchanged (what changed inside it found), as the w laid-out
  // children from `at`.
  auto same = [&](DomNode* k, size_t at, size_t w) {
    if (!k->laid.bound || w == 0 || at + w > count) return false;
    if (k->text) {
      if (k->value != k->laid.value) return false;
      for (size_t i = 0; i < w; ++i)
        if (laid[at + i].get() != k->words[i]) return false;
      return true;
    }
    if (laid[at].get() != k->el || k->tag != k->laid.tag || k->attrs != k->laid.attrs) return false;
    std::vector<Change> sub;
    if (!Diff(k, &sub)) return false;
    inner.insert(inner.end(), sub.begin(), sub.end());
    return true;
  };
  auto width = [](const DomNode* k) { return k->text ? k->words.size() : (size_t)1; };
  size_t p = 0, from = 0;
  while (p < n && same(kids[p].get(), from, width(kids[p].get()))) from += width(kids[p++].get());
  size_t s = 0, to = count;
  while (s < n - p) {
    DomNode* k = kids[n - 1 - s].get();
    size_t w = width(k);
    if (w > to || to - w < from || !same(k, to - w, w)) break;
    to -= w;
    ++s;
  }
  if (p + s < n || from < to) {
    if (!Holds(d)) return false;
    for (size_t k = p; k < n - s; ++k)
      if (!Movable(kids[k].get(), false)) return false;
    // What goes must be ours: no box the library made, no pseudo element.
    for (size_t k = from; k < to; ++k) {
      auto it = owner_.find(laid[k].get());
      if (it == owner_.end() || (!it->second->text && !Movable(it->second, false))) return false;
    }
    out->push_back(Change{d, from, to, p, n - s});
  }
  out->insert(out->end(), inner.begin(), inner.end());
  return true;
}

std::string PageTree::HtmlOf(const DomNode* parent, size_t from, size_t to) const {
  Numbered();
  std::string out;
  for (size_t k = from; k < to && k < parent->children.size(); ++k) Write(*parent->children[k], false, &out);
  return out;
}

bool PageTree::ReadsAsRun(litehtml::element* body, const Change& change) const {
  Numbered();
  // Every element once, under the element it has in the tree, in the tree's order.
  std::vector<std::pair<int, int>> want, got;
  std::function<void(const DomNode*, int)> mine = [&](const DomNode* n, int parent) {
    if (n->text) return;
    want.emplace_back(n->id, parent);
    for (const auto& c : n->children) mine(c.get(), n->id);
  };
  for (size_t k = change.from; k < change.to; ++k) mine(change.parent->children[k].get(), -1);
  std::function<void(litehtml::element*, int)> read = [&](litehtml::element* e, int parent) {
    int id = parent;
    if (const char* v = e->get_attr(kMark)) {
      id = std::atoi(v);
      got.emplace_back(id, parent);
    }
    for (size_t i = 0; i < e->get_children_count(); ++i) read(e->get_child((int)i).get(), id);
  };
  for (size_t i = 0; i < body->get_children_count(); ++i) read(body->get_child((int)i).get(), -1);
  return want == got;
}

void PageTree::Forget(const std::vector<litehtml::element*>& gone) {
  std::unordered_set<litehtml::element*> all;
  std::function<void(litehtml::element*)> add = [&](litehtml::element* e) {
    all.insert(e);
    for (size_t i = 0; i < e->get_children_count(); ++i) add(e->get_child((int)i).get());
  };
  for (litehtml::element* e : gone) add(e);
  std::unordered_set<DomNode*> texts;
  for (litehtml::element* e : all) {
    auto it = owner_.find(e);
    if (it == owner_.end()) continue;
    DomNode* n = it->second;
    if (n->text) texts.insert(n);
    else if (n->el == e) n->el = nullptr;
    owner_.erase(it);
  }
  for (DomNode* t : texts) {
    auto& w = t->words;
    w.erase(std::remove_if(w.begin(), w.end(), [&](litehtml::element* x) { return all.count(x) > 0; }), w.end());
  }
}

void PageTree::BindRun(const Change& change, const std::unordered_set<litehtml::element*>& replaced) {
  Numbered();
  DomNode* d = change.parent;
  litehtml::element* e = d->el;
  std::function<void(DomNode*)> unbind = [&](DomNode* n) {
    if (n->text) n->words.clear();
    else n->el = nullptr;
    for (auto& c : n->children) unbind(c.get());
  };
  for (size_t k = change.from; k < change.to; ++k) unbind(d->children[k].get());
  std::vector<litehtml::element*> marked;
  std::function<void(litehtml::element*)> walk = [&](litehtml::element* x) {
    if (const char* v = x->get_attr(kMark)) {
      int id = std::atoi(v);
      if (id >= 0 && id < (int)byId_.size()) {
        byId_[(size_t)id]->el = x;
        owner_[x] = byId_[(size_t)id];
        marked.push_back(x);
      }
    }
    for (size_t i = 0; i < x->get_children_count(); ++i) walk(x->get_child((int)i).get());
  };
  for (size_t i = change.laidFrom; i < e->get_children_count(); ++i) {
    litehtml::element* x = e->get_child((int)i).get();
    if (owner_.count(x)) break;  // the run's end: what follows was laid out before
    walk(x);
  }
  // The parent's texts meet their words again, then those inside the run.
  for (auto& c : d->children)
    if (c->text) {
      for (litehtml::element* w : c->words) owner_.erase(w);
      c->words.clear();
    }
  size_t j = 0;
  DomNode* current = nullptr;
  AssignWords(d, e, &j, &current, replaced);
  for (litehtml::element* x : marked) {
    size_t jj = 0;
    DomNode* cur = nullptr;
    AssignWords(owner_[x], x, &jj, &cur, replaced);
  }
  for (size_t k = change.from; k < change.to; ++k) Stamp(d->children[k].get(), true);
}

// ---- the public node handle ----
bool Node::IsText() const { return node_ && doc_->IsText(node_); }
std::string Node::Tag() const { return node_ ? doc_->Tag(node_) : std::string(); }
std::string Node::Attribute(const std::string& name) const {
  if (!node_) return std::string();
  std::string key = Lower(kr::GbkToUtf8(name));
  for (const auto& [k, v] : *doc_->Attrs(node_))
    if (k == key) return kr::Utf8ToGbk(v);
  return std::string();
}
bool Node::HasAttribute(const std::string& name) const {
  if (!node_) return false;
  std::string key = Lower(kr::GbkToUtf8(name));
  for (const auto& a : *doc_->Attrs(node_))
    if (a.first == key) return true;
  return false;
}
std::vector<std::pair<std::string, std::string>> Node::Attributes() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (!node_) return out;
  for (const auto& [k, v] : *doc_->Attrs(node_)) out.emplace_back(kr::Utf8ToGbk(k), kr::Utf8ToGbk(v));
  return out;
}
std::string Node::Text() const { return node_ ? kr::Utf8ToGbk(doc_->Text(node_)) : std::string(); }
Node Node::Parent() const {
  void* p = node_ ? doc_->Parent(node_) : nullptr;
  return p ? Node(doc_, p) : Node();
}
int Node::ChildCount() const { return node_ ? doc_->ChildCount(node_) : 0; }
Node Node::Child(int i) const {
  void* c = node_ ? doc_->Child(node_, i) : nullptr;
  return c ? Node(doc_, c) : Node();
}
PageRect Node::Box() const { return node_ ? doc_->Box(node_) : PageRect{}; }
void Node::SetAttribute(const std::string& name, const std::string& value) {
  if (!node_) return;
  std::string v = kr::GbkToUtf8(value);
  doc_->SetAttribute(node_, kr::GbkToUtf8(name), &v);
}
void Node::RemoveAttribute(const std::string& name) {
  if (node_) doc_->SetAttribute(node_, kr::GbkToUtf8(name), nullptr);
}
void Node::SetText(const std::string& text) {
  if (node_) doc_->SetText(node_, kr::GbkToUtf8(text));
}

}  // namespace kr::web
