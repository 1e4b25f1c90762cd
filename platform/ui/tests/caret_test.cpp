#include <gtest/gtest.h>

#include "ctl_look_support.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/ui_internal.h"
#include "win/commctrl_api.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A pixel of the top-level surface, at a point of hwnd's client area.
COLORREF Pixel(HWND hwnd, int x, int y) {
  HWND top = kr::ui::TopLevelOf(hwnd);
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  RECT wr;
  GetWindowRect(top, &wr);
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  int sx = p.x - wr.left, sy = p.y - wr.top;
  if (!s.bits || sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return CLR_INVALID;
  const uint8_t* px = s.bits + sy * s.stride + sx * 4;
  return RGB(px[2], px[1], px[0]);
}

class Caret : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    static bool reg = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
      wc.lpszClassName = "CaretTestWindow";
      return RegisterClassA(&wc) != 0;
    }();
    (void)reg;
    hwnd_ = CreateWindowA("CaretTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                          nullptr);
    Pump();
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    kr::SetProcessClock(nullptr);
  }
  void Pump() { kr::test::PumpPending(); }
  void Advance(int ms) {
    clock_.Advance((uint64_t)ms);
    Pump();
  }
  COLORREF At(int x, int y) { return Pixel(hwnd_, x, y); }
  kr::ManualClock clock_;
  HWND hwnd_ = nullptr;
};

}  // namespace

TEST_F(Caret, BlinksOnTheClockAndTheBlinkTimeSetsThePeriod) {
  ASSERT_TRUE(CreateCaret(hwnd_, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(20, 5));
  // Made hidden: nothing on screen until shown.
  EXPECT_EQ(At(20, 5), kWhite);
  ASSERT_TRUE(ShowCaret(hwnd_));
  EXPECT_EQ(At(20, 5), kBlack);
  EXPECT_EQ(At(21, 14), kBlack);
  EXPECT_EQ(At(22, 5), kWhite);  // two pixels wide
  EXPECT_EQ(At(20, 15), kWhite);  // ten high
  const UINT period = GetCaretBlinkTime();
  ASSERT_GT(period, 1u);
  Advance((int)period - 1);
  EXPECT_EQ(At(20, 5), kBlack);
  Advance(1);
  EXPECT_EQ(At(20, 5), kWhite);
  Advance((int)period);
  EXPECT_EQ(At(20, 5), kBlack);

  // A new period starts with the caret lit.
  ASSERT_TRUE(SetCaretBlinkTime(200));
  EXPECT_EQ(GetCaretBlinkTime(), 200u);
  EXPECT_EQ(At(20, 5), kBlack);
  Advance(200);
  EXPECT_EQ(At(20, 5), kWhite);
  Advance(200);
  EXPECT_EQ(At(20, 5), kBlack);

  // Moving takes the caret off its old place and lights it at the new one.
  Advance(200);
  ASSERT_TRUE(SetCaretPos(50, 20));
  POINT p{};
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(At(20, 5), kWhite);
  EXPECT_EQ(At(50, 20), kBlack);
  SetCaretBlinkTime(period);
}

TEST_F(Caret, HidesAreCountedAndPaintingNeverLeavesItInverted) {
  CreateCaret(hwnd_, nullptr, 1, 8);
  SetCaretPos(10, 10);
  ShowCaret(hwnd_);
  ASSERT_EQ(At(10, 10), kBlack);
  EXPECT_TRUE(HideCaret(hwnd_));
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_EQ(At(10, 10), kWhite);
  EXPECT_TRUE(ShowCaret(hwnd_));
  EXPECT_EQ(At(10, 10), kWhite);
  // Hidden, it does not blink back.
  Advance((int)GetCaretBlinkTime() * 3);
  EXPECT_EQ(At(10, 10), kWhite);
  EXPECT_TRUE(ShowCaret(hwnd_));
  EXPECT_EQ(At(10, 10), kBlack);

  // The window repaints under the caret: it is off while the paint draws and back after.
  InvalidateRect(hwnd_, nullptr, TRUE);
  Pump();
  EXPECT_EQ(At(10, 10), kBlack);
  EXPECT_EQ(At(11, 10), kWhite);

  // Another window is not the caret's.
  HWND other = CreateWindowA("CaretTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(HideCaret(other));
  EXPECT_FALSE(ShowCaret(other));
  DestroyWindow(other);

  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(At(10, 10), kWhite);
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(ShowCaret(nullptr));
}

TEST_F(Caret, GreyCaretInvertsWithGreyAndGoesWithItsWindow) {
  HWND second = CreateWindowA("CaretTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 100, 60, 30, nullptr, nullptr,
                              nullptr, nullptr);
  Pump();
  ASSERT_TRUE(CreateCaret(second, (HBITMAP)1, 3, 6));
  SetCaretPos(4, 4);
  ShowCaret(second);
  EXPECT_EQ(Pixel(second, 4, 4), RGB(127, 127, 127));
  // A new caret replaces the old, taking it off the screen.
  ASSERT_TRUE(CreateCaret(hwnd_, nullptr, 1, 5));
  EXPECT_EQ(Pixel(second, 4, 4), kWhite);
  EXPECT_FALSE(ShowCaret(second));
  ASSERT_TRUE(CreateCaret(second, nullptr, 1, 5));
  DestroyWindow(second);
  EXPECT_FALSE(ShowCaret(nullptr));
  EXPECT_FALSE(DestroyCaret());
}

TEST_F(Caret, FocusedEditShowsItAtTheInsertionPoint) {
  HWND edit = CreateWindowExA(0, "Edit", "ab  cd", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, hwnd_, (HMENU)1, nullptr,
                              nullptr);
  Pump();
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 3, 3);
  Pump();
  LRESULT at = SendMessageA(edit, EM_POSFROMCHAR, 3, 0);
  POINT p{};
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, (short)LOWORD(at));
  EXPECT_EQ(p.y, (short)HIWORD(at));
  // Lit, it inverts the white field to black over the line's height, and nothing beside it.
  EXPECT_EQ(Pixel(edit, p.x, p.y + 2), kBlack);
  EXPECT_EQ(Pixel(edit, p.x, p.y + 10), kBlack);
  looktest::Capture(edit, "edit_caret");
  Advance((int)GetCaretBlinkTime());
  EXPECT_EQ(Pixel(edit, p.x, p.y + 2), kWhite);
  // Typing moves it along (spaces, so no letter's ink is under it).
  SendMessageA(edit, WM_CHAR, ' ', 0);
  Pump();
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, (short)LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 4, 0)));
  EXPECT_EQ(Pixel(edit, p.x, p.y + 2), kBlack);
  // Without the focus the edit has no caret.
  SetFocus(hwnd_);
  Pump();
  EXPECT_FALSE(ShowCaret(nullptr));
  EXPECT_EQ(Pixel(edit, p.x, p.y + 2), kWhite);
}
