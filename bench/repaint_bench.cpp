// A full-HD frame whose view invalidates a 200x100 rectangle per update (a quote cell
// ticking 60 times a second): bytes sent to the display and time per update, beside the
// same update followed by a send of the whole window, in the same run. The "vs_full"
// counters are the ratios; the cost should follow the invalidated area, not the window.
// The X11 cases need DISPLAY (an Xvfb will do) and are skipped without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "kr/display.h"
#include "kr/ui_internal.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kCellW = 200, kCellH = 100;

LRESULT CALLBACK ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    static int tick = 0;
    HBRUSH br = CreateSolidBrush(RGB(tick++ & 0xFF, 40, 80));
    FillRect(dc, &ps.rcPaint, br);
    DeleteObject(br);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// The full-window case of each backend, for the ratios of the partial one.
struct PerUpdate {
  double seconds = 0, bytes = 0;
};
std::map<std::string, PerUpdate> g_full;

bool UseBackend(benchmark::State& state, bool x11) {
  std::unique_ptr<kr::display::Backend> b;
  if (x11) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) b = kr::display::CreateX11Backend(display);
    if (!b) {
      state.SkipWithError("no X11 display (set DISPLAY)");
      return false;
    }
  } else {
    b = kr::display::CreateHeadlessBackend();
  }
  kr::display::SetCurrent(std::move(b));
  return true;
}

void Repaint(benchmark::State& state, bool x11, bool fullSend) {
  if (!UseBackend(state, x11)) return;
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "RepaintBenchView";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  HWND frame = CreateWindowExA(0, "RepaintBenchView", "frame", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
  HWND view = CreateWindowExA(0, "RepaintBenchView", "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, frame, nullptr,
                              nullptr, nullptr);
  ShowWindow(frame, SW_SHOW);
  for (int i = 0; i < 10; ++i) kr::ui::PumpPending();  // the first paint and the map's expose

  kr::display::Backend& display = kr::display::Current();
  kr::display::PresentStats before = display.Stats();
  int64_t updates = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int x = static_cast<int>((updates * 37) % (kWidth - kCellW)), y = static_cast<int>((updates * 23) % (kHeight - kCellH));
    RECT cell{x, y, x + kCellW, y + kCellH};
    InvalidateRect(view, &cell, FALSE);
    kr::ui::PumpPending();
    if (fullSend) display.Present(frame, nullptr);  // what each ReleaseDC used to send
    ++updates;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / updates;
  kr::display::PresentStats after = display.Stats();
  double bytes = static_cast<double>(after.bytes - before.bytes) / updates;
  state.counters["bytes_per_update"] = bytes;
  std::string key = display.name();
  if (fullSend) {
    g_full[key] = PerUpdate{seconds, bytes};
  } else if (auto it = g_full.find(key); it != g_full.end()) {
    state.counters["bytes_vs_full"] = bytes / it->second.bytes;
    state.counters["time_vs_full"] = seconds / it->second.seconds;
  }
  DestroyWindow(frame);
  kr::ui::PumpPending();
  kr::display::SetCurrent(kr::display::CreateHeadlessBackend());
}

// The full-window case of each backend runs first, so the partial case can report its ratio.
void BM_RepaintFullSendHeadless(benchmark::State& s) { Repaint(s, false, true); }
void BM_RepaintHeadless(benchmark::State& s) { Repaint(s, false, false); }
void BM_RepaintFullSendX11(benchmark::State& s) { Repaint(s, true, true); }
void BM_RepaintX11(benchmark::State& s) { Repaint(s, true, false); }
BENCHMARK(BM_RepaintFullSendHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintFullSendX11)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintX11)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
