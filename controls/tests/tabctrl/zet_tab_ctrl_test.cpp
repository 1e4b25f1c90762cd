// CZetTabCtrl: the dialog colour it erases with is what shows beside and under its tabs.
#include <gtest/gtest.h>

#include "GlobalData.h"
#include "ZetTabCtrl.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/ui_internal.h"

namespace {

// Sets the global dialog colour, paints a tab control in a popup host and samples two pixels, one
// right of the tabs and one inside the page area. The colour must be set before painting and is
// put back at the end, because other code shares it.
class Host : public CWnd {
 public:
  Host() { CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 120, nullptr, nullptr); }
  ~Host() override {
    if (m_hWnd) DestroyWindow();
  }
};

// The surface belongs to the top-level window, so the client point goes through screen coordinates
// and is then taken relative to that window's corner.
COLORREF ClientPixel(HWND h, int x, int y) {
  POINT p{x, y};
  ClientToScreen(h, &p);
  RECT top;
  GetWindowRect(kr::ui::TopLevelOf(h), &top);
  return kr::test::SurfacePixel(kr::ui::TopLevelOf(h), p.x - top.left, p.y - top.top);
}

TEST(ZetTabCtrl, TheDialogColourShowsBesideTheTabsAndInsideThePage) {
  const COLORREF saved = globalData.m_clrDialogBk, colour = RGB(12, 180, 40);
  globalData.m_clrDialogBk = colour;
  Host host;
  CZetTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 110), &host, 100));
  tabs.InsertItem(0, "分时");
  tabs.InsertItem(1, "日线");
  ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  CRect rc;
  tabs.GetClientRect(&rc);
  EXPECT_EQ(ClientPixel(tabs.m_hWnd, rc.right - 4, 4), colour) << "beside the tabs";
  EXPECT_EQ(ClientPixel(tabs.m_hWnd, rc.Width() / 2, rc.bottom - 10), colour) << "inside the page";
  globalData.m_clrDialogBk = saved;
}

}  // namespace
