// The HTML view on a finance page of 2,000 rows at 1024 x 768: laying it out and painting
// the first screen against DrawText of the same cell texts into the same memory DC; and a
// line scroll (the view moved up one line, the strip that comes in drawn) against drawing
// that strip alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "kr/html_view.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kRows = 2000, kLine = 16;

struct Page {
  std::string html;
  std::vector<std::string> cells;
  Page() {
    html = "<html><head><title>财务分析</title></head><body><table border=1 width=100%>";
    for (int i = 0; i < kRows; ++i) {
      std::string row[3] = {"2026-" + std::to_string(i % 12 + 1) + "-30", "每股收益", "0." + std::to_string(i)};
      html += "<tr>";
      for (const auto& c : row) {
        html += "<td>" + c + "</td>";
        cells.push_back(c);
      }
      html += "</tr>";
    }
    html += "</table></body></html>";
  }
};

const Page& ThePage() {
  static Page p;
  return p;
}

struct MemoryDC {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp;
  HGDIOBJ old;
  MemoryDC() {
    HDC screen = ::GetDC(nullptr);
    bmp = ::CreateCompatibleBitmap(screen ? screen : dc, kWidth, kHeight);
    if (screen) ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bmp);
  }
  ~MemoryDC() {
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
  }
};

void BM_HtmlLayoutAndPaint(benchmark::State& state) {
  MemoryDC m;
  std::unique_ptr<kr::web::Engine> view(kr::web::NewHtmlView());
  for (auto _ : state) {
    view->Load(ThePage().html, "text/html; charset=gbk", "/bench/finance.htm");
    view->Layout(m.dc, kWidth);
    view->Draw(m.dc, 0, 0, 0, 0, kWidth, kHeight);
  }
}
// Two seconds each: a run of a few iterations swings with whatever else the machine runs.
BENCHMARK(BM_HtmlLayoutAndPaint)->Unit(benchmark::kMillisecond)->MinTime(2);

// Every cell's text through DrawText, in rows of three columns.
void BM_DrawTextOfTheCells(benchmark::State& state) {
  MemoryDC m;
  HFONT font = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = ::SelectObject(m.dc, font);
  const auto& cells = ThePage().cells;
  for (auto _ : state) {
    for (size_t i = 0; i < cells.size(); ++i) {
      int row = (int)(i / 3), col = (int)(i % 3);
      RECT r{col * (kWidth / 3), (row * 20) % kHeight, (col + 1) * (kWidth / 3), (row * 20) % kHeight + 20};
      ::DrawTextA(m.dc, cells[i].c_str(), (int)cells[i].size(), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
  }
  ::SelectObject(m.dc, old);
  ::DeleteObject(font);
}
BENCHMARK(BM_DrawTextOfTheCells)->Unit(benchmark::kMillisecond)->MinTime(2);

struct Laid {
  MemoryDC m;
  std::unique_ptr<kr::web::Engine> view{kr::web::NewHtmlView()};
  Laid() {
    view->Load(ThePage().html, "text/html; charset=gbk", "/bench/finance.htm");
    view->Layout(m.dc, kWidth);
    view->Draw(m.dc, 0, 0, 0, 0, kWidth, kHeight);
  }
};

// What the control does for one line down: the picture moves up, the strip is drawn.
void BM_LineScroll(benchmark::State& state) {
  Laid l;
  int top = 0;
  for (auto _ : state) {
    top += kLine;
    ::BitBlt(l.m.dc, 0, 0, kWidth, kHeight - kLine, l.m.dc, 0, kLine, SRCCOPY);
    l.view->Draw(l.m.dc, 0, -top, 0, kHeight - kLine, kWidth, kHeight);
    if (top > 20000) top = 0;
  }
}
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMicrosecond);

void BM_StripAlone(benchmark::State& state) {
  Laid l;
  int top = 0;
  for (auto _ : state) {
    top += kLine;
    l.view->Draw(l.m.dc, 0, -top, 0, kHeight - kLine, kWidth, kHeight);
    if (top > 20000) top = 0;
  }
}
BENCHMARK(BM_StripAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("layout and paint of 2,000 rows against DrawText of their cells", "BM_HtmlLayoutAndPaint/min_time:2.000",
                      "BM_DrawTextOfTheCells/min_time:2.000", 15);
  reporter.PrintRatio("a line scroll against drawing its strip alone", "BM_LineScroll", "BM_StripAlone", 1.5);
  benchmark::Shutdown();
  return 0;
}
