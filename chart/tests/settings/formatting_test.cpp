// Number formatting, packed times, request masks and the values of quote-table columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include <evalcore/records.h>

#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "TestFrame.h"
#include "market_fixture.h"

namespace {

// Taken from the library, not spelled out, so expected texts and lengths follow whatever the class
// shows for no value.
const std::string kEmpty(CPublicData::ZetGetszEmptyText());

// The output buffer is exactly the 64 bytes the header promises, with a guard behind it.
struct Out {
  char text[CPublicData::kLongToStringMax];
  char guard[16];
  // Neither array holds a zero byte, so a call that writes nothing or omits the terminator cannot
  // pass for an empty text.
  Out() {
    std::memset(text, 'x', sizeof text);
    std::memset(guard, 0x5A, sizeof guard);
  }
  bool Intact() const {
    for (char c : guard)
      if (c != 0x5A) return false;
    return true;
  }
};

TEST(LongToString, FloatingRule) {
  // The first character compares value with reference: 1234 against 1200 gives '+', 1100 gives
  // '-', equal values a space. Flag 1 blanks the plus, 2 the minus, 4 appends '%', and 8 shows
  // zero as one space. Negative decimals pad with zeros: -4 turns 12 into 0012. A negative divisor
  // or a text too long for the buffer gives the empty text.
  struct Case {
    double value, reference, divisor;
    short decimals, flags;
    std::string expected;
  } cases[] = {
      {1234, 1200, 100, 2, 0, "+12.34"},
      {1234, 1200, 100, 2, 4, "+12.34%"},
      {1234, 1200, 100, 2, 1, " 12.34"},
      {1200, 1200, 100, 2, 0, " 12.00"},
      {1100, 1200, 100, 2, 0, "-11.00"},
      {1100, 1200, 100, 2, 2, " 11.00"},
      {-1100, 0, 100, 2, 0, "-11.00"},  // the magnitude carries no sign of its own
      {0, 1200, 100, 2, 0, kEmpty},
      {0, 1200, 100, 2, 8, " "},
      {1234, 1200, -1, 2, 0, kEmpty},
      {1234, 1200, 0, 0, 0, "+1234"},  // a divisor of 0 counts as 1
      {12, 0, 1, -4, 0, "+0012"},
      {1260, 0, 100, 0, 0, "+13"},
      {1, 0, 1, 60, 0, "+1." + std::string(60, '0')},  // 63 characters and the zero: fits
      {1, 0, 1, 61, 0, kEmpty},
      {1, 0, 1, 60, 4, kEmpty},
      {1e70, 0, 1, 2, 0, kEmpty},
      {1e300, 0, 1, -4, 0, kEmpty},
  };
  for (const Case& c : cases) {
    Out d, l;
    const int n = CPublicData::LongToString(c.value, c.reference, c.divisor, c.decimals, d.text, c.flags);
    EXPECT_EQ(d.text, c.expected) << c.value << " / " << c.divisor << " decimals " << c.decimals;
    EXPECT_EQ(n, (int)c.expected.size());
    EXPECT_TRUE(d.Intact());
    LongToString((long double)c.value, (long double)c.reference, (long double)c.divisor, c.decimals, l.text,
                 c.flags);
    EXPECT_EQ(l.text, c.expected) << "long double " << c.value;
    EXPECT_TRUE(l.Intact());
  }
}

TEST(LongToString, UnsignedValuesCompareAsUnsigned) {
  Out o;
  CPublicData::LongToString(1234u, 1200u, 100u, (short)2, o.text, (short)0);
  EXPECT_STREQ(o.text, "+12.34");
  // As a signed int 3000000000 would be -1294967296, below the reference 1, and the sign would
  // become '-'.
  LongToString(3000000000u, 1u, 100u, (short)2, o.text, (short)0);
  EXPECT_STREQ(o.text, "+30000000.00");
  LongToString(5u, 3000000000u, 1u, (short)0, o.text, (short)0);
  EXPECT_STREQ(o.text, "-5");
}

TEST(LongToString, IntegerRule) {
  // The quotient keeps its own sign behind the leading character: -5 is below 0, so '-' precedes
  // "-5". For 5 against 10 the single '-' only tells the direction. Without decimals the division
  // is integral: 50 / 100 is 0 and counts as no value.
  struct Case {
    int value, reference, divisor;
    short decimals, flags;
    std::string expected;
  } cases[] = {
      {-5, 0, 1, 0, 0, "--5"},  // the sign, then the signed number
      {-5, 0, 1, 0, 2, " -5"},
      {5, 10, 1, 0, 0, "-5"},
      {1234, 1200, 100, 2, 0, "+12.34"},
      {-1234, 0, 100, 2, 0, "--12.34"},
      {50, 0, 100, 0, 0, kEmpty},  // the integer quotient is 0
      {50, 0, 100, 0, 8, " "},
      {12, 0, 1, -4, 0, "+0012"},
      {1234, 0, 0, 0, 4, "+1234%"},
      {1234, 0, -100, 2, 0, kEmpty},
      {0, 5, 1, 2, 0, kEmpty},
      {7, 0, 1, 70, 0, kEmpty},
  };
  for (const Case& c : cases) {
    Out o, f;
    CPublicData::LongToString(c.value, c.reference, c.divisor, c.decimals, o.text, c.flags);
    EXPECT_EQ(o.text, c.expected) << c.value << " ref " << c.reference << " decimals " << c.decimals;
    EXPECT_TRUE(o.Intact());
    LongToString(c.value, c.reference, c.divisor, c.decimals, f.text, c.flags);
    EXPECT_EQ(f.text, c.expected);
  }
}

TEST(Formatting, SmallTexts) {
  EXPECT_EQ(CPublicData::ConvertChinaOfWeek(1), "日");
  EXPECT_EQ(CPublicData::ConvertChinaOfWeek(7), "六");
  EXPECT_EQ(CPublicData::ConvertChinaOfWeek(0), "");
  EXPECT_EQ(CPublicData::ConvertChinaOfWeek(8), "");
  // The marks fit the remainder by 3: 0 gives "~", 1 gives "`", anything else "^". In C++ a
  // negative number has a negative remainder, so -1 and -2 both end at "^".
  const std::pair<int, const char*> marks[] = {{0, "~"}, {1, "`"}, {2, "^"}, {3, "~"},
                                               {-3, "~"}, {-1, "^"}, {-2, "^"}};
  for (const auto& [n, mark] : marks) EXPECT_EQ(CPublicData::GetSpecialCharOfColor(n), mark) << n;
  CodeInfo full{};
  std::memcpy(full.m_code, "600000", 6);
  CodeInfo shorter{};
  std::memcpy(shorter.m_code, "HSI", 3);
  EXPECT_EQ(CPublicData::GetDispCode(&full), "600000");
  EXPECT_EQ(CPublicData::GetDispCode(&shorter), "HSI");
  EXPECT_EQ(CPublicData::GetDispCode(nullptr), "");
}

TEST(Formatting, PackedTimes) {
  const time_t now = time(nullptr);
  tm today{};
  localtime_r(&now, &today);
  struct Case {
    // Ten digits are years since 1990, month, day, hour and minute: 21 12 14 15 30 is 1990 + 21 =
    // 2011, December 14, 15:30. Eight digits are a plain date at midnight, and 3141530 is March
    // 14, 15:30 of the current year. Month 13, day 0, hour 24 and minute 60 are refused.
    long packed;
    int year, month, day, hour, minute;  // year 0: invalid
  } cases[] = {
      {2112141530, 2011, 12, 14, 15, 30},
      {20240105, 2024, 1, 5, 0, 0},
      {3141530, today.tm_year + 1900, 3, 14, 15, 30},
      {20151301, 0},
      {2113141530, 0},
      {2112142430, 0},
      {2112141560, 0},
      {2112001530, 0},
      {-5, 0},
  };
  for (const Case& c : cases) {
    const int64_t t = CPublicData::LongToTime(c.packed);
    if (c.year == 0) {
      EXPECT_EQ(t, -1) << c.packed;
      continue;
    }
    const time_t tt = (time_t)t;
    tm local{};
    // The packed digits are local time, so going back through localtime_r makes the check
    // independent of the machine's time zone.
    localtime_r(&tt, &local);
    EXPECT_EQ(local.tm_year + 1900, c.year) << c.packed;
    EXPECT_EQ(local.tm_mon + 1, c.month) << c.packed;
    EXPECT_EQ(local.tm_mday, c.day) << c.packed;
    EXPECT_EQ(local.tm_hour, c.hour) << c.packed;
    EXPECT_EQ(local.tm_min, c.minute) << c.packed;
  }
}

TEST(Formatting, RequestMasks) {
  // The 99 shows that the call overwrites both masks; the next calls reuse them and must see no
  // bits of the one before. The column list ends with 0.
  DWORD first = 99, second = 99;
  EXPECT_NE(CPublicData::GetRequestMask(first, second, 10053, 10054, 0), 0);
  EXPECT_EQ(first, 0x6u);
  EXPECT_EQ(second, 0u);
  CPublicData::GetRequestMask(first, second, 10052, 10065, 10066, 0);
  EXPECT_EQ(first, 0x4000000u);
  EXPECT_EQ(second, 0xEu);
  CPublicData::GetRequestMask(first, second, 10071, 10121, 0);
  // The constants share bit 25: together they are the odd bits 7 to 25 and bit 26.
  EXPECT_EQ(first, 0x2AAAA80u | 0x6000000u);
  EXPECT_EQ(CPublicData::GetRequestMask(first, second, 12345, 0), 0);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(second, 0u);
}

// One stock with previous close 1000 lives in CStockManager; the quote and the other data are
// filled by hand, so expected columns can be worked out from SetUp.
class Columns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股"}}, {{0x1101, "600000", "浦发", 1000}}),
              nullptr);
    stock_ = CStockManager::GetStockUserInfo("600000", 0x1101, 0x11, 0);
    ASSERT_NE(stock_, nullptr);
    q_ = KqStockRealTime{};
    q_.m_lOpen = 1010;
    q_.m_lMaxPrice = 1100;
    q_.m_lMinPrice = 950;
    q_.m_lNewPrice = 1050;
    q_.m_lTotal = 50000;
    q_.m_fAvgPrice = 5.25e6f;
    for (int i = 0; i < 5; ++i) {
      q_.m_buy[i] = {1049 - i, 100 * (i + 1)};
      q_.m_sell[i] = {1051 + i, 10 * (i + 1)};
    }
    o_ = StockOtherData{0, 300, 700, 400};
  }
  void TearDown() override { CStockManager::FreeStock(); }
  double Value(int column, long divisor = 100) {
    return CPublicData::GetDataByColID(&q_, &o_, stock_, divisor, column);
  }
  const StockUserInfo* stock_ = nullptr;
  KqStockRealTime q_{};
  StockOtherData o_{};
};

// Prices over the divisor, volumes over the lot (100 for these shares), ratios as they are.
TEST_F(Columns, EveryFamilyFromARealQuote) {
  // Some worked values: 10057 is (1050 - 1000) / 1000 = 5 percent, 10070 is (1100 - 950) / 1000 =
  // 0.15, 10069 is 5250000 / 50000 = 105. The order sums are 1500 and 150, so 10071 is 1350 / 1650
  // cut to 81.81 percent and 10072 is 1350 over the lot.
  struct Case {
    int column;
    double expected;
  } cases[] = {
      {10048, 10.10}, {10049, 10.50}, {10053, 11.00}, {10054, 9.50},  {10059, 10.00}, {10055, 10.49},
      {10061, 10.49}, {10102, 10.49}, {10106, 10.47}, {10110, 10.45}, {10056, 10.51}, {10063, 10.51},
      {10112, 10.51}, {10116, 10.53}, {10120, 10.55}, {10050, 0.50},  {10051, 500},   {10052, 3},
      {10065, 4},     {10066, 7},     {10062, 1},     {10103, 1},     {10107, 3},     {10111, 5},
      {10064, 0.1},   {10113, 0.1},   {10117, 0.3},   {10121, 0.5},   {10057, 5.0},   {10067, 525},
      {10069, 105},   {10070, 0.15},  {10071, 81.81}, {10072, 13.5},  {10123, 1000},  {10122, 0},
      {10124, 0},     {11195, 0},     {11157, 0},     {10099, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Value(c.column), c.expected, 1e-9) << c.column;
  const double total = CStockManager::GetBourseTotalTime(0x1101);
  const double elapsed = CStockManager::GetTime(0x1101);
  ASSERT_GT(total, 0);
  // The times come from the manager, so this value cannot stand in the table. Truncating at a
  // hundredfold cuts it to two decimals, and elapsed + 1 keeps the divisor from being zero at
  // elapsed 0.
  EXPECT_NEAR(Value(10060), std::trunc(50000.0 * 100 * total / ((elapsed + 1) * 1000)) / 100, 1e-9);
}

TEST_F(Columns, ZeroDivisorsAndMissingRecords) {
  EXPECT_EQ(CPublicData::GetDataByColID(&q_, &o_, nullptr, 100, 10049), 0);
  EXPECT_EQ(CPublicData::GetDataByColID(nullptr, &o_, stock_, 100, 10049), 0);
  EXPECT_EQ(CPublicData::GetDataByColID(&q_, nullptr, stock_, 100, 10049), 0);
  EXPECT_EQ(Value(10049, 0), 0);

  // Volumes are unsigned: -1 is the largest volume, not a negative one.
  q_.m_buy[0].m_lVolume = -1;
  EXPECT_NEAR(Value(10062), 4294967295.0 / 100, 1e-6);
  q_.m_buy[0].m_lVolume = 100;

  // Equal buy and sell sums give no order ratio.
  for (int i = 0; i < 5; ++i) q_.m_sell[i].m_lVolume = q_.m_buy[i].m_lVolume;
  EXPECT_EQ(Value(10071), 0);
  EXPECT_EQ(Value(10072), 0);
  q_.m_lTotal = 0;
  EXPECT_EQ(Value(10069), 0);
  // Computed from a price of 0 the change would be -10.00, or -100 percent; no price counts as no
  // change.
  q_.m_lNewPrice = 0;
  EXPECT_EQ(Value(10050), 0);
  EXPECT_EQ(Value(10057), 0);

  auto* stock = const_cast<StockUserInfo*>(stock_);
  stock->m_prevClose = 0;
  stock->m_fiveDayVolume = 0;
  // Price and volume return to their old values, so the zeros below come from the cleared previous
  // close and five-day volume.
  q_.m_lNewPrice = 1050;
  q_.m_lTotal = 50000;
  EXPECT_EQ(Value(10057), 0);
  EXPECT_EQ(Value(10070), 0);
  EXPECT_EQ(Value(10060), 0);
}

TEST_F(Columns, StockTypeNamesOfAMarket) {
  EXPECT_EQ(CPublicData::GetStockTypeName(0x1100, 1), "");  // no host frame
  CTestFrame frame;
  EXPECT_EQ(CPublicData::GetStockTypeName(0x1100, 1), "A股");
  EXPECT_EQ(CPublicData::GetStockTypeName(0x1100, 0x21), "A股");  // the low four bits count
  EXPECT_EQ(CPublicData::GetStockTypeName(0x1100, 2), "");
  EXPECT_EQ(CPublicData::GetStockTypeName(0x1700, 1), "");
  PageViewInfo page;
  // 0x1101 is market 0x1100 with type 1 in its low digit.
  page.m_nMarket = 0x1101;
  EXPECT_EQ(CPublicData::GetStockTypeName(&page), "A股");
}

TEST(Formatting, StockTypeNamesByPage) {
  PageViewInfo page;
  // 4416 to 4426 are 0x1140 to 0x114A; the names found for them are fixed texts that need no host
  // frame.
  struct Case {
    int market, options;
    const char* expected;
  } cases[] = {
      {4416, 0, "所有指数"}, {4417, 0, "所有A股"}, {4418, 0, "所有B股"}, {4419, 0, "所有债券"},
      {4420, 0, "所有基金"}, {4426, 0, "所有权证"}, {4421, 0, ""},       {4431, 0x500, ""},
      {0x1101, 0x500, "全部品种"},
  };
  for (const Case& c : cases) {
    page.m_nMarket = (int16_t)c.market;
    page.m_nOptions = c.options;
    EXPECT_EQ(CPublicData::GetStockTypeName(&page), c.expected) << c.market;
  }
  EXPECT_EQ(CPublicData::GetStockTypeName(nullptr), "");
  // Without a host frame no market names a type.
  page.m_nOptions = 0;
  EXPECT_EQ(CPublicData::GetStockTypeName(&page), "");
}

}  // namespace
