// Communication settings in "Communication.ini" of the setting folder: server entries per
// server type with their connection records, the shared server record, proxies, saved
// users and the dial-up entry; the binary-value encoding of records in INI files and the
// sealing of stored passwords (with the older reversible encoding still read).
#pragma once

#include <afx.h>

#include <cstdint>

#pragma pack(push, 1)
// One connection. Window, handle-slot and cookie fields carry 32-bit values: the handle
// slot and cookie are meaningful in memory only and are overwritten before use.
struct DqtConnectParam {
  char m_szServerName[128];   // entry name; its leading section word gives the server type
  char m_szConnectKind[64];
  BYTE m_cAccountFlag;
  char m_szUserName[64];
  char m_szPassword[64];
  char m_cReserved1[17];
  WORD m_nPort;
  WORD m_nCommType;
  DWORD m_hNotifyWnd;
  DWORD m_dwHandleSlot;
  char m_cReserved2[2];
  WORD m_nSaveMark;           // 100 = store the record once the connection answers
  DWORD m_nLoginCode;
  char m_szServerAddr[128];
  WORD m_nLoginNumber;        // stored after a successful login, shown in the status text
  WORD m_nUserAdded;          // 1 = a site the user added on the address page
  short m_nCookieLen;
  DWORD m_dwCookie;
  char m_cReserved4[334];
};

struct ProxyInfoOld {
  char m_szUser[64];
  char m_szPwd[64];
  char m_szAddr[17];
  int m_nPort;
  int m_nType;
};

struct ProxyInfoEx {
  char m_szUser[64];
  char m_szPwd[64];
  char m_szAddr[128];
  int m_nPort;
  int m_nType;
};

// The shared server record of the communication manager.
struct DqtCommonalityInfo {
  char m_szCurServer[6][128];   // current server name of types 1 to 6
  BYTE m_cAutoLogin;
  BYTE m_cCommonAccount;
  BYTE m_cAutoSelect[6];
  BYTE m_cMainServer[6];        // the type's number for the main login server, else 0
  BYTE m_cFastest;
  BYTE m_cAutoReconnect;
  BYTE m_cUseIESetting;
  BYTE m_cUseDial;
  char m_szDialEntry[128];
  BYTE m_cUseProxy;
  ProxyInfoOld m_oldProxy;
  char m_szCommonUser[64];
  char m_szCommonPwd[64];
  BYTE m_cCommonAccountFlag;
  char m_cReserved1[6];
  BYTE m_cAutoSelect7;
  BYTE m_cMainServer7;
  char m_cReserved2[5];
  int m_nProxyMoved;            // 1 = the older proxy has been copied to m_proxy
  ProxyInfoEx m_proxy;
  char m_szCurServer7[128];
};
#pragma pack(pop)

static_assert(sizeof(DqtConnectParam) == 830);
static_assert(offsetof(DqtConnectParam, m_cAccountFlag) == 192);
static_assert(offsetof(DqtConnectParam, m_nPort) == 338);
static_assert(offsetof(DqtConnectParam, m_hNotifyWnd) == 342);
static_assert(offsetof(DqtConnectParam, m_dwHandleSlot) == 346);
static_assert(offsetof(DqtConnectParam, m_nSaveMark) == 352);
static_assert(offsetof(DqtConnectParam, m_szServerAddr) == 358);
static_assert(offsetof(DqtConnectParam, m_nLoginNumber) == 486);
static_assert(offsetof(DqtConnectParam, m_nUserAdded) == 488);
static_assert(offsetof(DqtConnectParam, m_nCookieLen) == 490);
static_assert(offsetof(DqtConnectParam, m_dwCookie) == 492);
static_assert(sizeof(ProxyInfoOld) == 153);
static_assert(sizeof(ProxyInfoEx) == 264);
static_assert(sizeof(DqtCommonalityInfo) == 1606);
static_assert(offsetof(DqtCommonalityInfo, m_cAutoLogin) == 768);
static_assert(offsetof(DqtCommonalityInfo, m_cMainServer) == 776);
static_assert(offsetof(DqtCommonalityInfo, m_szDialEntry) == 786);
static_assert(offsetof(DqtCommonalityInfo, m_oldProxy) == 915);
static_assert(offsetof(DqtCommonalityInfo, m_szCommonUser) == 1068);
static_assert(offsetof(DqtCommonalityInfo, m_cCommonAccountFlag) == 1196);
static_assert(offsetof(DqtCommonalityInfo, m_cAutoSelect7) == 1203);
static_assert(offsetof(DqtCommonalityInfo, m_nProxyMoved) == 1210);
static_assert(offsetof(DqtCommonalityInfo, m_proxy) == 1214);
static_assert(offsetof(DqtCommonalityInfo, m_szCurServer7) == 1478);

extern DqtCommonalityInfo g_DqtCommonalityInfo;
extern CString g_strProfile;

// Proxy of the older per-section scheme (also filled from the system settings).
struct ProxyInfo {
  CString m_strUser;
  CString m_strPwd;
  CString m_strAddr;
  int m_nPort = 0;
  int m_nType = 0;
};

struct ZetConnectUsrInfo {
  BYTE m_data[324];
};

// The eight RAS dial-up functions, bound by name.
struct CRasDllAPI {
  FARPROC m_pfn[8];
};
extern CRasDllAPI g_RasAPI;

class CKqConfigBase {
 public:
  struct ServerInfo {
    CString m_strName;
    CString m_strAddress;
    CString m_strHttpVirtualPath;
    int m_nPort = 0;
  };
  struct UserInfo {
    CString m_strUser;
    CString m_strPwd;
    int m_nSavePwd = 0;
  };
  using ProxyInfo = ::ProxyInfo;

  CKqConfigBase();
  // A copy shares the RAS module handle, which no destructor releases.
  CKqConfigBase(const CKqConfigBase&) = default;
  CKqConfigBase& operator=(const CKqConfigBase&) = default;
  virtual ~CKqConfigBase();

  virtual UINT ZetGetProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault);
  virtual int ZetWriteProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nValue);
  virtual CString ZetGetProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault);
  virtual int ZetWriteProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue);
  // *ppData is a new[] block the caller deletes (NULL and 0 when the key is absent).
  virtual int ZetGetProfileBinary(LPCSTR pszSection, LPCSTR pszKey, BYTE** ppData, UINT* pnBytes);
  // The unsigned form: 'A' plus each half of the byte, low half first.
  virtual int ZetWriteProfileBinary(LPCSTR pszSection, LPCSTR pszKey, const BYTE* pData, UINT nBytes);
  // Empty: folder 4 + "Communication.ini".
  virtual CString GetProfileName();

  static void SetProfile(LPCSTR pszPath, LPCSTR pszUnused = NULL);

  // 0 for a missing file or one without a readable record (record unchanged either way).
  int GetCommonalityInfo(DqtCommonalityInfo& info, LPCSTR pszFile = NULL);
  int WriteCommonalityInfo(DqtCommonalityInfo& info, LPCSTR pszFile = NULL);
  // Type 20 accepts any entry; types 1 to 7 only entries of their section word.
  int GetDqtConnectParam(LPCSTR pszName, DqtConnectParam& param, char cType, LPCSTR pszFile = NULL);
  int WriteDqtConnectParam(LPCSTR pszName, DqtConnectParam& param, LPCSTR pszFile = NULL);
  int GetServerList(CStringArray& ayList, char cType, LPCSTR pszFile = NULL);
  int GetDefaultSrv(DqtConnectParam& param, char cType, DqtCommonalityInfo* pInfo = NULL, LPCSTR pszFile = NULL);
  int GetRandServer(DqtConnectParam& param, char cType, LPCSTR pszFile = NULL);
  // Wraps to the first entry after the last; 0 for a name not listed or an empty list.
  int GetNextServer(CString strCurrent, DqtConnectParam& param, char cType, LPCSTR pszFile = NULL);
  int WriteDefaultSrv(CString strName, char cType, LPCSTR pszFile = NULL);
  int GetCommProxyInfo(LPCSTR pszName, ProxyInfoEx& proxy, LPCSTR pszFile = NULL);
  int WriteCommProxyInfo(LPCSTR pszName, ProxyInfoEx& proxy, LPCSTR pszFile = NULL);
  int GetProxyList(CStringArray& ayList, LPCSTR pszFile = NULL);

  static CString GetSectionWord(char cType);
  static CString GetSectionName(char cType, CString strName);
  static CString GetSectionName(CString strWord, CString strName);
  static CString GetSectionSrcName(CString strEntry);
  static int IsSection(CString strWord, CString strText);

  // Buffer cleared first; copies min(nLength, decoded bytes). Returns the characters read.
  static int ReadBinary(LPCSTR pszSection, LPCSTR pszKey, void* pBuffer, int nLength, LPCSTR pszFile);
  // The signed form: 'A' + (v % 16), 'A' + (v / 16) of the byte taken as signed.
  static int WriteBinary(LPCSTR pszSection, LPCSTR pszKey, const void* pData, int nLength, LPCSTR pszFile);
  static CString ConvertStringToHex(const void* pData, int nLength);
  // Decodes both forms; returns the bytes written (at most nMax).
  static int ConvertHexToString(LPCSTR pszText, void* pBuffer, int nMax);
  // Stored passwords: sealed for the current user (CryptProtectData) under a marker;
  // empty when sealing fails. OpenPassword reads a sealed value (empty when it is another
  // user's or damaged) and the older reversible form alike, so values of older writers
  // still read and are sealed when written again. Passwords inside the binary records
  // (server entries, the shared record, proxies) are sealed the same way into values of
  // their own beside the record, and the record is written with the field empty.
  static CString SealPassword(CString strPlain);
  static CString OpenPassword(CString strStored);
  static int IsSealedPassword(LPCSTR pszStored);
  // Whether the shared account's saved password is sealed but cannot be opened here
  // (another user's seal, or a damaged one).
  int IsSharedPasswordLost(LPCSTR pszFile = NULL);
  // The older reversible form.
  static CString EncodeString(CString strText);
  static CString DecodeString(CString strText);
  static CString EncodeStringEx(CString strText);
  static CString DecodeStringEx(CString strText);
  static char GenRandomChar();

  int GetCurServerInfo(LPCSTR pszSection, ServerInfo* pInfo, int nIndex);
  int WriteServerInfo(LPCSTR pszSection, const ServerInfo* pInfo, int nIndex);
  int GetCurUserInfo(LPCSTR pszSection, UserInfo* pInfo, int nIndex);
  int WriteCurUserInfo(LPCSTR pszSection, const UserInfo* pInfo, int nIndex);
  int GetCurProxyInfo(LPCSTR pszSection, ProxyInfo* pInfo);
  int WriteCurProxyInfo(LPCSTR pszSection, const ProxyInfo* pInfo);
  int GetCurConnectUsrInfo(LPCSTR pszSection, ZetConnectUsrInfo* pInfo, int nIndex);
  int WriteCurConnectUsrInfo(LPCSTR pszSection, const ZetConnectUsrInfo* pInfo, int nIndex);
  int GetTotalServer(LPCSTR pszSection);
  int WriteTotalServer(LPCSTR pszSection, int nCount);
  int WriteCurrentServer(LPCSTR pszSection, LPCSTR pszName);
  int WriteCurrentServer(LPCSTR pszSection, int nIndex);
  // No dial-up here: answers 0 with an empty entry unless the RAS functions bind.
  int GetCurDialEntry(LPCSTR pszSection, CString& strEntry);
  int WriteCurDialEntry(LPCSTR pszSection, LPCSTR pszEntry);
  int GetCurVersion();
  int WriteCurVersion(int nVersion);
  int LoadRasDll();
  void UnloadRasDll();
  static int WriteJYHQConnectInfo(long) { return 1; }
  static int GetJYHQConnectInfo(long) { return 1; }
  int GetCurServerInfoEx(LPCSTR pszSection, ServerInfo* pInfo, int nIndex);

  // The key prefix "Socket/Http/Https".
  static char s_szPrefix[18];

 protected:
  HMODULE m_hRasDll = NULL;
  CString m_strProfileName;

 private:
  CString File(LPCSTR pszFile) { return pszFile ? CString(pszFile) : GetProfileName(); }
  CString CurSection(LPCSTR pszSection);
};
