/*
 * Turns a run's deals into figures and writes them as a coloured text report with a tip for the
 * word under the mouse. ShowResult clears the control, fetches the deals, has ExchFigures total
 * them and passes the figures to WriteSummary or WriteDetails; WriteSettings and WriteBanner fill
 * the control on their own. All text goes through AppendText, which adds at the end, so the order
 * of calls is the order on screen. The figures also read class-wide values, the test dates and
 * m_bLastSell, which must still be those of the run being shown. On mouse moves TipAt finds the
 * word and looks it up in a settings file.
 */
#include "exch/reports/RichEditCtrlResult.h"

#include <KqDataTip.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <WriteReadStandardConfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exch/engine/ExchCalcMain.h"

namespace {

constexpr int kSettingsFolder = 4;

// The format must hold exactly one floating-point conversion; the compiler does not check it
// against the argument here.
CString Fmt(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

// Needs %lld in the format, since a smaller integer is widened to long long by the parameter.
CString FmtInt(const char* format, long long v) {
  CString s;
  s.Format(format, v);
  return s;
}

// Takes dates as yyyymmdd numbers and gives 0 for a start up to 19700101 or a reversed range,
// which ExchFigures reads as an unknown length. From 20240101 to 20241231 gives 365, as the first
// day is not counted.
double DaysBetween(int begin, int end) {
  if (begin <= 19700101 || end < begin) return 0;
  // 20240305 splits into 2024, 3 and 5.
  const CTime from(begin / 10000, begin / 100 % 100, begin % 100, 12, 0, 0);
  const CTime to(end / 10000, end / 100 % 100, end % 100, 12, 0, 0);
  return static_cast<double>((to - from).GetDays());
}

// Bytes from 0x80 up count as part of a word, which keeps GBK text together. The unsigned
// parameter matters: isalnum is undefined for negative values other than EOF.
bool IsWordByte(unsigned char c) { return c >= 0x80 || std::isalnum(c); }

}  // namespace

// Totals the deals of one stock, or of all of them when stock is negative. The loop gathers sums
// and extremes, and the block after it derives rates and averages, each guarded against an empty
// divisor. Money is the configured starting sum.
TExchFigures ExchFigures(const TDealFlow& flow, int stock, BOOL single, double money) {
  TExchFigures f;
  f.m_nBegin = static_cast<int>(TExchBuy::m_lBeginDate);
  f.m_nEnd = static_cast<int>(TExchBuy::m_lEndDate);
  int run = 0;  // + gains, - losses in a row
  double periods = 0, winPeriods = 0, lossPeriods = 0, shares = 0, buyAmount = 0, hold = 0;
  int buys = 0, holdStocks = 0;
  double signals = 0, rise = 0, up5 = 0, up10 = 0, up20 = 0, upN = 0;
  for (size_t i = 0; i < flow.GetCount(); ++i) {
    if (stock >= 0 && static_cast<size_t>(stock) != i) continue;
    const TDealFlowStock* s = flow.GetAt(i);
    if (!s) continue;
    ++f.m_nStocks;
    // Set for a single stock only; StockText prints a count instead when it is empty.
    if (stock >= 0) f.m_strStock = s->m_strCode;
    f.m_nPeriods = std::max(f.m_nPeriods, s->m_nBars);
    f.m_dFloatGain = std::max(f.m_dFloatGain, s->m_dMaxFloatProfit);
    f.m_dFloatLoss = std::min(f.m_dFloatLoss, s->m_dMaxFloatLoss);
    // A stock without a first price cannot give a holding return, so it is left out of both the
    // sum and the count of the average.
    if (s->m_dFirstPrice > 0) {
      hold += (s->m_dLastPrice - s->m_dFirstPrice) / s->m_dFirstPrice * 100;
      ++holdStocks;
    }
    signals += s->m_nBuySignals;
    rise += s->m_nSignalRise;
    up5 += s->m_nSignalUp5;
    up10 += s->m_nSignalUp10;
    up20 += s->m_nSignalUp20;
    upN += s->m_nSignalUpN;
    // The money put into the position now open, summed over its buys and set back to 0 by a
    // closing. Buys of 1000 and 500 before a sale give 1500, and m_dBase keeps the largest such
    // sum of any one stock.
    double cost = 0;
    for (const TDealFlowItem& d : s->m_ayDeals) {
      const double amount = d.m_dPrice * d.m_nShares;
      // Added before the deals are told apart, so the turnover, and the fees worked out from it,
      // cover buys and closings alike.
      f.m_dTraded += amount;
      // Type 100 is a buy; every other type is treated as a closing.
      if (d.m_nType == 100) {
        cost += amount;
        buyAmount += amount;
        ++buys;
        f.m_dBase = std::max(f.m_dBase, cost);
        continue;
      }
      cost = 0;
      // With m_bLastSell off, a closing of type 8 counts neither as a trade nor towards the
      // profit. It still ends the position, as the cost was reset just above.
      if (d.m_nType == 8 && !TDealFlowStock::m_bLastSell) continue;
      ++f.m_nTrades;
      f.m_dNetProfit += d.m_dProfit;
      periods += d.m_nDays;
      shares += d.m_nShares;
      f.m_dMaxShares = std::max(f.m_dMaxShares, static_cast<double>(d.m_nShares));
      // A trade with a profit of exactly 0 falls into the losses.
      if (d.m_dProfit > 0) {
        ++f.m_nWins;
        f.m_dGain += d.m_dProfit;
        winPeriods += d.m_nDays;
        f.m_dMaxGain = std::max(f.m_dMaxGain, d.m_dProfit);
        // The sign tells the kind of streak: gain, gain, loss takes run through 1, 2 and -1,
        // leaving a longest gain run of 2 and a loss run of 1.
        run = run > 0 ? run + 1 : 1;
        f.m_nGainRun = std::max(f.m_nGainRun, run);
      } else {
        ++f.m_nLosses;
        f.m_dLoss += d.m_dProfit;
        lossPeriods += d.m_nDays;
        f.m_dMaxLoss = std::min(f.m_dMaxLoss, d.m_dProfit);
        run = run < 0 ? run - 1 : -1;
        f.m_nLossRun = std::max(f.m_nLossRun, -run);
      }
    }
  }
  // In the single model each stock has the full sum to itself, so 3 stocks with 10000 each make
  // 30000; otherwise all share one sum. The next line overrides this when one stock is shown.
  f.m_dInvested = single ? money * std::max(1, f.m_nStocks) : money;
  if (stock >= 0) f.m_dInvested = money;
  f.m_dFees = f.m_dTraded * EXCH_POUNDAGE;
  const double days = DaysBetween(f.m_nBegin, f.m_nEnd);
  // An unknown length counts as one year, which leaves the yearly figures equal to the totals and
  // avoids a division by zero. 73 days give 0.2 years, so a net rate of 4 percent becomes 20 a
  // year.
  const double years = days > 0 ? days / 365 : 1;
  f.m_dWinRate = f.m_nTrades ? 100.0 * f.m_nWins / f.m_nTrades : 0;
  f.m_dTradesPerYear = f.m_nTrades / years;
  f.m_dPeriods = f.m_nTrades ? periods / f.m_nTrades : 0;
  f.m_dWinPeriods = f.m_nWins ? winPeriods / f.m_nWins : 0;
  f.m_dLossPeriods = f.m_nLosses ? lossPeriods / f.m_nLosses : 0;
  f.m_dNetRate = f.m_dInvested > 0 ? f.m_dNetProfit / f.m_dInvested * 100 : 0;
  f.m_dAnnual = f.m_dNetRate / years;
  // The largest sum really tied up, with the fee on it, as against the whole sum made available in
  // m_dInvested.
  const double effective = f.m_dBase * (1 + EXCH_POUNDAGE);
  f.m_dAnnualEffective = effective > 0 ? f.m_dNetProfit / effective * 100 / years : 0;
  f.m_dHold = holdStocks ? hold / holdStocks : 0;
  f.m_dHoldAnnual = f.m_dHold / years;
  // The average size of one buy as a percentage of the invested sum: buys of 2000 and 4000 with
  // 10000 invested give 30.
  f.m_dAvgPosition = f.m_dInvested > 0 && buys ? buyAmount / buys / f.m_dInvested * 100 : 0;
  f.m_dMaxPosition = f.m_dInvested > 0 ? f.m_dBase / f.m_dInvested * 100 : 0;
  f.m_dAvgShares = f.m_nTrades ? shares / f.m_nTrades : 0;
  f.m_dSignals = signals;
  // The signal rates are percentages of all buy signals, whether or not a deal came from them, so
  // they can differ from the win rate.
  f.m_dSuccess = signals > 0 ? rise / signals * 100 : 0;
  f.m_dUp5 = signals > 0 ? up5 / signals * 100 : 0;
  f.m_dUp10 = signals > 0 ? up10 / signals * 100 : 0;
  f.m_dUp20 = signals > 0 ? up20 / signals * 100 : 0;
  f.m_dUpN = signals > 0 ? upN / signals * 100 : 0;
  return f;
}

// Returns the word at a byte offset in a line: what lies to the left of it joined to what follows
// on the right. Offset 0 in "  胜率:" skips the two spaces and gives 胜率. The result is empty when no
// word touches the place.
CString ExchTipWord(const CString& line, int pos) {
  const int n = line.GetLength();
  // Keeps the scans inside the line for any offset, even a negative one or one past the end.
  pos = std::clamp(pos, 0, n);
  const auto* p = reinterpret_cast<const unsigned char*>(line.GetString());
  // The settings report's labels end in a full-width colon, which ends a word as ':' does.
  auto fullColon = [&](int at) { return at >= 0 && at + 1 < n && p[at] == 0xA3 && p[at + 1] == 0xBA; };
  // Looks at the two bytes just before the start for the full-width colon, whose bytes would
  // otherwise pass as part of a word.
  int start = pos;
  while (start > 0 && IsWordByte(p[start - 1]) && !fullColon(start - 2)) --start;
  int right = pos;
  while (right < n && p[right] == ' ') ++right;
  // A slash carries the word on to the right, so from its beginning the label 交易费/利润: is returned
  // whole, without the colon.
  int end = right;
  while (end < n && (IsWordByte(p[end]) || p[end] == '/') && !fullColon(end)) ++end;
  return line.Mid(start, pos - start) + line.Mid(right, end - right);
}

// ---- the control ----------------------------------------------------------------------------

BOOL CRichEditCtrlEx::Create(CWnd* parent, UINT id) {
  // Created with an empty rectangle, so nothing is visible until the owner gives it a size.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_READONLY | ES_MULTILINE;
  if (!CRichEditCtrl::Create(style, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  // A stock font belongs to the system and must not be deleted, so nothing is kept for it here.
  SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  return TRUE;
}

// Puts an empty selection at the end and sets its colour, which the inserted text then takes on;
// text already written keeps its own.
void CRichEditCtrlEx::AppendText(const char* text, COLORREF colour) {
  const long end = GetTextLength();
  SetSel(end, end);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR;
  // With CFM_COLOR in the mask, a cleared effects field also switches the automatic colour off,
  // which would otherwise win over crTextColor.
  cf.dwEffects = 0;
  cf.crTextColor = colour;
  SetSelectionCharFormat(cf);
  ReplaceSel(text);
}

void CRichEditCtrlEx::AppendLine(const char* text, COLORREF colour) { AppendText(CString(text) + "\r\n", colour); }
void CRichEditCtrlEx::AppendTab() { AppendText("\t", kExchWhite); }
void CRichEditCtrlEx::AppendNewLine() { AppendText("\r\n", kExchWhite); }

// Selects everything and replaces it with nothing. Read-only is lifted for the replacement and
// restored at once, so the user cannot edit the report.
void CRichEditCtrlEx::Clear() {
  SetReadOnly(FALSE);
  SetSel(0, -1);
  ReplaceSel("");
  SetReadOnly(TRUE);
}

BEGIN_MESSAGE_MAP(CRichEditCtrlResult, CRichEditCtrlEx)
  ON_WM_CREATE()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CRichEditCtrlResult::~CRichEditCtrlResult() {
  // The tip is owned by the control and stays null until EnableTip; its window has to go before
  // the object behind it.
  if (m_pTip && m_pTip->GetSafeHwnd()) m_pTip->DestroyWindow();
  delete m_pTip;
}

int CRichEditCtrlResult::OnCreate(LPCREATESTRUCT create) {
  if (CRichEditCtrlEx::OnCreate(create) == -1) return -1;
  // The AND operation keeps the option bits set in the mask, so bit 0x80 is switched off and the
  // others stay as they were.
  SetOptions(ECOOP_AND, ~static_cast<DWORD>(0x80));
  return 0;
}

// Label right-aligned and value left-aligned, 18 bytes each, so that pairs line up in columns. A
// GBK character takes two bytes: 胜率: is 5 bytes and gets 13 spaces. Longer text is not cut and
// pushes the rest of the line along.
void CRichEditCtrlResult::WritePair(const char* label, const char* value, BOOL lineBreak) {
  CString l, v;
  l.Format("%18s", label);
  v.Format("%-18s", value);
  AppendText(l, kExchBlack);
  AppendText(v, kExchBlue);
  if (lineBreak) AppendNewLine();
}

void CRichEditCtrlResult::WriteTwoPairs(const char* label1, const char* value1, const char* label2, const char* value2,
                                        BOOL lineBreak) {
  WritePair(label1, value1, FALSE);
  AppendText("    ", kExchWhite);
  WritePair(label2, value2, lineBreak);
}

// Describes the buy rule in words. The formula's own condition is tested first, since the line
// names and values mean nothing for it; the remaining kinds put the indicator line and its
// operands together. A null engine gives an empty text.
CString CRichEditCtrlResult::BuyConditionText(const CExchCalcMain* engine) {
  if (!engine) return CString();
  const TExchSetting& s = engine->Setting();
  CString text = s.GetExpTypeName() + "-" + (s.m_pExp ? s.m_pExp->GetName() : CString()) + s.GetParamStr();
  const TExchBuy& b = s.m_buy;
  // The ranking sets kind 9 for its runs, so they come out here.
  if (b.m_cCompare >= 8 && b.m_cCompare <= 10) return "公式中定义的买入条件";
  if (s.m_pExp && s.m_pExp->GetExpressType() == 4) return text + " 公式定义的买入条件";
  text += "指标线:" + b.m_strLine;
  switch (b.m_cCompare) {
    case 0: text += "大于" + b.m_strValue1; break;
    case 1: text += "小于" + b.m_strValue1; break;
    case 2: text += "等于" + b.m_strValue1; break;
    case 3: text += "介于"; break;
    case 4: text += "上穿" + b.m_strValue1; break;
    case 5: text += "下破" + b.m_strValue1; break;
    case 6: text += "维持" + b.m_strValue1 + "周期后上穿" + b.m_strValue2; break;
    case 7: text += "保持" + b.m_strValue1 + "周期后下破" + b.m_strValue2; break;
  }
  return text;
}

CString CRichEditCtrlResult::SellConditionText(const CExchCalcMain* engine) {
  const CExpression* exp = engine ? engine->Setting().m_pExp : nullptr;
  // An expression of type 4 is taken to carry its own sell rule; any other, or none at all, is
  // reported as having no sell condition.
  return exp && exp->GetExpressType() == 4 ? "公式中定义的卖出条件" : "无卖出条件";
}

// Adds one text for each rule switched on, in a fixed order. The list is emptied before the engine
// is tested, so a null engine leaves no old entries behind.
void CRichEditCtrlResult::CloseConditionList(const CExchCalcMain* engine, CStringArray& out) {
  out.RemoveAll();
  if (!engine) return;
  const TExchSell& s = engine->Setting().m_sell;
  CString t;
  if (s.m_bPeriod) out.Add(Fmt("买入%.f周期平仓", s.m_fPeriod));
  // The doubled percent sign prints one: a value of 15 gives 利润达到15%止赢.
  if (s.m_bProfit) out.Add(Fmt("利润达到%.f%%止赢", s.m_fProfit));
  if (s.m_bLoss) out.Add(Fmt("亏损达到%.f%%止损", s.m_fLoss));
  if (s.m_bDrawdown) {
    t.Format("%d周期内回落亏损达到%d%%平仓", s.m_nDrawdownDays, s.m_nDrawdownPercent);
    out.Add(t);
  }
  if (s.m_bSideways) {
    t.Format("%d周期内横盘，振幅低于%d%%平仓", s.m_nSidewaysDays, s.m_nSidewaysPercent);
    out.Add(t);
  }
}

// Replaces whatever the control shows, as WriteSettings and ShowResult do, whereas WriteSummary
// and WriteDetails just append.
int CRichEditCtrlResult::WriteBanner() {
  Clear();
  AppendLine("------------------Velora友情提示----------------------", kExchBlue);
  AppendTab();
  AppendLine("本测试结果仅供参考，风险自担！", kExchRed);
  return 1;
}

// Writes the set-up of a test before its results: formula, dates, stocks, money, then the buy,
// sell and closing rules. The market model and optimisation parts appear only when they apply.
// Returns -1 for a null engine, leaving the control untouched, and 1 otherwise.
int CRichEditCtrlResult::WriteSettings(CExchCalcMain* engine, const TExchOptimize* optimize) {
  if (!engine) return -1;
  Clear();
  const TExchSetting& s = engine->Setting();
  AppendLine("                           系统测试设定", kExchBlack);
  CString params;
  engine->GetResultParamStr(params, TRUE, -1);
  AppendText("测试方法：", kExchBlack);
  AppendLine(s.GetExpTypeName() + "-" + (s.m_pExp ? s.m_pExp->GetName() : CString()) + params, kExchBlue);
  CString t;
  t.Format("%d-%d\t\t", static_cast<int>(TExchBuy::m_lBeginDate), static_cast<int>(TExchBuy::m_lEndDate));
  AppendText("测试时间：", kExchBlack);
  // A set flag means that forced closings are not counted, in line with ExchFigures skipping them.
  AppendLine(t + (s.m_buy.m_bForceClose ? "不计强制平仓" : "计强制平仓"), kExchBlue);
  AppendText("测试周期：", kExchBlack);
  AppendLine(GetPeriodStr(s.m_nPeriod), kExchBlue);
  AppendText("测试股票：", kExchBlack);
  const auto& stocks = s.m_model.m_ayStocks;
  if (stocks.GetSize() == 1 && stocks[0]) {
    char name[17] = {};
    // Copies at most the 16 bytes of the name field into 17 zeroed ones, so the text is terminated
    // even when the field is full.
    std::memcpy(name, stocks[0]->m_stockName, 16);
    AppendText(CString(name) + "\t\t", kExchBlue);
  } else {
    t.Format("共%d支\t\t", static_cast<int>(stocks.GetSize()));
    AppendText(t, kExchBlue);
  }
  AppendText("初始投入：", kExchBlack);
  AppendLine(Fmt("%.2f元", s.m_model.m_dMoney), kExchBlue);
  AppendText("买入条件：", kExchBlack);
  AppendLine(BuyConditionText(engine), kExchBlue);
  AppendTab();
  AppendText("  当条件满足时：", kExchBlack);
  CString money = "在本周期按照收盘价";
  // The same number m_fSizing is read as a percentage, a sum of money or a count of shares,
  // depending on the mode; any other mode spends all the money.
  switch (s.m_buy.m_nSizing) {
    case 1: money += Fmt("使用%.f%%资金买入", s.m_buy.m_fSizing); break;
    case 2: money += Fmt("投入%.2f元购买", s.m_buy.m_fSizing); break;
    case 3: money += Fmt("买入%.f股", s.m_buy.m_fSizing); break;
    default: money += "使用全部资金买入"; break;
  }
  AppendLine(money, kExchBlue);
  AppendTab();
  AppendText("出现连续信号时：", kExchBlack);
  CString add;
  switch (s.m_buy.m_nAdd) {
    case 0: add = "不再买入"; break;
    case 1: add = "与上一信号等同买入"; break;
    case 2: add = Fmt("较前一信号减少%.2f%%买入", s.m_buy.m_fAdd); break;
    case 3: add = Fmt("较前一信号增加%.2f%%买入", s.m_buy.m_fAdd); break;
  }
  // The gap between signals has a meaning only when repeated signals buy at all.
  if (s.m_buy.m_nAdd != 0 && s.m_buy.m_bIgnore) add += "," + FmtInt("忽略%lld周期内的连续信号", s.m_buy.m_nIgnore);
  AppendLine(add, kExchBlue);
  AppendText("卖出条件：", kExchBlack);
  AppendLine(SellConditionText(engine), kExchBlue);
  AppendLine("平仓条件：(按照收盘价平仓)", kExchBlack);
  CStringArray closes;
  CloseConditionList(engine, closes);
  // Two rules to a line: three of them give a full line and one whose right half is empty.
  for (INT_PTR i = 0; i < closes.GetSize(); i += 2) {
    AppendTab();
    t.Format("%-30s%-s", closes[i].GetString(), i + 1 < closes.GetSize() ? closes[i + 1].GetString() : "");
    AppendLine(t, kExchBlue);
  }
  if (!s.m_model.m_bSingle) {
    AppendNewLine();
    AppendLine("采用全市场模型测试", kExchRed);
    AppendTab();
    AppendText("最大持有股票数：", kExchBlack);
    AppendLine(FmtInt("%lld支", s.m_model.m_nMaxHold), kExchBlue);
    AppendTab();
    AppendText("最大单次买入股票数：", kExchBlack);
    AppendLine(s.m_model.m_bBuyAll ? CString("全部买入") : FmtInt("%lld支", s.m_model.m_nMaxBuy), kExchBlue);
  }
  // A set passed in by the caller takes precedence over the engine's saved one, so choices not yet
  // stored can be shown.
  const TExchOptimize& o = optimize ? *optimize : s.m_optimize;
  if (o.IsValid()) {
    AppendNewLine();
    AppendText("系统将对以下参数进行优化:( 优化次数", kExchRed);
    AppendText(FmtInt("%lld", o.GetCaclUionCount()), kExchBlue);
    AppendLine(")", kExchRed);
    for (const TExchOptimizeItem& it : o.m_ayItems) {
      // Parameters not marked valid are left out of the list.
      if (!it.m_bValid) continue;
      AppendTab();
      t.Format(" %s：范围( %.2f--%.2f )，步长：%.2f", it.m_strName.GetString(), it.m_dMin, it.m_dMax, it.m_dStep);
      AppendLine(t, kExchBlue);
    }
  }
  return 1;
}

namespace {
// The code is filled in only when ExchFigures was asked for one stock; otherwise the number of
// stocks is shown.
CString StockText(const TExchFigures& f) {
  return f.m_strStock.IsEmpty() ? FmtInt("共%lld支", f.m_nStocks) : f.m_strStock;
}
}  // namespace

// Appends the short form of the figures without clearing the control. The engine is merely checked
// for null: the numbers come from the figures and the class-wide dates.
int CRichEditCtrlResult::WriteSummary(const TExchFigures* figures, const CExchCalcMain* engine) {
  if (!figures || !engine) return -1;
  const TExchFigures& f = *figures;
  AppendLine("------------------------------系统测试摘要-----------------------------------", kExchRed);
  WritePair("测试股票:", StockText(f), TRUE);
  WriteTwoPairs("年回报率:", Fmt("%.2f%%", f.m_dAnnual), "年均交易次数:", Fmt("%.2f次", f.m_dTradesPerYear), TRUE);
  WriteTwoPairs("胜率:", Fmt("%.2f%%", f.m_dWinRate), "成功率:", Fmt("%.2f%%", f.m_dSuccess), TRUE);
  // The difference of the calendar years, not the elapsed time: 20230601 to 20241231 gives 1.
  // Within one year it is 0, and the division below uses 1 instead.
  const int years = static_cast<int>(TExchBuy::m_lEndDate / 10000 - TExchBuy::m_lBeginDate / 10000);
  WriteTwoPairs("平均利润:", Fmt("%.2f元", f.m_dNetProfit / (f.m_nTrades ? f.m_nTrades : 1)), "年均信号数量:",
                Fmt("%.2f次", f.m_dSignals / (years ? years : 1)), TRUE);
  WriteTwoPairs("最大单次盈利:", Fmt("%.2f元", f.m_dMaxGain), "最大单次亏损:", Fmt("%.2f元", f.m_dMaxLoss), TRUE);
  WriteTwoPairs("交易次数:", FmtInt("%lld次", f.m_nTrades), "盈利交易次数:", FmtInt("%lld次", f.m_nWins), FALSE);
  AppendLine(Fmt("  (占%.2f%%)", f.m_nWins * 100.0 / (f.m_nTrades ? f.m_nTrades : 1)), kExchRed);
  return 1;
}

// Appends the full report. Ratios not yet worked out by ExchFigures are formed here from its sums,
// with the helper one() guarding the divisors.
int CRichEditCtrlResult::WriteDetails(const TExchFigures* figures, const CExchCalcMain* engine) {
  if (!figures || !engine) return -1;
  const TExchFigures& f = *figures;
  // Replaces a zero divisor by 1, so with no trades the averages print as 0 rather than as
  // infinity or not a number.
  auto one = [](double v) { return v != 0 ? v : 1; };
  AppendLine("------------------------------系统测试详细结果-----------------------------------", kExchRed);
  WritePair("测试股票:", StockText(f), TRUE);
  WriteTwoPairs("净利润:", Fmt("%.2f元", f.m_dNetProfit), "净利润率:", Fmt("%.2f%%", f.m_dNetRate), TRUE);
  WriteTwoPairs("总盈利:", Fmt("%.2f元", f.m_dGain), "总亏损:", Fmt("%.2f元", f.m_dLoss), TRUE);
  AppendNewLine();
  WriteTwoPairs("交易次数:", FmtInt("%lld次", f.m_nTrades), "胜率:", Fmt("%.2f%%", f.m_dWinRate), TRUE);
  CString wl;
  wl.Format("%d/%d", f.m_nWins, f.m_nLosses);
  WriteTwoPairs("年均交易次数:", Fmt("%.2f次", f.m_dTradesPerYear), "盈利/亏损交易次数:", wl, TRUE);
  AppendNewLine();
  WriteTwoPairs("最大单次盈利:", Fmt("%.2f元", f.m_dMaxGain), "最大单次亏损:", Fmt("%.2f元", f.m_dMaxLoss), TRUE);
  const double avgGain = f.m_dGain / one(f.m_nWins), avgLoss = f.m_dLoss / one(f.m_nLosses);
  WriteTwoPairs("平均盈利:", Fmt("%.2f元", avgGain), "平均亏损:", Fmt("%.2f元", avgLoss), TRUE);
  WriteTwoPairs("平均利润:", Fmt("%.2f元", f.m_dNetProfit / one(f.m_nTrades)), "平均盈利/平均亏损:",
                Fmt("%.2f", avgGain / one(avgLoss)), TRUE);
  AppendNewLine();
  WriteTwoPairs("最大连续盈利次数:", FmtInt("%lld次", f.m_nGainRun), "最大连续亏损次数:", FmtInt("%lld次", f.m_nLossRun),
                TRUE);
  WritePair("交易平均周期数:", Fmt("%.2f", f.m_dPeriods), TRUE);
  WriteTwoPairs("盈利交易平均周期:", Fmt("%.2f", f.m_dWinPeriods), "亏损交易平均周期:", Fmt("%.2f", f.m_dLossPeriods),
                TRUE);
  // The loss may be stored with either sign.
  const double factor = f.m_dLoss > 0 ? (f.m_dGain - f.m_dLoss) / one(f.m_dGain + f.m_dLoss)
                                      : (f.m_dGain + f.m_dLoss) / one(f.m_dGain - f.m_dLoss);
  // Net result over the sum of gains and losses, from -1 to 1: a gain of 300 and a loss of -100
  // give 200 / 400 = 0.50. Without losses it is 1, and without trades 0.
  WritePair("盈利系数:", Fmt("%.2f", factor), TRUE);
  AppendNewLine();
  WriteTwoPairs("最大浮动盈利:", Fmt("%.2f元", f.m_dFloatGain), "最大浮动亏损:", Fmt("%.2f元", f.m_dFloatLoss), TRUE);
  // The floating loss is kept as a negative number, so subtracting it adds its size: 500 and -200
  // give 700.
  WritePair("最大浮动盈亏差:", Fmt("%.2f", f.m_dFloatGain - f.m_dFloatLoss), TRUE);
  AppendNewLine();
  // The same sum with the fee that ExchFigures divides by for the yearly effective return, so the
  // two must change together.
  WriteTwoPairs("总投入:", Fmt("%.2f元", f.m_dInvested), "有效投入:", Fmt("%.2f元", f.m_dBase * (1 + EXCH_POUNDAGE)),
                TRUE);
  WriteTwoPairs("年回报率:", Fmt("%.2f%%", f.m_dAnnual), "年有效回报率:", Fmt("%.2f%%", f.m_dAnnualEffective), TRUE);
  WriteTwoPairs("简单买入持有回报:", Fmt("%.2f%%", f.m_dHold), "买入持有年回报率:", Fmt("%.2f%%", f.m_dHoldAnnual), TRUE);
  AppendNewLine();
  WriteTwoPairs("总交易额:", Fmt("%.2f元", f.m_dTraded), "交易费:", Fmt("%.2f元", f.m_dFees), TRUE);
  WritePair("交易费/利润:", Fmt("%.2f", f.m_dFees / one(f.m_dNetProfit)), TRUE);
  AppendNewLine();
  CString dates;
  dates.Format("%d-%d", f.m_nBegin, f.m_nEnd);
  WriteTwoPairs("测试时间:", dates, "测试周期数:", FmtInt("%lld", f.m_nPeriods), TRUE);
  WriteTwoPairs("平均仓位:", Fmt("%.2f%%", f.m_dAvgPosition), "最大仓位:", Fmt("%.2f%%", f.m_dMaxPosition), TRUE);
  WriteTwoPairs("平均持仓量:", Fmt("%.2f股", f.m_dAvgShares), "最大持仓量:", Fmt("%.2f股", f.m_dMaxShares), TRUE);
  AppendNewLine();
  AppendLine("------------------------------买入信号统计-----------------------------------", kExchRed);
  AppendLine("(统计所有买入信号点情况，不考虑交易测试中资金及策略造成的信号删除问题)", kExchBlack);
  WritePair("成功率:", Fmt("%.2f%%", f.m_dSuccess), TRUE);
  // Counts 250 periods as a year, so 500 periods make 2. With no periods the signals are divided
  // by 1.
  const double perYear = f.m_nPeriods / 250.0;
  WriteTwoPairs("信号数量:", Fmt("%.0f", f.m_dSignals), "年均信号数量:",
                Fmt("%.2f次/年", f.m_dSignals / (std::fabs(perYear) < 0.001 ? 1 : perYear)), TRUE);
  WriteTwoPairs("五日获利概率:", Fmt("%.2f%%", f.m_dUp5), "十日获利概率:", Fmt("%.2f%%", f.m_dUp10), TRUE);
  WriteTwoPairs("二十日获利概率:", Fmt("%.2f%%", f.m_dUp20), "目标周期获利概率:", Fmt("%.2f%%", f.m_dUpN), TRUE);
  return 1;
}

// Shows one stock's result or, for an index outside the list, that of all stocks. The control is
// cleared before the deals are looked up, so a missing result leaves it empty and returns -1.
int CRichEditCtrlResult::ShowResult(CExchCalcMain* engine, int index, int id, BOOL summary) {
  if (!engine) return -1;
  Clear();
  TDealFlow* flow = engine->GetDealFlow(id);
  if (!flow) return -1;
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // number.
  const int stock = index >= 0 && static_cast<size_t>(index) < flow->GetCount() ? index : -1;
  const TExchFigures f = ExchFigures(*flow, stock, engine->Setting().m_model.m_bSingle, engine->Setting().m_model.m_dMoney);
  return summary ? WriteSummary(&f, engine) : WriteDetails(&f, engine);
}

// Further calls do nothing, so one tip exists per control. The delay is set on the class, not on
// this tip.
void CRichEditCtrlResult::EnableTip() {
  if (m_pTip) return;
  m_pTip = new CKqDataTip;
  m_pTip->Create(this, 0);
  CKqDataTip::SetDelay(50);
}

// Goes from the mouse position to a character, its line, the byte offset within that line and the
// word there, and returns the text stored under that word. The word itself is handed back too when
// asked for, even if it is empty.
CString CRichEditCtrlResult::TipAt(CPoint point, CString* word) {
  const int at = CharFromPos(point);
  if (at < 0) return CString();
  const int line = static_cast<int>(LineFromChar(at));
  const int first = LineIndex(line);
  char buffer[1025] = {};
  const int n = GetLine(line, buffer, 1024);
  // The copied text need not be terminated, so its length is passed on, held between 0 and the
  // buffer's 1024 bytes.
  CString text(buffer, std::max(0, std::min(n, 1024)));
  text.TrimRight("\r\n");
  // The control counts characters, the line's text is GBK bytes.
  int bytes = 0;
  // Steps over one character per turn, two bytes for a GBK pair and one otherwise: character 2 of
  // 胜率: is byte 4. The length tests stop it at the end of the line, even after a lone lead byte.
  for (int c = 0; c < at - first && bytes < text.GetLength(); ++c)
    bytes += static_cast<unsigned char>(text[bytes]) >= 0x81 && bytes + 1 < text.GetLength() ? 2 : 1;
  const CString w = ExchTipWord(text, bytes);
  if (word) *word = w;
  if (w.IsEmpty()) return CString();
  CString tip;
  CWriteReadStandardConfig::ReadConfigString("设置", w, tip, CKqFilePath::GetPath(kSettingsFolder) + "EXCHTIP.INI");
  return tip;
}

void CRichEditCtrlResult::OnMouseMove(UINT flags, CPoint point) {
  // No lookup is made while a mouse button, Shift or Ctrl is held, as during a text selection.
  if (m_pTip && !(flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL))) {
    CString word;
    const CString tip = TipAt(point, &word);
    if (!tip.IsEmpty()) {
      CPoint screen = point;
      // The tip is placed in screen coordinates, while the mouse position is relative to the
      // control. A copy is converted, as the base handler below still needs the original point.
      ClientToScreen(&screen);
      m_pTip->Set(screen, word, tip, 30, 5, nullptr, 0);
    }
  }
  // Called in every case, with or without a tip, so that the control's own mouse handling goes on
  // working.
  CRichEditCtrlEx::OnMouseMove(flags, point);
}
