// CZetProgressCtrl: the gradient's bands and colours across the whole width, the filled part
// in whole bands, the empty bar, one colour, and the control's own integer position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ZetProgressCtrl.h"
#include "kr/display.h"
#include "kr/test/pump.h"

namespace {

constexpr int kWidth = 300, kHeight = 16;  // 300 / 255 leaves uneven bands

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                              nullptr, 0));
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &host, 1));
    kr::test::PumpPending();
  }
  void TearDown() override {
    bar.DestroyWindow();
    host.DestroyWindow();
  }
  // One row of the bar as it is on the screen.
  std::vector<COLORREF> Row(int y) {
    ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::display::Surface s = kr::display::Current().GetSurface(host.m_hWnd);
    std::vector<COLORREF> row;
    for (int x = 0; s.bits && x < kWidth && x < s.width; ++x) {
      const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
      row.push_back(RGB(p[2], p[1], p[0]));
    }
    return row;
  }
  // What the bar should show: bands of the gradient from start to end over the width, up
  // to and including the first band that passes the filled width, then the background.
  static std::vector<COLORREF> Expected(COLORREF start, COLORREF end, COLORREF back, float pos) {
    const int r1 = GetRValue(start), g1 = GetGValue(start), b1 = GetBValue(start);
    const int r2 = GetRValue(end), g2 = GetGValue(end), b2 = GetBValue(end);
    const int n = std::max({std::abs(r2 - r1), std::abs(g2 - g1), std::abs(b2 - b1)});
    const int filled = (int)(kWidth * pos);
    std::vector<COLORREF> row(kWidth, back);
    if (n == 0) {
      for (int x = 0; x < filled && x < kWidth; ++x) row[(size_t)x] = start;
      return row;
    }
    for (int i = 0; i < n; ++i) {
      const int left = i * kWidth / n, right = (i + 1) * kWidth / n;
      const COLORREF c = RGB((BYTE)(int)(r1 + i * ((float)(r2 - r1) / n)), (BYTE)(int)(g1 + i * ((float)(g2 - g1) / n)),
                             (BYTE)(int)(b1 + i * ((float)(b2 - b1) / n)));
      for (int x = left; x < right; ++x) row[(size_t)x] = c;
      if (right > filled) break;
    }
    return row;
  }

  CWnd host;
  CZetProgressCtrl bar;
};

TEST_F(ProgressTest, EmptyIsButtonFaceWhateverTheBackground) {
  bar.SetBkColor(RGB(0, 200, 0));
  bar.SetPos(0.0f);
  EXPECT_EQ(Row(kHeight / 2), std::vector<COLORREF>(kWidth, ::GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ProgressTest, GradientBandsUpToThePosition) {
  const COLORREF back = RGB(0, 200, 0);
  bar.SetBkColor(back);
  struct Case {
    float pos;
    COLORREF start, end;
  } const cases[] = {
      {1.0f, RGB(255, 0, 0), RGB(0, 0, 255)},    // the default 255 bands, red to blue
      {0.5f, RGB(255, 0, 0), RGB(0, 0, 255)},    // the left half, then the background
      {0.25f, RGB(10, 20, 30), RGB(40, 20, 0)},  // 30 bands, one channel falling
      {0.5f, RGB(0, 90, 0), RGB(0, 90, 0)},      // one colour: no bands to count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    bar.SetStartColor(c.start);
    bar.SetEndColor(c.end);
    bar.SetPos(c.pos);
    const std::vector<COLORREF> want = Expected(c.start, c.end, back, c.pos);
    EXPECT_EQ(Row(0), want);
    EXPECT_EQ(Row(kHeight - 1), want);
  }
  // The defaults give 255 bands: the first pure red, the last one step short of blue.
  const std::vector<COLORREF> full = Expected(RGB(255, 0, 0), RGB(0, 0, 255), back, 1.0f);
  EXPECT_EQ(full.front(), RGB(255, 0, 0));
  EXPECT_EQ(full.back(), RGB(1, 0, 254));
}

TEST_F(ProgressTest, TheControlsPositionIsTheIntegerPart) {
  EXPECT_EQ(bar.SetPos(0.5f), 0);
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(bar.SetPos(1.0f), 0);
  EXPECT_EQ(bar.GetPos(), 1);
  EXPECT_EQ(bar.SetPos(0.9f), 1);  // the previous position comes back
  EXPECT_EQ(bar.GetPos(), 0);
}

}  // namespace
