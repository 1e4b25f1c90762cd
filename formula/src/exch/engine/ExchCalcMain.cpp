/*
 * Runs a trading back-test on a worker thread: Start launches CaclMain, which makes one result per
 * parameter combination and fills it in a pass over the model's stocks. A pass goes stock by
 * stock, each with its own money, or bar by bar over stocks sharing one pot. The host window
 * supplies the bars and formula lines; BuyAt and IsSellOf judge a bar, Buy and Sell record deals
 * and move money, and TotalResult sums up. The run state sits behind a mutex with an atomic copy
 * for quick stop checks. The shared pot and test dates are static, not per engine.
 */
#include "exch/engine/ExchCalcMain.h"

#include <FinanceData.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <afxcmn.h>
#include <evalcore/FormulaCalc.h>
#include <kr/ui_internal.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/ModuleState.h"

CExchCalcMain* g_pCurExchCalc = nullptr;

namespace {

constexpr int kRequestCalc = 66;
constexpr int kRequestPriceUnit = 68;
constexpr int kRequestStock = 19;
constexpr double kNoValue = KQ_NO_VALUE;
// Shares the deal type field with the sale reasons 1 to 8, so a deal whose type is not kBuy is a
// sale.
constexpr int kBuy = 100;

std::atomic<CExchCalcMain*> g_current{nullptr};

void WriteReport(const char* file, int line, const char* text) {
  CString report;
  report.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZorozavEruVed", file, line, text);
  CKqTools::WriteError(report, nullptr);
}

// Waits up to three seconds. False means no mutex or no lock in time; after true the caller has to
// release the mutex.
bool LockState() {
  return formulary::g_hBackTestMutex && ::WaitForSingleObject(formulary::g_hBackTestMutex, 3000) == WAIT_OBJECT_0;
}

int g_state = CExchRunState::kIdle;
// The state as last set, for the passes' checks before every bar: they only need to see a
// stop soon, and a check under the mutex there would cost more than the bar's test.
std::atomic<int> g_stateSeen{CExchRunState::kIdle};

bool IsValue(double v) { return v != kNoValue && !std::isnan(v); }

// The first character after trimming decides: "-5", ".5" and "+3" are numbers, "MA5" is not. The
// cast to unsigned char is needed because isdigit is undefined for negative values, which bytes of
// Chinese text can be.
bool IsNumberText(const CString& text) {
  CString t = CString(text).Trim();
  const char c = t.IsEmpty() ? 0 : t[0];
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '+';
}

// A bar outside the line gives kNoValue, so callers may ask for bar - 1 at bar 0. The sign is
// tested first because the cast would turn -1 into a huge index.
double LineAt(const std::vector<ZetDrawData>& line, int bar) {
  return bar >= 0 && static_cast<size_t>(bar) < line.size() ? line[static_cast<size_t>(bar)].m_dData : kNoValue;
}

// Dates are whole numbers in the form yyyymmdd and both ends are excluded: 19700102 passes,
// 19700101 and a date of 0 do not.
bool InDateRange(int date) { return date > 19700101 && date < 22000101; }

CString CodeText(const CodeInfo* code) { return code ? code->GetCode() : CString(); }

// The hold map's key: the market word with the code, as a code may be in two markets.
CString HoldKey(const CodeInfo* code) {
  CString key;
  // The cast through uint16_t holds the market to four hex digits, without the leading FFFF of a
  // sign-extended negative: 0x8001 gives 8001.
  if (code) key.Format("%04X%s", (unsigned)(uint16_t)code->m_marketType, code->GetCode().GetString());
  return key;
}

// Builds the key from a zeroed CodeInfo and stops at the code's end, so stray bytes after a short
// code cannot give one stock two keys. The memcpy takes eight bytes, so CodeInfo must not be
// smaller than that.
uint64_t FlowKey(const CodeInfo& code) {
  CodeInfo key{};
  key.m_marketType = code.m_marketType;
  for (int i = 0; i < 6 && code.m_code[i]; ++i) key.m_code[i] = code.m_code[i];
  uint64_t value = 0;
  std::memcpy(&value, &key, sizeof value);
  return value;
}

// Goes through the CodeInfo version so that a flow record and a request for the same stock get
// equal keys. The length limit keeps the copy from reading past a short code's text.
uint64_t FlowKey(const TDealFlowStock& s) {
  CodeInfo code{};
  code.m_marketType = s.m_nMarket;
  std::memcpy(code.m_code, s.m_strCode.GetString(), std::min(6, s.m_strCode.GetLength()));
  return FlowKey(code);
}

const StockDay* DaysOf(const TCaclTemp& t) { return static_cast<const StockDay*>(t.GetDays()); }


}  // namespace

const char* ExchResultText(int code) {
  switch (code) {
    case kExchUnknown: return "计算失败:未知的原因!";
    case kExchNoData: return "计算失败:没有用于计算的数据!";
    case kExchBadParam: return "计算失败:传入无效的参数!";
    case kExchNoFormula: return "计算失败:没有指定公式或公式不正确!";
    case kExchStockFailed: return "计算失败:单支股票的计算不成功!";
    case kExchNoMemory: return "计算失败:系统内存不足或其它内存错误!";
    case kExchTotalFailed: return "计算失败:对各股票评测结果的统计不成功!";
    case kExchStoppedCode: return "提示:计算过程被停止!";
  }
  // kExchOk and unlisted codes give an empty string, so the caller need not test for null.
  return "";
}

// SendMessage returns only when the window has handled the message. The worker therefore stands
// still until the window's thread serves it, which is why Start and WaitWorker serve sends while
// they wait.
LRESULT TExchMsg::SendMsg(int code, LPARAM value) const {
  if (!CExchCalcMain::Current() || !m_hWnd || !::IsWindow(m_hWnd)) return 0;
  return ::SendMessage(m_hWnd, m_nMsg, static_cast<WPARAM>(code), value);
}

// ---- run state ----------------------------------------------------------------------------

void CExchRunState::SetState(int state) {
  if (!LockState()) {
    WriteReport("ExchCalcMain", __LINE__, "加锁失败");
    return;
  }
  g_state = state;
  // Stored while the mutex is held, so the copy follows the same order of changes as g_state.
  // Without the lock neither value changes.
  g_stateSeen = state;
  ::ReleaseMutex(formulary::g_hBackTestMutex);
}

// Relaxed order is enough because no other data is read on the strength of this flag.
bool CExchRunState::IsStopAsked() { return g_stateSeen.load(std::memory_order_relaxed) == kStop; }

int CExchRunState::GetState() {
  if (!LockState()) {
    WriteReport("ExchCalcMain", __LINE__, "加锁失败");
    return CExchRunState::kIdle;
  }
  const int state = g_state;
  ::ReleaseMutex(formulary::g_hBackTestMutex);
  return state;
}

BOOL CExchRunState::IsState(int state) {
  if (!LockState()) {
    WriteReport("ExchCalcMain", __LINE__, "加锁失败");
    return FALSE;
  }
  const BOOL is = g_state == state;
  ::ReleaseMutex(formulary::g_hBackTestMutex);
  return is;
}

// Not the plain opposite of IsState: when the lock fails, both answer FALSE.
BOOL CExchRunState::IsNotState(int state) {
  if (!LockState()) {
    WriteReport("ExchCalcMain", __LINE__, "加锁失败");
    return FALSE;
  }
  const BOOL is = g_state != state;
  ::ReleaseMutex(formulary::g_hBackTestMutex);
  return is;
}

// ---- lifetime and settings ----------------------------------------------------------------

CExchCalcMain::CExchCalcMain() : m_mapHold(10) {
  g_current = this;
  m_bAcceptSetting = 1;
  ReadSetting();
}

CExchCalcMain::~CExchCalcMain() {
  // The worker may still be in a pass: it ends within a bar once asked.
  if (m_bWorkerRunning) {
    CExchRunState::SetState(CExchRunState::kStop);
    WaitWorker();
  }
  // A worker that ended by itself is still joinable, and destroying a joinable std::thread
  // terminates the program.
  if (m_worker.joinable()) m_worker.join();
  g_current = nullptr;
  if (g_pCurExchCalc == this) g_pCurExchCalc = nullptr;
  // Comes after the join, since the worker reads m_setting during a pass.
  WriteSetting();
  ClearData();
  delete m_pImages;
}

CExchCalcMain* CExchCalcMain::Current() { return g_current.load(); }

void CExchCalcMain::ReportError(int line, const char* text) const { WriteReport("ExchCalcMain", line, text); }

// m_cType tells which derived record this is, and the casts below rely on it. Returns 1 for a null
// record or while m_bAcceptSetting is clear, otherwise 0, also for a type not listed.
int CExchCalcMain::SetSetting(TExchHead* record) {
  if (!record || !m_bAcceptSetting) return 1;
  switch (record->m_cType) {
    case kExchExp: {
      auto* exp = static_cast<TExchExp*>(record);
      // Only the pointer is taken, so the expression has to outlive its use in m_setting.
      m_setting.m_pExp = exp->m_pExp;
      m_setting.m_nPeriod = exp->m_nPeriod;
      m_setting.m_bExactExRights = exp->m_bExactExRights;
      return 0;
    }
    case kExchModel:
      m_setting.m_model.Copy(*static_cast<TExchModel*>(record));
      // New model money resets both the full amount and what is left of the shared pot, which are
      // static and so common to all flow records.
      TDealFlowStock::m_dAllMoney = m_setting.m_model.m_dMoney;
      TDealFlowStock::s_dLastMonery = m_setting.m_model.m_dMoney;
      return 0;
    case kExchBuy: {
      auto* buy = static_cast<TExchBuy*>(record);
      m_setting.m_buy = *buy;
      TDealFlowStock::m_bLastSell = m_setting.m_buy.m_bForceClose ? 0 : 1;
      return 0;
    }
    case kExchSell:
      m_setting.m_sell = *static_cast<TExchSell*>(record);
      return 0;
    case kExchOptimize:
      m_setting.m_optimize = *static_cast<TExchOptimize*>(record);
      return 0;
  }
  return 0;
}

void CExchCalcMain::ConvertOptimizeFromExpress(CExpression* exp, int mode) {
  m_setting.m_optimize.ConvertFromExpress(exp, mode);
}

// Stops at the shorter of the two lists, so a parameter set made for another formula cannot run
// past either end. A null exp means the formula of m_setting.
void CExchCalcMain::ConvertParamToExpress(CExpression* exp) {
  CExpression* e = exp ? exp : m_setting.m_pExp;
  if (!e) return;
  CMapVariabile* vars = e->GetParamVar();
  for (INT_PTR i = 0; i < vars->GetValueCount() && i < m_setting.m_param.m_nCount; ++i)
    vars->GetValueAt(i)->SetValue(m_setting.m_param.m_pValues[i]);
}

void CExchCalcMain::ConvertParamFromExpress(CExpression* exp) {
  CExpression* e = exp ? exp : m_setting.m_pExp;
  if (!e) return;
  CMapVariabile* vars = e->GetParamVar();
  m_setting.m_param.New(static_cast<int>(vars->GetValueCount()));
  for (INT_PTR i = 0; i < vars->GetValueCount(); ++i) m_setting.m_param.m_pValues[i] = vars->GetValueAt(i)->GetValue();
}

// Copies the pointers and not the records, so the records must stay valid while a run uses them.
void CExchCalcMain::SetStockList(const CArray<StockUserInfo*, StockUserInfo*>& stocks) {
  m_setting.m_model.m_ayStocks.Copy(stocks);
}

// ---- running ------------------------------------------------------------------------------

int CExchCalcMain::Start() {
  StopCacl();
  // A finished worker stays joinable, and assigning a new thread over it would terminate the
  // program.
  if (m_worker.joinable()) m_worker.join();
  // The fee rate the model carries takes effect with the run, never in the middle of one.
  EXCH_POUNDAGE = m_setting.m_model.m_dPoundage;
  CExchRunState::SetState(CExchRunState::kStop);
  // Both flags are set before the thread exists; set afterwards, they could overwrite what a quick
  // worker has already written.
  m_bWorkerStarted = false;
  m_bWorkerRunning = true;
  try {
    m_worker = std::thread([this] { CaclMain(); });
  } catch (...) {
    m_bWorkerRunning = false;
    CExchRunState::SetState(CExchRunState::kIdle);
    return 1;
  }
  // The worker's first step marks it started; a run that ends at once still started.
  for (int i = 0; i < 10000 && !m_bWorkerStarted; ++i) {
    // The worker's messages to a window of this thread block it until they are served. The loop
    // makes at most 10000 rounds of about a millisecond, so it waits some ten seconds for the
    // worker.
    kr::ui::ServeIncomingSends();
    ::Sleep(m_bWorkerStarted ? 0 : 1);
  }
  return m_bWorkerStarted ? 0 : 1;
}

// A plain join could deadlock: the worker may be inside SendMessage to a window of this very
// thread. So sends are served until CaclMain clears m_bWorkerRunning in its last step, and only
// then is the thread joined.
void CExchCalcMain::WaitWorker() {
  while (m_bWorkerRunning) {
    kr::ui::ServeIncomingSends();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (m_worker.joinable()) m_worker.join();
}

// Blocks until the worker has ended. Without a running worker the state is left as it is, so an
// idle engine is not marked as stopping.
int CExchCalcMain::StopCacl() {
  if (!m_bWorkerRunning) return 0;
  CExchRunState::SetState(CExchRunState::kStop);
  WaitWorker();
  return 0;
}

// The state and the data are dealt with before the message goes out, so whoever handles
// kExchFailed already finds the engine idle.
void CExchCalcMain::EndWith(int code) {
  CExchRunState::SetState(CExchRunState::kIdle);
  ClearData();
  m_msg.SendMsg(kExchFailed, code);
}

// Sends a value only when it differs from the last one, because each send holds up the worker.
// CaclMain resets the last value to -1, so the first 0 of a run still goes out.
void CExchCalcMain::Progress(int value) {
  value = std::clamp(value, 0, 100);
  if (value == m_nLastProgress) return;
  m_nLastProgress = value;
  m_msg.SendMsg(kExchProgress, value);
}

void CExchCalcMain::CaclMain() {
  CExchRunState::SetState(CExchRunState::kRunning);
  g_current = this;
  // Set after kRunning on purpose: Start waits for this flag, so a stop asked once Start has
  // succeeded cannot be overwritten by the worker's own kRunning.
  m_bWorkerStarted = true;
  m_nLastProgress = -1;
  // Price units and stock names are kept for one run and asked of the host again in the next.
  m_unitByMarket.clear();
  m_nameByCode.clear();
  try {
    ClearData();
    if (!m_setting.m_pExp) {
      EndWith(kExchNoData);
    } else {
      m_msg.SendMsg(kExchStarted, 0);
      // A count below one means no optimisation: a single pass runs with the formula's own
      // parameter values.
      const int n = m_setting.m_optimize.GetCaclUionCount();
      const bool single = m_setting.m_model.m_bSingle != 0;
      int code = kExchOk;
      bool ended = false;
      auto pass = [&](int i, int count) { return single ? CaclByStock(i, count) : CaclByDate(i, count); };
      if (n < 1) {
        TExchCaclResult* r = NewResult(-1);
        if (!r) {
          EndWith(kExchNoMemory);
          ended = true;
        } else {
          SetParamValues(r->m_param);
          code = pass(0, 1);
        }
      } else {
        for (int i = 0; i < n && !ended && code == kExchOk; ++i) {
          // A stop seen here, between two passes, leaves code at kExchOk, so the run ends with
          // kExchDone and keeps the finished results. A stop inside a pass returns
          // kExchStoppedCode and goes through EndWith.
          if (StopAsked()) break;
          TExchCaclResult* r = NewResult(i);
          if (!r) {
            EndWith(kExchNoMemory);
            ended = true;
            break;
          }
          if (!m_setting.m_optimize.GetCaclUionItem(i, r->m_param) || !SetParamValues(r->m_param)) {
            ReportError(__LINE__, "参数优化错误");
            EndWith(kExchUnknown);
            ended = true;
            break;
          }
          // Stocks sharing one pot need it full for each combination. If the first of them turned
          // 100000 into 80000, the second would otherwise start with 80000 and the results could
          // not be compared.
          if (!single) TDealFlowStock::s_dLastMonery = TDealFlowStock::m_dAllMoney;
          code = pass(i, n);
        }
      }
      if (!ended) {
        if (code != kExchOk) {
          CString text;
          text.Format("单股票计算错误-%d ", code);
          ReportError(__LINE__, text);
          EndWith(code);
        } else {
          CExchRunState::SetState(CExchRunState::kIdle);
          m_msg.SendMsg(kExchDone, 0);
        }
      }
    }
  } catch (...) {
    CString text;
    text.Format("CaclMain() other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
    CExchRunState::SetState(CExchRunState::kIdle);
    ClearData();
    m_msg.SendMsg(kExchFailed, kExchUnknown);
  }
  // Runs on every way out, after an exception too, to match the PrepareExchCalc call of the
  // passes.
  CFormulaCalc::EndExchCalc();
  // Has to stay last: it releases WaitWorker, which then joins this thread.
  m_bWorkerRunning = false;
}

// An id of -1 asks for the result of a run without optimisation and is stored as 0. Null stands
// for no formula, no valid optimisation or no memory.
TExchCaclResult* CExchCalcMain::NewResult(int id) {
  if (!m_setting.m_pExp) return nullptr;
  if (id != -1 && !m_setting.m_optimize.IsValid()) return nullptr;
  auto* r = new (std::nothrow) TExchCaclResult;
  if (!r) return nullptr;
  r->m_param.m_nID = id == -1 ? 0 : id;
  CMapVariabile* vars = m_setting.m_pExp->GetParamVar();
  if (!r->m_param.New(static_cast<int>(vars->GetValueCount()))) {
    delete r;
    return nullptr;
  }
  r->m_param.m_nID = id == -1 ? 0 : id;
  for (INT_PTR i = 0; i < vars->GetValueCount(); ++i) r->m_param.m_pValues[i] = vars->GetValueAt(i)->GetValue();
  // The pass finds its result through FindResult(-1), so it has to be in the array before the pass
  // begins.
  m_setting.m_ayResults.Add(r);
  return r;
}

BOOL CExchCalcMain::SetParamValues(const TExchParam& param) {
  // The values travel with every request of the pass; the formula keeps its own.
  m_ayRunParams.assign(param.m_pValues, param.m_pValues + param.m_nCount);
  return TRUE;
}

LRESULT CExchCalcMain::SendHost(int code, LPARAM value) const {
  if (!formulary::g_hHostWnd || !::IsWindow(formulary::g_hHostWnd)) return 0;
  return ::SendMessage(formulary::g_hHostWnd, JW_USER_COMPILEDATA, code, value);
}

// Prices come as whole numbers and are divided by this unit: with a unit of 1000, 12340 is 12.34.
// An answer of zero or less becomes 1, which rules out a division by zero. The unit is kept by
// market.
long CExchCalcMain::PriceUnit(const CodeInfo* code) const {
  if (!code) return 1;
  const WORD market = static_cast<WORD>(code->m_marketType);
  if (auto it = m_unitByMarket.find(market); it != m_unitByMarket.end()) return it->second;
  const long unit = static_cast<long>(SendHost(kRequestPriceUnit, market));
  return m_unitByMarket[market] = unit > 0 ? unit : 1;
}

// Tells into how many parts Buy splits the money. With m_nMaxBuy 5, three stocks give 3 and twenty
// give 5; an m_nMaxBuy of 0 gives 1. The result is at least 1 because Buy divides by it.
int CExchCalcMain::MoneyParts() const {
  if (m_setting.m_model.m_bSingle) return 1;
  const int n = std::max<int>(1, m_setting.m_model.m_nMaxBuy);
  const int stocks = static_cast<int>(m_setting.m_model.m_ayStocks.GetSize());
  return stocks == 0 ? n : std::max(1, std::min(n, stocks));
}

TCaclTemp CExchCalcMain::MakeRequest() const {
  TCaclTemp t;
  t.m_pExp = m_setting.m_pExp;
  t.m_strLine = m_setting.m_buy.m_strLine == "第1条指标线" ? CString() : m_setting.m_buy.m_strLine;
  t.m_strValue1 = m_setting.m_buy.m_strValue1;
  t.m_strValue2 = m_setting.m_buy.m_strValue2;
  t.m_lEndDate = TExchBuy::m_lEndDate;
  t.m_lBeginDate = TExchBuy::m_lBeginDate;
  t.m_nDays = m_setting.m_buy.m_nDays;
  t.m_nPeriod = m_setting.m_nPeriod;
  t.m_bExactExRights = m_setting.m_bExactExRights;
  // Taken from the last SetParamValues, which therefore has to run before the pass makes its
  // request.
  t.m_ayParams = m_ayRunParams;
  return t;
}

// The pattern has no stock yet; the passes fill in m_pCode for one stock at a time. Null entries
// are left out of the codes.
void CExchCalcMain::Prepare(const TCaclTemp& pattern) {
  std::vector<const CodeInfo*> codes;
  for (INT_PTR i = 0; i < m_setting.m_model.m_ayStocks.GetSize(); ++i)
    if (StockUserInfo* s = m_setting.m_model.m_ayStocks[i]) codes.push_back(&s->m_stockCode);
  CFormulaCalc::PrepareExchCalc(&pattern, codes.data(), static_cast<int>(codes.size()));
}

// Runs each stock through all its bars before the next one begins. base and span are this pass's
// share of the progress: pass 1 of 4 starts at 25 and covers 25. Stocks the host has no bars for
// are skipped without ending the pass.
int CExchCalcMain::CaclByStock(int pass, int count) {
  if (count < 1) count = 1;
  const double base = static_cast<double>(pass) / count * 100, span = 100.0 / count;
  TCaclTemp t = MakeRequest();
  Prepare(t);
  const auto& stocks = m_setting.m_model.m_ayStocks;
  const int stockCount = std::max<int>(1, static_cast<int>(stocks.GetSize()));
  for (int s = 0; s < stocks.GetSize(); ++s) {
    StockUserInfo* stock = stocks[s];
    if (!stock) continue;
    if (StopAsked()) return kExchStoppedCode;
    const CodeInfo* code = &stock->m_stockCode;
    // Makes the flow record before the host is asked, so a stock without data still appears in the
    // result.
    GetFlowFormCode(code);
    t.m_pCode = const_cast<CodeInfo*>(code);
    t.FreeData();
    const LRESULT answer = SendHost(kRequestCalc, reinterpret_cast<LPARAM>(&t));
    if (StopAsked()) return kExchStoppedCode;
    // Zero is the answer for success, but SendHost also gives 0 without a host window, so the bars
    // themselves are tested as well.
    if (answer != 0 || t.m_nDayCount <= 0 || !t.GetDays()) continue;
    // Must be set before the calls below, since they divide prices by m_lPriceUnit.
    m_lPriceUnit = PriceUnit(code);
    const StockDay* days = DaysOf(t);
    const int n = t.m_nDayCount;
    SetStockPrice(code, days[0], TRUE, n);
    SetStockPrice(code, days[n - 1], FALSE, n);
    int hold = 0, signals = 0;
    bool holding = false;
    const int barTotal = std::max(1, t.m_nProgressCount);
    TDealFlowStock* flow = GetFlowFormCode(code);
    const bool sellsWithout = SellsWithoutPosition();
    // A stock's share of the bar under one per cent moves the progress by nothing within
    // it: the value of bar 0 stands for every bar, worked out once.
    const bool flatProgress = span / stockCount < 1 && n <= barTotal;
    auto progress = [&](int bar) {
      if (!flatProgress || bar == 0)
        Progress(static_cast<int>(std::trunc(bar * (span / stockCount) / barTotal) + s * span / stockCount + base));
    };
    // The buy rule's operands stay through a stock's bars: read once.
    ReadBuyOperands();
    for (int bar = 0; bar < n; ++bar) {
      if (StopAsked()) return kExchStoppedCode;
      const BOOL buy = BuyAt(t, bar);
      // Without a position, a buy or a sale that needs none, a bar changes nothing but the
      // progress: no profit to follow, nothing to sell.
      if (!buy && flow && flow->m_nShares <= 0 && !sellsWithout) {
        progress(bar);
        continue;
      }
      // Runs before this bar's buy, so the days of a buy are not advanced on the bar it was made.
      UpdateFloatProfit(flow, days[bar]);
      if (buy) {
        if (StopAsked()) return kExchStoppedCode;
        ++signals;
        CountSignal(code, t, bar, n);
        const double close = static_cast<double>(days[bar].m_lClosePrice) / m_lPriceUnit;
        // The usable money must cover one lot of 100 shares: a close of 12.34 needs 1234.
        if (close > 0.0001 && 100 * close <= GetUsableMoney(nullptr)) {
          if (hold == 0) {
            Buy(code, t, bar, TRUE);
            hold = 1;
            holding = true;
          } else {
            ++hold;
            // hold counts the buy signals since the position was opened. With m_bIgnore set and
            // m_nIgnore 3, the first signal opens, the second is passed over, and the third and
            // later ones add.
            if (!(m_setting.m_buy.m_bIgnore && hold < m_setting.m_buy.m_nIgnore)) Buy(code, t, bar, FALSE);
            holding = true;
          }
        }
      }
      // Tested after the buy, so a position opened or enlarged on this bar is already in the
      // record the sell rule looks at.
      const int r = IsSellOf(t, bar, flow);
      if (r > 0) {
        if (StopAsked()) return kExchStoppedCode;
        ++signals;
        hold = 0;
        if (holding) {
          Sell(code, t, bar, r);
          holding = false;
        }
      }
      progress(bar);
    }
    if (StopAsked()) return kExchStoppedCode;
    // Reason 8 marks the closing of a position still open on the last bar, so that its profit
    // enters the totals.
    if (holding) Sell(code, t, n - 1, 8);
    if (TDealFlowStock* flow = GetFlowFormCode(code)) flow->m_nSignalCount = signals;
    Progress(static_cast<int>((s + 1) * span / stockCount + base));
  }
  t.FreeData();
  if (TotalResult()) return kExchOk;
  return StopAsked() ? kExchStoppedCode : kExchTotalFailed;
}

// Loads all stocks first, then walks them together by bar index, since they draw on one pot. Each
// bar takes two rounds: the first marks what every stock wants, the second trades. A stock with
// fewer bars drops out when its own end.
int CExchCalcMain::CaclByDate(int pass, int count) {
  if (count < 1) count = 1;
  const double base = static_cast<double>(pass) / count * 100, span = 100.0 / count;
  TCaclTemp t = MakeRequest();
  Prepare(t);
  // One loaded stock with its position. mark is the wish for the current bar: 0 for nothing, 1 to
  // 8 for a sale reason, kBuy for a buy.
  struct Kept {
    TCaclTemp request;
    const CodeInfo* code = nullptr;
    long unit = 1;
    BYTE mark = 0;
    bool holding = false;
    int hold = 0, signals = 0;
    TDealFlowStock* flow = nullptr;
  };
  std::vector<Kept> kept;
  const auto& stocks = m_setting.m_model.m_ayStocks;
  const int stockCount = std::max<int>(1, static_cast<int>(stocks.GetSize()));
  int maxBars = 0;
  for (int s = 0; s < stocks.GetSize(); ++s) {
    StockUserInfo* stock = stocks[s];
    if (!stock) continue;
    if (StopAsked()) return kExchStoppedCode;
    const CodeInfo* code = &stock->m_stockCode;
    t.m_pCode = const_cast<CodeInfo*>(code);
    t.FreeData();
    const LRESULT answer = SendHost(kRequestCalc, reinterpret_cast<LPARAM>(&t));
    GetFlowFormCode(code);
    if (answer == 0 && t.m_nDayCount > 0 && t.GetDays()) {
      Kept k;
      // The kept copy is used through the whole pass, while t frees its data and serves the next
      // stock.
      k.request = t;
      k.code = code;
      // A stock's price unit does not change within a pass: asked once, not on every bar.
      k.unit = PriceUnit(code);
      k.flow = GetFlowFormCode(code);
      maxBars = std::max(maxBars, t.m_nDayCount);
      kept.push_back(std::move(k));
    }
    Progress(static_cast<int>(s * span / stockCount * 0.3 + base));
  }
  t.FreeData();
  if (kept.empty()) return kExchNoData;
  const bool sellsWithout = SellsWithoutPosition();
  for (int bar = 0; bar < maxBars; ++bar) {
    ReadBuyOperands();
    for (Kept& k : kept) {
      if (bar >= k.request.m_nDayCount) continue;
      if (StopAsked()) return kExchStoppedCode;
      m_lPriceUnit = k.unit;
      const StockDay* days = DaysOf(k.request);
      const int n = k.request.m_nDayCount;
      // The first and last prices are the same on every bar: set on the first.
      if (bar == 0) {
        SetStockPrice(k.code, days[0], TRUE, n);
        SetStockPrice(k.code, days[n - 1], FALSE, n);
      }
      k.mark = 0;
      // Without a position only a sale that needs none is asked for.
      const bool open = !k.flow || k.flow->m_nShares > 0 || sellsWithout;
      if (open) UpdateFloatProfit(k.flow, days[bar]);
      const int r = open ? IsSellOf(k.request, bar, k.flow) : -1;
      if (r > 0) {
        ++k.signals;
        k.mark = static_cast<BYTE>(r);
      }
      // Judged after the sale, so on a bar with both signals a buy that can be paid for replaces
      // the sale mark and the position stays.
      if (BuyAt(k.request, bar)) {
        ++k.signals;
        CountSignal(k.code, k.request, bar, n);
        const double close = static_cast<double>(days[bar].m_lClosePrice) / m_lPriceUnit;
        // No stock trades in this round, so every stock is measured against the same money.
        if (close > 0.0001 && close <= GetUsableMoney(nullptr)) k.mark = kBuy;
      }
    }
    // Stocks trade in list order: money from a sale is there for buys further down the list, not
    // for those before it.
    int buys = 0;
    for (Kept& k : kept) {
      if (bar >= k.request.m_nDayCount) continue;
      m_lPriceUnit = k.unit;
      if (k.mark == kBuy) {
        // Asked at the time of trading, so buys and sales made earlier on this bar count towards
        // the limits.
        if (!CanBuy(k.code, buys)) continue;
        if (k.holding) {
          ++k.hold;
          if (!(m_setting.m_buy.m_bIgnore && k.hold < m_setting.m_buy.m_nIgnore)) {
            Buy(k.code, k.request, bar, FALSE);
            ++buys;
          }
        } else {
          TDealFlowStock* flow = GetFlowFormCode(k.code);
          const int before = flow ? flow->m_nShares : 0;
          Buy(k.code, k.request, bar, TRUE);
          // Buy returns nothing and may buy nothing, for instance when the money does not reach
          // 100 shares. The growth in shares shows whether a position was really opened.
          if (flow && flow->m_nShares > before) {
            k.holding = true;
            k.hold = 1;
          }
          ++buys;
        }
      } else if (k.mark >= 1 && k.mark <= 8 && k.holding) {
        Sell(k.code, k.request, bar, k.mark);
        k.holding = false;
      }
    }
    // Loading took the first 30 % of the pass.
    Progress(static_cast<int>(span * 0.3 + bar * span / maxBars * 0.7 + base));
  }
  for (Kept& k : kept) {
    if (TDealFlowStock* flow = GetFlowFormCode(k.code)) flow->m_nSignalCount = k.signals;
    if (k.holding) {
      // The stocks may be of different markets, so the unit is set again for each sale.
      m_lPriceUnit = k.unit;
      Sell(k.code, k.request, k.request.m_nDayCount - 1, 8);
      k.holding = false;
    }
  }
  kept.clear();
  return TotalResult() ? kExchOk : kExchTotalFailed;
}

bool CExchCalcMain::SellsWithoutPosition() const {
  // Every other exit asks for the position's days or its buy price.
  const TExchSell& s = m_setting.m_sell;
  // A stock without a flow record counts as held for -1 days in IsSellOf, so a period of -1 or
  // less is met there. Type 4 formulas sell on a line of their own.
  return (m_setting.m_pExp && m_setting.m_pExp->GetExpressType() == 4) || (s.m_bPeriod && s.m_fPeriod <= -1);
}

// m_bBuyAll lifts the limit per bar but not the one on positions. With m_nMaxHold 3 and A, B and C
// held, A may still buy more while D is refused.
BOOL CExchCalcMain::CanBuy(const CodeInfo* code, int buysOnBar) const {
  const TExchModel& m = m_setting.m_model;
  if (!m.m_bBuyAll && buysOnBar >= m.m_nMaxBuy) return FALSE;
  if (m_mapHold.GetCount() < m.m_nMaxHold) return TRUE;
  CString value;
  return m_mapHold.Lookup(HoldKey(code), value);
}

// Has to run before BuyAt, which uses the numbers kept here. The texts are parsed again only when
// they have changed, so calling it on every bar costs little.
void CExchCalcMain::ReadBuyOperands() {
  const TExchBuy& b = m_setting.m_buy;
  // The texts compared by length and bytes, not through CString.
  auto same = [](const CString& a, const CString& b) {
    return a.GetLength() == b.GetLength() && (a.GetLength() == 0 || std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0);
  };
  if (m_bOperandsRead && same(m_strOperand1, b.m_strValue1) && same(m_strOperand2, b.m_strValue2)) return;
  m_strOperand1 = b.m_strValue1;
  m_strOperand2 = b.m_strValue2;
  m_bNumber1 = IsNumberText(b.m_strValue1);
  m_bNumber2 = IsNumberText(b.m_strValue2);
  // A text that is no number leaves 0 here, which BuyAt does not use: it reads the host's value
  // line instead.
  m_dNumber1 = m_bNumber1 ? std::atof(CString(b.m_strValue1).Trim()) : 0;
  m_dNumber2 = m_bNumber2 ? std::atof(CString(b.m_strValue2).Trim()) : 0;
  m_bOperandsRead = true;
}

// For a single question; the passes read the operands themselves and call BuyAt directly.
int CExchCalcMain::IsBuy(const TCaclTemp& t, int bar) {
  ReadBuyOperands();
  return BuyAt(t, bar);
}

// Compares the condition line at a bar, L, with the operands A and B, each a fixed number or the
// value of its line at that bar. A missing value means no buy in the comparisons that need it.
int CExchCalcMain::BuyAt(const TCaclTemp& t, int bar) {
  try {
    if (bar >= t.m_nLimit) return FALSE;
    const double L = LineAt(t.m_ayCondition, bar);
    if (!IsValue(L)) return FALSE;
    const TExchBuy& b = m_setting.m_buy;
    const double Lp = LineAt(t.m_ayCondition, bar - 1);
    const double A = m_bNumber1 ? m_dNumber1 : LineAt(t.m_ayValue1, bar);
    const double B = m_bNumber2 ? m_dNumber2 : LineAt(t.m_ayValue2, bar);
    switch (b.m_cCompare) {
      case 0: return IsValue(A) && L > A;
      case 1: return IsValue(A) && L < A;
      case 2: return IsValue(A) && std::fabs(L - A) < 0.0001;
      case 3: return IsValue(A) && IsValue(B) && A < L && L < B;
      case 4: return bar >= 1 && IsValue(A) && IsValue(Lp) && Lp < A && A < L;
      // An upward cross: with A at 10, a step from 9.8 to 10.2 buys, while one from exactly 10
      // does not. Both bars are held against the A of the current bar.
      case 5: return bar >= 1 && IsValue(A) && IsValue(Lp) && L < A && A < Lp;
      case 6:
      case 7: {
        // Here A is a number of bars and B a level.
        if (!IsValue(A) || !IsValue(B) || bar < A) return FALSE;
        const bool up = b.m_cCompare == 6;
        if (up ? !(L >= B) : !(L <= B)) return FALSE;
        const int n = static_cast<int>(std::trunc(A));
        // With A = 3 and B = 10, case 6 wants this bar at 10 or above and the two bars before it
        // below 10. Case 7 is the mirror image.
        for (int k = 1; k <= n - 1; ++k) {
          const double v = LineAt(t.m_ayCondition, bar - k);
          if (!IsValue(v) || (up ? !(v < B) : !(v > B))) return FALSE;
        }
        return TRUE;
      }
      case 8:
      case 9:
      // The line itself is the signal and its whole part counts, so 1 buys and 0.5 does not.
      case 10: return std::trunc(L) != 0;
    }
    return TRUE;
  } catch (...) {
    CString text;
    text.Format("CExchCalcMain::IsBuy other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
    return FALSE;
  }
}

// Gives the sale reason, or -1 for no sale. The bar is checked first because GetFlowFormCode may
// add a record.
int CExchCalcMain::IsSell(const TCaclTemp& t, int bar) {
  if (bar >= t.m_nLimit || bar < 0 || bar >= t.m_nDayCount) return -1;
  return IsSellOf(t, bar, GetFlowFormCode(static_cast<const CodeInfo*>(t.m_pCode)));
}

// The first rule that fits gives the reason, so the order matters: the formula's own signal (3),
// days held (1), profit (5), loss (4), drawdown (6), sideways (7).
int CExchCalcMain::IsSellOf(const TCaclTemp& t, int bar, const TDealFlowStock* stock) {
  try {
    if (bar >= t.m_nLimit || bar < 0 || bar >= t.m_nDayCount) return -1;
    // H is the days held and Pb the last price paid. Both are -1 without a record, and the price
    // rules below test for that.
    const int H = stock ? stock->GetLastCaclDays() : -1;
    const double Pb = stock ? stock->GetLastPrice() : -1;
    const StockDay* days = DaysOf(t);
    const double c = days[bar].m_lClosePrice;
    const double C = c / m_lPriceUnit;
    // A bar without a positive close is no price to sell at.
    if (C <= 0.0001) return -1;
    const TExchSell& s = m_setting.m_sell;
    if (m_setting.m_pExp && m_setting.m_pExp->GetExpressType() == 4) {
      const double v = LineAt(t.m_ayValue1, bar);
      if (IsValue(v) && std::trunc(v) != 0) return 3;
    }
    if (s.m_bPeriod && s.m_fPeriod <= H) return 1;
    // With a buy at 10 and m_fProfit 5, a close of 10.6 is a gain of 0.06, more than 0.05, and
    // sells. A close of 9.4 with m_fLoss 5 sells by the next rule.
    if (s.m_bProfit && Pb != -1 && Pb > 0 && (C - Pb) / Pb > s.m_fProfit * 0.01) return 5;
    if (s.m_bLoss && Pb != -1 && Pb > 0 && (C - Pb) / Pb < -s.m_fLoss * 0.01) return 4;
    if (H == -1) return -1;
    auto highest = [&] {
      // Takes the highest close of the last H bars, this one included: at bar 20 with H = 5, bars
      // 16 to 20. With H = 0 the loop is empty and gives 0, so the callers test hi > 0 before
      // dividing.
      double hi = 0;
      for (int k = bar - H + 1; k <= bar; ++k)
        if (k >= 0) hi = std::max(hi, static_cast<double>(days[k].m_lClosePrice));
      return hi;
    };
    if (s.m_bDrawdown && bar - H >= 0 && H <= s.m_nDrawdownDays) {
      const double hi = highest();
      // c and hi are both raw prices, so the unit cancels out. From a high of 2000, a close of
      // 1790 is down 10.5 % and meets a limit of 10.
      if (hi > 0 && (c - hi) / hi <= -s.m_nDrawdownPercent * 0.01) return 6;
    }
    // Asked on one day count alone, when H equals m_nSidewaysDays. The highest close is then
    // compared with the buy price: 10.2 against 10 is about 2 % and sells under a limit of 3.
    if (s.m_bSideways && bar - H >= 0 && H == s.m_nSidewaysDays) {
      const double hi = highest();
      const double h = hi / m_lPriceUnit;
      if (hi > 0 && std::fabs((h - Pb) / h) < s.m_nSidewaysPercent * 0.01) return 7;
    }
    return -1;
  } catch (...) {
    CString text;
    text.Format(" other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
    return -1;
  }
}

void CExchCalcMain::Buy(const CodeInfo* code, const TCaclTemp& t, int bar, BOOL newPosition) {
  const StockDay& day = DaysOf(t)[bar];
  if (!InDateRange(day.m_lDate)) return;
  TDealFlowStock* stock = GetFlowFormCode(code);
  if (!stock) return;
  // Points into the deal vector, so it must not be used after AddDeal, which may move the
  // elements.
  const TDealFlowItem* last = stock->m_ayDeals.empty() ? nullptr : &stock->m_ayDeals.back();
  const int K = MoneyParts();
  const double C = GetUsableMoney(code);
  const double P = static_cast<double>(day.m_lClosePrice) / m_lPriceUnit;
  // Without a positive close there is no price to buy at.
  if (P <= 0.0001) return;
  const TExchBuy& b = m_setting.m_buy;
  long long shares = 0;
  // Adding to a position is sized by the money spent on the last buy, opening one by the sizing
  // rule below.
  if (!newPosition && last && last->m_nType == kBuy) {
    const double M = last->m_nShares * last->m_dPrice;
    const double R = b.m_fAdd;
    switch (b.m_nAdd) {
      case 0: shares = 0; break;
      case 1: shares = static_cast<long long>(std::min(M, C) / P); break;
      // If the last buy was 1000 shares at 10 and R is 20, this spends 8000 and the next case
      // 12000, unless less money is usable. At a price of 8 that makes 1000 and 1500 shares.
      case 2: shares = static_cast<long long>(std::min(M * (1 - R / 100), C) / P); break;
      case 3: shares = static_cast<long long>(std::min(M * (1 + R / 100), C) / P); break;
      default: shares = static_cast<long long>(M / P); break;
    }
  } else {
    const double S = b.m_fSizing;
    switch (b.m_nSizing) {
      case 0: shares = static_cast<long long>(C / P) / K; break;
      // With C = 100000, S = 50, K = 5 and P = 10 this gives 1000 shares.
      case 1: shares = static_cast<long long>(C * S / 100 / K / P); break;
      // S is an amount of money here and a number of shares in the next case. Both buy nothing
      // when the whole of S cannot be paid, even though only one part in K is bought.
      case 2: shares = S > C ? 0 : static_cast<long long>(S / K / P); break;
      case 3: shares = S * P > C ? 0 : static_cast<long long>(S / K); break;
      default: shares = 0; break;
    }
  }
  // Rounds down to lots of 100: 1234 becomes 1200, and 99 becomes 0, which buys nothing.
  shares = shares / 100 * 100;
  if (shares <= 0 || shares > INT_MAX) return;
  TDealFlowItem deal;
  deal.m_nType = kBuy;
  deal.m_nDate = day.m_lDate;
  deal.m_dPrice = P;
  deal.m_nShares = static_cast<int>(shares);
  stock->AddDeal(deal);
  ChangeMoney(P * static_cast<double>(shares), 1, code);
  stock->m_nShares += static_cast<int>(shares);
  // The cost is kept without the fee; Sell adds it when it works out the profit.
  stock->m_dCost += P * static_cast<double>(shares);
  if (newPosition) m_mapHold.SetAt(HoldKey(code), "H");
}

// Sells the whole position at the bar's close. Without a usable date or price, a result or shares
// it returns and changes nothing.
void CExchCalcMain::Sell(const CodeInfo* code, const TCaclTemp& t, int bar, int reason) {
  const StockDay& day = DaysOf(t)[bar];
  if (day.m_lDate == 0 || !InDateRange(day.m_lDate)) return;
  if (!FindResult(-1)) return;
  TDealFlowStock* stock = GetFlowFormCode(code);
  if (!stock || stock->m_nShares <= 0) return;
  const double C = static_cast<double>(day.m_lClosePrice) / m_lPriceUnit;
  if (C <= 0.0001) return;
  const double V = stock->m_nShares * C;
  // The open position's buys: those after the stock's last sale.
  long long daysSum = 0;
  int buys = 0;
  for (auto it = stock->m_ayDeals.rbegin(); it != stock->m_ayDeals.rend() && it->m_nType == kBuy; ++it) {
    daysSum += it->m_nDays;
    ++buys;
  }
  TDealFlowItem deal;
  deal.m_nType = static_cast<short>(reason);
  deal.m_nDate = day.m_lDate;
  deal.m_dPrice = C;
  deal.m_nShares = stock->m_nShares;
  // The fee is taken on both sides: with a cost of 10000, a value of 11000 and a rate of 0.001,
  // the profit is 10989 - 10010 = 979. m_dCost may be cleared only after this.
  deal.m_dProfit = V * (1 - EXCH_POUNDAGE) - (1 + EXCH_POUNDAGE) * stock->m_dCost;
  // The average days over the position's buys, rounded down: 10 and 5 give 7.
  deal.m_nDays = buys > 0 ? static_cast<int>(daysSum / buys) : 1;
  stock->AddDeal(deal);
  TDealFlowStock::m_lLastBuy = static_cast<long>(stock->m_ayDeals.size());
  stock->m_nShares = 0;
  ChangeMoney(V, 0, code);
  stock->m_dCost = 0;
  m_mapHold.RemoveKey(HoldKey(code));
}

// A buy (kind 1) pays the fee on top and a sale gets its amount less the fee: at a rate of 0.001,
// 10000 becomes -10010 or +9990. The stock's own money follows in both modes, the pot only when it
// is shared.
void CExchCalcMain::ChangeMoney(double amount, int kind, const CodeInfo* code) {
  const double change = kind == 1 ? -amount * (1 + EXCH_POUNDAGE) : amount * (1 - EXCH_POUNDAGE);
  if (!m_setting.m_model.m_bSingle) TDealFlowStock::s_dLastMonery += change;
  if (TDealFlowStock* stock = FindFlow(code)) stock->m_dMoney += change;
}

// Holds back the fee so that a buy can pay it: at a rate of 0.001, 100000 leaves 99900, which
// costs 99999.9 with the fee. A null code means the last flow record, and with a shared pot the
// code plays no part.
double CExchCalcMain::GetUsableMoney(const CodeInfo* code) {
  if (!m_setting.m_model.m_bSingle) return (1 - EXCH_POUNDAGE) * TDealFlowStock::s_dLastMonery;
  TDealFlowStock* stock = FindFlow(code);
  return stock ? (1 - EXCH_POUNDAGE) * stock->m_dMoney : 0;
}

// Walks back from the newest deal to the last sale, so only the open position's buys are touched.
// The extremes are those of a single buy: 1000 shares bought at 10 with a high of 10.5 give 500.
void CExchCalcMain::UpdateFloatProfit(TDealFlowStock* stock, const StockDay& bar) {
  if (!stock) return;
  for (auto it = stock->m_ayDeals.rbegin(); it != stock->m_ayDeals.rend() && it->m_nType == kBuy; ++it) {
    ++it->m_nDays;
    stock->m_dMaxFloatProfit =
        std::max(stock->m_dMaxFloatProfit, it->m_nShares * (bar.m_lMaxPrice / static_cast<double>(m_lPriceUnit) - it->m_dPrice));
    stock->m_dMaxFloatLoss =
        std::min(stock->m_dMaxFloatLoss, it->m_nShares * (bar.m_lMinPrice / static_cast<double>(m_lPriceUnit) - it->m_dPrice));
  }
}

// Counts the signal whether or not it leads to a buy, and looks ahead to later closes for
// statistics only. A signal too near the end for 5, 10 or 20 more bars is left out of that
// counter.
void CExchCalcMain::CountSignal(const CodeInfo* code, const TCaclTemp& t, int bar, int count) {
  TDealFlowStock* stock = GetFlowFormCode(code);
  if (!stock) return;
  const StockDay* days = DaysOf(t);
  ++stock->m_nBuySignals;
  const double c = days[bar].m_lClosePrice;
  int* counters[] = {&stock->m_nSignalUp5, &stock->m_nSignalUp10, &stock->m_nSignalUp20};
  const int ks[] = {5, 10, 20};
  for (int i = 0; i < 3; ++i)
    if (bar + ks[i] < count && c < days[bar + ks[i]].m_lClosePrice) ++*counters[i];
  const int N = static_cast<int>(std::trunc(m_setting.m_sell.m_fPeriod));
  if (N >= 0 && bar + N < count) {
    const double later = days[bar + N].m_lClosePrice;
    if (c < later) {
      ++stock->m_nSignalUpN;
      // With c = 1000 and a later close of 1080 the rise is 8 %, which counts when m_fProfit is
      // below 8. The test of c comes first to avoid dividing by zero.
      if (c > 0 && (later - c) * 100 / c > m_setting.m_sell.m_fProfit) ++stock->m_nSignalRise;
    }
  }
}

// Needs m_lPriceUnit set for this stock. The bar count is stored together with the last price.
void CExchCalcMain::SetStockPrice(const CodeInfo* code, const StockDay& bar, BOOL first, int count) {
  if (!InDateRange(bar.m_lDate)) return;
  TDealFlowStock* stock = GetFlowFormCode(code);
  if (!stock) return;
  const double price = static_cast<double>(bar.m_lClosePrice) / m_lPriceUnit;
  if (first) {
    stock->m_dFirstPrice = price;
  } else {
    stock->m_dLastPrice = price;
    stock->m_nBars = count;
  }
}

TDealFlowStock* CExchCalcMain::FindFlow(const CodeInfo* code) { return FindFlowIn(FindResult(-1), code); }

// Looks up without adding. The index is built when another result is asked for than the last time,
// and the record found last is remembered because a pass asks for one stock many times running.
TDealFlowStock* CExchCalcMain::FindFlowIn(TExchCaclResult* last, const CodeInfo* code) {
  if (!last) return nullptr;
  if (!code) return last->m_flow.GetLastFlow();
  if (m_pIndexed != last) {
    m_flowIndex.clear();
    m_pMemo = nullptr;
    for (size_t i = 0; i < last->m_flow.GetCount(); ++i)
      if (TDealFlowStock* s = last->m_flow.GetAt(i)) m_flowIndex.emplace(FlowKey(*s), s);
    m_pIndexed = last;
  }
  const uint64_t key = FlowKey(*code);
  if (m_pMemo && key == m_memoKey) return m_pMemo;
  auto it = m_flowIndex.find(key);
  if (it == m_flowIndex.end()) return nullptr;
  m_memoKey = key;
  m_pMemo = it->second;
  return m_pMemo;
}

// Finds the stock's record in the current result or adds one, so asking can change the result.
// Gives null without a result or code, or after an exception.
TDealFlowStock* CExchCalcMain::GetFlowFormCode(const CodeInfo* code) {
  try {
    TExchCaclResult* last = FindResult(-1);
    if (!last || !code) return nullptr;
    // Every bar of a pass asks: the found record costs a look-up and nothing more.
    if (TDealFlowStock* s = FindFlowIn(last, code)) return s;
    const CString text = CodeText(code);
    auto known = m_nameByCode.find(FlowKey(*code));
    if (known == m_nameByCode.end()) {
      // The host answers an unknown code with its default stock: only the asked code counts.
      const auto* info = reinterpret_cast<const StockUserInfo*>(SendHost(kRequestStock, reinterpret_cast<LPARAM>(code)));
      CString name = text;
      if (info && info->m_stockCode.GetCode() == text && info->m_stockCode.m_marketType == code->m_marketType) {
        // The 16 bytes of the name may lack an end mark; the 17th byte stays zero and closes the
        // text.
        char buffer[17] = {};
        std::memcpy(buffer, info->m_stockName, 16);
        if (buffer[0]) name = buffer;
      }
      known = m_nameByCode.emplace(FlowKey(*code), name).first;
    }
    const CString& name = known->second;
    auto* s = new TDealFlowStock(text, name, m_setting.m_model.m_dMoney);
    s->m_nMarket = code->m_marketType;
    TDealFlowStock::m_lLastBuy = 0;
    // The index was built for this result by the look-up above, so a new record has to be entered
    // by hand to be found next time.
    m_flowIndex.emplace(FlowKey(*code), s);
    return last->m_flow.Add(s);
  } catch (...) {
    CString text;
    text.Format("CExchCalcMain::GetFlowFormCode other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
    return nullptr;
  }
}

int CExchCalcMain::TotalResult() {
  try {
    TExchCaclResult* last = FindResult(-1);
    if (!last) return 0;
    const BOOL single = m_setting.m_model.m_bSingle != 0;
    // Starts from an empty total, so a second call does not add the stocks twice.
    last->m_result = TCaclResult{};
    for (size_t i = 0; i < last->m_flow.GetCount(); ++i) {
      TDealFlowStock* s = last->m_flow.GetAt(i);
      if (!s) continue;
      last->m_result.Add(s->TotalTo(nullptr, single));
    }
    // 1 is success; 0 covers a missing result, a failed total and an exception, and the passes
    // turn it into an error code.
    return last->m_result.Total(single) ? 1 : 0;
  } catch (...) {
    CString text;
    text.Format(" other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
    return 0;
  }
}
