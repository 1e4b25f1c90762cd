// The editor's command gateway on real documents: the font size read at the caret and
// set in pixels, the page's own commands passed through, and saving the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../html_test_support.h"
#include "htmleditor/CHtmlEditor.h"
#include "kr/uiscript.h"
#include "kr/web_document.h"
#include "mshtmcid.h"

namespace {

using kr::quote::html_test::FindText;
using kr::quote::html_test::S;

// Drives a CHtmlEditor over loaded pages and compares the HTML, the returned values and the logged
// message boxes. Load gives the editor a new page and keeps its tree, which is null until then; so
// CaretIn and Select, which search that tree for a word, come after it. The editor then reads or
// changes whatever is at that selection, and Body gives the outcome as serialized HTML. Dialog
// answers are queued on a UiScript before the call that uses them.
class HtmlCommands : public ::testing::Test {
 protected:
  void Load(const CString& html) {
    tree = kr::quote::html_test::LoadEdited(editor, html);
    ASSERT_NE(tree, nullptr);
  }
  void CaretIn(const std::string& word, int at = 0) {
    kr::web::Node t = FindText(tree->Root(), word);
    ASSERT_TRUE(t) << word;
    // The offset counts inside the one text node that holds the word, not from the start of the
    // page. Once "two" sits in its own FONT, at = 1 gives 0 + 1, a caret between t and w.
    const int offset = (int)t.Text().find(word) + at;
    tree->SetEditSelection(t, offset, t, offset);
  }
  void Select(const std::string& word) {
    kr::web::Node t = FindText(tree->Root(), word);
    ASSERT_TRUE(t) << word;
    const int offset = (int)t.Text().find(word);
    tree->SetEditSelection(t, offset, t, offset + (int)word.size());
  }
  std::string Body() {
    return S(kr::quote::html_test::Tag(editor.GetDocument(), "BODY").GetInnerHtml());
  }
  static VARIANT Number(long n) {
    VARIANT v;
    VariantInit(&v);
    // The variant type matters as much as the value: the size command takes a number and refuses
    // the same digits as text.
    v.vt = VT_I4;
    v.lVal = n;
    return v;
  }
  CHtmlEditor editor;
  kr::web::WebDocument* tree = nullptr;
};

TEST_F(HtmlCommands, TheFontSizeAtTheCaretInPixels) {
  struct Case {
    const char* html;
    const char* at;
    int pixels;
  } cases[] = {
      {"<p><font style=\"font-size:12pt\"><b>x</b></font></p>", "x", 16},  // the B is passed over
      {"<p><font size=3>x</font></p>", "x", 16},
      {"<p><font size=5>y<font size=9>x</font></font></p>", "x", 24},  // size 9 reads on at the parent
      {"<p><font size=9>x</font></p>", "x", 16},
      {"<p><font size=1 style=\"font-size:30px\">x</font></p>", "x", 30},  // the style before the size
      {"<html><head><style>BODY { font-size: 9pt }</style></head><body><p>x</p></body></html>", "x", 12},
      {"<html><head><style>BODY { font-size: 2px }</style></head><body><p>x</p></body></html>", "x", 16},
      {"<p>x</p>", "x", 16},
  };
  // Points are turned into pixels at 96 to the inch, so 12pt gives 12 * 96 / 72 = 16 and 9pt gives
  // 12. The 2px of the BODY rule is not used, and that row ends at 16, as does the page that names
  // no size.
  for (const Case& c : cases) {
    Load(c.html);
    CaretIn(c.at);
    EXPECT_EQ(editor.GetDocument().GetFontSize(), c.pixels) << c.html;
    // The same size asked through the gateway comes back as bare digits, with no unit.
    CString text;
    ASSERT_TRUE(editor.QueryValueText(5005, text));
    EXPECT_EQ(S(text), std::to_string(c.pixels)) << c.html;
  }
}

TEST_F(HtmlCommands, SizesGoIntoTheStyleOfEveryFontBelow) {
  Load("<p>a<font size=2>b</font><font style=\"font-size:10pt\">c</font></p>");
  CHtmlEditor::cHtmlElement p = kr::quote::html_test::Tag(editor.GetDocument(), "P");
  editor.GetDocument().ApplyFontSize(p, "20px");
  // The size attribute gives way to the style, while a FONT that already carries a font-size keeps
  // its 10pt. The bare "a" gets no FONT of its own.
  EXPECT_EQ(Body(), "<P>a<FONT style=\"font-size: 20px\">b</FONT><FONT style=\"font-size: 10pt\">c</FONT></P>");

  // Through the gateway: the selection in its own FONT of that many pixels.
  Load("<p>one two</p>");
  Select("two");
  EXPECT_TRUE(editor.Exec(5005, Number(20), true));
  EXPECT_EQ(Body(), "<P>one <FONT style=\"font-size: 20px\">two</FONT></P>");
  CaretIn("two", 1);
  EXPECT_EQ(editor.GetDocument().GetFontSize(), 20);

  // Only a number is a size: a text of 20 changes nothing.
  Load("<p>one two</p>");
  Select("two");
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  // The variant owns this string, and the VariantClear below frees it.
  text.bstrVal = kr::afx::BstrFromText("20");
  EXPECT_FALSE(editor.Exec(5005, text, true));
  VariantClear(&text);
  EXPECT_EQ(Body(), "<P>one two</P>");
}

TEST_F(HtmlCommands, ThePagesOwnCommandsPassThrough) {
  Load("<p>one two</p>");
  Select("two");
  EXPECT_TRUE(editor.Exec(IDM_BOLD, Number(0), true));
  // The page's own bold comes out as STRONG, not as B.
  EXPECT_EQ(Body(), "<P>one <STRONG>two</STRONG></P>");
  EXPECT_FALSE(editor.Exec(4242, Number(0), true)) << "a command the page does not know";
  CString name;
  CaretIn("one");
  editor.QueryValueText(IDM_FONTNAME, name);
  // A value nobody can read empties the text.
  name = "stale";
  EXPECT_FALSE(editor.QueryValueText(4242, name));
  EXPECT_EQ(S(name), "");
}

TEST_F(HtmlCommands, SavingWritesThePageWhereTheUserSaysAndTellsOfARefusal) {
  Load("<p>saved 中文</p>");
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kr_html_save_test";
  // The folder name is fixed, so a page left by an earlier run must go first, or it could pass for
  // the one saved here.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "page.htm").string();
  {
    kr::UiScript script;
    // Queues the path that the save dialog will answer with; nothing left pending afterwards shows
    // that SaveAs did ask for it.
    script.FilePath(file);
    kr::UiScript::ClearLog();
    editor.SaveAs();
    EXPECT_EQ(script.Pending(), 0u);
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Only the ASCII word is looked for, so the check does not depend on how the Chinese characters
  // are encoded.
  EXPECT_NE(bytes.str().find("saved"), std::string::npos);
  bool boxed = false;
  for (const std::string& line : kr::UiScript::LogLines()) boxed |= line.find("Error saving the file") != std::string::npos;
  EXPECT_FALSE(boxed);

  // A page that cannot be saved (its editor holds none): the user is told.
  {
    CHtmlEditor empty;
    kr::UiScript script;
    // The queued OK is used up only if a box really comes up, so Pending is checked here as well
    // as the log.
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    empty.SaveAs();
    EXPECT_EQ(script.Pending(), 0u);
  }
  boxed = false;
  for (const std::string& line : kr::UiScript::LogLines()) boxed |= line.find("Error saving the file") != std::string::npos;
  EXPECT_TRUE(boxed);
  std::filesystem::remove_all(dir);
}

}  // namespace
