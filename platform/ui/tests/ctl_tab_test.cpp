// The tab control's rows: several with TCS_MULTILINE, the selected one next to the page;
// one row scrolled by its up-down arrows when the tabs overflow; the pressed and
// highlighted states an item reports.
#include <string>
#include <vector>

#include "ctl_test_support.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;

namespace {

class TabTest : public CtlTest {
 protected:
  HWND MakeTabs(DWORD style, int width, int count) {
    HWND tab = Make("SysTabControl32", "", style, 100, 10, 10, width, 150);
    for (int i = 0; i < count; ++i) {
      std::string label = "Tab " + std::to_string(i) + " \xc8\xd5\xcf\xdf";  // 日线
      TCITEMA it{};
      it.mask = TCIF_TEXT;
      it.pszText = label.data();
      SendMessageA(tab, TCM_INSERTITEMA, i, (LPARAM)&it);
    }
    Pump();
    return tab;
  }
  static RECT Item(HWND tab, int i) {
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, i, (LPARAM)&r);
    return r;
  }
  static HWND Arrows(HWND tab) { return FindWindowExA(tab, nullptr, "msctls_updown32", nullptr); }
};

TEST_F(TabTest, MultiLineRowsFillTheWidthAndTheSelectedRowMeetsThePage) {
  HWND tab = MakeTabs(TCS_MULTILINE, 200, 7);
  const int rows = (int)SendMessageA(tab, TCM_GETROWCOUNT, 0, 0);
  ASSERT_GT(rows, 1);
  EXPECT_EQ(Arrows(tab), nullptr) << "rows never scroll";
  RECT page{0, 0, 200, 150};
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&page);
  const int rowH = Item(tab, 0).bottom - Item(tab, 0).top;
  EXPECT_EQ(page.top, 2 + rows * rowH + 2) << "the page starts below every row";

  // Each row is stretched to the width; the selected tab's row is the lowest one.
  int lowest = 0;
  for (int i = 0; i < 7; ++i) {
    RECT r = Item(tab, i);
    EXPECT_GE(r.left, 2);
    EXPECT_LE(r.right, 198);
    lowest = std::max(lowest, (int)r.bottom);
  }
  EXPECT_EQ(Item(tab, 0).bottom, lowest);
  EXPECT_EQ(Item(tab, 0).top, Item(tab, 1).top) << "two tabs fit in a row";
  SendMessageA(tab, TCM_SETCURSEL, 6, 0);
  EXPECT_EQ(Item(tab, 6).bottom, lowest);
  EXPECT_LT(Item(tab, 0).bottom, lowest) << "the first row went up";
  EXPECT_EQ(Item(tab, 5).right, 198) << "a full row ends at the edge";

  // Wide enough for all: one row again, at natural widths.
  SetWindowPos(tab, nullptr, 0, 0, 2000, 150, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0), 1);
  EXPECT_EQ(Item(tab, 1).left, Item(tab, 0).right);
}

TEST_F(TabTest, OneRowShowsArrowsOnlyWhenItOverflowsAndTheyScrollTheFirstTab) {
  HWND tab = MakeTabs(0, 200, 6);
  EXPECT_EQ(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0), 1);
  HWND arrows = Arrows(tab);
  ASSERT_NE(arrows, nullptr);
  EXPECT_TRUE(IsWindowVisible(arrows));
  RECT ar;
  GetClientRect(arrows, &ar);
  MapWindowPoints(arrows, tab, (POINT*)&ar, 2);
  EXPECT_EQ(ar.right, 200) << "at the row's right end";
  EXPECT_EQ(Item(tab, 0).left, 2);

  const int w0 = Item(tab, 0).right - Item(tab, 0).left;
  ti::Click(ti::ClientPoint(arrows, ar.right - ar.left - 3, 3));  // the right arrow
  Pump();
  EXPECT_EQ(Item(tab, 1).left, 2) << "the second tab comes first";
  EXPECT_EQ(Item(tab, 0).left, 2 - w0);
  // Clicks past the end stop where the last tab just fits beside the arrows.
  for (int i = 0; i < 10; ++i) ti::Click(ti::ClientPoint(arrows, ar.right - ar.left - 3, 3));
  Pump();
  int first = 0;
  while (first < 5 && Item(tab, first).left < 2) ++first;
  ASSERT_GT(first, 1);
  EXPECT_EQ(Item(tab, first).left, 2);
  EXPECT_LE(Item(tab, 5).right, ar.left);
  const RECT before = Item(tab, first - 1);
  EXPECT_GT(Item(tab, 5).right + (before.right - before.left), ar.left) << "and not further";
  TCHITTESTINFO hit{{ar.left + 3, 5}, 0};
  EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, (LPARAM)&hit), -1) << "the arrows cover the tab under them";

  // Selecting a tab scrolled away brings it back.
  SendMessageA(tab, TCM_SETCURSEL, 0, 0);
  EXPECT_EQ(Item(tab, 0).left, 2);

  SetWindowPos(tab, nullptr, 0, 0, 2000, 150, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(IsWindowVisible(arrows)) << "everything fits";
  EXPECT_EQ(Item(tab, 0).left, 2);
}

TEST_F(TabTest, TheSelectedItemReportsPressedAndHighlightingIsKept) {
  HWND tab = MakeTabs(0, 400, 3);
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);
  EXPECT_TRUE(SendMessageA(tab, TCM_HIGHLIGHTITEM, 2, MAKELPARAM(TRUE, 0)));
  EXPECT_FALSE(SendMessageA(tab, TCM_HIGHLIGHTITEM, 3, MAKELPARAM(TRUE, 0)));
  struct Case {
    int item;
    DWORD mask, state;
  } const cases[] = {
      {0, TCIS_BUTTONPRESSED | TCIS_HIGHLIGHTED, 0},
      {1, TCIS_BUTTONPRESSED | TCIS_HIGHLIGHTED, TCIS_BUTTONPRESSED},
      {1, TCIS_HIGHLIGHTED, 0},
      {2, TCIS_BUTTONPRESSED | TCIS_HIGHLIGHTED, TCIS_HIGHLIGHTED},
  };
  for (const Case& c : cases) {
    TCITEMA it{};
    it.mask = TCIF_STATE;
    it.dwStateMask = c.mask;
    it.dwState = 0xFF00;
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, c.item, (LPARAM)&it));
    EXPECT_EQ(it.dwState, c.state) << "item " << c.item << " mask " << c.mask;
  }
  SendMessageA(tab, TCM_HIGHLIGHTITEM, 2, MAKELPARAM(FALSE, 0));
  TCITEMA it{};
  it.mask = TCIF_STATE;
  it.dwStateMask = TCIS_HIGHLIGHTED;
  SendMessageA(tab, TCM_GETITEMA, 2, (LPARAM)&it);
  EXPECT_EQ(it.dwState, 0u);
}

}  // namespace

namespace {

// A label's tab is its text plus the padding either side and never narrower than the
// minimum width; the vertical padding makes the row taller. -1 puts the minimum back.
TEST_F(TabTest, PaddingAndTheMinimumWidthSetTheTabsWidths) {
  HWND tab = MakeTabs(0, 2000, 2);
  const auto width = [&](int i) { return (int)(Item(tab, i).right - Item(tab, i).left); };
  const auto height = [&] { return (int)(Item(tab, 0).bottom - Item(tab, 0).top); };
  const int natural = width(0), tall = height();
  SendMessageA(tab, TCM_SETPADDING, 0, MAKELPARAM(2, 3));
  EXPECT_EQ(width(0), natural - 8) << "6 pixels either side by default, 2 now";
  EXPECT_EQ(height(), tall) << "the same vertical padding";
  SendMessageA(tab, TCM_SETPADDING, 0, MAKELPARAM(2, 0));
  EXPECT_EQ(height(), tall - 6);
  EXPECT_EQ(Item(tab, 1).left, Item(tab, 0).right) << "the next tab follows the narrower one";
  EXPECT_EQ(SendMessageA(tab, TCM_SETMINTABWIDTH, 0, 300), 0);
  EXPECT_EQ(width(0), 300);
  EXPECT_EQ(SendMessageA(tab, TCM_SETMINTABWIDTH, 0, -1), 300);
  EXPECT_EQ(width(0), natural - 8);
}

}  // namespace
