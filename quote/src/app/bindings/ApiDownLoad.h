// The data-download library "Download.dll", loaded by name; its creator loads it at once.
#pragma once

#include <afx.h>

class CApiDownLoad {
 public:
  typedef int(WINAPI* StartFn)();
  typedef int(WINAPI* EndFn)();
  typedef int(WINAPI* OperatorFn)(void*);
  typedef int(WINAPI* SetOptionFn)(int, void*);

  CApiDownLoad() = default;
  virtual ~CApiDownLoad();

  BOOL Load();

  // 0 while the library or the export is missing.
  int OperatorA(void* pData);

  HMODULE m_hModule = nullptr;
  StartFn m_pfnStart = nullptr;
  EndFn m_pfnEnd = nullptr;
  OperatorFn m_pfnOperatorA = nullptr;
  SetOptionFn m_pfnSetOption = nullptr;
};

// Null until the communication side first needs it.
extern CApiDownLoad* g_pApiDownLoad;
