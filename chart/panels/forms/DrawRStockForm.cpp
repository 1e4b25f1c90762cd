// The stock quote form: its layouts by mode, its cells from a quote record, and the
// answers and pushes it takes.
#include "DrawRStockForm.h"

#include <evalcore/expression.h>

#include <cmath>
#include <cstring>

#include "CommRealTimeData.h"
#include "FinanceData.h"
#include "FormText.h"
#include "KqView.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "table/TableDC.h"

// Builds the quote table for a stock, fund, bond or ETF and fills it from pushes and answers. The
// mode chosen in the constructor decides the rows in Create and which HandleMainStock overload
// OnUpdateData calls. Both overloads write by row number, with the right group starting at
// m_nRows, so a change of layout must be made in both places. Live data passes a previous close of
// 0 and falls back on the stored one; a history answer brings its own and also leaves it in this
// static, which all forms of the class share.
long CDrawRStockForm::s_nHisPreClose = 0;

namespace {

constexpr short kFormFont = 2003;  // "固定文本"
const char* const kNumerals[] = {"一", "二", "三", "四", "五"};

// Window style 4, off when there are no settings. With it on, Create passes false as the fourth
// argument of Row for the rows that test it.
bool NoSeparatorOption() {
  CPublicData* settings = GetZetPublicData();
  return settings != nullptr && settings->IsWindowStyle(4);
}

// Takes n from 1 to 5, the size of the numeral table: 卖 with 1 gives 卖一.
CString Numbered(const char* word, int n) { return CString(word) + kNumerals[n - 1]; }

// Separates two cases for the caller: without finance data known is false, while a record with an
// unusable figure gives known true and a capital of 0.
double CapitalOf(const StockUserInfo* stock, bool& known) {
  const auto* fin =
      reinterpret_cast<const CKqFinanceData*>(CStockManager::GetFinaceData(&stock->m_stockCode, -1));
  known = fin != nullptr;
  if (fin == nullptr) return 0;
  const ZetDrawData d = fin->CAPITAL(&stock->m_stockCode);
  // The finite test has to come first, because converting a NaN or infinity to an integer is
  // undefined. The smallest 32-bit value counts as no figure.
  if (!std::isfinite(d.m_dData) || (long long)d.m_dData == -2147483648LL) return 0;
  return d.m_dData;
}

}  // namespace

CDrawRStockForm::CDrawRStockForm(const CRect& rect, int mode) : CDrawRTable(rect), m_nMode(mode) {
  RemoveStyle(RT_BORDER_LEFT | RT_BORDER_RIGHT);
  AddStyle(RT_ROW_TITLES | RT_ROWS_GIVEN | RT_BORDER_TOP | RT_BORDER_BOTTOM);
  CPublicData* settings = GetZetPublicData();
  // Takes back the two borders just added unless window style 1 is on.
  if (settings == nullptr || !settings->IsWindowStyle(1)) RemoveStyle(RT_BORDER_TOP | RT_BORDER_BOTTOM);
  if (settings != nullptr && settings->IsWindowStyle(4)) AddStyle(0x4000000);
  SetKqHelpID("[个股-右小图基本信息]");
}

CDrawRStockForm::~CDrawRStockForm() = default;

void CDrawRStockForm::Serialize(CArchive&) {}

char* CDrawRStockForm::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                      CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                      CArray<short, short>* lengths) {
  return CDrawRTable::GetRequestData(stock, index, length, kind, stocks, requests, lengths);
}

// Adds all rows of the left group first, then those of the right. The total is halved to get the
// rows per group, so both sides must have equal numbers: 21 each for ETF, 18 for a fund and 17
// otherwise.
int CDrawRStockForm::Create(CKqView* view) {
  const bool opt4 = NoSeparatorOption();
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "12345", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  if (m_nMode == ETF) {
    // Sell levels run from five to one and the ETF buy levels after them from one to five, so the
    // best prices meet in the middle. The second block mirrors this with the sides exchanged.
    for (int i = 5; i >= 1; --i) rows.Add(rforms::Row(Numbered("股票卖", i), 0xA00, 0, i == 1 && !opt4));
    for (int i = 1; i <= 5; ++i) rows.Add(rforms::Row(Numbered("ETF买", i), 0xA00, 0, i == 5));
    for (int i = 5; i >= 1; --i) rows.Add(rforms::Row(Numbered("股票买", i), 0xA00, 0, i == 1 && !opt4));
    for (int i = 1; i <= 5; ++i) rows.Add(rforms::Row(Numbered("ETF卖", i), 0xA00, 0, i == 5));
    rows.Add(rforms::Row("成交"));
    for (int i = 1; i <= 20; ++i)
      rows.Add(rforms::Row("", 0xA00, 13, (i == 5 && !opt4) || i == 10 || (i == 15 && !opt4) || i == 20));
    rows.Add(rforms::Row(" IOPV", 0xA00, 13, !opt4));
  } else {
    const bool fund = m_nMode == Fund, bond = m_nMode == Bond;
    rows.Add(rforms::Row("委比", 0x8A00, 0, true));
    for (int i = 5; i >= 1; --i) rows.Add(rforms::Row(Numbered("卖", i), 0xA00, 0, i == 1 && !opt4));
    for (int i = 1; i <= 5; ++i) rows.Add(rforms::Row(Numbered("买", i), 0xA00, 0, i == 5));
    rows.Add(rforms::Row("成交"));
    rows.Add(rforms::Row("涨跌", 0x2A00));
    rows.Add(rforms::Row("幅度", 0x8A00));
    rows.Add(rforms::Row("总手", 0xA00, 12));
    rows.Add(rforms::Row(fund ? "净值" : "换手", 0xA00, 13, !opt4));
    rows.Add(rforms::Row(bond ? "利息" : "外盘", 0xA00, bond ? 5 : 9, !opt4));
    // A fund has one more caption on the left; the blank row added at the end of the right group
    // keeps the two sides equal and holds its figure.
    if (fund) rows.Add(rforms::Row("累计净值", 0xA00, 13));
    rows.Add(rforms::Row(" 委差", 0xA00, 0, true));
    for (int i = 1; i <= 5; ++i) rows.Add(rforms::Row("", 0xA00, 13, i == 5 && !opt4));
    for (int i = 1; i <= 5; ++i) rows.Add(rforms::Row("", 0xA00, 13, i == 5));
    rows.Add(rforms::Row(" 均价"));
    rows.Add(rforms::Row(" 开盘"));
    rows.Add(rforms::Row(" 最高"));
    rows.Add(rforms::Row(" 最低"));
    rows.Add(rforms::Row(" 量比", 0xA00, 13, !opt4));
    rows.Add(rforms::Row(bond ? " 全价" : " 内盘", 0xA00, bond ? 5 : 10, !opt4));
    if (fund) rows.Add(rforms::Row(" ", 0xA00, 13));
  }
  const int count = (int)rows.GetSize();
  CDrawRTable::Create(0, 1, count / 2, 2, rforms::Font(kFormFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = count;
  return 1;
}

// Fills the layout for every mode but ETF. Left rows hold prices and totals, right rows the
// volumes and day figures, in the order set by Create.
void CDrawRStockForm::HandleMainStock(KqStockRealTime* q, StockOtherData* other, CDC* dc, long prevClose) {
  StockUserInfo* stock = GetStock();
  if (q == nullptr || stock == nullptr) return;
  const CodeInfo& code = stock->m_stockCode;
  const double P = prevClose >= 1 ? prevClose : stock->m_prevClose;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  long hand = CStockManager::GetStockHand(&code, (short)q->m_nHand);
  // The hand size is a divisor below, so a result under 1 is replaced by 100.
  if (hand < 1) hand = 100;
  const double H = (double)hand;
  // Order volumes of market type 0x110A are divided by 100 whatever the hand size; the total,
  // outside and inside volumes still use H.
  const double unit = (uint16_t)code.m_marketType == 0x110A ? 100.0 : H;
  int64_t B = 0, S = 0;
  for (int i = 0; i < 5; ++i) {
    // The cast reads the field as unsigned, so a volume with the top bit set counts as large, not
    // negative. The 64-bit sums leave room for five such levels.
    B += (uint32_t)q->m_buy[i].m_lVolume;
    S += (uint32_t)q->m_sell[i].m_lVolume;
  }
  const int n = m_nRows;  // the right group's first row
  auto left = [&](int row, const CString& text) { SetCellText(CPoint(0, row), text, dc); };
  auto right = [&](int row, const CString& text) { SetCellText(CPoint(0, n + row), text, dc); };
  auto price = [&](double v) { return rforms::Price(v, P, U, D); };

  if (B + S == 0 || B == S) left(0, rforms::Empty());
  else left(0, rforms::Signed(std::round((double)(B - S) * 10000.0 / (double)(B + S)), 100, 2, 4));
  for (int i = 0; i < 5; ++i) {
    // Sell levels are reversed to match the captions: level five goes to row 1 and level one to
    // row 5, directly above the first buy level in row 6.
    left(1 + i, price(q->m_sell[4 - i].m_lPrice));
    left(6 + i, price(q->m_buy[i].m_lPrice));
  }
  const double last = q->m_lNewPrice;
  left(11, price(last));
  if (last >= 1 && P >= 1) {
    left(12, rforms::Signed(last - P, U, D));
    left(13, rforms::Signed((last - P) * 100.0, P, 2, 4));
  } else {
    left(12, rforms::Empty());
    left(13, rforms::Empty());
  }
  const double volume = (double)q->m_lTotal;
  left(14, rforms::Large((int64_t)(volume / H)));
  if (m_nMode == Fund) {
    left(15, rforms::Plain(q->m_lValue, 10000, 2));
  } else {
    bool known = false;
    const double C = CapitalOf(stock, known);
    if (!known) {
      left(15, rforms::Empty());
    } else {
      double t = 0;
      // The result is in hundredths of a percent. A capital up to 10000 is taken as already
      // counted in ten-thousands, so 2000000 and 200 give the same: with a hand of 100 and a
      // volume of 5000000, 5000000 / 20000 = 250, shown as 2.50%. A capital of 0 skips the
      // division and leaves t at 0.
      if (C > 10000) t = volume / (C / 10000.0 * H);
      else if (C != 0) t = volume / (C * H);
      CString text = rforms::Plain(std::trunc(t), 100, 2);
      // The sign is added only to a real figure, not to the text that stands for no value.
      if (text != rforms::Empty()) text += "%";
      left(15, text);
    }
  }
  const StockOtherData none{};
  const StockOtherData& o = other != nullptr ? *other : none;
  if (m_nMode == Bond) left(16, rforms::Plain(q->m_lValue, 100, 2));
  else left(16, rforms::Large((int64_t)((uint32_t)o.m_lOutside / H)));
  if (m_nMode == Fund) {
    // The caption of the cumulative value stands in the left group, while its figure is written to
    // the blank row opposite.
    left(17, " ");
    right(17, rforms::Plain(o.m_lCount, 10000, 2));
  }

  right(0, rforms::Signed((double)(B - S), unit, 0));
  for (int i = 0; i < 5; ++i) {
    right(1 + i, rforms::Plain((uint32_t)q->m_sell[4 - i].m_lVolume, unit, 0));
    right(6 + i, rforms::Plain((uint32_t)q->m_buy[i].m_lVolume, unit, 0));
  }
  double average = 0;
  if (volume > 0) {
    // m_fAvgPrice serves as the traded amount here, and dividing by the volume gives the average.
    // With a hand of 100, an amount of 12500, a volume of 1000 and a unit of 1000 the result is
    // 12500, or 12.5 in price. Without volume the average stays 0 and nothing is divided.
    average = (double)q->m_fAvgPrice * U / (volume * 100.0 / H);
    if ((code.m_marketType & 0xF000) == 0x1000 && (code.m_marketType & 0xF) == 3) average = std::trunc(average) * 10;
  }
  right(11, price(average));
  right(12, price(q->m_lOpen));
  right(13, price(q->m_lMaxPrice));
  right(14, price(q->m_lMinPrice));
  const double A = stock->m_fiveDayVolume;
  if (A == 0) {
    right(15, rforms::Empty());
  } else {
    const double T = CStockManager::GetBourseTotalTime(code.m_marketType);
    const double m = o.GetMinute();
    // Compares today's volume with the share of an average day due by this minute. With T 240, m
    // 59, a five-day figure of 80000 and a volume of 3000000, it is 720000000 / 4800000 = 150,
    // shown as 1.50. Adding 1 to the minute prevents a division by zero at minute 0.
    right(15, rforms::Plain(std::round(volume * T / ((m + 1) * A)), 100, 2));
  }
  if (m_nMode == Bond) {
    // The value is kept in hundredths, as row 16 on the left shows it, and times 10 it becomes
    // thousandths: 125 reads 1.25 there and adds 1250 to the price.
    if (last >= 1) right(16, price(last + (double)q->m_lValue * 10));
  } else {
    right(16, rforms::Large((int64_t)((uint32_t)o.m_lInside / H)));
  }
}

// Fills the ETF layout, which sets the basket's five levels against the fund's own. Market types
// outside 0x1000 with a last digit of 9 are ignored.
void CDrawRStockForm::HandleMainStock(AnsETFNowData* etf, CDC* dc, long prevClose) {
  StockUserInfo* stock = GetStock();
  if (etf == nullptr || stock == nullptr) return;
  const CodeInfo& code = stock->m_stockCode;
  if ((code.m_marketType & 0xF000) != 0x1000 || (code.m_marketType & 0xF) != 9) return;
  const KqStockRealTime& q = etf->m_nowData;
  // The stored close is multiplied by 1000, like the fund's own prices and m_lIOPV below, so that
  // they share one scale with the basket prices, which are used as they come. A prevClose from the
  // caller must already be on that scale.
  const double P = prevClose >= 1 ? (double)prevClose : (double)stock->m_prevClose * 1000.0;
  const double U = (double)CStockManager::GetStockPriceUnit(&code);
  const short D = CStockManager::GetStockPriceDecimal(&code);
  long hand = CStockManager::GetStockHand(&code, (short)q.m_nHand);
  if (hand < 1) hand = 1;
  const double unit = (double)hand;
  const int n = m_nRows;
  auto price = [&](double v) { return rforms::Price(v, P, U, D); };
  auto volume = [&](int32_t v) { return rforms::Plain((uint32_t)v, unit, 0); };
  for (int i = 0; i < 5; ++i) {
    // Basket levels are reversed and the fund's are not: for i = 0 the fifth basket sell level
    // goes to row 0 and the first fund buy level to row 5. The volumes repeat this order from row
    // n on.
    SetCellText(CPoint(0, i), price(etf->m_basketSell[4 - i].m_lPrice), dc);
    SetCellText(CPoint(0, 5 + i), price(q.m_buy[i].m_lPrice * 1000.0), dc);
    SetCellText(CPoint(0, 10 + i), price(etf->m_basketBuy[4 - i].m_lPrice), dc);
    SetCellText(CPoint(0, 15 + i), price(q.m_sell[i].m_lPrice * 1000.0), dc);
    SetCellText(CPoint(0, n + i), volume(etf->m_basketSell[4 - i].m_lVolume), dc);
    SetCellText(CPoint(0, n + 5 + i), volume(q.m_buy[i].m_lVolume), dc);
    SetCellText(CPoint(0, n + 10 + i), volume(etf->m_basketBuy[4 - i].m_lVolume), dc);
    SetCellText(CPoint(0, n + 15 + i), volume(q.m_sell[i].m_lVolume), dc);
  }
  SetCellText(CPoint(0, 20), price(q.m_lNewPrice * 1000.0), dc);
  SetCellText(CPoint(0, n + 20), price(etf->m_lIOPV * 1000.0), dc);
}

// Takes a push or a direct answer, copies its record into a local struct and hands it to the
// overload for the mode. History mode ignores pushes and live quote answers, and live mode ignores
// the day answers. A direct answer for this stock ends in a repaint even if nothing was taken from
// it.
void CDrawRStockForm::OnUpdateData(void* data, CKqView* view) {
  rforms::Answer answer;
  if (!rforms::TakeAnswer(this, data, answer)) return;
  auto* head = const_cast<DataHead*>(answer.head);
  const char* a = reinterpret_cast<const char*>(answer.head);
  const int length = answer.length;
  const bool history = IsStyle(RT_HISTORY) != 0;
  rtable::MeasureDC measure(view != nullptr ? view : m_pParentView, rtable::FontOf(m_pFont));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  StockUserInfo* stock = GetStock();

  if (answer.push) {
    if (history) return;
    CommRealTimeData* found = rforms::PushedRecord(this, head);
    if (found == nullptr) return;
    auto* other = reinterpret_cast<StockOtherData*>(found->m_cHead);
    if (m_nMode == ETF) {
      // A push carries the record as its market sizes it; the rest of the ETF record stays 0.
      AnsETFNowData etf{};
      etf.m_dhHead = *head;
      std::memcpy(&etf.m_othData, other, sizeof(StockOtherData));
      std::memcpy(&etf.m_nowData, found->m_cBody, (size_t)std::min(found->GetBodySize(), kETFRecordSize));
      HandleMainStock(&etf, dc, 0);
    } else {
      KqStockRealTime quote{};
      // The copy is limited to the smaller of the two sizes; fields beyond a short body stay 0.
      std::memcpy(&quote, found->m_cBody, (size_t)std::min(found->GetBodySize(), (int)sizeof quote));
      HandleMainStock(&quote, other, dc, 0);
    }
    if (IsShow()) RepaintIn(view);
    return;
  }

  if (!IsSelfData(head, stock)) return;
  switch (head->m_type) {
    case 0x0201: {
      if (history) break;
      if (m_nMode == ETF) {
        // ETF records are larger than plain quotes, so the entry is requested with their size. In
        // both cases the other data lies at 8 and the quote at 32.
        const char* entry = rforms::FirstQuoteEntry(answer.head, length, kETFRecordSize);
        if (entry == nullptr) break;
        AnsETFNowData etf{};
        etf.m_dhHead = *head;
        std::memcpy(&etf.m_othData, entry + 8, sizeof(StockOtherData));
        std::memcpy(&etf.m_nowData, entry + 32, (size_t)kETFRecordSize);
        HandleMainStock(&etf, dc, 0);
      } else {
        const char* entry = rforms::FirstQuoteEntry(answer.head, length, (int)sizeof(KqStockRealTime));
        if (entry == nullptr) break;
        KqStockRealTime quote;
        StockOtherData other;
        std::memcpy(&other, entry + 8, sizeof other);
        std::memcpy(&quote, entry + 32, sizeof quote);
        HandleMainStock(&quote, &other, dc, 0);
      }
      break;
    }
    case 0x0301:
    case 0x0305: {
      if (history) break;
      // The other data starts at 20 or 16 depending on the type, and the quote follows 24 bytes
      // later; the length check covers both.
      const int at = head->m_type == 0x0301 ? 20 : 16;
      if (length < at + 24 + (int)sizeof(KqStockRealTime)) break;
      KqStockRealTime quote;
      StockOtherData other;
      std::memcpy(&other, a + at, sizeof other);
      std::memcpy(&quote, a + at + 24, sizeof quote);
      HandleMainStock(&quote, &other, dc, 0);
      break;
    }
    case 0x0304:
    case 0x0309: {
      // The last field read lies at 136 and takes 4 bytes, hence the minimum of 140.
      if (!history || length < 140) break;
      uint32_t date = 0;
      int32_t prev = 0;
      std::memcpy(&date, a + 16, 4);
      std::memcpy(&prev, a + 20, 4);
      // Must come before the static is written, so an answer for another day changes neither the
      // shared close nor the cells.
      if (IsOtherHistoryDay(view, date)) break;
      s_nHisPreClose = prev;
      KqStockRealTime quote;
      StockOtherData other{};
      std::memcpy(&quote, a + 24, sizeof quote);
      // Only the first 4 bytes of the other data are present in this layout; the rest stays 0 from
      // the initializer.
      std::memcpy(&other, a + 136, 4);
      HandleMainStock(&quote, &other, dc, prev);
      break;
    }
    case 0x0307: {
      // The answer must reach to the end of m_lIOPV, the last price the handler shows. The copy is
      // then limited to the struct, and anything a shorter answer lacks stays 0.
      if (m_nMode != ETF || length < (int)offsetof(AnsETFNowData, m_lIOPV) + 4) break;
      AnsETFNowData etf{};
      std::memcpy(&etf, a, (size_t)std::min(length, (int)sizeof etf));
      HandleMainStock(&etf, dc, 0);
      break;
    }
    default: break;
  }
  RepaintIn(view);
}

// Uses the same scaling as the volume cells but drops the first character of the text that Large
// returns.
CString FormatLargeCount(int64_t value) { return rforms::Large(value).Mid(1); }
