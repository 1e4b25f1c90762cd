// The formula library binding.
#include "app/bindings/ApiCompile.h"

#include <windows.h>

#include "frame/host/LinkedItems.h"

// Only the object is made during static initialisation; the library itself stays unloaded until
// Load runs.
CApiCompile* g_pApiCompile = new CApiCompile;

namespace {
// Fn is deduced from the member whose address is passed, so each export is cast to the exact type
// of the pointer that receives it. A missing export stores null, which the wrappers test before
// calling.
template <class Fn>
void Bind(HMODULE hModule, const char* pszName, Fn* ppfn) {
  *ppfn = reinterpret_cast<Fn>(GetProcAddress(hModule, pszName));
}
}  // namespace

CApiCompile::~CApiCompile() {
  if (m_hModule) FreeLibrary(m_hModule);
}

BOOL CApiCompile::Load() {
  // A loaded library that lacks an export also returns here, so its exports are not looked up
  // again; after a failed LoadLibrary the handle is still null and the next call tries anew.
  if (m_hModule) return TRUE;
  m_hModule = LoadLibrary("Formulary.dll");
  if (!m_hModule) return FALSE;
  Bind(m_hModule, "ZetCloseCompile", &m_pfnCloseCompile);
  Bind(m_hModule, "ZetOpenExpress", &m_pfnOpenExpress);
  Bind(m_hModule, "ZetOpenCompile", &m_pfnOpenCompile);
  Bind(m_hModule, "ZetOnMessage", &m_pfnOnMessage);
  Bind(m_hModule, "KqShowExpression", &m_pfnShowExpression);
  Bind(m_hModule, "KqFindExpression", &m_pfnFindExpression);
  Bind(m_hModule, "SetControlColor", &m_pfnSetControlColor);
  // The library's linked table reads its items through the engine's field source.
  kr::quote::host::InstallLinkedItemSource();
  return TRUE;
}

void CApiCompile::CloseCompile(int nValue) {
  if (m_pfnCloseCompile) m_pfnCloseCompile(nValue);
}

INT_PTR CApiCompile::OpenExpress(int nType, void* pRequest) {
  // The only operation that loads on demand: the formula dialogs open through it.
  if (!m_pfnOpenExpress) Load();
  // Load's result needs no check: after a failure the pointer is still null and the answer is 0.
  return m_pfnOpenExpress ? m_pfnOpenExpress(nType, pRequest) : 0;
}

// Unlike OpenExpress this does not load the library, so it answers 0 until Load has succeeded.
INT_PTR CApiCompile::OpenCompile(HWND hHost, INT_PTR nShow, int nMode) {
  return m_pfnOpenCompile ? m_pfnOpenCompile(hHost, nShow, nMode) : 0;
}

int CApiCompile::OnMessage(UINT nMessage, WPARAM wParam, LPARAM lParam) {
  return m_pfnOnMessage ? m_pfnOnMessage(nMessage, wParam, lParam) : 0;
}

void CApiCompile::SetControlColor(int nKind, void* pColor) {
  if (m_pfnSetControlColor) m_pfnSetControlColor(nKind, pColor);
}

CExpression* CApiCompile::ShowExpression(CString* pName) {
  return m_pfnShowExpression ? m_pfnShowExpression(pName) : nullptr;
}

CExpression* CApiCompile::FindExpression(CString* pName) {
  return m_pfnFindExpression ? m_pfnFindExpression(pName) : nullptr;
}
