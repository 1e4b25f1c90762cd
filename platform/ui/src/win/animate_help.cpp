// AnimateWindow without the effect, and WinHelp without a help viewer.
#include <cstdio>
#include <string>

#include "kr/uiscript.h"
#include "win/winuser.h"

extern "C" {

BOOL AnimateWindow(HWND hWnd, DWORD dwTime, DWORD dwFlags) {
  (void)dwTime;  // the window reaches its end state at once: no frame is worth a wait here
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool visible = IsWindowVisible(hWnd) != FALSE;
  if (dwFlags & AW_HIDE) {
    if (!visible) return FALSE;
    ShowWindow(hWnd, SW_HIDE);
    return TRUE;
  }
  if (visible) return FALSE;
  ShowWindow(hWnd, (dwFlags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
  return TRUE;
}

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  (void)hWndMain;
  // The key commands carry a string; the others a number.
  bool text = (uCommand == HELP_KEY || uCommand == HELP_PARTIALKEY || uCommand == HELP_COMMAND) && dwData;
  char head[64];
  std::snprintf(head, sizeof head, "\" command 0x%X ", uCommand);
  std::string arg = text ? "\"" + std::string((const char*)dwData) + "\"" : std::to_string((unsigned long long)dwData);
  kr::UiScript::Log("WinHelp \"" + std::string(lpszHelp ? lpszHelp : "") + head + arg + ": no help viewer");
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

}  // extern "C"
