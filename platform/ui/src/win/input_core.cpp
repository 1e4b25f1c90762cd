// Input: focus, activation, capture, key and button state, the cursor, mouse tracking,
// and the one path by which mouse and key events enter the queues — used by the display
// backends (through their input sink) and by the test input API alike.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "kr/clock.h"
#include "kr/gbk.h"
#include "kr/ui_testinput.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {

std::mutex g_inputMu;
BYTE g_keys[256];
POINT g_cursorPos{0, 0};
HCURSOR g_cursor = nullptr;
int g_cursorShow = 0;
HWND g_capture = nullptr;
HWND g_tracked = nullptr;
DWORD g_trackFlags = 0;
struct LastClick {
  HWND hwnd = nullptr;
  UINT button = 0;
  uint64_t time = 0;
  POINT pt{0, 0};
  bool pending = false;  // the next down may become a double click
} g_lastClick;

uint64_t Now() { return kr::ProcessClock().TickMs(); }

// Hover tracking: the pointer has to stay inside a small rectangle around where it was for
// the hover time. It runs as a timer of the tracked window's queue whose procedure posts
// the hover message, so a manual clock drives it like any other timer; the window's own
// procedure never sees that timer.
constexpr UINT_PTR kHoverTimer = (UINT_PTR)0x4B52484FFFFFull;
std::mutex g_hoverMu;
struct Hover {
  HWND hwnd = nullptr;
  DWORD flags = 0;  // TME_NONCLIENT matters
  UINT time = 0;
  RECT area{0, 0, 0, 0};  // screen coordinates
} g_hover;

RECT HoverArea(POINT p) {
  UINT w = 4, h = 4;
  SystemParametersInfoA(SPI_GETMOUSEHOVERWIDTH, 0, &w, 0);
  SystemParametersInfoA(SPI_GETMOUSEHOVERHEIGHT, 0, &h, 0);
  return RECT{p.x - (LONG)w / 2, p.y - (LONG)h / 2, p.x + (LONG)(w + 1) / 2 + 1, p.y + (LONG)(h + 1) / 2 + 1};
}

void CALLBACK HoverTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD);

// (Re)starts or stops the hover timer directly in the window's queue: the thread that
// moves the pointer need not be the window's.
void SetHoverTimer(HWND hwnd, UINT ms, bool on) {
  auto rec = GetWindowRecord(hwnd);
  if (!rec) return;
  auto q = QueueOfThread(rec->threadId, rec->threadId == GetCurrentThreadId());
  if (!q) return;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == kHoverTimer; });
    if (on) q->timers.push_back(Timer{hwnd, kHoverTimer, std::max<UINT>(ms, 1), HoverTimerProc, Now() + std::max<UINT>(ms, 1)});
    NoteArrivalLocked(*q);
  }
  kr::WakeWaiters();
}

void CancelHover(HWND only) {
  HWND h;
  {
    std::lock_guard<std::mutex> lock(g_hoverMu);
    if (!g_hover.hwnd || (only && g_hover.hwnd != only)) return;
    h = g_hover.hwnd;
    g_hover.hwnd = nullptr;
  }
  SetHoverTimer(h, 0, false);
}

void SetKey(UINT vk, bool down) {
  std::lock_guard<std::mutex> lock(g_inputMu);
  BYTE& k = g_keys[vk & 0xFF];
  if (down) {
    if (!(k & 0x80)) k ^= 0x01;  // toggle on each press
    k |= 0x80;
  } else {
    k &= (BYTE)~0x80;
  }
}

bool KeyDownNow(UINT vk) {
  std::lock_guard<std::mutex> lock(g_inputMu);
  return (g_keys[vk & 0xFF] & 0x80) != 0;
}

WPARAM MouseKeys() {
  WPARAM mk = 0;
  if (KeyDownNow(VK_LBUTTON)) mk |= MK_LBUTTON;
  if (KeyDownNow(VK_RBUTTON)) mk |= MK_RBUTTON;
  if (KeyDownNow(VK_MBUTTON)) mk |= MK_MBUTTON;
  if (KeyDownNow(VK_SHIFT)) mk |= MK_SHIFT;
  if (KeyDownNow(VK_CONTROL)) mk |= MK_CONTROL;
  return mk;
}

void PostInput(HWND hwnd, UINT msg, WPARAM w, LPARAM l, POINT screen, const std::string& text = std::string()) {
  auto rec = GetWindowRecord(hwnd);
  if (!rec) return;
  auto q = QueueOfThread(rec->threadId, rec->threadId == GetCurrentThreadId());
  if (!q) return;
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = w;
  m.lParam = l;
  m.time = (DWORD)Now();
  m.pt = screen;
  // The state goes with the message: a batch of events queued before the thread pumps
  // still shows each handler the modifiers of its own event.
  PostInputToQueue(*q, m, text, AsyncKeySnapshot());
}

// Button numbers: 0 left, 1 right, 2 middle.
const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// over: the top-level window the screen reported the event on, when it came from the screen.
void MouseEvent(POINT screen, int button, bool down, bool move, HWND over = nullptr) {
  {
    std::lock_guard<std::mutex> lock(g_inputMu);
    g_cursorPos = screen;
  }
  if (!move) SetKey(kVk[button], down);
  HWND capture = GetCapture();
  HWND target = capture ? capture : over ? WindowFromPointOn(over, screen) : WindowFromPoint(screen);
  // Leaving the tracked window ends its tracking with WM_MOUSELEAVE.
  if (g_tracked && g_tracked != target) {
    HWND t = g_tracked;
    g_tracked = nullptr;
    PostInput(t, (g_trackFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0, screen);
  }
  // A hover ends when the pointer leaves its window and starts over when it moves out of
  // its rectangle.
  {
    std::unique_lock<std::mutex> lock(g_hoverMu);
    if (g_hover.hwnd && g_hover.hwnd != target) {
      lock.unlock();
      CancelHover(nullptr);
    } else if (g_hover.hwnd && !PtInRect(&g_hover.area, screen)) {
      g_hover.area = HoverArea(screen);
      HWND h = g_hover.hwnd;
      UINT ms = g_hover.time;
      lock.unlock();
      SetHoverTimer(h, ms, true);
    }
  }
  if (!target) return;
  LRESULT ht = capture ? HTCLIENT : SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (!IsLiveWindow(target)) return;
  // Moving on into the client area leaves the frame of the same window too.
  if (!capture && g_tracked == target && (g_trackFlags & TME_NONCLIENT) && ht == HTCLIENT) {
    g_tracked = nullptr;
    PostInput(target, WM_NCMOUSELEAVE, 0, 0, screen);
  }
  UINT msg = move ? WM_MOUSEMOVE : kDown[button] + (down ? 0 : 1);
  if (down && !capture) {
    HWND top = TopLevelOf(target);
    if (top && GetActiveWindow() != top) {
      LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, (WPARAM)top, MAKELPARAM(ht, msg));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateWindow(top, true);
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
    } else if (top && InInactiveMdiChild(target)) {
      // An inactive document window inside the active frame is activated like a window.
      LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, (WPARAM)top, MAKELPARAM(ht, msg));
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
      if (!IsLiveWindow(target)) return;
    }
  }
  if (!capture) SendMessageA(target, WM_SETCURSOR, (WPARAM)target, MAKELPARAM(ht, msg));
  bool client = ht == HTCLIENT || capture;
  if (down) {
    // A second press within the double-click time and distance on the same window.
    auto rec = GetWindowRecord(target);
    bool wantsDbl = !client || (rec && (rec->cls->style & CS_DBLCLKS));
    uint64_t now = Now();
    bool dbl = g_lastClick.pending && g_lastClick.hwnd == target && g_lastClick.button == (UINT)button &&
               now - g_lastClick.time <= GetDoubleClickTime() &&
               std::abs(screen.x - g_lastClick.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(screen.y - g_lastClick.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl && wantsDbl) {
      msg = kDown[button] + 2;
      g_lastClick.pending = false;
    } else {
      g_lastClick = LastClick{target, (UINT)button, now, screen, true};
    }
  }
  if (client) {
    POINT c = screen;
    ScreenToClient(target, &c);
    PostInput(target, msg, MouseKeys(), MAKELPARAM(c.x, c.y), screen);
  } else {
    UINT nc = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    PostInput(target, nc, (WPARAM)ht, MAKELPARAM(screen.x, screen.y), screen);
  }
}

void CALLBACK HoverTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  SetHoverTimer(hwnd, 0, false);
  DWORD flags;
  {
    std::lock_guard<std::mutex> lock(g_hoverMu);
    if (g_hover.hwnd != hwnd) return;
    g_hover.hwnd = nullptr;
    flags = g_hover.flags;
  }
  POINT screen;
  GetCursorPos(&screen);
  if (!IsLiveWindow(hwnd)) return;
  if (flags & TME_NONCLIENT) {
    LRESULT ht = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    PostInput(hwnd, WM_NCMOUSEHOVER, (WPARAM)ht, MAKELPARAM(screen.x, screen.y), screen);
  } else {
    POINT c = screen;
    ScreenToClient(hwnd, &c);
    PostInput(hwnd, WM_MOUSEHOVER, MouseKeys(), MAKELPARAM(c.x, c.y), screen);
  }
}

void WheelEvent(POINT screen, int delta) {
  {
    std::lock_guard<std::mutex> lock(g_inputMu);
    g_cursorPos = screen;
  }
  HWND target = GetFocus();
  if (!target) target = WindowFromPoint(screen);
  if (!target) return;
  PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), (SHORT)delta), MAKELPARAM(screen.x, screen.y), screen);
}

void KeyEvent(UINT vk, bool down, const std::string& text) {
  bool wasDown = KeyDownNow(vk);
  SetKey(vk, down);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKey(VK_SHIFT, down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKey(VK_CONTROL, down);
  if (vk == VK_LMENU || vk == VK_RMENU) SetKey(VK_MENU, down);
  bool alt = KeyDownNow(VK_MENU);
  bool ctrl = KeyDownNow(VK_CONTROL);
  UINT mods = (alt ? MOD_ALT : 0) | (ctrl ? MOD_CONTROL : 0) | (KeyDownNow(VK_SHIFT) ? MOD_SHIFT : 0) |
              (KeyDownNow(VK_LWIN) || KeyDownNow(VK_RWIN) ? MOD_WIN : 0);
  if (TakeHotKey(vk, down, wasDown, mods)) return;
  HWND target = GetFocus();
  // F10 and the Alt key itself (its release too, when Alt is no longer down) are system
  // keys, as is any key pressed with Alt unless Ctrl makes it an AltGr-like chord.
  bool altKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  bool sys = !ctrl && (alt || altKey || vk == VK_F10);
  if (!target) {
    target = GetActiveWindow();
    sys = true;  // with no focus the active window gets system keys
  }
  if (!target) return;
  UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  LPARAM l = 1 | ((LPARAM)(scan & 0xFF) << 16);
  if (alt) l |= (LPARAM)1 << 29;
  if (wasDown) l |= (LPARAM)1 << 30;
  if (!down) l |= ((LPARAM)1 << 30) | ((LPARAM)1 << 31);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  POINT pos;
  GetCursorPos(&pos);
  PostInput(target, msg, vk, (LPARAM)(DWORD)l, pos, text);
}

}  // namespace

KeySnapshot AsyncKeySnapshot() {
  KeySnapshot k;
  std::lock_guard<std::mutex> lock(g_inputMu);
  memcpy(k.data(), g_keys, k.size());
  return k;
}

void InputButtonTakenByDisplay(UINT vk) {
  SetKey(vk, false);
  // The message that started the drag still shows the button down to GetKeyState.
  CurrentQueue().keys[vk & 0xFF] &= (BYTE)~0x80;
}

void InputForgetWindow(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  if (q.focus == hwnd || IsChild(hwnd, q.focus)) {
    HWND old = q.focus;
    q.focus = nullptr;
    if (old == hwnd) SendMessageA(hwnd, WM_KILLFOCUS, 0, 0);
  }
  if (q.active == hwnd) q.active = nullptr;
  if (g_capture == hwnd) {
    g_capture = nullptr;
    SendMessageA(hwnd, WM_CAPTURECHANGED, 0, 0);
  }
  if (g_tracked == hwnd) g_tracked = nullptr;
  if (g_lastClick.hwnd == hwnd) g_lastClick = LastClick{};
}

// WM_ACTIVATEAPP to every top-level window of this thread, when the thread's windows gain
// or lose the activation as a whole.
void TellThreadActivation(bool active) {
  std::vector<HWND> tops;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
  }, (LPARAM)&tops);
  for (HWND h : tops)
    if (IsLiveWindow(h)) SendMessageA(h, WM_ACTIVATEAPP, active, 0);
}

void ActivateWindow(HWND hwnd, bool byMouse) {
  ThreadQueue& q = CurrentQueue();
  HWND old = q.active;
  if (old == hwnd) return;
  if (hwnd && HasHooks(WH_CBT)) {
    CBTACTIVATESTRUCT cas{byMouse, old};
    if (RunHooks(WH_CBT, HCBT_ACTIVATE, (WPARAM)hwnd, (LPARAM)&cas)) return;
  }
  q.active = hwnd;
  if (old && IsLiveWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), (LPARAM)hwnd);
  }
  if (!hwnd) {
    if (old) TellThreadActivation(false);
    if (q.focus) SetFocus(nullptr);
    return;
  }
  // A window already on top is not moved, so activation adds no position messages.
  if (GetTopWindow(nullptr) != hwnd) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!old) TellThreadActivation(true);
  SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)), (LPARAM)old);
}

HCURSOR StandardCursor(LPCSTR idc) { return (HCURSOR)(uintptr_t)(0x00020000u | ((uintptr_t)idc & 0xFFFF)); }

// The display backends' input, in surface (window) pixels of a top-level window.
void DeliverSurfaceMouse(HWND top, int x, int y, int button, bool down, bool move) {
  RECT r;
  if (!WindowScreenRect(top, &r)) return;
  MouseEvent(POINT{r.left + x, r.top + y}, button, down, move, top);
}
void DeliverSurfaceWheel(HWND top, int x, int y, int delta) {
  RECT r;
  if (!WindowScreenRect(top, &r)) return;
  WheelEvent(POINT{r.left + x, r.top + y}, delta);
}
void DeliverKey(UINT vk, bool down, const std::string& text) { KeyEvent(vk, down, text); }

}  // namespace kr::ui

namespace kr::ui::testinput {

static int Index(Button b) { return b == Button::Left ? 0 : b == Button::Right ? 1 : 2; }

void MoveTo(POINT p) { MouseEvent(p, 0, false, true); }
void ButtonDown(POINT p, Button b) { MouseEvent(p, Index(b), true, false); }
void ButtonUp(POINT p, Button b) { MouseEvent(p, Index(b), false, false); }
void Click(POINT p, Button b) {
  ButtonDown(p, b);
  ButtonUp(p, b);
}
void DoubleClick(POINT p, Button b) {
  Click(p, b);
  Click(p, b);
}
void Wheel(POINT p, int delta) { WheelEvent(p, delta); }
void KeyDown(UINT vk) { KeyEvent(vk, true, std::string()); }
void KeyUp(UINT vk) { KeyEvent(vk, false, std::string()); }
void PressKey(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void Type(const std::string& gbk) {
  for (size_t i = 0; i < gbk.size(); ++i) {
    unsigned char c = (unsigned char)gbk[i];
    if (kr::IsGbkLead(c) && i + 1 < gbk.size()) {
      std::string ch = gbk.substr(i, 2);
      ++i;
      KeyEvent(VK_PROCESSKEY, true, ch);
      KeyEvent(VK_PROCESSKEY, false, std::string());
      continue;
    }
    UINT vk = VK_PROCESSKEY;
    bool shift = false;
    if (std::isalpha(c)) {
      vk = (UINT)std::toupper(c);
      shift = std::isupper(c);
    } else if (std::isdigit(c)) {
      vk = c;
    } else if (c == ' ') {
      vk = VK_SPACE;
    } else if (c == '\r' || c == '\n') {
      vk = VK_RETURN;
    } else if (c == '\t') {
      vk = VK_TAB;
    } else if (c == '\b') {
      vk = VK_BACK;
    }
    if (shift) KeyEvent(VK_SHIFT, true, std::string());
    KeyEvent(vk, true, vk == VK_RETURN ? std::string("\r") : std::string(1, (char)c));
    KeyEvent(vk, false, std::string());
    if (shift) KeyEvent(VK_SHIFT, false, std::string());
  }
}

POINT ClientPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

}  // namespace kr::ui::testinput

using namespace kr::ui;

extern "C" {

HWND SetFocus(HWND hWnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old = q.focus;
  if (hWnd) {
    auto w = GetWindowRecord(hWnd);
    if (!w || w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (hWnd == old) return old;
    if (HasHooks(WH_CBT) && RunHooks(WH_CBT, HCBT_SETFOCUS, (WPARAM)hWnd, (LPARAM)old)) return nullptr;
    HWND top = TopLevelOf(hWnd);
    if (q.active != top) {
      ActivateWindow(top, false);
      if (q.focus == hWnd) return old;  // activation already moved the focus here
      old = q.focus;
    }
  } else if (!old) {
    return nullptr;
  }
  q.focus = hWnd;
  if (old && IsLiveWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)hWnd, 0);
  if (hWnd && q.focus == hWnd && IsLiveWindow(hWnd)) SendMessageA(hWnd, WM_SETFOCUS, (WPARAM)old, 0);
  return old;
}

HWND GetFocus(void) { return CurrentQueue().focus; }

HWND SetActiveWindow(HWND hWnd) {
  HWND old = CurrentQueue().active;
  if (hWnd && !GetWindowRecord(hWnd)) return nullptr;
  ActivateWindow(hWnd ? TopLevelOf(hWnd) : nullptr, false);
  return old;
}
HWND GetActiveWindow(void) { return CurrentQueue().active; }
BOOL SetForegroundWindow(HWND hWnd) {
  if (!GetWindowRecord(hWnd)) {
    LRESULT r = 0;
    return hWnd && BusWindowCall(hWnd, BusWindowOp::kSetForeground, 0, &r) && r;
  }
  ActivateWindow(TopLevelOf(hWnd), false);
  return TRUE;
}
HWND GetForegroundWindow(void) { return CurrentQueue().active; }

HWND SetCapture(HWND hWnd) {
  HWND old = g_capture;
  if (hWnd && !GetWindowRecord(hWnd)) return nullptr;
  g_capture = hWnd;
  if (old && old != hWnd && IsLiveWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)hWnd);
  return old;
}
HWND GetCapture(void) { return g_capture; }
BOOL ReleaseCapture(void) {
  HWND old = g_capture;
  g_capture = nullptr;
  if (old && IsLiveWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

SHORT GetKeyState(int vk) {
  ThreadQueue& q = CurrentQueue();
  BYTE k = q.keysTaken ? q.keys[(size_t)(vk & 0xFF)] : AsyncKeySnapshot()[(size_t)(vk & 0xFF)];
  return (SHORT)(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}
SHORT GetAsyncKeyState(int vk) {
  std::lock_guard<std::mutex> lock(g_inputMu);
  return (g_keys[vk & 0xFF] & 0x80) ? (SHORT)0x8000 : 0;
}
BOOL GetKeyboardState(PBYTE out) {
  if (!out) return FALSE;
  ThreadQueue& q = CurrentQueue();
  KeySnapshot k = q.keysTaken ? q.keys : AsyncKeySnapshot();
  memcpy(out, k.data(), k.size());
  return TRUE;
}
BOOL SetKeyboardState(PBYTE in) {
  if (!in) return FALSE;
  // The thread's own view from here on: GetKeyState and GetKeyboardState read it until the
  // next key message updates it; the physical (async) state is left alone.
  ThreadQueue& q = CurrentQueue();
  memcpy(q.keys.data(), in, q.keys.size());
  q.keysTaken = true;
  return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT type) {
  static const struct {
    UINT vk, scan;
  } table[] = {{VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
               {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10},
               {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16}, {'I', 0x17},
               {'O', 0x18}, {'P', 0x19}, {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F},
               {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26},
               {VK_SHIFT, 0x2A}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30}, {'N', 0x31},
               {'M', 0x32}, {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D},
               {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F6, 0x40}, {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43},
               {VK_F10, 0x44}, {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B},
               {VK_RIGHT, 0x4D}, {VK_END, 0x4F}, {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52},
               {VK_DELETE, 0x53}, {VK_F11, 0x57}, {VK_F12, 0x58}};
  for (auto& e : table) {
    if (type == MAPVK_VK_TO_VSC && e.vk == code) return e.scan;
    if (type == MAPVK_VSC_TO_VK && e.scan == code) return e.vk;
  }
  if (type == MAPVK_VK_TO_CHAR) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == VK_SPACE) return code;
    if (code == VK_RETURN || code == VK_BACK || code == VK_TAB || code == VK_ESCAPE) return code;
  }
  return 0;
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  std::lock_guard<std::mutex> lock(g_inputMu);
  *p = g_cursorPos;
  return TRUE;
}
BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lock(g_inputMu);
  g_cursorPos = POINT{std::clamp(x, 0, GetSystemMetrics(SM_CXSCREEN) - 1), std::clamp(y, 0, GetSystemMetrics(SM_CYSCREEN) - 1)};
  return TRUE;
}
HCURSOR SetCursor(HCURSOR c) {
  std::lock_guard<std::mutex> lock(g_inputMu);
  HCURSOR old = g_cursor;
  g_cursor = c;
  return old;
}
HCURSOR GetCursor(void) {
  std::lock_guard<std::mutex> lock(g_inputMu);
  return g_cursor;
}
int ShowCursor(BOOL show) {
  std::lock_guard<std::mutex> lock(g_inputMu);
  return show ? ++g_cursorShow : --g_cursorShow;
}
BOOL ClipCursor(const RECT*) { return TRUE; }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT t) {
  if (!t || t->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (t->dwFlags & TME_QUERY) {
    std::lock_guard<std::mutex> lock(g_hoverMu);
    t->hwndTrack = g_tracked ? g_tracked : g_hover.hwnd;
    t->dwFlags = g_tracked ? (g_trackFlags & ~(TME_QUERY | TME_HOVER)) : 0;
    t->dwHoverTime = 0;
    if (g_hover.hwnd && g_hover.hwnd == t->hwndTrack) {
      t->dwFlags |= TME_HOVER | (g_hover.flags & TME_NONCLIENT);
      t->dwHoverTime = g_hover.time;
    }
    return TRUE;
  }
  if (t->dwFlags & TME_CANCEL) {
    if (t->dwFlags & TME_HOVER) CancelHover(t->hwndTrack);
    if (((t->dwFlags & TME_LEAVE) || !(t->dwFlags & TME_HOVER)) && g_tracked == t->hwndTrack) g_tracked = nullptr;
    return TRUE;
  }
  if (!IsWindow(t->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  POINT p;
  GetCursorPos(&p);
  bool over = WindowFromPoint(p) == t->hwndTrack || GetCapture() == t->hwndTrack;
  if (t->dwFlags & TME_HOVER) {
    // Asked again while a hover runs, the rest starts over from here.
    CancelHover(nullptr);
    if (over) {
      UINT ms = t->dwHoverTime;
      if (ms == HOVER_DEFAULT) SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &ms, 0);
      {
        std::lock_guard<std::mutex> lock(g_hoverMu);
        g_hover = Hover{t->hwndTrack, t->dwFlags & TME_NONCLIENT, ms, HoverArea(p)};
      }
      SetHoverTimer(t->hwndTrack, ms, true);
    }
  }
  if (t->dwFlags & TME_LEAVE) {
    // Asking while the mouse is already elsewhere gives the leave at once.
    if (!over) {
      PostMessageA(t->hwndTrack, (t->dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
      return TRUE;
    }
    g_tracked = t->hwndTrack;
    g_trackFlags = t->dwFlags & ~TME_HOVER;
  }
  return TRUE;
}
BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT t) { return TrackMouseEvent(t); }

UINT GetDoubleClickTime(void) { return 500; }
BOOL SwapMouseButton(BOOL) { return FALSE; }
BOOL MessageBeep(UINT) { return TRUE; }
BOOL DragDetect(HWND, POINT) { return FALSE; }

}  // extern "C"
