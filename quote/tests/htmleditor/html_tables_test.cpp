// The HTML editor's table model on real documents: cells by column, the column count,
// the layout and its refusals (with their messages), new cells, the standard look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "htmleditor/CHtmlEditor.h"
#include "kr/uiscript.h"
#include "kr/web_document.h"

namespace {

// Loads small tables into an editor without a window and reads them through the table, row and
// cell wrappers, then checks the layout matrix and the standard look. Columns are counted by span,
// not by cell, and many of the expected values rest on that. Refusals are checked by their return
// value, by outputs left untouched and by the message boxes in the script's log, which is cleared
// before each case.
std::string S(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }

class HtmlTables : public ::testing::Test {
 protected:
  void Load(const CString& html) {
    editor.GetDocument().Assign(kr::web::NewHtmlDocument("", "file:///t.htm"), &editor);
    // A failed assertion here ends only this helper; the test that called it goes on.
    ASSERT_TRUE(editor.GetDocument().SetHtml(html));
  }
  CHtmlEditor::cHtmlElement Tag(const CString& tag, int i = 0) {
    IHTMLElementCollection* c = nullptr;
    editor.GetDocument().GetElementsByTagName(tag, &c);
    CHtmlEditor::cHtmlElement e = CHtmlEditor::GetCollectionElement(i, c);
    // Released once the element is out, since the caller owns the collection's reference.
    if (c) c->Release();
    return e;
  }
  // The search for the enclosing table begins with the element itself, so a TABLE gives its own
  // table.
  CHtmlEditor::cHtmlTable Table(int i = 0) { return Tag("table", i).GetParentTable(); }
  CHtmlEditor editor;
};

TEST_F(HtmlTables, CellsByColumn) {
  Load("<table><tr><td colspan=2>A</td><td>B</td></tr></table><table></table>"
       "<table><tr><td colspan=3></td><td></td></tr></table>");
  CHtmlEditor::cHtmlTableRow row = Table().GetRow(0);
  ASSERT_TRUE(row.Valid());
  struct Case {
    unsigned column;
    bool covering;
    const char* text;  // "" for none
  } cases[] = {{0, false, "A"}, {1, false, ""}, {1, true, "A"}, {2, false, "B"}, {3, false, ""}, {3, true, "B"}};
  for (const auto& c : cases) {
    // A spans columns 0 and 1, and B stands at 2. Column 1 has no cell of its own, so A is found
    // there only when covering cells count. Past the end, at 3, covering gives the last cell, B.
    CHtmlEditor::cHtmlTableCell cell = row.GetCellAtColumn(c.column, c.covering);
    EXPECT_EQ(cell.Valid() ? S(cell.GetInnerText()) : "", c.text) << c.column << c.covering;
  }
  // Spans are added up: 2 + 1 = 3 here and 3 + 1 = 4 in the third table, while a table without
  // rows has 0.
  EXPECT_EQ(Table().GetColumnCount(), 3);
  EXPECT_EQ(Table(1).GetColumnCount(), 0);
  EXPECT_EQ(Table(2).GetColumnCount(), 4);
  EXPECT_FALSE(Table().GetRow(5).Valid());
  EXPECT_EQ(S(Table().GetCell(0, 2, false).GetInnerText()), "B");
  // An index of -1 adds the cell at the end of the row, already holding a paragraph with a space.
  CHtmlEditor::cHtmlTableCell made = row.InsertCell(-1);
  ASSERT_TRUE(made.Valid());
  EXPECT_EQ(S(made.GetInnerHtml()), "<P>&nbsp;</P>");
  // Cells are counted here, not columns: A still counts as one though it spans two.
  EXPECT_EQ(row.GetCellCount(), 3);
  // The cell at the cursor looks up to its table; outside a table there is none.
  EXPECT_TRUE(Tag("td").GetParentTable().Valid());
  EXPECT_FALSE(Tag("td").GetParentByTag("table").Valid()) << "the document writes TABLE";
  EXPECT_FALSE(Tag("body").GetParentTable().Valid());
}

TEST_F(HtmlTables, LayoutsAndTheirRefusals) {
  struct Case {
    CString html;
    BOOL ok;
    std::vector<int> matrix;
    const char* message;  // "" for none
  } cases[] = {
      {"<table><tr><td>a</td><td>b</td></tr><tr><td colspan=2>c</td></tr></table>", TRUE, {1, 1, 2, 0}, ""},
      {"<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>", FALSE, {},
       "Cells which span over multiple rows are NOT supported !"},
      {"<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>", FALSE, {},
       "All rows must contain the same amount of columns!"},
      {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td><td>f</td></tr></table>", FALSE, {},
       "All rows must contain the same amount of columns!"},
      {"<table></table>", FALSE, {}, ""},
  };
  for (const auto& c : cases) {
    Load(c.html);
    kr::UiScript script;
    // The answer must be ready before GetLayout runs, as its refusals put up a message box.
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    // Starting values a layout would not give, so a refusal can be seen to leave them alone.
    long rows = -1, columns = -1;
    int* matrix = nullptr;
    EXPECT_EQ(Table().GetLayout(&rows, &columns, &matrix), c.ok) << S(c.html);
    if (c.ok) {
      ASSERT_NE(matrix, nullptr);
      // One number a column, row after row. A cell's first column holds its span and the columns
      // it covers hold 0, so the row with colspan=2 reads 2, 0.
      EXPECT_EQ(std::vector<int>(matrix, matrix + rows * columns), c.matrix);
      // The matrix is the caller's, to be freed with delete[].
      delete[] matrix;
    } else {
      EXPECT_EQ(matrix, nullptr);
      EXPECT_EQ(rows, -1);
    }
    std::vector<std::string> log = kr::UiScript::LogLines();
    if (*c.message) {
      // Exactly one box a refusal, even where a row has two cells too many.
      ASSERT_EQ(log.size(), 1u) << S(c.html);
      EXPECT_NE(log[0].find(c.message), std::string::npos) << log[0];
      EXPECT_NE(log[0].find("Error"), std::string::npos) << log[0];
    } else {
      // A table without rows is refused too, but without a message.
      EXPECT_TRUE(log.empty()) << S(c.html);
    }
  }
}

TEST_F(HtmlTables, TheStandardLook) {
  // The order matters: attributes that are missing are added in this order after the existing
  // ones, while one already there, such as bgcolor, keeps its place and only changes its value.
  const std::string look = " rules=all bgcolor=#FFFFFF bordercolor=#000000 cellspacing=1 cellpadding=1 border=1>";
  struct Case {
    CString table;
    bool done;
    std::string opening;
  } cases[] = {
      {"<table id=t><tr><td>x</td></tr></table>", true, "<TABLE style=\"border-collapse: collapse\" id=t" + look},
      // A quoted width is no style: it stays, and a style comes in.
      {"<table width=\"100%\" bgcolor=\"#FF0000\"><tr><td>x</td></tr></table>", true,
       "<TABLE style=\"border-collapse: collapse\" width=\"100%\" bgcolor=#FFFFFF rules=all bordercolor=#000000 "
       "cellspacing=1 cellpadding=1 border=1>"},
      {"<table style=\"width: 100%\"><tr><td>x</td></tr></table>", true,
       "<TABLE style=\"width: 100%; border-collapse: collapse\"" + look},
      {"<table style=\"border-collapse: separate\"><tr><td>x</td></tr></table>", true,
       "<TABLE style=\"border-collapse: collapse\"" + look},
      {"<table style=\"border-collapse: separate; width: 10px\"><tr><td>x</td></tr></table>", true,
       "<TABLE style=\"border-collapse: collapse; width: 10px\"" + look},
  };
  for (const auto& c : cases) {
    Load(c.table);
    CHtmlEditor::cHtmlElement t = Tag("table");
    EXPECT_EQ(editor.GetDocument().FormatTable(t), c.done) << S(c.table);
    std::string outer = S(Tag("table").GetOuterHtml());
    // Only the opening tag is compared, up to the first ">", which works because no attribute in
    // these cases contains one.
    EXPECT_EQ(outer.substr(0, outer.find('>') + 1), c.opening) << S(c.table);
  }
  Load("<p>x</p>");
  CHtmlEditor::cHtmlElement p = Tag("p");
  // An element that is not a table is refused and keeps its HTML.
  EXPECT_FALSE(editor.GetDocument().FormatTable(p));
  EXPECT_EQ(S(Tag("p").GetOuterHtml()), "<P>x</P>");
}

}  // namespace
