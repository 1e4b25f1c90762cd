// Pictures of K-line figures over formulas of the system store, on black in the settings'
// colours, written to build/captures/chart/: the price figure of 250 bars with a three-line
// MA over it and the title rows, the volume and MACD figures under it, and the tip texts.
// The facts checked are where the ink of each part is.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../figures/DrawTechKLine_tips.h"
#include "../graphics/drawing_test_support.h"
#include "walking_days.h"
#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "FinanceData.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "TestView.h"

namespace {

using charttest::Raster;

constexpr int kBars = 250;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
const CRect kPrice(0, 0, kWidth, 330);
const CRect kVolume(0, 330, kWidth, 460);
const CRect kMacd(0, 460, kWidth, kHeight);

// The price pane's figure group as the page keeps it: the price bars first, the overlays
// after them. The scale finds titles and shared extremes through it.
struct PaneGroup {
  static inline std::vector<CKqBase*> members;
  static inline int token = 0;
  PaneGroup() : saved_(CGraphics::GetFigureAccess()) {
    GraphicsFigureAccess a = saved_;
    a.groupFind = [](CDragObjManager*, DWORD id, short* index) -> int {
      for (size_t i = 0; i < members.size(); ++i)
        if (members[i]->GetID() == id) {
          if (index != nullptr) *index = static_cast<short>(i);
          return 1;
        }
      return 0;
    };
    a.groupAt = [](CDragObjManager*, short index) -> CKqBase* {
      return index >= 0 && index < static_cast<short>(members.size()) ? members[index] : nullptr;
    };
    CGraphics::SetFigureAccess(a);
    groups.Add(reinterpret_cast<CDragObjManager*>(&token));
  }
  ~PaneGroup() {
    CGraphics::SetFigureAccess(saved_);
    members.clear();
  }
  void Hold(CDrawTechKLine* figure) {
    members.push_back(figure);
    figure->GetLinear()->SetRelating(nullptr, &groups);
  }
  CArray<CDragObjManager*, CDragObjManager*> groups;
  GraphicsFigureAccess saved_;
};

class KLineCaptures : public ::testing::Test {
 protected:
  void SetUp() override {
    days_ = charttest::WalkingDays(kBars, {12345, 10000, 20200101, 220, 280, 50000, 80000});
    CPublicData& settings = charttest::SettingsOverDays(days_);
    auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, kWidth, kHeight)));
    data_.m_nDayCount = kBars;
    data_.m_pDay = days_.data();
    // Three lines, as the page's default MA shows them.
    if (settings.GetExpress("MA3L", 1) == nullptr) {
      auto* ma = new CExpression(store);
      ma->SetName("MA3L");
      ma->SetExpressType(1);
      ASSERT_EQ(ma->ChangeExpression("MA5:MA(C,5);MA10:MA(C,10);MA20:MA(C,20);"), 0);
      store->AddExpress("MA3L", new CExpValue(ma));
    }
  }
  void TearDown() override { SetJwDataSource(nullptr); }

  // A figure of the named indicator, loaded as a page loads it, with a title row.
  std::unique_ptr<CDrawTechKLine> Figure(const CRect& rect, const char* name, CDrawTechKLine* other = nullptr) {
    auto f = std::make_unique<CDrawTechKLine>(rect, CRect(0, 0, 0, 0), CString(name), 0, other, nullptr);
    f->SetParent(&view_);
    f->GetLinear()->AddAxesStyle(KQ_AXES_MARGIN_TOP);
    f->SetAnalisysData(&data_);
    OnUpdateRecord load{0x0102, kBars, 0, days_.data()};
    f->OnUpdate(&load, &view_, 0);
    f->m_nCurrentPoint = kBars - 1;
    return f;
  }

  CTestView view_;
  std::vector<StockDay> days_;
  AnalisysObjData data_;
};

// Pixels of a rectangle in the colour; with a tolerance, smoothed text counts too.
int Count(const Raster& r, const CRect& area, COLORREF colour, int tolerance = 0) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF p = r.Pixel(x, y);
      if (std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
          std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
          std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance)
        ++n;
    }
  return n;
}

TEST_F(KLineCaptures, PriceWithMaVolumeAndMacd) {
  auto price = Figure(kPrice, "KLINE");
  auto ma = Figure(kPrice, "MA3L", price.get());
  auto volume = Figure(kVolume, "VOL");
  auto macd = Figure(kMacd, "MACD");
  CTechAnalysisObj* maObj = ma->GetTechAnaObj();
  ASSERT_NE(maObj, nullptr);
  ASSERT_NE(volume->GetTechAnaObj(), nullptr);
  ASSERT_NE(macd->GetTechAnaObj(), nullptr);
  ASSERT_EQ(maObj->GetSize(), 3);

  PaneGroup pane;
  pane.Hold(price.get());
  pane.Hold(ma.get());
  price->GetLinear()->AddAxesStyle(KQ_AXES_PLAIN_LABELS);  // the page's default: prices, not percent
  ma->SetSingle(true);  // an overlay leaves the grid and axes to the price bars
  price->RecalcIndicator(&view_);
  ma->RecalcIndicator(&view_);

  Raster r(kWidth, kHeight, RGB(0, 0, 0));
  CRect rect = kPrice;
  price->Draw(r.dc(), rect);
  ma->Draw(r.dc(), rect);
  rect = kVolume;
  volume->Draw(r.dc(), rect);
  rect = kMacd;
  macd->Draw(r.dc(), rect);
  ASSERT_TRUE(r.Capture("kline_ma_volume_macd"));

  CPublicData* pd = GetZetPublicData();
  // Candles in the up or down colours over the price chart.
  const CRect chart = price->GetChartRect();
  EXPECT_GT(Count(r, chart, pd->GetColorEntry(41)->m_lColor) + Count(r, chart, pd->GetColorEntry(42)->m_lColor), 500);
  // Every MA line in its own colour on the price pane, and named in the title row above it.
  const CRect row(0, kPrice.top, kWidth, chart.top);
  for (int i = 0; i < 3; ++i) {
    const COLORREF c = maObj->GetDataAt(i)->m_lColor.m_lColor;
    EXPECT_GT(Count(r, chart, c), 100) << i;
    EXPECT_GT(Count(r, row, c, 60), 10) << i;
  }
  // Volume sticks stand on the chart's bottom when the volume range starts above 0: nothing
  // of the volume figure reaches the pane below it.
  {
    Raster alone(kWidth, kHeight, RGB(0, 0, 0));
    CRect vr = kVolume;
    volume->Draw(alone.dc(), vr);
    // (The frame's bottom line sits on the boundary row.)
    const CRect below(0, kVolume.bottom + 1, kWidth, kHeight);
    EXPECT_EQ(Count(alone, below, RGB(0, 0, 0)), below.Width() * below.Height());
  }
  // The lower panes draw in their own charts.
  for (CDrawTechKLine* f : {volume.get(), macd.get()}) {
    const CRect c = f->GetChartRect();
    EXPECT_GT(c.Width() * c.Height() - Count(r, c, RGB(0, 0, 0)), 2000);
  }
}

TEST_F(KLineCaptures, TipTexts) {
  Raster r(560, 260, RGB(0, 0, 0));
  CDC& dc = r.mem();
  dc.SetBkMode(TRANSPARENT);
  CFont* font = FontProperty::m_pDefaultFont;
  CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
  struct Box {
    CRect rect;
    CString title;
    CString text;
  };
  ChuQuanData dividend{};
  dividend.m_cash = 0.25f;
  ChuQuanData rights{};
  rights.m_bonus = 0.3f;
  rights.m_rights = 0.2f;
  rights.m_rightsPrice = 4.5f;
  const Box boxes[] = {
      {CRect(8, 8, 260, 250), "KLINE", klinetips::PriceBarText(days_.data(), kBars, 120, 1000, 2, 5.0e7)},
      {CRect(272, 8, 552, 84), "除权日提示", klinetips::ExRightsText(20210618, dividend)},
      {CRect(272, 92, 552, 168), "除权日提示", klinetips::ExRightsText(20200708, rights)},
      {CRect(272, 176, 552, 250), "备忘录提示", klinetips::MemoText({"突破平台", "缩量回踩"})},
  };
  for (const Box& b : boxes) {
    dc.Draw3dRect(&b.rect, RGB(192, 192, 192), RGB(128, 128, 128));
    CRect head(b.rect.left + 6, b.rect.top + 4, b.rect.right - 6, b.rect.top + 24);
    dc.SetTextColor(RGB(255, 255, 0));
    dc.DrawText(b.title, &head, DT_LEFT | DT_SINGLELINE);
    CRect body(b.rect.left + 6, b.rect.top + 26, b.rect.right - 6, b.rect.bottom - 4);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(b.text, &body, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS);
  }
  if (old != nullptr) dc.SelectObject(old);
  ASSERT_TRUE(r.Capture("kline_tip_texts"));
  // The price tip fills its box with its nine lines.
  EXPECT_GT(Count(r, CRect(14, 200, 250, 246), RGB(255, 255, 255)), 20);
}

}  // namespace
