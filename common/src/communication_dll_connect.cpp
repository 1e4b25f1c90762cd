// Communication library binding.
#include "CommunicationDllConnect.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>

#include "KqTools.h"

namespace {
// Loads a communication DLL at run time and forwards calls to it through a file-wide table of
// function pointers. CCommunicationDllConnect owns a CApiCommunication and keeps the connection
// handle, the parameter block and a copy of the cookie. The handle slot and the cookie go into the
// parameters as DWORD ids, which DqtIdToAddress turns back into addresses. The library name has to
// be set before an object is built, because the CApiCommunication constructor does the loading.
typedef int(WINAPI* CommInitFn)(LPCSTR, DqtConnectParam*);
typedef int(WINAPI* ConnectFn)(DqtConnectParam*);
typedef int(WINAPI* HandleFn)(DWORD);
typedef int(WINAPI* SendDataFn)(DWORD, const void*, int);
typedef int(WINAPI* SendFileFn)(DWORD, LPCSTR);
typedef int(WINAPI* LastErrorFn)(char*, int);
typedef int(WINAPI* OptionsFn)(DWORD, DqtConnectParam*, DWORD, int, DqtConnectParam*);
typedef void(WINAPI* ColorFn)(int, void*);
typedef int(WINAPI* StatusFn)(DWORD, int);

// The position here is the slot in g_pfn and the literal index in the wrappers: entry 4,
// "ZetSendData", is called as SendDataFn through slot 4. Reordering the list alone would call an
// export with another one's signature.
const char* const kExports[10] = {"ZetCommInit",     "ZetConnect",       "ZetIsConnect",      "ZetDisconnect",
                                  "ZetSendData",     "ZetSendFile",      "ZetGetLastError",   "ZetSetCommOptions",
                                  "SetControlColor", "ZetGetConnectStatus"};
HMODULE g_hCommDll = NULL;
FARPROC g_pfn[10] = {};
// A function-local static is built on first use, so the name can also be set while other globals
// are still being constructed.
CString& LibraryName() {
  static CString name = "Commlink.dll";
  return name;
}

// The cast is unchecked: the caller pairs the type with the index and tests the slot for null
// first.
template <typename F>
F Fn(int i) {
  return reinterpret_cast<F>(g_pfn[i]);
}

// Guards both g_ids and g_nextId.
std::mutex g_idMutex;
std::map<DWORD, void*> g_ids;
DWORD g_nextId = 1;
}  // namespace

// Null maps to id 0, which is never handed out. After 0xFFFFFFFF the counter wraps to 0, and the
// loop moves on to the next id not in use. Registering one address twice gives two ids.
DWORD DqtAddressToId(void* p) {
  if (!p) return 0;
  std::lock_guard<std::mutex> lock(g_idMutex);
  while (g_nextId == 0 || g_ids.count(g_nextId)) ++g_nextId;
  DWORD id = g_nextId++;
  g_ids[id] = p;
  return id;
}

// An unknown or released id gives NULL. The map holds bare addresses and does not own what they
// point to.
void* DqtIdToAddress(DWORD id) {
  std::lock_guard<std::mutex> lock(g_idMutex);
  auto it = g_ids.find(id);
  return it == g_ids.end() ? NULL : it->second;
}

// Erasing 0 or an unknown id does nothing, so callers need not check first.
void DqtReleaseAddressId(DWORD id) {
  std::lock_guard<std::mutex> lock(g_idMutex);
  g_ids.erase(id);
}

// NULL brings back the default name. An object that already exists keeps the library it loaded.
void CApiCommunication::SetLibraryName(LPCSTR pszName) { LibraryName() = pszName ? pszName : "Commlink.dll"; }

int CApiCommunication::IsFullyBound() {
  for (FARPROC f : g_pfn)
    if (!f) return 0;
  return 1;
}

CApiCommunication::CApiCommunication() {
  CString name = LibraryName();
  // A name containing a slash is taken as a path; a bare name is appended directly to the base
  // path, which must therefore end in a separator.
  CString path = name.Find('/') >= 0 || name.Find('\\') >= 0 ? name : CKqTools::ZetGetCurrentExeBasePath() + name;
  g_hCommDll = LoadLibrary(path);
  // A missing export leaves just its own slot null, so the other calls keep working.
  for (int i = 0; i < 10; ++i) g_pfn[i] = g_hCommDll ? GetProcAddress(g_hCommDll, kExports[i]) : NULL;
}

CApiCommunication::~CApiCommunication() {
  if (g_hCommDll) FreeLibrary(g_hCommDll);
}

// Without the export this returns 0, which the caller cannot tell from a 0 returned by the DLL.
int CApiCommunication::ZetCommInit(LPCSTR f, DqtConnectParam* p) { return g_pfn[0] ? Fn<CommInitFn>(0)(f, p) : 0; }
int CApiCommunication::ZetConnect(DqtConnectParam* p) { return g_pfn[1] ? Fn<ConnectFn>(1)(p) : 0; }
int CApiCommunication::ZetIsConnect(DWORD h) { return g_pfn[2] ? Fn<HandleFn>(2)(h) : 0; }
int CApiCommunication::ZetDisconnect(DWORD h) { return g_pfn[3] ? Fn<HandleFn>(3)(h) : 0; }
int CApiCommunication::ZetSendData(DWORD h, const void* d, int n) { return g_pfn[4] ? Fn<SendDataFn>(4)(h, d, n) : 0; }
int CApiCommunication::ZetSendFile(DWORD h, LPCSTR f) { return g_pfn[5] ? Fn<SendFileFn>(5)(h, f) : 0; }
int CApiCommunication::ZetGetLastError(char* b, int n) { return g_pfn[6] ? Fn<LastErrorFn>(6)(b, n) : 0; }
int CApiCommunication::ZetSetCommOptions(DWORD a, DqtConnectParam* p, DWORD w, int o, DqtConnectParam* p2) {
  return g_pfn[7] ? Fn<OptionsFn>(7)(a, p, w, o, p2) : 0;
}
void CApiCommunication::SetControlColor(int t, void* p) {
  if (g_pfn[8]) Fn<ColorFn>(8)(t, p);
}
// Here a missing export gives -1 rather than 0.
int CApiCommunication::ZetGetConnectStatus(DWORD h, int w) { return g_pfn[9] ? Fn<StatusFn>(9)(h, w) : -1; }

CCommunicationDllConnect::CCommunicationDllConnect() : m_pApi(new CApiCommunication) {
  // The id resolves to the member itself, so the object must stay at its address while the id is
  // registered.
  m_nSlotId = DqtAddressToId(&m_hConnect);
}

CCommunicationDllConnect::~CCommunicationDllConnect() {
  delete[] m_pCookie;
  if (m_pApi) {
    // Disconnecting needs the loaded library, so it comes before the delete that frees it.
    m_pApi->ZetDisconnect(m_hConnect);
    delete m_pApi;
  }
  DqtReleaseAddressId(m_nSlotId);
  DqtReleaseAddressId(m_nCookieId);
}

int CCommunicationDllConnect::DqtCommInit(LPCSTR pszFile) { return m_pApi ? m_pApi->ZetCommInit(pszFile, &m_sParam) : 0; }

int CCommunicationDllConnect::DqtConnect() {
  if (!m_pApi) return 0;
  // SetCookie only stores the cookie; it enters the parameters here, so it must be set before
  // connecting.
  if (m_nCookieLen > 0 && m_pCookie) {
    m_sParam.m_nCookieLen = m_nCookieLen;
    m_sParam.m_dwCookie = m_nCookieId;
  }
  m_sParam.m_dwHandleSlot = m_nSlotId;
  return m_pApi->ZetConnect(&m_sParam);
}

int CCommunicationDllConnect::DqtIsConnect() { return m_pApi ? m_pApi->ZetIsConnect(m_hConnect) : 0; }

int CCommunicationDllConnect::DqtDisconnect() {
  if (!m_pApi) return 0;
  int result = m_pApi->ZetDisconnect(m_hConnect);
  // Cleared whatever the result, after which DqtSendData returns 0 without calling the DLL.
  m_hConnect = 0;
  return result;
}

int CCommunicationDllConnect::DqtSendData(const void* pData, int nLength) {
  return m_pApi && m_hConnect ? m_pApi->ZetSendData(m_hConnect, pData, nLength) : 0;
}

int CCommunicationDllConnect::DqtSendFile(LPCSTR pszFile) { return m_pApi ? m_pApi->ZetSendFile(m_hConnect, pszFile) : 0; }

int CCommunicationDllConnect::DqtGetLastError(char* pBuffer, int nSize) {
  return m_pApi ? m_pApi->ZetGetLastError(pBuffer, nSize) : 0;
}

int CCommunicationDllConnect::DqtSetCommOptions(int nOption) {
  return m_pApi ? m_pApi->ZetSetCommOptions(0, &m_sParam, m_sParam.m_hNotifyWnd, nOption, &m_sParam) : 0;
}

void CCommunicationDllConnect::SetControlColor(int nType, void* p) {
  if (m_pApi) m_pApi->SetControlColor(nType, p);
}

int CCommunicationDllConnect::GetConnectStatus(int nWhich) {
  return m_pApi ? m_pApi->ZetGetConnectStatus(m_hConnect, nWhich) : -1;
}

// Keeps its own copy, so the caller may free pCookie afterwards. The old id is released, and a
// null pointer or a length of 0 or less leaves no cookie and id 0.
void CCommunicationDllConnect::SetCookie(const void* pCookie, int nLength, HWND hWnd) {
  delete[] m_pCookie;
  m_pCookie = NULL;
  DqtReleaseAddressId(m_nCookieId);
  m_nCookieId = 0;
  m_nCookieLen = (short)nLength;
  if (nLength > 0 && pCookie) {
    m_pCookie = new BYTE[nLength];
    memcpy(m_pCookie, pCookie, (size_t)nLength);
    m_nCookieId = DqtAddressToId(m_pCookie);
  }
  m_hCookieWnd = hWnd;
}
