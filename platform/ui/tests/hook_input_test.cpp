/*
 * Feeds synthetic keys and mouse events into a queue, pumps it, and compares the messages that
 * arrive with an exact list. Window procedures and the keyboard hook write to global logs, so a
 * test clears its log after the setup noise and pumps before it checks anything that travels by
 * the queue. The later tests swap in a window that records the Ctrl and Shift state seen inside
 * each handler. They show that a thread's key state moves on as it takes messages, while the
 * asynchronous state follows the input at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace ti = kr::ui::testinput;

namespace {
// Holds entries in order of arrival, and tests compare the whole vector, so an extra or missing
// message fails as surely as a wrong one.
std::vector<std::string> g_events;

// Text queries must leave first: GetWindowText below sends WM_GETTEXT back to this same procedure,
// which would otherwise call itself without end.
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_GETTEXT || m == WM_GETTEXTLENGTH) return DefWindowProc(h, m, w, l);
  char name[16];
  GetWindowText(h, name, sizeof name);
  std::string n = name;
  switch (m) {
    case WM_KEYDOWN: g_events.push_back(n + " keydown " + std::to_string(w)); break;
    case WM_LBUTTONDOWN: g_events.push_back(n + " down " + std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l))); break;
    case WM_LBUTTONUP: g_events.push_back(n + " up"); break;
    case WM_LBUTTONDBLCLK: g_events.push_back(n + " dblclk"); break;
    case WM_NCLBUTTONDOWN: g_events.push_back(n + " ncdown " + std::to_string(w)); break;
    case WM_SETFOCUS: g_events.push_back(n + " setfocus"); break;
    case WM_KILLFOCUS: g_events.push_back(n + " killfocus"); break;
    case WM_CAPTURECHANGED: g_events.push_back(n + " capturechanged"); break;
    // Answered here instead of by DefWindowProc, which would pass the message to the parent. The
    // parent shares this procedure and would add a "top contextmenu" entry.
    case WM_CONTEXTMENU: g_events.push_back(n + " contextmenu"); return 0;
    case WM_MOUSELEAVE: g_events.push_back(n + " mouseleave"); break;
    case WM_MOUSEWHEEL: g_events.push_back(n + " wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(w))); return 0;
    default: break;
  }
  return DefWindowProc(h, m, w, l);
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // Double-click timing runs on this clock, so two clicks count as quick until a test advances
    // it.
    kr::SetProcessClock(&clock_);
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "InputPlain";
      RegisterClass(&wc);
      // Registers the same structure a second time, with only the style and name changed, so the
      // two child windows differ in nothing but double-click support.
      wc.style = CS_DBLCLKS;
      wc.lpszClassName = "InputDbl";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    top_ = CreateWindow("InputPlain", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                        nullptr, nullptr);
    plain_ = CreateWindow("InputPlain", "plain", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top_, nullptr, nullptr, nullptr);
    dbl_ = CreateWindow("InputDbl", "dbl", WS_CHILD | WS_VISIBLE, 200, 0, 100, 100, top_, nullptr, nullptr, nullptr);
    // Creating and showing the windows may log focus changes. Deliver them now and drop them, so
    // each test starts from an empty log.
    kr::ui::PumpPending();
    g_events.clear();
  }
  void TearDown() override {
    DestroyWindow(top_);
    kr::ui::PumpPending();
    // clock_ dies with the fixture, so the process must let go of its address first.
    kr::SetProcessClock(nullptr);
  }
  kr::ManualClock clock_;
  HWND top_, plain_, dbl_;
};

HHOOK g_hook;
std::vector<std::string>* g_hookLog;
// Bit 31 of the lParam is set on a release, so only presses are logged and only the press of X is
// swallowed. A nonzero return keeps the key from the window; everything else goes on down the hook
// chain.
LRESULT CALLBACK KeyHook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION && !(l & (1u << 31))) {
    g_hookLog->push_back("hook " + std::to_string(w));
    if (w == 'X') return 1;  // swallowed
  }
  return CallNextHookEx(g_hook, code, w, l);
}
}  // namespace

TEST_F(Input, KeyboardHookSeesKeysBeforeTheWindowAndCanSwallowThem) {
  SetFocus(plain_);
  g_events.clear();
  // The hook writes into the window's own log, so one vector proves which of the two saw a key
  // first.
  g_hookLog = &g_events;
  g_hook = SetWindowsHookEx(WH_KEYBOARD, KeyHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hook, nullptr);
  ti::PressKey('A');
  ti::PressKey('X');
  kr::ui::PumpPending();
  // 'A' is 65 and passes both; 'X' is 88 and stops at the hook, so no "plain keydown 88" follows.
  EXPECT_EQ(g_events, (std::vector<std::string>{"hook 65", "plain keydown 65", "hook 88"}));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
  // The handle was used up by the first call, so a second removal must report failure.
  EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
  g_events.clear();
  ti::PressKey('X');
  kr::ui::PumpPending();
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain keydown 88"}));
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD_LL, KeyHook, nullptr, 0), nullptr);
}

TEST_F(Input, ClicksHitTestFocusCaptureAndDoubleClicksByClassStyle) {
  POINT inPlain = ti::ClientPoint(plain_, 10, 20);
  ti::Click(inPlain);
  kr::ui::PumpPending();
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain down 10,20", "plain up"}));
  EXPECT_EQ(GetActiveWindow(), top_);

  // Without CS_DBLCLKS two quick clicks stay two clicks; with it the second is a double click.
  g_events.clear();
  ti::DoubleClick(inPlain);
  POINT inDbl = ti::ClientPoint(dbl_, 5, 5);
  ti::DoubleClick(inDbl);
  kr::ui::PumpPending();
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain down 10,20", "plain up", "plain down 10,20", "plain up",
                                                 "dbl down 5,5", "dbl up", "dbl dblclk", "dbl up"}));
  // Too slow on the manual clock: no double click.
  g_events.clear();
  // The clock has not been advanced since the double click just before, at the same point. This
  // press still has to log "down", so a completed double click does not count as the first half of
  // another.
  ti::Click(inDbl);
  clock_.Advance(GetDoubleClickTime() + 1);
  ti::Click(inDbl);
  kr::ui::PumpPending();
  EXPECT_EQ(g_events, (std::vector<std::string>{"dbl down 5,5", "dbl up", "dbl down 5,5", "dbl up"}));

  // Capture sends the mouse to its window wherever it is, in that window's client pixels.
  g_events.clear();
  SetCapture(plain_);
  ti::ButtonDown(inDbl);
  kr::ui::PumpPending();
  // dbl_ starts at x = 200 in top_ and plain_ at x = 0, both at y = 0, so the point 5,5 in dbl_ is
  // 205,5 in plain_.
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain down 205,5"}));
  g_events.clear();
  // Taking the capture for dbl_ notifies plain_, and releasing it notifies dbl_. The button
  // release is then hit-tested normally and reaches dbl_ because it lies there.
  SetCapture(dbl_);
  ReleaseCapture();
  ti::ButtonUp(inDbl);
  kr::ui::PumpPending();
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain capturechanged", "dbl capturechanged", "dbl up"}));

  // The caption is non-client.
  g_events.clear();
  RECT wr;
  GetWindowRect(top_, &wr);
  ti::ButtonDown(POINT{wr.left + 100, wr.top + 10});
  kr::ui::PumpPending();
  // The wParam of a non-client press is the hit-test code, and HTCAPTION is 2.
  EXPECT_EQ(g_events, (std::vector<std::string>{"top ncdown 2"}));
  ti::ButtonUp(POINT{wr.left + 100, wr.top + 10});

  // Focus moves with messages on both sides.
  SetFocus(plain_);
  g_events.clear();
  SetFocus(dbl_);
  // SetFocus sends both messages directly, so the log is complete without pumping.
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain killfocus", "dbl setfocus"}));
  EXPECT_EQ(GetFocus(), dbl_);
  // The thread's key state follows the input it has taken: the release counts once pumped.
  kr::ui::PumpPending();
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST_F(Input, RightClickGivesContextMenuToParentChainWheelToFocusAndMouseLeave) {
  SetFocus(plain_);
  g_events.clear();
  POINT p = ti::ClientPoint(plain_, 3, 3);
  ti::Click(p, ti::Button::Right);
  ti::Wheel(p, -WHEEL_DELTA);
  kr::ui::PumpPending();
  // Proc does not log the right button itself; the menu message comes from DefWindowProc handling
  // its release. WHEEL_DELTA is 120, hence -120 for one notch back.
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain contextmenu", "plain wheel -120"}));

  g_events.clear();
  // The pointer has to be over plain_ before leave tracking is requested for it.
  ti::MoveTo(p);
  kr::ui::PumpPending();
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, plain_, 0};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  ti::MoveTo(ti::ClientPoint(dbl_, 3, 3));
  ti::MoveTo(ti::ClientPoint(dbl_, 4, 4));
  kr::ui::PumpPending();
  // Tracking is used up by one notification, so the second move inside dbl_ adds nothing.
  EXPECT_EQ(g_events, (std::vector<std::string>{"plain mouseleave"}));
  POINT c;
  GetCursorPos(&c);
  EXPECT_EQ(c.x, ti::ClientPoint(dbl_, 4, 4).x);
}

// ---- the key state that goes with each message ---------------------------------------------

namespace {
// One handled message with the modifiers as the handler read them. w is the virtual key for key
// messages and 0 for mouse messages.
struct KeySeen {
  UINT msg;
  WPARAM w;
  bool ctrl, shift;
  bool operator==(const KeySeen&) const = default;
};
std::vector<KeySeen> g_keySeen;
std::vector<UINT> g_commands;

// GetKeyState sets the top bit of a SHORT for a held key, so a negative value means down;
// GetKeyboardState marks the same thing with 0x80 in each byte. Both are read inside the handler,
// where they must match the message being handled.
LRESULT CALLBACK KeyStateProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_LBUTTONDOWN: case WM_LBUTTONUP: {
      BYTE keys[256];
      GetKeyboardState(keys);
      bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
      // The whole-keyboard answer is the same state.
      EXPECT_EQ((keys[VK_CONTROL] & 0x80) != 0, ctrl);
      EXPECT_EQ((keys[VK_SHIFT] & 0x80) != 0, shift);
      // A mouse message carries button and modifier flags in w, which are left out to keep the
      // expected rows simple.
      g_keySeen.push_back({m, m == WM_KEYDOWN || m == WM_KEYUP ? w : 0, ctrl, shift});
      return 0;
    }
    case WM_COMMAND: g_commands.push_back(LOWORD(w)); return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

// Returns a focused window with both logs empty. The caller destroys it.
HWND MakeKeyStateWindow() {
  static bool reg = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = KeyStateProc;
    wc.lpszClassName = "InputKeyState";
    return RegisterClass(&wc) != 0;
  }();
  (void)reg;
  HWND h = CreateWindow("InputKeyState", "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, nullptr,
                        nullptr, nullptr, nullptr);
  SetFocus(h);
  kr::ui::PumpPending();
  g_keySeen.clear();
  g_commands.clear();
  return h;
}
}  // namespace

TEST_F(Input, EachMessageCarriesTheKeyStateOfItsOwnEventWhenQueuedInOneBatch) {
  HWND h = MakeKeyStateWindow();
  POINT p = ti::ClientPoint(h, 20, 20);
  // Everything is queued before the thread pumps once.
  ti::KeyDown(VK_SHIFT);
  ti::Click(p);
  ti::KeyDown(VK_CONTROL);
  ti::KeyDown('F');
  ti::KeyUp(VK_SHIFT);
  ti::KeyUp('F');
  kr::ui::PumpPending();
  // By the time of the pump Shift is already up, yet the click rows still show it held. A key's
  // own message already includes its change: the Shift press reads true and the Shift release
  // reads false.
  const std::vector<KeySeen> want = {
      {WM_KEYDOWN, VK_SHIFT, false, true}, {WM_LBUTTONDOWN, 0, false, true}, {WM_LBUTTONUP, 0, false, true},
      {WM_KEYDOWN, VK_CONTROL, true, true}, {WM_KEYDOWN, 'F', true, true},   {WM_KEYUP, VK_SHIFT, true, false},
      {WM_KEYUP, 'F', true, false},
  };
  EXPECT_EQ(g_keySeen, want);

  // The thread keeps the state of the last message it took; the state now is another matter.
  ti::KeyUp(VK_CONTROL);
  // The release is queued but not taken, so the thread still sees Ctrl down while the asynchronous
  // state already has it up.
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  kr::ui::PumpPending();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  DestroyWindow(h);
}

TEST_F(Input, CtrlLetterTypedInOneBatchReachesTheAcceleratorTable) {
  HWND h = MakeKeyStateWindow();
  // Modifiers must match exactly: F with Ctrl gives 101 and F alone gives 102. If both presses
  // were judged by the final state, with Ctrl up, the result would be 102 twice.
  ACCEL accel[] = {{FVIRTKEY | FCONTROL, 'F', 101}, {FVIRTKEY, 'F', 102}};
  HACCEL table = CreateAcceleratorTable(accel, 2);
  ti::KeyDown(VK_CONTROL);
  ti::PressKey('F');
  ti::KeyUp(VK_CONTROL);
  ti::PressKey('F');
  MSG m;
  // Pumped by hand because each message must be offered to the table before it is dispatched.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (!TranslateAccelerator(h, table, &m)) DispatchMessage(&m);
  EXPECT_EQ(g_commands, (std::vector<UINT>{101, 102}));
  DestroyAcceleratorTable(table);
  DestroyWindow(h);
}

// A page releases Ctrl in the thread's view around a command it runs for a Ctrl chord, so
// that the command's own key tests see no Ctrl; the physical state is not touched.
TEST_F(Input, SetKeyboardStateIsWhatTheThreadReadsUntilTheNextKeyMessage) {
  HWND h = MakeKeyStateWindow();
  ti::KeyDown(VK_CONTROL);
  kr::ui::PumpPending();
  ASSERT_LT(GetKeyState(VK_CONTROL), 0);
  BYTE keys[256];
  ASSERT_TRUE(GetKeyboardState(keys));
  // Only the thread's copy changes. The key is still held, which the asynchronous check below
  // confirms.
  keys[VK_CONTROL] = 0;
  keys[VK_CAPITAL] = 0x01;  // a toggle state comes through as set
  ASSERT_TRUE(SetKeyboardState(keys));
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  BYTE back[256];
  ASSERT_TRUE(GetKeyboardState(back));
  EXPECT_EQ(back[VK_CONTROL], 0);
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_FALSE(SetKeyboardState(nullptr));
  ti::KeyUp(VK_CONTROL);
  kr::ui::PumpPending();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  DestroyWindow(h);
}
