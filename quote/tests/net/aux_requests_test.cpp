// Push requests of the windows outside the pages: which stocks they report, in what order,
// and the 2563 / 513 pair per group; and a changed stock handed to a page's views.
#include <gtest/gtest.h>

#include <KqBourseInfo.h>
#include <StockManager.h>
#include <SysbenchMessages.h>

#include <string>
#include <vector>

#include "../../../common/tests/market_fixture.h"
#include "net/AuxRequests.h"
#include "page_frame_support.h"

using namespace kr::quote::net;
using kr::quote::test::Code;
using kr::quote::test::PageFrameWindows;
using kr::quote::test::RecordingPage;

namespace {

// A window that answers code 7 with its codes, as the alert list and the ticker do.
class CodeWnd : public CWnd {
 public:
  explicit CodeWnd(std::vector<CodeInfo> codes) : m_codes(std::move(codes)) {
    CreateEx(0, AfxRegisterWndClass(0), "codes", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  }
  ~CodeWnd() override { DestroyWindow(); }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA && w == 7) {
      auto* list = reinterpret_cast<CArray<CodeInfo*, CodeInfo*>*>(l);
      for (CodeInfo& c : m_codes) list->Add(&c);
      return 1;
    }
    return CWnd::WindowProc(m, w, l);
  }

 private:
  std::vector<CodeInfo> m_codes;
};

// Groups 1 and 3 have stocks (all of the list), the others come back empty; group 5 has
// no packet at all.
char* FakeBuilder(const StockArray& stocks, int group, short& length) {
  if (group == 5) return nullptr;
  const int n = group == 1 || group == 3 ? (int)stocks.GetSize() : 0;
  length = (short)(28 + 8 * n);
  char* p = new char[length]();
  const uint16_t type = 0x0201, count = (uint16_t)n;
  memcpy(p, &type, 2);
  p[3] = 3;  // the two low bits survive
  memcpy(p + 16, &count, 2);
  for (int i = 0; i < n; ++i) memcpy(p + 20 + 8 * i, &stocks[i]->m_stockCode, 8);
  return p;
}

class AuxRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "A"}}, {{0x1101, "600036", "x"}, {0x1101, "600000", "y"}});
  }
  void TearDown() override { CStockManager::FreeStock(); }
  static std::vector<std::string> Codes(const StockArray& s) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < s.GetSize(); ++i) out.push_back((LPCSTR)s[i]->GetCode());
    return out;
  }
};

TEST_F(AuxRequestsTest, AlertListThenTickerThenTheShownOrderBar) {
  CodeWnd alerts({Code(0x1101, "600036"), Code(0x1101, "999999")});  // the second is unknown
  CodeWnd ticker({Code(0x1101, "600000"), Code(0x1101, "600036")});
  CWnd bar;
  bar.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  StockUserInfo barStock;
  barStock.m_stockCode = Code(0x1201, "000001");
  AuxiliaryWindows w;
  w.alertList = &alerts;
  w.ticker = &ticker;
  w.orderBar = &bar;
  w.orderBarStocks = [&](CWnd*, StockArray& s) {
    s.Add(&barStock);
    s.Add(nullptr);
  };

  StockArray hidden;
  CollectAuxiliaryStocks(w, hidden);
  EXPECT_EQ(Codes(hidden), (std::vector<std::string>{"600036", "600000", "600036"})) << "a hidden bar adds nothing";
  bar.ShowWindow(SW_SHOWNA);
  StockArray shown;
  CollectAuxiliaryStocks(w, shown);
  EXPECT_EQ(Codes(shown), (std::vector<std::string>{"600036", "600000", "600036", "000001"}));
  bar.DestroyWindow();
}

TEST_F(AuxRequestsTest, EachGroupGivesItsPushAndACopyOnlyWithStocks) {
  CodeWnd alerts({Code(0x1101, "600036")});
  AuxiliaryWindows w;
  w.alertList = &alerts;
  CArray<char*, char*> packets;
  CArray<short, short> lengths;
  EXPECT_EQ(CollectAuxiliaryRequests(w, packets, lengths, FakeBuilder), 0);
  struct Seen {
    uint16_t type;
    int op;
    short length;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (INT_PTR i = 0; i < packets.GetSize(); ++i) {
    uint16_t type;
    uint32_t key;
    memcpy(&type, packets[i], 2);
    memcpy(&key, packets[i] + 4, 4);
    // A requester of their own, so a page's refresh within the batch delay leaves them.
    EXPECT_EQ(key, AuxRequesterKey());
    seen.push_back({type, (unsigned char)packets[i][3], lengths[i]});
    delete[] packets[i];
  }
  EXPECT_NE(AuxRequesterKey(), 0u);
  // Group g carries g * 4 plus the two low bits; group 5 built nothing.
  const std::vector<Seen> want = {{2563, 7, 36}, {513, 7, 36}, {2563, 11, 28}, {2563, 15, 36}, {513, 15, 36},
                                  {2563, 19, 28}, {2563, 27, 28}};
  EXPECT_EQ(seen, want);

  // Without any of the windows nothing is asked for.
  packets.RemoveAll();
  lengths.RemoveAll();
  EXPECT_EQ(CollectAuxiliaryRequests(AuxiliaryWindows{}, packets, lengths, FakeBuilder), 0);
  EXPECT_EQ(packets.GetSize(), 0);
}

TEST_F(AuxRequestsTest, TheChartLibraryBuildsTheRealTimeRequests) {
  CodeWnd ticker({Code(0x1101, "600036"), Code(0x1101, "600000")});
  AuxiliaryWindows w;
  w.ticker = &ticker;
  CArray<char*, char*> packets;
  CArray<short, short> lengths;
  CollectAuxiliaryRequests(w, packets, lengths);
  // Both stocks are of the first group's server: its push and the copy carry them, the
  // other five groups ask for nothing.
  ASSERT_EQ(packets.GetSize(), 7);
  for (INT_PTR i = 0; i < packets.GetSize(); ++i) {
    uint16_t type, count;
    memcpy(&type, packets[i], 2);
    memcpy(&count, packets[i] + 16, 2);
    const int group = i < 2 ? 1 : (int)i;
    EXPECT_EQ(type, i == 1 ? 513 : 2563) << i;
    EXPECT_EQ((unsigned char)packets[i][3] >> 2, group) << i;
    EXPECT_EQ(count, i < 2 ? 2 : 0) << i;
    EXPECT_EQ(lengths[i], i < 2 ? 28 + 16 : 28) << i;
    delete[] packets[i];
  }
}

TEST(PageStock, EveryViewOfTheTopPageGetsTheStock) {
  PageFrameWindows w;
  ASSERT_NO_FATAL_FAILURE(w.Open());
  CKqChildFrame* frame = w.frame;
  StockUserInfo stock;
  EXPECT_EQ(UpdatePageStock(nullptr, &stock), 0);
  EXPECT_EQ(UpdatePageStock(frame, &stock), 0) << "no page view";
  EXPECT_EQ(GetCurPageInfo(frame), nullptr);

  auto* top = new RecordingPage;
  auto* second = new RecordingPage;
  ASSERT_TRUE(top->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, AFX_IDW_PANE_FIRST,
                          nullptr));
  ASSERT_TRUE(second->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 0, 400, 200), frame,
                             AFX_IDW_PANE_FIRST + 1, nullptr));
  frame->AddPageView(top);
  EXPECT_EQ(UpdatePageStock(frame, &stock), 0) << "a page without a document";
  EXPECT_TRUE(top->updated.empty());

  CDocument doc;
  doc.m_bAutoDelete = FALSE;  // on the stack: the last view leaving must not delete it
  doc.AddView(top);
  doc.AddView(second);
  EXPECT_EQ(UpdatePageStock(frame, &stock), 1);
  EXPECT_EQ(top->updated, std::vector<StockUserInfo*>{&stock});
  EXPECT_EQ(second->updated, std::vector<StockUserInfo*>{&stock});

  frame->SetActiveView(top);
  EXPECT_EQ(GetCurPageInfo(frame), top->GetPageInfo());
  doc.RemoveView(top);
  doc.RemoveView(second);
  w.Close();
}

}  // namespace
