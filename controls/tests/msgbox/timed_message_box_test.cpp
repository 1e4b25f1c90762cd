// CDlgTimedMessageBox on the manual clock: the system box stays up in its own loop while a
// test moves time at each idle moment, so the thread timer's ticks come as they would.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DlgTimedMessageBox.h"
#include "kr/clock.h"
#include "kr/uiscript.h"

namespace {

std::string TextOf(HWND box) {
  char buf[256] = "";
  GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
  return buf;
}

class TimedBox : public testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    owner_ = CreateWindowExA(0, "Static", "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    kr::SetProcessClock(nullptr);
  }
  // The box's text at each idle moment while time moves by step, until the box ends (or
  // for a bounded number of moments); first, when set, runs at the first one.
  void Watch(kr::UiScript& script, std::vector<std::string>* texts, uint64_t step = 1000,
             std::function<void(HWND)> each = nullptr) {
    script.MsgBoxUntilEnded([=, this](HWND box) {
      std::string t = TextOf(box);
      if (texts->empty() || texts->back() != t) texts->push_back(t);
      if (each) each(box);
      if (++idle_ < 100) clock_.Advance(step);
    });
  }
  kr::ManualClock clock_;
  HWND owner_ = nullptr;
  int idle_ = 0;
};

TEST_F(TimedBox, CountsDownFromTenToOneAndEndsTheBoxWithTheCommand) {
  kr::UiScript script;
  std::vector<std::string> texts;
  Watch(script, &texts);
  BOOL notTimedOut = 7;
  uint64_t start = clock_.TickMs();
  UINT r = CDlgTimedMessageBox::TimedMessageBox(MB_YESNO, "行情已断开", "提示", 10000, IDNO, "，%u 秒后关闭",
                                                owner_, &notTimedOut);
  EXPECT_EQ(r, (UINT)IDNO);
  EXPECT_EQ(notTimedOut, 0);
  std::vector<std::string> want;
  for (int s = 10; s >= 1; --s) want.push_back("行情已断开，" + std::to_string(s) + " 秒后关闭");
  EXPECT_EQ(texts, want);
  EXPECT_EQ(clock_.TickMs() - start, 10000u) << "ended at the first tick past 9,999 ms";
  EXPECT_TRUE(CDlgTimedMessageBox::m_mapTimerIdToClassMe.IsEmpty());
}

// One tick on either side of the limit, across the wrap of the 32-bit tick count.
TEST_F(TimedBox, TheLimitIsTheTimeoutLessOneMillisecond) {
  HWND box = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CDlgTimedMessageBox t(MB_OK, "文字", "提示", 10000, IDCANCEL, "(%u)", owner_);
  t.m_bRunning = TRUE;
  t.m_hMsgBox = box;
  t.m_hStaticText = box;
  // The clock reads 1,000: a start 4,999 ms ago lies before the wrap of the tick count.
  t.m_dwStarted = GetTickCount() - 4999u;
  clock_.Advance(4999);
  t.LocalTimerProc();
  char buf[32] = "";
  GetWindowTextA(box, buf, sizeof buf);
  EXPECT_STREQ(buf, "文字(0)");
  EXPECT_FALSE(t.m_bTimedOut);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, box, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  clock_.Advance(1);
  t.LocalTimerProc();
  EXPECT_TRUE(t.m_bTimedOut);
  ASSERT_TRUE(PeekMessageA(&m, box, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(m.wParam, (WPARAM)IDCANCEL);
  EXPECT_EQ(m.lParam, 0);
  t.m_bRunning = FALSE;
  DestroyWindow(box);
}

TEST_F(TimedBox, TheUsersAnswerFirstIsNotATimeOut) {
  kr::UiScript script;
  std::vector<std::string> texts;
  Watch(script, &texts, 1000, [&](HWND box) {
    if (texts.size() == 3) PostMessageA(box, WM_COMMAND, IDYES, 0);
  });
  BOOL notTimedOut = 7;
  EXPECT_EQ(CDlgTimedMessageBox::TimedMessageBox(MB_YESNO, "保存?", "提示", 10000, IDNO, "%u", owner_, &notTimedOut),
            (UINT)IDYES);
  EXPECT_EQ(notTimedOut, 1);
  EXPECT_EQ(texts, (std::vector<std::string>{"保存?10", "保存?9", "保存?8"}));
}

TEST_F(TimedBox, AnEmptyFormatKeepsTheTextAndStillEndsTheBox) {
  kr::UiScript script;
  std::vector<std::string> texts;
  Watch(script, &texts);
  BOOL notTimedOut = 7;
  EXPECT_EQ(CDlgTimedMessageBox::TimedMessageBox(MB_OKCANCEL, "通知", "提示", 3000, IDOK, "", owner_, &notTimedOut),
            (UINT)IDOK);
  EXPECT_EQ(notTimedOut, 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"通知"}));
}

// No time-out at all: no countdown of huge numbers, the user's answer, and not timed out.
TEST_F(TimedBox, ATimeoutOfZeroIsAPlainBox) {
  kr::UiScript script;
  std::vector<std::string> texts;
  // Nothing ticks, so the box waits: the user answers at the first idle moment.
  Watch(script, &texts, 1000, [&](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); });
  BOOL notTimedOut = 7;
  EXPECT_EQ(CDlgTimedMessageBox::TimedMessageBox(MB_OKCANCEL, "通知", "提示", 0, IDCANCEL, "%u", owner_, &notTimedOut),
            (UINT)IDOK);
  EXPECT_EQ(notTimedOut, 1);
  EXPECT_EQ(texts, (std::vector<std::string>{"通知"}));
}

// Another window of the owner with the same caption (any case), on top of the box, is left
// alone: the command goes to this call's box.
LRESULT CALLBACK CountCommands(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) SetWindowLongPtrA(h, GWLP_USERDATA, GetWindowLongPtrA(h, GWLP_USERDATA) + 1);
  return DefWindowProcA(h, m, w, l);
}

TEST_F(TimedBox, ASameCaptionWindowOfTheOwnerIsLeftAlone) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountCommands;
  wc.lpszClassName = "TimedBoxDecoy";
  RegisterClassA(&wc);
  HWND decoy = nullptr;
  kr::UiScript script;
  std::vector<std::string> texts;
  Watch(script, &texts, 1000, [&](HWND) {
    if (decoy) return;
    decoy = CreateWindowExA(0, "TimedBoxDecoy", "Notice", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, owner_,
                            nullptr, nullptr, nullptr);
    SetWindowPos(decoy, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  });
  BOOL notTimedOut = 7;
  EXPECT_EQ(CDlgTimedMessageBox::TimedMessageBox(MB_OKCANCEL, "x", "NOTICE", 2000, IDCANCEL, "%u", owner_, &notTimedOut),
            (UINT)IDCANCEL);
  EXPECT_EQ(notTimedOut, 0);
  ASSERT_TRUE(IsWindow(decoy));
  EXPECT_EQ(GetWindowLongPtrA(decoy, GWLP_USERDATA), 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"x2", "x1"}));
  DestroyWindow(decoy);
}

// Two threads with a box each: each box ends with its own command at its own time, and
// the shared map is empty afterwards.
TEST_F(TimedBox, TwoThreadsShowTheirBoxesAtOnce) {
  kr::UiScript script;
  std::atomic<int> moves{0};
  auto move = [&](HWND) {
    if (++moves < 400) clock_.Advance(1000);  // a tick for each box, so neither waits
  };
  script.MsgBoxUntilEnded(move).MsgBoxUntilEnded(move);
  UINT r1 = 0, r2 = 0;
  BOOL n1 = 7, n2 = 7;
  // Each thread's box has an owner of that thread: the test's thread waits in join.
  auto show = [](UINT type, const char* text, UINT cmd, DWORD ms, BOOL* n) {
    HWND owner = CreateWindowExA(0, "Static", text, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    UINT r = CDlgTimedMessageBox::TimedMessageBox(type, text, text, ms, cmd, "%u", owner, n);
    DestroyWindow(owner);
    return r;
  };
  std::thread a([&] { r1 = show(MB_OKCANCEL, "甲", IDOK, 3000, &n1); });
  std::thread b([&] { r2 = show(MB_YESNO, "乙", IDNO, 5000, &n2); });
  a.join();
  b.join();
  EXPECT_EQ(r1, (UINT)IDOK);
  EXPECT_EQ(r2, (UINT)IDNO);
  EXPECT_EQ(n1, 0);
  EXPECT_EQ(n2, 0);
  EXPECT_TRUE(CDlgTimedMessageBox::m_mapTimerIdToClassMe.IsEmpty());
}

}  // namespace
