// Start-up's calls into the DirectUI layer, the skin and the process calls.
#include "app/shell_links.h"

#include <windows.h>

#include "app/process/ProcessList.h"
#include "directui/PaintManagerUI.h"
#include "skin/SkinManager.h"

namespace kr::quote {

void EndOwnProcess() { ForceExit(::GetCurrentProcessId()); }

}  // namespace kr::quote

namespace kr::quote {

CString OwnProgramPath() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

void PrepareDirectUiLayer(HINSTANCE instance, unsigned resMode, const CString& attrFile) {
  using DuiLib::CPaintManagerUI;
  CPaintManagerUI::SetInstance(instance);
  // The instance path ends in its separator already.
  if (resMode == 1) {
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + "NewRes\\");
  } else {
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + "Images\\");
    CPaintManagerUI::SetResourceZip("NewRes.res");
  }
  CPaintManagerUI::SetDefaultAttrFile(attrFile);
}

void ApplySkin(const CString& skinFile, const CString& iniName) {
  CXTPSkinManager* skin = XTPSkinManager();
  skin->SetApplyOptions(skin->GetApplyOptions() | xtpSkinApplyMetrics);
  // An empty or unreadable skin leaves the standard look; the answer is not needed.
  skin->LoadSkin(skinFile, iniName);
}

}  // namespace kr::quote
