// The main frame as it is seen: the caption strip, two page frames side by side in the
// workspace and the floating drawing-tool bar, captured to a picture and checked by facts.
#include <cstring>
#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/surface.h"
#include "mainframe_fixture.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "frame/trade/KrTradeBar.h"

namespace kr::quote::test {
namespace {

class PaintedView : public CView {
 public:
  explicit PaintedView(COLORREF c) : color(c) {}
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, color);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    CString t;
    GetParent()->GetWindowText(t);
    pDC->DrawText(t, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  COLORREF color;
};

CKqChildFrame* AddPage(CMainFrame* frame, const char* title, COLORREF color) {
  auto* page = new CKqChildFrame;
  if (!page->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame))
    return nullptr;
  auto* view = new PaintedView(color);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), page, AFX_IDW_PANE_FIRST))
    return nullptr;
  page->SetActiveView(view, FALSE);
  page->RecalcLayout();
  return page;
}

// The frame's surface with a floating window's laid over it where it stands on screen.
bool CaptureWithOverlay(HWND top, HWND overlay, const std::string& path) {
  kr::display::Surface f = kr::display::Current().GetSurface(top);
  kr::display::Surface m = kr::display::Current().GetSurface(overlay);
  if (!f.bits || !m.bits) return false;
  std::vector<uint8_t> bits((size_t)f.stride * f.height);
  std::memcpy(bits.data(), f.bits, bits.size());
  CRect a, b;
  ::GetWindowRect(top, &a);
  ::GetWindowRect(overlay, &b);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      int tx = b.left - a.left + x, ty = b.top - a.top + y;
      if (tx < 0 || ty < 0 || tx >= f.width || ty >= f.height) continue;
      std::memcpy(&bits[(size_t)ty * f.stride + (size_t)tx * 4], m.bits + (size_t)y * m.stride + (size_t)x * 4, 4);
    }
  kr::display::Surface out = f;
  out.bits = bits.data();
  return kr::display::WriteSurfacePng(out, path.c_str());
}

TEST_F(MainFrameTest, CaptureWithTwoPagesAndTheDrawBar) {
  CKqChildFrame* first = AddPage(frame, "报价页", RGB(40, 70, 140));
  CKqChildFrame* second = AddPage(frame, "技术分析", RGB(130, 40, 40));
  ASSERT_TRUE(first && second);
  frame->MDITile(MDITILE_VERTICAL);
  kr::test::PumpPending();

  // The system caption with its minimise, maximise and close buttons stays above the
  // client area while the strip draws no frame; the strip stands at the client's top.
  const DWORD caption_bits = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  EXPECT_EQ(frame->GetStyle() & caption_bits, caption_bits);
  {
    CRect outer, inner;
    frame->GetWindowRect(&outer);
    frame->GetClientRect(&inner);
    frame->ClientToScreen(&inner);
    EXPECT_GE(inner.top - outer.top, ::GetSystemMetrics(SM_CYCAPTION)) << "a caption above the client";
  }
  CWnd* caption = frame->GetCaptionBar();
  ASSERT_TRUE(caption);
  CRect client, strip;
  frame->GetClientRect(&client);
  caption->GetWindowRect(&strip);
  frame->ScreenToClient(&strip);
  EXPECT_EQ(strip.top, 0);
  EXPECT_EQ(strip.Width(), client.Width());
  EXPECT_EQ(strip.Height(), kr::quote::FrameCaptionBar().GetBarHeight());
  EXPECT_EQ(caption->GetDlgCtrlID(), (int)CMainFrame::kCaptionBarId);
  // The trade bar waits hidden for the trading client.
  ASSERT_TRUE(frame->GetTradeBar());
  EXPECT_FALSE(frame->GetTradeBar()->IsWindowVisible());
  // The workspace starts below the strip.
  CRect work;
  ::GetWindowRect(frame->m_hWndMDIClient, &work);
  frame->ScreenToClient(&work);
  EXPECT_GE(work.top, strip.bottom);

  frame->ToggleDrawBar();
  kr::test::PumpPending();
  CExtToolControlBar& bar = frame->GetDrawBar();
  ASSERT_TRUE(::IsWindow(bar.m_hWnd));
  ASSERT_TRUE(bar.IsFloating());
  CRect frameRect, barRect, floatRect;
  frame->GetWindowRect(&frameRect);
  bar.GetWindowRect(&barRect);
  HWND floating = ::GetAncestor(bar.m_hWnd, GA_ROOT);
  ::GetWindowRect(floating, &floatRect);
  EXPECT_EQ(barRect.Size(), CSize(55, 225));
  EXPECT_EQ(floatRect.TopLeft(), CPoint(frameRect.right - 200, frameRect.top + 50));
  EXPECT_EQ(bar.GetDlgCtrlID(), (int)CMainFrame::kDrawBarId);

  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  ::RedrawWindow(floating, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(CaptureWithOverlay(frame->m_hWnd, floating, dir + "/mainframe.png"));

  // The second toggle hides it, the third brings it back at the same place.
  frame->ToggleDrawBar();
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindowVisible(floating) && bar.IsWindowVisible());
  frame->ToggleDrawBar();
  kr::test::PumpPending();
  EXPECT_TRUE(bar.IsWindowVisible());
}

// A trading window of this process stands for the trading client's: it paints a panel with
// a title line, as an order screen would.
class TradingPanel : public CWnd {
 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m != WM_PAINT) return CWnd::WindowProc(m, w, l);
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(236, 240, 246));
    dc.FillSolidRect(CRect(0, 0, rc.right, 24), RGB(40, 70, 140));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect title(8, 0, rc.right, 24);
    dc.DrawText("交易终端 委托下单", &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    return 0;
  }
};

// The hello's work on the frame: the trading window in the trade bar, the bar shown along
// the bottom of the frame at its least height and the whole width, below the workspace.
TEST_F(MainFrameTest, CaptureOfTheTradeBarWithItsTradingWindow) {
  CWinApp app("TradeBarCapture");  // the bar takes its width from the main window
  app.m_pMainWnd = frame;
  CKrTradeBar* bar = frame->GetTradeBar();
  ASSERT_TRUE(bar && ::IsWindow(bar->m_hWnd));
  TradingPanel panel;
  ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), "Dealboard", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                             nullptr, 0));
  ASSERT_TRUE(bar->AttachWindow(panel.m_hWnd));
  frame->ShowControlBar(bar, TRUE, FALSE);
  frame->RecalcLayout();
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  kr::test::PumpPending();

  CRect client, barRect, barClient, panelRect, work;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  bar->GetWindowRect(&barRect);
  bar->GetClientRect(&barClient);
  bar->ClientToScreen(&barClient);
  panel.GetWindowRect(&panelRect);
  ::GetWindowRect(frame->m_hWndMDIClient, &work);
  EXPECT_EQ(::GetParent(panel.m_hWnd), bar->m_hWnd);
  EXPECT_EQ(barRect.bottom, client.bottom);
  EXPECT_EQ(barRect.Width(), client.Width());
  EXPECT_GE(barRect.Height(), CKrTradeBar::MinimumHeight());
  EXPECT_LE(work.bottom, barRect.top);
  EXPECT_EQ(panelRect, barClient);
  // The panel's pixels are what the frame shows there: its title line and its face.
  CRect fr;
  frame->GetWindowRect(&fr);
  EXPECT_EQ(kr::test::SurfacePixel(frame->m_hWnd, panelRect.right - 4 - fr.left, panelRect.top + 4 - fr.top),
            RGB(40, 70, 140));
  EXPECT_EQ(kr::test::SurfacePixel(frame->m_hWnd, panelRect.CenterPoint().x - fr.left,
                                   panelRect.CenterPoint().y - fr.top),
            RGB(236, 240, 246));
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(frame->m_hWnd, (dir + "/trade_bar.png").c_str()));
  frame->ShowControlBar(bar, FALSE, FALSE);
  panel.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

}  // namespace
}  // namespace kr::quote::test
