// CEditEidolon with a formula the engine compiled: the list form's column of labels, the
// placeholder's digit, the flowing text form's cuts on character boundaries, the panel
// with nothing to show, scrolling, Tab and Enter between the spin edits, and edits that
// reach the formula and the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditEidolon.h"
#include "GlobalData.h"
#include "../numedit/param_fixture.h"

namespace {

using num_test::Formula;
using num_test::Key;
using num_test::Parent;
using num_test::Text;
using Item = CEditEidolon::DrawData;

// Stands up the parent window, a compiled formula and the panel for one test. Members are
// destroyed in reverse order, so the panel goes first, while the parent and the parameters its
// spin edits point at still exist. Keep the three in this order.
struct Panel {
  Parent parent;
  Formula formula;
  CEditEidolon panel;
  // The parameters N, M and P start at 12, 26 and 9 and are reached as param(0), param(1) and
  // param(2). The checks are EXPECT because gtest's ASSERT macros return from the function and
  // cannot stand in a constructor.
  explicit Panel(int width = 300, int height = 180)
      : parent(width + 20, height + 20),
        formula({{"N", 12, 1, 100}, {"M", 26, 1, 100}, {"P", 9, 1, 50}}, "A:MA(C,N)-MA(C,M)+P;") {
    EXPECT_TRUE(formula.compiled());
    EXPECT_TRUE(panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &parent, 10));
  }
  const Item* item(int i) { return panel.GetDrawDataAt(i); }
  // Looks at each spin edit's own WS_VISIBLE bit, so the answer does not depend on whether the
  // panel or the parent is shown. Every index below GetSpinEditCount() must have a child window,
  // since the result of GetSpin is used without a null check.
  std::vector<CSpinEditEx*> visibleSpins() {
    std::vector<CSpinEditEx*> out;
    for (int i = 0; i < panel.GetSpinEditCount(); ++i)
      if (auto* s = GetSpin(i); s->GetStyle() & WS_VISIBLE) out.push_back(s);
    return out;
  }
  // FromHandlePermanent finds only objects already attached to a window and returns null
  // otherwise. It never makes a temporary CWnd, which the cast to CSpinEditEx would misread.
  CSpinEditEx* GetSpin(int i) {
    // The spin edits are the panel's children with their index as id.
    return static_cast<CSpinEditEx*>(CWnd::FromHandlePermanent(::GetDlgItem(panel.m_hWnd, i)));
  }
  // Where a spin edit sits in the panel's client area.
  CRect placeOf(CSpinEditEx* s) {
    CRect r;
    // GetWindowRect answers in screen coordinates; the conversion makes the result comparable with
    // the items' m_rcText and m_rcSuffix.
    s->GetWindowRect(&r);
    panel.ScreenToClient(&r);
    return r;
  }
};

// Empties the array first, so a test can fill the same one again for a second layout.
void Lines(CStringArray& out, std::initializer_list<const char*> lines) {
  out.RemoveAll();
  for (const char* l : lines) out.Add(l);
}

TEST(EditEidolon, TheListFormEndsItsLabelsInOneColumnWithTheSpinEditsAfterThem) {
  Panel p;
  CStringArray lines;
  // One item comes out per line. The placeholders count from 1 and the parameters from 0, so
  // Param#1 belongs to param(0).
  Lines(lines, {"短期 Param#1 日", "长期均线 Param#2 日", "说明行", "P: Param#3"});
  p.panel.SetText(&lines, p.formula.params(), 0);
  ASSERT_EQ(p.panel.GetDrawDataCount(), 4);
  // The longest label is 9 bytes: every label is right-aligned in 14.
  EXPECT_STREQ(p.item(0)->m_strText, "         短期 ");
  // Four double-byte characters and a space make 9 bytes, and 5 spaces in front bring them to 14.
  // The first label has 5 bytes and gets 9 spaces, "P: " has 3 and gets 11.
  EXPECT_STREQ(p.item(1)->m_strText, "     长期均线 ");
  EXPECT_STREQ(p.item(3)->m_strText, "           P: ");
  // A line without a placeholder is left unpadded and takes no part in the column.
  EXPECT_STREQ(p.item(2)->m_strText, "说明行");
  EXPECT_EQ(p.item(2)->m_pSpinEdit, nullptr);
  for (int i : {0, 1, 3}) {
    SCOPED_TRACE(i);
    const Item* it = p.item(i);
    EXPECT_EQ(it->m_rcText.left, 0);
    EXPECT_EQ(it->m_rcText.right, p.item(0)->m_rcText.right) << "the labels end in one column";
    ASSERT_NE(it->m_pSpinEdit, nullptr);
    CRect at = p.placeOf(it->m_pSpinEdit);
    EXPECT_EQ(at.left, it->m_rcText.right);
    EXPECT_LT(at.top, it->m_rcText.top);
    // The suffix starts one spin edit's width after the label, so label, field and suffix follow
    // each other without overlapping.
    EXPECT_EQ(it->m_rcSuffix.left, it->m_rcText.right + p.panel.GetSpinWidth());
  }
  EXPECT_EQ(p.item(0)->m_pSpinEdit->GetEditDef(), p.formula.param(0));
  EXPECT_EQ(p.item(1)->m_pSpinEdit->GetEditDef(), p.formula.param(1));
  EXPECT_EQ(p.item(3)->m_pSpinEdit->GetEditDef(), p.formula.param(2));
  EXPECT_STREQ(p.item(0)->m_strSuffix, " 日");
  EXPECT_STREQ(Text(p.item(1)->m_pSpinEdit->GetEdit()), "26");
  // Rows one under the other, a line and a gap apart.
  int lh = p.panel.GetLineHeight(), gap = lh / 3 * 2;
  // With a line height of 14, for example, the gap is 14 / 3 * 2 = 8, because the division cuts to
  // 4 first, and the tops are 8, 30, 52 and 74.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.item(i)->m_rcText.top, i * lh + (i + 1) * gap) << i;
  EXPECT_FALSE(p.panel.IsNoParameters());
}

TEST(EditEidolon, OnlyADigitOfAnExistingParameterGetsASpinEdit) {
  struct Case {
    const char* line;
    int spin;  // the parameter's index, -1 for none
    const char* suffix;
  } const cases[] = {
      {"周期 Param#12 天", 0, "2 天"},  // one digit: parameter 1, then the text "2"
      {"周期 Param#3 天", 2, " 天"},
      {"周期 Param#0 天", -1, " 天"},
      {"周期 Param#x 天", -1, " 天"},
      {"周期 Param#中 天", -1, " 天"},  // a double-byte character is taken whole
      {"周期 Param#4 天", -1, " 天"},  // above the count of three
      {"周期 Param#", -1, ""},
  };
  // Both forms must read a placeholder the same way. A new Panel for each run keeps spin edits
  // shown by an earlier case out of the count.
  for (const Case& c : cases) {
    for (bool list : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.line << (list ? " in a list" : " as text"));
      Panel p;
      CStringArray lines;
      Lines(lines, {c.line});
      if (list)
        p.panel.SetText(&lines, p.formula.params(), 0);
      else
        p.panel.SetText(CString(c.line), p.formula.params(), 0);
      ASSERT_GE(p.panel.GetDrawDataCount(), 1);
      const Item* it = p.item(0);
      // The list form pads labels on the left, so only the end is compared: two double-byte
      // characters and a space are 5 bytes.
      EXPECT_STREQ(it->m_strText.Right(5), "周期 ");
      CString suffix = it->m_strSuffix;
      // The list form keeps what follows the placeholder in the same item, while the text form may
      // put it in a second one. With a single item the first one's suffix is the one to read.
      if (!list && p.panel.GetDrawDataCount() > 1) suffix = p.item(1)->m_strSuffix;  // the tail's own item
      EXPECT_STREQ(suffix, c.suffix);
      if (c.spin < 0) {
        EXPECT_EQ(it->m_pSpinEdit, nullptr);
        EXPECT_TRUE(p.visibleSpins().empty());
      } else {
        ASSERT_NE(it->m_pSpinEdit, nullptr);
        EXPECT_EQ(it->m_pSpinEdit->GetEditDef(), p.formula.param(c.spin));
        EXPECT_EQ(p.visibleSpins().size(), 1u);
      }
    }
  }
}

TEST(EditEidolon, TheTextFormDropsLineBreaksAndFlowsRoundTheSpinEdits) {
  // Wide enough for the whole text to stay on one row, which the comparisons of edges and tops
  // below rely on.
  Panel p(400);
  // Two placeholders give three items: one for each, and one for the tail. The text between the
  // placeholders is the first item's suffix, which leaves the second item with neither text nor
  // suffix.
  p.panel.SetText(CString("均线\r\n周期 Param#1 日，\n长 Param#2 日。"), p.formula.params(), 0);
  ASSERT_EQ(p.panel.GetDrawDataCount(), 3);
  EXPECT_STREQ(p.item(0)->m_strText, "均线周期 ");
  EXPECT_STREQ(p.item(0)->m_strSuffix, " 日，长 ");
  EXPECT_STREQ(p.item(1)->m_strText, "");
  EXPECT_STREQ(p.item(1)->m_strSuffix, "");
  // After the last placeholder the tail is an item of its own, a spin edit's width on.
  EXPECT_STREQ(p.item(2)->m_strSuffix, " 日。");
  EXPECT_EQ(p.item(2)->m_rcSuffix.left, p.item(1)->m_rcText.right + p.panel.GetSpinWidth());
  // The second item's text is what came before its placeholder, placed on the same row.
  EXPECT_EQ(p.item(1)->m_rcText.left, p.item(0)->m_rcSuffix.right);
  EXPECT_EQ(p.item(1)->m_rcText.top, p.item(0)->m_rcText.top);
  ASSERT_NE(p.item(1)->m_pSpinEdit, nullptr);
  EXPECT_EQ(p.item(1)->m_pSpinEdit->GetEditDef(), p.formula.param(1));
}

// Every piece in order, the placeholders of the spin edits put back: the text again.
CString Reassembled(Panel& p) {
  CString all;
  for (int i = 0; i < p.panel.GetDrawDataCount(); ++i) {
    const Item* it = p.item(i);
    all += it->m_strText;
    // The control's id is the index from 0, so id 0 is written back as Param#1.
    if (it->m_pSpinEdit) all.AppendFormat("Param#%d", it->m_pSpinEdit->GetDlgCtrlID() + 1);
    all += it->m_strSuffix;
  }
  return all;
}

// Walks the string a character at a time, two bytes for a double-byte one, and fails when the last
// byte is only the first half of a character. A single-byte letter and a double-byte character
// pass with 3 bytes; cut to 2 bytes they fail at index 1.
bool WholeCharacters(const CString& s) {
  for (int i = 0; i < s.GetLength(); i += IsChinese(s, i) ? 2 : 1)
    if (IsChinese(s, i) && i + 1 >= s.GetLength()) return false;
  return true;
}

TEST(EditEidolon, LongPiecesAreCutOnCharacterBoundaries) {
  // Holds no line breaks, since the text form drops them and the reassembled pieces could then not
  // equal the input.
  const CString text =
      "这是一段很长的说明文字，用来检验切分。短期均线的周期为 Param#1 日，长期均线的周期为 Param#2 "
      "日，两者相交时给出信号；过滤天数为 Param#3 日，超过这个天数的信号不再提示，请按需要调整。";
  // Each width ends the rows at other places, so the cuts fall on different characters and at
  // different distances from the placeholders.
  for (int width : {120, 160, 210, 333}) {
    SCOPED_TRACE(width);
    Panel p(width, 400);
    p.panel.SetText(text, p.formula.params(), 0);
    EXPECT_STREQ(Reassembled(p), text) << "nothing lost, nothing doubled";
    int rows = 0;
    for (int i = 0; i < p.panel.GetDrawDataCount(); ++i) {
      const Item* it = p.item(i);
      EXPECT_TRUE(WholeCharacters(it->m_strText)) << it->m_strText;
      EXPECT_TRUE(WholeCharacters(it->m_strSuffix)) << it->m_strSuffix;
      // Keeps the largest top in pixels, not a count of rows.
      rows = std::max(rows, (int)it->m_rcText.top);
    }
    EXPECT_GT(rows, 0) << "the text takes more than one row";
    EXPECT_EQ(p.visibleSpins().size(), 3u);
  }
}

TEST(EditEidolon, ACutOfLessThanACharacterTakesOneBeforeASpinEditAndTwoInTheTail) {
  // Room for nothing: every cut comes out below one character.
  Panel p(2 * GetSystemMetrics(SM_CXHSCROLL) + 4, 600);
  p.panel.SetText(CString("中文中文Param#1文字文字文字"), p.formula.params(), 0);
  std::vector<std::string> before, tail;
  for (int i = 0; i < p.panel.GetDrawDataCount(); ++i) {
    const Item* it = p.item(i);
    // Text before the placeholder arrives in m_strText and text after it in m_strSuffix. Empty
    // ones are skipped, so each list holds just the cuts in order.
    if (!it->m_strText.IsEmpty()) before.push_back((LPCTSTR)it->m_strText);
    if (!it->m_strSuffix.IsEmpty()) tail.push_back((LPCTSTR)it->m_strSuffix);
  }
  // Four characters before the placeholder come out one by one; the six after it come out as three
  // pairs.
  EXPECT_EQ(before, (std::vector<std::string>{"中", "文", "中", "文"}));
  EXPECT_EQ(tail, (std::vector<std::string>{"文字", "文字", "文字"}));
}

// The rows of the panel's pixels that are not background, and the columns.
CRect Inked(Parent& parent, const CRect& area) {
  COLORREF bk = globalData.m_ctrlColors[1].clrBk;
  // Starts inside out, so the first inked pixel sets all four sides. If nothing is drawn, left
  // stays greater than right, which the caller tests for.
  CRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  parent.Pixel(0, 0);  // paints
  kr::display::Surface s = kr::display::Current().GetSurface(parent.m_hWnd);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      // A pixel takes 4 bytes with blue first and red third, hence the reversed order in RGB
      // below. Rows are stride bytes apart.
      const uint8_t* px = s.bits + (size_t)y * s.stride + (size_t)x * 4;
      if (RGB(px[2], px[1], px[0]) == bk) continue;
      // Right and bottom are exclusive, as usual for a CRect: a single pixel at (5, 7) gives 5, 7,
      // 6, 8.
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
    }
  return ink;
}

TEST(EditEidolon, NothingToLayOutShowsOnlyTheNoteCentred) {
  enum Form { ListNoLines, ListNoMap, TextEmpty, TextEmptyMap };
  for (Form form : {ListNoLines, ListNoMap, TextEmpty, TextEmptyMap}) {
    SCOPED_TRACE((int)form);
    Panel p(300, 120);
    // Something laid out first, so that the note is seen to replace it.
    p.panel.SetText(CString("周期 Param#1 日"), p.formula.params(), 0);
    ASSERT_FALSE(p.panel.IsNoParameters());
    CStringArray lines, none;
    Lines(lines, {"周期 Param#1"});
    CMapVariabile empty;
    switch (form) {
      case ListNoLines: p.panel.SetText(&none, p.formula.params(), 0); break;
      case ListNoMap: p.panel.SetText(&lines, nullptr, 0); break;
      // Not an empty string, but nothing is left once the line breaks are dropped.
      case TextEmpty: p.panel.SetText(CString("\r\n"), p.formula.params(), 0); break;
      // Here the text does have a placeholder; it is the map that has no parameters to offer.
      case TextEmptyMap: p.panel.SetText(CString("周期 Param#1"), &empty, 0); break;
    }
    EXPECT_TRUE(p.panel.IsNoParameters());
    EXPECT_EQ(p.panel.GetDrawDataCount(), 0);
    EXPECT_TRUE(p.visibleSpins().empty());
    CRect ink = Inked(p.parent, CRect(0, 0, 300, 120));
    ASSERT_LT(ink.left, ink.right) << "the note is drawn";
    // Half of 300 by 120. The tolerance of 3 pixels is there because the ink of the glyphs does
    // not fill their cells evenly.
    EXPECT_NEAR(ink.CenterPoint().x, 150, 3);
    EXPECT_NEAR(ink.CenterPoint().y, 60, 3);
    EXPECT_LT(ink.Height(), 30) << "one line of text and nothing else";
  }
}

TEST(EditEidolon, TallerContentScrollsAndScrollingLaysOutAgainWithTheFirstSpinEditFocused) {
  Panel p(300, 100);
  CStringArray lines;
  Lines(lines, {"第一 Param#1", "第二 Param#2", "第三 Param#3", "四", "五", "六", "七", "八"});
  p.panel.SetText(&lines, p.formula.params(), 0);
  EXPECT_TRUE(p.panel.GetStyle() & WS_VSCROLL);
  int lo = -1, hi = -1;
  ::GetScrollRange(p.panel.m_hWnd, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  // The range runs to the full content height, not to the height less one page, so the position
  // may go as far as GetTotalHeight().
  EXPECT_EQ(hi, p.panel.GetTotalHeight());
  int top0 = p.item(1)->m_rcText.top;
  CRect spin0 = p.placeOf(p.item(1)->m_pSpinEdit);
  // Takes the focus away from the spin edits, so that the check after the scroll shows the
  // scrolling put it on the first one.
  p.parent.SetFocus();

  p.panel.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  int lh = p.panel.GetLineHeight();
  EXPECT_EQ(p.panel.GetScrollPosition(), lh);
  EXPECT_EQ(::GetScrollPos(p.panel.m_hWnd, SB_VERT), lh);
  // The items are asked for again because scrolling lays everything out anew; their rectangles
  // already have the scroll position taken off.
  EXPECT_EQ(p.item(1)->m_rcText.top, top0 - lh);
  EXPECT_EQ(p.placeOf(p.item(1)->m_pSpinEdit).top, spin0.top - lh) << "the spin edits move with the text";
  EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), p.GetSpin(0)->GetEdit()->GetSafeHwnd());

  p.panel.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  // A page is the panel's height of 100, added to the one line already scrolled and held at the
  // total height.
  EXPECT_EQ(p.panel.GetScrollPosition(), std::min(p.panel.GetTotalHeight(), lh + 100));
  // WM_VSCROLL carries the thumb's position in the high word of wParam. It is an absolute
  // position, so the result is 5 whatever came before.
  p.panel.SendMessage(WM_VSCROLL, SB_THUMBTRACK | (5 << 16), 0);
  EXPECT_EQ(p.panel.GetScrollPosition(), 5);
  // One line up from 5 would be negative; the position stops at 0.
  p.panel.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(p.panel.GetScrollPosition(), 0);

  // Content that fits hides the bar again.
  Lines(lines, {"第一 Param#1"});
  p.panel.SetText(&lines, p.formula.params(), 0);
  EXPECT_FALSE(p.panel.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(p.panel.GetScrollPosition(), 0);
}

TEST(EditEidolon, MakeVisibleScrollsTheFocusedSpinEditIntoThePanel) {
  Panel p(300, 100);
  CStringArray lines;
  // Six plain lines push the rows with spin edits below the 100 pixels that show.
  Lines(lines, {"一", "二", "三", "四", "五", "六", "第一 Param#1", "第二 Param#2", "第三 Param#3"});
  p.panel.SetText(&lines, p.formula.params(), 0);
  // Both rectangles are in screen coordinates, and only the vertical extent counts. The edit must
  // be inside completely, not just touch the panel.
  auto inside = [&](int i) {
    CRect field, panel;
    p.GetSpin(i)->GetEdit()->GetWindowRect(&field);
    p.panel.GetWindowRect(&panel);
    return field.top >= panel.top && field.bottom <= panel.bottom;
  };
  // Without this the test could pass with MakeVisible doing nothing.
  ASSERT_FALSE(inside(2));
  p.GetSpin(2)->SetFocus();
  p.panel.MakeVisible();
  EXPECT_GT(p.panel.GetScrollPosition(), 0);
  EXPECT_TRUE(inside(2));
  EXPECT_EQ(::GetFocus(), p.GetSpin(2)->GetEdit()->m_hWnd) << "the focus stays where it was";
  // Asked again with nothing to do, it stays put.
  int pos = p.panel.GetScrollPosition();
  p.panel.MakeVisible();
  EXPECT_EQ(p.panel.GetScrollPosition(), pos);

  // And back up to one above the visible part.
  p.panel.SendMessage(WM_VSCROLL, SB_THUMBTRACK | (p.panel.GetTotalHeight() << 16), 0);
  ASSERT_FALSE(inside(0));
  p.GetSpin(0)->SetFocus();
  p.panel.MakeVisible();
  EXPECT_TRUE(inside(0));
}

TEST(EditEidolon, TabAndEnterMoveBetweenTheSpinEditsAndWrapToTheFirst) {
  Panel p;
  // The last argument is 1 here and 0 in the other tests: it asks SetText to put the focus on the
  // first spin edit.
  p.panel.SetText(CString("甲 Param#1 乙 Param#2 丙 Param#3 丁"), p.formula.params(), 1);
  // The focus sits on the edit inside a spin edit, so that handle is compared. The answer is -1
  // when the focus is anywhere else.
  auto focused = [&]() -> int {
    HWND f = ::GetFocus();
    for (int i = 0; i < 3; ++i)
      if (p.GetSpin(i)->GetEdit()->m_hWnd == f) return i;
    return -1;
  };
  EXPECT_EQ(focused(), 0) << "the focus argument";
  // Each step starts where the one before ended: 0, 1, 2, back to 0, then 1. Tab and Enter
  // alternate, and the wrap falls on a Tab.
  struct Step {
    UINT key;
    int want;
  } const steps[] = {{VK_TAB, 1}, {VK_RETURN, 2}, {VK_TAB, 0}, {VK_RETURN, 1}};
  for (const Step& s : steps) {
    EXPECT_TRUE(Key(::GetFocus(), s.key));
    EXPECT_EQ(focused(), s.want);
  }
  // From outside the spin edits the search ends past the last one: the first is next.
  p.parent.SetFocus();
  // The message is handed straight to PreTranslateMessage, as the focus is on the parent and no
  // spin edit would receive the key.
  MSG tab{p.panel.m_hWnd, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
  EXPECT_TRUE(p.panel.PreTranslateMessage(&tab));
  EXPECT_EQ(focused(), 0);
}

TEST(EditEidolon, AnEditedValueReachesTheFormulaAndTheParentHearsOfIt) {
  Panel p;
  // Only Param#2 is used, so item 0 edits param(1): the item's index and the parameter's index
  // differ here.
  p.panel.SetText(CString("周期 Param#2 日"), p.formula.params(), 0);
  CSpinEditEx* spin = p.item(0)->m_pSpinEdit;
  ASSERT_NE(spin, nullptr);
  // Cleared after the layout, so the count below covers the edit alone.
  p.parent.updates = 0;
  spin->GetEdit()->SetWindowText("33.3");
  EXPECT_DOUBLE_EQ(p.formula.param(1)->GetValue(), 33.3);
  EXPECT_DOUBLE_EQ(p.formula.param(0)->GetValue(), 12);
  EXPECT_EQ(p.parent.updates, 1);
  EXPECT_EQ(p.panel.SendMessage(JW_USER_UPDATEDATA, 1, 2), 7) << "the parent's answer comes back";
}

TEST(EditEidolon, TheDefaultFontIsTheFourteenPixelPanelFontAndFontsAreCopied) {
  Panel p;
  ASSERT_NE(p.panel.GetPanelFont(), nullptr);
  LOGFONT lf;
  ASSERT_TRUE(p.panel.GetPanelFont()->GetLogFont(&lf));
  // A negative lfHeight gives the character height in pixels without the internal leading; a
  // positive one would be the cell height.
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_STREQ(lf.lfFaceName, "GB321");
  int small = p.panel.GetSpinWidth();
  {
    // The inner block ends the font's life before the panel is asked for its font again.
    CFont big;
    big.CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    p.panel.SetFont(&big, TRUE);
  }
  // The caller's font is gone; the panel kept its own copy.
  ASSERT_TRUE(p.panel.GetPanelFont()->GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, -24);
  // The width follows the font, so SetFont has to measure it again.
  EXPECT_GT(p.panel.GetSpinWidth(), small);
}

}  // namespace
