// The notification-area icon of the trading client: its tip and its balloons. Texts are
// copied byte-limited and never cut inside a double-byte character.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <afx.h>

inline constexpr UINT kTrayIconId = 2023;
inline constexpr UINT kTrayCallbackMessage = 2024;

class CSystemTray {
 public:
  static CSystemTray& Instance();
  ~CSystemTray();

  BOOL AddTrayIcon(HWND hwnd, HICON icon, LPCSTR tip);
  BOOL SetTrayTip(LPCSTR text);
  // 1 without showing while balloons are switched off.
  BOOL ShowTrayBalloon(LPCSTR text, LPCSTR title);
  void RemoveTrayIcon();
  const NOTIFYICONDATA& Data() const { return m_data; }

 private:
  NOTIFYICONDATA m_data{};
  bool m_added = false;
};

BOOL AddTrayIcon(HWND hwnd, HICON icon, LPCSTR tip);
BOOL SetTrayTip(LPCSTR text);
BOOL ShowTrayBalloon(LPCSTR text, LPCSTR title);
// Titled with the product name.
BOOL ShowTrayBalloonText(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));
