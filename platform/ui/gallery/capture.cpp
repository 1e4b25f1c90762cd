/*
 * Composes this process's visible top-level windows into one PNG and provides a hook that runs a
 * callback when a marker key press is retrieved. Capture first repaints the windows and unites
 * their rectangles, then copies their surfaces over the desktop colour from bottom to top, and
 * finally reads the size back from the written file. Marker shares one global pointer with its
 * static hook procedure, so one instance at a time can be active, and the thread that creates it
 * must be the one that fetches the messages.
 */
#include "capture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kr/display.h"
#include "kr/ui_testinput.h"
#include "windows.h"

namespace gallery {
namespace {

std::vector<HWND> VisibleTopLevelsBottomFirst() {
  std::vector<HWND> topFirst;
  EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        // Other programs' windows are listed too; only ours have pixels here.
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&topFirst));
  // EnumWindows starts at the top of the Z order; reversed, later copies cover earlier ones as on
  // screen.
  return {topFirst.rbegin(), topFirst.rend()};
}

// PNG stores numbers with the high byte first: 00 00 02 80 gives 640.
uint32_t Be32(const unsigned char* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

void ReadPngSize(Shot* shot) {
  FILE* f = std::fopen(shot->path.c_str(), "rb");
  if (!f) return;
  // Covers the 8-byte signature, the chunk length, the type at 12, the width at 16 and the height
  // at 20.
  unsigned char head[24];
  size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (got == sizeof head && std::memcmp(head + 12, "IHDR", 4) == 0) {
    shot->pngWidth = (int)Be32(head + 16);
    shot->pngHeight = (int)Be32(head + 20);
  }
}

}  // namespace

Shot Capture(const std::string& name) {
  Shot shot;
  std::filesystem::create_directories(KR_GALLERY_DIR);
  shot.path = std::string(KR_GALLERY_DIR) + "/" + name + ".png";
  std::vector<HWND> wins = VisibleTopLevelsBottomFirst();
  bool first = true;
  for (HWND h : wins) {
    // Paints what is still pending, so that the surfaces copied below are current.
    RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    GetWindowRect(h, &r);
    if (first) shot.area = r;
    else UnionRect(&shot.area, &shot.area, &r);
    first = false;
  }
  int w = shot.area.right - shot.area.left, h = shot.area.bottom - shot.area.top;
  if (w <= 0 || h <= 0) return shot;
  // The desktop behind the windows, in the classic background colour.
  COLORREF desk = GetSysColor(COLOR_BACKGROUND);
  std::vector<uint8_t> canvas((size_t)w * h * 4);
  for (size_t i = 0; i < canvas.size(); i += 4) {
    canvas[i] = GetBValue(desk);
    canvas[i + 1] = GetGValue(desk);
    canvas[i + 2] = GetRValue(desk);
    canvas[i + 3] = 0;
  }
  for (HWND win : wins) {
    kr::display::Surface s = kr::display::Current().GetSurface(win);
    if (!s.bits) continue;
    RECT r;
    GetWindowRect(win, &r);
    int ox = r.left - shot.area.left, oy = r.top - shot.area.top;
    // Clips to the canvas, as a surface need not match its window rectangle. With area.left 100
    // and r.left 130, column 0 lands at 30.
    for (int y = 0; y < s.height && oy + y < h; ++y) {
      if (oy + y < 0) continue;
      for (int x = 0; x < s.width && ox + x < w; ++x) {
        if (ox + x < 0) continue;
        std::memcpy(&canvas[((size_t)(oy + y) * w + ox + x) * 4], s.bits + (size_t)y * s.stride + x * 4, 4);
      }
    }
  }
  kr::display::Surface all{canvas.data(), w, h, w * 4};
  shot.written = kr::display::WriteSurfacePng(all, shot.path.c_str());
  ReadPngSize(&shot);
  return shot;
}

int CountVisible(const char* className) {
  int n = 0;
  for (HWND h : VisibleTopLevelsBottomFirst()) {
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::strcmp(cls, className) == 0) ++n;
  }
  return n;
}

namespace {
Marker* g_marker = nullptr;
}

Marker::Marker(std::function<void()> atMarker) : atMarker_(std::move(atMarker)) {
  g_marker = this;
  hook_ = SetWindowsHookExA(WH_GETMESSAGE, &Marker::Hook, nullptr, GetCurrentThreadId());
}

Marker::~Marker() {
  if (hook_) UnhookWindowsHookEx(hook_);
  g_marker = nullptr;
}

void Marker::Queue() {
  kr::ui::testinput::KeyDown(VK_SHIFT);
  kr::ui::testinput::KeyUp(VK_SHIFT);
}

LRESULT CALLBACK Marker::Hook(int code, WPARAM w, LPARAM l) {
  const MSG* m = reinterpret_cast<const MSG*>(l);
  if (code == HC_ACTION && g_marker && !g_marker->reached_ && m->message == WM_KEYDOWN && m->wParam == VK_SHIFT) {
    // Set before the callback, which may pump messages and re-enter this hook; it also keeps a
    // message that is peeked and then removed from firing twice.
    g_marker->reached_ = true;
    g_marker->atMarker_();
  }
  return CallNextHookEx(nullptr, code, w, l);
}

}  // namespace gallery
