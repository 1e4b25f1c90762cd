// The interval statistics dialog: the tick form's request, its answers bounded by the bytes
// received and its pie; the bar form over a page's bars with its pickers. Both captured.
#include <gtest/gtest.h>

#include <AnalisysObjData.h>
#include <DrawTechKLine.h>
#include <FinanceData.h>
#include <QuoteRecords.h>
#include <StockManager.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/statistics/AreaStatisticsDlg.h"
#include "kr/recording_dc.h"
#include "net/CommDispatch.h"

namespace {

using namespace kr::quote::dialogs_test;

// Checks the interval statistics dialog in its two forms and the drawing of its pie and legend.
// For the tick form, answer packets are built byte by byte and given straight to TakeAnswer, while
// the request is read back from the child window that recorded it. The bar form runs over bars
// owned by the test. The drawing tests paint into a recording device context and compare the
// recorded calls with positions worked out here.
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

// Builds a receive record whose byte counts match the buffer, so a count claimed inside the packet
// can be set against what really arrived. The buffer is the function's own copy and is gone after
// the call.
LRESULT Answer(CAreaStatisticsDlg& dlg, std::vector<uint8_t> bytes) {
  CNI_ReceiveData rec{};
  rec.m_lKind = 4;
  rec.m_nTotal = rec.m_nReceived = (DWORD)bytes.size();
  rec.m_pData = bytes.data();
  return dlg.TakeAnswer(&rec);
}

// Lays out a tick answer: the type at offset 0, the key at 4, the claimed count at 16 and the
// records from 20 on. The claimed count is independent of the number of records appended.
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
    // Six characters are copied without a terminator; the record was zeroed beforehand.
    std::memcpy(c.m_code, "600000", 6);
    stock = CStockManager::GetStockUserInfo(&c, 0);
    ASSERT_NE(stock, nullptr);
  }
  void TearDown() override {
    // The stock pointer comes from the stock manager and must not be used after this.
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  const StockUserInfo* stock = nullptr;
};

TEST_F(AreaStatistics, TheTickFormAsksTakesItsAnswersAndDrawsThePie) {
  SendingChild* frame = OpenChild();
  // The third field is a running total that rises from tick to tick, not the volume of a single
  // tick.
  const std::vector<StockTick> ticks = {Tick(0, 1000, 60000, 1000), Tick(1, 1010, 70000, 1000),
                                        Tick(130, 990, 120000, 1000), Tick(200, 1000, 140000, 1000)};
  CAreaStatisticsDlg dlg(stock, nullptr, main);
  std::string caption;
  std::vector<LRESULT> results;
  // The starting values differ from the expected 4 and 0, so a script that did not run is noticed.
  size_t heldAfterShort = 0, heldAfterRefusal = 1;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      caption = Caption(h);
      // Another window's answer, an over-claimed count, a type of no use here.
      results.push_back(Answer(dlg, TickAnswer(dlg.m_nKey + 1, 4, ticks)));
      // Claims 40 records but carries 4. The answer is still taken, with result 1, and 4 ticks are
      // held.
      results.push_back(Answer(dlg, TickAnswer(dlg.m_nKey, 40, ticks)));
      heldAfterShort = dlg.m_ayTicks.size();
      Capture(h, "area_statistics_ticks.png");
      std::vector<uint8_t> refused(28, 0);
      Put<uint16_t>(refused, 0, 0x0602);
      // Carries the dialog's own key, so the packet cannot be passed over as another window's. Its
      // result is 0 too, yet it empties the ticks.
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
  // The fixed offsets below are valid only in a unit of this length.
  ASSERT_EQ(r.size(), 36u);
  uint16_t type = 0, mark = 0, all = 0;
  uint32_t key = 0;
  std::memcpy(&type, r.data(), 2);
  std::memcpy(&key, r.data() + 4, 4);
  std::memcpy(&mark, r.data() + 16, 2);
  std::memcpy(&all, r.data() + 28, 2);
  EXPECT_EQ(type, 0x0601);
  // The request carries the same key by which the dialog later tells its own answers from those of
  // others.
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
  // Thirty bars with one date each, 20260101 to 20260130, so adding the index never leaves
  // January.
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
  // The data borrows the bars; the vector stays their owner.
  data.m_pDay = bars.data();
  CAreaStatisticsDlg dlg(stock, &data, 1, main);
  InterzoneData range;
  // From the 11th to the 30th with both ends counted makes 20 bars, the number expected in the
  // text.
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
      // The count is read before and after a repaint that is carried out at once; an equal count
      // means that the paint used the stored values.
      computedBefore = dlg.Recomputations();
      ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      computedAfter = dlg.Recomputations();
      // An end past the last bar is set back to it.
      const CTime late(2026, 3, 1, 0, 0, 0);
      dlg.m_end.SetTime(&late);
      // The change notice is sent by hand, as though the user had picked the date, so the check
      // does not depend on SetTime raising one.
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
  // Takes the borrowed bars back before data goes out of scope, because the vector frees them.
  data.m_pDay = nullptr;
  data.m_nDayCount = 0;
  EXPECT_EQ(count, "20个");
  EXPECT_EQ(computedAfter, computedBefore) << "a repaint computes nothing";
  EXPECT_EQ(clamped, "20260130");
  EXPECT_EQ(dlg.BarValues().countText, "20个");
}

// The pie as drawn: segments counter-clockwise from the right end of the diameter with π
// as 22/7, each starting where the last ended and the last closing at the start; a label
// where the segment is half the pie or its chord is twice the label, placed above, below,
// left or right of the point at half the radius.
TEST(TickPie, SegmentsRunCounterClockwiseAndLabelsSitBesideTheirMiddle) {
  struct Case {
    int percents[5];
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {{60, 3, 27, 10, 0}, {"60%", "27%", "10%"}},  // below, above, right; 3% is too narrow
      {{40, 20, 0, 0, 40}, {"40%", "20%", "40%"}},  // the middle one on the left
  };
  // The box is 220 wide and 200 high, so the left edge moves from 10 to 30; the circle then has
  // its centre at (130, 110) and a radius of 100.
  const CRect box(10, 10, 230, 210);  // wide: the left edge moves in to make it square
  for (const Case& k : cases) {
    kr::gdi::RecordingDC rec(300, 300);
    CDC dc;
    dc.Attach(rec.hdc());
    kr::quote::stats::DrawTickPie(dc, box, k.percents);
    const auto pies = rec.CallsNamed("Pie");
    const auto texts = rec.CallsNamed("ExtTextOut");
    const CRect square(30, 10, 230, 210);
    const double pi = 22.0 / 7.0, cx = 130, cy = 110, r = 100;
    std::vector<std::pair<long long, long long>> ends;
    int cumulative = 0;
    for (int p : k.percents) {
      // A class with 0 percent gets no segment, so the first case draws four and the second three.
      if (p <= 0) continue;
      cumulative += p;
      // The angle comes from the running sum, not from adding rounded angles. For the first 60
      // percent it is about 3.77, which puts the end point at (49, 169).
      const double a = cumulative * 2 * pi / 100;
      ends.emplace_back(std::lround(cx + r * std::cos(a)), std::lround(cy - r * std::sin(a)));
    }
    // The last segment has to close exactly at the starting point, so its end is set rather than
    // calculated.
    ends.back() = {230, 110};
    ASSERT_EQ(pies.size(), ends.size());
    long long fromX = 230, fromY = 110;
    for (size_t i = 0; i < pies.size(); ++i) {
      const auto& a = pies[i].ints;
      EXPECT_EQ((std::vector<long long>{a[0], a[1], a[2], a[3]}),
                (std::vector<long long>{square.left, square.top, square.right, square.bottom}));
      // The recorded numbers follow the order of Pie's arguments: the box in 0 to 3, the start
      // point in 4 and 5, the end point in 6 and 7.
      EXPECT_EQ(a[4], fromX) << i;
      EXPECT_EQ(a[5], fromY) << i;
      EXPECT_EQ(a[6], ends[i].first) << i;
      EXPECT_EQ(a[7], ends[i].second) << i;
      EXPECT_EQ(pies[i].penColor, RGB(255, 255, 255));
      fromX = a[6], fromY = a[7];
    }
    std::vector<std::string> labels;
    for (const auto& t : texts) labels.push_back(t.text);
    EXPECT_EQ(labels, k.labels);
    // Each label against its segment's middle at half the radius.
    cumulative = 0;
    // Counts labels, while the loop counts segments. A segment without a label, such as 3%,
    // matches no text, and t stays for the next one.
    size_t t = 0;
    for (int p : k.percents) {
      if (p <= 0) continue;
      const double mid = (cumulative + p / 2.0) * 2 * pi / 100;
      // Must come before the skip below, or the segments after an unlabelled one would be measured
      // from the wrong angle.
      cumulative += p;
      char label[16];
      std::snprintf(label, sizeof label, "%d%%", p);
      if (t >= texts.size() || texts[t].text != label) continue;
      const CSize size = dc.GetTextExtent(label);
      const long long mx = std::lround(cx + r / 2 * std::cos(mid)), my = std::lround(cy - r / 2 * std::sin(mid));
      const long long x = texts[t].ints[0], y = texts[t].ints[1];
      // The larger distance from the centre decides between the vertical and the sideways rule.
      // The 20% segment of the second case has its middle at (80, 110), 50 to the side and 0 in
      // height, so its label ends at x = 80.
      if (std::abs(my - cy) > std::abs(mx - cx)) {
        EXPECT_EQ(x, mx - size.cx / 2) << label;
        EXPECT_EQ(y, my > cy ? my - size.cy : my) << label << (my > cy ? " above" : " below");
      } else {
        EXPECT_EQ(y, my - size.cy / 2) << label;
        EXPECT_EQ(x, mx < cx ? mx - size.cx : mx) << label << (mx < cx ? " left" : " right");
      }
      ++t;
    }
    // Gives the handle back before dc is destroyed, since it belongs to rec and a CDC would delete
    // the handle it still holds.
    dc.Detach();
  }
}

TEST(TickPie, TheLegendListsTheFiveClassesInTheirColours) {
  kr::gdi::RecordingDC rec(300, 200);
  CDC dc;
  dc.Attach(rec.hdc());
  const int percents[5] = {12, 34, 5, 6, 43};
  kr::quote::stats::DrawTickLegend(dc, CRect(5, 7, 200, 150), percents);
  std::vector<kr::gdi::RecordedCall> names;
  for (const auto& c : rec.CallsNamed("ExtTextOut"))
    if (c.text.find('%') == std::string::npos) names.push_back(c);
  ASSERT_EQ(names.size(), 5u);
  const char* expected[5] = {"主买大单", "主买小单", "主卖大单", "主卖小单", "不明成交"};
  // The rows are one text line plus one pixel apart, so the name of row i is expected at y = 7 + i
  // * rowHeight.
  const int rowHeight = dc.GetTextExtent("188%").cy + 1;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(names[i].text, expected[i]);
    EXPECT_EQ(names[i].ints[0], 5);
    EXPECT_EQ(names[i].ints[1], 7 + i * rowHeight);
  }
  std::vector<std::string> values;
  for (const auto& c : rec.Calls())
    if (c.name == "DrawText") values.push_back(c.text);
  // The percentages have to appear in the order of the array, which pairs each with the name in
  // the same row.
  EXPECT_EQ(values, (std::vector<std::string>{"12%", "34%", "5%", "6%", "43%"}));
  dc.Detach();
}

}  // namespace
