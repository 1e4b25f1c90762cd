// CDrawTechKLine: what the figure paints around its indicator (frame, grid, axes, the
// move-cost panel, the explanation text and title) and the price bars and output lines the
// indicator paints through it.
#include "DrawTechKLine.h"

#include "DrawTechKLine_indicator.h"
#include "KLineChartParam.h"
#include "KqLinear.h"

void CDrawTechKLine::Draw(CKqBaseDC*, CRect&) {}
void CDrawTechKLine::DrawKLine(CKqBaseDC*, CRect&, int, int, CKLineChartParam*) {}
void CDrawTechKLine::DrawGraphic(DWORD, CKqBaseDC*, ColorProperty*, const ZetDrawData*, double, double, int, int, int,
                                 CDrawParam*, short) {}
int CDrawTechKLine::SelDrawGraphic(CPoint, DWORD, const ZetDrawData*, int, int, int, CDrawParam*, DWORD) { return -1; }
int CDrawTechKLine::GetSelKLine(CPoint, int, DWORD) { return -1; }
void CDrawTechKLine::DrawCurExplainText(CKqBaseDC*) {}
CRect CDrawTechKLine::GetExplaintRect() { return CRect(); }
int CDrawTechKLine::PointInDrawKLine(CPoint, int) { return -1; }
int CDrawTechKLine::IsUp(int) { return 0; }
