// The background every view paints, and the picture export of an element.
#include <unistd.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "KqBase.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "TestView.h"
#include "../graphics/drawing_test_support.h"
#include "kr/uiscript.h"

namespace {

using charttest::Raster;

// Puts the shared background back as it was at load, whatever a test did.
class ViewBackground : public ::testing::Test {
 protected:
  void TearDown() override { view_.SetBackColorMode(1, 0.0f, 220.0f, -1); }
  CTestView view_;
};

TEST_F(ViewBackground, SolidByDefaultAndNothingWhilePrinting) {
  int way = 0, solid = 0;
  float start = 0, end = 0;
  view_.GetBackColorMode(way, start, end, solid);
  EXPECT_EQ(way, 1);
  EXPECT_EQ(start, 0.0f);
  EXPECT_EQ(end, 220.0f);
  EXPECT_EQ(solid, -1);
  EXPECT_EQ(view_.GetActiveBKColor(), RGB(0, 128, 0));

  Raster c(20, 10, RGB(1, 2, 3));
  view_.DrawBack(&c.mem(), CRect(2, 2, 8, 8));
  EXPECT_EQ(c.Pixel(3, 3), view_.GetBKColor());
  // Right and bottom are exclusive, so the painted columns are 2 to 7 and column 9 must keep the
  // raster's colour.
  EXPECT_EQ(c.Pixel(9, 3), RGB(1, 2, 3));  // only the rectangle

  Raster p(20, 10, RGB(1, 2, 3));
  // The flag on the device context alone stops the painting, so the raster keeps its first colour.
  p.mem().m_bPrinting = TRUE;
  view_.DrawBack(&p.mem(), CRect(0, 0, 20, 10));
  EXPECT_EQ(p.Pixel(5, 5), RGB(1, 2, 3));
}

TEST_F(ViewBackground, TheGradientRunsFromStartTowardsEnd) {
  // Setting the mode also writes to the application's profile, so the test brings an application
  // with a profile name of its own.
  CWinApp app("ChartBackgroundProfile");
  view_.SetBackColorMode(0, 0.0f, 200.0f, 0);
  EXPECT_EQ(view_.IsBKColor(), 0);
  Raster c(10, 50, RGB(1, 2, 3));
  view_.DrawBack(&c.mem(), CRect(0, 0, 10, 50));
  // Rows from top to bottom, each part moving from 0 towards the level 200.
  EXPECT_EQ(GetRValue(c.Pixel(5, 0)), 0);
  // An even run from 0 to 200 over 50 rows would give about 180 at row 45; the bound of 150 leaves
  // room for rounding and for the steps of the parts.
  EXPECT_GT(GetRValue(c.Pixel(5, 45)), 150);
  EXPECT_LT(GetRValue(c.Pixel(5, 10)), GetRValue(c.Pixel(5, 40)));
}

TEST_F(ViewBackground, OnlyTheGivenValuesChangeAndReachTheProfile) {
  CWinApp app("ChartBackgroundKeys");
  // A marker the setter would not write itself: had the skipped value been stored, the current 1
  // would replace the 77.
  app.WriteProfileInt("ColorJJ", "nWay", 77);
  // A value of -1 leaves that setting alone, so only the last one changes. The default of -5 in
  // the reads below tells a missing key from a stored 0.
  view_.SetBackColorMode(-1, -1, -1, 0);
  int way = 0, solid = 5;
  float start = 0, end = 0;
  view_.GetBackColorMode(way, start, end, solid);
  EXPECT_EQ(way, 1);
  EXPECT_EQ(solid, 0);
  EXPECT_EQ(app.GetProfileInt("ColorJJ", "nWay", -5), 77u);  // not written
  EXPECT_EQ(app.GetProfileInt("ColorJJ", "bBKColor", -5), 0u);

  view_.SetBackColorMode(1, 12.9f, 180.5f, -1);
  EXPECT_EQ(app.GetProfileInt("ColorJJ", "StartColor", -5), 12u);  // truncated
  EXPECT_EQ(app.GetProfileInt("ColorJJ", "EndColor", -5), 180u);
  view_.GetBackColorMode(way, start, end, solid);
  // Only the profile's copy loses the fraction; the value in memory stays 12.9.
  EXPECT_FLOAT_EQ(start, 12.9f);
  EXPECT_EQ(solid, 0);
}

// Cut to the bytes really read, so a missing file gives an empty string and a short one is not
// padded with zeros.
std::string Head(const std::string& path, size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), (std::streamsize)n);
  s.resize((size_t)in.gcount());
  return s;
}

// Searches everything logged since the last ClearLog, so a check that a text is absent must come
// before the step that logs it.
bool Logged(const char* text) {
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(ElementExport, OnlyAsAPictureOfTheWindow) {
  CTestView view;
  ASSERT_TRUE(view.CreateHeadless(CRect(0, 0, 40, 30)));
  CKqBase element;
  kr::UiScript::ClearLog();
  // The process id keeps test runs going on side by side from writing the same file.
  std::string path = testing::TempDir() + "chart_export_" + std::to_string(::getpid()) + ".bmp";
  EXPECT_EQ(element.OutPutToFile(path.c_str(), 2, &view), 0);
  EXPECT_EQ(Head(path, 2), "BM");
  EXPECT_FALSE(Logged("保存失败"));

  EXPECT_EQ(element.OutPutToFile((testing::TempDir() + "no/such/folder/x.bmp").c_str(), 2, &view), -1);
  EXPECT_TRUE(Logged("保存失败"));
  // Kind 1 is refused with a message but still returns 0, so a result of 0 does not prove that a
  // file was written.
  EXPECT_EQ(element.OutPutToFile(path.c_str(), 1, &view), 0);
  EXPECT_TRUE(Logged("对不起，此页面仅支持图形方式的导出！"));
  view.DestroyWindow();
}

}  // namespace
