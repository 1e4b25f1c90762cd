// The colour palette: its layout at the callers' size, the arrow keys as a table, the
// messages a target receives for each outcome, the swatch of a colour from outside the
// table, the pop-up's place beside its anchor, and a look at it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/palette/FODropColorPaletteControl.h"
#include "controls/palette/FOPopupColorPaletteWnd.h"
#include "controls/palette/FOSysColors.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace ti = kr::ui::testinput;

namespace {

TEST(PaletteControl, ThreeHundredByTwoHundredLaysOutTheGridAndTheStrip) {
  CFODropColorPaletteControl control;
  control.Create(nullptr, RGB(0, 0, 0), CRect(0, 0, 300, 200), TRUE);
  EXPECT_EQ(control.m_rcCells, CRect(2, 14, 298, 174));
  EXPECT_EQ(control.m_rcButtonsFull, CRect(2, 180, 298, 198));
  EXPECT_EQ(control.m_rcSeparator, CRect(2, 176, 298, 180));
  // The grid is 8 columns by 6 rows. 296 / 8 gives cells 37 wide, but 160 / 6 is not whole: the
  // first row is 26 high, and the last cell must still end exactly at 174.
  EXPECT_EQ(control.m_aCells[0].m_rcPosition, CRect(2, 14, 39, 40));
  EXPECT_EQ(control.m_aCells[47].m_rcPosition.BottomRight(), CPoint(298, 174));
  // Row 2, column 1 is pure red; every colour is in the grid once.
  EXPECT_EQ(control.m_aCells[2 * 8 + 1].GetColor(), RGB(255, 0, 0));
  for (int i = 0; i < 48; ++i) EXPECT_EQ(control.FindCell(control.m_aCells[i].GetColor()), i);
  // A point on an edge belongs to the cell on its right or below.
  const CRect& first = control.m_aCells[0].m_rcPosition;
  EXPECT_FALSE(control.m_aCells[0].HitTest(CPoint(first.right, first.top)));
  EXPECT_TRUE(control.m_aCells[1].HitTest(CPoint(first.right, first.top)));
}

TEST(PaletteControl, ArrowKeysMoveTheCurrentCell) {
  struct Case {
    int from;
    UINT key;
    int to;
  };
  // Left and right run through the cells in reading order: 8 goes back to 7, and 47 wraps to 0,
  // but 0 stays put going left. Up and down wrap within a column: 3 goes up to 5 * 8 + 3 = 43 and
  // back.
  const Case cases[] = {
      {47, VK_RIGHT, 0}, {0, VK_LEFT, 0}, {8, VK_LEFT, 7},  {7, VK_RIGHT, 8},
      {3, VK_UP, 43},    {43, VK_DOWN, 3}, {10, VK_DOWN, 18}, {18, VK_UP, 10},
  };
  CFODropColorPaletteControl control;
  control.Create(nullptr, RGB(0, 0, 0), CRect(0, 0, 300, 200), TRUE);
  for (const Case& c : cases) {
    // The position is given as a colour, because the control holds its current choice as one. This
    // works since no two cells share a colour.
    control.m_crCurrent = control.m_aCells[c.from].GetColor();
    control.OnKeyDown(c.key);
    EXPECT_EQ(control.FindCell(control.m_crCurrent), c.to) << c.from << " " << c.key;
  }
  control.m_crCurrent = RGB(1, 2, 3);  // from outside the table: keys start at cell 0
  control.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(control.FindCell(control.m_crCurrent), 1);
}

TEST(PalettePopup, ItGoesBelowOrAboveItsAnchorInsideTheWorkArea) {
  const RECT work{0, 0, 1000, 700};
  const CSize size(302, 202);
  struct Case {
    // 1 puts the popup under the anchor, 0 beside it.
    DWORD style;
    RECT anchor;
    CPoint at;
  };
  // Worked through for the 302 by 202 popup: in the second case 800 + 302 passes 1000, so it
  // starts at 900 - 302 = 598. In the third, 620 + 202 passes 700, so it goes to 600 - 202 = 398.
  // In the last, 900 + 302 passes 1000, which gives 800 - 302 = 498.
  const Case cases[] = {
      {1, {100, 100, 180, 120}, {100, 120}},  // under, aligned left
      {1, {800, 100, 900, 120}, {598, 120}},  // no room right: aligned to the anchor's right
      {1, {100, 600, 180, 620}, {100, 398}},  // no room below: above
      {0, {100, 100, 180, 120}, {180, 120}},  // beside
      {0, {800, 100, 900, 120}, {498, 120}},  // no room right: to the left
  };
  for (const Case& c : cases)
    EXPECT_EQ(CFOPopupColorPaletteWnd::PlacePopup(c.style, c.anchor, work, size), c.at) << c.style << " " << c.anchor.left;
}

// The target: every palette message it receives, in order.
class Target : public CWnd {
 public:
  std::vector<std::string> seen;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    const char* name = msg == WM_FO_COLOR_OK       ? "ok"
                       : msg == WM_FO_COLOR_CANCEL ? "cancel"
                       : msg == WM_FO_MORE_COLORS  ? "more"
                       : msg == WM_FO_LINE_STYLE   ? "line"
                                                   : nullptr;
    if (name) {
      char text[40];
      // wParam carries the colour as a COLORREF with red in the low byte, so red reads 0000FF and
      // yellow 00FFFF.
      snprintf(text, sizeof text, "%s %06X", name, (unsigned)w);
      seen.push_back(text);
      // Palette messages end here once noted; everything else gets the normal window treatment.
      return 0;
    }
    return CWnd::WindowProc(msg, w, l);
  }
};

class PalettePopupOutcomes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), "target", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 500), nullptr, 0));
    target.SetActiveWindow();
  }
  void TearDown() override {
    // popup is null when the test has already deleted it, and deleting null does nothing. The
    // palette goes before the target it reports to.
    delete popup;
    target.DestroyWindow();
  }
  // The palette opened under a button of the target, in screen co-ordinates.
  void Open(COLORREF initial, BOOL lineStyle = TRUE) {
    RECT anchor{50, 40, 130, 60};
    popup = new CFOPopupColorPaletteWnd;
    ASSERT_TRUE(popup->CreatePopup(WS_POPUP | WS_VISIBLE | 1, &anchor, &target, initial, 300, 200, 0));
    popup->ShowLineStyleButton(lineStyle, TRUE);
    // Lets the popup finish showing before a test sends it clicks or keys.
    kr::test::PumpPending();
  }
  // The point is passed by value, so the caller's client co-ordinates stay as they were.
  POINT Screen(CPoint client) {
    popup->ClientToScreen(&client);
    return client;
  }
  Target target;
  CFOPopupColorPaletteWnd* popup = nullptr;
};

TEST_F(PalettePopupOutcomes, EachOutcomeReachesTheTargetAsItsMessages) {
  struct Case {
    const char* what;
    std::vector<std::string> seen;
  };
  const COLORREF red = RGB(255, 0, 0);
  // Picking a cell sends its colour twice. The other outcomes carry the initial red, and all but
  // the line button end with an "ok" of that unchanged colour. Tab gives the same messages as the
  // button for more colours.
  const Case cases[] = {
      {"cell", {"ok 00FFFF", "ok 00FFFF"}},  // yellow, row 2 column 3
      {"more", {"more 0000FF", "ok 0000FF"}},
      {"escape", {"cancel 0000FF", "ok 0000FF"}},
      {"line", {"line 0000FF"}},
      {"tab", {"more 0000FF", "ok 0000FF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target.seen.clear();
    // An ASSERT inside Open only leaves Open; this wrapper also ends the test, so the code below
    // does not go on with a popup that was not made.
    ASSERT_NO_FATAL_FAILURE(Open(red));
    CFODropColorPaletteControl* control = popup->GetControl();
    const CRect strip = control->m_rcButtonsFull;
    const std::string what = c.what;
    if (what == "cell") ti::Click(Screen(control->m_aCells[2 * 8 + 3].m_rcPosition.CenterPoint()));
    // The two strip buttons are hit 30 pixels in from either end: more colours at the right, line
    // style at the left.
    if (what == "more") ti::Click(Screen(CPoint(strip.right - 30, strip.CenterPoint().y)));
    if (what == "line") ti::Click(Screen(CPoint(strip.left + 30, strip.CenterPoint().y)));
    if (what == "escape") ti::PressKey(VK_ESCAPE);
    if (what == "tab") ti::PressKey(VK_TAB);
    kr::test::PumpPending();
    EXPECT_EQ(target.seen, c.seen);
    // The popup only hides itself. It is deleted here so that the next case can open a new one,
    // and set to null so TearDown does not delete it twice.
    EXPECT_FALSE(popup->IsWindowVisible());
    delete popup;
    popup = nullptr;
  }
}

TEST_F(PalettePopupOutcomes, AReleaseOutsideCellsAndStripPostsNothing) {
  ASSERT_NO_FATAL_FAILURE(Open(RGB(255, 0, 0)));
  const CRect sep = popup->GetControl()->m_rcSeparator;
  // The cells start at x = 2, so x = 1 hits nothing.
  ti::Click(Screen(CPoint(1, 100)));                      // the margin
  ti::Click(Screen(CPoint(150, sep.top + 1)));            // the separator
  kr::test::PumpPending();
  EXPECT_TRUE(target.seen.empty());
  EXPECT_TRUE(popup->IsWindowVisible());
}

TEST_F(PalettePopupOutcomes, AColourFromOutsideTheTableShowsItsSwatchAndIsLookedAt) {
  const COLORREF custom = RGB(12, 34, 56);
  ASSERT_NO_FATAL_FAILURE(Open(custom));
  // Paints at once, because the pixels are read straight from the window below.
  popup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  CFODropColorPaletteControl* control = popup->GetControl();
  EXPECT_EQ(control->FindCell(custom), -1);
  // The strip's buttons give up 23 pixels on the right, and the swatch takes that room.
  EXPECT_EQ(control->m_rcButtons.right, control->m_rcButtonsFull.right - 23);
  CClientDC dc(popup);
  const CRect& s = control->m_rcButtonsFull;
  // The middle of the swatch is 11 pixels from the right end; its shadow-coloured edge is at 21.
  EXPECT_EQ(dc.GetPixel(s.right - 11, s.CenterPoint().y), custom);
  EXPECT_EQ(dc.GetPixel(s.right - 21, s.top), g_foSysColors.m_crBtnShadow);
  std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(popup->m_hWnd, (dir + "/palette_custom.png").c_str()));
  // The first popup is deleted before Open puts a new one in the same pointer.
  delete popup;
  popup = nullptr;
  // The second picture shows the other case: a colour from the table and no line style button.
  ASSERT_NO_FATAL_FAILURE(Open(RGB(255, 0, 0), FALSE));
  popup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(popup->m_hWnd, (dir + "/palette_red.png").c_str()));
}

}  // namespace
