// The trading-window library binding.
#include "app/bindings/ApiTrade.h"

#include <windows.h>

CApiTrade* g_pApiTrade = nullptr;

CApiTrade::~CApiTrade() {
  if (m_hModule) FreeLibrary(m_hModule);
}

BOOL CApiTrade::Load() {
  if (m_hModule) return TRUE;
  m_hModule = LoadLibrary("kqjy.dll");
  if (!m_hModule) return FALSE;
  m_pfnCreateJyWindow = reinterpret_cast<CreateJyWindowFn>(GetProcAddress(m_hModule, "CreateJyWindow"));
  return TRUE;
}

HWND CApiTrade::CreateJyWindow(HWND hParent, int nValue) {
  if (!m_pfnCreateJyWindow) return nullptr;
  // Each call replaces the kept handle, also with NULL when the library returns that; the earlier
  // window is not closed here.
  m_hJyWindow = m_pfnCreateJyWindow(hParent, nValue);
  return m_hJyWindow;
}

void CApiTrade::Close(int) {}

HWND OpenTradeWindow(HWND hView) {
  if (!g_pApiTrade) {
    g_pApiTrade = new CApiTrade;
    // The result can be ignored, since CreateJyWindow answers NULL while the export is unbound.
    g_pApiTrade->Load();
  }
  return g_pApiTrade->CreateJyWindow(hView, 0);
}
