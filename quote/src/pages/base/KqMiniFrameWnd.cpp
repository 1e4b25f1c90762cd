/*
 * Runs a small floating window whose tool bar buttons act on the active child frame. A button
 * click arrives in OnCommand and goes on to that frame or its cut page, and key messages are
 * caught in WindowProc before normal dispatch and sent to the page. Showing the window starts a
 * repeating timer and hiding it stops it; a tick that finds the pointer outside, or a loss of
 * focus to a foreign window, hides the window without destroying it. Dragging runs its own message
 * loop inside the button handler.
 */
#include "pages/base/KqMiniFrameWnd.h"

#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

IMPLEMENT_DYNCREATE(CKqMiniFrameWnd, CMiniFrameWnd)

const UINT CKqMiniFrameWnd::kCommands[14] = {29871, 30006, 29842, 29855, 29974, 29967, 29857,
                                             29867, 29862, 29863, 29999, 29867, 29865, 29866};

namespace {

constexpr UINT kPreview = 57609, kPrint = 57607, kClose = 57602, kSave = 57603, kSaveAs = 57604;

}  // namespace

BEGIN_MESSAGE_MAP(CKqMiniFrameWnd, CMiniFrameWnd)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_WM_KILLFOCUS()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CKqMiniFrameWnd::~CKqMiniFrameWnd() = default;

int CKqMiniFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMiniFrameWnd::OnCreate(lpcs) == -1) return -1;
  // Ids go in by button order, before the bar is created; a failed Create returns -1, which makes
  // the window's own creation fail.
  for (UINT id : kCommands) m_wndToolBar.GetArray().Add(id);
  CRect rc;
  GetClientRect(&rc);
  if (!m_wndToolBar.Create(kToolBarStyle, rc, this, kToolBarId, kBitmapId, CSize(24, 24), CSize(24, 24))) return -1;
  return 0;
}

void CKqMiniFrameWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CMiniFrameWnd::OnLButtonDown(nFlags, point);
  // FollowMouse measures against the window rectangle, which is in screen coordinates.
  ClientToScreen(&point);
  FollowMouse(point);
}

void CKqMiniFrameWnd::FollowMouse(CPoint start) {
  CRect rc;
  GetWindowRect(&rc);
  // The grip stays constant: window at (100,200), press at (130,215) gives (30,15), so a pointer
  // at (330,415) puts the window at (300,400).
  const CSize offset = start - rc.TopLeft();
  SetCapture();
  MSG msg;
  // Losing the capture also ends the loop; messages other than moves and the ending ones are still
  // dispatched, so painting goes on.
  while (::GetCapture() == m_hWnd && ::GetMessageA(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN ||
        (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
      break;
    if (msg.message == WM_MOUSEMOVE) {
      // The casts to short keep the sign: left of or above the client area the coordinates are
      // negative, 0xFFFB being -5.
      CPoint at((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
      ::ClientToScreen(msg.hwnd, &at);
      SetWindowPos(nullptr, at.x - offset.cx, at.y - offset.cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  GetWindowRect(&m_rcLast);
}

void CKqMiniFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
  CMiniFrameWnd::OnShowWindow(bShow, nStatus);
  if (bShow)
    SetTimer(TimerId(), kHideTicks, nullptr);
  else
    KillTimer(TimerId());
}

void CKqMiniFrameWnd::OnTimer(UINT_PTR nIDEvent) {
  // The id is this object's address, so ticks of other timers are ignored.
  if (nIDEvent != TimerId()) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect rc;
  GetWindowRect(&rc);
  // Pointer inside: the timer keeps running and the next tick looks again.
  if (rc.PtInRect(cursor)) return;
  KillTimer(TimerId());
  ShowWindow(SW_HIDE);
}

void CKqMiniFrameWnd::OnKillFocus(CWnd* pNewWnd) {
  CMiniFrameWnd::OnKillFocus(pNewWnd);
  // The buttons are part of the window: a press on them keeps it.
  if (pNewWnd && (pNewWnd == this || IsChild(pNewWnd))) return;
  ShowWindow(SW_HIDE);
}

void CKqMiniFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CMiniFrameWnd::OnSize(nType, cx, cy);
  // A size message can come while the window is being created, before the bar exists.
  if (::IsWindow(m_wndToolBar.GetSafeHwnd())) m_wndToolBar.SendMessage(TB_AUTOSIZE);
}

LRESULT CKqMiniFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_KEYFIRST && message <= WM_SYSDEADCHAR) {
    // A key is the page's: the pointer goes out of the way, the window hides and the
    // active page takes the key.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ::SetCursorPos(cursor.x, 0);
    ShowWindow(SW_HIDE);
    if (CKqChildFrame* frame = GetActiveChildFrame()) {
      CViewCutPage* page = frame->GetActiveCutPageView();
      if (page && ::IsWindow(page->GetSafeHwnd())) {
        frame->SetActiveView(page);
        page->SendMessage(message, wParam, lParam);
      }
    }
    // The key counts as handled even when there was no page to take it.
    return 0;
  }
  return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CKqMiniFrameWnd::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  CKqChildFrame* frame = GetActiveChildFrame();
  // TRUE on every path: the base class never routes these commands further.
  if (!frame || !::IsWindow(frame->GetSafeHwnd())) return TRUE;
  if (id == kPreview) {
    frame->SendToActiveView();
  } else if (id == kPrint) {
    frame->SendPrintToActiveView();
  } else if (id == kClose || id == kSave || id == kSaveAs) {
    // The page's document commands, when the active page is a cut page.
    if (auto* page = CViewCutPage::FromLiveView(frame->GetActiveView())) page->SendMessage(WM_COMMAND, id, 0);
  } else {
    frame->OnFunctionCommand(id);
  }
  return TRUE;
}
