// The in-place cell editor of the quote grids.
#include "controls/InPlaceEdit.h"

#include "tables/grid/KqGridCtrl.h"

namespace {
// The grid reads text and parameter from the end-of-edit item.
UINT g_nEndEditMask = GVIF_TEXT | GVIF_PARAM;

// These keys can carry the user to another cell. Home and End are left out, so they keep moving
// the caret within the text.
bool EndsByMove(UINT nKey) {
  switch (nKey) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DOWN:
    case VK_UP:
    case VK_RIGHT:
    case VK_LEFT:
      return true;
    default:
      return false;
  }
}
}  // namespace

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CInPlaceEdit::CInPlaceEdit(CWnd* pParent, const CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                           const CString& strInitial, UINT nFirstChar)
    : m_nCellRow(nRow), m_nCellCol(nCol), m_strInitial(strInitial), m_bArrowsEnd(nFirstChar != VK_LBUTTON) {
  if (!Create(dwStyle | WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, pParent, nID)) return;
  if (pParent != nullptr) SetFont(pParent->GetFont(), TRUE);
  SetWindowText(strInitial);
  SetFocus();

  // The opening key sets the selection. After a click or Return the caret goes to the end of the
  // text. Backspace also starts at the end and is then replayed, so "12.5" becomes "12.". A
  // printable key replaces everything: the text is selected first, so typing 7 over "12.5" leaves
  // "7".
  const int nLength = strInitial.GetLength();
  switch (nFirstChar) {
    case VK_LBUTTON:
    case VK_RETURN:
      SetSel(nLength, -1);
      break;
    case VK_BACK:
      SetSel(nLength, -1);
      SendMessage(WM_CHAR, nFirstChar);
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      SetSel(0, -1);
      break;
    default:
      SetSel(0, -1);
      SendMessage(WM_CHAR, nFirstChar);
      break;
  }
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
  // Keys belong to the editor alone: no dialog navigation, no accelerators.
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
    ::TranslateMessage(pMsg);
    ::DispatchMessage(pMsg);
    // The message has already been dispatched above; returning FALSE would let the message loop
    // dispatch it a second time.
    return TRUE;
  }
  if (pMsg->message == WM_SYSCHAR) return TRUE;
  return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit::EndWith(UINT nKey) {
  // The key must be stored before the focus moves: SetFocus runs OnKillFocus before it returns,
  // and that handler reports m_nEndKey. If focus is lost without EndWith, the key stays 0.
  m_nEndKey = nKey;
  if (CWnd* pParent = GetParent()) pParent->SetFocus();
}

void CInPlaceEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // An editor opened by a mouse click keeps the arrows for the caret, and there only Ctrl with the
  // key ends the edit. One opened by any other key ends on the plain key.
  if (EndsByMove(nChar) && (m_bArrowsEnd || (::GetKeyState(VK_CONTROL) < 0))) {
    EndWith(nChar);
    return;
  }
  if (nChar == VK_ESCAPE) {
    // Restoring the text first makes the end notification carry the cell's old content, which is
    // how Escape cancels.
    SetWindowText(m_strInitial);
    EndWith(nChar);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE) {
    EndWith(nChar);
    return;
  }
  CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The base class must insert the character first, or GrowToText would measure the text without
  // it.
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  GrowToText();
}

void CInPlaceEdit::GrowToText() {
  CWnd* pParent = GetParent();
  if (pParent == nullptr) return;
  CString text;
  GetWindowText(text);
  CWindowDC dc(this);
  // A fresh window DC holds the system font, so the editor's own font is selected to get the width
  // really shown.
  CFont* pOld = dc.SelectObject(GetFont());
  CSize size = dc.GetTextExtent(text);
  if (pOld != nullptr) dc.SelectObject(pOld);
  const int w = size.cx + 5;

  CRect rc;
  GetWindowRect(&rc);
  // MoveWindow places a child in its parent's client co-ordinates, while GetWindowRect gives
  // screen ones.
  pParent->ScreenToClient(&rc);
  CRect rcParent;
  pParent->GetClientRect(&rcParent);
  // For a box at 100 that is 60 wide and text of 80, w is 85 and the right edge becomes 185, or
  // 170 if the parent's client area ends there.
  if (w > rc.Width()) {
    // The box only grows, and never past the grid's right edge.
    rc.right = rc.left + w < rcParent.right ? rc.left + w : rcParent.right;
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
  }
}

void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  CString text;
  GetWindowText(text);

  struct {
    NMHDR hdr;
    GRID_ITEM item;
  } info;
  info.hdr.hwndFrom = GetSafeHwnd();
  info.hdr.idFrom = GetDlgCtrlID();
  info.hdr.code = (UINT)GRID_NOTIFY_ENDEDIT;
  info.item.row = m_nCellRow;
  info.item.col = m_nCellCol;
  info.item.m_pMask = &g_nEndEditMask;
  info.item.m_strText = text;
  info.item.m_lParam = (LPARAM)m_nEndKey;

  CWnd* pTarget = GetOwner();
  if (pTarget == nullptr) pTarget = GetParent();
  // The call is synchronous, so info may live on the stack; a receiver that wants the data later
  // has to copy it before returning.
  if (pTarget != nullptr) pTarget->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
  // Closing is posted because this handler is still running on the object. WM_CLOSE later destroys
  // the window, which leads to PostNcDestroy.
  PostMessage(WM_CLOSE);
}

void CInPlaceEdit::PostNcDestroy() {
  CEdit::PostNcDestroy();
  // This must stay the last statement, as no member may be touched afterwards.
  delete this;
}
