// The block-statistics run over bar files on disk: one code 15 record per stock in list
// order whatever the number of workers, each formula's value equal to the formula evaluated
// alone on the same bars, the circulating shares last, and the closing record; the records
// reach the window on its own thread, however the run was started, and a stop ends them.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <FinanceData.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/core.h>
#include <evalcore/records.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Heard {
  std::vector<int> done;
  std::vector<DWORD> threads;  // the thread each record was heard on
  std::vector<std::vector<double>> values;
  bool closed = false;
  int stopAfter = -1;  // stops the run when this many stocks were heard
};
Heard* g_heard = nullptr;

LRESULT CALLBACK ProcHeard(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && w == 15 && g_heard) {
    const auto* r = reinterpret_cast<const BlockCalcResult*>(l);
    g_heard->done.push_back(r->m_nDone);
    g_heard->threads.push_back(GetCurrentThreadId());
    std::vector<double> v;
    for (INT_PTR i = 0; i < r->m_ayValues.GetSize(); ++i) v.push_back(r->m_ayValues[i]);
    g_heard->values.push_back(v);
    if ((int)g_heard->done.size() == g_heard->stopAfter) {
      CFormulaCalc::Stop();
    }
    return 0;
  }
  if (m == JW_USER_COMPILEDATA && w == 15) return 0;
  return DefWindowProc(h, m, w, l);
}

const char* ClassName() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ProcHeard;
    wc.lpszClassName = "BlockStatisticsRunTest";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return "BlockStatisticsRunTest";
}

constexpr const char* kFormulas[][2] = {
    {"MA", "MA1:MA(CLOSE,5);MA2:MA(CLOSE,10);"},
    {"EMA", "E:EMA(CLOSE,12);"},
    {"RSI", "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"},
    {"CAP", "C1:CAPITAL;"},
    // Reads the high, the low and the volume; its first line is not its last.
    {"KD", "RSV:=(CLOSE-LLV(LOW,3))/(HHV(HIGH,3)-LLV(LOW,3))*100;K:SMA(RSV,3,1)+VOL/1000;D:SMA(K,3,1);"},
};

class BlockStatisticsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("block_statistics_run_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    CFormulaCalc::SetBarFolder(folder_.string().c_str());
    CFormulaCalc::m_pExternExpression = &store_;
    for (const auto& f : kFormulas) {
      auto* e = new CExpression(&store_);
      e->SetName(f[0]);
      e->SetExpressType(1);
      ASSERT_EQ(e->ChangeExpression(f[1]), 0) << f[0];
      store_.AddExpress(f[0], new CExpValue(e));
    }
    if (!CStockManager::m_mapFinDiscData) CStockManager::m_mapFinDiscData = new CFinDiscMap;
    hwnd_ = CreateWindowEx(0, ClassName(), "run", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    wnd_.Attach(hwnd_);
    CFormulaCalc::m_pMsgWnd = &wnd_;
    g_heard = &heard_;
    // Stock i: 30 bars rising with i; the third has no file; the fifth has no finance record.
    for (int i = 0; i < 7; ++i) {
      char code[7];
      std::snprintf(code, sizeof code, "60%04d", i);
      auto* s = new StockUserInfo;
      s->m_stockCode.m_marketType = 0x1101;
      StoreFixedText(s->m_stockCode.m_code, code, 6);
      stocks_.push_back(s);
      StockArea::ayStock.Add(s);
      if (i != 2) WriteBars(*s, i);
      if (i != 4) {
        auto f = std::make_unique<HisFinanceData>();
        std::memset(f.get(), 0, sizeof *f);
        f->m_present = 1;
        const float shares = 1000.0f * (float)(i + 1);
        std::memcpy(f->m_data + 4 * 8, &shares, 4);
        CStockManager::m_mapFinDiscData->SetAt(s->GetCode(), f.get());
        finance_.push_back(std::move(f));
      }
    }
  }
  void TearDown() override {
    g_heard = nullptr;
    CFormulaCalc::m_pMsgWnd = nullptr;
    CFormulaCalc::m_curSelStockCondition = nullptr;
    CFormulaCalc::m_pExternExpression = nullptr;
    CFormulaCalc::SetWorkerCount(0);
    CStockManager::m_mapFinDiscData->RemoveAll();
    StockArea::ayStock.RemoveAll();
    wnd_.Detach();
    DestroyWindow(hwnd_);
    for (StockUserInfo* s : stocks_) delete s;
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  void WriteBars(const StockUserInfo& s, int i) {
    std::vector<StockDay> days(30);
    kr::eval::Bars b;
    b.Resize(days.size());
    const long unitValue = CStockManager::GetStockPriceUnit(&s.m_stockCode);
    const double unit = (double)(unitValue > 0 ? unitValue : 1);
    for (size_t k = 0; k < days.size(); ++k) {
      StockDay& d = days[k];
      std::memset(&d, 0, sizeof d);
      d.m_lDate = 20240101 + (int)k;
      d.m_lClosePrice = 1000 + (int)(k * k % 17) * (i + 3) + 40 * (int)k;
      d.m_lOpenPrice = d.m_lClosePrice - 5;
      d.m_lMaxPrice = d.m_lClosePrice + 7;
      d.m_lMinPrice = d.m_lOpenPrice - 3;
      d.m_lTotal = 100;
      b.date[k] = d.m_lDate;
      b.close[k] = d.m_lClosePrice / unit;
      b.open[k] = d.m_lOpenPrice / unit;
      b.high[k] = d.m_lMaxPrice / unit;
      b.low[k] = d.m_lMinPrice / unit;
      b.vol[k] = 100;
    }
    bars_[s.GetCode().GetString()] = b;
    std::ofstream out(folder_ / ("1101" + std::string(s.GetCode()) + ".day"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(days.data()), (std::streamsize)(days.size() * sizeof(StockDay)));
  }

  // The formula evaluated alone on a stock's bars: its first line at the last bar.
  double Alone(const char* name, const std::string& code, double capital) {
    auto it = bars_.find(code);
    if (it == bars_.end()) return 0;
    kr::eval::Bars b = it->second;
    b.capital = capital > 0 ? capital : kr::eval::kNoValue;
    CValue* v = nullptr;
    store_.Lookup(name, 1, v);
    CExpression* e = v->GetExpByCompile();
    kr::eval::Evaluator ev(e->GetProgram());
    ev.Run(b);
    const double x = ev.Output(0)[ev.Size() - 1];
    return std::isnan(x) ? 0 : x;
  }

  void Run(std::vector<const char*> formulas, int endDate = 20240130) {
    UnionSelCondition u;
    u.m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
    auto* g = new UnionSelConditionSub;
    g->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
    u.m_pGroups->Add(g);
    for (const char* f : formulas) {
      auto* c = new SingleSelCondition;
      c->m_strExp = f;
      c->m_nType = 1;
      g->m_pConditions->Add(c);
    }
    SelStockCondition request;
    request.m_wFlags = 0x4000;
    request.m_pUnion = &u;
    request.m_nEndDate = endDate;
    CFormulaCalc::m_curSelStockCondition = &request;
    heard_ = Heard{.stopAfter = heard_.stopAfter};
    ASSERT_EQ(CFormulaCalc::Start(), 1);
    CFormulaCalc::m_curSelStockCondition = nullptr;
    u.Free();  // the run holds its own copy
    // The sends of the reporter are served here until it has ended.
    MSG m;
    while (CFormulaCalc::GetRunningCount() > 0)
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      else std::this_thread::yield();
  }

  fs::path folder_;
  CMapVariabile store_;
  HWND hwnd_ = nullptr;
  CWnd wnd_;
  Heard heard_;
  std::vector<StockUserInfo*> stocks_;
  std::vector<std::unique_ptr<HisFinanceData>> finance_;
  std::map<std::string, kr::eval::Bars> bars_;
};

TEST_F(BlockStatisticsRun, RecordsComeInListOrderWithEachFormulaAloneAndTheShares) {
  for (int workers : {1, 0}) {
    CFormulaCalc::SetWorkerCount(workers);
    Run({"MA", "EMA", "RSI", "CAP", "NOSUCH", "KD"});
    ASSERT_EQ(heard_.done.size(), stocks_.size() + 1) << workers;
    for (size_t i = 0; i < stocks_.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "workers " << workers << " stock " << i);
      EXPECT_EQ(heard_.done[i], (int)i + 1);
      const std::vector<double>& v = heard_.values[i];
      ASSERT_EQ(v.size(), 7u);
      const double shares = i == 4 ? 0 : 100000.0 * (double)(i + 1);
      const std::string code = stocks_[i]->GetCode().GetString();
      EXPECT_DOUBLE_EQ(v[0], Alone("MA", code, shares));
      EXPECT_DOUBLE_EQ(v[1], Alone("EMA", code, shares));
      EXPECT_DOUBLE_EQ(v[2], Alone("RSI", code, shares));
      EXPECT_DOUBLE_EQ(v[3], i == 2 ? 0 : shares);  // CAPITAL sees the same shares
      EXPECT_EQ(v[4], 0);                            // an unknown formula has no value
      EXPECT_EQ(v[5], Alone("KD", code, shares));    // its first line, to the bit
      EXPECT_DOUBLE_EQ(v[6], shares);
      if (i == 2) EXPECT_EQ(v[0], 0);  // no bar file: no values, still its shares
    }
    EXPECT_EQ(heard_.done.back(), (int)stocks_.size() + 1);
  }
  EXPECT_NE(heard_.values[0][0], heard_.values[1][0]);
}

TEST_F(BlockStatisticsRun, TheRunStopsAtTheDateAndWithinAStockWithoutClosing) {
  CFormulaCalc::SetWorkerCount(1);
  Run({"MA"}, 20240115);
  ASSERT_EQ(heard_.done.size(), stocks_.size() + 1);
  kr::eval::Bars& b = bars_["600000"];
  b.Resize(15);  // the bars up to the run's date only
  EXPECT_DOUBLE_EQ(heard_.values[0][0], Alone("MA", "600000", 100000));

  heard_.stopAfter = 2;
  Run({"MA"});
  EXPECT_EQ(CFormulaCalc::GetRunningCount(), 0);
  ASSERT_GE(heard_.done.size(), 2u);
  EXPECT_LT(heard_.done.size(), stocks_.size());  // nothing after the stop but a stock in hand
  for (int n : heard_.done) EXPECT_LE(n, (int)stocks_.size());
}

TEST_F(BlockStatisticsRun, RecordsReachTheWindowOnItsOwnThreadAndAStopEndsThemThere) {
  CFormulaCalc::SetWorkerCount(0);
  heard_.stopAfter = 3;
  Run({"MA"});
  EXPECT_EQ(heard_.done, (std::vector<int>{1, 2, 3})) << "the records in hand when the window stopped go no further";
  heard_.stopAfter = -1;
  Run({"MA"});
  ASSERT_EQ(heard_.done.size(), stocks_.size() + 1);
  for (DWORD t : heard_.threads) EXPECT_EQ(t, GetCurrentThreadId());

  // A window of another thread than the one that starts the run hears the same records there.
  std::atomic<HWND> other{nullptr};
  std::atomic<bool> quit{false};
  DWORD otherThread = 0;
  std::thread owner([&] {
    otherThread = GetCurrentThreadId();
    HWND h = CreateWindowEx(0, ClassName(), "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    other = h;
    MSG m;
    while (!quit)
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      else std::this_thread::yield();
    DestroyWindow(h);
  });
  while (!other) std::this_thread::yield();
  CWnd otherWnd;
  otherWnd.Attach(other);
  CFormulaCalc::m_pMsgWnd = &otherWnd;
  Run({"MA"});
  CFormulaCalc::m_pMsgWnd = &wnd_;
  otherWnd.Detach();
  quit = true;
  owner.join();
  ASSERT_EQ(heard_.done.size(), stocks_.size() + 1);
  for (size_t i = 0; i < heard_.done.size(); ++i) EXPECT_EQ(heard_.done[i], (int)i + 1);
  for (DWORD t : heard_.threads) EXPECT_EQ(t, otherThread);
}

}  // namespace
