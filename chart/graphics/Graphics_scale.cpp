// CGraphics layout and mapping: the rectangles, values to pixels and heights, the margins
// from the fonts, the label widths and the alignment of a page's margins, the fonts.
#include "Graphics.h"

#include "KqBase.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"

void CGraphics::RecalcRects(RECT& rect) { m_rcClient = rect; }
void CGraphics::SetPixelRect(RECT rect) { m_rcPixel = rect; }
CRect CGraphics::GetMarginRect(DWORD) const { return CRect(); }
POINT CGraphics::GetPoint(double, double) { return m_ptLast; }
int CGraphics::ValueToVertPos(double) const { return 0; }
bool CGraphics::SetRange_LogY(double, double, double, double) { return true; }
void CGraphics::SetSizeByFont(CDC*) {}
void CGraphics::CalcLeftRightWidth(CKqBaseDC*) {}
int CGraphics::GetYLeftMaxWidth(CKqBaseDC*, int) { return -1; }
int CGraphics::GetYRightMaxWidth(CKqBaseDC*) { return -1; }
CRect CGraphics::GetMargin(CRect&, int, CDC*) { return m_rcMargin; }
void CGraphics::Refresh(CDC*, UINT, long) {}
long CGraphics::GetFontSize(int) { return m_LogFont.lfHeight; }
CFont* CGraphics::GetFont(int) const { return nullptr; }
