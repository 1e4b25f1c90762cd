// CProcessEnumApi: the one binder of the process-listing calls, made at program load: the
// three Toolhelp calls of KERNEL32.DLL and the three process-status calls of PSAPI.DLL,
// each group usable only when all three of its calls were found.
#pragma once

#include <windows.h>

class CProcessEnumApi {
 public:
  typedef HANDLE(WINAPI* CreateSnapshotFn)(DWORD, DWORD);
  typedef BOOL(WINAPI* ProcessWalkFn)(HANDLE, LPPROCESSENTRY32);
  typedef BOOL(WINAPI* EnumProcessesFn)(DWORD*, DWORD, LPDWORD);
  typedef DWORD(WINAPI* ModuleFileNameFn)(HANDLE, HMODULE, LPSTR, DWORD);
  typedef BOOL(WINAPI* EnumModulesFn)(HANDLE, HMODULE*, DWORD, LPDWORD);

  // PSAPI.DLL is taken as it is loaded, or loaded here when no copy is.
  CProcessEnumApi();
  // Frees PSAPI.DLL only when this binder loaded it; the bound calls are left as they are.
  ~CProcessEnumApi();
  CProcessEnumApi(const CProcessEnumApi&) = delete;
  CProcessEnumApi& operator=(const CProcessEnumApi&) = delete;

  bool HasToolhelp() const { return m_bToolhelp != 0; }
  bool HasPsapi() const { return m_bPsapi != 0; }

  CreateSnapshotFn m_pfnCreateToolhelp32Snapshot;
  ProcessWalkFn m_pfnProcess32First;
  ProcessWalkFn m_pfnProcess32Next;
  EnumProcessesFn m_pfnEnumProcesses;
  ModuleFileNameFn m_pfnGetModuleFileNameExA;
  EnumModulesFn m_pfnEnumProcessModules;
  BYTE m_bToolhelp;
  BYTE m_bPsapi;
  HMODULE m_hKernel32;
  HMODULE m_hPsapi;
  BYTE m_bPsapiLoaded;
};

// The program's binder.
CProcessEnumApi& ProcessEnumApi();
