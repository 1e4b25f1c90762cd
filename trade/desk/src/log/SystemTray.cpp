/*
 * Keeps one NOTIFYICONDATA for the icon's whole life and hands it to Shell_NotifyIcon for each
 * change. AddTrayIcon must come first, because it sets the window and id by which the shell finds
 * the icon later. The free functions forward to the single instance.
 */
#include "log/SystemTray.h"

#include <cstdarg>
#include <cstdio>

#include "app/AppContext.h"
#include "dealboard/core/text_codec.h"
#include "views/TradeOptions.h"

CSystemTray& CSystemTray::Instance() {
  static CSystemTray tray;
  return tray;
}

CSystemTray::~CSystemTray() { RemoveTrayIcon(); }

BOOL CSystemTray::AddTrayIcon(HWND hwnd, HICON icon, LPCSTR tip) {
  m_data = NOTIFYICONDATA{};
  m_data.cbSize = sizeof m_data;
  m_data.hWnd = hwnd;
  m_data.hIcon = icon;
  m_data.uID = kTrayIconId;
  m_data.uCallbackMessage = kTrayCallbackMessage;
  m_data.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
  dealboard::CopyGbk(m_data.szTip, 128, tip ? tip : "");
  // Remembers whether the shell took the icon, so that RemoveTrayIcon deletes only one that was
  // added, and only once.
  m_added = ::Shell_NotifyIcon(NIM_ADD, &m_data) != FALSE;
  return m_added;
}

BOOL CSystemTray::SetTrayTip(LPCSTR text) {
  // With this flag alone the shell changes the tip and leaves the icon and callback message as
  // they are.
  m_data.uFlags = NIF_TIP;
  dealboard::CopyGbk(m_data.szTip, 128, text ? text : "");
  return ::Shell_NotifyIcon(NIM_MODIFY, &m_data);
}

BOOL CSystemTray::ShowTrayBalloon(LPCSTR text, LPCSTR title) {
  if (GetTradeOptions().m_bShowBalloon == 0) return TRUE;
  m_data.uFlags = NIF_INFO;
  dealboard::CopyGbk(m_data.szInfo, 256, text ? text : "");
  dealboard::CopyGbk(m_data.szInfoTitle, 64, title ? title : "");
  m_data.dwInfoFlags = NIIF_INFO;
  // In milliseconds, so ten seconds; newer Windows versions ignore it and use the system's
  // notification time.
  m_data.uTimeout = 10000;
  return ::Shell_NotifyIcon(NIM_MODIFY, &m_data);
}

void CSystemTray::RemoveTrayIcon() {
  if (!m_added) return;
  m_data.uFlags = 0;
  ::Shell_NotifyIcon(NIM_DELETE, &m_data);
  m_added = false;
}

BOOL AddTrayIcon(HWND hwnd, HICON icon, LPCSTR tip) { return CSystemTray::Instance().AddTrayIcon(hwnd, icon, tip); }
BOOL SetTrayTip(LPCSTR text) { return CSystemTray::Instance().SetTrayTip(text); }
BOOL ShowTrayBalloon(LPCSTR text, LPCSTR title) { return CSystemTray::Instance().ShowTrayBalloon(text, title); }

BOOL ShowTrayBalloonText(LPCSTR format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Cuts the formatted text at 1023 bytes plus the terminator; ShowTrayBalloon then shortens it
  // further to fit its 256-byte field.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return ShowTrayBalloon(text, ProductName());
}
