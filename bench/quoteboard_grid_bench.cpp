// The grid window at 1920 x 1080 with 30 columns: SB_PAGEDOWN and the full paint, SB_LINEDOWN
// and the strip paint, with 5,000 and with 50,000 rows, against DrawText of the same visible
// texts into a memory DC of the same size. Counters: "vs_5000" (goal within 1.1: the cost
// must not grow with the rows off screen) and "vs_drawtext" (goal at most 2).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <memory>
#include <vector>

#include "PublicData.h"
#include "kr/ui_internal.h"
#include "tables/grid/KqGridCtrl.h"
#include "private_home.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kCols = 30;

struct GridWindow {
  CFrameWnd* frame = nullptr;
  CKqGridCtrl* grid = nullptr;

  explicit GridWindow(int rows) {
    static bool settings = (GetZetPublicData()->Init(), true);
    (void)settings;
    frame = new CFrameWnd;
    frame->Create(nullptr, "grid", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight));
    grid = new CKqGridCtrl(rows, kCols, 1, 1);
    grid->m_bAutoDelete = 0;
    grid->Create(CRect(0, 0, kWidth, kHeight), frame, 0);
    // A few shared texts, as a quote table's cells repeat their formats.
    const CString texts[] = {"+12.34", "-0.56", " 7.89", "600000", "1234567"};
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c) grid->SetItemText(r, c, texts[(r + c) % 5]);
    for (int c = 0; c < kCols; ++c) grid->SetColumnWidth(c, 64);
    grid->SetRowHeights(20);
    grid->ResetScrollBars();
    kr::ui::PumpPending();
  }
  ~GridWindow() {
    grid->DestroyWindow();
    delete grid;
    frame->DestroyWindow();
    kr::ui::PumpPending();
  }
};

struct Timing {
  double pageDown = 0, lineDown = 0, drawText = 0;
};
Timing g_small, g_large;

double Seconds(std::chrono::steady_clock::time_point start, int64_t n) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)n;
}

// A step down, wrapping to the top at the end so that every step scrolls.
void Step(CKqGridCtrl* grid, UINT code) {
  const int before = ::GetScrollPos(grid->m_hWnd, SB_VERT);
  grid->SendMessage(WM_VSCROLL, code, 0);
  if (::GetScrollPos(grid->m_hWnd, SB_VERT) == before) grid->SendMessage(WM_VSCROLL, SB_TOP, 0);
  grid->UpdateWindow();
}

void Run(benchmark::State& state, int rows, UINT code, double Timing::*slot, Timing& into) {
  GridWindow w(rows);
  int64_t n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Step(w.grid, code);
    ++n;
  }
  into.*slot = Seconds(start, n);
  if (&into == &g_large && g_small.*slot > 0) state.counters["vs_5000"] = into.*slot / (g_small.*slot);
  if (code == SB_PAGEDOWN && g_small.drawText > 0) state.counters["vs_drawtext"] = into.*slot / g_small.drawText;
}

// The same visible texts with DrawText, cell by cell, into a memory DC of the window's size.
void BM_DrawTextVisible(benchmark::State& state) {
  GridWindow w(5000);
  CClientDC screen(w.grid);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&screen, kWidth, kHeight);
  CBitmap* old = mem.SelectObject(&bmp);
  CFont* font = w.grid->GetGridFont(2);
  CFont* oldFont = font ? mem.SelectObject(font) : nullptr;
  mem.SetBkMode(TRANSPARENT);
  const CCellRange vis = w.grid->GetVisibleNonFixedCellRange();
  std::vector<CString> texts;
  for (int r = 0; r <= vis.maxRow; ++r)
    for (int c = 0; c <= vis.maxCol; ++c) texts.push_back(w.grid->GetItemText(r, c));
  int64_t n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    mem.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    size_t i = 0;
    for (int r = 0; r <= vis.maxRow; ++r) {
      for (int c = 0; c <= vis.maxCol; ++c) {
        CRect rc(c * 64 + 1, r * 20, c * 64 + 63, r * 20 + 19);
        mem.SetTextColor(RGB(255, 60, 60));
        mem.DrawText(texts[i++], &rc, 0x26);
      }
    }
    ++n;
  }
  g_small.drawText = Seconds(start, n);
  if (oldFont) mem.SelectObject(oldFont);
  mem.SelectObject(old);
}

void BM_PageDown5000(benchmark::State& s) { Run(s, 5000, SB_PAGEDOWN, &Timing::pageDown, g_small); }
void BM_LineDown5000(benchmark::State& s) { Run(s, 5000, SB_LINEDOWN, &Timing::lineDown, g_small); }
void BM_PageDown50000(benchmark::State& s) { Run(s, 50000, SB_PAGEDOWN, &Timing::pageDown, g_large); }
void BM_LineDown50000(benchmark::State& s) { Run(s, 50000, SB_LINEDOWN, &Timing::lineDown, g_large); }

// The baselines run first so that the later cases can give their ratios.
BENCHMARK(BM_DrawTextVisible)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineDown5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineDown50000)->Unit(benchmark::kMillisecond);

}  // namespace

// Settings files go to a private folder, never into a real client's.
int main(int argc, char** argv) { return krbench::RunInPrivateHome("quoteboard_grid_bench", argc, argv); }
