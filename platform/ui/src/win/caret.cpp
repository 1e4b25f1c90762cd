// The caret: one a thread, inverted onto its window's pixels so that drawing it twice
// leaves them as they were, blinking on a timer of the caret's window.
#include <atomic>

#include "win/winbase.h"
#include "win/wingdi.h"
#include "wnd_private.h"

using namespace kr::ui;

namespace {

// Inside the window's own timer ids would be a window's business; this one is out of the
// range programs pick, and its procedure keeps the blink away from the window procedure.
constexpr UINT_PTR kBlinkTimer = 0x7FFFCA7E;
constexpr UINT kDefaultBlink = 530;

struct Caret {
  HWND hwnd = nullptr;
  HBITMAP bitmap = nullptr;  // the caller's shape, inverted through
  bool grey = false;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hidden = 0;      // HideCaret calls not yet matched by ShowCaret
  int painting = 0;    // BeginPaint calls of the caret's window not yet ended
  bool drawn = false;  // the pixels under it are inverted now
};

thread_local Caret g_caret;
std::atomic<UINT> g_blinkMs{kDefaultBlink};

bool Shown() { return g_caret.hwnd && g_caret.hidden == 0 && g_caret.painting == 0; }

void Invert() {
  Caret& c = g_caret;
  if (!IsLiveWindow(c.hwnd)) return;
  HDC dc = GetDC(c.hwnd);
  if (!dc) return;
  if (c.bitmap) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, c.bitmap);
    BitBlt(dc, c.pos.x, c.pos.y, c.width, c.height, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else if (c.grey) {
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, grey);
    PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, PATINVERT);
    SelectObject(dc, old);
    DeleteObject(grey);
  } else {
    PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
  }
  ReleaseDC(c.hwnd, dc);
  c.drawn = !c.drawn;
}

void Erase() {
  if (g_caret.drawn) Invert();
}

VOID CALLBACK Blink(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (hwnd != g_caret.hwnd) {
    KillTimer(hwnd, kBlinkTimer);
    return;
  }
  if (Shown()) Invert();
}

// Draws the caret at once and starts its period afresh, as after every move or show: a caret
// that just moved is seen where it went.
void Light() {
  Caret& c = g_caret;
  if (!Shown()) return;
  if (!c.drawn) Invert();
  UINT ms = g_blinkMs.load();
  if (ms == INFINITE) KillTimer(c.hwnd, kBlinkTimer);
  else SetTimer(c.hwnd, kBlinkTimer, ms, Blink);
}

void Forget() {
  if (g_caret.hwnd && IsLiveWindow(g_caret.hwnd)) KillTimer(g_caret.hwnd, kBlinkTimer);
  g_caret = Caret{};
}

bool Mine(HWND hwnd) { return g_caret.hwnd && (!hwnd || hwnd == g_caret.hwnd); }

// A caret goes with its window.
const int g_destroyHook = AddDestroyHook([](HWND hwnd) {
  if (hwnd == g_caret.hwnd) g_caret = Caret{};
});

}  // namespace

namespace kr::ui {

void CaretPaintBegin(HWND hwnd) {
  if (!g_caret.hwnd || hwnd != g_caret.hwnd) return;
  Erase();
  ++g_caret.painting;
}

void CaretPaintEnd(HWND hwnd) {
  if (!g_caret.hwnd || hwnd != g_caret.hwnd || g_caret.painting == 0) return;
  if (--g_caret.painting == 0) Light();
}

}  // namespace kr::ui

extern "C" {

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  auto w = GetWindowRecord(hWnd);
  if (!w || w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (g_caret.hwnd) {
    Erase();
    Forget();
  }
  Caret& c = g_caret;
  c.hwnd = hWnd;
  c.hidden = 1;
  if (hBitmap == (HBITMAP)1) {
    c.grey = true;
  } else if (hBitmap) {
    BITMAP bm{};
    if (GetObjectA(hBitmap, sizeof bm, &bm)) {
      c.bitmap = hBitmap;
      nWidth = bm.bmWidth;
      nHeight = bm.bmHeight;
    }
  }
  c.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
  c.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
  return TRUE;
}

BOOL DestroyCaret(void) {
  if (!g_caret.hwnd) return FALSE;
  Erase();
  Forget();
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  if (!Mine(hWnd)) return FALSE;
  Erase();
  ++g_caret.hidden;
  KillTimer(g_caret.hwnd, kBlinkTimer);
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  if (!Mine(hWnd)) return FALSE;
  if (g_caret.hidden > 0 && --g_caret.hidden == 0) Light();
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  if (!g_caret.hwnd) return FALSE;
  if (g_caret.pos.x == X && g_caret.pos.y == Y) return TRUE;
  Erase();
  g_caret.pos = POINT{X, Y};
  Light();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  *lpPoint = g_caret.pos;
  return TRUE;
}

BOOL SetCaretBlinkTime(UINT uMSeconds) {
  if (uMSeconds == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_blinkMs = uMSeconds;
  Light();
  return TRUE;
}

UINT GetCaretBlinkTime(void) { return g_blinkMs.load(); }

}  // extern "C"
