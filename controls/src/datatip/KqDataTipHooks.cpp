// The data tip's thread hooks (the pointer leaving, clicks elsewhere, keys close the current
// tip), its "Open DataTip" answer and the library's exported tip functions.
#include "KqDataTip.h"

#include "WidgetryMessages.h"

#include "datatip/tip_shared.h"
#include "kr/ui_internal.h"

using namespace kr::widgetry::datatip;

// Closes the current tip from two thread hooks, opens one in answer to a message, and hands out
// the tip that the whole process shares. Both hook procedures work on the tip in _current and pass
// every event on through CallNextHookEx, so they watch input and never swallow it. ZetGetTipWnd
// creates the shared tip on first request, and the font and colour setter goes through it.
LRESULT CALLBACK CKqDataTip::MouseProcCallback(int nCode, WPARAM wParam, LPARAM lParam) {
  CKqDataTip* tip = _current;
  auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
  if (tip && tip->m_hWnd && ::IsWindow(tip->m_hWnd) && info) {
    CRect rect;
    tip->GetWindowRect(&rect);
    const UINT message = (UINT)wParam;
    if (message == WM_LBUTTONDBLCLK) {
      if (rect.PtInRect(info->pt)) tip->Hide();
    } else if (!tip->IsStyle(StyleLocked) && !(tip->m_dwStyle & StyleImmediate)) {
      // How far the pointer may stray before a move closes the tip. With edges at 100 and 200 and
      // flipX at 10, a free tip stays open from x 85 to 209, as PtInRect leaves out the right
      // edge.
      CRect tolerance = rect;
      if (!tip->IsStyle(StyleAnchored)) {
        const Extents& ext = TheExtents();
        tolerance.left -= 15;
        tolerance.top -= 15;
        tolerance.right += ext.flipX;
        tolerance.bottom += ext.flipY;
      } else if (tip->IsStyle(StyleAlignBottom)) {
        tolerance.bottom += 20;
      } else if (tip->IsStyle(StyleAlignTop)) {
        tolerance.top -= 20;
      }
      const bool move = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
      const bool click = (message >= WM_NCLBUTTONDOWN && message <= WM_NCRBUTTONUP) ||
                         (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONUP);
      // Moves are measured against the widened area, clicks against the tip itself: a click five
      // pixels left of a free tip closes it, a move there does not.
      if ((move && !tolerance.PtInRect(info->pt)) || (click && !rect.PtInRect(info->pt))) tip->Hide();
    }
  }
  return CallNextHookEx(_hookMouseProc, nCode, wParam, lParam);
}

LRESULT CALLBACK CKqDataTip::KeyboardHookCallback(int nCode, WPARAM wParam, LPARAM lParam) {
  // F1 asks for help about what is under the tip and Shift starts Shift+F1: both leave it.
  if (nCode >= 0 && wParam != VK_F1 && wParam != VK_SHIFT && _current && _current->m_hWnd) _current->Hide();
  return CallNextHookEx(_hookProc, nCode, wParam, lParam);
}

LRESULT CKqDataTip::OpenDataTipMsg(WPARAM wParam, LPARAM lParam) {
  // Another process's number in lParam points nowhere in this one.
  if (kr::ui::MessageFromOtherProcess(m_hWnd, ZET_OPEN_DATA_TIP_MSG, wParam, lParam)) return 0;
  auto* record = reinterpret_cast<const KqDataTipRecord*>(lParam);
  if (!record || record->strText.IsEmpty()) return 0;
  Set(CPoint(0, 0), record->strTitle, record->strText, 20, 5, CWnd::FromHandle((HWND)wParam), 0);
  return 1;
}

CKqDataTip* ZetGetTipWnd() {
  SharedTip& shared = TheSharedTip();
  if (shared.tip && shared.tip->m_hWnd && ::IsWindow(shared.tip->m_hWnd)) return shared.tip;
  // An object whose window has gone is deleted and replaced, so a pointer from an earlier call
  // must not be kept.
  if (shared.tip) {
    delete shared.tip;
    shared.tip = nullptr;
  }
  shared.tip = new CKqDataTip;
  CWinThread* thread = AfxGetThread();
  shared.tip->Create(thread ? thread->m_pMainWnd : nullptr, 0);
  return shared.tip;
}

void ZetSetTipFontClr(CFont* pTextFont, CFont* pTitleFont, DWORD* pTextBk, DWORD* pText, DWORD* pTitleBk,
                      DWORD* pTitleText) {
  ZetGetTipWnd()->SetCurFontClr(pTextFont, pTitleFont, pTextBk, pText, pTitleBk, pTitleText);
}

long ZetOpenTip(CPoint, CString, CString, DWORD, CWnd*, void*) { return 0; }
