// The shell's status bar on a frame, and a status message halfway out of the taskbar's edge
// and fully out.
#include "KqStatusBarMsgWnd.h"
#include "ZetStatusBar.h"
#include "gallery.h"
#include "kr/clock.h"
#include "kr/test/pump.h"

GALLERY_SCENE(StatusBar) {
  // On the heap, since a CFrameWnd deletes itself once its window is destroyed; DestroyWindow
  // below ends its life.
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "行情", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 420, 180)));
  CZetStatusBar bar;
  ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | SBARS_SIZEGRIP));
  static const UINT ids[] = {0, 1, 2};
  bar.SetIndicators(ids, 3);
  bar.SetPaneInfo(1, 1, SBPS_NORMAL, 110);
  bar.SetPaneInfo(2, 2, SBPS_NORMAL, 70);
  bar.SetPaneText(0, "就绪");
  bar.SetPaneText(1, "上证 3012.45");
  bar.SetPaneText(2, "10:31:05");
  // Docks the bar along the frame's bottom edge before the picture is taken.
  frame->RecalcLayout();
  gallery::Shot(frame->m_hWnd, "status_bar");
  frame->DestroyWindow();
}

GALLERY_SCENE(StatusMessageSliding) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  // Time moves in small steps with messages pumped after each, so the slide's timers run in turn.
  // The first picture comes after 50 * 10 = 500 ms, the second after 1100 ms.
  auto step = [&](int n, UINT ms) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(ms);
      kr::test::PumpPending();
    }
  };
  auto* msg = CKqStatusBarMsgWnd::CreateObject("您有一条新的预警消息: 600000 浦发银行 涨幅超过 5%", 200, 100, 3000,
                                               10, CRect(10, 15, 180, 80), nullptr);
  msg->PopMsg();
  // Kept apart from msg, because the window is expected to be gone by the last check.
  HWND h = msg->m_hWnd;
  step(50, 10);
  gallery::Shot(h, "status_message_mid_slide");
  step(60, 10);
  gallery::Shot(h, "status_message_out");
  step(1, 3000);
  step(120, 10);
  EXPECT_FALSE(::IsWindow(h));
  // The clock is a local, so it must be unhooked before it goes out of scope.
  kr::SetProcessClock(nullptr);
}
