// The grid's mouse as gestures kept as data: heading clicks that sort, reverse, or are
// refused, each keeping the focused stock on its new row; divider drags that size a column
// or every data row (20 at least, remembered in the profile) under capture; a right click
// on a heading that leaves the focus; the auto-scroll timer on the manual clock; and a drag
// in progress as the user sees it.
#include <functional>
#include <string>
#include <vector>

#include "PublicData.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "pages/ViewCutPage.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/ui_testinput.h"
#include "tables_test_support.h"

using tablestest::ColumnGrid;
using tablestest::CommandFrame;
using tablestest::GridTest;
namespace ti = kr::ui::testinput;

namespace {

class MouseGrid : public ColumnGrid {
 public:
  using ColumnGrid::ColumnGrid;
  jwTableColume* GetColumnObject(int col) override {
    return reinterpret_cast<jwTableColume*>(GetItemData(0, col));
  }
  StockUserInfo* GetCurrentStock() override { return stock; }
  BOOL GetPageView() override { return m_pPageView != nullptr; }
  BOOL MoveRow(int from, int to, int) override {
    moves.push_back({from, to});
    return TRUE;
  }
  void OnEditCell(int nRow, int nCol, UINT nChar) override { edits.push_back({nRow, nCol, nChar}); }
  void SetRowsPerWheelNotch(int n) { m_nRowsPerWheelNotch = n; }
  struct Edit {
    int row, col;
    UINT ch;
    bool operator==(const Edit&) const = default;
  };
  StockUserInfo* stock = nullptr;
  std::vector<std::pair<int, int>> moves;
  std::vector<Edit> edits;
};

// The page a stock's name is dropped on: what WM_USER + 101 brought.
class DropPage : public CViewCutPage {
 public:
  struct Drop {
    int kind;
    CKqGridCtrl* grid;
    StockUserInfo* stock;
  };
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_USER + 101) {
      drops.push_back(*reinterpret_cast<Drop*>(lParam));
      from = (HWND)wParam;
      return 0;
    }
    return CViewCutPage::WindowProc(msg, wParam, lParam);
  }
  std::vector<Drop> drops;
  HWND from = nullptr;
};

class GridMouse : public GridTest {
 protected:
  // Data rows name / value / pinned, the value column sorting numerically.
  void Make(int dataRows, int cols = 3) {
    grid = std::make_unique<MouseGrid>(dataRows + 1, cols, 1, 1);
    ASSERT_NE(CreateIn(*grid), 0);
    grid->SetColumn(0, 10047);
    grid->SetColumn(1, 10049);
    grid->SetColumn(2, 10073);  // never sorts
    for (int c = 3; c < cols; ++c) grid->SetColumn(c, (WORD)(10050 + c));
    *grid->GetColumnObject(1)->m_pMask = GVIF_DEFAULT_MASK | 0x20000;
    *grid->GetColumnObject(0)->m_pMask = GVIF_DEFAULT_MASK;
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (grid) grid->DestroyWindow();
    grid.reset();
    GridTest::TearDown();
  }
  POINT At(int row, int col, int dx = 0, int dy = 0, bool fromRightBottom = false) {
    CRect rc;
    EXPECT_TRUE(grid->GetCellRect(row, col, &rc)) << row << "," << col;
    POINT p = fromRightBottom ? POINT{rc.right + dx, rc.bottom + dy}
                              : POINT{(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2 + dy};
    return ti::ClientPoint(grid->GetSafeHwnd(), p.x, p.y);
  }
  std::string Values(int col) {
    std::string s;
    for (int r = 1; r < grid->GetRowCount(); ++r) s += (LPCTSTR)grid->GetItemText(r, col);
    return s;
  }
  std::unique_ptr<MouseGrid> grid;
  CKqControlApp app;  // the profile the row height goes to
};

}  // namespace

TEST_F(GridMouse, HeadingClicksSortAndKeepTheFocusedStock) {
  Make(5);
  const char* names[] = {"c", "a", "b", "e", "d"};
  const char* values[] = {"3", "1", "2", "5", "4"};
  for (int i = 0; i < 5; ++i) {
    grid->SetItemText(i + 1, 0, names[i]);
    grid->SetItemText(i + 1, 1, values[i]);
  }
  ti::Click(At(3, 1));  // the stock "b"
  kr::test::PumpPending();
  ASSERT_EQ(grid->GetFocusCell().row, 3);

  struct Gesture {
    int col;  // the heading clicked
    const char* names;
    int sortColumn;
    BOOL ascending;
  } gestures[] = {
      {1, "abcde", 1, TRUE},   // first click: ascending numbers
      {1, "edcba", 1, FALSE},  // second: reversed
      {2, "edcba", 1, FALSE},  // a column that never sorts
      {0, "edcba", 0, TRUE},   // the fixed name column sorts by name, texts high to low
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.col);
    Advance(1000);  // no double click
    ti::Click(At(0, g.col));
    kr::test::PumpPending();
    EXPECT_EQ(Values(0), g.names);
    EXPECT_EQ(grid->GetSortColumn(), g.sortColumn);
    EXPECT_EQ(grid->GetSortAscending(), g.ascending);
    const CCellID focus = grid->GetFocusCell();
    ASSERT_GE(focus.row, 1);
    EXPECT_EQ(std::string(grid->GetItemText(focus.row, 0)), "b");  // the focused stock moved with its row
    EXPECT_EQ(::GetCapture(), nullptr);
  }

  // A right click on a heading leaves focus and order; one on a row moves the focus there.
  const CCellID before = grid->GetFocusCell();
  Advance(1000);
  ti::Click(At(0, 1), ti::Button::Right);
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetFocusCell(), before);
  EXPECT_EQ(Values(0), "edcba");
  ti::Click(At(5, 1), ti::Button::Right);
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetFocusCell().row, 5);
}

TEST_F(GridMouse, DividerDragsSizeUnderCaptureAndRememberTheRowHeight) {
  Make(4);
  grid->SetGridFlags(grid->GetGridFlags() | GVF_ROWRESIZE, FALSE);
  grid->SetRowHeights(30, 1, 4);
  const int width = grid->GetColumnWidth(1);

  // The column divider: pressed 2 pixels left of column 1's right edge, dragged 15 right.
  const POINT colEdge = At(0, 1, -2, -5, true);
  ti::MoveTo(colEdge);
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetMouseMode(), 8);
  ti::ButtonDown(colEdge);
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetMouseMode(), 9);
  EXPECT_EQ(::GetCapture(), grid->GetSafeHwnd());
  ti::MoveTo({colEdge.x + 15, colEdge.y});
  ti::ButtonUp({colEdge.x + 15, colEdge.y});
  kr::test::PumpPending();
  CRect rcCol;
  grid->GetCellRect(0, 1, &rcCol);
  POINT released = {colEdge.x + 15, colEdge.y};
  ::ScreenToClient(grid->GetSafeHwnd(), &released);
  const int sized = released.x - rcCol.left;
  EXPECT_EQ(grid->GetColumnWidth(1), sized);
  EXPECT_GT(sized, width);
  EXPECT_EQ(grid->GetMouseMode(), 0);
  EXPECT_EQ(::GetCapture(), nullptr);

  // Released where it was pressed: nothing changes.
  Advance(1000);
  ti::MoveTo(colEdge);
  kr::test::PumpPending();
  const POINT again = At(0, 1, -2, -5, true);
  ti::MoveTo(again);
  ti::ButtonDown(again);
  ti::ButtonUp(again);
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetColumnWidth(1), sized);

  // A data row's divider dragged to 5 pixels: every data row gets 20, and so does the profile.
  Advance(1000);
  CRect rc;
  grid->GetCellRect(2, 0, &rc);
  const POINT bottom = ti::ClientPoint(grid->GetSafeHwnd(), (rc.left + rc.right) / 2, rc.bottom - 1);
  ti::MoveTo(bottom);
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetMouseMode(), 6);
  ti::ButtonDown(bottom);
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetMouseMode(), 7);
  EXPECT_EQ(::GetCapture(), grid->GetSafeHwnd());
  const POINT up = ti::ClientPoint(grid->GetSafeHwnd(), (rc.left + rc.right) / 2, rc.top + 5);
  ti::MoveTo(up);
  ti::ButtonUp(up);
  kr::test::PumpPending();
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid->GetRowHeight(r), 20) << r;
  EXPECT_EQ(GetZetPublicData()->GetProfileIntA(30542, 30550, -1), 20);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(GridMouse, HoldingBelowTheGridMovesTheFocusEveryTick) {
  Make(40);
  for (int r = 1; r <= 40; ++r) grid->SetItemText(r, 1, std::to_string(r).c_str());
  const CCellRange visible = grid->GetVisibleNonFixedCellRange();
  ASSERT_GT(visible.maxRow, 2);
  const int last = visible.maxRow;
  ti::Click(At(last, 1));
  kr::test::PumpPending();
  ASSERT_EQ(grid->GetFocusCell().row, last);
  Advance(1000);  // a press of its own, not the second of a double click
  ti::ButtonDown(At(last, 1));  // on the focus row at the visible edge: capture and the timer
  kr::test::PumpPending();
  EXPECT_EQ(::GetCapture(), grid->GetSafeHwnd());
  CRect rc;
  grid->GetClientRect(&rc);
  ti::MoveTo(ti::ClientPoint(grid->GetSafeHwnd(), 40, rc.bottom + 30));
  kr::test::PumpPending();
  Advance(25);
  const int first = grid->GetFocusCell().row;
  EXPECT_GT(first, last);
  Advance(25);
  EXPECT_GT(grid->GetFocusCell().row, first);
  ti::ButtonUp(ti::ClientPoint(grid->GetSafeHwnd(), 40, rc.bottom + 30));
  kr::test::PumpPending();
  const int stopped = grid->GetFocusCell().row;
  Advance(100);
  EXPECT_EQ(grid->GetFocusCell().row, stopped);  // the timer went with the button
}

namespace {
std::string Ids(CKqGridCtrl& grid) {
  std::string s;
  for (int c = 0; c < grid.GetColumnCount(); ++c)
    s += std::string(c ? " " : "") + std::to_string(grid.GetColumnObject(c)->GetColumnID());
  return s;
}
}  // namespace

TEST_F(GridMouse, HeadingDragsMoveColumnsAndTheSortFollows) {
  struct Case {
    const char* what;
    int col;         // the heading dragged
    int targetCol;   // dropped at the left edge of this column (+ dx)
    int dx;
    int sortBefore;
    const char* ids;
    int sortAfter;
    bool escape = false;  // ended by Escape before the release
  } cases[] = {
      {"onto its own zone", 2, 2, 3, -1, "10047 10049 10073 10053 10054 10055", -1},
      {"onto the zone right of it", 2, 3, 0, -1, "10047 10049 10073 10053 10054 10055", -1},
      {"left past a column", 3, 1, 2, -1, "10047 10053 10049 10073 10054 10055", -1},
      {"the sort column moved", 3, 1, 2, 3, "10047 10053 10049 10073 10054 10055", 1},
      {"a column across the sort column", 1, 3, 0, 2, "10047 10073 10049 10053 10054 10055", 1},
      {"escape drops it on the marked zone", 3, 1, 2, -1, "10047 10053 10049 10073 10054 10055", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(3, 6);
    for (int col = 1; col < 6; ++col) grid->SetColumnWidth(col, 60);
    grid->m_nSortColumn = c.sortBefore;
    CRect from, to;
    ASSERT_TRUE(grid->GetCellRect(0, c.col, &from));
    ASSERT_TRUE(grid->GetCellRect(0, c.targetCol, &to));
    const int y = (from.top + from.bottom) / 2;
    HWND h = grid->GetSafeHwnd();
    Advance(1000);
    ti::MoveTo(ti::ClientPoint(h, from.CenterPoint().x, y));
    ti::ButtonDown(ti::ClientPoint(h, from.CenterPoint().x, y));
    ti::MoveTo(ti::ClientPoint(h, from.CenterPoint().x - 1, y));
    ti::MoveTo(ti::ClientPoint(h, to.left + c.dx, y));
    if (c.escape) ti::PressKey(VK_ESCAPE);
    ti::ButtonUp(ti::ClientPoint(h, to.left + c.dx, y));
    kr::test::PumpPending();
    EXPECT_EQ(Ids(*grid), c.ids);
    EXPECT_EQ(grid->GetSortColumn(), c.sortAfter);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(grid->GetMouseMode(), 0);
    grid->DestroyWindow();
    grid.reset();
  }
}

TEST_F(GridMouse, AStocksNameDraggedOutDropsOnThePageUnlessRefused) {
  auto* view = new DropPage;  // a view deletes itself with its window
  DropPage& page = *view;
  ASSERT_TRUE(page.Create(nullptr, "page", WS_CHILD | WS_VISIBLE, CRect(0, 310, 600, 400), CWnd::FromHandle(parent_),
                          77));
  StockUserInfo stock;
  struct Case {
    const char* what;
    int setup;  // 0 none, 1 sorted by another column than the local sort, 2 on page 2, 3 not the name column
    bool dropped;
  } cases[] = {
      {"dragged out of the grid", 0, true},
      {"a sort the local sort does not know", 1, false},
      {"the second page", 2, false},
      {"from a column other than the name", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page.drops.clear();
    Make(4);
    grid->stock = &stock;
    grid->SetPageViewPtr(&page);
    if (c.setup == 1) grid->m_nSortColumn = 1;
    if (c.setup == 2) {
      grid->m_nPagingMode = 1;
      grid->m_nCurPage = 1;
    }
    if (c.setup == 3) grid->SetColumn(0, 10058);
    CRect rc;
    ASSERT_TRUE(grid->GetCellRect(2, 0, &rc));
    HWND h = grid->GetSafeHwnd();
    Advance(1000);
    ti::MoveTo(ti::ClientPoint(h, rc.CenterPoint().x, rc.CenterPoint().y));
    ti::ButtonDown(ti::ClientPoint(h, rc.CenterPoint().x, rc.CenterPoint().y));
    // A drag runs its own loop on what is queued; a refused one is a plain press whose
    // capture takes the rest.
    if (!c.dropped) kr::test::PumpPending();
    ti::MoveTo(ti::ClientPoint(h, rc.CenterPoint().x, rc.CenterPoint().y + 5));
    ti::MoveTo(ti::ClientPoint(h, 100, 350));  // over the page, below the grid
    ti::ButtonUp(ti::ClientPoint(h, 100, 350));
    kr::test::PumpPending();
    if (c.dropped) {
      ASSERT_EQ(page.drops.size(), 1u);
      EXPECT_EQ(page.drops[0].kind, 1);
      EXPECT_EQ(page.drops[0].grid, grid.get());
      EXPECT_EQ(page.drops[0].stock, &stock);
      EXPECT_EQ(page.from, h);
    } else {
      EXPECT_TRUE(page.drops.empty());
    }
    EXPECT_TRUE(grid->moves.empty());
    EXPECT_EQ(::GetCapture(), nullptr);
    grid->DestroyWindow();
    grid.reset();
  }

  // Dropped on another row: the table's MoveRow gets both rows.
  Make(4);
  grid->stock = &stock;
  CRect rc, target;
  grid->GetCellRect(2, 0, &rc);
  grid->GetCellRect(4, 1, &target);
  HWND h = grid->GetSafeHwnd();
  Advance(1000);
  ti::MoveTo(ti::ClientPoint(h, rc.CenterPoint().x, rc.CenterPoint().y));
  ti::ButtonDown(ti::ClientPoint(h, rc.CenterPoint().x, rc.CenterPoint().y));
  ti::MoveTo(ti::ClientPoint(h, target.CenterPoint().x, target.CenterPoint().y));
  ti::ButtonUp(ti::ClientPoint(h, target.CenterPoint().x, target.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_EQ(grid->moves, (std::vector<std::pair<int, int>>{{2, 4}}));
  page.DestroyWindow();
}

TEST_F(GridMouse, AClickInHelpModeAsksForHelpAndActsOnNothing) {
  Make(4);
  ti::Click(At(2, 1));
  kr::test::PumpPending();
  ASSERT_EQ(grid->GetFocusCell().row, 2);
  CPublicData* data = GetZetPublicData();
  data->AddStyle(0x10000000);
  Advance(1000);
  ti::Click(At(4, 1));
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetFocusCell().row, 2);    // the click moved nothing
  EXPECT_FALSE(data->IsStyle(0x10000000));  // and ended the mode
  CPublicData::CloseTip();
  Advance(1000);
  ti::Click(At(4, 1));
  kr::test::PumpPending();
  EXPECT_EQ(grid->GetFocusCell().row, 4);
}

TEST_F(GridMouse, OnlyTheDrawnTextOfAValueCountsAsText) {
  Make(3);
  grid->SetColumnWidth(1, 120);
  grid->SetColumnWidth(2, 120);
  grid->SetItemText(1, 1, "12.50");  // 10049
  grid->SetItemFormat(1, 1, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  grid->SetItemText(2, 1, " ");
  grid->SetItemText(1, 2, "12.50");  // 10073 is not one of the text columns
  CRect rc;
  ASSERT_TRUE(grid->GetCellRect(1, 1, &rc));
  CCellID cell;
  struct Probe {
    CPoint at;
    BOOL onText;
  } probes[] = {
      {CPoint(rc.right - 4, rc.CenterPoint().y), TRUE},
      {CPoint(rc.left + 2, rc.CenterPoint().y), FALSE},
  };
  for (const Probe& p : probes) EXPECT_EQ(grid->IsPointOnCellText(p.at, &cell), p.onText) << p.at.x;
  EXPECT_EQ(cell, CCellID(1, 1));
  ASSERT_TRUE(grid->GetCellRect(2, 1, &rc));
  EXPECT_FALSE(grid->IsPointOnCellText(CPoint(rc.right - 4, rc.CenterPoint().y), nullptr));  // blank value
  ASSERT_TRUE(grid->GetCellRect(1, 2, &rc));
  EXPECT_FALSE(grid->IsPointOnCellText(CPoint(rc.right - 4, rc.CenterPoint().y), nullptr));
}

TEST_F(GridMouse, TheWheelMovesTheFocusRowLikeTheArrowKeys) {
  Make(40);
  grid->SetFocus();
  grid->SetFocusCell(5, 1);
  struct Notch {
    int perNotch;  // rows a notch moves
    int delta;
    int row;  // the focus row after it
    bool scrolled;  // the view moved a page instead (a rows-per-notch of -1)
  } notches[] = {
      {1, -120, 6, false},  {1, -360, 9, false}, {1, 240, 7, false},
      {1, 60, 7, false},    // less than a notch: nothing
      {3, -120, 10, false}, {3, -240, 16, false}, {1, 120 * 20, 1, false},  // stops at the first data row
      {-1, -120, 1, true},  // a page down of the grid's own bar: the focus stays
  };
  for (const Notch& n : notches) {
    SCOPED_TRACE(testing::Message() << n.perNotch << " per notch, delta " << n.delta);
    grid->SetRowsPerWheelNotch(n.perNotch);
    const int posBefore = ::GetScrollPos(grid->GetSafeHwnd(), SB_VERT);
    ti::Wheel(At(3, 1), n.delta);
    kr::test::PumpPending();
    EXPECT_EQ(grid->GetFocusCell().row, n.row);
    if (n.scrolled)
      EXPECT_GT(::GetScrollPos(grid->GetSafeHwnd(), SB_VERT), posBefore);
    else
      EXPECT_TRUE(grid->GetItemState(n.row, 1) & GVIS_ROWFOCUS);
  }
}

TEST_F(GridMouse, DoubleClicksEditCellsOrFitADivider) {
  Make(4);
  grid->SetItemText(2, 1, "12345678901234567890");
  grid->SetItemText(3, 0, "name");
  // The hand's steps at one point: 'm' a move, 'c' a click; two clicks in a row are a
  // double click (the clock does not move between them).
  struct Gesture {
    const char* what;
    bool listMode;
    int row, col;  // the cell (its centre), or the divider at its right edge
    bool divider;
    const char* steps;
    std::vector<MouseGrid::Edit> edits;
  } gestures[] = {
      {"a body cell edits the focus cell", false, 2, 1, false, "mcc", {{2, 1, VK_LBUTTON}}},
      {"a row's name outside list mode", false, 3, 0, false, "mcc", {}},
      {"a row's name in list mode edits that cell", true, 3, 0, false, "mcc", {{3, 0, VK_LBUTTON}}},
      {"a heading edits nothing", false, 0, 1, false, "mcc", {}},
      {"a divider clicked twice without a move between", false, 0, 1, true, "mcc", {}},
      {"a heading divider fits the column", false, 0, 1, true, "mcmc", {}},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.what);
    grid->m_dwGridFlags = g.listMode ? grid->m_dwGridFlags | GVF_LISTMODE : grid->m_dwGridFlags & ~GVF_LISTMODE;
    grid->SetColumnWidth(1, 60);
    grid->SetFocusCell(1, 1);
    grid->edits.clear();
    Advance(1000);
    const POINT p = g.divider ? At(g.row, g.col, -1, -3, true) : At(g.row, g.col);
    for (const char* step = g.steps; *step; ++step) {
      if (*step == 'm') ti::MoveTo(p);
      if (*step == 'c') ti::Click(p);
      kr::test::PumpPending();
    }
    EXPECT_EQ(grid->edits.size(), g.edits.size());
    EXPECT_TRUE(grid->edits == g.edits);
    const bool fitted = g.divider && std::string(g.steps) == "mcmc";
    if (fitted) {
      CDC* dc = grid->GetDC();
      CFont* old = dc->SelectObject(grid->GetCellFont(2, 1));
      const int text = dc->GetTextExtent("12345678901234567890").cx;
      dc->SelectObject(old);
      grid->ReleaseDC(dc);
      EXPECT_GE(grid->GetColumnWidth(1), text);  // as wide as its widest text
      EXPECT_LT(grid->GetColumnWidth(1), text + 20);
    } else {
      EXPECT_EQ(grid->GetColumnWidth(1), 60);
    }
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

TEST_F(GridMouse, TheChartColumnsTwoButtonsPostTheirCommandsToTheActivePage) {
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  app.m_pMainWnd = main;
  auto* frame = new CommandFrame;  // the page frame created last answers as the active one
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  Make(6);
  grid->SetColumn(2, 10076);
  grid->SetColumnWidth(2, 60);
  for (int r = 1; r <= 6; ++r) grid->SetItemText(r, 2, " ");
  // Each press on a row other than the focus row: a press on the focus cell only
  // highlights it again.
  struct Press {
    int row, col;
    int dx;  // from the cell's left edge
    std::vector<UINT> commands;
  } presses[] = {
      {1, 2, 1, {30005}},  // the technical analysis chart
      {2, 2, 15, {30005}},
      {3, 2, 16, {30006}},  // the intraday chart
      {4, 2, 31, {30006}},
      {5, 2, 32, {}},      // past the buttons
      {6, 1, 4, {}},       // another column's cell
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(testing::Message() << "row " << p.row << " dx " << p.dx);
    CRect rc;
    ASSERT_TRUE(grid->GetCellRect(p.row, p.col, &rc));
    frame->commands.clear();
    Advance(1000);
    ti::Click(ti::ClientPoint(grid->GetSafeHwnd(), rc.left + p.dx, rc.CenterPoint().y));
    kr::test::PumpPending();
    EXPECT_EQ(frame->commands, p.commands);
    EXPECT_EQ(grid->GetFocusCell().row, p.row);
  }
  // As a table shows them, in a fixed column: both buttons on every row, none on the heading.
  GetZetPublicData()->Init();
  grid->SetFixedColumnCount(3);
  const int widths[] = {64, 64, 40};
  for (int c = 0; c < 3; ++c) grid->SetColumnWidth(c, widths[c]);
  *grid->GetColumnObject(1)->m_pMask |= 0x400;  // a price: no sign
  for (int r = 1; r <= 6; ++r) {
    grid->SetItemText(r, 0, (std::string("股票") + std::to_string(r)).c_str());
    grid->SetItemText(r, 1, r % 2 ? "+10.25" : "-9.87");
    grid->SetItemFormat(r, 1, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/grid_chart_buttons.png").c_str()));
  frame->DestroyWindow();
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}

namespace {

// The mask and colour bits of a cursor, with its hot spot, to tell two handles of one picture.
std::vector<uint8_t> CursorPicture(HCURSOR h) {
  ICONINFO ii{};
  if (h == nullptr || !::GetIconInfo(h, &ii)) return {};
  std::vector<uint8_t> out = {(uint8_t)ii.xHotspot, (uint8_t)ii.yHotspot};
  for (HBITMAP b : {ii.hbmMask, ii.hbmColor}) {
    if (b == nullptr) continue;
    BITMAP bm{};
    ::GetObject(b, sizeof bm, &bm);
    std::vector<uint8_t> bits((size_t)bm.bmWidthBytes * bm.bmHeight);
    ::GetBitmapBits(b, (LONG)bits.size(), bits.data());
    out.insert(out.end(), bits.begin(), bits.end());
    ::DeleteObject(b);
  }
  return out;
}

// A window that acts when the drag loop hands it the message the test queued among the moves.
class DragProbe : public CWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_APP + 7 && onProbe) onProbe();
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  std::function<void()> onProbe;
};

// A top-level window's pixels onto a canvas whose origin is the screen point origin.
void Paste(std::vector<uint32_t>& canvas, int w, int h, HWND hwnd, POINT origin) {
  CRect wr;
  ::GetWindowRect(hwnd, &wr);
  kr::display::Surface s = kr::display::Current().GetSurface(hwnd);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const int cx = wr.left - origin.x + x, cy = wr.top - origin.y + y;
      if (cx >= 0 && cy >= 0 && cx < w && cy < h)
        canvas[(size_t)cy * w + cx] = reinterpret_cast<const uint32_t*>(s.bits + (size_t)y * s.stride)[x];
    }
}

}  // namespace

// The first grid loads the hand and the drag picture from the program's resources, once.
TEST_F(GridMouse, TheGridsDragPicturesComeFromTheProgramsResources) {
  Make(2);
  HINSTANCE inst = AfxGetInstanceHandle();
  HCURSOR fresh = ::LoadCursor(inst, MAKEINTRESOURCE(28541));
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(CKqGridCtrl::s_hDragCursor, nullptr);
  const std::vector<uint8_t> held = CursorPicture(CKqGridCtrl::s_hDragCursor);
  EXPECT_EQ(held, CursorPicture(fresh));
  // Some of its 32 x 32 pixels are ink (mask bit clear), most are clear.
  ASSERT_GE(held.size(), 2u + 128u);
  int ink = 0;
  for (size_t i = 2; i < 2 + 128; ++i) ink += 8 - __builtin_popcount(held[i]);
  EXPECT_GT(ink, 100);
  EXPECT_LT(ink, 600);
  ::DestroyIcon(fresh);
  HCURSOR before = CKqGridCtrl::s_hDragCursor;
  MouseGrid second(3, 3, 1, 1);
  EXPECT_EQ(CKqGridCtrl::s_hDragCursor, before);

  // The drag picture: a red cell on black, a white arrow through its middle row.
  ASSERT_NE(CKqGridCtrl::s_hDragBitmap, nullptr);
  BITMAP bm{};
  ::GetObject(CKqGridCtrl::s_hDragBitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 16);
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  HGDIOBJ old = ::SelectObject(mem.m_hDC, CKqGridCtrl::s_hDragBitmap);
  EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(mem.GetPixel(7, 4), RGB(192, 0, 0));
  for (int x = 3; x <= 12; ++x) EXPECT_EQ(mem.GetPixel(x, 7), RGB(255, 255, 255)) << x;
  ::SelectObject(mem.m_hDC, old);
}

// Half way through a heading drag: the lifted cell on red follows the cursor, the insertion
// mark stands at the target's left edge, and the capture shows both.
TEST_F(GridMouse, AHeadingDragInProgressShowsTheLiftedCellAndTheMark) {
  GetZetPublicData()->Init();
  Make(6, 5);
  for (int col = 0; col < 5; ++col) grid->SetColumnWidth(col, 70);
  const char* names[] = {"浦发银行", "万科Ａ", "平安银行", "招商银行", "中国石化", "贵州茅台"};
  for (int r = 1; r <= 6; ++r) {
    grid->SetItemText(r, 0, names[r - 1]);
    grid->SetItemText(r, 1, r % 2 ? "+1.25" : "-0.87");
    grid->SetItemFormat(r, 1, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  DragProbe probe;
  ASSERT_TRUE(probe.CreateEx(0, AfxRegisterWndClass(0), "probe", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));

  CRect from, to;
  ASSERT_TRUE(grid->GetCellRect(0, 3, &from));
  ASSERT_TRUE(grid->GetCellRect(0, 1, &to));
  HWND h = grid->GetSafeHwnd();
  const POINT press = ti::ClientPoint(h, from.CenterPoint().x, from.CenterPoint().y);
  const POINT over = ti::ClientPoint(h, to.left + 6, from.CenterPoint().y);
  bool probed = false;
  probe.onProbe = [&] {
    probed = true;
    HWND drag = ::FindWindowA(DRAGWND_CLASSNAME, nullptr);
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(::IsWindowVisible(drag));
    ::UpdateWindow(drag);
    CRect dr;
    ::GetWindowRect(drag, &dr);
    EXPECT_EQ(dr.Size(), from.Size());
    EXPECT_EQ(dr.CenterPoint(), CPoint(over));
    // The lifted cell is painted on red.
    kr::display::Surface ds = kr::display::Current().GetSurface(drag);
    ASSERT_GT(ds.width, 4);
    const uint32_t corner = reinterpret_cast<const uint32_t*>(ds.bits + (size_t)2 * ds.stride)[2] & 0xFFFFFF;
    EXPECT_GT((corner >> 16) & 0xFF, 150u) << std::hex << corner;
    EXPECT_LT(corner & 0xFF, 60u) << std::hex << corner;

    CRect pr;
    ::GetWindowRect(parent_, &pr);
    const int w = pr.Width(), ht = pr.Height();
    std::vector<uint32_t> canvas((size_t)w * ht, 0x3A6EA5);
    Paste(canvas, w, ht, parent_, pr.TopLeft());
    Paste(canvas, w, ht, drag, pr.TopLeft());
    // The mark: a 3-pixel line just left of the target column's edge, down the grid.
    POINT mark = ti::ClientPoint(h, to.left - 1, to.bottom + 40);
    const uint32_t m = canvas[(size_t)(mark.y - pr.top) * w + (mark.x - pr.left)] & 0xFFFFFF;
    const uint32_t beside = canvas[(size_t)(mark.y - pr.top) * w + (mark.x - pr.left + 8)] & 0xFFFFFF;
    EXPECT_NE(m, beside);
    const std::string dir = kr::test::CaptureDir("../quote");
    kr::display::Surface out{reinterpret_cast<uint8_t*>(canvas.data()), w, ht, w * 4};
    EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/grid_drag_in_progress.png").c_str()));
  };
  Advance(1000);
  ti::MoveTo(press);
  ti::ButtonDown(press);
  ti::MoveTo(POINT{press.x - 1, press.y});
  ti::MoveTo(over);
  probe.PostMessage(WM_APP + 7);
  ti::ButtonUp(over);
  kr::test::PumpPending();
  EXPECT_TRUE(probed);
  EXPECT_EQ(Ids(*grid), "10047 10053 10049 10073 10054");
  EXPECT_EQ(::FindWindowA(DRAGWND_CLASSNAME, nullptr), nullptr);
  probe.DestroyWindow();
}
