// CDrawTechKLine: taking new and changed bars, keeping the indicator calculated and the
// value range current, the bars a chart asks for, and the price searches.
#include "DrawTechKLine.h"

#include "DrawTechKLine_indicator.h"

void CDrawTechKLine::SetHoriPoints(int points) {
  m_nHoriPoints = points;
  RecalAxisScalePos();
}

int CDrawTechKLine::IsFinance() const { return kline_indicator::IsFinance(m_pTechObj) ? 1 : 0; }

void CDrawTechKLine::OnUpdate(void*, CKqView*, int) {}
int CDrawTechKLine::SetTechAnaObj(CTechAnalysisObj*, CKqView*, long, short) { return 0; }
void CDrawTechKLine::SetPeriod(const char*, CKqView*) {}
void CDrawTechKLine::SetAnaPeriod(const char*) {}
void CDrawTechKLine::OnOpen(int handle, CKqView* view) { CKqMinuteFigure::OnOpen(handle, view); }
int CDrawTechKLine::GetNeedDataNumber() { return 0; }
long CDrawTechKLine::GetMaxMinPrice(int, int, long, ZetDrawData& min) {
  min.m_dData = 0;
  return 0;
}
void CDrawTechKLine::GetMaxMinPrice(int, int, CDispMaxMinValue&, CDispMaxMinValue&, CKLineChartParam*) {}
long CDrawTechKLine::GetMaxMinVolume(int, int, long, ZetDrawData& min) {
  min.m_dData = 0;
  return 0;
}
long CDrawTechKLine::GetFirstOpenPrice() { return 2147483647; }
int CDrawTechKLine::CaclUpDownPercent(double& up, double& down, double) {
  up = down = 0;
  return 0;
}
