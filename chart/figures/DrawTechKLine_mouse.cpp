// CDrawTechKLine: tips, clicks, double clicks and the context menus' choice.
#include "DrawTechKLine.h"

#include "DrawTechKLine_indicator.h"
#include "KqLinear.h"
#include "KqView.h"

int CDrawTechKLine::GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) { return CKqMinuteFigure::GetTipText(info, n, pt); }
int CDrawTechKLine::GetDataTipByPoint(MouseTipTextInfo*, int, CPoint&) { return 0; }
int CDrawTechKLine::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CDrawTechKLine::MouseMove(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CDrawTechKLine::MouseDBDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CDrawTechKLine::RButtonDown(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CDrawTechKLine::RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CDrawTechKLine::IsInExplainRect(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CDrawTechKLine::InExplainRect(CKqView*, CPoint) { return 0; }
