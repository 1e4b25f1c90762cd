// The alert run on bar files and a scripted series of quotes, on a manual clock: when it
// fires, what it sends, how often each record is tested, and that it stays quiet once
// stopped.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/clock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kr/test/pump.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuoteRecord = 144;  // code, head, the stock body
constexpr short kMarket = 0x1101;

// The alerts window: records every code 27 and answers with the flags the test sets.
struct Heard {
  std::vector<AlarmDisplayData> fired;
  LRESULT answer = 0x0008;
};
Heard* g_heard = nullptr;

LRESULT CALLBACK AlarmWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && w == 27 && g_heard) {
    g_heard->fired.push_back(*reinterpret_cast<const AlarmDisplayData*>(l));
    return g_heard->answer;
  }
  return DefWindowProc(h, m, w, l);
}

int QuoteSize(short) { return kQuoteRecord; }

class AlarmRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    folder_ = fs::temp_directory_path() / ("alarm_run_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    CFormulaCalc::SetBarFolder(folder_.string().c_str());
    CFormulaCalc::m_pExternExpression = &store_;
    AddFormula("UP", 2, "CLOSE>OPEN;");
    AddFormula("TS", 4, "ENTERLONG:CLOSE>REF(CLOSE,1);EXITLONG:CLOSE<REF(CLOSE,1);");
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = AlarmWindowProc;
      wc.lpszClassName = "AlarmRunTestWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    hwnd_ = CreateWindowEx(0, "AlarmRunTestWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    wnd_.Attach(hwnd_);
    CFormulaCalc::m_pAlarmWnd = &wnd_;
    CFormulaCalc::m_pAlarmCondition = &list_;
    CKqDisk::SetNowDataSizeRule(&QuoteSize);
    CKqDisk::ClearNowData();
    g_heard = &heard_;
  }
  void TearDown() override {
    CFormulaCalc::StopAlarm();
    g_heard = nullptr;
    CFormulaCalc::m_pAlarmWnd = nullptr;
    CFormulaCalc::m_pAlarmCondition = nullptr;
    CFormulaCalc::m_pExternExpression = nullptr;
    CFormulaCalc::SetBarFolder(nullptr);
    CKqDisk::ClearNowData();
    CKqDisk::SetNowDataSizeRule(nullptr);
    Clear();
    wnd_.Detach();
    DestroyWindow(hwnd_);
    for (StockUserInfo* s : stocks_) delete s;
    std::error_code ec;
    fs::remove_all(folder_, ec);
    kr::SetProcessClock(nullptr);
  }

  void AddFormula(const char* name, BYTE type, const char* source) {
    auto* e = new CExpression(&store_);
    e->SetName(name);
    e->SetExpressType(type);
    ASSERT_EQ(e->ChangeExpression(source), 0) << name;
    store_.AddExpress(name, new CExpValue(e));
  }

  // A stock whose file holds `closes` (opens one below each close).
  StockUserInfo* AddStock(const char* code, const std::vector<int>& closes) {
    auto* stock = new StockUserInfo;
    stock->m_stockCode.m_marketType = kMarket;
    StoreFixedText(stock->m_stockCode.m_code, code, 6);
    stocks_.push_back(stock);
    std::vector<StockDay> days(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) {
      StockDay& d = days[i];
      std::memset(&d, 0, sizeof d);
      d.m_lDate = 20240102 + (int)i;
      d.m_lClosePrice = closes[i];
      d.m_lOpenPrice = closes[i] - 1;
      d.m_lMaxPrice = closes[i];
      d.m_lMinPrice = closes[i] - 1;
      d.m_lTotal = 100;
    }
    std::ofstream out(folder_ / (std::string("1101") + code + ".day"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(days.data()), (std::streamsize)(days.size() * sizeof(StockDay)));
    return stock;
  }

  // A 0x0201 answer with one stock's quote, as the client's dispatch hands it to the store.
  static void Quote(const StockUserInfo* stock, int open, int close) {
    std::vector<char> packet(20 + kQuoteRecord, 0);
    const uint16_t type = 0x0201, count = 1;
    std::memcpy(packet.data(), &type, 2);
    std::memcpy(packet.data() + 16, &count, 2);
    char* r = packet.data() + 20;
    std::memcpy(r, &stock->m_stockCode, 8);
    const int32_t body[5] = {open, std::max(open, close), std::min(open, close), close, 500};
    std::memcpy(r + 32, body, sizeof body);
    CKqDisk disk;
    disk.KeepNowData(packet.data(), (uint32_t)packet.size());
  }

  AlarmCalcData* AddRecord(const char* formula, int type, BYTE compare, int period,
                           std::initializer_list<StockUserInfo*> stocks) {
    auto* r = new AlarmCalcData("");
    r->m_pCondition = new SelStockCondition;
    r->m_pCondition->m_wFlags = 0x0010;
    auto* single = new SingleSelCondition;
    single->m_strExp = formula;
    single->m_nType = type;
    single->m_cCompare = compare;
    singles_.push_back(single);
    r->m_pCondition->m_pSingle = single;
    r->m_bActive = 1;
    r->m_nPeriod = period;
    for (StockUserInfo* s : stocks) r->m_ayStock.Add(s);
    list_.Add(r);
    return r;
  }
  void Clear() {
    for (INT_PTR i = 0; i < list_.GetSize(); ++i) delete list_[i];
    list_.RemoveAll();
    for (SingleSelCondition* s : singles_) delete s;
    singles_.clear();
  }

  // Moves the clock on and waits until record i has been tested once more.
  void Pass(int seconds, int record = 0) {
    const int before = list_[record]->m_nCalcCount;
    clock_.Advance((uint64_t)seconds * 1000);
    ASSERT_TRUE(kr::test::PumpUntil([&] { return list_[record]->m_nCalcCount > before; }));
  }

  // The first pass starts the run; each later one is the next of records due every 5 s.
  void StartOrPass(size_t pass) {
    if (pass > 0) return Pass(5);
    ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
    ASSERT_TRUE(kr::test::PumpUntil([&] { return list_[0]->m_nCalcCount == 1; }));
  }

  kr::ManualClock clock_;
  fs::path folder_;
  CMapVariabile store_;
  HWND hwnd_ = nullptr;
  CWnd wnd_;
  Heard heard_;
  AlarmCalcList list_;
  std::vector<SingleSelCondition*> singles_;
  std::vector<StockUserInfo*> stocks_;
};

TEST_F(AlarmRun, FiresOnTheTurnToTrueAndAgainAfterFalseOnlyWhileKept) {
  // The file's bars hold CLOSE>OPEN; today's quote decides.
  StockUserInfo* a = AddStock("600000", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29});
  // A second record on a stock that never fires paces the passes once the first has ended.
  StockUserInfo* pacer = AddStock("600009", {10, 11, 12});
  AddRecord("UP", 2, 8, 5, {a});
  AddRecord("UP", 2, 8, 5, {pacer});
  Quote(a, 30, 29);  // false today
  Quote(pacer, 30, 29);
  ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return list_[0]->m_nCalcCount == 1 && list_[1]->m_nCalcCount == 1; }));
  EXPECT_TRUE(heard_.fired.empty());
  // Rows: the quote, whether an alert comes, the answer the alerts window gives.
  struct Step {
    int close;
    bool fires;
    LRESULT answer;
  };
  const Step steps[] = {
      {31, true, 0x0008},   // turned true
      {32, false, 0x0008},  // stays true
      {29, false, 0x0008},  // false again
      {33, true, 0x0000},   // true again: fires, answered without keeping the watch
      {29, false, 0x0008},  // the record is no longer tested
      {34, false, 0x0008},
  };
  size_t expected = 0;
  for (const Step& s : steps) {
    heard_.answer = s.answer;
    Quote(a, 30, s.close);
    Pass(5, 1);
    if (s.fires) ++expected;
    EXPECT_EQ(heard_.fired.size(), expected) << "close " << s.close;
  }
  // A new start takes the record again.
  heard_.answer = 0x0008;
  Quote(a, 30, 29);
  ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
  Pass(5);
  Quote(a, 30, 35);
  Pass(5);
  EXPECT_EQ(heard_.fired.size(), expected + 1);
}

TEST_F(AlarmRun, TheFiredRecordCarriesTimeCodeMeansAndIndex) {
  StockUserInfo* other = AddStock("600001", {10, 10, 10});
  std::vector<int> closes;
  for (int i = 1; i <= 25; ++i) closes.push_back(100 + i);
  StockUserInfo* a = AddStock("600002", closes);
  AddRecord("UP", 2, 8, 5, {other});
  AddRecord("UP", 2, 8, 5, {a});
  Quote(other, 20, 10);
  Quote(a, 120, 130);  // true at the first pass: that counts
  ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !heard_.fired.empty(); }));
  ASSERT_EQ(heard_.fired.size(), 1u);
  const AlarmDisplayData& f = heard_.fired[0];
  const CTime now = CTime::GetCurrentTime();
  EXPECT_EQ(f.m_nTime, now.GetMonth() * 1000000 + now.GetDay() * 10000 + now.GetHour() * 100 + now.GetMinute());
  EXPECT_EQ(f.GetCode(), "600002");
  EXPECT_EQ(f.m_code.m_marketType, kMarket);
  EXPECT_EQ(f.m_nIndex, 1);
  EXPECT_EQ(f.m_nFlags, ALARM_RESULT_NEW);
  EXPECT_TRUE(f.m_strText.IsEmpty() && f.m_strName.IsEmpty());
  // The closes 101..125 and today's 130.
  auto mean = [&](int n) {
    double s = 130;
    for (int k = 0; k < n - 1; ++k) s += 125 - k;
    return s / n;
  };
  ASSERT_EQ(f.m_ayValue.GetSize(), 3);
  EXPECT_DOUBLE_EQ(f.m_ayValue[0], mean(5));
  EXPECT_DOUBLE_EQ(f.m_ayValue[1], mean(10));
  EXPECT_DOUBLE_EQ(f.m_ayValue[2], mean(20));
}

TEST_F(AlarmRun, EachRecordKeepsItsPeriodAndOneWithoutAFormulaIsSkipped) {
  StockUserInfo* a = AddStock("600000", {10, 11, 12});
  AddRecord("UP", 2, 8, 5, {a});
  AddRecord("TS", 4, 9, 30, {a});
  AddRecord("", 2, 8, 5, {a});
  AddRecord("UP", 2, 8, 5, {a})->m_bActive = 0;
  ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return list_[0]->m_nCalcCount == 1 && list_[1]->m_nCalcCount == 1; }));
  for (int i = 0; i < 6; ++i) Pass(5);
  EXPECT_EQ(list_[0]->m_nCalcCount, 7);
  EXPECT_EQ(list_[1]->m_nCalcCount, 2);
  EXPECT_EQ(list_[2]->m_nCalcCount, 0);
  EXPECT_EQ(list_[3]->m_nCalcCount, 0);
}

TEST_F(AlarmRun, ARebuiltListIsReadAtTheNextPassAndNothingComesAfterStop) {
  StockUserInfo* a = AddStock("600000", {10, 11, 12});
  StockUserInfo* b = AddStock("600001", {10, 11, 12});
  AddRecord("UP", 2, 8, 5, {a});
  Quote(a, 20, 10);
  Quote(b, 10, 20);
  ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return list_[0]->m_nCalcCount == 1; }));
  // The manager's rebuild between 26 and 25: every entry freed and made again in the same
  // list object, now watching b too; an alert added without 25 is read as well.
  Clear();
  AddRecord("UP", 2, 8, 5, {a, b});
  ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
  AddRecord("UP", 2, 8, 5, {b});
  Pass(5);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return heard_.fired.size() == 2; }));
  EXPECT_EQ(heard_.fired[0].GetCode(), "600001");
  EXPECT_EQ(heard_.fired[1].m_nIndex, 1);
  CFormulaCalc::StopAlarm();
  EXPECT_EQ(CFormulaCalc::IsAlarmRunning(), 0);
  Quote(a, 10, 20);
  clock_.Advance(10000);
  kr::test::PumpPending();
  EXPECT_EQ(heard_.fired.size(), 2u);
}

// Today's bar carries each column a formula reads from the quote (the watch keeps only
// those), and a stock whose file holds no bar is tested on today's alone.
TEST_F(AlarmRun, TodaysBarTakesTheColumnsTheFormulaReadsFromTheQuote) {
  AddFormula("HIGHER", 2, "H>REF(H,1);");
  AddFormula("LOWER", 2, "L<REF(L,1);");
  AddFormula("MOREVOL", 2, "VOL>REF(VOL,1);");
  // The file's highs 10, 11, 12, lows 9, 10, 11, volume 100; a quote's volume is 500.
  const struct {
    const char* formula;
    std::vector<int> closes;
    int open, close;
    bool fires;
  } rows[] = {
      {"HIGHER", {10, 11, 12}, 5, 13, true},  {"HIGHER", {10, 11, 12}, 5, 11, false},
      {"LOWER", {10, 11, 12}, 5, 13, true},   {"LOWER", {10, 11, 12}, 12, 13, false},
      {"MOREVOL", {10, 11, 12}, 5, 13, true}, {"UP", {}, 5, 13, true},
      {"UP", {}, 13, 5, false},
  };
  std::vector<std::string> want;
  for (const auto& r : rows) {
    char code[8];
    std::snprintf(code, sizeof code, "6000%02d", static_cast<int>(stocks_.size()));
    StockUserInfo* stock = AddStock(code, r.closes);
    AddRecord(r.formula, 2, 8, 5, {stock});
    Quote(stock, r.open, r.close);
    if (r.fires) want.push_back(code);
  }
  ASSERT_EQ(CFormulaCalc::StartAlarm(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([&] {
    for (INT_PTR i = 0; i < list_.GetSize(); ++i)
      if (list_[i]->m_nCalcCount < 1) return false;
    return true;
  }));
  std::vector<std::string> got;
  for (const AlarmDisplayData& f : heard_.fired) got.push_back(f.GetCode().GetString());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

// The watches keep from pass to pass only the last bars of their formulas' lines: what a
// test reads of the bars before today's (a cross, bars on one side before crossing, a group
// over bars back) and the dates a formula reads stay there pass after pass.
TEST_F(AlarmRun, TestsThatReadEarlierBarsHoldPassAfterPass) {
  AddFormula("LINES", 2, "A:CLOSE*1;B:EMA(CLOSE,3);");
  AddFormula("DATED", 2, "DATE>20000101 AND C>O;");
  std::vector<int> flat(20, 10), falling, risen(20, 10);
  for (int i = 0; i < 20; ++i) falling.push_back(30 - i);
  risen[17] = 14;  // three bars before today's
  std::vector<int> lastUp = flat;
  lastUp.back() = 12;  // above its average already: today's higher close is no cross
  UnionSelCondition within;
  within.m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  auto* group = new UnionSelConditionSub;
  group->m_nBegin = 2;
  group->m_nEnd = 3;
  group->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  auto* above = new SingleSelCondition;
  above->m_strExp = "LINES";
  above->m_nType = 2;
  above->m_cCompare = 0;
  above->m_strLine = "A";
  above->m_strValue1 = "B";
  group->m_pConditions->Add(above);
  within.m_pGroups->Add(group);
  const struct {
    const char* formula;
    BYTE compare;
    const char* line;
    const char* value1;
    const char* value2;
    bool grouped;
    std::vector<int> closes;
    std::vector<int> today;  // the close of each pass (open 10)
    std::vector<bool> fires;
  } rows[] = {
      {"LINES", 4, "A", "B", "", false, flat, {10, 12, 9, 13}, {false, true, false, true}},
      {"LINES", 4, "A", "B", "", false, lastUp, {13, 9, 14, 15}, {false, false, false, false}},
      {"LINES", 6, "A", "5", "B", false, falling, {5, 40, 5, 40}, {false, true, false, true}},
      {"LINES", 0, "", "", "", true, risen, {10, 12, 9, 13}, {true, false, false, false}},
      {"LINES", 0, "", "", "", true, flat, {10, 12, 9, 13}, {false, false, false, false}},
      {"DATED", 8, "", "", "", false, flat, {9, 12, 9, 13}, {false, true, false, true}},
  };
  std::vector<StockUserInfo*> stocks;
  for (const auto& r : rows) {
    char code[8];
    std::snprintf(code, sizeof code, "6001%02d", static_cast<int>(stocks.size()));
    stocks.push_back(AddStock(code, r.closes));
    AlarmCalcData* record = AddRecord(r.formula, 2, r.compare, 5, {stocks.back()});
    if (r.grouped) {
      record->m_pCondition->m_pSingle = nullptr;
      record->m_pCondition->m_pUnion = &within;
    } else {
      singles_.back()->m_strLine = r.line;
      singles_.back()->m_strValue1 = r.value1;
      singles_.back()->m_strValue2 = r.value2;
    }
  }
  for (size_t pass = 0; pass < 4; ++pass) {
    SCOPED_TRACE(pass);
    for (size_t k = 0; k < stocks.size(); ++k) Quote(stocks[k], 10, rows[k].today[pass]);
    const size_t before = heard_.fired.size();
    ASSERT_NO_FATAL_FAILURE(StartOrPass(pass));
    std::vector<int> got, want;
    for (size_t f = before; f < heard_.fired.size(); ++f) got.push_back(heard_.fired[f].m_nIndex);
    for (size_t k = 0; k < stocks.size(); ++k)
      if (rows[k].fires[pass]) want.push_back(static_cast<int>(k));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }
  CFormulaCalc::StopAlarm();
  Clear();
}

// Pass after pass a watch, updated from today's bar only, fires and gives the means as the
// formula run on every bar would: formulas reading bars far back, a window, other columns,
// and stocks whose first quote of the day comes only after the first pass.
TEST_F(AlarmRun, LaterPassesFireAndAverageAsTheFormulaOnEveryBar) {
  const char* sources[] = {
      "DIF:=EMA(CLOSE,12)-EMA(CLOSE,26);DEA:=EMA(DIF,9);CROSS(DIF,DEA);",
      "CROSS(C,REF(C,30));",
      "CROSS(C,MA(C,10));",
      "CROSS(H*2-L,REF(H,30)+VOL/100);",  // columns beside close
  };
  constexpr int kBars = 300;
  const int swing[] = {-300, 300, -250, 320, -400, 400, -50, 60};
  struct Stock {
    StockUserInfo* info;
    std::vector<double> closes;
    int formula;
    bool was = false;
    int fired = 0;
  };
  std::vector<Stock> stocks;
  for (int f = 0; f < static_cast<int>(std::size(sources)); ++f) {
    char name[8];
    std::snprintf(name, sizeof name, "KP%d", f);
    AddFormula(name, 2, sources[f]);
    for (int k = 0; k < 2; ++k) {
      std::vector<int> closes;
      // Flat at the end, so that today's close can move the lines across each other.
      const int level = 1000 + 50 * (2 * f + k);
      for (int i = 0; i < kBars; ++i)
        closes.push_back(i >= kBars - 40 ? level : level + static_cast<int>(std::lround(50 * std::sin((i + 11 * k) / 7.0))) + i % 3);
      char code[8];
      std::snprintf(code, sizeof code, "6002%d%d", f, k);
      Stock s{AddStock(code, closes), {closes.begin(), closes.end()}, f};
      s.closes.push_back(0);  // today's
      AddRecord(name, 2, 8, 5, {s.info, s.info});  // listed twice: tested, and told, once
      stocks.push_back(std::move(s));
    }
  }
  for (size_t pass = 0; pass < std::size(swing); ++pass) {
    SCOPED_TRACE(pass);
    std::vector<int> want;
    for (size_t k = 0; k < stocks.size(); ++k) {
      Stock& s = stocks[k];
      const bool quoted = pass > 0 || k % 2 == 0;
      const int close = static_cast<int>(s.closes[kBars - 1]) + swing[pass] * (k % 2 ? -1 : 1);
      if (quoted) Quote(s.info, close, close);
      s.closes.back() = close;
      // The file's bars as AddStock writes them, today's as Quote does.
      kr::eval::Bars bars;
      bars.close.assign(s.closes.begin(), s.closes.end() - (quoted ? 0 : 1));
      bars.high = bars.close;
      bars.Resize(bars.close.size());
      for (size_t i = 0; i < static_cast<size_t>(kBars); ++i) {
        bars.open[i] = bars.low[i] = s.closes[i] - 1;
        bars.vol[i] = 100;
      }
      if (quoted) {
        bars.open.back() = bars.low.back() = close;
        bars.vol.back() = 500;
      }
      kr::eval::Evaluator ev(kr::eval::Compile(sources[s.formula]).program);
      ev.Run(bars);
      const double last = ev.Output(ev.OutputCount() - 1).back();
      const bool now = last != 0 && !std::isnan(last);
      if (now && !s.was) want.push_back(static_cast<int>(k));
      s.was = now;
    }
    const size_t before = heard_.fired.size();
    ASSERT_NO_FATAL_FAILURE(StartOrPass(pass));
    std::vector<int> got;
    for (size_t f = before; f < heard_.fired.size(); ++f) {
      const AlarmDisplayData& a = heard_.fired[f];
      got.push_back(a.m_nIndex);
      const Stock& s = stocks[static_cast<size_t>(a.m_nIndex)];
      if (pass > 0) ++stocks[static_cast<size_t>(a.m_nIndex)].fired;
      ASSERT_EQ(a.m_ayValue.GetSize(), 3);
      const size_t counts[] = {5, 10, 20};
      const size_t bars = s.closes.size() - (pass == 0 && a.m_nIndex % 2 ? 1 : 0);
      for (int m = 0; m < 3; ++m) {
        double sum = 0;
        for (size_t i = bars - counts[m]; i < bars; ++i) sum += s.closes[i];
        EXPECT_EQ(a.m_ayValue[m], sum / static_cast<double>(counts[m])) << "record " << a.m_nIndex;
      }
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }
  // Each formula fired in a later pass.
  for (size_t k = 0; k < stocks.size(); k += 2) EXPECT_GT(stocks[k].fired + stocks[k + 1].fired, 0) << "record " << k;
  CFormulaCalc::StopAlarm();
  Clear();
}

TEST_F(AlarmRun, StartsOnlyWithAList) {
  CFormulaCalc::m_pAlarmCondition = nullptr;
  EXPECT_EQ(CFormulaCalc::StartAlarm(), 0);
  EXPECT_EQ(CFormulaCalc::IsAlarmRunning(), 0);
}

}  // namespace
