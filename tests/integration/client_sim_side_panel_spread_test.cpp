// The price-volume distribution beside a chart on the live road: the real client frame
// logged in to the local quote simulator, a K-line page split in two whose second pane makes
// the panel manager. The "分价表" tab asks for the day's ticks (0x0601) under the chart's own
// key; the bins hold every price the simulator traded at with the day's volume split
// between bid and ask, a later push adds to them, and the keys move its cursor. The
// picture is kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <evalcore/expression.h>

#include "CommDataManager.h"
#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "DrawSpread.h"
#include "KqBaseDC.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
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

// The day's tick answers and the real-time pushes the notification list sees.
class SpreadWatcher : public clientsim::NotifyWindow {
 public:
  struct Seen {
    DataHead head;
    std::string bytes;
  };
  std::vector<Seen> days, pushes;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent != kCommData || !rec.m_pData || rec.m_nReceived < sizeof(DataHead)) return;
    Seen s;
    std::memcpy(&s.head, rec.m_pData, sizeof s.head);
    s.bytes.assign(reinterpret_cast<const char*>(rec.m_pData), rec.m_nReceived);
    if (s.head.m_type == 0x0601) days.push_back(s);
    if (s.head.m_type == 0x0A01) pushes.push_back(s);
  }
};

// The day's traded volume by price as the answer's cumulative totals give it.
std::map<int32_t, int64_t> VolumeByPrice(const std::string& answer, uint32_t* last) {
  std::map<int32_t, int64_t> out;
  int32_t n = 0;
  std::memcpy(&n, answer.data() + 16, 4);
  uint32_t previous = 0;
  for (int i = 0; i < n && 20 + (size_t)(i + 1) * sizeof(StockTick) <= answer.size(); ++i) {
    StockTick t;
    std::memcpy(&t, answer.data() + 20 + (size_t)i * sizeof t, sizeof t);
    if (t.m_lCurrent == 0) continue;
    const int64_t v = (int64_t)t.m_lCurrent - previous;
    previous = t.m_lCurrent;
    if (v > 0) out[t.m_lNewPrice] += v;
  }
  if (last != nullptr) *last = previous;
  return out;
}

int64_t Total(const CDrawSpread& spread) {
  int64_t sum = 0;
  for (const auto& b : spread.GetBins()) sum += b.bid + b.ask;
  return sum;
}

class SpreadOnSimulator : public clientsim::ClientFixture<SpreadWatcher> {
 protected:
  SpreadOnSimulator()
      : ClientFixture("SpreadOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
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
    ASSERT_NE(manager, nullptr);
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

TEST_F(SpreadOnSimulator, TheTabShowsTheDaysVolumeByPriceAndPushesAddToIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  sim.server().PostTicks(600);
  kr::test::PumpPending();
  manager->ChangeTabType(40002);
  CCutRBottom* area = manager->GetRightChart();
  ASSERT_NE(area, nullptr);
  CDrawSpread* spread = area->GetSpread();
  ASSERT_NE(spread, nullptr);
  EXPECT_TRUE(spread->IsShow());

  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& d : watcher.days)
      if (d.head.m_key == spread->GetAskKey()) return !spread->GetBins().empty();
    return false;
  })) << "days " << watcher.days.size() << sim.Dump();
  kr::test::PumpPending();
  const SpreadWatcher::Seen* day = nullptr;
  for (const auto& d : watcher.days)
    if (d.head.m_key == spread->GetAskKey()) day = &d;
  ASSERT_NE(day, nullptr);
  uint32_t last = 0;
  const std::map<int32_t, int64_t> traded = VolumeByPrice(day->bytes, &last);
  ASSERT_FALSE(traded.empty());
  // Every traded price has its bin, highest first, and its volume lies on the two sides
  // (a trade between bid and ask loses at most one share to the halves).
  ASSERT_EQ(spread->GetBins().size(), traded.size());
  auto it = traded.rbegin();
  for (const auto& bin : spread->GetBins()) {
    EXPECT_EQ(bin.price, it->first);
    EXPECT_LE(bin.bid + bin.ask, it->second);
    EXPECT_GE(bin.bid + bin.ask, it->second - 1);
    ++it;
  }
  EXPECT_EQ(spread->GetCentrePrice(), stock->m_prevClose);

  // The keys put the cursor on the lowest price; the header then shows it.
  area->OnKey(VK_DOWN, 1, 0);
  area->OnKey(VK_END, 1, 0);
  EXPECT_TRUE(spread->IsCursorMode());
  EXPECT_EQ(spread->GetCursorIndex(), (int)traded.size() - 1);
  Capture("side_panel_spread.png");

  // Pushes of later trades add their volume.
  const int64_t before = Total(*spread);
  for (int i = 0; i < 60 && Total(*spread) == before; ++i) {
    const size_t seen = watcher.pushes.size();
    sim.server().PostTicks(30);
    PumpUntil([&] { return watcher.pushes.size() > seen; }, 500);
    kr::test::PumpPending();
  }
  EXPECT_GT(Total(*spread), before) << "pushes " << watcher.pushes.size();
}

}  // namespace
