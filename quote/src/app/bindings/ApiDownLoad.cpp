// The data-download library binding.
#include "app/bindings/ApiDownLoad.h"

#include <windows.h>

CApiDownLoad* g_pApiDownLoad = nullptr;

CApiDownLoad::~CApiDownLoad() {
  if (m_hModule) FreeLibrary(m_hModule);
}

BOOL CApiDownLoad::Load() {
  if (m_hModule) return TRUE;
  m_hModule = LoadLibrary("Download.dll");
  if (!m_hModule) return FALSE;
  m_pfnStart = reinterpret_cast<StartFn>(GetProcAddress(m_hModule, "ZetStart"));
  m_pfnEnd = reinterpret_cast<EndFn>(GetProcAddress(m_hModule, "ZetEnd"));
  m_pfnOperatorA = reinterpret_cast<OperatorFn>(GetProcAddress(m_hModule, "OperatorA"));
  m_pfnSetOption = reinterpret_cast<SetOptionFn>(GetProcAddress(m_hModule, "ZetSetOption"));
  return TRUE;
}

int CApiDownLoad::OperatorA(void* pData) { return m_pfnOperatorA ? m_pfnOperatorA(pData) : 0; }
