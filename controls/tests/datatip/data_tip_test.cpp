// CKqDataTip under test input on the manual clock: the delay, measuring, placing and the
// edge flips, the hooks that close it, locking, and the exports.
#include <gtest/gtest.h>

#include <functional>

#include "KqDataTip.h"
#include "WidgetryMessages.h"
#include "ZetButton.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace ti = kr::ui::testinput;

namespace {

// A screen-wide window under the pointer: it takes the input the hooks look at, and the
// keyboard focus.
class DataTipTest : public ::testing::Test {
 protected:
  // The manual clock goes in before the tip is created, so from the start the tip's time passes
  // only through Advance.
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    // A fixture object is built for each test, but a window class name can be registered only once
    // per process, hence the static.
    static bool reg = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
      wc.lpszClassName = "DataTipTestBack";
      return RegisterClassA(&wc) != 0;
    }();
    (void)reg;
    screen_ = CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // A borderless popup at the origin, so its client coordinates equal screen coordinates.
    back_ = CreateWindowA("DataTipTestBack", "", WS_POPUP | WS_VISIBLE, 0, 0, screen_.cx, screen_.cy, nullptr,
                          nullptr, nullptr, nullptr);
    SetFocus(back_);
    ASSERT_TRUE(tip_.Create(nullptr, 0));
    Pump();
  }
  // Delay and row limit are static, so a value changed in one test would carry into the next. The
  // clock is uninstalled last, once the tip's window is gone, because clock_ dies with the
  // fixture.
  void TearDown() override {
    tip_.DestroyWindow();
    DestroyWindow(back_);
    CKqDataTip::SetDelay(800);
    CKqDataTip::SetMaxDispRow(8);
    kr::SetProcessClock(nullptr);
  }
  static void Pump() { kr::test::PumpPending(); }
  // Moving the clock and handling what fell due are separate steps; without the pump an expired
  // delay would have no visible effect yet. ms must not be negative, as the cast would turn it
  // into a huge step.
  void Advance(int ms) {
    clock_.Advance((uint64_t)ms);
    Pump();
  }
  // The pointer rests at p and the tip is asked for there.
  void RestAndSet(CPoint p, const char* text = "price\r\n12.30", CWnd* reference = nullptr) {
    // The move is pumped through before Set, so it cannot arrive afterwards and count as the
    // pointer moving on.
    ti::MoveTo(p);
    Pump();
    tip_.Set(p, "title", text, 30, 5, reference, 0);
  }
  // A failed ASSERT here leaves only this helper; the calling test runs on.
  void ShowAt(CPoint p, const char* text = "price\r\n12.30") {
    RestAndSet(p, text);
    Advance(CKqDataTip::_delay);
    ASSERT_TRUE(Visible());
  }
  // The handle is checked first because the tip may have no window, and IsWindowVisible needs one.
  bool Visible() { return tip_.m_hWnd && tip_.IsWindowVisible(); }
  CRect Rect() {
    CRect r;
    tip_.GetWindowRect(&r);
    return r;
  }
  POINT ButtonCentre(WORD id) {
    CZetButton* b = tip_.GetButton(id);
    EXPECT_NE(b, nullptr);
    return ti::ClientPoint(b->m_hWnd, 7, 7);
  }

  // Declared before tip_, so it is destroyed after it.
  kr::ManualClock clock_;
  CSize screen_;
  HWND back_ = nullptr;
  CKqDataTip tip_;
};

TEST_F(DataTipTest, ShowsWhenThePointerRestedForTheDelayAndRepeatedSetsDoNotRestartIt) {
  const CPoint p(100, 100);
  RestAndSet(p);
  Advance(500);
  tip_.Set(p, "title", "price\r\n12.30", 30, 5, nullptr, 0);
  // 500 + 299 = 799 ms since the first Set, one short of 800. Had the second Set restarted the
  // delay, the tip would be due at 1300 and the check after the next millisecond would fail.
  Advance(299);
  EXPECT_FALSE(Visible());
  Advance(1);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(CKqDataTip::_current, &tip_);
  // Placed by the default offset, below and right of the pointer.
  EXPECT_EQ(Rect().TopLeft(), CPoint(p.x + 14 - 4, p.y + 14 - 2));
}

TEST_F(DataTipTest, APointerThatMovesOnBeforeTheDelayShowsNothing) {
  RestAndSet(CPoint(100, 100));
  ti::MoveTo(CPoint(101, 100));
  Advance(2000);
  EXPECT_FALSE(Visible());
}

// Set measures at once, so the sizes are read without advancing the clock or showing the tip. A
// row count of -1 skips the height and scroll bar checks; equal minimum and maximum widths demand
// an exact width.
TEST_F(DataTipTest, MeasuresRowsAndWidth) {
  const int half = screen_.cx / 2;
  struct Case {
    const char* name;
    CString text;
    int rows;
    bool bar;
    int minWidth, maxWidth;
  } const cases[] = {
      {"one short line", "a", 1, false, 130, 130},
      {"nine lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", 8, true, 130, 130},
      {"eight lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", 8, false, 130, 130},
      // It wraps in the text area: its rows are the text area's.
      {"a line past half the desktop", CString('W', 400), -1, false, half, half},
      {"a middling line among short ones", "ab\r\n" + CString('W', 30) + "\r\ncd", 3, false, 131, half - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case at a point of its own: a Set at the same point measures nothing.
    ti::MoveTo(CPoint(10 + (int)(&c - cases), 10));
    Pump();
    // The point passed is the same for every case; it is the pointer's real position that makes
    // each Set a new one.
    tip_.Set(CPoint(0, 0), "t", c.text, 30, 5, nullptr, 0);
    CSize size = tip_.GetContentSize();
    HDC dc = ::GetDC(tip_.GetTextArea()->m_hWnd);
    // The line height must come from the text area's own font, since a fresh DC holds the system
    // font.
    HGDIOBJ old = SelectObject(dc, (HFONT)tip_.GetTextArea()->SendMessage(WM_GETFONT));
    SIZE line;
    GetTextExtentPoint32A(dc, "A", 1, &line);
    SelectObject(dc, old);
    ::ReleaseDC(tip_.GetTextArea()->m_hWnd, dc);
    // Height is rows times line height plus 15: with 16-pixel lines, three rows give 63. Nine
    // lines still count as 8, the row limit, and get a bar instead.
    if (c.rows > 0) { EXPECT_EQ(size.cy, c.rows * line.cy + 15); }
    EXPECT_GE(size.cx, c.minWidth);
    EXPECT_LE(size.cx, c.maxWidth);
    if (c.rows > 0) {
      EXPECT_EQ((tip_.GetTextArea()->GetStyle() & WS_VSCROLL) != 0, c.bar);
      CRect client, window;
      tip_.GetTextArea()->GetClientRect(&client);
      tip_.GetTextArea()->GetWindowRect(&window);
      // A vertical bar is cut out of the client area; a difference of up to 4 pixels is not taken
      // for one.
      EXPECT_EQ(client.Width() < window.Width() - 4, c.bar) << "the bar takes its room";
    }
    EXPECT_EQ(tip_.GetText(), c.text);
  }
}

TEST_F(DataTipTest, FlipsAtTheReferenceEdgesAndWidensTheToleranceThere) {
  CWnd* back = CWnd::FromHandle(back_);
  struct Case {
    const char* name;
    CPoint at;
    bool flipX, flipY;
  } const cases[] = {
      {"middle", {200, 200}, false, false},
      {"right edge", {screen_.cx - 20, 200}, true, false},
      {"bottom edge", {200, screen_.cy - 20}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference window covers the whole screen, so its edges are the screen's.
    RestAndSet(c.at, "price\r\n12.30", back);
    Advance(800);
    ASSERT_TRUE(Visible());
    CRect r = Rect();
    // An unflipped tip starts 10 pixels right of the pointer, so its right edge can lie at or left
    // of the pointer only after a flip.
    EXPECT_EQ(r.right <= c.at.x, c.flipX) << "left of the pointer";
    EXPECT_EQ(r.bottom <= c.at.y, c.flipY) << "above the pointer";
    // Five pixels past the tip's right (bottom) edge: inside the tolerance only on a side
    // where the tip flipped.
    ti::MoveTo(CPoint(r.right + 5, r.top + 20));
    Pump();
    EXPECT_EQ(Visible(), c.flipX) << "beside the right edge";
    // The first move closed a tip that had not flipped sideways, so it is shown again for the
    // second check, one pixel along to count as a new point. Its rectangle has to be read again as
    // well.
    if (!Visible()) ShowAt(c.at + CPoint(1, 0));
    r = Rect();
    ti::MoveTo(CPoint(r.left + 20, r.bottom + 5));
    Pump();
    EXPECT_EQ(Visible(), c.flipY) << "below the bottom edge";
    tip_.Hide();
  }
}

// The click lands 3 pixels outside, well within the margin a mere move may use, so it is the click
// that closes the tip and not the pointer's position.
TEST_F(DataTipTest, TheHooksCloseAnOpenTip) {
  struct Case {
    const char* name;
    std::function<void(CRect)> act;
    bool stays;
  } const cases[] = {
      {"a move within the 15-pixel margin", [](CRect r) { ti::MoveTo(CPoint(r.left - 10, r.top - 10)); }, true},
      {"a move past the margin", [](CRect r) { ti::MoveTo(CPoint(r.left - 16, r.top)); }, false},
      {"a click just outside", [](CRect r) { ti::Click(CPoint(r.left - 3, r.top + 3)); }, false},
      {"a double click inside", [](CRect r) { ti::DoubleClick(CPoint(r.left + 30, r.bottom - 6)); }, false},
      {"F1", [](CRect) { ti::PressKey(VK_F1); }, true},
      {"Shift", [](CRect) { ti::PressKey(VK_SHIFT); }, true},
      {"another key", [](CRect) { ti::PressKey('A'); }, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The points run 300, 305, 310 and so on, so no case repeats the point of the one before.
    ShowAt(CPoint(300 + 5 * n++, 300));
    SetFocus(back_);  // a click before may have left the focus in a hidden tip
    c.act(Rect());
    Pump();
    EXPECT_EQ(Visible(), c.stays);
    tip_.Hide();
  }
}

TEST_F(DataTipTest, ALockedTipStaysAgainstThePointerUpdatesInPlaceAndAKeyStillClosesIt) {
  ShowAt(CPoint(300, 300));
  ti::Click(ButtonCentre(CKqDataTip::IdLock));
  Pump();
  ASSERT_TRUE(tip_.IsStyle(CKqDataTip::StyleLocked));
  const CRect where = Rect();

  ti::MoveTo(CPoint(5, 5));
  Pump();
  EXPECT_TRUE(Visible()) << "the pointer leaving";
  // On a locked tip Set changes the title and text but not the position. The full delay then
  // passes, so a postponed move would show up too.
  tip_.Set(CPoint(0, 0), "new", "other text", 30, 5, nullptr, 0);
  Advance(800);
  EXPECT_EQ(Rect().TopLeft(), where.TopLeft());
  EXPECT_EQ(tip_.GetTitle(), CString("new"));

  // The bottom is read afresh because the new text may have changed the height; only the top left
  // corner is known to have stayed.
  ti::DoubleClick(CPoint(where.left + 30, Rect().bottom - 6));
  Pump();
  EXPECT_FALSE(Visible()) << "a double click closes even a locked tip";

  ShowAt(CPoint(310, 300));
  // The lock button toggles. Had the double click closed the tip without releasing the lock, this
  // click would unlock it and the next assertion would fail.
  ti::Click(ButtonCentre(CKqDataTip::IdLock));
  Pump();
  ASSERT_TRUE(tip_.IsStyle(CKqDataTip::StyleLocked));
  ti::Click(CPoint(6, 6));
  Pump();
  EXPECT_TRUE(Visible()) << "a click outside";
  // The click on the lock may have left the focus in the tip; the key is meant to reach another
  // window and still close it.
  SetFocus(back_);
  ti::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(tip_.IsStyle(CKqDataTip::StyleLocked)) << "the lock opens again with the tip";

  ShowAt(CPoint(320, 300));
  ti::Click(ButtonCentre(CKqDataTip::IdLock));
  Pump();
  EXPECT_TRUE(tip_.IsStyle(CKqDataTip::StyleLocked)) << "one click locks again";
  ti::Click(ButtonCentre(CKqDataTip::IdClose));
  Pump();
  EXPECT_FALSE(Visible());
}

TEST_F(DataTipTest, OpenDataTipTakesARecordWithTextAndRefusesTheRest) {
  // The record carries no position, so the pointer is put at a known place first.
  ti::MoveTo(CPoint(120, 80));
  Pump();
  KqDataTipRecord empty{0, "t", ""};
  KqDataTipRecord full{0, "t", "text"};
  EXPECT_EQ(tip_.SendMessage(ZET_OPEN_DATA_TIP_MSG, 0, 0), 0);
  EXPECT_EQ(tip_.SendMessage(ZET_OPEN_DATA_TIP_MSG, 0, (LPARAM)&empty), 0);
  // A result of 1 means the record was accepted, not that the tip is open: it still waits out the
  // delay.
  EXPECT_EQ(tip_.SendMessage(ZET_OPEN_DATA_TIP_MSG, 0, (LPARAM)&full), 1);
  Advance(800);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(tip_.GetText(), CString("text"));
}

TEST_F(DataTipTest, TextAreaBrushIsTheTextBackgroundBeforeAnyColoursAreSet) {
  HDC dc = ::GetDC(tip_.GetTextArea()->m_hWnd);
  // Sends the message an edit control sends its parent before painting; the answer is the brush
  // for its background.
  auto brush = (HBRUSH)tip_.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)tip_.GetTextArea()->m_hWnd);
  ::ReleaseDC(tip_.GetTextArea()->m_hWnd, dc);
  LOGBRUSH lb{};
  ASSERT_TRUE(GetObject(brush, sizeof lb, &lb));
  EXPECT_EQ(lb.lbColor, *tip_.GetBkColor());
}

TEST(DataTipExports, TheSharedTipIsRemadeWhenItsWindowWentAndTakesColoursByAddress) {
  CKqDataTip* shared = ZetGetTipWnd();
  ASSERT_TRUE(shared && ::IsWindow(shared->m_hWnd));
  EXPECT_EQ(ZetGetTipWnd(), shared);
  // Static because the tips keep the addresses rather than the values, and they are still in use
  // after this test returns.
  static DWORD textBk = RGB(1, 2, 3), titleText = RGB(4, 5, 6);
  ZetSetTipFontClr(nullptr, nullptr, &textBk, nullptr, nullptr, &titleText);
  EXPECT_EQ(shared->GetBkColor(), &textBk);
  EXPECT_EQ(shared->GetFgTitleColor(), &titleText);
  EXPECT_EQ(*shared->GetFgColor(), GetSysColor(COLOR_INFOTEXT)) << "a NULL pointer leaves its colour";

  CFont font;
  font.CreatePointFont(120, "Arial");
  // Setting only a font must leave the colours alone, which the brush and DC checks below confirm.
  ZetSetTipFontClr(&font, nullptr, nullptr, nullptr, nullptr, nullptr);
  HDC dc = ::GetDC(shared->GetTextArea()->m_hWnd);
  auto brush = (HBRUSH)shared->SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)shared->GetTextArea()->m_hWnd);
  // The handler must set the DC's background colour as well as return the brush, or the text would
  // stand on a different colour from the area around it.
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  ::ReleaseDC(shared->GetTextArea()->m_hWnd, dc);
  LOGBRUSH lb{};
  GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));

  // With the window gone, the next ZetGetTipWnd has to supply a tip with a live one; from here on
  // only that pointer is used.
  shared->DestroyWindow();
  CKqDataTip* again = ZetGetTipWnd();
  ASSERT_TRUE(again && ::IsWindow(again->m_hWnd));
  EXPECT_EQ(again->GetBkColor(), &textBk) << "the colours belong to every tip";

  EXPECT_EQ(ZetOpenTip(CPoint(10, 10), "t", "text", 0x1000000, nullptr, nullptr), 0);
  kr::test::PumpPending();
  EXPECT_FALSE(again->IsWindowVisible());
  // Later tests see the system's colours again.
  static DWORD sysBk = GetSysColor(COLOR_INFOBK), sysText = GetSysColor(COLOR_INFOTEXT);
  ZetSetTipFontClr(nullptr, nullptr, &sysBk, nullptr, nullptr, &sysText);
}

}  // namespace
