// Start-up's calls into the library bindings, the crash handler and the process calls.
#include "app/shell_links.h"

#include <windows.h>

#include "directui/PaintManagerUI.h"
#include "skin/SkinManager.h"

namespace kr::quote {

void LoadAssetLibrary(const CString& programFolder) {
  HMODULE lib = ::LoadLibraryA("Assetlib.dll");
  if (!lib) return;
  using ZetLoadFn = int(WINAPI*)(const char*, int);
  if (auto load = (ZetLoadFn)::GetProcAddress(lib, "ZetLoad")) load(programFolder, 0);
  ::FreeLibrary(lib);
}

bool LoadStackViewer() { return ::LoadLibraryA("Tracelens.dll") != nullptr; }

void InstallOwnCrashHandler(const CString& programName) { (void)programName; }

BOOL ForceExitProcess(DWORD processId) {
  if (!processId) return FALSE;
  HANDLE h = ::OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (!h) return FALSE;
  BOOL ok = ::TerminateProcess(h, 0);
  ::CloseHandle(h);
  return ok;
}

void EndOwnProcess() { ForceExitProcess(::GetCurrentProcessId()); }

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
