// Message sequences as data. A recorder keeps what a window received; a test states the
// sequence it expects as a table of {message, flags, wParam, lParam} and checks it in
// order, and a mismatch names the first entry that differs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <span>
#include <vector>

#include "win/winuser.h"

namespace kr::test {

// One recorded message. For notifications (WM_COMMAND from a control, WM_NOTIFY,
// WM_HSCROLL/WM_VSCROLL from a bar) wParam holds the control id and lParam the
// notification or scroll code: the raw lParam (a window, or a structure on the sender's
// stack) means nothing once the call is over.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message&) const = default;
};
void PrintTo(const Message& m, std::ostream* os);

enum MessageFlags : unsigned {
  kOptional = 1,    // may be missing: when it does not match, the next entry is tried
  kAnyWParam = 2,   // wParam is not compared
  kAnyLParam = 4,   // lParam is not compared
};

struct ExpectedMessage {
  UINT message;
  unsigned flags;
  WPARAM wParam;
  LPARAM lParam;
};

// Every entry that is not optional must match the next message; nothing may be left
// over. A failure gives the position of the first mismatch, what was expected there and
// what came, and both sequences in full.
::testing::AssertionResult MatchesSequence(const std::vector<Message>& seen, std::span<const ExpectedMessage> want);
inline ::testing::AssertionResult MatchesSequence(const std::vector<Message>& seen,
                                                  std::initializer_list<ExpectedMessage> want) {
  return MatchesSequence(seen, std::span<const ExpectedMessage>(want.begin(), want.size()));
}

// The parent window of the controls under test records their notifications here:
// WM_COMMAND from controls and WM_NOTIFY except NM_CUSTOMDRAW (painting comes whenever
// the queue is idle, so its notifications are not recorded).
std::vector<Message>& Notes();
// What the parent answers to WM_NOTIFY (e.g. 1 to refuse a change a control asks about).
LRESULT& NotifyAnswer();
// The window class of that parent, registered on first use.
const char* NotifyParentClass();
LRESULT CALLBACK NotifyParentProc(HWND h, UINT m, WPARAM w, LPARAM l);

}  // namespace kr::test
