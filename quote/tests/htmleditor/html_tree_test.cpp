// The HTML editor's way about a real document: ancestors by tag and past inline tags,
// previous elements, the body made or given its paragraph, the selected element, pasting
// over chosen pictures, absolute picture addresses and the whole page's text.
#include <gtest/gtest.h>

#include <string>

#include "htmleditor/CHtmlEditor.h"
#include "kr/web_document.h"

namespace {

// Runs the editor's document wrappers against a page built in memory and compares tag names and
// serialised HTML. Load comes first in each test: it hands the document to the editor and takes
// tree from that same document. Tag and Body read through the wrappers while tree moves the
// selection directly, so what tree selects is what GetSelectedElement and PasteHtml then work on.
std::string S(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }

class HtmlTree : public ::testing::Test {
 protected:
  void Load(const CString& html, const std::string& url = "http://example.com/news/a.htm") {
    editor.GetDocument().Assign(kr::web::NewHtmlDocument("", url), &editor);
    ASSERT_TRUE(editor.GetDocument().SetHtml(html));
    tree = kr::web::DocumentOf(editor.GetDocument().Document2());
    ASSERT_NE(tree, nullptr);
  }
  CHtmlEditor::cHtmlElement Tag(const CString& tag, int i = 0) {
    IHTMLElementCollection* c = nullptr;
    editor.GetDocument().GetElementsByTagName(tag, &c);
    CHtmlEditor::cHtmlElement e = CHtmlEditor::GetCollectionElement(i, c);
    if (c) c->Release();
    return e;
  }
  std::string Body() { return S(Tag("body").GetInnerHtml()); }
  CHtmlEditor editor;
  kr::web::WebDocument* tree = nullptr;
};

TEST_F(HtmlTree, UpTheTreeAndAlongIt) {
  Load("<table><tr><td>t<p>c</p></td></tr></table><p><b><font>x</font></b></p><div>d</div>");
  CHtmlEditor::cHtmlElement cellP = Tag("p");
  EXPECT_EQ(S(cellP.GetParentByTag("TABLE").GetTagName()), "TABLE");
  // The search starts at the element itself, so a table is its own answer.
  EXPECT_EQ(S(Tag("table").GetParentByTag("TABLE").GetTagName()), "TABLE");
  // The tag is compared with its case: "TABLE" was found above from the same cell, "table" is not.
  EXPECT_FALSE(cellP.GetParentByTag("table").Valid());
  const CString kInline = "<FONT><A><B><U><I><EM><STRONG><NOBR><DIV>";
  // FONT and its parent B are both in the list, so the walk stops at P, the first tag outside it.
  EXPECT_EQ(S(Tag("font").SkipParentTags(kInline).GetTagName()), "P");
  EXPECT_EQ(S(Tag("div").SkipParentTags(kInline).GetTagName()), "BODY");
  EXPECT_EQ(S(Tag("div").SkipParentTags("").GetTagName()), "DIV");
  // Text before the cell's first element is passed over to nothing.
  EXPECT_FALSE(cellP.GetPreviousElement().Valid());
  EXPECT_EQ(S(Tag("div").GetPreviousElement().GetTagName()), "P");
  IHTMLElementCollection* all = nullptr;
  long n = editor.GetDocument().GetElementsByTagName("P", &all);
  // n is the count, one past the last index, and yields an invalid wrapper.
  EXPECT_FALSE(CHtmlEditor::GetCollectionElement(n, all).Valid());
  all->Release();
  CHtmlEditor::cHtmlElement made = Tag("div").AppendNewChild("HR");
  ASSERT_TRUE(made.Valid());
  // GetElement hands out a reference that the caller releases, here once hr has been built from
  // it.
  IHTMLElement* e = made.GetElement();
  CHtmlEditor::cHtmlHR hr(e);
  e->Release();
  hr.SetProperty(0, "#ff0000");
  // Property 0 is written as the colour; this value leaves no attribute in the HTML compared
  // below.
  hr.SetProperty(3, "9");
  ASSERT_TRUE(Tag("div").SetAttribute("id", "main"));
  EXPECT_EQ(S(Tag("div").GetOuterHtml()), "<DIV id=main>d<HR color=#ff0000></DIV>");
}

TEST_F(HtmlTree, TheBodyAlwaysHasAParagraph) {
  Load("<html><head><title>t</title></head><body>\r\n</body></html>");
  ASSERT_TRUE(editor.GetDocument().GetBodyElement(false).Valid());
  // A body holding nothing but a line break is given an empty paragraph by GetBodyElement.
  EXPECT_EQ(Body(), "<P></P>");
  EXPECT_EQ(S(editor.GetDocument().GetHeadElement().GetTagName()), "HEAD");
  // A page of 中文 comes back as characters.
  Tag("p").SetInnerHtml("中文");
  EXPECT_EQ(S(editor.GetDocument().GetDocumentHtml()),
            "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>中文</P></BODY></HTML>");
}

TEST_F(HtmlTree, TheSelectedElementAndPasting) {
  Load("<p>ab<img src=pic/k.gif>c</p>");
  kr::web::Node text = tree->ElementsByTag("p")[0].Child(0);
  // Start and end are equal, so this is a caret between a and b, not a range.
  tree->SetEditSelection(text, 1, text, 1);
  EXPECT_FALSE(editor.GetDocument().GetSelectedElement(false).Valid()) << "a bare caret";
  EXPECT_EQ(S(editor.GetDocument().GetSelectedElement(true).GetTagName()), "P");
  tree->SelectElement(tree->ElementsByTag("img")[0]);
  EXPECT_EQ(S(editor.GetDocument().GetSelectedElement(false).GetTagName()), "IMG");
  editor.MakeImageSourcesAbsolute();
  EXPECT_EQ(Body(), "<P>ab<IMG src=\"http://example.com/news/pic/k.gif\">c</P>");
  // The chosen picture goes; the HTML lands where it was.
  ASSERT_TRUE(editor.GetDocument().PasteHtml("<B>x</B>"));
  EXPECT_EQ(Body(), "<P>ab<B>x</B>c</P>");
}

TEST_F(HtmlTree, ANewDocumentKeepsItsPictures) {
  Load("<p><img src=k.gif></p>", "about:blank");
  // about:blank offers no folder to join k.gif to, so the source stays relative.
  editor.MakeImageSourcesAbsolute();
  EXPECT_EQ(Body(), "<P><IMG src=k.gif></P>");
}

}  // namespace
