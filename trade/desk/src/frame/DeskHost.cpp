/*
 * Carries the trading core's requests to the main window, showing texts directly on the thread
 * that built the host and queueing them through PostToUi from any other.
 */
#include "frame/DeskHost.h"

#include "frame/MainFrame.h"
#include "frame/QuoteLink.h"
#include "log/SystemTray.h"
#include "text/ClientKey.h"

CDeskHost::CDeskHost(HWND hwnd) : m_hwnd(hwnd), m_uiThread(::GetCurrentThreadId()) {}

void CDeskHost::ShowStatusText(const std::string& text) {
  if (OnUiThread()) ::ShowStatusText("%s", text.c_str());
  else PostToUi([text] { ::ShowStatusText("%s", text.c_str()); });
}

// The sender thread tells of a missing login with a balloon: the tray is the UI thread's.
void CDeskHost::ShowTrayBalloonText(const std::string& text) {
  if (OnUiThread()) ::ShowTrayBalloonText("%s", text.c_str());
  else PostToUi([text] { ::ShowTrayBalloonText("%s", text.c_str()); });
}

void CDeskHost::PostCommand(unsigned commandId) { ::PostMessage(m_hwnd, WM_COMMAND, commandId, 0); }

void CDeskHost::SetTimer(unsigned timerId, unsigned elapseMs) { ::SetTimer(m_hwnd, timerId, elapseMs, nullptr); }

void CDeskHost::KillTimer(unsigned timerId) { ::KillTimer(m_hwnd, timerId); }

// The function travels as a heap pointer, which CMainFrame::OnRunOnUi takes over and frees after
// the call. When the post fails no handler will ever receive it, so it is deleted here.
void CDeskHost::PostToUi(std::function<void()> fn) {
  auto* heap = new std::function<void()>(std::move(fn));
  if (!::PostMessage(m_hwnd, kMsgRunOnUi, 0, (LPARAM)heap)) delete heap;
}

std::string CDeskHost::BuildClientKey() { return (LPCSTR)::BuildClientKey(nullptr); }

void CDeskHost::SendSymbolLink(const std::string& code) { ::SendSymbolLink(code.c_str()); }
