// The notification area: the icons Shell_NotifyIcon adds, kept for the session so that
// tests can read and click them, and shown in the desktop's system tray when the display
// has one. An icon stays when its window is destroyed without deleting it, as on Windows,
// until the pointer passes over it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "kr/clock.h"
#include "kr/ui_desktop.h"
#include "win/shellapi_ui.h"
#include "win/winbase.h"
#include "win/wingdi.h"
#include "wnd_private.h"

namespace kr::ui::desktop {
namespace {

struct Entry {
  TrayIcon icon;
  uint64_t key = 0;  // its name on the display
  // The display's last button press on it, for double clicks.
  int lastButton = -1;
  uint64_t lastDown = 0;
};

std::mutex g_trayMu;
std::vector<Entry> g_icons;
uint64_t g_nextKey = 0;

std::vector<Entry>::iterator Find(HWND hwnd, UINT id) {
  return std::find_if(g_icons.begin(), g_icons.end(),
                      [&](const Entry& e) { return e.icon.hwnd == hwnd && e.icon.id == id; });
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

// Draws the icon at the small icon size on the face colour and hands it to the display.
void Show(uint64_t key, const TrayIcon& t) {
  const int w = GetSystemMetrics(SM_CXSMICON), h = GetSystemMetrics(SM_CYSMICON);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) {
    if (bmp) DeleteObject(bmp);
    return;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, w, h};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  if (t.icon) DrawIconEx(dc, 0, 0, t.icon, w, h, 0, nullptr, DI_NORMAL);
  GdiFlush();
  DisplayTrayIcon(key, (uint8_t*)bits, w, h, t.tip);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
}

}  // namespace

std::vector<TrayIcon> TrayIcons() {
  std::lock_guard<std::mutex> lock(g_trayMu);
  std::vector<TrayIcon> out;
  for (auto& e : g_icons) out.push_back(e.icon);
  return out;
}

bool TrayMouse(HWND hwnd, UINT id, UINT mouseMessage) {
  UINT callback;
  {
    std::lock_guard<std::mutex> lock(g_trayMu);
    auto it = Find(hwnd, id);
    if (it == g_icons.end()) return false;
    if (!IsWindow(hwnd)) {
      uint64_t key = it->key;
      g_icons.erase(it);
      DisplayTrayIconRemoved(key);
      return false;
    }
    callback = it->icon.callbackMessage;
  }
  if (!callback) return false;
  return PostMessageA(hwnd, callback, (WPARAM)id, (LPARAM)mouseMessage) != FALSE;
}

}  // namespace kr::ui::desktop

namespace kr::ui {

void TrayButtonFromDisplay(uint64_t key, int button, bool down) {
  static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  if (button < 0 || button > 2) return;
  HWND hwnd;
  UINT id, msg = kDown[button] + (down ? 0 : 1);
  {
    std::lock_guard<std::mutex> lock(desktop::g_trayMu);
    auto it = std::find_if(desktop::g_icons.begin(), desktop::g_icons.end(),
                           [&](const desktop::Entry& e) { return e.key == key; });
    if (it == desktop::g_icons.end()) return;
    if (down) {
      uint64_t now = kr::ProcessClock().TickMs();
      if (it->lastButton == button && now - it->lastDown <= GetDoubleClickTime()) {
        msg = kDown[button] + 2;
        it->lastButton = -1;
      } else {
        it->lastButton = button;
        it->lastDown = now;
      }
    }
    hwnd = it->icon.hwnd;
    id = it->icon.id;
  }
  desktop::TrayMouse(hwnd, id, msg);
}

}  // namespace kr::ui

using namespace kr::ui::desktop;

extern "C" {

BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA d) {
  if (!d || !KnownSize(d->cbSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // What the display should do once the list is changed; it is told outside the lock.
  enum { None, ShowIt, RemoveIt } todo = None;
  Entry changed;
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> lock(g_trayMu);
    auto it = Find(d->hWnd, d->uID);
    switch (dwMessage) {
      case NIM_ADD:
        if (it != g_icons.end() || !IsWindow(d->hWnd)) break;
        changed.icon.hwnd = d->hWnd;
        changed.icon.id = d->uID;
        changed.key = ++g_nextKey;
        Apply(changed.icon, *d);
        g_icons.push_back(changed);
        todo = ShowIt;
        ok = TRUE;
        break;
      case NIM_MODIFY:
        if (it == g_icons.end()) break;
        Apply(it->icon, *d);
        changed = *it;
        if (d->uFlags & (NIF_ICON | NIF_TIP)) todo = ShowIt;
        ok = TRUE;
        break;
      case NIM_DELETE:
        if (it == g_icons.end()) break;
        changed = *it;
        g_icons.erase(it);
        todo = RemoveIt;
        ok = TRUE;
        break;
      case NIM_SETFOCUS:
      case NIM_SETVERSION:
        ok = it != g_icons.end();
        break;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        break;
    }
  }
  if (todo == ShowIt) Show(changed.key, changed.icon);
  if (todo == RemoveIt) kr::ui::DisplayTrayIconRemoved(changed.key);
  return ok;
}

}  // extern "C"
