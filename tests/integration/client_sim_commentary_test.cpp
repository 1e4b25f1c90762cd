// The floating commentary window of the real client on the local quote simulator: the
// simulator's commentary push brings the frame's one window up at the screen's bottom-right
// corner with its two lines (one to click for more, one with its text), the next push adds
// to the same window, and its close button ends it until the next push makes it anew. A
// capture of the window is looked at.
#include <gtest/gtest.h>

#include <string>

#include "client_sim_fixture.h"
#include "info/commentary/KqFloatWnd.h"
#include "kr/test/pump.h"
#include "server/CommentaryPushes.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

class CommentaryOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  CommentaryOnSimulator()
      : ClientFixture("CommentaryOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                .mainRect = CRect(0, 0, 900, 500),
                                                .frameRect = CRect(0, 0, 300, 200),
                                                .maximiseFrame = false},
                      Settings()) {}
  static constexpr int kPeriod = 300;
  static qsim::Settings Settings() {
    qsim::Settings s = qsim::testing::TestSettings();
    s.commentarySeconds = kPeriod;
    return s;
  }
  int Lines() {
    CKqFloatWnd* wnd = FindRealtimeInfoWnd(frame);
    return wnd ? wnd->List().GetCount() : 0;
  }
  bool Push(int lines) {
    sim.server().PostTicks(kPeriod);
    return PumpUntil([&] { return Lines() == lines; });
  }
};

TEST_F(CommentaryOnSimulator, APushPopsTheWindowUpBottomRightAndItsCloseButtonEndsIt) {
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  EXPECT_EQ(FindRealtimeInfoWnd(frame), nullptr) << "no window before the first commentary";
  ASSERT_TRUE(Push(2)) << sim.Dump();

  CKqFloatWnd* wnd = FindRealtimeInfoWnd(frame);
  EXPECT_TRUE(wnd->IsWindowVisible());
  CRect at, desktop(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  wnd->GetWindowRect(&at);
  EXPECT_TRUE(at == CRect(desktop.right - 200, desktop.bottom - 250, desktop.right, desktop.bottom - 30))
      << at.left << "," << at.top << " " << at.Width() << "x" << at.Height() << " on " << desktop.right << "x"
      << desktop.bottom;
  EXPECT_EQ(std::string((LPCSTR)wnd->Title()), "实时解盘") << "no kind has a name";

  const RealTimeInfoEntry* more = wnd->List().EntryAt(0);
  const RealTimeInfoEntry* full = wnd->List().EntryAt(1);
  ASSERT_TRUE(more && full);
  EXPECT_EQ(more->m_nMore, 1);
  EXPECT_EQ(full->m_nMore, 0);
  const std::string first = (LPCSTR)more->m_strText, second = (LPCSTR)full->m_strText;
  EXPECT_NE(first.find("盘中点评...\r\n(点击查看更多)\r\n"), std::string::npos) << first;
  EXPECT_EQ(first.rfind((LPCSTR)more->m_strTimeText, 0), 0u) << "the time comes first";
  EXPECT_NE(second.find("点，"), std::string::npos) << second;
  EXPECT_EQ(second.find("点击查看更多"), std::string::npos);
  // Every line is as tall as its wrapped text, so the texts never overlap.
  EXPECT_GT(wnd->List().GetItemHeight(0), 24);
  EXPECT_GT(wnd->List().GetItemHeight(1), wnd->List().GetItemHeight(0)) << "the full text wraps over more lines";

  wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  clientsim::CaptureAsIs(wnd->m_hWnd, "commentary_window.png");

  // The next push adds to the same window.
  ASSERT_TRUE(Push(4)) << sim.Dump();
  EXPECT_EQ(FindRealtimeInfoWnd(frame), wnd);

  // The close button at the caption strip's right end.
  CRect client;
  wnd->GetClientRect(&client);
  CPoint close(client.right - 10, 8);
  wnd->ClientToScreen(&close);
  const HWND h = wnd->m_hWnd;
  ASSERT_EQ(::SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCAPTION);
  ::SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(close.x, close.y));
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
  EXPECT_EQ(FindRealtimeInfoWnd(frame), nullptr);
  ASSERT_TRUE(Push(2)) << "a new window takes the next push";
}

}  // namespace
