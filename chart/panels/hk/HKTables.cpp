// The Hong Kong text quote, order book, static data page and value table.
#include <evalcore/expression.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DrawRHKTable.h"
#include "HKAnswers.h"
#include "HKData.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "forms/FormText.h"
#include "futures/FuturesAnswers.h"
#include "table/TableDC.h"

namespace {

constexpr short kFormFont = 2003;  // "固定文本"
// The row count must equal what Create adds for either kind of table: 5 + 3 + 1 + 2 + 10 = 21. The
// handlers address rows by number, so a new row shifts each index after it in both of them.
constexpr int kValueRows = 21;

bool HasWindowStyle(int id) {
  CPublicData* settings = GetZetPublicData();
  return settings != nullptr && settings->IsWindowStyle(id);
}

// P is the reference price in raw units, U the number of raw units in one currency unit, and D the
// decimals to print. With U = 1000, a raw 10250 reads as 10.250.
struct Units {
  double P = 0, U = 1;
  short D = 2;
};

// A prevClose of 1 or more wins; anything smaller, such as the 0 that QuoteSink passes, falls back
// to the close kept on the stock. U is forced to 1 when it is not positive, because callers divide
// by it. The stock must not be null.
Units UnitsOf(const StockUserInfo* stock, long prevClose) {
  Units u;
  u.P = prevClose >= 1 ? prevClose : stock->m_prevClose;
  u.U = (double)CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  if (u.U <= 0) u.U = 1;
  u.D = CStockManager::GetStockPriceDecimal(&stock->m_stockCode);
  return u;
}

// The record's lot, 1 when it gives none, is what the tables show and keep.
long LotOf(const KqHKStockRealTime& q) { return q.m_nHand > 0 ? q.m_nHand : 1; }

// The leading blank takes the place that a sign has in other cells.
CString Hand(long lot) {
  CString t;
  t.Format(" %ld", lot);
  return t;
}

// a / b with the decimals, shown without a sign; the empty text when b is 0.
CString Per(double a, double b, short decimals) {
  if (b == 0) return rforms::Empty();
  return rforms::Signed(a, b, decimals, 3);
}

// The length is cleared first, so a failed ask reports 0 along with the null return. The stock
// reference and the list are touched only after the ask has been built; the list itself may be
// null.
char* ValueAsk(CDrawRTable* table, StockUserInfo*& stock, int index, short& length,
               CArray<StockUserInfo*, StockUserInfo*>* stocks) {
  length = 0;
  StockUserInfo* own = table->GetStock();
  char* buf = rfut::OneStockAsk(table, 0x0609, index, own);
  if (buf == nullptr) return nullptr;
  stock = own;
  if (stocks != nullptr) stocks->Add(own);
  length = (short)sizeof(AskData);
  return buf;
}

// Borrows the table and lives on the stack of OnUpdateData, so it must not be kept after Dispatch
// returns. The 0 as previous close makes UnitsOf use the stock's own.
template <class Table>
class QuoteSink : public rhk::Sink {
 public:
  explicit QuoteSink(Table* t) : t_(t) {}
  void Quote(KqHKStockRealTime& q, StockOtherData& o, CDC* dc) override { t_->HandleMainStock(&q, &o, dc, 0); }

 private:
  Table* t_;
};

// Sets the sink's value flag and forwards two kinds of answer, a live quote and a value record, to
// the matching HandleMainStock overload. The two tables that use it fill some rows from one and
// some from the other.
template <class Table>
class ValueSink : public rhk::Sink {
 public:
  explicit ValueSink(Table* t) : t_(t) { value = true; }
  void Quote(KqHKStockRealTime& q, StockOtherData& o, CDC* dc) override { t_->HandleMainStock(&q, &o, dc); }
  void Value(AnsHKValueData& v, CDC* dc) override { t_->HandleMainStock(&v, dc); }

 private:
  Table* t_;
};

// Handlers write only for a view of a host frame.
bool HasFrame(CDrawRTable* t) {
  CKqView* view = t->GetObjectView();
  return view == nullptr || GetMainWnd(view) != nullptr;
}

}  // namespace

// ---- text quote ------------------------------------------------------------------------------

CDrawRHKTableQuote::CDrawRHKTableQuote(const CRect& rect, int bStock) : CDrawRTable(rect), m_bStock(bStock) {
  if (HasWindowStyle(132)) {
    AddStyle(0x4009000);
  } else {
    // 0xB00 and 0x400 together make up the hex digit 0xF00, so the three other bits are taken away
    // before 0x400 is added.
    RemoveStyle(0xB00);
    AddStyle(0x4009400);
  }
  SetKqHelpID("[港股-文本报价]");
}

// The order of the rows is a contract with HandleMainStock, which writes them by index 0 to 17: 5
// prices, 10 single rows and 3 closing ones. Rows 13 and 14 change their caption with m_bStock,
// and the handler branches on the same flag.
int CDrawRHKTableQuote::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  for (const char* c : {"开盘价", "最高价", "最低价", "昨收价", "按盘价"}) rows.Add(rforms::Row(c, 0x4A00));
  rows.Add(rforms::Row("涨跌", 0x6A00));
  rows.Add(rforms::Row("幅度", 0x8A00));
  rows.Add(rforms::Row("成交股数", 0x8A00));
  rows.Add(rforms::Row("成交金额", 0x8A00, 14));
  rows.Add(rforms::Row("交易宗数", 0x8A00));
  rows.Add(rforms::Row("交易单位", 0x8A00));
  rows.Add(rforms::Row("平衡价格", 0x4A00));
  rows.Add(rforms::Row("平衡成交", 0x0A00));
  rows.Add(rforms::Row(m_bStock ? "市盈率" : " 溢价 %", 0x8A00));
  rows.Add(rforms::Row(m_bStock ? "周息率%" : "认股价", 0x8A00));
  for (const char* c : {"加权均价", "买价差", "卖价差"}) rows.Add(rforms::Row(c, 0x8A00));
  const int result = CDrawRTable::Create(0, 1, 18, 1, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 18;
  return result;
}

// Row 10 can be filled before a quote arrives, from the lot that CStockManager holds and that the
// quote handlers store there. Without a positive lot the cell is left as the base class set it.
void CDrawRHKTableQuote::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
  StockUserInfo* stock = GetStock();
  if (stock == nullptr) return;
  const long lot = CStockManager::GetHKHand(&stock->m_stockCode);
  if (lot > 0) SetCellText(CPoint(0, 10), Hand(lot));
}

void CDrawRHKTableQuote::OnUpdateData(void* data, CKqView* view) {
  QuoteSink<CDrawRHKTableQuote> sink(this);
  rhk::Dispatch(this, sink, data, view);
}

// Writes one quote into the 18 rows. A null quote or stock ends the call without touching a cell,
// while a null other is replaced by a blank record so that the remaining rows still get filled.
void CDrawRHKTableQuote::HandleMainStock(KqHKStockRealTime* q, StockOtherData* other, CDC* dc, long prevClose) {
  StockUserInfo* stock = GetStock();
  if (q == nullptr || stock == nullptr || !HasFrame(this)) return;
  const Units u = UnitsOf(stock, prevClose);
  const StockOtherData none{};
  const StockOtherData& o = other != nullptr ? *other : none;
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto price = [&](double v) { return rforms::Price(v, u.P, u.U, u.D); };
  cell(0, price(q->m_lOpen));
  cell(1, price(q->m_lMaxPrice));
  cell(2, price(q->m_lMinPrice));
  cell(3, price(u.P));
  cell(4, price(q->m_lNewPrice));
  const double last = q->m_lNewPrice;
  // Both prices must be positive, since the percentage divides by the previous close and a last
  // price of 0 would show as a fall of 100%. With P = 10000, last = 10250 and U = 1000 the change
  // is 0.250 and the percentage 250 * 100 / 10000 = 2.50.
  if (last > 0 && u.P > 0) {
    cell(5, rforms::Signed(last - u.P, u.U, u.D));
    cell(6, rforms::Signed((last - u.P) * 100.0, u.P, 2, 4));
  } else {
    cell(5, rforms::Empty());
    cell(6, rforms::Empty());
  }
  cell(7, rhk::KM(q->m_lTotal));
  // Despite its name, m_fAvgPrice is used as the turnover amount throughout these tables; the
  // average price is worked out from it further down.
  cell(8, rhk::KM(q->m_fAvgPrice));
  // The cast reads the trade count as unsigned, so a large count does not turn negative.
  cell(9, rhk::KM((uint32_t)o.m_lCount));
  const long lot = LotOf(*q);
  CStockManager::SetHKHand(&stock->m_stockCode, lot);
  cell(10, Hand(lot));
  cell(11, price(q->m_lIEP));
  cell(12, rhk::KM(q->m_lIEV));
  if (m_bStock) {
    int32_t pe = 0;
    // For a stock the first four bytes of m_cStatus hold the ratio as an integer in hundredths, so
    // 1234 means 12.34. Copying the bytes avoids reading an int through a char array that may not
    // be aligned for it.
    std::memcpy(&pe, o.m_cStatus, 4);
    cell(13, rforms::Signed(pe, 100, 2));
    cell(14, rforms::Signed(q->m_lYield, u.U, u.D, 3));
  } else {
    // The same m_lYield field feeds the premium row here and the dividend yield row in the stock
    // branch.
    cell(13, price(q->m_lYield));
    long length = 0;
    float exercise = 0;
    const KqHKStaticData* data = rhk::StaticOf(stock, &length);
    // StaticFloat tells whether the record supplied the number. Testing its result keeps the
    // initial 0 from being shown as an exercise price.
    const bool known = rhk::StaticFloat(data, length, 128, &exercise);
    cell(14, known ? rforms::Signed(exercise, 1, u.D, 3) : rforms::Empty());
  }
  const double volume = q->m_lTotal;
  // Turnover over volume gives currency per share, and the factor U brings it back to raw units
  // for price(). A turnover of 500000 on 20000 shares with U = 1000 gives 25000, that is 25.000.
  // Before the first trade the last price stands in, which also avoids dividing by 0.
  cell(15, volume > 0 ? price((double)q->m_fAvgPrice * u.U / volume) : price(last));
  cell(16, price(o.m_lInside));
  cell(17, price(o.m_lOutside));
}

// ---- order book ------------------------------------------------------------------------------

CDrawRHKTableOrder::CDrawRHKTableOrder(const CRect& rect) : CDrawRTable(rect) {
  AddStyle(0x4001000);
  SetKqHelpID("[港股-买卖盘报价]");
}

// Two groups of 11 rows give 22 cells, so row r of the second group has index 11 + r. Draw takes
// only the rectangles of these cells and paints its own text, so changing the grid moves the
// drawing too.
int CDrawRHKTableOrder::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", 0x8A00, DT_RIGHT, GetTableColour(5), nullptr));
  for (int g = 0; g < 2; ++g) {
    rows.Add(rforms::Row("", 0x4A00));
    rows.Add(rforms::Row("", 0xCA00, 0, false, DT_CENTER));
    rows.Add(rforms::Row("", 0x4A00, 0, false, DT_CENTER));
    rows.Add(rforms::Row("", 0xCA00, 0, false, DT_CENTER));
    for (int k = 4; k < 11; ++k) rows.Add(rforms::Row("", 0x4A00));
  }
  const int result = CDrawRTable::Create(0, 1, 11, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 22;
  return result;
}

// Builds no request of its own, hence the null return and zero length, but still puts its stock on
// the caller's list.
char* CDrawRHKTableOrder::GetRequestData(StockUserInfo*&, int, short& length, int,
                                         CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>*,
                                         CArray<short, short>*) {
  length = 0;
  if (stocks != nullptr && GetStock() != nullptr) stocks->Add(GetStock());
  return nullptr;
}

// The stored quote and both price texts are cleared after the base class has switched stocks,
// otherwise Draw would go on showing the previous stock's queues. Until a quote arrives BidShare
// then sees an empty book and splits the bar in half.
void CDrawRHKTableOrder::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
  m_hkRealTime = KqHKStockRealTime{};
  m_strBid.Empty();
  m_strAsk.Empty();
  SetCellText(CPoint(0, 1), "买入价");
  SetCellText(CPoint(0, 3), "股数(盘数)");
  SetCellText(CPoint(0, 10), "卖出价");
  SetCellText(CPoint(0, 12), "股数(盘数)");
}

void CDrawRHKTableOrder::OnUpdateData(void* data, CKqView* view) {
  QuoteSink<CDrawRHKTableOrder> sink(this);
  rhk::Dispatch(this, sink, data, view);
}

// Returns 0 and leaves the buffer untouched when either number is not positive, so the caller must
// test the result before using the text. Volume keeps two decimals while the count is cut to whole
// thousands or millions: 25000 and 7 give " 25.00K (007)", and a count of 12345 gives "(12K)". The
// buffer must have room for both parts.
int CDrawRHKTableOrder::FormatOrder(char* buffer, long volume, long count) {
  if (buffer == nullptr || volume <= 0 || count <= 0) return 0;
  const char* unit = "";
  double v = (double)volume;
  if (volume > 999999) v /= 1000000.0, unit = "M";
  else if (volume >= 1000) v /= 1000.0, unit = "K";
  char countText[32];
  if (count < 1000) std::snprintf(countText, sizeof countText, "(%03ld)", count);
  else if (count > 999999) std::snprintf(countText, sizeof countText, "(%02ld%s)", count / 1000000, "M");
  else std::snprintf(countText, sizeof countText, "(%02ld%s)", count / 1000, "K");
  if (volume < 1000) std::sprintf(buffer, " %ld%s %s", volume, unit, countText);
  else std::sprintf(buffer, " %.2f%s %s", v, unit, countText);
  return 1;
}

// The variant for Draw always produces text, so a level with nothing in it reads " 0" and "0 ".
// The volume has its blank in front and the count behind, because they are drawn against the left
// and right edges of the row. 12500 orders become "12.50K ".
void CDrawRHKTableOrder::FormatOrder(CString& volumeText, CString& countText, long volume, long count) {
  if (volume < 1000) volumeText.Format(" %ld", volume);
  else if (volume < 1000000) volumeText.Format(" %.2fK", volume / 1000.0);
  else volumeText.Format(" %.2fM", volume / 1000000.0);
  if (count < 1000) countText.Format("%ld ", count);
  else if (count < 1000000) countText.Format("%.2fK ", count / 1000.0);
  else countText.Format("%.2fM ", count / 1000000.0);
}

// The bid side's part of the volume in the five levels, from 0 to 1. Negative volumes count as 0,
// and an empty book gives 0.5 instead of dividing by zero. Bids of 30000 against asks of 10000
// give 0.75.
double CDrawRHKTableOrder::BidShare() const {
  double bids = 0, asks = 0;
  for (int k = 0; k < 5; ++k) {
    bids += std::max(m_hkRealTime.m_lBuyQueue[k], 0);
    asks += std::max(m_hkRealTime.m_lSellQueue[k], 0);
  }
  return bids + asks > 0 ? bids / (bids + asks) : 0.5;
}

// Keeps a copy of the quote for Draw and also writes the cell texts. When m_bDelayUser is set
// nothing is stored, so the book stays as SetStockInfo cleared it.
void CDrawRHKTableOrder::HandleMainStock(KqHKStockRealTime* q, StockOtherData*, CDC* dc, long prevClose) {
  StockUserInfo* stock = GetStock();
  if (q == nullptr || stock == nullptr || CKqBaseMainFrame::m_bDelayUser || !HasFrame(this)) return;
  m_hkRealTime = *q;
  const Units u = UnitsOf(stock, prevClose);
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  const CString bid = rforms::Price(q->m_lBuyPrice, u.P, u.U, u.D);
  const CString ask = rforms::Price(q->m_lSellPrice, u.P, u.U, u.D);
  cell(1, "买入价");
  cell(2, bid);
  cell(3, "股数(盘数)");
  cell(10, "卖出价");
  cell(11, ask);
  cell(12, "股数(盘数)");
  char text[96];
  for (int k = 0; k < 5; ++k) {
    // FormatOrder leaves the buffer alone when it returns 0, so without this test a blank level
    // would repeat the text of the one written before it.
    cell(4 + k, FormatOrder(text, q->m_lBuyQueue[k], q->m_nBuyOrders[k]) ? CString(text) : rforms::Empty());
    cell(13 + k, FormatOrder(text, q->m_lSellQueue[k], q->m_nSellOrders[k]) ? CString(text) : rforms::Empty());
  }
  // The trailing blank keeps the right-aligned price off the edge of its box. The first character
  // stays in the stored text because Draw picks the colour from it.
  m_strBid = bid + " ";
  m_strAsk = ask + " ";
}

namespace {

COLORREF Colour(short id) { return *GetTableColour(id); }

// Reads the first character of a formatted price as its direction. An empty text, or one starting
// with neither sign, gets the neutral colour 11.
COLORREF SignColour(const CString& text) {
  const char c = text.IsEmpty() ? 0 : text[0];
  return Colour(c == '+' ? 9 : c == '-' ? 10 : 11);
}

// May give null, so callers test the result before selecting it.
CFont* FontEntry(short id) { return rtable::FontOf(rforms::Font(id)); }

}  // namespace

// Paints the whole panel from m_hkRealTime, m_strBid and m_strAsk: header, two price boxes, two
// columns of levels and the share bar. Text colour and background mode are saved at the start and
// put back at the end.
void CDrawRHKTableOrder::Draw(CKqBaseDC* dc, CRect& clip) {
  if (dc == nullptr) return;
  CRect frame = m_rect;
  DrawBorder(dc, frame);
  CRect c2, c3;
  if (m_nDataRows < 3 || !GetCellRect(CPoint(0, 2), c2) || !GetCellRect(CPoint(0, 3), c3)) return;
  CRect meet;
  // Beyond the border, nothing is painted unless the clip touches the price row and reaches at
  // least its bottom edge.
  if (!meet.IntersectRect(&c2, &clip) || clip.bottom < c2.bottom) return;
  CFont* tableFont = rtable::FontOf(m_pFont);
  CFont* oldFont = tableFont != nullptr ? dc->SelectObject(tableFont) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  {
    CPen pen(PS_SOLID, std::max(m_pen.lopnWidthX, 1), Colour(17));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(c2.right, c2.top);
    dc->LineTo(c2.right, clip.bottom);
    // The old pen goes back before the block ends, since a GDI pen must not be destroyed while it
    // is selected in a device context.
    dc->SelectObject(old);
  }
  const double share = BidShare();
  // This strip is the backdrop for the two price boxes. They are drawn two pixels inside its top
  // and bottom and two pixels apart, so it remains visible as their frame; it therefore has to be
  // filled first.
  dc->FillSolidRect(CRect(c2.left, c2.top - 1, m_rect.right + 1, c3.bottom - 5), RGB(0x9C, 0x94, 0x9C));
  if (StockUserInfo* stock = GetStock()) {
    CRect head(m_rect.left + 2, m_rect.top, m_rect.right, c2.top - 1);
    char code[7] = {};
    // Exactly six bytes are copied into a zeroed array of seven, so the text is terminated even
    // when the code fills its field. The name below works the same way with 16 of 17.
    std::memcpy(code, stock->m_stockCode.m_code, 6);
    char name[17] = {};
    std::memcpy(name, stock->m_stockName, 16);
    dc->SetTextColor(Colour(6));
    CFont* f = FontEntry(2020);
    if (f != nullptr) dc->SelectObject(f);
    CRect used = head;
    // DT_CALCRECT draws nothing and only sizes the rectangle, in the font selected just before.
    // The name then starts 6 pixels after the measured end of the code.
    dc->DrawText(code, -1, &used, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
    dc->DrawText(code, -1, &head, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (CFont* n = FontEntry(2004)) dc->SelectObject(n);
    CRect rest(used.right + 6, head.top, head.right, head.bottom);
    dc->DrawText(name, -1, &rest, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  auto label = [&](CRect box, const char* word, short colour, const CString& price) {
    dc->FillSolidRect(&box, Colour(4));
    if (CFont* f = FontEntry(2027)) dc->SelectObject(f);
    // Drops the direction character from the shown price, whose colour is still taken from the
    // full text below.
    const CString shown = price.IsEmpty() ? CString() : price.Mid(1);
    // In a narrow panel the price would run into the word: the word loses its leading blank.
    CString text = word;
    CRect wordBox = box, priceBox = box;
    dc->DrawText(text, -1, &wordBox, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    dc->DrawText(shown, -1, &priceBox, DT_RIGHT | DT_SINGLELINE | DT_CALCRECT);
    // A word of 20 pixels and a price of 50 in a box of 70 need 72 with the gap, so the blank
    // goes. Only the sell caption begins with one; the buy caption is unaffected.
    if (wordBox.Width() + priceBox.Width() + 2 > box.Width()) text.TrimLeft();
    dc->SetTextColor(Colour(colour));
    dc->DrawText(text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(SignColour(price));
    dc->DrawText(shown, -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  };
  label(CRect(m_rect.left + 2, c2.top + 1, c2.right, c3.bottom - 7), "买", 129, m_strBid);
  label(CRect(c2.right + 2, c2.top + 1, m_rect.right - 2, c3.bottom - 7), " 卖", 130, m_strAsk);
  // The header and the price boxes may have selected other fonts, so the table font is selected
  // again before the captions are measured and the levels drawn.
  if (tableFont != nullptr) dc->SelectObject(tableFont);
  dc->SetTextColor(Colour(5));
  for (int side = 0; side < 2; ++side) {
    // Six pairs of left and right text: the captions at 0 and 1, then level k at 2 + 2k and 3 +
    // 2k.
    CString texts[12];
    texts[0] = " 股 数";
    texts[1] = "盘 数 ";
    for (int k = 0; k < 5; ++k) {
      const long volume = side == 0 ? m_hkRealTime.m_lBuyQueue[k] : m_hkRealTime.m_lSellQueue[k];
      const long count = side == 0 ? m_hkRealTime.m_nBuyOrders[k] : m_hkRealTime.m_nSellOrders[k];
      FormatOrder(texts[2 + 2 * k], texts[3 + 2 * k], volume, count);
    }
    for (int k = 0; k < 6; ++k) {
      CRect box;
      // Bids use rows 4 to 9, asks rows 15 to 20, which are the same lines in the second group. A
      // row without a rectangle is skipped and the others are still drawn.
      if (!GetCellRect(CPoint(0, (side == 0 ? 4 : 15) + k), box)) continue;
      if (k == 0) {
        // The spaced captions overlap in a narrow panel: there they go without their blanks.
        CRect left = box, right = box;
        dc->DrawText(texts[0], -1, &left, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        dc->DrawText(texts[1], -1, &right, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        if (left.Width() + right.Width() + 4 > box.Width()) {
          texts[0] = "股数";
          texts[1] = "盘数";
        }
      }
      dc->DrawText(texts[2 * k], -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      dc->DrawText(texts[2 * k + 1], -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  CRect bar;
  if (GetCellRect(CPoint(0, 10), bar)) {
    // For a panel starting at 10, 200 wide, a share of 0.75 puts the split at 10 + 150 - 1 = 159.
    // A share of 0 would land one pixel left of the panel, which the max() below prevents. Row 10
    // supplies just the height; the bar spans both groups.
    const int split = m_rect.left + (int)(m_rect.Width() * share) - 1;
    dc->FillSolidRect(CRect(m_rect.left, bar.top, std::max(split, (int)m_rect.left), bar.bottom), Colour(129));
    dc->FillSolidRect(CRect(std::max(split, (int)m_rect.left), bar.top, m_rect.right + 6, bar.bottom), Colour(130));
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}

// ---- static data page ------------------------------------------------------------------------

CDrawRHKTableStatic::CDrawRHKTableStatic(const CRect& rect, int variant) : CDrawRTable(rect), m_nVariant(variant) {
  AddStyle(0x4009000);
  SetKqHelpID("[港股-静态数据页]");
}

// Ten rows in two groups of five. The quote handler fills rows 0, 4 and 9 and the value handler
// the other seven, so the two kinds of answer can arrive in either order without overwriting each
// other.
int CDrawRHKTableStatic::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  rows.Add(rforms::Row("振幅（%）", 0x8A00));
  rows.Add(rforms::Row("历史波幅（%）", 0x8A00));
  for (const char* c : {"一个月最高", "一个月最低", "股数/宗数", "  20天均值", "  50天均值", "  52周最高", "  52周最低",
                        "  金额/宗数"})
    rows.Add(rforms::Row(c, 0x4A00));
  const int result = CDrawRTable::Create(0, 1, 5, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 10;
  return result;
}

char* CDrawRHKTableStatic::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                          CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>*,
                                          CArray<short, short>*) {
  return ValueAsk(this, stock, index, length, stocks);
}

void CDrawRHKTableStatic::OnUpdateData(void* data, CKqView* view) {
  ValueSink<CDrawRHKTableStatic> sink(this);
  rhk::Dispatch(this, sink, data, view);
}

void CDrawRHKTableStatic::HandleMainStock(KqHKStockRealTime* q, StockOtherData* other, CDC* dc) {
  if (q == nullptr || GetStock() == nullptr || !HasFrame(this)) return;
  // Without the other record the trade count is 0, which leaves both per-trade rows empty.
  const double trades = other != nullptr ? (uint32_t)other->m_lCount : 0;
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  // The day's range as a percentage of the low: a high of 10500 and a low of 10000 give 500 * 100
  // / 10000 = 5.000. A low of 0 gives the empty text through Per.
  cell(0, Per((double)(q->m_lMaxPrice - q->m_lMinPrice) * 100.0, q->m_lMinPrice, 3));
  cell(4, Per(q->m_lTotal, trades, 0));
  cell(9, trades > 0 ? rhk::KM(q->m_fAvgPrice / trades) : rforms::Empty());
}

void CDrawRHKTableStatic::HandleMainStock(AnsHKValueData* v, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (v == nullptr || stock == nullptr || !HasFrame(this)) return;
  const Units u = UnitsOf(stock, v->m_lPrevClose);
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto price = [&](double p) { return rforms::Price(p, u.P, u.U, u.D); };
  // Volatility arrives in thousandths, so 25340 stands for 25.340.
  cell(1, rforms::Signed(v->m_lVolatility, 1000, 3, 3));
  // m_lPrice runs in the order of the last seven rows of the value table: 10, 20 and 50 day
  // averages, month high and low, 52 week high and low. This page shows them in another order and
  // leaves out entry 0.
  cell(2, price(v->m_lPrice[3]));
  cell(3, price(v->m_lPrice[4]));
  cell(5, price(v->m_lPrice[1]));
  cell(6, price(v->m_lPrice[2]));
  cell(7, price(v->m_lPrice[5]));
  cell(8, price(v->m_lPrice[6]));
}

// ---- value table -----------------------------------------------------------------------------

CDrawRHKValue::CDrawRHKValue(const CRect& rect) : CDrawRTable(rect) { AddStyle(0x4000000); }

// Both kinds of table have three rows at 5 to 7, so the numbering after them does not depend on
// bStock. The flag is kept because the value handler needs it for row 5.
int CDrawRHKValue::Create(CKqView* view, int bStock) {
  m_bStock = bStock;
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", GL_FILL | GL_COLOURED, DT_RIGHT, GetTableColour(5), nullptr));
  rows.Add(rforms::Row("交易单位", 0x4A00));
  rows.Add(rforms::Row("交易币种", 0x8A00));
  rows.Add(rforms::Row("买卖差价", 0x4A00));
  rows.Add(rforms::Row("振幅(%)", 0x8A00));
  rows.Add(rforms::Row("历史波幅(%)", 0x8A00));
  if (bStock) {
    for (const char* c : {"预期市盈率", "预期周息率", "股价拆让率"}) rows.Add(rforms::Row(c, 0x4A00));
  } else {
    rows.Add(rforms::Row("引申波幅(%)", 0x8A00));
    rows.Add(rforms::Row("控股比率", 0x4A00));
    rows.Add(rforms::Row("有效控股比率", 0x4A00));
  }
  rows.Add(rforms::Row("成交金额", 0x0A00, 14));
  for (const char* c : {"交易宗数", "分钟均量"}) rows.Add(rforms::Row(c, 0x0A00));
  for (const char* c : {"分钟均额", "股数/宗数", "金额/宗数", "10天均价", "20天均价", "50天均价", "月最高", "月最低",
                        "52周最高", "52周最低"})
    rows.Add(rforms::Row(c, 0x4A00));
  const int groups = HasWindowStyle(132) ? 2 : 1;
  // The division rounds up: 21 rows make 11 lines in two groups, or 21 in one.
  const int result = CDrawRTable::Create(0, 1, (kValueRows + groups - 1) / groups, groups, rforms::Font(kFormFont),
                                         rforms::FormPen(), columns, rows, view);
  m_nDataRows = kValueRows;
  return result;
}

char* CDrawRHKValue::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                    CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>*,
                                    CArray<short, short>*) {
  return ValueAsk(this, stock, index, length, stocks);
}

void CDrawRHKValue::OnUpdateData(void* data, CKqView* view) {
  ValueSink<CDrawRHKValue> sink(this);
  rhk::Dispatch(this, sink, data, view);
}

namespace {

CString Steps(double a, double b) {
  CString t;
  t.Format(" %.3f/%.3f", a, b);
  return t;
}

}  // namespace

// Fills the table from a value record. The quote handler later rewrites the rows it can work out
// from live data, which are 0, 2, 3 and 8 to 13.
void CDrawRHKValue::HandleMainStock(AnsHKValueData* v, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (v == nullptr || stock == nullptr || !HasFrame(this)) return;
  const CodeInfo& code = stock->m_stockCode;
  const Units u = UnitsOf(stock, v->m_lPrevClose);
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto price = [&](double p) { return rforms::Price(p, u.P, u.U, u.D); };
  cell(0, Hand(CStockManager::GetHKHand(&code)));
  cell(1, " HKD()");
  // The price step is looked up for the previous close in currency units, hence P / U. It stands
  // for both sides here; the quote handler looks up the bid and the ask separately.
  const double step = CKqTools::GetBSPriceDifference((float)(u.P / u.U), code.m_marketType);
  cell(2, Steps(step, step));
  // The amplitude needs the day's high and low, which the quote handler takes from the live quote.
  cell(3, rforms::Empty());
  cell(4, rforms::Signed(v->m_lVolatility, 1000, 3, 3));
  if (m_bStock) {
    cell(5, rforms::Signed(v->m_lPE, 1000, 3, 3));
  } else {
    long length = 0;
    float implied = 0;
    const KqHKStaticData* data = rhk::StaticOf(stock, &length);
    const bool known = rhk::StaticFloat(data, length, 132, &implied);
    cell(5, known ? rforms::Signed(implied, 1000, 3, 3) : rforms::Empty());
  }
  cell(6, rforms::Signed(v->m_lRatio1, 1000, 3, 3));
  cell(7, rforms::Signed(v->m_lRatio2, 1000, 3, 3));
  // Held as doubles so that the averages below keep their fractions. Each division is guarded by
  // its own count, and a count of 0 leaves the cell empty.
  const double minutes = v->m_lMinutes, trades = v->m_lTrades, amount = v->m_fAmount;
  cell(8, rhk::KM(amount));
  cell(9, rhk::KM(trades));
  cell(10, minutes > 0 ? rhk::KM(v->m_lTotal / minutes) : rforms::Empty());
  cell(11, minutes > 0 ? rhk::KM(amount / minutes) : rforms::Empty());
  cell(12, trades > 0 ? rhk::KM(v->m_lTotal / trades) : rforms::Empty());
  cell(13, trades > 0 ? rhk::KM(amount / trades) : rforms::Empty());
  // Rows 14 to 20 carry their captions in the order of m_lPrice, so the index maps straight
  // across.
  for (int k = 0; k < 7; ++k) cell(14 + k, price(v->m_lPrice[k]));
}

void CDrawRHKValue::HandleMainStock(KqHKStockRealTime* q, StockOtherData* other, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (q == nullptr || stock == nullptr || !HasFrame(this)) return;
  const CodeInfo& code = stock->m_stockCode;
  // Only the unit U is used below, to turn the bid and ask into currency, so no previous close is
  // passed.
  const Units u = UnitsOf(stock, 0);
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  const long lot = LotOf(*q);
  CStockManager::SetHKHand(&code, lot);
  cell(0, Hand(lot));
  cell(2, Steps(CKqTools::GetBSPriceDifference((float)(q->m_lBuyPrice / u.U), code.m_marketType),
                CKqTools::GetBSPriceDifference((float)(q->m_lSellPrice / u.U), code.m_marketType)));
  cell(3, Per((double)(q->m_lMaxPrice - q->m_lMinPrice) * 100.0, q->m_lMinPrice, 2));
  // Without the other record the minutes and trades are 0: the averages stay empty, while the
  // amount is still shown.
  const double minute = other != nullptr ? other->GetMinute() : 0;
  const double trades = other != nullptr ? (uint32_t)other->m_lCount : 0;
  const double amount = q->m_fAvgPrice;
  cell(8, rhk::KM(amount));
  cell(9, rhk::KM(trades));
  cell(10, minute > 0 ? rhk::KM(q->m_lTotal / minute) : rforms::Empty());
  cell(11, minute > 0 ? rhk::KM(amount / minute) : rforms::Empty());
  cell(12, trades > 0 ? rhk::KM(q->m_lTotal / trades) : rforms::Empty());
  cell(13, trades > 0 ? rhk::KM(amount / trades) : rforms::Empty());
}

// Moves the scroll row and returns 1 only if it changed; 0 means the key was not used. Left and
// right jump a whole group and need at least two.
int CDrawRHKValue::OnChar(UINT key, UINT, UINT, CKqView* view) {
  if (m_ayCell.GetSize() == 0 || m_nDataRows <= 0 || m_ptScroll.y < 0) return 0;
  const int rows = std::max(m_nRows, 1);
  int row = m_ptScroll.y;
  switch (key) {
    case VK_UP: row = std::max(row - 1, 0); break;
    case VK_DOWN:
      if (row + 1 < m_nDataRows) ++row;
      break;
    case VK_LEFT:
      if (m_nGroups < 2 || row - rows < 0) return 0;
      row -= rows;
      break;
    case VK_RIGHT:
      if (m_nGroups < 2) return 0;
      row += rows;
      // Past the last row the jump wraps to the same line of the first group: with 11 lines and 21
      // rows, row 15 goes to 26 and then to 4. Row 10 has no partner in the second group, so it
      // comes back to 10 and the key counts as unused.
      if (row >= m_nDataRows) row %= rows;
      break;
    default: return 0;
  }
  if (row == m_ptScroll.y) return 0;
  CKqView* host = view != nullptr ? view : m_pParentView;
  ScrollTo(host, CPoint(0, row));
  return 1;
}

// One row for each full wheel notch of 120, so a delta of 240 moves up two rows and a remainder
// below 120 is dropped. At most one of the loops runs. Inside the table the result is 1 even when
// the row is already at the end.
int CDrawRHKValue::MouseWheel(UINT, short delta, CPoint pt) {
  if (!m_rect.PtInRect(pt)) return 0;
  for (int steps = delta / 120; steps > 0; --steps) OnChar(VK_UP, 1, 0, m_pParentView);
  for (int steps = -delta / 120; steps > 0; --steps) OnChar(VK_DOWN, 1, 0, m_pParentView);
  return 1;
}
