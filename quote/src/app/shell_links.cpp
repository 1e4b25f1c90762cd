// Start-up's calls into the library bindings, the crash handler and the process calls.
#include "app/shell_links.h"

#include <windows.h>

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
  (void)instance;
  (void)resMode;
  (void)attrFile;
}

void ApplySkin(const CString& skinFile, const CString& iniName) {
  (void)skinFile;
  (void)iniName;
}

}  // namespace kr::quote
