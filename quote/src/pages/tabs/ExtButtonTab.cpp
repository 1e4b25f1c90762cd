// The strip's push buttons: configured commands and the scroll buttons' repeat.
#include "pages/tabs/ExtButtonTab.h"

#include <KqTools.h>
#include <Log.h>

#include <cerrno>
#include <cstdlib>

#include "pages/tabs/ZetCoolTab.h"
#include "frame/links/ExternalLinks.h"
#include "standins/FrameStandIns.h"

IMPLEMENT_DYNAMIC(CExtButtonTab, CExtButton)

BEGIN_MESSAGE_MAP(CExtButtonTab, CExtButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr char kSection[] = "TAB添加按钮";

// A command number: decimal digits only, a 16-bit command id.
bool ParseCommandId(const CString& text, UINT* id) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  for (int i = 0; i < t.GetLength(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  errno = 0;
  const unsigned long v = std::strtoul(t, nullptr, 10);
  if (errno || v == 0 || v > 0xFFFF) return false;
  *id = (UINT)v;
  return true;
}

}  // namespace

CExtButtonTab::CExtButtonTab(int nProfileKey) : m_nProfileKey(nProfileKey) {
  if (!nProfileKey) return;
  CWinApp* app = AfxGetApp();
  CString key;
  key.Format("%d", nProfileKey);
  const CString value = app ? app->GetProfileString(kSection, key, "") : CString();
  CStringArray parts;
  if (CKqTools::AnalyzeStr(value, ";", parts) < 3 || parts.GetSize() < 3) return;
  m_strCaption = parts[0];
  m_strCommand = parts[1];
  m_nKind = std::atoi(parts[2]);
}

CExtButtonTab::~CExtButtonTab() = default;

BOOL CExtButtonTab::RunCommand() {
  if (m_nKind < 0 || m_strCommand.IsEmpty()) return FALSE;
  switch (m_nKind) {
    case kKindInfoPage:
      ShowInInfoPage(m_strCommand);
      return TRUE;
    case kKindLink:
      // An address, a program or a library, as the client's external entries are run.
      RunExternalEntry(m_strCommand, CString(), CString(), CString());
      return TRUE;
    case kKindMessage: {
      // Only a command number reaches the main window: no text of the profile is run.
      UINT id = 0;
      CWnd* main = AfxGetMainWnd();
      if (!ParseCommandId(m_strCommand, &id)) {
        Log::warn("%s %d: 命令不是命令号: %s", kSection, m_nProfileKey, (LPCSTR)m_strCommand);
        return FALSE;
      }
      if (!main) return FALSE;
      main->SendMessage(WM_COMMAND, id);
      return TRUE;
    }
    default: {
      // The named program itself, started without a shell, and only when it is there.
      const DWORD attributes = ::GetFileAttributes(m_strCommand);
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Log::warn("%s %d: 程序不存在: %s", kSection, m_nProfileKey, (LPCSTR)m_strCommand);
        return FALSE;
      }
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_SHOWNORMAL;
      PROCESS_INFORMATION process{};
      if (!::CreateProcess(m_strCommand, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        Log::warn("%s %d: 程序未能启动: %s", kSection, m_nProfileKey, (LPCSTR)m_strCommand);
        return FALSE;
      }
      if (process.hThread) ::CloseHandle(process.hThread);
      if (process.hProcess) ::CloseHandle(process.hProcess);
      return TRUE;
    }
  }
}

bool CExtButtonTab::IsRepeating() const {
  const UINT id = m_hWnd ? (UINT)GetDlgCtrlID() : 0;
  return id == CZetCoolTab::kCmdScrollLeft || id == CZetCoolTab::kCmdScrollRight;
}

void CExtButtonTab::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!IsRepeating()) {
    CExtButton::OnLButtonDown(nFlags, point);
    return;
  }
  if (nFlags == kSyntheticPress) {
    // One step of the held button, then the next one 100 ms later.
    m_bRepeated = true;
    if (HWND parent = ::GetParent(m_hWnd))
      ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
    if (m_hWnd) SetTimer(kRepeatTimer, kRepeatMs, nullptr);
    return;
  }
  m_bRepeated = false;
  m_bPushTracking = true;
  m_bPushedLook = true;
  m_bPressOnDropDown = false;
  SetCapture();
  Invalidate(FALSE);
  SetTimer(kRepeatTimer, kRepeatMs, nullptr);
}

void CExtButtonTab::OnLButtonUp(UINT nFlags, CPoint point) {
  if (IsRepeating()) {
    KillTimer(kRepeatTimer);
    // A click that let go before the first repeat still moves one step (the base release
    // sends it); after repeats the release only ends the press.
    if (m_bRepeated) m_bPushTracking = false, m_bPushedLook = false;
    if (!m_bPushTracking && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    Invalidate(FALSE);
  }
  CExtButton::OnLButtonUp(nFlags, point);
}

void CExtButtonTab::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRepeatTimer) {
    CExtButton::OnTimer(nIDEvent);
    return;
  }
  KillTimer(kRepeatTimer);
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  SendMessage(WM_LBUTTONDOWN, kSyntheticPress, MAKELPARAM(cursor.x, cursor.y));
}
