// The system log window: it starts the logging library when it is first made, receives
// every log line as the "LogAppend" message and shows the latest ones.
#pragma once

#include "dealboard/core/desk_host.h"
#include "toolkit/XTPResize.h"

// The registered "LogAppend" message: wParam 101 trace to 105 fatal, lParam a heap text
// (new char[]) the receiver frees.
UINT LogAppendMessage();
extern UINT g_nLogAppendMessage;
inline constexpr WPARAM kLogTrace = 101, kLogInfo = 102, kLogWarn = 103, kLogError = 104, kLogFatal = 105;
// Above this many lines the view is emptied before the next line.
inline constexpr int kLogViewLines = 200;

class CDialogLog : public CXTPResizeDialog, public dealboard::ILogHandler {
 public:
  CDialogLog();
  ~CDialogLog() override;

  BOOL OnInitDialog() override;
  // Each formats the line with the time and the level and posts it; any thread.
  void Trace(const char* text) override { Post(kLogTrace, text); }
  void Info(const char* text) override { Post(kLogInfo, text); }
  void Warn(const char* text) override { Post(kLogWarn, text); }
  void Error(const char* text) override { Post(kLogError, text); }
  void Fatal(const char* text) override { Post(kLogFatal, text); }

  // The line as the window shows it: "[hh:mm:ss,mmm - info ] text".
  static CString FormatLine(WPARAM level, const char* text);
  CString GetText();

 protected:
  void OnCancel() override { ShowWindow(SW_HIDE); }
  void OnOK() override {}
  afx_msg LRESULT OnLogAppend(WPARAM wParam, LPARAM lParam);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void Post(WPARAM level, const char* text);
  int m_nLines = 0;
};

// Makes the window on first use (hidden). With hideOnly false a hidden window is shown
// topmost without activation; every other call hides it.
void ShowLogWindow(bool hideOnly);
// The window object, null before the first ShowLogWindow or after DestroyLogWindow.
CDialogLog* GetLogWindow();
void DestroyLogWindow();
