// The futures quote form with the five levels first: its rows and its cells, with the
// circulating and total shares of the instrument's configured attributes.
#include <cmath>
#include <cstdlib>

#include "DrawRFuturesForm.h"
#include "ExtendsManager.h"
#include "FuturesAnswers.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "forms/FormText.h"

namespace {

constexpr short kFormFont = 2003;
const char* const kCircled[] = {"①", "②", "③", "④", "⑤"};

// Copies up to six characters of the code into a zeroed buffer of seven, so the symbol is
// terminated. A missing attribute counts as 0, and so does text that does not start with a number.
double Attribute(const CodeInfo& code, const char* name) {
  char symbol[7] = {};
  std::memcpy(symbol, code.m_code, 6);
  const CString text = g_extendManager.GetExtendValue(symbol, name);
  return text.IsEmpty() ? 0.0 : std::strtod(text, nullptr);
}

}  // namespace

CDrawRFuturesForm2::CDrawRFuturesForm2(const CRect& rect) : CDrawRFuturesForm(rect) {}

// The stock is ignored because the depth is fixed at five. Cells 0 to 20 form the left half and 21
// to 41 the right one. The three members set first tell the base class's book handler where its
// rows lie in this layout.
int CDrawRFuturesForm2::Create(CKqView* view, StockUserInfo*) {
  m_nLevels = 5;
  m_nLevelRow = 0;
  m_nRatioRow = 15;  // 36 - 21
  CGridLineArray columns, rows;
  GridLine* column = columns.Add(new GridLine(0, "1234.7890", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  column->SetSeparator(PS_INSIDEFRAME, GetTableColour(17), GetTableColour(18));
  for (int k = 5; k >= 1; --k) rows.Add(rforms::Row(CString("卖") + kCircled[k - 1]));
  for (int k = 1; k <= 5; ++k) rows.Add(rforms::Row(CString("买") + kCircled[k - 1]));
  rows.Add(rforms::Row("涨跌", 0x2A00));
  for (const char* c : {"最新价", "最低价", "最高价", "昨结算", "成交量", "现量", "涨停", "流通份额", "流通市值", "内盘"})
    rows.Add(rforms::Row(c));
  // The volumes beside the ten level prices, cells 21 to 30.
  for (int k = 0; k < 10; ++k) rows.Add(rforms::Row("", 0xA00, 13));
  for (const char* c : {" 幅度%", " 成交额", " 换手", " 开盘", " 均价", " 委比", " 委差", " 跌停", " 总份额", " 总市值", " 外盘"})
    rows.Add(rforms::Row(c));
  const int result = CDrawRTable::Create(0, 1, 21, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 42;
  return result;
}

void CDrawRFuturesForm2::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  // One build is enough, since the layout does not depend on the market.
  if (m_nRows <= 1) Create(view, nullptr);
  m_nHand = 0;
  CDrawRTable::SetStockInfo(stocks, count, view);
}

// An overload declared in a derived class hides the inherited ones of the same name; this
// forwarder keeps the book handler callable through this type.
void CDrawRFuturesForm2::HandleMainStock(QHMaiMaiRealTime* levels, CDC* dc) {
  CDrawRFuturesForm::HandleMainStock(levels, dc);
}

// Cells are numbered straight through both halves, so the first ask has its price in cell 4 and
// its volume in 4 + 21 = 25. Cells 36 and 37, the ratio and the difference, are left to the book
// handler.
void CDrawRFuturesForm2::HandleMainStock(KqQHRealTime* r, StockOtherData* other, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (r == nullptr || stock == nullptr) return;
  const CodeInfo& code = stock->m_stockCode;
  long hand = CStockManager::GetStockHand(&code, r->m_nHand);
  if (hand < 1) hand = 1;
  m_nHand = hand;
  const double H = (double)hand;
  const double R = r->m_lPreJieSuanPrice;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  const StockOtherData none{};
  const StockOtherData& o = other != nullptr ? *other : none;
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto price = [&](double v) { return rforms::Price(v, R, U, D); };
  auto volume = [&](double v) { return rfut::Volume(v, H); };
  const double last = r->m_lNewPrice;

  cell(4, price(r->m_sell1.m_lPrice));
  cell(5, price(r->m_buy1.m_lPrice));
  cell(10, last > 0 && R > 0 ? rforms::Signed(last - R, U, D) : rforms::Empty());
  cell(11, price(last));
  cell(12, price(r->m_lMinPrice));
  cell(13, price(r->m_lMaxPrice));
  cell(14, price(R));
  cell(15, volume(r->m_lTotal));
  cell(16, volume((uint32_t)o.m_lCurrent));
  cell(17, price(r->m_lUpPrice));
  // Uses the settlement until there is a last price, and divides by 1 if the unit is not positive.
  // A last price of 1500 with unit 1000 gives 1.5; with 2000000 shares the value passed on below
  // is 3000000.
  const double valuePrice = (last > 0 ? last : R) / (U > 0 ? U : 1);
  const double circulating = Attribute(code, "流通份额"), total = Attribute(code, "总份额");
  cell(18, rfut::Amount(circulating, 2, 1));
  cell(19, rfut::Amount(valuePrice * circulating / 1000.0 * U, 2, 1));
  cell(20, volume((uint32_t)o.m_lInside));
  cell(25, volume((uint32_t)r->m_sell1.m_lVolume));
  cell(26, volume((uint32_t)r->m_buy1.m_lVolume));
  cell(31, rfut::Pct(last, R));
  cell(32, rfut::Amount(r->m_fAmount, 2, 1));
  // Open interest is the divisor, so without it the cell shows the empty marker. A total of 5000
  // over an interest of 20000 gives 25.
  if (r->m_lChiCangLiang < 1) {
    cell(33, rforms::Empty());
  } else {
    CString t = rforms::Plain((double)r->m_lTotal * 100.0, (double)r->m_lChiCangLiang, 2);
    // The percent sign goes on a real figure and not on the empty marker.
    if (t != rforms::Empty()) t += "%";
    cell(33, t);
  }
  cell(34, price(r->m_lOpen));
  cell(35, price(r->m_lAvgPrice));
  cell(38, price(r->m_lDownPrice));
  cell(39, rfut::Amount(total, 2, 1));
  cell(40, rfut::Amount(valuePrice * total / 1000.0 * U, 2, 1));
  cell(41, volume((uint32_t)o.m_lOutside));
}
