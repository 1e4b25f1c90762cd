// The futures quote form: its rows by the market's order-book depth, its cells from a
// futures record and an order book, and its requests.
#include "DrawRFuturesForm.h"

#include <cmath>
#include <cstring>

#include "FuturesAnswers.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "forms/FormText.h"

namespace {

constexpr short kFormFont = 2003;
const char* const kCircled[] = {"①", "②", "③", "④", "⑤"};

// The level counts from 1 and must not exceed 5, the length of kCircled.
CString LevelCaption(const char* side, int level) { return CString(side) + kCircled[level - 1]; }

// Both branches drop 0x300 and add 0x9000. Window style 1 also adds 0xC00, while the other branch,
// which is taken without settings too, drops 0x800.
void FormStyle(CKqBase* obj) {
  CPublicData* settings = GetZetPublicData();
  if (settings != nullptr && settings->IsWindowStyle(1)) {
    obj->RemoveStyle(0x300);
    obj->AddStyle(0x9C00);
  } else {
    obj->RemoveStyle(0xB00);
    obj->AddStyle(0x9000);
  }
}

// Passes what rfut::Dispatch reads from an answer on to the form's two handlers. It borrows the
// form pointer and lives for a single OnUpdateData call.
class FormSink : public rfut::Sink {
 public:
  explicit FormSink(CDrawRFuturesForm* form) : form_(form) {}
  void Quote(KqQHRealTime& q, StockOtherData& o, CDC* dc) override { form_->HandleMainStock(&q, &o, dc); }
  void Levels(QHMaiMaiRealTime& m, CDC* dc) override { form_->HandleMainStock(&m, dc); }

 private:
  CDrawRFuturesForm* form_;
};

}  // namespace

// Gives the number of price levels per side: 0x4701 has 5, 0x4401 has 3 and 0x4402 has none. The
// value sets the number of rows and decides whether a book is requested. The cast to unsigned
// short keeps a negative market type from being sign-extended before the comparisons.
int CDrawRFuturesForm::LevelCount(short marketType) {
  const unsigned type = (unsigned short)marketType;
  const unsigned main = type & 0xFFF0, kind = type & 0xF;
  if (main == 0x4500 && kind == 1) return 5;
  if (main >= 0x4700 && main <= 0x4EF0 && kind <= 8) return 5;
  if (type >= 0x4F00 && type <= 0x4F0F && kind <= 8) return 5;
  if (main == 0x4400 && kind == 1) return 3;
  return 0;
}

CDrawRFuturesForm::CDrawRFuturesForm(const CRect& rect) : CDrawRTable(rect) {
  FormStyle(this);
  SetKqHelpID("[期货-右小图基本信息]");
}

CDrawRFuturesForm::~CDrawRFuturesForm() = default;

void CDrawRFuturesForm::Serialize(CArchive&) {}

void CDrawRFuturesForm::Draw(CKqBaseDC* dc, CRect& clip) { CDrawRTable::Draw(dc, clip); }

// The row array holds two halves of n records, left then right, and record n + k sits beside
// record k. Five levels give n = 11 + 10 = 21 and 42 records. Adding a row to one half therefore
// needs a partner in the other, and the handlers' row numbers must follow.
int CDrawRFuturesForm::Create(CKqView* view, StockUserInfo* stock) {
  m_nLevels = stock != nullptr ? LevelCount(stock->m_stockCode.m_marketType) : 0;
  // The book starts below the 11 fixed rows. The ratio row counts within the right half, where 委比
  // has index 6 and 委差 must come directly after it.
  m_nLevelRow = 11;
  m_nRatioRow = 6;
  const bool levels = m_nLevels > 0;
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "1234.7890", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  rows.Add(rforms::Row("涨跌", 0x2A00));
  rows.Add(rforms::Row("最新价"));
  rows.Add(rforms::Row("最低价", 0xA00, 13));
  for (const char* c : {"最高价", "昨结算", "振幅", "总手", "现手", "卖价", "买价"}) rows.Add(rforms::Row(c));
  rows.Add(rforms::Row("外盘", 0xA00, 0, levels));
  // Asks run from the farthest level to the nearest and bids from the nearest outward, so both
  // first levels meet. With five levels asks take rows 11 to 15 and bids 16 to 20.
  for (int k = m_nLevels; k >= 1; --k) rows.Add(rforms::Row(LevelCaption("卖", k)));
  for (int k = 1; k <= m_nLevels; ++k) rows.Add(rforms::Row(LevelCaption("买", k)));
  const int n = 11 + 2 * m_nLevels;
  // 委差 is drawn in one colour: its minus stays in front so a larger ask side shows.
  const struct {
    const char* caption;
    short colour;
    uint16_t flags;
  } right[] = {{" 涨幅", 0, 0xA00},   {" 总持", 0, 0xA00},   {" 日增", 0, 0xA00},  {" 开盘", 13, 0xA00},
               {" 均价", 0, 0xA00},   {" 成交额", 0, 0xA00}, {" 委比", 0, 0xA00},  {" 委差", 13, 0x8A00},
               {" 卖量", 13, 0xA00},  {" 买量", 0, 0xA00},   {" 内盘", 0, 0xA00}};
  for (const auto& r : right) rows.Add(rforms::Row(r.caption, r.flags, r.colour));
  // These rows have no caption; they hold the volumes beside the level prices of the left half.
  for (int k = 0; k < 2 * m_nLevels; ++k) rows.Add(rforms::Row("", 0xA00, 13));
  rows[rows.GetSize() - 1]->SetSeparator(PS_INSIDEFRAME, GetTableColour(17), GetTableColour(18));
  const int result = CDrawRTable::Create(0, 1, n, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 2 * n;
  return result;
}

void CDrawRFuturesForm::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  // Rebuilds the grid if it was not built yet or if the new market has another depth, for example
  // 17 rows a half for three levels against 21 for five. This comes before the base call so that
  // the stock is set on a grid of the right shape. Create takes a non-const pointer, hence the
  // copy.
  if (stocks != nullptr && count > 0 && (m_nRows <= 1 || LevelCount(stocks->m_stockCode.m_marketType) != m_nLevels)) {
    StockUserInfo copy = *stocks;
    Create(view, &copy);
  }
  // The old instrument's hand must not scale the new one's volumes; LevelHand asks the stock
  // manager until a quote sets it again.
  m_nHand = 0;
  CDrawRTable::SetStockInfo(stocks, count, view);
}

char* CDrawRFuturesForm::GetGZIndexData(int index, short& length, int) {
  length = 0;
  char* buf = rfut::OneStockAsk(this, 0x0209, index, GetStock());
  if (buf != nullptr) length = (short)sizeof(AskData);
  return buf;
}

// Returns the base class's request and appends the order-book request to the caller's lists.
// Without both lists, or for a market without levels, no book is asked for. Each buffer added
// needs its length at the same index of the other list.
char* CDrawRFuturesForm::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                        CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                        CArray<short, short>* lengths) {
  char* own = CDrawRTable::GetRequestData(stock, index, length, kind, stocks, requests, lengths);
  StockUserInfo* s = GetStock();
  if (own != nullptr && s != nullptr && requests != nullptr && lengths != nullptr &&
      LevelCount(s->m_stockCode.m_marketType) > 0) {
    short n = 0;
    if (char* book = GetGZIndexData(index, n, 0)) {
      requests->Add(book);
      lengths->Add(n);
    }
  }
  return own;
}

void CDrawRFuturesForm::OnUpdateData(void* data, CKqView* view) {
  FormSink sink(this);
  rfut::Dispatch(this, sink, data, view);
}

// Prefers the hand stored by the last quote and falls back to the stock manager. The result is at
// least 1, because volumes are scaled by it.
long CDrawRFuturesForm::LevelHand() const {
  if (m_nHand >= 1) return m_nHand;
  const StockUserInfo* s = m_nStockCount > 0 ? &m_pStocks[0] : nullptr;
  const long hand = s != nullptr ? CStockManager::GetStockHand(&s->m_stockCode, (short)0) : 1;
  return hand < 1 ? 1 : hand;
}

// Fills the fixed rows and the first level from a quote. Right-hand rows 6 and 7, the ratio and
// the difference, are left to the book handler, which has the volumes of the deeper levels.
void CDrawRFuturesForm::HandleMainStock(KqQHRealTime* r, StockOtherData* other, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (r == nullptr || stock == nullptr) return;
  const CodeInfo& code = stock->m_stockCode;
  long hand = CStockManager::GetStockHand(&code, r->m_nHand);
  if (hand < 1) hand = 1;
  m_nHand = hand;
  const double H = (double)hand;
  // Futures groups are compared with the previous settlement, other instruments with the previous
  // close.
  const double R = rfut::IsFuturesGroup(code.m_marketType) ? (double)r->m_lPreJieSuanPrice : (double)stock->m_prevClose;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  // A zero-filled record stands in when no other data came, so the cells below read zeros instead
  // of a null pointer.
  const StockOtherData none{};
  const StockOtherData& o = other != nullptr ? *other : none;
  const int n = m_nRows;
  auto left = [&](int row, const CString& t) { SetCellText(CPoint(0, row), t, dc); };
  auto right = [&](int row, const CString& t) { SetCellText(CPoint(0, n + row), t, dc); };
  auto price = [&](double v) { return rforms::Price(v, R, U, D); };
  auto volume = [&](double v) { return rfut::Volume(v, H); };

  const double pre = r->m_lPreJieSuanPrice, last = r->m_lNewPrice;
  left(0, last > 0 && pre > 0 ? rforms::Signed(last - pre, U, D) : rforms::Empty());
  left(1, price(last));
  left(2, price(r->m_lMinPrice));
  left(3, price(r->m_lMaxPrice));
  left(4, price(pre));
  // The day's range as a percentage of the settlement: high 3600, low 3500 and settlement 4000
  // give 10000 / 4000 = 2.5.
  left(5, pre > 0 && r->m_lMaxPrice > 0 ? rforms::Signed((double)(r->m_lMaxPrice - r->m_lMinPrice) * 100.0, pre, 2, 4)
                                       : rforms::Empty());
  left(6, volume(r->m_lTotal));
  // The unsigned casts keep volumes of 2^31 and more from turning negative.
  left(7, volume((uint32_t)o.m_lCurrent));
  left(8, price(r->m_sell1.m_lPrice));
  left(9, price(r->m_buy1.m_lPrice));
  left(10, volume((uint32_t)o.m_lOutside));
  if (m_nLevels > 0) {
    left(AskRow(1), price(r->m_sell1.m_lPrice));
    left(BidRow(1), price(r->m_buy1.m_lPrice));
  }

  right(0, rfut::Pct(last, R));
  right(1, volume(r->m_lChiCangLiang));
  // Needs both figures, or a missing one would make the whole open interest look like the day's
  // change. 120000 against 118500 gives 1500. The 64-bit operands allow a negative result.
  const int64_t change = r->m_lChiCangLiang != 0 && r->m_lPreCloseChiCang != 0
                             ? (int64_t)r->m_lChiCangLiang - (int64_t)r->m_lPreCloseChiCang
                             : 0;
  right(2, rforms::Signed((double)change, 1, 0));
  right(3, price(r->m_lOpen));
  right(4, price(r->m_lAvgPrice));
  right(5, rfut::Amount(r->m_fAmount, 3, 2));
  right(8, volume((uint32_t)r->m_sell1.m_lVolume));
  right(9, volume((uint32_t)r->m_buy1.m_lVolume));
  right(10, volume((uint32_t)o.m_lInside));
  if (m_nLevels > 0) {
    right(AskRow(1), volume((uint32_t)r->m_sell1.m_lVolume));
    right(BidRow(1), volume((uint32_t)r->m_buy1.m_lVolume));
  }
}

void CDrawRFuturesForm::HandleMainStock(QHMaiMaiRealTime* m, CDC* dc) {
  StockUserInfo* stock = GetStock();
  if (m == nullptr || stock == nullptr || m_nLevels == 0) return;
  const CodeInfo& code = stock->m_stockCode;
  const double R = stock->m_prevClose;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  const double H = (double)LevelHand();
  const int n = m_nRows;
  // The market's own depth: every level row shown is filled, the first from the book too.
  for (int k = 1; k <= m_nLevels; ++k) {
    SetCellText(CPoint(0, AskRow(k)), rforms::Price(m->m_sell[k - 1].m_lPrice, R, U, D), dc);
    SetCellText(CPoint(0, n + AskRow(k)), rfut::Volume((uint32_t)m->m_sell[k - 1].m_lVolume, H), dc);
    SetCellText(CPoint(0, BidRow(k)), rforms::Price(m->m_buy[k - 1].m_lPrice, R, U, D), dc);
    SetCellText(CPoint(0, n + BidRow(k)), rfut::Volume((uint32_t)m->m_buy[k - 1].m_lVolume, H), dc);
  }
  // Adds up all five slots even when the form shows three levels. Bids of 300 and asks of 500 give
  // a difference of -200. The sums are 64-bit, so five large volumes cannot overflow them.
  int64_t bids = 0, asks = 0;
  for (int k = 0; k < 5; ++k) {
    bids += (uint32_t)m->m_buy[k].m_lVolume;
    asks += (uint32_t)m->m_sell[k].m_lVolume;
  }
  SetCellText(CPoint(0, n + m_nRatioRow), rfut::Ratio(bids, asks), dc);
  SetCellText(CPoint(0, n + m_nRatioRow + 1), rfut::Volume((double)(bids - asks), H), dc);
}
