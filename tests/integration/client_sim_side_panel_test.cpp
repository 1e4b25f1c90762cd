// The panel beside a chart on the live road: the real client frame logged in to the local
// quote simulator, a K-line cut page split in two panes whose second pane makes the panel
// manager. The tick tab sends one composite (the form's quote and the latest ticks); the
// form's last price is the simulator's, a push moves it and adds a tick row, and an index
// gets its own form. The pictures are kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include <evalcore/expression.h>

#include "CommDataManager.h"
#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "DrawRIndexForm.h"
#include "DrawRStockForm.h"
#include "DrawRStockTick.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ViewCutPage.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

// The answers the notification list sees: each quote and tick answer's head and bytes.
class PanelWatcher : public clientsim::NotifyWindow {
 public:
  struct Seen {
    DataHead head;
    std::string bytes;
  };
  std::vector<Seen> quotes, ticks, pushes;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent != kCommData || !rec.m_pData || rec.m_nReceived < sizeof(DataHead)) return;
    Seen s;
    std::memcpy(&s.head, rec.m_pData, sizeof s.head);
    s.bytes.assign(reinterpret_cast<const char*>(rec.m_pData), rec.m_nReceived);
    if (s.head.m_type == 0x0201) quotes.push_back(s);
    if (s.head.m_type == 0x0603) ticks.push_back(s);
    if (s.head.m_type == 0x0A01) pushes.push_back(s);
  }
};

int32_t ReadI32(const std::string& b, size_t at) {
  int32_t v = 0;
  if (b.size() >= at + 4) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The last price of an instrument's entry in a quote answer or push; 0 when it is not in it.
int32_t LastPriceIn(const std::string& answer, const CodeInfo& code, bool index) {
  const int n = ReadI32(answer, 16);
  size_t at = 20;
  for (int i = 0; i < n && at + 32 <= answer.size(); ++i) {
    CodeInfo c;
    std::memcpy(&c, answer.data() + at, 8);
    const size_t body = (c.m_marketType & 0x0F00) && ((c.m_marketType & 0xF) == 0) ? 80 : 112;
    if (std::memcmp(&c, &code, 8) == 0) return ReadI32(answer, at + 32 + 12);
    at += 32 + body;
    (void)index;
  }
  return 0;
}

CString PriceText(int32_t price) {
  CString t;
  t.Format("%.2f", price / 1000.0);
  return t;
}

class SidePanelOnSimulator : public clientsim::ClientFixture<PanelWatcher> {
 protected:
  SidePanelOnSimulator()
      : ClientFixture("SidePanelOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                               .mainRect = CRect(0, 0, 1000, 700),
                                               .frameRect = CRect(0, 0, 960, 620),
                                               .maximiseFrame = true}) {}
  void Open() {
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();

    page = NewPageView();
    ASSERT_NE(page, nullptr);
    page->ShowKLinePage(stock);
    ASSERT_EQ(page->RecalcSplitLayout(CKqView::CutVer), 1);
    CViewCutPage* right = page->GetSecondPane();
    ASSERT_NE(right, nullptr);
    manager = dynamic_cast<CCutRMainManager*>(right->GetAtTimeObj());
    ASSERT_NE(manager, nullptr) << "the second pane makes the panel manager";
    // The frame hands its answers to the pages of its list; the page views that host the
    // panel sign their panes up there, as this test does for the pane.
    frame->GetViewList().AddTail(static_cast<CView*>(right));
    if (CViewCutPage* left = page->GetFirstPane()) {
      frame->GetViewList().AddTail(static_cast<CView*>(left));
      left->RequestData();
    }
    kr::test::PumpPending();
  }

  CViewCutPage* page = nullptr;
  CCutRMainManager* manager = nullptr;
  const StockUserInfo* stock = nullptr;
};

TEST_F(SidePanelOnSimulator, TheTickTabAsksOnceShowsTheLastPriceAndAPushMovesIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  sim.server().PostTicks(900);
  kr::test::PumpPending();
  CCutRBottom* area = manager->GetRightChart();
  ASSERT_NE(area, nullptr);
  const size_t quotesBefore = watcher.quotes.size();
  manager->ChangeTabType(40001);
  auto* form = dynamic_cast<CDrawRStockForm*>(area->GetCurForm());
  CDrawRStockTick* ticks = area->GetCurTrace();
  ASSERT_TRUE(form != nullptr && ticks != nullptr);

  // One composite: the form's quote under the form's key, the ticks under the list's.
  ASSERT_TRUE(PumpUntil([&] { return !watcher.ticks.empty(); })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] {
    for (size_t i = quotesBefore; i < watcher.quotes.size(); ++i)
      if (watcher.quotes[i].head.m_key == form->GetAskKey()) return true;
    return false;
  })) << sim.Dump();
  EXPECT_EQ(watcher.ticks.back().head.m_key, ticks->GetAskKey());
  EXPECT_EQ(watcher.ticks.back().head.m_index, watcher.quotes.back().head.m_index) << "one packet index";
  EXPECT_EQ(sim.Count("request type 0x0603"), 0) << "the simulator answers the 0x0603";
  int formAnswers = 0;
  for (size_t i = quotesBefore; i < watcher.quotes.size(); ++i) formAnswers += watcher.quotes[i].head.m_key == form->GetAskKey();
  EXPECT_EQ(formAnswers, 1) << "the form's quote went once";
  ASSERT_TRUE(PumpUntil([&] { return ticks->GetDataRows() > 0; }));

  // 成交 is the simulator's last price.
  const int32_t last = LastPriceIn(watcher.quotes.back().bytes, stock->m_stockCode, false);
  ASSERT_GT(last, 0);
  CString shown;
  form->GetCellText(CPoint(0, 11), shown);
  EXPECT_NE(shown.Find(PriceText(last)), -1) << (LPCSTR)shown << " against " << (LPCSTR)PriceText(last);
  Capture("side_panel_stock.png");

  // A push that changes the price moves the form and adds a tick row.
  const int rows = ticks->GetDataRows();
  int32_t pushed = last;
  for (int i = 0; i < 60 && (pushed == last || ticks->GetDataRows() == rows); ++i) {
    const size_t seen = watcher.pushes.size();
    sim.server().PostTicks(30);
    PumpUntil([&] { return watcher.pushes.size() > seen; }, 500);
    kr::test::PumpPending();
    for (size_t k = seen; k < watcher.pushes.size(); ++k)
      if (int32_t p = LastPriceIn(watcher.pushes[k].bytes, stock->m_stockCode, false)) pushed = p;
  }
  ASSERT_NE(pushed, last) << "no push moved the price; pushes " << watcher.pushes.size() << "\n" << sim.Dump();
  EXPECT_GT(ticks->GetDataRows(), rows) << "the push added a tick row";
  form->GetCellText(CPoint(0, 11), shown);
  EXPECT_NE(shown.Find(PriceText(pushed)), -1) << (LPCSTR)shown << " against " << (LPCSTR)PriceText(pushed);
  Capture("side_panel_push.png");
}

TEST_F(SidePanelOnSimulator, AnIndexShowsItsOwnForm) {
  ASSERT_NO_FATAL_FAILURE(Open());
  sim.server().PostTicks(900);
  const StockUserInfo* index = CStockManager::GetStockUserInfo("1A0001", 0x1100, 1, 1);
  ASSERT_NE(index, nullptr);
  manager->ChangeTabType(40001);
  manager->SetStockInfo(index);
  CCutRBottom* area = manager->GetRightChart();
  auto* form = dynamic_cast<CDrawRIndexForm*>(area->GetCurForm());
  ASSERT_NE(form, nullptr) << "an index gets the index form";
  area->RequestDataCur();
  ASSERT_TRUE(PumpUntil(
      [&] {
        for (const auto& q : watcher.quotes)
          if (q.head.m_key == form->GetAskKey()) return true;
        return false;
      },
      5000))
      << "quotes " << watcher.quotes.size() << " ticks " << watcher.ticks.size() << " key " << form->GetAskKey()
      << " last key " << (watcher.quotes.empty() ? 0u : watcher.quotes.back().head.m_key) << sim.Dump();
  kr::test::PumpPending();
  int32_t last = 0;
  for (const auto& q : watcher.quotes)
    if (q.head.m_key == form->GetAskKey()) last = LastPriceIn(q.bytes, index->m_stockCode, true);
  ASSERT_GT(last, 0);
  CString shown;
  form->GetCellText(CPoint(0, 0), shown);
  EXPECT_NE(shown.Find(PriceText(last)), -1) << (LPCSTR)shown;
  Capture("side_panel_index.png");
}

}  // namespace
