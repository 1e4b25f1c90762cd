// The up-down's UDS_ARROWKEYS: Up and Down pressed in the buddy step the up-down (and tell
// its parent), and stop doing so once the up-down lacks the style, took another buddy or
// is gone.
#include "ctl_test_support.h"

namespace {

using ctltest::CtlTest;
using ctltest::Note;
using ctltest::Notes;

class UpDownKeys : public CtlTest {
 protected:
  HWND edit = nullptr, spin = nullptr;
  void MakePair(DWORD style) {
    edit = Make("Edit", "3", 0, 1, 10, 10, 60, 22);
    spin = Make(UPDOWN_CLASS, "", UDS_SETBUDDYINT | style, 2, 70, 10, 16, 22);
    SendMessageA(spin, UDM_SETRANGE32, 0, 10);
    SendMessageA(spin, UDM_SETBUDDY, (WPARAM)edit, 0);
    SendMessageA(spin, UDM_SETPOS32, 0, 3);
    Notes().clear();
  }
  void Press(UINT vk) { SendMessageA(edit, WM_KEYDOWN, vk, 1); }
  size_t Deltas() {
    size_t n = 0;
    for (const Note& note : Notes())
      if (note.message == WM_NOTIFY && (int)note.lParam == (int)UDN_DELTAPOS) ++n;
    return n;
  }
};

TEST_F(UpDownKeys, UpAndDownInTheBuddyStepTheUpDown) {
  MakePair(UDS_ARROWKEYS);
  Press(VK_UP);
  EXPECT_EQ(Text(edit), "4");
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(Text(edit), "2");
  EXPECT_EQ(Deltas(), 3u) << "each step asks the parent first";
  // Other keys stay the edit's.
  Press(VK_END);
  EXPECT_EQ(Text(edit), "2");
}

TEST_F(UpDownKeys, WithoutTheStyleOrWithAnotherBuddyOrWithoutTheUpDownTheKeysAreTheBuddys) {
  MakePair(0);
  Press(VK_UP);
  EXPECT_EQ(Text(edit), "3");
  EXPECT_EQ(Deltas(), 0u);
  DestroyWindow(spin);
  DestroyWindow(edit);

  MakePair(UDS_ARROWKEYS);
  HWND other = Make("Edit", "7", 0, 3, 100, 10, 60, 22);
  SendMessageA(spin, UDM_SETBUDDY, (WPARAM)other, 0);
  Notes().clear();
  Press(VK_UP);
  EXPECT_EQ(Text(edit), "3") << "the old buddy";
  EXPECT_EQ(Deltas(), 0u);
  SendMessageA(other, WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(Deltas(), 1u) << "the new buddy";
  EXPECT_EQ(Text(other), "8");

  DestroyWindow(spin);
  SendMessageA(other, WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(Deltas(), 1u);
  EXPECT_EQ(Text(other), "8");
}

}  // namespace
