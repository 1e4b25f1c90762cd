// One paint of a button tab strip of 200 tabs with its faces (background, item and selected
// item faces, the expander, the right-end buttons' layout, the memory DC and its copy to the
// window) against filling the strip and drawing the captions it shows into a memory DC of
// its size. Goal: within 3 x, so the faces and the layout stay small beside the text, and a
// strip costs what it shows however many tabs it holds.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "PublicData.h"
#include "kr/ui_internal.h"
#include "pages/tabs/ZetCoolTab.h"
#include "ratio_reporter.h"
#include "private_home.h"

namespace {

constexpr int kWidth = 1280, kHeight = 24, kTabs = 200;

struct Strip {
  Strip() {
    if (!GetZetPublicData()->GetFontEntry(2008)) GetZetPublicData()->Init();
    frame = new CFrameWnd;
    frame->Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight));
    strip = CZetCoolTab::CreateCoolTabWnd(frame, CZetCoolTab::kModeStandard | CZetCoolTab::kModeScrollLeft |
                                                     CZetCoolTab::kModeScrollRight | CZetCoolTab::kModeWorkspace |
                                                     CZetCoolTab::kModeSettings);
    strip->AddStandardItems(CZetCoolTab::kItemShSz | CZetCoolTab::kItemBlock | CZetCoolTab::kItemOwnBlock);
    for (int i = 0; i < kTabs; ++i) strip->AddTab(0, i, ("板块" + std::to_string(i)).c_str(), i);
    strip->MoveWindow(0, 0, kWidth, kHeight);
    strip->SetCurSel(3);
    Paint();
  }
  ~Strip() {
    frame->DestroyWindow();
    kr::ui::PumpPending();
  }
  void Paint() {
    strip->InvalidateRect(nullptr, FALSE);
    strip->UpdateWindow();
  }
  // What the strip showed: every caption with the rectangle it was drawn in.
  std::vector<std::pair<CString, CRect>> Shown() const {
    std::vector<std::pair<CString, CRect>> out;
    for (INT_PTR i = 0; i < strip->LeftItems().GetSize(); ++i)
      out.emplace_back(strip->LeftItems()[i]->caption, strip->LeftItems()[i]->rect);
    for (int i = 0; i < strip->GetItemCount(); ++i)
      if (!strip->GetItem(i)->rect.IsRectEmpty()) out.emplace_back(strip->GetItem(i)->caption, strip->GetItem(i)->rect);
    return out;
  }
  CFrameWnd* frame = nullptr;
  CZetCoolTab* strip = nullptr;
};

Strip& TheStrip() {
  static Strip strip;
  return strip;
}

void BM_FillAndCaptions(benchmark::State& state) {
  Strip& s = TheStrip();
  const auto shown = s.Shown();
  CClientDC screen(s.strip);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&screen, kWidth, kHeight);
  CBitmap* old = mem.SelectObject(&bmp);
  CFont* font = GetZetPublicData()->GetFontEntry(2008)->GetFont();
  CFont* oldFont = mem.SelectObject(font);
  mem.SetBkMode(TRANSPARENT);
  for (auto _ : state) {
    mem.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    for (const auto& [caption, rc] : shown) {
      CRect r = rc;
      mem.SetTextColor(RGB(229, 229, 229));
      mem.DrawText(caption, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
  }
  state.counters["captions"] = (double)shown.size();
  mem.SelectObject(oldFont);
  mem.SelectObject(old);
}

void BM_StripPaint(benchmark::State& state) {
  Strip& s = TheStrip();
  for (auto _ : state) s.Paint();
  state.counters["captions"] = (double)s.Shown().size();
}

BENCHMARK(BM_FillAndCaptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StripPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Settings files go to a private folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_tabs_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("a paint of a 200-tab strip with its faces", "BM_StripPaint", "BM_FillAndCaptions", 3);
  benchmark::Shutdown();
  return 0;
}
