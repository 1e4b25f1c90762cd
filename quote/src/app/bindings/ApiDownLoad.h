// The data-download library "Download.dll", loaded by name; its creator loads it at once.
#pragma once

#include <afx.h>

#include "download/ZetDownload.h"

class CApiDownLoad {
 public:
  typedef ZetStartFn StartFn;
  typedef ZetEndFn EndFn;
  typedef int (*OperatorFn)(void*);
  typedef ZetSetOptionFn SetOptionFn;

  CApiDownLoad() = default;
  virtual ~CApiDownLoad();

  // The library by its Windows name; a path names another copy of it.
  BOOL Load(LPCSTR lpszLibrary = "Download.dll");

  // 0 while the library or the export is missing.
  int OperatorA(void* pData);
  // The task's id, or 0 while the library or the export is missing.
  DWORD Start(ZetDownloadTask* pTask);
  int End(DWORD dwTaskId);
  int SetOption(DWORD dwMode, LPCSTR lpszProfile, LPCSTR lpszSection);

  HMODULE m_hModule = nullptr;
  StartFn m_pfnStart = nullptr;
  EndFn m_pfnEnd = nullptr;
  OperatorFn m_pfnOperatorA = nullptr;
  SetOptionFn m_pfnSetOption = nullptr;
  // The profile sections the site look-ups read.
  char m_szSiteSection[128] = {};
  char m_szInfoSection[64] = {};
};

// Null until the communication side first needs it.
extern CApiDownLoad* g_pApiDownLoad;
