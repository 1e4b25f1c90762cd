// The HTML editor's document wrappers on a real document: a TD as a table, table and rule
// defaults, rules and alignment by their words, headings made paragraphs, style rules
// found by selector, loading through the stream, copying a selection.
#include <gtest/gtest.h>

#include <string>

#include <mshtmcid.h>
#include <windows.h>

#include "htmleditor/CHtmlEditor.h"
#include "kr/web_document.h"

namespace {

// Checks the typed wrappers by building them from raw interfaces of a loaded page and reading back
// properties, HTML and return codes. Load gives the editor its document, and Tag fetches an
// element through the COM collection and wraps it as the type asked for. The fixture's tests look
// at behaviour; the last test counts live page objects before and after a scope, so a wrapper that
// keeps a reference too long makes it fail.
std::string S(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }

class HtmlWrappers : public ::testing::Test {
 protected:
  void Load(const CString& html) {
    IHTMLDocument2* d = kr::web::NewHtmlDocument("", "http://example.com/a/page.htm");
    ASSERT_NE(d, nullptr);
    editor.GetDocument().Assign(d, &editor);  // takes the reference
    ASSERT_TRUE(editor.GetDocument().Valid());
    ASSERT_TRUE(editor.GetDocument().SetHtml(html));
  }
  // The index-th element of a tag, wrapped as W.
  template <class W>
  W Tag(const CString& tag, int i = 0) {
    IHTMLElementCollection* c = nullptr;
    editor.GetDocument().GetElementsByTagName(tag, &c);
    IHTMLElement* e = nullptr;
    if (c) {
      VARIANT n, none;
      VariantInit(&n);
      VariantInit(&none);
      n.vt = VT_I4;
      n.lVal = i;
      IDispatch* d = nullptr;
      if (c->item(n, none, &d) == S_OK && d) {
        d->QueryInterface(IID_IHTMLElement, (void**)&e);
        d->Release();
      }
      c->Release();
    }
    W w(e);
    if (e) e->Release();
    return w;
  }
  CHtmlEditor editor;
};

TEST_F(HtmlWrappers, EachKindIsValidOnlyOnItsOwnElement) {
  Load("<table><tr><td>中文</td></tr></table><hr color=#ff0000><p align=Center>p</p><p align=middle>q</p>");
  // Wrapping a TD as a table makes Valid false, yet the general element calls such as GetTagName
  // still answer for the TD.
  CHtmlEditor::cHtmlTable fromCell = Tag<CHtmlEditor::cHtmlTable>("td");
  EXPECT_FALSE(fromCell.Valid());
  EXPECT_EQ(S(fromCell.GetTagName()), "TD");
  // Characters outside ASCII come back from GetInnerHtml as hexadecimal references: 中 is U+4E2D
  // and 文 is U+6587.
  EXPECT_EQ(S(fromCell.GetInnerHtml()), "&#x4E2D;&#x6587;");
  CHtmlEditor::cHtmlTable table = Tag<CHtmlEditor::cHtmlTable>("table");
  ASSERT_TRUE(table.Valid());
  // The table was written without these attributes, so the values are the wrapper's defaults.
  EXPECT_EQ(S(table.GetCellSpacing()), "2");
  EXPECT_EQ(S(table.GetCellPadding()), "1");
  EXPECT_EQ(S(table.GetBorder()), "0");
  EXPECT_EQ(table.GetRowCount(), 1);
  struct Rule {
    const char* set;
    int rules;
  } rules[] = {{"ALL", 0}, {"cOlS", 2}, {"rows", 1}, {"none", 3}, {"", 0}};
  for (const auto& r : rules) {
    IHTMLElement* e = table.GetElement();
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // The variant owns this string and VariantClear frees it; the attribute name is a separate
    // string with its own SysFreeString.
    v.bstrVal = kr::afx::BstrFromText(r.set);
    BSTR name = kr::afx::BstrFromText("rules");
    e->setAttribute(name, v, 0);
    SysFreeString(name);
    VariantClear(&v);
    e->Release();
    EXPECT_EQ(table.GetRules(), r.rules) << r.set;
  }
  ASSERT_TRUE(table.SetRules(2));
  EXPECT_EQ(table.GetRules(), 2);
  CHtmlEditor::cHtmlHR hr = Tag<CHtmlEditor::cHtmlHR>("hr");
  ASSERT_TRUE(hr.Valid());
  // The page has the colour in small letters; it is read back in capitals.
  EXPECT_EQ(S(hr.GetProperty(0)), "#FF0000");
  // Size and width are absent from the tag, so 2 and 100% are defaults.
  EXPECT_EQ(S(hr.GetProperty(1)), "2");
  EXPECT_EQ(S(hr.GetProperty(2)), "100%");
  EXPECT_TRUE(hr.IsShaded());
  hr.SetShaded(false);
  EXPECT_FALSE(hr.IsShaded());
  CHtmlEditor::cHtmlParagraph p = Tag<CHtmlEditor::cHtmlParagraph>("p");
  EXPECT_EQ(p.GetAlign(), 3);
  // The word middle is not one of the known alignments and gives -1, where Center above gave 3.
  EXPECT_EQ(Tag<CHtmlEditor::cHtmlParagraph>("p", 1).GetAlign(), -1);
  // Alignment 0 takes the attribute away altogether, as the outer HTML below shows.
  ASSERT_TRUE(p.SetAlign(0));
  EXPECT_EQ(S(p.GetOuterHtml()), "<P>p</P>");
  // A copy holds its own references.
  CHtmlEditor::cHtmlTable copy = table;
  EXPECT_TRUE(copy.Valid());
}

TEST_F(HtmlWrappers, ContentHeadingsAndEmptiness) {
  Load("<h2>Title</h2><h3>Sub</h3><div>\r\n\t </div><div>&nbsp;</div>");
  CHtmlEditor::cHtmlElement h2 = Tag<CHtmlEditor::cHtmlElement>("h2");
  // The argument decides the font size: "<H2>" gives size 5, while "<h3>" in small letters falls
  // to size 2. Either way the heading becomes a bold paragraph.
  ASSERT_TRUE(h2.HeadingToParagraph("<H2>"));
  ASSERT_TRUE(Tag<CHtmlEditor::cHtmlElement>("h3").HeadingToParagraph("<h3>"));  // small letters: size 2
  // Line breaks, tabs and blanks count as empty, but a non-breaking space is content.
  EXPECT_TRUE(Tag<CHtmlEditor::cHtmlElement>("div").IsEmpty());
  EXPECT_FALSE(Tag<CHtmlEditor::cHtmlElement>("div", 1).IsEmpty());
  EXPECT_EQ(S(Tag<CHtmlEditor::cHtmlElement>("body").GetInnerHtml()),
            "<P><FONT size=5><B>Title</B></FONT></P><P><FONT size=2><B>Sub</B></FONT></P><DIV>\n\t </DIV>"
            "<DIV>&nbsp;</DIV>");
  CHtmlEditor::cHtmlElement div = Tag<CHtmlEditor::cHtmlElement>("div");
  ASSERT_TRUE(div.InsertHtml("<I>x</I>", true, true));
  ASSERT_TRUE(div.SetParagraphContent("&nbsp;"));
  EXPECT_EQ(S(div.GetInnerHtml()), "<P>&nbsp;</P>");
  // The DIV has no id, and removing an absent attribute reports false.
  EXPECT_TRUE(div.RemoveAttribute("id") == false);
  // The DIV goes and its P moves up into the body in its place; the second DIV is untouched.
  ASSERT_TRUE(div.RemoveKeepContent());
  EXPECT_EQ(S(Tag<CHtmlEditor::cHtmlElement>("body").GetInnerHtml()),
            "<P><FONT size=5><B>Title</B></FONT></P><P><FONT size=2><B>Sub</B></FONT></P><P>&nbsp;</P>"
            "<DIV>&nbsp;</DIV>");
}

TEST_F(HtmlWrappers, StylesAndStyleSheets) {
  Load("<html><head><style>BODY { font-size: 12px; color: red }</style></head>"
       "<body><p style=\"margin-top: 4px; text-align: center\">x</p></body></html>");
  CHtmlEditor::cHtmlStyle inline_ = Tag<CHtmlEditor::cHtmlElement>("p").GetStyle();
  ASSERT_TRUE(inline_.Valid());
  EXPECT_EQ(S(inline_.GetProperty(spMarginTop)), "4px");
  EXPECT_EQ(S(inline_.GetProperty(spTextAlign)), "center");
  // A property that the style does not set reads as empty text, and so does the number 20 below.
  EXPECT_EQ(S(inline_.GetProperty(spBorderCollapse)), "");
  EXPECT_EQ(S(inline_.GetProperty(20)), "");
  IHTMLStyleSheetsCollection* sheets = nullptr;
  ASSERT_EQ(editor.GetDocument().Document2()->get_styleSheets(&sheets), S_OK);
  VARIANT at, out;
  VariantInit(&at);
  at.vt = VT_I4;
  at.lVal = 0;
  ASSERT_EQ(sheets->item(&at, &out), S_OK);
  IHTMLStyleSheet* s = nullptr;
  // The interface is taken before VariantClear gives up the variant's reference to the sheet.
  out.pdispVal->QueryInterface(IID_IHTMLStyleSheet, (void**)&s);
  VariantClear(&out);
  sheets->Release();
  CHtmlEditor::cHtmlStyleSheet sheet(s);
  s->Release();
  ASSERT_TRUE(sheet.Valid());
  // The selector is found whatever its case: the sheet has BODY, the call asks for body.
  CHtmlEditor::cHtmlStyle body = sheet.FindRule("body");
  ASSERT_TRUE(body.Valid());
  EXPECT_EQ(S(body.GetProperty(spFontSize)), "12px");
  EXPECT_EQ(S(body.GetProperty(spMarginTop)), "") << "a rule's style has the first ten only";
  EXPECT_FALSE(sheet.FindRule("td").Valid());
  ASSERT_TRUE(sheet.AddRule("TD", spFontSize, "16"));
  // AddRule takes the font size but refuses spMargin, so the TD rule keeps just the size, stored
  // as given without a unit.
  EXPECT_FALSE(sheet.AddRule("TD", spMargin, "1px"));
  EXPECT_EQ(S(sheet.FindRule("td").GetProperty(spFontSize)), "16");
}

TEST_F(HtmlWrappers, LoadingThroughTheStreamAndCopying) {
  // The bytes A1 A1 are the full-width space in GBK and come back as U+3000, separate from the
  // ordinary blank before them.
  Load("<p>中文 \xA1\xA1</p>");
  EXPECT_EQ(S(Tag<CHtmlEditor::cHtmlElement>("p").GetInnerText()), "&#x4E2D;&#x6587; &#x3000;");
  EXPECT_EQ(S(editor.GetDocument().GetUrl()), "http://example.com/a/page.htm");
  EXPECT_FALSE(editor.GetDocument().IsDesignMode());
  ASSERT_TRUE(editor.GetDocument().SetDesignMode(true));
  EXPECT_TRUE(editor.GetDocument().IsDesignMode());
  EXPECT_EQ(editor.GetDocument().QueryStatus(IDM_BOLD), (DWORD)(OLECMDF_SUPPORTED | OLECMDF_ENABLED));
  // A caret copies nothing and leaves the clipboard alone.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The clipboard is emptied first, so text found there afterwards could have come from
  // CopySelection.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(editor.GetDocument().CopySelection(), E_FAIL);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  // The stream reader: the text once, then nothing.
  CHtmlEditor::cStreamReader r;
  r.SetData("abc", 3);
  char buf[8];
  // The count starts at 9 so that a Read which failed to write it would show. Three bytes through
  // a request of 2 give 2, then 1, then S_FALSE with 0.
  ULONG n = 9;
  EXPECT_EQ(r.Read(buf, 2, &n), S_OK);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(r.Read(buf, 8, &n), S_OK);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(r.Read(buf, 8, &n), S_FALSE);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(r.Read(nullptr, 8, &n), E_POINTER);
  // The reader is a local variable; AddRef answers 1 and no Release has to match it.
  EXPECT_EQ(r.AddRef(), 1u);
}

// Every wrapper lets go of what it holds: once the editor and its wrappers are gone, no
// object of the page's interfaces is left over.
TEST(HtmlWrapperReferences, BalanceWhenTheWrappersGo) {
  // The starting count is kept because the balance is judged against it, not against zero.
  const int before = kr::web::LiveHtmlObjects();
  {
    // The block ends the life of the editor and the wrappers before the final count is taken.
    CHtmlEditor editor;
    IHTMLDocument2* d = kr::web::NewHtmlDocument("", "http://example.com/a/page.htm");
    ASSERT_NE(d, nullptr);
    editor.GetDocument().Assign(d, &editor);
    ASSERT_TRUE(editor.GetDocument().SetHtml(
        "<table width=\"100%\"><tr><td>a</td><td>b</td></tr></table><hr><p style=\"color: red\">x</p>"));
    IHTMLElementCollection* c = nullptr;
    editor.GetDocument().GetElementsByTagName("table", &c);
    ASSERT_NE(c, nullptr);
    VARIANT n, none;
    VariantInit(&n);
    VariantInit(&none);
    n.vt = VT_I4;
    IDispatch* item = nullptr;
    ASSERT_EQ(c->item(n, none, &item), S_OK);
    c->Release();
    IHTMLElement* e = nullptr;
    item->QueryInterface(IID_IHTMLElement, (void**)&e);
    item->Release();
    CHtmlEditor::cHtmlTable table(e);
    e->Release();
    ASSERT_TRUE(table.Valid());
    CHtmlEditor::cHtmlTableRow row = table.GetRow(0);
    EXPECT_EQ(row.GetCellCount(), 2);
    CHtmlEditor::cHtmlTableCell cell = row.GetCell(1);
    EXPECT_EQ(S(cell.GetInnerHtml()), "b");
    // Index -1 adds the cell at the end of the row.
    EXPECT_TRUE(row.InsertCell(-1).Valid());
    CHtmlEditor::cHtmlElement asElement = table;
    EXPECT_TRUE(editor.GetDocument().FormatTable(asElement));
    EXPECT_TRUE(table.GetStyle().Valid());
    // The page's HTML has no STYLE element, yet the rule set here is found in the embedded sheet
    // on the next line.
    EXPECT_TRUE(editor.GetDocument().SetStyleRule("TD", spFontSize, "14px"));
    EXPECT_TRUE(editor.GetDocument().GetEmbeddedStyleSheet().FindRule("td").Valid());
    CHtmlEditor::cHtmlTable copy = table;
    // Assigning an empty wrapper over a filled one has to release what the copy held, without
    // disturbing table.
    copy = CHtmlEditor::cHtmlTable();
    // Shows that the counter really moves while wrappers are alive; without this the last check
    // could pass with a counter that stands still.
    EXPECT_GT(kr::web::LiveHtmlObjects(), before);
  }
  EXPECT_EQ(kr::web::LiveHtmlObjects(), before);
}

}  // namespace
