// Pictures of the panel beside a chart as a trader sees it, in the default colours, written
// to build/captures/chart/: the form with the ticks under it, the ticks laid over the form,
// and the cost distribution beside a K-line page at its cursor bar. Facts of each picture
// are checked: where the tick rows' rise colour lies, that the expanded ticks reach up to
// the title, that the distribution has ink in its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../figures/walking_days.h"
#include "../../graphics/drawing_test_support.h"
#include "../panel_fixture.h"
#include "AnalisysObjData.h"
#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "CutRUserDefine.h"
#include "CutTechAnalysis.h"
#include "DrawRStockForm.h"
#include "DrawRStockTick.h"
#include "DrawRStockTitle.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "PublicData.h"

using charttest::Raster;

namespace {

constexpr int kWidth = 280;
constexpr int kHeight = 640;

// A view that finds the panel's charts through its manager, as a page view does.
class PanelView : public CTestView {
 public:
  CKqDrawObj* GetChart(int tab) override {
    auto* m = dynamic_cast<CCutRMainManager*>(GetAtTimeObj());
    return m != nullptr ? m->GetRightChart(tab) : nullptr;
  }
};

class PanelCaptures : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    charttest::SettingsWithFormulas();
    CKqBaseDC::Init();
    ASSERT_TRUE(panel_.CreateHeadless(CRect(0, 0, kWidth, kHeight)));
    panel_.SetMainWnd(&frame_);
  }
  void TearDown() override {
    panel_.RemovePageObj(0);
    panel_.RemoveAllObj();
    panel_.SetMainWnd(nullptr);
    PanelFixture::TearDown();
  }
  // What the view paints: every shown object of its list.
  void Paint(Raster& r, CKqView& view) {
    r.Clear(*GetTableColour(4));
    for (POSITION pos = view.GetObj()->GetHeadPosition(); pos != nullptr;) {
      auto* obj = static_cast<CKqDrawObj*>(view.GetObj()->GetNext(pos));
      if (!obj->IsShow()) continue;
      CRect rect = obj->GetRect();
      obj->Draw(r.dc(), rect);
    }
  }
  static int Count(const Raster& r, const CRect& band, COLORREF colour) {
    int n = 0;
    for (int y = std::max(0L, (long)band.top); y < std::min((long)kHeight, (long)band.bottom); ++y)
      for (int x = std::max(0L, (long)band.left); x < std::min((long)kWidth, (long)band.right); ++x)
        n += r.Pixel(x, y) == colour;
    return n;
  }

  PanelView panel_;
};

TEST_F(PanelCaptures, TicksUnderTheFormThenOverIt) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  ASSERT_EQ(panel_.AddAtTimeObj(&stock, CKqView::PageTrend), 1);
  auto* manager = dynamic_cast<CCutRMainManager*>(panel_.GetAtTimeObj());
  manager->MoveTo(CRect(0, 0, kWidth, kHeight), &panel_);
  CCutRBottom* area = manager->GetRightChart();
  ASSERT_EQ(area->GetTabType(), 40001);
  CDrawRStockTick* ticks = area->GetCurTrace();
  auto* form = dynamic_cast<CDrawRStockForm*>(area->GetCurForm());
  ASSERT_TRUE(ticks != nullptr && form != nullptr);

  // The quote: last 10.32 against 10.00, five levels each side.
  KqStockRealTime q{};
  q.m_lOpen = 10010;
  q.m_lMaxPrice = 10400;
  q.m_lMinPrice = 9950;
  q.m_lNewPrice = 10320;
  q.m_lTotal = 4876500;
  q.m_fAvgPrice = 5.0e7f;
  for (int i = 0; i < 5; ++i) {
    q.m_buy[i] = {10310 - 10 * i, 12300 * (i + 2)};
    q.m_sell[i] = {10320 + 10 * i, 9800 * (i + 1)};
  }
  q.m_nHand = 100;
  StockOtherData o{};
  const uint8_t index = GetPacketIndex(0);
  Deliver(form, &panel_,
          paneltest::Quotes(0x0201, index, form->GetAskKey(), stock.m_stockCode,
                            {paneltest::Entry(stock.m_stockCode, o, &q, sizeof q)}));
  // Trades climbing above the previous close, buys and sells in turn.
  std::vector<StockTick> list;
  for (int i = 0; i < 40; ++i) {
    const int32_t price = 10100 + 5 * i;
    list.push_back(paneltest::Tick((uint16_t)(i + 1), price, 1000u * (i + 1), price - (i % 2 ? 0 : 10),
                                   price + (i % 2 ? 10 : 0), (uint32_t)(i + 1), 0, (uint8_t)(i % 60)));
  }
  Deliver(ticks, &panel_, paneltest::TickAnswer(0x0603, index, ticks->GetAskKey(), stock.m_stockCode, list));
  ASSERT_GT(ticks->GetDataRows(), 20);

  Raster plain(kWidth, kHeight);
  Paint(plain, panel_);
  EXPECT_TRUE(plain.Capture("side_panel_ticks"));
  const COLORREF up = *GetTableColour(9);
  ASSERT_NE(up, *GetTableColour(4)) << "the settings' colours are in";
  EXPECT_GT(Count(plain, ticks->GetRect(), up), 50) << "the rising prices of the rows";
  EXPECT_GT(Count(plain, form->GetRect(), up), 50) << "the form's prices above the previous close";
  EXPECT_EQ(ticks->GetScrollPos().y, ticks->GetDataRows() - ticks->GetRowCount()) << "the latest trades in view";

  // The host carries the library's hand over the title and the tables' cursor 28550.
  EXPECT_EQ(area->OnCursor(0, area->GetTitleObj()->GetRect().CenterPoint()), 1);
  EXPECT_EQ(area->OnCursor(0, ticks->GetRect().CenterPoint()), 0);
  EXPECT_NE(ticks->GetHandleCursor(0), nullptr);

  area->MouseDBDown(0, ticks->GetRect().CenterPoint(), nullptr);
  Raster expanded(kWidth, kHeight);
  Paint(expanded, panel_);
  EXPECT_TRUE(expanded.Capture("side_panel_ticks_expanded"));
  const CRect title = area->GetTitleObj()->GetRect();
  EXPECT_EQ(ticks->GetRect().top, title.bottom + 1);
  EXPECT_GT(Count(expanded, CRect(0, title.bottom, kWidth, title.bottom + 120), up), 30)
      << "rows where the form was";
}

TEST_F(PanelCaptures, CostDistributionFollowsTheKLineCursor) {
  std::vector<StockDay> days = charttest::WalkingDays(120, {99, 12000, 0, 250, 240, 40000, 90000});
  CTime day(2025, 3, 3, 0, 0, 0);
  for (StockDay& d : days) {
    while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7) day += CTimeSpan(1, 0, 0, 0);
    d.m_lDate = day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay();
    day += CTimeSpan(1, 0, 0, 0);
  }
  CPublicData& settings = charttest::SettingsOverDays(days);
  const int64_t style = settings.GetStyle();
  settings.AddStyle(0x400000);
  settings.RemoveStyle(0x200000);
  CGraphics::SetMoveCostParam();

  StockUserInfo stock = Listed(0x1101, "600000");
  ASSERT_EQ(panel_.AddAtTimeObj(&stock, CKqView::PageKLine), 1);
  auto* manager = dynamic_cast<CCutRMainManager*>(panel_.GetAtTimeObj());
  manager->MoveTo(CRect(0, 0, kWidth, kHeight), &panel_);
  manager->ChangeTabType(40008);
  CCutRUserDefine* cost = manager->GetRightChart()->GetRDefine();
  ASSERT_NE(cost, nullptr);
  ASSERT_NE(panel_.GetChart(40008), nullptr);

  // The K-line page of the same view links its bars to the distribution when it is made.
  CCutTechAnalysis page(CRect(0, 0, 800, kHeight), &panel_, &stock, 3, 6, (char)0, (char)0);
  page.ReSize(CRect(0, 0, 800, kHeight), &panel_, 0);
  page.HandleDayData(page.GetMainData(), days.data(), (int)days.size(), &panel_, 0, 1);
  ASSERT_EQ(cost->GetFigure()->GetAnalisysData(), page.GetMainData());
  page.UpdateCostData(nullptr, 100);
  EXPECT_NE(CCutTechAnalysis::GetMoveCostConfig().m_bValid, 0) << "computed at the cursor bar";

  Raster r(kWidth, kHeight);
  r.Clear(*GetTableColour(4));
  CRect rect = cost->GetFigure()->GetRect();
  cost->GetFigure()->Draw(r.dc(), rect);
  EXPECT_TRUE(r.Capture("side_panel_cost"));
  const CRect ink = r.Ink(*GetTableColour(4));
  EXPECT_FALSE(ink.IsRectEmpty());
  EXPECT_GE(ink.Height(), rect.Height() / 3) << "chips over a good part of the price range";
  EXPECT_TRUE(rect.PtInRect(ink.TopLeft()));

  panel_.RemoveAllObj();
  settings.RemoveStyle(0x400000);
  settings.AddStyle(style & 0x600000);
  CGraphics::SetMoveCostParam();
}

}  // namespace
