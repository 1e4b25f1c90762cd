// The drawn list: the grid of items by rows or columns, the arrow keys over a partly
// filled last row, multi-select with Enter and Alt+C, the room left for scroll bars, the
// run-time class, and the paint of the cursor, the selection and the clipped cells.
#include <gtest/gtest.h>

#include <windows.h>

#include <evalcore/expression.h>

#include <string>
#include <vector>

#include "DrawList.h"
#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"
#include "../../graphics/drawing_test_support.h"

namespace {

// A view of a given client size that keeps the page size it is given.
class ListView : public CKqView {
 public:
  // Answers from a field and not from a window, so a test decides whether a grid fits or has to
  // scroll.
  void GetClientRect(RECT* r) override { *r = client; }
  void SetPageSize(CSize size, int mode) override {
    page = size;
    pageMode = mode;
  }
  void MakeRectVisible(CRect r) override { shown = r; }
  CRect client{0, 0, 1000, 1000};
  CSize page{0, 0};
  // Starts at 0, the value a test sees when the list has set no page.
  int pageMode = 0;
  CRect shown;
};

class DrawnList : public ::testing::Test {
 protected:
  // Init has to come before Font(), which reads its entry from the same public data.
  void SetUp() override { GetZetPublicData()->Init(); }
  static FontProperty* Font() { return GetZetPublicData()->GetFontEntry(2003); }
  // One static array serves all calls: a new call empties and refills it, so a reference from an
  // earlier call then shows the new items.
  static const CStringArray& Items(int n) {
    static CStringArray a;
    a.RemoveAll();
    for (int i = 0; i < n; ++i) {
      CString t;
      t.Format("项目%d", i);
      a.Add(t);
    }
    return a;
  }
  COLORREF text_ = RGB(0, 0, 0);
};

TEST_F(DrawnList, ItemsRunAlongRowsOrDownColumns) {
  struct Case {
    int items, cols, rows;
    DWORD options;
    int C, R;
    // The missing count is rounded up: 7 items in 3 columns need 3 rows, and in 2 rows need 4
    // columns. With 2 rows, item 4 is at column 4 % 4 = 0, row 4 / 4 = 1 along the rows, but at
    // column 4 / 2 = 2, row 4 % 2 = 0 down the columns.
    CPoint item4;
  } cases[] = {
      {7, 3, 0, 0, 3, 3, {1, 1}},
      {7, 3, 0, CDrawList::kColumnMajor, 3, 3, {1, 1}},
      {7, 0, 2, 0, 4, 2, {0, 1}},
      {7, 0, 2, CDrawList::kColumnMajor, 4, 2, {2, 0}},
      {10, 4, 0, CDrawList::kColumnMajor, 4, 3, {1, 1}},
  };
  ListView view;
  for (const Case& c : cases) {
    CDrawList list(CRect(0, 0, 300, 200), c.cols, c.rows, Font(), &text_, c.options);
    list.AddString(Items(c.items), &view);
    EXPECT_EQ(list.Columns(), c.C) << c.items << "/" << c.cols << "/" << c.rows;
    EXPECT_EQ(list.Rows(), c.R);
    EXPECT_EQ(list.IndexToPoint(4), c.item4) << c.options;
    EXPECT_EQ(list.PointToIndex(c.item4.x, c.item4.y), 4);
    EXPECT_NE(list.IndexToPoint(c.items), CPoint(-1, -1)) << "the cell after the last item";
    // The limit follows the item count and not the grid: index 8 would still fit the nine cells of
    // a 3 by 3 grid, yet with 7 items it has no cell.
    EXPECT_EQ(list.IndexToPoint(c.items + 1), CPoint(-1, -1));
    EXPECT_EQ(list.GetCurSel(), 0) << "the cursor starts on the first item";
  }
  CDrawList none(CRect(0, 0, 300, 200), 0, 0, Font(), &text_, 0);
  EXPECT_EQ(none.Columns(), 1) << "neither count: one column";
}

TEST_F(DrawnList, ArrowKeysKeepToTheItems) {
  ListView view;
  // 7 items in 3 columns: the last row holds item 6 only.
  struct Step {
    DWORD options;
    int from;
    UINT key;
    // A move wraps inside its own row or column and passes over empty cells. By rows, column 1
    // holds items 1 and 4, so Up from 1 lands on 4, and item 6 is alone in its row, so Left and
    // Right stay on it. By columns, the middle row holds 1 and 4, so Right from 4 returns to 1.
    int to;
  } steps[] = {
      {0, 6, VK_RIGHT, 6},  {0, 5, VK_RIGHT, 3}, {0, 6, VK_LEFT, 6},  {0, 1, VK_UP, 4},
      {0, 4, VK_DOWN, 1},   {0, 3, VK_DOWN, 6},  {0, 0, VK_LEFT, 2},  {0, 2, VK_RIGHT, 0},
      {CDrawList::kColumnMajor, 4, VK_RIGHT, 1}, {CDrawList::kColumnMajor, 6, VK_DOWN, 6},
      {CDrawList::kColumnMajor, 2, VK_RIGHT, 5}, {CDrawList::kColumnMajor, 3, VK_UP, 5},
  };
  for (const Step& s : steps) {
    CDrawList list(CRect(0, 0, 300, 200), 3, 0, Font(), &text_, s.options);
    list.AddString(Items(7), &view);
    list.SetCurSel(s.from, &view);
    // The key counts as handled even where the cursor ends on the item it started from.
    EXPECT_EQ(list.OnChar(s.key, 1, 0, &view), 1);
    EXPECT_EQ(list.GetCurSel(), s.to) << "from " << s.from << " key " << s.key << " options " << s.options;
  }
  CDrawList list(CRect(0, 0, 300, 200), 3, 0, Font(), &text_, 0);
  EXPECT_EQ(list.OnChar(VK_DOWN, 1, 0, &view), 0) << "no items";
  list.AddString(Items(7), &view);
  EXPECT_EQ(list.OnChar(VK_RETURN, 1, 0, &view), 0) << "Enter opens, it does not select";
  EXPECT_EQ(list.OnChar('x', 1, 0, &view), 0);
}

TEST_F(DrawnList, MultiSelectTogglesAndAltCClears) {
  ListView view;
  CDrawList list(CRect(0, 0, 300, 200), 3, 0, Font(), &text_, CDrawList::kMultiSelect);
  list.AddString(Items(7), &view);
  EXPECT_EQ(list.GetCurSel(), -1);
  CUIntArray pick;
  pick.Add(1);
  pick.Add(4);
  pick.Add(1);
  // Picks toggle in order: 1 on, 4 on, 1 off. The result 3 matches the number of picks, not the
  // single item left selected.
  EXPECT_EQ(list.SetCurSel(pick, &view), 3);
  ASSERT_NE(list.GetMulitSel(), nullptr);
  ASSERT_EQ(list.GetMulitSel()->GetSize(), 1) << "item 1 picked twice is not selected";
  EXPECT_EQ(list.GetMulitSel()->GetAt(0), 4u);
  EXPECT_EQ(list.GetCursorCell(), CPoint(1, 0)) << "the cursor follows the last pick";
  // The cursor is on item 1, which the third pick switched off, so Enter switches it on again
  // beside item 4.
  EXPECT_EQ(list.OnChar(VK_RETURN, 1, 0, &view), 1);
  EXPECT_EQ(list.GetMulitSel()->GetSize(), 2) << "Enter selects the cursor item";
  EXPECT_EQ(list.SetCurSel(9, &view), -1);

  BYTE keys[256] = {};
  EXPECT_EQ(list.OnChar('C', 1, 0, &view), 0) << "C without Alt";
  // The high bit of a key's state byte means the key is down.
  keys[VK_MENU] = 0x80;
  ::SetKeyboardState(keys);
  EXPECT_EQ(list.OnChar('c', 1, 0, &view), 1);
  EXPECT_EQ(list.GetMulitSel()->GetSize(), 0);
  // Alt is still down here, so the refusal below comes from the missing kMultiSelect option and
  // not from the key state.
  CDrawList single(CRect(0, 0, 300, 200), 3, 0, Font(), &text_, 0);
  single.AddString(Items(3), &view);
  EXPECT_EQ(single.OnChar('C', 1, 0, &view), 0) << "Alt+C outside multi-select";
  EXPECT_EQ(single.GetMulitSel(), nullptr);
  // The keyboard state outlives this test, so Alt is released again for whatever runs next on the
  // thread.
  keys[VK_MENU] = 0;
  ::SetKeyboardState(keys);
}

TEST_F(DrawnList, AGridWiderThanTheViewLeavesRoomForTheScrollBar) {
  ListView view;
  view.client = CRect(0, 0, 100, 1000);
  CDrawList list(CRect(0, 0, 400, 200), 4, 2, Font(), &text_, 0);
  list.AddString(Items(8), &view);
  EXPECT_EQ(view.pageMode, 2);
  EXPECT_EQ(view.page.cx, 400);
  // The bar's height comes off before the division. With a bar of 17 pixels, (200 - 17) / 2 gives
  // rows of 91, and the page is 2 * 91 = 182 high, not 183, because the division drops the
  // remainder.
  EXPECT_EQ(list.GetRowHeight(), (200 - ::GetSystemMetrics(SM_CYHSCROLL)) / 2);
  EXPECT_EQ(view.page.cy, 2 * list.GetRowHeight());

  ListView roomy;
  CDrawList fits(CRect(0, 0, 400, 200), 4, 2, Font(), &text_, CDrawList::kFitWidest | CDrawList::kTextRowHeight);
  fits.AddString(Items(8), &roomy);
  EXPECT_EQ(roomy.pageMode, 0) << "a grid inside the client sets no page";
  // An even split would give columns of 400 / 4 = 100 and rows of 200 / 2 = 100, so smaller values
  // show that the text sets the size.
  EXPECT_LT(fits.GetColWidth(), 100) << "the widest text";
  EXPECT_LT(fits.GetRowHeight(), 100) << "the text height and a margin";
}

TEST_F(DrawnList, MadeByItsRunTimeClass) {
  CRuntimeClass* rc = RUNTIME_CLASS(CDrawList);
  ASSERT_TRUE(rc->IsDerivedFrom(RUNTIME_CLASS(CKqDrawObj)));
  // The object comes from the class record alone, without the constructor arguments the other
  // tests pass, and still has to start with its cursor on the first cell.
  CObject* made = rc->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDrawList)));
  EXPECT_EQ(static_cast<CDrawList*>(made)->GetCursorCell(), CPoint(0, 0));
  delete made;
}

TEST_F(DrawnList, TheCursorTheSelectionAndOnlyTheCellsInTheClip) {
  ListView view;
  const int icon = ::GetSystemMetrics(SM_CXICON);
  // The list begins one icon width in from the raster's edge, which leaves space for an icon drawn
  // to the left of the first column.
  CDrawList marked(CRect(icon, 0, icon + 300, 100), 2, 2, Font(), &text_, CDrawList::kCursorIcon);
  ASSERT_NE(marked.GetIcon(), nullptr) << "icon 28603 on the resource chain";
  marked.AddString(Items(4), &view);
  marked.SetCurSel(3, &view);
  charttest::Raster r(icon + 320, 120);
  CRect all(0, 0, icon + 320, 120);
  marked.Draw(r.dc(), all);
  CRect cell;
  marked.GetRect(3, cell);
  // The icon sits left of the text of the current item.
  int yellow = 0;
  for (int y = cell.top; y < cell.top + icon; ++y)
    for (int x = cell.left; x < cell.left + icon; ++x) yellow += r.Pixel(x, y) == RGB(255, 210, 40);
  EXPECT_GT(yellow, 40);

  CDrawList plain(CRect(0, 0, 300, 400), 1, 20, Font(), &text_, CDrawList::kMultiSelect);
  plain.AddString(Items(20), &view);
  // In multi-select mode one call both selects item 2 and puts the cursor on it, so a single cell
  // has to show the selection background and the red frame.
  plain.SetCurSel(2, &view);
  charttest::Raster p(300, 420);
  // The clip ends 10 pixels into the sixth row: item 2 lies wholly inside, and many of the 20 rows
  // lie below it, where any ink would show.
  CRect clip(0, 0, 300, 10 + 5 * plain.GetRowHeight());
  plain.Draw(p.dc(), clip);
  CRect sel;
  plain.GetRect(2, sel);
  int back = 0, red = 0;
  for (int y = sel.top; y < sel.bottom; ++y)
    for (int x = sel.left; x < sel.right; ++x) {
      back += p.Pixel(x, y) == CDrawList::s_clSelBack;
      red += p.Pixel(x, y) == RGB(255, 0, 0);
    }
  EXPECT_GT(back, 20) << "the selected item on the selection background";
  EXPECT_GT(red, 10) << "the red frame of the cursor without an icon";
  EXPECT_EQ(p.Ink().bottom <= clip.bottom + 1, true) << "cells outside the clip are not drawn";
}

}  // namespace
