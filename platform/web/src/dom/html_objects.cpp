// The scripting objects over the page tree. Every change goes through the tree's Edited,
// which numbers the nodes again and lets the view lay the page out.
#include "dom/html_objects.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <mshtml.h>
#include <mshtmcid.h>

#include "dom/clipboard.h"
#include "dom/editing.h"
#include "dom/markup.h"
#include "dom/prompt.h"
#include "dom/range.h"
#include "dom/style_sheet.h"
#include "kr/html_view.h"
#include "kr/paths.h"
#include "page_tree.h"

// Our own numbers: the objects are in-process C++ objects, no registry knows them.
#define KR_HTML_IID(name, n) \
  extern "C" const IID name = {0x6B724854, 0x4854, (unsigned short)(n), {0x9A, 0x17, 0x2E, 0x55, 0x4D, 0x4C, 0x00, 0x01}}
// The second argument becomes the third field of the IID, so each interface needs a number of its
// own. With two alike, QueryInterface would answer a request for the later one with the pointer of
// the earlier.
KR_HTML_IID(IID_IHTMLDocument2, 1);
KR_HTML_IID(IID_IHTMLDocument3, 2);
KR_HTML_IID(IID_IPersistStreamInit, 3);
KR_HTML_IID(IID_IHTMLDOMNode, 4);
KR_HTML_IID(IID_IHTMLElement, 5);
KR_HTML_IID(IID_IHTMLElementCollection, 6);
KR_HTML_IID(IID_IHTMLTable, 7);
KR_HTML_IID(IID_IHTMLTableRow, 8);
KR_HTML_IID(IID_IHTMLTableCell, 9);
KR_HTML_IID(IID_IHTMLImgElement, 10);
KR_HTML_IID(IID_IHTMLHRElement, 11);
KR_HTML_IID(IID_IHTMLParaElement, 12);
KR_HTML_IID(IID_IHTMLInputTextElement, 13);
KR_HTML_IID(IID_IHTMLStyle, 14);
KR_HTML_IID(IID_IHTMLRuleStyle, 15);
KR_HTML_IID(IID_IHTMLStyleSheet, 16);
KR_HTML_IID(IID_IHTMLStyleSheetsCollection, 17);
KR_HTML_IID(IID_IHTMLStyleSheetRulesCollection, 18);
KR_HTML_IID(IID_IHTMLStyleSheetRule, 19);
KR_HTML_IID(IID_IHTMLSelectionObject, 20);
KR_HTML_IID(IID_IHTMLTxtRange, 21);
KR_HTML_IID(IID_IHTMLControlRange, 22);
KR_HTML_IID(IID_IHTMLAttributeCollection, 23);
KR_HTML_IID(IID_IHTMLDOMAttribute, 24);
// The command group that QueryStatus and Exec compare with. A null group or another one is refused
// before a command number is looked at.
extern "C" const GUID CGID_MSHTML = {0xDE4BA900, 0x59CA, 0x11CF, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace kr::web {

// Turns n units of UTF-16 into UTF-8. A high and a low surrogate side by side become one
// character, a surrogate without its partner becomes U+FFFD. Zero units in the middle are kept, as
// the length and not a terminator ends the loop.
std::string Utf8OfWide(const char16_t* s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++i steps past its
    // second unit. The test of i + 1 comes before the read of that unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    // One byte below 0x80, two below 0x800, three below 0x10000, else four. U+4E2D, for example,
    // comes out as E4 B8 AD.
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | (c >> 18));
      out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The way back from UTF-8 to UTF-16. A bad lead byte, a sequence cut off by the end of the string
// or a wrong continuation byte gives one U+FFFD and moves on by a single byte, so the loop always
// goes forward and picks up again at the next readable character.
std::u16string WideOfUtf8(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = (unsigned char)s[i];
    uint32_t c = 0xFFFD;
    // The top bits of the lead byte give the length: 0xxxxxxx one, 110xxxxx two, 1110xxxx three,
    // 11110xxx four. Other bytes, a stray continuation byte among them, give 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
    } else {
      // The mask takes the length bits off the lead byte: for 0xE4 with len 3 it is 0x7F >> 3 =
      // 0x0F, which leaves 4 to be followed by six bits from each further byte.
      c = len == 1 ? b : b & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        unsigned char t = (unsigned char)s[i + k];
        if ((t & 0xC0) != 0x80) ok = false;
        c = (c << 6) | (t & 0x3F);
      }
      i += ok ? len : 1;
      if (!ok) c = 0xFFFD;
    }
    // Past 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += (char16_t)(0xD800 + (c >> 10));
      out += (char16_t)(0xDC00 + (c & 0x3FF));
    } else {
      out += (char16_t)c;
    }
  }
  return out;
}

namespace {

std::string Lower(std::string s) {
  // The cast matters: tolower takes no negative values other than EOF, and a UTF-8 byte above 0x7F
  // is negative where char is signed.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

// A null BSTR reads as an empty text. SysStringLen gives the length, so zero characters inside the
// string do not cut it short.
std::string Text(BSTR b) { return b ? Utf8OfWide(b, SysStringLen(b)) : std::string(); }
BSTR Bstr(const std::string& utf8) {
  std::u16string w = WideOfUtf8(utf8);
  // The caller owns the new BSTR and frees it with SysFreeString.
  return SysAllocStringLen(w.data(), (UINT)w.size());
}
HRESULT Out(BSTR* p, const std::string& utf8) {
  if (!p) return E_POINTER;
  *p = Bstr(utf8);
  return S_OK;
}
HRESULT OutVariant(VARIANT* p, const std::string& utf8) {
  if (!p) return E_POINTER;
  // VariantInit overwrites without freeing, so a value *p held before is not released here.
  VariantInit(p);
  p->vt = VT_BSTR;
  p->bstrVal = Bstr(utf8);
  return S_OK;
}
// A value put as a text or a number.
bool TextOf(const VARIANT& v, std::string* out) {
  // These four types are taken. For another one, VT_EMPTY included, *out keeps what it had and the
  // caller gets false, which the setters turn into E_INVALIDARG.
  switch (v.vt) {
    case VT_BSTR: *out = Text(v.bstrVal); return true;
    case VT_I4: *out = std::to_string(v.lVal); return true;
    case VT_I2: *out = std::to_string(v.iVal); return true;
    case VT_BOOL: *out = v.boolVal ? "true" : "false"; return true;
    default: return false;
  }
}

// The result points into the node's own list, so it holds only until that list changes. Null means
// there is no such attribute; one with an empty value still gives a pointer, and get_noShade
// relies on that difference.
const std::string* Attr(const DomNode* n, const std::string& name) {
  for (const auto& a : n->attrs)
    if (a.first == name) return &a.second;
  return nullptr;
}
// An attribute already there is changed in place and keeps its position in the source's order; a
// new one goes last. Nobody is told of the change here, so callers have to follow it with Edited.
void SetAttr(DomNode* n, const std::string& name, const std::string& value) {
  for (auto& a : n->attrs)
    if (a.first == name) {
      a.second = value;
      return;
    }
  n->attrs.emplace_back(name, value);
}
// False when there was nothing to remove, which lets removeAttribute leave the layout alone.
bool RemoveAttr(DomNode* n, const std::string& name) {
  auto it = std::find_if(n->attrs.begin(), n->attrs.end(), [&](const auto& a) { return a.first == name; });
  if (it == n->attrs.end()) return false;
  n->attrs.erase(it);
  return true;
}
// The scripting name of an attribute: "className" is the class.
std::string AttrName(BSTR name) {
  // Lowered first, because Attr, SetAttr and RemoveAttr compare names exactly.
  std::string n = Lower(Text(name));
  return n == "classname" ? "class" : n;
}

// A node counts as its own ancestor, so appendChild also refuses to put a node into itself.
bool IsAncestor(const DomNode* a, const DomNode* n) {
  for (; n; n = n->parent)
    if (n == a) return true;
  return false;
}

template <class T>
HRESULT Give(T* obj, REFIID iid, void** out) {
  return obj ? obj->QueryInterface(iid, out) : E_FAIL;
}

class Collection;
class DocumentObject;

// Text alone put at a caret in a text joins that text, as the parser would read it: the
// caret goes after it, *before is the text's value until then. False for anything else.
bool JoinText(dom::Point* at, const std::string& html, std::string* before) {
  if (!at->node || !at->node->text || !at->node->parent) return false;
  // Parsed with the parent's tag as the context, as the longer paste would do it. More than one
  // node, or a single element, means real markup; at that point nothing has been changed yet, so
  // the caller can still take the other way.
  dom::Nodes parsed = dom::ParseFragment(html, at->node->parent->tag);
  if (parsed.size() != 1 || !parsed[0]->text) return false;
  *before = at->node->value;
  // Offsets count UTF-16 units while the value is UTF-8, hence the conversion. In "中a" with the
  // caret after the first character, offset 1 is byte 3. The offset then grows by the UTF-16
  // length of what was put in.
  at->node->value.insert(dom::ByteAt(*before, at->offset), parsed[0]->value);
  at->offset += dom::Utf16Length(parsed[0]->value);
  return true;
}

// Every object of the interfaces counts itself while it lives, so tests can tell that
// whoever used them let all of them go.
std::atomic<int> g_liveObjects{0};
struct Counted {
  Counted() { ++g_liveObjects; }
  // A copy is destroyed as an object of its own, so it has to be counted when it is made;
  // otherwise the number would sink below the truth.
  Counted(const Counted&) { ++g_liveObjects; }
  ~Counted() { --g_liveObjects; }
};

// A node of the tree, and every kind of element it can be.
class NodeObject final : public IHTMLDOMNode,
                         public IHTMLElement,
                         public IHTMLTable,
                         public IHTMLTableRow,
                         public IHTMLTableCell,
                         public IHTMLImgElement,
                         public IHTMLHRElement,
                         public IHTMLParaElement,
                         public IHTMLInputTextElement {
  Counted counted_;

 public:
  // The node's object, made when nobody holds one; a new reference.
  static NodeObject* Of(const std::shared_ptr<PageTree>& tree, DomNode* n) {
    // The node's back pointer keeps it to one object, so asking twice for the same element gives
    // the same COM identity. A null node gives null.
    if (!n) return nullptr;
    if (n->object) {
      auto* o = static_cast<NodeObject*>(n->object);
      o->AddRef();
      return o;
    }
    // refs_ starts at 1, so the new object already carries the caller's reference and needs no
    // AddRef.
    return new NodeObject(tree, n);
  }
  // Finds the object behind whichever of its interfaces was passed in. A null pointer or another
  // implementation of the interface gives null.
  static NodeObject* From(IUnknown* u) { return dynamic_cast<NodeObject*>(u); }
  DomNode* node() const { return n_; }
  PageTree* tree() const { return tree_.get(); }

  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // What is granted depends on the node: a text answers as IHTMLDOMNode only, and a table, row
    // or image interface is given only for its tag. The methods further down rely on this and do
    // not test the tag again.
    const std::string& t = n_->tag;
    bool el = !n_->text;
    // COM compares objects by their IUnknown pointer, which must be the same at every request, so
    // IUnknown and IDispatch both go through the IHTMLDOMNode base.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLDOMNode))
      *ppv = static_cast<IHTMLDOMNode*>(this);
    else if (el && IsEqualIID(riid, IID_IHTMLElement)) *ppv = static_cast<IHTMLElement*>(this);
    else if (el && t == "table" && IsEqualIID(riid, IID_IHTMLTable)) *ppv = static_cast<IHTMLTable*>(this);
    else if (el && t == "tr" && IsEqualIID(riid, IID_IHTMLTableRow)) *ppv = static_cast<IHTMLTableRow*>(this);
    else if (el && (t == "td" || t == "th") && IsEqualIID(riid, IID_IHTMLTableCell))
      *ppv = static_cast<IHTMLTableCell*>(this);
    else if (el && t == "img" && IsEqualIID(riid, IID_IHTMLImgElement)) *ppv = static_cast<IHTMLImgElement*>(this);
    else if (el && t == "hr" && IsEqualIID(riid, IID_IHTMLHRElement)) *ppv = static_cast<IHTMLHRElement*>(this);
    else if (el && t == "p" && IsEqualIID(riid, IID_IHTMLParaElement)) *ppv = static_cast<IHTMLParaElement*>(this);
    else if (el && t == "input" && IsTextInput() && IsEqualIID(riid, IID_IHTMLInputTextElement))
      *ppv = static_cast<IHTMLInputTextElement*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Kept in a local, because refs_ is gone after the delete. The destructor clears the node's
    // back pointer, so the next Of makes a fresh object.
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // ---- IHTMLDOMNode ----
  HRESULT removeNode(VARIANT_BOOL deep, IHTMLDOMNode** removed) override {
    if (removed) *removed = nullptr;
    // The root, and a node that is already set aside, have no parent to be taken from.
    if (!n_->parent) return E_FAIL;
    // A chosen element that goes leaves a caret where it was.
    auto& chosen = tree_->chosen;
    if (std::find(chosen.begin(), chosen.end(), n_) != chosen.end()) {
      // The element leaves the chosen list before it leaves the tree. When it was the last one,
      // the caret takes the parent and the index the node has at this moment; after Detach both
      // would be lost.
      chosen.erase(std::remove(chosen.begin(), chosen.end(), n_), chosen.end());
      if (chosen.empty()) tree_->selStart = tree_->selEnd = dom::Point{n_->parent, n_->index};
    }
    // With deep set, or for a text, the node goes with all it holds to the removed list, which
    // owns it from then on, so that this object still has a node to speak of. Otherwise Unwrap
    // takes off the element alone.
    if (deep || n_->text) tree_->Removed()->push_back(dom::Detach(n_));
    else dom::Unwrap(n_, tree_->Removed());
    tree_->Edited();
    if (removed) {
      AddRef();
      *removed = static_cast<IHTMLDOMNode*>(this);
    }
    return S_OK;
  }
  HRESULT get_attributes(IDispatch** p) override;
  HRESULT get_previousSibling(IHTMLDOMNode** p) override { return Sibling(-1, p); }
  HRESULT get_nextSibling(IHTMLDOMNode** p) override { return Sibling(1, p); }
  HRESULT appendChild(IHTMLDOMNode* child, IHTMLDOMNode** node) override {
    if (node) *node = nullptr;
    NodeObject* c = From(child);
    // Refused before anything moves: an object that is not ours, one from another tree, a text as
    // the parent, and a node that holds this one, which would close the tree into a ring.
    if (!c || c->tree() != tree_.get() || n_->text || IsAncestor(c->node(), n_)) return E_INVALIDARG;
    // Void elements such as BR hold no children. Foreign ones are let through, as HTML's rules do
    // not cover their tags.
    if (!n_->foreign && dom::IsVoid(n_->tag)) return E_FAIL;
    std::unique_ptr<DomNode> taken = Take(c->node());
    if (!taken) return E_FAIL;
    dom::Nodes one;
    one.push_back(std::move(taken));
    // An index of -1 puts the node after the last child.
    dom::Insert(n_, -1, std::move(one), tree_->Removed());
    tree_->Edited();
    if (node) {
      c->AddRef();
      *node = static_cast<IHTMLDOMNode*>(c);
    }
    return S_OK;
  }

  // ---- IHTMLElement ----
  HRESULT get_tagName(BSTR* p) override { return Out(p, Upper(n_->tag)); }
  HRESULT get_innerHTML(BSTR* p) override { return Out(p, dom::InnerHtml(*n_)); }
  HRESULT put_innerHTML(BSTR v) override {
    if (!n_->foreign && dom::IsVoid(n_->tag)) return E_FAIL;
    // The old children are set aside and not destroyed, since scripting objects may still point at
    // them. The new markup is parsed with this element's tag as the context.
    ClearChildren();
    dom::Insert(n_, 0, dom::ParseFragment(Text(v), n_->tag), tree_->Removed());
    tree_->Edited();
    return S_OK;
  }
  HRESULT get_outerHTML(BSTR* p) override { return Out(p, dom::OuterHtml(*n_)); }
  HRESULT put_outerHTML(BSTR v) override {
    DomNode* parent = n_->parent;
    if (!parent) return E_FAIL;
    // Place and parent are read first, because Detach clears them. Afterwards this object still
    // stands for the replaced element, now outside the page, and not for the new markup.
    int at = n_->index;
    dom::Nodes nodes = dom::ParseFragment(Text(v), parent->tag);
    tree_->Removed()->push_back(dom::Detach(n_));
    dom::Insert(parent, at, std::move(nodes), tree_->Removed());
    tree_->Edited();
    return S_OK;
  }
  HRESULT get_innerText(BSTR* p) override { return Out(p, dom::InnerText(*n_)); }
  HRESULT put_innerText(BSTR v) override {
    if (!n_->foreign && dom::IsVoid(n_->tag)) return E_FAIL;
    ClearChildren();
    // Line breaks become BR elements.
    std::string t = Text(v), line;
    dom::Nodes nodes;
    // i runs one past the end so that the last line is written out too. "a\r\nb" gives a text, one
    // BR and a text: \r\n is a single break, while a lone \r or \n is one each. Markup in the
    // value stays plain text.
    for (size_t i = 0; i <= t.size(); ++i) {
      if (i == t.size() || t[i] == '\n' || t[i] == '\r') {
        if (!line.empty()) nodes.push_back(dom::NewText(line));
        line.clear();
        if (i == t.size()) break;
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        nodes.push_back(dom::NewElement("br"));
      } else {
        line += t[i];
      }
    }
    dom::Insert(n_, 0, std::move(nodes), tree_->Removed());
    tree_->Edited();
    return S_OK;
  }
  HRESULT getAttribute(BSTR name, LONG, VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    std::string key = AttrName(name);
    const std::string* v = Attr(n_, key);
    if (!v) {
      // A missing attribute is VT_NULL with S_OK, so a caller can tell it from one that is there
      // but empty.
      value->vt = VT_NULL;
      return S_OK;
    }
    // A style is parsed and written again, so it reads here in the form StyleObject writes and not
    // in the page's own spelling.
    return OutVariant(value, key == "style" ? dom::StyleText(dom::StyleDeclarations(*v)) : *v);
  }
  HRESULT setAttribute(BSTR name, VARIANT value, LONG) override {
    std::string key = AttrName(name), v;
    // The value is kept as text: a VT_I4 of 12 is stored as "12". A type TextOf does not know is
    // refused before the node is touched.
    if (key.empty() || !TextOf(value, &v)) return E_INVALIDARG;
    SetAttr(n_, key, v);
    tree_->Edited();
    return S_OK;
  }
  HRESULT removeAttribute(BSTR name, LONG, VARIANT_BOOL* success) override {
    // Taking off an attribute that is not there is no error: S_OK, success set to false, and no
    // new layout.
    bool done = RemoveAttr(n_, AttrName(name));
    if (success) *success = done ? VARIANT_TRUE : VARIANT_FALSE;
    if (done) tree_->Edited();
    return S_OK;
  }
  HRESULT insertAdjacentHTML(BSTR where, BSTR html) override {
    std::string w = Lower(Text(where));
    DomNode* parent = nullptr;
    int at = 0;
    // The two inner places need an element that may have children, the two outer ones need a
    // parent. Either way the branch settles which node receives the markup, whose tag also guides
    // the parser, and at which index.
    if (w == "afterbegin" || w == "beforeend") {
      if (!n_->foreign && dom::IsVoid(n_->tag)) return E_FAIL;
      parent = n_;
      at = w == "afterbegin" ? 0 : -1;
    } else if (w == "beforebegin" || w == "afterend") {
      parent = n_->parent;
      if (!parent) return E_FAIL;
      at = w == "beforebegin" ? n_->index : n_->index + 1;
    } else {
      return E_INVALIDARG;
    }
    dom::Insert(parent, at, dom::ParseFragment(Text(html), parent->tag), tree_->Removed());
    tree_->Edited();
    return S_OK;
  }
  HRESULT get_children(IDispatch** p) override;
  HRESULT get_style(IHTMLStyle** p) override;
  HRESULT get_parentElement(IHTMLElement** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    DomNode* parent = n_->parent;
    // No parent is S_OK with a null pointer, so a caller climbing the tree comes to its end
    // without an error.
    if (!parent) return S_OK;
    // Of has already taken the reference that the caller receives.
    NodeObject* o = Of(tree_, parent);
    *p = static_cast<IHTMLElement*>(o);
    return S_OK;
  }
  HRESULT get_document(IDispatch** p) override;

  // ---- IHTMLTable ----
  HRESULT get_rows(IHTMLElementCollection** p) override;
  HRESULT insertRow(LONG index, IDispatch** row) override {
    if (row) *row = nullptr;
    std::vector<DomNode*> rows = Rows();
    DomNode* section = nullptr;
    int at = -1;
    // Row numbers run through all of the table's sections. A row asked for at an existing number
    // goes into the section of the row now there, in front of it; at is that row's index within
    // its section, not in the table.
    if (index >= 0 && (size_t)index < rows.size()) {
      section = rows[(size_t)index]->parent;
      at = rows[(size_t)index]->index;
    } else if (index == -1 || (size_t)index == rows.size()) {
      // At the end of the table, the loop runs on to the last section and that one takes the row.
      // A table with no section gets a TBODY first.
      for (auto& c : n_->children)
        if (!c->text && (c->tag == "tbody" || c->tag == "thead" || c->tag == "tfoot")) section = c.get();
      if (!section) {
        dom::Nodes body;
        body.push_back(dom::NewElement("tbody"));
        // The address is taken while body still owns the node; after the move into Insert the
        // vector can no longer give it.
        section = body[0].get();
        dom::Insert(n_, -1, std::move(body), tree_->Removed());
      }
    } else {
      return E_INVALIDARG;
    }
    dom::Nodes tr;
    tr.push_back(dom::NewElement("tr"));
    DomNode* made = tr[0].get();
    dom::Insert(section, at, std::move(tr), tree_->Removed());
    tree_->Edited();
    return row ? GiveNode(made, IID_IDispatch, (void**)row) : S_OK;
  }
  HRESULT deleteRow(LONG index) override {
    std::vector<DomNode*> rows = Rows();
    // -1 stands for the last row. For a table without rows it stays -1 and the next check refuses
    // it.
    if (index == -1 && !rows.empty()) index = (LONG)rows.size() - 1;
    if (index < 0 || (size_t)index >= rows.size()) return E_INVALIDARG;
    tree_->Removed()->push_back(dom::Detach(rows[(size_t)index]));
    tree_->Edited();
    return S_OK;
  }
  HRESULT get_rules(BSTR* p) override { return Out(p, AttrOr("rules")); }
  HRESULT put_rules(BSTR v) override { return Put("rules", Text(v)); }
  HRESULT get_bgColor(VARIANT* p) override { return OutVariant(p, AttrOr("bgcolor")); }
  HRESULT put_bgColor(VARIANT v) override { return PutVariant("bgcolor", v); }
  HRESULT get_border(VARIANT* p) override { return OutVariant(p, AttrOr("border")); }
  HRESULT put_border(VARIANT v) override { return PutVariant("border", v); }
  HRESULT get_cellSpacing(VARIANT* p) override { return OutVariant(p, AttrOr("cellspacing")); }
  HRESULT put_cellSpacing(VARIANT v) override { return PutVariant("cellspacing", v); }
  HRESULT get_cellPadding(VARIANT* p) override { return OutVariant(p, AttrOr("cellpadding")); }
  HRESULT put_cellPadding(VARIANT v) override { return PutVariant("cellpadding", v); }
  HRESULT get_borderColor(VARIANT* p) override { return OutVariant(p, AttrOr("bordercolor")); }
  HRESULT put_borderColor(VARIANT v) override { return PutVariant("bordercolor", v); }

  // ---- IHTMLTableRow ----
  HRESULT get_rowIndex(LONG* p) override {
    if (!p) return E_POINTER;
    *p = -1;
    // Climbs to the nearest table and looks for this row in that table's list. A row outside a
    // table, or one the list does not hold, keeps -1 with S_OK.
    DomNode* table = n_->parent;
    while (table && table->tag != "table") table = table->parent;
    if (!table) return S_OK;
    std::vector<DomNode*> rows = RowsOf(table);
    auto it = std::find(rows.begin(), rows.end(), n_);
    if (it != rows.end()) *p = (LONG)(it - rows.begin());
    return S_OK;
  }
  HRESULT get_cells(IHTMLElementCollection** p) override;
  HRESULT insertCell(LONG index, IDispatch** cell) override {
    if (cell) *cell = nullptr;
    std::vector<DomNode*> cells = Cells();
    int at;
    // index counts TD and TH only, while Insert needs the position among all children, texts
    // included. With a blank, a cell, a blank and a cell, cell 1 is child 3.
    if (index >= 0 && (size_t)index < cells.size()) at = cells[(size_t)index]->index;
    else if (index == -1 || (size_t)index == cells.size()) at = -1;
    else return E_INVALIDARG;
    dom::Nodes td;
    td.push_back(dom::NewElement("td"));
    DomNode* made = td[0].get();
    dom::Insert(n_, at, std::move(td), tree_->Removed());
    tree_->Edited();
    return cell ? GiveNode(made, IID_IDispatch, (void**)cell) : S_OK;
  }

  // ---- IHTMLTableCell ----
  HRESULT get_colSpan(LONG* p) override { return Span("colspan", p); }
  // A span below 1 is refused on writing, and Span reads a missing or unreadable one as 1, so
  // callers always see at least 1.
  HRESULT put_colSpan(LONG v) override { return v < 1 ? E_INVALIDARG : Put("colspan", std::to_string(v)); }
  HRESULT get_rowSpan(LONG* p) override { return Span("rowspan", p); }
  HRESULT put_rowSpan(LONG v) override { return v < 1 ? E_INVALIDARG : Put("rowspan", std::to_string(v)); }

  // ---- IHTMLImgElement ----
  HRESULT get_href(BSTR* p) override {
    std::string src = AttrOr("src");
    // Resolved against the page's address, while get_src gives the attribute as it is written. An
    // empty src is handed back empty without being joined.
    return Out(p, src.empty() ? src : JoinUrl(tree_->url, src));
  }
  HRESULT get_src(BSTR* p) override { return Out(p, AttrOr("src")); }
  HRESULT put_src(BSTR v) override { return Put("src", Text(v)); }

  // ---- IHTMLHRElement ----
  HRESULT get_color(VARIANT* p) override { return OutVariant(p, AttrOr("color")); }
  HRESULT put_color(VARIANT v) override { return PutVariant("color", v); }
  HRESULT get_size(VARIANT* p) override { return OutVariant(p, AttrOr("size")); }
  HRESULT put_size(VARIANT v) override { return PutVariant("size", v); }
  HRESULT get_width(VARIANT* p) override { return OutVariant(p, AttrOr("width")); }
  HRESULT put_width(VARIANT v) override { return PutVariant("width", v); }
  HRESULT get_noShade(VARIANT_BOOL* p) override {
    if (!p) return E_POINTER;
    *p = Attr(n_, "noshade") ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_noShade(VARIANT_BOOL v) override {
    // The attribute's presence is the value: on writes it with an empty text, off takes it away.
    if (v) SetAttr(n_, "noshade", "");
    else RemoveAttr(n_, "noshade");
    tree_->Edited();
    return S_OK;
  }

  // ---- IHTMLParaElement ----
  HRESULT get_align(BSTR* p) override { return Out(p, AttrOr("align")); }
  HRESULT put_align(BSTR v) override {
    std::string a = Lower(Text(v));
    // An empty value takes the attribute off. A word other than the four below is refused and
    // leaves the present alignment as it is.
    if (a.empty()) {
      RemoveAttr(n_, "align");
      tree_->Edited();
      return S_OK;
    }
    if (a != "left" && a != "right" && a != "center" && a != "justify") return E_INVALIDARG;
    return Put("align", a);
  }

  // ---- IHTMLInputTextElement ----
  HRESULT get_type(BSTR* p) override {
    std::string t = Lower(AttrOr("type"));
    // An INPUT with no type is a text field in HTML, so that is what it reports.
    return Out(p, t.empty() ? "text" : t);
  }

  HRESULT GiveNode(DomNode* n, REFIID iid, void** out) {
    NodeObject* o = Of(tree_, n);
    // Of took one reference and a successful QueryInterface takes another for the caller, so the
    // first is given back. If the interface is refused, that same Release frees an object nobody
    // else holds.
    HRESULT hr = o->QueryInterface(iid, out);
    o->Release();
    return hr;
  }

 private:
  // Private, so that objects come from Of alone. A second object for one node would overwrite this
  // pointer, and whichever went first would clear it for the other.
  NodeObject(std::shared_ptr<PageTree> tree, DomNode* n) : tree_(std::move(tree)), n_(n) { n_->object = this; }
  ~NodeObject() override { n_->object = nullptr; }

  // Decides whether QueryInterface grants IHTMLInputTextElement. A checkbox, for one, is refused.
  bool IsTextInput() const {
    std::string t = Lower(AttrOr("type"));
    return t.empty() || t == "text" || t == "password" || t == "hidden";
  }
  std::string AttrOr(const std::string& name) const {
    const std::string* v = Attr(n_, name);
    return v ? *v : std::string();
  }
  // The common end of the attribute setters: the value is written, then the tree is told once.
  HRESULT Put(const std::string& name, const std::string& value) {
    SetAttr(n_, name, value);
    tree_->Edited();
    return S_OK;
  }
  HRESULT PutVariant(const std::string& name, const VARIANT& v) {
    std::string s;
    if (!TextOf(v, &s)) return E_INVALIDARG;
    return Put(name, s);
  }
  HRESULT Span(const std::string& name, LONG* p) {
    if (!p) return E_POINTER;
    // atol gives 0 for a text that does not start with a number, and what is below 1 becomes 1, so
    // "abc", "-2" and a missing attribute all read as 1.
    long v = std::atol(AttrOr(name).c_str());
    *p = v < 1 ? 1 : (LONG)v;
    return S_OK;
  }
  HRESULT Sibling(int step, IHTMLDOMNode** p) {
    if (!p) return E_POINTER;
    *p = nullptr;
    DomNode* parent = n_->parent;
    int at = n_->index + step;
    // A step past either end, or a node without a parent, gives null with S_OK. The stored index
    // is used here, so code that moves children has to renumber them first.
    if (!parent || at < 0 || at >= (int)parent->children.size()) return S_OK;
    *p = static_cast<IHTMLDOMNode*>(Of(tree_, parent->children[(size_t)at].get()));
    return S_OK;
  }
  // parent is cleared before the move, as c is empty afterwards. A null parent is also the sign by
  // which Take looks for a node in the removed list and by which removeNode knows it is already
  // out.
  void ClearChildren() {
    for (auto& c : n_->children) {
      c->parent = nullptr;
      tree_->Removed()->push_back(std::move(c));
    }
    n_->children.clear();
  }
  // A node out of where it is: its parent, or the nodes kept aside (createElement's).
  std::unique_ptr<DomNode> Take(DomNode* n) {
    if (n->parent) return dom::Detach(n);
    // Searched by address. A node in neither place, such as the root, gives null and appendChild
    // fails.
    auto* removed = tree_->Removed();
    for (auto it = removed->begin(); it != removed->end(); ++it)
      if (it->get() == n) {
        // Ownership is moved out first; erasing the entry while it still owned the node would
        // destroy it.
        std::unique_ptr<DomNode> out = std::move(*it);
        removed->erase(it);
        return out;
      }
    return nullptr;
  }
  // Goes down into the sections only, so the rows of a table inside a cell are not counted. The
  // order is the source's: a TFOOT written before the TBODY comes first.
  static void CollectRows(DomNode* n, std::vector<DomNode*>* out) {
    for (auto& c : n->children) {
      if (c->text) continue;
      if (c->tag == "tr") out->push_back(c.get());
      else if (c->tag == "thead" || c->tag == "tbody" || c->tag == "tfoot") CollectRows(c.get(), out);
    }
  }
  static std::vector<DomNode*> RowsOf(DomNode* table) {
    std::vector<DomNode*> rows;
    CollectRows(table, &rows);
    return rows;
  }
  std::vector<DomNode*> Rows() const { return RowsOf(n_); }
  std::vector<DomNode*> Cells() const {
    std::vector<DomNode*> cells;
    for (auto& c : n_->children)
      if (!c->text && (c->tag == "td" || c->tag == "th")) cells.push_back(c.get());
    return cells;
  }
  friend class Collection;

  std::shared_ptr<PageTree> tree_;
  DomNode* n_;
  ULONG refs_ = 1;
};

// Elements as they were when asked for.
class Collection final : public IHTMLElementCollection {
  Counted counted_;

 public:
  Collection(std::shared_ptr<PageTree> tree, std::vector<DomNode*> items)
      : tree_(std::move(tree)), items_(std::move(items)) {
    // The nodes stay while the collection does: their objects hold them.
    for (DomNode* d : items_) objects_.push_back(NodeObject::Of(tree_, d));
  }
  ~Collection() override {
    // Gives back the references the constructor got from Of, which may free objects nobody else
    // kept.
    for (NodeObject* o : objects_) o->Release();
  }
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) &&
        !IsEqualIID(riid, IID_IHTMLElementCollection))
      return E_NOINTERFACE;
    *ppv = static_cast<IHTMLElementCollection*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = (LONG)objects_.size();
    return S_OK;
  }
  HRESULT item(VARIANT name, VARIANT index, IDispatch** pdisp) override {
    if (!pdisp) return E_POINTER;
    *pdisp = nullptr;
    NodeObject* hit = nullptr;
    // A number picks by position, and one out of range is S_OK with null. A text is compared with
    // the id and the name of each element, and index then tells which of the matches is meant.
    if (name.vt == VT_I4 || name.vt == VT_I2) {
      long i = name.vt == VT_I4 ? name.lVal : name.iVal;
      if (i >= 0 && (size_t)i < objects_.size()) hit = objects_[(size_t)i];
    } else if (name.vt == VT_BSTR) {
      std::string key = Text(name.bstrVal);
      // An index that is not a VT_I4 counts as 0, the first match.
      long want = index.vt == VT_I4 ? index.lVal : 0;
      for (NodeObject* o : objects_) {
        const std::string* id = Attr(o->node(), "id");
        const std::string* nm = Attr(o->node(), "name");
        if ((id && *id == key) || (nm && *nm == key)) {
          // Compared before it is lowered: with index 1 the first match brings it down to 0 and
          // the second one is taken.
          if (want-- == 0) {
            hit = o;
            break;
          }
        }
      }
    } else {
      return E_INVALIDARG;
    }
    if (hit) {
      // The collection keeps its own reference, so the caller gets one more.
      hit->AddRef();
      *pdisp = static_cast<IHTMLElement*>(hit);
    }
    return S_OK;
  }

 private:
  std::shared_ptr<PageTree> tree_;
  std::vector<DomNode*> items_;
  std::vector<NodeObject*> objects_;
  ULONG refs_ = 1;
};

// Out is whatever interface type the caller's pointer has. The collection starts with one
// reference, which passes to the caller.
template <class Out>
HRESULT GiveCollection(const std::shared_ptr<PageTree>& tree, std::vector<DomNode*> items, Out** p) {
  if (!p) return E_POINTER;
  *p = new Collection(tree, std::move(items));
  return S_OK;
}

HRESULT NodeObject::get_children(IDispatch** p) {
  std::vector<DomNode*> items;
  // Texts are left out, so the positions here differ from the index a node has among its siblings.
  for (auto& c : n_->children)
    if (!c->text) items.push_back(c.get());
  IHTMLElementCollection* c = nullptr;
  HRESULT hr = GiveCollection(tree_, std::move(items), &c);
  if (p) *p = c;
  return hr;
}
HRESULT NodeObject::get_rows(IHTMLElementCollection** p) { return GiveCollection(tree_, Rows(), p); }
HRESULT NodeObject::get_cells(IHTMLElementCollection** p) { return GiveCollection(tree_, Cells(), p); }


// The text of an element (a STYLE element's sheet).
std::string AllText(const DomNode* n) {
  // The element's direct texts joined in order. The parser needs the sheet as one piece, since a
  // rule may run from one text into the next and rule numbers count through the whole.
  std::string out;
  for (const auto& c : n->children)
    if (c->text) out += c->value;
  return out;
}

// A style: an element's own (rule -1, its style attribute) or a rule of a STYLE
// element's sheet. Read and written through the element's text each time, so it always
// says what the page says.
class StyleObject final : public IHTMLStyle, public IHTMLRuleStyle {
  Counted counted_;

 public:
  // The owner is held, so its node and its tree can be reached for as long as the style lives.
  StyleObject(NodeObject* owner, int rule) : owner_(owner), rule_(rule) { owner_->AddRef(); }
  ~StyleObject() override { owner_->Release(); }
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // rule_ settles which of the two interfaces this object shows. An element's style does not
    // answer to IHTMLRuleStyle, nor a rule to IHTMLStyle, and IUnknown comes from the base that
    // fits.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, rule_ < 0 ? IID_IHTMLStyle : IID_IHTMLRuleStyle)) {
      if (rule_ < 0) *ppv = static_cast<IHTMLStyle*>(this);
      else *ppv = static_cast<IHTMLRuleStyle*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

// Each use makes a getter and a setter that pass the CSS name to Get and Set, so the method names
// and the CSS names meet in the list below and nowhere else.
#define KR_STYLE_TEXT(name, css)                                                     \
  HRESULT get_##name(BSTR* p) override { return Out(p, Get(css)); }                 \
  HRESULT put_##name(BSTR v) override { return Set(css, Text(v)); }
// The same for properties given as a VARIANT, which may also be a number. It is stored as its
// digits with no unit: 12 becomes "12".
#define KR_STYLE_VARIANT(name, css)                                                  \
  HRESULT get_##name(VARIANT* p) override { return OutVariant(p, Get(css)); }       \
  HRESULT put_##name(VARIANT v) override {                                           \
    std::string s;                                                                   \
    return TextOf(v, &s) ? Set(css, s) : E_INVALIDARG;                               \
  }
  KR_STYLE_VARIANT(backgroundColor, "background-color")
  KR_STYLE_VARIANT(color, "color")
  KR_STYLE_TEXT(border, "border")
  KR_STYLE_TEXT(borderWidth, "border-width")
  KR_STYLE_TEXT(borderStyle, "border-style")
  KR_STYLE_VARIANT(fontSize, "font-size")
  KR_STYLE_TEXT(fontFamily, "font-family")
  KR_STYLE_VARIANT(width, "width")
  KR_STYLE_VARIANT(height, "height")
  KR_STYLE_TEXT(textDecoration, "text-decoration")
  KR_STYLE_TEXT(margin, "margin")
  KR_STYLE_VARIANT(marginTop, "margin-top")
  KR_STYLE_VARIANT(marginLeft, "margin-left")
  KR_STYLE_VARIANT(marginBottom, "margin-bottom")
  KR_STYLE_VARIANT(marginRight, "margin-right")
  KR_STYLE_VARIANT(textIndent, "text-indent")
  KR_STYLE_VARIANT(lineHeight, "line-height")
  KR_STYLE_VARIANT(letterSpacing, "letter-spacing")
  KR_STYLE_TEXT(textAlign, "text-align")
#undef KR_STYLE_TEXT
#undef KR_STYLE_VARIANT

 private:
  using Decls = std::vector<std::pair<std::string, std::string>>;
  Decls Read() {
    DomNode* n = owner_->node();
    // An element's own style. A missing attribute reads as no declarations at all, the same as a
    // rule that is no longer in the sheet.
    if (rule_ < 0) {
      const std::string* s = Attr(n, "style");
      return s ? dom::StyleDeclarations(*s) : Decls();
    }
    // The sheet is parsed at every read, so the rule is the one that has this number in the text
    // now.
    auto items = dom::ParseSheet(AllText(n));
    dom::SheetItem* r = dom::RuleAt(&items, rule_);
    return r ? r->decls : Decls();
  }
  std::string Get(const char* css) {
    // The first declaration with the name is taken. A property that is not set gives an empty
    // text, not an error.
    for (const auto& [k, v] : Read())
      if (k == css) return v;
    return std::string();
  }
  HRESULT Set(const char* css, const std::string& value) {
    DomNode* n = owner_->node();
    // The change itself, shared by both kinds: an empty value takes the declaration off, a name
    // already there is changed in place, a new one goes last. False means the value was refused
    // and nothing may be written back.
    auto put = [&](Decls* d) {
      auto it = std::find_if(d->begin(), d->end(), [&](const auto& x) { return x.first == css; });
      std::string v = value;
      // These characters would end the declaration or the rule, so that what follows them would be
      // read as further CSS.
      if (v.find_first_of(";{}") != std::string::npos) return false;
      // Blanks around the value go. A value of nothing but blanks becomes empty and so removes the
      // declaration.
      size_t a = v.find_first_not_of(" \t"), b = v.find_last_not_of(" \t");
      v = a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
      if (v.empty()) {
        if (it != d->end()) d->erase(it);
      } else if (it != d->end()) {
        it->second = v;
      } else {
        d->emplace_back(css, v);
      }
      return true;
    };
    if (rule_ < 0) {
      Decls d = Read();
      if (!put(&d)) return E_INVALIDARG;
      // When the last declaration has gone, the attribute goes as well, and no empty style is left
      // in the markup.
      if (d.empty()) RemoveAttr(n, "style");
      else SetAttr(n, "style", dom::StyleText(d));
    } else {
      // The whole sheet is parsed, one rule changed, and all of it written back. The pointer from
      // RuleAt leads into items, so items must not grow or shrink until WriteSheet has run.
      auto items = dom::ParseSheet(AllText(n));
      dom::SheetItem* r = dom::RuleAt(&items, rule_);
      if (!r) return E_FAIL;
      if (!put(&r->decls)) return E_INVALIDARG;
      SetSheetText(owner_, dom::WriteSheet(items));
    }
    owner_->tree()->Edited();
    return S_OK;
  }

 public:
  // A STYLE element's children become the one text.
  static void SetSheetText(NodeObject* owner, const std::string& css) {
    // The old texts are set aside, as in ClearChildren. Edited is left to the callers, Set and
    // addRule, which call it once the text is in place.
    DomNode* n = owner->node();
    for (auto& c : n->children) {
      c->parent = nullptr;
      owner->tree()->Removed()->push_back(std::move(c));
    }
    n->children.clear();
    dom::Nodes t;
    t.push_back(dom::NewText(css));
    dom::Insert(n, 0, std::move(t), owner->tree()->Removed());
  }

 private:
  NodeObject* owner_;
  int rule_;
  ULONG refs_ = 1;
};

HRESULT NodeObject::get_style(IHTMLStyle** p) {
  // -1 stands for the element's own style. The new object's first reference is the caller's.
  if (!p) return E_POINTER;
  *p = static_cast<IHTMLStyle*>(new StyleObject(this, -1));
  return S_OK;
}

// Reference counting and QueryInterface for objects that show a single interface. A derived class
// hands over that interface's IID and writes only its methods. Release deletes through this base,
// which works because the interfaces have a virtual destructor.
template <class I>
class Simple : public I {
  Counted counted_;

 public:
  explicit Simple(const IID& iid) : iid_(iid) {}
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, iid_))
      return E_NOINTERFACE;
    *ppv = static_cast<I*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  // A reference and not a copy, so the IID passed in has to outlive the object; the constants at
  // the top of the file do.
  const IID& iid_;
  ULONG refs_ = 1;
};

class AttributeObject final : public Simple<IHTMLDOMAttribute> {
 public:
  // Holds copies of the name and the value: the object goes on telling what the attribute was when
  // it was asked for, and needs no hold on the node.
  AttributeObject(std::string name, std::string value)
      : Simple(IID_IHTMLDOMAttribute), name_(std::move(name)), value_(std::move(value)) {}
  HRESULT get_nodeName(BSTR* p) override { return Out(p, name_); }
  HRESULT get_nodeValue(VARIANT* p) override { return OutVariant(p, value_); }

 private:
  std::string name_, value_;
};

class AttributesObject final : public Simple<IHTMLAttributeCollection> {
 public:
  // Takes the list by value, so later changes to the element do not show here and the pointers
  // used in item stay good.
  explicit AttributesObject(std::vector<std::pair<std::string, std::string>> attrs)
      : Simple(IID_IHTMLAttributeCollection), attrs_(std::move(attrs)) {}
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = (LONG)attrs_.size();
    return S_OK;
  }
  HRESULT item(VARIANT* name, IDispatch** p) override {
    if (!name || !p) return E_POINTER;
    *p = nullptr;
    const std::pair<std::string, std::string>* a = nullptr;
    if (name->vt == VT_I4 || name->vt == VT_I2) {
      long i = name->vt == VT_I4 ? name->lVal : name->iVal;
      if (i >= 0 && (size_t)i < attrs_.size()) a = &attrs_[(size_t)i];
    } else if (name->vt == VT_BSTR) {
      std::string key = Lower(Text(name->bstrVal));
      for (const auto& x : attrs_)
        if (x.first == key) a = &x;
    }
    // A number out of range, an unknown name and another type of variant all end here as an error.
    // Collection's item differs: it answers S_OK with null when nothing matches.
    if (!a) return E_INVALIDARG;
    *p = static_cast<IHTMLDOMAttribute*>(new AttributeObject(a->first, a->second));
    return S_OK;
  }

 private:
  std::vector<std::pair<std::string, std::string>> attrs_;
};

HRESULT NodeObject::get_attributes(IDispatch** p) {
  if (!p) return E_POINTER;
  *p = static_cast<IHTMLAttributeCollection*>(
      new AttributesObject(n_->text ? std::vector<std::pair<std::string, std::string>>() : n_->attrs));
  return S_OK;
}

// A STYLE or LINK element's object holds the element while one of these lives.
class Held {
 public:
  // One reference for as long as the object lives. Copying is switched off below, because a copy
  // would release the element without having taken a reference.
  explicit Held(NodeObject* el) : el_(el) { el_->AddRef(); }
  ~Held() { el_->Release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  NodeObject* el() const { return el_; }
  bool IsStyle() const { return el_->node()->tag == "style"; }
  // Parsed anew at each call, so callers see the sheet as it is now. A LINK gives no items: its
  // rule count is 0.
  std::vector<dom::SheetItem> Items() const {
    return IsStyle() ? dom::ParseSheet(AllText(el_->node())) : std::vector<dom::SheetItem>();
  }

 private:
  NodeObject* el_;
};

class RuleObject final : public Simple<IHTMLStyleSheetRule>, Held {
 public:
  RuleObject(NodeObject* el, int index) : Simple(IID_IHTMLStyleSheetRule), Held(el), index_(index) {}
  HRESULT get_selectorText(BSTR* p) override {
    auto items = Items();
    // The rule may have gone since this object was made; the selector is then empty.
    dom::SheetItem* r = dom::RuleAt(&items, index_);
    return Out(p, r ? r->selector : std::string());
  }
  HRESULT get_style(IHTMLRuleStyle** p) override {
    if (!p) return E_POINTER;
    *p = static_cast<IHTMLRuleStyle*>(new StyleObject(el(), index_));
    return S_OK;
  }

 private:
  // A position, not an identity: when a rule is added before this one, the number leads to another
  // rule.
  int index_;
};

class RulesObject final : public Simple<IHTMLStyleSheetRulesCollection>, Held {
 public:
  explicit RulesObject(NodeObject* el) : Simple(IID_IHTMLStyleSheetRulesCollection), Held(el) {}
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = dom::RuleCount(Items());
    return S_OK;
  }
  HRESULT item(LONG index, IHTMLStyleSheetRule** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    // The sheet is parsed here for the bounds check alone. The rule object keeps just the number
    // and reads the sheet again when it is asked something.
    if (index < 0 || index >= dom::RuleCount(Items())) return E_INVALIDARG;
    *p = new RuleObject(el(), index);
    return S_OK;
  }
};

class SheetObject final : public Simple<IHTMLStyleSheet>, Held {
 public:
  explicit SheetObject(NodeObject* el) : Simple(IID_IHTMLStyleSheet), Held(el) {}
  HRESULT get_href(BSTR* p) override {
    // Only a LINK has an address of its own; a STYLE element gives an empty text.
    const std::string* h = IsStyle() ? nullptr : Attr(el()->node(), "href");
    return Out(p, h ? *h : std::string());
  }
  HRESULT get_rules(IHTMLStyleSheetRulesCollection** p) override {
    if (!p) return E_POINTER;
    *p = new RulesObject(el());
    return S_OK;
  }
  HRESULT addRule(BSTR selector, BSTR style, LONG index, LONG* newIndex) override {
    // Set before the checks, so that each refusal below leaves -1 behind.
    if (newIndex) *newIndex = -1;
    if (!IsStyle()) return E_FAIL;  // a linked sheet is not ours to write
    std::string sel = Text(selector);
    if (sel.find_first_not_of(" \t\r\n") == std::string::npos || sel.find_first_of("{};") != std::string::npos)
      return E_INVALIDARG;
    std::string css = Text(style);
    // A semicolon is allowed here, unlike in the selector, since it parts the declarations. A
    // brace would close the rule early.
    if (css.find_first_of("{}") != std::string::npos) return E_INVALIDARG;
    auto items = Items();
    // The check above has found a character that is not blank, so the start given to substr
    // exists. Blanks at the end are taken off in the next line.
    dom::SheetItem rule{true, sel.substr(sel.find_first_not_of(" \t\r\n")), dom::StyleDeclarations(css), ""};
    while (!rule.selector.empty() && std::isspace((unsigned char)rule.selector.back())) rule.selector.pop_back();
    int count = dom::RuleCount(items);
    // A negative index or one past the end means the last place: with 3 rules both -1 and 7 give
    // 3, and that is the number reported in newIndex.
    int at = index < 0 || index > count ? count : (int)index;
    auto pos = items.end();
    // at counts rules while pos is a place among the sheet's items, so the rule now holding that
    // number is looked up and its address turned into a position. When at equals the count there
    // is none, and the new rule goes to the end.
    if (dom::SheetItem* before = dom::RuleAt(&items, at)) pos = items.begin() + (before - items.data());
    items.insert(pos, rule);
    StyleObject::SetSheetText(el(), dom::WriteSheet(items));
    el()->tree()->Edited();
    if (newIndex) *newIndex = at;
    return S_OK;
  }
};

class SheetsObject final : public Simple<IHTMLStyleSheetsCollection> {
 public:
  SheetsObject(const std::shared_ptr<PageTree>& tree, const std::vector<DomNode*>& els)
      : Simple(IID_IHTMLStyleSheetsCollection) {
    // Each Of gives a reference, which the destructor returns, so the elements' objects last as
    // long as this list.
    for (DomNode* d : els) els_.push_back(NodeObject::Of(tree, d));
  }
  ~SheetsObject() override {
    for (NodeObject* o : els_) o->Release();
  }
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = (LONG)els_.size();
    return S_OK;
  }
  HRESULT item(VARIANT* index, VARIANT* result) override {
    if (!index || !result) return E_POINTER;
    VariantInit(result);
    // An index that is neither VT_I4 nor VT_I2 becomes -1 and is refused with those out of range.
    long i = index->vt == VT_I4 ? index->lVal : index->vt == VT_I2 ? index->iVal : -1;
    if (i < 0 || (size_t)i >= els_.size()) return E_INVALIDARG;
    result->vt = VT_DISPATCH;
    // The sheet's first reference goes into the variant, and the caller lets it go with
    // VariantClear.
    result->pdispVal = static_cast<IHTMLStyleSheet*>(new SheetObject(els_[(size_t)i]));
    return S_OK;
  }

 private:
  std::vector<NodeObject*> els_;
};


// Looks at the root's direct children only. A FRAMESET stands in for the body, and a page with
// neither gives the root, so the caller always has a node to put a caret in.
DomNode* BodyOf(PageTree* tree) {
  for (auto& c : tree->RootNode()->children)
    if (!c->text && (c->tag == "body" || c->tag == "frameset")) return c.get();
  return tree->RootNode();
}

// A stretch of the page, or a caret; taken from the selection when made.
class TextRange final : public Simple<IHTMLTxtRange> {
 public:
  TextRange(std::shared_ptr<PageTree> tree, dom::Point a, dom::Point b)
      : Simple(IID_IHTMLTxtRange), tree_(std::move(tree)), a_(a), b_(b) {}
  HRESULT get_htmlText(BSTR* p) override {
    // A range whose places are gone reads as empty, whereas pasteHTML fails, as it would have
    // nowhere to put the markup.
    if (!Check()) return Out(p, "");
    return Out(p, dom::InnerHtml(*dom::Copy(a_, b_, dom::InlineAround(a_, b_))));
  }
  HRESULT get_text(BSTR* p) override {
    if (!Check()) return Out(p, "");
    return Out(p, dom::InnerText(*dom::Copy(a_, b_, dom::InlineAround(a_, b_))));
  }
  HRESULT parentElement(IHTMLElement** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    if (!Check()) return S_OK;
    if (DomNode* e = dom::CommonElement(a_, b_)) *p = static_cast<IHTMLElement*>(NodeObject::Of(tree_, e));
    return S_OK;
  }
  HRESULT pasteHTML(BSTR html) override {
    if (!Check()) return E_FAIL;
    std::string before;
    // Plain text at a caret takes the short way: a single text changes, and EditedText is given
    // its old value in place of a general Edited. A real stretch or real markup goes on below.
    if (a_ == b_ && JoinText(&a_, Text(html), &before)) {
      b_ = a_;
      tree_->chosen.clear();
      tree_->selStart = tree_->selEnd = a_;
      tree_->EditedText(a_.node, before);
      return S_OK;
    }
    // The stretch is taken out first and leaves one caret. The markup is then parsed for the
    // element around that caret, not for the one around the old range.
    dom::Point at = dom::Delete(a_, b_, tree_->Removed());
    DomNode* context = at.node->text ? at.node->parent : at.node;
    if (!context) return E_FAIL;
    at = dom::InsertAt(at, dom::ParseFragment(Text(html), context->tag), tree_->Removed());
    // Joining neighbouring texts can do away with the text the caret stands in, so its place is
    // handed over to be moved along.
    dom::Normalize(tree_->RootNode(), {&at}, tree_->Removed());
    // Range and selection both end as a caret behind what was pasted.
    a_ = b_ = at;
    tree_->chosen.clear();
    tree_->selStart = tree_->selEnd = at;
    tree_->Edited();
    return S_OK;
  }

 private:
  // The range's places, or false when the page has lost them.
  bool Check() {
    // Valid gives a null node for a place the page no longer has. The places are plain pointers
    // into the tree, so each public method here calls Check before it uses them.
    a_ = dom::Valid(a_, tree_->RootNode());
    b_ = dom::Valid(b_, tree_->RootNode());
    if (!a_.node || !b_.node) return false;
    // The selection may have been made backwards; Copy and Delete are given the two places in page
    // order.
    if (dom::Compare(a_, b_) > 0) std::swap(a_, b_);
    return true;
  }
  std::shared_ptr<PageTree> tree_;
  dom::Point a_, b_;
};

class ControlRange final : public Simple<IHTMLControlRange> {
 public:
  ControlRange(const std::shared_ptr<PageTree>& tree, const std::vector<DomNode*>& els)
      : Simple(IID_IHTMLControlRange) {
    for (DomNode* d : els) els_.push_back(NodeObject::Of(tree, d));
  }
  ~ControlRange() override {
    for (NodeObject* o : els_) o->Release();
  }
  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = (LONG)els_.size();
    return S_OK;
  }
  HRESULT item(LONG index, IHTMLElement** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    if (index < 0 || (size_t)index >= els_.size()) return E_INVALIDARG;
    // The list keeps its reference and the caller gets one of its own.
    els_[(size_t)index]->AddRef();
    *p = static_cast<IHTMLElement*>(els_[(size_t)index]);
    return S_OK;
  }

 private:
  std::vector<NodeObject*> els_;
};

class SelectionObject final : public Simple<IHTMLSelectionObject> {
 public:
  explicit SelectionObject(std::shared_ptr<PageTree> tree) : Simple(IID_IHTMLSelectionObject), tree_(std::move(tree)) {}
  HRESULT createRange(IDispatch** range) override {
    if (!range) return E_POINTER;
    *range = nullptr;
    PageTree* t = tree_.get();
    std::vector<DomNode*> chosen;
    // Chosen elements that have left the page are passed over. If one is left the answer is a
    // control range, else a text range, and the caller finds out which through QueryInterface.
    for (DomNode* d : t->chosen)
      if (dom::Valid(dom::Point{d, 0}, t->RootNode()).node) chosen.push_back(d);
    if (!chosen.empty()) {
      *range = static_cast<IHTMLControlRange*>(new ControlRange(tree_, chosen));
      return S_OK;
    }
    dom::Point a = dom::Valid(t->selStart, t->RootNode()), b = dom::Valid(t->selEnd, t->RootNode());
    // Nothing selected: a caret at the start of the page's body.
    if (!a.node || !b.node) a = b = dom::Point{BodyOf(t), 0};
    *range = static_cast<IHTMLTxtRange*>(new TextRange(tree_, a, b));
    return S_OK;
  }

 private:
  std::shared_ptr<PageTree> tree_;
};

// The document: its tree, whether it is being edited, and reading it from a stream.
class DocumentObject final : public IHTMLDocument2, public IHTMLDocument3, public IPersistStreamInit,
                             public IHTMLDOMNode, public IOleCommandTarget {
  Counted counted_;

 public:
  static DocumentObject* Of(const std::shared_ptr<PageTree>& tree) {
    // One document object for a tree, found through the tree's back pointer. The undo steps and
    // the pending toggles live in this object, so everyone who asks shares them, and they are gone
    // once its last reference is released.
    if (tree->documentObject) {
      auto* d = static_cast<DocumentObject*>(tree->documentObject);
      d->AddRef();
      return d;
    }
    return new DocumentObject(tree);
  }
  PageTree* tree() const { return tree_.get(); }

  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLDocument2))
      *ppv = static_cast<IHTMLDocument2*>(this);
    else if (IsEqualIID(riid, IID_IHTMLDocument3)) *ppv = static_cast<IHTMLDocument3*>(this);
    else if (IsEqualIID(riid, IID_IPersistStreamInit)) *ppv = static_cast<IPersistStreamInit*>(this);
    else if (IsEqualIID(riid, IID_IHTMLDOMNode)) *ppv = static_cast<IHTMLDOMNode*>(this);
    else if (IsEqualIID(riid, IID_IOleCommandTarget)) *ppv = static_cast<IOleCommandTarget*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // ---- IHTMLDocument2 ----
  HRESULT get_designMode(BSTR* p) override { return Out(p, tree_->designMode ? "On" : "Off"); }
  HRESULT put_designMode(BSTR v) override {
    std::string m = Lower(Text(v));
    if (m != "on" && m != "off" && m != "inherit") return E_INVALIDARG;
    bool on = m == "on";
    // changed is called only when the mode really turns over. "inherit" is accepted and counts as
    // off.
    if (on != tree_->designMode) {
      tree_->designMode = on;
      if (tree_->changed) tree_->changed();
    }
    return S_OK;
  }
  HRESULT get_URL(BSTR* p) override { return Out(p, tree_->url); }
  HRESULT get_selection(IHTMLSelectionObject** p) override {
    if (!p) return E_POINTER;
    *p = new SelectionObject(tree_);
    return S_OK;
  }
  HRESULT createElement(BSTR tag, IHTMLElement** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::string t = Lower(Text(tag));
    // An empty name is refused, and so is one with a character that would break the tag when the
    // page is written out as markup.
    if (t.empty() || t.find_first_of(" \t\r\n<>/=\"'") != std::string::npos) return E_INVALIDARG;
    // The new element waits in the removed list, which owns it until it is put into the page. That
    // is why appendChild's Take looks there for a node without a parent.
    tree_->Removed()->push_back(dom::NewElement(t));
    *out = static_cast<IHTMLElement*>(NodeObject::Of(tree_, tree_->Removed()->back().get()));
    return S_OK;
  }
  HRESULT get_styleSheets(IHTMLStyleSheetsCollection** p) override {
    if (!p) return E_POINTER;
    std::vector<DomNode*> els;
    for (DomNode* e : tree_->Elements()) {
      // A STYLE inside SVG is not counted among the page's sheets.
      if (e->foreign) continue;
      const std::string* rel = Attr(e, "rel");
      // rel may hold several words, so the word is searched for and not compared: "alternate
      // stylesheet" counts too.
      if (e->tag == "style" || (e->tag == "link" && rel && Lower(*rel).find("stylesheet") != std::string::npos))
        els.push_back(e);
    }
    *p = new SheetsObject(tree_, els);
    return S_OK;
  }
  HRESULT elementFromPoint(LONG x, LONG y, IHTMLElement** hit) override {
    if (!hit) return E_POINTER;
    *hit = nullptr;
    // The point is relative to the visible part, while ElementAt counts from the top of the page:
    // y 30 on a page scrolled by 200 looks at 230.
    int top = tree_->scrollTop ? tree_->scrollTop() : 0;
    Node n = tree_->ElementAt(x, y + top);
    if (!n) return S_OK;
    DomNode* d = nullptr;
    // The layout's node has to be turned back into one of the tree, so each element is compared
    // with it. The loop does not stop at a hit; the last match stands.
    for (DomNode* e : tree_->Elements())
      if (tree_->NodeOf(e) == n) d = e;
    if (d) *hit = static_cast<IHTMLElement*>(NodeObject::Of(tree_, d));
    return S_OK;
  }

  // ---- IHTMLDocument3 ----
  HRESULT getElementsByTagName(BSTR v, IHTMLElementCollection** p) override {
    std::string t = Lower(Text(v));
    std::vector<DomNode*> items;
    for (DomNode* e : tree_->Elements())
      if (t == "*" || e->tag == t) items.push_back(e);
    return GiveCollection(tree_, std::move(items), p);
  }

  // ---- IPersistStreamInit ----
  HRESULT Load(IStream* stream) override {
    if (!stream) return E_POINTER;
    std::string bytes;
    char buf[65536];
    for (;;) {
      ULONG got = 0;
      // A stream may give less than was asked for, so reading goes on until S_FALSE or an empty
      // read. The bytes are added before that test, because S_FALSE can come together with the
      // last of them.
      HRESULT hr = stream->Read(buf, sizeof buf, &got);
      // A failed read returns before Replace, so the old page stays as it was.
      if (FAILED(hr)) return hr;
      bytes.append(buf, got);
      if (hr == S_FALSE || got == 0) break;
    }
    tree_->Replace(dom::ParseDocument(PageToUtf8(bytes, "")));
    return S_OK;
  }
  HRESULT InitNew() override {
    tree_->Replace(dom::ParseDocument(""));
    return S_OK;
  }


  // ---- IOleCommandTarget: the editing commands ----
  HRESULT QueryStatus(const GUID* group, ULONG n, ULONG* flags) override {
    if (!group || !IsEqualGUID(*group, CGID_MSHTML)) return OLECMDERR_E_NOTSUPPORTED;
    if (!flags) return E_POINTER;
    // Each entry comes in as a command number and goes out as that command's state.
    for (ULONG i = 0; i < n; ++i) flags[i] = Status(flags[i]);
    return S_OK;
  }
  HRESULT Exec(const GUID* group, DWORD cmd, DWORD opt, VARIANT* in, VARIANT* out) override {
    if (!group || !IsEqualGUID(*group, CGID_MSHTML)) return OLECMDERR_E_NOTSUPPORTED;
    // The commands that ask (an address, a file) ask unless told not to.
    bool prompt = opt != OLECMDEXECOPT_DONTPROMPTUSER;
    // These are answered before the checks for design mode and a selection. Undo and redo test the
    // mode themselves, in Step, and make no snapshot of the usual kind.
    switch (cmd) {
      case IDM_OPEN: return Open(prompt, in);
      case IDM_SAVEAS: return SaveAs(prompt, in);
      case IDM_BROWSEMODE:
      case IDM_EDITMODE:
        tree_->designMode = cmd == IDM_EDITMODE;
        if (tree_->changed) tree_->changed();
        return S_OK;
      case IDM_RESPECTVISIBILITY_INDESIGN:
      case IDM_AUTOURLDETECT_MODE: return S_OK;
      case IDM_UNDO: return Step(&undo_, &redo_);
      case IDM_REDO: return Step(&redo_, &undo_);
      case IDM_FONTNAME:
      case IDM_FONTSIZE:
        // With a place for a result and no value given, this asks for the font at the selection
        // and works outside design mode too. With a value it goes on to the second switch and sets
        // the font.
        if (out && (!in || in->vt == VT_EMPTY)) return ValueOut(cmd, out);
        break;
      default: break;
    }
    // A command nobody knows is told apart from a known one that cannot run at present, which is
    // E_FAIL.
    if (!Known(cmd)) return OLECMDERR_E_NOTSUPPORTED;
    if (!tree_->designMode) return E_FAIL;
    std::string value;
    bool hasValue = in && TextOf(*in, &value);
    dom::Point a, b;
    if (!Selected(&a, &b)) return E_FAIL;
    // The page as it is before the edit, taken here because the branches change the tree at once.
    // A return before Done drops it, so no undo step is made for a refused command.
    Snapshot before = Take();
    dom::Nodes* removed = tree_->Removed();
    bool done = false;
    switch (cmd) {
      // The list names what counts as bold and comes off; the last argument is what is put on. So
      // text in a B loses it, while new bold is written as STRONG.
      case IDM_BOLD: done = Toggle(&a, &b, {"strong", "b"}, "strong"); break;
      case IDM_ITALIC: done = Toggle(&a, &b, {"em", "i"}, "em"); break;
      case IDM_UNDERLINE: done = Toggle(&a, &b, {"u"}, "u"); break;
      case IDM_STRIKETHROUGH: done = Toggle(&a, &b, {"strike", "s"}, "strike"); break;
      case IDM_FORECOLOR:
        if (!hasValue || value.empty()) return E_INVALIDARG;
        // Nothing is stripped. The colour goes on a new FONT, and "color" in the last list takes
        // the old colour off the FONT elements inside, which would otherwise still win over the
        // one around them.
        done = dom::Format(&a, &b, {}, "font", {{"color", value}}, {"color"}, removed);
        break;
      case IDM_BACKCOLOR:
        if (!hasValue || value.empty()) return E_INVALIDARG;
        // No attribute is listed to be dropped: taking style off the inner elements would lose
        // their other declarations along with the background.
        done = dom::Format(&a, &b, {}, "font", {{"style", "background-color: " + value}}, {}, removed);
        break;
      case IDM_FONTNAME:
        if (!hasValue || value.empty()) return E_INVALIDARG;
        done = dom::Format(&a, &b, {}, "font", {{"face", value}}, {"face"}, removed);
        break;
      case IDM_FONTSIZE: {
        // HTML's font sizes run from 1 to 7. atoi gives 0 for a text that is no number, and the
        // check refuses it with the rest.
        int size = hasValue ? std::atoi(value.c_str()) : 0;
        if (size < 1 || size > 7) return E_INVALIDARG;
        done = dom::Format(&a, &b, {}, "font", {{"size", std::to_string(size)}}, {"size"}, removed);
        break;
      }
      case IDM_REMOVEFORMAT:
        // With no wrap given, the listed elements come off and nothing goes on. A is not in the
        // list, so links stay.
        done = dom::Format(&a, &b,
                           {"b", "strong", "i", "em", "u", "s", "strike", "font", "span", "sub", "sup", "big", "small",
                            "tt", "code", "kbd", "samp", "var", "cite", "abbr", "nobr"},
                           "", {}, {}, removed);
        break;
      case IDM_JUSTIFYLEFT:
      case IDM_JUSTIFYCENTER:
      case IDM_JUSTIFYRIGHT: {
        // Blocks may itself change the page by putting loose text into a P, one more reason why
        // the snapshot comes before it.
        std::vector<DomNode*> blocks = dom::Blocks(a, b, removed);
        const char* align = cmd == IDM_JUSTIFYLEFT ? "left" : cmd == IDM_JUSTIFYCENTER ? "center" : "right";
        for (DomNode* block : blocks) SetAttr(block, "align", align);
        done = !blocks.empty();
        break;
      }
      case IDM_ORDERLIST: done = dom::List(a, b, "ol", removed); break;
      case IDM_UNORDERLIST: done = dom::List(a, b, "ul", removed); break;
      case IDM_HORIZONTALLINE:
        a = b = dom::Paste(a, b, "<hr>", removed);
        done = true;
        break;
      case IDM_HYPERLINK:
      case IDM_IMAGE: {
        // The address dialogue works in GBK, so the value is converted for it and back afterwards.
        // A new link is offered with the start of an address, a picture with nothing.
        std::string gbk = kr::Utf8ToGbk(hasValue ? value : cmd == IDM_HYPERLINK ? "http://" : "");
        // A cancelled dialogue is S_OK: nothing has changed, and no step is kept.
        if (prompt && !dom::AskAddress(Owner(), cmd == IDM_HYPERLINK ? "超链接" : "图片", &gbk)) return S_OK;
        std::string url = kr::GbkToUtf8(gbk);
        if (url.empty()) return E_INVALIDARG;
        // A link over selected text: links already in it are stripped, so that none ends up inside
        // another, and then each block's part gets one A.
        if (cmd == IDM_HYPERLINK && !(a == b)) {
          done = dom::Format(&a, &b, {"a"}, "a", {{"href", url}}, {"href"}, removed);
          break;
        }
        // A link at a caret shows its address; a picture takes the selection's place.
        dom::Nodes made;
        made.push_back(dom::NewElement(cmd == IDM_HYPERLINK ? "a" : "img"));
        made[0]->attrs.push_back({cmd == IDM_HYPERLINK ? "href" : "src", url});
        if (cmd == IDM_HYPERLINK) {
          made[0]->children.push_back(dom::NewText(url));
          // The child was added to the vector by hand, so its parent and index still have to be
          // set.
          dom::Reindex(made[0].get());
        }
        // One line for both cases: a selection is taken out and replaced, while at a caret Delete
        // has nothing to take.
        a = b = dom::InsertAt(dom::Delete(a, b, removed), std::move(made), removed);
        done = a.node != nullptr;
        break;
      }
      case IDM_COPY:
      case IDM_CUT: {
        if (a == b) return E_FAIL;
        std::unique_ptr<DomNode> part = dom::Copy(a, b, dom::InlineAround(a, b));
        // The clipboard has to hold the part before a cut deletes it, so a failure here leaves the
        // page whole.
        if (!dom::PutOnClipboard(dom::InnerHtml(*part), kr::Utf8ToGbk(dom::InnerText(*part)))) return E_FAIL;
        // Copying changes nothing, so it returns without Done and leaves the undo and redo lists
        // alone.
        if (cmd == IDM_COPY) return S_OK;
        a = b = dom::Delete(a, b, removed);
        done = true;
        break;
      }
      case IDM_PASTE: {
        std::string html, textBefore;
        if (!dom::TakeFromClipboard(&html)) return E_FAIL;
        // Plain text at a caret joins the text there. Done is then given that text and its old
        // value and tells the tree of this one change only.
        if (a == b && JoinText(&a, html, &textBefore)) {
          Done(std::move(before), a, a, false, a.node, &textBefore);
          return S_OK;
        }
        a = b = dom::Paste(a, b, html, removed);
        done = a.node != nullptr;
        break;
      }
      default: return OLECMDERR_E_NOTSUPPORTED;
    }
    // A command that found nothing to work on reports failure and leaves no empty step in the undo
    // list.
    if (!done) return E_FAIL;
    Done(std::move(before), a, b, false);
    return S_OK;
  }

  void* Owner() const { return tree_->window ? tree_->window() : nullptr; }
  // A page file in place of this one (asked for, or the value's); its steps go.
  HRESULT Open(bool prompt, VARIANT* in) {
    std::string path, native;
    if (in && TextOf(*in, &path)) path = kr::Utf8ToGbk(path);
    // The dialogue puts its answer into path, which may already hold the value's name. Cancelling
    // it is S_OK and leaves the page alone.
    if (prompt && !dom::AskOpenFile(Owner(), &path)) return S_OK;
    if (path.empty() || !kr::ResolvePath(path.c_str(), &native)) return E_INVALIDARG;
    std::ifstream f(native, std::ios::binary);
    if (!f) return E_FAIL;
    std::ostringstream bytes;
    bytes << f.rdbuf();
    tree_->Replace(dom::ParseDocument(PageToUtf8(bytes.str(), "")));
    tree_->url = native;
    // These steps and places belong to the page just replaced. Were they kept, an undo would bring
    // the old page back under the new address.
    undo_.clear();
    redo_.clear();
    pending_.clear();
    typedTo_ = dom::Point{};
    return S_OK;
  }
  // The page written out (GBK, the editing form) to the file asked for, the value's name
  // offered, or to the value itself; the file is replaced whole or not at all.
  HRESULT SaveAs(bool prompt, VARIANT* in) {
    std::string path, native;
    if (in && TextOf(*in, &path)) path = kr::Utf8ToGbk(path);
    if (prompt && !dom::AskSaveFile(Owner(), path, &path)) return S_OK;
    if (path.empty() || !kr::ResolvePath(path.c_str(), &native)) return E_INVALIDARG;
    return kr::WriteFileAtomically(native, kr::Utf8ToGbk(dom::OuterHtml(*tree_->RootNode()))) ? S_OK : E_FAIL;
  }
  // A key in design mode. Typing right after typing, where the last character went,
  // joins the step before; every other key is a step of its own.
  bool Key(KeyEdit key, const std::string& utf8) {
    // False tells the caller that the key was not used here.
    if (!tree_->designMode) return false;
    dom::Nodes* removed = tree_->Removed();
    if (!tree_->chosen.empty()) {
      // A chosen picture or rule: Delete or Backspace takes it away, the caret where it was.
      if (key != KeyEdit::kBackspace && key != KeyEdit::kDelete) return false;
      Snapshot before = Take();
      dom::Point at;
      for (DomNode* e : tree_->chosen) {
        // An element that is no longer in the page, for instance because it went along with one
        // taken out before it, is passed over. The caret ends where the last one taken out stood.
        if (!e->parent || !dom::Valid(dom::Point{e, 0}, tree_->RootNode()).node) continue;
        at = dom::Point{e->parent, e->index};
        removed->push_back(dom::Detach(e));
      }
      tree_->chosen.clear();
      if (!at.node) return false;
      Done(std::move(before), at, at, false);
      return true;
    }
    dom::Point a, b;
    if (!Selected(&a, &b)) return false;
    // Must come before the tests below: it drops toggles chosen at another caret, and those tests
    // ask whether any are pending.
    KeepPendingAt(a);
    // A key joining the last step needs no copy of the page.
    bool typing = key == KeyEdit::kText && a == b && typedTo_.node && a == typedTo_ && pending_.empty() &&
                  !undo_.empty();
    // When typing joins the last step, the undo list already holds the page from before the first
    // character. The empty snapshot passed here is thrown away by Done.
    Snapshot before = typing ? Snapshot{} : Take();
    // Typing into a text changes that text alone.
    DomNode* alone = key == KeyEdit::kText && a == b && a.node->text && pending_.empty() ? a.node : nullptr;
    // Copied before TypeText changes the node, since EditedText is told what the text was.
    std::string textBefore = alone ? alone->value : std::string();
    dom::Point caret;
    switch (key) {
      case KeyEdit::kText: {
        caret = dom::TypeText(a, b, utf8, removed);
        if (!pending_.empty() && caret.node && caret.node->text) {
          // The toggles chosen at the caret hold for what was typed there.
          dom::Point from{caret.node, caret.offset - dom::Utf16Length(utf8)}, to = caret;
          // Each Format moves from and to around what it formatted, so the next toggle works on
          // the same typed text. With "abc" typed and the caret at offset 7, the first one covers
          // 4 to 7.
          for (const std::string& tag : pending_) {
            std::vector<std::string> tags = TagsOf(tag);
            // Typing inside such an element already, the pending toggle means off: the wrap is
            // empty and the tags are only stripped.
            bool on = dom::Around(from, tags) != nullptr;
            dom::Format(&from, &to, tags, on ? std::string() : tag, {}, {}, removed);
          }
          pending_.clear();
          caret = to;
        }
        break;
      }
      case KeyEdit::kEnter: caret = dom::SplitBlock(a, removed); break;
      case KeyEdit::kLineBreak: caret = dom::Paste(a, b, "<br>", removed); break;
      // With a selection, Backspace and Delete do the same and take out just that. At a caret they
      // differ in the side they take from.
      case KeyEdit::kBackspace: caret = a == b ? dom::Backspace(a, removed) : dom::Delete(a, b, removed); break;
      case KeyEdit::kDelete: caret = a == b ? dom::ForwardDelete(a, removed) : dom::Delete(a, b, removed); break;
    }
    if (!caret.node) return false;
    // If the typed text landed in another node, more than one text has changed, and the tree has
    // to hear of a general edit.
    if (alone && caret.node != alone) alone = nullptr;
    Done(std::move(before), caret, caret, typing, alone, &textBefore);
    // Done clears this place, so it is set after that call. Other keys leave it empty, and the
    // next typing then starts a step of its own.
    if (key == KeyEdit::kText) typedTo_ = caret;
    return true;
  }
  // No value in and none out. The default option is not the one that forbids asking, so a command
  // that needs an address or a file opens its dialogue.
  HRESULT Run(unsigned cmd) { return Exec(&CGID_MSHTML, cmd, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr); }

  // ---- IHTMLDOMNode: the document is no node of its own tree ----
  HRESULT removeNode(VARIANT_BOOL, IHTMLDOMNode** removed) override {
    if (removed) *removed = nullptr;
    return E_FAIL;
  }
  HRESULT get_previousSibling(IHTMLDOMNode** p) override {
    if (p) *p = nullptr;
    return p ? S_OK : E_POINTER;
  }
  HRESULT get_nextSibling(IHTMLDOMNode** p) override { return get_previousSibling(p); }
  HRESULT get_attributes(IDispatch** p) override {
    if (!p) return E_POINTER;
    *p = static_cast<IHTMLAttributeCollection*>(new AttributesObject({}));
    return S_OK;
  }
  HRESULT appendChild(IHTMLDOMNode*, IHTMLDOMNode** node) override {
    if (node) *node = nullptr;
    return E_FAIL;
  }

 private:

  // The page as it was before a command, and where its selection was.
  struct Snapshot {
    // Markup and not nodes, because Replace puts in a new tree and pointers into the old one would
    // mean nothing. The two paths are child indexes from the root with the offset last; an empty
    // path stands for no selection.
    std::string html;
    std::vector<int> a, b;
  };
  Snapshot Take() {
    return Snapshot{dom::OuterHtml(*tree_->RootNode()), tree_->selStart.node ? dom::PathOf(tree_->selStart) : std::vector<int>(),
                    tree_->selEnd.node ? dom::PathOf(tree_->selEnd) : std::vector<int>()};
  }
  HRESULT Step(std::vector<Snapshot>* from, std::vector<Snapshot>* to) {
    if (!tree_->designMode || from->empty()) return E_FAIL;
    // Undo and redo are one move with the two lists exchanged: the present page goes onto one, and
    // the last entry of the other is put back.
    to->push_back(Take());
    Snapshot s = std::move(from->back());
    from->pop_back();
    // It names a node of the tree about to be replaced. Cleared, it also makes typing after an
    // undo start a new step.
    typedTo_ = dom::Point{};
    tree_->Replace(dom::ParseDocument(s.html));
    tree_->chosen.clear();
    // The path is followed from the new root, so this has to come after Replace.
    tree_->selStart = dom::PointAt(tree_->RootNode(), s.a);
    tree_->selEnd = dom::PointAt(tree_->RootNode(), s.b);
    return S_OK;
  }
  // An edit made: its step kept (unless it joins the last one), the selection set, the
  // page told.
  void Done(Snapshot before, dom::Point a, dom::Point b, bool joinsLast, DomNode* textAlone = nullptr,
            const std::string* textBefore = nullptr) {
    // Texts the edit left side by side become one, as the page's text reads back.
    if (!textAlone) dom::Normalize(tree_->RootNode(), {&a, &b}, tree_->Removed());
    tree_->chosen.clear();
    // Set after the joining of texts above, which may have moved both places.
    tree_->selStart = a;
    tree_->selEnd = b;
    // A joining edit drops its snapshot, as the step before already leads back past it. With no
    // step to join, the snapshot is kept after all.
    if (!joinsLast || undo_.empty()) undo_.push_back(std::move(before));
    // The undone steps led on from a page that this edit has changed, so they can no longer be
    // redone.
    redo_.clear();
    typedTo_ = dom::Point{};
    if (textAlone && textBefore) tree_->EditedText(textAlone, *textBefore);
    else tree_->Edited();
  }
  // pending_ keeps one tag for each toggle, and this gives back the whole group. The groups have
  // to agree with those passed to Toggle in Exec and to latch in Status.
  static std::vector<std::string> TagsOf(const std::string& tag) {
    if (tag == "strong") return {"strong", "b"};
    if (tag == "em") return {"em", "i"};
    if (tag == "strike") return {"strike", "s"};
    return {tag};
  }
  // A command added to Exec's second switch has to be listed here too: Exec turns away what is
  // missing from this list, and Status reports it as not supported.
  static bool Known(DWORD cmd) {
    switch (cmd) {
      case IDM_BOLD: case IDM_ITALIC: case IDM_UNDERLINE: case IDM_STRIKETHROUGH: case IDM_FORECOLOR:
      case IDM_BACKCOLOR: case IDM_FONTNAME: case IDM_FONTSIZE: case IDM_REMOVEFORMAT: case IDM_JUSTIFYLEFT:
      case IDM_JUSTIFYCENTER: case IDM_JUSTIFYRIGHT: case IDM_ORDERLIST: case IDM_UNORDERLIST:
      case IDM_HORIZONTALLINE: case IDM_UNDO: case IDM_REDO: case IDM_BROWSEMODE: case IDM_EDITMODE:
      case IDM_RESPECTVISIBILITY_INDESIGN: case IDM_AUTOURLDETECT_MODE: case IDM_COPY: case IDM_CUT:
      case IDM_PASTE: case IDM_HYPERLINK: case IDM_IMAGE: case IDM_OPEN: case IDM_SAVEAS:
        return true;
      default: return false;
    }
  }
  // The selection's text range in order, or false for none (a control range acts on
  // no text).
  bool Selected(dom::Point* a, dom::Point* b) {
    // With elements chosen there is no text range, so the text commands fail instead of acting on
    // an older selection.
    if (!tree_->chosen.empty()) return false;
    *a = dom::Valid(tree_->selStart, tree_->RootNode());
    *b = dom::Valid(tree_->selEnd, tree_->RootNode());
    if (!a->node || !b->node) return false;
    if (dom::Compare(*a, *b) > 0) std::swap(*a, *b);
    return true;
  }
  // The toggles chosen at a caret hold while the caret stays there.
  void KeepPendingAt(dom::Point p) {
    if (!(p == pendingAt_)) pending_.clear();
  }
  // Inside such an element the formatting comes off, else it goes on; on a caret it is
  // for what is typed there next.
  bool Toggle(dom::Point* a, dom::Point* b, const std::vector<std::string>& tags, const std::string& tag) {
    // A caret has no text to format, so the choice is kept in pending_ until Key types something
    // there. Toggling the same tag a second time takes it out again.
    if (*a == *b) {
      KeepPendingAt(*a);
      pendingAt_ = *a;
      auto it = std::find(pending_.begin(), pending_.end(), tag);
      if (it != pending_.end()) pending_.erase(it);
      else pending_.push_back(tag);
      return true;
    }
    // The start alone decides. A selection that begins in bold loses bold throughout; one that
    // begins in plain text and runs into bold becomes bold throughout.
    bool on = dom::Around(*a, tags) != nullptr;
    return dom::Format(a, b, tags, on ? std::string() : tag, {}, {}, tree_->Removed());
  }
  ULONG Status(ULONG cmd) {
    if (!Known(cmd)) return 0;
    ULONG f = OLECMDF_SUPPORTED;
    if (cmd == IDM_BROWSEMODE || cmd == IDM_EDITMODE) {
      // One of the two commands is always latched. In design mode IDM_EDITMODE compares true with
      // true, and IDM_BROWSEMODE false with true.
      bool latched = (cmd == IDM_EDITMODE) == tree_->designMode;
      return f | OLECMDF_ENABLED | (latched ? OLECMDF_LATCHED : 0);
    }
    if (cmd == IDM_OPEN || cmd == IDM_SAVEAS) return f | OLECMDF_ENABLED;
    // Outside design mode the remaining commands are supported but not enabled.
    if (!tree_->designMode) return f;
    if (cmd == IDM_UNDO) return f | (undo_.empty() ? 0 : OLECMDF_ENABLED);
    if (cmd == IDM_REDO) return f | (redo_.empty() ? 0 : OLECMDF_ENABLED);
    f |= OLECMDF_ENABLED;
    dom::Point a, b;
    if (!Selected(&a, &b)) return f;
    // Latched when the start lies in one of the tags. A toggle pending at this very caret turns
    // the answer round, so the state shown is that of the next character typed.
    auto latch = [&](const std::vector<std::string>& tags, const std::string& tag) {
      bool in = dom::Around(a, tags) != nullptr;
      if (a == b && a == pendingAt_ && std::find(pending_.begin(), pending_.end(), tag) != pending_.end()) in = !in;
      return in ? OLECMDF_LATCHED : 0;
    };
    switch (cmd) {
      case IDM_BOLD: return f | latch({"strong", "b"}, "strong");
      case IDM_ITALIC: return f | latch({"em", "i"}, "em");
      case IDM_UNDERLINE: return f | latch({"u"}, "u");
      case IDM_STRIKETHROUGH: return f | latch({"strike", "s"}, "strike");
      // The nearest list decides: in a UL inside an OL the unordered command is latched and the
      // ordered one is not.
      case IDM_ORDERLIST: return f | (dom::Around(a, {"ol", "ul"}) && dom::Around(a, {"ol", "ul"})->tag == "ol" ? OLECMDF_LATCHED : 0);
      case IDM_UNORDERLIST: return f | (dom::Around(a, {"ol", "ul"}) && dom::Around(a, {"ol", "ul"})->tag == "ul" ? OLECMDF_LATCHED : 0);
      case IDM_JUSTIFYLEFT:
      case IDM_JUSTIFYCENTER:
      case IDM_JUSTIFYRIGHT: {
        std::string align;
        // The nearest element carrying an align attribute decides, whatever its tag.
        for (DomNode* n = a.node; n; n = n->parent)
          if (const std::string* v = n->text ? nullptr : Attr(n, "align")) {
            align = Lower(*v);
            break;
          }
        const char* want = cmd == IDM_JUSTIFYLEFT ? "left" : cmd == IDM_JUSTIFYCENTER ? "center" : "right";
        // With no alignment found on the way up, left is the one shown as latched.
        bool latched = align == want || (cmd == IDM_JUSTIFYLEFT && align.empty());
        return f | (latched ? OLECMDF_LATCHED : 0);
      }
      default: return f;
    }
  }
  // The face or size at the selection's start.
  HRESULT ValueOut(DWORD cmd, VARIANT* out) {
    VariantInit(out);
    dom::Point a, b;
    std::string value;
    // Climbs from the start of the selection to the first FONT that carries the attribute asked
    // for; one with only a colour is passed over. With no selection the value stays empty.
    if (Selected(&a, &b))
      for (DomNode* n = a.node; n; n = n->parent)
        if (!n->text && n->tag == "font")
          if (const std::string* v = Attr(n, cmd == IDM_FONTNAME ? "face" : "size")) {
            value = *v;
            break;
          }
    if (cmd == IDM_FONTNAME) return OutVariant(out, value);
    out->vt = VT_I4;
    // No size found gives 3, the normal size in HTML. A size that is found is held between 1 and
    // 7, so "9" is reported as 7.
    out->lVal = value.empty() ? 3 : std::clamp(std::atoi(value.c_str()), 1, 7);
    return S_OK;
  }
  // The last entry is the next to be put back. Each holds the markup of the whole page, not a
  // difference.
  std::vector<Snapshot> undo_, redo_;
  std::vector<std::string> pending_;  // toggles for what is typed at the caret next
  dom::Point pendingAt_;               // the caret they were chosen at
  dom::Point typedTo_;                 // where the last typing left the caret
  // Registers itself in the tree, and the destructor takes that back, so Of never hands out an
  // object that is gone. The tree does not hold the document in return; that would keep both alive
  // for good.
  explicit DocumentObject(std::shared_ptr<PageTree> tree) : tree_(std::move(tree)) { tree_->documentObject = this; }
  ~DocumentObject() override { tree_->documentObject = nullptr; }

  std::shared_ptr<PageTree> tree_;
  ULONG refs_ = 1;
};

HRESULT NodeObject::get_document(IDispatch** p) {
  if (!p) return E_POINTER;
  *p = static_cast<IHTMLDocument2*>(DocumentObject::Of(tree_));
  return S_OK;
}

}  // namespace

IUnknown* DocumentObjectOf(const std::shared_ptr<PageTree>& tree) {
  // The caller gets a reference of its own, whether the object was made now or existed before.
  return static_cast<IHTMLDocument2*>(DocumentObject::Of(tree));
}

int LiveHtmlObjects() { return g_liveObjects.load(); }

bool EditFromKey(IUnknown* document, KeyEdit key, const std::string& utf8) {
  // A null pointer, or a document that is not one of ours, gives null here and the key counts as
  // not used.
  auto* d = dynamic_cast<DocumentObject*>(document);
  return d && d->Key(key, utf8);
}

long ExecPageCommand(IUnknown* document, unsigned cmd) {
  auto* d = dynamic_cast<DocumentObject*>(document);
  return d ? d->Run(cmd) : E_FAIL;
}

PageTree* TreeOfDocumentObject(IUnknown* document) {
  auto* d = dynamic_cast<DocumentObject*>(document);
  // The tree belongs to those who share it, the document object among them; the plain pointer is
  // good only while one of them lives.
  return d ? d->tree() : nullptr;
}

IHTMLDocument2* NewHtmlDocument(const std::string& bytes, const std::string& url) {
  // After the return the document object is the one holding the tree, together with the objects
  // later made from it, so the page goes when the last of them is released.
  auto tree = std::make_shared<PageTree>(PageToUtf8(bytes, ""));
  tree->url = url;
  return DocumentObject::Of(tree);
}

}  // namespace kr::web
