// The futures position totals and the value table of averages and period extremes.
#include <cstring>

#include "DrawRFuturesForm.h"
#include "FuturesAnswers.h"
#include "KqView.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "forms/FormText.h"

namespace {

// Fills two futures tables from the shared dispatch. Each table's OnUpdateData builds a small sink
// on the stack, rfut::Dispatch decodes the message into it, and the sink calls the table's
// HandleMainStock, which writes the cells by index. Create must therefore add its rows in the
// order those indexes expect. The totals table also keeps the last open interest between updates,
// and the value table asks for its own data with 0x060A and moves its selection by key and wheel.
constexpr short kFormFont = 2003;

// With levels off, 0x0209 and the 0x0A0A push are dropped. History stays on, so the totals are
// also filled in history mode. A pushed quote only invalidates the table and leaves the painting
// to the view.
class TotalSink : public rfut::Sink {
 public:
  explicit TotalSink(CDrawRFuturesTotalTable* t) : t_(t) {
    levels = false;
    paintPushAtOnce = false;
  }
  void Quote(KqQHRealTime& q, StockOtherData& o, CDC* dc) override { t_->HandleMainStock(&q, &o, dc); }

 private:
  CDrawRFuturesTotalTable* t_;
};

class ValueSink : public rfut::Sink {
 public:
  explicit ValueSink(CDrawRFuturesValue* t) : t_(t) {
    levels = false;
    history = false;
    paintPushAtOnce = false;
    value = true;
  }
  void Quote(KqQHRealTime& q, StockOtherData& o, CDC* dc) override { t_->HandleMainStock(&q, &o, dc); }
  // Dispatch has already checked that the answer holds a whole AnsFtValueData. The copy avoids
  // reading the struct in place from a byte buffer.
  void Value(const char* a, int, CDC* dc) override {
    AnsFtValueData v;
    std::memcpy(&v, a, sizeof v);
    t_->HandleMainStock(&v, dc);
  }

 private:
  CDrawRFuturesValue* t_;
};

}  // namespace

// ---- totals ------------------------------------------------------------------------------

CDrawRFuturesTotalTable::CDrawRFuturesTotalTable(const CRect& rect) : CDrawRTable(rect) {
  RemoveStyle(0xF00);
  AddStyle(0x4009000);
  SetKqHelpID("[期货-右小图基本信息]");
}

void CDrawRFuturesTotalTable::Serialize(CArchive&) {}

void CDrawRFuturesTotalTable::Draw(CKqBaseDC* dc, CRect& clip) { CDrawRTable::Draw(dc, clip); }

// Seven rows in two groups hold the 14 labels, and cell i in HandleMainStock belongs to the i-th
// row added here. A row inserted in the middle shifts the cells after it.
int CDrawRFuturesTotalTable::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "12345", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  rows.Add(rforms::Row("总量"));
  rows.Add(rforms::Row("持仓"));
  // The settlement is a price: its colour tells it from the previous one, a minus would not.
  rows.Add(rforms::Row("现结"));
  for (const char* c : {"今开仓", "多头开仓", "空头开仓"}) rows.Add(rforms::Row(c));
  rows.Add(rforms::Row("外盘", 0xA00, 0, true));
  rows.Add(rforms::Row(" 现手"));
  rows.Add(rforms::Row(" 增仓", 0x8A00));  // a fall of the interest keeps its minus
  for (const char* c : {" 日增", " 今平仓", " 多头平仓", " 空头平仓"}) rows.Add(rforms::Row(c));
  rows.Add(rforms::Row(" 内盘", 0xA00, 0, true));
  const int result = CDrawRTable::Create(0, 1, 7, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 14;
  return result;
}

// The remembered interest belongs to the old stock, so it is dropped before the base class takes
// the new one.
void CDrawRFuturesTotalTable::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  m_lPrevInterest = 0;
  m_bHasPrev = false;
  CDrawRTable::SetStockInfo(stocks, count, view);
}

void CDrawRFuturesTotalTable::OnUpdateData(void* data, CKqView* view) {
  TotalSink sink(this);
  rfut::Dispatch(this, sink, data, view);
}

void CDrawRFuturesTotalTable::HandleMainStock(KqQHRealTime* r, StockOtherData* other, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (r == nullptr || stock == nullptr) return;
  const CodeInfo& code = stock->m_stockCode;
  long hand = CStockManager::GetStockHand(code.m_marketType, r->m_nHand);
  // The lot size is a divisor for the volumes below, so it is kept at 1 or more.
  if (hand < 1) hand = 1;
  const double H = (double)hand;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  // A zeroed record stands in when the caller passes no other data, so those cells are still
  // written.
  const StockOtherData none{};
  const StockOtherData& o = other != nullptr ? *other : none;
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto volume = [&](double v) { return rfut::Volume(v, H); };
  cell(0, volume(r->m_lTotal));
  cell(1, volume(r->m_lChiCangLiang));
  cell(2, rforms::Price(r->m_lJieSuanPrice, r->m_lPreJieSuanPrice, U, D));
  cell(3, volume((uint32_t)o.m_lCount));
  cell(4, volume(r->m_lLongOpen));
  cell(5, volume(r->m_lShortOpen));
  cell(6, volume((uint32_t)o.m_lOutside));
  cell(7, volume((uint32_t)o.m_lCurrent));
  // The first update after a stock change has nothing to compare with.
  const int64_t added = m_bHasPrev ? (int64_t)r->m_lChiCangLiang - (int64_t)m_lPrevInterest : 0;
  cell(8, volume((double)added));
  // Stored after the difference is taken; the other way round, the change would come out as 0.
  m_lPrevInterest = r->m_lChiCangLiang;
  m_bHasPrev = true;
  cell(9, " ");
  uint32_t closed = 0;
  // The four status bytes are read as one unsigned count.
  std::memcpy(&closed, o.m_cStatus, 4);
  cell(10, volume(closed));
  cell(11, volume(r->m_lLongClose));
  cell(12, volume((uint32_t)r->m_lAvgPrice));
  cell(13, volume((uint32_t)o.m_lInside));
}

// ---- value table -------------------------------------------------------------------------

CDrawRFuturesValue::CDrawRFuturesValue(const CRect& rect) : CDrawRTable(rect) {
  RemoveStyle(0xF00);
  AddStyle(0x4000000);
}

CDrawRFuturesValue::~CDrawRFuturesValue() = default;

// The window style picks the layout: four rows in two groups with indented labels, or seven rows
// in one group. Four by two makes eight places for seven labels, so m_nDataRows is set to 7 and
// OnChar refuses the eighth.
int CDrawRFuturesValue::Create(CKqView* view) {
  CPublicData* settings = GetZetPublicData();
  const bool indented = settings != nullptr && settings->IsWindowStyle(4);
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", GL_FILL | GL_COLOURED, DT_RIGHT, GetTableColour(5), nullptr));
  for (const char* c : {"10天均价", "20天均价", "50天均价", "月最高", "月最低", "52周最高", "52周最低"})
    rows.Add(rforms::Row(indented ? (CString("  ") + c).GetString() : c));
  const int result =
      CDrawRTable::Create(0, 1, indented ? 4 : 7, indented ? 2 : 1, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 7;
  return result;
}

// The length is cleared first, so a failed request reports 0 bytes. On success the buffer passes
// to the caller, and stock and the optional list name the stock it asks for.
char* CDrawRFuturesValue::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                         CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>*,
                                         CArray<short, short>*) {
  length = 0;
  StockUserInfo* own = GetStock();
  char* buf = rfut::OneStockAsk(this, 0x060A, index, own);
  if (buf == nullptr) return nullptr;
  stock = own;
  if (stocks != nullptr) stocks->Add(own);
  length = (short)sizeof(AskData);
  return buf;
}

void CDrawRFuturesValue::OnUpdateData(void* data, CKqView* view) {
  ValueSink sink(this);
  rfut::Dispatch(this, sink, data, view);
}

// The seven prices arrive in the order of the labels in Create, and each is formatted against the
// previous close from the same answer.
void CDrawRFuturesValue::HandleMainStock(AnsFtValueData* a, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (a == nullptr || stock == nullptr) return;
  const double U = (double)CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  const short D = CStockManager::GetStockPriceDecimal(&stock->m_stockCode);
  for (int i = 0; i < 7; ++i) SetCellText(CPoint(0, i), rforms::Price(a->m_lPrice[i], a->m_lPrevClose, U, D), dc);
}

// The sink still forwards quotes here, but the cells of this table come from the 0x060A answer
// alone.
void CDrawRFuturesValue::HandleMainStock(KqQHRealTime*, StockOtherData*, CDC*) {}

// Left and right move by m_nRows, a whole group. With four rows, right from index 1 goes to 5,
// while right from 3 would give 7 and is refused, leaving the selection where it was.
int CDrawRFuturesValue::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  CPoint at = m_ptScroll;
  const int index = PointToIndex(at);
  int next = index;
  switch (key) {
    case VK_UP: next = index - 1; break;
    case VK_DOWN: next = index + 1; break;
    case VK_LEFT: next = index - m_nRows; break;
    case VK_RIGHT: next = index + m_nRows; break;
    default: return CDrawRTable::OnChar(key, repeat, flags, view);
  }
  if (next < 0 || next >= m_nDataRows) return 0;
  CKqView* host = view != nullptr ? view : m_pParentView;
  ScrollTo(host, IndexToPoint(next));
  return 1;
}

int CDrawRFuturesValue::MouseWheel(UINT, short delta, CPoint pt) {
  if (!m_rect.PtInRect(pt)) return 0;
  // A notch is 120: a delta of 360 moves up three times, -240 moves down twice, and 60 divides to
  // 0 and moves nothing.
  for (int steps = delta / 120; steps > 0; --steps) OnChar(VK_UP, 1, 0, m_pParentView);
  for (int steps = -delta / 120; steps > 0; --steps) OnChar(VK_DOWN, 1, 0, m_pParentView);
  return 1;
}
