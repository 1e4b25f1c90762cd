// The report run over bar files on disk: the column list it hands back, each stock's values
// at the end date against a computation of the test's own, the interval from the begin
// date, an indicator's lines, and the same records whatever the number of workers.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"

namespace {

namespace fs = std::filesystem;

// What the window procedure gathers from one run's messages, for the test to check once the run
// has ended. Run and the stop loop assign a fresh Heard before starting, so nothing is left from
// the run before.
struct Heard {
  std::vector<std::pair<int, CString>> columns;
  // Per stock code: id → value, id → text; and the progress counts in order.
  std::map<std::string, std::map<int, double>> values;
  std::map<std::string, std::map<int, std::string>> texts;
  std::vector<std::pair<int, int>> progress;
  std::vector<std::string> order;
  bool ended = false;
  int stopAt = 0;  // the record after which the window stops the run (0: never)
  // The done count carried by the closing message; -1 means that message has not come.
  int progressAtEnd = -1;
};
// A window procedure is a plain function without access to the fixture, so it reaches the running
// test's record through this pointer. While it is null, messages go to DefWindowProc.
Heard* g_heard = nullptr;

// Listens to JW_USER_COMPILEDATA, where w tells what l points to: 30 is the column list, 4 the
// progress after one stock, 5 the end. What the tests need is copied out during the call, so no
// pointer from l is kept.
LRESULT CALLBACK ReportWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != JW_USER_COMPILEDATA || !g_heard) return DefWindowProc(h, m, w, l);
  if (w == 30)
    for (const ReportColumnInfo& c : reinterpret_cast<const ReportColumnList*>(l)->m_columns)
      g_heard->columns.emplace_back(c.m_nColumnID, c.m_strTitle);
  if (w == 4) {
    const auto* p = reinterpret_cast<const ReportProgress*>(l);
    g_heard->progress.emplace_back(p->m_nDone, p->m_nTotal);
    // A stock without bars still sends progress but brings no result, so the count is recorded
    // before this test and the stock's code and values after it.
    if (p->m_pItem && p->m_pItem->m_pStock) {
      const std::string code = p->m_pItem->m_pStock->GetCode().GetString();
      g_heard->order.push_back(code);
      for (const auto& [id, v] : p->m_pItem->m_values) g_heard->values[code][id] = v;
      for (const auto& [id, t] : p->m_pItem->m_texts) g_heard->texts[code][id] = t.GetString();
    }
  }
  // Compared after this record was added to progress, so stopAt 1 stops on the first record. The
  // stop is made from inside the handling of the message, as a user's window would do it.
  if (w == 4 && g_heard->stopAt > 0 && (int)g_heard->progress.size() == g_heard->stopAt) CFormulaCalc::Stop();
  if (w == 5) {
    g_heard->progressAtEnd = reinterpret_cast<const ReportProgress*>(l)->m_nDone;
    g_heard->ended = true;
    // The waiting loop looks at ended only between calls of GetMessage, and a sent message is
    // handled inside GetMessage without making it return. The posted message makes it return, so
    // the loop sees that the run is over.
    PostMessage(h, WM_NULL, 0, 0);
  }
  return 0;
}

// Turns a bar's index into its date as yyyymmdd, skipping weekends. Table entries above 100 are
// February days: index 4 gives 20240108, index 8 gives 20240112 and index 22, entry 101, gives
// 20240201. Index 31 wraps to the first date, so a series longer than 31 bars would no longer
// ascend.
int DayOf(int i) {
  static const int days[] = {2,  3,  4,  5,  8,  9,  10, 11, 12, 15, 16, 17, 18, 19, 22, 23, 24,
                             25, 26, 29, 30, 31, 101, 102, 105, 106, 107, 108, 109, 112, 113};
  const int d = days[i % 31];
  return d > 100 ? 20240200 + d - 100 : 20240100 + d;
}

// Fixture that writes bar files to a folder of its own, fills the stock range and the column
// definitions, and runs the report against a hidden window. Tests call AddStock and Def first,
// then Run, then compare heard_ with values worked out from bars_.
class ReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("report_run_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The calculation's settings are static and outlive a test, so the folder, worker count,
    // formula store and message window are set anew here.
    CFormulaCalc::SetBarFolder(folder_.string().c_str());
    CFormulaCalc::SetWorkerCount(0);
    CFormulaCalc::m_pExternExpression = &store_;
    auto* e = new CExpression(&store_);
    e->SetName("MAC");
    e->SetExpressType(1);
    ASSERT_EQ(e->ChangeExpression("FAST:MA(CLOSE,2);SLOW:MA(CLOSE,4);"), 0);
    store_.AddExpress("MAC", new CExpValue(e));
    WNDCLASS wc{};
    // The class stays registered for the life of the process, so in a later test this registration
    // finds the name taken; the window is then created from the class already there.
    wc.lpfnWndProc = ReportWindowProc;
    wc.lpszClassName = "ReportRunTestWindow";
    RegisterClass(&wc);
    hwnd_ = CreateWindowEx(0, "ReportRunTestWindow", "run", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd_);
    wnd_.Attach(hwnd_);
    CFormulaCalc::m_pMsgWnd = &wnd_;
    g_heard = &heard_;
  }
  void TearDown() override {
    // The static pointers lead into this fixture, so they are cleared before its members go away.
    g_heard = nullptr;
    CFormulaCalc::m_pMsgWnd = nullptr;
    CFormulaCalc::m_curSelStockCondition = nullptr;
    CFormulaCalc::m_pExternExpression = nullptr;
    // The range holds bare pointers to the stocks, so it is emptied before they are deleted below.
    StockArea::ayStock.RemoveAll();
    CStockManager::FreeStock();
    // Detached first, so that the CWnd no longer holds the handle when the window is destroyed and
    // its destructor does not destroy it again.
    wnd_.Detach();
    DestroyWindow(hwnd_);
    for (StockUserInfo* s : stocks_) delete s;
    for (FormulaBaseOtherColData* d : defs_) delete d;
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Closes in price units; opens a tenth below; volume 1000 + 10 i.
  void AddStock(const char* code, const std::vector<int>& close, short type = 0x1101) {
    // Owned by stocks_ and deleted in TearDown; the range gets the same pointer, and the order of
    // the AddStock calls is the range order the tests expect.
    auto* stock = new StockUserInfo;
    stock->m_stockCode.m_marketType = type;
    StoreFixedText(stock->m_stockCode.m_code, code, 6);
    stocks_.push_back(stock);
    StockArea::ayStock.Add(stock);
    std::vector<StockDay> days(close.size());
    for (size_t i = 0; i < close.size(); ++i) {
      StockDay& d = days[i];
      // The record goes to disk as raw bytes, so fields not set below must be zero rather than
      // leftover memory.
      std::memset(&d, 0, sizeof d);
      d.m_lDate = DayOf((int)i);
      d.m_lClosePrice = close[i];
      d.m_lOpenPrice = close[i] - 100;
      d.m_lMaxPrice = close[i] + 50;
      d.m_lMinPrice = close[i] - 150;
      d.m_lTotal = 1000 + 10 * (int)i;
      d.m_lMoney = 500 * close[i];
    }
    WriteDays(type, code, days);
    // Kept as written, for the tests to work out the expected values. An empty list of closes
    // still writes a file, of zero length.
    bars_[code] = days;
  }
  // Names the file by the type in four hex digits and the code: 0x1101 and 600000 give
  // 1101600000.day. An existing file of that name is replaced.
  void WriteDays(short type, const char* code, const std::vector<StockDay>& days) {
    char name[32];
    // Without the cast through uint16_t, a type of 0x8000 or above would be sign-extended and
    // print as eight digits.
    std::snprintf(name, sizeof name, "%04X%s.day", (unsigned)(uint16_t)type, code);
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(days.data()), (std::streamsize)(days.size() * sizeof(StockDay)));
  }

  // Adds a column to the request; the order of the calls is the order of the columns. An unknown
  // function name leaves m_pFunction null, and the column is added all the same. The run later
  // writes the column's id into the definition, which is how the tests find its values.
  FormulaBaseOtherColData* Def(const char* title, const char* function, double param, bool withParam = true) {
    auto* d = new FormulaBaseOtherColData;
    d->m_strTitle = title;
    d->m_pFunction = kr::eval::FindFunction(function);
    if (withParam) {
      // The definition and the parameter list keep bare pointers, so both objects are held through
      // unique_ptr: their addresses stay the same when the vectors grow.
      params_.emplace_back(new FormulaGeneralParam);
      elements_.emplace_back(new nodElement(param));
      params_.back()->Add(elements_.back().get());
      d->m_pParam = params_.back().get();
    }
    defs_.push_back(d);
    list_.Add(d);
    return d;
  }

  // Starts the report and pumps messages until the closing one has been heard. The callers give 0
  // workers for every core, and a begin date of 0 where the columns carry their own periods.
  void Run(int endDate, int beginDate, WORD flags, int workers) {
    // Assigned in place, so g_heard still points to the right object.
    heard_ = Heard();
    CFormulaCalc::SetWorkerCount(workers);
    request_.m_pColumns = &list_;
    request_.m_pIndicators = indicators_.GetSize() ? &indicators_ : nullptr;
    condition_.m_wFlags = flags;
    condition_.m_nEndDate = endDate;
    condition_.m_nBeginDate = beginDate;
    condition_.m_pColumns = &request_;
    CFormulaCalc::m_curSelStockCondition = &condition_;
    ASSERT_EQ(CFormulaCalc::Start(), 1);
    MSG m;
    while (!heard_.ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  }

  // The close in currency rather than in stored units. The unit is taken from the first stock, so
  // one must have been added before.
  double Close(const std::string& code, size_t i) const {
    return bars_.at(code)[i].m_lClosePrice / (double)CStockManager::GetStockPriceUnit(&stocks_[0]->m_stockCode);
  }
  // The test's change over n bars ending at bar last, in percent.
  double Change(const std::string& code, size_t last, size_t n) const {
    // The price unit cancels out. For 600000 with last 8 and n 2, the closes 11300 and 10700 give
    // 5.61 percent. The subtraction is unsigned, so last must be at least n.
    return (Close(code, last) - Close(code, last - n)) / Close(code, last - n) * 100;
  }

  fs::path folder_;
  CMapVariabile store_;
  HWND hwnd_ = nullptr;
  CWnd wnd_;
  Heard heard_;
  std::vector<StockUserInfo*> stocks_;
  std::map<std::string, std::vector<StockDay>> bars_;
  std::vector<FormulaBaseOtherColData*> defs_;
  std::vector<std::unique_ptr<FormulaGeneralParam>> params_;
  std::vector<std::unique_ptr<nodElement>> elements_;
  CArray<FormulaBaseOtherColData*, FormulaBaseOtherColData*> list_;
  CArray<SingleSelCondition*, SingleSelCondition*> indicators_;
  // Members rather than locals of Run, because the static condition pointer leads to them after
  // Run returns and the stop loop starts again with them as they stand.
  CalcColumnRequest request_;
  SelStockCondition condition_;
};

TEST_F(ReportRun, StrengthColumnsGiveEachStocksChangesAtTheEndDateInRangeOrder) {
  AddStock("600000", {10000, 10100, 10300, 10200, 10500, 10800, 10700, 11000, 11300, 11100});
  AddStock("600001", {20000, 19800, 19500, 19900, 20300, 20100, 19700, 19600, 19400, 19000});
  AddStock("600002", {5000, 5100, 5150, 5120, 5200, 5300, 5250, 5400, 5500, 5450});
  // Periods 1 to 5 as the strength report asks them; no index and no capital here, so
  // strength is the stock's own change and turnover has no value.
  for (int p = 1; p <= 5; ++p) {
    CString t;
    t.Format("%d日强度(%%)", p);
    Def(t, "QIANGDU", p);
  }
  Def("当日涨跌(%)", "ZHANGDIEFUDU", 1);
  Def("当日换手(%)", "HUANSHOULV", 1);
  Def("收盘价", "CLOSE", 0, false);
  Def("成交额", "AMOUNT", 0, false);
  const int end = DayOf(8);  // the 9th bar: the file's last bar is past the end date
  Run(end, 0, 0x400, 1);
  ASSERT_EQ(heard_.columns.size(), defs_.size());
  for (size_t i = 0; i < defs_.size(); ++i) {
    EXPECT_EQ(heard_.columns[i].first, defs_[i]->m_nColumnID) << "the ids go back into the definitions";
    EXPECT_EQ(heard_.columns[i].second, defs_[i]->m_strTitle);
  }
  EXPECT_EQ(heard_.order, (std::vector<std::string>{"600000", "600001", "600002"}));
  ASSERT_EQ(heard_.progress.size(), 3u);
  EXPECT_EQ(heard_.progress.back(), std::make_pair(3, 3));
  const long unit = CStockManager::GetStockPriceUnit(&stocks_[0]->m_stockCode);
  for (const char* code : {"600000", "600001", "600002"}) {
    const auto& v = heard_.values[code];
    // For 600000 and period 5, bar 8 is set against bar 3: 11300 over 10200 is 10.78 percent. Had
    // the run used the file's last bar, 11100, the figure would differ.
    for (int p = 1; p <= 5; ++p) EXPECT_NEAR(v.at(defs_[p - 1]->m_nColumnID), Change(code, 8, p), 1e-9) << code << p;
    EXPECT_NEAR(v.at(defs_[5]->m_nColumnID), Change(code, 8, 1), 1e-9);
    EXPECT_EQ(v.count(defs_[6]->m_nColumnID), 0u) << "no capital, no turnover";
    EXPECT_NEAR(v.at(defs_[7]->m_nColumnID), Close(code, 8), 1e-9);
    EXPECT_NEAR(v.at(defs_[8]->m_nColumnID) * unit, bars_[code][8].m_lMoney, 1e-6) << "amounts go in price units";
  }
  // The same records on every core.
  const auto oneWorker = heard_.values;
  Run(end, 0, 0x400, 0);
  EXPECT_EQ(heard_.values, oneWorker);
  EXPECT_EQ(heard_.order, (std::vector<std::string>{"600000", "600001", "600002"}));
}

// The interval runs from bar 4, 2024-01-08, to bar 8, 2024-01-12, five bars in which the period
// comes from the dates and not from the parameter 1.
TEST_F(ReportRun, IntervalColumnsTakeThePeriodFromTheBeginDateAndShareTheRangesAmount) {
  AddStock("600000", {10000, 10100, 10300, 10200, 10500, 10800, 10700, 11000, 11300, 11100});
  AddStock("600001", {20000, 19800, 19500, 19900, 20300, 20100, 19700, 19600, 19400, 19000});
  AddStock("600003", {});  // no bars: progress, no result
  Def("开盘价", "BETWEENOPEN", 1);
  Def("涨跌(%)", "ZHANGDIEFUDU", 1);
  Def("市场比例(%)", "BETWEENSHICHANGBILI", 1);
  Def("开始日期", "BETWEENBEGINDATE", 1);
  Def("结束日期", "BETWEENENDDATE", 1);
  Def("量比幅度", "LIANGBIFUDU", 1);
  // A definition without a function keeps its place in the column list but brings no value, as the
  // checks below show.
  FormulaBaseOtherColData* unknown = Def("无此函数", "NOSUCHFUNCTION", 1);
  ASSERT_EQ(unknown->m_pFunction, nullptr);
  SingleSelCondition mac;
  mac.m_strExp = "MAC";
  mac.m_nType = 1;
  indicators_.Add(&mac);
  Run(DayOf(8), DayOf(4), 0x480, 0);
  // The indicator's lines follow the definitions.
  ASSERT_EQ(heard_.columns.size(), defs_.size() + 2);
  EXPECT_EQ(heard_.columns[defs_.size()].second, "MAC.FAST");
  EXPECT_EQ(heard_.columns[defs_.size() + 1].second, "MAC.SLOW");
  // The stock without bars is missing here, yet the progress count still reaches 3.
  EXPECT_EQ(heard_.order, (std::vector<std::string>{"600000", "600001"}));
  EXPECT_EQ(heard_.progress.back().first, 3);
  // The market share is measured against the range's own total over the interval. The closes of
  // 600000 add up to 54300 and those of 600001 to 99100, so the first holds 54300 / 153400, or
  // 35.40 percent; the factor 500 in the amounts cancels out.
  double amounts[2] = {0, 0};
  for (int s = 0; s < 2; ++s)
    for (size_t i = 4; i <= 8; ++i) amounts[s] += bars_[s ? "600001" : "600000"][i].m_lMoney;
  for (int s = 0; s < 2; ++s) {
    const std::string code = s ? "600001" : "600000";
    const auto& v = heard_.values[code];
    const long unit = CStockManager::GetStockPriceUnit(&stocks_[0]->m_stockCode);
    EXPECT_NEAR(v.at(defs_[0]->m_nColumnID), bars_[code][4].m_lOpenPrice / (double)unit, 1e-9);
    // Over the interval: from the close before its first bar to its last.
    EXPECT_NEAR(v.at(defs_[1]->m_nColumnID), Change(code, 8, 5), 1e-9);
    EXPECT_NEAR(v.at(defs_[2]->m_nColumnID), amounts[s] / (amounts[0] + amounts[1]) * 100, 1e-9);
    EXPECT_EQ(heard_.texts[code].at(defs_[3]->m_nColumnID), "2024-01-08");
    EXPECT_EQ(heard_.texts[code].at(defs_[4]->m_nColumnID), "2024-01-12");
    double now = 0, before = 0;
    for (size_t i = 4; i <= 8; ++i) now += bars_[code][i].m_lTotal;
    for (size_t i = 0; i < 4; ++i) before += bars_[code][i].m_lTotal;
    EXPECT_EQ(v.count(defs_[5]->m_nColumnID), 0u) << "five bars need five before them";
    EXPECT_EQ(v.count(unknown->m_nColumnID), 0u);
    // FAST is the mean of the last two closes at the end date: for 600000, 11000 and 11300 give
    // 11150 in stored units.
    const double fast = (Close(code, 7) + Close(code, 8)) / 2;
    // The indicator's first line takes the id right after that of the last definition.
    EXPECT_NEAR(v.at((int)defs_.back()->m_nColumnID + 1), fast, 1e-9);
  }
}

// The strength is the stock's change less its exchange's main index's over the same days,
// for a range that leaves an exchange and comes back to it.
TEST_F(ReportRun, StrengthIsAgainstTheMainIndexOfEachStocksExchange) {
  using sysbench_test::AddMarket;
  ASSERT_NE(AddMarket(0x1100, 20240105, {{0x1100, "I"}, {0x1101, "A"}}, {{0x1100, "000001", "i"}, {0x1101, "600000", "a"}}),
            nullptr);
  ASSERT_NE(AddMarket(0x1200, 20240105, {{0x1200, "I"}, {0x1201, "A"}}, {{0x1200, "399001", "i"}, {0x1201, "000002", "a"}}),
            nullptr);
  const std::map<short, std::vector<int>> indexCloses = {{0x1100, {3000, 3030, 3090, 3060, 3120}},
                                                         {0x1200, {9000, 8910, 8820, 8900, 8990}}};
  for (const auto& [type, closes] : indexCloses) {
    std::vector<StockDay> days(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) {
      std::memset(&days[i], 0, sizeof(StockDay));
      days[i].m_lDate = DayOf((int)i);
      days[i].m_lClosePrice = closes[i];
    }
    // An index's bars lie in the same folder, under the index type and the index code.
    WriteDays(type, type == 0x1100 ? "000001" : "399001", days);
  }
  AddStock("600000", {10000, 10100, 10300, 10200, 10500});
  AddStock("000002", {5000, 5100, 5150, 5120, 5200}, 0x1201);
  // Back on the first exchange after a stock of the second, so an index kept from the stock before
  // would give a wrong strength here.
  AddStock("600003", {8000, 7900, 7950, 8100, 8300});
  Def("2日强度(%)", "QIANGDU", 2);
  Run(DayOf(4), 0, 0x400, 0);
  ASSERT_EQ(heard_.order, (std::vector<std::string>{"600000", "000002", "600003"}));
  for (const auto& [code, type] : std::vector<std::pair<const char*, short>>{{"600000", 0x1100}, {"000002", 0x1200}, {"600003", 0x1100}}) {
    const std::vector<int>& ix = indexCloses.at(type);
    // For 600000 the index goes from 3090 to 3120, 0.97 percent, and the stock from 10300 to
    // 10500, 1.94, leaving 0.97. For 000002 the index gains 1.93 and the stock 0.97, so the
    // strength is negative, -0.96.
    const double indexChange = (ix[4] - ix[2]) / (double)ix[2] * 100;
    EXPECT_NEAR(heard_.values[code].at(defs_[0]->m_nColumnID), Change(code, 4, 2) - indexChange, 1e-9) << code;
  }
}

// More stocks than the reporter takes at once, some without a readable file: every stock's
// record once and in range order on one and on every worker, and a stop from the window
// ends the records right there.
TEST_F(ReportRun, ALargeRangeComesWholeInOrderAndAStopEndsItWhereTheWindowStopped) {
  constexpr int kCount = 700;
  std::vector<std::string> expected;
  for (int s = 0; s < kCount; ++s) {
    char code[8];
    std::snprintf(code, sizeof code, "6%05d", s);
    std::vector<int> close;
    // Stocks 5, 102, 199 and so on up to 684, eight in all, get an empty file and so no record.
    if (s % 97 != 5)
      for (int b = 0; b < 6; ++b) close.push_back(1000 + 10 * s + 7 * b * (s % 3));
    AddStock(code, close);
    if (!close.empty()) expected.push_back(code);
  }
  // A long history early in the range: its stock is done well after those behind it.
  {
    std::vector<StockDay> days(400000);
    for (size_t b = 0; b < days.size(); ++b) {
      std::memset(&days[b], 0, sizeof(StockDay));
      // Not calendar dates, but ascending and all before the end date, so the whole history
      // counts. bars_ still has the six short bars of 600001, so its values are compared between
      // the two runs and not with Change.
      days[b].m_lDate = 10000000 + (int)b;
      days[b].m_lClosePrice = 1000 + (int)(b % 50);
    }
    std::ofstream out(folder_ / "1101600001.day", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(days.data()), (std::streamsize)(days.size() * sizeof(StockDay)));
  }
  // A damaged file: a length that is no multiple of a bar.
  std::ofstream(folder_ / "1101600011.day", std::ios::binary | std::ios::app) << 'x';
  // The damaged stock gives no record, which leaves 691 of the 700 expected.
  expected.erase(std::find(expected.begin(), expected.end(), "600011"));
  Def("2日强度(%)", "QIANGDU", 2);
  Def("收盘价", "CLOSE", 0, false);
  std::vector<std::pair<int, int>> counted;
  // Progress counts the stocks without a record too, so it must go from 1 to 700 without a gap.
  for (int s = 1; s <= kCount; ++s) counted.emplace_back(s, kCount);
  std::map<std::string, std::map<int, double>> first;
  for (int workers : {1, 0}) {
    Run(DayOf(5), 0, 0x400, workers);
    EXPECT_EQ(heard_.order, expected) << workers;
    EXPECT_EQ(heard_.progress, counted) << workers;
    EXPECT_EQ(heard_.progressAtEnd, kCount);
    if (workers == 1) first = heard_.values;
    else EXPECT_EQ(heard_.values, first);
  }
  // Equal runs could still share an error, so one value is checked by itself: closes of 1061 and
  // 1075 give 1.32 percent.
  EXPECT_NEAR(first.at("600004").at(defs_[0]->m_nColumnID), Change("600004", 5, 2), 1e-9);
  // Stops on the first record, at two places inside the range, just before the last record and on
  // the last itself, where the closing message must still come.
  for (int stopAt : {1, 300, 650, kCount - 1, kCount}) {
    // Run is not used here, since it would clear stopAt; the condition it set before is still in
    // place.
    heard_ = Heard();
    heard_.stopAt = stopAt;
    CFormulaCalc::SetWorkerCount(0);
    ASSERT_EQ(CFormulaCalc::Start(), 1);
    MSG m;
    while (!heard_.ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    // An exact count: a record sent after the stop, even one already computed by a worker, would
    // make it larger.
    EXPECT_EQ(heard_.progress.size(), (size_t)stopAt);
    EXPECT_EQ(heard_.progressAtEnd, stopAt);
  }
}

TEST_F(ReportRun, NoStockOrNoColumnRequestStartsNoReport) {
  Def("收盘价", "CLOSE", 0, false);
  request_.m_pColumns = &list_;
  condition_.m_pColumns = &request_;
  CFormulaCalc::m_curSelStockCondition = &condition_;
  // Start is called directly, without the message loop of Run: when nothing starts, there is no
  // closing message to wait for.
  EXPECT_EQ(CFormulaCalc::Start(), 0) << "an empty range";
}

}  // namespace
