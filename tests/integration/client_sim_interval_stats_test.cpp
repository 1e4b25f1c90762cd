// The interval statistics on 600000's K-line page of the logged-in client over the local
// quote simulator's day bars: the range menu's "阶段统计" opens "<name> 区间统计" whose
// values equal a computation made here from the same bars; "阶段排名" hands the range's
// dates to the phase sort settings, whose OK asks the frame for the interval report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "StockManager.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "dialogs/ranges/PhaseSortItem.h"
#include "dialogs/statistics/AreaStatisticsDlg.h"
#include "BlockRecords.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "tables/analysis/GridPhaseReport.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "QuoteRecords.h"
#include "frame/KqChildFrame.h"
#include "tables/quote/KqGridTable.h"
#include "pages/cutpage/ViewCutPage.h"

namespace interval_stats_test {

using kr::test::PumpUntil;

using QuietWatcher = clientsim::QuietWindow;

class IntervalStatsOnSimulator : public clientsim::ClientFixture<QuietWatcher> {
 protected:
  IntervalStatsOnSimulator() : ClientFixture("IntervalStatsOnSimulator", clientsim::kShownPage) {}
};

// Text past 255 characters is cut to fit the buffer, and a window without a caption gives an empty
// string.
std::string Caption(HWND h) {
  char buf[256] = {};
  ::GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// Both dialog handlers are queued before the menu command is sent, and they are used in that
// order. The first keeps the texts shown and presses the phase ranking button, the second cancels
// the sort settings that button opens. The values are compared only after the command has
// returned.
TEST_F(IntervalStatsOnSimulator, TheRangeMenusStatisticsOverTheDayBars) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
  const StockUserInfo* stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  clientsim::LoadChartSettings();
  CViewCutPage* page = NewPageView();
  ASSERT_NE(page, nullptr);
  page->ShowKLinePage(stock);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  // The bars arrive from the simulator after the page opens, so the bar pointer and count below
  // are taken only once some are in.
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData()->GetDayCount() > 0; }));
  kr::test::PumpPending();
  const AnalisysObjData* data = kline->GetAnalisysDataList()->GetAt(0);
  const StockDay* bars = data->GetDay();
  const int n = data->GetDayCount();
  // Besides asking for a range worth measuring, this keeps bars[0] and bars[n - 1] valid further
  // down.
  ASSERT_GE(n, 20);
  // The test's own figures over every bar: the menu's range without a box is the whole page.
  int32_t high = 0, low = 999999999;
  for (int i = 0; i < n; ++i) high = std::max(high, bars[i].m_lMaxPrice), low = std::min(low, bars[i].m_lMinPrice);
  const long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  const int decimals = CStockManager::GetStockPriceDecimal(&stock->m_stockCode);
  // Prices are held as integers, so v is taken as a double to keep the fraction in the division.
  // The format is built first: with 2 decimals, form becomes "%.2f", and 12340 over a unit of 1000
  // then prints as "12.34".
  auto price = [&](double v) {
    char form[16], out[64];
    std::snprintf(form, sizeof form, "%%.%df", decimals);
    std::snprintf(out, sizeof out, form, v / unit);
    return std::string(out);
  };
  // Looks a text up by its control id in the dialog's computed values. The two bracketed results
  // never match a price, so a failed comparison tells a wrong dialog from a missing id.
  auto shown = [](HWND h, int id) {
    (void)h;
    auto* dlg = dynamic_cast<CAreaStatisticsDlg*>(CWnd::FromHandlePermanent(h));
    if (!dlg) return std::string("<no dialog>");
    for (const auto& [i, t] : dlg->BarValues().texts)
      if (i == id) return std::string((LPCSTR)t);
    return std::string("<none>");
  };
  std::string caption, count, highText, lowText, firstText, lastText;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      caption = Caption(h);
      char buf[64] = {};
      ::GetDlgItemTextA(h, CAreaStatisticsDlg::kBarCount, buf, sizeof buf);
      count = buf;
      highText = shown(h, 21041);
      lowText = shown(h, 21042);
      firstText = shown(h, 21040);
      lastText = shown(h, 21043);
      ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      kr::test::PumpPending();
      const std::string dir = kr::test::CaptureDir("../integration");
      EXPECT_TRUE(kr::display::CaptureWindow(h, (dir + "/interval_stats_kline.png").c_str()));
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(CAreaStatisticsDlg::kPhaseRank, BN_CLICKED), 0);
    });
    std::string rankCaption;
    // Answers the dialog opened by the button press above. Cancelling it ends the test's path
    // here, without asking for a ranking.
    script.Dialog([&](HWND h) {
      rankCaption = Caption(h);
      ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    page->SendMsg(28716, 0);
    EXPECT_EQ(rankCaption, "阶段排序");
  }
  // The name field may be filled to its end without a terminator, so its length is bounded by the
  // field size. Trailing blanks are trimmed before the caption is compared.
  CString name(stock->m_stockName, (int)strnlen(stock->m_stockName, sizeof stock->m_stockName));
  name.TrimRight();
  EXPECT_EQ(caption, std::string((LPCSTR)name) + " 区间统计");
  EXPECT_EQ(count, std::to_string(n) + "个");
  EXPECT_EQ(highText, price(high));
  EXPECT_EQ(lowText, price(low));
  EXPECT_EQ(firstText, price(bars[0].m_lOpenPrice));
  EXPECT_EQ(lastText, price(bars[n - 1].m_lClosePrice));
}

// The client's own application object and page templates: the trend page opens by type.
class TickStatsOnSimulator : public clientsim::ClientFixture<QuietWatcher, CKqChildFrame, CKqControlApp> {
 protected:
  TickStatsOnSimulator() : ClientFixture("TickStatsOnSimulator", clientsim::kShownPage) {}
  // The page templates are set up before the login. A failed ASSERT here makes the test body be
  // skipped, but TearDown still runs.
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    sim.server().PostTicks(30 * 60);
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    kr::test::PumpPending();
  }
  // The closing flag is up only while the base fixture takes the windows down, and is cleared so
  // that it does not carry over into the next test of the process. The menu library is released
  // last, after that teardown.
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
};

TEST_F(TickStatsOnSimulator, TheTrendPagesTickFormOverTheSimulatorsTicks) {
  const StockUserInfo* stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  // This local frame hides the fixture's member of the same name: it is the page frame just opened
  // for the trend chart.
  auto* frame = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(const_cast<StockUserInfo*>(stock), nullptr, nullptr, 0));
  ASSERT_NE(frame, nullptr);
  CViewCutPage* chart = frame->GetActiveCutPageView();
  ASSERT_NE(chart, nullptr);
  kr::test::PumpPending();
  std::string inner, outer, count, large, minutes;
  int64_t wantInner = 0, wantOuter = 0, wantLarge = 0;
  int wantLargeCount = 0;
  size_t ticks = 0;
  // Large orders from two hands on, as the user's setting says (500 when there is none).
  ZetSettingProperty* setting = GetZetPublicData()->GetSettingProperty(26177);
  ASSERT_NE(setting, nullptr);
  // The setting object is shared by the whole process, so its value is kept and put back below. An
  // ASSERT inside the dialog handler leaves only the handler, so the restoring line is still
  // reached.
  const CString keptSetting = setting->m_strValue;
  setting->m_strValue = "2";
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* dlg = dynamic_cast<CAreaStatisticsDlg*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(dlg, nullptr);
      // Ticks come in after the dialog is up. This is an EXPECT so that, on a timeout, the handler
      // still goes on to cancel the dialog; the ASSERT on the tick count then stops the test.
      EXPECT_TRUE(PumpUntil([&] { return !dlg->m_ayTicks.empty(); })) << "no tick answer";
      ticks = dlg->m_ayTicks.size();
      // The test's own classes over the ticks held: each tick's share of the running total.
      long hand = CStockManager::GetStockHand(&stock->m_stockCode, (short)0);
      // Keeps the division below valid when no hand size is given.
      if (hand <= 0) hand = 100;
      // m_lCurrent is a running total, so a tick's own volume is the difference from the one
      // before, and the first tick counts in full. With a hand of 100, totals of 1000 and 1550
      // give 10 and 5 hands, the remainder being dropped. A falling total counts as zero. Ticks
      // priced at the buy price go to the inner sum, the others to the outer.
      for (size_t i = 0; i < ticks; ++i) {
        const StockTick& t = *dlg->m_ayTicks[i];
        int64_t v = (int64_t)t.m_lCurrent - (i > 0 ? (int64_t)dlg->m_ayTicks[i - 1]->m_lCurrent : 0);
        if (v < 0) v = 0;
        v /= hand;
        (t.m_lNewPrice == t.m_lBuyPrice ? wantInner : wantOuter) += v;
        // The limit matches the "2" put into the setting above: a tick of exactly 2 hands is
        // large, one of 1 is not. Large ticks are also part of the inner or outer sum.
        if (v >= 2) wantLarge += v, ++wantLargeCount;
      }
      for (const auto& [id, text] : dlg->TickValues().texts) {
        if (id == 21051) inner = (LPCSTR)text;
        if (id == 21052) outer = (LPCSTR)text;
        if (id == 21053) count = (LPCSTR)text;
        if (id == 21055) large = (LPCSTR)text;
        if (id == 21042) minutes = (LPCSTR)text;
      }
      ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      kr::test::PumpPending();
      const std::string dir = kr::test::CaptureDir("../integration");
      EXPECT_TRUE(kr::display::CaptureWindow(h, (dir + "/interval_stats_ticks.png").c_str()));
      ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    chart->SendMsg(28716, 0);
  }
  // Restored before the next ASSERT, which would otherwise leave the test with the changed value
  // in place.
  setting->m_strValue = keptSetting;
  ASSERT_GT(ticks, 0u);
  // Uses the client's own formatter, so the comparisons test the sums and not the way they are
  // written. The sum is narrowed to int and has to fit in one.
  auto quantity = [](int64_t v) {
    CString s;
    kr::quote::stats::FormatQuantity(s, (int)v, 1, false);
    return std::string((LPCSTR)s);
  };
  EXPECT_EQ(count, std::to_string(ticks));
  EXPECT_EQ(inner, quantity(wantInner));
  EXPECT_EQ(outer, quantity(wantOuter));
  EXPECT_EQ(large, quantity(wantLarge) + "[" + std::to_string(wantLargeCount) + "个]");
  // Without a large tick the comparison above would hold for an empty class and prove little.
  EXPECT_GT(wantLargeCount, 0);
  // Two sessions of 120 minutes make 240, and counting both end points gives 241.
  EXPECT_EQ(minutes, "241个") << "9:30 to 15:00 without the lunch break, both ends counted";
}

// "阶段排名" of the range's statistics on the K-line page: the phase sort opens with the
// range's dates and its OK hands the page frame the ranking of those dates (host code 70;
// the interval report it opens is the reports' road, tried there).
class RankingFrame : public CKqChildFrame {
 public:
  // The settings are copied because lParam points at the sender's data. The copy's pAreas still
  // points at the sender's list and must not be followed after the message has returned.
  std::vector<PhaseSettings> asked;
  std::vector<long> areas;  // the range list goes with the dialog: its codes as handed
  // Notes the request, reading the range list while it still exists, and then passes every message
  // on, so the client's own handling goes ahead unchanged.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == JW_USER_COMPILEDATA && wParam == 70 && lParam) {
      asked.push_back(*reinterpret_cast<const PhaseSettings*>(lParam));
      if (const auto* list = asked.back().pAreas)
        for (INT_PTR i = 0; i < list->GetSize(); ++i) areas.push_back(list->GetAt(i)->m_lData);
    }
    return CKqChildFrame::WindowProc(message, wParam, lParam);
  }
};

class PhaseRankOnSimulator : public clientsim::ClientFixture<QuietWatcher, RankingFrame> {
 protected:
  PhaseRankOnSimulator() : ClientFixture("PhaseRankOnSimulator", clientsim::kShownPage) {}
};

// Follows one pair of dates through three places: the statistics dialog's range, the date controls
// of the sort settings, and the request that reaches the frame after OK.
TEST_F(PhaseRankOnSimulator, ThePhaseRankOfARangeAsksTheRankingOfItsDates) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
  const StockUserInfo* stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  clientsim::LoadChartSettings();
  CViewCutPage* chart = NewPageView();
  ASSERT_NE(chart, nullptr);
  chart->ShowKLinePage(stock);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(chart->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData()->GetDayCount() > 0; }));
  kr::test::PumpPending();
  uint32_t rangeStart = 0, rangeEnd = 0;
  std::string rankCaption;
  uint32_t shownStart = 0, shownEnd = 0;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* dlg = dynamic_cast<CAreaStatisticsDlg*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(dlg, nullptr);
      // Read before the button is pressed, while the statistics dialog is sure to be there.
      rangeStart = dlg->BarValues().startDate;
      rangeEnd = dlg->BarValues().endDate;
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(CAreaStatisticsDlg::kPhaseRank, BN_CLICKED), 0);
    });
    script.Dialog([&](HWND h) {
      rankCaption = Caption(h);
      // Packs a date control's value into one number, as the range dates are held: 5 March 2024
      // becomes 20240000 + 300 + 5 = 20240305. If the control fills nothing in, the result is 0.
      auto date = [&](int id) {
        SYSTEMTIME t{};
        ::SendDlgItemMessageA(h, id, DTM_GETSYSTEMTIME, 0, (LPARAM)&t);
        return (uint32_t)(t.wYear * 10000 + t.wMonth * 100 + t.wDay);
      };
      shownStart = date(CPhaseSortItem::kStart);
      shownEnd = date(CPhaseSortItem::kEnd);
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    chart->SendMsg(28716, 0);
  }
  EXPECT_EQ(rankCaption, "阶段排序");
  // Rules out an unset range, for which zero dates on both sides would compare equal.
  ASSERT_GT(rangeStart, 19000000u);
  EXPECT_EQ(shownStart, rangeStart);
  EXPECT_EQ(shownEnd, rangeEnd);
  // Exactly one request may reach the frame; the check also guards the access to asked[0].
  ASSERT_EQ(frame->asked.size(), 1u);
  const PhaseSettings& asked = frame->asked[0];
  EXPECT_EQ((uint32_t)asked.nBeginDate, rangeStart);
  EXPECT_EQ((uint32_t)asked.nEndDate, rangeEnd);
  EXPECT_EQ(asked.nPageCode, 29906) << "涨跌幅度 by default";
  EXPECT_EQ(asked.bExRights, 1);
  // Comparing whole vectors also checks that the range holds a single entry. The cast through
  // uint16_t keeps a code with its top bit set from turning negative.
  EXPECT_EQ(frame->areas, (std::vector<long>{(long)(uint16_t)stock->m_stockCode.m_marketType}))
      << "the page's stock class as the range";
}

}  // namespace interval_stats_test
