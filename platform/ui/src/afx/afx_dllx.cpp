// Extension libraries: their records on the resource chain, made at attach and deleted at
// detach.
#include <afxdllx.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "afx/app.h"

namespace {

std::mutex g_mu;
std::vector<CDynLinkLibrary*>& Records() {
  static auto* v = new std::vector<CDynLinkLibrary*>;
  return *v;
}

}  // namespace

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (state.bInitialized) return TRUE;
  // Only a module the loader knows can hold resources the chain can find.
  if (!hModule || kr::ModuleNativePath(hModule).empty()) return FALSE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  if (!state.bInitialized) return;
  std::vector<CDynLinkLibrary*> mine;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    for (CDynLinkLibrary* r : Records())
      if (r->m_hModule == state.hModule) mine.push_back(r);
  }
  for (CDynLinkLibrary* r : mine) delete r;
  state = AFX_EXTENSION_MODULE{};
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : CDynLinkLibrary(state.hModule, state.hResource) {
  m_bSystem = bSystem;
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    Records().push_back(this);
  }
  kr::afx::AddResourceLibrary(m_hResource);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  bool stillLent = false;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto& v = Records();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Two records of one library lend it once; it leaves with the last.
    for (CDynLinkLibrary* r : v) stillLent |= r->m_hResource == m_hResource;
  }
  if (!stillLent) kr::afx::RemoveResourceLibrary(m_hResource);
}
