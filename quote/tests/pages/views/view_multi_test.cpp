// The multi pages: which stocks the multi-stock panes show (a short list, a page stock
// inside the list, paging with wrap, End then Page Down), the multi-period panes' kinds and
// periods, the multi-day panes' days, F5 in every pane, the frame's collection of requests,
// the page-file record read back, and two multi pages that keep their own panes.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FinanceData.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "StockManager.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "kr/test/pump.h"
#include "market_fixture.h"
#include "CutStockTrend.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/views/ViewMulti.h"

namespace {

// Drives live multi-pane pages inside MDI frames and judges them by what their panes hold. The
// market is registered once for the suite, because SetUp looks its twelve stocks, 600000 to
// 600011, up again for each test. Open lays a page out by command and OpenGrid by hand, both
// through InNewFrame. The tests then send keys or commands and compare the panes with Run, which
// gives the expected stock positions with wrap.
constexpr int kPanes = 9;  // 3 × 3 without a layout setting

// A multi page whose grid the test lays out itself: no command lays out the multi-day page.
class GridMulti : public CViewMulti {
 public:
  // The type is set on the page first, and on each cell before that cell's OnInitialUpdate, so the
  // update already finds the type in place.
  void MakeGrid(int rows, int cols, DWORD type) {
    SetMultiType(type);
    // CreateStatic only fixes the number of rows and columns. Each position still needs its own
    // view, which the loops create.
    m_pSplitter = new ST_SplitterWnd;
    m_pSplitter->CreateStatic(this, rows, cols, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        m_pSplitter->CreateView(r, c, RUNTIME_CLASS(CViewMulti), CSize(100, 100), nullptr);
        // The cast holds because the line above has just created a CViewMulti in this position.
        auto* cell = static_cast<CViewMulti*>(m_pSplitter->GetPane(r, c));
        cell->SetMultiType(type);
        cell->OnInitialUpdate();
      }
  }
};

class MultiPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so the character pointers handed to AddMarket outlive this function.
    static std::vector<std::string> codes, names;
    std::vector<sysbench_test::Instrument> records;
    for (int i = 0; i < 12; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "6000%02d", i);
      codes.emplace_back(text);
      std::snprintf(text, sizeof text, "股票%02d", i);
      names.emplace_back(text);
    }
    // A second loop, after both vectors are full. A push that reallocated codes or names would
    // move short strings and leave pointers taken earlier dangling.
    for (int i = 0; i < 12; ++i) records.push_back({0x1101, codes[i].c_str(), names[i].c_str()});
    // The date given here is the market's date, which the multi-day test expects in its last pane.
    sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}}, records);
  }
  void SetUp() override {
    // An MFC frame window deletes itself when its window is destroyed, so TearDown calls
    // DestroyWindow and not delete.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    for (int i = 0; i < 12; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "6000%02d", i);
      stocks.Add(const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(code, 0x1101, 1, 1)));
      // Tests use a stock's position as its number, so one failed lookup has to stop the test
      // here.
      ASSERT_NE(stocks[i], nullptr) << code;
    }
  }
  void TearDown() override {
    // The input buffer is reached through static functions and outlives a test, so what one test
    // typed must not reach the next.
    CKqBaseMainFrame::EmptyInputBuffer();
    // The closing flag is up only while the main frame and its child pages are destroyed. It goes
    // back down at once, so the next test starts without it.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    // The frame object is gone by now, so the application must not keep a pointer to it.
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }
  // A page frame with a multi page laid out for the command, of the first count stocks, the
  // page's stock at position page (-1: none).
  // The view as the page frame's one page, in a new frame in front.
  template <class View>
  View* InNewFrame(View* view) {
    // The frame belongs to main and goes when main is destroyed, so callers keep plain pointers
    // and free nothing.
    auto* frame = new CChildFrame;
    EXPECT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    frame->MDIActivate();
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 660), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    // The view is created directly and not through a document template, so the first update is
    // called by hand.
    view->OnInitialUpdate();
    frame->AddPageView(view);
    // FALSE makes the view active without calling its OnActivateView.
    frame->SetActiveView(view, FALSE);
    return view;
  }
  // The page stands in an active frame before the layout is built. info and list are locals passed
  // by address, so they exist only until Open returns.
  CViewMulti* Open(int command, int count, int page = -1) {
    CViewMulti* view = InNewFrame(new CViewMulti);
    PageViewInfo info;
    info.m_nPageType = 0x60;
    info.m_nMarket = 0x1101;
    if (page >= 0) std::memcpy(info.m_szCode, stocks[page]->m_stockCode.m_code, 6);
    CKqView::StockArray list;
    for (int i = 0; i < count; ++i) list.Add(stocks[i]);
    view->BuildMultiChartLayout(RUNTIME_CLASS(CViewMulti), command, (long)(INT_PTR)&info, (long)(INT_PTR)&list);
    return view;
  }
  // A grid the test lays out of a multi type no command lays out, of the stock at position page.
  GridMulti* OpenGrid(int rows, int cols, DWORD type, int page) {
    // The grid must exist before FillMultiPage, which has the panes to fill. The list arguments
    // are 0, so such a page has one stock and nothing to page through.
    GridMulti* view = InNewFrame(new GridMulti);
    view->MakeGrid(rows, cols, type);
    PageViewInfo info;
    info.m_nPageType = 0x60;
    info.m_nMarket = 0x1101;
    std::memcpy(info.m_szCode, stocks[page]->m_stockCode.m_code, 6);
    view->FillMultiPage(0, (long)(INT_PTR)&info, 0, 0);
    return view;
  }
  // The cast holds because InNewFrame gives each page a CChildFrame as its parent.
  static CChildFrame* FrameOf(CViewMulti* view) { return static_cast<CChildFrame*>(view->GetParentFrame()); }
  // Turns each pane's code into a stock position: the text after the fourth character of "600004"
  // is "04", which gives 4. The result has one entry for each pane in GetPanes, so its length is
  // checked as well.
  static std::vector<int> Shown(CViewMulti* view) {
    std::vector<int> out;
    for (CViewCutPage* pane : view->GetPanes()) out.push_back(std::atoi(static_cast<CKqView*>(pane)->GetPageInfo()->m_szCode + 4));
    return out;
  }
  // Expected positions, wrapping at size: Run(4, 9, 12) gives 4, 5, 6, 7, 8, 9, 10, 11, 0.
  static std::vector<int> Run(int from, int n, int size) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back((from + i) % size);
    return out;
  }
  // The key goes to the first pane, as if it had the focus, and not to the page. SendMessage
  // returns after the key is handled, so a test can check the result on its next line. The page
  // must have at least one pane.
  static void Key(CViewMulti* view, UINT vk) { view->GetPanes()[0]->SendMessage(WM_KEYDOWN, vk, 1); }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  // Position i holds the stock with code 600000 + i.
  CKqView::StockArray stocks;
};

TEST_F(MultiPages, AListShorterThanThePanesFillsOnlyItsStocksAndDoesNotPage) {
  CViewMulti* view = Open(29849, 5);
  ASSERT_NE(view->GetSplitter(), nullptr);
  EXPECT_EQ(view->GetSplitter()->GetRowCount() * view->GetSplitter()->GetColumnCount(), kPanes);
  // Five entries for nine cells: GetPanes lists the filled panes alone.
  EXPECT_EQ(Shown(view), Run(0, 5, 5));
  for (UINT vk : {VK_NEXT, VK_PRIOR, VK_END}) {
    Key(view, vk);
    EXPECT_EQ(view->GetPageStart(), 0) << vk;
    EXPECT_EQ(Shown(view), Run(0, 5, 5)) << vk;
  }
}

TEST_F(MultiPages, ThePageStockComesFirstTheOthersFollowAndWrap) {
  CViewMulti* view = Open(29849, 12, 4);
  EXPECT_EQ(view->GetPageStart(), 4);
  EXPECT_EQ(Shown(view), Run(4, kPanes, 12));
  // From 4, nine further is 13, which wraps in the list of twelve to 1.
  Key(view, VK_NEXT);
  EXPECT_EQ(view->GetPageStart(), 1);
  EXPECT_EQ(Shown(view), Run(1, kPanes, 12));
  // Nine back from 1 is -8, which wraps to 4, so Page Up undoes Page Down exactly.
  Key(view, VK_PRIOR);
  EXPECT_EQ(Shown(view), Run(4, kPanes, 12));
  // End shows the list's last stocks; Page Down goes on from there.
  Key(view, VK_END);
  // The last full page of twelve stocks starts at 12 - 9 = 3.
  EXPECT_EQ(view->GetPageStart(), 3);
  EXPECT_EQ(Shown(view), Run(3, kPanes, 12));
  Key(view, VK_NEXT);
  // 3 + 9 = 12 wraps to exactly 0.
  EXPECT_EQ(view->GetPageStart(), 0);
  EXPECT_EQ(Shown(view), Run(0, kPanes, 12));
  Key(view, VK_HOME);
  EXPECT_EQ(view->GetPageStart(), 0);
}

TEST_F(MultiPages, TheMultiPeriodPageShowsTheTrendThenSevenPeriods) {
  CViewMulti* view = Open(29850, 12, 2);
  ASSERT_EQ(view->GetPanes().size(), 8u);
  EXPECT_EQ((LPCSTR)view->GetTitle(), std::string("多周期组合"));
  std::vector<std::pair<int, int>> kinds;
  for (CViewCutPage* pane : view->GetPanes()) {
    const PageViewInfo* info = static_cast<CKqView*>(pane)->GetPageInfo();
    // For kind 0x69 the low byte of the options holds the period. For other kinds a 0 is noted, so
    // their options don't affect the comparison.
    kinds.emplace_back(info->m_nPageType, info->m_nPageType == 0x69 ? info->m_nOptions & 0xFF : 0);
    EXPECT_EQ(std::string(info->m_szCode, 6), "600002");
  }
  const std::vector<std::pair<int, int>> want = {{0x60, 0}, {0x69, 2}, {0x69, 3}, {0x69, 4},
                                                 {0x69, 5}, {0x69, 6}, {0x69, 7}, {0x69, 8}};
  EXPECT_EQ(kinds, want);
  // Page keys on a multi-period page change the stock, not a start in a list.
  Key(view, VK_END);
  EXPECT_EQ(view->GetPageStart(), 0);
}

TEST_F(MultiPages, TheMultiDayPanesRunFromTheOldestDayToToday) {
  // The stock is the one at position 3, and 2 × 3 gives six panes, one for each day.
  GridMulti* view = OpenGrid(2, 3, 0x400, 3);
  ASSERT_EQ(view->GetPanes().size(), 6u);
  EXPECT_EQ((LPCSTR)view->GetTitle(), std::string("多分时组合"));
  std::vector<int32_t> days;
  for (CViewCutPage* pane : view->GetPanes()) {
    auto* trend = dynamic_cast<CCutStockTrend*>(pane->GetDispObj());
    // A null here would crash on the style and date reads below, so the test stops first.
    ASSERT_NE(trend, nullptr);
    EXPECT_TRUE(trend->IsStyle(0x200000));
    days.push_back(trend->GetHisHead()->m_head.m_lDate);
  }
  // Five days back in the first pane, today (the market's date) in the last.
  EXPECT_EQ(days.back(), 20260105);
  // Strictly rising, so two panes showing the same day would fail too.
  for (size_t i = 1; i < days.size(); ++i) EXPECT_LT(days[i - 1], days[i]) << i;
  // Only the first column keeps the left scale, only the last the right one.
  auto* left = dynamic_cast<CCutStockTrend*>(view->GetPanes()[3]->GetDispObj());
  // Panes are numbered row by row: in a grid of three columns, 3, 4 and 5 are the left, middle and
  // right panes of the second row.
  auto* middle = dynamic_cast<CCutStockTrend*>(view->GetPanes()[4]->GetDispObj());
  auto* right = dynamic_cast<CCutStockTrend*>(view->GetPanes()[5]->GetDispObj());
  EXPECT_TRUE(left->IsStyle(0x10010) && !left->IsStyle(0x40040));
  EXPECT_TRUE(!middle->IsStyle(0x10010) && !middle->IsStyle(0x40040));
  EXPECT_TRUE(right->IsStyle(0x40040) && !right->IsStyle(0x10010));
}

TEST_F(MultiPages, F5InAPaneTurnsEveryPaneToItsKLine) {
  CViewMulti* view = Open(29849, 12);
  // Every pane starts as kind 0x60, so the check for another kind after F5 proves a change.
  for (CViewCutPage* pane : view->GetPanes()) ASSERT_EQ(static_cast<CKqView*>(pane)->GetPageInfo()->m_nPageType, 0x60);
  Key(view, VK_F5);
  for (CViewCutPage* pane : view->GetPanes())
    EXPECT_NE(static_cast<CKqView*>(pane)->GetPageInfo()->m_nPageType, 0x60) << "every pane left its trend";
  EXPECT_EQ(Shown(view), Run(0, kPanes, 12)) << "each with its own stock";
}

TEST_F(MultiPages, TheFramesCollectionOfRequestsHasEveryPanes) {
  CViewMulti* view = Open(29849, 12, 4);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CKqView::StockArray asked;
  StockUserInfo* none = nullptr;
  short length = 0;
  // The returned buffer belongs to the caller and is not needed here, so it is freed at once. The
  // stocks and requests of the panes come back in the arrays.
  delete[] view->GetRequestData(none, 1, length, 0, &asked, &requests, &lengths);
  std::vector<int> codes;
  for (INT_PTR i = 0; i < asked.GetSize(); ++i) codes.push_back(std::atoi(asked[i]->m_stockCode.m_code + 4));
  EXPECT_EQ(codes, Run(4, kPanes, 12));
  // At least one request for each pane; a pane may add more than one.
  EXPECT_GE(requests.GetSize(), kPanes);
  // The collected requests belong to the caller as well. The array holds bare pointers and would
  // not free them.
  for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
}

TEST_F(MultiPages, APageFileRecordLaysTheGridOutAgainFromItsFirstStock) {
  CViewMulti* saved = Open(29849, 12, 4);
  CMemFile file;
  {
    // The archive buffers its writes. The inner scope ends it, which flushes everything into the
    // file before the rewind.
    CArchive out(&file, CArchive::store);
    saved->Serialize(out);
  }
  file.SeekToBegin();
  // This page gets no layout command, so its type and its panes can come only from the record.
  CViewMulti* read = InNewFrame(new CViewMulti);
  {
    CArchive in(&file, CArchive::load);
    read->Serialize(in);
  }
  ASSERT_TRUE(read->IsMultiType(0x200));
  ASSERT_FALSE(read->GetPanes().empty()) << "the grid was laid out again";
  EXPECT_EQ(std::string(static_cast<CKqView*>(read->GetPanes()[0])->GetPageInfo()->m_szCode, 6), "600004");
}

TEST_F(MultiPages, TwoMultiPagesKeepTheirOwnPanes) {
  CViewMulti* first = Open(29849, 12);
  CViewMulti* second = Open(29849, 12, 6);
  ASSERT_EQ(first->GetPanes().size(), (size_t)kPanes);
  ASSERT_EQ(second->GetPanes().size(), (size_t)kPanes);
  // The same command and list must still give separate pane objects.
  EXPECT_NE(first->GetPanes()[0], second->GetPanes()[0]);
  Key(first, VK_NEXT);
  // The first page moves from 0 to 9 and shows 9, 10, 11 and then 0 to 5.
  EXPECT_EQ(Shown(first), Run(9, kPanes, 12));
  EXPECT_EQ(Shown(second), Run(6, kPanes, 12)) << "the second page's panes stay";
  // A pane finds its own page.
  EXPECT_EQ(static_cast<CViewMulti*>(second->GetPanes()[3])->GetContainer(), second);
}

TEST_F(MultiPages, ThePriceAdjustmentCommandsMarkEveryPanesStock) {
  CViewMulti* view = Open(29849, 12);
  CStockManager::InitChuQuanData("");
  for (CViewCutPage* pane : view->GetPanes()) {
    auto* record = new ChuQuanData{};
    // 7 is neither of the marks the cases expect, so in the first case a stock the command missed
    // is not counted.
    record->m_kind = 7;
    CStockManager::GetChuQuanAyData(&pane->GetStock()->m_stockCode)->Add(record);
  }
  CPublicData* data = GetZetPublicData();
  CKqDataSource* source = data->GetDataSource();
  // The router hands the command to the page shown in front: a pane.
  CChildFrame* frame = FrameOf(view);
  ASSERT_NE(dynamic_cast<CViewMulti*>(frame->GetActiveCutPageView()), nullptr);
  // The cases run in order on shared state, each starting where the one before stopped: forward
  // on, forward off, backward on, straight over to forward, then off. Reordering them changes what
  // they expect.
  struct Case {
    UINT command;
    bool on, backward, sourceForward, sourceBackward;
    int mark;
  } cases[] = {
      {29918, true, false, true, false, 1},
      {29918, false, false, false, false, 0},  // forward again: off
      {29919, true, true, false, true, 1},
      {29918, true, false, true, false, 1},  // from backward to forward
      {29921, false, false, false, false, 0},
  };
  // Both objects live outside the fixture and may carry styles from earlier tests. The same bit
  // differs in meaning between them: 0x40000 is "on" in the public data but "backward" in the data
  // source.
  data->RemoveStyle(0x40000 | 0x80000);
  source->RemoveStyle(0x20000 | 0x40000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " mark " + std::to_string(c.mark));
    frame->OnFunctionCommand(c.command);
    EXPECT_EQ(data->IsStyle(0x40000) != 0, c.on);
    EXPECT_EQ(data->IsStyle(0x80000) != 0, c.backward);
    EXPECT_EQ(source->IsStyle(0x20000) != 0, c.sourceForward);
    EXPECT_EQ(source->IsStyle(0x40000) != 0, c.sourceBackward);
    // Counts the panes whose stock's first record carries the expected mark, so all nine stocks
    // must have been reached.
    int marked = 0;
    for (CViewCutPage* pane : view->GetPanes())
      marked += (*CStockManager::GetChuQuanAyData(&pane->GetStock()->m_stockCode))[0]->m_kind == c.mark;
    EXPECT_EQ(marked, kPanes) << "every pane's stock, not the current one alone";
  }
  CStockManager::InitChuQuanData("");
}

TEST_F(MultiPages, TheBasicDataGridShowsTheTableInEveryPaneAndItsKeysGoToTheCurrentPane) {
  GridMulti* view = OpenGrid(2, 2, 0x1000, 5);
  ASSERT_EQ(view->GetPanes().size(), 4u);
  for (CViewCutPage* pane : view->GetPanes()) {
    EXPECT_EQ(static_cast<CKqView*>(pane)->GetPageInfo()->m_nPageType, 132);
    EXPECT_EQ(std::string(static_cast<CKqView*>(pane)->GetPageInfo()->m_szCode, 6), "600005");
  }
  // OpenGrid hands over no list, so the page has no stocks to page through.
  EXPECT_TRUE(view->GetPageStocks().IsEmpty());
  CChildFrame* frame = FrameOf(view);
  EXPECT_EQ(frame->GetCurrentView(), view->GetPanes()[0]) << "the first pane is the current one";
  // A key on the page goes to the current pane, which takes the focus.
  view->SetFocus();
  // Sent to the page itself, unlike Key, to show that the page passes it on.
  view->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(::GetFocus(), view->GetPanes()[0]->GetSafeHwnd());
  // The grid pages through nothing.
  view->GetPanes()[0]->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
  EXPECT_EQ(view->GetPageStart(), 0);
}

TEST_F(MultiPages, TheFindersStockGoesToEveryPaneOfTheMultiDayAndMultiPeriodPages) {
  struct Case {
    DWORD type;
    int rows, cols;
  } cases[] = {{0x400, 2, 3}, {0x800, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Opened on 600002, so finding 600007 later can only come from the finder.
    GridMulti* view = OpenGrid(c.rows, c.cols, c.type, 2);
    const size_t n = (size_t)(c.rows * c.cols);
    ASSERT_EQ(view->GetPanes().size(), n);
    // A stock typed into the finder: the program sends the marked key.
    CKqBaseMainFrame::SetInputBuffer(&stocks[7]->m_stockCode);
    // The 0x1000 in lParam is the mark that sets this Enter apart from a typed one. It goes to the
    // second pane, yet every pane and the page must follow.
    view->GetPanes()[1]->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
    for (size_t i = 0; i < n; ++i) {
      CKqDrawObj* chart = view->GetPanes()[i]->GetDispObj();
      ASSERT_NE(chart, nullptr) << i;
      ASSERT_NE(chart->GetStock(), nullptr) << i;
      EXPECT_EQ(std::string(chart->GetStock()->m_stockCode.m_code, 6), "600007") << i;
    }
    EXPECT_EQ(std::string(view->GetPageInfo()->m_szCode, 6), "600007") << "the page's own description follows";
    // One or two characters are the page's own key numbers: no stock is looked up.
    CKqBaseMainFrame::SetInputBuffer("8");
    view->GetPanes()[1]->SendMessage(WM_KEYDOWN, VK_RETURN, 0x1000);
    // The panes keep the stock from the first lookup.
    EXPECT_EQ(std::string(view->GetPanes()[0]->GetDispObj()->GetStock()->m_stockCode.m_code, 6), "600007");
    CKqBaseMainFrame::EmptyInputBuffer();
  }
}

TEST_F(MultiPages, F3ToF5OnTheMultiDayAndMultiPeriodPagesOpenTheQuotePageOfThePanesStock) {
  // The quote page the keys open: a page the test makes, recording what it is handed.
  struct QuotePage : CViewCutPage {
    std::vector<UINT> keys;
    // Only records the key and does not call the base class, so a key handed over has no further
    // effect.
    void OnKeyDown(UINT nChar, UINT, UINT) override { keys.push_back(nChar); }
  };
  // Static, so the opener below can reach the frame without a capture. Both pointers are assigned
  // on each run, since the frame dies with the main window.
  static QuotePage* quote = nullptr;
  static CChildFrame* quoteFrame = nullptr;
  quoteFrame = new CChildFrame;
  ASSERT_TRUE(quoteFrame->Create(nullptr, "quote", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
  quote = new QuotePage;
  ASSERT_TRUE(quote->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 660), quoteFrame,
                            AFX_IDW_PANE_FIRST, nullptr));
  quoteFrame->AddPageView(quote);
  quoteFrame->SetActiveView(quote, FALSE);
  // Replaces the program's opener for this test, answering id -1 with the prepared frame and other
  // ids with null. The previous opener is kept and put back at the end.
  auto previous = kr::quote::SetCutPageOpener([](int id) -> CFrameWnd* { return id == -1 ? quoteFrame : nullptr; });
  struct Case {
    DWORD type;
    int rows, cols;
    UINT key;
    bool opens;
  } cases[] = {
      {0x400, 2, 3, VK_F3, true}, {0x400, 2, 3, VK_F4, true}, {0x400, 2, 3, VK_F5, true},
      {0x400, 2, 3, VK_F8, false}, {0x800, 2, 4, VK_F3, true}, {0x800, 2, 4, VK_F5, true},
      {0x800, 2, 4, VK_F8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " key " + std::to_string(c.key));
    GridMulti* view = OpenGrid(c.rows, c.cols, c.type, 9);
    // One quote page serves all cases, so keys left from the last case must go first.
    quote->keys.clear();
    FrameOf(view)->MDIActivate();
    view->GetPanes()[0]->SendMessage(WM_KEYDOWN, c.key, 1);
    EXPECT_EQ(quote->keys, c.opens ? std::vector<UINT>{c.key} : std::vector<UINT>{});
    // Checked only when the page opens: after F8 the quote page would still hold the stock of an
    // earlier case.
    if (c.opens) {
      ASSERT_NE(quote->GetStock(), nullptr);
      EXPECT_EQ(std::string(quote->GetStock()->m_stockCode.m_code, 6), "600009");
    }
  }
  kr::quote::SetCutPageOpener(previous);
}

}  // namespace
