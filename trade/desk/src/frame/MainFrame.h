// The trading client's one top-level window: status bar, tray icon, clock, the periodic
// quote and notice requests, and the messages through which any thread asks for a box.
#pragma once

#include <cstdint>

namespace Json {
class Value;
}

#include "dealboard/core/tcp_client.h"
#include "exchgproto.pb.h"
#include "toolkit/XTPFrameWnd.h"
#include "toolkit/XTPStatusBar.h"

// Posted to the frame with a heap record the frame frees.
inline constexpr UINT kMsgPostedMessageBox = 2028;
inline constexpr UINT kMsgPostedAlert = 2029;
// A function for the user-interface thread (heap std::function<void()>).
inline constexpr UINT kMsgRunOnUi = WM_APP + 0x210;

inline constexpr UINT kTimerQuotes = 1001, kTimerNotices = 1002, kTimerClock = 1003;

struct PostedMessageBox {
  CString text, caption;  // an empty caption: the product name
  UINT followUp = 0;      // a command posted after the box, 0 none
};
struct PostedAlert {
  CString key, caption, text;
};

class CMainFrame : public CXTPFrameWnd, public dealboard::INetworkHandler {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The title is the product name alone, never the document's.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  // The trading connection's frames and errors.
  bool OnMessage(const char* frame) override;
  void OnError(int error) override;
  // false only without a frame; every frame is consumed, a bad body skips its handler.
  bool OnNetworkMessage(const char* frame);
  void OnNetworkError(int flag);

  // After the login dialog's OK: the connection to the chosen server and its login.
  void StartConnection(const CString& user, const CString& passwordHash, const CString& server);
  // The change request of the password dialog: type 0 trade password, else fund password.
  void ChangePassword(const CString& oldPassword, const CString& newPassword, int type);
  void LockScreen();
  void ResetAfterLogout();
  // Logs out; ask: the user confirms first. false when the user said no.
  bool LogOut(bool ask);
  const CString& SessionToken() const { return m_strToken; }
  // Quote replies handled since start (what a test waits on).
  int QuoteReplies() const { return m_nQuoteReplies; }
  // Reply callbacks of the web API (worker threads: they only post).
  static void OnFirstLoginCheckReply(const Json::Value& reply);
  static void OnBankSignReply(const Json::Value& reply);
  static void OnBankUnSignReply(const Json::Value& reply);

  // A docked frame asks the market-data client; a free one shows or hides itself.
  void ToggleVisible();
  BOOL IsClosing() const { return m_bClosing; }
  CXTPStatusBar& StatusBar() { return m_wndStatusBar; }
  // The clock's reference: the server's time now and the local time it was taken at.
  void SetServerTime(int64_t serverSeconds, int64_t localSeconds);
  CString ClockText() const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg LRESULT OnPostedMessageBox(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPostedAlert(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRunOnUi(WPARAM wParam, LPARAM lParam);
  afx_msg void OnStatusPaneCommand(UINT nID);
  afx_msg void OnFrameCommand(UINT nID);
  afx_msg LRESULT OnKickUser(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void OnLoginReply(const exchg::RspUserLogin& m);
  void OnLoginSucceeded();
  void OnChangePasswordReply(int result, LPCSTR reason, bool trade);
  void OnOrderInsertReply(const exchg::RspOrderInsert& m);
  void OnOrderCancelReply(const exchg::RspOrderCancel& m);
  void OnOrderStatusChanged(const exchg::OrderStatusChanged& m);
  void OnTradeNotify(const exchg::RspNotify& m);
  void OnNotifyMessages(const exchg::RspNotifyMessage& m);
  void OnStopPriceReply(const exchg::RspSetStopPLPrice& m);
  void OnQuotes(const exchg::SymbolHqColl& m);
  void OnContractList(const exchg::ContractColl& m);
  void OnAccount(const exchg::Account& m);

  void LogIn();
  // The alert of a command that needs a login, then the login dialog.
  void NotLoggedIn(LPCSTR caption);
  void SignOrUnsign();
  void Deposit();
  void Withdraw();
  void ShowReport();
  void ShowExternals();

  void BuildPanes();
  void ShowTrayMenu();

  CXTPStatusBar m_wndStatusBar;
  HICON m_hTrayIcon = nullptr;
  BOOL m_bClosing = FALSE;
  int64_t m_tServerBase = 0;
  int64_t m_tLocalBase = 0;
  CString m_strToken;
  int m_nQuoteReplies = 0;
  CWnd* m_pReport = nullptr;
};

// The outside HTML viewer, bound by name on first use; without it the page opens in the
// browser.
void ShowWebDialog(LPCSTR title, LPCSTR url, int width, int height);
void CloseWebDialog();
// Whether the default browser is the old built-in one (below version 7).
bool IsDefaultBrowserOldIE();
// 0 on success, else a failure code. Only http and https addresses are opened.
int OpenUrl(LPCSTR url);
int OpenUrlInIE(LPCSTR url);
// "$USERNAME$" / "$USERID$" / "$TOKEN$" of an address template.
CString FillAddressTemplate(const CString& templ, const CString& user, uint32_t accountId, const CString& token);

// The process's frame, null before it is made and after it is gone.
CMainFrame* GetMainFrame();
// Seconds since 1970 on the process clock.
int64_t NowSeconds();

// The texts of the server pane (52005) and the log pane (52003); UI thread, nothing while
// closing or before the frame exists.
void ShowStatusText(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));
void ShowLogStatusText(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));
// Any thread: a record posted to the frame, which shows it and frees it. Without a frame
// the record is dropped.
void PostMessageBox(LPCSTR caption, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
void PostInfoBox(LPCSTR caption, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
void PostMessageBoxThen(UINT command, LPCSTR caption, LPCSTR format, ...) __attribute__((format(printf, 3, 4)));
void PostAlert(LPCSTR key, LPCSTR caption, LPCSTR format, ...) __attribute__((format(printf, 3, 4)));
