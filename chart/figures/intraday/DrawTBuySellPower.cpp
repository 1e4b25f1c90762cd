// CDrawTBuySellPower: the summed bid and ask volumes of each minute and bars of their
// difference about the middle of the pane.
#include "DrawTBuySellPower.h"

#include <algorithm>

#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

using intraday::kNoValue;

// The difference buffer gets its first size here, from the 241 points set just above, so that Draw
// has a place to write. OnUpdate later keeps two series pointers and a range, and a full Draw
// works the differences out afresh.
CDrawTBuySellPower::CDrawTBuySellPower(const CRect& rect, const CRect& margin) : CDrawTechKLine(rect, margin, -1, 2) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  intraday::LinePaneScale(m_pLinear, 0x4000, 15, intraday::kPowerText);
  SizeBuffer(m_nHoriPoints);
  RecalAxisScalePos();
  SetKqHelpID("[买卖力道]");
}

// The difference buffer is the one block this class frees. The buy and sell pointers are kept as
// the update gave them and are not released here.
CDrawTBuySellPower::~CDrawTBuySellPower() {
  intraday::FreeBlock(m_hDiff);
  m_pDiff = nullptr;
}

// m_nDiffPoints falls to 0 when no buffer was obtained, and Draw bounds its loop with it, so a
// failed allocation means no bars instead of a write through null.
void CDrawTBuySellPower::SizeBuffer(int points) {
  intraday::AllocInts(m_hDiff, m_pDiff, points);
  m_nDiffPoints = m_pDiff != nullptr ? points : 0;
}

// The test is against the size of the buffer, not m_nHoriPoints, so after a failed allocation
// (size 0) the next call tries again.
void CDrawTBuySellPower::SetHoriPoints(int points) {
  if (points != m_nDiffPoints) SizeBuffer(points);
  CDrawTechKLine::SetHoriPoints(points);
}

// Series 0 is the buy volume and series 1 the sell volume. The pointers are kept, not the
// contents, so the series must outlive this call until another update replaces them.
void CDrawTBuySellPower::OnUpdate(void* p, CKqView* view) {
  auto* data = static_cast<FenShiUpdateData*>(p);
  if (data == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (data->m_nCount <= 0) {
    intraday::EmptyRange(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_dUnitValue);
    m_nCount = 0;
    m_pBuy = nullptr;
    m_pSell = nullptr;
    // Point -1 fails the range test in CurrentTexts, so the title row shows its names without
    // numbers.
    m_nCurrentPoint = -1;
    return;
  }
  m_pBuy = static_cast<int32_t*>(data->Series(0));
  m_pSell = static_cast<int32_t*>(data->Series(1));
  const int from = intraday::TakeCount(*data, m_nCount, m_nCurrentPoint);
  // Both series widen one common range, since Draw puts the two lines on the same axis.
  const bool widened = intraday::WidenRange({m_pBuy, m_pSell}, from, m_nCount, m_dMaxValue.m_dData,
                                             m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
  // New points touch the chart and the title row. A wider range also changes the axis labels, and
  // then the whole figure is repainted.
  intraday::ChartAndTitleRow(m_pLinear, m_rcDraw, m_rcInvalid);
  if (widened) m_rcInvalid = m_rcDraw;
  if (view != nullptr) view->InvalObject(this);
}

void CDrawTBuySellPower::RecalAxisScalePos() {
  CDrawTechKLine::RecalAxisScalePos();
  if (m_nCount > 0) intraday::WholeUnits(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
}

void CDrawTBuySellPower::Draw(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr || m_pLinear == nullptr || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  double maximum = 0, minimum = 0;
  intraday::ShownRange(m_nCount, m_dMaxValue.m_dData, m_dMinValue.m_dData, maximum, minimum);
  intraday::DrawBracket bracket(m_pLinear, dc);
  m_pLinear->SetYRefParam(minimum, maximum, m_dUnitValue, 0, m_nDivide, m_nDeciam);
  m_pLinear->Grid();
  m_pLinear->Axes();
  const int first = m_nFirstPoint;
  const int points = intraday::VisiblePoints(first, m_nHoriPoints, m_nHoriCellNum, m_nCount);
  if (m_pBuy == nullptr || m_pSell == nullptr || points <= 0 || m_pMinutePos == nullptr) return;

  // Only points the buffer holds can be differenced.
  const int last = std::min(m_nCount, m_nDiffPoints);
  // Starting both at 0 keeps largest at or above 0 and smallest at or below it, so the span taken
  // from them covers the middle line.
  long largest = 0, smallest = 0;
  // The scan runs to the last loaded point the buffer holds, not just the last visible one.
  for (int i = first; i < last; ++i) {
    const int32_t b = m_pBuy[i], s = m_pSell[i];
    if (b == kNoValue || s == kNoValue) {
      m_pDiff[i] = kNoValue;
      continue;
    }
    // Subtracting in 64 bits matters because two 32-bit values can lie further apart than 32 bits
    // hold: 2000000000 - (-2000000000) is 4000000000.
    const long long d = static_cast<long long>(b) - s;
    m_pDiff[i] = KqSaturateInt(static_cast<double>(d));
    largest = std::max<long>(largest, m_pDiff[i]);
    smallest = std::min<long>(smallest, m_pDiff[i]);
  }
  // With both still 0 the bars would have no height and the span given to DrawCentredSticks would
  // be 0.
  if (largest == 0 && smallest == 0) return;
  const CTValues<DrawPointInfo> cells{m_pMinutePos, first, points};
  const int bars = std::min(points, last - first);
  // The span is the value that fills the height of the plot. Differences from -100 to 300 give 2 *
  // (300 + 100) = 800, so a bar of 300 takes three eighths of the height, inside its half.
  if (bars > 0)
    m_pLinear->DrawCentredSticks(cells, m_pDiff + first, bars, 2.0 * (static_cast<double>(largest) - smallest),
                                 intraday::Colour(intraday::kRise), intraday::Colour(intraday::kFall));
  m_pLinear->DrawPriceLine(cells, m_pBuy + first, points, maximum, minimum, intraday::Colour(intraday::kPowerBuy));
  m_pLinear->DrawPriceLine(cells, m_pSell + first, points, maximum, minimum, intraday::Colour(intraday::kPowerSell));
  // Forgetting the drawn point makes DrawCurrentPoint see a change for a current point of 0 or
  // more.
  m_nDrawnPoint = -1;
  DrawCurrentPoint(dc);
  DrawUserLine(dc, rect);
}

// The texts are cleared first, so a point out of range or a missing value leaves three empty
// strings.
void CDrawTBuySellPower::CurrentTexts(int point, CString& buy, CString& sell, CString& difference) const {
  buy.Empty();
  sell.Empty();
  difference.Empty();
  if (m_pBuy == nullptr || m_pSell == nullptr || point < 0 || point >= m_nCount) return;
  const int32_t b = m_pBuy[point], s = m_pSell[point];
  if (b == kNoValue || s == kNoValue) return;
  const long divisor = m_nDivide != 0 ? m_nDivide : 1;
  const long bq = b / divisor, sq = s / divisor;
  buy.Format("%ld", bq);
  sell.Format("%ld", sq);
  // The difference is taken after the division so that the three numbers agree on screen. With a
  // divisor of 100, 250 and 190 show as 2 and 1 with a difference of 1, where 60 / 100 would show
  // 0.
  difference.Format("%ld", bq - sq);
}

void CDrawTBuySellPower::DrawCurrentPoint(CKqBaseDC* dc) {
  if (dc == nullptr || m_pLinear == nullptr) return;
  const auto bracket = intraday::BeginTitleRow(m_pLinear, dc, m_nCurrentPoint != m_nDrawnPoint);
  CString buy, sell, difference;
  CurrentTexts(m_nCurrentPoint, buy, sell, difference);
  // The numbers are part of the names: a row item hides a value of exactly 0.
  CToptextType<double> title("Level2买卖力道   ", 0, intraday::Colour(intraday::kPowerText).m_lColor);
  CToptextType<double> b(" 买：" + buy, 0, intraday::Colour(intraday::kPowerBuy).m_lColor);
  CToptextType<double> s(" 卖：" + sell, 0, intraday::Colour(intraday::kPowerSell).m_lColor);
  CToptextType<double> d(" 差：" + difference, 0, intraday::Colour(intraday::kBuySellDiff).m_lColor);
  // The typed null pointer ends the list of items.
  m_pLinear->DrawVarTitle(&title, &b, &s, &d, static_cast<CToptextType<double>*>(nullptr));
  m_nDrawnPoint = m_nCurrentPoint;
}

// The base gets no device context, which leaves drawing the title row to the last line here.
void CDrawTBuySellPower::SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc) {
  CDrawTechKLine::SetCurrentPoint(point, view, nullptr);
  // A negative point stands for the latest minute: with 120 points loaded, -1 becomes 119. On an
  // empty figure it stays -1.
  m_nCurrentPoint = point < 0 ? m_nCount - 1 : point;
  if (dc != nullptr && m_rcDraw.Height() > 0) DrawCurrentPoint(dc);
}
