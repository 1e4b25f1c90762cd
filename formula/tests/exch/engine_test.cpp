// The back-test engine against a host the test scripts: request 66 answered from fixture
// bars and lines, 68 with a price unit, 19 from a table of stocks; the notifications heard
// on the same window. The engine's worker sends from its own thread, so the test's thread
// serves the sends while it waits.
#include <gtest/gtest.h>

#include <FinanceData.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/expression.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "exch/engine/ExchCalcMain.h"
#include "exch_host.h"

namespace {

using namespace formulary::test::exch;

// The engine's own steps, opened for the tables that test them one by one.
class Probe : public CExchCalcMain {
 public:
  using CExchCalcMain::IsBuy;
  using CExchCalcMain::IsSell;
};

class ExchEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    g_host = &host_;
    hwnd_ = CreateWindowEx(0, HostClass(), "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd_);
    formulary::g_hHostWnd = hwnd_;
    exp_ = new CExpression(&store_);
    exp_->SetName("T");
    exp_->SetExpressType(1);
    exp_->AddParamer("N", new CNumericValue(5, 1, 100, 1));
    ASSERT_EQ(exp_->ChangeExpression("A:CLOSE;B:MA(CLOSE,N);"), 0);
    store_.AddExpress("T", new CExpValue(exp_));
    CExpression::m_pExternExpression = &store_;
    engine_ = std::make_unique<Probe>();
    engine_->Msg().m_hWnd = hwnd_;
    engine_->Msg().m_nMsg = JW_USER_COMPILEDATA;
    auto& s = engine_->Setting();
    s.m_pExp = exp_;
    s.m_model.Copy(TExchModel{});
    s.m_model.m_dPoundage = 0;
    s.m_model.m_bSingle = 1;
    s.m_model.m_dMoney = 100000;
    s.m_buy = TExchBuy{};
    s.m_buy.m_cCompare = 0;
    s.m_buy.m_strValue1 = "0";
    s.m_buy.m_nSizing = 3;  // fixed shares
    s.m_buy.m_fSizing = 100;
    s.m_sell = TExchSell{};
    s.m_optimize = TExchOptimize{};
    TDealFlowStock::m_dAllMoney = TDealFlowStock::s_dLastMonery = 100000;
    TDealFlowStock::m_bLastSell = 1;
  }
  void TearDown() override {
    engine_.reset();
    CExpression::m_pExternExpression = nullptr;
    formulary::g_hHostWnd = nullptr;
    DestroyWindow(hwnd_);
    g_host = nullptr;
    for (auto& [code, info] : host_.records) delete info;
  }

  StockUserInfo* AddStock(const char* code, const Fixture& f) {
    auto* stock = new StockUserInfo;
    stock->m_stockCode.m_marketType = 0x1101;
    std::memcpy(stock->m_stockCode.m_code, code, 6);
    std::snprintf(stock->m_stockName, sizeof stock->m_stockName, "股%s", code + 4);
    host_.records[code] = stock;
    host_.stocks[code] = f;
    engine_->Setting().m_model.m_ayStocks.Add(stock);
    return stock;
  }

  // Starts and waits for 7773 or 7774; the code of 7773, or -1 after 7774.
  int Run() {
    host_.ended = false;
    host_.heard.clear();
    EXPECT_EQ(engine_->Start(), 0);
    MSG m;
    while (!host_.ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    engine_->WaitWorker();
    const Heard& last = host_.heard.back();
    return last.code == 7773 ? static_cast<int>(last.value) : -1;
  }

  // The deals of a stock in the last result as "type date price shares profit" lines.
  std::string Deals(const char* code) {
    TDealFlow* flow = engine_->GetDealFlow(-1);
    if (!flow) return "no result";
    TDealFlowStock* s = flow->GetFlowFormCode(code);
    if (!s) return "no stock";
    std::string out;
    for (const auto& d : s->m_ayDeals) {
      char line[128];
      std::snprintf(line, sizeof line, "%d %d %.2f %d %.2f\n", d.m_nType, d.m_nDate % 100, d.m_dPrice, d.m_nShares,
                    d.m_dProfit);
      out += line;
    }
    return out;
  }

  Host host_;
  HWND hwnd_ = nullptr;
  CMapVariabile store_;
  CExpression* exp_ = nullptr;
  std::unique_ptr<Probe> engine_;
};

TCaclTemp Request(const std::vector<double>& cond, const std::vector<double>& v1 = {},
                  const std::vector<double>& v2 = {}) {
  TCaclTemp t;
  const size_t n = cond.size();
  t.m_ayDays.assign(n * sizeof(StockDay), 0);
  auto* days = reinterpret_cast<StockDay*>(t.m_ayDays.data());
  for (size_t i = 0; i < n; ++i) {
    days[i].m_lDate = DayOf(static_cast<int>(i));
    days[i].m_lClosePrice = 1000;
  }
  auto line = [n](const std::vector<double>& v, std::vector<ZetDrawData>& out) {
    out.assign(n, ZetDrawData{});
    for (size_t i = 0; i < n; ++i) out[i].m_dData = i < v.size() ? v[i] : NV;
  };
  line(cond, t.m_ayCondition);
  line(v1, t.m_ayValue1);
  line(v2, t.m_ayValue2);
  t.m_nDayCount = t.m_nLimit = static_cast<int>(n);
  return t;
}

TEST_F(ExchEngine, EachConditionTypeTestsItsBar) {
  struct Case {
    int type;
    const char* v1;
    const char* v2;
    std::vector<double> cond, line1, line2;
    int bar;
    bool buys;
  };
  const Case cases[] = {
      {0, "5", "", {6}, {}, {}, 0, true},
      {0, "5", "", {5}, {}, {}, 0, false},
      {1, "5", "", {4}, {}, {}, 0, true},
      // Equal only within 0.0001 of the value, whatever the sizes.
      {2, "5", "", {5.00005}, {}, {}, 0, true},
      {2, "5", "", {1}, {}, {}, 0, false},
      {2, "-5", "", {5}, {}, {}, 0, false},
      // Between: A < L < B, A and B being value 1 and value 2.
      {3, "2", "8", {5}, {}, {}, 0, true},
      {3, "2", "8", {9}, {}, {}, 0, false},
      {3, "6", "8", {5}, {}, {}, 0, false},
      // Crossing a line named by value 1.
      {4, "B", "", {4, 6}, {5, 5}, {}, 1, true},
      {4, "B", "", {4, 6}, {5, 5}, {}, 0, false},
      {4, "B", "", {6, 7}, {5, 5}, {}, 1, false},
      {5, "B", "", {6, 4}, {5, 5}, {}, 1, true},
      // Held below B for A-1 bars, then at or above it.
      {6, "3", "B", {1, 1, 1, 5}, {}, {5, 5, 5, 5}, 3, true},
      {6, "3", "B", {1, 1, 6, 5}, {}, {5, 5, 5, 5}, 3, false},
      {6, "3", "B", {1, 1, NV, 5}, {}, {5, 5, 5, 5}, 3, false},
      {6, "3", "B", {1, 1, 1, 4}, {}, {5, 5, 5, 5}, 3, false},
      {7, "3", "B", {9, 9, 9, 5}, {}, {5, 5, 5, 5}, 3, true},
      {7, "3", "B", {9, 9, 5}, {}, {5, 5, 5}, 2, false},
      {9, "", "", {1}, {}, {}, 0, true},
      {9, "", "", {0.5}, {}, {}, 0, false},
      {42, "", "", {0}, {}, {}, 0, true},
      // No value on the tested line, or in an operand line, is false.
      {0, "5", "", {NV}, {}, {}, 0, false},
      {4, "B", "", {4, 6}, {5, NV}, {}, 1, false},
  };
  for (const Case& c : cases) {
    auto& buy = engine_->Setting().m_buy;
    buy.m_cCompare = static_cast<signed char>(c.type);
    buy.m_strValue1 = c.v1;
    buy.m_strValue2 = c.v2;
    const TCaclTemp t = Request(c.cond, c.line1, c.line2);
    EXPECT_EQ(engine_->IsBuy(t, c.bar) != 0, c.buys) << "type " << c.type << " bar " << c.bar << " v1 " << c.v1;
  }
  // No bar at or beyond the limit is tested.
  engine_->Setting().m_buy.m_cCompare = 0;
  engine_->Setting().m_buy.m_strValue1 = "5";
  TCaclTemp t = Request({9, 9});
  t.m_nLimit = 1;
  EXPECT_FALSE(engine_->IsBuy(t, 1));
}

TEST_F(ExchEngine, SizingAndAddModesBuyWholeHundreds) {
  struct Case {
    short sizing;
    float size;
    short add;
    float addPercent;
    const char* deals;
  };
  // Price 10.00; a buy signal on bars 0 and 1 (the second adds), money 100000, no fee.
  const Case cases[] = {
      {3, 250, 0, 0, "100 1 10.00 200 0.00\n8 3 10.00 200 0.00\n"},
      {3, 99, 0, 0, ""},
      {2, 5000, 1, 0, "100 1 10.00 500 0.00\n100 2 10.00 500 0.00\n8 3 10.00 1000 0.00\n"},
      {1, 30, 2, 50, "100 1 10.00 3000 0.00\n100 2 10.00 1500 0.00\n8 3 10.00 4500 0.00\n"},
      {0, 0, 3, 100, "100 1 10.00 10000 0.00\n8 3 10.00 10000 0.00\n"},
      {2, 200000, 0, 0, ""},
  };
  AddStock("000001", {{1000, 1000, 1000}, {}, {}, {1, 1, 0}});
  for (const Case& c : cases) {
    auto& buy = engine_->Setting().m_buy;
    buy.m_strValue1 = "0";
    buy.m_nSizing = c.sizing;
    buy.m_fSizing = c.size;
    buy.m_nAdd = c.add;
    buy.m_fAdd = c.addPercent;
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Deals("000001"), c.deals) << "sizing " << c.sizing << " add " << c.add;
  }
}

TEST_F(ExchEngine, SharedMoneySplitsCashIntoParts) {
  // K = min(N, stocks): two stocks, N = 2, all money: each buy takes half the cash.
  auto& model = engine_->Setting().m_model;
  model.m_bSingle = 0;
  model.m_bBuyAll = 0;
  model.m_nMaxBuy = 2;
  model.m_nMaxHold = 2;
  auto& buy = engine_->Setting().m_buy;
  buy.m_nSizing = 0;
  AddStock("000001", {{1000, 1000}, {}, {}, {1, 0}});
  AddStock("000002", {{2000, 2000}, {}, {}, {1, 0}});
  AddStock("000003", {{1000, 1000}, {}, {}, {1, 0}});  // a third buy on the bar is one too many
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Deals("000001"), "100 1 10.00 5000 0.00\n8 2 10.00 5000 0.00\n");
  EXPECT_EQ(Deals("000002"), "100 1 20.00 1200 0.00\n8 2 20.00 1200 0.00\n");
  EXPECT_EQ(Deals("000003"), "");
}

TEST_F(ExchEngine, ExitReasonsComeFromHeldBarsAndTheBuyPrice) {
  struct Case {
    const char* name;
    std::function<void(TExchSell&)> rule;
    std::vector<int> close;
    const char* sale;  // the sale's line
  };
  auto none = [](TExchSell&) {};
  const Case cases[] = {
      {"target period", [](TExchSell& s) { s.m_bPeriod = 1; s.m_fPeriod = 2; }, {1000, 1000, 1000, 1000, 1000},
       "1 3 10.00 100 0.00\n"},
      // Profit and loss by the buy price: +10 % is not above 10 %, +11 % is.
      {"target profit", [](TExchSell& s) { s.m_bProfit = 1; s.m_fProfit = 10; }, {1000, 1100, 1110, 1200},
       "5 3 11.10 100 110.00\n"},
      {"maximum loss", [](TExchSell& s) { s.m_bLoss = 1; s.m_fLoss = 5; }, {1000, 960, 940, 900},
       "4 3 9.40 100 -60.00\n"},
      {"drawdown", [](TExchSell& s) { s.m_bDrawdown = 1; s.m_nDrawdownDays = 5; s.m_nDrawdownPercent = 10; },
       {1000, 1200, 1100, 1070, 1000}, "6 4 10.70 100 70.00\n"},
      {"sideways", [](TExchSell& s) { s.m_bSideways = 1; s.m_nSidewaysDays = 2; s.m_nSidewaysPercent = 5; },
       {1000, 1010, 1020, 1030}, "7 3 10.20 100 20.00\n"},
      {"end of data", none, {1000, 1010, 1020}, "8 3 10.20 100 20.00\n"},
  };
  for (const Case& c : cases) {
    host_.stocks.clear();
    engine_->Setting().m_model.m_ayStocks.RemoveAll();
    Fixture f;
    f.close = c.close;
    f.cond.assign(c.close.size(), 0);
    f.cond[0] = 1;
    AddStock("000001", f);
    engine_->Setting().m_sell = TExchSell{};
    c.rule(engine_->Setting().m_sell);
    EXPECT_EQ(Run(), -1) << c.name;
    EXPECT_EQ(Deals("000001"), std::string("100 1 10.00 100 0.00\n") + c.sale) << c.name;
  }
  // A trading system sells on its own line (value 1): reason 3.
  exp_->SetExpressType(4);
  host_.stocks.clear();
  engine_->Setting().m_model.m_ayStocks.RemoveAll();
  engine_->Setting().m_sell = TExchSell{};
  AddStock("000001", {{1000, 1050, 1100}, {}, {}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Deals("000001"), "100 1 10.00 100 0.00\n3 2 10.50 100 50.00\n");
  exp_->SetExpressType(1);
}

TEST_F(ExchEngine, ABuyAndASaleOnOneBarInBothModels) {
  // A trading system whose bar 1 signals a buy and its own sale; additions buy the same.
  exp_->SetExpressType(4);
  engine_->Setting().m_buy.m_nAdd = 1;
  AddStock("000001", {{1000, 1000, 1200}, {}, {}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(Run(), -1);
  // Single-stock money: the buy first (an addition), then the sale of everything.
  EXPECT_EQ(Deals("000001"), "100 1 10.00 100 0.00\n100 2 10.00 100 0.00\n3 2 10.00 200 0.00\n");
  engine_->Setting().m_model.m_bSingle = 0;
  EXPECT_EQ(Run(), -1);
  // Shared money: the buy mark replaces the sale mark; the position is sold at the end.
  EXPECT_EQ(Deals("000001"), "100 1 10.00 100 0.00\n100 2 10.00 100 0.00\n8 3 12.00 200 400.00\n");
  exp_->SetExpressType(1);
}

TEST_F(ExchEngine, FeesAndANonPositiveCloseInTheDeals) {
  engine_->Setting().m_model.m_dPoundage = 0.01;
  // Bar 1 has no positive close: neither a buy there nor a sale.
  engine_->Setting().m_sell.m_bPeriod = 1;
  engine_->Setting().m_sell.m_fPeriod = 1;
  AddStock("000001", {{0, 0, 1000, 1100}, {}, {}, {1, 1, 1, 0}});
  EXPECT_EQ(Run(), -1);
  // profit = 100 x 11 x 0.99 - 1.01 x 1000
  EXPECT_EQ(Deals("000001"), "100 3 10.00 100 0.00\n1 4 11.00 100 79.00\n");
  EXPECT_DOUBLE_EQ(EXCH_POUNDAGE, 0.01);
  EXPECT_DOUBLE_EQ(engine_->GetDealFlow(-1)->GetFlowFormCode("000001")->m_dMoney, 100000 - 1010 + 1089);
}

TEST_F(ExchEngine, RunsWithoutBarsAndTheirCodes) {
  host_.calc = [](TCaclTemp&) -> long { return 0; };  // answers without bars
  AddStock("000001", {});
  // Single-stock money totals what there is.
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(engine_->GetResultCount(), 1);
  engine_->Setting().m_model.m_bSingle = 0;
  EXPECT_EQ(Run(), 100);
  EXPECT_EQ(engine_->GetResultCount(), 0);
  // No formula.
  engine_->Setting().m_pExp = nullptr;
  EXPECT_EQ(Run(), 100);
  EXPECT_STREQ(ExchResultText(100), "计算失败:没有用于计算的数据!");
  EXPECT_STREQ(ExchResultText(106), "提示:计算过程被停止!");
  EXPECT_STREQ(ExchResultText(7), "");
}

TEST_F(ExchEngine, StopsInAPassAndBetweenCombinations) {
  Fixture f;
  f.close.assign(50, 1000);
  f.cond.assign(50, 1);
  AddStock("000001", f);
  AddStock("000002", f);
  // In a pass: the run ends with 7773 and 106, its results gone.
  host_.onHeard = [](int code, LPARAM) {
    if (code == 7770 && CExchRunState::IsState(CExchRunState::kRunning)) CExchRunState::SetState(CExchRunState::kStop);
  };
  EXPECT_EQ(Run(), 106);
  EXPECT_EQ(engine_->GetResultCount(), 0);

  // Between combinations: 7774 with the finished combinations kept. One bar per stock, so
  // 66 % is first sent after the second pass's last stock, where no stop check follows.
  host_.stocks["000001"].close = {1000};
  host_.stocks["000002"].close = {1000};
  exp_->GetParamVar()->GetValueAt(0)->SetValue(5);
  engine_->ConvertOptimizeFromExpress(exp_, 0);
  auto& items = engine_->Setting().m_optimize.m_ayItems;
  ASSERT_EQ(items.size(), 1u);
  items[0].m_dMin = 1;
  items[0].m_dMax = 3;
  items[0].m_dStep = 1;
  items[0].m_bValid = TRUE;
  host_.onHeard = [](int code, LPARAM value) {
    if (code == 7770 && value == 66) CExchRunState::SetState(CExchRunState::kStop);
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(engine_->GetResultCount(), 2);
  // Each combination's values went with its requests; the formula kept its own.
  EXPECT_EQ(exp_->GetParamVar()->GetValueAt(0)->GetValue(), 5);
  // One request of the stopped run, then two per combination.
  ASSERT_EQ(host_.params.size(), 1u + 4u);
  EXPECT_EQ(host_.params[1], std::vector<double>{1});
  EXPECT_EQ(host_.params[4], std::vector<double>{2});
}

TEST_F(ExchEngine, ProgressIsSentOnlyWhenItChanges) {
  Fixture f;
  f.close.assign(300, 1000);
  f.cond.assign(300, 0);
  AddStock("000001", f);
  AddStock("000002", f);
  for (int single : {1, 0}) {
    engine_->Setting().m_model.m_bSingle = single;
    EXPECT_EQ(Run(), -1);
    std::vector<int> progress;
    for (const Heard& h : host_.heard)
      if (h.code == 7770) progress.push_back(static_cast<int>(h.value));
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_LT(progress[i - 1], progress[i]) << "single " << single;
    EXPECT_EQ(host_.heard.front().code, 7771);
  }
}

TEST_F(ExchEngine, AnUnknownStockIsNamedByItsCode) {
  AddStock("000001", {{1000}, {}, {}, {0}});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(engine_->GetDealFlow(-1)->GetFlowFormCode("000001")->m_strName, "股01");
  // The host answers 19 with its default stock for a code it does not know.
  StockUserInfo* known = host_.records["000001"];
  StockUserInfo other;
  std::memcpy(other.m_stockCode.m_code, "600000", 6);
  std::strcpy(other.m_stockName, "默认");
  host_.records["000001"] = &other;
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(engine_->GetDealFlow(-1)->GetFlowFormCode("000001")->m_strName, "000001");
  host_.records["000001"] = known;
}

TEST_F(ExchEngine, BestResultsAndComparisons) {
  Fixture f;
  f.close = {1000, 1100, 1200};
  f.cond = {1, 0, 0};
  AddStock("000001", f);
  exp_->GetParamVar()->GetValueAt(0)->SetValue(5);
  engine_->ConvertOptimizeFromExpress(exp_, 0);
  auto& item = engine_->Setting().m_optimize.m_ayItems[0];
  item.m_dMin = 1;
  item.m_dMax = 3;
  item.m_dStep = 1;
  item.m_bValid = TRUE;
  // Each combination buys another size: N hundreds of shares.
  host_.calc = [this](TCaclTemp& t) -> long {
    engine_->Setting().m_buy.m_fSizing = static_cast<float>(100 * (t.m_ayParams.empty() ? 1 : t.m_ayParams[0]));
    return AnswerFromFixture(t);
  };
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(engine_->GetResultCount(), 3);
  EXPECT_EQ(engine_->GetBestResult(1)->m_param.m_nID, 2);
  EXPECT_EQ(engine_->CompareResult(0, 2, 1), -1);
  EXPECT_EQ(engine_->CompareResult(2, 0, 1), 1);
  EXPECT_EQ(engine_->CompareResult(7, 0, 1), 1);
  EXPECT_EQ(engine_->CompareResult(0, 7, 1), -1);
  EXPECT_EQ(engine_->CompareResult(1, 1, 1), 0);
  CString text;
  engine_->GetResultParamStr(text, FALSE, 1);
  EXPECT_EQ(text, "(2)");
}

TEST_F(ExchEngine, FilesReadBackAndADamagedOneChangesNothing) {
  AddStock("000001", {{1000, 1100, 1200}, {}, {}, {1, 0, 0}});
  TExchBuy::m_lBeginDate = 20240101;
  TExchBuy::m_lEndDate = 20240301;
  engine_->Setting().m_sell.m_bProfit = 1;
  engine_->Setting().m_sell.m_fProfit = 7;
  EXPECT_EQ(Run(), -1);
  // The stocks are kept by code: one the host no longer knows is left out when read.
  StockUserInfo* gone = AddStock("000002", {});
  const std::vector<unsigned char> evaluation = engine_->EvaluationBytes();
  const std::vector<unsigned char> setting = engine_->SettingBytes();
  host_.records.erase("000002");
  const std::string deals = Deals("000001");
  ASSERT_FALSE(evaluation.empty());

  Probe other;
  EXPECT_TRUE(other.ReadEvaluationBytes(evaluation));
  EXPECT_EQ(other.GetResultCount(), 1);
  EXPECT_EQ(other.Setting().m_pExp, exp_);  // found again in the store by name and type
  EXPECT_EQ(other.Setting().m_sell.m_fProfit, 7);
  EXPECT_EQ(other.GetDealFlow(-1)->GetFlowFormCode("000001")->m_ayDeals.size(), 2u);

  // Every cut of either file is refused and leaves the engine as it was.
  other.Setting().m_sell.m_fProfit = 3;
  for (size_t cut = 0; cut < evaluation.size(); cut += 7) {
    std::vector<unsigned char> part(evaluation.begin(), evaluation.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(other.ReadEvaluationBytes(part)) << cut;
  }
  for (size_t cut = 0; cut + 1 < setting.size(); cut += 5) {
    std::vector<unsigned char> part(setting.begin(), setting.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(other.ReadSettingBytes(part)) << cut;
  }
  EXPECT_EQ(other.Setting().m_sell.m_fProfit, 3);
  EXPECT_EQ(other.GetResultCount(), 1);
  EXPECT_EQ(TExchBuy::m_lEndDate, 20240301);
  EXPECT_TRUE(other.ReadSettingBytes(setting));
  EXPECT_EQ(other.Setting().m_sell.m_fProfit, 7);
  ASSERT_EQ(other.Setting().m_model.m_ayStocks.GetSize(), 1);
  EXPECT_EQ(other.Setting().m_model.m_ayStocks[0], host_.records["000001"]);
  other.Setting().m_model.m_ayStocks.RemoveAll();
  EXPECT_TRUE(other.ReadEvaluationBytes(evaluation));
  EXPECT_EQ(other.Setting().m_model.m_ayStocks.GetSize(), 1) << "the evaluation file keeps its stocks too";
  engine_->Setting().m_model.m_ayStocks.RemoveAt(engine_->Setting().m_model.m_ayStocks.GetSize() - 1);
  delete gone;
  (void)deals;
}

}  // namespace

namespace {

// Every figure of every result of the last run, floating values in hex: two runs that
// differ in a bit differ here.
std::string ResultsOf(const CExchCalcMain& engine) {
  std::string out;
  char line[256];
  for (int id = 0; id < engine.GetResultCount(); ++id) {
    const TCaclResult* r = engine.GetCaclResult(id);
    const TDealFlow* flow = engine.GetDealFlow(id);
    if (!r || !flow) return out + "missing result " + std::to_string(id);
    std::snprintf(line, sizeof line, "result %d: %a %a %d %d %d %d %d\n", id, r->m_dProfit, r->m_dMoney, r->m_nDeals,
                  r->m_nWins, r->m_nSignals, r->m_nSignalWins, r->m_nDays);
    out += line;
    for (size_t i = 0; i < flow->GetCount(); ++i) {
      const TDealFlowStock* s = flow->GetAt(i);
      std::snprintf(line, sizeof line, " %s %d %a %a %a %d %d %d %d %d %d %d %a %d %a %a\n", s->m_strCode.GetString(),
                    s->m_nShares, s->m_dMoney, s->m_dFirstPrice, s->m_dLastPrice, s->m_nBars, s->m_nBuySignals,
                    s->m_nSignalRise, s->m_nSignalUp5, s->m_nSignalUp10, s->m_nSignalUp20, s->m_nSignalUpN, s->m_dCost,
                    s->m_nSignalCount, s->m_dMaxFloatProfit, s->m_dMaxFloatLoss);
      out += line;
      for (const TDealFlowItem& d : s->m_ayDeals) {
        std::snprintf(line, sizeof line, "  %d %d %a %d %a %d\n", d.m_nType, d.m_nDate, d.m_dPrice, d.m_nShares,
                      d.m_dProfit, d.m_nDays);
        out += line;
      }
    }
  }
  return out;
}

}  // namespace

// The engine over bar files through the real calculation: the requests prepared on one
// worker or on every core give the same run, bit for bit, in both money models, with one
// parameter set and with several.
TEST_F(ExchEngine, OneWorkerAndEveryCoreGiveTheSameRun) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("exch_engine_bars_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  CFormulaCalc::SetBarFolder(folder.string().c_str());
  uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int s = 0; s < 24; ++s) {
    char code[7];
    std::snprintf(code, sizeof code, "%06d", 600000 + s);
    AddStock(code, {});
    std::vector<StockDay> days(300);
    int close = 1000 + 40 * s;
    for (size_t i = 0; i < days.size(); ++i) {
      StockDay& d = days[i];
      std::memset(&d, 0, sizeof d);
      d.m_lDate = 20200101 + static_cast<int>(i / 28) % 12 * 100 + static_cast<int>(i / 336) * 10000 + static_cast<int>(i % 28);
      close = std::max(100, close + static_cast<int>(next() % 61) - 30);
      d.m_lOpenPrice = d.m_lClosePrice = close;
      d.m_lMaxPrice = close + static_cast<int>(next() % 20);
      d.m_lMinPrice = close - static_cast<int>(next() % 20);
      d.m_lTotal = 1000;
    }
    std::ofstream(folder / (std::string("1101") + code + ".day"), std::ios::binary)
        .write(reinterpret_cast<const char*>(days.data()), static_cast<std::streamsize>(days.size() * sizeof(StockDay)));
  }
  host_.calc = [](TCaclTemp& t) { return CFormulaCalc::BvqExchCalc(&t); };
  auto& s = engine_->Setting();
  s.m_buy.m_strLine = "A";
  s.m_buy.m_cCompare = 4;  // A crosses above B
  s.m_buy.m_strValue1 = "B";
  s.m_sell.m_bProfit = 1;
  s.m_sell.m_fProfit = 10;
  s.m_sell.m_bLoss = 1;
  s.m_sell.m_fLoss = 5;
  s.m_buy.m_nSizing = 1;  // half the money's part a buy
  s.m_buy.m_fSizing = 50;
  s.m_model.m_nMaxHold = 5;
  s.m_model.m_nMaxBuy = 2;
  TExchBuy::m_lBeginDate = 20200201;
  TExchBuy::m_lEndDate = 20201228;
  const struct {
    bool single, sets;
  } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const auto& c : cases) {
    s.m_model.m_bSingle = c.single ? 1 : 0;
    s.m_optimize = TExchOptimize{};
    if (c.sets) {
      s.m_optimize.ConvertFromExpress(exp_, 0);
      s.m_optimize.m_ayItems[0] = {"N", 3, 6, 1, TRUE};
    }
    std::string runs[2];
    for (int k = 0; k < 2; ++k) {
      CFormulaCalc::SetExchWorkerCount(k == 0 ? 1 : 0);
      TDealFlowStock::m_dAllMoney = TDealFlowStock::s_dLastMonery = 100000;
      EXPECT_EQ(Run(), -1);
      runs[k] = ResultsOf(*engine_);
    }
    SCOPED_TRACE(std::string(c.single ? "single" : "shared") + (c.sets ? ", sets" : ", one set"));
    EXPECT_EQ(engine_->GetResultCount(), c.sets ? 4 : 1);
    EXPECT_NE(runs[0].find("\n  100 "), std::string::npos) << "no buys: the fixture tests nothing";
    EXPECT_EQ(runs[0], runs[1]);
  }
  CFormulaCalc::SetExchWorkerCount(0);
  CFormulaCalc::SetBarFolder(nullptr);
  std::error_code ec;
  fs::remove_all(folder, ec);
}
