// Table editing, the editing window's keys and the paragraphs of a selection, on real
// documents: rows, columns and cells as grids of spans, and what each key does per mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../html_test_support.h"
#include "htmleditor/CHtmlEditor.h"
#include <algorithm>

#include "kr/uiscript.h"
#include "kr/web_document.h"
#include "mshtmcid.h"

namespace {

using kr::quote::html_test::FindText;
using kr::quote::html_test::S;

// An editor whose editing window is reached without a screen.
class KeyEditor : public CHtmlEditor {
 public:
  CMsieWnd& Msie() {
    // The owner is set on every call, so PreTranslateMessage finds this editor without a separate
    // set-up step in the test.
    m_MsieWnd.m_pOwner = this;
    return m_MsieWnd;
  }
  // Sets the mode flag alone; the page stays loaded, so Body can still be compared afterwards.
  void ShowSource(BOOL on) { m_bSourceView = on; }
};

// Each case loads its own page, puts a caret or selection into it through the tree, calls the
// editor and compares the outcome as a Grid, as Body or as Boxes. Load has to come first, because
// the tree is null before it and belongs to the page just loaded.
class HtmlTableEditing : public ::testing::Test {
 protected:
  // The log is shared by all UiScript users, so boxes from an earlier test would otherwise be
  // counted here.
  void SetUp() override { kr::UiScript::ClearLog(); }
  void Load(const CString& html) {
    tree = kr::quote::html_test::LoadEdited(editor, html);
    ASSERT_NE(tree, nullptr);
  }
  void CaretIn(const std::string& word) {
    kr::web::Node t = FindText(tree->Root(), word);
    ASSERT_TRUE(t) << word;
    const int at = (int)t.Text().find(word);
    tree->SetEditSelection(t, at, t, at);
  }
  CHtmlEditor::cHtmlElement Tag(const CString& tag, int i = 0) {
    return kr::quote::html_test::Tag(editor.GetDocument(), tag, i);
  }
  // Counts TD elements across the whole page in document order, from 0. Header cells are not TDs
  // and do not count.
  CHtmlEditor::cHtmlTableCell Cell(int i) { return Tag("TD", i).As<CHtmlEditor::cHtmlTableCell>(); }
  CHtmlEditor::cHtmlTable Table() { return Tag("TABLE").GetParentTable(); }
  // The table as rows of "span text" cells, "_" for an empty one, rows apart by " / ".
  std::string Grid() {
    CHtmlEditor::cHtmlTable t = Table();
    // Tells a table that is gone from one that is still there without rows, which gives an empty
    // string.
    if (!t.Valid()) return "(none)";
    std::string out;
    for (long r = 0; r < t.GetRowCount(); ++r) {
      CHtmlEditor::cHtmlTableRow row = t.GetRow(r);
      if (r) out += " / ";
      for (long i = 0; i < row.GetCellCount(); ++i) {
        CHtmlEditor::cHtmlTableCell cell = row.GetCell(i);
        std::string text = S(cell.GetInnerText());
        // A non-breaking space arrives in the inner text as this 8-character entity. It becomes
        // one plain space, and the trimming below then lets a cell that holds nothing else print
        // as "_".
        for (size_t at; (at = text.find("&#x00A0;")) != std::string::npos;) text.replace(at, 8, " ");
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        if (i) out += ' ';
        // The number is the column span: "2A" is one cell over two columns, "1_" an empty cell
        // over one. Row spans are not shown.
        out += std::to_string(cell.GetColSpan()) + (text.empty() ? "_" : text);
      }
    }
    return out;
  }
  std::string Body() { return S(Tag("BODY").GetInnerHtml()); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    // The log can hold other kinds of lines too, so only those that begin with MessageBox count as
    // boxes.
    for (const std::string& line : kr::UiScript::LogLines())
      if (line.rfind("MessageBox", 0) == 0) out.push_back(line);
    return out;
  }
  KeyEditor editor;
  kr::web::WebDocument* tree = nullptr;
};

TEST_F(HtmlTableEditing, ColumnsOfARowWithASpan) {
  struct Case {
    bool insert;
    unsigned column;
    const char* grid;
    bool result;
  } cases[] = {
      {true, 1, "3A 1B", true},  {true, 2, "2A 1_ 1B", true}, {true, 5, "2A 1B 1_", true},
      {false, 0, "1A 1B", true}, {false, 2, "2A", true},      {false, 3, "2A 1B", false},
  };
  // A covers columns 0 and 1, B column 2. Inserting at 1 falls inside A and widens it to 3,
  // inserting at 2 makes a cell between them, and 5, past the end, appends one. Deleting 0 narrows
  // A to 1, deleting 2 removes B, and deleting 3 finds no column and returns false.
  for (const Case& c : cases) {
    Load("<table><tr><td colspan=2>A</td><td>B</td></tr></table>");
    CHtmlEditor::cHtmlTableRow row = Table().GetRow(0);
    bool result = c.insert ? row.InsertColumn(c.column).Valid() : row.DeleteColumn(c.column);
    EXPECT_EQ(result, c.result) << c.insert << c.column;
    EXPECT_EQ(Grid(), c.grid) << c.insert << c.column;
  }
  // The row's last cell takes the table with it.
  Load("<table><tr><td>A</td></tr></table><p>after</p>");
  EXPECT_TRUE(Table().GetRow(0).DeleteColumn(0));
  EXPECT_EQ(Body(), "<P>after</P>");
  // Cells count columns by the spans before them.
  Load("<table><tr><td colspan=2></td><td></td><td>x</td></tr></table>");
  // The third cell stands in column 3, not 2, because the spans before it add up to 2 + 1.
  EXPECT_EQ(Cell(2).GetColumnIndex(), 3);
  EXPECT_EQ(Cell(0).GetColumnIndex(), 0);
}

TEST_F(HtmlTableEditing, SplitsAndMergesKeepTheGridRectangular) {
  struct Case {
    const char* html;
    int cell;
    bool split;
    const char* grid;
  } cases[] = {
      {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", 0, true, "1a 1_ 1b / 2c 1d"},
      {"<table><tr><td colspan=3>a</td></tr><tr><td>b</td><td>c</td><td>d</td></tr></table>", 0, true,
       "1a 2_ / 1b 1c 1d"},
      // Merged into a span that no other row starts a cell inside: the column goes.
      {"<table><tr><td><p>A</p></td><td><p>B</p></td></tr><tr><td colspan=2>C</td></tr></table>", 0, false, "1A B / 1C"},
      {"<table><tr><td>A</td><td>B</td></tr><tr><td>C</td><td>D</td></tr></table>", 0, false, "2A B / 1C 1D"},
  };
  // Splitting a cell of span 1 needs a new column, so c below it widens to 2 and both rows measure
  // 3. Splitting a span of 3 leaves 1 + 2 and touches no other row. Merging A and B of the
  // two-by-two table gives a span of 2; over the wide C the same merge leaves one column, so both
  // spans drop to 1.
  for (const Case& c : cases) {
    Load(c.html);
    CHtmlEditor::cHtmlTableCell cell = Cell(c.cell);
    if (c.split)
      cell.Split();
    else
      EXPECT_TRUE(cell.MergeRight());
    EXPECT_EQ(Grid(), c.grid) << c.html;
  }
  // Both cells hold a paragraph of their own; the merge has to join them into a single P rather
  // than put one after the other.
  Load("<table><tr><td><p>A</p></td><td><p>B&nbsp;</p></td></tr></table>");
  ASSERT_TRUE(Cell(0).MergeRight());
  EXPECT_EQ(S(Cell(0).GetInnerHtml()), "<P>A&nbsp;B&nbsp;</P>") << "one space between, the rest kept";
  // The last cell has no neighbour: nothing changes.
  Load("<table><tr><td>A</td><td>B</td></tr></table>");
  EXPECT_FALSE(Cell(1).MergeRight());
  EXPECT_EQ(Grid(), "1A 1B");
}

TEST_F(HtmlTableEditing, RowsAndColumnsAtTheCursor) {
  Load("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  CaretIn("b");
  // True puts the row below the cursor's row, false above it. The caret stays in "b" through these
  // calls, so each one works from the row and column where "b" is by then.
  editor.GetDocument().InsertRowAtCursor(true);
  EXPECT_EQ(Grid(), "1a 1b / 1_ 1_ / 1c 1d");
  editor.GetDocument().InsertRowAtCursor(false);
  EXPECT_EQ(Grid(), "1_ 1_ / 1a 1b / 1_ 1_ / 1c 1d");
  editor.GetDocument().InsertColumnAtCursor(false);
  EXPECT_EQ(Grid(), "1_ 1_ 1_ / 1a 1_ 1b / 1_ 1_ 1_ / 1c 1_ 1d");
  // The cursor is now in column 0, and true puts the new column to its right, at 1. Every row gets
  // a cell there, the empty rows too.
  CaretIn("a");
  editor.GetDocument().InsertColumnAtCursor(true);
  EXPECT_EQ(Grid(), "1_ 1_ 1_ 1_ / 1a 1_ 1_ 1b / 1_ 1_ 1_ 1_ / 1c 1_ 1_ 1d");
  EXPECT_TRUE(Boxes().empty());

  // Rows go; with the last one the table goes.
  Load("<table><tr><td colspan=2>a</td></tr><tr><td colspan=2>b</td></tr></table><p>after</p>");
  EXPECT_TRUE(Table().DeleteRow(0));
  EXPECT_EQ(Grid(), "1b") << "the column no cell starts in went too";
  // The index is 0 again because the remaining row has moved up.
  EXPECT_TRUE(Table().DeleteRow(0));
  EXPECT_EQ(Body(), "<P>after</P>");
}

TEST_F(HtmlTableEditing, TheCellAtTheCursorOrWhyThereIsNone) {
  struct Case {
    const char* html;
    const char* from;
    const char* to;  // nullptr for a caret
    const char* message;
  } cases[] = {
      {"<table><tr><td>a</td><td>b</td></tr></table>", "a", nullptr, ""},
      {"<table><tr><th>h</th><td>b</td></tr></table>", "h", nullptr, "Please set the cursor into a table cell!"},
      {"<p>x</p>", "x", nullptr, "Please set the cursor into a table cell!"},
      {"<table><tr><td>a</td><td>b</td></tr></table>", "a", "b", "A selection spanning over multiple cells is not allowed."},
  };
  // An empty message marks the case where a cell is expected. A header cell is refused like plain
  // text outside a table.
  for (const Case& c : cases) {
    Load(c.html);
    kr::web::Node a = FindText(tree->Root(), c.from);
    kr::web::Node b = c.to ? FindText(tree->Root(), c.to) : a;
    // For a caret both ends are the same node at offset 0. For the two-cell case the end lies
    // behind "b", so the selection really reaches into the second cell.
    tree->SetEditSelection(a, 0, b, c.to ? 1 : 0);
    kr::UiScript::ClearLog();
    const std::string before = Body();
    CHtmlEditor::cHtmlTableCell cell = editor.GetDocument().GetCurrentCell();
    EXPECT_EQ(cell.Valid(), std::string(c.message).empty()) << c.html;
    // Read before the row command below runs, so that only the boxes of GetCurrentCell are
    // counted.
    std::vector<std::string> boxes = Boxes();
    if (*c.message) {
      ASSERT_EQ(boxes.size(), 1u) << c.html;
      EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find("\"Error\""), std::string::npos) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    // The commands at the cursor stop there too.
    editor.GetDocument().InsertRowAtCursor(true);
    // In the case with a valid cell the row is inserted and the page does change, so only the
    // refused cases are compared.
    if (*c.message) { EXPECT_EQ(Body(), before); }
  }
}

TEST_F(HtmlTableEditing, TheEditingKeysByMode) {
  enum Mode { kEdit, kBrowse, kSource };
  struct Case {
    Mode mode;
    std::vector<UINT> held;
    UINT key;
    BOOL handled;
    const char* body;  // nullptr: unchanged
  } cases[] = {
      {kEdit, {VK_CONTROL}, 'T', TRUE,
       "<P>a</P><TABLE border=1 cellpadding=3><TBODY><TR><TD><P>&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR><TR><TD><P>"
       "&nbsp;</P></TD><TD><P>&nbsp;</P></TD></TR></TBODY></TABLE><P>b</P>"},
      {kEdit, {VK_CONTROL, VK_SHIFT}, 'T', FALSE, nullptr},
      {kEdit, {VK_CONTROL, VK_MENU}, 'T', FALSE, nullptr},
      {kEdit, {VK_CONTROL}, 'N', TRUE, nullptr},
      {kEdit, {VK_CONTROL}, 'Q', FALSE, nullptr},
      {kEdit, {}, VK_SPACE, TRUE, "<P>a&nbsp;b</P>"},
      {kEdit, {VK_CONTROL, VK_SHIFT}, VK_SPACE, TRUE, "<P>a&nbsp;b</P>"},
      {kEdit, {VK_CONTROL}, 'H', TRUE, "<P>a</P><HR><P>b</P>"},
      {kBrowse, {VK_CONTROL}, 'T', FALSE, nullptr},
      {kBrowse, {VK_CONTROL}, 'S', FALSE, nullptr},
      {kBrowse, {}, VK_SPACE, FALSE, nullptr},
      {kSource, {VK_CONTROL}, 'T', FALSE, nullptr},
      {kSource, {}, VK_SPACE, FALSE, nullptr},
  };
  // Handled and changed are separate answers: Ctrl+N is taken although the page stays as it was,
  // while Ctrl+Q is left to others. T with Shift or Alt added is not the table key, and Ctrl+Alt
  // is also what AltGr gives on Windows. Space still makes its &nbsp; with Ctrl and Shift held.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " key " + std::to_string(c.key));
    Load("<p>ab</p>");
    editor.ShowSource(c.mode == kSource);
    // Source mode keeps design mode on, so in those cases it is the source flag alone that turns
    // the keys away.
    editor.GetDocument().SetDesignMode(c.mode != kBrowse);
    kr::web::Node t = FindText(tree->Root(), "ab");
    // The caret stands between a and b, so a table or line has to split the paragraph, and a space
    // lands in the middle.
    tree->SetEditSelection(t, 1, t, 1);
    const std::string before = Body();
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = c.key;
    // The message carries only the key itself; Ctrl, Shift and Alt are read from the thread's
    // keyboard state. The test therefore changes that state and puts the saved one back right
    // after the call, so that no key stays held for the next case.
    BYTE saved[256], held[256];
    ::GetKeyboardState(saved);
    std::copy(saved, saved + 256, held);
    // The high bit of an entry means that the key is down.
    for (UINT vk : c.held) held[vk] |= 0x80;
    ::SetKeyboardState(held);
    EXPECT_EQ(editor.Msie().PreTranslateMessage(&m), c.handled);
    ::SetKeyboardState(saved);
    EXPECT_EQ(Body(), c.body ? c.body : before);
    // The next Load should not run with the source flag still set.
    editor.ShowSource(FALSE);
  }
  // Only a key goes this way.
  Load("<p>ab</p>");
  // The caret is not placed here: a key-up has to be turned down whatever the selection is.
  MSG up{};
  up.message = WM_KEYUP;
  up.wParam = VK_SPACE;
  EXPECT_FALSE(editor.Msie().PreTranslateMessage(&up));
}

TEST_F(HtmlTableEditing, TheParagraphsOfASelection) {
  struct Case {
    const char* html;
    const char* at;
    bool selectWord;
    int count;
    const char* tag;   // of the paragraph given
    const char* body;  // nullptr: unchanged
  } cases[] = {
      {"<p>x<b>in</b></p>", "in", false, 1, "P", nullptr},
      {"<table><tr><td>cell</td></tr></table>", "cell", false, 1, "TD",
       "<TABLE><TBODY><TR><TD><P>cell</P></TD></TR></TBODY></TABLE>"},
      {"loose text", "loose", false, 0, "", "<P>loose text</P>"},
      {"<p>some text</p>", "some", true, 0, "", nullptr},
  };
  // A caret inside B gives the P around it. Bare text in a cell gives the TD, and the text is
  // wrapped in a P on the way. Loose body text is wrapped too but counts as 0, and so does a
  // selected word inside a paragraph.
  for (const Case& c : cases) {
    Load(c.html);
    kr::web::Node t = FindText(tree->Root(), c.at);
    ASSERT_TRUE(t) << c.html;
    const int at = (int)t.Text().find(c.at);
    tree->SetEditSelection(t, at, t, at + (c.selectWord ? (int)std::string(c.at).size() : 0));
    const std::string before = Body();
    CArray<IHTMLElement*, IHTMLElement*> list;
    // Starts at a value no count can have, so a 0 shows that the call wrote it.
    int count = -1;
    EXPECT_EQ(editor.GetDocument().GetSelectedParagraphs(list, &count), c.count) << c.html;
    EXPECT_EQ(count, c.count);
    if (c.count) {
      CHtmlEditor::cHtmlElement p(list[0]);
      EXPECT_EQ(S(p.GetTagName()), c.tag);
    }
    // The list holds raw interface pointers, and the test releases each of them itself.
    for (INT_PTR i = 0; i < list.GetSize(); ++i) list[i]->Release();
    EXPECT_EQ(Body(), c.body ? c.body : before) << c.html;
  }
  // A chosen picture gives its paragraph; entries already in the list stay.
  Load("<p>a<img src=x.gif>b</p>");
  // Selects the picture as an element; there is no text range in this case.
  tree->SelectElement(tree->ElementsByTag("img")[0]);
  CArray<IHTMLElement*, IHTMLElement*> list;
  // The null entry stands for something the caller already had. The result is 2 with the P at
  // index 1, so the call appends and returns the size of the list, not the number it added.
  list.Add(nullptr);
  int count = 0;
  EXPECT_EQ(editor.GetDocument().GetSelectedParagraphs(list, &count), 2);
  EXPECT_EQ(S(CHtmlEditor::cHtmlElement(list[1]).GetTagName()), "P");
  list[1]->Release();
}

}  // namespace
