// The floating profit and loss positions: bookings as a trader makes them, the history
// file's bytes, files that do not read whole, and the quote request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/calculators/YkCalcModel.h"

namespace {
namespace yk = kr::quote::ykcalc;

// Exercises the calculation and the file format without a window. Lists of steps are booked one
// after another on a single instrument, and both the outcome of each step and the record left at
// the end are compared. For the history file a hand-filled state is written, compared byte by
// byte, read back, and then damaged at known offsets. Those offsets follow from the layout spelled
// out in the byte test, so a change of format has to be made in both places.
CodeInfo Code(short type, const char* code) {
  CodeInfo c{};
  c.m_marketType = type;
  std::memcpy(c.m_code, code, 6);
  return c;
}

// One booking on the buy or sell side; add false takes an earlier one back. Steps that leave out
// the expected outcome are for tests that look only at the records.
struct Step {
  int side;
  bool add;
  float price;
  int quantity;
  yk::Booked expected;
};

// Books the steps on 600000 at the rate; the records left.
std::vector<tagYkInfo> BookAll(const std::vector<Step>& steps, float rate, std::vector<yk::Booked>* got) {
  std::vector<tagYkInfo> records;
  for (const Step& s : steps) {
    int index = -2;
    // Outcomes are appended and the list is not cleared here, so a caller that reuses it has to
    // empty it first.
    got->push_back(yk::Book(records, Code(0x1101, "600000"), "600000", "浦发银行", "2026/12/18", s.side, s.add,
                            s.price, s.quantity, rate, &index));
  }
  return records;
}

}  // namespace

TEST(YkCalcModel, BookingsAsATraderMakesThem) {
  using B = yk::Booked;
  // Averages are weighted by quantity: (10 × 100 + 12 × 100) / 200 = 11, and taking back the 100
  // at 12 returns to 10. The rate is per mille on both sides, so buying 1000 and selling 1100 at
  // rate 10 leaves 100 − 10 − 11 = 79. In the last case all 100 shares are sold already; taking
  // back 50 of them leaves 50 × (11 − 10) = 50 at rate 0.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    float rate;
    size_t records;
    int buyCount;
    float buyPrice;
    int sellCount;
    float sellPrice;
    float profit;
  } cases[] = {
      {"two purchases average",
       {{yk::kBuy, true, 10, 100, B::Appended}, {yk::kBuy, true, 12, 100, B::Replaced}}, 10, 1, 200, 11, 0, 0, 0},
      {"one taken back",
       {{yk::kBuy, true, 10, 100, B::Appended},
        {yk::kBuy, true, 12, 100, B::Replaced},
        {yk::kBuy, false, 12, 100, B::Replaced}},
       10, 1, 100, 10, 0, 0, 0},
      {"a sale after tax on both sides",
       {{yk::kBuy, true, 10, 100, B::Appended}, {yk::kSell, true, 11, 100, B::Replaced}}, 10, 1, 100, 10, 100, 11,
       79},
      {"selling more than bought books nothing",
       {{yk::kBuy, true, 10, 100, B::Appended}, {yk::kSell, true, 11, 150, B::Oversold}}, 10, 1, 100, 10, 0, 0, 0},
      {"selling without a record",
       {{yk::kSell, true, 11, 100, B::NoRecord}}, 10, 0, 0, 0, 0, 0, 0},
      {"taking back a purchase without a record", {{yk::kBuy, false, 10, 100, B::Nothing}}, 10, 0, 0, 0, 0, 0, 0},
      {"every purchase taken back removes the record",
       {{yk::kBuy, true, 10, 100, B::Appended}, {yk::kBuy, false, 10, 100, B::Removed}}, 10, 0, 0, 0, 0, 0, 0},
      {"a sale taken back beyond the purchases is still booked",
       {{yk::kBuy, true, 10, 100, B::Appended},
        {yk::kSell, true, 11, 100, B::Replaced},
        {yk::kSell, false, 11, 50, B::Replaced}},
       0, 1, 100, 10, 50, 11, 50},
  };
  for (const Case& c : cases) {
    std::vector<yk::Booked> got;
    const auto records = BookAll(c.steps, c.rate, &got);
    std::vector<yk::Booked> expected;
    for (const Step& s : c.steps) expected.push_back(s.expected);
    EXPECT_EQ(got, expected) << c.name;
    // Stops here on a wrong number of records, before the first one is used.
    ASSERT_EQ(records.size(), c.records) << c.name;
    // Cases that end without a record have only their outcomes to compare.
    if (records.empty()) continue;
    const tagYkInfo& r = records[0];
    EXPECT_EQ(r.m_nBuyCount, c.buyCount) << c.name;
    EXPECT_FLOAT_EQ(r.m_fBuyPrice, c.buyPrice) << c.name;
    EXPECT_EQ(r.m_nSellCount, c.sellCount) << c.name;
    EXPECT_FLOAT_EQ(r.m_fSellPrice, c.sellPrice) << c.name;
    EXPECT_NEAR(r.m_fProfit, c.profit, 1e-3) << c.name;
    EXPECT_EQ(r.m_strKey, "600000");
    EXPECT_EQ(r.m_strDate, "2026/12/18");
  }
}

TEST(YkCalcModel, RemainingFundsPayForPurchasesAndTaxes) {
  std::vector<yk::Booked> got;
  const auto records = BookAll({{yk::kBuy, true, 10, 100}, {yk::kSell, true, 11, 100}}, 10, &got);
  // 10000 − (1000 − 1100 + 2100 × 10 / 1000).
  EXPECT_NEAR(yk::RemainingFunds(10000, records, 10), 10000 - (1000 - 1100 + 21), 1e-6);
  // 10.1 as a float is a little more than 10.1: the funds are still whole cents.
  got.clear();
  const auto odd = BookAll({{yk::kBuy, true, 10.1f, 100}}, 10, &got);
  // Price and tax come to slightly more than 1020.1 because of the float, so this near-exact
  // comparison holds only if the result is rounded to cents.
  EXPECT_DOUBLE_EQ(yk::RemainingFunds(0, odd, 10), -1020.1);
}

namespace {

// The values are set by hand rather than booked, and the two funds, the rate and the four list
// lengths and quantities are mostly chosen apart, so that a field written in the wrong place shows
// up in the bytes. The second record has three empty lists and the long name.
yk::YkhState TwoRecords() {
  yk::YkhState s;
  s.totalFunds = 100000;
  s.remainingFunds = 98900.5;
  s.taxRate = 7.5f;
  tagYkInfo a;
  a.m_code = Code(0x1101, "600000");
  a.m_strKey = "600000";
  a.m_strName = "浦发银行";
  a.m_ayBuy = {{10, 100}, {12, 100}};
  a.m_ayBuyBack = {{12, 100}};
  a.m_aySell = {{11, 50}};
  a.m_aySellBack = {{11, 20}};
  a.m_fBuyPrice = 10;
  a.m_nBuyCount = 100;
  a.m_fSellPrice = 11;
  a.m_nSellCount = 30;
  a.m_fProfit = 25.5f;
  a.m_fFloatProfit = -7;
  a.m_strDate = "2026/12/18";
  tagYkInfo b;
  b.m_code = Code(0x1201, "000001");
  b.m_strKey = "000001";
  b.m_strName = std::string(300, 'x').c_str();  // a long text takes the three-byte length
  b.m_ayBuy = {{5.5f, 200}};
  b.m_fBuyPrice = 5.5f;
  b.m_nBuyCount = 200;
  b.m_strDate = "2026/1/2";
  s.records = {a, b};
  return s;
}

std::string Hex(const std::string& bytes) {
  static const char d[] = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: as a signed char, a byte of 0x80 or more, as in the Chinese names,
  // would give a negative index.
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

}  // namespace

TEST(YkhFile, TwoRecordsWithAllFourListsByteForByte) {
  const std::string bytes = yk::WriteYkh(TwoRecords());
  // Numbers are stored low byte first, the funds as doubles and the rate and prices as floats. A
  // short text has one length byte; the name of 300 characters has the mark ff and then the
  // two-byte length 2c01, which is 0x012c.
  std::string expected =
      // funds 100000, 98900.5, rate 7.5, two records
      "00000000006af840" "000000004825f840" "0000f040" "02000000"
      // 600000, market 0x1101, key, name, buy 10 × 100, sell 11 × 30, date
      "363030303030" "0111" "06363030303030" "08c6d6b7a2d2f8d0d0" "00002041" "64000000" "00003041" "1e000000"
      "0a323032362f31322f3138"
      // profit 25.5, floating −7
      "0000cc41" "0000e0c0"
      // buys (100 at 10, 100 at 12), buys taken back, sells, sells taken back: quantity before price
      "02000000" "6400000000002041" "6400000000004041" "01000000" "6400000000004041" "01000000" "3200000000003041"
      "01000000" "1400000000003041"
      // 000001, market 0x1201, key, name of 300 characters
      "303030303031" "0112" "06303030303031" "ff2c01";
  expected += Hex(std::string(300, 'x'));
  // After the long name come price and quantity for each side, the date, both profits, and four
  // lists of which only the first has an entry.
  expected +=
      "0000b040" "c8000000" "00000000" "00000000" "08323032362f312f32" "00000000" "00000000"
      "01000000" "c80000000000b040" "00000000" "00000000" "00000000";
  EXPECT_EQ(Hex(bytes), expected);

  yk::YkhState back;
  ASSERT_TRUE(yk::ReadYkh(bytes.data(), bytes.size(), back));
  // Writing the state again compares every stored field at once; the checks below confirm a few of
  // them by value.
  EXPECT_EQ(yk::WriteYkh(back), bytes) << "read as it was written";
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[0].m_strName, "浦发银行");
  EXPECT_EQ(back.records[0].m_ayBuyBack.size(), 1u);
  EXPECT_EQ(back.records[1].m_code.m_marketType, 0x1201);
}

TEST(YkhFile, FilesThatDoNotReadWholeAreRefusedAndLeaveTheStateAlone) {
  const std::string good = yk::WriteYkh(TwoRecords());
  // Overwrites bytes without changing the length, so a patched file is wrong in its content and
  // not in its size.
  auto patched = [&](size_t at, std::string with) {
    std::string s = good;
    s.replace(at, with.size(), with);
    return s;
  };
  // The head takes 24 bytes: two funds of 8, the rate of 4 and the record count of 4 at offset 20.
  const size_t firstRecord = 24;
  // Skips the code, the market and the key with its length byte, to reach the length byte of the
  // name.
  const size_t firstName = firstRecord + 6 + 2 + 7;
  // A cut at 20 bytes keeps the funds and the rate but loses the count. The lengths given to the
  // strings are needed where a patch starts with zero bytes. The first list count lies 44 bytes
  // after the name starts: 9 for the name, 16 for prices and quantities, 11 for the date and 8 for
  // the profits. Its value 0x40000000 times 8 bytes an entry would wrap to 0 in 32 bits.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut inside the head", good.substr(0, 20)},
      {"cut inside the last list", good.substr(0, good.size() - 3)},
      {"a record count beyond the bytes", patched(20, std::string("\xff\xff\xff\x0f", 4))},
      {"a negative record count", patched(20, std::string("\xff\xff\xff\xff", 4))},
      {"a text longer than the file", patched(firstName, std::string("\xff\xff\xff\xff\xff\xff\x7f", 7))},
      {"a wide text mark", patched(firstName, std::string("\xff\xfe\xff", 3))},
      {"a list count beyond the bytes", patched(firstName + 9 + 16 + 11 + 8, std::string("\x00\x00\x00\x40", 4))},
      {"a negative list count", patched(firstName + 9 + 16 + 11 + 8, std::string("\xfe\xff\xff\xff", 4))},
  };
  for (const Case& c : cases) {
    yk::YkhState held = TwoRecords();
    // Differs from the 100000 in the file, so a reader that filled in the head before failing
    // would be noticed.
    held.totalFunds = 1;
    EXPECT_FALSE(yk::ReadYkh(c.bytes.data(), c.bytes.size(), held)) << c.name;
    EXPECT_EQ(held.totalFunds, 1) << c.name;
    EXPECT_EQ(held.records.size(), 2u) << c.name;
  }
  yk::YkhState none;
  const std::string empty = yk::WriteYkh(none);
  // A state without records is the head alone, and it has to read back as a whole file.
  EXPECT_EQ(empty.size(), 24u);
  EXPECT_TRUE(yk::ReadYkh(empty.data(), empty.size(), none));
}
