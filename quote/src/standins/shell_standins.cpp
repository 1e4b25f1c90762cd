// Defaults of the stand-ins: nothing to apply, the shortcut file only looked for.
#include "standins/ShellStandIns.h"

#include "KqFilePath.h"

#include <Log.h>

#include <atomic>

void LoadColorScheme(LPCSTR, LPCSTR, int, int) {}
void LoadKeyTemplate(LPCSTR) {}

void InitDuiCommandNames() {}
void ReleaseXPStyleHooks() {}
void ReleaseResourceLibraries() {}

INT_PTR CDlgAbout::DoModal() {
  CString title;
  title.LoadString(128);
  return ::MessageBoxA(m_pParent ? m_pParent->GetSafeHwnd() : nullptr, title, "关于", MB_OK | MB_ICONINFORMATION);
}

INT_PTR CDuiDialogAbout::DoModal(CWnd* pParent) {
  CString title;
  title.LoadString(128);
  return ::MessageBoxA(pParent ? pParent->GetSafeHwnd() : nullptr, title, m_strCaption, MB_OK | MB_ICONINFORMATION);
}

namespace {
std::atomic<int> g_loginDialogRuns{0};
}  // namespace

INT_PTR CDuiDialogLogin::DoModal(CWnd*) {
  ++g_loginDialogRuns;
  Log::info("login dialog (stand-in): nothing asked, ended as closed");
  return IDCANCEL;
}

int CDuiDialogLogin::Runs() { return g_loginDialogRuns; }
