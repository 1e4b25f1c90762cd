/*
 * Draws a list box whose rows carry a check box and keeps each row's check and enabled state in
 * m_states, a vector indexed like the list's items. The string messages are intercepted so that
 * the vector shifts along with the rows. A click on the box or the space bar goes through Toggle,
 * which stores the new state, repaints the row and notifies the parent. Rows past the end of the
 * vector read as unchecked and enabled, so it may be shorter than the list.
 */
#include "afx/cmn/check_list_box.h"

#include <afxwin.h>

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_MESSAGE(LB_ADDSTRING, &CCheckListBox::OnAddString)
  ON_MESSAGE(LB_INSERTSTRING, &CCheckListBox::OnInsertString)
  ON_MESSAGE(LB_DELETESTRING, &CCheckListBox::OnDeleteString)
  ON_MESSAGE(LB_RESETCONTENT, &CCheckListBox::OnResetContent)
END_MESSAGE_MAP()

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Owner-drawn with its strings kept: the check box is drawn, the text stays readable.
  dwStyle |= LBS_HASSTRINGS;
  // Without an owner-draw style the list would not ask for DrawItem. A caller's choice of variable
  // height is kept.
  if (!(dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) dwStyle |= LBS_OWNERDRAWFIXED;
  return CListBox::Create(dwStyle, rect, pParentWnd, nID);
}

// Grows the vector on demand. The index must not be negative, which SetCheck and Enable test
// first, and the reference holds only until the vector next changes size.
CCheckListBox::State& CCheckListBox::At(int nIndex) {
  if (nIndex >= (int)m_states.size()) m_states.resize((size_t)nIndex + 1);
  return m_states[(size_t)nIndex];
}

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  At(nIndex).check = nCheck;
  CRect r;
  // FALSE skips erasing the background, because DrawItem fills the whole row itself.
  if (m_hWnd && GetItemRect(nIndex, r) != LB_ERR) InvalidateRect(r, FALSE);
}

int CCheckListBox::GetCheck(int nIndex) const {
  if (nIndex < 0 || nIndex >= (int)m_states.size()) return 0;
  return m_states[(size_t)nIndex].check;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  At(nIndex).enabled = bEnabled != FALSE;
}

BOOL CCheckListBox::IsEnabled(int nIndex) const {
  if (nIndex < 0 || nIndex >= (int)m_states.size()) return TRUE;
  return m_states[(size_t)nIndex].enabled;
}

int CCheckListBox::BoxSize() const { return 13; }

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  // 13 + 3 gives rows 16 pixels high.
  lpMIS->itemHeight = (UINT)BoxSize() + 3;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // The item is -1 when an empty list has the focus, so there is no row to draw.
  if ((int)lpDIS->itemID < 0) return;
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  CRect item(lpDIS->rcItem);
  int box = BoxSize();
  // In a row 16 high the box starts (16 - 13) / 2 = 1 pixel down. The bottom is set afterwards
  // from the top, to keep the box square.
  CRect check(item.left + 1, item.top + (item.Height() - box) / 2, item.left + 1 + box, 0);
  check.bottom = check.top + box;
  bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  CRect text(check.right + 3, item.top, item.right, item.bottom);
  dc->FillSolidRect(item, ::GetSysColor(COLOR_WINDOW));
  if (selected) dc->FillSolidRect(text, ::GetSysColor(COLOR_HIGHLIGHT));
  int state = GetCheck((int)lpDIS->itemID);
  // State 2 is drawn as a greyed check mark.
  UINT dfcs = DFCS_BUTTONCHECK | (state == 1 ? DFCS_CHECKED : 0) | (state == 2 ? DFCS_CHECKED | DFCS_INACTIVE : 0);
  if (!IsEnabled((int)lpDIS->itemID)) dfcs |= DFCS_INACTIVE;
  ::DrawFrameControl(lpDIS->hDC, check, DFC_BUTTON, dfcs);
  CString s;
  GetText((int)lpDIS->itemID, s);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  COLORREF oldColour = dc->SetTextColor(!IsEnabled((int)lpDIS->itemID) ? ::GetSysColor(COLOR_GRAYTEXT)
                                        : selected                      ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                                        : ::GetSysColor(COLOR_WINDOWTEXT));
  CRect t = text;
  t.left += 1;
  dc->DrawText(s, -1, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  if ((lpDIS->itemState & ODS_FOCUS) != 0) dc->DrawFocusRect(text);
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM:
      // The result here is a sort order, so this case returns before the common TRUE below can
      // overwrite it.
      if (pResult) *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return TRUE;
    default: return CListBox::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = TRUE;
  return TRUE;
}

void CCheckListBox::Toggle(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount() || !IsEnabled(nIndex)) return;
  int next = GetCheck(nIndex) == 1 ? 0 : 1;
  // The low four bits hold the button type. Three-state lists cycle 0, 1, 2, 0; others flip
  // between 0 and 1.
  if ((m_nStyle & 0x0F) == BS_AUTO3STATE || (m_nStyle & 0x0F) == BS_3STATE)
    next = (GetCheck(nIndex) + 1) % 3;
  SetCheck(nIndex, next);
  // Sent after SetCheck, so a parent that calls GetCheck in its handler reads the new state.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

void CCheckListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  BOOL outside = FALSE;
  // The row is looked up before the default handling, so the click belongs to the row that was
  // under the pointer when it arrived.
  int index = (int)ItemFromPoint(point, outside);
  CListBox::OnLButtonDown(nFlags, point);
  if (outside) return;
  CRect item;
  if (GetItemRect(index, item) == LB_ERR) return;
  // The limit is left + 15: offsets 0 to 14 toggle, which takes in the box and a pixel on either
  // side.
  if (point.x < item.left + 1 + BoxSize() + 1) Toggle(index);
}

void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point) {
  BOOL outside = FALSE;
  int index = (int)ItemFromPoint(point, outside);
  CRect item;
  if (!outside && GetItemRect(index, item) != LB_ERR && point.x < item.left + 1 + BoxSize() + 1) {
    Toggle(index);  // the second click of a double-click on the box counts as one more click
    return;
  }
  CListBox::OnLButtonDblClk(nFlags, point);
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SPACE) {
    // With neither caret nor selection the index is negative and Toggle ignores it.
    int index = GetCaretIndex();
    if (index == LB_ERR) index = GetCurSel();
    Toggle(index);
    return;
  }
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CCheckListBox::OnAddString(WPARAM, LPARAM) {
  // The control runs first because a sorted list picks the position itself. A negative result is
  // an error and adds no state.
  LRESULT at = Default();
  // The position is clamped to the vector's end: index 7 with two states stored appends a third.
  if (at >= 0) m_states.insert(m_states.begin() + std::min<size_t>((size_t)at, m_states.size()), State{});
  return at;
}

LRESULT CCheckListBox::OnInsertString(WPARAM, LPARAM) {
  LRESULT at = Default();
  if (at >= 0) m_states.insert(m_states.begin() + std::min<size_t>((size_t)at, m_states.size()), State{});
  return at;
}

LRESULT CCheckListBox::OnDeleteString(WPARAM wParam, LPARAM) {
  LRESULT left = Default();
  // Erased only once the control has accepted the deletion, so a refused index leaves the states
  // aligned.
  if (left != LB_ERR && (size_t)wParam < m_states.size()) m_states.erase(m_states.begin() + (long)wParam);
  return left;
}

LRESULT CCheckListBox::OnResetContent(WPARAM, LPARAM) {
  m_states.clear();
  return Default();
}
