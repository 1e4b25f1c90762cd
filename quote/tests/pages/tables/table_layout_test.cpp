// The table window's layout as arithmetic: where the grid, the scroll bars, the handle and
// the tab bar go, and how far the handle may be dragged.
#include <gtest/gtest.h>

#include "pages/tables/TableLayout.h"

namespace {

using kr::quote::tables::DraggedScrollWidth;
using kr::quote::tables::LayOutTable;
using kr::quote::tables::TableLayoutInput;

// Checks the layout calculation without creating a window. Input describes a client area of 800 by
// 400 with a horizontal scroll bar of 240 and a tab bar height of 22; the tests vary single fields
// and compare what LayOutTable returns. DraggedScrollWidth is tested apart, on plain numbers.
TableLayoutInput Input(int items, bool dragging = false) {
  TableLayoutInput in;
  in.client = CRect(0, 0, 800, 400);
  in.nHScrollWidth = 240;
  in.nBarItems = items;
  in.nBarHeight = 22;
  in.bHasGrid = true;
  in.bDragging = dragging;
  return in;
}

TEST(TableLayout, TheBottomRowHoldsTheBarTheHandleAndTheScrollBar) {
  const auto out = LayOutTable(Input(3));
  EXPECT_EQ(out.nBarHeight, 22);
  // The vertical scroll bar takes 16 of the 800 units across and the tab bar 22 of the 400 down.
  // The handle is 5 wide and ends where the horizontal scroll bar begins, at 800 - 240 = 560.
  EXPECT_EQ(out.grid, CRect(0, 0, 784, 378));
  EXPECT_EQ(out.vscroll, CRect(784, 0, 800, 378));
  EXPECT_EQ(out.hscroll, CRect(560, 378, 800, 400));
  EXPECT_EQ(out.handle, CRect(555, 377, 560, 400));
  EXPECT_EQ(out.bar, CRect(0, 378, 555, 400));
}

TEST(TableLayout, TheBarCountsWithOneItemWhileDraggingOnlyWithTwo) {
  struct Case {
    int items;
    bool dragging;
    // The handle starts one unit above the bar row, or two while dragging: 400 - 22 - 1 = 377 and
    // 400 - 22 - 2 = 376.
    int barHeight, handleTop;
  } cases[] = {{0, false, 0, 399}, {1, false, 22, 377}, {1, true, 0, 398}, {2, true, 22, 376}};
  for (const Case& c : cases) {
    const auto out = LayOutTable(Input(c.items, c.dragging));
    EXPECT_EQ(out.nBarHeight, c.barHeight) << c.items << c.dragging;
    EXPECT_EQ(out.handle.top, c.handleTop) << c.items << c.dragging;
    EXPECT_EQ(out.grid.bottom, 400 - c.barHeight);
  }
}

TEST(TableLayout, AScrollBarWiderThanHalfTheWindowFallsBackAndNeverPassesIt) {
  auto in = Input(2);
  in.nHScrollWidth = 401;
  // The limit of 800 / 2 = 400 is inclusive: one unit more falls back to 60, while 400 itself
  // stays.
  EXPECT_EQ(LayOutTable(in).nHScrollWidth, 60);
  in.nHScrollWidth = 400;
  EXPECT_EQ(LayOutTable(in).nHScrollWidth, 400);
  // A drag keeps what it set.
  in.bDragging = true;
  in.nHScrollWidth = 700;
  EXPECT_EQ(LayOutTable(in).nHScrollWidth, 700);
  in.nHScrollWidth = 900;
  EXPECT_EQ(LayOutTable(in).nHScrollWidth, 800);
}

TEST(TableLayout, WithoutAGridOrScrollBarsTheBarTakesWhatIsLeft) {
  auto in = Input(2);
  in.bHasGrid = false;
  auto out = LayOutTable(in);
  EXPECT_TRUE(out.handle.IsRectEmpty());
  EXPECT_TRUE(out.grid.IsRectEmpty());
  EXPECT_EQ(out.bar, CRect(0, 378, 800, 400));
  in.bHasGrid = true;
  in.bHScrollVisible = false;
  in.bVScrollVisible = false;
  out = LayOutTable(in);
  EXPECT_TRUE(out.handle.IsRectEmpty());
  EXPECT_EQ(out.grid, CRect(0, 0, 800, 378));
  EXPECT_EQ(out.bar, CRect(0, 378, 800, 400));
}

TEST(TableLayout, TheHandleStopsAtTheClientLess50AndAtTwiceTheBarHeight) {
  struct Case {
    // The handle lies at the scroll bar's left edge, so a move to the left widens it: 240 + 10 =
    // 250. Results are held between 2 * 22 = 44 and 800 - 50 = 750.
    int width, leftward, expected;
  } cases[] = {{240, 10, 250}, {240, -10, 230}, {240, 5000, 750}, {240, -5000, 44}, {44, -1, 44}, {750, 1, 750}};
  for (const Case& c : cases)
    EXPECT_EQ(DraggedScrollWidth(c.width, c.leftward, 22, 800), c.expected) << c.width << " " << c.leftward;
}

}  // namespace
