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

// Only the forms with a balloon (every one but the first) carry its fields.
bool HasBalloon(DWORD cbSize) { return TipBytes(cbSize) == sizeof(NOTIFYICONDATAA::szTip); }

// True when the record asks for a balloon to be shown.
bool Apply(TrayIcon& t, const NOTIFYICONDATAA& d) {
  if (d.uFlags & NIF_MESSAGE) t.callbackMessage = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) t.icon = d.hIcon;
  if (d.uFlags & NIF_TIP) t.tip.assign(d.szTip, strnlen(d.szTip, TipBytes(d.cbSize) - 1));
  if (!(d.uFlags & NIF_INFO) || !HasBalloon(d.cbSize)) return false;
  t.balloon.assign(d.szInfo, strnlen(d.szInfo, sizeof d.szInfo - 1));
  t.balloonTitle.assign(d.szInfoTitle, strnlen(d.szInfoTitle, sizeof d.szInfoTitle - 1));
  t.balloonFlags = d.dwInfoFlags;
  t.balloonTimeout = d.uTimeout;
  // An empty text takes a balloon down.
  if (t.balloon.empty()) return false;
  ++t.balloons;
  return true;
}

// The balloon: one popup at a time by the work area's bottom-right corner, title in bold
// over the text, gone after its time-out (10 to 30 seconds, as the shell clamps it) or a
// click. It lives on the thread that showed it.
HWND g_balloon = nullptr;
std::string g_balloonText, g_balloonTitle;
constexpr UINT_PTR kBalloonTimer = 1;

LRESULT CALLBACK BalloonProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      HBRUSH bg = CreateSolidBrush(RGB(255, 255, 225));
      FillRect(dc, &rc, bg);
      DeleteObject(bg);
      HBRUSH edge = CreateSolidBrush(RGB(118, 118, 118));
      FrameRect(dc, &rc, edge);
      DeleteObject(edge);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      HFONT base = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
      LOGFONTA lf{};
      GetObjectA(base, sizeof lf, &lf);
      lf.lfWeight = FW_BOLD;
      HFONT bold = CreateFontIndirectA(&lf);
      RECT t{rc.left + 8, rc.top + 6, rc.right - 8, rc.top + 24};
      HGDIOBJ old = SelectObject(dc, bold);
      DrawTextA(dc, g_balloonTitle.c_str(), (int)g_balloonTitle.size(), &t, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(dc, base);
      RECT b{rc.left + 8, rc.top + (g_balloonTitle.empty() ? 6 : 26), rc.right - 8, rc.bottom - 6};
      DrawTextA(dc, g_balloonText.c_str(), (int)g_balloonText.size(), &b, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      SelectObject(dc, old);
      DeleteObject(bold);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_TIMER:
    case WM_LBUTTONDOWN:
      DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      if (g_balloon == h) g_balloon = nullptr;
      return 0;
    default:
      return DefWindowProcA(h, msg, w, l);
  }
}

void ShowBalloon(const TrayIcon& t) {
  static ATOM cls = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = BalloonProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "KrTrayBalloon";
    return RegisterClassA(&wc);
  }();
  if (!cls) return;
  if (g_balloon && IsWindow(g_balloon)) DestroyWindow(g_balloon);
  g_balloonText = t.balloon;
  g_balloonTitle = t.balloonTitle;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // As tall as the text wraps to at the balloon's width, so no line is cut off.
  const int w = 300;
  const int textTop = t.balloonTitle.empty() ? 6 : 26;
  RECT measure{0, 0, w - 16, 0};
  HDC screen = GetDC(nullptr);
  HGDIOBJ was = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextA(screen, g_balloonText.c_str(), (int)g_balloonText.size(), &measure,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(screen, was);
  ReleaseDC(nullptr, screen);
  const int h = std::max(60, textTop + (int)(measure.bottom - measure.top) + 8);
  g_balloon = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "KrTrayBalloon",
                              t.balloonTitle.c_str(), WS_POPUP, work.right - w - 8, work.bottom - h - 8, w, h, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!g_balloon) return;
  UINT ms = t.balloonTimeout < 10000 ? 10000 : t.balloonTimeout > 30000 ? 30000 : t.balloonTimeout;
  SetTimer(g_balloon, kBalloonTimer, ms, nullptr);
  ShowWindow(g_balloon, SW_SHOWNOACTIVATE);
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

HWND TrayBalloonWindow() { return g_balloon && IsWindow(g_balloon) ? g_balloon : nullptr; }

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
  bool balloon = false;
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
        balloon = Apply(changed.icon, *d);
        g_icons.push_back(changed);
        todo = ShowIt;
        ok = TRUE;
        break;
      case NIM_MODIFY:
        if (it == g_icons.end()) break;
        balloon = Apply(it->icon, *d);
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
  if (balloon) ShowBalloon(changed.icon);
  if (todo == RemoveIt && g_balloon && IsWindow(g_balloon)) DestroyWindow(g_balloon);
  return ok;
}

}  // extern "C"
