// The screen capture tool's construction, which takes its picture of the whole 1920 x 1080
// screen through the screen's DC (three windows shown on it, one of them covering it all),
// against a BitBlt between two memory bitmaps of that size (goal: within 2 x): each on its
// own, and both in turn in one loop (counter "vs_bitblt").
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <ctime>

#include "dialogs/capture/CatchScreenDlg.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

constexpr int kW = 1920, kH = 1080;

LRESULT CALLBACK Painted(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    RECT r;
    ::GetClientRect(h, &r);
    HBRUSH b = ::CreateSolidBrush((COLORREF)::GetWindowLongPtrA(h, GWLP_USERDATA));
    ::FillRect(dc, &r, b);
    ::DeleteObject(b);
    ::EndPaint(h, &ps);
    return 0;
  }
  return ::DefWindowProcA(h, m, w, l);
}

// What the screen shows: a window over all of it and two smaller ones above it.
void ShowScreen() {
  static bool shown = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Painted;
    wc.lpszClassName = "CaptureBenchScreen";
    ::RegisterClassA(&wc);
    const RECT places[] = {{0, 0, kW, kH}, {100, 100, 900, 700}, {600, 300, 1500, 1000}};
    const COLORREF colours[] = {RGB(30, 30, 30), RGB(200, 40, 40), RGB(40, 40, 200)};
    for (int i = 0; i < 3; ++i) {
      const RECT& r = places[i];
      HWND h = ::CreateWindowExA(0, "CaptureBenchScreen", "", WS_POPUP, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
      ::SetWindowLongPtrA(h, GWLP_USERDATA, (LONG_PTR)colours[i]);
      ::ShowWindow(h, SW_SHOWNOACTIVATE);
      ::UpdateWindow(h);
    }
    return true;
  }();
  (void)shown;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Two memory bitmaps of the screen's size, one copied onto the other.
struct MemoryPair {
  MemoryPair() {
    a = ::CreateBitmap(kW, kH, 1, 32, nullptr);
    b = ::CreateBitmap(kW, kH, 1, 32, nullptr);
    from = ::CreateCompatibleDC(nullptr);
    to = ::CreateCompatibleDC(nullptr);
    oldFrom = ::SelectObject(from, a);
    oldTo = ::SelectObject(to, b);
  }
  ~MemoryPair() {
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    ::DeleteObject(a);
    ::DeleteObject(b);
  }
  void Blit() { ::BitBlt(to, 0, 0, kW, kH, from, 0, 0, SRCCOPY); }
  HBITMAP a, b;
  HDC from, to;
  HGDIOBJ oldFrom, oldTo;
};

// Both in turn in every iteration, so that a busy machine weighs on them alike; the counter
// is the construction's time over the copy's.
void BM_CaptureAgainstBitBlt(benchmark::State& state) {
  ShowScreen();
  MemoryPair pair;
  double work = 0, base = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    {
      CCatchScreenDlg dlg(nullptr);
      benchmark::DoNotOptimize(dlg.m_pScreenBitmap);
    }
    const double t1 = ThreadSeconds();
    pair.Blit();
    benchmark::ClobberMemory();
    base += ThreadSeconds() - t1;
    work += t1 - t0;
  }
  state.counters["vs_bitblt"] = base > 0 ? work / base : 0;
}

void BM_CaptureConstruction(benchmark::State& state) {
  ShowScreen();
  for (auto _ : state) {
    CCatchScreenDlg dlg(nullptr);
    benchmark::DoNotOptimize(dlg.m_pScreenBitmap);
  }
}

void BM_MemoryBitBlt(benchmark::State& state) {
  MemoryPair pair;
  for (auto _ : state) {
    pair.Blit();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_CaptureAgainstBitBlt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureConstruction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryBitBlt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  krbench::PrivateHome home("quoteboard_capture_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the capture tool's picture of the whole screen", "BM_CaptureConstruction", "BM_MemoryBitBlt", 2);
  benchmark::Shutdown();
  return 0;
}
