// Defaults of the stand-ins: nothing to apply, the shortcut file only looked for.
#include "standins/ShellStandIns.h"

#include "KqFilePath.h"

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
