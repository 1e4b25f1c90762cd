// Pictures of the K-line page on black, written to build/captures/chart/: the default
// panes (candles with MA, VOL, MACD) and the same page with the keyboard cross-hair. The
// facts checked are where ink lies: candles in the price pane, bars in the volume pane,
// and the cross-hair's column through every pane.
#include <gtest/gtest.h>

#include <vector>

#include "../figures/walking_days.h"
#include "../graphics/drawing_test_support.h"
#include "CutTechAnalysis.h"
#include "DragObjManager.h"
#include "DrawSplitter.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "TestView.h"

namespace {

using charttest::Raster;
constexpr int kBars = 160;
constexpr int kW = 800, kH = 600;

class KLinePageCaptures : public ::testing::Test {
 protected:
  void SetUp() override {
    days_ = charttest::WalkingDays(kBars, {777, 12000, 20250101, 280, 220, 40000, 90000});
    charttest::SettingsOverDays(days_);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, kW, kH)));
    std::memcpy(stock_.m_stockCode.m_code, "600000", 6);
    stock_.m_stockCode.m_marketType = 0x1101;
    page_ = new CCutTechAnalysis(CRect(0, 0, kW, kH), &view_, &stock_, 3, 6, (char)0, (char)0);
    page_->ReSize(CRect(0, 0, kW, kH), &view_, 0);
    AnalisysObjData* d = page_->GetMainData();
    ASSERT_TRUE(d->AllocCur(kBars));
    std::memcpy(d->m_pDay, days_.data(), sizeof(StockDay) * kBars);
    for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) {
      OnUpdateRecord load{0, kBars, 0, d->m_pDay};
      page_->GetFigure(i)->OnUpdate(&load, &view_, 0);
      page_->GetFigure(i)->RecalcIndicator(&view_);
    }
  }
  void TearDown() override {
    delete page_;
    SetJwDataSource(nullptr);
  }
  void Paint(Raster& r) {
    for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) {
      CDrawTechKLine* f = page_->GetFigure(i);
      if (!f->IsShow()) continue;
      CRect rect = f->GetRect();
      f->Draw(r.dc(), rect);
    }
  }
  static int Ink(const Raster& r, const CRect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += r.Pixel(x, y) != RGB(0, 0, 0) ? 1 : 0;
    return n;
  }

  CTestView view_;
  StockUserInfo stock_;
  std::vector<StockDay> days_;
  CCutTechAnalysis* page_ = nullptr;
};

TEST_F(KLinePageCaptures, DefaultPageAndCrossHair) {
  Raster r(kW, kH, RGB(0, 0, 0));
  Paint(r);
  ASSERT_TRUE(r.Capture("kline_page_default"));
  for (int p = 0; p < page_->GetPaneCount(); ++p) {
    const CRect chart = static_cast<CDrawTechKLine*>(page_->GetPane(p)->GetFirst())->GetChartRect();
    EXPECT_GT(Ink(r, chart), chart.Width() * chart.Height() / 50) << "pane " << p << " is drawn";
  }

  page_->OnChar(VK_RIGHT, 1, 0, &view_);
  for (int i = 0; i < 40; ++i) page_->OnChar(VK_RIGHT, 1, 0, &view_);
  ASSERT_GE(page_->GetCursorPos(), 0);
  const CRect chart = page_->GetTopFigure()->GetChartRect();
  CPoint pt(static_cast<int>(page_->GetTopFigure()->GetDataPos(page_->GetCursorPos())), chart.top + chart.Height() / 2);
  ASSERT_GT(pt.x, 0);
  page_->CCutBase::DrawCursorLine(&r.mem(), pt, 1);
  ASSERT_TRUE(r.Capture("kline_page_crosshair"));
  const CRect macd = page_->GetBottomFigure()->GetChartRect();
  EXPECT_NE(r.Pixel(pt.x, macd.top + macd.Height() / 2), RGB(0, 0, 0)) << "the column runs through the bottom pane";
}

}  // namespace
