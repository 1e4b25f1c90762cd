#include "directui/UIList.h"

#include <cstdlib>
#include <cstring>

namespace DuiLib {

namespace {
void FillRow(HDC hDC, const RECT& rc, DWORD argb) {
  if ((argb >> 24) == 0) return;
  HBRUSH b = ::CreateSolidBrush(ToColorRef(argb));
  ::FillRect(hDC, &rc, b);
  ::DeleteObject(b);
}
}  // namespace

LPVOID CListUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "List") == 0) return this;
  return CVerticalLayoutUI::GetInterface(n);
}

bool CListUI::SelectItem(int iIndex, bool bNotify) {
  if (iIndex < -1 || iIndex >= GetCount()) return false;
  if (iIndex == m_iCurSel) return true;
  if (m_iCurSel >= 0)
    if (auto* old = static_cast<CListContainerElementUI*>(GetItemAt(m_iCurSel)->GetInterface("ListContainerElement")))
      old->SetSelectedState(false);
  m_iCurSel = iIndex;
  if (iIndex >= 0)
    if (auto* row = static_cast<CListContainerElementUI*>(GetItemAt(iIndex)->GetInterface("ListContainerElement")))
      row->SetSelectedState(true);
  if (bNotify && m_pManager) m_pManager->SendNotify(this, "itemselect", (WPARAM)iIndex);
  return true;
}

bool CListUI::Remove(CControlUI* c) { return RemoveAt(GetItemIndex(c)); }

bool CListUI::RemoveAt(int i) {
  if (i < 0 || i >= GetCount()) return false;
  if (i == m_iCurSel) m_iCurSel = -1;
  else if (i < m_iCurSel) --m_iCurSel;
  return CVerticalLayoutUI::RemoveAt(i);
}

void CListUI::RemoveAll() {
  m_iCurSel = -1;
  CVerticalLayoutUI::RemoveAll();
}

void CListUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "itemselectedbkcolor") == 0) m_dwSelectedBkColor = ParseColor(v);
  else if (strcmp(n, "itemhotbkcolor") == 0) m_dwHotBkColor = ParseColor(v);
  else if (strcmp(n, "itemheight") == 0) m_nItemHeight = atoi(v);
  else CVerticalLayoutUI::SetAttribute(n, v);
}

LPVOID CListContainerElementUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "ListContainerElement") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(n);
}

CListUI* CListContainerElementUI::GetOwner() const {
  return m_pParent ? static_cast<CListUI*>(m_pParent->GetInterface("List")) : nullptr;
}

int CListContainerElementUI::GetIndex() const {
  CListUI* list = GetOwner();
  return list ? list->GetItemIndex(const_cast<CListContainerElementUI*>(this)) : -1;
}

void CListContainerElementUI::SetSelectedState(bool b) {
  if (m_bSelected == b) return;
  m_bSelected = b;
  Invalidate();
}

bool CListContainerElementUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, "itemactivate");
  return true;
}

SIZE CListContainerElementUI::EstimateSize(SIZE avail) {
  SIZE sz = CHorizontalLayoutUI::EstimateSize(avail);
  if (sz.cy == 0)
    if (CListUI* list = GetOwner()) sz.cy = list->GetItemHeight();
  return sz;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      if (!IsEnabled()) return;
      if (CListUI* list = GetOwner()) list->SelectItem(GetIndex());
      if (m_pManager) m_pManager->SendNotify(this, "itemclick");
      return;
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) Activate();
      return;
    case UIEVENT_KEYDOWN:
      if (event.chKey == VK_RETURN && IsEnabled()) {
        Activate();
        return;
      }
      break;
    case UIEVENT_MOUSEENTER:
      m_bHot = true;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_bHot = false;
      Invalidate();
      return;
    default: break;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(HDC hDC) {
  CListUI* list = GetOwner();
  if (m_bSelected && list) FillRow(hDC, m_rcItem, list->GetSelectedItemBkColor());
  else if (m_bHot && list && list->GetHotItemBkColor()) FillRow(hDC, m_rcItem, list->GetHotItemBkColor());
  else CHorizontalLayoutUI::PaintBkColor(hDC);
}

}  // namespace DuiLib
