// The process-status functions bound by name, and the search for another running copy of
// a program file.
#pragma once

#include <windows.h>

class CProcessHelper {
 public:
  CProcessHelper();
  ~CProcessHelper();
  CProcessHelper(const CProcessHelper&) = delete;
  CProcessHelper& operator=(const CProcessHelper&) = delete;

  // True when the three process-status functions were found.
  bool IsReady() const { return m_pEnumProcesses && m_pEnumProcessModules && m_pGetModuleFileNameEx; }
  // The first running process other than this one whose first module is the program file
  // (full path, letter case ignored); 0 when there is none.
  DWORD FindOtherProcessByName(LPCSTR pszProgramPath);

 private:
  using EnumProcessesFn = BOOL (*)(DWORD*, DWORD, LPDWORD);
  using EnumProcessModulesFn = BOOL (*)(HANDLE, HMODULE*, DWORD, LPDWORD);
  using GetModuleFileNameExFn = DWORD (*)(HANDLE, HMODULE, LPSTR, DWORD);

  HMODULE m_hPsapi = nullptr;
  EnumProcessesFn m_pEnumProcesses = nullptr;
  EnumProcessModulesFn m_pEnumProcessModules = nullptr;
  GetModuleFileNameExFn m_pGetModuleFileNameEx = nullptr;
};
