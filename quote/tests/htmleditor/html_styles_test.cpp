// The HTML editor's style writers on real documents: an element's style and a rule's,
// the page's own sheet found or made, one rule a selector, the paragraph look.
#include <gtest/gtest.h>

#include <string>

#include "htmleditor/CHtmlEditor.h"
#include "kr/web_document.h"

namespace {

// Loads small pages into an editor that has no window, changes styles through the document's
// wrappers and compares the HTML written back, so the order of properties and the letter case
// count. Each Load assigns a new document, so nothing carries over from one page to the next, and
// elements are looked up again by tag after a change.
std::string S(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }

class HtmlStyles : public ::testing::Test {
 protected:
  void Load(const CString& html) {
    // The document must be in place before SetHtml, which fills it.
    editor.GetDocument().Assign(kr::web::NewHtmlDocument("", "file:///t.htm"), &editor);
    ASSERT_TRUE(editor.GetDocument().SetHtml(html));
  }
  CHtmlEditor::cHtmlElement Tag(const CString& tag, int i = 0) {
    IHTMLElementCollection* c = nullptr;
    editor.GetDocument().GetElementsByTagName(tag, &c);
    CHtmlEditor::cHtmlElement e = CHtmlEditor::GetCollectionElement(i, c);
    // The collection comes with a reference for the caller; it is let go only after the element
    // has been taken from it.
    if (c) c->Release();
    return e;
  }
  CHtmlEditor editor;
};

TEST_F(HtmlStyles, AnElementsStyleAndARulesTakeTheirOwnNumbers) {
  Load("<head><style>td { color: red }</style></head><p>x</p>");
  CHtmlEditor::cHtmlStyle own = Tag("p").GetStyle();
  // Each kind of style takes its own set of numbers: an element's style refuses this one and 20, a
  // rule's refuses spMargin. A refused property leaves no trace in the HTML compared below.
  EXPECT_FALSE(own.SetProperty(spBorderCollapse, "collapse"));
  EXPECT_TRUE(own.SetProperty(spWidth, "100"));
  EXPECT_TRUE(own.SetProperty(spTextAlign, "center"));
  EXPECT_FALSE(own.SetProperty(20, "x"));
  EXPECT_EQ(S(Tag("p").GetOuterHtml()), "<P style=\"width: 100; text-align: center\">x</P>");
  // The selector is matched without regard to case: "TD" finds the rule written as td.
  CHtmlEditor::cHtmlStyle rule = editor.GetDocument().GetEmbeddedStyleSheet().FindRule("TD");
  ASSERT_TRUE(rule.Valid());
  EXPECT_FALSE(rule.SetProperty(spMargin, "1"));
  EXPECT_TRUE(rule.SetProperty(spFontSize, "16"));
  // Setting a property on the rule rewrites the text of the STYLE element, with the new property
  // after those already there.
  EXPECT_EQ(S(Tag("style").GetInnerHtml()), "td { color: red; font-size: 16 }");
  EXPECT_FALSE(CHtmlEditor::cHtmlStyle().SetProperty(spColor, "red"));
}

TEST_F(HtmlStyles, RulesGoIntoThePagesOwnSheet) {
  struct Case {
    CString page;
    std::string head;
  } cases[] = {
      // A new page gets one STYLE element, and one rule for BODY holding both.
      {"<p>x</p>", "<STYLE>BODY { font-size: 16; font-family: &#x5B8B;&#x4F53; }\r\nTABLE { font-size: 16 }</STYLE>"},
      // A linked sheet is left alone: the page gets a sheet of its own.
      {"<head><link rel=stylesheet href=a.css></head><p>x</p>",
       "<LINK rel=stylesheet href=a.css><STYLE>BODY { font-size: 16; font-family: &#x5B8B;&#x4F53; }\r\n"
       "TABLE { font-size: 16 }</STYLE>"},
      {"<head><style>body { color: red }</style></head>",
       "<STYLE>body { color: red; font-size: 16; font-family: &#x5B8B;&#x4F53; }\r\nTABLE { font-size: 16 }</STYLE>"},
  };
  for (const auto& c : cases) {
    Load(c.page);
    editor.GetDocument().m_nDefaultFontSize = 16;
    ASSERT_TRUE(editor.GetDocument().SetStyleRule("BODY", spFontSize, "16"));
    // Writing a rule resets the stored size to -1, so the 16 set above does not outlive the
    // change.
    EXPECT_EQ(editor.GetDocument().m_nDefaultFontSize, -1);
    // The lower-case selector meets the rule made for BODY, so the family joins the size there
    // instead of starting a second rule.
    ASSERT_TRUE(editor.GetDocument().SetStyleRule("body", spFontFamily, "宋体"));
    ASSERT_TRUE(editor.GetDocument().SetStyleRule("TABLE", spFontSize, "16"));
    EXPECT_EQ(S(editor.GetDocument().GetHeadElement().GetInnerHtml()), c.head) << S(c.page);
  }
  // Without a HEAD no sheet can be made.
  Load("<p>x</p>");
  ASSERT_TRUE(editor.GetDocument().GetHeadElement().Remove());
  EXPECT_FALSE(editor.GetDocument().SetStyleRule("BODY", spFontSize, "16"));
  // The failed call leaves the page as it was, with no HEAD or STYLE put back.
  EXPECT_EQ(S(editor.GetDocument().GetDocumentHtml()), "<HTML><BODY><P>x</P></BODY></HTML>");
}

TEST_F(HtmlStyles, TheParagraphLook) {
  Load("<p align=right><b>x</b></p><table><tr><td>c</td></tr></table>");
  CHtmlEditor::cHtmlElement b = Tag("b");
  // Given the B, the look goes to the P around it, and the align=right there is replaced by left.
  EXPECT_TRUE(editor.GetDocument().FormatParagraph(b));
  EXPECT_EQ(S(Tag("p").GetOuterHtml()),
            "<P style=\"margin-top: 1; margin-bottom: 1; margin-left: 1; margin-right: 1; text-indent: 20; "
            "line-height: 1; letter-spacing: 0\" align=left><B>x</B></P>");
  CHtmlEditor::cHtmlElement td = Tag("td");
  // With no paragraph around the cell there is nothing to change, and that still counts as
  // success.
  EXPECT_TRUE(editor.GetDocument().FormatParagraph(td));
  EXPECT_EQ(S(Tag("td").GetOuterHtml()), "<TD>c</TD>");
}

}  // namespace
