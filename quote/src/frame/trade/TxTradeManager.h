// The quote client's side of the link with the trading client: starting it, the records
// sent and received, embedding its window in the trade bar. One instance per process.
#pragma once

#include <windows.h>

#include <functional>

#include <afx.h>

#include "frame/trade/TradeLinkRecord.h"

class StockUserInfo;
class CKrTradeBar;

class CTxTradeManager {
 public:
  CTxTradeManager();
  virtual ~CTxTradeManager() = default;

  // Record 257 with the instrument's code, price 0 and side 'B'; 1 when sent.
  virtual int LinkStock(const StockUserInfo* pStock);
  virtual int BuyStock(const StockUserInfo* pStock, float fPrice);
  // Record 259: the code, the price, 'B' with bBuy nonzero else 'S'; 1 when sent.
  virtual int SendOrder(const StockUserInfo* pStock, float fPrice, int bBuy);
  // A record the main frame's WM_COPYDATA took for the link (codes 256 to 260). TRUE
  // when accepted; FALSE (the frame answers 0) for a size other than 286, and for a
  // sender the link does not accept: 256 only from a process running the configured
  // trading program of the program folder, naming a window of that process; 257 to 260
  // only from the linked trading window's process.
  virtual BOOL OnCopyData(DWORD dwCode, const void* pData, DWORD cbData);
  virtual int SendHello(HWND hQuoteWnd, int nFlag, const char* pszText);
  // Record 258 when linked; the main frame calls it while it closes.
  virtual int SendQuit();
  // Starts the trading client, or shows or hides the one already linked; 1.
  virtual int StartDealboard();
  // WM_COMMAND 50110 to the main window with the record's value as lParam; 1.
  virtual int PostValue(const TradeLinkRecord& record);

  // The linked flag, cleared first when the trading window is gone.
  BOOL IsLinked();
  HWND GetTradeWnd() const { return m_hTradeWnd; }
  HWND GetQuoteWnd() const { return m_hQuoteWnd; }

  // The bar the hello embeds into (the main frame's, set once it is created).
  void SetTradeBar(CKrTradeBar* pBar) { m_pTradeBar = pBar; }
  CKrTradeBar* GetTradeBar() const { return m_pTradeBar; }

  // What the link asks of the rest of the client. Empty members take the client's own:
  // the instrument of a code (the instrument table), opening the intraday page of a stock,
  // and the program of a process as the file name its GetModuleFileName would give.
  struct Services {
    std::function<const StockUserInfo*(const CString& code)> findStock;
    std::function<BOOL(const StockUserInfo*)> openTrendPage;
    std::function<CString(DWORD pid)> programOfProcess;
  };
  void SetServices(Services services) { m_services = std::move(services); }

  // The trading client's program: the program folder and [Env] Dealboard.
  static CString DealboardPath();
  // Whether a process's program is that one as the platform finds programs: ".exe" may
  // be missing, the case does not count.
  static bool IsDealboardProgram(const CString& program);
  // Its command line for a linked start: "%u %s %s" of the quote window and two empty
  // texts (the handle followed by two blanks).
  static CString DealboardParameters(HWND hQuoteMain);

  // Back to the state of program start (tests).
  void Reset();

 protected:
  TradeLinkRecord NewRecord() const;
  // Sends while linked to a known trading window; FALSE (nothing sent) otherwise.
  BOOL SendRecord(DWORD dwCode, const TradeLinkRecord& record);
  void OnHello(const TradeLinkRecord& record);
  void OnLinkStock(const CString& strCode);
  void OnQuit();
  bool SenderAccepted(DWORD dwCode, const TradeLinkRecord& record);

  HWND m_hTradeWnd = nullptr;
  HWND m_hQuoteWnd = nullptr;
  int32_t m_bLinked = 0;
  CKrTradeBar* m_pTradeBar = nullptr;
  Services m_services;
};

// The process's link.
extern CTxTradeManager g_TxTradeManager;
