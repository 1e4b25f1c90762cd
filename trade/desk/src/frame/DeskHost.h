// What the trading core asks of the desk: the server pane, balloons, commands and timers of
// the main window, and a way back to the user-interface thread.
#pragma once

#include <windows.h>

#include "dealboard/core/desk_host.h"

class CDeskHost : public dealboard::IDeskHost {
 public:
  // hwnd: the main frame; the calling thread is the user-interface thread.
  explicit CDeskHost(HWND hwnd);

  void ShowStatusText(const std::string& text) override;
  void ShowTrayBalloonText(const std::string& text) override;
  void PostCommand(unsigned commandId) override;
  void SetTimer(unsigned timerId, unsigned elapseMs) override;
  void KillTimer(unsigned timerId) override;
  void PostToUi(std::function<void()> fn) override;
  std::string BuildClientKey() override;
  void SendSymbolLink(const std::string& code) override;

 private:
  bool OnUiThread() const { return ::GetCurrentThreadId() == m_uiThread; }
  HWND m_hwnd;
  DWORD m_uiThread;
};
