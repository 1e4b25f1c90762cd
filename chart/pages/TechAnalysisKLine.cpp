// The price-bar indicator's own members: its chart kind, colour and visible extremes.
// The price extremes, the bar drawing and the bar hit test go through the K-line figure
// and come with it.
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

void CTechAnalysisKLine::CalcMaxMinValue(CDrawTechKLine*, int, int, int) {}

void CTechAnalysisKLine::CalcCurMaxMinValue(CDrawTechKLine*, int, int) {}

// The bars are the data; there is nothing to compute.
void CTechAnalysisKLine::CalculateValue(StockDay*, int, int) {}

void CTechAnalysisKLine::Draw(CKqBaseDC*, const CRect&, CDrawTechKLine*, int, int) {}

int CTechAnalysisKLine::GetType() { return m_chartParam.m_nChartType; }

void CTechAnalysisKLine::SetType(int type) { m_chartParam.m_nChartType = type; }

BOOL CTechAnalysisKLine::IsType(int type) { return type == -1 || type == m_chartParam.m_nChartType; }

long CTechAnalysisKLine::GetSelLine(CDrawTechKLine* figure, CPoint& point, int begin, int count, DWORD flags,
                                    int extra) {
  return CTechAnalysisObj::GetSelLine(figure, point, begin, count, flags, extra);
}
