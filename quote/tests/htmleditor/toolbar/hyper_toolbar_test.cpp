// The HTML editor's formatting bar in a test dialog beside its editor: its items and
// boxes, the states it keeps per mode (sent only when they change), the settling font
// size, colours from the palette, the table actions, the notices' effects, and a whole
// editing session pictured.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/palette/FOPopupColorPaletteWnd.h"
#include "controls/palette/FOSysColors.h"
#include "../hyper_host_test_support.h"

namespace {

using namespace kr::quote::hyper_test;

// Drives the bar as a user would, through tool commands, box notifications and palette messages,
// then checks the page's HTML, the toolbar's states and the logged message boxes. The bar reads
// the caret's state on notice 5001, so tests move the caret first and notify after. A colour
// command opens the palette and the page changes when WM_FO_COLOR_OK brings the colour. Menus and
// dialogs are answered by a UiScript that must be set up before the command that opens them.
// SizeAt moves the caret, so a selection must be made again after it.
class HyperToolBarTest : public HyperHost {
 protected:
  void TypeSize(const char* text) {
    bar.FontSizeBox().SetWindowText(text);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(kHyperFontSizeId, CBN_EDITCHANGE), (LPARAM)bar.FontSizeBox().m_hWnd);
  }
  CString SizeAt(const std::string& word) {
    CaretIn(word, 1);
    CString size;
    editor.QueryValueText(5005, size);
    return size;
  }
};

TEST_F(HyperToolBarTest, ItemsInTheTablesOrderWithTheBoxesInTheirPlaces) {
  ASSERT_EQ(bar.GetCount(), 37);
  // For a separator the last number is its width, not a picture: 150 and 45 are the room kept for
  // the two boxes. Ids do not simply rise with the index: 33385 stands at 15, before 33384 at 16.
  const struct {
    int index;
    UINT id, style;
    int image;
  } items[] = {{0, 33372, TBBS_SEPARATOR, 150}, {1, 33373, TBBS_SEPARATOR, 45}, {2, 0, TBBS_SEPARATOR, 5},
               {3, 33374, TBBS_BUTTON, 2},      {5, 33375, TBBS_CHECKBOX, 3},   {15, 33385, TBBS_BUTTON, 12},
               {16, 33384, TBBS_BUTTON, 13},    {19, 33389, TBBS_CHECKBOX, 15}, {21, 33387, TBBS_CHECKBOX, 17},
               {27, 33394, TBBS_CHECKBOX, 22},  {36, 33402, TBBS_BUTTON, 30}};
  for (const auto& it : items) {
    UINT id = 0, style = 0;
    int image = -1;
    bar.GetButtonInfo(it.index, id, style, image);
    EXPECT_EQ(id, it.id) << it.index;
    // Other style bits are masked off. TBBS_BUTTON is 0, so a plain button is one with neither of
    // the two bits.
    EXPECT_EQ(style & (TBBS_SEPARATOR | TBBS_CHECKBOX), it.style) << it.index;
    EXPECT_EQ(image, it.image) << it.index;
  }
  CRect name, size, last;
  bar.GetItemRect(0, &name);
  bar.GetItemRect(1, &size);
  bar.GetItemRect(36, &last);
  EXPECT_EQ(name.Width(), 150);
  EXPECT_EQ(size.Width(), 45);
  // The bar is 12 pixels wider than the right edge of its last item.
  EXPECT_EQ(bar.GetBarWidth(), last.right + 12);
  EXPECT_EQ(bar.GetBarHeight(), 26);
  CRect box;
  // The box's rectangle comes in screen coordinates and has to be brought into the bar's before it
  // is compared with the item.
  bar.FontNameBox().GetWindowRect(&box);
  bar.ScreenToClient(&box);
  EXPECT_EQ(box.left, name.left);
  EXPECT_EQ(box.Width(), 150);

  // Only the listed faces this system has, sorted; the size list as given.
  CString text;
  bar.FontNameBox().GetWindowText(text);
  EXPECT_EQ(S(text), "宋体");
  std::vector<std::string> faces;
  for (int i = 0; i < bar.FontNameBox().GetCount(); ++i) {
    bar.FontNameBox().GetLBText(i, text);
    faces.push_back(S(text));
  }
  EXPECT_EQ(faces, (std::vector<std::string>{"Arial", "MS Sans Serif", "黑体", "宋体"}));
  bar.FontSizeBox().GetWindowText(text);
  EXPECT_EQ(S(text), "16");
  EXPECT_EQ(bar.FontSizeBox().GetCount(), 26);
  bar.FontSizeBox().GetLBText(0, text);
  EXPECT_EQ(S(text), " ");

  // Nothing to build a bar from.
  CHyperToolBar other;
  EXPECT_FALSE(other.CreateToolBar((UINT)-1, &editor, &host, TRUE));
  // The same number 468 worked in SetUp; what differs here is that this bar has no window of its
  // own.
  EXPECT_FALSE(other.CreateToolBar(468, &editor, &host, TRUE)) << "no window";
}

TEST_F(HyperToolBarTest, EnabledAndCheckedByMode) {
  enum Mode { kEdit, kBrowse, kSource };
  const UINT neverEnabled[] = {33374, 33386, 33394, 33395};
  // Edit mode comes twice so that the way back from the source view is tested too, not just the
  // way in.
  for (Mode mode : {kEdit, kSource, kEdit, kBrowse}) {
    SCOPED_TRACE(mode);
    // The first argument asks for the source, the second for design mode: edit is (false, true),
    // source (true, true) and browse (false, false).
    editor.SetViewMode(mode == kSource, mode != kBrowse);
    Tick(100);
    bar.OnEditorNotify(5001);
    const bool edit = mode == kEdit;
    for (UINT id = 33374; id <= 33402; ++id) {
      bool expected = edit;
      // 33393 works while browsing as well as editing and is off just under the source; the list
      // of ids that stay disabled is applied last and wins.
      if (id == 33393) expected = mode != kSource;
      if (std::find(std::begin(neverEnabled), std::end(neverEnabled), id) != std::end(neverEnabled)) expected = false;
      EXPECT_EQ(Enabled(id), expected) << id;
    }
    // The comparison with FALSE turns the BOOL into a bool, so that it can be compared with edit.
    EXPECT_EQ(bar.FontNameBox().IsWindowEnabled() != FALSE, edit);
    EXPECT_EQ(bar.FontSizeBox().IsWindowEnabled() != FALSE, edit);
    EXPECT_EQ(Checked(33393), mode != kBrowse) << "design mode stays on under the source";
    EXPECT_EQ(Checked(33394), mode == kSource);
  }
}

TEST_F(HyperToolBarTest, StatesAreSentOnlyWhenTheyChange) {
  Page("<P>plain <B>bold</B></P>");
  CaretIn("plain", 1);
  // The first notice brings the bar up to date with the caret; after the clear, a second one has
  // nothing left to send.
  bar.OnEditorNotify(5001);
  bar.sent.clear();
  bar.OnEditorNotify(5001);
  EXPECT_TRUE(bar.sent.empty()) << "nothing changed";
  CaretIn("bold", 1);
  bar.OnEditorNotify(5001);
  // Moving from plain to bold text changes a single state, so exactly one message is expected, not
  // a refresh of the whole bar.
  EXPECT_EQ(bar.sent, (std::vector<RecordingBar::Sent>{{TB_CHECKBUTTON, 33375, TRUE}}));
  EXPECT_TRUE(Checked(33375));
  bar.sent.clear();
  CaretIn("plain", 1);
  bar.OnEditorNotify(5001);
  EXPECT_EQ(bar.sent, (std::vector<RecordingBar::Sent>{{TB_CHECKBUTTON, 33375, FALSE}}));
  // The boxes show the caret's font; other codes do nothing.
  CString size;
  bar.FontSizeBox().GetWindowText(size);
  EXPECT_EQ(S(size), "16");
  bar.sent.clear();
  // None of these codes may touch the buttons, though the owner passes on whatever code it is
  // sent.
  for (UINT code : {5000u, 5002u, 4999u, 5005u}) bar.OnEditorNotify(code);
  // 33372 and 33373 are the separators under the two boxes, so as commands they do nothing.
  bar.OnToolCommand(33372);
  bar.OnToolCommand(33373);
  EXPECT_TRUE(bar.sent.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HyperToolBarTest, ATypedSizeSettlesForItsTimeBeforeItIsApplied) {
  Page("<P>one two</P>");
  Select("two");
  TypeSize("5");
  Tick(100);
  // Typing again restarts the wait. The 5 was typed 100 ms earlier and would have been due 100 ms
  // from now; instead the 12 is due after a full 200.
  TypeSize("12");
  Tick(199);
  EXPECT_EQ(S(SizeAt("two")), "16") << "still settling";
  // SizeAt has left a bare caret in the word, so the word is selected again before the last
  // millisecond lets the size through.
  Select("two");
  Tick(1);
  EXPECT_EQ(S(SizeAt("two")), "12");
  EXPECT_EQ(Body().find("font-size: 5px"), std::string::npos) << "the size typed on the way was never applied";

  // Outside 4 to 99, or no number: nothing, and no word.
  for (const char* text : {"3", "120", " ", "x"}) {
    Select("two");
    const std::string before = Body();
    TypeSize(text);
    Tick(200);
    EXPECT_EQ(Body(), before) << text;
  }
  Select("two");
  // The digits are read up to the first letter, so "20pt" counts as 20 and lies within the limits.
  TypeSize("20pt");
  Tick(200);
  EXPECT_EQ(S(SizeAt("two")), "20") << "its leading digits";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HyperToolBarTest, APaletteColourIsKeptAndSentAsItsText) {
  // Red comes first in the text, and a part below 16 is padded: 255, 0, 10 gives FF, 00, 0A.
  EXPECT_EQ(S(CHyperToolBar::ColorToHtmlText(RGB(255, 0, 10))), "#FF000A");
  EXPECT_EQ(S(CHyperToolBar::ColorToHtmlText(RGB(1, 2, 3))), "#010203");
  Page("<P>one two</P>");
  // The full colour dialog cancelled changes nothing.
  {
    kr::UiScript script;
    bar.SendMessage(WM_FO_MORE_COLORS, RGB(255, 0, 0));
  }
  EXPECT_EQ(Body(), "<P>one two</P>");
  // Until a colour is picked, slot 0 holds the word red and not a # value.
  EXPECT_EQ(S(bar.GetColorText(0)), "red");
  Select("two");
  bar.OnToolCommand(33379);
  CFOPopupColorPaletteWnd* palette = bar.GetPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->IsWindowVisible());
  // WPARAM carries the picked colour. The bar has to remember from 33379 that it is meant for the
  // text, as the message does not say.
  bar.SendMessage(WM_FO_COLOR_OK, RGB(255, 0, 10));
  EXPECT_EQ(S(bar.GetColorText(0)), "#FF000A");
  EXPECT_EQ(bar.GetColorValue(0), RGB(255, 0, 10));
  EXPECT_EQ(Body(), "<P>one <FONT color=#FF000A>two</FONT></P>");
  // The next pick is a new palette; the page background takes its slot.
  bar.OnToolCommand(33381);
  EXPECT_NE(bar.GetPalette(), nullptr);
  // The same message now goes to the page background, because 33381 was the last colour command.
  bar.SendMessage(WM_FO_COLOR_OK, RGB(0, 128, 255));
  EXPECT_EQ(S(Tag("BODY").GetAttribute("bgcolor")), "#0080FF");
  EXPECT_EQ(S(bar.GetColorText(0)), "#FF000A") << "the text colour kept";
}

TEST_F(HyperToolBarTest, TheFullColourDialogAndTheFontNameBox) {
  Page("<P>one two</P>");
  Select("two");
  // 33380 uses slot 1 and ends up as background-color in the selection's style.
  bar.OnToolCommand(33380);
  std::string shownRed;
  {
    kr::UiScript script;
    // The steps are registered before the message is sent, because the dialog is answered while
    // that send is still running.
    script.Dialog([&](HWND dlg) {
      char red[16] = {};
      ::GetDlgItemTextA(dlg, COLOR_RED, red, sizeof red);
      shownRed = red;
      ::SetDlgItemTextA(dlg, COLOR_GREEN, "128");
      ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    bar.SendMessage(WM_FO_MORE_COLORS, RGB(255, 0, 0));
    kr::test::PumpPending();
  }
  EXPECT_EQ(shownRed, "255");
  // Red 255 was filled in from the message, green was typed as 128, which is 80 in hexadecimal,
  // and blue stayed 0.
  EXPECT_EQ(S(bar.GetColorText(1)), "#FF8000");
  EXPECT_NE(Body().find("background-color: #FF8000"), std::string::npos) << Body();

  // A face chosen in the box goes over the selection.
  Page("<P>one two</P>");
  Select("one");
  bar.FontNameBox().SetCurSel(bar.FontNameBox().FindStringExact(-1, "Arial"));
  // SetCurSel sends no notification by itself, so the one a user's choice would cause is sent by
  // hand.
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(kHyperFontNameId, CBN_SELCHANGE), (LPARAM)bar.FontNameBox().m_hWnd);
  EXPECT_EQ(Body(), "<P><FONT face=Arial>one</FONT> two</P>");
  CaretIn("one", 1);
  bar.OnEditorNotify(5001);
  CString face;
  bar.FontNameBox().GetWindowText(face);
  EXPECT_EQ(S(face), "Arial") << "the box follows the caret";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HyperToolBarTest, CellActionsOutsideATableSaySomethingOnlyWhenTheyMust) {
  Page("<P>text</P>");
  CaretIn("text", 1);
  const std::string before = Body();
  // With the caret outside a table these five actions leave the page alone and show no box.
  for (WORD action : {4104, 4105, 4106, 4107, 4108}) bar.ExecuteAction(action);
  EXPECT_EQ(Body(), before);
  EXPECT_TRUE(Boxes().empty());
  // Inside one, merging the last cell tells why not.
  Page("<TABLE><TR><TD>a</TD><TD>b</TD></TR></TABLE>");
  CaretIn("b");
  kr::UiScript::ClearLog();
  // b is the last cell of its row and has no right neighbour, so 4107 explains itself in exactly
  // one box.
  bar.ExecuteAction(4107);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("You can only combine cells which have a right neighbour."), std::string::npos);
  // A command the page cannot run at all: the bar says so.
  editor.GetDocument().SetDesignMode(false);
  kr::UiScript::ClearLog();
  bar.ExecuteAction(5);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("The selection or cursor position is invalid for this function!"), std::string::npos);
}

TEST_F(HyperToolBarTest, TheNoticesSetThePagesLookAndTheOwnersTitle) {
  // The first page was told with 5003: its rules and margins are in.
  CString sheet = editor.GetDocument().GetDocumentHtml();
  // The text is put in capitals so that the search does not depend on the case in which rules and
  // property names are written out.
  sheet.MakeUpper();
  for (const char* rule : {"BODY", "TABLE", "FONT-SIZE: 16", "FONT-FAMILY: 宋体"})
    EXPECT_NE(sheet.Find(rule), -1) << rule << " in " << S(sheet);
  EXPECT_EQ(S(Tag("BODY").GetAttribute("topMargin")), "2");
  EXPECT_EQ(S(Tag("BODY").GetAttribute("leftMargin")), "3");

  // In the first address %20 becomes a blank and %41 becomes A. In the second neither %zz nor %4.
  // has two hexadecimal digits after the sign, so both stay as they are.
  struct Case {
    const char* url;
    const char* title;
  } cases[] = {{"file:///news/a%20b%41.htm", "file:///news/a bA.htm"}, {"file:///x%zz%4.htm", "file:///x%zz%4.htm"}};
  for (const Case& c : cases) {
    editor.GetDocument().Assign(kr::web::NewHtmlDocument("", c.url), &editor);
    bar.OnEditorNotify(5004);
    CString title;
    host.GetWindowText(title);
    EXPECT_EQ(S(title), c.title);
  }
}

TEST_F(HyperToolBarTest, AnEditingSessionFromTheBar) {
  Page("<P>Hello 行情</P>");
  // Bold and a colour from the palette over a word.
  Select("Hello");
  bar.OnToolCommand(33375);
  // The word is looked up and selected again, as the bold command may have put its text into
  // another node.
  Select("Hello");
  bar.OnToolCommand(33379);
  bar.SendMessage(WM_FO_COLOR_OK, RGB(200, 0, 0));
  // Ctrl+T's table after the text.
  CaretIn("行情", 2);
  kr::test::PumpPending();
  {
    // The Ctrl key is read from the keyboard state, so its high bit, 0x80, is set for this one
    // message and the saved state is put back afterwards.
    BYTE saved[256], held[256];
    ::GetKeyboardState(saved);
    std::copy(saved, saved + 256, held);
    held[VK_CONTROL] |= 0x80;
    ::SetKeyboardState(held);
    MSG m{};
    m.hwnd = editor.Msie().m_hWnd;
    m.message = WM_KEYDOWN;
    m.wParam = 'T';
    // The message is handed straight to the browser window's PreTranslateMessage, without passing
    // through the queue.
    EXPECT_TRUE(editor.Msie().PreTranslateMessage(&m));
    ::SetKeyboardState(saved);
  }
  ASSERT_TRUE(Tag("TABLE").Valid());
  // GetParentTable called on a table gives that table. The wrapper is kept through the menu steps
  // below, so its counts follow the live element.
  CHtmlEditor::cHtmlTable table = Tag("TABLE").GetParentTable();
  EXPECT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.GetColumnCount(), 2);
  // A row below and a column right of the first cell, from the table menu.
  auto fromTableMenu = [&](UINT id) {
    // The document is fetched again and the caret put at the start of the first cell before each
    // choice, so every step acts on the same cell whatever the one before did.
    tree = kr::web::DocumentOf(editor.GetDocument().Document2());
    kr::web::Node td = tree->ElementsByTag("td")[0];
    tree->SetEditSelection(td, 0, td, 0);
    kr::UiScript script;
    script.PopupMenu(id);
    bar.OnToolCommand(33384);
    // Nothing pending means the menu did open and took the choice; without this a command that
    // opened no menu would pass unseen.
    EXPECT_EQ(script.Pending(), 0u) << id;
  };
  fromTableMenu(4101);
  fromTableMenu(4103);
  EXPECT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(table.GetColumnCount(), 3);
  fromTableMenu(4106);
  // Splitting the first cell takes the count from 3 to 4, and merging it with its right neighbour
  // brings it back to 3.
  EXPECT_EQ(table.GetColumnCount(), 4) << "split";
  fromTableMenu(4107);
  EXPECT_EQ(table.GetColumnCount(), 3) << "merged back";
  // 4108 just opens the palette; the cell gets its colour when WM_FO_COLOR_OK arrives.
  fromTableMenu(4108);
  EXPECT_EQ(S(Tag("TD").GetAttribute("bgColor")).empty(), true) << "the palette is still open";
  bar.SendMessage(WM_FO_COLOR_OK, RGB(0xCC, 0xEE, 0xFF));
  EXPECT_EQ(S(Tag("TD").GetAttribute("bgColor")), "#CCEEFF");
  EXPECT_TRUE(Boxes().empty());

  // 1.5 倍行距 from the paragraph menu's dialog.
  CaretIn("行情", 1);
  {
    kr::UiScript script;
    // The menu choice comes first and the dialog second, in the order in which the command brings
    // them up.
    script.PopupMenu(4115);
    script.Dialog([](HWND dlg) {
      ::SendDlgItemMessageA(dlg, 10043, CB_SETCURSEL, 3, 0);
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(10043, CBN_SELCHANGE), (LPARAM)::GetDlgItem(dlg, 10043));
      ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    bar.OnToolCommand(33374);
    EXPECT_EQ(script.Pending(), 0u);
  }
  // The entry with index 3 in the dialog's list is written to the paragraph as 1.5, a plain factor
  // without a unit.
  EXPECT_EQ(S(Tag("P").GetStyle().GetProperty(spLineHeight)), "1.5");

  CString text;
  bar.FontNameBox().GetWindowText(text);
  EXPECT_EQ(S(text), "宋体");
  bar.FontSizeBox().GetWindowText(text);
  EXPECT_EQ(S(text), "16");
  CaretIn("Hello", 1);
  bar.OnEditorNotify(5001);
  // The bold given to the word at the start is still there after the table work, and the bar shows
  // it.
  EXPECT_TRUE(Checked(33375));
  Capture(host.m_hWnd, "html_editor_design.png");

  // The source view, from its switch, with a line break before each <BR>.
  Page("<P>A<BR>B</P>");
  // A real click flips a check button before its command arrives, so the check is set by hand
  // first, and cleared by hand for the way back.
  bar.SendMessage(TB_CHECKBUTTON, 33394, MAKELPARAM(TRUE, 0));
  bar.OnToolCommand(33394);
  EXPECT_EQ(editor.GetMode(), (UINT)IDM_VIEWSOURCE);
  CString source = editor.GetSourceWindow().GetText();
  EXPECT_NE(source.Find("A\r\n<BR>B"), -1) << S(source);
  bar.OnEditorNotify(5001);
  // Under the source 33393 is disabled, as in the mode test, but here the bar's own switch led
  // there.
  EXPECT_FALSE(Enabled(33393));
  Capture(host.m_hWnd, "html_editor_bar_source.png");
  bar.SendMessage(TB_CHECKBUTTON, 33394, MAKELPARAM(FALSE, 0));
  bar.OnToolCommand(33394);
  EXPECT_EQ(editor.GetMode(), (UINT)IDM_EDITMODE);
}

}  // namespace
