// The K-line data path's rules as tables: the request record, the count and history rules,
// the merge of received bars, the walk of an answer and the bar a push makes per period.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../pages/kline/CutTechAnalysis_data.h"

namespace {

// One price fills open, high, low and close, so a close of 0 makes a bar with no valid price at
// all. The key is stored by its bits in the signed date field, which is why the tests cast it back
// to uint32_t before comparing.
StockDay Bar(uint32_t key, int32_t close = 1000) {
  StockDay b{};
  b.m_lDate = (int32_t)key;
  b.m_lOpenPrice = b.m_lMaxPrice = b.m_lMinPrice = b.m_lClosePrice = close;
  return b;
}

// The shared close works as a marker of origin: the merge tests give stored bars 1000 and received
// bars 2000, then read the close to see which side a result bar came from.
std::vector<StockDay> Bars(const std::vector<uint32_t>& keys, int32_t close) {
  std::vector<StockDay> v;
  for (uint32_t k : keys) v.push_back(Bar(k, close));
  return v;
}

TEST(KLineDataRules, DayRequestRecordByteForByte) {
  ReqDayData p{};
  p.m_nMultiple = 7;
  p.m_nDiskCount = 0;
  p.m_lBeginPosition = 0x01020304;
  p.m_nDayCount = kline::RequestCount(20, 7);  // under 30 bars: 80 week bars of 7 days
  p.m_nPeriodUnit = kReqUnitDay;
  // This code differs from the overlay on purpose. The expected bytes hold the overlay's 01 12 and
  // "000001" in both instrument slots, so the instrument comes from the separate argument and not
  // from m_ciCode.
  CodeInfo mainCode{0x1101, {'6', '0', '0', '0', '0', '0'}};
  p.m_ciCode = mainCode;
  CodeInfo overlay{0x1201, {'0', '0', '0', '0', '0', '1'}};
  unsigned char rec[kline::kDayRequestLength];
  // The nonzero fill exposes bytes the builder leaves unwritten: the expected zeros, such as the
  // last four, match only if they were really stored.
  std::memset(rec, 0xCC, sizeof rec);
  kline::BuildDayRequest(rec, 0x5A, 0xA1B2C3D4u, overlay, p);
  // Numbers wider than a byte go low byte first: the key 0xA1B2C3D4 becomes D4 C3 B2 A1, and the
  // count 560, which is 0x0230, becomes 30 02.
  const unsigned char want[44] = {
      0x14, 0x04, 0x5A, 0x00, 0xD4, 0xC3, 0xB2, 0xA1,                // type, index, 0, key
      0x01, 0x12, '0', '0', '0', '0', '0', '1',                     // private key: the instrument
      0x03, 0x00, 0x00, 0x00,                                        // three units
      0x07, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x30, 0x02,  // multiple, disk, begin, 560
      0x10, 0x00,                                                    // unit 16
      0x01, 0x12, '0', '0', '0', '0', '0', '1',                     // this request's instrument
      0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(rec, want, sizeof want));
}

TEST(KLineDataRules, CountsAreWorkedOutIn32BitsAndCapped) {
  // Fewer than 30 bars are raised to 80 before the multiplication, so 29 gives 80 while 30 stays
  // 30. The product is then capped at 32000. The row {0, 0, 80} shows that a base of 0 must not
  // turn the count into 0.
  struct Case {
    int bars, base;
    uint16_t want;
  } cases[] = {
      {29, 1, 80},  {30, 1, 30},      {100, 3, 300},
      {20, 7, 560},                    // week page
      {400, 180, 32000},               // 72000: wraps to a positive 16-bit 6464
      {200, 200, 32000},               // 40000: reads negative as int16
      {32001, 1, 32000}, {0, 0, 80},
  };
  for (const Case& c : cases) EXPECT_EQ(kline::RequestCount(c.bars, c.base), c.want) << c.bars << " x " << c.base;

  // With begin and gate at 0, the period picks the count. A positive begin takes over and half of
  // it is asked for: 900 gives 450, and 200000 gives 100000, capped to 32000. A begin of -1 or a
  // nonzero gate gives 0, so nothing is requested.
  struct History {
    int period, nDays;
    int32_t begin, gate;
    int want;
  } history[] = {
      {6, 0, 0, 0, 100},      {3, 0, 0, 0, 300},   {4, 0, 0, 0, 600},  {5, 0, 0, 0, 1200},
      {7, 0, 0, 0, 500},      {8, 0, 0, 0, 3000},  {10, 0, 0, 0, 3600}, {9, 0, 0, 0, 1000},
      {9, 4, 0, 0, 400},      {6, 0, 900, 0, 450},  {8, 0, 200000, 0, 32000},
      {6, 0, -1, 0, 0},       // the server said it has no more
      {6, 0, 500, 20240101, 0},  // a request is still out
  };
  for (const History& h : history)
    EXPECT_EQ(kline::LastTransDayCount(h.period, h.nDays, h.begin, h.gate), h.want) << "period " << h.period;
}

TEST(KLineDataRules, AnswerWalksAreBoundedByTheReceivedLength) {
  // The answer is a 24-byte header followed by the bars, with room for three here.
  std::vector<unsigned char> answer(24 + 3 * sizeof(StockDay));
  // The smaller of the claimed count and the whole bars that fit wins: 1000 claimed with room for
  // three gives 3, and 39 bytes left over after two bars do not make a third. A negative count or
  // a length short of the header gives 0.
  struct Case {
    int32_t count;
    size_t length;
    int want;
  } cases[] = {
      {3, answer.size(), 3}, {1000, answer.size(), 3}, {3, 24 + 2 * sizeof(StockDay) + 39, 2},
      {-5, answer.size(), 0}, {3, 23, 0},
  };
  for (const Case& c : cases) {
    std::memcpy(answer.data() + 16, &c.count, 4);
    EXPECT_EQ(kline::AnswerBarCount(answer.data(), c.length), c.want) << c.count << " in " << c.length;
  }
}

TEST(KLineDataRules, MergeOfReceivedBars) {
  const std::vector<uint32_t> stored = {20240102, 20240103, 20240104, 20240105};
  // New bars replace the whole stretch of stored bars they span, not just equal dates. With
  // 20240104 and 20240108 received, the stored 20240105 goes too, though the answer lacks it. Rows
  // with changes false leave keys and isNew empty, since the loop skips those checks.
  struct Case {
    const char* what;
    std::vector<uint32_t> fresh;
    bool changes;
    std::vector<uint32_t> keys;  // of the result
    std::vector<bool> isNew;     // which result bars came from the answer
  } cases[] = {
      {"older bars first", {20231228, 20231229}, true,
       {20231228, 20231229, 20240102, 20240103, 20240104, 20240105}, {1, 1, 0, 0, 0, 0}},
      {"newer bars after", {20240108}, true, {20240102, 20240103, 20240104, 20240105, 20240108}, {0, 0, 0, 0, 1}},
      {"inside the stored range: nothing, even on a stored date", {20240103, 20240104}, false, {}, {}},
      {"over the end: replaced from the first new date", {20240104, 20240108}, true,
       {20240102, 20240103, 20240104, 20240108}, {0, 0, 1, 1}},
      {"over the start: the later stored bars kept", {20231229, 20240103}, true,
       {20231229, 20240103, 20240104, 20240105}, {1, 1, 0, 0}},
      {"dated like the newest stored bar: it wins", {20240105}, true,
       {20240102, 20240103, 20240104, 20240105}, {0, 0, 0, 1}},
      {"ending on the oldest stored date: it wins, the rest kept", {20231229, 20240102}, true,
       {20231229, 20240102, 20240103, 20240104, 20240105}, {1, 1, 0, 0, 0}},
      {"covering all", {20240101, 20240103, 20240109}, true, {20240101, 20240103, 20240109}, {1, 1, 1}},
      {"not ascending", {20240109, 20240101}, false, {}, {}},
  };
  const auto old = Bars(stored, 1000);
  for (const Case& c : cases) {
    const auto fresh = Bars(c.fresh, 2000);
    std::vector<StockDay> out;
    ASSERT_EQ(kline::MergeBars(old.data(), (int)old.size(), fresh.data(), (int)fresh.size(), out), c.changes)
        << c.what;
    if (!c.changes) continue;
    // The sizes must agree before the loop below, which indexes keys and isNew by the result's
    // position; ASSERT leaves the test on a mismatch.
    ASSERT_EQ(out.size(), c.keys.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ((uint32_t)out[i].m_lDate, c.keys[i]) << c.what << " bar " << i;
      EXPECT_EQ(out[i].m_lClosePrice == 2000, c.isNew[i]) << c.what << " bar " << i;
    }
  }
  std::vector<StockDay> out;
  EXPECT_FALSE(kline::MergeBars(old.data(), 4, nullptr, 0, out));
  // Minute keys from 2012 on pass 2^31: compared unsigned.
  const auto minuteOld = Bars({3400000000u + 1021000, 3400000000u + 1021001}, 1000);
  // The two sides share one key, so the result has three bars and the middle one carries the
  // received close of 2000.
  const auto minuteNew = Bars({3400000000u + 1021001, 3400000000u + 1021002}, 2000);
  ASSERT_TRUE(kline::MergeBars(minuteOld.data(), 2, minuteNew.data(), 2, out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].m_lClosePrice, 2000);

  // Only the first bar survives: the second has key 0, the third has zero prices, and the fourth
  // gets a negative low on the next line.
  StockDay bad[] = {Bar(20240102), Bar(0), Bar(20240104, 0), Bar(20240105)};
  bad[3].m_lMinPrice = -1;
  EXPECT_EQ(kline::ValidBars(bad, 4).size(), 1u);
}

// A push on 2024-01-03 (a Wednesday) at 10:07 into the bar before it.
kline::TickInput Push(int period, int r, int clock) {
  kline::TickInput in;
  in.period = period;
  in.barMinutes = r;
  in.tradingDate = 20240103;
  in.clockMinutes = clock;
  // The push holds totals for the day. Divided by the hand, 50000 becomes 500; divided by the
  // price unit, 5.0e6 becomes 5000. These are the values the day rows expect.
  in.hand = 100;
  in.priceUnit = 1000;
  in.open = 10000;
  in.high = 10500;
  in.low = 9800;
  in.last = 10200;
  in.volume = 50000;
  in.amount = 5.0e6f;
  in.holding = 7;
  return in;
}

// Minute(1031007) is January 3, 10:07. Write the month without a leading zero, because C++ would
// read such a literal as octal.
constexpr uint32_t Minute(uint32_t mmddhhmm) { return 3400000000u + mmddhhmm; }

TEST(KLineDataRules, PushesPerPeriod) {
  // Highs and lows tell where a range came from: 10600 and 9900 belong to the bar handed in, 10500
  // and 9800 to the push's day, and 10200 twice means a new minute bar started from the last
  // price. In the kept week, month and n-day rows the date and close move, while range, volume and
  // money stay.
  struct Case {
    const char* what;
    int period, r, clock;  // clock: the bar end (minute periods) or the tick's time
    uint32_t barKey;       // the bar handed in
    int want;              // 1 new bar, 0 updated
    uint32_t key;          // its key afterwards
    int32_t high, low;
    uint32_t volume;
    int32_t money;
  } cases[] = {
      {"minute: the same minute bar", 1, 1, 607, Minute(1031007), 0, Minute(1031007), 10600, 9900, 520, 1200},
      {"minute: a new minute bar", 1, 1, 608, Minute(1031007), 1, Minute(1031008), 10200, 10200, 20, 200},
      {"5 minutes: still inside", 2, 5, 610, Minute(1031010), 0, Minute(1031010), 10600, 9900, 520, 1200},
      {"day: the same day", 6, 1, 607, 20240103, 0, 20240103, 10500, 9800, 500, 5000},
      {"day: a new day", 6, 1, 607, 20240102, 1, 20240103, 10500, 9800, 500, 5000},
      {"week: the same week", 7, 1, 607, 20240101, 0, 20240103, 10600, 9900, 500, 1000},
      {"week: a new week after Friday", 7, 1, 607, 20231229, 1, 20240103, 10500, 9800, 500, 5000},
      {"month: a new month", 8, 1, 607, 20231229, 1, 20240103, 10500, 9800, 500, 5000},
      {"month: the same month", 8, 1, 607, 20240102, 0, 20240103, 10600, 9900, 500, 1000},
      {"n days: always the same", 9, 1, 607, 20231201, 0, 20240103, 10600, 9900, 500, 1000},
      {"no bar yet", 6, 1, 607, 0, 1, 20240103, 10500, 9800, 500, 5000},
  };
  for (const Case& c : cases) {
    StockDay bar = Bar(c.barKey, 10000);
    bar.m_lMaxPrice = 10600;
    bar.m_lMinPrice = 9900;
    bar.m_lTotal = 500;
    bar.m_lMoney = 1000;
    // Minute bars grow by the step since these totals: (50000 - 48000) / 100 = 20 and (5000000 -
    // 4800000) / 1000 = 200, giving 520 and 1200 in a kept bar. The call moves both totals on to
    // the push's values in every row, so they are set afresh for each case.
    int32_t lastVolume = 48000, lastMoney = 4800000;
    kline::TickInput in = Push(c.period, c.r, c.clock);
    EXPECT_EQ(kline::MakeTickBar(bar, in, lastVolume, lastMoney), c.want) << c.what;
    EXPECT_EQ((uint32_t)bar.m_lDate, c.key) << c.what;
    EXPECT_EQ(bar.m_lClosePrice, 10200) << c.what;
    EXPECT_EQ(bar.m_lMaxPrice, c.high) << c.what;
    EXPECT_EQ(bar.m_lMinPrice, c.low) << c.what;
    EXPECT_EQ(bar.m_lTotal, c.volume) << c.what;
    EXPECT_EQ(bar.m_lMoney, c.money) << c.what;
    EXPECT_EQ(bar.m_lNationalDebtRatio, 70) << c.what;
    EXPECT_EQ(lastVolume, 50000) << c.what;
    EXPECT_EQ(lastMoney, 5000000) << c.what;
  }

  // An index code's minute amount step is multiplied by 100 before the price unit divides it.
  StockDay bar = Bar(Minute(1031007));
  // The amount step is 200000, so 200000 * 100 / 1000 = 20000; with a hand of 1 the volume step
  // stays 2000.
  int32_t lastVolume = 48000, lastMoney = 4800000;
  kline::TickInput in = Push(1, 1, 608);
  in.hand = 1;
  in.amountFactor = 100;
  ASSERT_EQ(kline::MakeTickBar(bar, in, lastVolume, lastMoney), 1);
  EXPECT_EQ(bar.m_lMoney, 20000);
  EXPECT_EQ(bar.m_lTotal, 2000u);

  // n minutes: the session positions decide, and a kept bar keeps its own time.
  bar = Bar(Minute(1031003));
  in = Push(9, 3, 607);
  // Period 9 serves both n days and n minutes, and this flag selects the minute rule. Without it
  // the bar would be kept whatever its position, as in the n-day row above.
  in.nMinutes = true;
  in.barSessionPos = 36;  // 36 / 3 and 37 / 3: the same bar
  in.tickSessionPos = 37;
  EXPECT_EQ(kline::MakeTickBar(bar, in, lastVolume, lastMoney), 0);
  EXPECT_EQ((uint32_t)bar.m_lDate, Minute(1031003));
  // 39 / 3 = 13 against 36 / 3 = 12, so a new bar starts and takes its key from the clock, 607
  // minutes or 10:07.
  in.tickSessionPos = 39;
  EXPECT_EQ(kline::MakeTickBar(bar, in, lastVolume, lastMoney), 1);
  EXPECT_EQ((uint32_t)bar.m_lDate, Minute(1031007));
}

}  // namespace
