// The index quote form: the index value and its day figures, the order volumes and the
// counts of rising, unchanged and falling stocks.
#include "DrawRIndexForm.h"

#include <evalcore/expression.h>

#include <algorithm>
#include <cstring>

#include "CommRealTimeData.h"
#include "FormText.h"
#include "KqView.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "table/TableDC.h"

namespace {

// Shows an index record in two groups of eleven rows, figures on the left and further figures or
// counts on the right. OnUpdateData picks the record out of a push or one of several answer
// layouts, copies it into a zeroed struct and passes it to HandleMainIndex, which writes the cells
// by row number. In history mode only the two day answers are taken, and they bring their own
// previous close; live data passes 0 and falls back on the stored one.
constexpr short kFormFont = 2003;  // "固定文本"
// Also the offset of the right group: its row r is table row 11 + r. Create must add exactly this
// many rows for each side.
constexpr int kRowsPerGroup = 11;

// Volume: as it is up to 10000, in 万 without decimals up to 10^8, in 亿 above.
CString IndexVolume(uint32_t v) {
  CString text;
  if (v <= 10000) text.Format(" %u", v);
  else if (v <= 100000000) text.Format(" %.0f万", std::trunc(v / 10000.0));
  else text.Format(" %.2f亿", v / 100000000.0);
  return text;
}

// Amount, in hundreds of yuan.
CString IndexAmount(float a) {
  CString text;
  // A limit of 1000000 hundreds is 10^8 yuan, so 2500000 shows as 2.50亿. In the next branch 12345
  // becomes 123万, and a small amount such as 57.5 is written out in yuan as 5750.
  if (a > 1000000) text.Format(" %.2f亿", a / 1000000.0);
  else if (a > 100) text.Format(" %.0f万", std::trunc(a / 100.0));
  else return rforms::Signed(std::trunc((double)a * 100), 1, 0);
  return text;
}

CString Count(int n) {
  if (n == 0) return " -- ";
  CString text;
  // The space flag reserves a place for the sign and the text is left-aligned to three characters,
  // so 7 becomes a blank, the digit and a blank.
  text.Format("% -3d", n);
  return text;
}

}  // namespace

CDrawRIndexForm::CDrawRIndexForm(const CRect& rect) : CDrawRTable(rect) {
  RemoveStyle(RT_BORDER_LEFT | RT_BORDER_RIGHT);
  AddStyle(RT_ROW_TITLES | RT_ROWS_GIVEN | RT_BORDER_TOP | RT_BORDER_BOTTOM);
  SetKqHelpID("[大盘-右小图基本信息]");
}

CDrawRIndexForm::~CDrawRIndexForm() = default;

void CDrawRIndexForm::Serialize(CArchive&) {}

int CDrawRIndexForm::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  // The first eleven rows go to the left group and the rest to the right. Left rows 6 to 10 carry
  // only captions; their figures stand in the uncaptioned rows opposite.
  rows.Add(rforms::Row("成交"));
  rows.Add(rforms::Row("涨跌", 0x2A00));
  rows.Add(rforms::Row("涨幅"));
  rows.Add(rforms::Row("总手"));
  rows.Add(rforms::Row("金额", 0xA00, 0, true));
  rows.Add(rforms::Row("委比", 0xA00, 0, true));
  rows.Add(rforms::Row("委买手数", 0xA00, 0, false, DT_RIGHT, 9));
  rows.Add(rforms::Row("委卖手数", 0xA00, 0, true, DT_RIGHT, 10));
  rows.Add(rforms::Row("上涨家数", 0xA00, 0, false, DT_RIGHT, 9));
  rows.Add(rforms::Row("平盘家数", 0xA00, 0, false, DT_RIGHT, 11));
  rows.Add(rforms::Row("下跌家数", 0xA00, 0, true, DT_RIGHT, 10));
  rows.Add(rforms::Row(" 昨收"));
  rows.Add(rforms::Row(" 开盘"));
  rows.Add(rforms::Row(" 最高"));
  rows.Add(rforms::Row(" 最低"));
  rows.Add(rforms::Row(" 振幅", 0xA00, 0, true, DT_RIGHT, 9));
  rows.Add(rforms::Row(" 委差", 0xA00, 0, true));
  // The order volumes and the counts in the colours of their captions on the left.
  rows.Add(rforms::Row("", 0xA00, 9));
  rows.Add(rforms::Row("", 0xA00, 10, true));
  rows.Add(rforms::Row("", 0xA00, 9));
  rows.Add(rforms::Row("", 0xA00, 11));
  rows.Add(rforms::Row("", 0xA00, 10));
  CDrawRTable::Create(0, 1, kRowsPerGroup, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 2 * kRowsPerGroup;
  // Grows a copy of the rectangle by 128 at the bottom and lets MoveTo apply it, once the table
  // has been created.
  CRect taller = m_rect;
  taller.bottom += 128;
  MoveTo(taller, view);
  return 1;
}

void CDrawRIndexForm::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
}

void CDrawRIndexForm::HandleMainIndex(KqIndexRealTime* index, CDC* dc, long prevClose) {
  StockUserInfo* stock = GetStock();
  if (index == nullptr || stock == nullptr) return;
  const CodeInfo& code = stock->m_stockCode;
  // A history answer supplies the close that belongs to its own day; live callers pass 0 and get
  // the stock's stored close.
  const double P = prevClose > 0 ? prevClose : stock->m_prevClose;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  auto left = [&](int row, const CString& text) { SetCellText(CPoint(0, row), text, dc); };
  auto right = [&](int row, const CString& text) { SetCellText(CPoint(0, kRowsPerGroup + row), text, dc); };
  auto price = [&](double v) { return rforms::Price(v, P, U, D); };

  const double last = index->m_lNewPrice;
  left(0, price(last));
  left(1, last > 0 && P > 0 ? rforms::Signed(last - P, U, D) : rforms::Empty());
  left(2, P > 0 ? rforms::Signed((last - P) * 100.0, P, D, 4) : rforms::Empty());
  left(3, IndexVolume(index->m_lTotal));
  // The amount row takes its figure from m_fAvgPrice, which for an index record is treated as an
  // amount in hundreds of yuan.
  left(4, IndexAmount(index->m_fAvgPrice));
  // Widened to 64 bits so that the sum, and the difference times 10000 below, do not overflow.
  const int64_t buy = index->m_lBuyCount, sell = index->m_lSellCount;
  if (buy + sell == 0 || buy == sell) left(5, rforms::Empty());
  else left(5, rforms::Signed((double)((buy - sell) * 10000 / (buy + sell)), 100, 2, 4));
  for (int row = 6; row <= 10; ++row) left(row, " ");

  right(0, rforms::Price(P, P, U, D));
  right(1, price(index->m_lOpen));
  right(2, price(index->m_lMaxPrice));
  right(3, price(index->m_lMinPrice));
  // The day's range is relative to the previous close: high 3100, low 3000 and close 2500 give
  // 10000 / 2500, or 4.00%.
  right(4, P > 0 ? rforms::Plain(((double)index->m_lMaxPrice - index->m_lMinPrice) * 100.0, P, 2) + "%" : rforms::Empty());
  right(5, rforms::Signed((double)(buy - sell), 1, 0));
  right(6, rforms::Plain((double)buy, 1, 0));
  right(7, rforms::Plain((double)sell, 1, 0));
  const int rising = index->m_nRiseCount, falling = index->m_nFallCount;
  right(8, Count(rising));
  // Unchanged stocks are what remains of the total: 1000 less 600 rising and 350 falling leaves
  // 50. If the counts add up to more than the total, the result is held at 0 and shows as dashes.
  right(9, Count(std::max(0, index->StockCount() - rising - falling)));
  right(10, Count(falling));
}

void CDrawRIndexForm::OnUpdateData(void* data, CKqView* view) {
  rforms::Answer answer;
  if (!rforms::TakeAnswer(this, data, answer)) return;
  auto* head = const_cast<DataHead*>(answer.head);
  const char* a = reinterpret_cast<const char*>(answer.head);
  const bool history = IsStyle(RT_HISTORY) != 0;
  StockUserInfo* stock = GetStock();
  rtable::MeasureDC measure(view != nullptr ? view : m_pParentView, rtable::FontOf(m_pFont));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  KqIndexRealTime record{};

  if (answer.push) {
    if (history) return;
    CommRealTimeData* found = rforms::PushedRecord(this, head);
    if (found == nullptr) return;
    // A body shorter than the record leaves the remaining fields at 0, and a longer one is cut.
    std::memcpy(&record, found->m_cBody, (size_t)std::min(found->GetBodySize(), (int)sizeof record));
    HandleMainIndex(&record, dc, 0);
    if (IsShow()) RepaintIn(view);
    return;
  }
  // Pushes were handled above through PushedRecord; only direct answers go through this check of
  // ownership.
  if (!IsSelfData(head, stock)) return;
  switch (head->m_type) {
    case 0x0201: {
      if (history) break;
      int size = 0;
      // The answer may hold several entries, so the one with this index's code is looked up. Its
      // size limits the copy, because an entry can be shorter than the record.
      const char* entry = rforms::FindQuoteEntry(answer.head, answer.length, stock->m_stockCode, &size);
      if (entry == nullptr) break;
      std::memcpy(&record, entry + 32, (size_t)std::min(size, (int)sizeof record));
      HandleMainIndex(&record, dc, 0);
      break;
    }
    case 0x0304:
    case 0x0309: {
      // These layouts hold the date at 16, the previous close at 20 and the record at 24. An
      // answer for a day other than the view's is dropped, so it cannot overwrite the figures on
      // show.
      if (!history || answer.length < 24 + (int)sizeof record) break;
      uint32_t date = 0;
      int32_t prev = 0;
      std::memcpy(&date, a + 16, 4);
      std::memcpy(&prev, a + 20, 4);
      if (IsOtherHistoryDay(view, date)) break;
      std::memcpy(&record, a + 24, sizeof record);
      HandleMainIndex(&record, dc, prev);
      break;
    }
    // All five types carry the record directly after the first 16 bytes, with no previous close of
    // their own.
    case 0x0702: case 0x0703: case 0x0704: case 0x0705: case 0x0706: {
      if (history || answer.length < 16 + (int)sizeof record) break;
      std::memcpy(&record, a + 16, sizeof record);
      HandleMainIndex(&record, dc, 0);
      break;
    }
    default: break;
  }
  RepaintIn(view);
}
