// The exported interface of Commlink and the module-wide communication object behind
// it: the table of live connection handles and the text of the last failure.
//
// Callers hold a connection as a 32-bit handle (CSession::GetHandle); every export that
// takes one checks it against the table first. The connect record's handle slot and
// cookie fields carry 32-bit ids of the caller's memory (DqtAddressToId of Sysbench),
// which the connect resolves.
#pragma once

#include <afx.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <win/ras_api.h>

#include "KqConfigBase.h"
#include "Session.h"

// Windows of the library that the option calls open. The library's own windows are the
// defaults (CommDefaultWindowHooks); tests put stand-ins in their place, and a missing one
// makes its option answer 0.
struct CommWindowHooks {
  // Code 5: the status window of a connection (test-packet flag kept by the window).
  int (*pfnStatusWindow)(DWORD hConnect, DWORD* pTestFlag, HWND hOwner) = nullptr;
  // Bit 0x02: the communication settings sheet; its result.
  int (*pfnSettingsSheet)(HWND hOwner, DqtConnectParam* pRecord) = nullptr;
  // Bit 0x08: the server test window with no preset server.
  int (*pfnServerTest)(HWND hOwner) = nullptr;
  // Bit 0x01: the login sheet; its result (1 = logged in).
  int (*pfnLoginSheet)(HWND hOwner, DqtConnectParam* pRecord) = nullptr;
  // Dial-up: the dial parameter window (1 = dial, with *pSavePassword set as the user
  // chose), the dial status window that dials and watches (the connection, or null), and
  // the question whether to hang up (1 = hang up).
  int (*pfnDialParams)(HWND hOwner, RASDIALPARAMSA* pParams, BOOL* pSavePassword) = nullptr;
  HRASCONN (*pfnDialStatus)(HWND hOwner, RASDIALPARAMSA* pParams) = nullptr;
  int (*pfnDialClose)(HWND hOwner) = nullptr;
};

class CKqCommunication : public CObject {
 public:
  CKqCommunication();
  ~CKqCommunication() override;
  CKqCommunication(const CKqCommunication&) = delete;
  CKqCommunication& operator=(const CKqCommunication&) = delete;

  virtual int CommInit(LPCSTR pszFile, DqtConnectParam* pParam);
  virtual int Connect(DqtConnectParam* pParam);
  virtual int ConnectDirect(DqtConnectParam* pParam);
  virtual int IsConnect(DWORD hConnect);
  virtual int Disconnect(DWORD hConnect);
  virtual int SendData(DWORD hConnect, const void* pData, int nLength);
  virtual int SendFile(DWORD hConnect, LPCSTR pszUnused);
  virtual int GetLastError(char* pBuffer, int nSize);
  virtual void ReleaseHandle(DWORD hConnect);
  virtual int SetCommOptions(DWORD nNumber, void* pText, DWORD hWnd, int nCode, DqtConnectParam* pRecord);
  virtual int GetConnectStatus(DWORD hConnect, int nUnused);

  // ConnectDirect for callers inside the library that hold the handle themselves: the
  // handle goes to *pHandle (zeroed first), and the session gets the given initial data
  // (not owned; outside clients).
  int ConnectRecord(const DqtConnectParam& param, DWORD* pHandle, const void* pInitData = nullptr,
                    int nInitLength = 0);
  // Puts a session made elsewhere in the library into the table (the table owns it from
  // now on); its handle. Adopt before connecting, since the first event record goes out
  // from inside the connect; release the handle when the connect fails.
  DWORD Adopt(CSession* pSession);
  // The handle's session, or null when the value is not in the table.
  CSession* Lookup(DWORD hConnect);
  // Destroys every connection and empties the table (library unload).
  void ReleaseAll();
  size_t HandleCount();
  // The handles in the table, in handle order.
  std::vector<DWORD> HandleList();

  void SetLastErrorText(LPCSTR pszText);
  CString GetLastErrorText();

  // The window passed to the first login request, until that window is destroyed.
  HWND GetRememberedWindow() const { return m_hRememberedWnd; }

  static void SetWindowHooks(const CommWindowHooks& hooks);
  static CommWindowHooks GetWindowHooks();

  // The dial-up step for a named phone-book entry (an empty one: nothing to dial): 1 to go
  // on, 0 when the user cancelled or the dial failed.
  int DialEntry(HWND hOwner, CString strEntry);

 private:
  struct Entry {
    std::unique_ptr<CSession> session;
    DqtConnectParam record{};     // the caller's record as it was at connect time
    std::vector<BYTE> cookie;     // the caller's cookie bytes, kept for the session's life
  };
  // Sessions released while one of their notifications was on the stack: destroyed once
  // it has returned (at the next export call or at unload).
  void DestroyWhenIdle(std::unique_ptr<Entry> entry);
  // The dial-up step before a connection: 1 to go on, 0 when the user cancelled or the
  // dial failed.
  int DialIfConfigured(HWND hOwner);
  void HangUpIfAsked(HWND hOwner);
  void FlushReleased();

  std::recursive_mutex m_lock;
  std::map<DWORD, std::unique_ptr<Entry>> m_table;
  std::vector<std::unique_ptr<Entry>> m_released;
  CString m_strLastError;
  HWND m_hRememberedWnd = nullptr;
  HRASCONN m_hDialConn = nullptr;  // the dial-up connection this library dialled
};

// The user and password a connection logs in with: the caller's under option 0x800,
// else those of the shared settings, whatever the caller gave.
void CommLoginCredentials(long lOptions, LPCSTR pszUser, LPCSTR pszPassword, CString& strUser,
                          CString& strPassword);

// The library's own windows (comm/ui/CommWindows.cpp).
CommWindowHooks CommDefaultWindowHooks();

// The module's communication object.
CKqCommunication& CommGetCommunication();
// The window message registered under "ZET Comm Data".
UINT CommGetNotifyMessage();

// Texts of the last error.
extern const char kCommErrBadHandle[];   // the handle is not in the table
extern const char kCommErrBroken[];      // sending on a connection that is not ready
extern const char kCommErrGeneral[];     // a send was refused or a connection could not open
extern const char kCommErrNoMemory[];    // the handle could not be allocated

extern "C" {
int WINAPI ZetCommInit(LPCSTR pszFile, DqtConnectParam* pParam);
int WINAPI ZetConnect(DqtConnectParam* pParam);
int WINAPI ZetIsConnect(DWORD hConnect);
int WINAPI ZetDisconnect(DWORD hConnect);
int WINAPI ZetSendData(DWORD hConnect, const void* pData, int nLength);
int WINAPI ZetSendFile(DWORD hConnect, LPCSTR pszUnused);
int WINAPI ZetGetLastError(char* pBuffer, int nSize);
// The window argument is a window handle, a connection handle, or (code 5 with number 0
// and no text or record) the id of an array of three entries: connection handle, id of
// the test-packet flag, owner window for a thread without a main window (0 for none).
int WINAPI ZetSetCommOptions(DWORD nNumber, DqtConnectParam* pText, DWORD hWnd, int nCode, DqtConnectParam* pRecord);
void WINAPI SetControlColor(int nIndex, void* pValue);
int WINAPI ZetGetConnectStatus(DWORD hConnect, int nUnused);
}
