// The distribution chart: the buckets and maxima of a column over a block and its group, the
// lines and marker as pixels, and the dialog's list and marker on a double click.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "blocks/BlockChart.h"
#include "blocks/BlockIndex.h"
#include "blocks/DlgBlockPicAnalysis.h"
#include "blocks/blocks_res.h"
#include "blocks_fixture.h"
#include "kr/display.h"
#include "kr/test/captures.h"

namespace formulary::blocks::test {
namespace {

class Chart : public LibraryState {
 protected:
  // A group whose stocks 600000 … have the values given (one result column); the block
  // holds the first `members` of them and, when asked, a stock outside the group's list.
  void Make(const std::vector<double>& values, size_t members, bool outsider = false, bool emptyLast = false) {
    std::vector<StockUserInfo*> all, block;
    std::map<StockUserInfo*, std::vector<double>> rows;
    for (size_t i = 0; i < values.size(); ++i) {
      char code[7];
      std::snprintf(code, sizeof code, "6%05zu", i);
      StockUserInfo* s = stocks.Get(code);
      all.push_back(s);
      if (i < members) block.push_back(s);
      if (!(emptyLast && i + 1 == values.size())) rows[s] = {values[i]};
    }
    if (outsider) block.push_back(stocks.Get("999999"));
    group.reset(MakeGroup("g", {{"全部", all}, {"板块", block}}));
    group->m_ayStock.RemoveAll();
    for (StockUserInfo* s : all) group->m_ayStock.Add(s);
    StoreResults(*group, rows, {});
    index.Build(*group);
  }
  Stocks stocks;
  std::unique_ptr<BlockTypeInfo> group;
  TabStockSortData index;
};

TEST_F(Chart, BucketsAndMaxima) {
  const struct {
    const char* what;
    std::vector<double> values;
    size_t members;
    std::vector<std::pair<int, int>> groupCounts;  // bucket, count (others 0)
    std::vector<std::pair<int, int>> blockCounts;
    double minimum, maximum;
  } cases[] = {
      {"spread", {0, 50, 100, 100}, 2, {{0, 1}, {49, 1}, {99, 2}}, {{0, 1}, {49, 1}}, 0, 101},
      {"all equal", {5, 5, 5}, 1, {{0, 3}}, {{0, 1}}, 5, 5},
      {"all zero", {0, 0}, 2, {{0, 2}}, {{0, 2}}, 0, 0},
      {"negative maximum", {-10, -5, -1}, 3, {{0, 1}, {55, 1}, {99, 1}}, {{0, 1}, {55, 1}, {99, 1}}, -10, -0.91},
      {"above 99999", {150000, 200000}, 1, {{0, 1}, {99, 1}}, {{0, 1}}, 150000, 200500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.values, c.members);
    const BlockChartData d = ComputeBlockChart(*group, index, 1, 2);
    EXPECT_DOUBLE_EQ(d.minimum, c.minimum);
    EXPECT_NEAR(d.maximum, c.maximum, 1e-9);
    auto filled = [](const std::vector<int>& counts) {
      std::vector<std::pair<int, int>> out;
      for (size_t k = 0; k < counts.size(); ++k)
        if (counts[k]) out.emplace_back((int)k, counts[k]);
      return out;
    };
    EXPECT_EQ(filled(d.groupCounts), c.groupCounts);
    EXPECT_EQ(filled(d.blockCounts), c.blockCounts);
    std::vector<int> g(100, 0), b(100, 0);
    for (auto [k, n] : c.groupCounts) g[(size_t)k] = n;
    for (auto [k, n] : c.blockCounts) b[(size_t)k] = n;
    const int gm = *std::max_element(g.begin(), g.end()), bm = *std::max_element(b.begin(), b.end());
    EXPECT_EQ(d.groupMax, gm + gm / 10 + 1);
    EXPECT_EQ(d.blockMax, bm + bm / 10 + 1);
  }
}

TEST_F(Chart, AMemberOutsideTheIndexIsNeitherListedNorCounted) {
  Make({1, 2, 3}, 2, true, true);  // the second member's neighbour has no results
  const BlockChartData d = ComputeBlockChart(*group, index, 1, 2);
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(std::string(d.items[0].text), "股600000 (1.000)");
  EXPECT_EQ(d.items[1].position, 1);
  int counted = 0;
  for (int n : d.blockCounts) counted += n;
  EXPECT_EQ(counted, 2);
}

TEST_F(Chart, TheLinesAndTheMarkerAsPixels) {
  Make({0, 10, 10, 10, 20, 30, 40, 50, 60, 100}, 4);
  const BlockChartData d = ComputeBlockChart(*group, index, 1, 2);
  // R 435 × 340: plot from x 35 to 430, bottom 320; 3 pixels a bucket, 4 a percent.
  const BlockChartFrame f(CRect(0, 0, 435, 340));
  ASSERT_DOUBLE_EQ(f.yScale, 3.0);
  ASSERT_DOUBLE_EQ(f.xScale, 4.0);
  CClientDC screen(static_cast<CWnd*>(nullptr));
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, 435, 340);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 435, 340, RGB(212, 208, 200));
  const int k = d.Bucket(10);
  PaintBlockChart(dc, f, d, k, RGB(212, 208, 200));
  const int y = 320 - k * 3;
  // Three of the group's ten in bucket k: 3 × (100 / 4) × 4 pixels; the block's three of four
  // (block maximum 4: 3 + 0 + 1) alike.
  const int green = 35 + (int)(3 * (100.0 / d.groupMax) * 4);
  const int red = 35 + (int)(3 * (100.0 / d.blockMax) * 4);
  ASSERT_EQ(d.groupMax, 4);
  ASSERT_EQ(d.blockMax, 4);
  auto isGreen = [&](int x, int yy) { return dc.GetPixel(x, yy) == RGB(0, 160, 0); };
  auto isRed = [&](int x, int yy) { return dc.GetPixel(x, yy) == RGB(255, 0, 0); };
  EXPECT_TRUE(isRed(red - 2, y));  // the thin red line over the thick green one
  EXPECT_TRUE(isGreen(green - 2, y + 1) || isGreen(green - 2, y - 1));
  EXPECT_FALSE(isGreen(green + 3, y + 1) || isGreen(green + 3, y - 1));
  EXPECT_FALSE(isRed(red + 3, y));
  EXPECT_FALSE(isGreen(40, 320 - 60 * 3 + 1) || isGreen(40, 320 - 60 * 3 - 1));  // an empty bucket
  // The notches: on the right bar at the bucket, above at the block's count, below at the group's.
  EXPECT_EQ(dc.GetPixel(432, 320 - k * 3 - 2), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(432, 320 - k * 3 - 8), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(red + 1, 17), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(red - 3, 17), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(green + 1, 322), RGB(255, 255, 255));
  dc.SelectObject(old);
}

TEST_F(Chart, TheDialogListsTheBlockAndMarksAChosenStock) {
  Make({0, 10, 10, 10, 20, 30, 40, 50, 60, 100}, 4, false, false);
  // A fifth member without results: listed with 0, outside no bucket but the first.
  StatisticsHost host;
  auto* chart = new CDlgBlockPicAnalysis(nullptr, group.get(), &index, 1, 2);
  ASSERT_TRUE(chart->GetSafeHwnd());
  chart->ShowWindow(SW_SHOW);
  auto* list = static_cast<CListBox*>(chart->GetDlgItem(IDC_PICTURE_STOCKS));
  ASSERT_EQ(list->GetCount(), 4);
  CString text;
  list->GetText(3, text);
  EXPECT_EQ(std::string(text), "股600003 (10.000)");
  EXPECT_EQ(chart->Marker(), 0);
  chart->ChooseItem(3);
  EXPECT_EQ(chart->Marker(), chart->Data().Bucket(10));
  ASSERT_EQ(host.dragged.size(), 1u);
  EXPECT_EQ(host.dragged[0].first, (WPARAM)JW_USER_DRAGDATA);
  EXPECT_EQ(host.dragged[0].second, "600003");
  chart->UpdateWindow();
  kr::test::PumpPending();
  const std::string captures = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(captures.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(chart->GetSafeHwnd(), (captures + "/block_chart.png").c_str()));
  // A stock whose value lies outside the range leaves the marker.
  group->m_ayCalcRet[0]->m_ayValues[0] = -50;
  chart->ChooseItem(0);
  EXPECT_EQ(chart->Marker(), chart->Data().Bucket(10));
  chart->DestroyWindow();
}

}  // namespace
}  // namespace formulary::blocks::test
