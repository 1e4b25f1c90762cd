// The kit's popup menu over the platform's popup menu.
#include "controlbars/ExtPopupMenuWnd.h"

namespace {

// A copy of the menu, so the popup stays as it was shown while the caller changes its own.
HMENU CopyMenu(HMENU from) {
  HMENU to = ::CreatePopupMenu();
  if (!to) return nullptr;
  const int n = ::GetMenuItemCount(from);
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
    mi.dwTypeData = text;
    mi.cch = sizeof text;
    if (!::GetMenuItemInfoA(from, (UINT)i, TRUE, &mi)) continue;
    if (mi.hSubMenu) mi.hSubMenu = CopyMenu(mi.hSubMenu);
    mi.dwTypeData = text;
    ::InsertMenuItemA(to, (UINT)i, TRUE, &mi);
  }
  return to;
}

}  // namespace

CExtPopupMenuWnd::~CExtPopupMenuWnd() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CExtPopupMenuWnd::UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pBuildMenu, bool, bool) {
  if (!pBuildMenu || !pBuildMenu->GetSafeHmenu() || !hWndCmdReceiver) return FALSE;
  if (m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = CopyMenu(pBuildMenu->GetSafeHmenu());
  m_hWndCmdReceiver = hWndCmdReceiver;
  return m_hMenu != nullptr;
}

BOOL CExtPopupMenuWnd::TrackPopupMenu(UINT nFlags, int x, int y, LPCRECT, LPVOID, LPVOID, UINT* pResultCmdID) {
  if (!m_hMenu || !::IsWindow(m_hWndCmdReceiver)) return FALSE;
  const bool returnCmd = (nFlags & (TPM_RETURNCMD | TPMX_RETURN_CMD)) != 0;
  // The kit's own bits are not the platform's to read: only the placement goes on.
  const UINT platformFlags = (nFlags & 0x00FF) | TPM_RETURNCMD;
  const HWND owner = m_hWndCmdReceiver;
  const UINT cmd = (UINT)::TrackPopupMenu(m_hMenu, platformFlags, x, y, 0, owner, nullptr);
  delete this;
  if (returnCmd) {
    if (pResultCmdID) *pResultCmdID = cmd;
  } else if (cmd && ::IsWindow(owner)) {
    ::SendMessageA(owner, WM_COMMAND, cmd, 0);
  }
  return TRUE;
}
