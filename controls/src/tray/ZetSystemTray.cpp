/*
 * Keeps one icon in the notification area and brings the program's main window back when the icon
 * is clicked. One record, m_tnd, is shared by all calls: each setter puts its value there, sets
 * uFlags to the parts that changed and hands the record to Shell_NotifyIcon. Create must come
 * first, as it fills in the window and the id by which the system knows the icon. Mouse messages
 * arrive in WindowProc under the callback number and go on to OnTrayNotification.
 */
#include "ZetSystemTray.h"

#include <cstring>

#include "kr/gbk.h"

namespace {
// The size 32-bit callers give the whole record; the notification area takes it for this
// system's record.
constexpr DWORD kRecordSize = 504;
constexpr UINT kDefaultCallback = 1313;
constexpr size_t kTipMax = 127;
}  // namespace

CZetSystemTray::CZetSystemTray() {
  Init();
  m_pTargetWnd = nullptr;
}

// An icon is not removed with its window at once, so it is taken out first, while the record's
// window still exists.
CZetSystemTray::~CZetSystemTray() {
  if (m_bShown) RemoveIcon();
  DestroyWindow();
}

void CZetSystemTray::Init() {
  m_bEnabled = FALSE;
  memset(&m_tnd, 0, sizeof m_tnd);
  m_DefaultMenuItemID = 0;
  m_DefaultMenuItemByPos = TRUE;
}

// A double-byte character is kept whole or not at all.
void CZetSystemTray::SetTip(LPCTSTR pszTip) {
  const char* s = pszTip ? pszTip : "";
  const char* end = s + strlen(s);
  size_t n = 0;
  while (s + n < end) {
    size_t len = kr::GbkCharLen(s + n, end);
    // With 126 bytes taken, a two-byte character would make 128, so the tip ends at 126. A null
    // tip gives an empty one.
    if (n + len > kTipMax) break;
    n += len;
  }
  // Clearing the whole field first supplies the terminator and leaves nothing of a longer earlier
  // tip.
  memset(m_tnd.szTip, 0, sizeof m_tnd.szTip);
  memcpy(m_tnd.szTip, s, n);
}

BOOL CZetSystemTray::Create(CWnd* pParent, UINT uCallbackMessage, LPCTSTR szTip, HICON hIcon, UINT uID) {
  CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  m_tnd.cbSize = kRecordSize;
  // With a parent window the mouse messages go there. Without one they come to this object's own
  // window, created above without being shown, and WindowProc picks them up.
  m_tnd.hWnd = pParent && pParent->GetSafeHwnd() ? pParent->GetSafeHwnd() : m_hWnd;
  m_tnd.uID = uID;
  m_tnd.hIcon = hIcon;
  m_tnd.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_tnd.uCallbackMessage = uCallbackMessage;
  SetTip(szTip);
  m_bEnabled = Shell_NotifyIcon(NIM_ADD, &m_tnd);
  m_bShown = m_bEnabled != FALSE;
  return m_bEnabled;
}

BOOL CZetSystemTray::Create(LPCTSTR szTip, HICON hIcon, UINT uID) {
  return Create(nullptr, kDefaultCallback, szTip, hIcon, uID);
}

void CZetSystemTray::RemoveIcon() {
  if (!m_bEnabled) return;
  m_tnd.uFlags = 0;
  // m_bShown is cleared only on success, so after a failure the destructor tries again.
  if (Shell_NotifyIcon(NIM_DELETE, &m_tnd)) m_bShown = false;
}

BOOL CZetSystemTray::SetIcon(HICON hIcon) {
  if (!m_bEnabled) return FALSE;
  m_tnd.uFlags = NIF_ICON;
  m_tnd.hIcon = hIcon;
  return Shell_NotifyIcon(NIM_MODIFY, &m_tnd);
}

BOOL CZetSystemTray::SetIcon(UINT nIDResource) {
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
  return SetIcon(::LoadIconA(module, MAKEINTRESOURCE(nIDResource)));
}

HICON CZetSystemTray::GetIcon() const { return m_bEnabled ? m_tnd.hIcon : nullptr; }

BOOL CZetSystemTray::SetTooltipText(LPCTSTR pszTip) {
  m_tnd.uFlags = NIF_TIP;
  SetTip(pszTip);
  return Shell_NotifyIcon(NIM_MODIFY, &m_tnd);
}

CString CZetSystemTray::GetTooltipText() const { return m_bEnabled ? CString(m_tnd.szTip) : CString(); }

BOOL CZetSystemTray::SetNotificationWnd(CWnd* pNotifyWnd) {
  if (!m_bEnabled) return FALSE;
  m_tnd.hWnd = pNotifyWnd ? pNotifyWnd->GetSafeHwnd() : nullptr;
  m_tnd.uFlags = 0;
  return Shell_NotifyIcon(NIM_MODIFY, &m_tnd);
}

CWnd* CZetSystemTray::GetNotificationWnd() const { return CWnd::FromHandle(m_tnd.hWnd); }

BOOL CZetSystemTray::SetMenuDefaultItem(UINT uItem, BOOL bByPos) {
  if (m_DefaultMenuItemID == uItem && m_DefaultMenuItemByPos == bByPos) return TRUE;
  m_DefaultMenuItemID = uItem;
  m_DefaultMenuItemByPos = bByPos;
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(m_tnd.uID), RT_MENU);
  HMENU menu = ::LoadMenuA(module, MAKEINTRESOURCE(m_tnd.uID));
  if (!menu) return FALSE;
  HMENU popup = ::GetSubMenu(menu, 0);
  if (popup) ::SetMenuDefaultItem(popup, m_DefaultMenuItemID, m_DefaultMenuItemByPos);
  ::DestroyMenu(menu);
  return popup != nullptr;
}

void CZetSystemTray::GetMenuDefaultItem(UINT& uItem, BOOL& bByPos) {
  uItem = m_DefaultMenuItemID;
  bByPos = m_DefaultMenuItemByPos;
}

LRESULT CZetSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == m_tnd.uCallbackMessage) return OnTrayNotification(wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CZetSystemTray::OnTrayNotification(WPARAM uID, LPARAM lEvent) {
  // wParam carries the icon's id and lParam the mouse message. Another id gets 0; this icon's
  // messages get 1 even when nothing is done.
  if (uID != m_tnd.uID) return 0;
  if (!m_pTargetWnd) m_pTargetWnd = AfxGetMainWnd();
  if (m_pTargetWnd && (lEvent == WM_LBUTTONDOWN || lEvent == WM_LBUTTONDBLCLK || lEvent == WM_RBUTTONUP)) {
    // Only a minimised or hidden window is restored: SW_RESTORE would also take a maximised one
    // back to its normal size.
    if (m_pTargetWnd->IsIconic() || !m_pTargetWnd->IsWindowVisible()) m_pTargetWnd->ShowWindow(SW_RESTORE);
    m_pTargetWnd->SetForegroundWindow();
  }
  return 1;
}
