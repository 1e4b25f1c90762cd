// The trading client's one top-level window: status bar, tray icon, clock, the periodic
// quote and notice requests, and the messages through which any thread asks for a box.
#pragma once

#include <cstdint>

#include "dealboard/core/tcp_client.h"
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

  // The trading connection's frames and errors (the reply handling is not built yet).
  bool OnMessage(const char* frame) override;
  void OnError(int error) override;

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
  DECLARE_MESSAGE_MAP()

 private:
  void BuildPanes();
  void ShowTrayMenu();

  CXTPStatusBar m_wndStatusBar;
  HICON m_hTrayIcon = nullptr;
  BOOL m_bClosing = FALSE;
  int64_t m_tServerBase = 0;
  int64_t m_tLocalBase = 0;
};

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
