// The entries for outside programs and the code-list requests built for them.
#include "OutsideClient.h"

#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <Log.h>
#include <afxwin.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "CommApi.h"
#include "CommModule.h"
#include "DataInterface.h"

namespace {

void PutU16(BYTE* p, uint16_t v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}

// The u16 count and length fields bound a request: 28 + 8 x count must fit in 16 bits.
constexpr int kMaxCodes = (0xFFFF - 28) / 8;

// Letters are compared without regard to case, and all six bytes count, also those after a zero.
// The casts to unsigned char are needed because tolower is undefined for negative values.
bool SameCode(const CodeInfo& a, const CodeInfo& b) {
  if (a.m_marketType != b.m_marketType) return false;
  for (int i = 0; i < 6; ++i)
    if (tolower((unsigned char)a.m_code[i]) != tolower((unsigned char)b.m_code[i])) return false;
  return true;
}

// The field may be full and have no terminating zero, so the length is bounded by its width.
void FromFixed(CString& out, const char* p, int width) { out = CString(p, (int)strnlen(p, (size_t)width)); }

// A connect record for the direct connect of the handle table (the shared settings
// choose proxy and, without option 0x800, user and password).
DqtConnectParam MakeRecord(LPCSTR pszHost, int nPort, LPCSTR pszUser, LPCSTR pszPassword, WORD wOptions,
                           HWND hClientWnd, DWORD dwServerType) {
  // The braces zero the record, so fields not set below are zero.
  DqtConnectParam param{};
  StoreFixedText(param.m_szServerAddr, pszHost, sizeof param.m_szServerAddr);
  StoreFixedText(param.m_szUserName, pszUser, sizeof param.m_szUserName);
  StoreFixedText(param.m_szPassword, pszPassword, sizeof param.m_szPassword);
  param.m_nPort = (WORD)nPort;
  param.m_nCommType = wOptions;
  param.m_hNotifyWnd = (DWORD)(uintptr_t)hClientWnd;
  param.m_nLoginCode = dwServerType;
  return param;
}

}  // namespace

// Lays out the type at 0, the count at 16 and the codes from 20 on. Three codes, one of them a
// repeat, make 52 bytes, or 44 with bDistinct. Null codes or a count out of range give an empty
// vector, which CommBuildCompositePacket refuses in turn.
std::vector<BYTE> CommBuildCodeRequest(uint16_t nType, const CodeInfo* pCodes, int nCount, bool bDistinct) {
  if (!pCodes || nCount < 1 || nCount > kMaxCodes) return {};
  std::vector<CodeInfo> codes;
  codes.reserve((size_t)nCount);
  for (int i = 0; i < nCount; ++i) {
    // The first of several equal codes is kept, so the order of the caller's list is preserved.
    if (bDistinct && std::any_of(codes.begin(), codes.end(), [&](const CodeInfo& c) { return SameCode(c, pCodes[i]); }))
      continue;
    codes.push_back(pCodes[i]);
  }
  std::vector<BYTE> out(28 + 8 * codes.size(), 0);
  PutU16(out.data(), nType);
  PutU16(out.data() + 16, (uint16_t)codes.size());
  // Copies the codes as one run of 8-byte records, so CodeInfo has to keep that size.
  memcpy(out.data() + 20, codes.data(), 8 * codes.size());
  return out;
}

// Puts a table of lengths behind the 18-byte head and then the requests in the same order.
// Requests of 52 and 44 bytes start at 22 and 74 and make 118 bytes in all.
std::vector<BYTE> CommBuildCompositePacket(const std::vector<std::vector<BYTE>>& requests) {
  size_t nTotal = 18 + 2 * requests.size();
  for (auto& r : requests) {
    // One empty request refuses the whole packet, so a code list that could not be built does not
    // go out as half an order. The upper bound is that of the 16-bit length entry.
    if (r.empty() || r.size() > 0xFFFF) return {};
    nTotal += r.size();
  }
  if (requests.empty() || requests.size() > 0xFFFF) return {};
  std::vector<BYTE> out(nTotal, 0);
  PutU16(out.data(), kAskComposite);
  PutU16(out.data() + 16, (uint16_t)requests.size());
  size_t pos = 18 + 2 * requests.size();
  for (size_t i = 0; i < requests.size(); ++i) {
    PutU16(out.data() + 18 + 2 * i, (uint16_t)requests[i].size());
    memcpy(out.data() + pos, requests[i].data(), requests[i].size());
    pos += requests[i].size();
  }
  return out;
}

// Packs the plain and the distinct code list into one packet. The caller owns the array and frees
// it with delete[]; on failure it gets null and a length of 0. The command code in the caller's
// record is overwritten.
BYTE* CommBuildRealTimePacket(ZetDelphiCommand* pRecord, uint16_t* pLength) {
  if (pLength) *pLength = 0;
  if (!pRecord || !pRecord->m_pData || pRecord->m_nCount < 1) return nullptr;
  pRecord->m_dwCommand = OUTSIDE_OP_CODES;
  auto* pCodes = (const CodeInfo*)pRecord->m_pData;
  std::vector<BYTE> packet =
      CommBuildCompositePacket({CommBuildCodeRequest(OUTSIDE_OP_CODES, pCodes, pRecord->m_nCount, false),
                                CommBuildCodeRequest(OUTSIDE_DISTINCT_TYPE, pCodes, pRecord->m_nCount, true)});
  // The length travels in 16 bits.
  if (packet.empty() || packet.size() > 0xFFFF) return nullptr;
  BYTE* p = new (std::nothrow) BYTE[packet.size()];
  if (!p) return nullptr;
  memcpy(p, packet.data(), packet.size());
  if (pLength) *pLength = (uint16_t)packet.size();
  return p;
}

// Turns a name from outside into a path within the Commlink folder, or an empty text when no
// usable name is left.
CString CommOutsideLogPath(const char* pszName, int nLength) {
  if (!pszName || nLength < 1) return "";
  CString strName(pszName, (int)strnlen(pszName, (size_t)nLength));
  // Only the last part of whatever path the caller gave.
  int nCut = std::max(strName.ReverseFind('\\'), strName.ReverseFind('/'));
  // "a\b\c.log" becomes "c.log"; the next step cuts at a colon in the same way, so neither a drive
  // nor a stream prefix remains.
  if (nCut >= 0) strName = strName.Mid(nCut + 1);
  if (strName.Find(':') >= 0) strName = strName.Mid(strName.ReverseFind(':') + 1);
  strName.Trim();
  if (strName.IsEmpty() || strName == "." || strName == "..") return "";
  CString strFolder = CKqFilePath::GetPath(4) + "Commlink\\";
  // The call fails when the folder is already there, which is the usual case, so its result is not
  // looked at.
  CreateDirectory(strFolder, nullptr);
  return strFolder + strName;
}

// Opens a session and returns its handle, or 0. The handle is the caller's only hold on the
// session, since the table keeps the object.
DWORD CommOutsideConnect(LPCSTR pszHost, int nPort, LPCSTR pszUser, LPCSTR pszPassword, long lOptions,
                         HWND hClientWnd, DWORD dwServerType, const CommProxyRecord* pProxy, const void* pInitData,
                         int nInitLength) {
  if (!pszHost || !*pszHost || nPort <= 0) return 0;
  CKqCommunication& comm = CommGetCommunication();
  auto* pSession = new (std::nothrow) CSession(hClientWnd, CommGetNotifyMessage());
  if (!pSession) {
    comm.SetLastErrorText(kCommErrNoMemory);
    return 0;
  }
  // Has to come before Connect, which already sends the first record.
  pSession->SetInitialData(pInitData, nInitLength);
  CString strUser, strPassword;
  CommLoginCredentials(lOptions, pszUser, pszPassword, strUser, strPassword);
  // In the table before the connect: the first record goes out from inside it.
  DWORD hHandle = comm.Adopt(pSession);
  if (!pSession->Connect(pszHost, nPort, strUser, strPassword, lOptions, pProxy, dwServerType, nullptr)) {
    // After Adopt the session belongs to the table, so it goes through its handle and is not
    // deleted here.
    comm.ReleaseHandle(hHandle);
    comm.SetLastErrorText(kCommErrGeneral);
    return 0;
  }
  return hHandle;
}

extern "C" {

// Takes one of three ways. Without initial data the shared settings decide; with it and
// bSystemSettings the platform's dial-up and proxy settings are used; otherwise a proxy comes from
// the arguments, if host and port are given. Returns the handle or 0.
DWORD WINAPI QZNConnect(LPCSTR pszHost, WORD nPort, WORD wOptions, HWND hClientWnd, BOOL bSystemSettings,
                        LPCSTR pszProxyUser, LPCSTR pszProxyPassword, LPCSTR pszProxyHost, int nProxyPort,
                        int nProxyKind, const void* pInitData, int nInitLength) {
  AFX_MANAGE_STATE(CommModuleState());
  CString strHost = pszHost ? CString(pszHost).Left(128) : CString();
  CommProxyRecord proxy;
  bool bProxy = false;
  if (pInitData && nInitLength > 0) {
    if (bSystemSettings) {
      // The platform's settings say whether to dial up first, and which entry.
      int nNoNet = 0;
      CString strEntry;
      // If dialling is wanted but does not succeed, no connect is tried.
      if (CKqTools::UseAutoDial(nNoNet, strEntry) && !CommGetCommunication().DialEntry(hClientWnd, strEntry)) return 0;
      ProxyInfo info;
      // Without a system proxy bProxy stays false and the connect goes out with none.
      if (CKqTools::GetIEDefaultProxy(info, 0xFFFF)) {
        proxy.m_strUser = info.m_strUser;
        proxy.m_strPassword = info.m_strPwd;
        proxy.m_strHost = info.m_strAddr;
        proxy.m_nPort = info.m_nPort;
        proxy.m_nKind = info.m_nType;
        bProxy = true;
      }
    } else if (pszProxyHost && *pszProxyHost && nProxyPort != 0) {
      proxy.m_strUser = pszProxyUser ? pszProxyUser : "";
      proxy.m_strPassword = pszProxyPassword ? pszProxyPassword : "";
      proxy.m_strHost = pszProxyHost;
      proxy.m_nPort = nProxyPort;
      proxy.m_nKind = nProxyKind;
      bProxy = true;
    }
  } else {
    // Without initial data the shared settings decide, as for any connect.
    DWORD hHandle = 0;
    DqtConnectParam param = MakeRecord(strHost, nPort, "", "", wOptions, hClientWnd, 0);
    return CommGetCommunication().ConnectRecord(param, &hHandle) ? hHandle : 0;
  }
  // The options are widened as a signed value: 0x8800 arrives as 0xFFFF8800, so code testing them
  // must mask single bits rather than compare the whole.
  return CommOutsideConnect(strHost, nPort, "", "", (long)(int16_t)wOptions, hClientWnd, 0, bProxy ? &proxy : nullptr,
                            pInitData, nInitLength);
}

// The three values become data, count and window of a command, and their meaning depends on it.
// Closing is dealt with first, because passing it on would create a window that does not exist
// yet.
LRESULT WINAPI QZNInterFace(DWORD dwCommand, ULONG_PTR dwValue1, ULONG_PTR dwValue2, ULONG_PTR dwValue3) {
  AFX_MANAGE_STATE(CommModuleState());
  if (dwCommand == DATAIF_CMD_CLOSE) {
    CommCloseDataInterface();
    return 0;
  }
  ClientCommand command{dwCommand, (const void*)dwValue1, (int)(INT_PTR)dwValue2, (HWND)dwValue3};
  return CommDataInterfaceCommand(&command);
}

// A handle that is no longer in the table gives 0, the same as when there is no data to hand over.
int WINAPI QZNReadRecvData(DWORD hHandle, void* pBuffer, int nSize) {
  AFX_MANAGE_STATE(CommModuleState());
  CSession* pSession = CommGetCommunication().Lookup(hHandle);
  return pSession ? pSession->ReadData(pBuffer, nSize) : 0;
}

int WINAPI Zet_QZN(DWORD, DWORD, DWORD) { return 0; }

// The result depends on the command: a connect gives 1 or 0, a send what ZetSendData returns. For
// code requests -1 means a bad count or handle and -2 a packet that cannot be built; unknown
// commands give -1 too.
int WINAPI ZetDelphiConnect(ZetDelphiCommand* pRecord) {
  AFX_MANAGE_STATE(CommModuleState());
  if (!pRecord || !pRecord->m_pData) return 0;
  if (pRecord->m_dwCommand == OUTSIDE_CMD_CONNECT) {
    auto* pIn = (OutsideConnectRecord*)pRecord->m_pData;
    CString strHost, strUser, strPassword;
    FromFixed(strHost, pIn->m_szHost, sizeof pIn->m_szHost);
    FromFixed(strUser, pIn->m_szUser, sizeof pIn->m_szUser);
    FromFixed(strPassword, pIn->m_szPassword, sizeof pIn->m_szPassword);
    // A host that fills its field has run into the port: the record cannot carry it.
    if (strHost.GetLength() >= (int)sizeof pIn->m_szHost) return 0;
    // A trace for whoever debugs the outside program; a box here would hold up its thread.
    Log::debug2("Commlink", "ZetDelphiConnect %s,%s,%u,%d,%u,%u", (LPCSTR)strHost, (LPCSTR)strUser,
                (unsigned)pIn->m_hClientWnd, (int)(int16_t)pIn->m_wOptions, (unsigned)pIn->m_dwServerType,
                (unsigned)pIn->m_nPort);
    // The handle goes back in the caller's own record, which shows 0 until the connect has
    // answered.
    pIn->m_hHandle = 0;
    DqtConnectParam param = MakeRecord(strHost, pIn->m_nPort, strUser, strPassword, pIn->m_wOptions,
                                       (HWND)(uintptr_t)pIn->m_hClientWnd, pIn->m_dwServerType);
    DWORD hHandle = 0;
    int nResult = CommGetCommunication().ConnectRecord(param, &hHandle);
    pIn->m_hHandle = hHandle;
    return nResult ? 1 : 0;
  }
  // Only the low 16 bits choose the operation here, while the connect command above is compared in
  // full.
  DWORD dwOp = pRecord->m_dwCommand & 0xFFFF;
  if (dwOp == OUTSIDE_OP_SEND) {
    if (pRecord->m_nCount < 1) return 0;
    return ZetSendData(pRecord->m_hHandle, pRecord->m_pData, pRecord->m_nCount);
  }
  if (dwOp == OUTSIDE_OP_CODES || dwOp == OUTSIDE_OP_PUSH_CODES) {
    if (pRecord->m_nCount < 1 || pRecord->m_hHandle < 1) return -1;
    auto* pCodes = (const CodeInfo*)pRecord->m_pData;
    std::vector<std::vector<BYTE>> requests;
    requests.push_back(CommBuildCodeRequest((uint16_t)dwOp, pCodes, pRecord->m_nCount, false));
    // The push request travels alone; the other one is joined by the list without repeats, as in
    // CommBuildRealTimePacket.
    if (dwOp == OUTSIDE_OP_CODES)
      requests.push_back(CommBuildCodeRequest(OUTSIDE_DISTINCT_TYPE, pCodes, pRecord->m_nCount, true));
    std::vector<BYTE> packet = CommBuildCompositePacket(requests);
    // Happens, for example, with more than 8188 codes, the most that the 16-bit length of one
    // request allows.
    if (packet.empty()) return -2;
    return ZetSendData(pRecord->m_hHandle, packet.data(), (int)packet.size());
  }
  return -1;
}

}  // extern "C"
