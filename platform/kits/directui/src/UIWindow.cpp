// The DirectUI window: class registration, the procedure, the modal loop, centring.
#include "directui/UIWindow.h"

#include <afxwin.h>

#include <kr/uiscript.h>

#include <cstring>
#include <set>
#include <string>

namespace DuiLib {

// The framework's view of the window while its modal loop runs, so that a test script
// answers it as it answers any modal window of the framework.
struct CWindowWnd::ModalHost : public CWnd {};

CWindowWnd::CWindowWnd() = default;

// The pointer to this object is cleared before the window is destroyed, so the messages sent on
// the way go to DefWindowProc and not to an object already partly taken down. OnFinalMessage is
// therefore not called on this path.
CWindowWnd::~CWindowWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
  }
  m_hWnd = nullptr;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                        HMENU hMenu) {
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU hMenu) {
  // Shared by all windows of the process: the first window with a given class name registers it,
  // and the style of later ones with the same name is not looked at.
  static std::set<std::string> registered;
  const std::string cls = GetWindowClassName();
  if (!registered.count(cls)) {
    WNDCLASSA wc{};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = cls.c_str();
    // A class that someone else has already registered under this name is accepted as it is.
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    registered.insert(cls);
  }
  m_hWnd = ::CreateWindowExA(dwExStyle, cls.c_str(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                             ::GetModuleHandleA(nullptr), this);
  return m_hWnd;
}

// The object travels as the last argument of CreateWindowEx and is tied to the handle at
// WM_NCCREATE. Messages that come before that, or after the tie is cut, get the default handling.
LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  if (uMsg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<LPCREATESTRUCTA>(lParam);
    self = static_cast<CWindowWnd*>(cs->lpCreateParams);
    self->m_hWnd = hWnd;
    ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (uMsg == WM_NCDESTROY && self) {
      LRESULT r = ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
      ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
      // The handle is cleared before OnFinalMessage, and self is not touched after it, so an
      // override may delete the object there. HandleMessage does not get to see WM_NCDESTROY.
      self->m_hWnd = nullptr;
      self->OnFinalMessage(hWnd);
      return r;
    }
  }
  if (self) return self->HandleMessage(uMsg, wParam, lParam);
  return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

CWindowWnd* CWindowWnd::FromHandle(HWND hWnd) {
  if (!hWnd || !::IsWindow(hWnd)) return nullptr;
  // The user data of a foreign window could hold anything, so it is read as an object only when
  // the window still has this procedure. A window subclassed since then gives null.
  WNDPROC proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
  if (proc != &CWindowWnd::__WndProc) return nullptr;
  return reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!::IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Shows the window, disables its owner and pumps messages until Close ends the loop, the window is
// gone or WM_QUIT arrives. The window is destroyed before the return, so results have to be kept
// in the object. Returns -1 without a window or on quit.
UINT CWindowWnd::ShowModal() {
  HWND self = m_hWnd;
  if (!self || !::IsWindow(self)) return (UINT)-1;
  // Asked now, because the window may no longer exist when the loop ends.
  HWND owner = ::GetWindow(self, GW_OWNER);
  ModalHost host;
  host.Attach(self);
  host.m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  // The result if the window is destroyed without a call to Close.
  host.m_nModalResult = IDCANCEL;
  m_pModalHost = &host;
  m_bModal = true;
  ::ShowWindow(self, SW_SHOWNORMAL);
  if (owner) ::EnableWindow(owner, FALSE);
  bool asked = false, quit = false;
  for (;;) {
    if (!::IsWindow(self) || !host.ContinueModal()) break;
    MSG peek;
    // The message is only looked at and stays queued for AfxPumpMessage below.
    if (!asked && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      // Once everything queued is handled with the window up: a test script (or a headless
      // run) answers it here, before the loop would wait for a person.
      asked = true;
      if (kr::UiScript::Installed() || kr::UiScript::Headless()) {
        kr::UiScript::ModalStep step = kr::UiScript::AnswerModalLoop(self);
        if (step == kr::UiScript::ModalStep::Quit) {
          quit = true;
          break;
        }
        if (step == kr::UiScript::ModalStep::Done) break;
        continue;
      }
    }
    // False means that WM_QUIT was taken from the queue. It is posted again with the same code so
    // that the outer loops end as well.
    if (!AfxPumpMessage()) {
      ::PostQuitMessage((int)AfxGetThreadState()->m_msgCur.wParam);
      quit = true;
      break;
    }
  }
  UINT result = quit ? (UINT)-1 : (UINT)host.m_nModalResult;
  m_pModalHost = nullptr;
  m_bModal = false;
  host.m_nFlags &= ~(DWORD)(WF_MODALLOOP | WF_CONTINUEMODAL);
  // Host is a local object, so it has to let go of the handle before it goes out of scope.
  host.Detach();
  // The owner is enabled before the window is destroyed; while it is disabled, Windows would pass
  // the activation to some other window.
  if (owner) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  if (::IsWindow(self)) ::DestroyWindow(self);
  return result;
}

// Ends the modal loop, if one runs, with nRet as its result. WM_CLOSE is posted, not sent, so a
// handler calling this can finish first; the message also wakes a loop that is waiting.
void CWindowWnd::Close(UINT nRet) {
  m_nModalResult = nRet;
  if (m_pModalHost) m_pModalHost->EndModalLoop((int)nRet);
  if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, (WPARAM)nRet, 0);
}

void CWindowWnd::CenterWindow() {
  if (!::IsWindow(m_hWnd)) return;
  RECT rc;
  ::GetWindowRect(m_hWnd, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  RECT area{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT center = area;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // A hidden or minimized owner has no useful place on the screen, so the work area is used
  // instead.
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &center);
  int x = center.left + (center.right - center.left - w) / 2;
  int y = center.top + (center.bottom - center.top - h) / 2;
  // A window 400 wide over an owner from 1700 to 1900 gets x = 1600; with a work area ending at
  // 1920 it moves back to 1520. Left and top are checked last, so a window too large for the area
  // still shows its upper left corner.
  if (x + w > area.right) x = area.right - w;
  if (y + h > area.bottom) y = area.bottom - h;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
  HICON icon = ::LoadIconA(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEA(nRes));
  if (icon) ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, (LPARAM)icon);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  RECT rc;
  if (!::GetClientRect(m_hWnd, &rc)) return;
  // The client rectangle starts at 0,0, so right and bottom are the sizes, and -1 keeps the
  // current one. The frame is then added for a window without a menu.
  if (cx != -1) rc.right = cx;
  if (cy != -1) rc.bottom = cy;
  ::AdjustWindowRectEx(&rc, (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE), FALSE,
                       (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOMOVE);
}

}  // namespace DuiLib
