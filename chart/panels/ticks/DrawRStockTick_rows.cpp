// One row of the tick list: a trade against the previous one, or a member of an index.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ConfigHelper.h"
#include "DrawRStockTick.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqTools.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "WrappedMarket.h"

namespace {

// Writes a row by measuring a trade against the one before it, kept in the m_lPrev members, so
// trades have to come in time order. Steps 1 and 2 decide whether a row is due; a trade turned
// away there leaves the previous one in place, unless the volume fell. The cells follow from left
// to right, and the trade is stored last because volume, mark and count still need the old values.
// Index members have no such chain: each is looked up by name and its row updated in place.
int GroupOf(short type) { return (unsigned short)type & 0xF000; }

CString Empty() { return CPublicData::ZetGetszEmptyText(); }

// The change against a reference, signed against 0; the empty marker below 0.001.
CString ChangeText(int32_t value, int32_t reference, long divisor, short decimals) {
  if (divisor <= 0) divisor = 1;
  // Widened first, so that the subtraction cannot overflow 32 bits.
  const long long change = (long long)value - reference;
  // With a divisor of 1000, 10520 against 10500 is 0.02 and is shown; equal prices give the empty
  // marker, as does a value without a price.
  if (value <= 0 || std::fabs((double)change / divisor) < 0.001) return Empty();
  char out[CPublicData::kLongToStringMax + 1];
  CKqDrawObj::LongToString((double)change, 0.0, (double)divisor, decimals, out);
  return out;
}

}  // namespace

void CDrawRStockTick::ReadFamilies(short type) {
  // The families come from the settings file; they are read once a market type, not once a
  // trade, so a busy push costs no file reads.
  m_nFamilyType = type;
  m_bWrappedGold = IsSameWrappedMarket(type, 0x4900) != 0;
  // Gold counts as futures too, so the looser row rules cover it through this one flag.
  m_bWrappedFutures = m_bWrappedGold || IsSameWrappedMarket(type, 0x4700) || IsSameWrappedMarket(type, 0x4800);
}

void CDrawRStockTick::HandleStockTrace(StockTick* tick, int row, CDC* dc, long previousClose, DataHead* head) {
  StockUserInfo* stock = GetStock();
  if (tick == nullptr || stock == nullptr) return;
  const short type = stock->m_stockCode.m_marketType;
  const int group = GroupOf(type);
  // History days pass their own close; 0 means the stock's.
  const long reference = previousClose != 0 ? previousClose : stock->m_prevClose;
  long hand = CStockManager::GetStockHand(&stock->m_stockCode, (short)m_nHand);
  // The hand size is a divisor below and must be at least 1.
  if (hand < 1) hand = 1;
  const bool kind3 = tick->m_cKind == 3;

  // 1. Filters and the unchanged price of the price-only layouts.
  if (m_cFilter == kHideKind3 && kind3) return;
  if (m_cFilter == kHideKind0 && tick->m_cKind == 0) return;
  if ((m_nKind == kLayoutFuturesIndex || m_nKind == kLayoutForeign) && tick->m_lNewPrice == m_lPrevPrice) return;

  // 2. Which trades add a row.
  if (!kind3) {
    if (m_nFamilyType != type) ReadFamilies(type);
    const bool loose = group == 0x2000 || m_bWrappedFutures || m_nKind == kLayoutForeign;
    if (loose) {
      // In the looser markets a repeated total is dropped only here, for group 0x4000 outside
      // gold.
      if (group == 0x4000 && !m_bWrappedGold && tick->m_lCurrent == m_lPrevVolume) return;
    } else {
      if (tick->m_lCurrent == m_lPrevVolume) return;
      if (tick->m_lCurrent < m_lPrevVolume) {
        // The volume went back: the differences start again from this trade.
        m_lPrevVolume = tick->m_lCurrent;
        m_lPrevCount = tick->m_nCount;
        m_lPrevBuy = tick->m_lBuyPrice;
        m_lPrevSell = tick->m_lSellPrice;
        m_lPrevPrice = tick->m_lNewPrice;
        return;
      }
      // Less than one hand waits, and since the base does not move it adds up: with a hand of 100
      // and a base of 1000, 1050 gives no row, and 1120 then gives one showing 1.
      if (group == 0x1000 && (long)(tick->m_lCurrent - m_lPrevVolume) < hand) return;
    }
  }

  // 3. The row.
  if (row < 0) row = m_nDataRows;
  // Cells left from an earlier, longer list are used again. With 4 columns and 40 cells, row 9
  // still fits and row 10 needs 44, so a row is added.
  if (m_nCols > 0 && (row + 1) * m_nCols > GetCellCount()) AddRow(1);
  if (row >= m_nDataRows) m_nDataRows = row + 1;
  // The first trade takes its own total as the base and shows 0 instead of the whole day's volume.
  if (group == 0x5000 && head != nullptr && m_lPrevVolume == 0) m_lPrevVolume = tick->m_lCurrent;
  if (GetMainWnd(GetView()) == nullptr) return;

  // 4. Time.
  CString text;
  // In group 0x2000 the low byte of m_nCount is a letter shown behind the time; trades marked 'A'
  // get the time with seconds instead.
  const char hkType = (char)(tick->m_nCount & 0xFF);
  if (group != 0x2000 || hkType == 'A') {
    CTime t;
    if (!CKqBourseInfo::GetTimer(t, type, tick->m_nTime, 0, 0)) return;
    text.Format("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), (int)tick->m_nSecond);
  } else {
    int next = 0;
    const short clock = CStockManager::GetBourseMinute(type, (short)tick->m_nTime, &next);
    // The clock is in minutes of the day: 570 gives 09:30.
    text.Format("%02d:%02d%c", clock / 60, clock % 60, hkType);
  }
  SetCellText(CPoint(0, row), text, dc);

  // 5. Price.
  char out[CPublicData::kLongToStringMax + 1];
  CKqDrawObj::LongToString((int)tick->m_lNewPrice, (int)reference, (int)m_lPriceUnit, m_nDecimals, out);
  SetCellText(CPoint(1, row), out, dc);

  // The looser markets can let a lower total through, and an unsigned difference would then wrap
  // to a huge number.
  const uint32_t added = tick->m_lCurrent >= m_lPrevVolume ? tick->m_lCurrent - m_lPrevVolume : 0;
  if (m_nKind == kLayoutFuturesIndex) {
    // 6. The change instead of the volume.
    SetCellText(CPoint(2, row), ChangeText(tick->m_lNewPrice, (int32_t)reference, m_lPriceUnit, m_nDecimals), dc);
  } else if (m_nKind != kLayoutForeign) {
    // 7. Volume with the buy/sell mark.
    if (m_lPrevBuy == 0) m_lPrevBuy = tick->m_lBuyPrice;
    if (m_lPrevSell == 0) m_lPrevSell = tick->m_lSellPrice;
    char mark;
    // With a previous buy of 1000 and sell of 1002, a trade at 1000 gets '-', at 1002 '+' and at
    // 1001 a blank. Kind 3 without a buy price is compared with the last price of that kind.
    if (kind3 && m_lPrevBuy == 0) mark = tick->m_lNewPrice < m_lKind3Price ? '-' : '+';
    else if (tick->m_lNewPrice <= m_lPrevBuy) mark = '-';
    else if (tick->m_lNewPrice >= m_lPrevSell) mark = '+';
    else mark = ' ';
    if (kind3) {
      text.Format("%c%lu", mark, (unsigned long)(tick->m_lCurrent / (uint32_t)hand));
    } else if (group == 0x2000) {
      const uint32_t v = tick->m_lCurrent;
      // The division drops the rest: 1250000 shows as 1M, 12500 as 12K and 999 in full.
      if (v >= 1000000) text.Format("%c%luM", mark, (unsigned long)(v / 1000000));
      else if (v >= 1000) text.Format("%c%luK", mark, (unsigned long)(v / 1000));
      else text.Format("%c%lu", mark, (unsigned long)v);
    } else if (group == 0x5000 && head != nullptr && m_lPrevVolume == 0) {
      text = Empty();
    } else {
      const uint32_t per = (unsigned short)type == 0x4501 ? 1 : (uint32_t)hand;
      text.Format("%c%lu", mark, (unsigned long)(added / per));
    }
    SetCellText(CPoint(2, row), text, dc);

    // 8. Trades, or the position change of futures.
    if (m_nKind == kLayoutSZ) {
      if (m_cFilter == kHideKind0) {
        text = "　";
      } else {
        // The count is a running total except for kind 3: from 120 to 125 makes 5 trades, and a
        // count that went back gives 0.
        const uint32_t trades = kind3 ? tick->m_nCount : (tick->m_nCount > m_lPrevCount ? tick->m_nCount - m_lPrevCount : 0);
        text.Format("%lu", (unsigned long)trades);
      }
      SetCellText(CPoint(3, row), text, dc);
    } else if (m_nKind == kLayoutFutures) {
      // A position going from 5000 to 4980 shows as -20; without an earlier one the change is 0.
      const long change = m_lPrevCount != 0 ? (long)tick->m_nCount - (long)m_lPrevCount : 0;
      text.Format("%c%ld", change < 0 ? '-' : '+', change < 0 ? -change : change);
      SetCellText(CPoint(3, row), text, dc);
      // The setting may have been switched since Create built the columns, so the column count is
      // tested as well.
      if (ConfigHelper::singleton().isOffsetVisible() && m_nCols > 4)
        SetCellText(CPoint(4, row), " " + CKqTools::GetFuturesKPC((long)added, change, (char)tick->m_cKind), dc);
    }
  }

  // 9. What the next trade is measured against. The price-only layouts keep it as well,
  // since their unchanged-price rule compares with it.
  m_lPrevCount = tick->m_nCount;
  m_lPrevVolume = tick->m_lCurrent;
  m_lPrevBuy = tick->m_lBuyPrice;
  m_lPrevSell = tick->m_lSellPrice;
  m_lPrevPrice = tick->m_lNewPrice;
  if (kind3) m_lKind3Price = tick->m_lNewPrice;
  m_lLastTime = tick->m_nTime;
}

void CDrawRStockTick::HandleIndexTrace(ZetBigTrace* member, int, CDC* dc, StockUserInfo* stock, CKqBaseMainFrame*) {
  if (member == nullptr || stock == nullptr) return;
  // One byte longer than the 16 copied, so a name that fills its field still ends in a zero.
  char name[17] = {};
  std::memcpy(name, stock->m_stockName, 16);
  CString key = name;
  if (key.IsEmpty()) key = stock->GetCode();
  // Shortened before the search, because the cells hold the shortened key and a longer one would
  // never match.
  key = key.Left(8);
  int row = -1;
  for (int r = 0; r < m_nDataRows && row < 0; ++r) {
    CString shown;
    GetCellText(CPoint(0, r), shown);
    if (shown.CompareNoCase(key) == 0) row = r;
  }
  if (row < 0) {
    row = m_nDataRows;
    if (m_nCols > 0 && (row + 1) * m_nCols > GetCellCount()) AddRow(1);
    m_nDataRows = row + 1;
  }
  SetCellText(CPoint(0, row), key, dc);
  char out[CPublicData::kLongToStringMax + 1];
  CKqDrawObj::LongToString((int)member->m_lNewPrice, (int)stock->m_prevClose, (int)m_lPriceUnit, m_nDecimals, out);
  SetCellText(CPoint(1, row), out, dc);
  long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  SetCellText(CPoint(2, row),
              ChangeText(member->m_lNewPrice, stock->m_prevClose, unit, CStockManager::GetStockPriceDecimal(stock)), dc);
  // A reused row may still hold an older text in this column.
  if (m_nKind == kLayoutSZ) SetCellText(CPoint(3, row), " ", dc);
}
