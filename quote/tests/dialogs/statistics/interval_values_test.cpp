// The interval statistics' values over fixtures: the quantity texts, the bar form's sums,
// range and price texts, the tick form's minutes, classes and pie shares.
#include <gtest/gtest.h>

#include <FinanceData.h>
#include <QuoteRecords.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/statistics/IntervalValues.h"

namespace {

using namespace kr::quote::stats;

std::string TextOf(const StaticTexts& texts, int id) {
  for (const auto& [i, t] : texts)
    if (i == id) return (LPCSTR)t;
  return "<none>";
}

TEST(IntervalValues, QuantityTextsAndTheirNumbers) {
  struct Case {
    int value, scale;
    bool amount;
    const char* text;
    double number;
  };
  // An amount counts in thousands and a volume as it is, each times the scale: 99 at scale 1000 as
  // an amount is 99 × 1000 × 1000 = 99,000,000, shown as 9900.00万. The cases sit on either side of
  // the unit changes at 10,000, 100,000,000 and, for amounts, 100,000,000,000. Below 万 an amount
  // keeps two decimals and a volume none.
  const std::vector<Case> cases = {
      {99999, 1, true, "9999.90万", 99999000},
      {100000, 1, true, "1.00亿", 100000000},
      {100000000, 1, true, "1.00千亿", 100000000000.0},
      {99, 1000, true, "9900.00万", 99000000},
      {100, 1000, true, "1.00亿", 100000000},
      {5, 1, true, "5000.00", 5000},
      {9999, 1, false, "9999", 9999},
      {10000, 1, false, "1.00万", 10000},
      {9, 1000, false, "9000", 9000},
      {10, 1000, false, "1.00万", 10000},
      {100000, 1000, false, "1.00亿", 100000000},
  };
  for (const Case& c : cases) {
    CString text;
    const double n = FormatQuantity(text, c.value, c.scale, c.amount);
    EXPECT_EQ((LPCSTR)text, std::string(c.text)) << c.value << " at " << c.scale;
    // The tolerance is a thousandth of the expected number, with 1 as the smallest base.
    EXPECT_NEAR(n, c.number, 1e-3 * (c.number > 1 ? c.number : 1)) << c.value << " at " << c.scale;
  }
}

// Prices are in thousandths (10200 shows as 10.20), money in thousands and volume in shares.
// Fields without a parameter stay zero.
StockDay Bar(int date, int open, int high, int low, int close, int money, uint32_t volume) {
  StockDay d{};
  d.m_lDate = date;
  d.m_lOpenPrice = open;
  d.m_lMaxPrice = high;
  d.m_lMinPrice = low;
  d.m_lClosePrice = close;
  d.m_lMoney = money;
  d.m_lTotal = volume;
  return d;
}

TEST(IntervalValues, TheBarFormOverARange) {
  const std::vector<StockDay> bars = {Bar(20260105, 10000, 10500, 9800, 10200, 2000, 200000),
                                      Bar(20260106, 10200, 11000, 10100, 10800, 3000, 300000),
                                      Bar(20260107, 10800, 10900, 10400, 10500, 1000, 100000)};
  PriceRule rule;
  rule.marketType = 0x1101;
  BarInput in;
  in.bars = bars.data();
  in.count = 3;
  // The first bar falls before this date and drops out. The end date keeps its default, which sets
  // no upper limit, so the last two bars make the range.
  in.startDate = 20260106;
  in.hasFinance = true;
  in.capital = 40000000;
  const BarValues v = ComputeBarValues(in, rule);
  ASSERT_TRUE(v.shown);
  EXPECT_EQ(v.countText, "2个");
  EXPECT_EQ(TextOf(v.texts, 21040), "10.20");
  EXPECT_EQ(TextOf(v.texts, 21041), "11.00");
  EXPECT_EQ(TextOf(v.texts, 21042), "10.10");
  EXPECT_EQ(TextOf(v.texts, 21043), "10.50");
  EXPECT_EQ(TextOf(v.texts, 21044), "40.00万");
  EXPECT_EQ(TextOf(v.texts, 21045), "400.00万");
  // 4000 ÷ 100 hands ÷ 400 thousand shares.
  EXPECT_EQ(TextOf(v.texts, 21046), "0.10");
  // 10.50 − 10.20 = 0.30, and 0.30 ÷ 10.20 = 2.94%. The bar before the range also closed at 10.20.
  EXPECT_EQ(TextOf(v.texts, 21047), "0.30(2.94%)");
  // High less low, measured against the low: 11.00 − 10.10 = 0.90, and 0.90 ÷ 10.10 = 8.91%.
  EXPECT_EQ(TextOf(v.texts, 21048), "0.90(8.91%)");
  // 400 × 1000 ÷ (4000 × 100).
  EXPECT_EQ(TextOf(v.texts, 21049), "1.00%");
  EXPECT_EQ(TextOf(v.texts, 10357), "<none>") << "day bars show the pickers";
}

// One input and one rule serve all the steps, so each step inherits whatever the earlier ones set
// and the order matters.
TEST(IntervalValues, BarEdgeCases) {
  PriceRule rule;
  rule.marketType = 0x1101;
  // Sums past 32 bits go on in thousands.
  std::vector<StockDay> big(3, Bar(20260105, 1000, 1000, 1000, 1000, 1500000000, 1500000000u));
  BarInput in;
  in.bars = big.data();
  in.count = 3;
  BarValues v = ComputeBarValues(in, rule);
  // The second bar would take the sum to 3,000,000,000, past a signed 32-bit integer. The first
  // 1,500,000,000 becomes 1,500,000 thousands and the other two bars add 1,500,000 each: 4,500,000
  // thousands.
  EXPECT_EQ(TextOf(v.texts, 21044), "45.00亿") << "1,500,000 + 3,000,000 thousand shares";
  EXPECT_EQ(TextOf(v.texts, 21045), "45.00千亿");
  // A range holding no bar.
  const std::vector<StockDay> bars = {Bar(20260105, 1000, 1100, 900, 1050, 10, 400),
                                      Bar(20260108, 1050, 1200, 1000, 1100, 10, 400)};
  in.bars = bars.data();
  in.count = 2;
  in.startDate = 20260106;
  in.endDate = 20260107;
  v = ComputeBarValues(in, rule);
  EXPECT_EQ(v.countText, "0个");
  EXPECT_EQ(TextOf(v.texts, 21041), "0.00");
  // With no bar to lower it, the low keeps its starting value; 999999.999 then rounds up to two
  // decimals. The high likewise stays at its starting zero.
  EXPECT_EQ(TextOf(v.texts, 21042), "1000000.00") << "low 999999999 in price units";
  // Volumes below a thousand shares: no mean price rather than a division by zero.
  in.startDate = in.endDate = 0;
  v = ComputeBarValues(in, rule);
  EXPECT_EQ(TextOf(v.texts, 21046), "0.00");
  // The entry exists but is blank here, unlike the index case below, where it is missing
  // altogether.
  EXPECT_EQ(TextOf(v.texts, 21049), "") << "no finance record";
  // An index shows neither the mean price nor the turnover; minute bars show their dates.
  rule.marketType = 0x1100;
  in.dayBars = false;
  // The last eight digits are month, day, hour and minute. The whole number exceeds a signed
  // 32-bit integer, so it wraps on its way through Bar and has to be read back as unsigned. The
  // count of 2 from the step before still fits.
  const std::vector<StockDay> minutes = {Bar(3601051030, 1000, 1000, 1000, 1000, 1, 1),
                                         Bar(3601051500, 1000, 1000, 1000, 1000, 1, 1)};
  in.bars = minutes.data();
  v = ComputeBarValues(in, rule);
  EXPECT_EQ(TextOf(v.texts, 21046), "<none>");
  EXPECT_EQ(TextOf(v.texts, 21049), "<none>");
  EXPECT_EQ(TextOf(v.texts, 10357), "01/05 10:30");
  EXPECT_EQ(TextOf(v.texts, 10358), "01/05 15:00");
  // Kind 3 of the stock market divides the mean price by ten.
  rule.marketType = 0x1103;
  in.dayBars = true;
  const std::vector<StockDay> kind3 = {Bar(20260105, 1000, 1000, 1000, 1000, 4000, 400000)};
  in.bars = kind3.data();
  in.count = 1;
  v = ComputeBarValues(in, rule);
  // The same 4000 and 400,000 give 0.10 under 0x1101 in the range test above.
  EXPECT_EQ(TextOf(v.texts, 21046), "0.01");
}

// Long ranges go through whole blocks of bars: their sums are the ones the 32-bit rule gives
// bar by bar (a sum that would wrap or fall goes on in thousands), wherever the switch falls.
TEST(IntervalValues, LongRangesSumAsTheRuleDoesBarByBar) {
  struct Case {
    const char* what;
    int bars;
    uint32_t volume;
    int32_t money;
    int oddBar;  // -1 none
    uint32_t oddVolume;
    int32_t oddMoney;
  };
  // Where the switches fall: 3,000,000 a bar passes 2,147,483,647 at the 716th bar, 2,500,000 at
  // the 859th and 2,900,000 at the 741st. The −5 makes the amount fall from 1,034,000, which
  // becomes 1034; −5 ÷ 1000 adds nothing, and the 482 bars left add 2 each, ending at 1998
  // thousands.
  const Case cases[] = {
      {"no switch", 1000, 1000, 2000, -1, 0, 0},
      {"volume switches inside a block, amount later", 1000, 3000000, 2500000, -1, 0, 0},
      {"a negative amount in the middle of a block", 1000, 1000, 2000, 517, 1000, -5},
      {"one volume past 31 bits", 700, 1000, 2000, 300, 0x90000000u, 2000},
      {"both switch in the same block", 800, 2900000, 2900000, -1, 0, 0},
  };
  // The reference rule, one bar at a time. The bar that triggers the switch is not lost: it falls
  // through and is added in thousands. Each later bar is cut to whole thousands on its own, so
  // switching at a different bar could change the total.
  auto add = [](int32_t& sum, bool& scaled, int32_t value, bool asUnsigned) {
    if (!scaled) {
      // Adding as unsigned makes the wrap well defined; signed overflow would not be.
      const int32_t next = (int32_t)((uint32_t)sum + (uint32_t)value);
      if (next >= sum) return void(sum = next);
      sum /= 1000;
      scaled = true;
    }
    // A volume past 31 bits must be divided as unsigned: 0x90000000 gives 2,415,919 thousands,
    // while the signed reading would give a negative number. Money keeps its sign.
    sum = (int32_t)((uint32_t)sum + (asUnsigned ? (uint32_t)value / 1000 : (uint32_t)(value / 1000)));
  };
  PriceRule rule;
  rule.marketType = 0x1101;
  for (const Case& c : cases) {
    std::vector<StockDay> bars;
    for (int i = 0; i < c.bars; ++i) {
      const bool odd = i == c.oddBar;
      // Highs cycle through 1000 to 1036 and lows through 900 to 860, with different periods. The
      // dates only need to rise; they are not all calendar days.
      bars.push_back(Bar(20000101 + i, 1000, 1000 + i % 37, 900 - i % 41, 1000, odd ? c.oddMoney : c.money,
                         odd ? c.oddVolume : c.volume));
    }
    int32_t volume = 0, amount = 0;
    bool volumeScaled = false, amountScaled = false;
    int32_t high = 0, low = 999999999;
    for (const StockDay& d : bars) {
      add(volume, volumeScaled, (int32_t)d.m_lTotal, true);
      add(amount, amountScaled, d.m_lMoney, false);
      high = std::max(high, d.m_lMaxPrice);
      low = std::min(low, d.m_lMinPrice);
    }
    CString volumeText, amountText;
    FormatQuantity(volumeText, volume, volumeScaled ? 1000 : 1, false);
    FormatQuantity(amountText, amount, amountScaled ? 1000 : 1, true);
    BarInput in;
    in.bars = bars.data();
    in.count = (int)bars.size();
    const BarValues v = ComputeBarValues(in, rule);
    EXPECT_EQ(TextOf(v.texts, 21044), (LPCSTR)volumeText) << c.what;
    EXPECT_EQ(TextOf(v.texts, 21045), (LPCSTR)amountText) << c.what;
    EXPECT_EQ(TextOf(v.texts, 21041), (LPCSTR)rule.Price(high)) << c.what;
    EXPECT_EQ(TextOf(v.texts, 21042), (LPCSTR)rule.Price(low)) << c.what;
  }
}

StockTick Tick(int time, int price, uint32_t total, int buy) {
  StockTick t{};
  t.m_nTime = (uint16_t)time;
  t.m_lNewPrice = price;
  t.m_lCurrent = total;
  t.m_lBuyPrice = buy;
  return t;
}

TEST(IntervalValues, TickMinutesAndIntervals) {
  // Index 0 is 09:30, minute 570. Index 121 still counts on from there, 570 + 121 = 691, and 122
  // jumps over the lunch break to 781.
  EXPECT_EQ(TickMinute(121), 11 * 60 + 31);
  EXPECT_EQ(TickMinute(122), 13 * 60 + 1);
  struct Case {
    int s, e, minutes;
  };
  // Both ends count, and an interval across lunch loses 90 minutes: 600 to 800 is 201 − 90 = 111.
  // An end before the start gives 0.
  for (const Case& c : std::vector<Case>{{570, 900, 241}, {780, 900, 121}, {570, 690, 121}, {700, 690, 0},
                                         {600, 800, 111}})
    EXPECT_EQ(IntervalMinutes(c.s, c.e), c.minutes) << c.s << "-" << c.e;
}

TEST(IntervalValues, TheTickFormCountsClassesAndShares) {
  // Running totals in shares: 60,000 (600 hands buy), +10,000 (100 hands sell),
  // +50,000 (500 hands sell: large at 500), +20,000 (200 hands buy).
  const std::vector<StockTick> ticks = {Tick(0, 1000, 60000, 1000), Tick(1, 1010, 70000, 1000),
                                        Tick(130, 990, 120000, 1000), Tick(200, 1000, 140000, 1000)};
  PriceRule rule;
  rule.marketType = 0x1101;
  TickInput in;
  in.ticks = ticks.data();
  in.count = 4;
  in.month = 3;
  in.day = 9;
  TickValues v = ComputeTickValues(in, rule);
  ASSERT_TRUE(v.shown);
  EXPECT_EQ(TextOf(v.texts, 21040), "03/09 09:30");
  EXPECT_EQ(TextOf(v.texts, 21041), "03/09 15:00");
  EXPECT_EQ(TextOf(v.texts, 21042), "241个");
  EXPECT_EQ(TextOf(v.texts, 21043), "1.00");
  EXPECT_EQ(TextOf(v.texts, 21044), "1.01");
  EXPECT_EQ(TextOf(v.texts, 21045), "0.99");
  // The mean per tick: 1400 hands over 4 ticks.
  EXPECT_EQ(TextOf(v.texts, 21048), "350");
  // Ticks whose price equals their buy field make up the 800 (600 + 200); the other two make up
  // the 600 (100 + 500).
  EXPECT_EQ(TextOf(v.texts, 21051), "800");
  EXPECT_EQ(TextOf(v.texts, 21052), "600");
  EXPECT_EQ(TextOf(v.texts, 21053), "4");
  EXPECT_EQ(TextOf(v.texts, 21054), "1400");
  // Large ticks of both sides, 600 + 500 hands, with their number in brackets. The next two split
  // them into buy and sell.
  EXPECT_EQ(TextOf(v.texts, 21055), "1100[2个]");
  EXPECT_EQ(TextOf(v.texts, 21056), "600[1个]");
  EXPECT_EQ(TextOf(v.texts, 21057), "500[1个]");
  // Large buy, other buy, large sell and other sell as shares of 1400 hands, each cut to a whole
  // percent: 600 ÷ 1400 = 42.86 gives 42. The last value is what the cutting leaves of 100.
  EXPECT_EQ(std::vector<int>(v.percents, v.percents + 5), (std::vector<int>{42, 14, 35, 7, 2}));
  // An interval of the afternoon; Hong Kong volumes are each tick's own.
  in.startHHMM = 1300;
  in.endHHMM = 1500;
  in.hongKong = true;
  // Indexes 130 and 200 are 13:09 and 14:19, so two ticks remain. No running total is subtracted:
  // 120,000 and 140,000 shares count in full.
  v = ComputeTickValues(in, rule);
  EXPECT_EQ(TextOf(v.texts, 21040), "03/09 13:00");
  EXPECT_EQ(TextOf(v.texts, 21042), "121个");
  EXPECT_EQ(TextOf(v.texts, 21053), "2");
  EXPECT_EQ(TextOf(v.texts, 21051), "1400") << "140,000 shares as given";
  EXPECT_EQ(TextOf(v.texts, 21052), "1200");
  // No tick inside the interval: nothing shown.
  in.startHHMM = 1455;
  in.endHHMM = 1456;
  EXPECT_FALSE(ComputeTickValues(in, rule).shown);
}

}  // namespace
