// The chart title strip in pixels: the background stretched over the strip, the maximise or
// restore button in the last 32 pixels, the texts only where they fit; a capture to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "PublicData.h"
#include "frame/services/FrameUtilities.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStripHeight = 20;
// The buttons are 14 x 14, centred in the last 32 pixels; their pixel (3, 3) is on the
// maximise box's top bar and outside both boxes of the restore picture.
constexpr int kButtonLeft = (kTitleBarButtonWidth - 14) / 2;
constexpr int kButtonTop = (kStripHeight - 14) / 2;
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(200, 200, 200);
const char* const kPictures[] = {"title_Chart.bmp", "title_Chart_Max.bmp", "title_Chart_Normal.bmp"};

// The pictures the build puts beside the program, in this test's own program folder.
fs::path ImagesFolder() { return fs::path(kr::test::ProgramFolder()) / "Images"; }
void InstallPicture(const char* name) {
  fs::create_directories(ImagesFolder());
  fs::copy_file(fs::path(KR_SOURCE_DIR) / "quote/program/Images" / name, ImagesFolder() / name,
                fs::copy_options::overwrite_existing);
}

// A window whose paint draws the strips it is given, one under the other.
class StripWindow : public CWnd {
 public:
  std::function<void(CDC*)> paint;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT) {
      CPaintDC dc(this);
      CRect rc;
      GetClientRect(&rc);
      dc.FillSolidRect(&rc, RGB(255, 255, 255));
      if (paint) paint(&dc);
      return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

class TitleBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The strip's fonts and colours come from the chart settings, as in the running client.
    CPublicData* settings = GetZetPublicData();
    ASSERT_TRUE(settings);
    if (!settings->GetColorEntry(93)) settings->Init();
    for (const char* name : kPictures) InstallPicture(name);
    kr::quote::ResetTitleBarBitmaps();
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "strip", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 140),
                             nullptr, 0));
  }
  void TearDown() override {
    wnd.DestroyWindow();
    kr::test::PumpPending();
  }
  void Paint(std::function<void(CDC*)> f) {
    wnd.paint = std::move(f);
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kr::test::PumpPending();
  }
  COLORREF Pixel(int x, int y) { return kr::test::SurfacePixel(wnd.m_hWnd, x, y); }
  // The columns of row y from x0 to x1 that differ from the background at x0.
  int Inked(int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Pixel(x, y) != Pixel(x0, y);
    return n;
  }
  // The last column of the strip at top whose column differs from the background.
  int LastInkedColumn(int top, int right) {
    int last = -1;
    for (int y = top; y < top + kStripHeight; ++y)
      for (int x = 1; x < right; ++x)
        if (Pixel(x, y) != Pixel(0, y)) last = std::max(last, x);
    return last;
  }

  StripWindow wnd;
};

TEST_F(TitleBar, ButtonsTextsAndBackground) {
  int answers[3] = {};
  Paint([&](CDC* dc) {
    answers[0] = DrawChartTitleBar(dc, CRect(0, 0, 400, 20), 0x3000, "日线 前复权", "600000 浦发银行");
    answers[1] = DrawChartTitleBar(dc, CRect(0, 40, 400, 60), kTitleBarRestoreButton, "", "600000 浦发银行");
    // Narrower than the title: background only.
    answers[2] = DrawChartTitleBar(dc, CRect(0, 80, 24, 100), 0, "日线", "600000 浦发银行");
  });
  for (int a : answers) EXPECT_EQ(a, 1);

  // Style 0x3000: the maximise button wins.
  const int bx = 400 - kTitleBarButtonWidth + kButtonLeft;
  EXPECT_EQ(Pixel(bx + 3, kButtonTop + 3), kInk);
  EXPECT_EQ(Pixel(bx + 6, kButtonTop + 6), kFace);
  // The restore picture has its face there and its front box lower down.
  EXPECT_EQ(Pixel(bx + 3, 40 + kButtonTop + 3), kFace);
  EXPECT_EQ(Pixel(bx + 2, 40 + kButtonTop + 8), kInk);

  // Texts in the first strip; nothing in the button area but the button.
  EXPECT_GT(Inked(10, 0, 200), 0);
  EXPECT_EQ(Inked(10, 300, bx), 0);  // between the texts' end and the button
  // The narrow strip: every row one colour, the background's shade darkening downwards.
  for (int y = 80; y < 100; ++y) EXPECT_EQ(Inked(y, 0, 24), 0) << y;
  EXPECT_NE(Pixel(0, 80), Pixel(0, 99));
  EXPECT_NE(Pixel(0, 80), RGB(255, 255, 255));

  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(wnd.m_hWnd, (dir + "/chart_titlebar.png").c_str()));
}

TEST_F(TitleBar, TheSecondTextOnlyWhenBothFit) {
  const CString title = "600000 浦发银行", second = "日线 前复权";
  Paint([&](CDC* dc) { DrawChartTitleBar(dc, CRect(0, 0, 400, 20), 0, "", title); });
  const int titleEnd = LastInkedColumn(0, 400);
  ASSERT_GT(titleEnd, 10);

  // Room for the title but not for both: the same picture as the title alone.
  const int w = titleEnd + 4;
  Paint([&](CDC* dc) {
    DrawChartTitleBar(dc, CRect(0, 0, w, 20), 0, "", title);
    DrawChartTitleBar(dc, CRect(0, 40, w, 60), 0, second, title);
    DrawChartTitleBar(dc, CRect(0, 80, 400, 100), 0, second, title);
  });
  for (int y = 0; y < kStripHeight; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(Pixel(x, y), Pixel(x, 40 + y)) << x << "," << y;
  // On a wide strip the second text follows the title.
  EXPECT_GT(LastInkedColumn(80, 400), titleEnd + 10);
}

// Relative luminance contrast of two colours (1 to 21; 3 is the least for text to read).
double Contrast(COLORREF a, COLORREF b) {
  auto lum = [](COLORREF c) {
    auto lin = [](int v) {
      double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
  };
  double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Both texts are drawn in the chart settings' strip colours, and each stands out from the
// background on every row it touches.
TEST_F(TitleBar, TheTextsReadOnTheBackground) {
  const CString title = "600000 浦发银行", second = "日线 前复权";
  Paint([&](CDC* dc) { DrawChartTitleBar(dc, CRect(0, 0, 400, 20), 0, "", title); });
  const int titleEnd = LastInkedColumn(0, 400);
  Paint([&](CDC* dc) { DrawChartTitleBar(dc, CRect(0, 0, 400, 20), 0, second, title); });
  // The most used colour other than the row's background, left and right of the title's end.
  auto inkOf = [&](int x0, int x1) {
    std::map<COLORREF, int> counts;
    for (int y = 0; y < kStripHeight; ++y)
      for (int x = x0; x < x1; ++x)
        if (Pixel(x, y) != Pixel(0, y)) ++counts[Pixel(x, y)];
    COLORREF best = CLR_INVALID;
    for (const auto& [c, n] : counts)
      if (best == CLR_INVALID || n > counts[best]) best = c;
    return best;
  };
  const COLORREF titleInk = inkOf(1, titleEnd + 1), secondInk = inkOf(titleEnd + 2, 400);
  CPublicData* settings = GetZetPublicData();
  ASSERT_TRUE(settings && settings->GetColorEntry(93) && settings->GetColorEntry(94));
  EXPECT_EQ(titleInk, settings->GetColorEntry(93)->GetColor());
  EXPECT_EQ(secondInk, settings->GetColorEntry(94)->GetColor());
  for (int y = 0; y < kStripHeight; ++y)
    for (int x = 1; x < 400; ++x) {
      COLORREF c = Pixel(x, y);
      if (c != titleInk && c != secondInk) continue;
      ASSERT_GE(Contrast(c, Pixel(0, y)), 3.0) << x << "," << y;
    }
}

TEST_F(TitleBar, WithoutTheBackgroundNothingIsDrawn) {
  fs::remove(ImagesFolder() / "title_Chart.bmp");
  kr::quote::ResetTitleBarBitmaps();
  CClientDC dc(&wnd);
  EXPECT_EQ(DrawChartTitleBar(nullptr, CRect(0, 0, 100, 20), 0, "", "x"), 0);
  EXPECT_EQ(DrawChartTitleBar(&dc, CRect(0, 0, 100, 20), 0, "", "x"), 0);
  // The picture is looked for again on the next strip.
  InstallPicture("title_Chart.bmp");
  EXPECT_EQ(DrawChartTitleBar(&dc, CRect(0, 0, 100, 20), kTitleBarMaxButton, "", "x"), 1);
}

}  // namespace
