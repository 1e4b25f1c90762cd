// The fixture of the control tests: a parent window that records the notifications its
// controls send, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/test/messages.h"
#include "kr/test/pump.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "win/commctrl_api.h"
#include "win/winuser.h"

namespace ctltest {

// The kit's notification recorder, under the names these tests have always used: a Note
// is {WM_COMMAND or WM_NOTIFY or WM_xSCROLL, control id, code}.
using Note = kr::test::Message;
using kr::test::MatchesSequence;
using kr::test::Notes;
using kr::test::NotifyAnswer;
inline constexpr auto& ParentProc = kr::test::NotifyParentProc;

class CtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    // A quit message an earlier test left behind would keep timers from coming.
    MSG stale;
    while (PeekMessageA(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    parent_ = CreateWindowExA(0, kr::test::NotifyParentClass(), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500, 400, nullptr,
                              nullptr, nullptr, nullptr);
    kr::test::PumpPending();
    Notes().clear();
    NotifyAnswer() = 0;
  }
  void TearDown() override {
    DestroyWindow(parent_);
    kr::test::PumpPending();
    kr::SetProcessClock(nullptr);
  }
  HWND Make(LPCSTR cls, LPCSTR text, DWORD style, int id, int x = 10, int y = 10, int w = 150, int h = 24) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_, (HMENU)(INT_PTR)id,
                             nullptr, nullptr);
    kr::test::PumpPending();
    return c;
  }
  static std::string Text(HWND h) {
    char buf[1024] = {0};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
  }
  void Pump() { kr::test::PumpPending(); }
  kr::ManualClock clock_;
  HWND parent_ = nullptr;
};

}  // namespace ctltest
