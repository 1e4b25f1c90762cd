// The grid's keys and scrolling as message sequences: the focus row and scroll position after
// each step, Page Down wrapping at the end, Escape twice, Tab between the column sets, page
// keys in page mode asking for data once a burst is over, which scroll bar moves the focus,
// and the pages a resize keeps or builds again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MarketRecords.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "pages/StandInViews.h"
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "tables_test_support.h"

using tablestest::CommandFrame;

namespace {

// A table-like grid: a sort to cancel, a column set, a focused stock, and counts of what
// the keys asked of it.
class KeyGrid : public tablestest::ColumnGrid {
 public:
  using ColumnGrid::ColumnGrid;
  BOOL CancelSort() override {
    if (m_nSortColumn == -1) return FALSE;
    m_nSortColumn = -1;
    return TRUE;
  }
  CKqChildFrame* GetParentChildFrame() override { return frame; }
  CString GetTableKind() override { return kind; }
  void SetTableKind(const CString& s) override { kind = s; }
  StockUserInfo* GetCurrentStock() override { return stock; }
  void RefreshPage(int, int) override { ++refreshes; }
  void ShowPage(PAGEINFO* page) override { shown = page ? page->nFirstRow : -1; }

  CKqChildFrame* frame = nullptr;
  CString kind = "股票";
  StockUserInfo* stock = nullptr;
  int refreshes = 0;
  int shown = -2;
};

// The active page view of a page: what its F1, F2 and F10 handlers were given.
class KeyPage : public CKqBaseView {
 public:
  struct Call {
    int key;
    bool page;           // a cut page was passed
    bool hasInfo;        // a page record was passed
    PageViewInfo info;   // a copy of it
  };
  int OnF1Down(CViewCutPage* page, PageViewInfo* info) override { return Record(1, page, info); }
  int OnF2Down(CViewCutPage* page, PageViewInfo* info) override { return Record(2, page, info); }
  int OnF10Down(CViewCutPage* page) override { return Record(10, page, nullptr); }
  int Record(int key, CViewCutPage* page, PageViewInfo* info) {
    calls.push_back({key, page != nullptr, info != nullptr, info ? *info : PageViewInfo()});
    return 1;
  }
  std::vector<Call> calls;
};

class GridKeysTest : public tablestest::GridTest {
 protected:
  // One heading row over 30 data rows of 20 pixels; the 300-pixel window shows 14 of them.
  void MakeGrid(int rows = 31) {
    grid = std::make_unique<KeyGrid>(rows, 4, 1, 1);
    ASSERT_NE(CreateIn(*grid), 0);
    for (int c = 0; c < 4; ++c) grid->SetColumnWidth(c, 80);
    grid->SetRowHeights(20);
    grid->ResetScrollBars();
    grid->SetFocus();
  }
  void Key(UINT vk) { grid->SendMessage(WM_KEYDOWN, vk, 0); }
  int VPos() { return ::GetScrollPos(grid->m_hWnd, SB_VERT); }

  std::unique_ptr<KeyGrid> grid;
};

TEST_F(GridKeysTest, PageKeysMoveTheFocusAndWrapAtTheEnds) {
  MakeGrid();
  grid->m_idCurrentCell = CCellID(1, 1);
  struct Step {
    UINT key;
    int row;  // the focus row after the key
    int pos;  // the vertical position after it
  };
  // Body 280 high; the bar's largest position is 620 - 20 - 280 = 320.
  const Step steps[] = {
      {VK_DOWN, 2, 0},
      {VK_NEXT, 16, 280},   // the top row moved 14 rows, the focus with it
      {VK_NEXT, 18, 320},   // only two rows were left
      {VK_NEXT, 1, 0},      // nothing left to scroll: round to the first row
      {VK_PRIOR, 30, 320},  // from the first row round to the last
      {VK_NEXT, 1, 0},      // from the last row round to the first
      {VK_END, 30, 320},
      {VK_UP, 29, 320},
      {VK_HOME, 1, 0},
      {VK_UP, 1, 0},  // the first data row goes no higher outside page mode
  };
  int i = 0;
  for (const Step& s : steps) {
    Key(s.key);
    SCOPED_TRACE(testing::Message() << "step " << i++ << " key " << s.key);
    EXPECT_EQ(grid->GetFocusCell().row, s.row);
    EXPECT_EQ(VPos(), s.pos);
    EXPECT_TRUE(grid->GetItemState(s.row, 2) & GVIS_ROWFOCUS);
  }
  // Only the focus row is highlighted after all that.
  int highlighted = 0;
  for (int r = 1; r < 31; ++r) highlighted += (grid->GetItemState(r, 2) & GVIS_ROWFOCUS) ? 1 : 0;
  EXPECT_EQ(highlighted, 1);
}

TEST_F(GridKeysTest, PageDownInAGridThatFitsGoesBackToTheTop) {
  MakeGrid(8);
  grid->m_idCurrentCell = CCellID(4, 1);
  Key(VK_NEXT);
  EXPECT_EQ(grid->GetFocusCell().row, 1);
  Key(VK_PRIOR);
  EXPECT_EQ(grid->GetFocusCell().row, 7);
}

TEST_F(GridKeysTest, EscapeCancelsTheSortThenGoesBack) {
  MakeGrid();
  auto* frame = new CommandFrame;
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  grid->frame = frame;
  grid->m_nSortColumn = 2;
  Key(VK_ESCAPE);
  EXPECT_EQ(grid->m_nSortColumn, -1);
  EXPECT_TRUE(frame->commands.empty());
  Key(VK_ESCAPE);
  EXPECT_EQ(frame->commands, (std::vector<UINT>{30002}));
  grid->frame = nullptr;
  frame->DestroyWindow();
}

TEST_F(GridKeysTest, TabSwitchesTheColumnSetOfStockMarketsOnly) {
  MakeGrid();
  struct Case {
    const char* before;
    WORD market;  // 0: no focused stock
    const char* after;
  };
  const Case cases[] = {
      {"股票", 0, "财务"},
      {"财务", 0x1101, "股票"},
      {"股票", 0x1201, "财务"},
      {"股票", 0x2001, "股票"},  // a Hong Kong stock switches nothing
      {"财务", 0x8001, "财务"},
  };
  StockUserInfo record;  // a real record: its code does not start the object
  for (const Case& c : cases) {
    record.m_stockCode.m_marketType = (short)c.market;
    grid->stock = c.market ? &record : nullptr;
    grid->kind = c.before;
    grid->m_idCurrentCell = CCellID(3, 3);
    Key(VK_TAB);
    EXPECT_EQ(std::string(grid->kind), c.after) << c.before << " market " << std::hex << c.market;
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 1));
  }
  grid->stock = nullptr;
}

TEST_F(GridKeysTest, PageModeTurnsPagesAndAsksForDataOnceABurstIsOver) {
  // One page of 14 rows on screen; 33 data rows make three pages.
  MakeGrid(15);
  grid->m_nPagingMode = 1;
  ASSERT_TRUE(grid->RebuildPages(34, -1, 0));
  ASSERT_EQ(grid->GetPageCount(), 3);
  EXPECT_EQ(grid->GetPage(2)->nFirstRow, 29);
  EXPECT_EQ(grid->GetPage(2)->nLastRow, 33);
  struct Step {
    UINT key;
    int page, pos, shown;
  };
  const Step steps[] = {
      {VK_NEXT, 1, 1, 15},
      {VK_NEXT, 2, 3, 29},  // the last page: the bar one past it
      {VK_NEXT, 0, 0, 1},   // round to the first
      {VK_END, 2, 3, 29},
      {VK_HOME, 0, 0, 1},
  };
  for (const Step& s : steps) {
    Key(s.key);
    Advance(10);
    EXPECT_EQ(grid->GetCurPage(), s.page) << "key " << s.key;
    EXPECT_EQ(VPos(), s.pos) << "key " << s.key;
    EXPECT_EQ(grid->shown, s.shown) << "key " << s.key;
  }
  // Five keys 10 ms apart: no request yet, one when 50 ms have passed since the last.
  EXPECT_EQ(grid->refreshes, 0);
  Advance(39);
  EXPECT_EQ(grid->refreshes, 0);
  Advance(1);
  EXPECT_EQ(grid->refreshes, 1);
  Advance(200);
  EXPECT_EQ(grid->refreshes, 1);
}

TEST_F(GridKeysTest, ArrowsAtAPageEdgeScrollThePagesByOneRow) {
  MakeGrid(15);
  grid->m_nPagingMode = 1;
  ASSERT_TRUE(grid->RebuildPages(34, -1, 0));
  grid->m_idCurrentCell = CCellID(14, 1);
  struct Step {
    UINT key;
    int page, shown, row;
  };
  const Step steps[] = {
      // Down from the last row: a page one row below page 0 comes in.
      {VK_DOWN, 1, 2, 14},
      {VK_DOWN, 1, 3, 14},
      {VK_UP, 1, 3, 13},
      // Up from the first row until the page meets page 0 again.
      {VK_UP, 1, 3, 12},
  };
  for (const Step& s : steps) {
    Key(s.key);
    SCOPED_TRACE(testing::Message() << "key " << s.key);
    EXPECT_EQ(grid->GetCurPage(), s.page);
    EXPECT_EQ(grid->shown, s.shown);
    EXPECT_EQ(grid->GetFocusCell().row, s.row);
  }
  grid->m_idCurrentCell = CCellID(1, 1);
  Key(VK_UP);
  EXPECT_EQ(grid->GetCurPage(), 0);
  EXPECT_EQ(grid->GetFocusCell().row, 2);
  EXPECT_EQ(grid->GetPage(1)->nFirstRow, 15);
}

TEST_F(GridKeysTest, TheHostsBarMovesTheFocusAndTheOwnBarDoesNot) {
  MakeGrid();
  CScrollBar hostBar;
  ASSERT_TRUE(hostBar.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 16, 100), CWnd::FromHandle(parent_), 77));
  grid->m_idCurrentCell = CCellID(5, 1);
  grid->SetRowFocus(nullptr, 5, 5, TRUE, 0);
  struct Step {
    bool fromHost;
    UINT code;
    int row, pos;
  };
  const Step steps[] = {
      {false, SB_LINEDOWN, 5, 20},
      {true, SB_LINEDOWN, 6, 40},
      {true, SB_PAGEDOWN, 20, 320},  // the top row moved 14 rows
      {true, SB_PAGEDOWN, 20, 320},  // at the end nothing changes
      {false, SB_TOP, 20, 0},
      {true, SB_LINEUP, 20, 0},
      {true, SB_BOTTOM, 30, 320},  // the top row moved 16: the focus too, up to the last row
  };
  for (const Step& s : steps) {
    grid->SendMessage(WM_VSCROLL, s.code, s.fromHost ? (LPARAM)hostBar.m_hWnd : 0);
    SCOPED_TRACE(testing::Message() << (s.fromHost ? "host " : "own ") << s.code);
    EXPECT_EQ(grid->GetFocusCell().row, s.row);
    EXPECT_EQ(VPos(), s.pos);
  }
  EXPECT_TRUE(grid->GetItemState(30, 1) & GVIS_ROWFOCUS);
  EXPECT_FALSE(grid->GetItemState(20, 1) & GVIS_ROWFOCUS);
  hostBar.DestroyWindow();
}

}  // namespace

TEST_F(GridKeysTest, FunctionKeysOpenTheFocusedStocksPagesThroughTheActiveView) {
  MakeGrid();
  CKqControlApp app;
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  app.m_pMainWnd = main;
  auto* frame = new CommandFrame;  // the page frame created last is the active one here
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  auto* view = new KeyPage;  // a view deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
  frame->SetActiveView(view, FALSE);
  ASSERT_EQ(GetActiveChildFrame(), frame);
  PageViewInfo own;
  own.m_nPageType = 0x31;
  own.m_nMarket = 0x1101;
  std::memcpy(own.m_szCode, "600000", 6);
  own.SetBlockName("自选股");
  *view->GetPageInfo() = own;

  // No focused stock: no key reaches the view.
  for (UINT vk : {VK_F1, VK_F2, VK_F10}) Key(vk);
  EXPECT_TRUE(view->calls.empty());

  StockUserInfo stock;
  stock.m_stockCode.m_marketType = 0x1201;
  std::memcpy(stock.m_stockCode.m_code, "000002", 6);
  grid->stock = &stock;
  grid->m_idCurrentCell = CCellID(4, 2);
  for (UINT vk : {VK_F1, VK_F2, VK_F10}) Key(vk);
  ASSERT_EQ(view->calls.size(), 3u);
  const int keys[] = {1, 2, 10};
  for (size_t i = 0; i < 3; ++i) {
    const KeyPage::Call& c = view->calls[i];
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(c.key, keys[i]);
    EXPECT_FALSE(c.page);
    EXPECT_EQ(c.hasInfo, keys[i] != 10);
    if (!c.hasInfo) continue;
    // The page's record with the stock's code in place of its own.
    EXPECT_EQ(c.info.m_nPageType, 0x31);
    EXPECT_EQ(c.info.m_nMarket, 0x1201);
    EXPECT_EQ(std::string(c.info.GetCode()), "000002");
    EXPECT_EQ(std::string(c.info.GetBlockName()), "自选股");
  }
  // The view's own record is untouched, and the keys moved nothing.
  EXPECT_TRUE(*view->GetPageInfo() == own);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(4, 2));
  grid->stock = nullptr;
  frame->DestroyWindow();
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}

// A resize in page mode builds the pages for the new height, unless the split view around
// the hosting page keeps its tables' pages (style 0x400) and there are pages to keep.
TEST_F(GridKeysTest, AResizeRebuildsThePagesUnlessTheSplitViewKeepsThem) {
  CKqControlApp app;
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  app.m_pMainWnd = main;
  struct Case {
    const char* what;
    bool inSplit;  // the page sits in a split view, a plain window between them
    DWORD style;   // the split view's
    bool pages;    // pages were built before the resize
    bool repaged;
  } cases[] = {
      {"a split view that keeps the pages", true, 0x400, true, false},
      {"a split view of other styles", true, 0x800, true, true},
      {"no pages to keep", true, 0x400, false, true},
      {"no split view", false, 0x400, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* frame = new CommandFrame;  // the page frame created last is the active one here
    ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 600, 400), nullptr, 0));
    ASSERT_EQ(GetActiveChildFrame(), frame);
    CWnd* host = frame;
    CKqSplitViewBase* split = nullptr;
    CWnd between;
    if (c.inSplit) {
      split = new CKqSplitViewBase;  // views delete themselves with their windows
      ASSERT_TRUE(split->Create(nullptr, "split", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, 1));
      split->AddViewStyle(c.style, 0);
      ASSERT_TRUE(between.Create(AfxRegisterWndClass(0), "between", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                 split, 2));
      host = &between;
    }
    auto* page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, "cut page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), host, 3));
    EXPECT_EQ(page->GetEnclosingSplitView(), split);
    if (split != nullptr) {
      EXPECT_EQ(split->GetEnclosingSplitView(), nullptr);  // not a cut page itself
    }

    grid = std::make_unique<KeyGrid>(15, 4, 1, 1);
    grid->m_bAutoDelete = 0;
    ASSERT_NE(grid->Create(CRect(0, 0, 500, 300), page, 0), 0);
    grid->SetRowHeights(20);
    grid->frame = frame;
    grid->m_nPagingMode = 1;
    if (c.pages) {
      ASSERT_TRUE(grid->RebuildPages(34, -1, 0));
    }
    const int before = grid->GetPageCount();
    grid->SetWindowPos(nullptr, 0, 0, 500, 160, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(grid->refreshes, c.repaged ? 1 : 0);
    if (c.repaged && c.pages) {
      EXPECT_GT(grid->GetPageCount(), before);
    } else if (!c.repaged) {
      EXPECT_EQ(grid->GetPageCount(), before);
    }
    grid->DestroyWindow();
    grid.reset();
    frame->DestroyWindow();
    kr::test::PumpPending();
  }
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}
