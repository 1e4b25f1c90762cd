// The progress dialog: the bar from done and total, the log, Cancel by kind, the pointer of
// its opener cleared when it goes; and the countdown prompt's one tick.
#include <gtest/gtest.h>

#include <atomic>

#include "../dialogs_test_support.h"
#include "dialogs/countdown/DlgByebye.h"
#include "dialogs/countdown/countdown_res.h"
#include "dialogs/progress/ProgressDlg.h"
#include "dialogs/progress/progress_res.h"
#include "kr/clock.h"

namespace {
using namespace kr::quote::dialogs_test;

// Tracks the open dialog through owner, which the dialog fills when it is made and clears when it
// closes, so a non-null owner means that a window is still up.
class ProgressTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // The hook may hold a reference to a counter local to the finished test, so it is dropped
    // before a dialog left open is closed.
    GetProgressDlgHooks().stopCalculations = nullptr;
    if (owner) owner->Close();
    kr::test::PumpPending();
    MainWindowTest::TearDown();
  }
  // No test deletes the dialog: it destroys itself on closing, so the returned pointer must not be
  // used after Close or Cancel. The kind is set after construction, before anything is pressed.
  CProgressDlg* Open(int kind) {
    auto* dlg = new CProgressDlg(nullptr, &owner, main, 0);
    dlg->m_nKind = kind;
    return dlg;
  }
  CProgressDlg* owner = nullptr;
};

TEST_F(ProgressTest, TheBarFollowsDoneOfTotalAndTheLogKeepsEveryLine) {
  CProgressDlg* dlg = Open(CProgressDlg::kDataJob);
  ASSERT_EQ(owner, dlg);
  HWND h = dlg->GetSafeHwnd();
  EXPECT_EQ(Caption(h), "请等待...");
  EXPECT_EQ(Text(h, IDCANCEL), "关闭");
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_PROGRESS_DETAILS))) << "no details count";
  CRect wnd, log;
  ::GetWindowRect(h, &wnd);
  ::GetWindowRect(::GetDlgItem(h, IDC_PROGRESS_LOG), &log);
  EXPECT_LT(wnd.bottom, log.top) << "the log starts below the cut";

  // Both numbers are beyond a signed 32-bit integer, so this also checks the unsigned range: 3 of
  // 4 thousand million is 0.75.
  EXPECT_TRUE(dlg->ReportProgress(3000000000u, 4000000000u, FALSE, "第一批"));
  EXPECT_FLOAT_EQ(dlg->GetPos(), 0.75f);
  EXPECT_TRUE(dlg->ReportProgress(5, 0, FALSE, "第二批"));
  EXPECT_FLOAT_EQ(dlg->GetPos(), 0.75f) << "a total of 0 changes only the text";
  EXPECT_EQ(Text(h, IDC_PROGRESS_STATUS), "第二批");
  EXPECT_EQ(Text(h, IDC_PROGRESS_LOG), "第一批\r\n第二批\r\n");
  // 9 of 4 would be 2.25 and is held at 1.0; a null text is accepted.
  dlg->ReportProgress(9, 4, FALSE, nullptr);
  EXPECT_FLOAT_EQ(dlg->GetPos(), 1.0f) << "done above total fills no further";
  dlg->ReportProgress(1, 4, FALSE, "");
  Capture(h, "progress_dialog.png");
  dlg->ReportProgress(1, 4, TRUE, "");
  // With TRUE as the third argument the bar goes to 0, although 1 of 4 would be 0.25.
  EXPECT_FLOAT_EQ(dlg->GetPos(), 0.0f);

  dlg->ToggleDetails();
  ::GetWindowRect(h, &wnd);
  // Opened, the window ends 5 pixels below the log; closed again, 5 pixels above it. The log's
  // rectangle was measured once at the start, in screen coordinates.
  EXPECT_EQ(wnd.bottom, log.bottom + 5);
  dlg->ToggleDetails();
  ::GetWindowRect(h, &wnd);
  EXPECT_EQ(wnd.bottom, log.top - 5);

  dlg->SetCancelAllowed(FALSE);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDCANCEL)));
  dlg->Close();
  EXPECT_EQ(owner, nullptr) << "the opener's pointer is cleared";
}

// Cancel closes first, then: kind 4 asks before it clears the job flag, kind 3 stops the
// calculations, kind 6 asks first unless told not to; a dialog that may not be cancelled
// does none of it.
TEST_F(ProgressTest, CancelActsByKind) {
  int stops = 0;
  GetProgressDlgHooks().stopCalculations = [&] { ++stops; };
  const struct {
    int kind;
    BOOL allowed, noConfirm;
    int answer;  // the question's, 0: none asked
    int stops;
    // Compared only for kDataJob; the check below expects 0 for the other kinds, whatever stands
    // here.
    int jobAfter;
    const char* question;
  } cases[] = {
      {CProgressDlg::kDataJob, TRUE, FALSE, IDNO, 0, 1, "当前正在处理，是否终止？"},
      {CProgressDlg::kDataJob, TRUE, FALSE, IDYES, 0, 0, "当前正在处理，是否终止？"},
      {CProgressDlg::kCalculation, TRUE, FALSE, 0, 1, 1, nullptr},
      {CProgressDlg::kConfirmedCalculation, TRUE, FALSE, IDNO, 0, 1, "这将导致计算结果不完整甚至错误!\n确实要停止吗?"},
      {CProgressDlg::kConfirmedCalculation, TRUE, FALSE, IDYES, 1, 1, "这将导致计算结果不完整甚至错误!\n确实要停止吗?"},
      {CProgressDlg::kConfirmedCalculation, TRUE, TRUE, 0, 1, 1, nullptr},
      {CProgressDlg::kCalculation, FALSE, FALSE, 0, 0, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    stops = 0;
    kr::UiScript::ClearLog();
    CProgressDlg* dlg = Open(c.kind);
    dlg->m_bNoConfirm = c.noConfirm;
    dlg->SetCancelAllowed(c.allowed);
    // Set anew in each round so that a cleared flag can be seen. The global is a plain int, hence
    // the atomic_ref around it.
    std::atomic_ref<int>(g_nDataJobRunning).store(1);
    kr::UiScript script;
    // An answer is queued only where a question is expected, and Pending() at 0 below proves that
    // it was used up.
    if (c.answer) script.MsgBox(c.answer);
    Press(dlg->GetSafeHwnd(), IDCANCEL);
    // Holds for the last row too: a dialog that may not be cancelled still closes, but stops
    // nothing.
    EXPECT_EQ(owner, nullptr) << "closed before anything else";
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(std::atomic_ref<int>(g_nDataJobRunning).load(), c.kind == CProgressDlg::kDataJob ? c.jobAfter : 0)
        << "the destructor clears the flag of other kinds";
    EXPECT_EQ(BoxTexts(), c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(ProgressTest, TheCountdownShowsWholeSecondsAndEndsWithOk) {
  kr::ManualClock clock;
  // Installed before the prompt is made, so that its countdown runs on the manual clock and not on
  // real time.
  kr::SetProcessClock(&clock);
  // 1500 ms are cut to whole seconds, so the prompt shows 1 and a single tick brings it to 0.
  CDlgByebye prompt("新版本已经准备好。", 1500, 0, main);
  std::string shown, after;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    shown = Text(h, IDC_BYEBYE_MESSAGE);
    EXPECT_EQ(Caption(h), "关闭提示");
    Capture(h, "countdown_prompt.png");
    ::CheckDlgButton(h, IDC_BYEBYE_NO_MORE, BST_CHECKED);
    // CheckDlgButton sets the mark without notifying the dialog, so the press follows to tell it.
    Press(h, IDC_BYEBYE_NO_MORE);
    clock.Advance(1000);
    // The clock has moved on by one second; pumping lets the tick that is now due reach the prompt
    // and close it.
    kr::test::PumpPending();
  });
  EXPECT_EQ(prompt.DoModal(), IDOK) << "the one tick ends it";
  // The clock is a local of this test and must not stay installed after it returns.
  kr::SetProcessClock(nullptr);
  EXPECT_EQ(shown, "新版本已经准备好。等待时间: 1 秒");
  EXPECT_TRUE(prompt.m_bNoMore);
  EXPECT_EQ(prompt.m_nSecondsLeft, 0);
}

}  // namespace
