// The trading container's binding.
#include "bars/xiadan/ApiXiaDan.h"

#include <cstring>

#include "KqConfigBase.h"

// Binds a trading library at run time and passes calls through to its exports. Load must succeed
// first, since it fills the function pointers that the other calls test; without them they return
// 0 or null. Both login paths share one logged-in flag, and the extended one also copies a text
// from the result into the stored common settings. Unload clears the binding so that Load can run
// again.
HWND g_hDealgateWnd = nullptr;

UINT QorrvanMessage() {
  static const UINT message = ::RegisterWindowMessageA("QORRVAN");
  return message;
}

namespace {
// Registered while the program starts, as every message of the client is.
const UINT g_qorrvanAtStart = QorrvanMessage();
}  // namespace

CApiXiaDan& GetApiXiaDan() {
  static CApiXiaDan api;
  return api;
}

CApiXiaDan::~CApiXiaDan() {
  m_pfnDLLDealgate = nullptr;
  if (m_hModule) ::FreeLibrary(m_hModule);
  m_hModule = nullptr;
}

int CApiXiaDan::Load(LPCSTR pszPath) {
  // While a library is held, the path is ignored. One lacking either required export stays loaded
  // and keeps returning 0 until Unload.
  if (m_hModule) return m_pfnDLLDealgate && m_pfnLogin ? 1 : 0;
  m_hModule = ::LoadLibraryA(pszPath);
  if (!m_hModule) return 0;
  m_pfnDLLDealgate = (DLLDealgateFn)::GetProcAddress(m_hModule, "DLLDealgate");
  m_pfnLogin = (LoginFn)::GetProcAddress(m_hModule, "Login");
  m_pfnLoginEx = (LoginExFn)::GetProcAddress(m_hModule, "LoginEx");
  m_pfnKillDealgate = (KillDealgateFn)::GetProcAddress(m_hModule, "KillDealgate");
  return m_pfnDLLDealgate && m_pfnLogin ? 1 : 0;
}

HWND CApiXiaDan::DLLDealgate(HWND hParent) { return m_pfnDLLDealgate ? m_pfnDLLDealgate(hParent) : nullptr; }

int CApiXiaDan::Login(int nValue) {
  if (!m_pfnLogin) return 0;
  // Only exactly 1 counts as logged in; after any other result the next call tries again.
  if (m_bLoggedIn == 1) return 1;
  m_bLoggedIn = m_pfnLogin(nValue);
  return m_bLoggedIn;
}

int CApiXiaDan::LoginEx(int nValue) {
  if (!m_pfnLoginEx) return 0;
  if (m_bLoggedIn == 1) return 1;
  m_hContainerWnd = DLLDealgate(nullptr);
  std::memset(m_byLoginResult, 0, sizeof m_byLoginResult);
  m_bLoggedIn = m_pfnLoginEx(nValue, m_byLoginResult);
  if (AfxGetApp()) {
    // At most 64 characters of the record's server text, whatever the container wrote.
    char text[65] = {};
    // Bytes 14 to 77 are copied; text[64] stays zero and ends a full-length text.
    std::memcpy(text, m_byLoginResult + 14, 64);
    // Only the text's own field: the password and flag after it stay as they are stored.
    CKqConfigBase config;
    DqtCommonalityInfo info{};
    config.GetCommonalityInfo(info);
    std::memset(info.m_szCommonUser, 0, sizeof info.m_szCommonUser);
    std::memcpy(info.m_szCommonUser, text, strnlen(text, sizeof info.m_szCommonUser - 1));
    config.WriteCommonalityInfo(info);
  }
  return m_bLoggedIn;
}

int CApiXiaDan::KillDealgate(int nValue) { return m_pfnKillDealgate ? m_pfnKillDealgate(nValue) : 0; }

void CApiXiaDan::Unload() {
  if (m_hModule) ::FreeLibrary(m_hModule);
  m_hModule = nullptr;
  m_pfnDLLDealgate = nullptr;
  m_pfnLogin = nullptr;
  m_pfnLoginEx = nullptr;
  m_pfnKillDealgate = nullptr;
  m_hContainerWnd = nullptr;
  // Otherwise a stored 1 would make the next login return early without calling the newly loaded
  // library.
  m_bLoggedIn = 0;
}
