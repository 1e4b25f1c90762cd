// The layout manager on a drag: UpdateLayout of a window of 200 controls in nested panes
// on every WM_SIZE, against MoveWindow of the same 200 controls to rectangles worked out
// beforehand (goal: at most 2 times). Both resize the window the same way; the
// "vs_plain" counter is the ratio.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <memory>
#include <vector>

#include "ZetLayoutMgr.h"

namespace {

constexpr int kRows = 20, kPerRow = 10, kSteps = 60;
double g_plainSeconds = 0;

CSize StepSize(int i) { return CSize(600 + 5 * i, 420 + 3 * i); }

// A window whose WM_SIZE either lays its tree out or moves its controls from a table.
class DragHost : public CWnd, public CZetLayoutMgr {
 public:
  DragHost() : CZetLayoutMgr(this) {
    CreateEx(0, AfxRegisterWndClass(0), "drag", WS_POPUP | WS_VISIBLE, 0, 0, 600, 420, nullptr, nullptr);
    for (int i = 0; i < kRows * kPerRow; ++i)
      m_ctrls.push_back(::CreateWindowExA(0, "Static", "标签", WS_CHILD | WS_VISIBLE, 0, 0, 40, 18, m_hWnd,
                                          (HMENU)(INT_PTR)(100 + i), nullptr, nullptr));
    // Each row: a fixed label, a relative pair in a column, greedy items, a fixed button.
    CPane root = CreateRoot(VERTICAL, 0, 0);
    int n = 0;
    for (int r = 0; r < kRows; ++r) {
      CPane row = pane(HORIZONTAL, GREEDY, 4, 0);
      row->addItem(CWnd::FromHandle(m_ctrls[(size_t)n++]), FIXED, 60, 18);
      CPane pair = pane(VERTICAL, GREEDY, 2, 0);
      pair->addItem(CWnd::FromHandle(m_ctrls[(size_t)n++]), GREEDY, 0, 0, 20, 8);
      pair->addItem(CWnd::FromHandle(m_ctrls[(size_t)n++]), GREEDY, 0, 0, 20, 8);
      row->addPane(pair, REL_W, 25);
      for (int k = 0; k < kPerRow - 4; ++k) row->addItem(CWnd::FromHandle(m_ctrls[(size_t)n++]), GREEDY, 0, 0, 10, 10);
      row->addItem(CWnd::FromHandle(m_ctrls[(size_t)n++]), FIXED_W, 50, 18);
      root->addPane(row, GREEDY);
    }
  }
  ~DragHost() override { DestroyWindow(); }
  void Layout(CRect& rc) override { m_root->resizeTo(rc); }

  // Lays out at each step once and keeps where every control went.
  void Record() {
    m_table.clear();
    for (int i = 0; i < kSteps; ++i) {
      Resize(StepSize(i));
      std::vector<CRect> at;
      for (HWND c : m_ctrls) {
        CRect r;
        ::GetWindowRect(c, &r);
        ScreenToClient(&r);
        at.push_back(r);
      }
      m_table.push_back(at);
    }
  }
  void Resize(CSize s) { SetWindowPos(nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }

  bool m_plain = false;
  int m_step = 0;
  std::vector<HWND> m_ctrls;
  std::vector<std::vector<CRect>> m_table;

 protected:
  afx_msg void OnSize(UINT, int cx, int cy) {
    if (cx + cy <= 0) return;
    if (!m_plain) {
      UpdateLayout();
      return;
    }
    const std::vector<CRect>& at = m_table[(size_t)m_step];
    for (size_t i = 0; i < m_ctrls.size(); ++i)
      ::MoveWindow(m_ctrls[i], at[i].left, at[i].top, at[i].Width(), at[i].Height(), TRUE);
    Invalidate(TRUE);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DragHost, CWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

double Drag(DragHost& host, benchmark::State& state) {
  int64_t rounds = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      host.m_step = i;
      host.Resize(StepSize(i));
    }
    host.m_step = 0;
    host.Resize(CSize(590, 410));
    ++rounds;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)rounds;
}

void BM_DragMoveWindowPlain(benchmark::State& state) {
  DragHost host;
  host.Record();
  host.m_plain = true;
  g_plainSeconds = Drag(host, state);
}

void BM_DragUpdateLayout(benchmark::State& state) {
  DragHost host;
  double seconds = Drag(host, state);
  if (g_plainSeconds > 0) state.counters["vs_plain"] = seconds / g_plainSeconds;
}

}  // namespace

BENCHMARK(BM_DragMoveWindowPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragUpdateLayout)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
