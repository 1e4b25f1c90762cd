// Two of the own drawn controls against the work they cannot avoid:
// - a flat popup of 40 items set up for showing (owner-draw types, the caption maps, every
//   caption and shortcut measured) against the 80 text measurements alone. Goal: within
//   2 x, so opening a menu costs its measuring and little else.
// - a 100-frame GIF loaded by the animated picture (block walk, frames cut into files of
//   their own and loaded as pictures) against decoding the 100 cut frames. Goal: within
//   1.3 x, so the walk and the cutting stay small beside the decoding.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../quote/tests/controls/picture/gif_builder.h"
#include "controls/menuxp/MenuXP.h"
#include "controls/picture/GifBlocks.h"
#include "controls/picture/PictureEx.h"
#include "kr/image_decode.h"
#include "ratio_reporter.h"

namespace {

constexpr int kItems = 40, kFrames = 100;

CString Caption(int i) {
  CString s;
  s.Format("菜单项目&%d\tCtrl+F%d", i, i % 12 + 1);
  return s;
}

CMenu& TheMenu() {
  static CMenu* menu = [] {
    auto* m = new CMenu;
    m->CreatePopupMenu();
    for (int i = 0; i < kItems; ++i) m->AppendMenu(MF_STRING, 1000 + i, Caption(i));
    return m;
  }();
  return *menu;
}

void BM_MeasureCaptions(benchmark::State& state) {
  HDC hdc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
  std::vector<std::pair<CString, CString>> parts;
  for (int i = 0; i < kItems; ++i) {
    CString all = Caption(i);
    int tab = all.Find('\t');
    parts.emplace_back(all.Left(tab), all.Mid(tab + 1));
  }
  for (auto _ : state) {
    int widest = 0;
    for (const auto& [caption, shortcut] : parts) {
      SIZE a{}, b{};
      ::GetTextExtentPoint32A(hdc, caption, caption.GetLength(), &a);
      ::GetTextExtentPoint32A(hdc, shortcut, shortcut.GetLength(), &b);
      widest = std::max(widest, (int)(a.cx + b.cx));
    }
    benchmark::DoNotOptimize(widest);
  }
  ::SelectObject(hdc, old);
  ::ReleaseDC(nullptr, hdc);
}

void BM_MenuXPInitPopup(benchmark::State& state) {
  CMenu& menu = TheMenu();
  for (auto _ : state) MenuXP_OnInitMenuPopup(nullptr, &menu, TRUE);
  state.counters["items"] = kItems;
}

std::string Animation() {
  std::vector<gif_test::GifFrameSpec> frames(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    frames[i].width = 32;
    frames[i].height = 24;
    frames[i].colour = i % 4;
    frames[i].delay = 5;
  }
  return gif_test::MakeGif(32, 24, frames);
}

void BM_DecodeCutFrames(benchmark::State& state) {
  const std::string file = Animation();
  namespace gif = kr::quote::gif;
  gif::Walk walk;
  walk.data = reinterpret_cast<const uint8_t*>(file.data());
  walk.size = (int)file.size();
  walk.colorTableLen = gif::GlobalColorTableLength(walk.data, walk.size);
  walk.pos = gif::FirstBlock(walk.colorTableLen);
  std::vector<std::vector<uint8_t>> cut;
  gif::Frame frame;
  while (gif::NextFrame(walk, &frame)) {
    cut.emplace_back(gif::FrameFileSize(walk, frame));
    gif::WriteFrameFile(walk, frame, cut.back().data());
  }
  for (auto _ : state) {
    for (const auto& f : cut) {
      kr::gdi::Image image;
      kr::gdi::DecodeImage(f.data(), f.size(), &image);
      benchmark::DoNotOptimize(image.pixels.data());
    }
  }
  state.counters["frames"] = (double)cut.size();
}

void BM_PictureLoad(benchmark::State& state) {
  const std::string file = Animation();
  CWnd parent;
  parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 64, 64), nullptr, 0);
  CPictureEx picture;
  picture.Create("", WS_CHILD | SS_BITMAP, CRect(0, 0, 10, 10), &parent, 1);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, file.size());
  memcpy(::GlobalLock(block), file.data(), file.size());
  ::GlobalUnlock(block);
  int frames = 0;
  for (auto _ : state) {
    picture.Load(block, (DWORD)file.size());
    state.PauseTiming();
    frames = picture.GetFrameCount();
    picture.UnLoad();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  ::GlobalFree(block);
  picture.DestroyWindow();
  parent.DestroyWindow();
}

BENCHMARK(BM_MeasureCaptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuXPInitPopup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeCutFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("a 40-item flat popup set up for showing", "BM_MenuXPInitPopup", "BM_MeasureCaptions", 2);
  reporter.PrintRatio("a 100-frame GIF loaded by the animated picture", "BM_PictureLoad", "BM_DecodeCutFrames", 1.3);
  benchmark::Shutdown();
  return 0;
}
