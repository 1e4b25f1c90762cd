// CZetToolBarBase: buttons from the command list, commands on button down, tips and
// customisation.
#include "ZetToolBarBase.h"

#include <cstring>

#include "text/gbk_head.h"
#include "win/registry.h"

namespace {

// Where the bar's buttons are kept between customisations.
constexpr char kStateKey[] = "Software\\Microsoft\\VC40\\Samples\\CtrlDemo";
constexpr char kStateValue[] = "Standard Tool Bar";
constexpr int kTipBytes = 79;  // the tip buffer holds 80 with its terminator

// Copies text into a buffer of size bytes, cut on a character boundary and terminated.
void CopyCut(char* buffer, int size, const CString& text) {
  // At most size - 1 bytes are copied, which leaves room for the terminator; a null or empty
  // buffer is left alone.
  if (!buffer || size <= 0) return;
  const int n = kr::widgetry::text::HeadOnBoundary(text, text.GetLength(), size - 1);
  memcpy(buffer, (LPCSTR)text, (size_t)n);
  buffer[n] = 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CZetToolBarBase, CWnd)

BEGIN_MESSAGE_MAP(CZetToolBarBase, CToolBarCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CZetToolBarBase::CZetToolBarBase() = default;

// The button table goes first; from then on m_nButtons is 0 and GetButtonInfo answers FALSE.
CZetToolBarBase::~CZetToolBarBase() {
  Delete();
  if (m_hWnd) DestroyWindow();
}

// m_ayCommand has to be filled before this call, since InitBar makes one button for each of its
// entries. An empty list gives a bar without buttons.
BOOL CZetToolBarBase::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapID,
                             CSize sizeBitmap, CSize sizeButton) {
  BOOL created = CToolBarCtrl::Create(dwStyle, rect, pParentWnd, nID);
  if (created) InitBar(nBitmapID, sizeBitmap, sizeButton);
  return created;
}

BOOL CZetToolBarBase::InitBar(UINT nBitmapID, CSize sizeBitmap, CSize sizeButton) {
  SetBitmapSize(sizeBitmap);
  SetButtonSize(sizeButton);
  // The bitmap object must be empty before Attach, or the handle it held would be lost.
  m_bitmap.DeleteObject();
  LPCSTR name = MAKEINTRESOURCE(nBitmapID);
  m_bitmap.Attach(::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name));
  // This one count sets the number of images, the table's size and the buttons, so image i, table
  // entry i and command i belong together. The bitmap must hold its images in the order of the
  // command list.
  const int n = (int)m_ayCommand.GetSize();
  if (m_bitmap.m_hObject) AddBitmap(n, &m_bitmap);
  delete[] m_pButtons;
  m_pButtons = n ? new TBBUTTON[(size_t)n] : nullptr;
  m_nButtons = n;
  for (int i = 0; i < n; ++i) {
    TBBUTTON& b = m_pButtons[i];
    b = TBBUTTON{};
    b.iBitmap = i;
    b.idCommand = (int)m_ayCommand[i];
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = TBSTYLE_BUTTON;
    AddButtons(1, &b);
    // A ready separator is offered after each button. The IsInsertSepButton below adds nothing,
    // and its result is not looked at here.
    TBBUTTON separator{};
    separator.fsState = TBSTATE_ENABLED;
    separator.fsStyle = TBSTYLE_SEP;
    IsInsertSepButton((int)nBitmapID, i, &separator);
  }
  return TRUE;
}

BOOL CZetToolBarBase::IsInsertSepButton(int, int, TBBUTTON*) { return FALSE; }

// Finds the button under a point in client coordinates, the same ones GetItemRect gives.
// 0xFFFFFFFF stands for no button, so it cannot serve as a command id.
UINT CZetToolBarBase::IsCommand(CPoint pt) {
  const int n = GetButtonCount();
  for (int i = 0; i < n; ++i) {
    TBBUTTON b{};
    CRect r;
    // GetItemRect fails for a hidden button, which is thus passed over and cannot be hit.
    if (!GetButton(i, &b) || !GetItemRect(i, &r)) continue;
    if (r.PtInRect(pt)) return (UINT)b.idCommand;
  }
  return 0xFFFFFFFF;
}

// SendMessage waits, so the command has been carried out by the main window when this returns.
// Without a main window the command is dropped and the result is 0.
LRESULT CZetToolBarBase::CommMsg(WPARAM wParam, LPARAM lParam) {
  CWnd* main = AfxGetMainWnd();
  return main ? main->SendMessage(WM_COMMAND, wParam, lParam) : 0;
}

// Pointer and count are cleared together, which keeps the range check in GetButtonInfo true and
// makes a second call harmless. The command list goes too, so it must be filled again before
// another InitBar.
void CZetToolBarBase::Delete() {
  delete[] m_pButtons;
  m_pButtons = nullptr;
  m_nButtons = 0;
  m_ayCommand.RemoveAll();
  m_bitmap.DeleteObject();
}

void CZetToolBarBase::OnLButtonDown(UINT nFlags, CPoint point) {
  CToolBarCtrl::OnLButtonDown(nFlags, point);
  const UINT id = IsCommand(point);
  // The command goes out on the press, not on the release, and only after the toolbar has handled
  // the press itself.
  if (id != 0xFFFFFFFF) CommMsg(id, 0);
}

void CZetToolBarBase::OnLButtonUp(UINT nFlags, CPoint point) { CToolBarCtrl::OnLButtonUp(nFlags, point); }
void CZetToolBarBase::OnRButtonDown(UINT nFlags, CPoint point) { CToolBarCtrl::OnRButtonDown(nFlags, point); }
void CZetToolBarBase::OnRButtonUp(UINT nFlags, CPoint point) { CToolBarCtrl::OnRButtonUp(nFlags, point); }

// ---- tips ------------------------------------------------------------------------------------

CString CZetToolBarBase::NeedText(UINT nID, NMHDR*, LRESULT*) {
  CString text;
  text.LoadString(nID);
  // The tip is the part before the first line break: "Open\nOpens a file" gives "Open". A string
  // that is not found gives an empty tip.
  const int lineBreak = text.Find('\n');
  if (lineBreak >= 0) text = text.Left(lineBreak);
  return kr::widgetry::text::Head(text, kTipBytes);
}

void CZetToolBarBase::OnNeedTextA(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* tip = (TOOLTIPTEXTA*)pNMHDR;
  CopyCut(tip->szText, (int)sizeof tip->szText, NeedText(nID, pNMHDR, pResult));
  if (pResult) *pResult = 0;
}

void CZetToolBarBase::OnNeedTextW(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* tip = (TOOLTIPTEXTW*)pNMHDR;
  const CString text = NeedText(nID, pNMHDR, pResult);
  const int size = (int)(sizeof tip->szText / sizeof tip->szText[0]);
  // The length is passed without the terminator, so the call writes none and the next line adds it
  // in the place kept by size - 1. A failure or an empty text gives 0 and so an empty tip.
  int n = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), tip->szText, size - 1);
  tip->szText[n > 0 ? n : 0] = 0;
  if (pResult) *pResult = 0;
}

BOOL CZetToolBarBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = (NMHDR*)lParam;
  if (!hdr || (hdr->code != TTN_NEEDTEXTA && hdr->code != TTN_NEEDTEXTW))
    return CToolBarCtrl::OnNotify(wParam, lParam, pResult);
  // The control that sent the request may answer it first; only if it does not is the request
  // routed as a command.
  if (ReflectLastMsg(hdr->hwndFrom, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, hdr};
  // The notification code goes in the low word and WM_NOTIFY in the high word, the form in which
  // MFC looks up notification handlers. AFX_NOTIFY carries the header and the place for the
  // result.
  return OnCmdMsg((UINT)hdr->idFrom, (int)MAKELONG(LOWORD(hdr->code), WM_NOTIFY), &notify, nullptr);
}

// ---- customisation ---------------------------------------------------------------------------

BOOL CZetToolBarBase::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Handles the toolbar's own notifications when the parent reflects them. TRUE ends the handling
  // here, FALSE lets the parent have them, as BeginDrag does. The handlers write through the
  // result pointer unchecked, so a missing one is replaced by a local.
  if (message == WM_NOTIFY && lParam) {
    LRESULT local = 0;
    LRESULT* result = pResult ? pResult : &local;
    auto* hdr = (NMHDR*)lParam;
    switch (hdr->code) {
      case TBN_GETBUTTONINFOA: return GetButtonInfo(hdr, result);
      case TBN_BEGINDRAG: return BeginDrag(hdr, result);
      case TBN_ENDDRAG: return EndDrag(hdr, result);
      case TBN_BEGINADJUST: return BeginAdjust(hdr, result);
      case TBN_ENDADJUST: return EndAdjust(hdr, result);
      case TBN_RESET: return Reset(hdr, result);
      case TBN_QUERYINSERT: return QueryInsert(hdr, result);
      case TBN_QUERYDELETE: return QueryDelete(hdr, result);
      case TBN_TOOLBARCHANGE: return ToolBarChange(hdr, result);
      case TBN_CUSTHELP: return CustomizeHelp(hdr, result);
      default: break;
    }
  }
  return CToolBarCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CZetToolBarBase::GetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = (NMTOOLBARA*)pNMHDR;
  // The customise dialog asks for item 0, 1, 2 and so on until the answer is FALSE, so the range
  // check is also what ends its list. The index is used in both the table and the command list and
  // is checked against both.
  if (info->iItem < 0 || info->iItem >= m_nButtons || info->iItem >= m_ayCommand.GetSize()) {
    *pResult = FALSE;
    return TRUE;
  }
  CString text;
  text.LoadString((UINT)m_ayCommand[info->iItem]);
  CopyCut(info->pszText, info->cchText, text);
  info->tbButton = m_pButtons[info->iItem];
  *pResult = TRUE;
  return TRUE;
}

BOOL CZetToolBarBase::BeginDrag(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  return FALSE;
}

BOOL CZetToolBarBase::EndDrag(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  return TRUE;
}

BOOL CZetToolBarBase::BeginAdjust(NMHDR*, LRESULT*) {
  // Saved as the dialog opens, before any change, so Reset brings back the bar as it was then.
  // Both must use the same key and value.
  SaveState(HKEY_CURRENT_USER, kStateKey, kStateValue);
  return TRUE;
}

BOOL CZetToolBarBase::EndAdjust(NMHDR*, LRESULT*) { return TRUE; }

BOOL CZetToolBarBase::Reset(NMHDR*, LRESULT* pResult) {
  RestoreState(HKEY_CURRENT_USER, kStateKey, kStateValue);
  *pResult = 1;
  return TRUE;
}

BOOL CZetToolBarBase::QueryInsert(NMHDR*, LRESULT* pResult) {
  *pResult = 1;
  return TRUE;
}

BOOL CZetToolBarBase::QueryDelete(NMHDR*, LRESULT* pResult) {
  *pResult = 1;
  return TRUE;
}

BOOL CZetToolBarBase::ToolBarChange(NMHDR*, LRESULT*) { return TRUE; }

BOOL CZetToolBarBase::CustomizeHelp(NMHDR*, LRESULT*) {
  AfxMessageBox("Help not implemented!");
  return TRUE;
}
