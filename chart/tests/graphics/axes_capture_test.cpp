// Chart frames painted headless onto a raster and written to build/captures/chart/ to be
// looked at; the tests check a few pixels whose colour the frame decides.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "graphics_test_support.h"
#include "kr/display.h"
#include "kr/gdi_raster.h"
#include "kr_test_support.h"

namespace {

using charttest::FigureStandIn;
using charttest::SettingsColour;

std::string ChartCaptureDir() {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "chart";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return ec ? std::string() : dir.string();
}

// A raster page with a chart context on it; printing pages print in colour or not.
struct Page {
  static constexpr int kW = 480, kH = 300;
  std::vector<uint32_t> px = std::vector<uint32_t>((size_t)kW * kH, 0x808080);
  HDC hdc;
  CKqBaseDC* dc;

  explicit Page(int printing = -1) {
    kr::gdi::DeviceInfo info;
    if (printing >= 0) info.technology = DT_RASPRINTER;
    hdc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), kW, kH, kW * 4}, info);
    dc = new CKqBaseDC(CDC::FromHandle(hdc));
    if (printing >= 0) {
      dc->m_bPrinting = TRUE;
      dc->m_nColorPrint = printing;
    }
  }
  ~Page() {
    delete dc;
    DeleteDC(hdc);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  COLORREF at(int x, int y) const {
    const uint32_t v = px[(size_t)y * kW + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  void Save(const char* name) {
    const std::string dir = ChartCaptureDir();
    ASSERT_FALSE(dir.empty());
    kr::display::Surface s{reinterpret_cast<uint8_t*>(px.data()), kW, kH, kW * 4};
    EXPECT_TRUE(kr::display::WriteSurfacePng(s, (dir + "/" + name + ".png").c_str()));
  }
};

// The settings' colours a K-line frame paints with, and its scale over the whole page.
struct Frame {
  bool filled = charttest::FilledSettings() != nullptr;
  CKqBase owner;
  charttest::TimePage page;
  CGraphics g{&owner};
  CArray<CDragObjManager*, CDragObjManager*> groups;

  explicit Frame(DWORD extraStyle) {
    CPublicData* d = charttest::FilledSettings();
    page.showFormat = false;
    owner.SetParentObj(&page);
    groups.Add(reinterpret_cast<CDragObjManager*>(&page));
    g.SetRelating(nullptr, &groups);
    g.SetBackColor(d->GetColorProperty(4));
    g.SetGridColor(d->GetColorProperty(88), d->GetColorProperty(87));
    g.SetBorderColor(d->GetColorProperty(21));
    g.SetTickLineColor(d->GetColorProperty(21));
    g.SetTickTXTColor(d->GetColorProperty(24));
    g.SetAxesStyle(0x10000 | 0x20000 | 0x40000 | 0x80000 | KQ_AXES_BACKGROUND | KQ_AXES_VERT | KQ_AXES_HORI |
                   KQ_AXES_LABEL_BOTTOM | extraStyle);
    g.SetMargin(CRect(66, 22, 60, 23));
    RECT r{0, 0, Page::kW, Page::kH};
    g.RecalcRects(r);
  }
};

struct StyleMask {
  int64_t saved = charttest::FilledSettings()->GetStyle();
  explicit StyleMask(int64_t bits) { charttest::FilledSettings()->AddStyle(bits); }
  ~StyleMask() { charttest::FilledSettings()->SetStyle(saved); }
};

void PaintKLineFrame(Frame& f, CKqBaseDC* dc) {
  f.g.SetYRefParam(8.5, 12.3, -1, 0, 1, 2);
  f.g.SetXRefParam(0, 250);
  f.g.BeginDraw(dc);
  f.g.Grid();
  f.g.Axes();
  f.g.Title("日线", FALSE);
  f.g.EndDraw(dc);
}

TEST(AxesCapture, KLineFrameOnBlackAndItsPrints) {
  FigureStandIn figures;
  StyleMask mask(0x8 | 0x2);
  struct Case {
    const char* name;
    int printing;  // -1 screen, 1 colour print, 0 monochrome print
    COLORREF background, border, dots;
  } cases[] = {
      {"kline_frame", -1, SettingsColour(4), SettingsColour(21), SettingsColour(87)},
      {"kline_frame_print_colour", 1, RGB(255, 255, 255), SettingsColour(21), SettingsColour(87)},
      {"kline_frame_print_mono", 0, RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)},
  };
  for (const auto& c : cases) {
    Page page(c.printing);
    Frame f(0);
    PaintKLineFrame(f, page.dc);
    page.Save(c.name);
    const CGraphics& g = f.g;
    // Inside a grid cell, on the bottom border, and on the first horizontal grid line:
    // a dot every third pixel over the background.
    EXPECT_EQ(page.at(g.m_nChartLeft + 5, g.m_nChartTop + 5), c.background) << c.name;
    EXPECT_EQ(page.at(g.m_nChartLeft + 10, g.m_nChartBottom), c.border) << c.name;
    const int y = g.m_nChartTop + g.m_nChartHeight / 10;
    EXPECT_EQ(page.at(g.m_nChartLeft + 1, y), c.dots) << c.name;
    EXPECT_EQ(page.at(g.m_nChartLeft + 2, y), c.background) << c.name;
  }
}

TEST(AxesCapture, IntradayFrame) {
  FigureStandIn figures;
  FigureStandIn::drawType = 1;
  StyleMask mask(0x8 | 0x10);
  Page page;
  Frame f(KQ_AXES_INTRADAY | KQ_AXES_RIGHT | KQ_AXES_TIME_LABELS | KQ_AXES_LABEL_TOP);
  CPublicData* d = charttest::FilledSettings();
  f.g.SetGridColor(d->GetColorProperty(20), d->GetColorProperty(19));
  f.g.SetTickLineColor(d->GetColorProperty(22));
  f.g.SetYRefParam(9.5, 10.5, -1, 10, 1, 2);
  f.g.SetXNumOfTicks(4);
  f.g.SetXRefParam(-1.0, -1.0, -1.0, 0, 60);
  f.g.BeginDraw(page.dc);
  f.g.Grid();
  f.g.Axes();
  f.g.EndDraw(page.dc);
  page.Save("intraday_frame");
  // The middle row is the previous close: the middle line runs there, in colour 31.
  const CGraphics& g = f.g;
  const int middle = g.m_nChartTop + g.m_nChartHeight / 2;
  EXPECT_EQ(page.at(g.m_nChartLeft + 20, middle), SettingsColour(31));
  EXPECT_EQ(page.at(g.m_nChartLeft, g.m_nChartTop + 7), SettingsColour(21));  // rectangle border
}

TEST(AxesCapture, LogarithmicAxis) {
  FigureStandIn figures;
  StyleMask mask(0x8 | 0x2);
  Page page;
  Frame f(0);
  // The label past the last decade would sit on the top one.
  f.g.RemoveAxesStyle(KQ_AXES_LABEL_BOTTOM);
  f.g.SetYNumOfTicks(4);
  f.g.SetYRefParam(1, 10000, -1, 0, 1, 0);
  f.g.SetXRefParam(0, 250);
  f.g.SetRange_LogY(0, 0, 1, f.g.m_nChartHeight);
  RECT r{0, 0, Page::kW, Page::kH};
  f.g.RecalcRects(r);
  f.g.BeginDraw(page.dc);
  f.g.Grid();
  f.g.Axes();
  f.g.EndDraw(page.dc);
  page.Save("log_axis");
  // The decades are a quarter of the height apart: 100 halfway up.
  const CGraphics& g = f.g;
  EXPECT_EQ(page.at(g.m_nChartLeft + 1, g.m_nChartBottom - g.m_nChartHeight / 2), SettingsColour(87));
}

TEST(AxesCapture, RightPercentageAxis) {
  FigureStandIn figures;
  FigureStandIn::mainChart = 1;
  StyleMask mask(0x8 | 0x2);
  Page page;
  Frame f(KQ_AXES_RIGHT | KQ_AXES_LABEL_TOP);
  f.g.RemoveAxesStyle(KQ_AXES_VERT);
  f.g.SetYRefParam(8.5, 12.3, -1, 10, 1, 2);
  f.g.SetXRefParam(0, 250);
  f.g.BeginDraw(page.dc);
  f.g.Grid();
  f.g.Axes();
  f.g.EndDraw(page.dc);
  page.Save("right_percent_axis");
  // Labels above the reference in the rise colour, below it in the fall colour.
  const CGraphics& g = f.g;
  auto has = [&](int top, int bottom, COLORREF colour) {
    for (int y = top; y < bottom; ++y)
      for (int x = g.m_nChartRight + 4; x < Page::kW; ++x)
        if (page.at(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(has(g.m_nChartTop, g.m_nChartTop + 20, SettingsColour(9)));
  EXPECT_TRUE(has(g.m_nChartBottom - 30, g.m_nChartBottom, SettingsColour(10)));
  EXPECT_FALSE(has(g.m_nChartTop, g.m_nChartTop + 20, SettingsColour(10)));
}

}  // namespace
