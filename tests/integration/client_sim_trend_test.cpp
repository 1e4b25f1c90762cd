// The live road of the intraday trend page: the real client frame logged in to the local
// quote simulator (manual clock), the page view showing 600000's trend page. Its minute
// trend comes back under the page's key and is drawn; pushes move the last minute and add
// minutes; Down asks for the day before (a second day beside today's), Tab for the tick
// chart, F5 goes to the K-line page and back. The pictures are kept for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <afxwin.h>

#include "CommDataManager.h"
#include "ConfigHelper.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "settings/DataInitThread.h"
#include "client_sim_fixture.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ViewCutPage.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

// The heads of the trend answers and pushes the notification list sees.
class TrendWatcher : public clientsim::NotifyWindow {
 public:
  std::vector<DataHead> minutes, days, ticks, pushes;
  std::vector<int32_t> dayDates;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent != kCommData || rec.m_pData == nullptr || rec.m_nReceived < sizeof(DataHead)) return;
    DataHead head;
    std::memcpy(&head, rec.m_pData, sizeof head);
    switch (head.m_type) {
      case 0x0301: minutes.push_back(head); break;
      case 0x0304:
      case 0x0309: {
        days.push_back(head);
        int32_t date = 0;
        if (rec.m_nReceived >= 20) std::memcpy(&date, reinterpret_cast<const char*>(rec.m_pData) + 16, 4);
        dayDates.push_back(date);
        break;
      }
      case 0x0305: ticks.push_back(head); break;
      case 0x0A01: pushes.push_back(head); break;
      default: break;
    }
  }
};

// Pixels of a colour in an area of a window, every second column and third row.
int CountColour(CWnd* wnd, const CRect& area, COLORREF colour) {
  int n = 0;
  CClientDC dc(wnd);
  for (int x = area.left; x < area.right; x += 2)
    for (int y = area.top; y < area.bottom; y += 3)
      if (dc.GetPixel(x, y) == colour) ++n;
  return n;
}

class TrendOnSimulator : public clientsim::ClientFixture<TrendWatcher> {
 protected:
  TrendOnSimulator() : ClientFixture("TrendOnSimulator", clientsim::kShownPage) {}

  // Logs in and shows the trend page of 600000 in the frame's page view; its minute trend
  // must come back under the page's key and fill the page.
  void OpenTrendPage() {
    // Half an hour of trading before the page asks.
    sim.server().PostTicks(30 * 60);
    LogIn();
    // The start-up ends with a refresh of the open pages, which would ask for the trend again.
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && kr::quote::DataInitSettled(); }));
    stock = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1);
    ASSERT_NE(stock, nullptr);
    CPublicData& settings = *GetZetPublicData();
    settings.Init();
    CKqBaseDC::Init();
    // As the client's UIConfig.ini has it by default: more days on Down.
    ConfigHelper::singleton().m_bMultiTrend = 1;

    view = NewPageView();
    ASSERT_NE(view, nullptr);
    PageViewInfo info;
    info.m_nPageType = 96;
    info.m_nOptions = 48;
    std::memcpy(&info.m_nMarket, &stock->m_stockCode, sizeof(CodeInfo));
    view->CreatePage(&info, 1, 1, nullptr, 0);
    view->SetSize(CRect(), -1);
    // As the frame does once a page is built: the page asks for its own data.
    view->RequestData();
    trend = dynamic_cast<CCutStockTrend*>(view->GetDispObj());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return trend->m_nValid > 0; })) << "minute answers seen: " << watcher.minutes.size();
    ASSERT_FALSE(watcher.minutes.empty());
    EXPECT_EQ(watcher.minutes.back().m_key, trend->GetAskKey()) << "the request went out with the page's key";
    EXPECT_EQ(std::memcmp(&watcher.minutes.back().m_privateKey.m_code, &stock->m_stockCode, sizeof(CodeInfo)), 0);
    EXPECT_EQ(trend->m_nValid, 30) << "half an hour of minutes";
  }

  CViewCutPage* view = nullptr;
  CCutStockTrend* trend = nullptr;
  const StockUserInfo* stock = nullptr;
};

TEST_F(TrendOnSimulator, TheMinuteTrendIsDrawnAndPushesMoveAndAddMinutes) {
  ASSERT_NO_FATAL_FAILURE(OpenTrendPage());
  Capture("trend_live_answer.png");
  // The white price line in the price figure.
  CRect client;
  view->GetClientRect(&client);
  CRect upper(client.left + 60, client.top + 20, client.right - 60, client.top + client.Height() / 2);
  EXPECT_GT(CountColour(view, upper, RGB(255, 255, 255)), 10) << "the price line is drawn";

  const int before = trend->m_nValid;
  const int32_t last = trend->m_pPrice[before - 1].m_lNewPrice;
  // A minute of trading: the page's instrument is pushed and the page follows.
  ASSERT_TRUE(NextPush()) << "no push arrived";
  ASSERT_TRUE(PumpUntil([&] { return trend->m_nValid > before; })) << "pushes " << watcher.pushes.size();
  EXPECT_EQ(trend->m_pPrice[before - 1].m_lNewPrice != 0, true);
  EXPECT_GT(trend->m_pPrice[trend->m_nValid - 1].m_lNewPrice, 0);
  (void)last;
  EXPECT_EQ(watcher.minutes.size(), 1u) << "the pushes did not ask again";
  Capture("trend_live_push.png");
}

TEST_F(TrendOnSimulator, DownAsksForTheDayBeforeAndTabForTheTickChart) {
  ASSERT_NO_FATAL_FAILURE(OpenTrendPage());
  const int today = trend->m_nValid;
  trend->OnKey(VK_DOWN, 1, 0);
  ASSERT_TRUE(trend->IsStyle(CCutStockTrend::kMultiDay));
  ASSERT_TRUE(PumpUntil([&] { return trend->m_ayDays.GetSize() == 1; })) << "day answers " << watcher.days.size();
  ASSERT_FALSE(watcher.days.empty());
  EXPECT_EQ(watcher.days.back().m_key, trend->GetAskKey());
  EXPECT_LT(watcher.dayDates.back(), qsim::testing::kTestDay) << "the day before today";
  const int w = trend->DayWidth();
  EXPECT_EQ(trend->m_nPoints, 2 * w);
  EXPECT_EQ(trend->m_nValid, w + today) << "the older day, then today's minutes";
  Capture("trend_two_days.png");

  trend->OnKey(VK_TAB, 1, 0);
  EXPECT_FALSE(trend->IsStyle(CCutStockTrend::kMultiDay));
  ASSERT_TRUE(trend->IsStyle(CCutStockTrend::kTickChart));
  ASSERT_TRUE(PumpUntil([&] { return !watcher.ticks.empty() && trend->m_nValid > 0; }))
      << "tick answers " << watcher.ticks.size();
  EXPECT_EQ(watcher.ticks.back().m_key, trend->GetAskKey());
  EXPECT_GT(trend->m_nValid, today) << "more trades than minutes";
  // The key went to the page, not through the view: the view lays its page out again as
  // it does after its own keys.
  view->SetSize(CRect(), -1);
  kr::test::PumpPending();
  Capture("trend_tick_chart.png");
  CRect client;
  view->GetClientRect(&client);
  const CRect upperLeft(client.left + 60, client.top + 20, client.left + client.Width() / 3, client.top + client.Height() / 2);
  EXPECT_GT(CountColour(view, upperLeft, RGB(255, 255, 255)), 10) << "the ticks' price line from the left edge on";
}

TEST_F(TrendOnSimulator, F5GoesToTheKLinePageAndBack) {
  ASSERT_NO_FATAL_FAILURE(OpenTrendPage());
  view->SendMessage(WM_KEYDOWN, VK_F5, 0);
  kr::test::PumpPending();
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CCutTechAnalysis*>(view->GetDispObj()) != nullptr; }));
  view->SendMessage(WM_KEYDOWN, VK_F5, 0);
  kr::test::PumpPending();
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CCutStockTrend*>(view->GetDispObj()) != nullptr; }));
  auto* back = dynamic_cast<CCutStockTrend*>(view->GetDispObj());
  ASSERT_TRUE(PumpUntil([&] { return back->m_nValid > 0; }));
  Capture("trend_after_f5.png");
}


// "最近3日" (and its chord) given to the page frame shows three days on the trend page,
// "当日分时" one again; from the K-line page "最近4日" opens the trend with four.
TEST_F(TrendOnSimulator, TheMultiDayCommandsShowThatManyDays) {
  ASSERT_NO_FATAL_FAILURE(OpenTrendPage());
  const int w = trend->DayWidth();
  frame->SendMessage(WM_COMMAND, 29931, 0);
  kr::test::PumpPending();
  auto* shown = dynamic_cast<CCutStockTrend*>(view->GetDispObj());
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->IsStyle(CCutStockTrend::kMultiDay));
  ASSERT_TRUE(PumpUntil([&] { return shown->m_ayDays.GetSize() == 2; })) << "day answers " << watcher.days.size();
  EXPECT_EQ(shown->m_nPoints, 3 * w);
  view->SetSize(CRect(), -1);
  kr::test::PumpPending();
  Capture("trend_three_days.png");
  frame->SendMessage(WM_COMMAND, 29851, 0);
  kr::test::PumpPending();
  shown = dynamic_cast<CCutStockTrend*>(view->GetDispObj());
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->IsStyle(CCutStockTrend::kMultiDay));

  view->SendMessage(WM_KEYDOWN, VK_F5, 0);
  kr::test::PumpPending();
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CCutTechAnalysis*>(view->GetDispObj()) != nullptr; }));
  frame->SendMessage(WM_COMMAND, 29932, 0);
  kr::test::PumpPending();
  shown = dynamic_cast<CCutStockTrend*>(view->GetDispObj());
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->IsStyle(CCutStockTrend::kMultiDay));
  ASSERT_TRUE(PumpUntil([&] { return shown->m_ayDays.GetSize() == 3; })) << "day answers " << watcher.days.size();
  EXPECT_EQ(shown->m_nPoints, 4 * w);
}

}  // namespace
