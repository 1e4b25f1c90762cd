// The interval statistics dialog: the tick form's request, its answers bounded by the bytes
// received and its pie; the bar form over a page's bars with its pickers. Both captured.
#include <gtest/gtest.h>

#include <AnalisysObjData.h>
#include <DrawTechKLine.h>
#include <FinanceData.h>
#include <QuoteRecords.h>
#include <StockManager.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/statistics/AreaStatisticsDlg.h"
#include "net/CommDispatch.h"

namespace {

using namespace kr::quote::dialogs_test;

template <typename T>
void Put(std::vector<uint8_t>& b, size_t at, T v) {
  if (b.size() < at + sizeof v) b.resize(at + sizeof v);
  std::memcpy(b.data() + at, &v, sizeof v);
}

StockTick Tick(int time, int price, uint32_t total, int buy) {
  StockTick t{};
  t.m_nTime = (uint16_t)time;
  t.m_lNewPrice = price;
  t.m_lCurrent = total;
  t.m_lBuyPrice = buy;
  return t;
}

LRESULT Answer(CAreaStatisticsDlg& dlg, std::vector<uint8_t> bytes) {
  CNI_ReceiveData rec{};
  rec.m_lKind = 4;
  rec.m_nTotal = rec.m_nReceived = (DWORD)bytes.size();
  rec.m_pData = bytes.data();
  return dlg.TakeAnswer(&rec);
}

std::vector<uint8_t> TickAnswer(uint32_t key, int claimed, const std::vector<StockTick>& ticks) {
  std::vector<uint8_t> b(20, 0);
  Put<uint16_t>(b, 0, 0x0601);
  Put<uint32_t>(b, 4, key);
  Put<int32_t>(b, 16, claimed);
  for (const StockTick& t : ticks) {
    const size_t at = b.size();
    b.resize(at + sizeof t);
    std::memcpy(b.data() + at, &t, sizeof t);
  }
  return b;
}

class AreaStatistics : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                                       {{0x1101, "600000", "浦发银行"}}),
              nullptr);
    CodeInfo c{};
    c.m_marketType = 0x1101;
    std::memcpy(c.m_code, "600000", 6);
    stock = CStockManager::GetStockUserInfo(&c, 0);
    ASSERT_NE(stock, nullptr);
  }
  void TearDown() override {
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  const StockUserInfo* stock = nullptr;
};

TEST_F(AreaStatistics, TheTickFormAsksTakesItsAnswersAndDrawsThePie) {
  SendingChild* frame = OpenChild();
  const std::vector<StockTick> ticks = {Tick(0, 1000, 60000, 1000), Tick(1, 1010, 70000, 1000),
                                        Tick(130, 990, 120000, 1000), Tick(200, 1000, 140000, 1000)};
  CAreaStatisticsDlg dlg(stock, nullptr, main);
  std::string caption;
  std::vector<LRESULT> results;
  size_t heldAfterShort = 0, heldAfterRefusal = 1;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      caption = Caption(h);
      // Another window's answer, an over-claimed count, a type of no use here.
      results.push_back(Answer(dlg, TickAnswer(dlg.m_nKey + 1, 4, ticks)));
      results.push_back(Answer(dlg, TickAnswer(dlg.m_nKey, 40, ticks)));
      heldAfterShort = dlg.m_ayTicks.size();
      Capture(h, "area_statistics_ticks.png");
      std::vector<uint8_t> refused(28, 0);
      Put<uint16_t>(refused, 0, 0x0602);
      Put<uint32_t>(refused, 4, dlg.m_nKey);
      Put<int32_t>(refused, 20, 1);
      results.push_back(Answer(dlg, refused));
      heldAfterRefusal = dlg.m_ayTicks.size();
      Press(h, IDCANCEL);
    });
    dlg.DoModal();
  }
  EXPECT_EQ(caption, "浦发银行 区间统计");
  ASSERT_EQ(frame->units.size(), 1u);
  const std::vector<char>& r = frame->units[0];
  ASSERT_EQ(r.size(), 36u);
  uint16_t type = 0, mark = 0, all = 0;
  uint32_t key = 0;
  std::memcpy(&type, r.data(), 2);
  std::memcpy(&key, r.data() + 4, 4);
  std::memcpy(&mark, r.data() + 16, 2);
  std::memcpy(&all, r.data() + 28, 2);
  EXPECT_EQ(type, 0x0601);
  EXPECT_EQ(key, dlg.m_nKey);
  EXPECT_EQ(mark, 0xFFF0);
  EXPECT_EQ(all, 0xFFFF);
  EXPECT_EQ(std::string(r.data() + 22, 6), "600000");
  EXPECT_EQ(frame->servers[0], 1);
  EXPECT_EQ(results, (std::vector<LRESULT>{0, 1, 0}));
  EXPECT_EQ(heldAfterShort, 4u) << "the count is held to the records received";
  EXPECT_EQ(heldAfterRefusal, 0u);
  EXPECT_FALSE(dlg.TickValues().shown) << "no ticks after the refusal";
}

TEST_F(AreaStatistics, TheBarFormOverAPagesBarsKeepsItsValuesForThePaint) {
  OpenChild();
  std::vector<StockDay> bars(30);
  for (int i = 0; i < 30; ++i) {
    bars[i] = StockDay{};
    bars[i].m_lDate = 20260101 + i;
    bars[i].m_lOpenPrice = 10000 + i * 10;
    bars[i].m_lMaxPrice = 10100 + i * 10;
    bars[i].m_lMinPrice = 9900 + i * 10;
    bars[i].m_lClosePrice = 10050 + i * 10;
    bars[i].m_lMoney = 1000 + i;
    bars[i].m_lTotal = 100000;
  }
  AnalisysObjData data;
  data.m_nDayCount = 30;
  data.m_pDay = bars.data();
  CAreaStatisticsDlg dlg(stock, &data, 1, main);
  InterzoneData range;
  range.m_lBeginDate = 20260111;
  range.m_lEndDate = 20260130;
  dlg.SetInterval(range);
  std::string count, clamped;
  int computedBefore = 0, computedAfter = 0;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      count = Text(h, CAreaStatisticsDlg::kBarCount);
      Capture(h, "area_statistics_bars.png");
      computedBefore = dlg.Recomputations();
      ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      computedAfter = dlg.Recomputations();
      // An end past the last bar is set back to it.
      const CTime late(2026, 3, 1, 0, 0, 0);
      dlg.m_end.SetTime(&late);
      NMHDR n{::GetDlgItem(h, CAreaStatisticsDlg::kEndPicker), (UINT_PTR)CAreaStatisticsDlg::kEndPicker,
              (UINT)DTN_DATETIMECHANGE};
      ::SendMessageA(h, WM_NOTIFY, n.idFrom, (LPARAM)&n);
      CTime t;
      dlg.m_end.GetTime(t);
      clamped = (LPCSTR)t.Format("%Y%m%d");
      Press(h, IDCANCEL);
    });
    dlg.DoModal();
  }
  data.m_pDay = nullptr;
  data.m_nDayCount = 0;
  EXPECT_EQ(count, "20个");
  EXPECT_EQ(computedAfter, computedBefore) << "a repaint computes nothing";
  EXPECT_EQ(clamped, "20260130");
  EXPECT_EQ(dlg.BarValues().countText, "20个");
}

}  // namespace
