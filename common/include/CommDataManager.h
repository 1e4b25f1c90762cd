// The communication manager: one connection to the servers of each server type, kept alive
// by a one-second window timer on the notify window, and the routing of the communication
// library's notifications to the windows of the client. Everything runs on the thread of
// the user interface; nothing here takes a lock.
#pragma once

#include <afx.h>
#include <afxmt.h>
#include <afxtempl.h>

#include "CommunicationDllConnect.h"

class CMenu;
class CCommDataManager;

// Server types: the key of a connection.
enum : short {
  COMM_SRV_QUOTES = 1,
  COMM_SRV_FUTURES = 2,
  COMM_SRV_INFO = 3,
  COMM_SRV_FOREX = 4,
  COMM_SRV_HK = 5,
  COMM_SRV_FOREIGN = 6,
  COMM_SRV_TRADE = 7,  // in the settings only; never connected by the manager
};

// Login codes that InitAllComm gives each type; echoed in every notification.
enum : long {
  COMM_LOGIN_QUOTES = 258,
  COMM_LOGIN_FUTURES = 264,
  COMM_LOGIN_INFO = 267,
  COMM_LOGIN_FOREX = 265,
  COMM_LOGIN_HK = 263,
  COMM_LOGIN_FOREIGN = 266,
};

// Commands that OnCommNotify takes in wParam with a binding in lParam.
enum : UINT {
  COMM_CMD_CONNECT = 0x400,
  COMM_CMD_IS_CONNECTED = 0x401,
  COMM_CMD_DISCONNECT = 0x402,
};

#pragma pack(push, 1)
// Connection-use parameters of callers that connect with their own account or server.
struct UsedHQCommDllParam {
  char m_cReserved[6];
  char m_szUserName[64];
  char m_szPassword[64];
  WORD m_nPort;
  char m_szServerAddr[128];
};
#pragma pack(pop)
static_assert(offsetof(UsedHQCommDllParam, m_szUserName) == 6);
static_assert(offsetof(UsedHQCommDllParam, m_szPassword) == 70);
static_assert(offsetof(UsedHQCommDllParam, m_nPort) == 134);
static_assert(offsetof(UsedHQCommDllParam, m_szServerAddr) == 136);

// Process-wide connect status and announced market flags, indexed by server type 0 to 6.
int SetConnectStatus(short nType, int nValue);
int IsConnectStatus(short nType);
int SetSupportMarket(short nType, int nFlags);
int IsSupportMarket(short nType);
// The main server type of the settings; 1 when the shared record cannot be read.
int GetCurMainSrvType();

// Worker-thread base. No connection starts a thread; the stop path is kept for derived
// classes that do.
class ZetThread {
 public:
  ZetThread();
  virtual ~ZetThread();
  ZetThread(const ZetThread&) = delete;
  ZetThread& operator=(const ZetThread&) = delete;

  // Stops the thread and waits for it; 0 when there is none.
  virtual int ZetStop();

  enum { STATE_STOPPING = 3 };

  DWORD m_dwReserved;
  CEvent* m_pStopEvent;
  HANDLE m_hThread;
  int m_nState;
  long* m_pRunFlag;
};

// One connection of one server type.
class CommThreadData : public ZetThread {
 public:
  CommThreadData();
  CommThreadData(short nID, HWND hWnd, long lLoginSrv, short nNeedConnectID, UsedHQCommDllParam* pParam,
                 CCommDataManager* pManager);
  ~CommThreadData() override;
  // The entry owns its binding and its timer; a copy would free both twice.
  CommThreadData(const CommThreadData&) = delete;
  CommThreadData& operator=(const CommThreadData&) = delete;

  // Kills the keep-alive timer, then stops the thread.
  int ZetStop() override;

  int AddComm(HWND hWnd, long lLoginSrv, UsedHQCommDllParam* pParam, CCommDataManager* pManager);
  UINT_PTR SetAutoTimer(int bOn);
  // -1: this entry's prerequisite type. 1 when that type has no binding in the single
  // manager, else whether its connection is established.
  int IsNeedConnect(short nID = -1);
  int IsLoginSrv(long lLoginSrv) const { return lLoginSrv == m_lLoginSrv; }
  int IsLoginID(short nID) const { return nID == m_nID; }
  short GetID() const { return m_nID; }
  void SetMaxTry(char cMaxTry) { m_cMaxTry = (signed char)cMaxTry; }
  // Up: a binding with a handle whose connection the library calls established.
  int IsUp();

  // One keep-alive tick; the event id is the entry.
  static void CALLBACK TimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);

  HWND m_hWnd = NULL;
  short m_nID = -1;
  long m_lLoginSrv = 0;
  short m_nNeedConnectID = -1;
  BYTE m_bPromptWin = 1;
  BYTE m_bReportNotConnect = 1;
  CCommunicationDllConnect* m_pConnect = NULL;
  UINT_PTR m_nTimerID = 0;
  DWORD m_dwReserved1 = 0;
  DWORD m_dwWaitTicks = 0;  // ticks the current attempt has been connecting or logging in
  CString m_strCurServer;
  BYTE m_bRandTried = 0;
  signed char m_cMaxTry = 0;
  CString m_strStatus;
  short m_nSupportMarket = 0;

 private:
  void Tick();
};

// The interface by which windows receive communication events.
class CCommDataNotify {
 public:
  virtual ~CCommDataNotify() = default;
  virtual void AutoConnectServer(int nType, int nUnused, int bDisconnectAll);
  virtual long OnHqsrvCommNotify(UINT wParam, LPARAM lParam);
  virtual long OnZiXunCommNotify(UINT wParam, LPARAM lParam);
  virtual long OnQHCommNotify(UINT wParam, LPARAM lParam);
  virtual long OnWHCommNotify(UINT wParam, LPARAM lParam);
  virtual long OnGGCommNotify(UINT wParam, LPARAM lParam);

  // One-shot timer whose event id is a binding: connects it and kills the timer.
  static void CALLBACK TimerProc2(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);
};

class CCommDataManager {
 public:
  CCommDataManager();
  virtual ~CCommDataManager();
  CCommDataManager(const CCommDataManager&) = delete;
  CCommDataManager& operator=(const CCommDataManager&) = delete;

  int InitAllComm(HWND hWnd, UINT nNotifyMessage, BYTE bQuotes, BYTE bInfo, BYTE bFutures, BYTE bForex, BYTE bHK,
                  BYTE bForeign, BYTE bExtern, UsedHQCommDllParam* pParam = NULL);
  int AddComm(short nID, HWND hWnd, long lLoginSrv, short nUnused, UsedHQCommDllParam* pParam);
  virtual long OnCommNotify(CCommDataNotify* pSink, UINT wParam, LPARAM lParam);

  CCommunicationDllConnect* GetCommByID(short nID, CommThreadData** ppData = NULL);
  CCommunicationDllConnect* GetConnectedByID(short nID, CommThreadData** ppData = NULL);
  CCommunicationDllConnect* GetCommBySessionID(long hConnect, short* pID = NULL, CommThreadData** ppData = NULL);
  CCommunicationDllConnect* GetCommByLoginSrv(long lLoginSrv, CommThreadData** ppData = NULL);
  short GetNotConnectID();
  int GetAllConnectCount(short* pNotConnected = NULL);
  CString GetAllConnectInfo(short nUnused = 0);
  void GetConnectMenu(CMenu* pMenu, CArray<long, long>* pUnused, int bAddCommands);
  void DisConnect(short nID, CString* pServerName = NULL);
  void SetForceAllAuto(int bOn, long lTypeOrLogin = -1, int bByLogin = 0);
  int IsPromptWin(short nID);
  int IsPromptWin(long hConnect);
  void DeletetItem(CommThreadData* pData);
  void CloseAll();
  void SetAllThreadExit();

  BYTE IsUsrExternDll() const { return m_bUsrExternDll; }
  BYTE IsAutoTimer() const { return m_bAutoTimer; }
  BYTE IsPromptError() const { return m_bPromptError; }
  void SetAutoTimer(BYTE b) { m_bAutoTimer = b; }
  void SetPromptError(BYTE b) { m_bPromptError = b; }

  static UINT m_nNotifyMessage;

  CMap<short, short, CommThreadData*, CommThreadData*> m_mapComm;
  CArray<CommThreadData*, CommThreadData*> m_ayDelete;
  BYTE m_bUsrExternDll = 0;
  BYTE m_bAutoTimer = 1;
  BYTE m_bPromptError = 0;

 private:
  // The thread of the user interface when the program has no application object: the one
  // that called InitAllComm.
  DWORD m_dwUIThread = 0;
};

CCommDataManager* GetCommDataManager();
void AutoConnectServer(CCommDataManager* pManager, int nType, int bForce, int nUnused, UsedHQCommDllParam* pParam,
                       int nExtraOptions);
void AutoConnectServer(CCommDataManager* pManager, CCommunicationDllConnect* pConnect, UsedHQCommDllParam* pParam);
