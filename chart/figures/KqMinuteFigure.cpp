// CKqMinuteFigure: state, layout, value ranges and the pixel-value mapping.
#include "KqMinuteFigure.h"

int g_nFigureProbeIndex = 0;

CKqMinuteFigure::CKqMinuteFigure() {
  m_dMaxValue.m_dData = 2147483647.0;
  m_dMinValue.m_dData = 2147483647.0;
}

CKqMinuteFigure::CKqMinuteFigure(const CRect& rect, const CRect& margin)
    : CKqDrawObj(rect), m_rcDraw(DrawRectOf(rect, margin)) {
  AddStyle(KQ_STYLE_NO_HIT);
}

CKqMinuteFigure::~CKqMinuteFigure() {
  while (!m_lsDrawObj.IsEmpty()) delete m_lsDrawObj.RemoveHead();
  delete[] m_pVertPos;
  delete[] m_pHourPos;
  delete[] m_pMinutePos;
}

CRect CKqMinuteFigure::DrawRectOf(const CRect& rect, const CRect& margin) {
  CRect r(rect.left + margin.left, rect.top + margin.top, rect.right - margin.right, rect.bottom - margin.bottom);
  if (r.right < 0) r.left = r.right = 0;
  if (r.bottom < 0) r.top = r.bottom = 0;
  return r;
}

double CKqMinuteFigure::IntradayCellWidth() const { return 0; }

BOOL CKqMinuteFigure::IsKindOfThis() { return TRUE; }
int CKqMinuteFigure::MoveTo(const CRect& rect, CKqView* view) { return CKqDrawObj::MoveTo(rect, view); }
int CKqMinuteFigure::GetMouseClipRect(RECT*, CPoint) { return 0; }
int CKqMinuteFigure::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::RButtonDown(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::GetTipText(MouseTipTextInfo*, int, CPoint&) { return 0; }
void CKqMinuteFigure::Draw(CKqBaseDC*, CRect&) {}

int CKqMinuteFigure::ReSize(const CRect&, CKqView*, int) { return 1; }
void CKqMinuteFigure::SetHoriPoints(int points) { m_nHoriPoints = points; }
void CKqMinuteFigure::SetVertCellHeight(int height) { m_nVertCellHeight = height; }
void CKqMinuteFigure::SetVertCellNum(int count, int fixed) {
  m_nVertCellNum = count;
  m_nFixedVertNum = fixed;
}
float CKqMinuteFigure::GetMinutePos(int) { return -1; }
int CKqMinuteFigure::GetHourPos(int) { return -1; }
CDoublePoint CKqMinuteFigure::DocToValue(CPoint, DrawLineParam*) { return {}; }
CPoint CKqMinuteFigure::ValueToDoc(CDoublePoint, DrawLineParam*) { return CPoint(-1, -1); }
int CKqMinuteFigure::GetHoriPos(CPoint, int) { return -1; }
void CKqMinuteFigure::RecalAxisScalePos() {}
void CKqMinuteFigure::GetInvalidRect(int, int, CRect& rect) { rect.SetRectEmpty(); }
void CKqMinuteFigure::SetPKLineName(CString name) { m_strPKLineName = name; }
int CKqMinuteFigure::MouseZoom(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::Zoom(CPoint, CPoint, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::ZoomByPoint(ZoomInAndOutData*) { return 0; }
void CKqMinuteFigure::SetMainTitle(CString title) { m_mainTitle.m_strName = title; }
BOOL CKqMinuteFigure::IsDrawTitle() { return FALSE; }
CRect CKqMinuteFigure::GetChartRect() { return CRect(); }
int CKqMinuteFigure::CreateVerPos(ZetDrawData, ZetDrawData, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::PlanMove(UINT, CPoint, CPoint, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::GetPos(DrawPointInfo*, float, CPoint&) { return -1; }
int CKqMinuteFigure::GetCycNum(long, long) { return 0; }
CTechAnalysisObj* CKqMinuteFigure::GetTechAnaObj() { return nullptr; }

int CKqMinuteFigure::GetCurrentPos(int* previous) const {
  if (previous) *previous = m_nPrevCurrentPoint;
  return m_nCurrentPoint;
}
int CKqMinuteFigure::GetCurrentHoriPos(CPoint point) { return GetHoriPos(point, 1) + 1; }

void CKqMinuteFigure::SetDivide(int divide, int decimals, int) {
  m_nDivide = divide;
  m_nDeciam = decimals;
}
double CKqMinuteFigure::RecalUnitMaxValue(double range, double&) { return range; }
void CKqMinuteFigure::GetMaxMinValue(int, const StockDay*, int, int, int&, int&, long&, long&) {}
void CKqMinuteFigure::GetSumValue(int, const StockDay*, int, int, double& sum) { sum = -2147483648.0; }
long CKqMinuteFigure::GetMaxMinValue(const int32_t*, int, int, long max, long&) { return max; }
long CKqMinuteFigure::GetMaxMinValue(const int32_t*, int, int, long max, ZetDrawData&) { return max; }
void CKqMinuteFigure::GetMaxMinValue(const ZetDrawData*, int, int, CDispMaxMinValue&, CDispMaxMinValue&) {}
ZetDrawData CKqMinuteFigure::GetMaxMinValue(const ZetDrawData*, int, int, ZetDrawData max, ZetDrawData&) {
  return max;
}
long CKqMinuteFigure::GetMaxDiff(const int32_t*, int, int, long, long) { return 0; }
long CKqMinuteFigure::GetMaxDiff(const DrawFenShiData*, int, int, long, long) { return 0; }

CDoubleRect CKqMinuteFigure::DocToValue(const CRect& rect, DrawLineParam* param) {
  return CDoubleRect(DocToValue(rect.TopLeft(), param), DocToValue(rect.BottomRight(), param));
}
CRect CKqMinuteFigure::ValueToDoc(const CDoubleRect& rect, DrawLineParam* param) {
  return CRect(ValueToDoc(rect.m_ptTopLeft, param), ValueToDoc(rect.m_ptBottomRight, param));
}
