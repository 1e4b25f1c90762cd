// The Hong Kong quote form: levels derived from the best bid and ask by the price steps,
// the queue beside each, the nominal price and the day's figures, IEP and IEV.
#include <evalcore/expression.h>

#include <cmath>
#include <cstring>

#include "DrawRHKTable.h"
#include "HKAnswers.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "forms/FormText.h"

namespace {

// Fills a 34-cell quote form from one Hong Kong record. OnUpdateData passes the message through
// rhk::Dispatch to a sink, which calls HandleMainStock with the record. That method works out five
// prices a side from the best bid and ask, sums the queues for the imbalance, and writes each cell
// by index. Create lays the rows out in that same index order, so the two must change together.
constexpr short kFormFont = 2003;
const char* const kCircled[] = {"①", "②", "③", "④", "⑤"};

class FormSink : public rhk::Sink {
 public:
  explicit FormSink(CDrawRHKForm* f) : f_(f) {}
  void Quote(KqHKStockRealTime& q, StockOtherData& o, CDC* dc) override {
    // The cast only fits the base class signature: HandleMainStock copies the bytes back out as a
    // KqHKStockRealTime, so what is passed must be such a record.
    f_->HandleMainStock(reinterpret_cast<KqStockRealTime*>(&q), &o, dc, 0);
  }

 private:
  CDrawRHKForm* f_;
};

}  // namespace

CDrawRHKForm::CDrawRHKForm(const CRect& rect) : CDrawRStockForm(rect, 1) {
  // Drops the styles the base constructor set, so the form has just the ones added next.
  RemoveStyle(0xFFFFFFFF);
  AddStyle(0x9C00);
}

int CDrawRHKForm::Create(CKqView* view) {
  m_ayCell.RemoveAll();
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "12345", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  rows.Add(rforms::Row("委比", 0x8A00));
  // Counts down so that 卖⑤ is cell 1 and 卖① is cell 5, directly above 买① in cell 6.
  for (int i = 5; i >= 1; --i) rows.Add(rforms::Row((CString("卖") + kCircled[i - 1]).GetString(), 0x4A00));
  for (int i = 1; i <= 5; ++i) rows.Add(rforms::Row((CString("买") + kCircled[i - 1]).GetString(), 0x4A00));
  rows.Add(rforms::Row("成交", 0x4A00));
  rows.Add(rforms::Row("涨跌", 0x6A00));
  rows.Add(rforms::Row("幅度", 0x8A00));
  rows.Add(rforms::Row("总量", 0x0A00, 12));
  rows.Add(rforms::Row("现量", 0x0A00, 13));
  rows.Add(rforms::Row("IEP", 0x0A00, 9));
  rows.Add(rforms::Row(" 委差", 0x0A00));
  // Unlabelled rows 18 to 27 hold the queues. With 17 rows a group they fall beside price rows 1
  // to 10.
  for (int i = 0; i < 10; ++i) rows.Add(rforms::Row("", 0x0A00, 13));
  for (const char* c : {" 均价", " 开盘", " 最高", " 最低"}) rows.Add(rforms::Row(c, 0x4A00));
  rows.Add(rforms::Row(" 量比", 0x0A00, 13));
  rows.Add(rforms::Row(" IEV", 0x0A00, 10));
  CDrawRTable::Create(0, 1, 17, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 34;
  return 1;
}

// A zero divisor leaves the buffer as it was, so callers clear it first. A volume of 12000 from 7
// orders with divisor 1 gives "+12000(  7)".
int CDrawRHKForm::FormatOrder(char* buffer, long volume, long count, long divisor) {
  if (buffer == nullptr) return 0;
  if (divisor != 0) std::sprintf(buffer, "+%ld(%3ld)", volume / divisor, count);
  return 1;
}

void CDrawRHKForm::OnUpdateData(void* data, CKqView* view) {
  FormSink sink(this);
  rhk::Dispatch(this, sink, data, view);
}

void CDrawRHKForm::HandleMainStock(KqStockRealTime* record, StockOtherData* other, CDC* dc, long prevClose) {
  StockUserInfo* stock = GetStock();
  if (record == nullptr || stock == nullptr) return;
  CKqView* view = GetObjectView();
  if (view != nullptr && GetMainWnd(view) == nullptr) return;
  KqHKStockRealTime q;
  std::memcpy(&q, record, sizeof q);
  const CodeInfo& code = stock->m_stockCode;
  // The sink passes 0, which selects the previous close kept with the stock.
  const double P = prevClose >= 1 ? prevClose : stock->m_prevClose;
  double U = (double)CStockManager::GetStockPriceUnit(&code);
  if (U <= 0) U = 1;
  const short D = CStockManager::GetStockPriceDecimal(&code);
  // The record's lot, as the quote table keeps it: one of 1 would show every lot as a share.
  CStockManager::SetHKHand(&code, q.m_nHand > 0 ? q.m_nHand : 1);
  // One step per side, taken at the best price and used for all five of that side's levels.
  const long tb = rhk::StepAt(q.m_lBuyPrice, code, U), ta = rhk::StepAt(q.m_lSellPrice, code, U);
  int64_t B = 0, S = 0;
  for (int k = 0; k < 5; ++k) B += q.m_lBuyQueue[k], S += q.m_lSellQueue[k];
  auto cell = [&](int i, const CString& t) { SetCellText(CPoint(0, i), t, dc); };
  auto price = [&](double v) { return rforms::Price(v, P, U, D); };
  if (B + S != 0 && B - S != 0) cell(0, rforms::Signed(std::round((double)(B - S) * 10000.0 / (double)(B + S)), 100, 2, 4));
  else cell(0, rforms::Empty());
  // With a best ask of 50000 and a step of 50, cells 5 up to 1 get 50000, 50050, 50100, 50150 and
  // 50200. The bids go down from cell 6 in the same way. A side without a best price passes 0 at
  // each level.
  for (int k = 0; k < 5; ++k) {
    cell(5 - k, price(q.m_lSellPrice > 0 ? q.m_lSellPrice + (double)k * ta : 0));
    cell(6 + k, price(q.m_lBuyPrice > 0 ? q.m_lBuyPrice - (double)k * tb : 0));
  }
  const double last = q.m_lNewPrice;
  cell(11, price(last));
  // Both prices must be positive: a missing last price would otherwise show as a full fall, and P
  // is a divisor.
  if (last > 0 && P > 0) {
    cell(12, rforms::Signed(last - P, U, D));
    cell(13, rforms::Signed((last - P) * 100.0, P, 2, 4));
  } else {
    cell(12, rforms::Empty());
    cell(13, rforms::Empty());
  }
  const double volume = q.m_lTotal;
  cell(14, rforms::Large((int64_t)q.m_lTotal));
  const StockOtherData none{};
  const StockOtherData& o = other != nullptr ? *other : none;
  CString current;
  current.Format(" %u", (uint32_t)o.m_lCurrent);
  cell(15, current);
  char iep[CPublicData::kLongToStringMax + 8] = {};
  CKqDrawObj::LongToString((double)q.m_lIEP, P, U, D, iep, 3);
  cell(16, iep);
  cell(17, rforms::Signed((double)(B - S), 1, 0));
  char text[64];
  // The sell queue is read backwards to match its prices: cell 18 takes index 4, beside 卖⑤ in cell
  // 1.
  for (int k = 0; k < 5; ++k) {
    text[0] = 0;
    FormatOrder(text, q.m_lSellQueue[4 - k], q.m_nSellOrders[4 - k], 1);
    cell(18 + k, text);
    text[0] = 0;
    FormatOrder(text, q.m_lBuyQueue[k], q.m_nBuyOrders[k], 1);
    cell(23 + k, text);
  }
  // Despite its name the field is divided by the volume here to get the average; no volume gives
  // 0.
  double average = volume > 0 ? (double)q.m_fAvgPrice * U / volume : 0;
  if ((code.m_marketType & 0xF000) == 0x1000 && (code.m_marketType & 0xF) == 3) average *= 10;
  cell(28, price(average));
  cell(29, price(q.m_lOpen));
  cell(30, price(q.m_lMaxPrice));
  cell(31, price(q.m_lMinPrice));
  const double A = stock->m_fiveDayVolume;
  if (A == 0) {
    cell(32, rforms::Empty());
  } else {
    // In doubles: volume x 100 x the day's minutes passes 32 bits at a few million shares.
    const double T = CStockManager::GetBourseTotalTime(code.m_marketType);
    const double m = o.GetMinute();
    // With volume 600000, 300 minutes in the day, minute 59 and A of 1500000, the result is 200,
    // shown over 100 as 2.00. The + 1 keeps minute 0 from dividing by zero.
    cell(32, rforms::Plain(std::round(volume * 100.0 * T / ((m + 1) * A)), 100, 2));
  }
  CString iev;
  iev.Format(" %u", q.m_lIEV);
  cell(33, iev);
}
