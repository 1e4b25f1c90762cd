// The thin bars and windows: CZetWnd's ShowWindow acts only on a change of visibility,
// CZetReBar shows only its band windows, CDialogBarBase paints no frame.
#include <gtest/gtest.h>

#include "../host/host_res.h"
#include "DialogBarBase.h"
#include "ZetReBar.h"
#include "ZetWnd.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"

namespace {

// Puts thin window classes into real windows and checks what they show. The ShowWindow test counts
// WM_SHOWWINDOW messages to learn whether a call reached the system. The two bar tests host a bar
// in a Frame, lay it out and repaint it, then read pixels back. Each bar test also runs the
// framework's own class through the same steps, which proves that the pixel check can see the
// painting it expects to be absent.
class CountingWnd : public CZetWnd {
 public:
  int showMessages = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SHOWWINDOW) ++showMessages;
    return CZetWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(ZetWnd, ShowWindowActsOnlyWhenTheVisibilityChanges) {
  // A call that changes nothing returns its own command, otherwise the system's answer comes back.
  // SW_HIDE is 0, the same as FALSE, so the result alone cannot tell the two apart there;
  // systemCalled does.
  struct Case {
    bool visible;
    int cmd;
    BOOL result;
    bool visibleAfter;
    bool systemCalled;
  } cases[] = {
      {true, SW_SHOW, SW_SHOW, true, false},
      {false, SW_HIDE, SW_HIDE, false, false},
      {true, SW_HIDE, TRUE, false, true},   // the system's answer: it was visible
      {false, SW_SHOW, FALSE, true, true},  // it was hidden
      {false, SW_SHOWNA, SW_SHOWNA, false, false},
      {true, SW_SHOWNA, SW_SHOWNA, true, false},
      {true, SW_MINIMIZE, SW_MINIMIZE, true, false},
  };
  for (const Case& c : cases) {
    CountingWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | (c.visible ? WS_VISIBLE : 0), 0, 0, 50, 50,
                           nullptr, nullptr));
    // Creating a window with WS_VISIBLE already sends WM_SHOWWINDOW, so the count starts afresh
    // before the call under test.
    w.showMessages = 0;
    EXPECT_EQ(w.ShowWindow(c.cmd), c.result) << c.cmd << " visible " << c.visible;
    EXPECT_EQ(w.IsWindowVisible() != FALSE, c.visibleAfter) << c.cmd;
    EXPECT_EQ(w.showMessages > 0, c.systemCalled) << c.cmd;
    EXPECT_FALSE(w.IsIconic());
    w.DestroyWindow();
  }
  CObject* made = RUNTIME_CLASS(CZetWnd)->CreateObject();
  EXPECT_TRUE(made && made->IsKindOf(RUNTIME_CLASS(CZetWnd)));
  delete made;
}

// A white borderless frame at the screen's origin whose pixels are read back.
struct Frame {
  // A CFrameWnd deletes itself once its window is destroyed, so it must be on the heap and the
  // destructor calls only DestroyWindow.
  CFrameWnd* wnd = new CFrameWnd;
  Frame() { wnd->Create(nullptr, "bars", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120)); }
  ~Frame() { wnd->DestroyWindow(); }
  COLORREF At(POINT p) {
    return kr::test::SurfacePixel(wnd->m_hWnd, p.x, p.y);
  }
  void Paint() {
    // The layout has to put the bar in its place before the repaint, or the pixels would be read
    // at a stale position.
    wnd->RecalcLayout();
    ::RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
  }
  CRect InFrame(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    wnd->ScreenToClient(&r);
    return r;
  }
};

TEST(ZetReBar, OnlyTheBandWindowsShow) {
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "CReBar" : "CZetReBar");
    Frame f;
    CReBar plainBar;
    CZetReBar zetBar;
    CReBar& bar = plain ? plainBar : zetBar;
    ASSERT_TRUE(bar.Create(f.wnd));
    // Black bands on a white frame: a pixel outside both bands that is not white was painted by
    // the bar itself.
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    CWnd band1, band2;
    ASSERT_TRUE(band1.Create(cls, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &bar, 1));
    ASSERT_TRUE(band2.Create(cls, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &bar, 2));
    ASSERT_TRUE(bar.AddBar(&band1));
    ASSERT_TRUE(bar.AddBar(&band2));
    f.Paint();
    CRect barRect = f.InFrame(&bar), r1 = f.InFrame(&band1), r2 = f.InFrame(&band2);
    ASSERT_FALSE(barRect.IsRectEmpty());
    EXPECT_EQ(f.At(r1.CenterPoint()), RGB(0, 0, 0));
    EXPECT_EQ(f.At(r2.CenterPoint()), RGB(0, 0, 0));
    int painted = 0;
    for (int y = barRect.top; y < barRect.bottom; ++y)
      for (int x = barRect.left; x < barRect.right; ++x)
        if (!r1.PtInRect(CPoint(x, y)) && !r2.PtInRect(CPoint(x, y)) && f.At(POINT{x, y}) != RGB(255, 255, 255))
          ++painted;
    if (plain)
      EXPECT_GT(painted, 0) << "the framework's rebar draws its bands";
    else
      EXPECT_EQ(painted, 0);
  }
}

TEST(DialogBarBase, PaintsNoFrameOfItsOwn) {
  for (bool base : {false, true}) {
    SCOPED_TRACE(base ? "CDialogBarBase" : "CDialogBar");
    Frame f;
    CDialogBar plainBar;
    CDialogBarBase baseBar;
    CDialogBar& bar = base ? baseBar : plainBar;
    if (base)
      ASSERT_TRUE(baseBar.Create(f.wnd, IDD_HOST_BAR, CBRS_TOP | WS_VISIBLE, 0xE805));
    else
      ASSERT_TRUE(plainBar.Create(f.wnd, MAKEINTRESOURCE(IDD_HOST_BAR), CBRS_TOP | WS_VISIBLE, 0xE805));
    // Both classes carry the edge style, so a missing edge comes from the painting and not from
    // the window's style.
    ASSERT_TRUE(bar.GetExStyle() & WS_EX_CLIENTEDGE);
    f.Paint();
    CRect r = f.InFrame(&bar);
    ASSERT_FALSE(r.IsRectEmpty());
    EXPECT_EQ(f.At(r.CenterPoint()), ::GetSysColor(COLOR_BTNFACE)) << "the client area is the dialog's";
    // The bottom of a rectangle is exclusive, so this is one pixel in from the left and bottom
    // sides, within the two-pixel client edge. A bar spanning 0 to 40 is read at (1, 38).
    COLORREF corner = f.At(POINT{r.left + 1, r.bottom - 2});
    if (base)
      EXPECT_EQ(corner, RGB(255, 255, 255)) << "the frame's own background";
    else
      EXPECT_NE(corner, RGB(255, 255, 255)) << "the edge";
  }
}

}  // namespace
