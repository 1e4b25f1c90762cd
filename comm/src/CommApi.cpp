// The exported interface and the module-wide handle table.
#include "CommApi.h"

#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "CommModule.h"
#include "CommunicationDllConnect.h"
#include "FixedField.h"
#include "GlobalData.h"
#include "KqTools.h"
#include "ProxyRecords.h"

const char kCommErrBadHandle[] = "非法的通讯句柄";
const char kCommErrBroken[] = "连接断开";
const char kCommErrGeneral[] = "一般性错误";
const char kCommErrNoMemory[] = "内存不足";

namespace {

using commfield::FieldText;

// Guards g_hooks. Hooks() hands out a copy, so a window opened through a hook runs without this
// lock held.
std::mutex g_hooksLock;
CommWindowHooks g_hooks = CommDefaultWindowHooks();

CommWindowHooks Hooks() {
  std::lock_guard<std::mutex> lock(g_hooksLock);
  return g_hooks;
}

// Window handles travel as 32-bit values in the records; going through UINT_PTR widens them with
// zero bits.
HWND ToWindow(DWORD dw) { return (HWND)(UINT_PTR)dw; }


}  // namespace

void CommLoginCredentials(long lOptions, LPCSTR pszUser, LPCSTR pszPassword, CString& strUser,
                          CString& strPassword) {
  // The caller's own name and password count only with this option set. Otherwise both arguments
  // are ignored and the shared settings supply the pair.
  if (lOptions & COMM_OPT_OWNUSER) {
    strUser = pszUser ? pszUser : "";
    strPassword = pszPassword ? pszPassword : "";
    return;
  }
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  strUser = FieldText(info.m_szCommonUser, sizeof info.m_szCommonUser);
  strPassword = FieldText(info.m_szCommonPwd, sizeof info.m_szCommonPwd);
}

// Windows gives the same number for the same string to every program in the session, so a receiver
// can register the text itself to recognise the records.
UINT CommGetNotifyMessage() {
  static UINT msg = RegisterWindowMessageA("ZET Comm Data");
  return msg;
}

CKqCommunication& CommGetCommunication() {
  static CKqCommunication comm;
  return comm;
}

void CKqCommunication::SetWindowHooks(const CommWindowHooks& hooks) {
  std::lock_guard<std::mutex> lock(g_hooksLock);
  g_hooks = hooks;
}

CommWindowHooks CKqCommunication::GetWindowHooks() { return Hooks(); }

CKqCommunication::CKqCommunication() = default;

CKqCommunication::~CKqCommunication() { ReleaseAll(); }

// One text serves all connections and threads: a later call overwrites or clears what an earlier
// one left. Null clears it.
void CKqCommunication::SetLastErrorText(LPCSTR pszText) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_strLastError = pszText ? pszText : "";
}

CString CKqCommunication::GetLastErrorText() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_strLastError;
}

// The pointer is borrowed. The table entry owns the session, so the pointer holds only until that
// entry is released.
CSession* CKqCommunication::Lookup(DWORD hConnect) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  auto it = m_table.find(hConnect);
  return it == m_table.end() ? nullptr : it->second->session.get();
}

// Takes ownership of the session and files it under the session's own handle. An entry already
// filed under that number is replaced and destroyed. Null gives 0 and leaves the table alone.
DWORD CKqCommunication::Adopt(CSession* pSession) {
  if (!pSession) return 0;
  std::unique_ptr<Entry> entry(new Entry);
  entry->session.reset(pSession);
  DWORD hConnect = pSession->GetHandle();
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_table[hConnect] = std::move(entry);
  return hConnect;
}

size_t CKqCommunication::HandleCount() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_table.size();
}

// A snapshot in ascending handle order; a listed handle may be released before the caller gets to
// it, so look it up again before use.
std::vector<DWORD> CKqCommunication::HandleList() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  std::vector<DWORD> handles;
  for (auto& [hConnect, entry] : m_table) handles.push_back(hConnect);
  return handles;
}

// Parks an entry already taken out of the table. Its handle no longer resolves, but the session
// lives on until FlushReleased finds it idle.
void CKqCommunication::DestroyWhenIdle(std::unique_ptr<Entry> entry) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_released.push_back(std::move(entry));
}

// Destroys the parked sessions whose working session is gone or can close. Nothing here runs on a
// timer: the interface calls that start with this one do the sweeping, so a parked session waits
// for the next of them.
void CKqCommunication::FlushReleased() {
  std::vector<std::unique_ptr<Entry>> idle;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto it = m_released.begin(); it != m_released.end();) {
      CExSession* pWorking = (*it)->session->GetWorkingSession();
      if (!pWorking || pWorking->CanClose()) {
        idle.push_back(std::move(*it));
        it = m_released.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Destroyed outside the lock: a session's destructor posts its closed record.
  idle.clear();
}

// Empties both lists at once and destroys the sessions outside the lock. Unlike ReleaseHandle it
// does not ask CanClose, so it must not run from inside a session's notification.
void CKqCommunication::ReleaseAll() {
  std::map<DWORD, std::unique_ptr<Entry>> table;
  std::vector<std::unique_ptr<Entry>> released;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    table.swap(m_table);
    released.swap(m_released);
  }
  table.clear();
  released.clear();
}

// Only switches the settings file; a null or empty path keeps the current one. The shared settings
// are not read again here, that takes ReloadSharedInfo. The record is ignored.
int CKqCommunication::CommInit(LPCSTR pszFile, DqtConnectParam*) {
  SetLastErrorText("");
  CommGetApp().SetProfilePath(pszFile);
  return 1;
}

// Address and port are checked before dialling, so an unusable record never brings up the dial
// windows. A dial that is turned down stops the connection as well.
int CKqCommunication::Connect(DqtConnectParam* pParam) {
  if (!pParam) return 0;
  if (FieldText(pParam->m_szServerAddr, sizeof pParam->m_szServerAddr).IsEmpty() || pParam->m_nPort == 0) return 0;
  if (!DialIfConfigured(ToWindow(pParam->m_hNotifyWnd))) return 0;
  return ConnectDirect(pParam);
}

namespace {
typedef DWORD (*EnumEntriesFn)(LPCSTR, LPCSTR, LPRASENTRYNAMEA, LPDWORD, LPDWORD);
typedef DWORD (*GetDialParamsFn)(LPCSTR, LPRASDIALPARAMSA, LPBOOL);
typedef DWORD (*SetDialParamsFn)(LPCSTR, LPRASDIALPARAMSA, BOOL);
typedef DWORD (*HangUpFn)(HRASCONN);
typedef DWORD (*EnumConnectionsFn)(LPRASCONNA, LPDWORD, LPDWORD);
typedef DWORD (*ConnectStatusFn)(HRASCONN, LPRASCONNSTATUSA);
template <typename F>
F Ras(int i) {
  // The caller picks both slot and type, and nothing checks that they agree: index and function
  // type must match the order in which m_pfn is filled.
  return reinterpret_cast<F>(g_RasAPI.m_pfn[i]);
}
// Demands every slot, because the code that follows calls through single slots without testing
// them.
bool RasBound() {
  for (FARPROC f : g_RasAPI.m_pfn)
    if (!f) return false;
  return true;
}
// RAS rejects a status record whose dwSize is not set. A null handle or a failed query counts as
// not connected.
bool RasConnected(HRASCONN h) {
  RASCONNSTATUSA status{};
  status.dwSize = sizeof status;
  return h && Ras<ConnectStatusFn>(7)(h, &status) == ERROR_SUCCESS && status.rasconnstate == RASCS_Connected;
}
}  // namespace

// The system's setting takes precedence: with m_cUseIESetting on, m_cUseDial is not consulted even
// if no automatic dial entry is found. No entry chosen leaves the name empty, which DialEntry
// answers with 1.
int CKqCommunication::DialIfConfigured(HWND hOwner) {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  CString strEntry;
  if (info.m_cUseIESetting) {
    int nNoNet = 0;
    CString strAuto;
    if (CKqTools::UseAutoDial(nNoNet, strAuto)) strEntry = strAuto;
  } else if (info.m_cUseDial) {
    strEntry = FieldText(info.m_szDialEntry, sizeof info.m_szDialEntry);
  }
  return DialEntry(hOwner, strEntry);
}

// Answers whether the connection may go ahead, not whether a line was dialled. It gives 0 only
// when the parameter window is not confirmed or the dial yields no connection; no entry name, no
// RAS library or an unknown entry all give 1.
int CKqCommunication::DialEntry(HWND hOwner, CString strEntry) {
  strEntry.Trim();
  if (strEntry.IsEmpty()) return 1;
  if (!RasBound() && !CommGetApp().LoadRasDll()) return 1;

  RASENTRYNAMEA names[10] = {};
  names[0].dwSize = sizeof names[0];
  DWORD cb = sizeof names, nEntries = 0;
  CString strName;
  if (Ras<EnumEntriesFn>(0)(nullptr, nullptr, names, &cb, &nEntries) == ERROR_SUCCESS) {
    for (DWORD i = 0; i < std::min<DWORD>(nEntries, 10) && strName.IsEmpty(); ++i) {
      CString candidate = FieldText(names[i].szEntryName, sizeof names[i].szEntryName);
      candidate.Trim();
      // The match ignores case and outer spaces, but the phone book's own spelling is kept: the
      // comparison with the open connections below is exact, and RAS is asked by this name.
      if (candidate.CompareNoCase(strEntry) == 0) strName = FieldText(names[i].szEntryName, sizeof names[i].szEntryName);
    }
  }
  // An entry the phone book does not have cannot be dialled: the connection goes out over
  // the network as it stands.
  if (strName.IsEmpty()) return 1;

  RASCONNA conns[10] = {};
  conns[0].dwSize = sizeof conns[0];
  cb = sizeof conns;
  DWORD nConns = 0;
  if (Ras<EnumConnectionsFn>(6)(conns, &cb, &nConns) == ERROR_SUCCESS) {
    for (DWORD i = 0; i < std::min<DWORD>(nConns, 10); ++i) {
      if (strName != FieldText(conns[i].szEntryName, sizeof conns[i].szEntryName)) continue;
      // A line already up on this entry is used as it is. m_hDialConn is not set to it, so
      // HangUpIfAsked will not offer to close a line that was opened elsewhere.
      if (RasConnected(conns[i].hrasconn)) return 1;
      // A connection on the same entry that is not fully up is dropped before the entry is dialled
      // again.
      Ras<HangUpFn>(4)(conns[i].hrasconn);
    }
  }

  CommWindowHooks hooks = Hooks();
  // Without the dial windows nobody can confirm the dial: go out as the network stands.
  if (!hooks.pfnDialParams || !hooks.pfnDialStatus) return 1;
  RASDIALPARAMSA params{};
  params.dwSize = sizeof params;
  // The record was zeroed and the field holds one character more than RAS_MaxEntryName, so even a
  // name of full length stays terminated.
  strncpy(params.szEntryName, strName, RAS_MaxEntryName);
  BOOL bHasPassword = FALSE;
  Ras<GetDialParamsFn>(1)(nullptr, &params, &bHasPassword);
  // The save choice starts out as the phone book has it: ticked only if a password is already
  // stored.
  BOOL bSavePassword = bHasPassword;
  if (hooks.pfnDialParams(hOwner, &params, &bSavePassword) != 1) return 0;
  // The line dialled earlier is given up only now, after the user has confirmed; a cancelled
  // window leaves it running.
  if (m_hDialConn) {
    Ras<HangUpFn>(4)(m_hDialConn);
    m_hDialConn = nullptr;
  }
  // The last argument asks RAS to remove the stored password, hence the negation: choosing to save
  // passes FALSE, choosing not to save passes TRUE and deletes an older one.
  Ras<SetDialParamsFn>(2)(nullptr, &params, !bSavePassword);
  HRASCONN hConn = hooks.pfnDialStatus(hOwner, &params);
  memset(params.szPassword, 0, sizeof params.szPassword);
  if (!hConn) return 0;
  m_hDialConn = hConn;
  return 1;
}

// Concerns only a line that DialEntry dialled and that is still up. If the user declines, the
// handle is kept and the question comes again at the next release through Disconnect.
void CKqCommunication::HangUpIfAsked(HWND hOwner) {
  if (!m_hDialConn || !RasBound()) return;
  if (!RasConnected(m_hDialConn)) return;
  CommWindowHooks hooks = Hooks();
  if (hooks.pfnDialClose && hooks.pfnDialClose(hOwner) == 1) {
    Ras<HangUpFn>(4)(m_hDialConn);
    m_hDialConn = nullptr;
  }
}

// Goes straight to the session, without Connect's address check and dialling.
int CKqCommunication::ConnectDirect(DqtConnectParam* pParam) {
  if (!pParam) return 0;
  // The caller's variable holds the handle before the first record goes out, so that
  // the caller knows the records as its own.
  return ConnectRecord(*pParam, (DWORD*)DqtIdToAddress(pParam->m_dwHandleSlot));
}

// Builds the session completely, files it in the table and only then connects. Success gives 1
// with the handle in *pHandle; failure gives 0, *pHandle at 0 and an error text.
int CKqCommunication::ConnectRecord(const DqtConnectParam& param, DWORD* pHandle, const void* pInitData,
                                    int nInitLength) {
  FlushReleased();
  SetLastErrorText("");
  if (pHandle) *pHandle = 0;
  if (!CommGetApp().IsStarted()) {
    SetLastErrorText(kCommErrGeneral);
    return 0;
  }
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  CString strHost = FieldText(param.m_szServerAddr, sizeof param.m_szServerAddr);
  int nPort = param.m_nPort;
  long lOptions = (long)param.m_nCommType;
  HWND hClient = ToWindow(param.m_hNotifyWnd);
  DWORD dwServerType = param.m_nLoginCode;
  CString strUser, strPassword;
  CommLoginCredentials(lOptions, FieldText(param.m_szUserName, sizeof param.m_szUserName),
                       FieldText(param.m_szPassword, sizeof param.m_szPassword), strUser, strPassword);

  // The non-throwing form turns a failed allocation into a null pointer, so the caller gets an
  // error text instead of an exception.
  std::unique_ptr<Entry> entry(new (std::nothrow) Entry);
  if (entry) entry->session.reset(new (std::nothrow) CSession(hClient, CommGetNotifyMessage()));
  if (!entry || !entry->session) {
    SetLastErrorText(kCommErrNoMemory);
    return 0;
  }

  CommProxyRecord proxy;
  bool bProxy = false;
  // As with dialling, the system's setting wins: if it yields no proxy, the one in the shared
  // settings is not tried and the session connects without any.
  if (info.m_cUseIESetting) {
    ProxyInfo system;
    if (CKqTools::GetIEDefaultProxy(system, 0xFFFF)) {
      proxy.m_strUser = system.m_strUser;
      proxy.m_strPassword = system.m_strPwd;
      proxy.m_strHost = system.m_strAddr;
      proxy.m_nPort = system.m_nPort;
      proxy.m_nKind = system.m_nType;
      bProxy = true;
    }
  } else if (info.m_cUseProxy) {
    proxy.m_strUser = FieldText(info.m_proxy.m_szUser, sizeof info.m_proxy.m_szUser);
    proxy.m_strPassword = FieldText(info.m_proxy.m_szPwd, sizeof info.m_proxy.m_szPwd);
    proxy.m_strHost = FieldText(info.m_proxy.m_szAddr, sizeof info.m_proxy.m_szAddr);
    proxy.m_nPort = info.m_proxy.m_nPort;
    proxy.m_nKind = info.m_proxy.m_nType;
    bProxy = true;
  }

  // The session keeps its own copies of the record and the cookie: the caller's may
  // change or go while the connection runs.
  entry->record = param;
  if (param.m_nCookieLen > 0) {
    if (const void* pCookie = DqtIdToAddress(param.m_dwCookie)) {
      entry->cookie.assign((const BYTE*)pCookie, (const BYTE*)pCookie + param.m_nCookieLen);
      entry->session->SetLoginCookie(entry->cookie.data(), (int)entry->cookie.size());
    }
  }
  if (pInitData && nInitLength > 0) entry->session->SetInitialData(pInitData, nInitLength);

  CSession* pSession = entry->session.get();
  DWORD hConnect = pSession->GetHandle();
  // Moving the entry into the table passes on ownership but not its address, so pSession and
  // pEntry stay good after the move. pEntry later identifies this very entry.
  Entry* pEntry = entry.get();
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_table[hConnect] = std::move(entry);
  }
  if (pHandle) *pHandle = hConnect;
  // The first event record goes out from inside this call, and its handler may already
  // use or release the handle.
  if (!pSession->Connect(strHost, nPort, strUser, strPassword, lOptions, bProxy ? &proxy : nullptr, dwServerType,
                         &pEntry->record)) {
    std::unique_ptr<Entry> failed;
    {
      std::lock_guard<std::recursive_mutex> lock(m_lock);
      auto it = m_table.find(hConnect);
      // A handler may have released the handle during Connect, so the entry can be gone already.
      // Comparing addresses makes sure that only the entry filed by this call is removed.
      if (it != m_table.end() && it->second.get() == pEntry) {
        failed = std::move(it->second);
        m_table.erase(it);
      }
    }
    // The caller's variable returns to 0 before the session is destroyed, so a closed record from
    // the destructor finds no handle there.
    if (pHandle) *pHandle = 0;
    failed.reset();
    SetLastErrorText(kCommErrGeneral);
    return 0;
  }
  return 1;
}

// Zero has two meanings, told apart by the error text: bad handle when the table has no such
// entry, empty when the session exists but is not connected.
int CKqCommunication::IsConnect(DWORD hConnect) {
  FlushReleased();
  SetLastErrorText("");
  CSession* pSession = Lookup(hConnect);
  if (!pSession) {
    SetLastErrorText(kCommErrBadHandle);
    return 0;
  }
  return pSession->IsConnect() ? 1 : 0;
}

// A nonzero answer from the session returns 1 and leaves the handle in the table. A zero answer
// releases the handle and returns 0 with an empty error text, while an unknown handle returns 0
// with the bad handle text.
int CKqCommunication::Disconnect(DWORD hConnect) {
  FlushReleased();
  CSession* pSession = Lookup(hConnect);
  if (!pSession) {
    SetLastErrorText(kCommErrBadHandle);
    return 0;
  }
  if (pSession->Disconnect()) return 1;
  SetLastErrorText("");
  ReleaseHandle(hConnect);
  HangUpIfAsked(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr);
  return 0;
}

// A nonzero result of the session's Send is passed on unchanged. The error text separates the
// zeros: unknown handle, connection down, or a failed send.
int CKqCommunication::SendData(DWORD hConnect, const void* pData, int nLength) {
  FlushReleased();
  SetLastErrorText("");
  CSession* pSession = Lookup(hConnect);
  if (!pSession) {
    SetLastErrorText(kCommErrBadHandle);
    return 0;
  }
  if (!pSession->IsConnect()) {
    SetLastErrorText(kCommErrBroken);
    return 0;
  }
  int nResult = pSession->Send(pData, nLength, 0);
  if (nResult == 0) {
    SetLastErrorText(kCommErrGeneral);
    return 0;
  }
  return nResult;
}

// Sends nothing: the handle is released, the path ignored and the answer is 0. The caller must not
// use the handle afterwards.
int CKqCommunication::SendFile(DWORD hConnect, LPCSTR) {
  FlushReleased();
  ReleaseHandle(hConnect);
  return 0;
}

// The entry leaves the table first, so from then on Lookup no longer finds the handle, and a
// second release does nothing. Destruction happens after the lock is dropped.
void CKqCommunication::ReleaseHandle(DWORD hConnect) {
  std::unique_ptr<Entry> entry;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_table.find(hConnect);
    if (it == m_table.end()) return;
    entry = std::move(it->second);
    m_table.erase(it);
  }
  CExSession* pWorking = entry->session->GetWorkingSession();
  if (pWorking && !pWorking->CanClose()) {
    // Released from inside one of its own notifications: the session's code is still on
    // the stack, so it closes when the notification returns and is destroyed after.
    entry->session->Disconnect();
    DestroyWhenIdle(std::move(entry));
    return;
  }
  entry.reset();
}

// Answers 1 if there is a text and 0 if not, so a null buffer can be used just to ask. A long text
// is cut to fit: with nSize 5 and 8 bytes of text, 4 bytes and the terminator are written.
int CKqCommunication::GetLastError(char* pBuffer, int nSize) {
  CString text = GetLastErrorText();
  if (text.IsEmpty()) return 0;
  if (!pBuffer || nSize < 1) return 1;
  int n = std::min(nSize - 1, text.GetLength());
  memcpy(pBuffer, (LPCSTR)text, (size_t)n);
  pBuffer[n] = '\0';
  return 1;
}

int CKqCommunication::SetCommOptions(DWORD nNumber, void* pText, DWORD hWnd, int nCode, DqtConnectParam* pRecord) {
  FlushReleased();
  CommWindowHooks hooks = Hooks();
  // With number, text and record all empty, hWnd is not a window: for code 5 it is the id of an
  // array of three values, for other codes a connection handle whose session takes nCode as its
  // option.
  if (nNumber == 0 && !pText && !pRecord) {
    if (nCode == 5) {
      const DWORD* pArray = (const DWORD*)DqtIdToAddress(hWnd);
      if (!pArray || !hooks.pfnStatusWindow) return 0;
      HWND hOwner = nullptr;
      // The third array element is read only when there is no main window to own the status
      // window.
      if (!AfxGetMainWnd()) hOwner = ToWindow(pArray[2]);
      // Shown (or shown again): the call answers 1 whatever the window says.
      hooks.pfnStatusWindow(pArray[0], (DWORD*)DqtIdToAddress(pArray[1]), hOwner);
      return 1;
    }
    if (CSession* pSession = Lookup(hWnd)) {
      pSession->SetOption(nCode);
      return 1;
    }
    return 0;
  }
  SetLastErrorText("");
  HWND hOwner = ToWindow(hWnd);
  // Only the low byte selects, and the order of the tests decides when several bits are set: 0x02,
  // 0x08, 0x04, then 0x01. For example, nCode 0x103 gives 0x03, which opens the settings sheet and
  // never reaches the login.
  int nBits = nCode & 0xFF;
  if (nBits & 0x02) return hooks.pfnSettingsSheet ? hooks.pfnSettingsSheet(hOwner, pRecord) : 0;
  if (nBits & 0x08) {
    if (!hooks.pfnServerTest) return 0;
    hooks.pfnServerTest(hOwner);
    return 1;
  }
  if (nBits & 0x04) {
    CommGetApp().ReloadSharedInfo();
    // The answer is 0 even though the settings were read again, so it is no sign of failure.
    return 0;
  }
  if ((nBits & 0x01) && pRecord) {
    // Settings are read again before the sheet opens, so changes made in the file since the last
    // read count for this login.
    CommGetApp().ReloadSharedInfo();
    // A host window that has gone is no host: the next login request's window takes over.
    if (!m_hRememberedWnd || !::IsWindow(m_hRememberedWnd)) m_hRememberedWnd = hOwner;
    if (!hooks.pfnLoginSheet) return 0;
    int nResult = hooks.pfnLoginSheet(hOwner, pRecord);
    if (nResult == 1 && hOwner) ShowWindow(hOwner, SW_SHOWMAXIMIZED);
    return nResult;
  }
  return 0;
}

// -1 marks an unknown handle; otherwise the session's state goes out unchanged. The second
// argument is ignored and the error text is left alone.
int CKqCommunication::GetConnectStatus(DWORD hConnect, int) {
  FlushReleased();
  CSession* pSession = Lookup(hConnect);
  return pSession ? pSession->GetState() : -1;
}

// ---- exports -----------------------------------------------------------------------------

extern "C" {

int WINAPI ZetCommInit(LPCSTR pszFile, DqtConnectParam* pParam) {
  // Switches MFC to this library's module state until the call returns. Without it, calls such as
  // AfxGetMainWnd would answer for the calling program; a new export needs the same first line.
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().CommInit(pszFile, pParam);
}

int WINAPI ZetConnect(DqtConnectParam* pParam) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().Connect(pParam);
}

int WINAPI ZetIsConnect(DWORD hConnect) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().IsConnect(hConnect);
}

int WINAPI ZetDisconnect(DWORD hConnect) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().Disconnect(hConnect);
}

int WINAPI ZetSendData(DWORD hConnect, const void* pData, int nLength) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().SendData(hConnect, pData, nLength);
}

int WINAPI ZetSendFile(DWORD hConnect, LPCSTR pszUnused) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().SendFile(hConnect, pszUnused);
}

int WINAPI ZetGetLastError(char* pBuffer, int nSize) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().GetLastError(pBuffer, nSize);
}

// pText is typed as a record here, but SetCommOptions takes it as a plain pointer and only tests
// it for null.
int WINAPI ZetSetCommOptions(DWORD nNumber, DqtConnectParam* pText, DWORD hWnd, int nCode, DqtConnectParam* pRecord) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().SetCommOptions(nNumber, pText, hWnd, nCode, pRecord);
}

// The colours every window of the programs shares live in the system services library:
// both arguments go to its one object.
void WINAPI SetControlColor(int nType, void* p) {
  AFX_MANAGE_STATE(CommModuleState());
  globalData.SetControlColor(nType, p);
}

int WINAPI ZetGetConnectStatus(DWORD hConnect, int nUnused) {
  AFX_MANAGE_STATE(CommModuleState());
  return CommGetCommunication().GetConnectStatus(hConnect, nUnused);
}

}  // extern "C"
