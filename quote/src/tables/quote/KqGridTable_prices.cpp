// What the pages read of a quote table's cells (the stock and price under a point) and the
// trading-time helpers the detail and order-book tables share.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KqBourseInfo.h"
#include "StockManager.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

using namespace kq::quote;

namespace {

// Finds the stock and price under a point, and turns minute numbers of a trading day into clock
// times. GetStockPriceAt reads the price from the cell's displayed text, taking the last-price
// column when the column hit holds no price. GetTradingWindow works out a market's opening and
// closing minutes, and FormatStockTradeMinute passes them to FormatTradeMinute for the text. The
// int results are 1 for success and 0 for failure, with the output left untouched.
bool IsPriceColumn(WORD id) {
  switch (id) {
    case 10048: case 10049: case 10053: case 10054: case 10055: case 10056: case 10059: case 10061:
    case 10063: case 10069:
      return true;
  }
  // Every second id of the range: 10102 and 10104 pass, 10103 does not.
  return id >= 10102 && id <= 10120 && (id - 10102) % 2 == 0;
}

int16_t Word(const void* p, int offset) {
  int16_t v;
  std::memcpy(&v, static_cast<const char*>(p) + offset, 2);
  return v;
}

}  // namespace

int CKqGridTable::GetStockPriceAt(int, CPoint point, void* pOut) {
  if (pOut == nullptr) return 0;
  const CCellID cell = GetCellFromPt(point, TRUE);
  if (!IsValid(cell)) return 0;
  // The heading cell of each column carries its column object as item data.
  auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, cell.col));
  int col = cell.col;
  if (pColumn == nullptr || !IsPriceColumn(pColumn->m_nColumnID)) {
    int index = -1;
    FindColumnByID(kColLast, &index);
    col = index;
  }
  if (col < 0) return 0;
  const CString text = GetItemText(cell.row, col);
  if (text.IsEmpty()) return 0;
  const char* p = text;
  // One leading sign or space is skipped, so "+12.50" gives 12.5.
  if (*p == '+' || *p == '-' || *p == ' ') ++p;
  const float price = (float)std::atof(p);
  StockUserInfo* pStock = GetRowStock(cell.row);
  if (pStock == nullptr) return 0;
  char* out = static_cast<char*>(pOut);
  // The caller's buffer must hold 56 bytes. The first four stay zero; code, name, pinyin, previous
  // close, five-day volume and price follow at fixed offsets.
  std::memset(out, 0, 56);
  std::memcpy(out + 4, &pStock->m_stockCode, 8);
  std::memcpy(out + 12, pStock->m_stockName, 16);
  std::memcpy(out + 28, pStock->m_pinyinCode, 16);
  std::memcpy(out + 44, &pStock->m_prevClose, 4);
  std::memcpy(out + 48, &pStock->m_fiveDayVolume, 4);
  std::memcpy(out + 52, &price, 4);
  return 1;
}

void FormatTradeMinute(char* pszOut, int nMinute, int nFirstLength, int nSecondOpen, int nFirstOpen) {
  if (pszOut == nullptr) return;
  // With a first length of 120, a first opening of 570 and a second of 780, minute 30 gives 600,
  // "10:00", and minute 150 gives 30 + 780 = 810, "13:30".
  const int m = nMinute > nFirstLength ? nMinute - nFirstLength + nSecondOpen : nFirstOpen + nMinute;
  std::sprintf(pszOut, "%02d:%02d", m / 60, m % 60);
}

int GetTradingWindow(const StockUserInfo* pStock, short* pnFirstLength, short* pnOpenMinute, short* pnEndMinute,
                     CTime* ptOpen, CTime* ptEnd) {
  if (pStock == nullptr) return 0;
  const short type = pStock->m_stockCode.m_marketType;
  const BourseInfo* pBourse = CStockManager::GetBourseInfo(type);
  if (pBourse == nullptr) return 0;
  uint32_t date = 0;
  std::memcpy(&date, reinterpret_cast<const char*>(pBourse) + 26, 4);
  if ((int32_t)date <= 0) return 0;
  const StockType* pType = CStockManager::GetStockType(type);
  if (pType == nullptr) return 0;
  const int a = Word(pType, 32), b = Word(pType, 34), c = Word(pType, 36);
  // The date is one decimal number: 20240315 splits into 2024, 3 and 15.
  const int y = (int)(date / 10000), mo = (int)(date / 100 % 100), d = (int)(date % 100);
  const CTime open(y, mo, d, a / 60, a % 60, 0);
  // The minute after the close, carried into the next hour by the calendar.
  const CTime end = CTime(y, mo, d, c / 60, 0, 0) + CTimeSpan(0, 0, c % 60 + 1, 0);
  // Both end minutes count: 570 to 690 is 121 minutes. Each output is optional.
  if (pnFirstLength) *pnFirstLength = (short)(b - a + 1);
  if (ptOpen) *ptOpen = open;
  if (ptEnd) *ptEnd = end;
  if (pnOpenMinute) *pnOpenMinute = (short)(open.GetHour() * 60 + open.GetMinute());
  // A close at 959, 15:59, becomes 15:00 plus 60 minutes, so the end minute is 960.
  if (pnEndMinute) *pnEndMinute = (short)(end.GetHour() * 60 + end.GetMinute());
  return 1;
}

int FormatStockTradeMinute(const StockUserInfo* pStock, int nMinute, char* pszOut) {
  short firstLength = 0, openMinute = 0, endMinute = 0;
  if (!pszOut || !GetTradingWindow(pStock, &firstLength, &openMinute, &endMinute, nullptr, nullptr)) return 0;
  const StockType* kind = CStockManager::GetStockType(pStock->m_stockCode.m_marketType);
  FormatTradeMinute(pszOut, nMinute, firstLength, kind ? kind->m_periods[1].m_nOpenTime + 1 : 0, openMinute);
  return 1;
}
