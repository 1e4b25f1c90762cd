// The K-line page's cursor data box beside the bars: made by the page when its cursor
// moves, filled with the cursor bar's figures and drawn from the view's list. Written to
// build/captures/Chartcraft/kline_page_box.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../figures/walking_days.h"
#include "../../graphics/drawing_test_support.h"
#include "CutTechAnalysis.h"
#include "DrawBox.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "TestView.h"
#include "kr_test_support.h"

namespace {

constexpr int kBars = 120;
constexpr int kW = 800, kH = 500;

TEST(KLinePageBox, TheCursorBarsFiguresShowInTheBox) {
  std::vector<StockDay> days = charttest::WalkingDays(kBars, {777, 12000, 20250101, 280, 220, 40000, 90000});
  charttest::SettingsOverDays(days);
  CTestView view;
  ASSERT_TRUE(view.CreateHeadless(CRect(0, 0, kW, kH)));
  StockUserInfo stock;
  std::memcpy(stock.m_stockCode.m_code, "600000", 6);
  stock.m_stockCode.m_marketType = 0x1101;
  auto* page = new CCutTechAnalysis(CRect(0, 0, kW, kH), &view, &stock, 3, 6, (char)0, (char)0);
  page->ReSize(CRect(0, 0, kW, kH), &view, 0);
  AnalisysObjData* d = page->GetMainData();
  ASSERT_TRUE(d->AllocCur(kBars));
  std::memcpy(d->m_pDay, days.data(), sizeof(StockDay) * kBars);
  for (INT_PTR i = 0; i < page->GetFigureCount(); ++i) {
    OnUpdateRecord load{0, kBars, 0, d->m_pDay};
    page->GetFigure(i)->OnUpdate(&load, &view, 0);
    page->GetFigure(i)->RecalcIndicator(&view);
  }
  for (int i = 0; i < 30; ++i) page->OnChar(VK_RIGHT, 1, 0, &view);
  ASSERT_GE(page->GetCursorPos(), 0);
  CDrawBox* box = page->GetBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsVisible());
  EXPECT_FALSE(box->GetRect().IsRectEmpty());
  EXPECT_EQ(box->GetCaptions()[0], "日期");
  ASSERT_GE(box->GetTexts().GetSize(), 5);

  charttest::Raster r(kW, kH, RGB(0, 0, 0));
  for (INT_PTR i = 0; i < page->GetFigureCount(); ++i) {
    CDrawTechKLine* f = page->GetFigure(i);
    if (!f->IsShow()) continue;
    CRect rect = f->GetRect();
    f->Draw(r.dc(), rect);
  }
  page->Draw(r.dc());
  // The view draws what its list holds; the box is there.
  bool listed = false;
  for (POSITION p = view.GetObj()->GetHeadPosition(); p != nullptr;)
    listed |= view.GetObj()->GetNext(p) == box;
  EXPECT_TRUE(listed);
  CRect clip(0, 0, kW, kH);
  box->Draw(r.dc(), clip);

  // The box's own background and frame, and the close in it: ink beside each caption row.
  const CRect b = box->GetRect();
  EXPECT_EQ(r.Pixel(b.left, b.top + b.Height() / 2), *GetTableColour(18)) << "its left border";
  CRect close;
  ASSERT_TRUE(box->GetCellRect(CPoint(0, 9), close));  // under the fifth caption, 收盘
  int ink = 0;
  for (int y = close.top; y < close.bottom; ++y)
    for (int x = b.left + 1; x < b.right - 1; ++x) ink += r.Pixel(x, y) != *GetTableColour(4);
  EXPECT_GT(ink, 10) << "the close is written";
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "chart";
  ASSERT_TRUE(r.Capture("kline_page_box"));
  const fs::path to = dir.parent_path() / "Chartcraft";
  std::error_code ec;
  fs::create_directories(to, ec);
  fs::rename(dir / "kline_page_box.png", to / "kline_page_box.png", ec);
  EXPECT_FALSE(ec);
  delete page;
  SetJwDataSource(nullptr);
}

}  // namespace
