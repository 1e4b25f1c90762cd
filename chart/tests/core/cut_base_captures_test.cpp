// Pictures of a K-line page region on black, written to build/captures/chart/: price,
// volume and MACD figures between splitters with both axis tips and the cross-hair, then
// the same region with the volume figure maximised. The facts checked are where the
// splitters, tips and cross-hair ink lie, and which figures a maximised region shows.
#include <gtest/gtest.h>

#include <vector>

#include "../graphics/drawing_test_support.h"
#include "../figures/walking_days.h"
#include "AnalisysObjData.h"
#include "CutBase.h"
#include "DrawSplitter.h"
#include "DrawTechKLine.h"
#include "DrawTip.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "TestView.h"

namespace {

using charttest::Raster;

// Bars are numbered from zero, so the last one is 159.
constexpr int kBars = 160;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// CRect leaves out its bottom edge, so this figure ends at row 326 and the next starts at 330. The
// three rows between belong to the splitter.
const CRect kPrice(0, 0, kWidth, 327);
const CRect kVolume(0, 330, kWidth, 457);
const CRect kMacd(0, 460, kWidth, kHeight);

// The region as a K-line page builds it: three figures top to bottom, a splitter between
// each pair, the tips switched on.
class KLineRegion : public CCutBase {
 public:
  // The figures are made before the splitters, because a splitter is attached to its panes by
  // their identifiers. The days must outlive the region's loading, as each figure is handed a
  // pointer into them.
  KLineRegion(CKqView* view, AnalisysObjData* data, std::vector<StockDay>& days)
      : CCutBase(CRect(0, 0, kWidth, kHeight), nullptr, view, 0) {
    price = Add(kPrice, "KLINE", view, data, days);
    volume = Add(kVolume, "VOL", view, data, days);
    macd = Add(kMacd, "MACD", view, data, days);
    Split(CRect(0, 327, kWidth, 330), price, volume, view);
    Split(CRect(0, 457, kWidth, 460), volume, macd, view);
    // Set before AddObjToView, after which the test expects both tips to exist.
    m_cTip = 1;
  }
  // Falls back to the volume figure, the one that stays on show when the test maximises it.
  CDrawTechKLine* GetTopFigure() override { return IsShowing(price) ? price : volume; }
  CDrawTechKLine* GetBottomFigure() override { return IsShowing(macd) ? macd : volume; }

  // What the view paints of the region: its shown children, then the tips.
  void Paint(Raster& r) {
    for (INT_PTR i = 0; i < m_ayObj.GetSize(); ++i) {
      auto* child = static_cast<CKqDrawObj*>(m_ayObj[i]);
      // Skipping hidden children keeps the other figures and the splitters out of the maximised
      // picture.
      if (!child->IsShow()) continue;
      CRect rect = child->GetRect();
      // A splitter is drawn by the overload without a rectangle, the other children by the one
      // that takes it.
      if (child->GetSplitterType() == SplitterVer) child->Draw(r.dc());
      else child->Draw(r.dc(), rect);
    }
  }

  CDrawTechKLine* price;
  CDrawTechKLine* volume;
  CDrawTechKLine* macd;

 private:
  static bool IsShowing(CDrawTechKLine* f) { return f->IsShow() != 0; }
  // The figure gets its parent and its data before OnUpdate loads the bars. It then goes into both
  // m_ayFigure, the list of figures, and the general list of children that Paint walks.
  CDrawTechKLine* Add(const CRect& rect, const char* name, CKqView* view, AnalisysObjData* data,
                      std::vector<StockDay>& days) {
    auto* f = new CDrawTechKLine(rect, CRect(0, 0, 0, 0), CString(name), 0, nullptr, nullptr);
    f->SetParent(view);
    f->GetLinear()->AddAxesStyle(KQ_AXES_MARGIN_TOP);
    f->SetAnalisysData(data);
    OnUpdateRecord load{0x0102, kBars, 0, days.data()};
    f->OnUpdate(&load, view, 0);
    f->m_nCurrentPoint = kBars - 1;
    m_ayFigure.Add(f);
    AddObj(f);
    return f;
  }
  void Split(const CRect& rect, CDrawTechKLine* above, CDrawTechKLine* below, CKqView* view) {
    auto* s = new CDrawYSplitter(rect, view, this);
    s->AttachAsAbovePane(above->GetID());
    s->AttachAsBelowPane(below->GetID());
    m_aySplitter.Add(s);
    AddObj(s);
  }
};

class RegionCaptures : public ::testing::Test {
 protected:
  void SetUp() override {
    days_ = charttest::WalkingDays(kBars, {777, 12000, 20250101, 280, 220, 40000, 90000});
    charttest::SettingsOverDays(days_);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, kWidth, kHeight)));
    data_.m_nDayCount = kBars;
    // Borrows the vector's buffer, so days_ must not be resized after this.
    data_.m_pDay = days_.data();
  }
  // The data source is set outside the fixture and would outlast days_, so it is cleared after
  // each test.
  void TearDown() override { SetJwDataSource(nullptr); }

  CTestView view_;
  std::vector<StockDay> days_;
  AnalisysObjData data_;
};

// Counts exact matches only; a blended shade doesn't count. The right and bottom edges are left
// out, as in CRect.
int Count(const Raster& r, const CRect& area, COLORREF colour) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += r.Pixel(x, y) == colour ? 1 : 0;
  return n;
}

TEST_F(RegionCaptures, FiguresBetweenSplittersWithTipsAndCrossHair) {
  KLineRegion region(&view_, &data_, days_);
  ASSERT_EQ(region.AddObjToView(&view_, 1), 1);
  ASSERT_NE(region.GetHorTip(), nullptr);
  for (CDrawTechKLine* f : {region.price, region.volume, region.macd}) {
    ASSERT_NE(f->GetTechAnaObj(), nullptr);
    f->RecalcIndicator(&view_);
  }
  Raster r(kWidth, kHeight, RGB(0, 0, 0));
  region.Paint(r);

  // The cursor rests on bar 100 of the price chart.
  const CRect chart = region.price->GetChartRect();
  CPoint pt(static_cast<int>(region.price->GetMinutePos(100)), chart.top + chart.Height() / 3);
  const int bar = region.price->GetHoriPos(pt, 0);
  // Guards days_[bar] below against a point that hits no bar.
  ASSERT_GE(bar, 0);
  const double value = region.price->DocToValue(pt, nullptr).y;
  CString price, date;
  price.Format("%.2f", value / region.price->GetDivide());
  date.Format("%d", days_[bar].m_lDate);
  CDrawTip* vtip = region.GetVerTip();
  CDrawTip* htip = region.GetHorTip();
  vtip->SetText(price);
  htip->SetText(date);
  // Puts the price tip in the wider margin. A chart from 60 to 795 leaves 60 pixels on the left
  // and 5 on the right, so the tip goes left; equal margins send it right.
  const bool axisLeft = chart.left > kWidth - chart.right;
  const CRect vrect = axisLeft ? CRect(0, pt.y - 9, chart.left - 1, pt.y + 9) : CRect(chart.right + 1, pt.y - 9, kWidth, pt.y + 9);
  const CRect hrect(pt.x - 36, kHeight - 18, pt.x + 36, kHeight - 1);
  vtip->SetRect(vrect);
  htip->SetRect(hrect);
  // Draw gets copies, so vrect and hrect still name the areas that are counted below.
  CRect a = vrect, b = hrect;
  vtip->Draw(r.dc(), a);
  htip->Draw(r.dc(), b);

  // An inactive region draws no cross-hair. It comes last so that it crosses the finished picture.
  region.Active(1);
  region.DrawCursorLine(&r.mem(), pt, 1);
  ASSERT_TRUE(r.Capture("region_kline_volume_macd"));

  // The splitters are white rows across the region, cut by the cross-hair's column.
  EXPECT_GT(Count(r, CRect(0, 327, kWidth, 330), RGB(255, 255, 255)), 3 * (kWidth - 10));
  // Three full rows are 2400 pixels and the limit is 2370, which leaves 30 for the cross-hair's
  // column to change.
  EXPECT_GT(Count(r, CRect(0, 457, kWidth, 460), RGB(255, 255, 255)), 3 * (kWidth - 10));
  EXPECT_NE(r.Pixel(pt.x, 328), RGB(255, 255, 255));
  // Both tips fill blue where they stand.
  EXPECT_GT(Count(r, vrect, RGB(0, 0, 255)), vrect.Width() * vrect.Height() / 3);
  // The tip is 72 by 17, or 1224 pixels, and more than 408 must be blue; its text may cover part
  // of the rest.
  EXPECT_GT(Count(r, hrect, RGB(0, 0, 255)), hrect.Width() * hrect.Height() / 3);
  EXPECT_EQ(region.GetLastCursorPoint(), pt);
}

TEST_F(RegionCaptures, OneFigureMaximised) {
  KLineRegion region(&view_, &data_, days_);
  ASSERT_EQ(region.AddObjToView(&view_, 1), 1);
  region.OnOpen(region.volume, 0, &view_);
  // OnOpen picks the maximised figure, but ReSize gives it the region's rectangle and answers 1
  // for having done so.
  ASSERT_EQ(region.ReSize(region.GetRect(), &view_, 0), 1);
  region.volume->RecalcIndicator(&view_);
  EXPECT_EQ(region.volume->GetRect(), region.GetRect());
  EXPECT_FALSE(region.price->IsShow());
  EXPECT_FALSE(region.macd->IsShow());

  Raster r(kWidth, kHeight, RGB(0, 0, 0));
  region.Paint(r);
  const CRect chart = region.volume->GetChartRect();
  CPoint pt(static_cast<int>(region.volume->GetMinutePos(60)), chart.top + chart.Height() / 2);
  region.Active(1);
  region.DrawCursorLine(&r.mem(), pt, 1);
  ASSERT_TRUE(r.Capture("region_volume_maximised"));

  // The figure was 127 rows high before, so a chart of more than 300 can only come from the new
  // size.
  EXPECT_GT(chart.Height(), kHeight / 2) << "the volume chart takes the region's height";
  // The limit is exactly zero, so a single pure white pixel in these rows fails the test, whatever
  // drew it.
  EXPECT_EQ(Count(r, CRect(0, 327, kWidth, 330), RGB(255, 255, 255)), 0) << "no splitter drawn";
  EXPECT_EQ(Count(r, CRect(0, 457, kWidth, 460), RGB(255, 255, 255)), 0);
}

}  // namespace
