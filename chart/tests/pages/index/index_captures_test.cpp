// Pictures of the index pages on black, written to build/captures/chart/: the Shanghai
// lead page (price line, lead line, force bars, volume), the buy/sell power page, the
// six-index grid and the two exchange indices stacked. The facts checked are the colours
// where the lines and bars lie.
#include <gtest/gtest.h>

#include <cmath>

#include "../../graphics/drawing_test_support.h"
#include "AnalisysObjData.h"
#include "CutMajorIndexADLBBI.h"
#include "CutMajorIndexTrend.h"
#include "CutMulIndex.h"
#include "CutSHSZIndex.h"
#include "DrawBox.h"
#include "DrawTBuySellPower.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "KqLinear.h"
#include "index_fixture.h"

namespace {

using charttest::Raster;
using namespace indextest;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0x54);  // "均线"
constexpr COLORREF kRed = RGB(255, 0x3C, 0x3C);     // "上涨"
constexpr COLORREF kGreen = RGB(0, 0xE6, 0);        // "下跌"

// A day of minutes that rises, falls back and rises again.
std::vector<Point> Day(int minutes, int32_t close, int swing) {
  std::vector<Point> out;
  uint32_t total = 0;
  for (int m = 0; m < minutes; ++m) {
    Point p;
    p.price = close + (int32_t)(swing * std::sin(m / 25.0) + swing / 3 * std::sin(m / 7.0));
    total += 200 + (uint32_t)(150 * (1 + std::sin(m / 5.0)));
    p.total = total;
    p.a = (int16_t)(40 * std::sin(m / 20.0) + 10);        // lead, ten-thousandths
    p.first = (int16_t)(120 + 40 * std::sin(m / 9.0));     // rising stocks
    p.second = (int16_t)(120 - 40 * std::sin(m / 11.0));   // falling stocks
    p.sell = 5000 + (int32_t)(3000 * std::cos(m / 13.0));
    out.push_back(p);
  }
  return out;
}

int Count(const Raster& r, const CRect& area, COLORREF colour) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += r.Pixel(x, y) == colour ? 1 : 0;
  return n;
}

class IndexCaptures : public IndexPageTest {
 protected:
  // Answers each index of a grid page with a day of its own.
  template <class Page>
  void AnswerEveryIndex(Page& page, int count, int minutes, int minutesStep, int swing, int swingStep) {
    for (int i = 0; i < count; ++i) {
      std::vector<Point> day = Day(minutes + minutesStep * i, page.GetLine(i).m_lReference, swing + swingStep * i);
      Deliver(&page, TrendAnswer(0x0703, GetPacketIndex(1), page.GetIndexFigure(i)->GetAskKey(),
                                 page.GetIndexStock(i).m_stockCode, day));
    }
  }
  // The figure of an index has its line and, over it, its title: name, last price, change.
  static void ExpectLineAndTitle(const Raster& r, CDrawTMajorIndexTrend* figure, int i) {
    const CRect chart = figure->GetChartRect();
    EXPECT_GT(Count(r, chart, kWhite), 100) << "figure " << i << " has its line";
    const CRect title(chart.left, figure->GetRect().top, chart.right, chart.top);
    EXPECT_LT(Count(r, title, kBlack), title.Width() * title.Height() - 50) << "figure " << i << " has its title";
  }
  // As a view paints: every object of its list in order, the page's figures first.
  template <class Page>
  void Paint(Page& page, Raster& r) {
    view_.RemoveAllObj();
    page.AddObjToView(&view_, 1);
    for (POSITION pos = view_.GetObj()->GetHeadPosition(); pos != nullptr;) {
      auto* obj = static_cast<CKqDrawObj*>(view_.GetObj()->GetNext(pos));
      if (!obj->IsShow()) continue;
      CRect rect = page.GetRect();
      obj->Draw(r.dc(), rect);
    }
    view_.RemoveAllObj();
  }
};

TEST_F(IndexCaptures, LeadPageShowsPriceLeadForceAndVolume) {
  SetPageType(18);
  const StockUserInfo* index = Stock(0x1100, "1A0001");
  CCutMajorIndexTrend page(CRect(0, 0, 800, 600), index, &view_);
  page.ReSize(CRect(0, 0, 800, 600), &view_, 0);
  std::vector<Point> day = Day(150, kClose, 15000);
  Deliver(&page, TrendAnswer(0x0702, GetPacketIndex(1), page.GetAskKey(), index->m_stockCode, day));
  ASSERT_EQ(page.GetValidCount(), 150);
  Raster r(800, 600, kBlack);
  Paint(page, r);
  ASSERT_TRUE(r.Capture("index_lead_page"));
  const CRect chart = page.GetMainFigure()->GetChartRect();
  EXPECT_GT(Count(r, chart, kWhite), 150) << "the white price line";
  EXPECT_GT(Count(r, chart, kYellow), 150) << "the yellow lead line";
  EXPECT_GT(Count(r, chart, kRed), 20) << "red force bars above the middle";
  EXPECT_GT(Count(r, chart, kGreen), 20) << "green force bars below it";
  // Force bars stand on the middle of the plot: red only above, green only below.
  const int middle = (chart.top + chart.bottom) / 2;
  EXPECT_EQ(Count(r, CRect(chart.left, middle + 2, chart.right, chart.bottom), kRed), 0);
  EXPECT_EQ(Count(r, CRect(chart.left, chart.top, chart.right, middle - 2), kGreen), 0);
  const CRect volume = page.GetVolumeFigure()->GetChartRect();
  EXPECT_GT(Count(r, volume, kBlack), 0);
  EXPECT_LT(Count(r, volume, kBlack), volume.Width() * volume.Height()) << "volume bars drawn";
  // Nothing is drawn right of the last minute in the price pane but the axis and grid.
  const int x = (int)page.GetMainFigure()->GetDataPos(149);
  ASSERT_GT(x, 0);
  EXPECT_EQ(Count(r, CRect(x + 3, chart.top + 20, chart.right - 2, chart.bottom - 2), kWhite), 0);
}

TEST_F(IndexCaptures, BuySellPowerPageAndTheCursorLine) {
  const StockUserInfo* index = Stock(0x1100, "1A0001");
  CCutMajorIndexADLBBI page(CRect(0, 0, 800, 600), &view_, index, 23);
  page.ReSize(CRect(0, 0, 800, 600), &view_, 0);
  std::vector<Point> day = Day(200, kClose, 12000);
  for (size_t i = 0; i < day.size(); ++i) day[i].a = 5000 + (int32_t)(3000 * std::sin(i / 17.0));
  Deliver(&page, TrendAnswer(0x0706, GetPacketIndex(1), page.GetAskKey(), index->m_stockCode, day));
  ASSERT_EQ(page.GetValidCount(), 200);
  Raster r(800, 600, kBlack);
  Paint(page, r);
  ASSERT_TRUE(r.Capture("index_buysell_page"));
  const CRect bottom = page.GetBottom()->GetChartRect();
  EXPECT_GT(bottom.top, page.GetVolumeFigure()->GetChartRect().bottom - 1) << "the power pane is the lowest";
  EXPECT_GT(Count(r, bottom, kWhite), 100) << "the buy line";
  EXPECT_GT(Count(r, bottom, kYellow), 100) << "the sell line";
  EXPECT_GT(Count(r, bottom, kRed) + Count(r, bottom, kGreen), 100) << "difference bars";
  // The cursor line is drawn in exclusive-or: drawn twice, the picture is as before.
  Raster twice(800, 600, kBlack);
  Paint(page, twice);
  page.OnChar(VK_RIGHT, 1, 0, &view_);
  ASSERT_EQ(page.GetCursor(), 0);
  ASSERT_NE(page.GetBox(), nullptr) << "the cursor opens the data box";
  EXPECT_EQ(page.GetBox()->GetRect().left, 0) << "at the page's left edge";
  page.Draw(twice.dc());
  const int x = (int)page.GetMainFigure()->GetDataPos(0);
  const CRect main = page.GetMainFigure()->GetChartRect();
  int changed = 0;
  for (int y = main.top + 2; y < bottom.bottom - 2; ++y) changed += twice.Pixel(x, y) != r.Pixel(x, y) ? 1 : 0;
  EXPECT_GT(changed, main.Height() / 2) << "the cursor column runs through the panes";
  page.Draw(twice.dc());
  for (int y = main.top; y < bottom.bottom; ++y) ASSERT_EQ(twice.Pixel(x, y), r.Pixel(x, y)) << y;
}

TEST_F(IndexCaptures, SixIndicesAndTheTwoExchanges) {
  CCutMulIndex multi(CRect(0, 0, 900, 600), Stock(0x1100, "1A0001"), &view_);
  multi.ReSize(CRect(0, 0, 900, 600), &view_, 0);
  AnswerEveryIndex(multi, 6, 120, 20, 8000, 3000);
  Raster grid(900, 600, kBlack);
  Paint(multi, grid);
  ASSERT_TRUE(grid.Capture("index_multi_page"));
  for (int i = 0; i < 6; ++i) ExpectLineAndTitle(grid, multi.GetIndexFigure(i), i);
  EXPECT_LT(multi.GetIndexFigure(0)->GetRect().right, multi.GetIndexFigure(1)->GetRect().left + 1);
  EXPECT_LT(multi.GetIndexFigure(0)->GetRect().bottom, multi.GetIndexFigure(3)->GetRect().top + 1);

  CCutSHSZIndex both(CRect(0, 0, 800, 600), nullptr, &view_);
  both.ReSize(CRect(0, 0, 800, 600), &view_, 0);
  AnswerEveryIndex(both, 2, 180, 0, 20000, 0);
  Raster stacked(800, 600, kBlack);
  Paint(both, stacked);
  ASSERT_TRUE(stacked.Capture("index_shsz_page"));
  for (int i = 0; i < 2; ++i) {
    ExpectLineAndTitle(stacked, both.GetIndexFigure(i), i);
    const CRect v = both.GetVolumeFigure(i)->GetChartRect();
    EXPECT_LT(Count(stacked, v, kBlack), v.Width() * v.Height()) << "volume bars of " << i;
  }
  // 2 : 1 : 2 : 1 from the top.
  EXPECT_EQ(both.GetIndexFigure(0)->GetRect().Height(), 200);
  EXPECT_EQ(both.GetVolumeFigure(0)->GetRect().Height(), 100);
  EXPECT_EQ(both.GetIndexFigure(1)->GetRect().top, 300);
}

}  // namespace
