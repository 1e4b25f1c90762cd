// The K-line page's data box: the rows of the cursor's bar, by market group, and their
// layout code.
#include <algorithm>
#include <cstring>

#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "PublicData.h"
#include "evalcore/expression.h"

namespace {
constexpr uint16_t kFlagMarked = 0x2000;

CString Formatted(int value, int reference, int divisor, short decimals, short style = 0) {
  char text[96] = {};
  CKqDrawObj::LongToString(value, reference, divisor, decimals, text, style);
  return text;
}

// Volume and amount texts with their 万 and 亿 scales.
CString VolumeText(long long v) {
  CString s;
  // Scaling uses integer division, so the remainder is dropped: 1234567 prints as 123万.
  if (v < 1000000) s.Format("%lld", v);
  else if (v < 1000000000) s.Format("%lld万", v / 10000);
  else s.Format("%lld亿", v / 100000000);
  return s;
}
}  // namespace

void CCutTechAnalysis::UpdateStockBox() {
  if (m_cFinance == 1 || m_cFinance == 2 || m_pMainData == nullptr) return;
  if (m_nCursor < 0 || m_nCursor >= m_pMainData->m_nDayCount || m_pMainData->m_pDay == nullptr) return;
  const StockDay bar = m_pMainData->m_pDay[m_nCursor];
  // The first bar has no earlier close to compare with, so its own open stands in.
  const long reference =
      m_nCursor > 0 ? m_pMainData->m_pDay[m_nCursor - 1].m_lClosePrice : m_pMainData->m_pDay[0].m_lOpenPrice;
  GeneralBoxData(bar, reference);
}

// The caller owns the returned array and must delete it. Rows are added in display order and some
// depend on the market group, so layout has to describe the same set of rows.
CStringArray* CCutTechAnalysis::MakeBoxTexts(const StockDay& bar, long reference, int& layout) {
  auto* rows = new CStringArray;
  const uint16_t type = m_pStock != nullptr ? (uint16_t)m_pStock->m_stockCode.m_marketType : 0;
  // The top four bits of the market type select the group, and the row choices below compare
  // against it.
  const uint16_t group = type & 0xF000;
  if (reference == 0) reference = bar.m_lOpenPrice;
  const int unit = m_nPriceUnit > 0 ? m_nPriceUnit : 1;
  // The cast to unsigned matters for minute keys, which pass the signed 32-bit limit from 2012 on
  // and would give a negative remainder. Key 20240315 gives 240315, while minute key 3403151030
  // gives 151030, the day and time.
  rows->Add(Formatted((int)((uint32_t)bar.m_lDate % 1000000), 0, 1, -6));
  for (int32_t price : {bar.m_lOpenPrice, bar.m_lMaxPrice, bar.m_lMinPrice, bar.m_lClosePrice})
    rows->Add(Formatted(price, (int)reference, unit, m_nPriceDecimal));
  rows->Add(Formatted(0, (int)reference, unit, m_nPriceDecimal));
  if (group != 0x8000) {
    rows->Add(VolumeText(bar.m_lTotal));
    CString amount;
    const long long m = bar.m_lMoney;
    // The 万 and 亿 steps treat the stored amount as thousands: 123456 is divided by 100000 and
    // shown as about 1.23亿. The two groups tested here print the stored number unscaled.
    if (group == 0x4000 || group == 0x5000) amount.Format("%lld", m);
    else if (m < 10) amount.Format("%lld", m);
    else if (m < 100000) amount.Format("%lld万", m / 10);
    else if (m < 100000000) amount.Format("%.*f亿", (int)m_nPriceDecimal, m / 100000.0);
    else amount.Format("%.*f千亿", (int)m_nPriceDecimal, m / 100000000.0);
    rows->Add(amount);
  }
  // The change is in hundredths of a percent, and the divisor 100 below turns it back. A close of
  // 10500 against 10000 gives 500, or 5.00. The product is widened to 64 bits before multiplying,
  // and a zero close or reference gives 0.
  const int change = bar.m_lClosePrice == 0 || reference == 0
                         ? 0
                         : (int)((long long)(bar.m_lClosePrice - reference) * 100 * 100 / reference);
  rows->Add(Formatted(change, 0, 100, 2, 4));
  if (group == 0x1000) {
    const double capital = CDrawTechKLine::GetPageQuery().capital ? CDrawTechKLine::GetPageQuery().capital(this) : 0;
    if (capital > 0.0001) {
      CString turnover;
      turnover.Format("%.2f", (double)bar.m_lTotal / capital * 100);
      rows->Add("-" + jwSubZero(turnover) + "%");
    } else {
      rows->Add(Formatted(0, 0, 1, 0, 4));
    }
  }
  // An amount field below 1 takes the zero form, which keeps the division off zero. A total of 50
  // over 200 gives 2500, shown with divisor 100 as 25.00.
  if (group == 0x4000)
    rows->Add(bar.m_lMoney < 1 ? Formatted(0, 0, 1, 2, 7)
                               : Formatted((int)((long long)bar.m_lTotal * 100 * 100 / bar.m_lMoney), 0, 100, 2, 7));
  // The last four bytes hold a float only on bars without a mark; a marked bar keeps its
  // mark id there.
  if (bar.m_nMark & kFlagMarked) {
    // A row is added even without a value, so the rows after it keep their places.
    rows->Add(CPublicData::ZetGetszEmptyText());
  } else {
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const char*>(&bar) + 36, 4);
    CString s;
    if (f > 100000000.0f) s.Format("%.3f亿", f / 100000000.0);
    else if (f > 10000.0f) s.Format("%.2f万", f / 10000.0);
    else s.Format("%g", f);
    rows->Add(s);
  }
  if (IsNetValue() || IsPlace())
    rows->Add(bar.m_lNationalDebtRatio == 0 ? Formatted(0, 0, 1, m_nPriceDecimal, 4)
                                            : Formatted(std::max(0, (int)bar.m_lNationalDebtRatio), 0, 1000,
                                                        m_nPriceDecimal, 3));
  if (group == 0x4000 || group == 0x5000) rows->Add(" " + m_tip.m_strValue);
  else if (bar.m_lMinPrice != 0 && bar.m_lMaxPrice != 0)
    rows->Add(Formatted((int)((long long)(bar.m_lMaxPrice - bar.m_lMinPrice) * 10000 / bar.m_lMaxPrice), 0, 100, 2, 4));
  rows->Add(" " + m_tip.m_strValue);
  // 516 is the base value 4 plus 0x200. The group flags are added to this base, but the net value
  // and place modes below replace the whole sum.
  layout = group == 0x2000 ? 516 : 4;
  if (group == 0x8000) layout += 0x40;
  else if (group == 0x4000 || group == 0x5000) layout += 0x100;
  if (IsNetValue()) layout = 16;
  else if (IsPlace()) layout = 32;
  return rows;
}

void CCutTechAnalysis::GeneralBoxData(const StockDay& bar, long reference) {
  int layout = 0;
  CStringArray* rows = MakeBoxTexts(bar, reference, layout);
  // The array is passed by reference and deleted right after the call, so nothing may hold on to
  // it.
  SetBoxData(*rows, nullptr, layout, m_pParentView, nullptr);
  delete rows;
}
