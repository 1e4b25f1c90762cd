// The selection run over bar files on disk: what it selects, in which order, and how it
// reports, whatever the number of workers.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <FinanceData.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One report as the window procedure got it, copied field by field while the message is handled,
// so the tests can compare whole runs after the run's own progress data is out of use. A null
// stock marks a report that carried no entry.
struct Record {
  HWND wnd = nullptr;
  int code = 0;
  int selected = 0, total = 0, done = 0;
  StockUserInfo* stock = nullptr;
  double value = 0;
};

// What the run's window heard; the reporter sends from its own thread, so the test's
// thread serves the sends while it waits in GetMessage.
struct Heard {
  // Reports of every window of the test class land in this one list in arrival order; Record::wnd
  // tells the dialog's from the host's.
  std::vector<Record> records;
  bool ended = false;
  int endCode = 5;  // the last record a run sends to the windows
  std::function<void(const Record&)> onReport;
};
Heard* g_heard = nullptr;

// Takes the four report codes the tests look at, and only while a fixture has set g_heard; other
// messages get the default handling. A report with a null lParam still gives a record, with zero
// counts and no stock.
LRESULT CALLBACK RunWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && g_heard && (w == 4 || w == 5 || w == 17 || w == 18)) {
    Record r;
    r.wnd = h;
    r.code = (int)w;
    if (const auto* p = reinterpret_cast<const SelectProgress*>(l)) {
      r.selected = p->m_nSelected;
      r.total = p->m_nTotal;
      r.done = p->m_nDone;
      if (p->m_pEntry) {
        r.stock = p->m_pEntry->m_pStock;
        r.value = p->m_pEntry->m_dValue;
      }
    }
    g_heard->records.push_back(r);
    // The record is already in the list here, so a handler may count heard_.records and find the
    // current one included. The sending thread stays blocked in its send until the handler
    // returns, which lets a handler stop the run at an exact record.
    if (g_heard->onReport) g_heard->onReport(r);
    if ((int)w == g_heard->endCode) {
      g_heard->ended = true;
      // GetMessage serves sent messages without returning, so the loop would not look at ended
      // again until something is posted.
      PostMessage(h, WM_NULL, 0, 0);  // wakes the waiting loop
    }
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// The static initialiser registers the class once per process, however many tests and windows ask
// for the name.
const char* RunWindowClass() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = RunWindowProc;
    wc.lpszClassName = "SelectionRunTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return "SelectionRunTestWindow";
}

// One stock's bars: closes and opens, one per trading day from 2024-01-02.
struct Series {
  std::vector<int> close, open;
};

// Bar index to date as yyyymmdd: 0 is 20240102, 3 is Friday 20240105, 4 is Monday 20240108, 25 is
// 20240206 and 30 is 20240213. The tests' periods rest on this mapping. An index of 1000 or more
// throws from at().
int DayOf(int i) {
  // Consecutive weekdays from Tuesday 2024-01-02. Dates that wrapped round would make a file
  // of unordered bars, which the reader refuses as damaged.
  static const std::vector<int> days = [] {
    std::vector<int> v;
    std::tm t{};
    t.tm_year = 124;
    t.tm_mday = 2;
    // Noon keeps the date unchanged if a daylight saving shift moves the clock by an hour.
    t.tm_hour = 12;
    while (v.size() < 1000) {
      // Normalises the date and fills in the weekday: 32 January, left by the increment below,
      // becomes 1 February before it is tested and stored.
      std::mktime(&t);
      if (t.tm_wday != 0 && t.tm_wday != 6) v.push_back((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
      ++t.tm_mday;
    }
    return v;
  }();
  return days.at(static_cast<size_t>(i));
}

class SelectionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's bar files.
    folder_ = fs::temp_directory_path() / ("selection_run_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    CFormulaCalc::SetBarFolder(folder_.string().c_str());
    CFormulaCalc::SetWorkerCount(0);
    CFormulaCalc::m_pExternExpression = &store_;
    // The type given here is the one the conditions name again in Cond: 1 for value lines, 2 for a
    // condition, 4 for a trading system, 8 for K-line colours.
    AddFormula("PX", 1, "PX:CLOSE;OP:OPEN;");
    AddFormula("UP", 2, "CLOSE>OPEN;");
    AddFormula("TS", 4, "ENTERLONG:CLOSE>REF(CLOSE,1);EXITLONG:CLOSE<REF(CLOSE,1);");
    AddFormula("KC", 8, "CLOSE<OPEN;");
    AddFormula("MACD", 1, "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;");
    hwnd_ = CreateWindowEx(0, RunWindowClass(), "run", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd_);
    wnd_.Attach(hwnd_);
    CFormulaCalc::m_pMsgWnd = &wnd_;
    CFormulaCalc::m_pHostWnd = nullptr;
    // From here the window procedure records into this fixture's heard_.
    g_heard = &heard_;
  }
  void TearDown() override {
    // Cleared before the window goes, so messages sent during its destruction no longer reach
    // heard_.
    g_heard = nullptr;
    CFormulaCalc::m_pMsgWnd = nullptr;
    CFormulaCalc::m_curSelStockCondition = nullptr;
    CFormulaCalc::m_pExternExpression = nullptr;
    CFormulaCalc::SetFieldSource(nullptr);
    // The global list holds the same pointers as stocks_, which owns them, so it is emptied before
    // they are deleted.
    StockArea::ayStock.RemoveAll();
    // The CWnd gives up the handle before the window is destroyed through it; a CWnd still
    // attached would destroy the window again in its destructor.
    wnd_.Detach();
    DestroyWindow(hwnd_);
    for (StockUserInfo* s : stocks_) delete s;
    // With an error code the removal reports failure without throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Compiles the source against the fixture's store and adds it under its name. A nonzero result
  // from ChangeExpression fails the test with the formula's name, and nothing is stored.
  void AddFormula(const char* name, BYTE type, const char* source) {
    auto* e = new CExpression(&store_);
    e->SetName(name);
    e->SetExpressType(type);
    ASSERT_EQ(e->ChangeExpression(source), 0) << name;
    store_.AddExpress(name, new CExpValue(e));
  }

  // Adds the stock at the end of the run's range and writes its bar file. The order of these calls
  // is the order in which the tests expect selections, except in the run sorted by value.
  StockUserInfo* AddStock(const char* code, const Series& s) {
    auto* stock = new StockUserInfo;
    stock->m_stockCode.m_marketType = 0x1101;
    StoreFixedText(stock->m_stockCode.m_code, code, 6);
    // Taken before the stock joins stocks_, so the first gets 0, the second 10 and the sixth 50:
    // the values the field condition tests.
    stock->m_prevClose = (int32_t)stocks_.size() * 10;
    stocks_.push_back(stock);
    StockArea::ayStock.Add(stock);
    std::vector<StockDay> days(s.close.size());
    for (size_t i = 0; i < s.close.size(); ++i) {
      StockDay& d = days[i];
      std::memset(&d, 0, sizeof d);
      d.m_lDate = DayOf((int)i);
      // Without opens a bar opens at its close, so neither CLOSE>OPEN nor CLOSE<OPEN holds on it.
      d.m_lOpenPrice = s.open.empty() ? s.close[i] : s.open[i];
      d.m_lClosePrice = s.close[i];
      // High and low come from the open and close, so that each bar's range contains both.
      d.m_lMaxPrice = std::max(d.m_lOpenPrice, d.m_lClosePrice);
      d.m_lMinPrice = std::min(d.m_lOpenPrice, d.m_lClosePrice);
      d.m_lTotal = 1000;
      d.m_lMoney = 10 * s.close[i];
    }
    WriteBytes(code, reinterpret_cast<const char*>(days.data()), days.size() * sizeof(StockDay));
    return stock;
  }

  // Opening the stream truncates the file, so a second write for the same code replaces its bars.
  // The name's 1101 repeats the market type 0x1101 set in AddStock.
  void WriteBytes(const char* code, const char* bytes, size_t size) {
    std::ofstream out(folder_ / (std::string("1101") + code + ".day"), std::ios::binary);
    out.write(bytes, (std::streamsize)size);
  }

  // Starts and waits for the end; false when Start refused.
  bool RunOnce(SelStockCondition& request) {
    // What an earlier run left is dropped before Start; an old ended flag would end the loop below
    // before this run's first report was served.
    heard_.records.clear();
    heard_.ended = false;
    CFormulaCalc::m_curSelStockCondition = &request;
    // A refused run sends no end, so waiting for one would block in GetMessage for good.
    if (CFormulaCalc::Start() != 1) return false;
    MSG m;
    while (!heard_.ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    return true;
  }

  // Codes of the selected stocks in report order. Code 4 also comes without a stock, as mere
  // progress, and the host's copies carry 17, so neither adds a code here.
  std::vector<std::string> Selected() const {
    std::vector<std::string> codes;
    for (const Record& r : heard_.records)
      if (r.code == 4 && r.stock) codes.push_back(r.stock->GetCode().GetString());
    return codes;
  }

  fs::path folder_;
  CMapVariabile store_;
  HWND hwnd_ = nullptr;
  CWnd wnd_;
  Heard heard_;
  // Owns the stocks; their positions are the range order that the market tests index by.
  std::vector<StockUserInfo*> stocks_;
};

// What the values mean depends on compare. For 0 to 2, v1 is a number; for 3, v1 and v2 are the
// bounds; for 4 and 5, v1 is a number or a line's name; for 6 and 7, v1 is a count of bars and v2
// a line. With 8 to 10 the formula itself decides and both stay empty.
SingleSelCondition Cond(const char* exp, int type, const char* line, BYTE compare, const char* v1 = "",
                        const char* v2 = "") {
  SingleSelCondition c;
  c.m_strExp = exp;
  c.m_nType = type;
  c.m_strLine = line;
  c.m_cCompare = compare;
  c.m_strValue1 = v1;
  c.m_strValue2 = v2;
  return c;
}

// Five stocks of five bars with a known last bar, a damaged file and a missing one.
void AddFiveBarStocks(SelectionRun& t, std::function<StockUserInfo*(const char*, const Series&)> add,
                      std::function<void(const char*, const char*, size_t)> write) {
  // The five bars fall on 2, 3, 4, 5 and 8 January 2024, which the date cases below rely on. The
  // callers pass AddStock and WriteBytes in as functions because both are protected members of the
  // fixture.
  add("000001", {{10, 11, 12, 13, 14}, {9, 10, 11, 12, 13}});   // rising, close above open
  add("000002", {{14, 13, 12, 11, 10}, {15, 14, 13, 12, 11}});  // falling
  add("000003", {{10, 10, 10, 10, 20}, {11, 11, 11, 11, 12}});  // crosses its open on the last bar
  add("000004", {{12, 12, 12, 12, 12}});                        // damaged below
  add("000005", {{20, 20, 20, 20, 5}, {19, 19, 19, 19, 6}});    // high, then a fall on the last bar
  add("000006", {{12, 12, 12, 12, 12}});                        // missing below
  // Must follow the stock's add, whose good bars it overwrites.
  write("000004", "not a bar file", 14);
  (void)t;
}

TEST_F(SelectionRun, SingleConditionsSelectTheStocksWhoseLastBarHolds) {
  AddFiveBarStocks(
      *this, [this](const char* c, const Series& s) { return AddStock(c, s); },
      [this](const char* c, const char* b, size_t n) { WriteBytes(c, b, n); });
  // Only the file goes; the stock stays in the range and is still counted in the totals.
  fs::remove(folder_ / "1101000006.day");
  CFormulaCalc::SetFieldSource([](const StockUserInfo* s, int id) { return id == 7 ? (double)s->m_prevClose : NAN; });
  struct Case {
    const char* what;
    SingleSelCondition cond;
    // 0x0100 tests the last bar up to the end date, 0x1100 accepts a hit on any bar from begin to
    // end, and 0x0400 orders the selections by value.
    WORD flags;
    // An end of 0 stands for 20240131, later than the last bar.
    int begin, end;
    std::vector<std::string> want;
  };
  // The readable stocks close at 14, 10, 20 and 5, so "above 12" leaves 000001 and 000003. For the
  // field case the last three stocks have 30, 40 and 50, above 25, but 000004 and 000006 have no
  // readable bars, which leaves 000005. With the end at 20240105 the closes are 13, 11, 10 and 20,
  // and only 000005 is above 19.
  const std::vector<Case> cases = {
      {"above", Cond("PX", 1, "PX", 0, "12"), 0x0100, 0, 0, {"000001", "000003"}},
      {"below", Cond("PX", 1, "PX", 1, "12"), 0x0100, 0, 0, {"000002", "000005"}},
      {"equal", Cond("PX", 1, "PX", 2, "20"), 0x0100, 0, 0, {"000003"}},
      {"between", Cond("PX", 1, "PX", 3, "15", "9"), 0x0100, 0, 0, {"000001", "000002"}},
      {"crosses above a line", Cond("PX", 1, "PX", 4, "OP"), 0x0100, 0, 0, {"000003"}},
      {"crosses below a number", Cond("PX", 1, "PX", 5, "6"), 0x0100, 0, 0, {"000005"}},
      {"above a line after 3 bars below", Cond("PX", 1, "PX", 6, "3", "OP"), 0x0100, 0, 0, {"000003"}},
      {"below a line after 4 bars above", Cond("PX", 1, "PX", 7, "4", "OP"), 0x0100, 0, 0, {"000005"}},
      {"condition formula", Cond("UP", 2, "", 8), 0x0100, 0, 0, {"000001", "000003"}},
      {"trading system enters", Cond("TS", 4, "", 9), 0x0100, 0, 0, {"000001", "000003"}},
      {"colour K-line", Cond("KC", 8, "", 10), 0x0100, 0, 0, {"000002", "000005"}},
      {"field value", Cond("当前基本面选股", 18, "7", 0, "25"), 0x0100, 0, 0, {"000005"}},  // no bars, no test
      {"an earlier end date", Cond("PX", 1, "PX", 0, "19"), 0x0100, 0, 20240105, {"000005"}},
      {"any bar of the history period", Cond("PX", 1, "PX", 0, "19"), 0x1100, 20240103, 0, {"000003", "000005"}},
      {"the period starting after the high bars", Cond("PX", 1, "PX", 0, "19"), 0x1100, 20240108, 0, {"000003"}},
      {"by descending value", Cond("PX", 1, "PX", 0, "0"), 0x0400, 0, 0, {"000003", "000001", "000002", "000005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SingleSelCondition cond = c.cond;
    SelStockCondition request;
    request.m_wFlags = c.flags;
    request.m_pSingle = &cond;
    request.m_nBeginDate = c.begin;
    request.m_nEndDate = c.end != 0 ? c.end : 20240131;
    ASSERT_TRUE(RunOnce(request));
    EXPECT_EQ(Selected(), c.want);
    const Record& last = heard_.records.back();
    EXPECT_EQ(last.code, 5);
    // The damaged and the missing file count as tested, so both numbers are six although four
    // stocks can be read.
    EXPECT_EQ(last.total, 6);
    EXPECT_EQ(last.done, 6);
    EXPECT_EQ(last.selected, (int)c.want.size());
  }
}

TEST_F(SelectionRun, CombinedConditionsHoldWhenEveryGroupHolds) {
  AddFiveBarStocks(
      *this, [this](const char* c, const Series& s) { return AddStock(c, s); },
      [this](const char* c, const char* b, size_t n) { WriteBytes(c, b, n); });
  // The window is counted in bars back from the last one, with either bound first; 0 and 0 mean
  // the last bar alone. A nonzero all asks for every condition of the group, 0 for at least one.
  struct Group {
    std::vector<SingleSelCondition> conds;
    BYTE all;
    short begin, end;
  };
  struct Case {
    const char* what;
    std::vector<Group> groups;
    std::vector<std::string> want;
  };
  // Closes above 19 show the windows at work: 000005 has them 1 to 4 bars back, 000003 only on the
  // last bar. The window 4 to 1 thus finds 000005 alone, while 0 to 2 finds both. "Any of" takes
  // 000003 for its close of 20 and the two falling bars of 000002 and 000005, listed in range
  // order.
  const std::vector<Case> cases = {
      {"all of", {{{Cond("PX", 1, "PX", 0, "12"), Cond("UP", 2, "", 8)}, 1, 0, 0}}, {"000001", "000003"}},
      {"all of two failing together", {{{Cond("PX", 1, "PX", 0, "13"), Cond("KC", 8, "", 10)}, 1, 0, 0}}, {}},
      {"any of", {{{Cond("PX", 1, "PX", 2, "20"), Cond("KC", 8, "", 10)}, 0, 0, 0}}, {"000002", "000003", "000005"}},
      {"two groups", {{{Cond("PX", 1, "PX", 1, "13")}, 1, 0, 0}, {{Cond("KC", 8, "", 10)}, 1, 0, 0}},
       {"000002", "000005"}},
      {"a window 1 to 4 bars back", {{{Cond("PX", 1, "PX", 0, "19")}, 1, 4, 1}}, {"000005"}},
      {"a window reaching the last bar", {{{Cond("PX", 1, "PX", 0, "19")}, 1, 0, 2}}, {"000003", "000005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnionSelCondition u;
    u.m_strName = c.what;
    u.m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
    for (const Group& g : c.groups) {
      auto* sub = new UnionSelConditionSub;
      sub->m_cAll = g.all;
      sub->m_nBegin = g.begin;
      sub->m_nEnd = g.end;
      sub->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
      for (const SingleSelCondition& s : g.conds) {
        auto* copy = new SingleSelCondition;
        // The table is const and the arrays take pointers to non-const conditions, so each case
        // builds its own copies.
        copy->Copy(s);
        sub->m_pConditions->Add(copy);
      }
      u.m_pGroups->Add(sub);
    }
    SelStockCondition request;
    request.m_wFlags = 0x0200;
    request.m_pUnion = &u;
    request.m_nEndDate = 20240131;
    ASSERT_TRUE(RunOnce(request));
    EXPECT_EQ(Selected(), c.want);
  }
}

TEST_F(SelectionRun, StartRefusesWhatItCannotRun) {
  AddStock("000001", {{10, 11, 12}});
  SingleSelCondition unknown = Cond("NOSUCH", 1, "", 0, "1");
  SingleSelCondition known = Cond("PX", 1, "PX", 0, "1");
  SelStockCondition request;
  request.m_wFlags = 0x0100;
  request.m_pSingle = &unknown;
  EXPECT_FALSE(RunOnce(request)) << "an unknown formula";
  request.m_pSingle = &known;
  // 0x0040 is a flag the marks test adds to a run kind; alone it names none.
  request.m_wFlags = 0x0040;
  EXPECT_FALSE(RunOnce(request)) << "no run kind";
  UnionSelCondition empty;
  request.m_wFlags = 0x0200;
  request.m_pSingle = nullptr;
  request.m_pUnion = &empty;
  EXPECT_FALSE(RunOnce(request)) << "an empty combined condition";
  // The request is made valid again, so that only the empty range can cause the next refusal.
  request.m_wFlags = 0x0100;
  request.m_pSingle = &known;
  StockArea::ayStock.RemoveAll();
  EXPECT_FALSE(RunOnce(request)) << "no stock";
  StockArea::ayStock.Add(stocks_[0]);
  // The same request runs once the stock is back, which shows that the refusals left nothing
  // behind to block a run.
  EXPECT_TRUE(RunOnce(request));
  EXPECT_EQ(Selected(), std::vector<std::string>{"000001"});
}

// A market of random walks, large enough that the workers overlap.
class SelectionRunMarket : public SelectionRun {
 protected:
  // The fixed seed gives each run of the test the same market. A bar opens at the close before it.
  void AddMarket(int stocks, int bars) {
    std::mt19937 rng(20240101);
    std::uniform_int_distribution<int> step(-30, 30);
    for (int s = 0; s < stocks; ++s) {
      Series series;
      int price = 1000 + s;
      for (int b = 0; b < bars; ++b) {
        series.open.push_back(price);
        // The floor matters: 37 steps of -30 would take a price of 1000 below zero, and the tests
        // count on closes above 0.
        price = std::max(100, price + step(rng));
        series.close.push_back(price);
      }
      char code[8];
      std::snprintf(code, sizeof code, "%06d", s);
      AddStock(code, series);
    }
  }

  // MACD's DIF crossing above DEA on some bar of a period, over the whole market.
  SelStockCondition CrossRequest() {
    // The request points at the member cross_, which outlives it; a local condition would be gone
    // on return. The period covers bars 14 (22 January) to 30, so the averages have 14 earlier
    // bars to start from.
    SelStockCondition request;
    request.m_wFlags = 0x1100;
    request.m_pSingle = &cross_;
    request.m_nBeginDate = 20240120;
    request.m_nEndDate = 20240220;
    return request;
  }

  // Runs on four workers, stopped from the handler of the tenth selection's record.
  void RunStoppedAtTheTenthSelection(SelStockCondition& request) {
    CFormulaCalc::SetWorkerCount(4);
    heard_.onReport = [](const Record& r) {
      // Stop is called inside the reporter's send, so no eleventh record can go out before it
      // takes effect.
      if (r.code == 4 && r.selected == 10) CFormulaCalc::Stop();
    };
    ASSERT_TRUE(RunOnce(request));
    heard_.onReport = nullptr;
  }

  SingleSelCondition cross_ = Cond("MACD", 1, "DIF", 4, "DEA");
};

TEST_F(SelectionRunMarket, OneWorkerAndAllWorkersSendTheSameRecords) {
  AddMarket(400, 31);
  SelStockCondition request = CrossRequest();
  // Values are compared exactly, with no tolerance: the number of workers may not change a single
  // result.
  auto same = [](const std::vector<Record>& a, const std::vector<Record>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].code != b[i].code || a[i].selected != b[i].selected || a[i].done != b[i].done ||
          a[i].stock != b[i].stock || a[i].value != b[i].value)
        return false;
    return true;
  };
  CFormulaCalc::SetWorkerCount(1);
  ASSERT_TRUE(RunOnce(request));
  // A copy, since the next RunOnce clears the list.
  const std::vector<Record> one = heard_.records;
  CFormulaCalc::SetWorkerCount(8);
  ASSERT_TRUE(RunOnce(request));
  EXPECT_TRUE(same(one, heard_.records));
  const int selected = one.back().selected;
  // A run that selected nothing, or the whole market, would say little about the order of
  // selections among other stocks.
  EXPECT_GT(selected, 0);
  EXPECT_LT(selected, 400);
  // Counts are true on every record, and without a selection at most one a percent.
  int progressOnly = 0;
  for (size_t i = 0; i < one.size(); ++i) {
    if (one[i].code == 4 && !one[i].stock) ++progressOnly;
    if (i > 0) EXPECT_GE(one[i].done, one[i - 1].done);
  }
  EXPECT_LE(progressOnly, 100);
  EXPECT_EQ(one.back().done, 400);
}

TEST_F(SelectionRunMarket, StopEndsWithTheStocksTestedSoFar) {
  AddMarket(400, 31);
  SingleSelCondition up = Cond("PX", 1, "PX", 0, "0");  // every stock
  SelStockCondition request;
  request.m_wFlags = 0x0100;
  request.m_pSingle = &up;
  request.m_nEndDate = 20240220;
  // An ASSERT inside the helper leaves only the helper; this wrapper ends the test too, before it
  // reads the records of a run that did not start.
  ASSERT_NO_FATAL_FAILURE(RunStoppedAtTheTenthSelection(request));
  const Record& last = heard_.records.back();
  EXPECT_EQ(last.code, 5);
  EXPECT_EQ(last.done, 10);
  EXPECT_EQ(last.selected, last.done);
  EXPECT_EQ((int)Selected().size(), last.done);
  // The stocks so far, in range order.
  for (int i = 0; i < last.done; ++i) EXPECT_EQ(heard_.records[(size_t)i].stock, stocks_[(size_t)i]);
}

// The host frame hears each percent and the end in one order with the dialog's records, the
// same whatever the number of workers: its percent follows the dialog's record of that stock.
TEST_F(SelectionRunMarket, TheHostHearsEachPercentAndTheEndInTheDialogsOrder) {
  AddMarket(400, 31);
  // Being of the same class, this window reports into the same list as the dialog, which makes the
  // order between the two visible.
  HWND host = CreateWindowEx(0, RunWindowClass(), "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(host);
  CWnd hostWnd;
  hostWnd.Attach(host);
  CFormulaCalc::m_pHostWnd = &hostWnd;
  // The host's end follows the dialog's 5; stopping at 5 would leave the loop with the host's last
  // record still to be served.
  heard_.endCode = 18;
  SelStockCondition request = CrossRequest();
  std::vector<std::vector<Record>> runs;
  for (int workers : {1, 8}) {
    CFormulaCalc::SetWorkerCount(workers);
    ASSERT_TRUE(RunOnce(request));
    runs.push_back(heard_.records);
  }
  CFormulaCalc::m_pHostWnd = nullptr;
  hostWnd.Detach();
  DestroyWindow(host);

  // The window is part of the key, so a record that went to the wrong window is a difference.
  auto key = [](const Record& r) { return std::tuple(r.wnd, r.code, r.selected, r.done, r.stock); };
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(key(runs[0][i]), key(runs[1][i])) << "record " << i;
  const std::vector<Record>& r = runs[0];
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(key(r[r.size() - 2]), std::tuple(hwnd_, 5, r.back().selected, 400, (StockUserInfo*)nullptr));
  EXPECT_EQ(key(r.back()), std::tuple(host, 18, r.back().selected, 400, (StockUserInfo*)nullptr));
  int percents = 0, lastPercent = -1;
  // The last two records are the ends, checked above.
  for (size_t i = 0; i + 2 < r.size(); ++i) {
    if (r[i].wnd != host) continue;
    ++percents;
    EXPECT_EQ(r[i].code, 17);
    ASSERT_GT(i, 0u);
    EXPECT_EQ(key(r[i - 1]), std::tuple(hwnd_, 4, r[i].selected, r[i].done, r[i].stock)) << "record " << i;
    // Integer percent of 400 stocks: 1 to 3 done give 0, 4 give 1 and 400 give 100. A percent may
    // be heard once only, hence the strict comparison.
    const int percent = r[i].done * 100 / 400;
    EXPECT_GT(percent, lastPercent) << "record " << i;
    lastPercent = percent;
  }
  EXPECT_EQ(percents, 101);  // from 0 % (the first stocks) to 100 %
}

// Marks go with the records sent: a run stopped at its tenth selection leaves the chart's
// marks of those ten stocks, on every bar of the period, and of no stock after them.
TEST_F(SelectionRunMarket, MarksAreKeptForTheStocksReportedOnly) {
  AddMarket(400, 31);
  // The marks are kept per process, not per data source, so those of other runs are cleared first
  // and this test's own afterwards.
  CKqDataSource::RemoveAllSeleckStockPoints();
  SingleSelCondition up = Cond("PX", 1, "PX", 0, "0");  // every stock on every bar
  SelStockCondition request;
  request.m_wFlags = 0x1140;
  request.m_pSingle = &up;
  request.m_nBeginDate = DayOf(25);
  request.m_nEndDate = 20240220;
  ASSERT_NO_FATAL_FAILURE(RunStoppedAtTheTenthSelection(request));
  ASSERT_EQ(heard_.records.back().done, 10);
  CKqDataSource source;
  for (size_t s = 0; s < stocks_.size(); ++s) {
    // A stock without marks is expected to give an empty list, not a null pointer.
    const std::vector<KqSelectStockPoint>* marks = source.SetSeleckStockData(&stocks_[s]->m_stockCode);
    ASSERT_TRUE(marks);
    std::vector<long> dates;
    for (const KqSelectStockPoint& p : *marks) dates.push_back(p.m_lDate);
    // Bars 25 to 30 are 6, 7, 8, 9, 12 and 13 February, the six from the period's start to the end
    // of the series.
    const std::vector<long> want = s < 10 ? std::vector<long>{DayOf(25), DayOf(26), DayOf(27), DayOf(28), DayOf(29),
                                                              DayOf(30)}
                                          : std::vector<long>{};
    EXPECT_EQ(dates, want) << "stock " << s;
  }
  CKqDataSource::RemoveAllSeleckStockPoints();
}

}  // namespace

namespace {

// Workers stall from the tenth stock on until the test lets them go, so that the run is
// still going when the client ends it.
std::mutex g_gateLock;
std::condition_variable g_gateOpened;
// Guarded by g_gateLock.
bool g_gateOpen = false;
// Atomic because the field source is called on the run's worker threads.
std::atomic<int> g_asked{0};

double GatedField(const StockUserInfo*, int) {
  // fetch_add gives the count before this call, so calls 1 to 10 pass and the 11th waits. Once the
  // gate is open the predicate holds and later calls pass straight through.
  if (g_asked.fetch_add(1) >= 10) {
    std::unique_lock hold(g_gateLock);
    g_gateOpened.wait(hold, [] { return g_gateOpen; });
  }
  return 1;
}

// The client exiting mid-run: the run ends without another report (not even its end), its
// threads are gone when EndRuns returns, and a later run works as before.
TEST_F(SelectionRunMarket, EndRunsWaitsForTheThreadsAndSendsNothingMore) {
  AddMarket(400, 37);
  SingleSelCondition any = Cond("当前基本面选股", 18, "7", 0, "0.5");
  SelStockCondition request;
  request.m_wFlags = 0x0100;
  request.m_pSingle = &any;
  request.m_nEndDate = 20240220;
  CFormulaCalc::SetWorkerCount(1);
  CFormulaCalc::SetFieldSource(GatedField);
  // The gate and its counter are globals, so they are set back before the run starts.
  g_asked = 0;
  g_gateOpen = false;
  // RunOnce is no use here: it waits for an end record, and this run is not to send one.
  heard_.records.clear();
  heard_.ended = false;
  // The fifth report posts what ends the loop below once the reporter waits at the gate.
  heard_.onReport = [this](const Record&) {
    if (heard_.records.size() == 5) PostMessage(hwnd_, WM_NULL, 0, 0);
  };
  CFormulaCalc::m_curSelStockCondition = &request;
  ASSERT_EQ(CFormulaCalc::Start(), 1);
  MSG m;
  while (heard_.records.size() < 5 && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  heard_.onReport = nullptr;
  // May be above five, as a single GetMessage can serve several sends before it returns.
  const size_t before = heard_.records.size();
  {
    // The gate opens before EndRuns, which waits for the threads: a worker still held at the gate
    // would keep it waiting for good. Setting the flag under the lock means a worker about to
    // sleep cannot miss the notification.
    std::lock_guard hold(g_gateLock);
    g_gateOpen = true;
  }
  g_gateOpened.notify_all();
  // From here the reporter may be inside a send to this thread: EndRuns serves it.
  CFormulaCalc::EndRuns();
  EXPECT_EQ(CFormulaCalc::GetRunningCount(), 0);
  // The one extra record allowed is a send already under way when EndRuns was called.
  EXPECT_LE(heard_.records.size(), before + 1);
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  // Checked again after the queue is drained, to catch a report that was still pending.
  EXPECT_LE(heard_.records.size(), before + 1);
  EXPECT_FALSE(heard_.ended) << "no end is sent to a client that is going";

  // An ungated source, so the second run can go through all 400 stocks.
  CFormulaCalc::SetFieldSource([](const StockUserInfo*, int) { return 1.0; });
  ASSERT_TRUE(RunOnce(request));
  EXPECT_EQ(heard_.records.back().code, 5);
  EXPECT_EQ(heard_.records.back().done, 400);
}

}  // namespace
