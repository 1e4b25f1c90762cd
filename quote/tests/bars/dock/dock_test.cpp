// The client's dock bars and dock context as message sequences: flat bars touch, others
// overlap by 2; a drop lands behind the last bar of the row under its centre, or at an
// empty dock bar's start; the dock bar left empty shrinks without a frame layout; Ctrl
// floats, Shift turns a floating bar upright, Esc and the right button cancel, and the
// feedback leaves no pixel behind.
#include <gtest/gtest.h>

#include <vector>

#include "../bars_test_support.h"
#include "bars/dock/DockBarEx.h"
#include "bars/dock/KqDockContext.h"
#include "kr/test/surface.h"

using kr::quote::test::BarsTest;

namespace {

class Dock : public BarsTest {
 protected:
  void SetUp() override {
    BarsTest::SetUp();
    FrameEnableDocking(frame, CBRS_ALIGN_ANY);
  }
  // A short bar of eight buttons; flat unless asked.
  void Make(CToolBarEx& bar, UINT id, bool flat = true) {
    ASSERT_TRUE(bar.CreateEx(frame, flat ? TBSTYLE_FLAT : 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), id));
    std::vector<UINT> ids;
    for (UINT i = 0; i < 8; ++i) ids.push_back(ID_TEST_FIRST + i);
    ASSERT_TRUE(bar.LoadBitmap(IDR_TEST_TOOLS));
    bar.SetButtons(ids.data(), (int)ids.size());
    bar.EnableDocking(CBRS_ALIGN_ANY);
  }
  CDockBar* Side(UINT id) { return dynamic_cast<CDockBar*>(frame->GetControlBar(id)); }
  static CRect Screen(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    return r;
  }
  // A drag of the bar from a point of its window to a screen point, keys in between, ended
  // by the button's release (or by what the keys do first).
  static void Drag(CToolBarEx& bar, CPoint from, CPoint to, std::vector<std::pair<UINT, UINT>> keys = {}) {
    auto post = [&](UINT msg, WPARAM w, CPoint screen) {
      CPoint c = screen;
      bar.ScreenToClient(&c);
      ::PostMessageA(bar.m_hWnd, msg, w, MAKELPARAM((short)c.x, (short)c.y));
    };
    post(WM_MOUSEMOVE, MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    for (auto [msg, vk] : keys) ::PostMessageA(bar.m_hWnd, msg, vk, 0);
    post(WM_MOUSEMOVE, MK_LBUTTON, to);
    post(WM_LBUTTONUP, 0, to);
    bar.m_pDockContext->StartDrag(from);
  }
  CToolBarEx one, two, three;
};

TEST_F(Dock, FlatBarsTouchOthersOverlapByTwo) {
  struct Case {
    bool flat;
    int overlap;
  } const cases[] = {{true, 0}, {false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flat);
    CToolBarEx a, b;
    ASSERT_NO_FATAL_FAILURE(Make(a, 100, c.flat));
    ASSERT_NO_FATAL_FAILURE(Make(b, 101, c.flat));
    EXPECT_EQ(CDockBarEx::OverlapOf(&a), c.overlap);
    frame->DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
    CRect ra = Screen(a);
    // Dropped over a's end: laid out behind it (a bar further right would stay there).
    CRect beside(ra.right - 10, ra.top, ra.right + 40, ra.bottom);
    frame->DockControlBar(&b, AFX_IDW_DOCKBAR_TOP, &beside);
    frame->RecalcLayout();
    ra = Screen(a);
    const CRect rb = Screen(b);
    EXPECT_EQ(rb.top, ra.top);
    EXPECT_EQ(rb.left, ra.right - c.overlap);
    a.DestroyWindow();
    b.DestroyWindow();
  }
}

TEST_F(Dock, ADropLandsBehindTheLastBarOfTheRowUnderItsCentre) {
  ASSERT_NO_FATAL_FAILURE(Make(one, 100));
  ASSERT_NO_FATAL_FAILURE(Make(two, 101));
  ASSERT_NO_FATAL_FAILURE(Make(three, 102));
  frame->DockControlBar(&one, AFX_IDW_DOCKBAR_TOP);
  CRect r1 = Screen(one);
  CRect next(r1.right, r1.top, r1.right + 40, r1.bottom);
  frame->DockControlBar(&two, AFX_IDW_DOCKBAR_TOP, &next);
  frame->DockControlBar(&three, AFX_IDW_DOCKBAR_LEFT);
  frame->RecalcLayout();
  kr::test::PumpPending();
  r1 = Screen(one);
  const CRect r2 = Screen(two), pane = Place(frame->pane);
  ASSERT_EQ(r2.left, r1.right);
  CDockBar* left = Side(AFX_IDW_DOCKBAR_LEFT);
  const CRect leftBefore = Screen(*left);
  ASSERT_GT(leftBefore.Width(), 20);

  // three over the first bar's row, its centre there, clear of the left dock bar: it ends
  // up behind two, flush.
  const CRect r3 = Screen(three);
  const CPoint grip(r3.left + 3, r3.top + 3);
  Drag(three, grip, CPoint(r1.left + 60, r1.top + 3));
  EXPECT_EQ(three.m_pDockBar, Side(AFX_IDW_DOCKBAR_TOP));
  const CRect now = Screen(three);
  EXPECT_EQ(now.top, r1.top);
  EXPECT_EQ(now.left, r2.right);
  // The left dock bar it left shrank at once, and the frame was not laid out again.
  EXPECT_LT(Screen(*left).Width(), leftBefore.Width());
  EXPECT_EQ(Place(frame->pane), pane);

  // Onto the empty bottom dock bar: at its start.
  CDockBar* bottom = Side(AFX_IDW_DOCKBAR_BOTTOM);
  const CRect rb = Screen(*bottom);
  Drag(three, CPoint(now.left + 3, now.top + 3), CPoint(rb.left + 200, rb.top - 4));
  EXPECT_EQ(three.m_pDockBar, bottom);
  EXPECT_EQ(Screen(three).left, Screen(*bottom).left);
}

TEST_F(Dock, CtrlFloatsShiftTurnsEscapeAndTheRightButtonCancel) {
  ASSERT_NO_FATAL_FAILURE(Make(one, 100));
  frame->DockControlBar(&one, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  const CRect start = Screen(one);
  const CPoint grip(start.left + 3, start.top + 3);
  const CPoint nearby(start.left + 40, start.top + 5);

  // Esc: nothing moved, the mouse given back.
  Drag(one, grip, nearby, {{WM_KEYDOWN, VK_ESCAPE}});
  kr::test::PumpPending();  // the release the loop did not take
  EXPECT_EQ(Screen(one), start);
  EXPECT_EQ(::GetCapture(), nullptr);
  // The right button: the same.
  ::PostMessageA(one.m_hWnd, WM_RBUTTONDOWN, 0, 0);
  Drag(one, grip, nearby);
  kr::test::PumpPending();
  EXPECT_EQ(Screen(one), start);

  // Ctrl over the dock bar: it floats.
  Drag(one, grip, nearby, {{WM_KEYDOWN, VK_CONTROL}});
  EXPECT_TRUE(one.IsFloating());
  EXPECT_EQ(one.m_pDockContext->m_dwMRUFloatStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_TOP);
  // Docked again, then Shift held while dropped away from the edges: upright and floating.
  one.m_pDockContext->ToggleDocking();
  ASSERT_FALSE(one.IsFloating());
  const CRect docked = Screen(one);
  const CRect client = Screen(frame->pane);
  Drag(one, CPoint(docked.left + 3, docked.top + 3), client.CenterPoint(), {{WM_KEYDOWN, VK_SHIFT}});
  EXPECT_TRUE(one.IsFloating());
  EXPECT_EQ(one.m_pDockContext->m_dwMRUFloatStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_LEFT);
}

TEST_F(Dock, TheFeedbackLeavesNoPixelBehind) {
  ASSERT_NO_FATAL_FAILURE(Make(one, 100));
  frame->DockControlBar(&one, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  CRect window = Screen(*frame);
  auto snapshot = [&] {
    std::vector<COLORREF> px;
    for (int y = 0; y < window.Height(); y += 3)
      for (int x = 0; x < window.Width(); x += 3) px.push_back(kr::test::SurfacePixel(frame->m_hWnd, x, y));
    return px;
  };
  const std::vector<COLORREF> before = snapshot();
  const CRect start = Screen(one);
  Drag(one, CPoint(start.left + 3, start.top + 3), CPoint(start.left + 60, start.top + 40), {{WM_KEYDOWN, VK_ESCAPE}});
  kr::test::PumpPending();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Dock, SnapWithoutAMatchKeepsToTheDockBarsStart) {
  ASSERT_NO_FATAL_FAILURE(Make(one, 100));
  frame->DockControlBar(&one, AFX_IDW_DOCKBAR_TOP);
  CDockBar* top = Side(AFX_IDW_DOCKBAR_TOP);
  const CRect r1 = Screen(one), dock = Screen(*top);
  struct Case {
    const char* name;
    CRect drop;
    int left;
  } const cases[] = {
      {"centre on the row", CRect(r1.left + 10, r1.top, r1.left + 60, r1.bottom), r1.right},
      {"centre in the row's last 2 pixels", CRect(r1.left + 10, r1.bottom - 2 - 10, r1.left + 60, r1.bottom - 2 + 10),
       dock.left},
      {"below every bar", CRect(r1.left + 10, r1.bottom + 10, r1.left + 60, r1.bottom + 40), dock.left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CRect snapped = CKqDockContext::SnapRect(top, &two, c.drop, TRUE);
    EXPECT_EQ(snapped.left, c.left);
    EXPECT_EQ(snapped.top, c.drop.top);
  }
}

TEST_F(Dock, BarsOnFourEdgesAndFloating) {
  CToolBarEx bars[5];
  const UINT sides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
  frame->MoveWindow(0, 0, 640, 520);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NO_FATAL_FAILURE(Make(bars[i], 100 + (UINT)i));
    bars[i].SetBarStyle(bars[i].GetBarStyle() | CBRS_GRIPPER);
    if (i < 4) frame->DockControlBar(&bars[i], sides[i]);
  }
  frame->FloatControlBar(&bars[4], CPoint(200, 200));
  frame->RecalcLayout();
  EXPECT_TRUE(bars[4].IsFloating());
  for (int i = 2; i < 4; ++i) EXPECT_EQ(bars[i].m_cxRightBorder, CToolBarEx::kOverflowReserve);
  Capture(frame->m_hWnd, "toolbars_four_edges.png");
  CFrameWnd* mini = bars[4].m_pDockBar->GetParentFrame();
  ASSERT_NE(mini, nullptr);
  Capture(mini->m_hWnd, "toolbar_floating.png");
}

}  // namespace
