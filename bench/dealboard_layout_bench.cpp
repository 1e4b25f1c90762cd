// The trading screen's layout: the shipped "Module_Layout.xml" read from DuiRes.res, built
// with every hosted view, and one full paint of it at 1920x1080 (the layout window and the
// views it hosts) against filling the same window with one colour, in the same run. The
// goal is a full paint inside one 60 Hz frame (16 ms); the ratio says what the controls
// and views cost over the bare fill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <afxwin.h>

#include "kr/ui_internal.h"
#include "layout/DuiLayoutWnd.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

CWinApp* App() {
  static CWinApp* app = new CWinApp("dealboard_layout_bench");
  return app;
}

CWnd* Main() {
  static CWnd* main = [] {
    auto* w = new CWnd;
    w->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                CRect(0, 0, kWidth, kHeight), nullptr, 0);
    App()->m_pMainWnd = w;
    return w;
  }();
  return main;
}

CDuiLayoutWnd* Layout() {
  static CDuiLayoutWnd* layout = [] {
    DuiLib::CPaintManagerUI::SetResourcePath("");
    DuiLib::CPaintManagerUI::SetResourceZip(KR_DEALBOARD_DUIRES);
    auto* w = new CDuiLayoutWnd;
    w->Create(Main()->m_hWnd, "主布局", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0);
    ::MoveWindow(w->GetHWND(), 0, 0, kWidth, kHeight, TRUE);
    kr::ui::PumpPending();
    return w;
  }();
  return layout;
}

void Paint(HWND h) {
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void BM_LayoutFullPaint(benchmark::State& state) {
  HWND h = Layout()->GetHWND();
  if (!h) {
    state.SkipWithError("the layout was not built (DuiRes.res missing?)");
    return;
  }
  for (auto _ : state) Paint(h);
}

// The bare fill: a window of the same size whose paint is one FillSolidRect.
class FillWnd : public CWnd {
 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_ERASEBKGND) return 1;
    if (m == WM_PAINT) {
      CPaintDC dc(this);
      dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(32, 40, 52));
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

void BM_FillWindow(benchmark::State& state) {
  static FillWnd* fill = [] {
    auto* w = new FillWnd;
    w->CreateEx(0, AfxRegisterWndClass(0), "fill", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0);
    return w;
  }();
  for (auto _ : state) Paint(fill->m_hWnd);
}

}  // namespace

BENCHMARK(BM_LayoutFullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  krbench::PrivateHome home("dealboard_layout_bench");
  if (!home.ok()) return 1;
  unsetenv("DISPLAY");
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintInfo("full paint of the shipped layout at 1920x1080 over one fill", "BM_LayoutFullPaint",
                     "BM_FillWindow");
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
