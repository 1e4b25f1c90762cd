// The orders in which windows get their messages, as data: each case builds its windows,
// records every message one window gets while the case's action runs, and compares that
// with the order the system is known to give. Framework code reacts to these orders
// (creation, activation, focus), so a change shows here first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <vector>

#include "afxwin.h"
#include "kr/test/messages.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "win/commctrl_api.h"
#include "win/winuser.h"

namespace {

using kr::test::ExpectedMessage;
using kr::test::kAnyLParam;
using kr::test::kAnyWParam;
using kr::test::kOptional;
// Both parameters are ignored, for messages whose wParam and lParam carry pointers, handles or
// positions that a table cannot know in advance.
constexpr unsigned kAny = kAnyWParam | kAnyLParam;

// Shared by the sequence cases and the modal owner test. Whoever compares it clears it right
// before the action, so messages from building windows do not count.
std::vector<kr::test::Message> g_seen;
HWND g_watched = nullptr;  // the window whose messages are kept; null: the first window heard from

// Painting and timers come whenever the queue is idle, so they are no part of an order.
bool Noise(UINT m) {
  return m == WM_PAINT || m == WM_NCPAINT || m == WM_ERASEBKGND || m == WM_TIMER || m == WM_GETICON ||
         m == WM_SETCURSOR || m == WM_NCHITTEST || m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
}

// A copy, because the structure behind lParam is only good while the message is handled. The lppos
// inside the copy points at memory that may be gone afterwards, so what it pointed to is copied
// too, into g_lastCalcPos.
NCCALCSIZE_PARAMS g_lastCalc{};  // what the last WM_NCCALCSIZE with wParam TRUE brought
WINDOWPOS g_lastCalcPos{};

// Records and then lets default processing run, which the expected orders depend on:
// DefWindowProcA is what turns WM_WINDOWPOSCHANGED into WM_SIZE and WM_MOVE.
LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // With wParam FALSE lParam is only a RECT, so reading it as NCCALCSIZE_PARAMS would run past its
  // end. The copy is taken for every window of the class, watched or not, and before
  // DefWindowProcA can change the rectangles.
  if (m == WM_NCCALCSIZE && w) {
    g_lastCalc = *(NCCALCSIZE_PARAMS*)l;
    if (g_lastCalc.lppos) g_lastCalcPos = *g_lastCalc.lppos;
  }
  if ((h == g_watched || !g_watched) && !Noise(m)) {
    // The first window heard from becomes the watched one. This catches creation messages, which
    // arrive before CreateWindowExA has returned a handle the test could name.
    if (!g_watched) g_watched = h;
    // Stored before DefWindowProcA runs, so a message sent from inside default processing lands
    // after the one that caused it.
    g_seen.push_back({m, w, l});
  }
  return DefWindowProcA(h, m, w, l);
}

// The static initialiser runs once per process, so the class is registered on first use and each
// later call only returns the name.
const char* RecorderClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "SeqRecorder";
    RegisterClassA(&wc);
    return "SeqRecorder";
  }();
  return name;
}

// A case's windows: the top-level parent and the window under watch.
struct Scene {
  // Destroyed in TearDown, and a child goes with it. A case that watches the top-level window
  // itself sets both fields to the same handle.
  HWND top = nullptr;
  HWND watched = nullptr;
};

HWND MakeTop(DWORD style) {
  return CreateWindowExA(0, RecorderClass(), "top", style, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
}
// The place is in the parent's client coordinates: left 5, top 5, right 55, bottom 45. The move
// and size cases rely on these numbers, so changing them here changes what those cases test.
HWND MakeChild(HWND parent, DWORD style) {
  return CreateWindowExA(0, RecorderClass(), "child", WS_CHILD | style, 5, 5, 50, 40, parent, nullptr, nullptr,
                         nullptr);
}

struct SequenceCase {
  // Also becomes the end of the gtest test name, so it has to be unique and made of letters,
  // digits and underscores.
  const char* name;
  // Builds the scene; a null watched window means the action's first created window.
  std::function<void(Scene&)> setup;
  // What is compared are the messages sent while this runs, plus the posted ones pumped right
  // after it.
  std::function<void(Scene&)> action;
  // Each entry is message, flags, wParam, lParam. A parameter that the flags release is written as
  // 0 and that 0 means nothing.
  std::vector<ExpectedMessage> want;
};

// A setup that leaves watched null makes the case record a creation from its very first message.
// In CreateVisibleChild the parent is already built, so the new child is the first window heard
// from, and the parent's own messages are then filtered out by handle.
const SequenceCase kCases[] = {
    {"CreateVisibleChild",
     [](Scene& s) { s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE); },
     [](Scene& s) { s.watched = MakeChild(s.top, WS_VISIBLE); },
     {{WM_NCCREATE, kAny, 0, 0},
      {WM_NCCALCSIZE, kAnyLParam, FALSE, 0},
      {WM_CREATE, kAny, 0, 0},
      {WM_SIZE, kAnyLParam, SIZE_RESTORED, 0},
      {WM_MOVE, kAny, 0, 0},
      {WM_SHOWWINDOW, 0, TRUE, 0},
      {WM_WINDOWPOSCHANGING, kAny, 0, 0},
      {WM_WINDOWPOSCHANGED, kAny, 0, 0}}},
    {"ShowHiddenChild",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       // Created without WS_VISIBLE, so that the later ShowWindow really changes something and has
       // messages to send.
       s.watched = MakeChild(s.top, 0);
     },
     [](Scene& s) { ShowWindow(s.watched, SW_SHOW); },
     {{WM_SHOWWINDOW, 0, TRUE, 0}, {WM_WINDOWPOSCHANGING, kAny, 0, 0}, {WM_WINDOWPOSCHANGED, kAny, 0, 0}}},
    {"SetWindowText",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       s.watched = MakeChild(s.top, WS_VISIBLE);
     },
     [](Scene& s) { SetWindowTextA(s.watched, "new"); },
     {{WM_SETTEXT, kAnyLParam, 0, 0}}},
    {"DisableCancelsModeFirst",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       // The child starts enabled, so the call changes its state and WM_ENABLE follows the
       // WM_CANCELMODE.
       s.watched = MakeChild(s.top, WS_VISIBLE);
     },
     [](Scene& s) { EnableWindow(s.watched, FALSE); },
     {{WM_CANCELMODE, 0, 0, 0}, {WM_ENABLE, 0, FALSE, 0}}},
    {"DisableWhenDisabledStillCancelsMode",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       // Already disabled, so the state does not change: WM_CANCELMODE still comes, but no
       // WM_ENABLE may follow.
       s.watched = MakeChild(s.top, WS_VISIBLE | WS_DISABLED);
     },
     [](Scene& s) { EnableWindow(s.watched, FALSE); },
     {{WM_CANCELMODE, 0, 0, 0}}},
    {"EnableSendsOnlyEnable",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       // Starts disabled so that enabling is a real change. WM_CANCELMODE belongs to disabling
       // only and must not show up here.
       s.watched = MakeChild(s.top, WS_VISIBLE | WS_DISABLED);
     },
     [](Scene& s) { EnableWindow(s.watched, TRUE); },
     {{WM_ENABLE, 0, TRUE, 0}}},
    {"CreateHiddenOverlappedLeavesSizeAndMoveToTheFirstShow",
     [](Scene&) {},
     [](Scene& s) { s.top = s.watched = MakeTop(WS_OVERLAPPEDWINDOW); },
     {{WM_GETMINMAXINFO, kAny, 0, 0},
      {WM_NCCREATE, kAny, 0, 0},
      {WM_NCCALCSIZE, kAnyLParam, FALSE, 0},
      {WM_CREATE, kAny, 0, 0}}},
    {"FirstShowActivatesInsideThePositionPair",
     [](Scene& s) { s.top = s.watched = MakeTop(WS_OVERLAPPEDWINDOW); },
     [](Scene& s) { ShowWindow(s.watched, SW_SHOW); },
     {{WM_SHOWWINDOW, 0, TRUE, 0},
      {WM_WINDOWPOSCHANGING, kAny, 0, 0},
      {WM_ACTIVATEAPP, kAnyLParam, TRUE, 0},
      {WM_NCACTIVATE, kAnyLParam, TRUE, 0},
      {WM_ACTIVATE, 0, WA_ACTIVE, 0},
      {WM_SETFOCUS, 0, 0, 0},
      {WM_WINDOWPOSCHANGED, kAny, 0, 0},
      {WM_SIZE, kAnyLParam, SIZE_RESTORED, 0},
      {WM_MOVE, kAny, 0, 0}}},
    {"DestroyFocusedChildHidesItAndGivesTheFocusToTheParent",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       s.watched = MakeChild(s.top, WS_VISIBLE);
       // Taken in the setup, so the WM_SETFOCUS is not part of the recorded order and the
       // destruction finds a focus to take away.
       SetFocus(s.watched);
     },
     [](Scene& s) {
       DestroyWindow(s.watched);
       // The child's messages only show that it lost the focus; where the focus went has to be
       // asked separately.
       EXPECT_EQ(GetFocus(), s.top);
     },
     {{WM_SHOWWINDOW, 0, FALSE, 0},
      {WM_WINDOWPOSCHANGING, kAny, 0, 0},
      {WM_WINDOWPOSCHANGED, kAny, 0, 0},
      {WM_KILLFOCUS, kAnyWParam, 0, 0},
      {WM_DESTROY, 0, 0, 0},
      {WM_NCDESTROY, 0, 0, 0}}},
    {"PureMoveAsksNoClient",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       // MakeChild gives 50 by 40, and the action passes the same size with a new position. That
       // is why neither WM_NCCALCSIZE nor WM_SIZE is expected.
       s.watched = MakeChild(s.top, WS_VISIBLE);
     },
     [](Scene& s) { MoveWindow(s.watched, 30, 30, 50, 40, TRUE); },
     {{WM_WINDOWPOSCHANGING, kAny, 0, 0}, {WM_WINDOWPOSCHANGED, kAny, 0, 0}, {WM_MOVE, kAny, 0, 0}}},
    {"SizeChangeAsksTheClientWithParams",
     [](Scene& s) {
       s.top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
       // The child has no border, so its client area equals its window size and WM_SIZE can be
       // matched exactly as 80 by 60. SWP_NOMOVE makes the zero position in the action
       // meaningless, and so no WM_MOVE is expected.
       s.watched = MakeChild(s.top, WS_VISIBLE);
     },
     [](Scene& s) { SetWindowPos(s.watched, nullptr, 0, 0, 80, 60, SWP_NOMOVE | SWP_NOZORDER); },
     {{WM_WINDOWPOSCHANGING, kAny, 0, 0},
      {WM_NCCALCSIZE, kAnyLParam, TRUE, 0},
      {WM_WINDOWPOSCHANGED, kAny, 0, 0},
      {WM_SIZE, 0, SIZE_RESTORED, MAKELPARAM(80, 60)}}},
};

// Found by gtest through the argument's namespace; without it a failing case would be printed as
// the raw bytes of the structure.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class MessageSequence : public ::testing::TestWithParam<SequenceCase> {
 protected:
  void TearDown() override {
    // Lets go of this scene's handle. Messages of the destruction may still be recorded, which
    // does not matter because g_seen is cleared before its next comparison.
    g_watched = nullptr;
    if (scene_.top) DestroyWindow(scene_.top);
    // Drains what the destruction posted, so that nothing is left in the queue for the next case.
    kr::test::PumpPending();
  }
  Scene scene_;
};

TEST_P(MessageSequence, ArriveInTheSystemsOrder) {
  const SequenceCase& c = GetParam();
  // The value must be neither null nor a real window: null would make RecordingProc adopt the
  // first window of the setup.
  g_watched = reinterpret_cast<HWND>(-1);  // nothing is kept while the scene is built
  c.setup(scene_);
  kr::test::PumpPending();
  // Set only after the pump above, so messages the setup posted are dropped. A null here turns on
  // the adoption of the first window the action creates.
  g_watched = scene_.watched;
  g_seen.clear();
  c.action(scene_);
  // Messages the action posted rather than sent belong to the order too, so they are delivered
  // before comparing.
  kr::test::PumpPending();
  EXPECT_TRUE(kr::test::MatchesSequence(g_seen, c.want));
}

INSTANTIATE_TEST_SUITE_P(Windows, MessageSequence, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A dialog template in memory, items being standard buttons.
class TemplateBytes {
 public:
  // Low byte first, as the template is read in memory: 0x0080 is stored as 80 00.
  void U16(WORD v) { bytes_.insert(bytes_.end(), {(uint8_t)v, (uint8_t)(v >> 8)}); }
  void U32(DWORD v) {
    U16((WORD)v);
    U16((WORD)(v >> 16));
  }
  // Widens each byte to one 16-bit unit, which is right for ASCII only. The cast through uint8_t
  // keeps a byte above 0x7F from being sign-extended.
  void Text(const char* s) {
    for (; *s; ++s) U16((WORD)(uint8_t)*s);
    U16(0);
  }
  // Each item of a template must start on a four-byte boundary counted from the template's start.
  // The header written by Dialog is 46 bytes long, so the first item gets two bytes of padding and
  // starts at 48.
  void Align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  // Has to be called first and once. The style must contain DS_SETFONT, because a point size and a
  // typeface are always written, and items must equal the number of Item calls that follow, since
  // the reader takes the count from here.
  void Dialog(DWORD style, WORD items) {
    U32(style);
    U32(0);
    U16(items);
    // Position and size, in dialog units rather than pixels.
    for (WORD v : {0, 0, 200, 100}) U16(v);
    U16(0);  // no menu
    U16(0);  // default class
    Text("rules");
    // The point size, present in a template only because of DS_SETFONT.
    U16(9);
    Text("font");
  }
  void Item(DWORD style, WORD id, const char* text) {
    Align();
    U32(WS_CHILD | WS_VISIBLE | style);
    U32(0);
    // Buttons are stacked 14 units apart and 12 high, so they never overlap: the first has its top
    // at 5, the second at 19, the third at 33.
    for (int v : {5, 5 + 14 * count_, 60, 12}) U16((WORD)v);
    U16(id);
    // 0xFFFF says that the class is given as a predefined number in the next word, not as a
    // string.
    U16(0xFFFF);
    U16(0x0080);  // Button
    Text(text);
    // Length of the creation data, which is none.
    U16(0);
    ++count_;
  }
  // Copies the bytes into 32-bit storage, so that the template itself starts aligned as Align
  // assumed. The size is rounded up: 46 bytes take 12 words. The pointer belongs to this object
  // and holds until the next Get or the object's end; items added later are not in it.
  const DLGTEMPLATE* Get() {
    mem_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(mem_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(mem_.data());
  }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> mem_;
  int count_ = 0;
};

// A dialog with OK, Cancel, a push button and a group of three auto radio buttons, the
// second checked, built from a template in memory so that the real button class runs.
class DialogRules : public ::testing::Test {
 protected:
  enum : WORD { kPush = 100, kRadio1 = 201, kRadio2, kRadio3 };
  // The 6 in the header matches the six Item calls below and has to change with them.
  void SetUp() override {
    t_.Dialog(DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 6);
    t_.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK");
    t_.Item(WS_TABSTOP, IDCANCEL, "Cancel");
    t_.Item(WS_TABSTOP, kPush, "Push");
    // WS_GROUP starts the radio group here, and the next two buttons join it by not having the
    // style. Only this one has a tab stop in the template.
    t_.Item(WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kRadio1, "A");
    t_.Item(BS_AUTORADIOBUTTON, kRadio2, "B");
    t_.Item(BS_AUTORADIOBUTTON, kRadio3, "C");
    dlg_ = CreateDialogIndirectParamA(nullptr, t_.Get(), nullptr, CommandProc, 0);
    ASSERT_NE(dlg_, nullptr);
    // Gives the group a checked button that is not its first, so the tab test can tell the two
    // apart.
    CheckDlgButton(dlg_, kRadio2, BST_CHECKED);
    // The list is static and outlives each test, so clicks of earlier tests and of the creation
    // are dropped here.
    commands_.clear();
    kr::test::PumpPending();
  }
  void TearDown() override {
    DestroyWindow(dlg_);
    kr::test::PumpPending();
  }
  // A dialog procedure has no object to work on, so this is static and so is the list it fills.
  // TRUE for WM_INITDIALOG leaves the first focus to the dialog manager.
  static INT_PTR CALLBACK CommandProc(HWND, UINT m, WPARAM w, LPARAM) {
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) commands_.push_back(LOWORD(w));
    return m == WM_INITDIALOG || m == WM_COMMAND;
  }
  // Asks the button itself whether it wears the default frame. This is separate from the id the
  // dialog answers to DM_GETDEFID, so a test can check both.
  bool IsDefault(int id) {
    return (SendMessageA(GetDlgItem(dlg_, id), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
  }
  // Hands a made-up key message straight to the dialog manager, without the input queue, so a test
  // needs no pumping between keys.
  void Key(HWND to, UINT vk) {
    MSG m{to, WM_KEYDOWN, vk, 0, 0, {0, 0}};
    IsDialogMessageA(dlg_, &m);
  }

  HWND dlg_ = nullptr;
  static inline std::vector<int> commands_;

  TemplateBytes t_;
};

// Before any DM_SETDEFID a dialog has a default only where its template gave one, or where
// its OK button shows itself as the default push button.
TEST(DialogDefault, GetDefIdBeforeAnySetAnswersOnlyADefaultButton) {
  struct Case {
    const char* what;
    DWORD okStyle;  // 0xFFFFFFFF: no OK button
    bool markOkByHand;
    LRESULT want;
  } cases[] = {
      {"OK is the template's default", BS_DEFPUSHBUTTON, false, MAKELONG(IDOK, DC_HASDEFID)},
      {"OK is a plain push button", BS_PUSHBUTTON, false, 0},
      {"OK made the default by hand", BS_PUSHBUTTON, true, MAKELONG(IDOK, DC_HASDEFID)},
      {"no OK button", 0xFFFFFFFF, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateBytes t;
    // The item count follows the case: without an OK button only Cancel is written.
    t.Dialog(DS_SETFONT | WS_POPUP | WS_CAPTION, c.okStyle == 0xFFFFFFFF ? 1 : 2);
    if (c.okStyle != 0xFFFFFFFF) t.Item(WS_TABSTOP | c.okStyle, IDOK, "OK");
    t.Item(WS_TABSTOP, IDCANCEL, "Cancel");
    HWND dlg = CreateDialogIndirectParamA(nullptr, t.Get(), nullptr, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    // Changes only the button's style. The dialog is told nothing, so a later answer of IDOK must
    // come from looking at the button.
    if (c.markOkByHand) SendMessageA(GetDlgItem(dlg, IDOK), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), c.want);
    DestroyWindow(dlg);
  }
}

TEST_F(DialogRules, DefaultIdIsOkUntilOneIsSetAndAlwaysCarriesTheMark) {
  EXPECT_EQ(SendMessageA(dlg_, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // Besides storing the id this moves the frame, which the last two checks ask the buttons about.
  SendMessageA(dlg_, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(SendMessageA(dlg_, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
  EXPECT_TRUE(IsDefault(IDCANCEL));
  EXPECT_FALSE(IsDefault(IDOK));
}

TEST_F(DialogRules, TabMovesTheDefaultFrameAndEnterPressesTheFocusedButton) {
  HWND ok = GetDlgItem(dlg_, IDOK);
  SetFocus(ok);
  Key(ok, VK_TAB);  // to Cancel
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, IDCANCEL));
  EXPECT_TRUE(IsDefault(IDCANCEL));
  EXPECT_FALSE(IsDefault(IDOK));
  Key(GetFocus(), VK_TAB);  // to the push button
  EXPECT_TRUE(IsDefault(kPush));
  EXPECT_FALSE(IsDefault(IDCANCEL));
  Key(GetFocus(), VK_RETURN);
  // Exactly one command: the Tab keys before moved the focus without pressing anything.
  EXPECT_EQ(commands_, std::vector<int>{kPush});
  // Into the radio group: the checked button takes the focus, OK the default frame.
  Key(GetFocus(), VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, kRadio2));
  // A radio button cannot be the default, so the frame returns to the dialog's default id, still
  // OK because nothing sent DM_SETDEFID.
  EXPECT_TRUE(IsDefault(IDOK));
  EXPECT_FALSE(IsDefault(kPush));
}

TEST_F(DialogRules, CheckingAnAutoRadioMakesItTheGroupsOnlyTabStop) {
  // Reads the style anew on each call, since checking a button rewrites WS_TABSTOP on the whole
  // group.
  auto stop = [&](int id) { return (GetWindowLongA(GetDlgItem(dlg_, id), GWL_STYLE) & WS_TABSTOP) != 0; };
  SendDlgItemMessageA(dlg_, kRadio3, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(stop(kRadio3));
  EXPECT_FALSE(stop(kRadio1));
  EXPECT_FALSE(stop(kRadio2));
  EXPECT_TRUE(stop(kPush)) << "outside the group nothing changes";
  // The same rule by way of a click instead of a direct BM_SETCHECK: the stop moves from the third
  // button to the first.
  SendDlgItemMessageA(dlg_, kRadio1, BM_CLICK, 0, 0);
  EXPECT_TRUE(stop(kRadio1));
  EXPECT_FALSE(stop(kRadio3));
}

// A modal dialog over a window: the owner is disabled before the dialog exists, and gets
// the activation and the focus back when the dialog ends.
HWND g_modalOwner = nullptr;
// Starts as true, so the test also fails if the dialog procedure never ran.
bool g_ownerEnabledAtInit = true;

INT_PTR CALLBACK ModalProc(HWND, UINT m, WPARAM, LPARAM) {
  if (m == WM_INITDIALOG) g_ownerEnabledAtInit = IsWindowEnabled(g_modalOwner);
  return m == WM_INITDIALOG;
}

TEST(ModalDialog, OwnerIsDisabledBeforeTheDialogAndActiveWithTheFocusAfter) {
  g_modalOwner = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  kr::test::PumpPending();
  // The checks after the dialog only prove that the focus was given back if the owner had it
  // before.
  ASSERT_EQ(GetFocus(), g_modalOwner);
  TemplateBytes t;
  t.Dialog(DS_SETFONT | WS_POPUP | WS_CAPTION, 1);
  t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK");
  kr::UiScript script;
  // Queued beforehand, because the modal call below does not return until something ends the
  // dialog.
  script.Dialog([](HWND d) { EndDialog(d, IDOK); });
  g_watched = g_modalOwner;
  g_seen.clear();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), g_modalOwner, ModalProc, 0), IDOK);
  g_watched = nullptr;
  EXPECT_FALSE(g_ownerEnabledAtInit);
  EXPECT_TRUE(IsWindowEnabled(g_modalOwner));
  EXPECT_EQ(GetActiveWindow(), g_modalOwner);
  EXPECT_EQ(GetFocus(), g_modalOwner);
  // Disabling comes first; the focus comes back after the owner is enabled again.
  static const ExpectedMessage kStart[] = {
      {WM_CANCELMODE, 0, 0, 0}, {WM_KILLFOCUS, kOptional, 0, 0}, {WM_ENABLE, 0, FALSE, 0}};
  auto disabled = std::find(g_seen.begin(), g_seen.end(), kr::test::Message{WM_ENABLE, FALSE, 0});
  ASSERT_NE(disabled, g_seen.end());
  // The record is cut right after the first WM_ENABLE with FALSE, so this is an exact match of all
  // the owner got until it was disabled. WM_KILLFOCUS may or may not be among it.
  EXPECT_TRUE(kr::test::MatchesSequence({g_seen.begin(), disabled + 1}, kStart));
  auto enabled = std::find(g_seen.begin(), g_seen.end(), kr::test::Message{WM_ENABLE, TRUE, 0});
  ASSERT_NE(enabled, g_seen.end());
  // Searching from the enabling onwards leaves out any WM_SETFOCUS that came before it.
  EXPECT_TRUE(std::any_of(enabled, g_seen.end(), [](const auto& m) { return m.message == WM_SETFOCUS; }));
  DestroyWindow(g_modalOwner);
}

constexpr WORD kFirstPageButton = 300;

// A dialog or page that notes whether its owner was already disabled when it started.
template <class Base>
class COwnerProbe : public Base {
 public:
  HWND owner = nullptr;
  // True until OnInitDialog says otherwise, so a dialog that never started cannot pass.
  bool ownerEnabledAtInit = true;

 protected:
  // The owner has to be filled in before the dialog runs. Its state is read before the base class
  // does any work of its own.
  BOOL OnInitDialog() override {
    ownerEnabledAtInit = ::IsWindowEnabled(owner);
    return Base::OnInitDialog();
  }
};

TEST(ModalDialog, DoModalOverAFrameGivesTheFrameBackItsActivationAndFocus) {
  CWinApp app("SeqApp");
  // On the heap and never deleted here: a CFrameWnd deletes itself when its window is destroyed,
  // which the last line does.
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "frame"));
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  kr::test::PumpPending();
  TemplateBytes t;
  t.Dialog(DS_SETFONT | WS_POPUP | WS_CAPTION, 1);
  t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK");
  COwnerProbe<CDialog> dlg;
  dlg.owner = frame->m_hWnd;
  ASSERT_TRUE(dlg.InitModalIndirect(t.Get(), frame));
  kr::UiScript script;
  HWND activeInside = nullptr;
  script.Dialog([&](HWND d) {
    activeInside = GetActiveWindow();
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(dlg.ownerEnabledAtInit);
  EXPECT_NE(activeInside, frame->m_hWnd);
  EXPECT_TRUE(::IsWindowEnabled(frame->m_hWnd));
  EXPECT_EQ(::GetActiveWindow(), frame->m_hWnd);
  HWND focus = ::GetFocus();
  // A frame may pass the focus on to a child, so a window inside it counts as well.
  EXPECT_TRUE(focus == frame->m_hWnd || ::IsChild(frame->m_hWnd, focus));

  // A property sheet is a modal dialog too.
  TemplateBytes pageTemplate;
  pageTemplate.Dialog(DS_SETFONT | WS_CHILD | WS_CAPTION, 1);
  pageTemplate.Item(WS_TABSTOP, kFirstPageButton, "Go");
  COwnerProbe<CPropertyPage> page;
  page.owner = frame->m_hWnd;
  // The page takes its template from memory, so pageTemplate has to live until the sheet is done.
  page.m_lpDialogTemplate = pageTemplate.Get();
  CPropertySheet sheet("Options", frame);
  sheet.AddPage(&page);
  // The same script object answers again, this time for the sheet.
  script.Dialog([](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  sheet.DoModal();
  EXPECT_FALSE(page.ownerEnabledAtInit);
  EXPECT_TRUE(::IsWindowEnabled(frame->m_hWnd));
  EXPECT_EQ(::GetActiveWindow(), frame->m_hWnd);
  frame->DestroyWindow();
}

TEST(WindowTree, SizeChangeTellsTheWindowItsOldAndNewPlace) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = MakeChild(top, WS_VISIBLE | WS_BORDER);
  RECT client;
  GetClientRect(child, &client);
  MoveWindow(child, 7, 9, 90, 70, TRUE);
  // rgrc[1] is the window before the change in the parent's client coordinates, so MakeChild's
  // left of 5 and width of 50 give 5 and 55.
  EXPECT_EQ(g_lastCalc.rgrc[1].left, 5);
  EXPECT_EQ(g_lastCalc.rgrc[1].right, 55) << "the old window rectangle";
  // The child has WS_BORDER so that its client is narrower than its window; otherwise the old
  // window and the old client could be mistaken for each other.
  EXPECT_EQ(g_lastCalc.rgrc[2].right - g_lastCalc.rgrc[2].left, client.right) << "the old client";
  EXPECT_EQ(g_lastCalcPos.cx, 90);
  EXPECT_EQ(g_lastCalcPos.y, 9);
  GetClientRect(child, &client);
  EXPECT_LT(client.right, 90) << "the border still comes off the new client";
  DestroyWindow(top);
}

TEST(WindowTree, TopLevelWindowsHangFromTheDesktop) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW);
  HWND child = MakeChild(top, 0);
  // GetAncestor names the desktop where GetParent, below, answers null for a top-level window
  // without an owner.
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(child, GA_PARENT), top);
  EXPECT_EQ(GetParent(top), nullptr);
  DestroyWindow(top);
}

}  // namespace
