// The gold form and the foreign-exchange form: rows, cells and the answers they read.
#include "DrawRGoldForm.h"

#include <algorithm>
#include <cstring>

#include "CommRealTimeData.h"
#include "DrawRFuturesForm.h"
#include "FormText.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "futures/FuturesAnswers.h"
#include "table/TableDC.h"

namespace {

// Fills the cells of two small quote tables, one for gold and one for foreign exchange. Each form
// lays out its captions in Create, and HandleMainStock then writes the figures by row number, so
// both lists must keep the same order. The gold form leaves the reading of answers to
// rfut::Dispatch and gets the records back through a sink. The foreign-exchange form checks each
// answer itself, copies the record into zeroed locals and hands them to its handler.
constexpr short kFormFont = 2003;

// Passes the records that rfut::Dispatch finds back to the form's HandleMainStock overloads. It
// holds a plain pointer and owns nothing, so it must not outlive the form; OnUpdateData keeps it
// on the stack for one call.
class GoldSink : public rfut::Sink {
 public:
  explicit GoldSink(CDrawRGoldForm* f) : f_(f) {}
  void Quote(KqQHRealTime& q, StockOtherData& o, CDC* dc) override { f_->HandleMainStock(&q, &o, dc); }
  void Levels(QHMaiMaiRealTime& m, CDC* dc) override { f_->HandleMainStock(&m, dc); }

 private:
  CDrawRGoldForm* f_;
};

// Splits the market type into its upper twelve bits and its low four. 0x4501 gives 0x4500 and 1
// and passes; 0x4502 fails on the kind, 0x4511 on the main part.
bool HasBookRequest(short type) {
  const unsigned main = (unsigned short)type & 0xFFF0, kind = (unsigned short)type & 0xF;
  return (main == 0x4500 || main == 0x4400) && kind == 1;
}

}  // namespace

// ---- gold --------------------------------------------------------------------------------

CDrawRGoldForm::CDrawRGoldForm(const CRect& rect) : CDrawRTable(rect) {
  // Missing settings count as window style 1 being off. Both branches end with 0x9000 set and
  // 0x300 cleared; 0xC00 is added only with the style on, and 0x800 is cleared only with it off.
  CPublicData* settings = GetZetPublicData();
  if (settings != nullptr && settings->IsWindowStyle(1)) {
    RemoveStyle(0x300);
    AddStyle(0x9C00);
  } else {
    RemoveStyle(0xB00);
    AddStyle(0x9000);
  }
  SetKqHelpID("[期货-右小图基本信息]");
}

void CDrawRGoldForm::Serialize(CArchive&) {}

void CDrawRGoldForm::Draw(CKqBaseDC* dc, CRect& clip) { CDrawRTable::Draw(dc, clip); }

void CDrawRGoldForm::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
}

int CDrawRGoldForm::Create(CKqView* view, StockUserInfo*) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "1234.7890", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  // The first six rows form the left group and the next six the right one, so row 6, with its
  // blank caption, stands beside the last price. HandleMainStock addresses these rows as 0 to 11.
  rows.Add(rforms::Row("成交", 0xA00, 0, true));
  for (const char* c : {"今开", "买一", "涨跌", "最高", "成交量"}) rows.Add(rforms::Row(c));
  rows.Add(rforms::Row(" ", 0x800, 0, true));
  for (const char* c : {"昨收", "卖一", "涨幅", "最低", "成交额"}) rows.Add(rforms::Row(c));
  const int result = CDrawRTable::Create(0, 1, 6, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 12;
  return result;
}

// Clears length before asking, so a failed request returns null together with a length of 0.
char* CDrawRGoldForm::GetGZIndexData(int index, short& length, int) {
  length = 0;
  char* buf = rfut::OneStockAsk(this, 0x0209, index, GetStock());
  if (buf != nullptr) length = (short)sizeof(AskData);
  return buf;
}

// Returns the base class's request and, for markets that pass HasBookRequest, appends a second one
// to the caller's lists. Nothing is appended when the base made no request or when either list is
// absent.
char* CDrawRGoldForm::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                     CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                     CArray<short, short>* lengths) {
  char* own = CDrawRTable::GetRequestData(stock, index, length, kind, stocks, requests, lengths);
  StockUserInfo* s = GetStock();
  if (own != nullptr && s != nullptr && requests != nullptr && lengths != nullptr &&
      HasBookRequest(s->m_stockCode.m_marketType)) {
    // The second request gets its own length, because GetGZIndexData zeroes the one it is given
    // and would wipe the length of the base request. Buffer and length are added as a pair to keep
    // both lists parallel.
    short n = 0;
    if (char* book = GetGZIndexData(index, n, 0)) {
      requests->Add(book);
      lengths->Add(n);
    }
  }
  return own;
}

void CDrawRGoldForm::OnUpdateData(void* data, CKqView* view) {
  GoldSink sink(this);
  rfut::Dispatch(this, sink, data, view);
}

void CDrawRGoldForm::HandleMainStock(KqQHRealTime* r, StockOtherData*, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (r == nullptr || stock == nullptr) return;
  const CodeInfo& code = stock->m_stockCode;
  // The reference for the change figures is the previous settlement price from the record for a
  // futures group, and the stored previous close for other markets. Row 7 shows this same value.
  const double R = rfut::IsFuturesGroup(code.m_marketType) ? (double)r->m_lPreJieSuanPrice : (double)stock->m_prevClose;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto price = [&](double v) { return rforms::Price(v, R, U, D); };
  const double last = r->m_lNewPrice;
  cell(0, price(last));
  cell(1, price(r->m_lOpen));
  cell(2, price(r->m_buy1.m_lPrice));
  // Needs both prices, since a missing last price or reference would turn the whole other price
  // into a change.
  cell(3, last > 0 && R > 0 ? rforms::Signed(last - R, U, D) : rforms::Empty());
  cell(4, price(r->m_lMaxPrice));
  cell(5, rforms::Signed(r->m_lTotal, 1, 0));
  cell(6, " ");
  cell(7, rforms::Price(R, R, U, D));
  cell(8, price(r->m_sell1.m_lPrice));
  // The change is multiplied by 100 and divided by the reference: last 5100 against 5000 gives
  // 10000 / 5000, or 2.00 percent.
  cell(9, last > 0 ? rforms::Signed((last - R) * 100.0, R > 0 ? R : 1, 2, 4) : rforms::Empty());
  cell(10, price(r->m_lMinPrice));
  cell(11, rfut::Amount(r->m_fAmount, 3, 2));
}

// ---- foreign exchange --------------------------------------------------------------------

CDrawRForeignForm::CDrawRForeignForm(const CRect& rect) : CDrawRStockForm(rect, 0) {
  // The base constructor has already set styles in this range. Clearing has to come first, because
  // the bits added next lie inside 0xF00 and would be lost in the other order.
  RemoveStyle(0xF00);
  CPublicData* settings = GetZetPublicData();
  AddStyle(settings != nullptr && settings->IsWindowStyle(1) ? 0xC00 : 0x400);
}

// Calls the table's Create directly and so bypasses the stock form's layouts. A nonzero strip
// arranges the ten rows as five groups of two, otherwise they form one group of ten; the row
// numbers stay 0 to 9 either way.
int CDrawRForeignForm::Create(CKqView* view, short strip) {
  m_nStrip = strip;
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "12345", GL_FILL | GL_COLOURED, DT_RIGHT, GetTableColour(5), nullptr));
  for (const char* c : {"现价", "涨跌", "涨幅", "震幅", "买入", "卖出", "昨收", "开盘", "最高", "最低"})
    rows.Add(rforms::Row(c));
  const int groups = strip != 0 ? 5 : 1;
  const int result =
      CDrawRTable::Create(0xFFFF, 1, 10 / groups, groups, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 10;
  return result;
}

void CDrawRForeignForm::HandleMainStock(KqStockRealTime* quote, StockOtherData*, CDC* dc, long prevClose) {
  StockUserInfo* stock = GetStock();
  if (quote == nullptr || stock == nullptr) return;
  // The record arrives under the stock record's type but holds foreign-exchange data, so its bytes
  // are copied into the proper struct instead of being read through a cast pointer.
  KqForexRealTime r;
  std::memcpy(&r, quote, sizeof r);
  // One missing price drops the whole record before any cell is written, and the table keeps its
  // former texts. This also guarantees a nonzero divisor for the range in row 3. The last price is
  // not part of the test; its cells check it themselves.
  if (r.m_lOpen < 1 || r.m_lMinPrice < 1 || r.m_lMaxPrice < 1 || r.m_lBuyPrice < 1 || r.m_lSellPrice < 1) return;
  const double R = prevClose >= 1 ? (double)prevClose : (double)stock->m_prevClose;
  const CodeInfo& code = stock->m_stockCode;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto price = [&](double v) { return rforms::Price(v, R, U, D); };
  const double last = r.m_lNewPrice;
  cell(0, price(last));
  cell(1, last > 0 ? rforms::Signed(last - R, U, D) : rforms::Empty());
  cell(2, last >= 1 && R >= 1 ? rforms::Signed((last - R) * 100.0, R, 2, 4) : rforms::Empty());
  // The day's range is relative to the low, not to the previous close: high 7200 and low 7000 give
  // 20000 / 7000, about 2.86 percent.
  cell(3, rforms::Signed((double)(r.m_lMaxPrice - r.m_lMinPrice) * 100.0, r.m_lMinPrice, 2, 4));
  cell(4, price(r.m_lBuyPrice));
  cell(5, price(r.m_lSellPrice));
  cell(6, rforms::Price(R, R, U, D));
  cell(7, price(r.m_lOpen));
  cell(8, price(r.m_lMaxPrice));
  cell(9, price(r.m_lMinPrice));
}

void CDrawRForeignForm::OnUpdateData(void* data, CKqView* view) {
  rforms::Answer answer;
  if (!rforms::TakeAnswer(this, data, answer)) return;
  auto* head = const_cast<DataHead*>(answer.head);
  const char* a = reinterpret_cast<const char*>(answer.head);
  if (IsStyle(RT_HISTORY)) return;
  CKqView* host = view != nullptr ? view : m_pParentView;
  rtable::MeasureDC measure(host, rtable::FontOf(m_pFont));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  constexpr int kSize = (int)sizeof(KqForexRealTime);
  KqStockRealTime quote{};
  StockOtherData other{};
  if (answer.push) {
    CommRealTimeData* found = rforms::PushedRecord(this, head);
    if (found == nullptr) return;
    std::memcpy(&other, found->m_cHead, sizeof other);
    // Clamping keeps a negative size from becoming a huge size_t and a long body from being read
    // past the record. Whatever a short body leaves out stays 0, and the handler's price check
    // then rejects it.
    std::memcpy(&quote, found->m_cBody, (size_t)std::clamp(found->GetBodySize(), 0, kSize));
    HandleMainStock(&quote, &other, dc, 0);
    if (IsShow()) RepaintIn(host);
    return;
  }
  if (!IsSelfData(head, GetStock())) return;
  if (head->m_type == 0x0201) {
    const char* entry = rforms::FirstQuoteEntry(answer.head, answer.length, kSize);
    if (entry == nullptr) return;
    // An entry has 8 bytes in front, then 24 bytes for the other data, which puts the quote at 32.
    std::memcpy(&other, entry + 8, sizeof other);
    std::memcpy(&quote, entry + 32, (size_t)kSize);
  } else if (head->m_type == 0x0301 || head->m_type == 0x0305) {
    // The two answer types differ only in where the data starts. The length must cover this
    // offset, the 24 bytes of other data and the whole quote before anything is copied.
    const int at = head->m_type == 0x0301 ? 20 : 16;
    if (answer.length < at + 24 + kSize) return;
    std::memcpy(&other, a + at, sizeof other);
    std::memcpy(&quote, a + at + 24, (size_t)kSize);
  } else {
    return;
  }
  HandleMainStock(&quote, &other, dc, 0);
  RepaintIn(host);
}
