// The page views: the quote view's strip per chart kind (made once, shown again, refilled
// only for another market), the report view's two-digit entries as the table's function
// keys, and a trend page's double click as F5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "kr/test/pump.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/ViewDetail.h"
#include "pages/views/ViewFinanceAnalysis.h"
#include "pages/views/ViewQuote.h"
#include "pages/views/ViewReport.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

std::vector<std::string>* g_keys = nullptr;

// A quote view showing the test's instrument.
class StockQuote : public CViewQuote {
 public:
  StockUserInfo* GetCurStock(PageViewInfo*) override { return &stock; }
  StockUserInfo stock;
};

// A quote view whose key-downs are logged instead of handled.
class KeyLoggingQuote : public CViewQuote {
 public:
  void OnKeyDown(UINT nChar, UINT, UINT) override { g_keys->push_back("key " + std::to_string(nChar)); }
};

// A grid that logs the keys it is sent.
class RecordingGrid : public CKqGridCtrl {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_KEYDOWN) g_keys->push_back("grid " + std::to_string(wParam) + "," + std::to_string(lParam));
    return CKqGridCtrl::WindowProc(msg, wParam, lParam);
  }
};

// A table window whose grid is the recording one.
class GridTable : public CTableBaseWnd {
 public:
  CKqGridCtrl* GetGrid() override { return grid; }
  int IsTableValid(int) override { return grid != nullptr; }
  CKqGridCtrl* grid = nullptr;
};

// A report view whose base key handling is logged.
class KeyLoggingReport : public CViewReport {
 public:
  int PassKeyToPage(UINT nChar, UINT, UINT) override {
    g_keys->push_back("page " + std::to_string(nChar));
    return 0;
  }
};

class PageViews : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  }
  static void TearDownTestSuite() { g_ResManager.ReleaseResHandle(); }
  void SetUp() override {
    g_keys = &keys;
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    frame = new CChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    frame->MDIActivate();
  }
  void TearDown() override {
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    CKqBaseMainFrame::EmptyInputBuffer();
    g_keys = nullptr;
  }
  template <class T>
  T* NewView() {
    auto* view = new T;
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    view->OnInitialUpdate();
    frame->AddPageView(view);
    frame->SetActiveView(view, FALSE);
    return view;
  }
  static void SetPage(CKqView* view, int type, short market) {
    PageViewInfo* info = view->GetPageInfo();
    info->m_nPageType = type;
    info->m_nMarket = market;
  }
  static std::vector<std::string> Captions(CZetCoolTab* strip) {
    std::vector<std::string> out;
    for (int i = 0; i < strip->GetItemCount(); ++i) out.push_back((LPCSTR)strip->GetItem(i)->caption);
    return out;
  }

  std::vector<std::string> keys;
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CChildFrame* frame = nullptr;
};

TEST_F(PageViews, TheQuoteViewKeepsOneStripPerChartKindAndRefillsItOnlyForAnotherMarket) {
  StockQuote* view = NewView<StockQuote>();
  view->stock.m_stockCode.m_marketType = 0x1101;
  SetPage(view, 96, 0x1101);
  ASSERT_EQ(view->ResetTabItem(), 1);
  CZetCoolTab* trend = view->GetStripOf(96);
  ASSERT_NE(trend, nullptr);
  EXPECT_EQ(Captions(trend), (std::vector<std::string>{"技术分析", "合约资料", "到板块...", "分时走势", "总持指标",
                                                       "量比指标", "买卖力道", "所属板块..."}));
  EXPECT_EQ(trend->GetItem(0)->id, -2) << "a command item";
  EXPECT_EQ(trend->GetItem(0)->param, 30005u);
  EXPECT_TRUE(trend->IsWindowVisible());
  EXPECT_EQ(view->GetTitleTabWnd(), trend);
  // The same page and market again: the items stay.
  ZetTCItem* firstItem = trend->GetItem(0);
  view->ResetTabItem();
  EXPECT_EQ(trend->GetItem(0), firstItem) << "the same market keeps the items";

  // Another kind gets its own strip; the trend strip is hidden, not deleted.
  SetPage(view, 116, 0x1101);
  view->ResetTabItem();
  CZetCoolTab* gann = view->GetStripOf(116);
  ASSERT_NE(gann, nullptr);
  EXPECT_NE(gann, trend);
  EXPECT_FALSE(trend->IsWindowVisible());
  const size_t gannItems = CKqTools::IsHaveHtmlF10Item() ? 7 : 6;
  EXPECT_EQ(Captions(gann).size(), gannItems);
  EXPECT_EQ(Captions(gann).front(), "分时走势");

  // Back to the trend: the same strip shown again, not made anew.
  SetPage(view, 96, 0x1101);
  view->ResetTabItem();
  EXPECT_EQ(view->GetStripOf(96), trend);
  EXPECT_EQ(view->GetStripCount(), 2);
  EXPECT_TRUE(trend->IsWindowVisible());
  EXPECT_FALSE(gann->IsWindowVisible());
  firstItem = trend->GetItem(0);

  // An instrument of another market refills it.
  view->stock.m_stockCode.m_marketType = 0x1201;
  view->ResetTabItem();
  EXPECT_EQ(view->GetStripOf(96), trend);
  EXPECT_EQ(view->GetTabMarket(), 0x1201);
  EXPECT_NE(trend->GetItem(0), firstItem) << "refilled";
  EXPECT_EQ(Captions(trend).size(), 8u);

  // A star field puts its fixed items before the menu's; a page without a strip hides them all.
  SetPage(view, 114, 0x1101);
  view->ResetTabItem();
  CZetCoolTab* star = view->GetStripOf(114);
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(star->HasFixedItem(CZetCoolTab::kItemShSz));
  EXPECT_TRUE(star->HasFixedItem(CZetCoolTab::kItemBlock));
  EXPECT_TRUE(star->HasFixedItem(CZetCoolTab::kItemOwnBlock));
  EXPECT_EQ(Captions(star).size(), gannItems);
  SetPage(view, 130, 0x1101);
  EXPECT_EQ(view->ResetTabItem(), 0);
  for (CZetCoolTab* s : {trend, gann, star}) EXPECT_FALSE(s->IsWindowVisible());
}

TEST_F(PageViews, ATrendPageDoubleClickIsF5AndAnInformationPageIgnoresIt) {
  KeyLoggingQuote* view = NewView<KeyLoggingQuote>();
  SetPage(view, 96, 0x1101);
  view->OnLButtonDblClk(0, CPoint(100, 100));
  SetPage(view, 80, 0x1101);
  view->OnLButtonDblClk(0, CPoint(100, 100));
  SetPage(view, 116, 0x1101);
  view->OnLButtonDblClk(0, CPoint(100, 100));
  EXPECT_EQ(keys, (std::vector<std::string>{"key " + std::to_string(VK_F5)}));
}

TEST_F(PageViews, TheReportViewTurnsTwoDigitEntriesIntoTheTablesFunctionKeys) {
  KeyLoggingReport* view = NewView<KeyLoggingReport>();
  auto* table = new GridTable;
  ASSERT_TRUE(table->CreateEx(0, AfxRegisterWndClass(0), "table", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), view, 101));
  auto* grid = new RecordingGrid;
  ASSERT_TRUE(grid->Create(CRect(0, 0, 200, 100), table, 7));
  table->grid = grid;
  view->SetTableWnd(table);
  ASSERT_TRUE(view->IsTableValid());

  struct Case {
    const char* input;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"03", {"grid " + std::to_string(VK_F3) + ",4096"}},
      {"06", {"grid " + std::to_string(VK_F6) + ",4096"}},
      {"07", {}},
      {"08", {}},
      {"12", {"page " + std::to_string(VK_RETURN)}},
      {"3", {"page " + std::to_string(VK_RETURN)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    keys.clear();
    CKqBaseMainFrame::SetInputBuffer(c.input);
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
    EXPECT_EQ(keys, c.seen);
  }
  view->SetTableWnd(nullptr);
  table->DestroyWindow();
  delete table;
}

TEST_F(PageViews, TheDetailAndFinanceViewsStartWithAHundredByHundredScrollRange) {
  CViewDetail* detail = NewView<CViewDetail>();
  EXPECT_EQ(detail->GetTotalSize(), CSize(100, 100));
  EXPECT_NE(detail->GetTabWnd(), nullptr) << "the detail page's title bar";
  // Without a table window a switched instrument is not taken.
  StockUserInfo stock;
  EXPECT_EQ(detail->ShowStockPage(&stock, 1, nullptr), 0);
  CViewFinanceAnalysis* finance = NewView<CViewFinanceAnalysis>();
  EXPECT_EQ(finance->GetTotalSize(), CSize(100, 100));
}

}  // namespace
