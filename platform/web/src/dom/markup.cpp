// HTML in and out of the page tree, with the HTML parser the layout library uses.
#include "dom/markup.h"

#include <gumbo.h>

#include <cctype>
#include <cstring>
#include <iterator>

namespace kr::web::dom {
namespace {

// Turns HTML text into a DomNode tree, writes a tree back as HTML or plain text, and edits it in
// place. Parsing runs the text through gumbo and copies the result into DomNodes, so nothing of
// the parser's output is kept. Nodes are owned by their parent's child list, and each one's parent
// and index must match its place there, which is why the editing functions end in a reindex.
// Inserting also lifts blocks out of elements that may not hold them, and elements emptied by that
// go to the caller's removed list instead of being destroyed.
const char kMark[] = "data-kr";  // the view's own element numbers, never the page's

std::string Lower(std::string s) {
  // The cast matters: tolower on a negative char, as UTF-8 bytes can be, is undefined.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

bool In(const std::string& tag, std::initializer_list<const char*> list) {
  for (const char* v : list)
    if (tag == v) return true;
  return false;
}

// Elements whose text the parser takes as it stands, entities and all.
bool IsRaw(const DomNode& n) {
  return !n.foreign && In(n.tag, {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"});
}

// An unknown element's name from the text of its start tag. The parser may give a stray
// "</>" before the tag as part of that text: the name is the tag's after it.
std::string UnknownTag(const GumboStringPiece& original) {
  // Works on a copy, because the parser's call below narrows the piece to the bare name: "<Foo
  // a=1>" becomes "Foo" and the result is "foo". A missing or empty name gives "x", so an element
  // is never left without a tag.
  GumboStringPiece piece = original;
  while (piece.data && piece.length >= 3 && std::memcmp(piece.data, "</>", 3) == 0) {
    piece.data += 3;
    piece.length -= 3;
  }
  gumbo_tag_from_original_text(&piece);
  std::string name(piece.data ? piece.data : "", piece.length);
  return Lower(name.empty() ? "x" : name);
}

// Copies one parser node and everything below it to the end of the parent's children. CDATA and
// whitespace become ordinary text nodes, and a template's children are read like any other
// element's.
void Build(const GumboNode* g, DomNode* parent) {
  auto add = [parent](std::unique_ptr<DomNode> n) {
    n->parent = parent;
    n->index = (int)parent->children.size();
    parent->children.push_back(std::move(n));
  };
  switch (g->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
      add(NewText(g->v.text.text ? g->v.text.text : ""));
      return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      auto n = std::make_unique<DomNode>();
      const GumboElement& e = g->v.element;
      if (e.tag != GUMBO_TAG_UNKNOWN) {
        n->tag = gumbo_normalized_tagname(e.tag);
      } else {
        n->tag = UnknownTag(e.original_tag);
      }
      n->foreign = e.tag_namespace != GUMBO_NAMESPACE_HTML;
      for (unsigned i = 0; i < e.attributes.length; ++i) {
        auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        // A name cut short by a NUL to nothing cannot be written back.
        if (std::strcmp(a->name, kMark) == 0 || !a->name[0]) continue;
        n->attrs.emplace_back(Lower(a->name), a->value ? a->value : "");
      }
      // Taken before the move, since n is empty once the parent owns the node and the children
      // still need its address.
      DomNode* self = n.get();
      add(std::move(n));
      for (unsigned i = 0; i < e.children.length; ++i) Build(static_cast<const GumboNode*>(e.children.data[i]), self);
      return;
    }
    default: return;  // comments, the document
  }
}

// A control character the parser would read as another (or as U+FFFD) goes as a
// reference, which gives it back.
bool Control(char c) {
  // Carriage return counts as a control here, because a parser turns a plain one into a line feed;
  // it is written as "&#13;". Tab, line feed and form feed pass as they are.
  unsigned char u = (unsigned char)c;
  return (u < 0x20 && c != '\t' && c != '\n' && c != '\f') || u == 0x7F;
}
void Reference(char c, std::string* out) { *out += "&#" + std::to_string((unsigned char)c) + ";"; }

// The two bytes C2 A0 are a no-break space in UTF-8 and become one "&nbsp;", so the index skips
// the second byte. As an example, "a<b" followed by a carriage return gives "a&lt;b&#13;".
void EscapeText(const std::string& s, std::string* out) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (Control(c)) Reference(c, out);
    else if (c == '&') *out += "&amp;";
    else if (c == '<') *out += "&lt;";
    else if (c == '>') *out += "&gt;";
    else if (c == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xA0') *out += "&nbsp;", ++i;
    else *out += c;
  }
}

// Decides whether an attribute value may go without quotes: "#ff0000" and "10" may, "50%" and "a
// b" may not. An empty value is refused, as nothing would follow the equals sign.
bool Bare(const std::string& v) {
  if (v.empty()) return false;
  for (unsigned char c : v)
    if (!(std::isalnum(c) || c == '#' || c == '.' || c == '-' || c == '_')) return false;
  return true;
}

void WriteAttr(const std::string& name, const std::string& value, std::string* out) {
  *out += ' ';
  *out += name;
  // Switches stand alone; any other empty value is written empty.
  if (value.empty() && In(name, {"nowrap", "noshade", "checked", "selected", "disabled", "readonly", "multiple",
                                 "compact", "noresize", "ismap", "defer"}))
    return;
  *out += '=';
  if (Bare(value)) {
    *out += value;
    return;
  }
  *out += '"';
  for (char c : value) {
    if (Control(c)) Reference(c, out);
    else if (c == '&') *out += "&amp;";
    else if (c == '"') *out += "&quot;";
    else *out += c;
  }
  *out += '"';
}

// Writing stops for good after a PLAINTEXT element: whatever followed would be its text.
bool Write(const DomNode& n, bool raw, std::string* out);

// The raw flag comes from the parent, since a text node can't tell by itself whether it sits in a
// script. A false from any child is passed up at once, so neither later siblings nor the end tags
// of the ancestors are written.
bool WriteChildren(const DomNode& n, std::string* out) {
  bool r = IsRaw(n);
  for (const auto& c : n.children)
    if (!Write(*c, r, out)) return false;
  return true;
}

bool Write(const DomNode& n, bool raw, std::string* out) {
  if (n.text) {
    if (raw) *out += n.value;
    else EscapeText(n.value, out);
    return true;
  }
  std::string tag = Upper(n.tag);
  *out += '<';
  *out += tag;
  // Style goes first and in a normal form: "COLOR:red" is written as "color: red", in quotes
  // because of the space. Pieces that are not a name and a value are dropped on the way.
  for (const auto& [name, value] : n.attrs)
    if (name == "style") WriteAttr(name, StyleText(StyleDeclarations(value)), out);
  for (const auto& [name, value] : n.attrs)
    if (name != "style") WriteAttr(name, value, out);
  *out += '>';
  // A void element has no end tag, and any children it has in the tree are not written.
  if (!n.foreign && IsVoid(n.tag)) return true;
  // The parser drops a line break just after these start tags: one of the text's own is
  // kept by writing another.
  if (!n.foreign && In(n.tag, {"pre", "textarea", "listing"}) && !n.children.empty() && n.children[0]->text &&
      !n.children[0]->value.empty() && n.children[0]->value[0] == '\n')
    *out += '\n';
  if (!WriteChildren(n, out)) return false;
  if (!n.foreign && n.tag == "plaintext") return false;
  *out += "</" + tag + ">";
  return true;
}

// Appends the text in document order. A br always adds a line break, while a block only makes sure
// that one stands before and after it, so two paragraphs side by side are parted by one break, not
// two.
void Text(const DomNode& n, std::string* out) {
  if (n.text) {
    *out += n.value;
    return;
  }
  if (n.tag == "br") {
    *out += "\r\n";
    return;
  }
  // IsBlock leaves table rows out, but a row still gets its own line here.
  bool block = IsBlock(n.tag) || n.tag == "tr";
  auto breakLine = [&] {
    if (!out->empty() && (out->size() < 2 || out->compare(out->size() - 2, 2, "\r\n") != 0)) *out += "\r\n";
  };
  if (block) breakLine();
  // The text of these is not shown on the page, so it is left out, even when the element asked
  // about is one of them.
  if (n.tag == "script" || n.tag == "style" || n.tag == "title") return;
  for (const auto& c : n.children) Text(*c, out);
  if (block) breakLine();
}

// Whether the parser would close `p` before the block `b` starts.
bool Splits(const DomNode* p, const DomNode* b) {
  // The parent must itself have a parent, because the lifted block needs somewhere to go.
  if (!p || !p->parent || p->text || b->text || p->foreign || b->foreign || !IsBlock(b->tag)) return false;
  if (p->tag == "p" || IsInline(p->tag)) return true;
  // A list item leaves another item only when directly inside it; with a ul between them the
  // parent is the ul, and nested lists stay whole.
  if (b->tag == "li") return p->tag == "li";
  if (b->tag == "dd" || b->tag == "dt") return p->tag == "dd" || p->tag == "dt";
  return false;
}

// Moves b up one level at a time while its parent can't hold it, splitting that parent in two.
// With p at index 2 holding text, b and more text, p keeps the first text, b lands at 3, and a
// copy of p with the same tag and attributes takes the second text at 4. The copy is added only
// when something followed b.
void Lift(DomNode* b, Nodes* removed) {
  while (Splits(b->parent, b)) {
    DomNode* p = b->parent;
    DomNode* g = p->parent;
    auto right = std::make_unique<DomNode>();
    right->tag = p->tag;
    right->attrs = p->attrs;
    size_t at = (size_t)b->index;
    for (size_t i = at + 1; i < p->children.size(); ++i) right->children.push_back(std::move(p->children[i]));
    std::unique_ptr<DomNode> self = std::move(p->children[at]);
    // Cuts off the slots from b onwards, which hold only null pointers after the moves.
    p->children.resize(at);
    Reindex(right.get());
    size_t place = (size_t)p->index + 1;
    g->children.insert(g->children.begin() + (long)place, std::move(self));
    if (!right->children.empty()) g->children.insert(g->children.begin() + (long)place + 1, std::move(right));
    // Gives b its new parent, which the loop test reads next, and must come before Detach, which
    // relies on p's index.
    Reindex(g, (size_t)p->index);
    if (p->children.empty()) removed->push_back(Detach(p));
  }
}

// Lists elements in document order, parents before their children; text nodes are left out.
void Elements(DomNode* n, std::vector<DomNode*>* out) {
  if (n->text) return;
  out->push_back(n);
  for (auto& c : n->children) Elements(c.get(), out);
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n\f"), b = s.find_last_not_of(" \t\r\n\f");
  // Text of blanks only is caught first, as substr would throw on npos.
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

bool IsVoid(const std::string& tag) {
  return In(tag, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input", "keygen",
                  "link", "meta", "param", "source", "track", "wbr"});
}

// Used both for the line breaks of the plain text and for deciding which elements get lifted on
// insertion.
bool IsBlock(const std::string& tag) {
  return In(tag, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                  "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol", "p",
                  "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing", "form", "table",
                  "hr", "xmp", "li", "dd", "dt"});
}

bool IsInline(const std::string& tag) {
  return In(tag, {"a", "abbr", "b", "big", "cite", "code", "em", "font", "i", "kbd", "nobr", "q", "s", "samp",
                  "small", "span", "strike", "strong", "sub", "sup", "tt", "u", "var", "label"});
}

std::unique_ptr<DomNode> ParseDocument(const std::string& utf8) {
  GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size());
  // A temporary parent for Build. It dies on return, so the root taken from it must have its
  // parent cleared. If the parser yields nothing, an empty html element is returned, never null.
  DomNode holder;
  if (out && out->root) Build(out->root, &holder);
  if (out) gumbo_destroy_output(&kGumboDefaultOptions, out);
  std::unique_ptr<DomNode> root = holder.children.empty() ? NewElement("html") : std::move(holder.children[0]);
  root->parent = nullptr;
  root->index = 0;
  return root;
}

Nodes ParseFragment(const std::string& utf8, const std::string& context) {
  GumboOptions options = kGumboDefaultOptions;
  GumboTag tag = gumbo_tag_enum(Lower(context).c_str());
  // The context decides what the parser accepts: a td survives inside a tr but not inside a body.
  // Unknown names are read as body.
  options.fragment_context = tag == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_BODY : tag;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  GumboOutput* out = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
  DomNode holder;
  if (out && out->root) Build(out->root, &holder);
  if (out) gumbo_destroy_output(&options, out);
  Nodes nodes;
  // The parser answers with an <html> element around what it read.
  if (!holder.children.empty()) nodes = std::move(holder.children[0]->children);
  for (auto& n : nodes) n->parent = nullptr;
  return nodes;
}

std::string OuterHtml(const DomNode& n) {
  std::string out;
  // A text node written on its own still needs its parent's rule, so script text comes out
  // unescaped.
  Write(n, n.parent && IsRaw(*n.parent), &out);
  return out;
}

std::string InnerHtml(const DomNode& n) {
  std::string out;
  if (n.text) EscapeText(n.value, &out);
  else WriteChildren(n, &out);
  return out;
}

std::string InnerText(const DomNode& n) {
  std::string out;
  Text(n, &out);
  // The line breaks around blocks at the very ends are the neighbours' business.
  while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0 && !n.text && n.tag != "br" &&
         (n.children.empty() || n.children.back()->tag != "br"))
    out.resize(out.size() - 2);
  if (out.size() >= 2 && out.compare(0, 2, "\r\n") == 0 && !n.children.empty() && n.children[0]->tag != "br")
    out.erase(0, 2);
  return out;
}

// Splits a style text at semicolons, except inside quotes or brackets, so
// "url(data:image/png;base64,AA)" stays one value. The first colon ends the name; names are
// lowercased, values keep their case, and repeated names are all kept in order.
std::vector<std::pair<std::string, std::string>> StyleDeclarations(const std::string& style) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string cur;
  char quote = 0;
  int depth = 0;
  auto flush = [&] {
    size_t colon = cur.find(':');
    if (colon != std::string::npos) {
      std::string name = Lower(Trim(cur.substr(0, colon))), value = Trim(cur.substr(colon + 1));
      if (!name.empty() && !value.empty()) out.emplace_back(name, value);
    }
    cur.clear();
  };
  for (char c : style) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (c == ';' && depth == 0) {
      flush();
      continue;
    }
    cur += c;
  }
  // The last declaration often has no semicolon after it.
  flush();
  return out;
}

std::string StyleText(const std::vector<std::pair<std::string, std::string>>& decls) {
  std::string out;
  for (const auto& [name, value] : decls) {
    if (!out.empty()) out += "; ";
    out += name + ": " + value;
  }
  return out;
}

// A negative index, or one past the end, appends.
void Insert(DomNode* parent, int index, Nodes nodes, Nodes* removed) {
  size_t at = index < 0 || (size_t)index > parent->children.size() ? parent->children.size() : (size_t)index;
  std::vector<DomNode*> placed;
  // Collected before the move, while the list still owns the nodes. The addresses stay good
  // afterwards, because only the owning pointers move and lifted-out elements are kept in removed.
  for (auto& n : nodes) Elements(n.get(), &placed);
  parent->children.insert(parent->children.begin() + (long)at, std::make_move_iterator(nodes.begin()),
                          std::make_move_iterator(nodes.end()));
  Reindex(parent, at);
  for (DomNode* n : placed)
    if (n->parent) Lift(n, removed);
}

// Hands the node to the caller with its subtree intact and renumbers the siblings after it. A node
// without a parent gives null, as nothing in a tree owns it.
std::unique_ptr<DomNode> Detach(DomNode* n) {
  DomNode* p = n->parent;
  if (!p) return nullptr;
  size_t at = (size_t)n->index;
  std::unique_ptr<DomNode> self = std::move(p->children[at]);
  p->children.erase(p->children.begin() + (long)at);
  Reindex(p, at);
  self->parent = nullptr;
  self->index = 0;
  return self;
}

// Puts the children where the element stood: three children of an element at index 2 end up at 2,
// 3 and 4, unless lifting moves them. The index is read before Detach, which resets it to zero.
void Unwrap(DomNode* n, Nodes* removed) {
  DomNode* p = n->parent;
  if (!p) return;
  Nodes kids = std::move(n->children);
  n->children.clear();
  int at = n->index;
  removed->push_back(Detach(n));
  Insert(p, at, std::move(kids), removed);
}

// Restores parent and index from the given position on; earlier children must already be right.
void Reindex(DomNode* parent, size_t from) {
  for (size_t i = from; i < parent->children.size(); ++i) {
    parent->children[i]->parent = parent;
    parent->children[i]->index = (int)i;
  }
}

std::unique_ptr<DomNode> NewElement(const std::string& tag) {
  auto n = std::make_unique<DomNode>();
  n->tag = Lower(tag);
  return n;
}

std::unique_ptr<DomNode> NewText(const std::string& text) {
  auto n = std::make_unique<DomNode>();
  n->text = true;
  n->value = text;
  return n;
}

}  // namespace kr::web::dom
