// The price alarm's model: its checks as tables at their thresholds, the walk of an answer,
// and its file byte for byte with damaged files and a save that cannot replace the file.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alarm/HqAlarmManager.h"
#include "settings/IniReaders.h"

namespace {

// 0x8100 does not fit a signed short, so the cast makes it negative; record types are compared as
// short throughout, and both sides must wrap the same way.
constexpr short kStock = 0x1101, kIndex = 0x1100, kForex = (short)0x8100;

StockUserInfo g_info;  // the one stock the test market knows: reference 10.000, V as set

// Matches the six code bytes only and ignores the market type, so an index or foreign-exchange
// record with code 600000 finds this same stock. The code field has no terminator, hence memcmp
// with a fixed length.
const StockUserInfo* TestStock(const CodeInfo& code) {
  return std::memcmp(&code.m_code, g_info.m_stockCode.m_code, 6) == 0 ? &g_info : nullptr;
}
int TestDecimals(short) { return 3; }
int TestTotalTime(short) { return 240; }
// Turns a record's minute index into minutes since midnight: index 5 gives 575, which is 9:35 and
// appears in a hit as 935.
int TestMinute(short, int index) { return 570 + index; }
// Plain function pointers cannot capture anything, which is why the stock they answer with is a
// global that each test edits.
const HqAlarmMarket kMarket{&TestStock, &TestDecimals, &TestTotalTime, &TestMinute};

CodeInfo Code(short type, const char* code = "600000") {
  CodeInfo c{};
  c.m_marketType = type;
  // Exactly six characters fill the field without a terminator, so readers of m_code must pass the
  // length themselves.
  std::strncpy(c.m_code, code, 6);
  return c;
}

// One pushed record of the stock layout (or as long as its kind's layout).
struct Rec {
  // The type also decides how long Bytes() makes the record, so a test that changes it changes the
  // layout as well.
  short type = kStock;
  uint16_t minute = 5;
  // Counted in single shares; the model divides it by hand, so 500 with hand 100 is a volume of 5.
  uint32_t trade = 0;
  int32_t open = 10000, low = 10000, last = 10000;
  uint32_t total = 1000;
  float amount = 1.0f;
  int32_t bid[5] = {}, ask[5] = {};
  int32_t hand = 100;

  // Writes each field at its fixed offset and then cuts the result to the length of its kind: 144
  // bytes for a stock, 112 for an index, 56 for foreign exchange and 32 for an unknown type.
  std::string Bytes() const {
    const int size = 32 + CommRealTimeDataSize(type);
    // At least 144 bytes while writing, since the last field ends at 140 and the shorter kinds
    // would otherwise be written past their end.
    std::string b(std::max(size, 144), '\0');
    const CodeInfo c = Code(type);
    std::memcpy(&b[0], &c, 8);
    std::memcpy(&b[8], &minute, 2);
    std::memcpy(&b[12], &trade, 4);
    std::memcpy(&b[32], &open, 4);
    std::memcpy(&b[40], &low, 4);
    std::memcpy(&b[44], &last, 4);
    std::memcpy(&b[48], &total, 4);
    std::memcpy(&b[52], &amount, 4);
    // The volumes of the five levels lie 8 bytes apart; the four bytes between them stay zero
    // because the checks here do not need them.
    for (int i = 0; i < 5; ++i) {
      std::memcpy(&b[60 + 8 * i], &bid[i], 4);
      std::memcpy(&b[100 + 8 * i], &ask[i], 4);
    }
    std::memcpy(&b[136], &hand, 4);
    // For the shorter kinds this drops the order fields that lie past their end, and the hand size
    // with them.
    b.resize(size);
    return b;
  }
  // Length of what follows the 32-byte start of a record. Zero stands for a type of no known size,
  // which the walk of an answer has to stop at.
  static int CommRealTimeDataSize(short t) { return t == kStock ? 112 : t == kIndex ? 80 : t == kForex ? 24 : 0; }
};

// Builds an answer as the walk reads it: the type in the first two bytes, the record count at 16
// and the records from 20 on. A count of -1 means the true number; any count from 0 up is written
// as given, so a test can claim more records than it sends.
std::string Answer(const std::vector<std::string>& records, int count = -1) {
  std::string a(16, '\0');
  const uint16_t type = 0x0A03;
  std::memcpy(&a[0], &type, 2);
  const int32_t n = count < 0 ? (int32_t)records.size() : count;
  a.append(reinterpret_cast<const char*>(&n), 4);
  for (const auto& r : records) a += r;
  return a;
}

class HqAlarmTest : public ::testing::Test {
 protected:
  // The stock and the pop-up flag are shared by the whole process, so both are reset here to keep
  // one test's edits out of the next.
  void SetUp() override {
    g_info = StockUserInfo();
    g_info.m_stockCode = Code(kStock);
    g_info.m_prevClose = 10000;
    g_info.m_fiveDayVolume = 0;
    SetAlarmPopupFlag(0);
  }
  // A model of no file watching 600000 with the given kinds and break prices 11 and 9.
  std::unique_ptr<HqAlarmManager> Model(uint32_t mask) {
    auto m = std::make_unique<HqAlarmManager>(CString(), &kMarket);
    // Replaces the default mask. The break prices have no bit of their own and are checked even
    // with a mask of 0.
    m->m_dwMask = mask;
    auto s = HqAlarmStockPriData::FromStock(g_info, 3);
    // Wider than the 10.5 and 9.5 that FromStock sets, so a move just over 5 percent can fire rise
    // or fall without also crossing a break price.
    s->m_dUpPrice = 11.0;
    s->m_dDownPrice = 9.0;
    m->AppendStock(std::move(s));
    return m;
  }
};

// The reference is 10.000, so the break prices are 10.000 * 1.05 = 10.5 and 10.000 * 0.95 = 9.5,
// while the running high and low both start at the raw reference.
TEST_F(HqAlarmTest, NewStockTakesFivePercentRoundItsReference) {
  auto s = HqAlarmStockPriData::FromStock(g_info, 3);
  EXPECT_DOUBLE_EQ(s->m_dUpPrice, 10.5);
  EXPECT_DOUBLE_EQ(s->m_dDownPrice, 9.5);
  EXPECT_EQ(s->m_lMaxPrice, 10000);
  EXPECT_EQ(s->m_lMinPrice, 10000);
  EXPECT_EQ(s->m_lTotal, -1);
}

// Each row edits one default record, quiet under the row's mask, just enough to reach or pass a
// limit. The limits are exclusive: 10500 is a rise of exactly 5.00 percent and stays silent, 10501
// is 5.01 and fires.
TEST_F(HqAlarmTest, CheckRecordAtItsThresholds) {
  struct Case {
    const char* name;
    uint32_t mask;
    uint32_t volumeBase;  // V of the stock
    void (*edit)(Rec&);
    const char* reason;  // nullptr: no hit
    int32_t hands = -1;
  };
  // Rows run against the default limits. In the volume ratio row the divisor 6 fits minute index 5
  // counted from one, and 240 is the day's trading minutes. In the amount row 30000000 shares at
  // 100 a hand give the 300000 hands expected of the hit.
  const Case cases[] = {
      {"rise exactly 5.00 does not fire", HqAlarmManager::kRise, 0, [](Rec& r) { r.last = 10500; }, nullptr},
      {"rise 5.01 fires", HqAlarmManager::kRise, 0, [](Rec& r) { r.last = 10501; }, "涨幅预警"},
      {"fall 5.01 fires", HqAlarmManager::kFall, 0, [](Rec& r) { r.last = 9499; }, "跌幅预警"},
      {"a price at the up-break does not fire", 0, 0, [](Rec& r) { r.last = 11000; }, nullptr},
      {"one unit over the up-break", 0, 0, [](Rec& r) { r.last = 11001; }, "冲破上破价预警"},
      {"one unit under the down-break", 0, 0, [](Rec& r) { r.last = 8999; }, "冲破下破价预警"},
      {"halt with 0x4 only the halt text", HqAlarmManager::kHalt | HqAlarmManager::kNewLow, 0,
       [](Rec& r) { r.open = r.low = r.last = 0, r.total = 0, r.amount = 0.0f; }, "停板预警"},
      {"halt record without 0x4 is a down-break", 0, 0,
       [](Rec& r) { r.open = r.low = r.last = 0, r.total = 0, r.amount = 0.0f; }, "冲破下破价预警"},
      {"all bits clear: only break prices", 0, 0, [](Rec& r) { r.last = 10900, r.trade = 900000; }, nullptr},
      {"new high over the running high", HqAlarmManager::kNewHigh, 0, [](Rec& r) { r.last = 10001; }, "创新高预警"},
      {"order difference truncates toward zero: 50099/100 = 500", HqAlarmManager::kOrderDiff, 0,
       [](Rec& r) { r.bid[0] = 50099; }, nullptr},
      {"order difference 50100/100 = 501", HqAlarmManager::kOrderDiff, 0, [](Rec& r) { r.bid[0] = 50100; }, "委差预警"},
      {"order ratio with no orders is 0", HqAlarmManager::kOrderRatio, 0, [](Rec&) {}, nullptr},
      {"order ratio 100%", HqAlarmManager::kOrderRatio, 0, [](Rec& r) { r.bid[2] = 10; }, "委比预警"},
      {"volume ratio with V = 0 is 0", HqAlarmManager::kVolumeRatio, 0, [](Rec& r) { r.total = 1u << 30; }, nullptr},
      // 6000 * 100 * 240 / (6 * 240000) = 100
      {"volume ratio 100", HqAlarmManager::kVolumeRatio, 240000, [](Rec& r) { r.total = 6000; }, "量比预警"},
      {"hand 0 counts as 100", HqAlarmManager::kBigShare, 0, [](Rec& r) { r.hand = 0, r.trade = 500; }, "大笔份额预警", 5},
      // 10.000 * 300,000 hands * 100 = 30,000 万: the 32-bit product would have wrapped
      {"an amount past 2^31", HqAlarmManager::kBigAmount, 0, [](Rec& r) { r.trade = 30000000, r.total = 1u << 31; },
       "大笔限值预警", 300000},
      {"the reasons' order", 0x7FF & ~HqAlarmManager::kHalt, 240000,
       [](Rec& r) { r.last = 12000, r.trade = 100000, r.total = 200000, r.bid[0] = 900000; },
       "冲破上破价预警|大笔限值预警|大笔份额预警|单笔升跌预警|委差预警|委比预警|量比预警|涨幅预警|创新高预警"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the model is built, so that the stock has its V both when it is added and when
    // the record is checked.
    g_info.m_fiveDayVolume = c.volumeBase;
    // A new model for each row, because CheckRecord leaves its mark on the stock: the total kept
    // from one row would carry over into the next.
    auto m = Model(c.mask);
    Rec r;
    c.edit(r);
    const std::string b = r.Bytes();
    HqAlarmData hit;
    const int fired = m->CheckRecord(b.data(), (int)b.size(), &hit);
    EXPECT_EQ(fired != 0, c.reason != nullptr);
    if (c.reason) {
      EXPECT_STREQ(hit.m_strReason, c.reason);
      EXPECT_EQ(hit.m_lTime, 935);
      // Three decimals, so a raw 10501 is shown as 10.501.
      EXPECT_DOUBLE_EQ(hit.m_dPrice, r.last / 1000.0);
      if (c.hands >= 0) { EXPECT_EQ(hit.m_lVolume, c.hands); }
    }
    // The total is stored whether or not the record fired. The cast matters for the row with 1u <<
    // 31, which is negative once kept as a signed 32-bit value.
    EXPECT_EQ(m->Stocks()[0]->m_lTotal, (int32_t)r.total);
  }
}

// A percentage needs a reference to divide by. The price 10.2 lies between the break prices 9 and
// 11, so nothing but rise or fall could fire here.
TEST_F(HqAlarmTest, NoRiseOrFallWithoutAReferencePrice) {
  g_info.m_prevClose = 0;
  auto m = Model(HqAlarmManager::kRise | HqAlarmManager::kFall);
  Rec r;
  r.last = 10200;
  const std::string b = r.Bytes();
  HqAlarmData hit;
  EXPECT_EQ(m->CheckRecord(b.data(), (int)b.size(), &hit), 0);
}

TEST_F(HqAlarmTest, RecordsOfOtherLayoutsReadOnlyWhatTheyHold) {
  // An index and a foreign-exchange record: the price kinds fire, the order kinds never do
  // (their fields lie beyond the record), and nothing is read past it.
  for (short type : {kIndex, kForex}) {
    SCOPED_TRACE(type);
    g_info.m_stockCode = Code(type);
    auto m = std::make_unique<HqAlarmManager>(CString(), &kMarket);
    // Every kind but halt is on, so an order kind that read beyond a short record would show up in
    // the reason text.
    m->m_dwMask = 0x7FF & ~HqAlarmManager::kHalt;
    // The break prices stay at 10.5 and 9.5 here, and 12.000 passes the upper one. V is 0 from
    // SetUp, which keeps the volume ratio silent.
    auto s = HqAlarmStockPriData::FromStock(g_info, 3);
    m->AppendStock(std::move(s));
    Rec r;
    r.type = type;
    r.last = 12000;
    const std::string b = r.Bytes();
    // A string keeps a terminator after its last byte; the vector ends exactly where the record
    // does.
    std::vector<char> exact(b.begin(), b.end());  // no slack after the record
    HqAlarmData hit;
    ASSERT_EQ(m->CheckRecord(exact.data(), (int)exact.size(), &hit), 1);
    EXPECT_STREQ(hit.m_strReason, "冲破上破价预警|涨幅预警|创新高预警");
  }
}

TEST_F(HqAlarmTest, CheckRealTimeWalksWithinTheAnswer) {
  auto m = Model(0);
  Rec up;
  up.last = 11500;
  const std::string answer = Answer({up.Bytes()});
  // The result tells whether at least one hit was added, not how many.
  EXPECT_EQ(m->CheckRealTime(answer.data(), (long)answer.size()), 1);
  EXPECT_EQ(m->CheckRealTime(answer.data(), (long)answer.size()), 0) << "an equal answer adds nothing";
  ASSERT_EQ(m->Hits().size(), 1u);

  up.minute = 6;  // the next minute, the same state: a new hit
  const std::string later = Answer({up.Bytes()});
  EXPECT_EQ(m->CheckRealTime(later.data(), (long)later.size()), 1);
  EXPECT_EQ(m->Hits().back().m_lTime, 936);

  // A record of no known size ends the walk at once; a count past the received bytes and a
  // cut record are not read.
  Rec unknown;
  unknown.type = 0x3100;
  up.minute = 7;
  // The good record behind the unknown one has a new minute and would be a new hit, so 0 shows
  // that the walk really ended there.
  const std::string sizeZero = Answer({unknown.Bytes().substr(0, 32), up.Bytes()});
  EXPECT_EQ(m->CheckRealTime(sizeZero.data(), (long)sizeZero.size()), 0);
  // Claims 1000 records but holds one; the received length has to bound the walk.
  const std::string cut = Answer({up.Bytes()}, 1000);
  // One byte short, so only 143 of the record's 144 bytes arrived.
  EXPECT_EQ(m->CheckRealTime(cut.data(), (long)cut.size() - 1), 0);
  // With the last byte present the same answer gives its hit, and the claimed 999 further records
  // are not looked for.
  EXPECT_EQ(m->CheckRealTime(cut.data(), (long)cut.size()), 1);
  EXPECT_EQ(m->CheckRealTime(nullptr, 100), 0);
  // One hit each for minutes 5, 6 and 7.
  EXPECT_EQ(m->Hits().size(), 3u);

  // A stock that is not watched changes nothing.
  Rec other = up;
  const std::string b = other.Bytes();
  std::string notWatched = Answer({b});
  // The records start at 20 and the code follows the two-byte market type, hence 22.
  std::memcpy(&notWatched[20 + 2], "600001", 6);
  EXPECT_EQ(m->CheckRealTime(notWatched.data(), (long)notWatched.size()), 0);
}

TEST_F(HqAlarmTest, AnAnswerOfMixedLayoutsTakesEachRecordsOwnTypeFacts) {
  // Decimals and trading minutes that differ by type: a record read with the facts or the
  // size of the type before it would show another price or time, or misread what follows.
  const HqAlarmMarket market{
      &TestStock, [](short t) { return t == kStock ? 3 : t == kIndex ? 2 : 4; }, &TestTotalTime,
      [](short t, int index) { return (t == kStock ? 570 : t == kIndex ? 540 : 480) + index; }};
  auto m = std::make_unique<HqAlarmManager>(CString(), &market);
  m->m_dwMask = 0;
  for (short type : {kStock, kIndex, kForex}) {
    // Built by hand instead of by FromStock, because the three entries differ in type while the
    // test market knows only one stock.
    auto s = std::make_unique<HqAlarmStockPriData>();
    s->m_ciStockCode = Code(type);
    s->m_dUpPrice = 11.0;
    m->AppendStock(std::move(s));
  }
  const auto rec = [](short type, int32_t last, uint16_t minute) {
    Rec r;
    r.type = type;
    r.last = last;
    r.minute = minute;
    return r.Bytes();
  };
  // The raw prices 11500, 1150 and 115000 are all 11.5 at 3, 2 and 4 decimals. The types
  // alternate, so facts kept from the record before would be wrong at every step. The fifth record
  // equals the second and adds nothing, which leaves five hits from six records.
  const std::string answer = Answer({rec(kStock, 11500, 5), rec(kIndex, 1150, 5), rec(kForex, 115000, 5),
                                     rec(kStock, 11500, 6), rec(kIndex, 1150, 5), rec(kForex, 115000, 7)});
  EXPECT_EQ(m->CheckRealTime(answer.data(), (long)answer.size()), 1);
  // Minute 5 is 570 + 5 = 9:35 for the stock, 540 + 5 = 9:05 for the index and 480 + 5 = 8:05 for
  // foreign exchange.
  const struct {
    short type;
    int32_t time;
  } want[] = {{kStock, 935}, {kIndex, 905}, {kForex, 805}, {kStock, 936}, {kForex, 807}};
  ASSERT_EQ(m->Hits().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m->Hits()[i].m_ciStockCode.m_marketType, want[i].type);
    EXPECT_EQ(m->Hits()[i].m_lTime, want[i].time);
    EXPECT_DOUBLE_EQ(m->Hits()[i].m_dPrice, 11.5);
  }
}

TEST_F(HqAlarmTest, HitsAreKeptOnceEachInTheirOrder) {
  // 40 records of 20 minutes twice over: 20 hits in the records' order, however the kept
  // hits' index grows on the way; the same answer again adds none.
  auto m = Model(0);
  std::vector<std::string> records;
  for (int i = 0; i < 40; ++i) {
    Rec r;
    r.last = 11500;
    // Minutes 0 to 19, then the same again, so the second half of the answer consists of
    // duplicates of the first.
    r.minute = (uint16_t)(i % 20);
    records.push_back(r.Bytes());
  }
  const std::string answer = Answer(records);
  EXPECT_EQ(m->CheckRealTime(answer.data(), (long)answer.size()), 1);
  ASSERT_EQ(m->Hits().size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(m->Hits()[i].m_lTime, 930 + i);
  EXPECT_EQ(m->CheckRealTime(answer.data(), (long)answer.size()), 0);

  // A hit offered from outside is equal only when time, code, price, volume and text are.
  const HqAlarmData kept = m->Hits()[3];
  EXPECT_EQ(m->AddHit(kept), 0);
  struct Case {
    const char* name;
    void (*edit)(HqAlarmData&);
  };
  // Each row changes one field of the kept hit; the time moves to 1033, outside the 930 to 949
  // already held, so that it cannot meet another hit.
  const Case cases[] = {
      {"time", [](HqAlarmData& h) { h.m_lTime += 100; }},
      {"a code byte", [](HqAlarmData& h) { h.m_ciStockCode.m_code[5] = '9'; }},
      {"price", [](HqAlarmData& h) { h.m_dPrice += 0.001; }},
      {"volume", [](HqAlarmData& h) { h.m_lVolume += 1; }},
      {"reason", [](HqAlarmData& h) { h.m_strReason = "冲破上破价预警|涨幅预警"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HqAlarmData other = kept;
    c.edit(other);
    EXPECT_EQ(m->AddHit(other), 1);
    // The changed hit is now kept itself, so offering it a second time is a duplicate.
    EXPECT_EQ(m->AddHit(other), 0);
  }
  // The text an outside hit brought is the one a record firing the same kinds makes.
  HqAlarmData rise = kept;
  rise.m_lTime = 1500;
  rise.m_strReason = "冲破上破价预警|涨幅预警";
  EXPECT_EQ(m->AddHit(rise), 1);
  // A separate model with the rise bit on: 11.5 is over the up-break and 15 percent over the
  // reference, so a record fires both kinds and joins their texts in the order of the outside hit.
  auto both = Model(HqAlarmManager::kRise);
  both->AddHit(rise);
  Rec r;
  r.last = 11500;
  r.minute = 330;  // 570 + 330 = 15:00
  const std::string same = Answer({r.Bytes()});
  // Nothing is added only if the text, time, price and volume made from the record equal those
  // that came from outside.
  EXPECT_EQ(both->CheckRealTime(same.data(), (long)same.size()), 0);

  m->ClearHits();
  // Clearing must also forget what duplicates are compared against, or this answer would add
  // nothing to the empty list.
  EXPECT_EQ(m->CheckRealTime(answer.data(), (long)answer.size()), 1);
  EXPECT_EQ(m->Hits().size(), 20u);
}

TEST_F(HqAlarmTest, CollectStocksOnlyWhileRunning) {
  auto m = Model(0);
  CArray<CodeInfo*, CodeInfo*> codes;
  SetAlarmRunState(-1);
  EXPECT_EQ(m->CollectStocks(&codes), 0);
  SetAlarmRunState(1);
  EXPECT_EQ(m->CollectStocks(&codes), 1);
  // Still running here, so the 0 comes from the null array and not from the run state.
  EXPECT_EQ(m->CollectStocks(nullptr), 0);
  // Put back before the ASSERT, which leaves the test at once when it fails and would hand the
  // running state on to later tests.
  SetAlarmRunState(-1);
  ASSERT_EQ(codes.GetSize(), 1);
  EXPECT_EQ(std::string(codes[0]->m_code, 6), "600000");
}

// ---- the file ---------------------------------------------------------------------------------

std::string Native(const CString& path) {
  std::string n;
  kr::ResolvePath(path, &n);
  return n;
}
std::string ReadAll(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  // A marker in place of an empty string, so that a missing file and an empty one compare
  // differently.
  if (!in) return "<none>";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void WriteAll(const CString& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are on file before
  // the caller goes on to load them.
  std::ofstream(Native(path), std::ios::binary) << bytes;
}
// The process id keeps runs side by side apart, and leftovers of an earlier run, the set-aside
// copy included, are removed first.
CString TempFile(const char* name) {
  char dir[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, dir);
  CString path;
  path.Format("%shqalarm_%lu_%s", dir, (unsigned long)::GetCurrentProcessId(), name);
  ::DeleteFileA(path);
  ::DeleteFileA(path + ".bad");
  return path;
}

// The value's bytes as they lie in memory. The type fixes the width in the file, so callers name
// it wherever a literal would give another.
template <typename T>
std::string Le(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

TEST_F(HqAlarmTest, FileByteForByte) {
  const CString path = TempFile("bytes.Dat");
  {
    // No Save is called in this block: the model writes its file when it goes out of scope, which
    // is why the expected bytes are compared only after it.
    HqAlarmManager m(path, &kMarket);
    m.m_dRise = 3.5;
    m.m_dwMask = 0x19;
    auto s = HqAlarmStockPriData::FromStock(g_info, 3);
    s->m_lTotal = 77;
    m.AppendStock(std::move(s));
    // Must come before the block ends, as the flag is written into the file along with the model.
    SetAlarmPopupFlag(1);
  }
  std::string want;
  // The eight limits open the file. Only the first was changed; the others are the defaults.
  for (double v : {3.5, 5.0, 5.0, 0.1, 50.0, 0.1, 50.0, 500.0}) want += Le(v);
  want += Le<int32_t>(1) + Le<uint32_t>(0x19) + Le<int32_t>(0);
  // The literal is split because a hex escape would otherwise take the digits of the code as its
  // own. The record is 7 + 2 + 8 + 8 + 4 + 4 + 4 = 37 bytes long.
  want += std::string("\x06" "600000", 7) + Le<uint16_t>(kStock) + Le(10.5) + Le(9.5) + Le<int32_t>(10000) +
          Le<int32_t>(10000) + Le<int32_t>(77);
  want += Le<uint32_t>(1);
  EXPECT_EQ(ReadAll(path), want);

  // Cleared first, so the 1 found below can only have come from the file.
  SetAlarmPopupFlag(0);
  HqAlarmManager back(path, &kMarket);
  EXPECT_EQ(back.ToBytes(), want);
  EXPECT_EQ(GetAlarmPopupFlag(), 1u);

  // No stocks: the head, then the pop-up flag right after the reserved word.
  HqAlarmManager empty(CString(), &kMarket);
  SetAlarmPopupFlag(7);
  const std::string bytes = empty.ToBytes();
  // Eight doubles, then count, mask and reserved word, then the flag: 64 + 12 + 4 = 80.
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(bytes.substr(76), Le<uint32_t>(7));
  ::DeleteFileA(path);
}

TEST_F(HqAlarmTest, DamagedFilesKeepTheDefaultsAndAreSetAside) {
  std::string head;
  // Limits of 1.0 differ from the default 5.0, so a load that took over part of a damaged file
  // would be seen.
  for (int i = 0; i < 8; ++i) head += Le(1.0);
  const std::string tail = Le<uint32_t>(0x1) + Le<int32_t>(0);
  // A whole record of 37 bytes: the length byte, six code characters and 30 zero bytes.
  const std::string one = std::string("\x06" "600000", 7) + std::string(30, '\0');
  // Each row breaks one expectation of the reader. The cut record leaves 20 + 14 = 34 bytes after
  // the head, where one record and the flag need 41.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"short head", head.substr(0, 40)},
      {"N = 10^6", head + Le<int32_t>(1000000) + tail + one + Le<uint32_t>(1)},
      {"N = -1", head + Le<int32_t>(-1) + tail + Le<uint32_t>(1)},
      {"record cut", head + Le<int32_t>(1) + tail + one.substr(0, 20) + std::string(14, '\0')},
      {"no pop-up flag", head + Le<int32_t>(0) + tail},
      {"code text longer than the file", head + Le<int32_t>(1) + tail + std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6) +
                                             std::string(31, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = TempFile("bad.Dat");
    WriteAll(path, c.bytes);
    HqAlarmManager m(CString(), &kMarket);
    // Gives the model something to lose, since a refused load must leave its stocks alone too.
    m.AppendStock(HqAlarmStockPriData::FromStock(g_info, 3));
    EXPECT_EQ(m.Load(path), 0);
    EXPECT_DOUBLE_EQ(m.m_dRise, 5.0);
    EXPECT_EQ(m.m_dwMask, HqAlarmManager::kDefaultMask);
    EXPECT_EQ(m.Stocks().size(), 1u) << "what the model held stays";
    EXPECT_NE(std::string(m.LastError()).find(".bad"), std::string::npos);
    // The damaged file is moved, not rewritten: its bytes are all found under the new name and
    // nothing is left under the old one.
    EXPECT_EQ(ReadAll(path + ".bad"), c.bytes);
    EXPECT_EQ(ReadAll(path), "<none>");
    ::DeleteFileA(path + ".bad");
  }
}

TEST_F(HqAlarmTest, AFailedSaveReportsItAndASaveReplacesTheWholeFile) {
  const CString path = TempFile("keep.Dat");
  HqAlarmManager m(CString(), &kMarket);
  // The smallest file, without stocks, serves as the old content that the later saves are measured
  // against.
  ASSERT_EQ(m.Save(path), 1);
  const std::string old = ReadAll(path);
  m.AppendStock(HqAlarmStockPriData::FromStock(g_info, 3));
  const std::string folder = Native(path).substr(0, Native(path).find_last_of('/'));
  // The folder does not exist, so the save cannot create its file there and returns 0.
  EXPECT_EQ(m.Save(CString(folder.c_str()) + "/hqalarm_nofolder/x/HqAlarm.Dat"), 0);
  EXPECT_EQ(ReadAll(path), old);
  ASSERT_EQ(m.Save(path), 1);
  EXPECT_EQ(ReadAll(path), m.ToBytes());
  // One stock more is exactly one 37-byte record more, so nothing of the old file was kept or
  // appended to.
  EXPECT_EQ(ReadAll(path).size(), old.size() + 37);
  ::DeleteFileA(path);
}

}  // namespace
