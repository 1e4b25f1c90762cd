/*
 * Implements a vertical list whose rows can be selected and activated, with an optional column
 * header and rows of plain text. A mouse press on a row goes to the row's DoEvent, which asks the
 * owning list to select it; the list clears the old row, marks the new one and notifies. The list
 * keeps the selection as an index, while each row keeps its own flag for painting, so SelectItem
 * has to change both. Text rows take their column edges from the header, so the header needs its
 * position before they are drawn.
 */
#include "directui/UIList.h"

#include <cstdlib>
#include <cstring>

namespace DuiLib {

namespace {
// Alpha 0 means no fill. Any other alpha fills solid, as a GDI brush carries no transparency.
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
  // -1 is allowed and clears the selection.
  if (iIndex < -1 || iIndex >= GetCount()) return false;
  // Selecting the current row again succeeds without a notification.
  if (iIndex == m_iCurSel) return true;
  // The old row is looked up while m_iCurSel still points to it. An item that is no row element
  // has no flag to change, yet its index can still be selected.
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
  // Keeps the index on the same row: with row 5 selected, removing row 2 makes it 4. Removing the
  // selected row leaves none selected, and this sends no "itemselect".
  if (i == m_iCurSel) m_iCurSel = -1;
  else if (i < m_iCurSel) --m_iCurSel;
  return CVerticalLayoutUI::RemoveAt(i);
}

void CListUI::RemoveAll() {
  // Reset first, so the index does not point at a row that is going away.
  m_iCurSel = -1;
  CVerticalLayoutUI::RemoveAll();
}

LPVOID CListHeaderItemUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "ListHeaderItem") == 0) return this;
  return CLabelUI::GetInterface(n);
}

LPVOID CListHeaderUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "ListHeader") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(n);
}

// The header is not one of the list's items, so the list deletes it and passes on the manager,
// position and painting itself.
CListUI::~CListUI() { delete m_pHeader; }

// Creates the header on first use, so code that just wants to know whether there is one has to ask
// HasHeader.
CListHeaderUI* CListUI::GetHeader() {
  if (!m_pHeader) {
    m_pHeader = new CListHeaderUI;
    m_pHeader->SetManager(m_pManager, this, false);
  }
  return m_pHeader;
}

void CListUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CVerticalLayoutUI::SetManager(pManager, pParent, bInit);
  if (m_pHeader) m_pHeader->SetManager(pManager, this, bInit);
}

void CListUI::SetPos(RECT rc) {
  if (!HasHeader()) {
    CVerticalLayoutUI::SetPos(rc);
    return;
  }
  // The header takes the top, as high as a row; the rows lie below it.
  const int h = m_pHeader->GetFixedHeight() > 0 ? m_pHeader->GetFixedHeight() : (m_nItemHeight > 0 ? m_nItemHeight : 20);
  RECT head{rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right, rc.top + m_rcInset.top + h};
  m_pHeader->SetPos(head);
  RECT rows = rc;
  rows.top += h;
  CVerticalLayoutUI::SetPos(rows);
  // The base class was given the smaller area for the rows; the list's own rectangle has to cover
  // the header as well.
  m_rcItem = rc;
}

void CListUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // The rows are painted first, so the header lies on top where they meet.
  CVerticalLayoutUI::DoPaint(hDC, rcPaint);
  if (HasHeader() && m_pHeader->IsVisible()) m_pHeader->DoPaint(hDC, rcPaint);
}

void CListUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "itemselectedbkcolor") == 0) m_dwSelectedBkColor = ParseColor(v);
  else if (strcmp(n, "itemlinecolor") == 0) m_dwItemLineColor = ParseColor(v);
  else if (strcmp(n, "itemtextcolor") == 0) m_dwItemTextColor = ParseColor(v);
  else if (strcmp(n, "itemshowhtml") == 0) m_bItemShowHtml = strcmp(v, "true") == 0;
  else if (strcmp(n, "itemhotbkcolor") == 0) m_dwHotBkColor = ParseColor(v);
  else if (strcmp(n, "itemheight") == 0) m_nItemHeight = atoi(v);
  else CVerticalLayoutUI::SetAttribute(n, v);
}

LPVOID CListContainerElementUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "ListContainerElement") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(n);
}

CListUI* CListContainerElementUI::GetOwner() const {
  // Looks at the direct parent alone; a row nested inside another container has no owner, and its
  // index is -1.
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
  // A row without a height of its own takes the list's item height.
  if (sz.cy == 0)
    if (CListUI* list = GetOwner()) sz.cy = list->GetItemHeight();
  return sz;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      if (!IsEnabled()) return;
      // The list's selection is updated before "itemclick" is sent, so a handler can read the new
      // row. The right button selects too.
      if (CListUI* list = GetOwner()) list->SelectItem(GetIndex());
      if (m_pManager) m_pManager->SendNotify(this, "itemclick");
      return;
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) Activate();
      return;
    case UIEVENT_KEYDOWN:
      // Enter activates the row just as a double click does; other keys go on to the base class.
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
  // Selected goes before hot. A selected row whose colour has alpha 0 is left unfilled and does
  // not fall back to the hot or normal background.
  if (m_bSelected && list) FillRow(hDC, m_rcItem, list->GetSelectedItemBkColor());
  else if (m_bHot && list && list->GetHotItemBkColor()) FillRow(hDC, m_rcItem, list->GetHotItemBkColor());
  else CHorizontalLayoutUI::PaintBkColor(hDC);
}

LPVOID CListTextElementUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "ListTextElement") == 0) return this;
  return CListContainerElementUI::GetInterface(n);
}

CDuiString CListTextElementUI::GetText(int i) const {
  return i >= 0 && i < (int)m_texts.size() ? m_texts[i] : CDuiString();
}

void CListTextElementUI::SetText(int i, LPCTSTR t) {
  if (i < 0) return;
  // Grows the row as far as needed: setting text 3 on an empty row makes four entries, the first
  // three empty.
  if ((int)m_texts.size() <= i) m_texts.resize(i + 1);
  m_texts[i] = t ? t : "";
  Invalidate();
}

RECT CListTextElementUI::GetColumnRect(int i) const {
  CListUI* list = GetOwner();
  // HasHeader is asked first because GetHeader would create a header.
  CListHeaderUI* head = list && list->HasHeader() ? list->GetHeader() : nullptr;
  CControlUI* column = head ? head->GetItemAt(i) : nullptr;
  if (!column) return RECT{0, 0, 0, 0};
  // Left and right come from the header's column, top and bottom from the row. Without such a
  // column the rectangle is empty, and DrawItemText skips that text.
  return RECT{column->GetPos().left, m_rcItem.top, column->GetPos().right, m_rcItem.bottom};
}

void CListTextElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  if (!::IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  // The base paints the background and children first, so that the text lands on top.
  CListContainerElementUI::DoPaint(hDC, rcPaint);
  DrawItemText(hDC, m_rcItem);
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT&) {
  CListUI* list = GetOwner();
  if (!list || !m_pManager) return;
  const DWORD color = list->GetItemTextColor() ? list->GetItemTextColor() : m_pManager->GetDefaultFontColor();
  for (int i = 0; i < (int)m_texts.size(); ++i) {
    RECT rc = GetColumnRect(i);
    if (rc.right <= rc.left) continue;
    // Leaves 2 pixels free on each side: a column from 100 to 180 draws its text between 102 and
    // 178.
    rc.left += 2;
    rc.right -= 2;
    const UINT style = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS;
    if (list->IsItemShowHtml()) {
      DrawMarkupText(hDC, m_pManager, rc, m_texts[i], color, -1, style);
    } else {
      ::SetBkMode(hDC, TRANSPARENT);
      ::SetTextColor(hDC, ToColorRef(color));
      HGDIOBJ old = ::SelectObject(hDC, m_pManager->GetFont(-1));
      ::DrawTextA(hDC, m_texts[i], -1, &rc, style);
      ::SelectObject(hDC, old);
    }
  }
}

}  // namespace DuiLib
