// The drawing helpers the quote tables, side panels and charts share.
#include <afxwin.h>

#include "KqBaseDC.h"
#include "PublicData.h"

CSize CPublicData::MyGetTextExtent(CDC*, const char*, int) { return CSize(0, 0); }
CFont* CPublicData::CreateFontA(char*, int, int) { return nullptr; }
CFont* CPublicData::CreateFloatFont(HFONT) { return nullptr; }
int CPublicData::DrawFloatNumber(CKqBaseDC*, const char*, int, CRect rect, UINT, CFont*, CGraphics*) {
  return rect.left;
}
CSize CPublicData::GetFloatTextExt(CDC*, const char*, int, CFont*) { return CSize(0, 0); }
int CPublicData::DrawTextA(CKqBaseDC*, CString, int, int, COLORREF, int, int, int, int, int, int, UINT, COLORREF) {
  return 0;
}
void CPublicData::DrawArrow(CKqBaseDC*, CRect, COLORREF, DWORD) {}
void CPublicData::DrawTriangle(CKqBaseDC*, int, int, int, int) {}
void CPublicData::KqDrawGradientRect(CKqBaseDC*, CRect, COLORREF, COLORREF, int) {}
void CPublicData::DrawFromTo(CKqBaseDC*, CRect, int, float, COLORREF) {}
void CPublicData::Draw3DStyle(CKqBaseDC*, CRect, int, float, COLORREF) {}
void CPublicData::OpenTip(CPoint, CString, CString, void*, DWORD) {}
void CPublicData::OpenTip(CPoint, UINT, UINT, void*, DWORD) {}
void CPublicData::CloseTip() {}
int CPublicData::LoadBMPImage(CBitmap&, CString, CPalette*) { return 0; }
int CPublicData::LoadLongResource(CString&, UINT, const char*) { return 0; }
