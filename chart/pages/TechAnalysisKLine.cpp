// The price-bar indicator's own members: its chart kind, colour and visible extremes, and
// the price extremes, bar drawing and bar hit test it asks of its K-line figure.
#include "DrawTechKLine.h"
#include "TechAnalysisObj.h"

CTechAnalysisKLine::CTechAnalysisKLine()
    : m_pMinValue(new CDispMaxMinValue), m_pMaxValue(new CDispMaxMinValue) {
  m_nameProperty.m_strName = "KLINE";
}

CTechAnalysisKLine::~CTechAnalysisKLine() {
  delete m_pMinValue;
  delete m_pMaxValue;
}

void CTechAnalysisKLine::SetPeriod(const char* period) { (void)period; }

// The bars have no parameters to adjust: accepted at once.
int CTechAnalysisKLine::OnOpen() { return 1; }

void CTechAnalysisKLine::CalcMaxMinValue(CDrawTechKLine* figure, int begin, int end, int reset) {
  if (m_nDataSize == 0) {
    m_dMax.m_dData = TECH_EMPTY_MAX;
    m_dMin.m_dData = TECH_EMPTY_MIN;
    return;
  }
  if (begin < 0 || begin >= end || end > m_nDataSize) return;
  if (reset != 0) {
    m_dMax.m_dData = TECH_EMPTY_MAX;
    m_dMin.m_dData = TECH_EMPTY_MIN;
  }
  if (figure == nullptr) return;
  m_dMax.m_dData = static_cast<double>(figure->GetMaxMinPrice(begin, end, static_cast<long>(m_dMax.m_dData), m_dMin));
  // A twentieth of the range above and below, so the extreme bars do not touch the frame.
  if (m_dMax.m_dData != TECH_EMPTY_MAX) m_dMax.m_dData += (m_dMax.m_dData - m_dMin.m_dData) * 0.05;
  if (m_dMin.m_dData != TECH_EMPTY_MIN) m_dMin.m_dData -= (m_dMax.m_dData - m_dMin.m_dData) * 0.05;
  if (reset == 2)
    CalcCurMaxMinValue(figure, begin, end);
  else
    CalcCurMaxMinValue(figure, figure->GetFirstPoint(), figure->GetLastPoint());
}

void CTechAnalysisKLine::CalcCurMaxMinValue(CDrawTechKLine* figure, int begin, int end) {
  m_pMinValue->Empty();
  m_pMaxValue->Empty();
  if (figure == nullptr || m_nDataSize == 0 || begin < 0 || begin >= end || end > m_nDataSize) return;
  figure->GetMaxMinPrice(begin, end, *m_pMinValue, *m_pMaxValue, &m_chartParam);
}

// The bars are the data; there is nothing to compute.
void CTechAnalysisKLine::CalculateValue(StockDay*, int, int) {}

void CTechAnalysisKLine::Draw(CKqBaseDC* dc, const CRect& rect, CDrawTechKLine* figure, int begin, int count) {
  if (figure == nullptr) return;
  CRect area(rect);
  figure->DrawKLine(dc, area, begin, begin + count, &m_chartParam);
}

int CTechAnalysisKLine::GetType() { return m_chartParam.m_nChartType; }

void CTechAnalysisKLine::SetType(int type) { m_chartParam.m_nChartType = type; }

BOOL CTechAnalysisKLine::IsType(int type) { return type == -1 || type == m_chartParam.m_nChartType; }

long CTechAnalysisKLine::GetSelLine(CDrawTechKLine* figure, CPoint& point, int begin, int count, DWORD flags,
                                    int extra) {
  if (figure != nullptr && !figure->IsFinance()) {
    const long hit = figure->GetSelKLine(point, begin, flags);
    if (hit != -1) return hit;
  }
  return CTechAnalysisObj::GetSelLine(figure, point, begin, count, flags, extra);
}
