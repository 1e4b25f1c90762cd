// The rectangle tracker: what each point hits, the drags (move, resize with and without
// inversion, cancel, rubber band) through the message loop, and the frame it draws.
#include <gtest/gtest.h>

#include <afxext.h>

#include <vector>

#include "kr/test/pump.h"

namespace {

// One row of the hit-test table. The rectangle is a plain RECT and may be inverted, with left
// greater than right; what names the row when it fails.
struct HitCase {
  const char* what;
  RECT rect;
  UINT style;
  POINT point;
  int hit;
};

TEST(RectTracker, HitTestTable) {
  // With inside handles the frame lies one pixel outside the box, so for 100..200 by 100..150 it
  // covers x 99 to 200 and y 99 to 150. That is why (200, 125) still hits the right side and (201,
  // 125) hits nothing.
  constexpr UINT kInside = CRectTracker::solidLine | CRectTracker::resizeInside;
  constexpr UINT kOutside = CRectTracker::solidLine | CRectTracker::resizeOutside;
  const RECT box{100, 100, 200, 150};
  const std::vector<HitCase> cases = {
      {"far away", box, kInside, {50, 50}, CRectTracker::hitNothing},
      {"top-left handle on the frame", box, kInside, {99, 99}, CRectTracker::hitTopLeft},
      {"top-right handle", box, kInside, {200, 100}, CRectTracker::hitTopRight},
      {"bottom-right handle", box, kInside, {200, 150}, CRectTracker::hitBottomRight},
      {"bottom-left handle", box, kInside, {100, 150}, CRectTracker::hitBottomLeft},
      {"top side", box, kInside, {150, 100}, CRectTracker::hitTop},
      {"right side", box, kInside, {200, 125}, CRectTracker::hitRight},
      {"bottom side", box, kInside, {150, 150}, CRectTracker::hitBottom},
      {"left side", box, kInside, {100, 125}, CRectTracker::hitLeft},
      {"inside", box, kInside, {150, 125}, CRectTracker::hitMiddle},
      {"on the frame between handles", box, kInside, {120, 99}, CRectTracker::hitMiddle},
      {"just past the frame", box, kInside, {201, 125}, CRectTracker::hitNothing},
      // An inverted rectangle: the corner drawn at the top left is its right and bottom.
      {"inverted, drawn top-left", {200, 150, 100, 100}, kInside, {99, 99}, CRectTracker::hitBottomRight},
      {"inverted, drawn left side", {200, 150, 100, 100}, kInside, {100, 125}, CRectTracker::hitRight},
      // Too narrow for side handles: only the corners.
      {"small, where the top handle would be", {100, 100, 110, 110}, kInside, {105, 100}, CRectTracker::hitMiddle},
      {"frame only, on the corner", box, CRectTracker::solidLine, {100, 100}, CRectTracker::hitMiddle},
      {"outside handles, corner", box, kOutside, {97, 97}, CRectTracker::hitTopLeft},
      {"outside handles, left", box, kOutside, {97, 125}, CRectTracker::hitLeft},
      {"outside handles, between them", box, kOutside, {97, 110}, CRectTracker::hitNothing},
      {"hatched border, between handles", box, kOutside | CRectTracker::hatchedBorder, {97, 110},
       CRectTracker::hitMiddle},
  };
  for (const HitCase& c : cases) {
    CRectTracker t(&c.rect, c.style);
    EXPECT_EQ(t.HitTest(CPoint(c.point.x, c.point.y)), c.hit) << c.what;
  }
  CRectTracker t(&box, kInside);
  CRect all;
  t.GetTrueRect(&all);
  EXPECT_EQ(all, CRect(99, 99, 201, 151));
  // The true rectangle takes in all that is drawn, with right and bottom exclusive. Inside handles
  // add just the one-pixel frame, while outside handles push each edge out by 4, so 100 becomes 96
  // and 200 becomes 204.
  CRectTracker out(&box, kOutside);
  out.GetTrueRect(&all);
  EXPECT_EQ(all, CRect(96, 96, 204, 154));
}

// Counts what the drag loop calls, and keeps the default frame drawing.
class CountingTracker : public CRectTracker {
 public:
  using CRectTracker::CRectTracker;
  int frames = 0;
  // The rectangles as they were before each change, not the new ones; the new one is in m_rect.
  std::vector<CRect> changes;
  void DrawTrackerRect(LPCRECT r, CWnd* clip, CDC* dc, CWnd* wnd) override {
    ++frames;
    CRectTracker::DrawTrackerRect(r, clip, dc, wnd);
  }
  void OnChangedRect(const CRect& old) override { changes.push_back(old); }
};

class TrackerDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "tracker", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    kr::test::PumpPending();
  }
  void TearDown() override { wnd.DestroyWindow(); }
  // Queues mouse input in client coordinates. It has to be posted before the call that tracks,
  // because that call runs its own message loop and does not return until the drag ends.
  void Post(UINT msg, int x, int y, WPARAM w = 0) { ::PostMessageA(wnd.m_hWnd, msg, w, MAKELPARAM(x, y)); }
  CWnd wnd;
};

TEST_F(TrackerDrag, MovesResizesAndCancels) {
  CRect box(100, 100, 200, 150);
  {
    // The box is grabbed in its middle at (150, 125) and released at (160, 130), so all four edges
    // shift by (10, 5). The move and the release each report a change, even though the release is
    // at the point the move already reached.
    CountingTracker t(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
    Post(WM_MOUSEMOVE, 160, 130);
    Post(WM_LBUTTONUP, 160, 130);
    EXPECT_TRUE(t.Track(&wnd, CPoint(150, 125)));
    EXPECT_EQ(t.m_rect, CRect(110, 105, 210, 155));
    EXPECT_GE(t.frames, 2);  // drawn, then erased at the end
    EXPECT_EQ(t.changes.size(), 2u);
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  {
    // The bottom-right corner past the top-left: inverted when allowed...
    CountingTracker t(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
    // The grab at (200, 150) hits the bottom-right handle and the pointer travels (-150, -90).
    // Right becomes 200 - 150 = 50 and bottom 150 - 90 = 60, while left and top stay at 100.
    Post(WM_MOUSEMOVE, 50, 60);
    Post(WM_LBUTTONUP, 50, 60);
    EXPECT_TRUE(t.Track(&wnd, CPoint(200, 150), TRUE));
    EXPECT_EQ(t.m_rect, CRect(100, 100, 50, 60));
  }
  {
    // ...else held at the minimum size.
    CountingTracker t(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
    // The same drag without permission to invert: right and bottom stop 8 past the fixed left and
    // top, at 108.
    Post(WM_MOUSEMOVE, 50, 60);
    Post(WM_LBUTTONUP, 50, 60);
    EXPECT_TRUE(t.Track(&wnd, CPoint(200, 150), FALSE));
    EXPECT_EQ(t.m_rect, CRect(100, 100, 108, 108));
  }
  // The move comes before the cancel so that there is something to undo: Track has to return FALSE
  // and put the starting rectangle back.
  for (UINT cancel : {(UINT)WM_KEYDOWN, (UINT)WM_RBUTTONDOWN}) {
    CountingTracker t(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
    Post(WM_MOUSEMOVE, 160, 130);
    if (cancel == WM_KEYDOWN) ::PostMessageA(wnd.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    else Post(WM_RBUTTONDOWN, 160, 130);
    EXPECT_FALSE(t.Track(&wnd, CPoint(150, 125)));
    EXPECT_EQ(t.m_rect, box) << cancel;
  }
  {
    CountingTracker t(&box, CRectTracker::solidLine);
    EXPECT_FALSE(t.Track(&wnd, CPoint(10, 10)));  // not on the tracker: no drag at all
    EXPECT_EQ(t.frames, 0);
  }
}

TEST_F(TrackerDrag, RubberBandMayInvert) {
  // No rectangle is given; the band starts at the pressed point. That point stays left and top for
  // the whole drag, so ending above and to the left of it at (5, 4) leaves right and bottom the
  // smaller values until NormalizeRect swaps them.
  CountingTracker t;
  Post(WM_MOUSEMOVE, 60, 40);
  Post(WM_MOUSEMOVE, 5, 4);
  Post(WM_LBUTTONUP, 5, 4);
  EXPECT_TRUE(t.TrackRubberBand(&wnd, CPoint(30, 20)));
  EXPECT_EQ(t.m_rect, CRect(30, 20, 5, 4));
  CRect n = t.m_rect;
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(5, 4, 30, 20));
}

TEST_F(TrackerDrag, CursorFollowsThePart) {
  CRect box(100, 100, 200, 150);
  CRectTracker t(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
  struct Case {
    POINT at;
    LPCSTR cursor;  // null: not the tracker's
  } cases[] = {{{100, 100}, IDC_SIZENWSE}, {{200, 100}, IDC_SIZENESW}, {{150, 100}, IDC_SIZENS},
               {{100, 125}, IDC_SIZEWE},   {{150, 125}, IDC_SIZEALL},  {{20, 20}, nullptr}};
  for (const Case& c : cases) {
    // SetCursor takes no point and works from the real pointer position, so the pointer is moved
    // there in screen coordinates. The current cursor is cleared first, or one left by the
    // previous row could satisfy the check.
    POINT s = c.at;
    ::ClientToScreen(wnd.m_hWnd, &s);
    ::SetCursorPos(s.x, s.y);
    ::SetCursor(nullptr);
    EXPECT_EQ(t.SetCursor(&wnd, HTCLIENT), c.cursor ? TRUE : FALSE) << c.at.x << "," << c.at.y;
    if (c.cursor) { EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, c.cursor)) << c.at.x << "," << c.at.y; }
  }
  ::SetCursorPos(100, 100);
  // The pointer is over the top-left handle here, so it is the hit code alone, a caption instead
  // of the client area, that makes the tracker decline.
  EXPECT_FALSE(t.SetCursor(&wnd, HTCAPTION));
}

TEST(RectTracker, DrawsFrameAndHandles) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  // A new memory DC holds a one-pixel monochrome bitmap, so a 32-bit one is selected to give the
  // pixels room and colour.
  bmp.CreateBitmap(300, 200, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
  CRect box(100, 100, 200, 150);
  CRectTracker t(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
  t.Draw(&dc);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  EXPECT_EQ(dc.GetPixel(99, 120), black);   // the frame, one pixel outside
  EXPECT_EQ(dc.GetPixel(200, 120), black);
  EXPECT_EQ(dc.GetPixel(102, 102), black);  // the top-left handle, 4 x 4 inside the frame
  EXPECT_EQ(dc.GetPixel(103, 103), white);
  EXPECT_EQ(dc.GetPixel(150, 101), black);  // the top side's handle
  EXPECT_EQ(dc.GetPixel(150, 125), white);
  EXPECT_EQ(dc.GetPixel(98, 120), white);
  // The bitmap is declared after the DC and so is destroyed before it; GDI does not delete a
  // bitmap that is still selected.
  dc.SelectObject(old);
}

}  // namespace
