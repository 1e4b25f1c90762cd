// The HTML document's interfaces over a page tree: elements read and changed through
// their HTML, attributes, kinds and nodes, every change leaving a tree that reads back
// as the text it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <afxdisp.h>
#include <mshtmcid.h>
#include <mshtml.h>

#include "dom/clipboard.h"
#include "dom/html_objects.h"
#include "dom/markup.h"
#include "kr/paths.h"
#include "kr/uiscript.h"
#include "kr/web_document.h"

namespace {

namespace dom = kr::web::dom;

// A counted reference that lets go when it goes.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over the count the pointer came with and adds none, so a borrowed pointer must not be
  // wrapped: the destructor would release a count nobody gave.
  explicit Ref(T* p) : p_(p) {}
  // A copy without its own AddRef would release the same count twice; a reference can only be
  // moved.
  Ref(const Ref&) = delete;
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref&& o) noexcept {
    // When both sides hold the same pointer nothing moves: each keeps the one count it has and
    // gives it back in its own destructor. That covers assignment to itself too.
    if (p_ != o.p_) {
      if (p_) p_->Release();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }
  // Gives the inner pointer's address, so a Ref can stand as the out-parameter of a COM call,
  // which stores a counted pointer there. Nothing held before is released, so the Ref should be
  // empty. It also means that & never gives the address of the Ref itself.
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Asks the object for another interface. QueryInterface adds the count that the new Ref owns, so
  // both references live independently; an empty Ref or an interface the object lacks gives an
  // empty result, which the tests use as the answer "it is not one".
  template <class U>
  Ref<U> As(REFIID iid) const {
    Ref<U> out;
    if (p_) p_->QueryInterface(iid, (void**)&out);
    return out;
  }

 private:
  T* p_ = nullptr;
};

// A BSTR made from GBK text and freed with its scope. As a temporary in a call it lasts until the
// call has returned; where a VARIANT points at it, it has to be a named variable that outlives the
// VARIANT's use.
struct Bstr {
  explicit Bstr(const std::string& gbk) : b(kr::afx::BstrFromText(gbk.c_str())) {}
  ~Bstr() { SysFreeString(b); }
  BSTR b;
};
// Takes ownership: the BSTR is freed here, so the caller may pass the same variable to the next
// getter but must not read the old string again.
std::string Gbk(BSTR b) {
  std::string s(kr::afx::TextFromBstr(b));
  SysFreeString(b);
  return s;
}

class HtmlObjects : public ::testing::Test {
 protected:
  // Each call puts a new document in place of the old one, letting go of the earlier references,
  // so a test can open one page per case. Elements, nodes and tree pointers taken from the
  // previous page do not belong to the new one.
  void Open(const std::string& html, const std::string& url = "http://example.com/news/a.htm") {
    doc = Ref<IHTMLDocument2>(kr::web::NewHtmlDocument(html, url));
    ASSERT_TRUE(doc);
    doc3 = doc.As<IHTMLDocument3>(IID_IHTMLDocument3);
    ASSERT_TRUE(doc3);
  }
  // The i-th element of that name in the page, counted from 0, or an empty Ref when there is none.
  // It looks the element up afresh each time, so after a change it finds what stands in the tree
  // now.
  Ref<IHTMLElement> Tag(const std::string& tag, int i = 0) {
    Ref<IHTMLElementCollection> all;
    Ref<IHTMLElement> out;
    if (doc3->getElementsByTagName(Bstr(tag).b, &all) != S_OK) return out;
    // The second argument of item stays an empty VARIANT: the number alone chooses the element.
    VARIANT n, none;
    VariantInit(&n);
    VariantInit(&none);
    n.vt = VT_I4;
    n.lVal = i;
    Ref<IDispatch> d;
    // The collection hands out an IDispatch; the element interface is a second count, and the
    // first goes with d at the end of the function.
    if (all->item(n, none, &d) == S_OK && d) out = d.As<IHTMLElement>(IID_IHTMLElement);
    return out;
  }
  static std::string Outer(IHTMLElement* e) {
    BSTR b = nullptr;
    e->get_outerHTML(&b);
    return Gbk(b);
  }
  static std::string Inner(IHTMLElement* e) {
    BSTR b = nullptr;
    e->get_innerHTML(&b);
    return Gbk(b);
  }
  // The body as written, after checking the parser reads it back as itself.
  std::string Body() {
    // Written by the document and then parsed as a fragment of a body and written again: a tree
    // the parser could not have made, such as a table inside a paragraph, comes out different the
    // second time. The interfaces speak GBK and the parser UTF-8, hence the conversion both ways.
    Ref<IHTMLElement> body = Tag("body");
    std::string html = Inner(body.get());
    std::string again;
    for (const auto& n : dom::ParseFragment(kr::GbkToUtf8(html), "body")) again += dom::OuterHtml(*n);
    EXPECT_EQ(kr::Utf8ToGbk(again), html) << "the tree is not what its text reads as";
    // Nor is it, after an edit, when two texts stand side by side or a text is empty: the
    // parser makes neither, and places in such a tree point elsewhere once it is read
    // back (undo). A script's node changes keep their nodes apart, as in any DOM.
    if (!edited) return html;
    // Walks the whole tree from the root, head included. The function calls itself through its
    // captured name, so it has to be a std::function declared with its type.
    std::function<void(const kr::web::Node&)> check = [&](const kr::web::Node& n) {
      for (int i = 0; i < n.ChildCount(); ++i) {
        kr::web::Node c = n.Child(i);
        if (c.IsText()) {
          EXPECT_FALSE(c.Text().empty()) << "an empty text in " << html;
          // Only the right-hand neighbour is looked at; as each child is visited in turn, every
          // adjacent pair is covered once.
          if (i + 1 < n.ChildCount()) { EXPECT_FALSE(n.Child(i + 1).IsText()) << "texts side by side in " << html; }
        }
        check(c);
      }
    };
    // Starts from the tree behind the document, not from the HTML text, because two neighbouring
    // texts are written just like one and would not show there.
    check(kr::web::DocumentOf(doc.get())->Root());
    return html;
  }
  Ref<IHTMLDocument2> doc;
  Ref<IHTMLDocument3> doc3;
  bool edited = false;  // the page is changed by editing, not by a script's nodes
};

// One page runs through all the cases, so each expected body is the result of the case before it
// plus one change; the order cannot be altered, nor a case taken out, without rewriting those that
// follow.
TEST_F(HtmlObjects, ElementsChangeThroughTheirHtml) {
  Open("<body><p id=a>one</p><div>two</div></body>");
  struct Case {
    const char* tag;
    const char* op;  // "inner", "outer" or where for insertAdjacentHTML
    std::string html, body;
  } cases[] = {
      {"p", "inner", "<b>中文</b>&#x4E2D;", "<P id=a><B>中文</B>中</P><DIV>two</DIV>"},
      {"div", "afterBegin", "<i>x</i>", "<P id=a><B>中文</B>中</P><DIV><I>x</I>two</DIV>"},
      {"div", "beforeEnd", "<hr>", "<P id=a><B>中文</B>中</P><DIV><I>x</I>two<HR></DIV>"},
      {"div", "beforeBegin", "<p>&nbsp;</p>", "<P id=a><B>中文</B>中</P><P>&nbsp;</P><DIV><I>x</I>two<HR></DIV>"},
      {"div", "AFTEREND", "tail", "<P id=a><B>中文</B>中</P><P>&nbsp;</P><DIV><I>x</I>two<HR></DIV>tail"},
      {"div", "outer", "<table border=1 cellpadding=3><tr><td>c</td></tr></table>",
       "<P id=a><B>中文</B>中</P><P>&nbsp;</P><TABLE border=1 cellpadding=3><TBODY><TR><TD>c</TD></TR></TBODY>"
       "</TABLE>tail"},
      // A table put into a paragraph splits it; the empty half goes.
      {"b", "afterEnd", "<table><tr><td>t</td></tr></table>",
       "<P id=a><B>中文</B></P><TABLE><TBODY><TR><TD>t</TD></TR></TBODY></TABLE><P id=a>中</P><P>&nbsp;</P><TABLE "
       "border=1 cellpadding=3><TBODY><TR><TD>c</TD></TR></TBODY></TABLE>tail"},
  };
  for (const auto& c : cases) {
    // Looked up again for each case, since an earlier one may have replaced or split the element:
    // after the "outer" case there is no div left to find.
    Ref<IHTMLElement> e = Tag(c.tag);
    ASSERT_TRUE(e) << c.tag;
    std::string op = c.op;
    // Anything that is not "inner" or "outer" is passed on as the place for insertAdjacentHTML.
    // The row with "AFTEREND" shows that the place is matched without regard to case.
    HRESULT hr = op == "inner"   ? e->put_innerHTML(Bstr(c.html).b)
                 : op == "outer" ? e->put_outerHTML(Bstr(c.html).b)
                                 : e->insertAdjacentHTML(Bstr(op).b, Bstr(c.html).b);
    EXPECT_EQ(hr, S_OK) << op;
    EXPECT_EQ(Body(), c.body) << op << " " << c.html;
  }
  // A place that is none of the four is refused, and the page is not touched.
  EXPECT_EQ(Tag("p")->insertAdjacentHTML(Bstr("inside").b, Bstr("x").b), E_INVALIDARG);
  EXPECT_EQ(Tag("hr", 0) ? Tag("hr")->put_innerHTML(Bstr("x").b) : S_OK, S_OK);  // none left to refuse
  BSTR text = nullptr;
  // The first p is now the left half of the split paragraph, which holds only the bold word, so
  // its text lacks the character that moved to the right half.
  ASSERT_EQ(Tag("p")->get_innerText(&text), S_OK);
  EXPECT_EQ(Gbk(text), "中文");
}

TEST_F(HtmlObjects, AttributesByNameWithoutCase) {
  Open("<p class=x Style='COLOR:red' align=center>t</p>");
  Ref<IHTMLElement> p = Tag("p");
  // Gives "(null)" for an attribute that is not there, which sets it apart from one with an empty
  // value, and "?" for a value of an unexpected type.
  auto get = [&](const std::string& name) {
    VARIANT v;
    EXPECT_EQ(p->getAttribute(Bstr(name).b, 0, &v), S_OK);
    std::string out = v.vt == VT_NULL ? "(null)" : v.vt == VT_BSTR ? std::string(kr::afx::TextFromBstr(v.bstrVal)) : "?";
    // The value belongs to the caller, so it is cleared after the text has been copied out.
    VariantClear(&v);
    return out;
  };
  EXPECT_EQ(get("className"), "x");
  EXPECT_EQ(get("ALIGN"), "center");
  // The page says COLOR:red; reading the style by name gives the declarations in their normal
  // form, with small letters and a space after the colon.
  EXPECT_EQ(get("style"), "color: red");
  EXPECT_EQ(get("width"), "(null)");
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 100;
  ASSERT_EQ(p->setAttribute(Bstr("Width").b, v, 0), S_OK);
  // Owns the string the VARIANT points at, so v must not be passed to VariantClear as well: the
  // string would be freed twice.
  Bstr ab("a b");
  v.vt = VT_BSTR;
  v.bstrVal = ab.b;
  ASSERT_EQ(p->setAttribute(Bstr("className").b, v, 0), S_OK);
  VARIANT_BOOL removed = VARIANT_FALSE;
  // The call succeeds whether or not the attribute was there; only the out-flag tells. The first
  // removal reports true, the second, of the same name in other letters, false.
  ASSERT_EQ(p->removeAttribute(Bstr("ALIGN").b, 0, &removed), S_OK);
  EXPECT_EQ(removed, VARIANT_TRUE);
  ASSERT_EQ(p->removeAttribute(Bstr("align").b, 0, &removed), S_OK);
  EXPECT_EQ(removed, VARIANT_FALSE);
  // Written out, the style comes before the class although the page has them the other way round,
  // and width, set as the number 100, has become plain text.
  EXPECT_EQ(Outer(p.get()), "<P style=\"color: red\" class=\"a b\" width=100>t</P>");
  // The attributes in the page's order, values as they stand, by index or name.
  Ref<IDispatch> d;
  ASSERT_EQ(p.As<IHTMLDOMNode>(IID_IHTMLDOMNode)->get_attributes(&d), S_OK);
  Ref<IHTMLAttributeCollection> attrs = d.As<IHTMLAttributeCollection>(IID_IHTMLAttributeCollection);
  ASSERT_TRUE(attrs);
  LONG n = 0;
  attrs->get_length(&n);
  ASSERT_EQ(n, 3);
  std::vector<std::string> seen;
  // Goes one past the last index on purpose: item must fail at 3 and end the loop. Were it to
  // succeed, a fourth entry would upset the comparison below.
  for (LONG i = 0; i <= n; ++i) {
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = i;
    Ref<IDispatch> a;
    if (attrs->item(&at, &a) != S_OK) break;
    Ref<IHTMLDOMAttribute> attr = a.As<IHTMLDOMAttribute>(IID_IHTMLDOMAttribute);
    BSTR name = nullptr;
    VARIANT value;
    attr->get_nodeName(&name);
    attr->get_nodeValue(&value);
    seen.push_back(Gbk(name) + "=" + std::string(kr::afx::TextFromBstr(value.bstrVal)));
    VariantClear(&value);
  }
  // Unlike the written form, the collection keeps the page's order and the raw style value: class
  // and style stand as parsed, align is gone, and the added width comes last.
  EXPECT_EQ(seen, std::vector<std::string>({"class=a b", "style=COLOR:red", "width=100"}));
  VARIANT byName;
  VariantInit(&byName);
  Bstr width("WIDTH");
  byName.vt = VT_BSTR;
  byName.bstrVal = width.b;
  Ref<IDispatch> w;
  // The attribute is found by name as well, again without regard to case.
  EXPECT_EQ(attrs->item(&byName, &w), S_OK);
}

// What an element can be asked for depends on its tag, and for an input on its type as well, so
// code may use QueryInterface to find out what it was given.
TEST_F(HtmlObjects, EachElementAnswersForItsOwnKindOnly) {
  Open("<table><tr><td>c</td></tr></table><img src=pic/k.gif><hr><p align=Center>p</p><input>"
       "<input type=checkbox>");
  struct Case {
    const char* tag;
    const IID* iid;
    bool is;
  } cases[] = {
      {"table", &IID_IHTMLTable, true},     {"td", &IID_IHTMLTable, false},       {"tr", &IID_IHTMLTableRow, true},
      {"td", &IID_IHTMLTableCell, true},    {"tr", &IID_IHTMLTableCell, false},  {"img", &IID_IHTMLImgElement, true},
      {"hr", &IID_IHTMLHRElement, true},    {"p", &IID_IHTMLHRElement, false},   {"p", &IID_IHTMLParaElement, true},
      {"td", &IID_IHTMLParaElement, false}, {"input", &IID_IHTMLInputTextElement, true},
  };
  for (const auto& c : cases) {
    Ref<IHTMLElement> e = Tag(c.tag);
    ASSERT_TRUE(e) << c.tag;
    // Kept as a raw pointer because the type differs from row to row; a successful query adds a
    // count, which is released by hand.
    IUnknown* kind = nullptr;
    EXPECT_EQ(e->QueryInterface(*c.iid, (void**)&kind), c.is ? S_OK : E_NOINTERFACE) << c.tag;
    if (kind) kind->Release();
  }
  IUnknown* kind = nullptr;
  // The second input is a checkbox, so it does not answer as a text field although the tag is the
  // same.
  EXPECT_EQ(Tag("input", 1)->QueryInterface(IID_IHTMLInputTextElement, (void**)&kind), E_NOINTERFACE);
  // The same node gives the same object.
  EXPECT_EQ(Tag("td").get(), Tag("td").get());

  BSTR b = nullptr;
  Tag("img").As<IHTMLImgElement>(IID_IHTMLImgElement)->get_href(&b);
  // The relative address in the page is completed from the folder of the document's own address.
  EXPECT_EQ(Gbk(b), "http://example.com/news/pic/k.gif");
  Tag("p").As<IHTMLParaElement>(IID_IHTMLParaElement)->get_align(&b);
  // The value comes back as the page wrote it, capital included.
  EXPECT_EQ(Gbk(b), "Center");
  Tag("input").As<IHTMLInputTextElement>(IID_IHTMLInputTextElement)->get_type(&b);
  // The first input names no type and so counts as a text field.
  EXPECT_EQ(Gbk(b), "text");
  Ref<IHTMLHRElement> hr = Tag("hr").As<IHTMLHRElement>(IID_IHTMLHRElement);
  VARIANT_BOOL shade = VARIANT_TRUE;
  hr->get_noShade(&shade);
  EXPECT_EQ(shade, VARIANT_FALSE);
  hr->put_noShade(VARIANT_TRUE);
  // An attribute without a value is written as its bare name, without an equals sign.
  EXPECT_EQ(Outer(Tag("hr").get()), "<HR noshade>");
}

TEST_F(HtmlObjects, TablesRowsAndCells) {
  Open("<table border=1 cellpadding=3><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>");
  Ref<IHTMLTable> table = Tag("table").As<IHTMLTable>(IID_IHTMLTable);
  ASSERT_TRUE(table);
  // Fetches the collection anew for each count. Starting n at -1 keeps a call that stored nothing
  // from passing as an empty table.
  auto rows = [&] {
    Ref<IHTMLElementCollection> c;
    LONG n = -1;
    table->get_rows(&c);
    c->get_length(&n);
    return n;
  };
  EXPECT_EQ(rows(), 2);
  Ref<IDispatch> made;
  // The index is the place the new row takes: 1 puts it between the two rows, and it then reports
  // rowIndex 1 itself.
  ASSERT_EQ(table->insertRow(1, &made), S_OK);
  Ref<IHTMLTableRow> row = made.As<IHTMLTableRow>(IID_IHTMLTableRow);
  ASSERT_TRUE(row);
  LONG index = -1;
  row->get_rowIndex(&index);
  EXPECT_EQ(index, 1);
  Ref<IDispatch> cell;
  // An index of -1 means the end, for cells and rows alike.
  ASSERT_EQ(row->insertCell(-1, &cell), S_OK);
  Ref<IHTMLElement> td = cell.As<IHTMLElement>(IID_IHTMLElement);
  td->put_innerHTML(Bstr("<P>&nbsp;</P>").b);
  Ref<IDispatch> appended;
  ASSERT_EQ(table->insertRow(-1, &appended), S_OK);
  EXPECT_EQ(rows(), 4);
  // With four rows in the table 9 lies past the end; the call is refused and adds nothing.
  EXPECT_EQ(table->insertRow(9, nullptr), E_INVALIDARG);
  // Here -1 is the last row, the empty one just appended, so three are left and the expected text
  // has no trace of it.
  ASSERT_EQ(table->deleteRow(-1), S_OK);
  EXPECT_EQ(Body(),
            "<TABLE border=1 cellpadding=3><TBODY><TR><TD colspan=2>a</TD></TR><TR><TD><P>&nbsp;</P></TD></TR><TR>"
            "<TD>b</TD><TD>c</TD></TR></TBODY></TABLE>");
  LONG span = 0;
  Tag("td").As<IHTMLTableCell>(IID_IHTMLTableCell)->get_colSpan(&span);
  EXPECT_EQ(span, 2);
  // Counted over the page, the second td is the cell put into the inserted row; it has no rowspan,
  // and the missing attribute reads as 1.
  Tag("td", 1).As<IHTMLTableCell>(IID_IHTMLTableCell)->get_rowSpan(&span);
  EXPECT_EQ(span, 1);
  VARIANT v;
  table->get_cellSpacing(&v);
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(v.bstrVal), 0u);  // the wrappers give the default
  VariantClear(&v);
  table->get_border(&v);
  EXPECT_EQ(std::string(kr::afx::TextFromBstr(v.bstrVal)), "1");
  VariantClear(&v);
}

TEST_F(HtmlObjects, NodesMoveAndLeave) {
  Open("<p>a<b>b</b>c</p><div></div>");
  Ref<IHTMLDOMNode> b = Tag("b").As<IHTMLDOMNode>(IID_IHTMLDOMNode);
  Ref<IHTMLDOMNode> before, after;
  // Taken while the bold word is still in place, its neighbours are the texts "a" and "c".
  b->get_previousSibling(&before);
  b->get_nextSibling(&after);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before.As<IHTMLElement>(IID_IHTMLElement).get(), nullptr) << "a text is no element";
  // Without its tags the content stays; the node lives on out of the tree.
  Ref<IHTMLDOMNode> gone;
  // With FALSE only the element itself goes and its child takes its place, so the paragraph reads
  // abc. The texts remain separate nodes, which Body allows here because edited is false.
  ASSERT_EQ(b->removeNode(VARIANT_FALSE, &gone), S_OK);
  EXPECT_EQ(Body(), "<P>abc</P><DIV></DIV>");
  EXPECT_EQ(Outer(Tag("p").get()), "<P>abc</P>");
  Ref<IHTMLElement> made;
  // A created element belongs to the document but stands nowhere in the page until it is appended,
  // yet its inner HTML can be set already.
  ASSERT_EQ(doc->createElement(Bstr("SPAN").b, &made), S_OK);
  made->put_innerHTML(Bstr("s").b);
  Ref<IHTMLDOMNode> div = Tag("div").As<IHTMLDOMNode>(IID_IHTMLDOMNode);
  ASSERT_EQ(div->appendChild(made.As<IHTMLDOMNode>(IID_IHTMLDOMNode).get(), nullptr), S_OK);
  // A node into itself is refused; a paragraph appended to the span splits nothing it
  // does not sit in.
  EXPECT_EQ(made.As<IHTMLDOMNode>(IID_IHTMLDOMNode)->appendChild(div.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(Body(), "<P>abc</P><DIV><SPAN>s</SPAN></DIV>");
  // With TRUE the children go along with the node, in contrast to the removal of the bold word
  // above.
  ASSERT_EQ(Tag("p").As<IHTMLDOMNode>(IID_IHTMLDOMNode)->removeNode(VARIANT_TRUE, nullptr), S_OK);
  EXPECT_EQ(Body(), "<DIV><SPAN>s</SPAN></DIV>");
  Ref<IHTMLElement> parent;
  // The reference taken at creation is still good: the span was moved into the tree, not copied,
  // and so knows its new parent.
  made->get_parentElement(&parent);
  BSTR t = nullptr;
  parent->get_tagName(&t);
  EXPECT_EQ(Gbk(t), "DIV");
  Ref<IDispatch> owner;
  made->get_document(&owner);
  EXPECT_EQ(owner.As<IHTMLDocument2>(IID_IHTMLDocument2).get(), doc.get());
}

TEST_F(HtmlObjects, AnElementsStyleIsItsStyleAttribute) {
  // The stray td has no row around it and the parser drops the tag, which is why the body checked
  // at the end shows only the paragraph.
  Open("<p style='COLOR: red; margin-top:4px'>x</p><td>");
  Ref<IHTMLStyle> style;
  // The element reference is a temporary, while the style is used to the end of the test: it goes
  // on reading and writing the paragraph's attribute by itself.
  ASSERT_EQ(Tag("p")->get_style(&style), S_OK);
  EXPECT_FALSE(style.As<IHTMLRuleStyle>(IID_IHTMLRuleStyle)) << "an element's style is no rule's";
  VARIANT v;
  style->get_color(&v);
  EXPECT_EQ(std::string(kr::afx::TextFromBstr(v.bstrVal)), "red");
  VariantClear(&v);
  style->get_marginTop(&v);
  EXPECT_EQ(std::string(kr::afx::TextFromBstr(v.bstrVal)), "4px");
  VariantClear(&v);
  BSTR b = nullptr;
  style->get_textAlign(&b);
  // A property that is not set reads as an empty string, not as an error.
  EXPECT_EQ(Gbk(b), "");
  ASSERT_EQ(style->put_textAlign(Bstr("center").b), S_OK);
  v.vt = VT_I4;
  v.lVal = 16;
  // A number is stored without a unit, so 16 is written as "16" and not as "16px".
  ASSERT_EQ(style->put_fontSize(v), S_OK);
  ASSERT_EQ(style->put_fontFamily(Bstr("宋体").b), S_OK);
  v.vt = VT_BSTR;
  v.bstrVal = nullptr;
  ASSERT_EQ(style->put_color(v), S_OK);  // empty: the property goes
  // Properties already there keep their place and new ones are added behind them in the order they
  // were set; the removed color leaves no gap.
  EXPECT_EQ(Body(), "<P style=\"margin-top: 4px; text-align: center; font-size: 16; font-family: 宋体\">x</P>");
  // The semicolon would end the border and start a second declaration, so one property's setter
  // refuses such a value.
  EXPECT_EQ(style->put_border(Bstr("1px; color: red").b), E_INVALIDARG);
}

TEST_F(HtmlObjects, StyleSheetsAreTheStyleElementsRules) {
  Open("<html><head><link rel=StyleSheet href=a.css><style>/* x */ BODY { font-size: 12px }\n"
       "@media print { p { color: red } } td, th {color:blue}</style></head><body>b</body></html>");
  Ref<IHTMLStyleSheetsCollection> sheets;
  ASSERT_EQ(doc->get_styleSheets(&sheets), S_OK);
  LONG n = 0;
  sheets->get_length(&n);
  // The link and the style element each count as a sheet, in the page's order, so sheet 0 is the
  // link and sheet 1 the page's own rules.
  ASSERT_EQ(n, 2);
  // item gives back a VARIANT with a counted dispatch pointer, which the temporary Ref takes over,
  // so out is not cleared.
  auto sheet = [&](int i) {
    VARIANT at, out;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = i;
    Ref<IHTMLStyleSheet> s;
    if (sheets->item(&at, &out) == S_OK) s = Ref<IDispatch>(out.pdispVal).As<IHTMLStyleSheet>(IID_IHTMLStyleSheet);
    return s;
  };
  BSTR b = nullptr;
  sheet(0)->get_href(&b);
  EXPECT_EQ(Gbk(b), "a.css");
  // The linked sheet has no text in the page to write a rule into.
  EXPECT_EQ(sheet(0)->addRule(Bstr("p").b, Bstr("color:red").b, -1, nullptr), E_FAIL);
  Ref<IHTMLStyleSheet> own = sheet(1);
  Ref<IHTMLStyleSheetRulesCollection> rules;
  own->get_rules(&rules);
  rules->get_length(&n);
  // A list of selectors counts as one rule for each, so "td, th" makes two; the comment and the
  // @media block count as none.
  EXPECT_EQ(n, 3);  // BODY, td, th
  Ref<IHTMLStyleSheetRule> rule;
  // Indexes start at 0: BODY is 0, td is 1, th is 2.
  ASSERT_EQ(rules->item(2, &rule), S_OK);
  rule->get_selectorText(&b);
  EXPECT_EQ(Gbk(b), "th");
  Ref<IHTMLRuleStyle> style;
  rule->get_style(&style);
  VARIANT v;
  style->get_color(&v);
  EXPECT_EQ(std::string(kr::afx::TextFromBstr(v.bstrVal)), "blue");
  VariantClear(&v);
  LONG at = -1;
  // An index of -1 appends, and the new rule's own index comes back: 3 after the three there were.
  ASSERT_EQ(own->addRule(Bstr("P").b, Bstr("font-size:16").b, -1, &at), S_OK);
  EXPECT_EQ(at, 3);
  // This style was taken from the th rule before the new rule was added and must still write to
  // th, and to th alone, though it shares its origin with td.
  ASSERT_EQ(style->put_textDecoration(Bstr("underline").b), S_OK);
  Ref<IHTMLElement> el = Tag("style");
  // A change writes the element's text anew: the comment is gone and the shared rule has become
  // two, while the @media block, though not counted as a rule, is kept where it stood.
  EXPECT_EQ(Inner(el.get()),
            "BODY { font-size: 12px }\r\n@media print { p { color: red } }\r\ntd { color: blue }\r\n"
            "th { color: blue; text-decoration: underline }\r\nP { font-size: 16 }");
  rules->get_length(&n);
  // The collection was fetched before the rule was added, so it follows the sheet and is no
  // snapshot.
  EXPECT_EQ(n, 4);
}

// A node by its child indexes under the body ("0/1/0").
kr::web::Node At(kr::web::WebDocument* tree, const std::string& path) {
  // The document element's children are the head and then the body, so child 1 is the body, also
  // for a page written without either tag.
  kr::web::Node n = tree->Root().Child(1);
  // Takes one digit and skips the slash after it, so an index above 9 cannot be written. "0/1/0"
  // is the body's first child, that one's second child, and its first child in turn.
  for (size_t i = 0; i < path.size(); i += 2) n = n.Child(path[i] - '0');
  return n;
}

TEST_F(HtmlObjects, TheSelectionAsATextRange) {
  struct Case {
    std::string body, from;
    int fromOffset;
    std::string to;
    int toOffset;
    std::string html, text, parent, paste, after;
  } cases[] = {
      {"<P>ab<B>cd</B>ef</P>", "0/0", 1, "0/1/0", 1, "b<B>c</B>", "bc", "P", "<I>x</I>",
       "<P>a<I>x</I><B>d</B>ef</P>"},
      // Inside a bold word the bold comes along; a table pasted there splits the paragraph.
      {"<P>ab<B>cdef</B></P>", "0/1/0", 1, "0/1/0", 3, "<B>de</B>", "de", "B", "<table><tr><td>t</td></tr></table>",
       "<P>ab<B>c</B></P><TABLE><TBODY><TR><TD>t</TD></TR></TBODY></TABLE><P><B>f</B></P>"},
      {"<P>one</P><P>two</P>", "0/0", 1, "1/0", 2, "<P>ne</P><P>tw</P>", "ne\r\ntw", "BODY", "X",
       "<P>oX</P><P>o</P>"},
      // A caret: offsets count UTF-16 units.
      {"<P>中文</P>", "0/0", 1, "0/0", 1, "", "", "P", "<b>x</b>", "<P>中<B>x</B>文</P>"},
      {"<P>a</P>", "0", 1, "0", 1, "", "", "P", "<hr>", "<P>a</P><HR>"},
  };
  for (const auto& c : cases) {
    Open("<body>" + c.body + "</body>");
    kr::web::WebDocument* tree = kr::web::DocumentOf(doc.get());
    ASSERT_NE(tree, nullptr);
    // In a text an offset counts characters, in an element it counts children: "0" with 1 is the
    // place after the paragraph's first child. In the first case offset 1 in "ab" up to offset 1
    // in "cd" selects "b" and a bold "c".
    tree->SetEditSelection(At(tree, c.from), c.fromOffset, At(tree, c.to), c.toOffset);
    Ref<IHTMLSelectionObject> sel;
    ASSERT_EQ(doc->get_selection(&sel), S_OK);
    Ref<IDispatch> made;
    ASSERT_EQ(sel->createRange(&made), S_OK);
    Ref<IHTMLTxtRange> range = made.As<IHTMLTxtRange>(IID_IHTMLTxtRange);
    ASSERT_TRUE(range) << c.body;
    // A selection in text answers as a text range only; a chosen element does the opposite.
    EXPECT_FALSE(made.As<IHTMLControlRange>(IID_IHTMLControlRange));
    BSTR b = nullptr;
    range->get_htmlText(&b);
    EXPECT_EQ(Gbk(b), c.html) << c.body;
    range->get_text(&b);
    EXPECT_EQ(Gbk(b), c.text) << c.body;
    Ref<IHTMLElement> parent;
    // The innermost element around both ends: P for a selection across a plain and a bold text of
    // one paragraph, BODY for one across two paragraphs.
    range->parentElement(&parent);
    ASSERT_TRUE(parent);
    parent->get_tagName(&b);
    EXPECT_EQ(Gbk(b), c.parent) << c.body;
    // The paste replaces what is selected; with both ends at one place it only inserts. The
    // expected page also shows how the remains on either side are closed up.
    ASSERT_EQ(range->pasteHTML(Bstr(c.paste).b), S_OK);
    EXPECT_EQ(Body(), c.after) << c.body;
  }
}

TEST_F(HtmlObjects, AChosenPictureIsAControlRange) {
  Open("<p>a<img src=k.gif>b</p>");
  kr::web::WebDocument* tree = kr::web::DocumentOf(doc.get());
  // The selection object is fetched once, before anything is chosen, and makes a range of whatever
  // is selected at the time of each createRange call.
  Ref<IHTMLSelectionObject> sel;
  doc->get_selection(&sel);
  // Nothing selected yet: a caret at the start of the body.
  Ref<IDispatch> caret;
  ASSERT_EQ(sel->createRange(&caret), S_OK);
  BSTR b = nullptr;
  caret.As<IHTMLTxtRange>(IID_IHTMLTxtRange)->get_text(&b);
  EXPECT_EQ(Gbk(b), "");
  // Choosing an element clears the text selection, so the next range holds the picture itself and
  // not a place in text.
  tree->SelectElement(tree->ElementsByTag("img")[0]);
  Ref<IDispatch> made;
  ASSERT_EQ(sel->createRange(&made), S_OK);
  EXPECT_FALSE(made.As<IHTMLTxtRange>(IID_IHTMLTxtRange));
  Ref<IHTMLControlRange> range = made.As<IHTMLControlRange>(IID_IHTMLControlRange);
  ASSERT_TRUE(range);
  LONG n = 0;
  range->get_length(&n);
  EXPECT_EQ(n, 1);
  Ref<IHTMLElement> img;
  ASSERT_EQ(range->item(0, &img), S_OK);
  EXPECT_EQ(Outer(img.get()), "<IMG src=k.gif>");
  // One element is chosen, so 0 is the only valid index.
  EXPECT_EQ(range->item(1, &img), E_INVALIDARG);
}

// Commands on a document in design mode, through its IOleCommandTarget.
class HtmlCommands : public HtmlObjects {
 protected:
  // Opens a page and puts it in design mode, without which the editing commands fail. The edited
  // flag makes Body check the texts in the tree too, since the editor promises more about them
  // than a script's node changes do.
  void Edit(const std::string& body) {
    edited = true;
    Open("<body>" + body + "</body>");
    tree = kr::web::DocumentOf(doc.get());
    target = doc.As<IOleCommandTarget>(IID_IOleCommandTarget);
    ASSERT_TRUE(tree && target);
    ASSERT_EQ(Exec(IDM_EDITMODE), S_OK);
  }
  HRESULT Exec(DWORD cmd, const std::string& value = "") {
    VARIANT in;
    VariantInit(&in);
    // Declared outside the if, so the string is still there when the command reads it. An empty
    // value leaves the VARIANT empty, which means a command without an argument.
    Bstr b(value);
    if (!value.empty()) {
      in.vt = VT_BSTR;
      in.bstrVal = b.b;
    }
    return target->Exec(&CGID_MSHTML, cmd, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr);
  }
  // The command told to show its question (a UiScript answers it).
  HRESULT Asking(DWORD cmd, const std::string& value = "") {
    VARIANT in;
    VariantInit(&in);
    Bstr b(value);
    if (!value.empty()) {
      in.vt = VT_BSTR;
      in.bstrVal = b.b;
    }
    return target->Exec(&CGID_MSHTML, cmd, OLECMDEXECOPT_PROMPTUSER, &in, nullptr);
  }
  ULONG Status(DWORD cmd) {
    // One variable goes in holding the command's number and comes back holding its state flags.
    ULONG f = cmd;
    target->QueryStatus(&CGID_MSHTML, 1, &f);
    return f;
  }
  std::string Selected() {
    Ref<IHTMLSelectionObject> sel;
    doc->get_selection(&sel);
    Ref<IDispatch> r;
    sel->createRange(&r);
    BSTR b = nullptr;
    Ref<IHTMLTxtRange> range = r.As<IHTMLTxtRange>(IID_IHTMLTxtRange);
    // With an element chosen the range is a control range and has no text; the marker keeps that
    // apart from an empty text selection.
    if (!range) return "(control)";
    range->get_text(&b);
    return Gbk(b);
  }
  // Where the selection ends, as child indexes under the body and an offset ("0/1:2").
  std::string Caret() {
    kr::web::Node start, end;
    int from = 0, to = 0;
    tree->EditSelection(&start, &from, &end, &to);
    std::string path;
    kr::web::Node body = tree->Root().Child(1);
    // Climbs from the end of the selection to the body and puts each index in front of the path.
    // For a text in the bold second child of the first paragraph it grows from "0" to "1/0" to
    // "0/1/0". When the place is in the body itself the path stays empty, as in ":2".
    for (kr::web::Node n = end; n && !(n == body); n = n.Parent()) {
      kr::web::Node p = n.Parent();
      int i = 0;
      while (i < p.ChildCount() && !(p.Child(i) == n)) ++i;
      path = std::to_string(i) + (path.empty() ? "" : "/") + path;
    }
    return path + ":" + std::to_string(to);
  }
  kr::web::WebDocument* tree = nullptr;
  Ref<IOleCommandTarget> target;
};

TEST_F(HtmlCommands, FormattingListsAndRulesOnTheSelection) {
  struct Step {
    DWORD cmd;
    std::string value, body, selected;
  };
  // The steps of a case run one after another on the same page and selection, so each expected
  // body includes what the steps before it did: a second bold takes the first away, and a new font
  // size replaces the old one without nesting.
  struct Case {
    std::string body, from;
    int fromOffset;
    std::string to;
    int toOffset;
    std::vector<Step> steps;
  } cases[] = {
      {"<P>hello</P>", "0/0", 1, "0/0", 4,
       {{IDM_BOLD, "", "<P>h<STRONG>ell</STRONG>o</P>", "ell"}, {IDM_BOLD, "", "<P>hello</P>", "ell"}}},
      {"<P>one</P><P>two</P>", "0/0", 1, "1/0", 2,
       {{IDM_FONTSIZE, "7", "<P>o<FONT size=7>ne</FONT></P><P><FONT size=7>tw</FONT>o</P>", "ne\r\ntw"},
        {IDM_FONTSIZE, "2", "<P>o<FONT size=2>ne</FONT></P><P><FONT size=2>tw</FONT>o</P>", "ne\r\ntw"}}},
      // Remove format across the edge of a bold word: only the selected part loses it.
      {"<P>a<B>bc</B>d</P>", "0/1/0", 1, "0/2", 1, {{IDM_REMOVEFORMAT, "", "<P>a<B>b</B>cd</P>", "cd"}}},
      {"<P><I>abc</I></P>", "0/0/0", 1, "0/0/0", 2,
       {{IDM_ITALIC, "", "<P><I>a</I>b<I>c</I></P>", "b"}, {IDM_UNDERLINE, "", "<P><I>a</I><U>b</U><I>c</I></P>", "b"},
        {IDM_FORECOLOR, "#FF0000", "<P><I>a</I><U><FONT color=#FF0000>b</FONT></U><I>c</I></P>", "b"}}},
      {"text<BR>more", "0", 1, "0", 1, {{IDM_JUSTIFYCENTER, "", "<P align=center>text<BR>more</P>", ""}}},
      {"<P>a</P><P>b</P>", "0/0", 0, "1/0", 1,
       {{IDM_ORDERLIST, "", "<OL><LI>a</LI><LI>b</LI></OL>", "a\r\nb"},
        {IDM_UNORDERLIST, "", "<UL><LI>a</LI><LI>b</LI></UL>", "a\r\nb"},
        {IDM_UNORDERLIST, "", "<P>a</P><P>b</P>", "a\r\nb"}}},
      {"<P>ab</P>", "0/0", 1, "0/0", 1, {{IDM_HORIZONTALLINE, "", "<P>a</P><HR><P>b</P>", ""}}},
      {"<P>a<B>b</B></P>", "0/0", 0, "0/1/0", 1,
       {{IDM_FONTNAME, "宋体", "<P><FONT face=\"宋体\">a<B>b</B></FONT></P>", "ab"}}},
  };
  for (const auto& c : cases) {
    Edit(c.body);
    tree->SetEditSelection(At(tree, c.from), c.fromOffset, At(tree, c.to), c.toOffset);
    // Kept as the document writes it, not as the case spells it, since undo must bring back
    // exactly this text.
    std::string start = Body();
    for (const auto& s : c.steps) {
      ASSERT_EQ(Exec(s.cmd, s.value), S_OK) << c.body << " " << s.cmd;
      EXPECT_EQ(Body(), s.body) << c.body << " " << s.cmd;
      // A command may split or wrap the selected texts, yet must leave the same characters
      // selected, or the next step would work on something else.
      EXPECT_EQ(Selected(), s.selected) << c.body << " " << s.cmd;
    }
    // Every step undone gives the page back byte for byte, and redone again.
    std::string last = Body();
    for (size_t i = 0; i < c.steps.size(); ++i) ASSERT_EQ(Exec(IDM_UNDO), S_OK);
    EXPECT_EQ(Body(), start) << c.body;
    // Nothing is left to undo after as many undos as steps: each command made exactly one step,
    // and entering design mode made none.
    EXPECT_EQ(Exec(IDM_UNDO), E_FAIL);
    // Redo has to lead to the last step's page again, as many steps forward as were undone.
    for (size_t i = 0; i < c.steps.size(); ++i) ASSERT_EQ(Exec(IDM_REDO), S_OK);
    EXPECT_EQ(Body(), last) << c.body;
  }
}

TEST_F(HtmlCommands, StatesFollowTheSelection) {
  Edit("<P align=right><STRONG>b</STRONG>x</P><OL><LI>i</LI></OL><P>y<IMG src=k.gif></P>");
  struct Case {
    std::string at;
    int offset;
    DWORD cmd;
    ULONG flags;
  } cases[] = {
      {"0/0/0", 1, IDM_BOLD, OLECMDF_SUPPORTED | OLECMDF_ENABLED | OLECMDF_LATCHED},
      {"0/1", 0, IDM_BOLD, OLECMDF_SUPPORTED | OLECMDF_ENABLED},
      {"0/1", 0, IDM_JUSTIFYRIGHT, OLECMDF_SUPPORTED | OLECMDF_ENABLED | OLECMDF_LATCHED},
      {"0/1", 0, IDM_JUSTIFYLEFT, OLECMDF_SUPPORTED | OLECMDF_ENABLED},
      {"2/0", 0, IDM_JUSTIFYLEFT, OLECMDF_SUPPORTED | OLECMDF_ENABLED | OLECMDF_LATCHED},  // none is left
      {"1/0/0", 0, IDM_ORDERLIST, OLECMDF_SUPPORTED | OLECMDF_ENABLED | OLECMDF_LATCHED},
      {"1/0/0", 0, IDM_UNORDERLIST, OLECMDF_SUPPORTED | OLECMDF_ENABLED},
      {"1/0/0", 0, IDM_UNDO, OLECMDF_SUPPORTED},
      {"1/0/0", 0, IDM_EDITMODE, OLECMDF_SUPPORTED | OLECMDF_ENABLED | OLECMDF_LATCHED},
      {"1/0/0", 0, IDM_BROWSEMODE, OLECMDF_SUPPORTED | OLECMDF_ENABLED},
      {"1/0/0", 0, 9999, 0},
  };
  for (const auto& c : cases) {
    // Both ends at one place make a caret, and the state reported is that of the place the caret
    // stands in. Offset 0 in the text behind the bold word is already outside it.
    tree->SetEditSelection(At(tree, c.at), c.offset, At(tree, c.at), c.offset);
    EXPECT_EQ(Status(c.cmd), c.flags) << c.at << " " << c.cmd;
  }
  // On a caret a toggle is for what is typed next: its state turns, the page stays.
  tree->SetEditSelection(At(tree, "0/1"), 0, At(tree, "0/1"), 0);
  std::string before = Body();
  // Nothing is selected that could be wrapped, so the command succeeds and only its state is
  // latched.
  ASSERT_EQ(Exec(IDM_ITALIC), S_OK);
  EXPECT_EQ(Status(IDM_ITALIC) & OLECMDF_LATCHED, (ULONG)OLECMDF_LATCHED);
  EXPECT_EQ(Body(), before);
  // The caret moved away: the toggle is forgotten.
  tree->SetEditSelection(At(tree, "0/1"), 1, At(tree, "0/1"), 1);
  EXPECT_EQ(Status(IDM_ITALIC) & OLECMDF_LATCHED, 0u);
  // What cannot act answers so.
  tree->SelectElement(tree->ElementsByTag("img")[0]);
  // A chosen picture has no text to make bold: a known command that cannot act fails, while an
  // unknown number is answered as not supported.
  EXPECT_EQ(Exec(IDM_BOLD), E_FAIL);
  EXPECT_EQ(Exec(9999), OLECMDERR_E_NOTSUPPORTED);
  // Command numbers mean something only within their group, so a known number without the group is
  // unknown.
  EXPECT_EQ(target->Exec(nullptr, IDM_BOLD, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
  ASSERT_EQ(Exec(IDM_RESPECTVISIBILITY_INDESIGN), S_OK);
  ASSERT_EQ(Exec(IDM_BROWSEMODE), S_OK);
  // A real selection is set first, so that the failure below can come only from having left design
  // mode.
  tree->SetEditSelection(At(tree, "0/1"), 0, At(tree, "0/1"), 1);
  EXPECT_EQ(Exec(IDM_BOLD), E_FAIL) << "not in design mode";
  EXPECT_EQ(Status(IDM_BOLD), (ULONG)OLECMDF_SUPPORTED);
}

TEST_F(HtmlObjects, DesignModeAndAddress) {
  Open("<p>x</p>");
  BSTR b = nullptr;
  doc->get_designMode(&b);
  EXPECT_EQ(Gbk(b), "Off");
  // Accepted in any case and reported back as "On"; a word that is neither state is refused.
  EXPECT_EQ(doc->put_designMode(Bstr("on").b), S_OK);
  doc->get_designMode(&b);
  EXPECT_EQ(Gbk(b), "On");
  EXPECT_EQ(doc->put_designMode(Bstr("maybe").b), E_INVALIDARG);
  doc->get_URL(&b);
  EXPECT_EQ(Gbk(b), "http://example.com/news/a.htm");
}

// Cut, copy and paste go through the clipboard as "HTML Format" beside GBK text; a paste
// of text alone brings its lines.
TEST_F(HtmlCommands, CutCopyAndPasteThroughTheClipboard) {
  // The header gives byte positions counted from the start of the whole text, so its own length is
  // part of each of them. The fragment is 9 bytes long, hence 139 and 148, and the last position,
  // 182, equals the size.
  std::string cf = kr::web::dom::CfHtml("<B>c</B>d");
  struct Offset {
    const char* name;
    long value;
    const char* there;
  } offsets[] = {{"StartHTML:", 105, "<html>"}, {"StartFragment:", 139, "<B>c</B>d"},
                 {"EndFragment:", 148, "<!--EndFragment-->"}, {"EndHTML:", 182, ""}};
  for (const auto& o : offsets) {
    size_t at = cf.find(o.name);
    ASSERT_NE(at, std::string::npos) << o.name;
    EXPECT_EQ(std::atol(cf.c_str() + at + std::strlen(o.name)), o.value) << o.name;
    // Compares what stands at the stated position, so a header whose numbers agree with each other
    // but miss the text would still fail.
    EXPECT_EQ(cf.compare((size_t)o.value, std::strlen(o.there), o.there), 0) << o.name;
  }
  EXPECT_EQ(cf.size(), 182u);
  std::string back;
  ASSERT_TRUE(kr::web::dom::FragmentOf(cf, &back));
  EXPECT_EQ(back, "<B>c</B>d");
  EXPECT_FALSE(kr::web::dom::FragmentOf("<b>no header</b>", &back));

  Edit("<P>a<B>bc</B>d</P>");
  // From the middle of the bold "bc" to the end of "d": the selection starts inside an element and
  // ends outside it, so the cut leaves a bold "b" and takes "cd" away.
  tree->SetEditSelection(At(tree, "0/1/0"), 1, At(tree, "0/2"), 1);
  ASSERT_EQ(Exec(IDM_CUT), S_OK);
  EXPECT_EQ(Body(), "<P>a<B>b</B></P>");
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE text = ::GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(static_cast<const char*>(::GlobalLock(text)), "cd");
  ::GlobalUnlock(text);
  ::CloseClipboard();
  tree->SetEditSelection(At(tree, "0/0"), 0, At(tree, "0/0"), 0);
  // The bold "c" comes back as bold, so the paste took the HTML and not the plain text lying
  // beside it.
  ASSERT_EQ(Exec(IDM_PASTE), S_OK);
  EXPECT_EQ(Body(), "<P><B>c</B>da<B>b</B></P>");
  tree->SetEditSelection(At(tree, "0/0/0"), 0, At(tree, "0/1"), 1);
  ASSERT_EQ(Exec(IDM_COPY), S_OK);
  EXPECT_EQ(Body(), "<P><B>c</B>da<B>b</B></P>");
  // Text alone on the clipboard: escaped, its lines broken.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // The clipboard wants movable memory and owns it once it has been set, so it is not freed here.
  // The text needs 7 of the 16 bytes, its end included.
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, 16);
  std::strcpy(static_cast<char*>(::GlobalLock(mem)), "x<y\r\nz");
  ::GlobalUnlock(mem);
  ::SetClipboardData(CF_TEXT, mem);
  ::CloseClipboard();
  // The paste joined "d" and "a" into one text: the place after "a".
  tree->SetEditSelection(At(tree, "0/1"), 2, At(tree, "0/1"), 2);
  ASSERT_EQ(Exec(IDM_PASTE), S_OK);
  // The less-than sign must be escaped, or it would be read as a tag, and the line end has become
  // a BR.
  EXPECT_EQ(Body(), "<P><B>c</B>dax&lt;y<BR>z<B>b</B></P>");
  tree->SetEditSelection(At(tree, "0/1"), 0, At(tree, "0/1"), 0);
  EXPECT_EQ(Exec(IDM_COPY), E_FAIL) << "nothing selected";
}

// A paste or an edit that leaves texts side by side joins them, so the page is the tree
// its text reads back as and the caret stays after what went in, through undo and redo.
TEST_F(HtmlCommands, PastesAndJoinsLeaveOneTextWhereTheyMeet) {
  // The ways an edit can bring two texts together; the html column is used by the two pasting ones
  // only.
  enum How { kPasteHtml, kClipboard, kBackspace, kDelete, kRemoveFormat };
  struct Case {
    std::string body, from;
    int fromOffset;
    std::string to;
    int toOffset;
    How how;
    std::string html, after, caret;
  } cases[] = {
      {"<P>ab</P>", "0/0", 1, "0/0", 1, kPasteHtml, "x<b>y</b>z", "<P>ax<B>y</B>zb</P>", "0/2:1"},
      {"<P>ab</P>", "0/0", 1, "0/0", 1, kClipboard, "<i>x</i>", "<P>a<I>x</I>b</P>", "0/2:0"},
      {"<P>ab</P>", "0/0", 0, "0/0", 2, kPasteHtml, "<i>i</i>", "<P><I>i</I></P>", "0:1"},
      {"<P>a<B>bc</B>d</P>", "0/1/0", 1, "0/2", 1, kPasteHtml, "q", "<P>a<B>bq</B></P>", "0/1/0:2"},
      {"<P>one</P><P>two</P>", "0/0", 1, "1/0", 2, kClipboard, "中文", "<P>o中文</P><P>o</P>", "0/0:3"},
      {"<P>abc</P>", "0/0", 1, "0/0", 1, kClipboard, "<table><tr><td>t</td></tr></table>",
       "<P>a</P><TABLE><TBODY><TR><TD>t</TD></TR></TBODY></TABLE><P>bc</P>", ":2"},
      {"<P>a<I>b</I>c</P>", "0/1/0", 0, "0/1/0", 1, kPasteHtml, "<b>y</b>z", "<P>a<I><B>y</B>z</I>c</P>", "0/1/1:1"},
      {"<P>ab</P><P>cd</P>", "1/0", 0, "1/0", 0, kBackspace, "", "<P>abcd</P>", "0/0:2"},
      {"<P>ab</P><P>cd</P>", "0/0", 2, "0/0", 2, kDelete, "", "<P>abcd</P>", "0/0:2"},
      {"<P>a<B>b</B>c</P>", "0/0", 0, "0/2", 1, kRemoveFormat, "", "<P>abc</P>", "0/0:3"},
  };
  // In the first case "x", a bold "y" and "z" go between "a" and "b". The outer texts join to "ax"
  // and "zb", so the caret after "z" is offset 1 in the third child, "0/2:1".
  for (const auto& c : cases) {
    Edit(c.body);
    tree->SetEditSelection(At(tree, c.from), c.fromOffset, At(tree, c.to), c.toOffset);
    std::string start = Body();
    switch (c.how) {
      case kPasteHtml: {
        Ref<IHTMLSelectionObject> sel;
        doc->get_selection(&sel);
        Ref<IDispatch> r;
        sel->createRange(&r);
        ASSERT_EQ(r.As<IHTMLTxtRange>(IID_IHTMLTxtRange)->pasteHTML(Bstr(c.html).b), S_OK) << c.body;
        break;
      }
      case kClipboard:
        // The plain text beside the HTML is only a question mark, so a paste that took the text
        // would show up in the page.
        ASSERT_TRUE(dom::PutOnClipboard(kr::GbkToUtf8(c.html), "?"));
        ASSERT_EQ(Exec(IDM_PASTE), S_OK) << c.body;
        break;
      // The keys go to the editing function directly, without a window; it reports whether it did
      // anything.
      case kBackspace: ASSERT_TRUE(kr::web::EditFromKey(doc.get(), kr::web::KeyEdit::kBackspace)); break;
      case kDelete: ASSERT_TRUE(kr::web::EditFromKey(doc.get(), kr::web::KeyEdit::kDelete)); break;
      case kRemoveFormat: ASSERT_EQ(Exec(IDM_REMOVEFORMAT), S_OK); break;
    }
    EXPECT_EQ(Body(), c.after) << c.body << " + " << c.html;
    // Checked apart from the page, since joining texts moves offsets: after two Chinese characters
    // pasted behind "o" the caret is at 3, counted in UTF-16 units and not in bytes.
    EXPECT_EQ(Caret(), c.caret) << c.body << " + " << c.html;
    if (c.how == kPasteHtml) continue;  // a script's paste is no step of the editor's
    ASSERT_EQ(Exec(IDM_UNDO), S_OK);
    EXPECT_EQ(Body(), start) << c.body;
    ASSERT_EQ(Exec(IDM_REDO), S_OK);
    EXPECT_EQ(Body(), c.after) << c.body;
    // The page comes back from its text: the caret's place in it is the one the edit left.
    EXPECT_EQ(Caret(), c.caret) << c.body << " redone";
  }
}

// Links and pictures take the value's address, or ask for it when told to show their
// question (a cancel changes nothing); open and save-as take the value's file or ask for
// one, save-as writing the page whole in its editing form.
TEST_F(HtmlCommands, LinksPicturesOpenAndSaveAs) {
  Edit("<P>go here</P>");
  // Offsets 3 to 7 of "go here" are the word "here", which becomes the link's text.
  tree->SetEditSelection(At(tree, "0/0"), 3, At(tree, "0/0"), 7);
  ASSERT_EQ(Exec(IDM_HYPERLINK, "http://x/a.htm"), S_OK);
  EXPECT_EQ(Body(), "<P>go <A href=\"http://x/a.htm\">here</A></P>");
  tree->SetEditSelection(At(tree, "0/0"), 0, At(tree, "0/0"), 0);
  {
    // Answers the questions that come up while it lives, so the calls in this block do not wait
    // for a user. The first answer fills in the address and presses OK.
    kr::UiScript script;
    script.Dialog([](HWND d) {
      ::SetDlgItemTextA(d, 100, "pic/k.gif");
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(Asking(IDM_IMAGE), S_OK);
    EXPECT_EQ(Body(), "<P><IMG src=\"pic/k.gif\">go <A href=\"http://x/a.htm\">here</A></P>");
    script.Dialog([](HWND) {});  // left open: cancelled
    // Cancelling is not an error: the command returns S_OK, and only the unchanged page shows that
    // nothing was done.
    EXPECT_EQ(Asking(IDM_HYPERLINK), S_OK);
    EXPECT_EQ(Body(), "<P><IMG src=\"pic/k.gif\">go <A href=\"http://x/a.htm\">here</A></P>");
  }
  tree->SetEditSelection(At(tree, "0/1"), 3, At(tree, "0/1"), 3);
  // Nothing is selected, so there is no text to turn into a link, and the address itself is put in
  // as the link's text.
  ASSERT_EQ(Exec(IDM_HYPERLINK, "mailto:a@b"), S_OK);
  EXPECT_EQ(Body(), "<P><IMG src=\"pic/k.gif\">go <A href=\"mailto:a@b\">mailto:a@b</A><A href=\"http://x/a.htm\">here</A></P>");
  // Takes the last link out again, so the page saved below is the one with the picture and one
  // link.
  ASSERT_EQ(Exec(IDM_UNDO), S_OK);

  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  const std::string saved = kr::ProgramFolder() + "saved.htm", asked = kr::ProgramFolder() + "asked.htm";
  // A file left by an earlier run would pass the comparison below even if save-as wrote nothing.
  std::remove(asked.c_str());
  ASSERT_EQ(Exec(IDM_SAVEAS, saved), S_OK);
  std::string page = read(saved);
  EXPECT_EQ(page.compare(0, 6, "<HTML>"), 0) << page;
  // The saved page is whole, from the HTML tag on, and its body is exactly what the document gives
  // as inner HTML.
  EXPECT_NE(page.find("<BODY>" + Body() + "</BODY>"), std::string::npos) << page;
  {
    kr::UiScript script;
    script.FilePath(asked);
    // When the command asks, its value is no more than a suggestion: the page goes to the path the
    // question answers with. The cancelled second round must leave that file as it was.
    ASSERT_EQ(Asking(IDM_SAVEAS, "C:\\DhtmlEdit.htm"), S_OK);
    script.FilePath("");
    EXPECT_EQ(Asking(IDM_SAVEAS, "C:\\DhtmlEdit.htm"), S_OK) << "cancelled";
  }
  EXPECT_EQ(read(asked), page);
  // Without a question the value itself is the path, and this one is refused.
  EXPECT_EQ(Exec(IDM_SAVEAS, "C:\\DhtmlEdit.htm"), E_INVALIDARG) << "no drive letters here";

  std::ofstream(kr::ProgramFolder() + "other.htm", std::ios::binary) << "<p>其他</p>";
  // The same document object takes in the new page, so Body, which looks its elements up again,
  // reads the new content without another Open.
  ASSERT_EQ(Exec(IDM_OPEN, kr::ProgramFolder() + "other.htm"), S_OK);
  EXPECT_EQ(Body(), "<P>其他</P>");
  EXPECT_EQ(Exec(IDM_UNDO), E_FAIL) << "the old page's steps went with it";
  // A file that is not there makes the command fail.
  EXPECT_EQ(Exec(IDM_OPEN, kr::ProgramFolder() + "none.htm"), E_FAIL);
}

}  // namespace
