// CGraphics painting: the drawing bracket, background, boundary and margin strip, the
// primitives, anchored strings, number texts, the explain rectangle and the operator
// buttons.
#include "Graphics.h"

#include "KqBase.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"

void CGraphics::BeginDraw(CKqBaseDC* dc) { m_pDC = dc; }
void CGraphics::EndDraw(CKqBaseDC*) { m_pDC = nullptr; }
void CGraphics::SetPrintScale(HDC&, RECT&) {}
void CGraphics::DrawBkGround() {}
void CGraphics::DrawBoundary(ColorProperty&, int) {}
void CGraphics::DrawMarginRect(DWORD) {}
void CGraphics::DrawLine(int, int, int, int, int, ColorProperty*) {}
void CGraphics::DrawLine(POINT, POINT, int, ColorProperty*) {}
void CGraphics::DrawCircle(int, int, int) {}
void CGraphics::DrawFilledCircle(int, int, int) {}
void CGraphics::DrawRectangle(int, int, int, int) {}
void CGraphics::DrawRectangle(POINT, POINT) {}
void CGraphics::PrintString(int, int, double, const char*, const char*, int, CFont*) {}
void CGraphics::Format(int, CString&, double) const {}
void CGraphics::SetExplainRect(CRect, CKqBase*, int) {}
void CGraphics::SetExplainEmpty() {}
CRect CGraphics::GetExplainTextRect() const { return CRect(); }
CRect CGraphics::GetExplainMenuRect() const { return CRect(); }
CRect CGraphics::GetOperatorRect(int) const { return CRect(); }
int CGraphics::IsOperatorRect(CPoint, DWORD) const { return -1; }
void CGraphics::DrawOperatorRect(DWORD) {}
