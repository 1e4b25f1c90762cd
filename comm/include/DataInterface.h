// The data interface ("数据处理中心"): a small window of the library through which an
// outside program uses a quote connection without speaking the quote protocol. It
// connects to the server of DataInterface.ini with the shared settings' user, keeps the
// connection as the communication manager does (a keep-alive every ten seconds, a new
// try ten seconds after a refusal or a close), loads the market tables from the
// server's initial data, takes commands (register a window, subscribe codes, ask for a
// stock list or an LME file) and hands quotes and stock lists to the registered
// windows through a drop file that lives while they are told, LME data as files.
//
// Only windows of this user's session can register: a handle that names no live window
// here or on this user's session bus is refused, so a value from elsewhere never gets
// the notices.
#pragma once

#include <afxwin.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <ZetBaseDialog.h>

#include <cstdint>
#include <set>
#include <vector>

#include "Session.h"

// Commands (ClientCommand::m_dwCode) and the notices to outside windows.
enum : DWORD {
  DATAIF_CMD_SUBSCRIBE = 0x100001,   // notice: real-time text is in the drop file
  DATAIF_CMD_STOCKLIST = 0x100002,   // notice: the stock list is in the drop file
  DATAIF_CMD_REGISTER = 0x100003,
  DATAIF_CMD_UNREGISTER = 0x100004,
  DATAIF_CMD_CLOSE = 0x100005,
  DATAIF_CMD_LME = 0x100006,         // notice (posted): an LME file has been written
};

// Control identifiers of the window.
enum : int {
  IDC_DATAIF_ADDRESS = 11041,
  IDC_DATAIF_PORT = 1002,
  IDC_DATAIF_STATUS = 11042,
  IDC_DATAIF_CONNECT = 11043,
};

// Answer and request types.
enum : uint16_t {
  DATAIF_INIT_TYPE = 0x0101,
  DATAIF_REALTIME_TYPE = 0x0201,
  DATAIF_PUSH_TYPE = 0x0A01,
  DATAIF_LME_TYPE = 0x0503,
};

constexpr int DATAIF_LME_REQUEST_SIZE = 420;

// The command that QZNInterFace passes by address. The data is a real pointer here.
struct ClientCommand {
  DWORD m_dwCode;
  const void* m_pData;
  int m_nCount;  // elements or characters in data (bytes for a report request)
  HWND m_hWnd;   // the outside program's window
};

class CDataInterfaceDlg : public CZetBaseDialog, public CStockManager {
 public:
  enum { IDD = 102 };  // "数据处理中心" in the library's resources

  CDataInterfaceDlg();
  ~CDataInterfaceDlg() override;

  // Creates the window without a parent, minimized.
  BOOL CreateInterface();

  // Commands (reached through the notification message with wParam = its number).
  LRESULT OnClientCommand(const ClientCommand* pCommand);
  // Connection records (wParam 0): 1 after the session became ready, else 0.
  LRESULT OnCommData(const CommNotifyRecord* pRecord);
  void StartConnect();
  void CloseInterface();

  // An answer of the window's connection, n bytes received.
  void HandleAnswer(const BYTE* pData, DWORD nLength);

  CString GetStatus() const { return m_strStatus; }
  bool IsListed(HWND hWnd) const { return m_windows.count(hWnd) != 0; }
  int ListedCount() const { return (int)m_windows.size(); }
  // The window's connection (it lives in the library's handle table), or null.
  CSession* GetConnection() const;

  // Profile and drop file of the module.
  static CString ProfilePath();
  static CString DropFilePath();

  // ---- market data ----
  // base + the size of the real-time part of a quote record of the code's market
  // kind; 0 for a kind without quote records (the base is not added then).
  static int GetRealTimeDataSize(const CodeInfo* pCode, int nBase);
  // The market initialisation request for the markets of the login code's kind; the
  // caller frees it with delete[].
  static BYTE* BuildInitRequest(int nIndex, int nLoginCode, short& nLength);
  // Loads the market blocks of an initialisation answer. Every block is checked
  // against the bytes received before it is handed on; the walk ends at the first
  // block that does not fit or that the stock tables refuse. The number of blocks
  // loaded.
  static int LoadInitData(const BYTE* pData, int nLength);
  // The stocks a report request names (nLength bytes of request), appended to list.
  int GetReportStocks(const BYTE* pRequest, int nLength, std::vector<const StockUserInfo*>& list);
  // The text handed over for a stock list.
  static CString BuildStockListText(const std::vector<const StockUserInfo*>& list);
  // The text of a real-time answer; false when the answer is malformed (no records, a
  // record past the bytes received, or a record whose size cannot be told).
  static bool BuildRealTimeText(const BYTE* pData, DWORD nLength, CString& text);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnConnectButton();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  void SetStatus(LPCSTR pszText);
  void ForwardRealTime(const BYTE* pData, DWORD nLength);
  void StoreLmeFile(const BYTE* pData, DWORD nLength);
  void ListOneMarket(int nMarketType, std::vector<const StockUserInfo*>& list);
  int SendOnConnection(const void* pData, int nLength);
  void DropConnection();
  void KeepConnected();

  DWORD m_hConnection = 0;
  CString m_strAddress;
  unsigned short m_nPort = 0;
  std::set<HWND> m_windows;
  int m_bConnectStarted = 0;
  int m_nTicksToWait = 0;
  CString m_strStatus;
};

// The module's window: created on the first command, gone after the close command.
CDataInterfaceDlg* CommGetDataInterface();
LRESULT CommDataInterfaceCommand(const ClientCommand* pCommand);
void CommCloseDataInterface();
