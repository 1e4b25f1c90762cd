// One paint of a 1920 x 1080 page with 20 chart objects through the base view (off-screen
// bitmap, page coordinates, copy to the window) against drawing the page background and the
// same objects straight into a memory DC of the page's size. The "vs_direct" counter is the ratio; the goal is
// within 1.3: the view's own work must stay small beside what the objects draw.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <vector>

#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "kr/ui_internal.h"
#include "pages/base/KqBaseView.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kObjects = 20;

// A chart-like object: its background, a frame, a grid and a 200-point line.
class BenchObj : public CKqDrawObj {
 public:
  BenchObj(const CRect& rc, int seed) : CKqDrawObj(rc), m_seed(seed) {}
  void Draw(CKqBaseDC* dc, CRect&) override {
    dc->FillSolidRect(&m_rect, RGB(10, 10, 40 + m_seed));
    CPen grid(PS_SOLID, 1, RGB(60, 60, 60));
    CPen* old = dc->SelectObject(&grid);
    for (int y = m_rect.top; y < m_rect.bottom; y += 20) {
      dc->MoveTo(m_rect.left, y);
      dc->LineTo(m_rect.right, y);
    }
    CPen line(PS_SOLID, 1, RGB(255, 200, 0));
    dc->SelectObject(&line);
    POINT pts[200];
    for (int i = 0; i < 200; ++i)
      pts[i] = {m_rect.left + i * m_rect.Width() / 200, m_rect.top + (i * 37 + m_seed * 11) % m_rect.Height()};
    dc->Polyline(pts, 200);
    dc->SelectObject(old);
  }

 private:
  int m_seed;
};

std::vector<CRect> Layout() {
  // Five columns and four rows of charts filling the page (document units).
  std::vector<CRect> out;
  const int w = kWidth * 100 / 96 / 5, h = kHeight * 100 / 96 / 4;
  for (int i = 0; i < kObjects; ++i) out.emplace_back(CPoint((i % 5) * w, (i / 5) * h), CSize(w - 4, h - 4));
  return out;
}

double g_directSeconds = 0;

void BM_DirectIntoMemoryDC(benchmark::State& state) {
  std::vector<BenchObj*> objs;
  int seed = 0;
  for (const CRect& rc : Layout()) objs.push_back(new BenchObj(rc, seed++));
  CClientDC screen(static_cast<CWnd*>(nullptr));
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&screen, kWidth, kHeight);
  CBitmap* old = mem.SelectObject(&bmp);
  // The same page coordinates as the view, so both draw the same pixels.
  mem.SetMapMode(MM_ANISOTROPIC);
  mem.SetWindowExt(100, 100);
  mem.SetViewportExt(::GetDeviceCaps(mem.m_hDC, LOGPIXELSX), ::GetDeviceCaps(mem.m_hDC, LOGPIXELSY));
  CRect page(0, 0, kWidth, kHeight);
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    CKqBaseDC dc(&mem);
    // The page background under the objects, as every page paint has it.
    dc.FillSolidRect(CRect(0, 0, kWidth * 100 / 96, kHeight * 100 / 96), RGB(0, 0, 0));
    for (BenchObj* o : objs) o->Draw(&dc, page);
    ++n;
  }
  g_directSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
  mem.SelectObject(old);
  for (BenchObj* o : objs) delete o;
}

void BM_ThroughBaseView(benchmark::State& state) {
  auto* frame = new CFrameWnd;
  frame->Create(nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight));
  auto* view = new CKqBaseView;
  view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), frame, AFX_IDW_PANE_FIRST,
               nullptr);
  view->OnInitialUpdate();
  int seed = 0;
  for (const CRect& rc : Layout()) view->AddObject(new BenchObj(rc, seed++));
  kr::ui::PumpPending();
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    view->InvalidateRect(nullptr, FALSE);
    view->UpdateWindow();
    ++n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
  if (g_directSeconds > 0) state.counters["vs_direct"] = seconds / g_directSeconds;
  frame->DestroyWindow();
  kr::ui::PumpPending();
}

// The direct case runs first so that the view's case can give its ratio.
BENCHMARK(BM_DirectIntoMemoryDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughBaseView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
