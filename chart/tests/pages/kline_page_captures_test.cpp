// Pictures of the K-line page on black, written to build/captures/chart/: the default
// panes (candles with MA, VOL, MACD), the same page with the keyboard cross-hair, and a
// second stock read from its bar file overlaid in percent mode. The
// facts checked are where ink lies: candles in the price pane, bars in the volume pane,
// the cross-hair's column through every pane, a date tick where a month begins and the
// yellow period box in the time strip, and percent labels clear of their ticks.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <kr/paths.h>
#include <kr/uiscript.h>

#include "../figures/walking_days.h"
#include "../graphics/drawing_test_support.h"
#include "CutTechAnalysis.h"
#include "DragObjManager.h"
#include "DrawSplitter.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "TestFrame.h"
#include "TestView.h"
#include "datavault/KqDisk.h"

namespace {

using charttest::Raster;
constexpr int kBars = 160;
constexpr int kW = 800, kH = 600;

class KLinePageCaptures : public ::testing::Test {
 protected:
  void SetUp() override {
    days_ = charttest::WalkingDays(kBars, {777, 12000, 20250101, 280, 220, 40000, 90000});
    // Trading days of the calendar, so that the time strip has real months to mark.
    CTime day(2025, 1, 2, 0, 0, 0);
    for (StockDay& d : days_) {
      while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7) day += CTimeSpan(1, 0, 0, 0);
      d.m_lDate = day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay();
      day += CTimeSpan(1, 0, 0, 0);
    }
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
    page_->InvalObject(&view_);  // as the data path does after the bars arrived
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
    page_->Draw(r.dc());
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
  CDrawTechKLine* bottom = page_->GetBottomFigure();
  const CRect strip = bottom->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_BOTTOM);
  ASSERT_GT(strip.Height(), 0);
  const CRect box = page_->GetPeriodRect();
  EXPECT_EQ(r.Pixel(box.left + 3, box.top + 3), RGB(255, 255, 0)) << "the period box is yellow";
  // The first bar of each month that is on screen carries a tick under it.
  int ticks = 0;
  for (int b = bottom->GetFirstPoint() + 1; b < bottom->GetLastPoint(); ++b) {
    if (days_[b].m_lDate / 100 == days_[b - 1].m_lDate / 100) continue;
    const int x = static_cast<int>(bottom->GetDataPos(b));
    if (x + 50 >= box.left) break;
    EXPECT_NE(r.Pixel(x, strip.top + 2), RGB(0, 0, 0)) << "a tick under " << days_[b].m_lDate;
    ++ticks;
  }
  EXPECT_GE(ticks, 3);
  // Without a cursor the title rows speak of the newest bar.
  for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) {
    if (page_->GetFigure(i)->IsShow()) {
      EXPECT_EQ(page_->GetFigure(i)->GetCurrentPoint(), kBars - 1) << i;
    }
  }

  page_->OnChar(VK_RIGHT, 1, 0, &view_);
  for (int i = 0; i < 40; ++i) page_->OnChar(VK_RIGHT, 1, 0, &view_);
  ASSERT_GE(page_->GetCursorPos(), 0);
  const CRect chart = page_->GetTopFigure()->GetChartRect();
  CPoint pt(static_cast<int>(page_->GetTopFigure()->GetDataPos(page_->GetCursorPos())), chart.top + chart.Height() / 2);
  ASSERT_GT(pt.x, 0);
  // The page repainted: its own Draw puts the cross-hair over the figures, and the title
  // rows speak of the cursor's bar.
  Raster cross(kW, kH, RGB(0, 0, 0));
  Paint(cross);
  ASSERT_TRUE(cross.Capture("kline_page_crosshair"));
  const CRect macd = page_->GetBottomFigure()->GetChartRect();
  EXPECT_NE(cross.Pixel(pt.x, macd.top + macd.Height() / 2), RGB(0, 0, 0)) << "the column runs through the bottom pane";
  // The keyboard's line stands at the cursor bar's close, across the price pane.
  const StockDay& at = page_->GetMainData()->m_pDay[page_->GetCursorPos()];
  CDoublePoint close{(double)page_->GetCursorPos(), (double)at.m_lClosePrice};
  const int closeY = page_->GetTopFigure()->ValueToDoc(close, nullptr).y;
  EXPECT_EQ(page_->m_nHorzLine, closeY);
  EXPECT_NE(cross.Pixel(chart.left + 2, closeY), RGB(0, 0, 0)) << "the row of the close";
  for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) {
    if (page_->GetFigure(i)->IsShow()) {
      EXPECT_EQ(page_->GetFigure(i)->GetCurrentPoint(), page_->GetCursorPos()) << i;
    }
  }
}

// The overlay comes from a bar file the disk object wrote: a stock that did not trade on
// every fifth day of the main one, on a different price level. In percent mode both start
// from their first visible open, so the overlay's line runs through the candles.
TEST_F(KLinePageCaptures, OverlayFromABarFileInPercentMode) {
  CTestFrame frame;
  view_.SetMainWnd(&frame);
  StockUserInfo other;
  std::memcpy(other.m_stockCode.m_code, "K90002", 6);
  other.m_stockCode.m_marketType = 0x1101;
  const std::string file = [&] {
    std::string native;
    kr::ResolvePath(CKqDisk::GetDayOfPath(&other.m_stockCode, 16, 0, nullptr), &native);
    return native;
  }();
  std::filesystem::remove(file);

  std::vector<StockDay> written;
  std::vector<StockDay> walk = charttest::WalkingDays(kBars, {4242, 30000, 0, 200, 260, 30000, 60000});
  for (int i = 0; i < kBars; ++i) {
    if (i % 5 == 4) continue;  // suspended
    StockDay b = walk[i];
    b.m_lDate = days_[i].m_lDate;
    written.push_back(b);
  }
  struct {
    KqDiskDayParam param;
    CodeInfo code;
  } record{};
  record.param.m_nPeriodNum = 1;
  record.param.m_nUnit = 16;
  record.param.m_ciCode = other.m_stockCode;
  record.code = other.m_stockCode;
  ASSERT_EQ(frame.GetZetDisk()->WriteDayDataNew(&record, written.data(), (int)written.size()), (int)written.size());

  ReqDayData* req = page_->GetReqDayData();
  req->m_nMultiple = 1;
  req->m_nPeriodUnit = 16;
  req->m_ciCode = stock_.m_stockCode;
  kr::UiScript script;
  script.MsgBox(IDYES);  // percent axes
  ASSERT_EQ(page_->AddObjByCode(&other, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr), 0);
  ASSERT_EQ(page_->GetAnalisysDataList()->GetSize(), 2);
  AnalisysObjData* overlay = (*page_->GetAnalisysDataList())[1];
  ASSERT_EQ(overlay->m_nDayCount, kBars) << "aligned bar for bar to the main stock";
  for (int i : {0, 3, 4, 9, kBars - 1}) {
    if (i % 5 == 4) {
      EXPECT_EQ((uint32_t)overlay->m_pDay[i].m_lDate, 0x7FFFFFFFu) << "a hole on " << days_[i].m_lDate;
    } else {
      EXPECT_EQ(overlay->m_pDay[i].m_lDate, days_[i].m_lDate);
      EXPECT_EQ(overlay->m_pDay[i].m_lClosePrice, walk[i].m_lClosePrice) << "as the file holds it, bar " << i;
    }
  }
  EXPECT_FALSE(page_->IsKLineAxesStyle(0x2000000)) << "Yes switched to percent axes";
  EXPECT_EQ(page_->GetPaneCount(), 3) << "the overlay joins the price pane";
  EXPECT_FALSE(frame.m_sent.empty() && page_->GetAnalisysDataList()->GetSize() < 2);

  page_->Active(0);
  page_->InvalObject(&view_);
  Raster r(kW, kH, RGB(0, 0, 0));
  page_->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  Paint(r);
  ASSERT_TRUE(r.Capture("kline_page_overlay"));
  const ColorProperty* colour = GetZetPublicData()->GetDefTechColor(overlay->m_nStatus);
  ASSERT_NE(colour, nullptr);
  const CRect chart = page_->GetTopFigure()->GetChartRect();
  int overlayInk = 0;
  for (int y = chart.top; y < chart.bottom; ++y)
    for (int x = chart.left; x < chart.right; ++x) overlayInk += r.Pixel(x, y) == colour->m_lColor ? 1 : 0;
  EXPECT_GT(overlayInk, chart.Width() / 2) << "the overlay is drawn in its colour across the price pane";
  // The percent labels keep a gap to their ticks (3 pixels from the plot), so that a
  // minus sign does not run into the tick's line.
  int gapInk = 0;
  for (int y = chart.top; y < chart.bottom; ++y)
    for (int x = chart.right + 4; x <= chart.right + 5; ++x) gapInk += r.Pixel(x, y) != RGB(0, 0, 0) ? 1 : 0;
  EXPECT_EQ(gapInk, 0) << "no label reaches back to its tick";
  // Both stocks span the same percent range about their own first visible open, so neither
  // is clipped and a percent label reads true for both.
  CDrawTechKLine* main = page_->GetTopFigure();
  CDrawTechKLine* over = overlay->GetPKLine();
  ASSERT_NE(over, nullptr);
  ASSERT_NE(main, over);
  auto percents = [](CDrawTechKLine* k) {
    const double open = (double)k->GetFirstOpenPrice();
    return std::pair<double, double>{k->GetVerBeginValue().m_dData / open - 1, k->GetVerEndValue().m_dData / open - 1};
  };
  const auto a = percents(main), b = percents(over);
  EXPECT_LT(a.first, a.second);
  EXPECT_NEAR(a.first, b.first, 1e-9);
  EXPECT_NEAR(a.second, b.second, 1e-9);
  std::filesystem::remove(file);
  view_.SetMainWnd(nullptr);
}

}  // namespace
