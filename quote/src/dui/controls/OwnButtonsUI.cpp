// The client's own skin buttons and options.
#include "dui/controls/OwnButtonsUI.h"

#include <afxwin.h>

#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace kr::quote::dui {

namespace {

// Gives skin buttons and options extra attributes and lets their activation act on other parts of
// the client: key data goes to the main window, a tab option selects a page of a named layout.
// Each attribute reaches the kit's class first. A container keeps a native window at its own place
// and visibility, and two functions sort link addresses into web addresses and files below the
// program folder. The main window is null while the application has none.
HWND MainWindow() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
}

}  // namespace

void CMarketButtonUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  DuiLib::CButtonUI::SetAttribute(n, v);
  // Read as hexadecimal, with or without 0x: "10" is 16.
  if (n && v && strcmp(n, "market") == 0) m_nMarket = (uint32_t)strtoul(v, nullptr, 16);
}

void CLinkButtonUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  DuiLib::CButtonUI::SetAttribute(n, v);
  if (!n || !v) return;
  if (strcmp(n, "url") == 0) m_sUrl = v;
  else if (strcmp(n, "innerie") == 0) m_bInner = strcasecmp(v, "true") == 0;
}

void CKeyDataButtonUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  DuiLib::CButtonUI::SetAttribute(n, v);
  if (n && v && strcmp(n, "keydata") == 0) m_sKeyData = v;
}

bool CKeyDataButtonUI::Activate() {
  const bool result = DuiLib::CButtonUI::Activate();
  if (!m_sKeyData.IsEmpty()) {
    KqCurKeyInfo key;
    key.Copy((LPCSTR)m_sKeyData);
    // SendMessage returns only after the handler has run, so the key can live on the stack.
    if (HWND main = MainWindow()) ::SendMessageA(main, JW_USER_DRAGDATA, 4096, reinterpret_cast<LPARAM>(&key));
  }
  return result;
}

void CPageRefOptionUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  DuiLib::COptionUI::SetAttribute(n, v);
  if (n && v && strcmp(n, "nickname") == 0) m_sNickname = v;
}

bool CPageRefOptionUI::Activate() {
  const bool result = DuiLib::COptionUI::Activate();
  // Takes back the selection that activation made, without a second notification, so the option
  // behaves like a push button.
  Select(false, false);
  return result;
}

void CPageRefOptionUI::Select(bool bSelected, bool bNotify) {
  if (m_bSelected == bSelected) return;
  DuiLib::COptionUI::Selected(bSelected, bNotify);
}

void CTabRefOptionUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  DuiLib::COptionUI::SetAttribute(n, v);
  if (!n || !v) return;
  if (strcmp(n, "reftablayout") == 0) m_sTabLayout = v;
  else if (strcmp(n, "reftabitem") == 0) m_nTabItem = (int)strtol(v, nullptr, 10);
  else if (strcmp(n, "multiline") == 0 && strcmp(v, "true") == 0) m_uTextStyle &= ~(UINT)DT_SINGLELINE;
}

bool CTabRefOptionUI::Activate() {
  const bool result = DuiLib::COptionUI::Activate();
  // Without a layout name or a page index this stays a plain option.
  if (m_sTabLayout.IsEmpty() || m_nTabItem == -1 || !m_pManager) return result;
  // A control of another kind answers null to the interface query and is left alone.
  if (DuiLib::CControlUI* c = m_pManager->FindControl(m_sTabLayout))
    if (auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface("TabLayout"))) tabs->SelectItem(m_nTabItem);
  return result;
}

void CWndContainerUI::SetWnd(CWnd* pWnd) {
  m_pWnd = pWnd;
  HWND h = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  if (!h) return;
  // The parent changes before the move, because a child's coordinates count from its parent's
  // client area.
  if (m_pManager && m_pManager->GetPaintWindow()) ::SetParent(h, m_pManager->GetPaintWindow());
  ::MoveWindow(h, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top, TRUE);
}

void CWndContainerUI::SetPos(RECT rc) {
  // The kit's call comes first, as it sets the m_rcItem used for the move.
  DuiLib::CControlUI::SetPos(rc);
  if (HWND h = m_pWnd ? m_pWnd->GetSafeHwnd() : nullptr)
    ::MoveWindow(h, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top, TRUE);
}

void CWndContainerUI::SetInternVisible(bool bVisible) {
  DuiLib::CControlUI::SetInternVisible(bVisible);
  // The native window draws itself, so hiding the control alone would leave it on the screen.
  if (HWND h = m_pWnd ? m_pWnd->GetSafeHwnd() : nullptr) ::ShowWindow(h, bVisible ? SW_SHOW : SW_HIDE);
}

bool IsWebAddress(LPCTSTR pszUrl) {
  return pszUrl && (strncasecmp(pszUrl, "http://", 7) == 0 || strncasecmp(pszUrl, "https://", 8) == 0);
}

DuiLib::CDuiString LocalLinkTarget(LPCTSTR pszUrl, LPCTSTR pszProgramFolder) {
  namespace fs = std::filesystem;
  if (!pszUrl || !*pszUrl || !pszProgramFolder || !*pszProgramFolder) return "";
  std::string rel = pszUrl;
  for (char& c : rel)
    if (c == '\\') c = '/';
  std::string base = pszProgramFolder;
  for (char& c : base)
    if (c == '\\') c = '/';
  const fs::path folder = fs::path(base).lexically_normal();
  // Joining with an absolute path drops the folder altogether, hence the separate is_absolute test
  // below. For the folder /opt/app, "help\a.txt" gives /opt/app/help/a.txt, while "../b.txt" gives
  // /opt/b.txt, whose relative path starts with ".." and is refused.
  const fs::path target = (folder / fs::path(rel)).lexically_normal();
  // Inside the program folder: no way out through "..", no absolute path elsewhere.
  const fs::path inside = target.lexically_relative(folder);
  if (fs::path(rel).is_absolute() || inside.empty() || *inside.begin() == "..") return "";
  static const char* const kRunnable[] = {".exe", ".dll", ".so", ".com", ".bat", ".cmd", ".sh",  ".ps1",
                                          ".vbs", ".js",  ".msi", ".scr", ".py",  ".pl",  ".jar", ".lnk"};
  // Only the last suffix counts: "a.txt.exe" yields ".exe".
  const std::string ext = target.extension().string();
  for (const char* r : kRunnable)
    if (strcasecmp(ext.c_str(), r) == 0) return "";
  // A versioned library such as "libx.so.1" has the extension ".1" and would pass the list above.
  if (target.filename().string().find(".so.") != std::string::npos) return "";
  return target.string().c_str();
}

}  // namespace kr::quote::dui
