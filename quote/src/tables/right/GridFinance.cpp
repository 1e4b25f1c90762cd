// The finance summary table beside a chart: its two requests, the limit and summary answers,
// the pushes that move the summary, and the texts of its 18 rows.
#include "tables/right/GridFinance.h"

#include <algorithm>
#include <cstring>

#include "FinanceData.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "net/CommDispatch.h"
#include "pages/right/DefRightBase.h"
#include "tables/quote/QuoteRecordWalk.h"

// Shows a stock's summary as label and value rows, fed by two answers and by quote pushes. The
// free functions decode packets and make the row texts without touching the window; the class does
// the asking, routing and writing. The limit answer fills rows 0 and 1. The summary answer is kept
// in m_pFinanceRecord, pushes change that same record, and WriteSummaryRows turns it into rows 2
// to 17 together with the held finance data.
IMPLEMENT_DYNAMIC(CGridFinance, CGridRightBase)

namespace {

constexpr uint16_t kAskLimits = 0x0207;
constexpr uint16_t kAskSummary = 0x0606;
constexpr uint16_t kPushQuotes = 0x0A01;
constexpr WORD kLabelColumn = 11080;
constexpr WORD kValueColumn = 11081;
constexpr int kCellOptions = 0x15;  // columns by id, repainted, measured
constexpr unsigned kEarningsField = 11195;  // 每股收益(元)

// Copies the bytes out because packet fields need not be aligned. It checks no bounds, so callers
// test the packet's length first.
template <class T>
T ReadAt(const void* p, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const char*>(p) + offset, sizeof v);
  return v;
}

// LongToString's text; the unchanged marker dropped where a row shows no rise or fall.
CString Number(double value, double reference, double divisor, short decimals, bool plain, short flags = 0) {
  char out[CPublicData::kLongToStringMax];
  LongToString(value, reference, divisor, decimals, out, flags);
  CString text(out);
  // Only a blank directly before a digit is removed, so " 12.50" becomes "12.50" while any other
  // leading mark stays.
  if (plain && text.GetLength() > 1 && text[0] == ' ' && text[1] >= '0' && text[1] <= '9') text.Delete(0);
  return text;
}

// Unlike Number with its plain flag set, this keeps the leading marker, so the text still tells
// how the value stands to the reference.
CString Price(int value, int reference, long unit, int decimals) {
  char out[CPublicData::kLongToStringMax];
  LongToString(value, reference, (int)unit, (short)decimals, out);
  return CString(out);
}

}  // namespace

namespace kr::quote::right {

const char* FinanceRowLabel(int nRow) {
  static const char* const kLabels[kFinanceRows] = {
      "涨停价",   "跌停价",   "市盈率",   "换手率",   "流通盘",   "总金额",     "成交笔数",   "每笔均量", "每笔均额",
      "分钟均量", "分钟均额", "10天均值", "20天均值", "50天均值", "一个月最高", "一个月最低", "一年最高", "一年最低"};
  // The label's position is the row number used throughout: OnLimitAnswer writes 0 and 1, and
  // SummaryRowText switches on the rest. Moving a label means changing those too. A row outside
  // the table gives an empty text.
  return nRow >= 0 && nRow < kFinanceRows ? kLabels[nRow] : "";
}

bool ReadLimitAnswer(const void* pData, size_t nReceived, float* pUp, float* pDown) {
  // The second float ends at byte 36, hence the minimum. Either output may be null, and a short
  // packet changes neither.
  if (!pData || nReceived < 36) return false;
  if (pUp) *pUp = ReadAt<float>(pData, 28);
  if (pDown) *pDown = ReadAt<float>(pData, 32);
  return true;
}

bool ReadSummaryAnswer(const void* pData, size_t nReceived, FinanceSummaryRecord* pOut) {
  if (!pData || !pOut || nReceived < sizeof(FinanceSummaryRecord)) return false;
  // The record is copied from the packet's first byte, so its layout includes the packet head.
  std::memcpy(pOut, pData, sizeof *pOut);
  return true;
}

bool FindPushRecord(const void* pPacket, size_t nReceived, const void* pCode, FinancePush* pOut) {
  // Records begin at byte 20, and 56 bytes of the matching one are needed because the last field
  // read, at offset 52, is four bytes long.
  constexpr size_t kFirst = 20, kNeed = 56;
  if (!pPacket || !pOut || nReceived < kFirst) return false;
  const int32_t count = ReadAt<int32_t>(pPacket, 16);
  if (count <= 0) return false;
  const char* packet = static_cast<const char*>(pPacket);
  const char* end = packet + nReceived;
  const char* found = nullptr;
  kq::quote::WalkQuoteRecords(reinterpret_cast<const DataHead*>(packet), packet + kFirst, count, end,
                              [&](const char* record) {
                                // The first eight bytes of a record are its code. A null code
                                // accepts the first record.
                                if (pCode && std::memcmp(record, pCode, 8) != 0) return true;
                                found = record;
                                return false;
                              });
  // A match close to the end of the packet may be cut off, so its remaining bytes are counted
  // before the fields are read.
  if (!found || (size_t)(end - found) < kNeed) return false;
  std::memcpy(pOut->m_code, found, sizeof pOut->m_code);
  pOut->m_nPrice = ReadAt<int32_t>(found, 44);
  pOut->m_nVolume = ReadAt<uint32_t>(found, 48);
  pOut->m_fAmount = ReadAt<float>(found, 52);
  return true;
}

CString LimitRowText(float fLimit, long lPrevClose, long lUnit, int nDecimals) {
  // The marker is kept here, so a limit shows as above or below the previous close.
  return Number(fLimit, (double)lPrevClose, (double)lUnit, (short)nDecimals, false);
}

CString SummaryRowText(int nRow, const FinanceSummaryRecord& r, const FinanceInputs& in) {
  // A unit of zero or less is replaced by 1, since prices are divided by it below.
  const long unit = in.lUnit > 0 ? in.lUnit : 1;
  const uint32_t volume = r.m_nVolume;
  const int trades = r.m_nTrades;
  const int minutes = r.m_nMinutes;
  CString text;
  switch (nRow) {
    case 2: {
      const double eu = in.dEarnings * (double)unit;
      // Zero or negative earnings, or no price yet, show as zero rather than a meaningless ratio.
      // With price 12500, unit 1000 and earnings 0.5, eu is 500 and the ratio 25000; dividing by
      // the unit when it is written gives 25.00.
      if (eu > 0 && r.m_nPrice != 0) {
        const double ratio = (double)r.m_nPrice / eu * (double)unit;
        return Number(ratio, ratio, (double)unit, 2, true);
      }
      return Number(0, 0, 1, 2, true);
    }
    case 3: {
      // A missing capital counts as 0, and both that and a value of 0.0001 or less leave the
      // result at 0 instead of dividing by it.
      const double c = in.bCapitalMissing ? 0 : in.dCapital;
      double t = 0;
      if (c > 10000)
        t = (double)volume * 10000 / c;
      else if (c > 0.0001)
        t = (double)volume / c;
      return Number(t, t, 10000, 2, true, 4);
    }
    case 4: {
      if (in.bCapitalMissing) return Number(0, 0, 1, 2, true);
      const double c = in.dCapital;
      if (c > 10000) return Number(c, c, 1000000, 2, true) + "亿";
      return Number(c, c, 1, 2, true) + "万";
    }
    case 5: text.Format("%.2f万", r.m_fAmount / 10000.0); return text;
    case 6: text.Format("%d笔", trades); return text;
    case 7:
      // No trades would mean dividing by zero, so the row gets a fixed text, as does the amount
      // per trade below.
      if (trades == 0) return CString("0手");
      // Both divisions drop their remainders: a volume of 123456 over 10 trades gives 12345, then
      // 123 lots of 100.
      text.Format("%d手", (int)(volume / (uint32_t)trades / 100u));
      return text;
    case 8:
      if (trades == 0) return CString("0万");
      text.Format("%.2f万", (double)(float)(r.m_fAmount / trades / 10000.0));
      return text;
    case 9:
      // The elapsed minutes are counted with the current one, so 240000 over minutes = 119 gives
      // 2000 a minute, or 20 lots. At -1 the divisor would be zero, so the undivided total is
      // shown.
      text.Format("%d手", (int)(minutes == -1 ? volume / 100u : volume / (uint32_t)(minutes + 1) / 100u));
      return text;
    case 10:
      text.Format("%.2f万", minutes == -1 ? r.m_fAmount / 10000.0 : r.m_fAmount / (minutes + 1.0) / 10000.0);
      return text;
    default: break;
  }
  // This also returns an empty text for rows 0 and 1, whose values come from LimitRowText.
  if (nRow < 11 || nRow >= kFinanceRows) return CString();
  if (trades == 0) return CString("0");
  // The order must follow the labels from row 11 on, because the row number less 11 is the index:
  // row 14 takes the fourth value, the month's high.
  const int32_t values[] = {r.m_nAverage10, r.m_nAverage20, r.m_nAverage50, r.m_nMonthHigh,
                            r.m_nMonthLow,  r.m_nYearHigh,  r.m_nYearLow};
  // The reference is the latest price, so the marker shows on which side of it the average or
  // extreme lies.
  return Price(values[nRow - 11], r.m_nPrice, unit, in.nDecimals);
}

}  // namespace kr::quote::right

using namespace kr::quote::right;

BEGIN_MESSAGE_MAP(CGridFinance, CGridRightBase)
END_MESSAGE_MAP()

CGridFinance::CGridFinance() {
  SetKqHelpID("[个股-右小图财]");
  RegisterNotifyWindow(this);
}

CGridFinance::~CGridFinance() {
  // Notifications are stopped before the record they would write to is deleted.
  UnregisterNotifyWindow(this);
  delete m_pFinanceRecord;
  m_pFinanceRecord = nullptr;
}

// The mouse handlers call CKqGridCtrl directly and so pass over whatever CGridRightBase does with
// the same messages.
void CGridFinance::OnLButtonUp(UINT nFlags, CPoint point) { CKqGridCtrl::OnLButtonUp(nFlags, point); }
void CGridFinance::OnLButtonDown(UINT nFlags, CPoint point) { CKqGridCtrl::OnLButtonDown(nFlags, point); }
void CGridFinance::OnRButtonDown(UINT nFlags, CPoint point) { CKqGridCtrl::OnRButtonDown(nFlags, point); }
void CGridFinance::OnRButtonUp(UINT nFlags, CPoint point) { CKqGridCtrl::OnRButtonUp(nFlags, point); }
void CGridFinance::OnLButtonDblClk(UINT nFlags, CPoint point) { CKqGridCtrl::OnLButtonDblClk(nFlags, point); }
void CGridFinance::OnMouseMove(UINT nFlags, CPoint point) { CKqGridCtrl::OnMouseMove(nFlags, point); }

CString CGridFinance::GetTableName() { return CString("财务报表"); }

// Typed characters end here, while key presses still reach the table through OnKeyDown. The
// context menu below is swallowed in the same way.
void CGridFinance::OnChar(UINT, UINT, UINT) {}

void CGridFinance::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags); }

void CGridFinance::OnContextMenu(CWnd*, CPoint) {}

BOOL CGridFinance::CanSortColumn(int, int) { return FALSE; }

void CGridFinance::OnColumnsChanged(CString strColumnSet) {
  // The set of columns is fixed; the other methods find the two by id, so both must exist before
  // rows are written.
  RemoveColumns(-1, -1);
  AddColumn(kLabelColumn);
  AddColumn(kValueColumn);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

char* CGridFinance::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect, RequestList* pRequests,
                                   LengthList* pLengths) {
  if (pLength) *pLength = 0;
  StockUserInfo* stock = Stock();
  if (!stock) return nullptr;
  // Added, not written over the first entry: the list may be the frame's gathering of every
  // window's stocks for the pushes, whose first entry is another window's.
  if (pCollect) {
    bool listed = false;
    for (INT_PTR k = 0; k < pCollect->GetSize() && !listed; ++k) listed = pCollect->GetAt(k) == stock;
    if (!listed) pCollect->Add(stock);
  }
  // Both requests carry the same index, key and stock and differ only in type, which is how
  // OnUpdateData tells their answers apart.
  auto make = [&](uint16_t type) {
    char* buffer = new char[sizeof(AskData)]();
    auto* ask = reinterpret_cast<AskData*>(buffer);
    ask->m_type = type;
    ask->m_index = (uint8_t)cIndex;
    ask->m_key = GetAskKey();
    ask->m_privateKey = stock->m_stockCode;
    ask->m_count = 1;
    ask->m_codes[0] = stock->m_stockCode;
    return buffer;
  };
  char* limits = make(kAskLimits);
  // The limit request can travel only through the two lists, which then hold the buffer. Without
  // both of them it is freed here and the summary request goes alone.
  if (pRequests && pLengths) {
    pRequests->Add(limits);
    pLengths->Add((short)sizeof(AskData));
  } else {
    delete[] limits;
  }
  char* summary = make(kAskSummary);
  if (pLength) *pLength = (short)sizeof(AskData);
  // A caller that only gathers the page's stocks sends nothing: its index is not ours.
  if (pRequests != nullptr || pCollect == nullptr) SetLastRequestIndex((BYTE)cIndex);
  // The summary request is returned rather than listed; it is a new[] buffer that passes to the
  // caller.
  return summary;
}

BOOL CGridFinance::IsUnderChartValue() {
  CWnd* parent = ::IsWindow(m_hWnd) ? GetParent() : nullptr;
  return dynamic_cast<CDefRightChartValue*>(parent) != nullptr;
}

// The panel's own stock comes first and the current one is the fallback, the reverse of Stock().
// Under any other kind of parent the result is null, which makes OnSummaryPush ignore the push.
StockUserInfo* CGridFinance::PanelStock() {
  auto* panel = ::IsWindow(m_hWnd) ? dynamic_cast<CDefRightChartValue*>(GetParent()) : nullptr;
  StockUserInfo* stock = panel ? panel->GetStock() : nullptr;
  return stock ? stock : (panel ? GetCurrentStock() : nullptr);
}

StockUserInfo* CGridFinance::Stock() {
  if (StockUserInfo* stock = GetCurrentStock()) return stock;
  // The panel holds the page's stock: the table beside a page that is not the active one.
  auto* panel = ::IsWindow(m_hWnd) ? dynamic_cast<CDefRightBase*>(GetParent()) : nullptr;
  return panel ? panel->GetStock() : nullptr;
}

void CGridFinance::GetUnit(long& lUnit, int& nDecimals) {
  // These defaults stand when there is no stock or no main frame, so callers get a usable unit of
  // at least 1 in every case.
  lUnit = 1;
  nDecimals = 2;
  StockUserInfo* stock = Stock();
  if (!stock || !GetMainFrameWindow(this)) return;
  lUnit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  nDecimals = CStockManager::GetStockPriceDecimal(&stock->m_stockCode);
  if (lUnit <= 0) lUnit = 1;
}

void CGridFinance::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (!pNotify || pNotify->m_lKind != kCommComplete || !pNotify->m_pData) return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  const size_t received = pNotify->m_nReceived;
  if (received < sizeof(DataHead)) return;
  const auto* head = reinterpret_cast<const DataHead*>(data);
  // A push answers no request, so it leaves before the check of key and index, which it could not
  // be expected to pass.
  if (head->m_type == kPushQuotes) return OnSummaryPush(data, received);
  if (head->m_type != kAskLimits && head->m_type != kAskSummary) return;
  // The answer to this table's latest request only.
  if (!IsMyAnswer(const_cast<DataHead*>(head)) || head->m_index != (uint8_t)GetLastRequestIndex()) return;
  // Answers are written only under a CDefRightChartValue panel; pushes meet the same condition
  // inside PanelStock.
  if (!IsUnderChartValue()) return;
  if (head->m_type == kAskLimits)
    OnLimitAnswer(data, received);
  else
    OnSummaryAnswer(data, received);
}

void CGridFinance::OnLimitAnswer(const char* pData, size_t nReceived) {
  float up = 0, down = 0;
  // A short packet returns before any row is touched, so the limits on show stay.
  if (!ReadLimitAnswer(pData, nReceived, &up, &down)) return;
  long unit = 1;
  int decimals = 2;
  GetUnit(unit, decimals);
  StockUserInfo* stock = Stock();
  const long prevClose = stock ? stock->m_prevClose : 0;
  WriteRow(0, LimitRowText(up, prevClose, unit, decimals));
  WriteRow(1, LimitRowText(down, prevClose, unit, decimals));
  FitColumns();
  RedrawVisibleCells();
}

void CGridFinance::OnSummaryAnswer(const char* pData, size_t nReceived) {
  FinanceSummaryRecord record;
  // A summary cut short is no summary: the saved one stays as it was.
  if (!ReadSummaryAnswer(pData, nReceived, &record)) return;
  // The record is made on first need, here or by a push, whichever comes first, and lives until
  // the destructor.
  if (!m_pFinanceRecord) m_pFinanceRecord = new FinanceSummaryRecord();
  *m_pFinanceRecord = record;
  WriteSummaryRows();
  RedrawVisibleCells();
}

void CGridFinance::OnSummaryPush(const char* pData, size_t nReceived) {
  StockUserInfo* stock = PanelStock();
  FinancePush push;
  if (!stock || !FindPushRecord(pData, nReceived, &stock->m_stockCode, &push)) return;
  if (!m_pFinanceRecord) m_pFinanceRecord = new FinanceSummaryRecord();
  // The day's volume only grows, so a lower one is an older push and is dropped whole; an equal
  // one still counts as a trade.
  if (push.m_nVolume < m_pFinanceRecord->m_nVolume) return;
  // Every push of the stock is one more trade, also one that left the volume as it was.
  m_pFinanceRecord->m_nTrades += 1;
  m_pFinanceRecord->m_nVolume = push.m_nVolume;
  m_pFinanceRecord->m_fAmount = push.m_fAmount;
  m_pFinanceRecord->m_nPrice = push.m_nPrice;
  // The market's clock when it runs; a clock not yet known keeps the answer's minutes, or the
  // per-minute rows would jump to the day's totals on the first push.
  const int minutes = CStockManager::GetTime(stock->m_stockCode.m_marketType);
  // With 35 minutes saved, a clock of 36 replaces them and a clock of 0 leaves them. A saved value
  // of zero or less takes whatever the clock gives.
  if (minutes > 0 || m_pFinanceRecord->m_nMinutes <= 0) m_pFinanceRecord->m_nMinutes = minutes;
  WriteSummaryRows();
  RedrawVisibleCells();
}

void CGridFinance::WriteRow(int nRow, const CString& strValue) {
  const CString label = FinanceRowLabel(nRow);
  if (nRow < GetRowCount()) {
    // The label is written along with the value, so a row that held something else becomes this
    // one completely.
    SetCellText(nRow, kLabelColumn, label, kCellOptions, nullptr);
    SetCellText(nRow, kValueColumn, strValue, kCellOptions, nullptr);
    return;
  }
  const int added = InsertRow(label, -1);
  // A negative index means the grid took no row, and the value is dropped.
  if (added >= 0) SetCellText(added, kValueColumn, strValue, kCellOptions, nullptr);
}

void CGridFinance::WriteSummaryRows() {
  if (!m_pFinanceRecord) return;
  FinanceInputs in;
  GetUnit(in.lUnit, in.nDecimals);
  StockUserInfo* stock = Stock();
  if (stock) {
    // An answer without minutes takes the market clock, and the result is stored in the record so
    // that later pushes start from it.
    if (m_pFinanceRecord->m_nMinutes <= 0)
      m_pFinanceRecord->m_nMinutes = CStockManager::GetTime(stock->m_stockCode.m_marketType);
    CKqFinanceData finance;
    if (HisFinanceData* held = CStockManager::GetFinaceData(&stock->m_stockCode))
      std::memcpy(static_cast<void*>(&finance), held, sizeof finance);
    else
      finance.Empty();
    // Without finance data the inputs keep their initial values and the rows are still written.
    if (!finance.IsEmpty()) {
      const double e = finance.GetDataByID(kEarningsField).m_dData;
      // The no-value marker must not enter the arithmetic. Earnings turn to 0, which
      // SummaryRowText shows as a zero ratio; a missing capital also sets a flag, so its row can
      // skip the choice of unit.
      in.dEarnings = e == kFinanceNoValue ? 0 : e;
      const double c = finance.CAPITAL(&stock->m_stockCode).m_dData;
      in.bCapitalMissing = c == kFinanceNoValue;
      in.dCapital = in.bCapitalMissing ? 0 : c;
    }
  }
  // Starts at 2 because rows 0 and 1 belong to the limit answer and must survive each push.
  for (int row = 2; row < kFinanceRows; ++row) WriteRow(row, SummaryRowText(row, *m_pFinanceRecord, in));
  FitColumns();
}

void CGridFinance::SetRows(const CStringArray& labels, const CStringArray& values) {
  const int rows = (int)labels.GetSize();
  for (int i = 0; i < rows; ++i) {
    // A label without a matching value gets an empty cell.
    const CString value = i < values.GetSize() ? values[i] : CString();
    if (i < GetRowCount()) {
      SetCellText(i, kLabelColumn, labels[i], kCellOptions, nullptr);
    } else if (InsertRow(labels[i], -1) < 0) {
      break;
    }
    SetCellText(i, kValueColumn, value, kCellOptions, nullptr);
  }
  // Left-over rows go from the end backwards, so the numbers of those still to be deleted do not
  // shift. Fixed rows are never removed.
  for (int last = GetRowCount() - 1; last >= rows && last >= m_nFixedRows; --last) DeleteRow(last);
  FitColumns();
  Invalidate();
}

void CGridFinance::OnSize(UINT nType, int cx, int cy) {
  CGridRightBase::OnSize(nType, cx, cy);
  FitColumns();
}

void CGridFinance::FitColumns() {
  const int label = FindColumnIndex(kLabelColumn), value = FindColumnIndex(kValueColumn);
  if (!::IsWindow(m_hWnd) || label < 0 || value < 0) return;
  CRect rc;
  GetClientRect(&rc);
  if (rc.Width() <= 0) return;
  CClientDC dc(this);
  CFont* font = GetFont();
  // The labels are measured in the grid's own font; a fresh device context would otherwise use its
  // default one and give wrong widths.
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int wide = 0;
  for (int r = m_nFixedRows; r < GetRowCount(); ++r) wide = std::max(wide, (int)dc.GetTextExtent(GetItemText(r, label)).cx);
  if (old) dc.SelectObject(old);
  // The label column takes its widest text plus 6 pixels, up to two thirds of the width. In a
  // 240-pixel window a 70-pixel label gives 76 and leaves 164 for the value; a 200-pixel one stops
  // at 160.
  wide = std::min(wide + 6, rc.Width() * 2 / 3);
  SetColumnWidth(label, wide);
  SetColumnWidth(value, std::max(0, rc.Width() - wide));
}
