// A parent window that records the notifications its controls send.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "win/commctrl_api.h"
#include "win/winuser.h"

namespace ctltest {

struct Note {
  UINT msg;   // WM_COMMAND or WM_NOTIFY
  int id;
  int code;
  bool operator==(const Note& o) const { return msg == o.msg && id == o.id && code == o.code; }
};

inline std::vector<Note>& Notes() {
  static std::vector<Note> v;
  return v;
}
// What the parent answers to WM_NOTIFY (e.g. to refuse a protected change).
inline LRESULT& NotifyAnswer() {
  static LRESULT r = 0;
  return r;
}

inline LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND && l) {
    Notes().push_back({WM_COMMAND, LOWORD(w), HIWORD(w)});
    return 0;
  }
  if (m == WM_NOTIFY) {
    auto* hdr = (NMHDR*)l;
    // Painting comes whenever the queue is idle; its notifications are not recorded.
    if (hdr->code == NM_CUSTOMDRAW) return CDRF_DODEFAULT;
    Notes().push_back({WM_NOTIFY, (int)hdr->idFrom, (int)hdr->code});
    return NotifyAnswer();
  }
  return DefWindowProcA(h, m, w, l);
}

class CtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    // A quit message an earlier test left behind would keep timers from coming.
    MSG stale;
    while (PeekMessageA(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    static bool reg = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = "CtlTestParent";
      return RegisterClassA(&wc) != 0;
    }();
    (void)reg;
    parent_ = CreateWindowExA(0, "CtlTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500, 400, nullptr,
                              nullptr, nullptr, nullptr);
    kr::ui::PumpPending();
    Notes().clear();
    NotifyAnswer() = 0;
  }
  void TearDown() override {
    DestroyWindow(parent_);
    kr::ui::PumpPending();
    kr::SetProcessClock(nullptr);
  }
  HWND Make(LPCSTR cls, LPCSTR text, DWORD style, int id, int x = 10, int y = 10, int w = 150, int h = 24) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_, (HMENU)(INT_PTR)id,
                             nullptr, nullptr);
    kr::ui::PumpPending();
    return c;
  }
  static std::string Text(HWND h) {
    char buf[1024] = {0};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
  }
  void Pump() { kr::ui::PumpPending(); }
  kr::ManualClock clock_;
  HWND parent_ = nullptr;
};

}  // namespace ctltest
