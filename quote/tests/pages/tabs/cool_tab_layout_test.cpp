// The button tab strip's geometry as tables: item widths by mode, the 21-pixel rule with the
// expander after the last drawn tab, equal-width cells, multi-row cells, the right items,
// the buttons, the first tab brought into view and the ideal size.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "pages/tabs/CoolTabLayout.h"

// googletest prints a failed comparison through this function. It stands outside the unnamed
// namespace because argument-dependent lookup searches RECT's own namespace, the global one.
// Without it a failure would show raw bytes instead of edges.
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << ")";
}
// RECT is a plain struct without an equality operator, so EXPECT_EQ on rectangles needs this one.
// It is global for the same lookup reason as PrintTo.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

using namespace kr::quote::tabs;

// Bits of the mode word that the tables below combine. With none of them set the strip is laid out
// as a single row of caption-wide tabs.
constexpr DWORD kEqual = 0x2000, kMulti = 0x4000, kBitmapBack = 0x20000;

// The default of 4 bytes keeps a caption under the 9-byte threshold, so in multi-row mode it takes
// the 6 extra pixels. The last member is true for an image item.
ItemText Text(int width, int bytes = 4) { return ItemText{width, bytes, false}; }
std::vector<ItemText> Texts(std::vector<int> widths) {
  std::vector<ItemText> out;
  for (int w : widths) out.push_back(Text(w));
  return out;
}
// A rectangle without area is how the layout marks a tab or expander that is not drawn, so a zero
// or negative extent in either direction counts.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

TEST(CoolTabLayout, ItemWidthByMode) {
  struct Case {
    const char* what;
    ItemText item;
    DWORD mode;
    // The cell counts in the equal-width and multi-row rows, the margin with the bitmap
    // background: 24 + 8 + 5 = 37. The single-row case passes a margin of 5 as well, to show that
    // it is ignored there.
    int cell, margin, width;
  } cases[] = {
      {"single row: caption + 8", Text(24), 0, 0, 5, 32},
      {"margin only with the bitmap background", Text(24), kBitmapBack, 0, 5, 37},
      {"a margin of 0 leaves caption + 8", Text(24), kBitmapBack, 0, 0, 32},
      {"equal width: the cell", Text(24), kEqual, 70, 0, 70},
      {"multi-row, under 9 bytes: caption + 6", Text(24, 8), kMulti, 70, 0, 30},
      {"multi-row, 9 bytes or more: the caption", Text(54, 9), kMulti, 70, 0, 54},
      {"multi-row: at most the cell", Text(80, 4), kMulti, 70, 0, 70},
      {"an image: 14 whatever its text", ItemText{60, 2, true}, kBitmapBack, 0, 9, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ItemWidth(c.item, c.mode, c.cell, c.margin), c.width);
  }
  // Two captions of 12 make 24, the two items add a further 24, then come the 30 passed in and 4
  // more: 82 pixels.
  EXPECT_EQ(RightAreaWidth(Texts({12, 12}), 30), 24 + 24 + 30 + 4);
}

TEST(CoolTabLayout, ButtonsFromTheRightEdgeLeftwards) {
  struct Case {
    DWORD mode;
    // The vertical inset on a client 20 pixels high: 1 pixel at top and bottom normally, 3 with
    // the bitmap background.
    int top, bottom;
  } cases[] = {{0, 1, 19}, {kBitmapBack, 3, 17}};
  for (const Case& c : cases) {
    // Widths are given rightmost button first. The row starts 2 pixels inside the client, so the
    // edges run 398, 386, 314, 278. The total of 120 is the sum of the widths without those 2
    // pixels.
    ButtonPlacement p = LayoutButtons(RECT{0, 0, 400, 20}, c.mode, {12, 72, 36});
    ASSERT_EQ(p.rects.size(), 3u);
    EXPECT_EQ(p.rects[0], (RECT{386, c.top, 398, c.bottom}));
    EXPECT_EQ(p.rects[1], (RECT{314, c.top, 386, c.bottom}));
    EXPECT_EQ(p.rects[2], (RECT{278, c.top, 314, c.bottom}));
    EXPECT_EQ(p.total, 120);
  }
  EXPECT_EQ(LayoutButtons(RECT{0, 0, 400, 20}, 0, {}).total, 0);
}

// Tabs of 40-pixel captions (48 wide) from x = 5, no left items, the buttons' left edge at
// the limit: the tab that would leave less than 21 pixels is not drawn.
TEST(CoolTabLayout, TheTwentyOnePixelRuleAndTheExpander) {
  struct Case {
    const char* what;
    int limit;
    int first;
    // Counted from the first visible tab, not from tab 0. With the limit at 217 the third tab ends
    // at 149 and is the last one drawn.
    int drawn;
    bool fits;
    // Not simply the opposite of fits: in the scrolled case the three remaining tabs fit, yet tab
    // 0 is hidden on the left and has to stay reachable.
    bool expander;
  } cases[] = {
      // x after k tabs: 5 + 48k; the 4th ends at 197; it needs 197 + 21 <= limit.
      {"all four fit with 21 pixels to spare", 218, 0, 4, true, false},
      {"the fourth would leave 20 pixels", 217, 0, 3, false, true},
      {"scrolled: every remaining tab fits, the expander still shows", 400, 1, 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StripInput in;
    in.client = RECT{0, 0, 400, 22};
    in.buttonsLeft = c.limit;
    in.firstVisible = c.first;
    in.tabs = Texts({40, 40, 40, 40});
    StripGeometry g = LayoutStrip(in);
    EXPECT_EQ(g.drawn, c.drawn);
    EXPECT_EQ(g.fits, c.fits);
    // The expander is placed relative to the last drawn tab, so its index is remembered here; -1
    // means that none was drawn and there is no position to check.
    int last = -1;
    for (int i = 0; i < 4; ++i) {
      const bool shown = i >= c.first && i < c.first + c.drawn;
      EXPECT_EQ(!Empty(g.tabs[i]), shown) << "tab " << i;
      if (shown) {
        EXPECT_EQ(g.tabs[i].left, 5 + 48 * (i - c.first));
        EXPECT_EQ(g.tabs[i].top, 2) << "the tab area starts 2 pixels down";
        last = i;
      }
    }
    EXPECT_EQ(!Empty(g.expander), c.expander);
    if (c.expander && last >= 0) {
      // A 16 by 16 square starting 2 pixels after the last tab. When the fourth tab is dropped,
      // that tab ends at 149 and the expander spans 151 to 167.
      EXPECT_EQ(g.expander, (RECT{g.tabs[last].right + 2, 2, g.tabs[last].right + 18, 18}));
    }
  }
}

TEST(CoolTabLayout, RowStartGapsLeftItemsAndRightItems) {
  StripInput in;
  in.client = RECT{0, 0, 600, 22};
  in.left = Texts({24, 24});   // 32 each
  in.right = {ItemText{12, 2, true}, ItemText{12, 2, true}};
  in.tabs = Texts({40, 40, 40});
  in.gap = 4;
  StripGeometry g = LayoutStrip(in);
  // Left items begin at x = 0, without the 5 pixels that precede the tabs when there are no left
  // items. Each is 24 + 8 = 32 wide.
  EXPECT_EQ(g.left[0], (RECT{0, 2, 32, 22}));
  EXPECT_EQ(g.left[1], (RECT{32, 2, 64, 22}));
  EXPECT_EQ(g.tabs[0].left, 64) << "the tabs follow the left items";
  EXPECT_EQ(g.tabs[1].left, 64 + 48 - 4) << "a gap under 6 overlaps the tabs";
  // Right items: the area is 24 + 24 + 4 wide; each one width further right than the running
  // position.
  const int pos = 600 - 52;
  // With pos = 548 the two images, 14 pixels wide each, cover 562 to 576 and 576 to 590.
  EXPECT_EQ(g.right[0], (RECT{pos + 14, 2, pos + 28, 22}));
  EXPECT_EQ(g.right[1], (RECT{pos + 28, 2, pos + 42, 22}));
  EXPECT_EQ(g.tabLimit, pos) << "the tabs stop before the right items";

  // The same input is laid out again. The left items are removed so that the row starts from its
  // base of 5, and a gap of 6 makes the extra offset 2 * 6 = 12.
  in.firstVisible = -1;
  in.mode = 0x1;
  in.left.clear();
  in.gap = 6;
  g = LayoutStrip(in);
  EXPECT_EQ(g.firstVisible, 0);
  EXPECT_EQ(g.mode & 0x1, 0u) << "a negative first tab clears the left scroll mark";
  EXPECT_EQ(g.tabs[0].left, 5 + 12) << "and starts the row two gaps further right";
}

TEST(CoolTabLayout, EqualWidthStartsAtTheFirstTabInCellsOfTheSpace) {
  StripInput in;
  in.client = RECT{0, 0, 405, 22};
  in.buttonsLeft = 365;
  in.mode = kEqual | 0x1;
  // A scrolled position and the left scroll bit are set on purpose: this mode shows every tab, so
  // the layout must reset both.
  in.firstVisible = 2;
  // The caption widths differ widely to show that they do not influence the cells.
  in.tabs = Texts({10, 80, 30, 20});
  StripGeometry g = LayoutStrip(in);
  EXPECT_EQ(g.firstVisible, 0);
  EXPECT_EQ(g.mode & 0x1, 0u);
  // 360 pixels over four tabs gives 90, so the last tab ends exactly at the limit of 365. The
  // 21-pixel reserve is not applied in this mode.
  const int cell = (365 - 5) / 4;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.tabs[i], (RECT{5 + cell * i, 2, 5 + cell * (i + 1), 22})) << i;
  EXPECT_TRUE(g.fits);
  EXPECT_TRUE(Empty(g.expander));
}

TEST(CoolTabLayout, MultiRowCellsSplitTheTabsIntoTwoRows) {
  StripInput in;
  in.client = RECT{0, 0, 407, 42};
  in.mode = kMulti;
  in.rows = 2;
  in.tabs = Texts({24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24});  // 11 tabs: 6 a row
  StripGeometry g = LayoutStrip(in);
  // The cell is 400 / 6 = 66 and a row is 20 high. A tab is narrower than its cell, 24 + 6 = 30,
  // so its left edge follows the cell while its width follows the caption.
  const int cell = (407 - 5 - 2) / 6, rowHeight = (42 - 2) / 2;
  EXPECT_EQ(g.drawn, 11);
  EXPECT_EQ(g.tabs[0], (RECT{5, 2, 5 + 30, 2 + rowHeight}));
  EXPECT_EQ(g.tabs[5].left, 5 + 5 * cell);
  EXPECT_EQ(g.tabs[6], (RECT{5, 2 + rowHeight, 35, 2 + 2 * rowHeight})) << "the second row starts at (11 + 1) / 2";
  EXPECT_TRUE(Empty(g.expander));
}

TEST(CoolTabLayout, TheFirstTabThatBringsOneIntoView) {
  EnsureInput base;
  base.client = RECT{0, 0, 300, 22};
  base.tabWidths = std::vector<int>(10, 40);  // 52 each
  // Space: from 12 + 16 = 28 to 300 - 4 - 1 = 295: 267 pixels, five tabs.
  struct Case {
    const char* what;
    // With 267 pixels, five tabs take 260 and a sixth would not fit, so index 9 gives 9 - 4 = 5. A
    // left caption of 40 takes 52, leaving 215 for four tabs, which gives 6.
    int index, first;
    std::vector<int> left;
    int expect;
  } cases[] = {
      {"already in view from the start", 3, 0, {}, 0},
      {"the sixth from the end walks back five", 9, 0, {}, 5},
      {"before the first visible: becomes the first", 2, 6, {}, 2},
      {"left items take their captions + 12", 9, 0, {40}, 6},
      {"out of range", 10, 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnsureInput in = base;
    in.index = c.index;
    in.firstVisible = c.first;
    in.leftWidths = c.left;
    EXPECT_EQ(FirstVisibleFor(in), c.expect);
  }
}

TEST(CoolTabLayout, IdealSizeAndRowsInMultiRowMode) {
  struct Case {
    const char* what;
    bool multi;
    int tabs;
    // Selects how many tabs one row may hold: the table puts the step to a second row after 9 tabs
    // when true and after 12 when false.
    bool less800;
    int rows, cy;
  } cases[] = {
      {"single row", false, 30, true, 0, 16},
      {"9 tabs under 800 pixels: one row, a quarter higher", true, 9, true, 1, 20},
      {"ten tabs under 800 pixels: two rows", true, 10, true, 2, 40},
      {"12 tabs on a wide screen: one row", true, 12, false, 1, 20},
      {"13 tabs on a wide screen: two rows", true, 13, false, 2, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A 6 by 12 character size gives 7 by 16 in single-row mode. Multi-row mode makes each row 16
    // + 16 / 4 = 20 high, so two rows need 40.
    IdealSize s = ComputeIdealSize(SIZE{6, 12}, c.multi, c.tabs, c.less800);
    EXPECT_EQ(s.rows, c.rows);
    EXPECT_EQ(s.size.cx, 7);
    EXPECT_EQ(s.size.cy, c.cy);
  }
}

}  // namespace
