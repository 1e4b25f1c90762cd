// The futures tick list: its columns and one row a trade, with the open-interest split of
// each trade's volume into positions opened and closed.
#include <cstdio>

#include "DrawRFuturesForm.h"
#include "FuturesAnswers.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "forms/FormText.h"

namespace {
constexpr short kFormFont = 2003;
}  // namespace

CDrawRFuturesTick::CDrawRFuturesTick(const CRect& rect) : CDrawRTable(rect) {
  RemoveStyle(0xB00);
  AddStyle(0x4000400);
  SetKqHelpID("[期货-右小图明]");
}

void CDrawRFuturesTick::Serialize(CArchive&) {}

// The columns are time, price, volume, opened and closed. The grid starts with a single row, and
// HandleStockTrace adds more as trades need them.
int CDrawRFuturesTick::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "12345", 0x8300, DT_LEFT, GetTableColour(5), GetTableColour(15)));
  columns.Add(new GridLine(0, "12345", 0xA00, DT_CENTER, GetTableColour(5), nullptr));
  columns.Add(new GridLine(0, "123", 0x1A00, DT_RIGHT, GetTableColour(5), GetTableColour(13)));
  columns.Add(new GridLine(0, "123", 0xA00, DT_RIGHT, GetTableColour(5), GetTableColour(13)));
  columns.Add(new GridLine(0, "123", 0xA00, DT_RIGHT, GetTableColour(5), GetTableColour(13)));
  rows.Add(new GridLine(0, "", 0, DT_RIGHT, GetTableColour(5), nullptr));
  return CDrawRTable::Create(0, 5, 1, 1, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
}

void CDrawRFuturesTick::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
  m_nDataRows = 0;
  // Each trade is measured against the one before it, so the first trade of a new instrument must
  // not meet the old one's figures.
  m_lPrevTotal = m_lPrevInterest = 0;
  m_lPrevBid = m_lPrevAsk = 0;
}

int CDrawRFuturesTick::MoveTo(const CRect& rect, CKqView* view) {
  const int result = CDrawRTable::MoveTo(rect, view);
  // Scrolls to the end of the list: 50 data rows with m_nRows at 20 give position 30, and a
  // shorter list stays at 0.
  ScrollTo(view, CPoint(0, std::max(0, m_nDataRows - m_nRows)));
  return result;
}

// Writes one trade and must be called in trade order. m_lCurrent is a running total here, so a
// tick with an unchanged total holds no new trade and is skipped. A total of 1200 after 1150 is a
// trade of 50.
void CDrawRFuturesTick::HandleStockTrace(StockTick* t, int row, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (t == nullptr || stock == nullptr || t->m_lCurrent == m_lPrevTotal) return;
  if (row >= m_nRows) {
    AddRow(1);
    ++m_nDataRows;
  }
  const CodeInfo& code = stock->m_stockCode;
  m_nHand = CStockManager::GetStockHand(&code, (short)m_nHand);
  if (m_nHand < 1) m_nHand = 1;
  const double H = (double)m_nHand;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  const short minute = CStockManager::GetBourseMinute(code.m_marketType, (short)t->m_nTime, nullptr);
  char time[16];
  // The minute counts from midnight: 571 becomes 09:31.
  std::snprintf(time, sizeof time, "%02d:%02d", minute / 60, minute % 60);
  SetCellText(CPoint(0, row), time, dc);
  SetCellText(CPoint(1, row), rforms::Price(t->m_lNewPrice, stock->m_prevClose, U, D), dc);
  const uint32_t v = t->m_lCurrent - m_lPrevTotal;
  // Without an earlier quote the trade is judged by its own.
  if (m_lPrevBid == 0) m_lPrevBid = t->m_lBuyPrice;
  if (m_lPrevAsk == 0) m_lPrevAsk = t->m_lSellPrice;
  CString volume = rfut::Volume(v, H);
  if (!volume.IsEmpty()) {
    // Compares the price with the quote before the trade. With bid 3500 and ask 3502, 3500 gives
    // '-', 3501 a blank and 3502 '+'. The mark replaces the first character of the volume text.
    const char mark = m_lPrevBid >= t->m_lNewPrice ? '-' : t->m_lNewPrice < m_lPrevAsk ? ' ' : '+';
    volume.SetAt(0, mark);
  }
  SetCellText(CPoint(2, row), volume, dc);
  // A trade opens and closes positions; the change of the open interest tells how many of each.
  const int64_t p = m_lPrevInterest, c = t->m_nCount;
  int64_t opened = v / 2, closed = v / 2;
  if (p != 0 && p != c) {
    // With interest going from 1000 to 1006 on a volume of 10, opened is 16 / 2 = 8 and closed is
    // 4 / 2 = 2. If the interest is unchanged or there is no earlier figure, each gets half.
    opened = (c + (int64_t)v - p) / 2;
    closed = (p + (int64_t)v - c) / 2;
  }
  SetCellText(CPoint(3, row), rfut::Volume((double)opened, H), dc);
  SetCellText(CPoint(4, row), rfut::Volume((double)closed, H), dc);
  // Stored last, because the volume, the mark and the split above need the previous trade's
  // values.
  m_lPrevTotal = t->m_lCurrent;
  m_lPrevBid = t->m_lBuyPrice;
  m_lPrevAsk = t->m_lSellPrice;
  m_lPrevInterest = t->m_nCount;
}
