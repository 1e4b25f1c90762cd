// The page region's splitters, axis tip and title: panes by id, the drag by posted input,
// the delayed tip on a manual clock, and the tip's and title's painting.
#include <gtest/gtest.h>

#include <vector>

#include "../graphics/drawing_test_support.h"
#include "DrawSplitter.h"
#include "DrawTip.h"
#include "DrawTitle.h"
#include "TestView.h"
#include "kr/clock.h"
#include "kr/recording_dc.h"
#include "kr/test/pump.h"

namespace {

// The counter is never reset, so ids stay distinct across all tests of one run; the first one
// handed out is 0x68000001.
DWORD NextID() {
  static DWORD id = 0x68000000;
  return ++id;
}

// Gives each test a windowed view and an empty region. Panes go into region_, the same object
// handed to the splitters, so a test can attach a pane by its id alone.
class Splitters : public ::testing::Test {
 protected:
  // The final pump clears what creating the window left in the queue. A drag takes its input from
  // that queue, so a leftover message could otherwise be read as part of it.
  void SetUp() override {
    charttest::SettingsWithFormulas();
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 600, 400)));
    kr::test::PumpPending();
  }
  // Runs after the test's own splitters are gone but while region_ and view_ still exist, so the
  // panes go before the region that lists them.
  void TearDown() override {
    for (CKqBase* obj : owned_) delete obj;
  }
  // The fixture owns the pane: the returned pointer is good until TearDown, and a test must not
  // delete it.
  CKqDrawObj* Pane(const CRect& rect) {
    auto* pane = new CKqDrawObj(rect);
    pane->SetID(NextID(), SplitterNone);
    pane->SetParent(&view_);
    region_.AddObj(pane);
    owned_.push_back(pane);
    return pane;
  }
  // Posts rather than sends, so the message waits until the drag's own loop fetches it. MouseDown
  // returns only when the drag is over, so the whole gesture has to be queued before the call.
  void Post(UINT message, int x, int y) { ::PostMessage(view_.GethWnd(), message, 0, MAKELPARAM(x, y)); }

  CTestView view_;
  CKqBase region_;
  std::vector<CKqBase*> owned_;
};

TEST_F(Splitters, AnEmptySplitterIsNullAndDoesNotDrag) {
  CDrawYSplitter y(CRect(0, 200, 400, 204), &view_, &region_);
  // The sense is reversed from the name: 0 means there is no pane, non-zero means at least one is
  // attached.
  EXPECT_EQ(y.IsNULL(), 0);
  EXPECT_EQ(y.IsObjType((short)0xFF), 0);
  EXPECT_EQ(y.GetAboveID(1), -1);
  // Queued although no drag should start: if MouseDown did enter its loop, the release would end
  // it and the test would fail instead of hanging.
  Post(WM_MOUSEMOVE, 100, 250);
  Post(WM_LBUTTONUP, 100, 250);
  EXPECT_EQ(y.MouseDown(MK_LBUTTON, CPoint(100, 202), nullptr), 0);
  EXPECT_EQ(y.GetRect(), CRect(0, 200, 400, 204));
  kr::test::PumpPending();

  CKqDrawObj* below = Pane(CRect(0, 205, 400, 300));
  y.AttachAsBelowPane(below->GetID());
  EXPECT_NE(y.IsNULL(), 0);
  // The argument picks the side: 0 asks for the pane below, 1 for the one above.
  EXPECT_EQ(y.GetAboveID(0), (long)below->GetID());
  y.Unbind();
  EXPECT_EQ(y.IsNULL(), 0);
  EXPECT_TRUE(y.GetRect().IsRectEmpty());
}

TEST_F(Splitters, PanesBelongToTheirOwnSide) {
  CDrawXSplitter x(CRect(200, 0, 204, 300), &view_, &region_);
  CKqDrawObj* left = Pane(CRect(0, 0, 199, 300));
  CKqDrawObj* right = Pane(CRect(205, 0, 400, 300));
  EXPECT_EQ(x.AttachAsLeftPane(left->GetID()), 1);
  EXPECT_EQ(x.AttachAsRightPane(right->GetID()), 1);
  // The second argument is the side, 1 for left and 0 for right, so a pane attached on the right
  // is not found on the left.
  EXPECT_EQ(x.Include(right->GetID(), 1), 0);
  EXPECT_EQ(x.Include(right->GetID(), 0), 1);
  EXPECT_EQ(x.Include(left->GetID(), 1), 1);
  EXPECT_NE(x.IsObjType((char)0), 0);
  // The clip keeps ten pixels of each pane.
  CRect clip;
  ASSERT_EQ(x.GetMouseClipRect(&clip, CPoint()), 1);
  CRect screen;
  view_.GetWindowRect(&screen);
  // The panes span 0 to 400 across, so ten pixels off each end leaves 10 to 390, while the height
  // stays whole. The clip is in screen coordinates, hence the window's corner added to it.
  EXPECT_EQ(clip, CRect(10, 0, 390, 300) + screen.TopLeft());
  // Empties the splitter only; the panes it held live on with their rectangles unchanged.
  x.Delete();
  EXPECT_EQ(x.IsNULL(), 0);
  EXPECT_EQ(left->GetRect(), CRect(0, 0, 199, 300));
}

TEST_F(Splitters, ADragMovesThePaneEdgesToTheSplitterAndADragBackIsNothing) {
  CDrawXSplitter x(CRect(200, 0, 204, 300), &view_, &region_);
  CKqDrawObj* left = Pane(CRect(0, 0, 199, 300));
  CKqDrawObj* right = Pane(CRect(205, 0, 400, 300));
  x.AttachAsLeftPane(left->GetID());
  x.AttachAsRightPane(right->GetID());

  Post(WM_MOUSEMOVE, 230, 100);
  Post(WM_MOUSEMOVE, 252, 120);
  Post(WM_LBUTTONUP, 252, 120);
  // The grab at 202 and the release at 252 shift the splitter by 50, from 200 to 250. The left
  // pane then ends one pixel before it, at 249, and the right one starts one pixel past its right
  // edge, at 255.
  EXPECT_EQ(x.MouseDown(MK_LBUTTON, CPoint(202, 100), nullptr), 1);
  EXPECT_EQ(x.GetRect(), CRect(250, 0, 254, 300));
  EXPECT_EQ(left->GetRect(), CRect(0, 0, 249, 300));
  EXPECT_EQ(right->GetRect(), CRect(255, 0, 400, 300));

  Post(WM_MOUSEMOVE, 300, 100);
  Post(WM_MOUSEMOVE, 252, 100);
  Post(WM_LBUTTONUP, 252, 100);
  // The pointer went out to 300 but was released where it was pressed, so the net shift is zero:
  // the result is 0 and no pane moves.
  EXPECT_EQ(x.MouseDown(MK_LBUTTON, CPoint(252, 100), nullptr), 0);
  EXPECT_EQ(left->GetRect(), CRect(0, 0, 249, 300));
  EXPECT_EQ(right->GetRect(), CRect(255, 0, 400, 300));

  // Vertically the same: panes above end on the splitter's top, panes below start after it.
  CDrawYSplitter y(CRect(0, 150, 400, 153), &view_, &region_);
  CKqDrawObj* above = Pane(CRect(0, 0, 400, 150));
  CKqDrawObj* below = Pane(CRect(0, 154, 400, 300));
  y.AttachAsAbovePane(above->GetID());
  y.AttachAsBelowPane(below->GetID());
  Post(WM_MOUSEMOVE, 100, 131);
  Post(WM_KEYDOWN, 0, 0);  // a key other than Escape is ignored
  ::PostMessage(view_.GethWnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  // Escape ends the drag but does not undo it. The last move, from 151 to 131, counts as 20 up, so
  // the splitter's top goes from 150 to 130 and the lower pane starts at 131.
  EXPECT_EQ(y.MouseDown(MK_LBUTTON, CPoint(100, 151), nullptr), 1);
  EXPECT_EQ(above->GetRect(), CRect(0, 0, 400, 130));
  EXPECT_EQ(below->GetRect(), CRect(0, 131, 400, 300));
  EXPECT_EQ(::GetCapture(), nullptr);
}

class DelayedTip : public Splitters {
 protected:
  // The manual clock goes in before the base creates the window, so no timer of the test starts on
  // real time.
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    Splitters::SetUp();
    ::SetCursorPos(100, 100);
  }
  // The process holds a pointer to clock_, so it is withdrawn here, before the fixture and its
  // clock are destroyed.
  void TearDown() override {
    Splitters::TearDown();
    kr::SetProcessClock(nullptr);
  }
  // Advancing the clock only makes timers due; the pump is what delivers them.
  void Wait(uint64_t ms) {
    clock_.Advance(ms);
    kr::test::PumpPending();
  }
  CDrawTip* Tip() {
    auto* tip = new CDrawTip;
    tip->AddStyle(KQ_STYLE_TIP_DELAY);
    tip->SetText("12.34");
    return tip;
  }
  kr::ManualClock clock_;
};

TEST_F(DelayedTip, ShowsOnlyAfterTheMouseRestsAndHidesLater) {
  std::unique_ptr<CDrawTip> tip(Tip());
  for (int i = 0; i < 5; ++i) {
    ::SetCursorPos(100 + i, 100);
    // Each move restarts the delay of 400 ms. Five rounds of 300 ms add up to 1500 ms, yet no
    // single rest is long enough to show the tip.
    EXPECT_EQ(tip->MoveTo(CRect(100 + i, 100, 160 + i, 116), &view_), 1);
    Wait(300);
    EXPECT_EQ(tip->IsShow(), 0) << i;
  }
  // The tip stands 10 pixels right of and below the rectangle asked for: the last move gave (104,
  // 100), so it lies at (114, 110).
  EXPECT_EQ(tip->GetRect(), CRect(114, 110, 174, 126));
  // The pointer left the place the tip was moved for: still nothing.
  ::SetCursorPos(300, 300);
  Wait(100);
  EXPECT_EQ(tip->IsShow(), 0);

  tip->MoveTo(CRect(300, 300, 360, 316), &view_);
  // Checks the limits to the millisecond: hidden at 399, shown at 400, still shown 2999 after that
  // and hidden at 3000.
  Wait(399);
  EXPECT_EQ(tip->IsShow(), 0);
  Wait(1);
  EXPECT_EQ(tip->IsShow(), 1);
  Wait(2999);
  EXPECT_EQ(tip->IsShow(), 1);
  Wait(1);
  EXPECT_EQ(tip->IsShow(), 0);
}

TEST_F(DelayedTip, ADestroyedTipTakesItsTimerWithIt) {
  CDrawTip* tip = Tip();
  tip->MoveTo(CRect(10, 10, 70, 26), &view_);
  // The timer's id is the tip's own address, so it is taken before the delete. KillTimer failing
  // afterwards shows that the destructor had already removed the timer.
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(tip);
  delete tip;
  EXPECT_FALSE(::KillTimer(view_.GethWnd(), id));
  // Runs well past the delay: a surviving timer would fire here on a deleted tip.
  Wait(5000);
}

TEST(TipAndTitle, TheTipFillsByKindInWhiteText) {
  charttest::SettingsWithFormulas();
  struct Case {
    DWORD style;
    COLORREF fill;
  } cases[] = {{KQ_STYLE_TIP_HAXIS, 0xFF0000}, {KQ_STYLE_TIP_VAXIS, 0xFF0000}, {0, 0xFFA850}};
  for (const Case& c : cases) {
    charttest::Raster raster(200, 100, RGB(0, 0, 0));
    CDrawTip tip(CRect(40, 40, 180, 60));
    tip.AddStyle(c.style);
    tip.SetText("10:35");
    CRect area(0, 0, 200, 100);
    tip.Draw(raster.dc(), area);
    // Read after Draw, because drawing fits the rectangle to the text.
    const CRect drawn = tip.GetRect();
    // Axis tips shrink to the text, except that a vertical one keeps its right edge.
    if (c.style != KQ_STYLE_TIP_VAXIS) { EXPECT_LT(drawn.Width(), 140) << c.style; }
    auto sum = [](COLORREF p) { return GetRValue(p) + GetGValue(p) + GetBValue(p); };
    int fill = 0, white = 0;
    for (int y = drawn.top + 1; y < drawn.bottom - 2; ++y)
      for (int x = drawn.left + 1; x < drawn.right - 2; ++x) {
        const COLORREF p = raster.Pixel(x, y);
        fill += p == c.fill;
        // Compares the sum of the three channels: for the blue fill the bar is 255 + 60 = 315, for
        // the plain one 503 + 60 = 563, and pure white gives 765.
        white += sum(p) > sum(c.fill) + 60;  // smoothed white text over the fill
      }
    EXPECT_GT(fill, 0) << c.style;
    EXPECT_GT(white, 0) << c.style;
  }
  // Hidden or without text, a tip paints nothing.
  charttest::Raster raster(200, 100, RGB(0, 0, 0));
  CDrawTip tip(CRect(40, 40, 180, 60));
  CRect area(0, 0, 200, 100);
  // One raster serves both cases: first shown without text, then with text but hidden. Ink from
  // either would fail the check at the end.
  tip.Draw(raster.dc(), area);
  tip.SetText("x");
  tip.ShowObject(0, nullptr);
  tip.Draw(raster.dc(), area);
  EXPECT_TRUE(raster.Ink(RGB(0, 0, 0)).IsRectEmpty());
}

TEST(TipAndTitle, AnEmptyTitleTouchesNothingAndATitleRestoresTheContext) {
  charttest::SettingsWithFormulas();
  COLORREF colour = RGB(255, 255, 0);
  kr::gdi::RecordingDC rec(200, 40);
  CKqBaseDC dc(CDC::FromHandle(rec.hdc()));
  CDrawTitle title(CRect(0, 0, 200, 20), "", &colour, DT_LEFT | DT_SINGLELINE);
  CRect area(0, 0, 200, 40);
  // Drops whatever was recorded during construction, so only calls made by Draw count.
  rec.Clear();
  title.Draw(&dc, area);
  EXPECT_TRUE(rec.Calls().empty());

  charttest::Raster raster(200, 40, RGB(0, 0, 0));
  title.SetText("上证指数", nullptr);
  const int mode = raster.dc()->GetBkMode();
  const COLORREF text = raster.dc()->GetTextColor();
  HGDIOBJ font = ::GetCurrentObject(raster.dc()->m_hDC, OBJ_FONT);
  title.Draw(raster.dc(), area);
  EXPECT_EQ(raster.dc()->GetBkMode(), mode);
  EXPECT_EQ(raster.dc()->GetTextColor(), text);
  EXPECT_EQ(::GetCurrentObject(raster.dc()->m_hDC, OBJ_FONT), font);
  EXPECT_FALSE(raster.Ink(RGB(0, 0, 0)).IsRectEmpty());
  colour = RGB(0, 0, 0);  // the owner's colour is read at each drawing
  // A fresh raster is needed, as the first already has ink. Black text on black leaves none, which
  // shows that the title kept the pointer and not the yellow.
  charttest::Raster again(200, 40, RGB(0, 0, 0));
  title.Draw(again.dc(), area);
  EXPECT_TRUE(again.Ink(RGB(0, 0, 0)).IsRectEmpty());
}

TEST(SplitterCursors, TheClassCursorsComeFromTheLibrary) {
  CDrawXSplitter x;
  CDrawYSplitter y;
  EXPECT_NE(CDrawXSplitter::m_hCursor, nullptr);
  EXPECT_NE(CDrawYSplitter::m_hCursor, nullptr);
  EXPECT_NE(CDrawXSplitter::m_hCursor, CDrawYSplitter::m_hCursor);
}

}  // namespace
