/*
 * Shows index entries in a list box whose rows carry record pointers instead of strings. Adding an
 * entry makes a heap copy, which m_ayEntries owns and the list box stores as item data; DrawItem
 * turns that data back into a record and paints its title. Colours and font are looked up in the
 * public data at each use, with fallbacks. A double click sends the chosen row to the window two
 * levels up, then has the enclosing information view redo its layout.
 */
#include "info/lists/KqListBoxIndex.h"

#include <cstring>

#include "PublicData.h"
#include "WidgetryMessages.h"
#include "pages/StandInViews.h"

namespace {

COLORREF Colour(short id, COLORREF fallback) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(id) : nullptr;
  return c ? c->m_lColor : fallback;
}

// Null leaves each caller on its own fallback: MeasureItem keeps 16 pixels, DrawItem the font
// already in the DC.
CFont* InfoFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* f = data ? data->GetFontEntry(2009) : nullptr;
  return f ? f->GetFont() : nullptr;
}

constexpr short kBack = 83, kFore = 84, kHighlight = 89;

}  // namespace

// The reflected handlers do nothing, but their presence stops MFC from passing these notices on to
// the parent.
BEGIN_MESSAGE_MAP(CKqListBoxIndex, CListBox)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_CONTROL_REFLECT(LBN_SELCHANGE, &CKqListBoxIndex::OnReflectNothing)
  ON_CONTROL_REFLECT(LBN_DBLCLK, &CKqListBoxIndex::OnReflectNothing)
END_MESSAGE_MAP()

CKqListBoxIndex::~CKqListBoxIndex() {
  for (InfoIndex* e : m_ayEntries) delete e;
  m_ayEntries.clear();
}

int CKqListBoxIndex::AddEntry(const InfoIndex* entry) {
  if (!entry) return LB_ERR;
  auto* copy = new InfoIndex(*entry);
  m_ayEntries.push_back(copy);
  return AddString(reinterpret_cast<LPCTSTR>(copy));  // no strings: the value is the item data
}

// The vector keeps copies in order of arrival, not of rows; only the item data ties a row to its
// record.
int CKqListBoxIndex::InsertEntry(int position, const InfoIndex* entry) {
  if (!entry) return LB_ERR;
  auto* copy = new InfoIndex(*entry);
  m_ayEntries.push_back(copy);
  return InsertString(position, reinterpret_cast<LPCTSTR>(copy));
}

// Rows go before the copies, so the list box holds no pointer to a freed record.
void CKqListBoxIndex::Clear() {
  if (m_hWnd) ResetContent();
  for (InfoIndex* e : m_ayEntries) delete e;
  m_ayEntries.clear();
}

CViewInfo* CKqListBoxIndex::FindInfoView() {
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (w->IsKindOf(RUNTIME_CLASS(CViewInfo))) return static_cast<CViewInfo*>(w);
  return nullptr;
}

void CKqListBoxIndex::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  CFont* font = InfoFont();
  LOGFONT lf{};
  int height = 16;
  if (font && font->GetLogFont(&lf)) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    height = tm.tmHeight + 4 * tm.tmExternalLeading;
  }
  lpMIS->itemHeight = (UINT)height;
}

void CKqListBoxIndex::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  auto data = (ULONG_PTR)lpDIS->itemData;
  if (data == 0 || data == (ULONG_PTR)-1 || m_ayEntries.empty()) return;
  const auto* entry = reinterpret_cast<const InfoIndex*>(data);
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect item(lpDIS->rcItem);
  CRect inner = item;
  inner.DeflateRect(1, 1);
  dc->FillSolidRect(inner, Colour(kBack, RGB(255, 255, 255)));
  bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  bool whole = (lpDIS->itemAction & ODA_DRAWENTIRE) != 0, select = (lpDIS->itemAction & ODA_SELECT) != 0;
  COLORREF oldText = dc->SetTextColor(selected ? RGB(255, 255, 255) : Colour(kFore, RGB(0, 0, 0)));
  // The first fill spares a one-pixel edge, so a change of selection fills the whole rectangle;
  // otherwise the old highlight's edge would remain.
  if (selected && (whole || select)) dc->FillSolidRect(item, Colour(kHighlight, RGB(0, 0, 128)));
  else if (!selected && select) dc->FillSolidRect(item, Colour(kBack, RGB(255, 255, 255)));
  // One zeroed byte beyond the field ends a title that fills m_szTitle completely.
  char title[sizeof entry->m_szTitle + 1] = {};
  std::memcpy(title, entry->m_szTitle, sizeof entry->m_szTitle);
  if (title[0]) {
    CRect text = item;
    text.left += 2;
    CFont* font = InfoFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    dc->DrawText(title, -1, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (old) dc->SelectObject(old);
  }
  if (selected && (whole || select)) dc->DrawFocusRect(item);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}

void CKqListBoxIndex::OnPaint() {
  if (m_ayEntries.empty()) {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    dc.FillSolidRect(rc, Colour(kBack, RGB(255, 255, 255)));
    return;
  }
  // No CPaintDC on this path: it would validate the update region and leave the list box's own
  // painting nothing to draw.
  Default();
}

BOOL CKqListBoxIndex::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(rc);
  pDC->FillSolidRect(rc, Colour(kBack, RGB(255, 255, 255)));
  return TRUE;
}

void CKqListBoxIndex::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if ((nChar == VK_RETURN || nChar == VK_ESCAPE) && GetCurSel() != LB_ERR) return;
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CKqListBoxIndex::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // The base call comes first so that GetCurSel sees the row just clicked.
  CListBox::OnLButtonDblClk(nFlags, point);
  CWnd* parent = GetParent();
  CWnd* tabs = parent ? parent->GetParent() : nullptr;
  if (tabs) {
    // The tab window switches to the entry; the record names the strip it came from.
    struct {
      int nIndex;
      HWND hwndFrom;
    } from{-1, parent->m_hWnd};
    tabs->SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)GetCurSel(), (LPARAM)&from);
  }
  if (CViewInfo* view = FindInfoView()) view->RecalcLayout(1);
}
