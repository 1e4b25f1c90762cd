// A picture of a formula that uses every drawing function, on black in the chart settings'
// colours, written to build/captures/chart/formula_drawings.png: each output in its own
// panel over the bars' close line, drawn from the engine's records by the value scale,
// with the arrows and rays that no function makes drawn from built records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FigureRecords.h"
#include "HostPictures.h"
#include "ImageListEx.h"
#include "KqFilePath.h"
#include "KqLinear.h"
#include "../graphics/drawing_test_support.h"
#include "../graphics/graphics_test_support.h"

using charttest::Raster;

namespace {

constexpr int kBars = 60;

struct Day {  // the engine reads ten 32-bit words a bar
  int32_t w[10];
};

TEST(FormulaCaptures, EveryDrawingFunction) {
  charthost::ShipHostPictures();
  GetZetPublicData()->InitExpress(nullptr);
  // The process's settings build their icon list once: a test that set them up before the
  // pictures were shipped left it empty, and DRAWICON would draw nothing.
  if (CImageListEx* icons = GetZetPublicData()->GetExpressImages(1); icons != nullptr && icons->GetImageCount() == 0) {
    CBitmap strip;
    ASSERT_TRUE(CPublicData::LoadBMPImage(strip, CKqFilePath::GetPath(24) + "icons_express.bmp", nullptr));
    icons->Add(&strip, RGB(0, 0x80, 0x80));
  }
  charttest::FilledSettings();
  std::vector<Day> days(kBars);
  std::vector<double> closes;
  for (int i = 0; i < kBars; ++i) {
    const double c = 20 + 4 * std::sin(i / 5.0) + 1.5 * std::cos(i / 1.3);
    const double o = c - 0.8 * std::sin(i * 1.7);
    days[i] = Day{{20260101 + i, int32_t(o * 1000), int32_t((std::max(o, c) + 0.6) * 1000),
                   int32_t((std::min(o, c) - 0.6) * 1000), int32_t(c * 1000), 1000, 100, 0, 0, 0}};
    closes.push_back(c);
  }
  CKqDataSource source(nullptr, 0x120000);
  source.SetAsk(nullptr, kr::eval::kPeriodDay);
  source.SetDay(days.data(), kBars, 1, 0, 0, 1000, 2);
  CMapVariabile store;
  CExpression exp(&store);
  exp.SetName("DRAWALL");
  ASSERT_EQ(exp.ChangeExpression("DRAWICON(CROSS(C,MA(C,5)),L-0.5,1);"
                                 "DRAWLINE(LLV(L,8)=L,L,HHV(H,8)=H,H,0);"
                                 "DRAWTEXT(CROSS(MA(C,3),C),H+0.5,\"卖\");"
                                 "POLYLINE(C>MA(C,10),C);"
                                 "STICKLINE(C>O,O,C,6,0),COLORRED;STICKLINE(C<=O,O,C,6,1),COLORCYAN;"
                                 "PARTLINE(C>0,MA(C,5));"),
            0);
  CMapVariabile* outputs = exp.GetExpDraw();
  ASSERT_NE(outputs, nullptr);
  ASSERT_EQ(outputs->GetValueCount(), 7);

  constexpr int kW = 480, kH = 200, kCols = 2;
  Raster raster(kW * kCols, kH * 4, RGB(0, 0, 0));
  const char* captions[] = {"DRAWICON", "DRAWLINE", "DRAWTEXT", "POLYLINE", "STICKLINE", "PARTLINE", "arrows", "rays"};
  std::vector<std::unique_ptr<CLineProperty>> lines;
  std::vector<CRect> charts;
  const ColorProperty closeColour(RGB(90, 90, 90), PS_SOLID, 1);
  const KqBarColours colours{*GetZetPublicData()->GetColorProperty(41), *GetZetPublicData()->GetColorProperty(42),
                             *GetZetPublicData()->GetColorProperty(43), *GetZetPublicData()->GetColorProperty(44)};
  for (int panel = 0; panel < 8; ++panel) {
    CKqBase owner;
    CKqLinear<float> s(&owner);
    s.m_rcMargin = CRect(6, 18, 6, 6);
    RECT r = CRect(kW * (panel % kCols), kH * (panel / kCols), kW * (panel % kCols + 1), kH * (panel / kCols + 1));
    s.RecalcRects(r);
    s.SetYRefParam(12, 28);
    std::vector<DrawPointInfo> pos;
    const float cell = float(s.m_nChartWidth - 2) / kBars;
    for (int i = 0; i <= kBars; ++i) pos.push_back({s.m_nChartLeft + 1 + cell / 2 + i * cell, i});
    const CTValues<DrawPointInfo> cells{pos.data(), 0, kBars};
    std::vector<ZetDrawData> closeValues;
    for (double c : closes) closeValues.push_back({c, nullptr});

    s.BeginDraw(raster.dc());
    raster.dc()->SetTextColor(RGB(200, 200, 200));
    raster.dc()->TextOut(s.m_rcPixel.left + 6, s.m_rcPixel.top + 2, captions[panel], (int)strlen(captions[panel]));
    s.DrawIndicatorLine(0, cells, closeValues.data(), kBars, 5, closeColour, colours);
    auto drawOutput = [&](int index) {
      auto* value = static_cast<CExpValue*>(outputs->GetValueAt(index));
      lines.push_back(std::make_unique<CLineProperty>());
      CLineProperty* line = lines.back().get();
      ASSERT_TRUE(value->Calculate(&line, 0, kBars, 0, &source));
      const DWORD style = static_cast<DWORD>(value->GetParam()->GetAt(0)->GetValue());
      const double colour = value->GetParam()->GetAt(1)->GetValue();
      const ColorProperty pen(colour >= 0 ? COLORREF(colour) : RGB(255, 255, 0), PS_SOLID, 1);
      s.DrawIndicatorLine(style, cells, line->m_pData, kBars, 5, pen, colours);
    };
    if (panel < 4) drawOutput(panel);
    if (panel == 4) {
      drawOutput(4);
      drawOutput(5);
    }
    if (panel == 5) drawOutput(6);
    if (panel >= 6) {
      // Records that no function makes: a buy at each low turn, a sell at each high turn;
      // rays of slope ±0.5 from a few bars, both ways.
      std::vector<ZetDrawOtherData> built(kBars);
      std::vector<ZetDrawData> values(kBars, ZetDrawData{2147483647.0, nullptr});
      for (int i = 1; i + 1 < kBars; ++i) {
        const bool low = closes[i] < closes[i - 1] && closes[i] < closes[i + 1];
        const bool high = closes[i] > closes[i - 1] && closes[i] > closes[i + 1];
        if (panel == 6 && (low || high)) {
          built[i].m_cType = ZET_DRAW_ARROW;
          built[i].m_cParamA = 1;
          built[i].m_cMode = low ? 1 : 2;
          built[i].m_dValue = low ? closes[i] - 2 : closes[i];
          values[i] = {low ? closes[i] - 1 : closes[i] + 1, &built[i]};
        }
        if (panel == 7 && i % 15 == 5) {
          built[i].m_cType = ZET_DRAW_RAY;
          built[i].SetOffset(6);
          built[i].m_cMode = 2;
          built[i].m_dValue = i % 30 == 5 ? 0.5 : -0.5;
          values[i] = {closes[i], &built[i]};
        }
      }
      s.DrawIndicatorLine(0x100, cells, values.data(), kBars, 5, ColorProperty(RGB(255, 0, 255), PS_SOLID, 1), colours);
    }
    s.EndDraw(raster.dc());
    charts.push_back(s.GetChartRect());
  }
  ASSERT_TRUE(raster.Capture("formula_drawings"));

  // Ink other than the grey close line in every panel: each record kind drew something.
  for (int panel = 0; panel < 8; ++panel) {
    SCOPED_TRACE(captions[panel]);
    const CRect& c = charts[panel];
    bool inked = false;
    for (int y = c.top + 1; y < c.bottom && !inked; ++y)
      for (int x = c.left + 1; x < c.right && !inked; ++x) {
        const COLORREF p = raster.Pixel(x, y);
        inked = p != RGB(0, 0, 0) && p != closeColour.m_lColor;
      }
    EXPECT_TRUE(inked);
  }
}

}  // namespace
