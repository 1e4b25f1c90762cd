// Placeholder bodies of the scale's painters that other files take over. Each block names
// the file that replaces it; a block goes when that file lands.
#include "Graphics.h"

// ---- bar forms, marks, markers and the star field: a later part --------------------------
void CGraphics::DrawPKline(int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*, CBrush*) {}
void CGraphics::DrawClose(CKLineChartParam&, StockDay&, int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*,
                          CBrush*) {}
void CGraphics::DrawAmerica(int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*, CBrush*) {}
void CGraphics::DrawTowerline(CKLineChartParam&, StockDay&, int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*,
                              CBrush*) {}
void CGraphics::DrawNPline(CKLineChartParam&, StockDay&, int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*,
                           CBrush*) {}
void CGraphics::DrawCNDEQV(CKLineChartParam&, StockDay&, int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*,
                           CBrush*) {}
void CGraphics::DrawEQV(CKLineChartParam&, StockDay&, int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*, CBrush*) {}
void CGraphics::DrawKEQV(CKLineChartParam&, StockDay&, int&, int&, int&, int&, CRect&, CPen*, CBrush*, CPen*, CBrush*) {
}
int CGraphics::DrawPKByMark(CKLineChartParam&, StockDay&, CDragObjManager*, CDispMaxMinValue*, CDispMaxMinValue*, int,
                            int, int, int, int, CRect, CPen*, CBrush*, CPen*, CBrush*) {
  return 0;
}
int CGraphics::DrawCloseByMark(StockDay&, CDragObjManager*, CDispMaxMinValue*, CDispMaxMinValue*, int, int, int, int,
                               int, CRect, CPen*, CBrush*, CPen*, CBrush*) {
  return 0;
}
void CGraphics::DrawPKMessageMask(int, int, CRect&, StockDay&) {}
int CGraphics::DrawMaxMin(int, int, int, CRect, CDispMaxMinValue*, CDispMaxMinValue*) { return 0; }
void CGraphics::DrawMarker(int, int, int, int, const char*) {}
void CGraphics::DrawMarker(POINT, POINT, COLORREF) {}
long CGraphics::DrawStars(DWORD, POINT*, StarFieldItem*, ColorProperty*, int, int, const char*) { return 0; }

// ---- indicator titles, formula drawings, hit tests and tips: a later part ----------------
int CGraphics::DrawVarTitle(CToptextType<double>*, ...) { return 0; }
int CGraphics::DrawVarTitle(CArray<CToptextType<double>*, CToptextType<double>*>&) { return 0; }
int CGraphics::DrawVarTitle(CKqBase*, CNameProperty&, CArray<CLineProperty*, CLineProperty*>*, int, int, short, BYTE,
                            DWORD, DWORD) {
  return 0;
}
int CGraphics::DrawAdvance(DWORD&, int&, ColorProperty&, POINT&, POINT&, ZetDrawData&, ZetDrawOtherData*, int&, int) {
  return -1;
}
long CGraphics::IsSelected(DWORD, CPoint&, CRect&, short, void*, CLineProperty*) { return 0; }
int CGraphics::GetTipText(MouseTipTextInfo*, int, CPoint&) { return 0; }

// ---- move-cost distribution: a later part ------------------------------------------------
int CGraphics::BvqMoveCostData::Save() { return 0; }
int CGraphics::BvqMoveCostData::Load() { return 0; }
void CGraphics::MoveCostParam::SetColor(int, int, int) {}
CGraphics::MoveCostParamArray::~MoveCostParamArray() {
  for (INT_PTR i = 0; i < m_ayParam.GetSize(); ++i) delete m_ayParam[i];
}
void CGraphics::MoveCostDetail::DeleteAll() { memset(static_cast<void*>(this), 0, sizeof(*this)); }
CGraphics::BvqMoveCostData* CGraphics::GetBvqMoveData() {
  static BvqMoveCostData data;
  return &data;
}
void CGraphics::SetMoveCostParam() {}
CGraphics::MoveCostParamArray* CGraphics::GetMoveCostParamArray() {
  static MoveCostParamArray params;
  return &params;
}
CGraphics::MoveCostDetail* CGraphics::GetMoveCostDetail() {
  static MoveCostDetail detail;
  return &detail;
}
int CGraphics::CalcMoveCost(AnalisysObjData*, MoveCostConfig& config, int, int, int) {
  config.m_bValid = 0;
  return 0;
}
int CGraphics::PaintMoveCost(MoveCostConfig&, MoveCostParamArray&, CRect&, AnalisysObjData*, int) { return 0; }
