// Communication manager: connections per server type, keep-alive timers, notifications.
#include "CommDataManager.h"

#include <afxwin.h>

#include <cstring>

#include "ConfigHelper.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "sysbench_internal.h"

UINT CCommDataManager::m_nNotifyMessage = 0;

namespace {

int g_nConnectStatus[7] = {};
int g_nSupportMarket[7] = {};

// Shared by every manager of the process.
CString g_strCommSettingFile;
CString g_strMarketSwitchFile;

const char kMarketSwitchSection[] = "通讯设置-市场分类开关";
// One keep-alive period in timer ticks (a live connection is probed every eleventh tick):
// an attempt still connecting or logging in that long after its wait ran out is given up.
constexpr DWORD kLoginWaitTicks = 11;
const char kSourceFile[] = "CommDataManager";

// The market flag by which a server announces that it also serves a type.
int SupportBit(int type) {
  switch (type) {
    case COMM_SRV_QUOTES: return 0x01;
    case COMM_SRV_FUTURES: return 0x08;
    case COMM_SRV_FOREX: return 0x10;
    case COMM_SRV_HK: return 0x02;
    case COMM_SRV_FOREIGN: return 0x04;
    default: return 0;
  }
}

bool IsQuoteSide(int type) {
  return type == COMM_SRV_QUOTES || type == COMM_SRV_FUTURES || type == COMM_SRV_FOREX || type == COMM_SRV_HK ||
         type == COMM_SRV_FOREIGN;
}

// At most size - 1 characters are copied and the rest is zeroed, so the field ends in a terminator
// and keeps nothing of a longer former value. In a field of 16 bytes, a text of 20 is cut to 15.
// size must be at least 1.
void CopyBounded(char* dst, size_t size, const char* src) {
  size_t n = strnlen(src, size - 1);
  memcpy(dst, src, n);
  memset(dst + n, 0, size - n);
}

// A fixed field that may fill its whole width without a terminator.
CString FieldText(const char* field, size_t size) { return CString(field, (int)strnlen(field, size)); }

CString ServerName(const DqtConnectParam& p) { return FieldText(p.m_szServerName, sizeof p.m_szServerName); }

// Server name, address and port from the chosen entry; the account from the shared record
// when every server uses the common one.
void CopyServerPart(DqtConnectParam& dst, const DqtConnectParam& src) {
  CopyBounded(dst.m_szServerName, sizeof dst.m_szServerName, ServerName(src));
  CopyBounded(dst.m_szServerAddr, sizeof dst.m_szServerAddr, FieldText(src.m_szServerAddr, sizeof src.m_szServerAddr));
  dst.m_nPort = src.m_nPort;
  const DqtCommonalityInfo& info = g_DqtCommonalityInfo;
  const bool common = info.m_cCommonAccount != 0;
  CopyBounded(dst.m_szUserName, sizeof dst.m_szUserName,
              common ? FieldText(info.m_szCommonUser, sizeof info.m_szCommonUser)
                     : FieldText(src.m_szUserName, sizeof src.m_szUserName));
  CopyBounded(dst.m_szPassword, sizeof dst.m_szPassword,
              common ? FieldText(info.m_szCommonPwd, sizeof info.m_szCommonPwd)
                     : FieldText(src.m_szPassword, sizeof src.m_szPassword));
  dst.m_cAccountFlag = common ? info.m_cCommonAccountFlag : src.m_cAccountFlag;
}

// With onlyGiven, empty texts and port 0 mean "leave as it is": a parameter with just a port
// changes just the port. Without it all four fields are overwritten, so empty ones wipe what was
// loaded before.
void CopyUseParam(DqtConnectParam& rec, const UsedHQCommDllParam& p, bool onlyGiven) {
  CString user = FieldText(p.m_szUserName, sizeof p.m_szUserName);
  CString pwd = FieldText(p.m_szPassword, sizeof p.m_szPassword);
  CString addr = FieldText(p.m_szServerAddr, sizeof p.m_szServerAddr);
  if (!onlyGiven || !user.IsEmpty()) CopyBounded(rec.m_szUserName, sizeof rec.m_szUserName, user);
  if (!onlyGiven || !pwd.IsEmpty()) CopyBounded(rec.m_szPassword, sizeof rec.m_szPassword, pwd);
  if (!onlyGiven || !addr.IsEmpty()) CopyBounded(rec.m_szServerAddr, sizeof rec.m_szServerAddr, addr);
  if (!onlyGiven || p.m_nPort != 0) rec.m_nPort = p.m_nPort;
}

int LoadDefaultServer(CCommunicationDllConnect* conn, short type) {
  CKqConfigBase cfg;
  return cfg.GetDefaultSrv(conn->m_sParam, (char)type, NULL, g_strCommSettingFile);
}

void InitPaths() {
  CString folder = CKqFilePath::GetPath(4);
  if (g_strCommSettingFile.IsEmpty()) g_strCommSettingFile = folder + "Communication.ini";
  if (g_strMarketSwitchFile.IsEmpty()) g_strMarketSwitchFile = folder + "Orchidra.ini";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Process-wide tables

int SetConnectStatus(short nType, int nValue) {
  if (nType == -1) {
    memset(g_nConnectStatus, 0, sizeof g_nConnectStatus);
    return 0;
  }
  if (nType < 0 || nType > 6) return 0;
  g_nConnectStatus[nType] = nValue;
  return nValue;
}

int IsConnectStatus(short nType) { return nType >= 0 && nType <= 6 ? g_nConnectStatus[nType] : 0; }

int SetSupportMarket(short nType, int nFlags) {
  if (nType == -1) {
    memset(g_nSupportMarket, 0, sizeof g_nSupportMarket);
    SetConnectStatus(-1, 0);
    return 0;
  }
  if (nType < 0 || nType > 6) return 0;
  g_nSupportMarket[nType] = nFlags;
  return nFlags;
}

int IsSupportMarket(short nType) {
  if (nType < 0 || nType > 6) return 0;
  // The result is the masked flag, not 0 or 1: flags 0x0A stored for COMM_SRV_HK give 2. A type
  // that SupportBit does not know gives 0.
  return g_nSupportMarket[nType] & SupportBit(nType);
}

int GetCurMainSrvType() {
  InitPaths();
  CKqConfigBase cfg;
  DqtCommonalityInfo info{};
  if (cfg.GetCommonalityInfo(info, g_strCommSettingFile) <= 0) return 1;
  // The bytes are summed, so a single non-zero one comes out unchanged: 0, 0, 3, 0 gives 3. A
  // record that cannot be read has already returned 1.
  signed char sum = 0;
  for (BYTE b : info.m_cMainServer) sum = (signed char)(sum + (signed char)b);
  return sum;
}

// ---------------------------------------------------------------------------------------
// ZetThread

ZetThread::ZetThread() : m_dwReserved(0), m_pStopEvent(NULL), m_hThread(NULL), m_nState(0), m_pRunFlag(NULL) {}

ZetThread::~ZetThread() { ZetThread::ZetStop(); }

// The run flag is cleared and the event set before the wait, since the thread may watch either.
// The event is deleted only when the thread has ended, as it may still be in use until then.
// Without a thread nothing changes and 0 comes back, so repeated calls are allowed. The wait has
// no limit: a thread that heeds neither signal blocks the caller.
int ZetThread::ZetStop() {
  if (!m_hThread) return 0;
  if (m_pRunFlag) {
    *m_pRunFlag = 0;
    m_pRunFlag = NULL;
  }
  if (m_pStopEvent) m_pStopEvent->SetEvent();
  m_nState = STATE_STOPPING;
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = NULL;
  delete m_pStopEvent;
  m_pStopEvent = NULL;
  return 1;
}

// ---------------------------------------------------------------------------------------
// CommThreadData

CommThreadData::CommThreadData() : CommThreadData(-1, NULL, 0, -1, NULL, NULL) {}

// Without a window or a login code the object stays empty, with neither connection nor timer.
// Under a manager, the timer starts only if no external DLL is used and automatic timers are on;
// without a manager it starts regardless.
CommThreadData::CommThreadData(short nID, HWND hWnd, long lLoginSrv, short nNeedConnectID, UsedHQCommDllParam* pParam,
                               CCommDataManager* pManager)
    : m_hWnd(hWnd), m_nID(nID), m_lLoginSrv(lLoginSrv), m_nNeedConnectID(nNeedConnectID) {
  InitPaths();
  if (hWnd && lLoginSrv) {
    AddComm(hWnd, lLoginSrv, pParam, pManager);
    if (!(pManager && (pManager->IsUsrExternDll() || !pManager->IsAutoTimer()))) SetAutoTimer(1);
  }
}

CommThreadData::~CommThreadData() {
  // The timer has to go before the connection does, because Tick works on m_pConnect. The base
  // destructor then finds no thread handle left.
  CommThreadData::ZetStop();
  delete m_pConnect;
  m_pConnect = NULL;
}

int CommThreadData::ZetStop() {
  // The timer's id is this object's address, and TimerProc turns it back into a pointer; a timer
  // left running would call into freed memory.
  if (m_nTimerID && m_hWnd) KillTimer(m_hWnd, (UINT_PTR)this);
  m_nTimerID = 0;
  return ZetThread::ZetStop();
}

// Returns 1 if a connection exists already or an external DLL does the work, 0 without a window or
// if the library does not bind, else the result of loading the default server. In that last case 0
// still leaves the connection in place, so the caller has to look at m_pConnect.
int CommThreadData::AddComm(HWND hWnd, long lLoginSrv, UsedHQCommDllParam* pParam, CCommDataManager* pManager) {
  if (m_pConnect) return 1;
  if (!hWnd) return 0;
  m_pConnect = new CCommunicationDllConnect;
  DqtConnectParam& rec = m_pConnect->m_sParam;
  rec.m_hNotifyWnd = (DWORD)(UINT_PTR)hWnd;
  rec.m_nCommType = 8;
  rec.m_nSaveMark = 0;
  rec.m_nPort = 0;
  rec.m_nLoginCode = (DWORD)lLoginSrv;
  if (pManager && pManager->IsUsrExternDll()) return 1;
  if (!m_pConnect->DqtCommInit(g_strCommSettingFile)) {
    delete m_pConnect;
    m_pConnect = NULL;
    return 0;
  }
  int result = LoadDefaultServer(m_pConnect, m_nID);
  if (pParam) CopyUseParam(rec, *pParam, false);
  return result;
}

// A running timer is stopped first, so a call with 1 restarts the one-second period and a call
// with 0 only stops it. Either way the type's entry in the status table is brought up to date.
UINT_PTR CommThreadData::SetAutoTimer(int bOn) {
  if (m_nTimerID && m_hWnd) KillTimer(m_hWnd, (UINT_PTR)this);
  m_nTimerID = 0;
  if (bOn && m_hWnd) m_nTimerID = ::SetTimer(m_hWnd, (UINT_PTR)this, 1000, &CommThreadData::TimerProc);
  SetConnectStatus(m_nID, IsUp() ? 1 : 0);
  return m_nTimerID;
}

// Tells whether the server this one depends on is up; -1 picks the entry's own m_nNeedConnectID.
// If there is no connection for that id, there is nothing to wait for and the answer is 1.
int CommThreadData::IsNeedConnect(short nID) {
  if (nID == -1) nID = m_nNeedConnectID;
  CCommunicationDllConnect* conn = GetCommDataManager()->GetCommByID(nID);
  return conn ? conn->DqtIsConnect() : 1;
}

int CommThreadData::IsUp() { return m_pConnect && m_pConnect->IsConnect() && m_pConnect->DqtIsConnect() ? 1 : 0; }

void CALLBACK CommThreadData::TimerProc(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD) {
  auto* self = reinterpret_cast<CommThreadData*>(nIDEvent);
  if (!hWnd || !self) return;
  try {
    self->Tick();
  } catch (CException* e) {
    sysbench::ReportError(kSourceFile, __LINE__, "CommThreadData::TimerProc->这里出错了");
    e->Delete();
  } catch (...) {
    sysbench::ReportError(kSourceFile, __LINE__, "CommThreadData::TimerProc->这里出错了");
  }
}

// Runs about once a second while the timer is on. In order: leave if the needed server is down or
// no address is set, count down the pause, deal with an unfinished attempt, probe a live
// connection, and otherwise connect, first to the random or default server and after that to the
// next one in the list.
void CommThreadData::Tick() {
  if (!IsNeedConnect(-1)) return;
  if (!m_pConnect) return;
  DqtConnectParam& rec = m_pConnect->m_sParam;
  if (rec.m_nPort == 0 || rec.m_szServerAddr[0] == 0) return;
  // Pause between actions: a value of 10 lets ten ticks pass and the eleventh goes on.
  if (m_cMaxTry > 0) {
    --m_cMaxTry;
    return;
  }
  // After a connect with pause 10, ticks 1 to 10 count down and ticks 11 to 20 raise m_dwWaitTicks
  // to 10; tick 21 reaches 11, disconnects and falls through to the next attempt.
  int state = m_pConnect->GetConnectStatus(0);
  if (state == 1 || state == 2) {  // the library is still connecting or waiting for the login answer
    // A server that took the connection and never answers would hold the type for good:
    // once the attempt's wait has run out, one more keep-alive period is given, then the
    // attempt ends and the next one follows at once.
    if (++m_dwWaitTicks < kLoginWaitTicks) return;
    m_pConnect->DqtDisconnect();
  }
  m_dwWaitTicks = 0;

  if (IsUp()) {
    m_cMaxTry = 10;
    if (m_pConnect->DqtSendData(NULL, -1)) {
      SetConnectStatus(m_nID, 1);
      return;
    }
    // A failed probe leads to a new attempt in this same tick. The zero matters if the branch
    // below returns without connecting, so that the next tick does not pause first.
    m_cMaxTry = 0;
    m_pConnect->DqtDisconnect();
  }
  SetConnectStatus(m_nID, 0);

  CKqConfigBase cfg;
  const char type = (char)m_nID;
  // Taken once until DisConnect clears m_bRandTried. Auto-select draws a random server and saves
  // it as the default; if none is found, the present record is tried. Otherwise the default is
  // reloaded, and without one the tick ends, leaving the next one to go on with the server list
  // below.
  if (!m_bRandTried && g_DqtCommonalityInfo.m_cAutoLogin) {
    m_bRandTried = 1;
    if (m_nID >= 1 && m_nID <= 6 && g_DqtCommonalityInfo.m_cAutoSelect[m_nID - 1]) {
      DqtConnectParam chosen{};
      if (cfg.GetRandServer(chosen, type, g_strCommSettingFile)) {
        CopyServerPart(rec, chosen);
        cfg.WriteDefaultSrv(ServerName(rec), type, g_strCommSettingFile);
      }
    } else if (!cfg.GetDefaultSrv(rec, type, NULL, g_strCommSettingFile)) {
      return;
    }
    m_cMaxTry = 3;
    m_pConnect->DqtConnect();
    return;
  }

  // The site just tried is where the stepping goes on from, also before any login has
  // loaded the shared record.
  if (m_strCurServer.IsEmpty()) m_strCurServer = ServerName(rec);
  if (m_strCurServer.IsEmpty() && m_nID >= 1 && m_nID <= 6)
    m_strCurServer = FieldText(g_DqtCommonalityInfo.m_szCurServer[m_nID - 1], 128);
  DqtConnectParam next{};
  // If the list gives no next server, the record stays and the same server is tried again.
  if (cfg.GetNextServer(m_strCurServer, next, type, g_strCommSettingFile)) {
    m_strCurServer = ServerName(next);
    CopyServerPart(rec, next);
    cfg.WriteDefaultSrv(ServerName(rec), type, g_strCommSettingFile);
  }
  m_cMaxTry = 10;
  m_pConnect->DqtConnect();
  m_bPromptWin = 0;
}

// ---------------------------------------------------------------------------------------
// CCommDataNotify

void CCommDataNotify::AutoConnectServer(int nType, int, int bDisconnectAll) {
  CCommDataManager* manager = GetCommDataManager();
  CommThreadData* entry = NULL;
  manager->GetCommByID((short)nType, &entry);
  if (!entry || !entry->IsNeedConnect(-1)) return;
  // The check above comes first: disconnecting everything would also take down the server this
  // type depends on, and IsNeedConnect would then say no.
  if (bDisconnectAll) manager->DisConnect(-1, NULL);
  CCommunicationDllConnect* conn = entry->m_pConnect;
  if (!conn) return;
  if (conn->IsConnect()) conn->DqtDisconnect();
  if (LoadDefaultServer(conn, entry->m_nID)) {
    entry->m_cMaxTry = 3;
    conn->DqtConnect();
  }
}

long CCommDataNotify::OnHqsrvCommNotify(UINT, LPARAM) { return 0; }
long CCommDataNotify::OnZiXunCommNotify(UINT, LPARAM) { return 0; }
long CCommDataNotify::OnQHCommNotify(UINT, LPARAM) { return 0; }
long CCommDataNotify::OnWHCommNotify(UINT, LPARAM) { return 0; }
long CCommDataNotify::OnGGCommNotify(UINT, LPARAM) { return 0; }

// Fires once: the timer's id is the connection's address, and the timer is killed after the
// attempt. The connection has to outlive the timer.
void CALLBACK CCommDataNotify::TimerProc2(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD) {
  if (!hWnd) return;
  auto* conn = reinterpret_cast<CCommunicationDllConnect*>(nIDEvent);
  if (conn) conn->DqtConnect();
  KillTimer(hWnd, nIDEvent);
}

// ---------------------------------------------------------------------------------------
// CCommDataManager

CCommDataManager::CCommDataManager() : m_mapComm(10), m_dwUIThread(GetCurrentThreadId()) { InitPaths(); }

// Frees only the entries waiting in m_ayDelete. Those still in the map are merely dropped from it,
// so SetAllThreadExit has to run before.
CCommDataManager::~CCommDataManager() {
  CloseAll();
  m_mapComm.RemoveAll();
}

CCommDataManager* GetCommDataManager() {
  static CCommDataManager manager;
  return &manager;
}

int CCommDataManager::InitAllComm(HWND hWnd, UINT nNotifyMessage, BYTE bQuotes, BYTE bInfo, BYTE bFutures,
                                  BYTE bForex, BYTE bHK, BYTE bForeign, BYTE bExtern, UsedHQCommDllParam* pParam) {
  m_nNotifyMessage = nNotifyMessage;
  // Has to be set before the first AddComm, because each new entry asks the manager whether an
  // external DLL is in use.
  m_bUsrExternDll = bExtern;
  m_dwUIThread = GetCurrentThreadId();
  if (bQuotes) AddComm(COMM_SRV_QUOTES, hWnd, COMM_LOGIN_QUOTES, 0, pParam);
  struct Switched {
    BYTE on;
    const char* key;
    short type;
    long login;
  };
  const Switched others[] = {
      {bInfo, "资讯", COMM_SRV_INFO, COMM_LOGIN_INFO},       {bFutures, "期货", COMM_SRV_FUTURES, COMM_LOGIN_FUTURES},
      {bForex, "外汇", COMM_SRV_FOREX, COMM_LOGIN_FOREX},    {bHK, "港股", COMM_SRV_HK, COMM_LOGIN_HK},
      {bForeign, "外盘", COMM_SRV_FOREIGN, COMM_LOGIN_FOREIGN},
  };
  for (const Switched& s : others) {
    if (!s.on) continue;
    // A missing key counts as 1, so a market that was asked for is left out only by an explicit 0.
    // Quotes are not subject to these switches.
    if (GetPrivateProfileInt(kMarketSwitchSection, s.key, 1, g_strMarketSwitchFile) == 0) continue;
    AddComm(s.type, hWnd, s.login, 0, pParam);
  }
  return (int)m_mapComm.GetCount();
}

int CCommDataManager::AddComm(short nID, HWND hWnd, long lLoginSrv, short, UsedHQCommDllParam* pParam) {
  if (!hWnd) return 0;
  CommThreadData* existing = NULL;
  // Looked up first: a second entry of the type would restart the library binding and
  // overwrite the type's connect status before being thrown away.
  if (m_mapComm.Lookup(nID, existing)) return 1;
  auto* entry = new CommThreadData(nID, hWnd, lLoginSrv, -1, pParam, this);
  if (!entry->m_pConnect) {
    // The library did not bind: the type stays without connection.
    delete entry;
    return 1;
  }
  m_mapComm.SetAt(nID, entry);
  return 1;
}

long CCommDataManager::OnCommNotify(CCommDataNotify* pSink, UINT wParam, LPARAM lParam) {
  // Messages arriving on other threads are dropped, so the handling stays on the UI thread. With
  // an external DLL every thread gets through.
  if (!m_bUsrExternDll) {
    CWinApp* app = AfxGetApp();
    DWORD uiThread = app ? app->m_nThreadID : m_dwUIThread;
    if (GetCurrentThreadId() != uiThread) return 0;
  }
  if (!lParam) return 0;

  // For these three commands lParam is a connection; for everything else it is a CNI_General
  // record, so the command has to be tested before the cast.
  if (wParam == COMM_CMD_CONNECT || wParam == COMM_CMD_IS_CONNECTED || wParam == COMM_CMD_DISCONNECT) {
    auto* conn = reinterpret_cast<CCommunicationDllConnect*>(lParam);
    if (wParam == COMM_CMD_CONNECT) return conn->DqtConnect();
    if (wParam == COMM_CMD_IS_CONNECTED) return conn->IsConnect() && conn->DqtIsConnect() ? 1 : 0;
    return conn->DqtDisconnect();
  }

  auto* head = reinterpret_cast<CNI_General*>(lParam);
  // An external DLL reports the type in the low word of the login code: 0x00050003 means type 3.
  // The real login code is put back and the handle kept in the connection before the session
  // search below.
  if (m_bUsrExternDll && head->m_nEvent == 4) {
    CommThreadData* entry = NULL;
    if (!m_mapComm.Lookup((short)(head->m_nLoginCode & 0xFFFF), entry)) return 0;
    if (entry->m_pConnect) {
      head->m_nLoginCode = entry->m_pConnect->m_sParam.m_nLoginCode;
      entry->m_pConnect->m_hConnect = head->m_hHandle;
    }
  }
  if (!pSink) return 0;

  short type = -1;
  CommThreadData* entry = NULL;
  CCommunicationDllConnect* conn = GetCommBySessionID((long)head->m_hHandle, &type, &entry);
  if (!conn) {
    pSink->OnHqsrvCommNotify(wParam, lParam);
    pSink->OnZiXunCommNotify(wParam, lParam);
    return 0;
  }
  // The reason of a closed record follows its head; shorter records carry none.
  const DWORD reason = head->m_nSize >= 20 ? *reinterpret_cast<const DWORD*>(lParam + 16) : 0;
  // DeletetItem may take the entry out of the map but frees nothing, so conn and type stay usable
  // below.
  if (head->m_nEvent == 8 && reason != 0) DeletetItem(entry);
  if (head->m_nEvent == 4) SetConnectStatus(type, 1);
  // The mark 100 comes from AutoConnectServer with a given parameter. The record is saved once, on
  // event 4 or 32, and the mark cleared.
  if ((head->m_nEvent == 4 || head->m_nEvent == 32) && conn->m_sParam.m_nSaveMark == 100) {
    conn->m_sParam.m_nSaveMark = 0;
    CKqConfigBase cfg;
    cfg.WriteDqtConnectParam(ServerName(conn->m_sParam), conn->m_sParam, NULL);
  }
  if (IsQuoteSide(type)) return pSink->OnHqsrvCommNotify(wParam, lParam);
  if (type == COMM_SRV_INFO) return pSink->OnZiXunCommNotify(wParam, lParam);
  return 0;
}

// ppData is set to NULL when the type is unknown. The searches by session and by login code leave
// it untouched on a miss, so their callers have to set it beforehand.
CCommunicationDllConnect* CCommDataManager::GetCommByID(short nID, CommThreadData** ppData) {
  CommThreadData* entry = NULL;
  m_mapComm.Lookup(nID, entry);
  if (ppData) *ppData = entry;
  return entry ? entry->m_pConnect : NULL;
}

// The type's own server wins if it is up. Otherwise the first connected server found whose market
// flags include the type's bit serves, and ppData then names that other entry, not the one of nID.
CCommunicationDllConnect* CCommDataManager::GetConnectedByID(short nID, CommThreadData** ppData) {
  CommThreadData* own = NULL;
  if (m_mapComm.Lookup(nID, own) && own->IsUp()) {
    if (ppData) *ppData = own;
    return own->m_pConnect;
  }
  const int bit = SupportBit(nID);
  POSITION pos = m_mapComm.GetStartPosition();
  while (pos) {
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (key == nID || !entry) continue;
    if (entry->IsUp() && (entry->m_nSupportMarket & bit)) {
      if (ppData) *ppData = entry;
      return entry->m_pConnect;
    }
  }
  if (ppData) *ppData = NULL;
  return NULL;
}

CCommunicationDllConnect* CCommDataManager::GetCommBySessionID(long hConnect, short* pID, CommThreadData** ppData) {
  if ((DWORD)hConnect == 0) return NULL;  // 0 is "no connection", never a session
  POSITION pos = m_mapComm.GetStartPosition();
  while (pos) {
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (entry && entry->m_pConnect && entry->m_pConnect->IsSessionID(hConnect)) {
      if (pID) *pID = key;
      if (ppData) *ppData = entry;
      return entry->m_pConnect;
    }
  }
  return NULL;
}

CCommunicationDllConnect* CCommDataManager::GetCommByLoginSrv(long lLoginSrv, CommThreadData** ppData) {
  POSITION pos = m_mapComm.GetStartPosition();
  while (pos) {
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (entry && entry->m_pConnect && entry->IsLoginSrv(lLoginSrv)) {
      if (ppData) *ppData = entry;
      return entry->m_pConnect;
    }
  }
  return NULL;
}

// Each call reports one unconnected type and clears its flag, so repeated calls walk through them
// until -1. SetForceAllAuto with -1 arms the flags again.
short CCommDataManager::GetNotConnectID() {
  POSITION pos = m_mapComm.GetStartPosition();
  while (pos) {
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (entry && entry->m_pConnect && !entry->m_pConnect->IsConnect() && entry->m_bReportNotConnect) {
      entry->m_bReportNotConnect = 0;
      return entry->m_nID;
    }
  }
  return -1;
}

// Counts from the status table, not from the library. A type with status 0 goes into pNotConnected
// only if a port and a server name are set, so an unconfigured one is in neither count.
int CCommDataManager::GetAllConnectCount(short* pNotConnected) {
  if (pNotConnected) *pNotConnected = 0;
  int count = 0;
  POSITION pos = m_mapComm.GetStartPosition();
  while (pos) {
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (!entry || !entry->m_pConnect) continue;
    const DqtConnectParam& rec = entry->m_pConnect->m_sParam;
    const int status = IsConnectStatus(entry->m_nID);
    if (status == 1) ++count;
    if (pNotConnected && status == 0 && rec.m_nPort > 0 && rec.m_szServerName[0]) ++*pNotConnected;
  }
  return count;
}

CString CCommDataManager::GetAllConnectInfo(short) {
  CString text;
  POSITION pos = m_mapComm.GetStartPosition();
  while (pos) {
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (!entry || !entry->m_pConnect) continue;
    CCommunicationDllConnect* conn = entry->m_pConnect;
    // Reloads the default server into the connection's record as a side effect; a type without a
    // default gets no line.
    if (!LoadDefaultServer(conn, entry->m_nID)) continue;
    CString line = ServerName(conn->m_sParam) + "：";
    if (entry->IsUp()) {
      line += "连接";
      if (conn->m_sParam.m_nLoginNumber) {
        CString number;
        number.Format(" %i", (int)conn->m_sParam.m_nLoginNumber);
        line += number;
      }
    } else {
      line += entry->m_strStatus.IsEmpty() ? CString("断开") : entry->m_strStatus;
    }
    if (!text.IsEmpty()) text += "\r\n";
    text += line;
  }
  return text;
}

void CCommDataManager::GetConnectMenu(CMenu* pMenu, CArray<long, long>*, int bAddCommands) {
  if (!pMenu) return;
  if (!pMenu->CreatePopupMenu()) return;
  int connected = 0;
  CKqConfigBase cfg;
  POSITION pos = m_mapComm.GetStartPosition();
  while (pos) {
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (!entry || !entry->m_pConnect) continue;
    CCommunicationDllConnect* conn = entry->m_pConnect;
    if (!LoadDefaultServer(conn, entry->m_nID)) continue;
    const bool up = entry->IsUp() != 0;
    if (up) ++connected;
    const CString state = up ? " 已连接" : " 没有连接";
    const CString action = up ? "断开" : "连接";
    const CString current = ServerName(conn->m_sParam);
    CStringArray list;
    cfg.GetServerList(list, (char)entry->m_nID, g_strCommSettingFile);
    if (list.GetSize() > 1) {
      CMenu sub;
      sub.CreatePopupMenu();
      UINT k = 0;
      for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i].IsEmpty()) continue;
        // The low four bits hold the type and the rest the position among the non-empty names:
        // position 2 of type 3 gives 0x1023. DisConnect gets the type back with & 0x0F, so types
        // must stay below 16.
        const UINT id = (0x1000 + 16 * k++) | (UINT)entry->m_nID;
        if (list[i].CompareNoCase(current) == 0)
          sub.AppendMenu(MF_STRING | MF_CHECKED, id, action + list[i]);
        else
          sub.AppendMenu(MF_STRING, id, list[i]);
      }
      // Detach gives the submenu to pMenu; otherwise the destructor of sub would destroy it at the
      // end of this block.
      pMenu->AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), current + state);
    } else {
      pMenu->AppendMenu(MF_STRING, (UINT_PTR)entry->m_nID, action + current);
    }
  }
  if (!bAddCommands) return;
  if (pMenu->GetMenuItemCount() > 0) pMenu->AppendMenu(MF_SEPARATOR);
  if (connected > 1) pMenu->AppendMenu(MF_STRING, 100, "断开所有");
  if (ConfigHelper::singleton().isNetSettingEnabled()) pMenu->AppendMenu(MF_STRING, 110, "通讯设置...");
  pMenu->AppendMenu(MF_STRING, 200, "全部重新连接...");
}

void CCommDataManager::DisConnect(short nID, CString* pServerName) {
  if (nID == -1) {
    POSITION pos = m_mapComm.GetStartPosition();
    while (pos) {
      short key;
      CommThreadData* entry;
      m_mapComm.GetNextAssoc(pos, key, entry);
      if (!entry || !entry->m_pConnect) continue;
      entry->m_bRandTried = 0;
      entry->m_nSupportMarket = 0;
      entry->m_pConnect->DqtDisconnect();
      SetConnectStatus(entry->m_nID, 0);
    }
    return;
  }
  const short type = (short)(nID & 0x0F);
  CommThreadData* entry = NULL;
  if (!m_mapComm.Lookup(type, entry) || !entry || !entry->m_pConnect) return;
  CCommunicationDllConnect* conn = entry->m_pConnect;
  // The text may be a menu label with the action in front of the name, so the current server's
  // name is searched within it. Not found means another server was picked: the old connection is
  // closed, and the new server, if configured, becomes current and default.
  if (pServerName && !pServerName->IsEmpty() && pServerName->Find(ServerName(conn->m_sParam)) < 0) {
    conn->DqtDisconnect();
    CKqConfigBase cfg;
    DqtConnectParam chosen{};
    if (cfg.GetDqtConnectParam(*pServerName, chosen, (char)type, g_strCommSettingFile)) {
      entry->m_strCurServer = ServerName(chosen);
      CopyServerPart(conn->m_sParam, chosen);
      cfg.WriteDefaultSrv(ServerName(conn->m_sParam), (char)type, g_strCommSettingFile);
    }
  }
  // A toggle: a live connection is closed and a closed one opened, which is also how a switch of
  // server ends.
  if (conn->DqtIsConnect()) {
    entry->m_bRandTried = 0;
    entry->m_nSupportMarket = 0;
    conn->DqtDisconnect();
    SetConnectStatus(type, 0);
  } else {
    entry->m_cMaxTry = 3;
    conn->DqtConnect();
    GetCommDataManager()->SetForceAllAuto(1, type, 0);
  }
}

void CCommDataManager::SetForceAllAuto(int bOn, long lTypeOrLogin, int bByLogin) {
  if (lTypeOrLogin == -1) {
    POSITION pos = m_mapComm.GetStartPosition();
    while (pos) {
      short key;
      CommThreadData* entry;
      m_mapComm.GetNextAssoc(pos, key, entry);
      if (!entry || !entry->m_pConnect) continue;
      entry->SetAutoTimer(bOn);
      entry->m_bReportNotConnect = 1;
    }
    return;
  }
  CommThreadData* entry = NULL;
  if (bByLogin)
    GetCommByLoginSrv(lTypeOrLogin, &entry);
  else
    m_mapComm.Lookup((short)lTypeOrLogin, entry);
  if (entry) entry->SetAutoTimer(bOn);
}

int CCommDataManager::IsPromptWin(short nID) {
  CommThreadData* entry = NULL;
  return m_mapComm.Lookup(nID, entry) && entry ? entry->m_bPromptWin : 0;
}

// Differs from the one above only by long against short, so a plain int argument is ambiguous;
// session handles are to be passed as long.
int CCommDataManager::IsPromptWin(long hConnect) {
  CommThreadData* entry = NULL;
  return GetCommBySessionID(hConnect, NULL, &entry) && entry ? entry->m_bPromptWin : 0;
}

void CCommDataManager::DeletetItem(CommThreadData* pData) {
  if (!pData) return;
  if (pData->m_pConnect) {
    pData->m_pConnect->DqtSendFile(NULL);
    pData->m_pConnect->m_hConnect = 0;
  }
  // Entries not being stopped stay in the map for a later reconnect. The comparison keeps a
  // different entry of the same type from being removed. Deletion is left to CloseAll, because
  // OnCommNotify still uses the connection after this call.
  if (pData->m_nState == ZetThread::STATE_STOPPING) {
    CommThreadData* mapped = NULL;
    if (m_mapComm.Lookup(pData->m_nID, mapped) && mapped == pData) m_mapComm.RemoveKey(pData->m_nID);
    m_ayDelete.Add(pData);
  }
}

void CCommDataManager::CloseAll() {
  for (INT_PTR i = m_ayDelete.GetSize() - 1; i >= 0; --i) delete m_ayDelete[i];
  m_ayDelete.RemoveAll();
}

void CCommDataManager::SetAllThreadExit() {
  // Entries already waiting here are deleted with the rest by CloseAll below.
  while (m_mapComm.GetCount() > 0) {
    // Starts over from the beginning each round, because RemoveKey below makes the position from
    // the last round unusable.
    POSITION pos = m_mapComm.GetStartPosition();
    short key;
    CommThreadData* entry;
    m_mapComm.GetNextAssoc(pos, key, entry);
    if (entry) {
      CCommunicationDllConnect* conn = entry->m_pConnect;
      // Timer and thread stop before the disconnect, or a tick could connect again.
      entry->ZetStop();
      if (conn && conn->IsConnect() && conn->DqtDisconnect() != 0)
        // Still closing inside the library; the name says which one, never the account.
        sysbench::ReportError(kSourceFile, __LINE__, ServerName(conn->m_sParam));
    }
    m_mapComm.RemoveKey(key);
    if (entry) m_ayDelete.Add(entry);
  }
  CloseAll();
}

// ---------------------------------------------------------------------------------------
// Reconnecting one type or one binding

void AutoConnectServer(CCommDataManager* pManager, int nType, int bForce, int, UsedHQCommDllParam* pParam,
                       int nExtraOptions) {
  if (!pManager) return;
  CommThreadData* entry = NULL;
  CCommunicationDllConnect* conn = pManager->GetCommByID((short)nType, &entry);
  if (!entry) return;
  if (!bForce && !entry->IsNeedConnect(-1)) return;
  if (!conn) return;
  if (conn->IsConnect()) conn->DqtDisconnect();
  if (pParam) {
    CopyUseParam(conn->m_sParam, *pParam, false);
  } else if (!LoadDefaultServer(conn, entry->m_nID)) {
    return;
  }
  if (nExtraOptions) conn->m_sParam.m_nCommType = (WORD)(conn->m_sParam.m_nCommType | nExtraOptions);
  entry->m_cMaxTry = 3;
  conn->DqtConnect();
}

void AutoConnectServer(CCommDataManager*, CCommunicationDllConnect* pConnect, UsedHQCommDllParam* pParam) {
  if (!pConnect) return;
  if (pConnect->IsConnect()) pConnect->DqtDisconnect();
  if (pParam) {
    // Fields left empty keep their present values, and the mark makes OnCommNotify save the record
    // once event 4 or 32 arrives. No entry is known here, so the pause of Tick is not set.
    CopyUseParam(pConnect->m_sParam, *pParam, true);
    pConnect->m_sParam.m_nSaveMark = 100;
  }
  pConnect->DqtConnect();
}
