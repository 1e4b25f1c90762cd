/*
 * Supplies a tab strip with colours, pen and font looked up in the shared settings at each call,
 * so the strip holds no copy that could go stale. Key and character messages both end in
 * KeyToPage. The bottom strip sends its mouse presses straight to CZetTabCtrl, past the drawn
 * class, and the browse strip reports a new selection to its parent.
 */
#include "pages/right/TabDrawCtrlEx.h"

#include "KqTools.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"

IMPLEMENT_DYNCREATE(CTabDrawCtrlEx, CZetDrawTabCtrl)
IMPLEMENT_DYNCREATE(CTabBottom, CTabDrawCtrlEx)
IMPLEMENT_DYNCREATE(CTabInfoBrowse, CTabDrawCtrlEx)

BEGIN_MESSAGE_MAP(CTabDrawCtrlEx, CZetDrawTabCtrl)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {
// These are entry numbers in the settings, not colour values; kTabFont is looked up among the
// fonts, the others among the colours.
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

// Points into the settings entry itself, so the caller must not free it, and gets null when the
// settings or the entry are missing.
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
  // A CPen that still holds a handle cannot take a new one, so the old pen is deleted first.
  // Without an entry the caller's pen stays as it was.
  pPen->DeleteObject();
  pPen->CreatePen(c->m_nPenStyle, c->m_nWidth, c->m_lColor);
}

CFont* CTabDrawCtrlEx::GetTextFont() {
  CPublicData* settings = GetZetPublicData();
  FontProperty* f = settings ? settings->GetFontEntry(kTabFont) : nullptr;
  return f ? f->GetFont() : nullptr;
}

int CTabDrawCtrlEx::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CZetDrawTabCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  if (CFont* font = GetTextFont()) SetFont(font, TRUE);
  SetMinTabWidth(0);
  SetPadding(CSize(CKqTools::IsWindowsVer(2) ? 4 : 2, 0));
  return 0;
}

void CTabDrawCtrlEx::KeyToPage(UINT nChar) {
  CKqChildFrame* frame = GetActiveChildFrame();
  CView* page = frame ? frame->GetActiveView() : nullptr;
  if (!page) return;
  // The page becomes the active view before it gets the key, so it handles the key as the view in
  // use.
  frame->SetActiveView(page, TRUE);
  page->SendMessage(WM_KEYDOWN, nChar, (LPARAM)0xFFFF0000);
}

void CTabDrawCtrlEx::OnKeyDown(UINT nChar, UINT, UINT) { KeyToPage(nChar); }

void CTabDrawCtrlEx::OnChar(UINT nChar, UINT, UINT) { KeyToPage(nChar); }

void CTabBottom::OnLButtonDown(UINT nFlags, CPoint point) { CZetTabCtrl::OnLButtonDown(nFlags, point); }

void CTabBottom::OnRButtonUp(UINT nFlags, CPoint point) { CZetTabCtrl::OnRButtonUp(nFlags, point); }

BOOL CTabInfoBrowse::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  if (COLORREF* back = GetPageBkColor()) pDC->FillSolidRect(&rc, *back);
  return TRUE;
}

void CTabInfoBrowse::OnTcnSelchange(NMHDR* pNMHDR, LRESULT* pResult) {
  CTabDrawCtrlEx::OnTcnSelchange(pNMHDR, pResult);
  TCITEM item{};
  item.mask = TCIF_PARAM;
  // A tab whose data word is 0 is not reported to the parent.
  if (!GetItem(GetCurSel(), &item) || !item.lParam) return;
  if (CWnd* parent = GetParent()) parent->SendMessage(g_nNotifyMessage, (WPARAM)this, item.lParam);
}
