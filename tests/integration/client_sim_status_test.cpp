// The status line of the real client on the local quote simulator: both exchange indexes
// with the simulator's values and breadth, their move after trading, the keep-alive and the
// server's clock, a refused login in the notice window, the progress dialog of a first
// start and a feedback report in the simulator's log. Captures of the line, the notice and
// the progress dialog are looked at.
#include <gtest/gtest.h>

#include <CommDataManager.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>

#include <cmath>
#include <ctime>
#include <string>

#include "client_sim_fixture.h"
#include "dialogs/feedback/Advance.h"
#include "dialogs/notice/NoticeThread.h"
#include "info/notice/DlgPrompt.h"
#include "dialogs/progress/ProgressDlg.h"
#include "frame/status/KqStatusWnd.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "market/Calendar.h"
#include "net/CommSend.h"
#include "settings/DataInitThread.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

class StatusOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  StatusOnSimulator()
      : ClientFixture("StatusOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                            .mainRect = CRect(0, 0, 1100, 500),
                                            .frameRect = CRect(0, 0, 300, 200),
                                            .maximiseFrame = false}) {}
  void TearDown() override {
    kr::SetProcessClock(nullptr);
    ClientFixture::TearDown();
  }
  void Connect() { LogIn(); }
  static std::string ItemText(int i) {
    CDrawIndexArray* items = GetIndexItems();
    return items && items->GetSize() > i ? std::string((LPCSTR)items->GetAt(i)->m_strText) : std::string();
  }
  // The index line's texts of an exchange's index as the simulator's quote gives them.
  static std::vector<std::string> Expected(const qsim::Instrument& idx) {
    // No trade yet: no change to show.
    const double price = idx.quote.last / 1000.0,
                 change = idx.quote.last > 0 && idx.reference > 0 ? (idx.quote.last - idx.reference) / 1000.0 : 0;
    const char sign = change > 0 ? '+' : change < 0 ? '-' : '=';
    char p[32], c[32], a[32];
    snprintf(p, sizeof p, "%c%.2lf ", sign, price);
    snprintf(c, sizeof c, "%c%.2lf", sign, std::fabs(change));
    snprintf(a, sizeof a, " %.0lf亿", (double)(float)idx.quote.amount / 100000000.0);
    return {p, c, a};
  }
  std::vector<std::string> Shown(int group) { return {ItemText(5 * group + 1), ItemText(5 * group + 2), ItemText(5 * group + 4)}; }
  // Rising stocks of an exchange as the simulator counts them.
  int Rising(const qsim::Market& m, int exchange) {
    int up = 0;
    for (size_t i : m.Markets()[exchange].members) {
      const qsim::Instrument& s = m.Instruments()[i];
      if (!s.index && s.quote.last > 0 && s.quote.last > s.reference) ++up;
    }
    return up;
  }
  void Capture(HWND h, const char* name) { clientsim::CaptureAsIs(h, name); }

  qsim::Market mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(StatusOnSimulator, TheIndexesBreadthKeepAliveAndServerClockComeFromTheSimulator) {
  CKqStatusWnd* status = CKqStatusWnd::Instance();
  ASSERT_NE(status, nullptr) << "the main frame made its status line";
  // The breadth panel shows where the news ticker does when the ticker is hidden.
  ASSERT_NE(status->Ticker(), nullptr);
  status->Ticker()->ShowWindow(SW_HIDE);
  status->RecalcLayout(1);
  Connect();
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0 && StockCount(0x1200) > 0; })) << sim.Dump();
  // The files of the setting folder the simulator does not have, asked for once each: it
  // answers the status marks' file, which is not among them.
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("file request for") == 5; })) << sim.Dump();

  const qsim::Instrument* idx[2] = {&mirror.Instruments()[mirror.Markets()[0].members[0]],
                                    &mirror.Instruments()[mirror.Markets()[1].members[0]]};
  ASSERT_EQ(idx[1]->code, "2A01");
  auto request = [&] {
    const int before = sim.Count("status");
    status->RequestIndexData();
    (void)before;
  };
  request();
  ASSERT_TRUE(PumpUntil([&] { return Shown(0) == Expected(*idx[0]) && Shown(1) == Expected(*idx[1]); }))
      << "[" << ItemText(1) << "|" << ItemText(2) << "|" << ItemText(4) << "] want [" << Expected(*idx[0])[0] << "|"
      << Expected(*idx[0])[1] << "|" << Expected(*idx[0])[2] << "] [" << ItemText(6) << "] want [" << Expected(*idx[1])[0]
      << "]\n" << sim.Dump();
  EXPECT_EQ(ItemText(0), " 模拟综合指数");
  EXPECT_EQ(ItemText(5), " 模拟成份指数");

  // Trading moves them, and the breadth with them.
  sim.server().PostTicks(600);
  mirror.Tick(600);
  request();
  ASSERT_TRUE(PumpUntil([&] { return Shown(0) == Expected(*idx[0]) && Shown(1) == Expected(*idx[1]); }))
      << ItemText(1) << " / " << ItemText(6);
  const int total = (int)mirror.Markets()[0].members.size() - 1;
  ASSERT_TRUE(PumpUntil([&] { return status->m_breadth[0].total == total; }));
  EXPECT_EQ(status->m_breadth[0].rising, Rising(mirror, 0));
  EXPECT_EQ(status->m_breadth[1].rising, Rising(mirror, 1));

  // Sixty clock ticks send one keep-alive; its answer sets the clock to the simulator's time.
  // The start-up's last worker sleeps before its refresh: under the manual clock that sleep
  // would take the test's ticks.
  ASSERT_TRUE(PumpUntil([] { return kr::quote::DataInitSettled(); }));
  kr::ManualClock clock(::GetTickCount(), CTime::GetCurrentTime().GetTime() * 1000000LL);
  kr::SetProcessClock(&clock);
  // The window counted real seconds since it was made, as many as a loaded machine took to
  // get here; only a count started under the manual clock puts the keep-alive, and so the
  // clock's base, on its sixtieth tick.
  kr::test::PumpPending();
  status->m_nKeepAliveTicks = 0;
  const int asked = sim.Count("request type 0x0103");
  (void)asked;
  for (int i = 0; i < 60; ++i) {
    clock.Advance(1000);
    kr::test::PumpPending();
  }
  const time_t serverTime = (time_t)(qsim::DaysFromDate(qsim::testing::kTestDay) * 86400 + 9 * 3600 + 1800 + 600 -
                                     8 * 3600);
  char expected[16];
  std::strftime(expected, sizeof expected, "%H:%M:%S", std::localtime(&serverTime));
  ASSERT_TRUE(PumpUntil([&] { return status->m_tClockBase == serverTime; })) << sim.Dump();
  clock.Advance(1000);
  kr::test::PumpPending();
  const time_t next = serverTime + 1;
  std::strftime(expected, sizeof expected, "%H:%M:%S", std::localtime(&next));
  EXPECT_EQ(std::string((LPCSTR)status->m_strTime), expected);

  status->UpdateWindow();
  kr::test::PumpPending();
  CRect line, top;
  status->GetWindowRect(&line);
  main->GetWindowRect(&top);
  line.OffsetRect(-top.left, -top.top);
  const CRect& panel = status->m_rcBreadth;
  const int red = 54 * status->m_breadth[0].rising / total;
  const int x = line.left + panel.left + 4, y = line.top + panel.top + 2;
  if (red > 0) { EXPECT_EQ(kr::test::SurfacePixel(main->m_hWnd, x + red - 1, y), RGB(255, 0, 0)); }
  EXPECT_NE(kr::test::SurfacePixel(main->m_hWnd, x + red, y), RGB(255, 0, 0));
  Capture(main->m_hWnd, "status_line.png");

  // A feedback report reaches the simulator's log under the user's name.
  SendFeedbackRequest(3092, "Quoteboard\r\n我要建议\r\n快", 30);
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("feedback from demo: Quoteboard") == 1; })) << sim.Dump();
}

TEST_F(StatusOnSimulator, AFirstStartShowsTheProgressDialog) {
  Connect();
  // Looked at while it is up: it goes with the transfer's first complete answer.
  std::string caption;
  bool shown = false;
  ASSERT_TRUE(PumpUntil([&] {
    CProgressDlg* dlg = CProgressDlg::Current();
    if (dlg && caption.empty() && ::IsWindow(dlg->GetSafeHwnd())) {
      char text[64] = {};
      ::GetWindowTextA(dlg->GetSafeHwnd(), text, sizeof text);
      caption = text;
      shown = ::IsWindowVisible(dlg->GetSafeHwnd()) != 0;
      ::UpdateWindow(dlg->GetSafeHwnd());
      Capture(dlg->GetSafeHwnd(), "progress_transfer.png");
    }
    return StockCount(0x1100) > 0 && StockCount(0x1200) > 0;
  })) << sim.Dump();
  EXPECT_EQ(caption, "请等待...");
  EXPECT_TRUE(shown);
}

TEST_F(StatusOnSimulator, AWrongPasswordsRefusalShowsInTheNoticeWindow) {
  const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
  ::WritePrivateProfileStringA(clientsim::kEntry, "密码", "wrong", file);
  ::WritePrivateProfileStringA("站点公共信息", "公共密码", "wrong", file);
  CKqConfigBase cfg;
  g_DqtCommonalityInfo = DqtCommonalityInfo{};
  cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
  if (CCommunicationDllConnect* c = GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES)) c->DqtSetCommOptions(4);
  Connect();
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("refused") >= 1; })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return CurrentNoticeWindow() != nullptr; })) << sim.Dump();
  HWND notice = CurrentNoticeWindow();
  char text[512] = {};
  ASSERT_TRUE(PumpUntil([&] {
    ::GetWindowTextA(::GetDlgItem(notice, CDlgPrompt::kTextId), text, sizeof text);
    return text[0] != 0;
  }));
  EXPECT_NE(std::string(text).find("密码"), std::string::npos) << text;
  Capture(notice, "notice_refused.png");
  EndNoticeThread();
  EXPECT_EQ(CurrentNoticeWindow(), nullptr);
}

}  // namespace
