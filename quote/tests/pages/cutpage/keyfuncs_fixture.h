// A cut page whose key functions are its own, with the showing operations recorded, in a
// page frame of a main window, over two small index markets.
#pragma once

#include <string>
#include <vector>

#include "cutpage_fixture.h"
#include "market_fixture.h"
#include "pages/cutpage/CutPageKeys.h"

namespace cutpagetest {

// Holds the page info by value, so a record stays readable after the caller's own info has changed
// or gone.
struct Shown {
  std::string how;  // "table", "news", "multi", "rebuild"
  PageViewInfo info;
  int viewType = 0;
};

// Only the operations that would show something are replaced; Enter and the key functions still
// run the real page code and end in these records.
class KeyPage : public CViewCutPage {
 public:
  int AddTable(PageViewInfo* info, int viewType, int) override {
    shown.push_back({"table", *info, viewType});
    return 1;
  }
  INT_PTR AddNews(PageViewInfo* info) override {
    shown.push_back({"news", *info, 0});
    return 0;
  }
  int AddMultiSptTable(PageViewInfo* info) override {
    shown.push_back({"multi", *info, 0});
    return 1;
  }
  int CreatePage(PageViewInfo* info, int, int, void*, int) override {
    shown.push_back({"rebuild", *info, 0});
    return 0;
  }
  void RequestData() override { ++requests; }
  StockUserInfo* GetCurStock(PageViewInfo*) override { return stock; }
  int IsMultiView() override { return multi; }
  // Answers for kind 0x100 alone; any other kind gives 0 whatever multiType holds.
  int IsMultiType(int kind) override { return kind == 0x100 && multiType; }
  // Does not call the base, so a key is recorded without acting on the page.
  void OnKeyDown(UINT nChar, UINT, UINT) override { keys.push_back(nChar); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Noted and then passed on, so the command still takes effect. The low word is the command id;
    // the high word can carry a notification code.
    if (msg == WM_COMMAND) commands.push_back((UINT)LOWORD(wParam));
    return CViewCutPage::WindowProc(msg, wParam, lParam);
  }
  // Refers to the page's own info, so a change made through it is what the next key function sees.
  PageViewInfo& Info() { return *CKqView::GetPageInfo(); }
  // Leaving out the options sets them to 0 instead of keeping the old ones.
  void Set(int type, int options = 0) {
    Info().m_nPageType = type;
    Info().m_nOptions = options;
  }

  std::vector<Shown> shown;
  std::vector<UINT> keys;
  std::vector<UINT> commands;
  int requests = 0;
  // Null until a test sets it, so by default the page has no current stock.
  StockUserInfo* stock = nullptr;
  int multi = 0;
  int multiType = 0;
};

class KeyFunctions : public CutPageTest {
 protected:
  void SetUp() override {
    CutPageTest::SetUp();
    // The markets must be in place before the two lookups below, which the tests rely on.
    sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                             {{0x1100, "1A0001", "上证指数"}, {0x1100, "1A0002", "A股指数"},
                              {0x1100, "1A0003", "B股指数"}, {0x1100, "1B0001", "工业指数"},
                              {0x1100, "1B0007", "综合指数"}, {0x1101, "600000", "浦发银行"},
                              {0x1101, "600001", "邯郸钢铁"}});
    sysbench_test::AddMarket(0x1200, 20260105, {{0x1200, "指数"}, {0x1201, "A股"}},
                             {{0x1200, "2A01", "深证成指"}, {0x1200, "2A02", "深证A指"},
                              {0x1200, "2A03", "深证B指"}, {0x1200, "2C01", "综合指数"},
                              {0x1201, "000001", "平安银行"}});
    index = Find("1A0001", 0x1100);
    share = Find("600000", 0x1101);
    ASSERT_TRUE(index && share);
    page = new KeyPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame, AFX_IDW_PANE_FIRST));
    page->OnInitialUpdate();
    frame->AddPageView(page);
    Activate(page);
    // The previous opener is kept so that TearDown can put it back.
    before = kr::quote::SetCutPageOpener(&Opened);
    s_opened.clear();
  }
  void TearDown() override {
    kr::quote::SetCutPageOpener(before);
    CKqBaseMainFrame::EmptyInputBuffer();
    CutPageTest::TearDown();
  }
  static StockUserInfo* Find(const char* code, short market) {
    // The lookup gives a const pointer, but GetCurStock hands out a plain one, so the const is
    // dropped here.
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(code, market, 1, 0));
  }
  // The opener is a plain function pointer, so this is static, and so are the list it fills and
  // the frame it returns. Statics outlast a test, hence the clearing in SetUp.
  static CFrameWnd* Opened(int type) {
    s_opened.push_back(type);
    return s_frame;
  }

  KeyPage* page = nullptr;
  StockUserInfo* index = nullptr;
  StockUserInfo* share = nullptr;
  kr::quote::CutPageOpener before = nullptr;
  static inline std::vector<int> s_opened;
  static inline CFrameWnd* s_frame = nullptr;
};

}  // namespace cutpagetest
