/*
 * Runs a frameless skinned window. HandleMessage sends each listed window message to its virtual
 * handler, and what a handler leaves unhandled goes on to the paint manager and then to the DuiLib
 * base window. Creation builds the skin and caches the caption buttons by name; Notify later
 * compares a click's sender with those pointers and turns it into a close or a system command.
 * OnSysCommand, in turn, keeps the maximise and restore buttons in step with the window's state.
 */
#include "layout/DuiBaseWindow.h"

#include <win/winuser_region.h>

#include <cstring>

#include "layout/DuiControls.h"

using namespace DuiLib;

CDuiBaseWindow::CDuiBaseWindow() = default;
// User data is cleared before the window is destroyed because DuiLib's window procedure finds its
// object there: messages sent during DestroyWindow then no longer enter the handlers of an object
// being torn down.
CDuiBaseWindow::~CDuiBaseWindow() {
  // The window (and the views it hosts) goes while the controls still exist.
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
  }
  m_hWnd = nullptr;
}

// bHandled starts as true, so a handler that leaves it alone ends the message with its own result.
// One that sets it to false lets the message continue, and its return value is then not the final
// one.
LRESULT CDuiBaseWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!::IsWindow(m_hWnd)) return 0;
  LRESULT lRes = 0;
  bool bHandled = true;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    // Passed on whatever OnTimer reports, since the paint manager runs the controls' own timers
    // from the same message.
    case WM_TIMER:
      OnTimer(uMsg, wParam, lParam, bHandled);
      bHandled = false;
      break;
    default: bHandled = false; break;
  }
  if (bHandled) return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// An override must call this one, or the caption buttons stay null and do nothing. The casts are
// unchecked: the skin has to give these names to button controls.
void CDuiBaseWindow::InitWindow() {
  m_pCloseBtn = static_cast<CButtonUI*>(m_pm.FindControl("btn_close"));
  m_pMaxBtn = static_cast<CButtonUI*>(m_pm.FindControl("btn_max"));
  m_pRestoreBtn = static_cast<CButtonUI*>(m_pm.FindControl("btn_restore"));
  m_pMinBtn = static_cast<CButtonUI*>(m_pm.FindControl("btn_min"));
}

void CDuiBaseWindow::Notify(TNotifyUI& msg) {
  if (msg.sType == "windowinit") OnPrepare();
  if (OnNotify(msg)) return;
  if (msg.sType != "click") return;
  CControlUI* s = msg.pSender;
  // A button the skin lacks is a null pointer, so a null sender would otherwise match it and could
  // close the window.
  if (!s) return;
  if (s == m_pCloseBtn) Close(2);
  else if (s == m_pMinBtn) SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (s == m_pMaxBtn) SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (s == m_pRestoreBtn) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

LRESULT CDuiBaseWindow::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
  LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
  // Without the caption style Windows draws no title bar of its own; the clip styles added next
  // keep painting out of the hosted child windows.
  style &= ~WS_CAPTION;
  ::SetWindowLong(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // The manager needs its window before the skin is built, because a view container can create its
  // view only when there is a paint window to parent it.
  m_pm.Init(m_hWnd);
  CDialogBuilder builder;
  CDialogBuilderCallbackEx cb;
  CControlUI* root = builder.Create(GetSkinFile(), nullptr, &cb, &m_pm, nullptr);
  if (!root) TRACE("DirectUI skin %s: %s\n", (LPCTSTR)GetSkinFile(), (LPCTSTR)builder.GetLastErrorMessage());
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  // Comes after AttachDialog, as FindControl searches the attached control tree.
  InitWindow();
  bHandled = true;
  return 0;
}

LRESULT CDuiBaseWindow::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT CDuiBaseWindow::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

// The default handling would redraw a standard caption, so it runs only for a minimised window.
// The 1 returned when wParam is 0 lets the deactivation proceed.
LRESULT CDuiBaseWindow::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  if (::IsIconic(m_hWnd)) bHandled = false;
  return wParam == 0 ? 1 : 0;
}

// Returning 0 leaves the proposed rectangle untouched, which makes the whole window client area.
LRESULT CDuiBaseWindow::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }
LRESULT CDuiBaseWindow::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT CDuiBaseWindow::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
  // The casts to short keep the sign: on a monitor left of the primary one, a low word of 0xFFF6
  // means x = -10, not 65526.
  POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Left and right are insets from the client edges, while top and bottom are plain y positions.
  // With a client width of 800 and a right inset of 100, x = 700 and beyond is client area.
  const RECT& caption = m_pm.GetCaptionRect();
  if (pt.x < client.left + caption.left || pt.x >= client.right - caption.right) return HTCLIENT;
  if (pt.y >= caption.top && pt.y < caption.bottom) {
    CControlUI* c = m_pm.FindControl(pt);
    if (c && strcmp(c->GetClass(), "ButtonUI") != 0 && strcmp(c->GetClass(), "OptionUI") != 0 &&
        strcmp(c->GetClass(), "TextUI") != 0)
      return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT CDuiBaseWindow::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
  SIZE round = m_pm.GetRoundCorner();
  if (!::IsIconic(m_hWnd) && (round.cx != 0 || round.cy != 0)) {
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::OffsetRect(&rc, -rc.left, -rc.top);
    // CreateRoundRectRgn leaves out the right and bottom edges, so an 800 by 600 window passes 801
    // and 601. The system owns the region after SetWindowRgn, hence no delete here.
    rc.right++;
    rc.bottom++;
    HRGN rgn = ::CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, round.cx, round.cy);
    ::SetWindowRgn(m_hWnd, rgn, TRUE);
  }
  bHandled = false;
  return 0;
}

LRESULT CDuiBaseWindow::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  HMONITOR mon = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
  RECT work{0, 0, 0, 0};
  if (::GetMonitorInfo(mon, &mi)) work = mi.rcWork;
  else ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (info) {
    info->ptMaxPosition = POINT{0, 0};
    info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
  }
  // The default procedure would put its own maximised frame back over this.
  bHandled = true;
  return 0;
}

LRESULT CDuiBaseWindow::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // Windows uses the low four bits of the command internally, so they are masked off before the
  // compare.
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // The top-level frame closes as its own close does (its question and orderly stop);
    // a quit here would skip both.
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    if (top && top != m_hWnd) ::PostMessage(top, WM_CLOSE, 0, 0);
    else Close(IDCANCEL);
    bHandled = true;
    return 0;
  }
  // The state is compared before and after the default handling, so the buttons swap only when the
  // window really changed between maximised and not.
  const bool wasZoomed = ::IsZoomed(m_hWnd) != FALSE;
  LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
  if (zoomed != wasZoomed) {
    if (m_pMaxBtn) m_pMaxBtn->SetVisible(!zoomed);
    if (m_pRestoreBtn) m_pRestoreBtn->SetVisible(zoomed);
  }
  bHandled = true;
  return lRes;
}

LRESULT CDuiBaseWindow::OnTimer(UINT, WPARAM, LPARAM, bool&) { return 0; }
