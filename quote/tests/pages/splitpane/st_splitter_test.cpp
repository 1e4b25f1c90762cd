// The pane-hiding splitter: the sharing arithmetic as tables, then real splitters with
// coloured panes in a popup: hiding, maximising, the profile, bar drags, the notification
// passed to the panes, alternative pane windows and nesting; and the flat splitter.
#include <gtest/gtest.h>

#include <SysbenchMessages.h>

#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr_test_support.h"
#include "pages/splitpane/FlatSplitterWnd.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/splitpane/SplitPaneLayout.h"

namespace {

using kr::quote::splitpane::DragBar;
using kr::quote::splitpane::RatioOf;
using kr::quote::splitpane::ShareTwoPanes;
using kr::quote::splitpane::TwoPaneInputs;

// Each row gives the extent, the first pane's ratio, the bar gap, the two sizes and two flags
// saying which size is fixed. Free panes share the whole extent without taking the gap off: 301 at
// a half is 150.5, rounded to 151, and the second gets the remaining 150. With both fixed, 400
// leaves 400 - 220 = 180 over, so each grows by 90 to 190 and 210. A second size that is not fixed
// acts as a floor: 0.8 of 500 would leave it 100, so it takes 150 and the first drops to 350.
TEST(SplitPaneLayout, TheExtentIsSharedByRatioGapAndFixedSizes) {
  struct Case {
    const char* what;
    TwoPaneInputs in;
    int first, second;
  } cases[] = {
      {"free panes, half of an odd width rounds to the first", {301, 0.5f, 1, 0, 0, false, false}, 151, 150},
      {"free panes by a third", {900, 1.0f / 3, 1, 0, 0, false, false}, 300, 600},
      {"both fixed, too small for both: exactly the fixed sizes", {210, 0.5f, 1, 100, 120, true, true}, 100, 120},
      {"both fixed with room: the rest shared evenly", {400, 0.5f, 1, 100, 120, true, true}, 190, 210},
      {"second fixed: it keeps its size", {500, 0.5f, 1, 0, 180, false, true}, 320, 180},
      {"second fixed larger than the page: the first keeps the gap", {100, 0.5f, 4, 0, 180, false, true}, 4, 180},
      {"second with a minimum the ratio would break", {500, 0.8f, 1, 0, 150, false, false}, 350, 150},
      {"second with a minimum the ratio keeps", {500, 0.5f, 1, 0, 150, false, false}, 250, 250},
      {"first with a minimum, neither fixed: the first gets its minimum", {500, 0.5f, 1, 10, 10, false, false}, 10,
       490},
      {"first fixed only", {500, 0.5f, 1, 120, 0, true, false}, 120, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two results need not add up to the extent: fixed sizes of 100 and 120 in an extent of
    // 210 come back unchanged, 10 too many.
    auto out = ShareTwoPanes(c.in);
    EXPECT_EQ(out.first, c.first);
    EXPECT_EQ(out.second, c.second);
  }
}

// The arguments are the new bar position, the two current sizes, their two minimums, the extent
// and a flag that stays true here. The first size is clamped between the first minimum and the
// extent less the second minimum, so 580 against a minimum of 60 becomes 600 - 60 = 540.
TEST(SplitPaneLayout, ABarDragStopsAtTheMinimumsAndSetsFreePanesAtOnce) {
  auto left = DragBar(5, 300, 300, 50, 0, 600, true);
  EXPECT_EQ(left.ideal, 50) << "left of pane 0's minimum: that minimum";
  EXPECT_EQ(left.limit, 3);
  EXPECT_TRUE(left.dropBefore);
  EXPECT_FALSE(left.setsCurrent) << "a pane with a minimum keeps the framework's sizing";

  auto right = DragBar(580, 300, 300, 0, 60, 600, true);
  EXPECT_EQ(right.ideal, 540);
  EXPECT_TRUE(right.dropAfter);

  // Without minimums the drag itself yields both current sizes: 200 for the first pane and 600 -
  // 200 = 400 for the second.
  auto free = DragBar(200, 300, 300, 0, 0, 600, true);
  EXPECT_EQ(free.limit, 1);
  ASSERT_TRUE(free.setsCurrent);
  EXPECT_EQ(free.current.first, 200);
  EXPECT_EQ(free.current.second, 400);

  EXPECT_FALSE(DragBar(-20, 300, 300, 0, 0, 600, true).setsCurrent) << "dragged to nothing";
  // With an extent the ratio is 200 of 600. Without one it comes from the two sizes, 200 of 400,
  // and when these are zero as well it is a half, so nothing is divided by zero.
  EXPECT_FLOAT_EQ(RatioOf(200, 400, 600), 1.0f / 3);
  EXPECT_FLOAT_EQ(RatioOf(200, 200, 0), 0.5f) << "no extent: the current sizes";
  EXPECT_FLOAT_EQ(RatioOf(0, 0, 0), 0.5f);
}

// Reading stops at the first token that is not a number, and the return value counts the fields
// filled before that. A number too large for an int is held at 2147483647, while a negative one
// such as -3 is passed through, so range checks on the pane index are left to the caller.
TEST(SplitPaneLayout, TheProfileValueIsReadAsFarAsItHoldsNumbers) {
  using kr::quote::splitpane::PanesValue;
  struct Case {
    const char* text;
    int read;
    PanesValue want;
  } cases[] = {
      {"-1 150 0 450", 4, {-1, 150, 0, 450}},
      {"1 250", 2, {1, 250, -1, 77}},
      {"x 1 2 3", 0, {-1, 77, -1, 77}},
      {"2 99999999999 -3", 3, {2, 2147483647, -3, 77}},
      {"", 0, {-1, 77, -1, 77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PanesValue v;
    // 77 appears in none of the texts, so a 77 left afterwards proves the parser did not touch
    // that field. The hidden indices are not preset: their -1 comes from the struct's own
    // defaults.
    v.size0 = v.size1 = 77;
    EXPECT_EQ(kr::quote::splitpane::ParsePanesValue(c.text, v), c.read);
    EXPECT_EQ(v.hiddenCol, c.want.hiddenCol);
    EXPECT_EQ(v.size0, c.want.size0);
    EXPECT_EQ(v.hiddenRow, c.want.hiddenRow);
    EXPECT_EQ(v.size1, c.want.size1);
  }
}

// A pane that fills itself with its colour and counts the notifications it receives.
class ColourPane : public CView {
  // The splitter is handed a runtime class and creates the pane from it, which needs the dynamic
  // creation support declared here and implemented below.
  DECLARE_DYNCREATE(ColourPane)

 public:
  // The fill covers the whole client area, so one pixel read from the surface tells which pane
  // lies at that point.
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, colour);
  }
  // Takes the notification before the message map sees it. The lParam is kept as a plain value and
  // never followed, so a test may pass the address of any local.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == g_nNotifyMessage) {
      notes.push_back(lParam);
      return 0;
    }
    return CView::WindowProc(msg, wParam, lParam);
  }
  COLORREF colour = RGB(200, 0, 0);
  std::vector<LPARAM> notes;
};
IMPLEMENT_DYNCREATE(ColourPane, CView)

class SecondPane : public ColourPane {
  DECLARE_DYNCREATE(SecondPane)

 public:
  SecondPane() { colour = RGB(0, 0, 200); }
};
IMPLEMENT_DYNCREATE(SecondPane, ColourPane)

class PaneSplitters : public ::testing::Test {
 protected:
  // The profile is deleted first, so no test reads pane sizes stored by an earlier one. The
  // application then holds a bare pointer into the string, which must not be changed while that
  // pointer is in use.
  void SetUp() override {
    profile = kr::test::TestRoot() + "/splitpane.ini";
    std::remove(profile.c_str());
    app.m_pszProfileName = profile.c_str();
    // Adding one to the colour index is the Windows convention for a class brush. With
    // WS_CLIPCHILDREN the host's background is not painted over the panes.
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
    ASSERT_TRUE(host.CreateEx(0, cls, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 600, 400), nullptr, 0));
  }
  void TearDown() override {
    if (::IsWindow(host.m_hWnd)) host.DestroyWindow();
    // The pointer belongs to the string, and MFC's application object frees its profile name when
    // destroyed, so it must be cleared before the fixture goes.
    app.m_pszProfileName = nullptr;
    kr::test::PumpPending();
  }

  // Two panes of different colours, laid out over the host's client area.
  void Make(ST_SplitterWnd& split, BOOL sideBySide, int kind = 2) {
    ASSERT_TRUE(split.CreateSplit(&host, RUNTIME_CLASS(ColourPane), RUNTIME_CLASS(SecondPane), nullptr, sideBySide,
                                  AFX_IDW_PANE_FIRST));
    // The kind is set before the resize, so the layout that follows already uses it. Kind 5 is the
    // proportional one in these tests; the default of 2 keeps set widths.
    split.SetKind(kind);
    Resize(split, 600, 400);
  }
  // The split's own border (WS_BORDER) is outside the client size given.
  static void Resize(ST_SplitterWnd& split, int cx, int cy) { split.MoveWindow(0, 0, cx + 2, cy + 2); }
  // Returns the current size from the last layout, not the ideal one. A width given to
  // SetColumnInfo therefore shows here only after RecalcLayout or a resize.
  static int Size(ST_SplitterWnd& s, int i) {
    int cur = 0, mn = 0;
    if (s.IsSideBySide())
      s.GetColumnInfo(i, cur, mn);
    else
      s.GetRowInfo(i, cur, mn);
    return cur;
  }
  // The result is in the splitter's client coordinates, so its border is not counted and a pane
  // filling the splitter starts at 0, 0.
  static CRect PaneRect(ST_SplitterWnd& s, CWnd* pane) {
    CRect rc;
    pane->GetWindowRect(&rc);
    s.ScreenToClient(&rc);
    return rc;
  }
  // Sends a whole drag synchronously at a fixed height of 100, so it suits side-by-side panes. The
  // press has to land on the bar, which begins where the first column ends: from must equal the
  // current width of column 0.
  static void Drag(ST_SplitterWnd& s, int from, int to) {
    s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 100));
    s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 100));
    s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, 100));
  }
  void Profile(const char* value) { ::WritePrivateProfileStringA("SplitterWnd", "Panes_0", value, profile.c_str()); }
  // A missing key and an empty value both come back as an empty string.
  std::string StoredPanes(const char* key = "Panes_0") {
    char buf[128] = {};
    ::GetPrivateProfileStringA("SplitterWnd", key, "", buf, sizeof buf, profile.c_str());
    return buf;
  }

  // The members are destroyed in reverse order, so the host window object goes before the profile
  // string, and the application last.
  CWinApp app;
  std::string profile;
  CWnd host;
};

TEST_F(PaneSplitters, HidingAPaneGivesTheOtherTheRoomAndShowingBringsBackTheSizes) {
  ST_SplitterWnd split(0, TRUE);
  Make(split, TRUE);
  // This sets only the ideal width; the layout on the next line makes 220 the current width, which
  // is the one restored at the end.
  split.SetColumnInfo(0, 220, 0);
  split.RecalcLayout();
  CWnd* first = split.GetPane(0, 0);
  CWnd* second = split.GetPane(0, 1);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(split.IsPaneHidden(-1)) << "nothing hidden yet";

  split.TogglePane(0);
  EXPECT_TRUE(split.IsPaneHidden(0));
  EXPECT_EQ(split.GetColumnCount(), 1);
  EXPECT_FALSE(first->IsWindowVisible());
  // Hiding takes the column out of the grid, so pane positions shift: code that holds on to a row
  // and column rather than the window would now reach the other pane.
  EXPECT_EQ(split.GetPane(0, 0), second) << "the shown pane moves to the first place";
  EXPECT_EQ(split.GetPaneChecked(0, 1), nullptr);
  EXPECT_EQ(PaneRect(split, second), CRect(0, 0, 600, 400));
  EXPECT_FALSE(split.GetSavedRect().IsRectEmpty());

  // While a pane is hidden, only toggling that same pane has an effect, so the one saved record is
  // not overwritten.
  split.TogglePane(1);
  EXPECT_TRUE(split.IsPaneHidden(0)) << "another pane hidden: nothing happens";

  split.TogglePane(0);
  EXPECT_TRUE(split.IsPaneHidden(-1));
  EXPECT_EQ(split.GetColumnCount(), 2);
  EXPECT_EQ(split.GetPane(0, 0), first);
  EXPECT_EQ(split.GetPane(0, 1), second);
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_EQ(PaneRect(split, first).Width(), 220) << "the width it had before";
  EXPECT_TRUE(split.GetSavedRect().IsRectEmpty());
}

TEST_F(PaneSplitters, MaximisingHidesEveryOtherPaneAndRestores) {
  for (BOOL sideBySide : {TRUE, FALSE}) {
    SCOPED_TRACE(sideBySide ? "side by side" : "stacked");
    ST_SplitterWnd split(0, sideBySide);
    Make(split, sideBySide);
    CWnd* second = split.GetPane(sideBySide ? 0 : 1, sideBySide ? 1 : 0);
    split.ToggleMaximize(second);
    EXPECT_TRUE(split.IsPaneHidden(0));
    EXPECT_EQ(PaneRect(split, second), CRect(0, 0, 600, 400));
    split.ToggleMaximize(second);
    EXPECT_TRUE(split.IsPaneHidden(-1));
    EXPECT_EQ(split.GetPaneChecked(sideBySide ? 0 : 1, sideBySide ? 1 : 0), second);
    // Destroyed explicitly while the object is still whole; from a base class destructor the
    // splitter's own overrides would no longer run.
    split.DestroyWindow();
  }
}

TEST_F(PaneSplitters, AMaximisedGridPaneHidesARowAndAColumnAndAllComeBack) {
  ST_SplitterWnd split(0, FALSE);
  ASSERT_TRUE(split.CreateStatic(&host, 2, 2));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) ASSERT_TRUE(split.CreateView(r, c, RUNTIME_CLASS(ColourPane), CSize(100, 100), nullptr));
  split.SetColumnInfo(0, 200, 0);
  split.SetRowInfo(0, 150, 0);
  split.MoveWindow(0, 0, 600, 400);
  split.RecalcLayout();
  CWnd* kept = split.GetPane(1, 1);
  CWnd* first = split.GetPane(0, 0);
  // Keeping the pane at 1, 1 means hiding row 0 and column 0 together. The grid shrinks to one
  // cell and the kept pane answers at 0, 0 until the second toggle.
  split.ToggleMaximize(kept);
  EXPECT_EQ(split.GetHiddenRow(), 0);
  EXPECT_EQ(split.GetHiddenColumn(), 0);
  EXPECT_EQ(split.GetRowCount(), 1);
  EXPECT_EQ(split.GetColumnCount(), 1);
  EXPECT_EQ(split.GetPane(0, 0), kept);
  EXPECT_EQ(PaneRect(split, kept), CRect(0, 0, 600, 400));
  split.ToggleMaximize(kept);
  EXPECT_EQ(split.GetRowCount(), 2);
  EXPECT_EQ(split.GetColumnCount(), 2);
  EXPECT_EQ(split.GetPane(0, 0), first);
  EXPECT_EQ(split.GetPane(1, 1), kept);
  EXPECT_EQ(PaneRect(split, first), CRect(0, 0, 200, 150)) << "each axis gets its own record back";
}

TEST_F(PaneSplitters, TheProfileKeepsSizesAndTheHiddenPane) {
  {
    ST_SplitterWnd split(0, TRUE);
    split.SavePanes();  // never made: no sizes known
    // Without a window both sizes are written as 100 and both hidden indices as -1, so the stored
    // value is still a complete one.
    EXPECT_EQ(StoredPanes(), "-1 100 -1 100");
  }
  struct Case {
    const char* what;
    const char* stored;
    int hidden;  // -1 none
    int first;   // width of column 0 afterwards, -1 not checked
  } cases[] = {
      {"an empty value leaves the splitter as made", "", -1, 300},
      {"-1 lays out with the sizes", "-1 150 -1 450", -1, 150},
      {"0 hides the first pane", "0 150 -1 450", 0, -1},
      {"1 hides the second pane", "1 150 -1 450", 1, -1},
      {"an index past the two panes hides nothing", "7 150 -1 450", -1, 150},
      {"a value cut short hides nothing", "-1 160", -1, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Profile(c.stored);
    ST_SplitterWnd split(0, TRUE);
    Make(split, TRUE);
    // The width of 300 differs from the stored 150 and 160, so the check afterwards shows whether
    // LoadPanes replaced it or left it alone.
    split.SetColumnInfo(0, 300, 0);
    split.RecalcLayout();
    split.LoadPanes();
    if (c.hidden < 0)
      EXPECT_TRUE(split.IsPaneHidden(-1));
    else
      EXPECT_TRUE(split.IsPaneHidden(c.hidden));
    EXPECT_EQ(split.GetColumnCount(), c.hidden < 0 ? 2 : 1);
    if (c.first >= 0) {
      EXPECT_EQ(Size(split, 0), c.first);
    }
    if (c.hidden >= 0) {
      // The stored sizes are kept even when the pane is hidden at once: showing it again gives
      // column 0 its 150, not the 300 set before loading.
      split.TogglePane(c.hidden);
      EXPECT_EQ(Size(split, 0), 150) << "shown again at the size read";
    }
    split.DestroyWindow();
  }

  // What is saved with a pane hidden comes back hidden, with the sizes of before.
  ST_SplitterWnd split(0, TRUE);
  Make(split, TRUE);
  split.SetColumnInfo(0, 250, 0);
  split.RecalcLayout();
  split.TogglePane(1);
  split.SavePanes();
  // The sizes are those from before the toggle: 600 - 250 - 1 for the bar leaves 349. The leading
  // 1 is the hidden column, and the -1 says no row is hidden.
  EXPECT_EQ(StoredPanes(), "1 250 -1 349") << "one-pixel bar after the first pane";
}

TEST_F(PaneSplitters, AProportionalSplitterSharesByRatioAndADragMovesTheRatio) {
  ST_SplitterWnd split(0, TRUE);
  Make(split, TRUE, 5);
  Resize(split, 301, 400);
  // The column sizes add up to the full 301 with no room for the bar. The second pane's window
  // therefore runs from 152 to 301, 149 wide, although its column reports 150.
  EXPECT_EQ(Size(split, 0), 151);
  EXPECT_EQ(Size(split, 1), 150);
  EXPECT_EQ(PaneRect(split, split.GetPane(0, 1)), CRect(152, 0, 301, 400)) << "the bar taken from the last pane";

  Resize(split, 600, 400);
  // At 600 the half puts the bar at 300. The drag sets the ratio to 200 / 600, which the next
  // resize applies to 900 to give 300.
  Drag(split, 300, 200);
  EXPECT_EQ(Size(split, 0), 200);
  EXPECT_FLOAT_EQ(split.GetRatio(), 200.0f / 600);
  Resize(split, 900, 400);
  EXPECT_EQ(Size(split, 0), 300) << "a third of the new width";

  // A pane with a minimum is not moved by the drag in the proportional layout.
  split.SetColumnInfo(0, 300, 250);
  Drag(split, 300, 40);
  EXPECT_EQ(Size(split, 0), 300);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(PaneSplitters, ABarDraggedPastTheMinimumStopsThere) {
  ST_SplitterWnd split(0, TRUE);
  Make(split, TRUE);
  split.SetColumnInfo(0, 300, 120);
  // Column 1 needs a minimum of its own for the second drag: 600 less the bar is 599, and less 10
  // leaves 589 as the furthest position.
  split.SetColumnInfo(1, 0, 10);
  split.RecalcLayout();
  Drag(split, 300, 40);
  EXPECT_EQ(Size(split, 0), 120) << "left of pane 0's minimum: that minimum";
  Drag(split, 120, 590);
  EXPECT_EQ(Size(split, 0), 599 - 10) << "the second pane keeps its minimum of 10";
}

TEST_F(PaneSplitters, TheNotificationReachesEveryPaneOnlyWithARecord) {
  ST_SplitterWnd split(0, FALSE);
  Make(split, FALSE);
  auto* a = dynamic_cast<ColourPane*>(split.GetPane(0, 0));
  auto* b = dynamic_cast<ColourPane*>(split.GetPane(1, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(split.SendMessage(g_nNotifyMessage, 1, 0), 0);
  EXPECT_TRUE(a->notes.empty() && b->notes.empty()) << "lParam 0 is not forwarded";
  int record = 0;
  // SendMessage returns after the panes have handled the message, so the address of a local is
  // still valid while they receive it.
  split.SendMessage(g_nNotifyMessage, 1, (LPARAM)&record);
  EXPECT_EQ(a->notes, std::vector<LPARAM>{(LPARAM)&record});
  EXPECT_EQ(b->notes, std::vector<LPARAM>{(LPARAM)&record});
}

TEST_F(PaneSplitters, AlternativeWindowsTakeTurnsInAPane) {
  ST_SplitterWnd split(0, TRUE);
  Make(split, TRUE);
  CWnd* original = split.GetPane(0, 1);
  // Indices count the added windows only; the original pane is not among them. Each added window
  // is shown at once, so after two calls the current index is 1.
  EXPECT_EQ(split.AddPaneView(1, RUNTIME_CLASS(ColourPane), nullptr), 0);
  EXPECT_EQ(split.AddPaneView(1, RUNTIME_CLASS(SecondPane), nullptr), 1);
  EXPECT_EQ(split.GetPaneViewCount(1), 2);
  CWnd* shown = split.GetPane(0, 1);
  EXPECT_NE(shown, original);
  EXPECT_FALSE(original->IsWindowVisible());
  // MFC finds a pane by its control ID, so the original gives its ID up to the window that
  // replaces it.
  EXPECT_EQ(original->GetDlgCtrlID(), 0);

  split.SwitchPaneView(1, -1);
  EXPECT_EQ(split.GetCurrentPaneView(1), 0) << "past the last: round to the first";
  EXPECT_NE(split.GetPane(0, 1), shown);
  split.SwitchPaneView(1, 5);
  EXPECT_EQ(split.GetCurrentPaneView(1), 0) << "outside the list: nothing";
  EXPECT_EQ(split.AddPaneView(1, nullptr, nullptr), -1);
  EXPECT_NE(split.GetPane(0, 1), nullptr) << "a failed view leaves the pane its window";
  EXPECT_EQ(split.GetPaneChecked(3, 0), nullptr);
}

TEST_F(PaneSplitters, AChildSplitterIsNumberedOnAndSavedWithItsParent) {
  ST_SplitterWnd split(0, TRUE);
  // The second class is null, which leaves that cell without a window until the child splitter is
  // created in it. The splitter is sized only after that, since MFC's own layout expects a window
  // in each cell.
  ASSERT_TRUE(split.CreateSplit(&host, RUNTIME_CLASS(ColourPane), nullptr, nullptr, TRUE, AFX_IDW_PANE_FIRST));
  ST_SplitterWnd* child =
      split.CreateChildSplitter(1, RUNTIME_CLASS(ColourPane), RUNTIME_CLASS(SecondPane), nullptr, FALSE);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetId(), 1);
  EXPECT_EQ(split.GetPane(0, 1), child);
  EXPECT_FALSE(child->IsSideBySide());
  split.MoveWindow(0, 0, 600, 400);
  split.SavePanes();
  // Saving the parent also writes the child, under a key made from the child's number: 0 for the
  // parent, 1 here.
  EXPECT_FALSE(StoredPanes("Panes_1").empty());
  child->DestroyWindow();
  EXPECT_EQ(split.GetChildSplitter(1), nullptr) << "a child whose window went is forgotten";
}

TEST_F(PaneSplitters, FixedSizesAreMinimumsAlongTheAxis) {
  ST_SplitterWnd split(0, TRUE);
  Make(split, TRUE);
  split.SetColumnInfo(0, 200, 0);
  split.RecalcLayout();
  CWnd* first = split.GetPane(0, 0);
  // The size goes in and out: 0 asks for the pane's current width and receives it, while a value
  // such as 120 is taken as the width to fix.
  int size = 0;
  EXPECT_EQ(split.SetPaneFixedSize(&host, size, 0x2000, TRUE), 0) << "not a pane";
  EXPECT_EQ(split.SetPaneFixedSize(first, size, 0x2000, TRUE), 1);
  EXPECT_EQ(size, 200) << "the current width, summed into the total";
  EXPECT_EQ(split.GetFixedWidth(0), 200);
  EXPECT_EQ(split.GetFixedWidth(0x2000), 0);
  size = 120;
  split.SetPaneFixedSize(first, size, 0x2000, TRUE);
  EXPECT_EQ(split.GetFixedWidth(0), 120);
  split.SetPaneFixedSize(first, size, 0, TRUE);
  EXPECT_EQ(split.GetFixedWidth(0), 0) << "without the style the column is free";
  EXPECT_EQ(split.ResetFixedSizes(), 2);
  EXPECT_FALSE(split.IsPaneFixedWidth(0, 0)) << "no split view of units among the panes";
}

TEST_F(PaneSplitters, AHiddenPaneIsCapturedForALook) {
  ST_SplitterWnd split(0, TRUE);
  Make(split, TRUE, 5);
  split.TogglePane(1);
  // Paints the panes before the call returns, and the pump then handles what is still queued, so
  // the pixels read below belong to the new layout.
  split.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(host.m_hWnd, (dir + "/splitpane_hidden_pane.png").c_str()));
  // The first pane's red runs to the right edge: no bar, no second pane.
  EXPECT_EQ(kr::test::SurfacePixel(host.m_hWnd, 20, 200), RGB(200, 0, 0));
  // The same point is read again once both panes show. With the bar at about 300 it lies well
  // inside the second pane, so it must turn from red to blue.
  EXPECT_EQ(kr::test::SurfacePixel(host.m_hWnd, 590, 200), RGB(200, 0, 0));
  split.TogglePane(1);
  split.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(host.m_hWnd, (dir + "/splitpane_both_panes.png").c_str()));
  EXPECT_EQ(kr::test::SurfacePixel(host.m_hWnd, 590, 200), RGB(0, 0, 200));
}

TEST_F(PaneSplitters, TheFlatSplitterOverlapsItsBorderByOnePixel) {
  CFlatSplitterWnd flat;
  ASSERT_TRUE(flat.CreateStatic(&host, 1, 2));
  ASSERT_TRUE(flat.CreateView(0, 0, RUNTIME_CLASS(ColourPane), CSize(200, 100), nullptr));
  ASSERT_TRUE(flat.CreateView(0, 1, RUNTIME_CLASS(SecondPane), CSize(100, 100), nullptr));
  CWnd* edged = flat.GetPane(0, 0);
  // The edge style has to be there before the layout runs, because it decides whether a pane is
  // grown.
  edged->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  flat.MoveWindow(0, 0, 600, 400);
  flat.RecalcLayout();
  CRect rc;
  edged->GetWindowRect(&rc);
  flat.ScreenToClient(&rc);
  // The 200-wide column spans 1 to 201 inside the border, and one pixel more on each side gives 0
  // to 202. The height goes from 1 to 399 to the full 0 to 400.
  EXPECT_EQ(rc, CRect(0, 0, 202, 400)) << "inside the 1-pixel border, grown by one each side";
  flat.GetPane(0, 1)->GetWindowRect(&rc);
  flat.ScreenToClient(&rc);
  EXPECT_EQ(rc.left, 1 + 200 + 5) << "a plain pane after the 5-pixel gap, not grown";
}

}  // namespace
