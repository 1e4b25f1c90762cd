// The caption window's skin: "Module_CaptionBar.xml" read from the program's skin archive,
// built through the client's control callback, laid out and painted 1,920 pixels wide,
// against reading (inflating) the same archive entries alone: the skin and the caption's face
// picture, the one picture a caption at rest draws. Building and painting the skin
// should cost at most five times the inflation.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <directui/UIlib.h>

#include <string>

#include "dui/base/BaseWindowImpl.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 30;
constexpr const char* kSkin = "Module_CaptionBar.xml";
constexpr const char* kFace = "cap_bk.png";

void UseProgramArchive() {
  DuiLib::CPaintManagerUI::SetResourcePath(KR_IMAGES_DIR);
  DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");
}

void BM_InflateEntry(benchmark::State& state) {
  UseProgramArchive();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string data;
    if (!DuiLib::CPaintManagerUI::LoadResource(kSkin, &data)) state.SkipWithError("the skin archive has no caption skin");
    std::string face;
    if (!DuiLib::CPaintManagerUI::LoadResource(kFace, &face)) state.SkipWithError("the skin archive has no caption face");
    bytes = data.size() + face.size();
    benchmark::DoNotOptimize(data.data());
    benchmark::DoNotOptimize(face.data());
  }
  state.counters["bytes"] = (double)bytes;
}

void BM_BuildAndPaintCaption(benchmark::State& state) {
  UseProgramArchive();
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  const RECT rc{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    DuiLib::CPaintManagerUI manager;
    kr::quote::dui::CDialogBuilderCallbackEx callback;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(kSkin, nullptr, &callback, &manager);
    if (!root) {
      state.SkipWithError("the caption skin did not build");
      break;
    }
    root->SetPos(rc);
    root->DoPaint(dc, rc);
    delete root;
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

BENCHMARK(BM_InflateEntry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndPaintCaption)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the caption skin built and painted 1920 wide", "BM_BuildAndPaintCaption", "BM_InflateEntry", 5);
  benchmark::Shutdown();
  return 0;
}
