#include "pages/right/TabDrawCtrlEx.h"

#include "PublicData.h"

IMPLEMENT_DYNCREATE(CTabDrawCtrlEx, CZetDrawTabCtrl)

namespace {
constexpr short kPageBack = 4;
constexpr short kTabBack = 48;
constexpr short kTabText = 49;
constexpr short kActiveBack = 50;
constexpr short kActiveText = 51;
constexpr short kTabBorder = 52;
constexpr short kTabFont = 2008;

ColorProperty* Entry(short id) {
  CPublicData* settings = GetZetPublicData();
  return settings ? settings->GetColorEntry(id) : nullptr;
}

COLORREF* Colour(short id) {
  ColorProperty* c = Entry(id);
  return c ? &c->m_lColor : nullptr;
}
}  // namespace

COLORREF* CTabDrawCtrlEx::GetTextFgColor() { return Colour(kTabText); }
COLORREF* CTabDrawCtrlEx::GetTextBkColor() { return Colour(kTabBack); }
COLORREF* CTabDrawCtrlEx::GetPageBkColor() { return Colour(kPageBack); }
COLORREF* CTabDrawCtrlEx::GetActiveTextFgColor() { return Colour(kActiveText); }
COLORREF* CTabDrawCtrlEx::GetActiveTextBkColor() { return Colour(kActiveBack); }
COLORREF* CTabDrawCtrlEx::GetGridColor() { return Colour(kTabBorder); }

void CTabDrawCtrlEx::GetGridPen(CPen* pPen) {
  ColorProperty* c = Entry(kTabBorder);
  if (!pPen || !c) return;
  pPen->DeleteObject();
  pPen->CreatePen(c->m_nPenStyle, c->m_nWidth, c->m_lColor);
}

CFont* CTabDrawCtrlEx::GetTextFont() {
  CPublicData* settings = GetZetPublicData();
  FontProperty* f = settings ? settings->GetFontEntry(kTabFont) : nullptr;
  return f ? f->GetFont() : nullptr;
}
