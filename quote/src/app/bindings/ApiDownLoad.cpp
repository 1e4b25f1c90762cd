// The data-download library binding.
#include "app/bindings/ApiDownLoad.h"

#include <windows.h>

CApiDownLoad* g_pApiDownLoad = nullptr;

CApiDownLoad::~CApiDownLoad() {
  if (m_hModule) FreeLibrary(m_hModule);
}

BOOL CApiDownLoad::Load(LPCSTR lpszLibrary) {
  // Once a library is loaded the name is ignored: a later call with another path answers TRUE and
  // keeps the first library.
  if (m_hModule) return TRUE;
  m_hModule = LoadLibrary(lpszLibrary);
  if (!m_hModule) return FALSE;
  // The look-ups are not checked here, so TRUE means only that the library loaded; each wrapper
  // tests its own pointer.
  m_pfnStart = reinterpret_cast<StartFn>(GetProcAddress(m_hModule, "ZetStart"));
  m_pfnEnd = reinterpret_cast<EndFn>(GetProcAddress(m_hModule, "ZetEnd"));
  m_pfnOperatorA = reinterpret_cast<OperatorFn>(GetProcAddress(m_hModule, "OperatorA"));
  m_pfnSetOption = reinterpret_cast<SetOptionFn>(GetProcAddress(m_hModule, "ZetSetOption"));
  return TRUE;
}

int CApiDownLoad::OperatorA(void* pData) { return m_pfnOperatorA ? m_pfnOperatorA(pData) : 0; }

DWORD CApiDownLoad::Start(ZetDownloadTask* pTask) { return m_pfnStart ? m_pfnStart(pTask) : 0; }

// A 0 given by the library itself looks the same to the caller as a missing export.
int CApiDownLoad::End(DWORD dwTaskId) { return m_pfnEnd ? m_pfnEnd(dwTaskId) : 0; }

int CApiDownLoad::SetOption(DWORD dwMode, LPCSTR lpszProfile, LPCSTR lpszSection) {
  return m_pfnSetOption ? m_pfnSetOption(dwMode, lpszProfile, lpszSection) : 0;
}
