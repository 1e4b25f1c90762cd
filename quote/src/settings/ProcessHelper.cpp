/*
 * Binds three process-status functions at run time and uses them to look for another process
 * running a given program file. The constructor fills the pointers, and a search answers 0 unless
 * all three were found. The library stays loaded as long as the object lives, since the pointers
 * lead into it.
 */
#include "settings/ProcessHelper.h"

#include <vector>

CProcessHelper::CProcessHelper() {
  m_hPsapi = ::LoadLibraryA("PSAPI.DLL");
  if (!m_hPsapi) return;
  m_pEnumProcesses = (EnumProcessesFn)::GetProcAddress(m_hPsapi, "EnumProcesses");
  m_pEnumProcessModules = (EnumProcessModulesFn)::GetProcAddress(m_hPsapi, "EnumProcessModules");
  m_pGetModuleFileNameEx = (GetModuleFileNameExFn)::GetProcAddress(m_hPsapi, "GetModuleFileNameExA");
}

CProcessHelper::~CProcessHelper() {
  if (m_hPsapi) ::FreeLibrary(m_hPsapi);
}

DWORD CProcessHelper::FindOtherProcessByName(LPCSTR pszProgramPath) {
  if (!IsReady() || !pszProgramPath || !*pszProgramPath) return 0;
  std::vector<DWORD> ids(1024);
  DWORD needed = 0;
  // Grow until the list fits: a full buffer may have cut it.
  for (;;) {
    if (!m_pEnumProcesses(ids.data(), (DWORD)(ids.size() * sizeof(DWORD)), &needed)) return 0;
    if (needed < ids.size() * sizeof(DWORD)) break;
    ids.resize(ids.size() * 2);
  }
  ids.resize(needed / sizeof(DWORD));
  DWORD self = ::GetCurrentProcessId();
  for (DWORD id : ids) {
    if (!id || id == self) continue;
    HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    // Processes that may not be opened are passed over, so a running copy among them goes
    // unnoticed.
    if (!h) continue;
    HMODULE first = nullptr;
    DWORD got = 0;
    char path[MAX_PATH] = {};
    bool same = m_pEnumProcessModules(h, &first, sizeof first, &got) &&
                m_pGetModuleFileNameEx(h, first, path, sizeof path) && lstrcmpiA(path, pszProgramPath) == 0;
    ::CloseHandle(h);
    if (same) return id;
  }
  return 0;
}
