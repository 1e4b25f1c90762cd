// The notification area: the icons Shell_NotifyIcon adds, kept for the session so that
// tests can read and click them. An icon stays when its window is destroyed without
// deleting it, as on Windows, until the pointer passes over it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "kr/ui_desktop.h"
#include "win/shellapi_ui.h"
#include "win/winbase.h"
#include "wnd_private.h"

namespace kr::ui::desktop {
namespace {

std::mutex g_trayMu;
std::vector<TrayIcon> g_icons;

std::vector<TrayIcon>::iterator Find(HWND hwnd, UINT id) {
  return std::find_if(g_icons.begin(), g_icons.end(), [&](const TrayIcon& t) { return t.hwnd == hwnd && t.id == id; });
}

// The tip buffer's size for the record's form: the first form (88 bytes from 32-bit
// callers, or ending after a 64-byte tip here) has 64 bytes.
size_t TipBytes(DWORD cbSize) {
  if (cbSize == 88 || cbSize == offsetof(NOTIFYICONDATAA, szTip) + 64) return 64;
  return sizeof(NOTIFYICONDATAA::szTip);
}

bool KnownSize(DWORD cbSize) {
  return cbSize == 88 || cbSize == 488 || cbSize == 504 || cbSize == offsetof(NOTIFYICONDATAA, szTip) + 64 ||
         cbSize == offsetof(NOTIFYICONDATAA, guidItem) || cbSize == sizeof(NOTIFYICONDATAA);
}

void Apply(TrayIcon& t, const NOTIFYICONDATAA& d) {
  if (d.uFlags & NIF_MESSAGE) t.callbackMessage = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) t.icon = d.hIcon;
  if (d.uFlags & NIF_TIP) t.tip.assign(d.szTip, strnlen(d.szTip, TipBytes(d.cbSize) - 1));
}

}  // namespace

std::vector<TrayIcon> TrayIcons() {
  std::lock_guard<std::mutex> lock(g_trayMu);
  return g_icons;
}

bool TrayMouse(HWND hwnd, UINT id, UINT mouseMessage) {
  UINT callback;
  {
    std::lock_guard<std::mutex> lock(g_trayMu);
    auto it = Find(hwnd, id);
    if (it == g_icons.end()) return false;
    if (!IsWindow(hwnd)) {
      g_icons.erase(it);
      return false;
    }
    callback = it->callbackMessage;
  }
  if (!callback) return false;
  return PostMessageA(hwnd, callback, (WPARAM)id, (LPARAM)mouseMessage) != FALSE;
}

}  // namespace kr::ui::desktop

using namespace kr::ui::desktop;

extern "C" {

BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA d) {
  if (!d || !KnownSize(d->cbSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(g_trayMu);
  auto it = Find(d->hWnd, d->uID);
  switch (dwMessage) {
    case NIM_ADD: {
      if (it != g_icons.end() || !IsWindow(d->hWnd)) return FALSE;
      TrayIcon t;
      t.hwnd = d->hWnd;
      t.id = d->uID;
      Apply(t, *d);
      g_icons.push_back(std::move(t));
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == g_icons.end()) return FALSE;
      Apply(*it, *d);
      return TRUE;
    case NIM_DELETE:
      if (it == g_icons.end()) return FALSE;
      g_icons.erase(it);
      return TRUE;
    case NIM_SETFOCUS:
    case NIM_SETVERSION:
      return it != g_icons.end();
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

}  // extern "C"
