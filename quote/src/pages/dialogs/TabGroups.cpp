// Recording pages in the current workspace.
#include "pages/dialogs/TabGroups.h"

#include <afxwin.h>

#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "pages/table/PageDefine.h"

namespace {
// Adds and removes single pages in the workspace file, in the section named after the current
// group. The group name is read from the application profile on each call, so nothing is cached
// here and a change of group takes effect at once.
constexpr const char* kGroupSection = "TAB页面分组";
}

CString GetWindowTabPath() { return CKqFilePath::GetPath(4) + "WindowTab.ini"; }

CString GetCurrentTabGroup() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(kGroupSection, kGroupSection, "") : CString();
}

int AddPageToGroup(const PageDefine* pPage) {
  const CString group = GetCurrentTabGroup();
  if (group.IsEmpty() || pPage == nullptr || pPage->m_strName.IsEmpty()) return 0;
  return CWriteReadStandardConfig::WriteConfigString(group, pPage->m_strName, pPage->m_strName, GetWindowTabPath());
}

int RemovePageFromGroup(const CString& strPageKey) {
  const CString group = GetCurrentTabGroup();
  if (group.IsEmpty() || strPageKey.IsEmpty()) return 0;
  // A null value deletes the key.
  return CWriteReadStandardConfig::WriteConfigString(group, strPageKey, nullptr, GetWindowTabPath());
}
