// The two alert files byte for byte, read back and read damaged; the fired alert's time text.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include <cstring>
#include <string>
#include <vector>

#include "alarm/AlarmData.h"
#include "app/ModuleState.h"

using namespace formulary::alarm;

namespace {

using Bytes = std::vector<unsigned char>;

// The archive's primitives, to spell the expected bytes.
struct Spell {
  Bytes b;
  Spell& i32(int32_t v) {
    // Low byte first, whatever the machine: 12141530 is 0x00B943DA and becomes DA 43 B9 00.
    for (int k = 0; k < 4; ++k) b.push_back((unsigned char)((uint32_t)v >> (8 * k)));
    return *this;
  }
  Spell& u16(uint16_t v) {
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
    return *this;
  }
  Spell& str(const std::string& s) {
    // One length byte is how an archive writes strings shorter than 255 characters, so longer text
    // must not be spelled with this.
    b.push_back((unsigned char)s.size());
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Spell& f64(double d) {
    unsigned char raw[8];
    std::memcpy(raw, &d, 8);
    b.insert(b.end(), raw, raw + 8);
    return *this;
  }
};

// Answers request 19 with the record of a known code, 0 for any other.
StockUserInfo g_known;
LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && w == 19) {
    const auto* code = reinterpret_cast<const CodeInfo*>(l);
    // The whole CodeInfo is compared, market as well as code, and the answer is the address of
    // g_known itself. Tests can therefore check a stock that was read back by comparing pointers.
    return std::memcmp(code, &g_known.m_stockCode, sizeof(CodeInfo)) == 0 ? (LRESULT)&g_known : 0;
  }
  return DefWindowProc(h, m, w, l);
}

class AlarmFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window class name can be registered once per process, so the static keeps later tests from
    // trying again.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "AlarmFilesHost";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    host_ = CreateWindowEx(0, "AlarmFilesHost", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The reader turns stored codes back into stocks by asking this window, so it must be set
    // before anything is read.
    formulary::g_hHostWnd = host_;
    g_known.m_stockCode.m_marketType = 0x1101;
    std::memcpy(g_known.m_stockCode.m_code, "600000", 6);
    // The period is a process-wide variable that reading a file overwrites; it is saved here and
    // put back in TearDown so that no test passes its value on to the next.
    period_ = g_nAlarmCalcPeriod;
  }
  void TearDown() override {
    FreeAlarms(list_);
    FreeResults(results_);
    formulary::g_hHostWnd = nullptr;
    DestroyWindow(host_);
    g_nAlarmCalcPeriod = period_;
  }
  // The list takes the new record and TearDown frees it; the returned pointer is only for filling
  // in further fields.
  CAdvancedAlarmData* Add(const char* name) {
    auto* a = new CAdvancedAlarmData;
    a->m_strName = name;
    a->m_strSound = "s.wav";
    list_.Add(a);
    return a;
  }
  HWND host_ = nullptr;
  int period_ = 5;
  AlarmList list_;
  ResultList results_;
};

TEST(AlarmRecord, DefaultsAndRefusedConditions) {
  CAdvancedAlarmData a;
  EXPECT_EQ(a.m_nFlags, 0xC04E);
  EXPECT_EQ(a.m_nKind, 1);
  EXPECT_EQ(a.m_nAlarmCount, 0);
  EXPECT_TRUE(a.m_strSound.Right(14) == "AlarmSound.wav");
  EXPECT_FALSE(a.SetSingle(nullptr));
  auto* single = new SingleSelCondition;
  EXPECT_TRUE(a.SetSingle(single));
  // A null is refused even when a condition is already set, and the refusal leaves that condition
  // in place.
  EXPECT_FALSE(a.SetSingle(nullptr));
  EXPECT_EQ(a.m_pSingle, single);
}

TEST_F(AlarmFiles, ConditionFileBytes) {
  // Kind 1 without a condition: flag 0, and it reads back without one.
  CAdvancedAlarmData* a = Add("A");
  a->m_nFlags = 0xC04E;
  a->m_nAlarmCount = 3;
  g_nAlarmCalcPeriod = 5;
  // After the record count come the name, a second string, the flags, the period 5, the alert
  // count 3 and the sound. The last three numbers are no stocks, kind 1 and the flag 0 for no
  // condition.
  const Bytes one = Spell().i32(1).str("A").str("").u16(0xC04E).i32(5).i32(3).str("s.wav").i32(0).i32(1).i32(0).b;
  EXPECT_EQ(ConditionBytes(list_), one);
  AlarmList back;
  EXPECT_EQ(ReadConditionBytes(one, back), 1);
  ASSERT_EQ(back.GetSize(), 1);
  EXPECT_EQ(back[0]->m_pSingle, nullptr);
  EXPECT_EQ(back[0]->m_nAlarmCount, 3);
  FreeAlarms(back);

  // A stock and a condition: the code, its market, and the engine's own condition bytes.
  a->m_ayStock.Add(&g_known);
  auto* single = new SingleSelCondition;
  single->m_strExp = "UP";
  single->m_nType = 2;
  single->m_cCompare = 8;
  a->SetSingle(single);
  const Bytes with = ConditionBytes(list_);
  // Only the part before the condition is spelled out, since the condition writes its own bytes;
  // the size check proves that something follows. Here the code comes before its market, while the
  // result file has the market first.
  const Bytes head = Spell().i32(1).str("A").str("").u16(0xC04E).i32(5).i32(3).str("s.wav").i32(1).str("600000")
                         .u16(0x1101).i32(1).i32(1).b;
  ASSERT_GT(with.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), with.begin()));
  EXPECT_EQ(ReadConditionBytes(with, back), 1);
  ASSERT_NE(back[0]->m_pSingle, nullptr);
  EXPECT_EQ(back[0]->m_pSingle->m_strExp, "UP");
  ASSERT_EQ(back[0]->m_ayStock.GetSize(), 1);
  // The list gets the host's own record, not a copy, so the pointers must be equal.
  EXPECT_EQ(back[0]->m_ayStock[0], &g_known);
  FreeAlarms(back);
}

TEST_F(AlarmFiles, ReadingKeepsTheLastPeriodDropsUnknownStocksAndStopsAtDamage) {
  Add("A")->m_ayStock.Add(&g_known);
  StockUserInfo gone;
  gone.m_stockCode.m_marketType = 0x1201;
  std::memcpy(gone.m_stockCode.m_code, "000009", 6);
  Add("B")->m_ayStock.Add(&gone);
  // The period of each record is the one in force as it is written: 5, then 30.
  g_nAlarmCalcPeriod = 5;
  Bytes first = ConditionBytes(list_);
  Bytes bytes = Spell().i32(2).b;
  // Four bytes of count come first. Both records have a one-letter name, one six-character code
  // and no condition, so they are equally long and the first is exactly half of the remainder.
  const Bytes recA(first.begin() + 4, first.begin() + 4 + (first.size() - 4) / 2);
  g_nAlarmCalcPeriod = 30;
  const Bytes both = ConditionBytes(list_);
  // The period takes four bytes whether it is 5 or 30, so the second record starts at the same
  // offset as in the first file.
  const Bytes recB(both.begin() + 4 + recA.size(), both.end());
  bytes.insert(bytes.end(), recA.begin(), recA.end());
  bytes.insert(bytes.end(), recB.begin(), recB.end());
  // 7 is in neither record, so the 30 found after reading can only have come from the last one.
  g_nAlarmCalcPeriod = 7;
  AlarmList back;
  ASSERT_EQ(ReadConditionBytes(bytes, back), 2);
  EXPECT_EQ(g_nAlarmCalcPeriod, 30);
  EXPECT_EQ(back[0]->m_ayStock.GetSize(), 1);
  EXPECT_EQ(back[1]->m_ayStock.GetSize(), 0) << "the host knows no 000009";
  FreeAlarms(back);

  // Count 0 leaves the period as it was.
  g_nAlarmCalcPeriod = 7;
  EXPECT_EQ(ReadConditionBytes(Spell().i32(0).b, back), 0);
  EXPECT_EQ(g_nAlarmCalcPeriod, 7);

  // Cut inside the second record: the first stays; a huge count reads no further than the bytes.
  const Bytes cut(bytes.begin(), bytes.end() - 3);
  EXPECT_EQ(ReadConditionBytes(cut, back), 1);
  EXPECT_EQ(back.GetSize(), 1);
  FreeAlarms(back);
  Bytes huge = bytes;
  // The count is stored low byte first, so FF FF FF 7F claims 2147483647 records; the two that are
  // there are still returned.
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;
  EXPECT_EQ(ReadConditionBytes(huge, back), 2);
  FreeAlarms(back);
}

TEST_F(AlarmFiles, ResultFileBytes) {
  struct Case {
    WORD options;
    int values;  // -1: no fired alert
    Bytes expected;
  };
  // With options 2 the file is the options word alone, even though an alert is in the list.
  // Options 1 and 3 have the save bit, so a count and the records follow. Each record gives time,
  // market, code, a text, index, name, values and flags.
  const Case cases[] = {
      {2, 1, Spell().u16(2).b},
      {3, -1, Spell().u16(3).i32(0).b},
      {3, 0, Spell().u16(3).i32(1).i32(12141530).u16(0x1101).str("600000").str("").i32(2).str("A").i32(0).u16(0).b},
      {1, 2,
       Spell().u16(1).i32(1).i32(12141530).u16(0x1101).str("600000").str("").i32(2).str("A").i32(2).f64(1.5).f64(2.5)
           .u16(0x0010).b},
  };
  for (const Case& c : cases) {
    FreeResults(results_);
    if (c.values >= 0) {
      auto* r = new AlarmDisplayData;
      r->m_nTime = 12141530;
      r->SetCodeInfo(&g_known.m_stockCode);
      r->m_strName = "A";
      r->m_nIndex = 2;
      // 0x0011 is expected in the file as 0x0010: the new bit is cleared before the flags are
      // written, and the other bit stays.
      r->m_nFlags = c.values == 2 ? 0x0011 : ALARM_RESULT_NEW;
      // 1.5 and 2.5 are exact as doubles, so the bytes can be compared without rounding trouble.
      for (int k = 0; k < c.values; ++k) r->m_ayValue.Add(1.5 + k);
      results_.Add(r);
    }
    EXPECT_EQ(ResultBytes(c.options, results_), c.expected) << "options " << c.options << " values " << c.values;
    if (c.values >= 0 && (c.options & ALARM_OPT_SAVE_RESULTS)) {
      EXPECT_EQ(results_[0]->m_nFlags & ALARM_RESULT_NEW, 0) << "storing marks the record seen";
      WORD options = 0;
      ResultList back;
      EXPECT_EQ(ReadResultBytes(c.expected, options, back), 1);
      EXPECT_EQ(options, c.options);
      EXPECT_EQ(back[0]->GetCode(), "600000");
      EXPECT_EQ(back[0]->m_ayValue.GetSize(), c.values);
      FreeResults(back);
    }
  }
  // A truncated file keeps the options and what came before the cut.
  const Bytes two = Spell().u16(3).i32(2).i32(1).u16(1).str("1").str("").i32(0).str("x").i32(0).u16(0).i32(9).b;
  WORD options = 0;
  EXPECT_EQ(ReadResultBytes(two, options, results_), 1);
  EXPECT_EQ(options, 3);
}

TEST(AlarmTime, FormatTime) {
  const struct {
    int32_t time;
    const char* text;
  } cases[] = {{12141530, "12-14 15:30"}, {1010905, "01-01 09:05"}, {3031015, "03-03 10:15"}};
  // The number packs month, day, hour and minute, two digits each, with no leading zero on the
  // month: 3031015 splits into 3, 03, 10 and 15. The text pads the month again.
  for (const auto& c : cases) EXPECT_EQ(AlarmDisplayData::FormatTime(c.time), c.text) << c.time;
}

}  // namespace
