/*
 * Sends messages, clicks and keys to the tab, up-down, progress, track bar, status bar, tool bar
 * and tooltip controls and checks their replies. The controls belong to the fixture's parent_, and
 * what they tell it is logged in Notes(). That log keeps growing, so a test clears it where
 * earlier steps would mix with the notes it checks. Simulated input is followed by Pump() before
 * its effect is read, and the tooltip's delay runs on clock_.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ctl_test_support.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;
using ctltest::Note;
using ctltest::Notes;

namespace {

using BarsTest = CtlTest;

TEST_F(BarsTest, TabSelectionByClickAsksFirstAndByMessageSilently) {
  HWND tab = Make("SysTabControl32", "", 0, 100, 10, 10, 300, 200);
  for (const char* t : {"\xc8\xd5\xcf\xdf", "Week", "Month"}) {  // 日线
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = (LPSTR)t;
    SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), (LPARAM)&it);
  }
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  // TCM_SETCURSEL returns the previous selection: tab 0, selected since the first insert.
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 0);
  EXPECT_TRUE(Notes().empty());
  RECT r{};
  SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&r);
  // A nonzero reply to TCN_SELCHANGING keeps the old tab. The answer stays set until changed, so
  // it goes back to 0 before the second click.
  ctltest::NotifyAnswer() = 1;  // refuse
  ti::Click(ti::ClientPoint(tab, r.left + 3, r.top + 3));
  Pump();
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  ctltest::NotifyAnswer() = 0;
  Notes().clear();
  ti::Click(ti::ClientPoint(tab, r.left + 3, r.top + 3));
  Pump();
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_NOTIFY, 0, 100, (int)NM_CLICK},
                                        {WM_NOTIFY, 0, 100, (int)TCN_SELCHANGING},
                                        {WM_NOTIFY, 0, 100, (int)TCN_SELCHANGE}}));
  char buf[16];
  TCITEMA it{};
  it.mask = TCIF_TEXT;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(tab, TCM_GETITEMA, 0, (LPARAM)&it);
  EXPECT_EQ(std::string(buf), "\xc8\xd5\xcf\xdf");
}

TEST_F(BarsTest, UpDownDrivesItsBuddyWithinTheRange) {
  HWND edit = Make("Edit", "", 0, 101, 10, 10, 80, 22);
  HWND ud = Make("msctls_updown32", "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 102, 100, 10, 16, 22);
  SendMessageA(ud, UDM_SETBUDDY, (WPARAM)edit, 0);
  SendMessageA(ud, UDM_SETRANGE32, 0, 3);
  // With UDS_SETBUDDYINT the position is also written into the buddy as text.
  SendMessageA(ud, UDM_SETPOS32, 0, 2);
  EXPECT_EQ(Text(edit), "2");
  RECT r;
  GetClientRect(ud, &r);
  // From 2 the first click reaches 3, the top of the range, and the other two stay there. Each
  // still asks through UDN_DELTAPOS, hence three notes.
  for (int i = 0; i < 3; ++i) ti::Click(ti::ClientPoint(ud, 2, 2));  // the upper half
  Pump();
  EXPECT_EQ(Text(edit), "3");
  EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 3);
  size_t deltas = 0;
  for (const Note& n : Notes()) deltas += n.lParam == (int)UDN_DELTAPOS;
  EXPECT_EQ(deltas, 3u);
  // A typed value outside the range is reported as an error and leaves the position.
  SetWindowTextA(edit, "9");
  BOOL bad = FALSE;
  EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, (WPARAM)&bad, 0), 3);
  EXPECT_TRUE(bad);
}

TEST_F(BarsTest, ProgressAndTrackbarClampTheirPositions) {
  HWND pb = Make("msctls_progress32", "", 0, 103);
  // Each row starts from the state the one before left; result is the old value, pos what follows.
  // 60 is cut to the top of 0..50; 20 + 5 gives 25; setting the step returns the default 10 and
  // moves nothing. PBM_STEPIT wraps instead of clamping: 25 + 30 = 55 is 5 past the top, so the
  // bar goes to 5.
  struct Case {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT result, pos;
  } cases[] = {
      {PBM_SETRANGE32, 0, 50, MAKELONG(0, 100), 0}, {PBM_SETPOS, 60, 0, 0, 50}, {PBM_SETPOS, 20, 0, 50, 20},
      {PBM_DELTAPOS, 5, 0, 20, 25},                 {PBM_SETSTEP, 30, 0, 10, 25}, {PBM_STEPIT, 0, 0, 25, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(pb, c.msg, c.w, c.l), c.result) << c.msg;
    EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), c.pos) << c.msg;
  }
  HWND tb = Make("msctls_trackbar32", "", 0, 104, 10, 50, 200, 30);
  SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELONG(10, 20));
  SendMessageA(tb, TBM_SETPOS, TRUE, 99);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 20);
  // Keys go to the focused window, so the Home press needs this.
  SetFocus(tb);
  Pump();
  ti::PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 10);
  // A click tells the parent once the pointer is let go; keys never do.
  EXPECT_TRUE(std::none_of(Notes().begin(), Notes().end(), [](const Note& n) { return n.message == WM_NOTIFY && (int)n.lParam == (int)NM_RELEASEDCAPTURE; }));
  Notes().clear();
  // Home left the thumb at the left end, so x = 150 lies to its right and the click moves the
  // position up.
  ti::Click(ti::ClientPoint(tb, 150, 15));
  Pump();
  EXPECT_GT(SendMessageA(tb, TBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(std::count_if(Notes().begin(), Notes().end(), [](const Note& n) { return n.message == WM_NOTIFY && (int)n.lParam == (int)NM_RELEASEDCAPTURE; }), 1);
}

TEST_F(BarsTest, StatusBarPartsAndTexts) {
  HWND sb = Make("msctls_statusbar32", "", 0, 105);
  RECT pc;
  GetClientRect(parent_, &pc);
  RECT wr;
  GetWindowRect(sb, &wr);
  POINT p{wr.left, wr.bottom};
  ScreenToClient(parent_, &p);
  EXPECT_EQ(p.y, pc.bottom);  // along the bottom of its parent
  // Right edges of the parts; -1 runs the last one to the end of the bar.
  int edges[3] = {100, 250, -1};
  EXPECT_TRUE(SendMessageA(sb, SB_SETPARTS, 3, (LPARAM)edges));
  SendMessageA(sb, SB_SETTEXTA, 1 | SBT_POPOUT, (LPARAM)"\xd5\xfd\xb3\xa3");  // 正常
  char buf[32] = {0};
  LRESULT r = SendMessageA(sb, SB_GETTEXTA, 1, (LPARAM)buf);
  // The length is in bytes: two double-byte characters make 4.
  EXPECT_EQ(LOWORD(r), 4);
  EXPECT_EQ(HIWORD(r), SBT_POPOUT);
  EXPECT_EQ(std::string(buf), "\xd5\xfd\xb3\xa3");
  RECT part{};
  SendMessageA(sb, SB_GETRECT, 2, (LPARAM)&part);
  RECT cr;
  GetClientRect(sb, &cr);
  EXPECT_EQ(part.right, cr.right);
  EXPECT_FALSE(SendMessageA(sb, SB_GETRECT, 3, (LPARAM)&part));
}

TEST_F(BarsTest, ToolbarButtonsCommandAndCheckGroups) {
  HWND tb = Make("ToolbarWindow32", "", 0, 106, 0, 0, 300, 30);
  // Tells the bar the size of the TBBUTTON structure; needed before buttons are added.
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON b[4] = {};
  b[0] = {0, 201, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0}, 0, 0};
  // For a separator the first field is its width; 0 gives the default of 8 pixels.
  b[1] = {0, 0, 0, TBSTYLE_SEP, {0}, 0, 0};
  // 202 and 203 stand side by side with the check group style, so they form one group and checking
  // one clears the other. 203 starts checked.
  b[2] = {1, 202, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP, {0}, 0, 0};
  b[3] = {2, 203, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECKGROUP, {0}, 0, 0};
  SendMessageA(tb, TB_ADDBUTTONSA, 4, (LPARAM)b);
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 203, 0), 3);
  RECT r0{}, r2{};
  SendMessageA(tb, TB_GETITEMRECT, 0, (LPARAM)&r0);
  SendMessageA(tb, TB_GETITEMRECT, 2, (LPARAM)&r2);
  EXPECT_EQ(r2.left, r0.right + 8);  // after the separator

  ti::Click(ti::ClientPoint(tb, r2.left + 3, r2.top + 3));
  Pump();
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 202, BN_CLICKED}}));
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONCHECKED, 202, 0));
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONCHECKED, 203, 0));

  SendMessageA(tb, TB_ENABLEBUTTON, 201, FALSE);
  Notes().clear();
  ti::Click(ti::ClientPoint(tb, r0.left + 3, r0.top + 3));
  Pump();
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONENABLED, 201, 0));
}

// A wrapable bar breaks its rows at its own width, as an upright bar docked at a frame's
// side shows its buttons one under another; a bar without the style keeps one row.
TEST_F(BarsTest, AWrapableToolbarBreaksItsRowsAtItsWidth) {
  for (const bool wrapable : {true, false}) {
    SCOPED_TRACE(wrapable);
    // CCS_NORESIZE and CCS_NOPARENTALIGN keep the bar at the 30 pixels asked for instead of the
    // parent's width; that holds one button to a row, not two.
    HWND tb = Make("ToolbarWindow32", "", CCS_NORESIZE | CCS_NOPARENTALIGN | (wrapable ? TBSTYLE_WRAPABLE : 0), 107, 0, 0,
                   30, 200);
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON b[3] = {};
    for (int i = 0; i < 3; ++i) b[i] = {i, 301 + i, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0}, 0, 0};
    SendMessageA(tb, TB_ADDBUTTONSA, 3, (LPARAM)b);
    RECT r[3]{};
    for (int i = 0; i < 3; ++i) SendMessageA(tb, TB_GETITEMRECT, i, (LPARAM)&r[i]);
    EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), wrapable ? 3 : 1);
    // Wrapped, each button starts below the one before at the same left; unwrapped, it starts at
    // that one's right edge on the same top.
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(r[i].left, wrapable ? r[0].left : r[i - 1].right) << i;
      EXPECT_EQ(r[i].top, wrapable ? r[i - 1].bottom : r[0].top) << i;
    }
    // Wide enough again, the rows join.
    SetWindowPos(tb, nullptr, 0, 0, 300, 30, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), 1);
    DestroyWindow(tb);
  }
}

TEST_F(BarsTest, TooltipShowsAfterTheInitialDelayOnTheManualClock) {
  HWND tool = Make("Static", "", SS_NOTIFY, 107, 10, 10, 100, 40);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, "tooltips_class32", "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent_,
                             nullptr, nullptr, nullptr);
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = tool;
  // hwnd and uId together name the tool; the later messages pass ti or a copy of it so that they
  // find the same one.
  ti.uId = 1;
  // Half the width of the 100-pixel tool window, so x = 10 is inside and x = 80 is over the window
  // but outside the rectangle.
  ti.rect = RECT{0, 0, 50, 40};
  ti.lpszText = (LPSTR)"\xcc\xe1\xca\xbe";  // 提示
  EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 400);

  // The tip learns of the mouse through messages relayed to it; this one starts the initial delay.
  MSG mv{tool, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {0, 0}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&mv);
  Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  clock_.Advance(399);
  Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  // 399 + 2 = 401 ms, just past the 400 ms delay.
  clock_.Advance(2);
  Pump();
  EXPECT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, 0));
  EXPECT_TRUE(IsWindowVisible(tip));
  // Leaving the tool's rectangle hides it.
  MSG out{tool, WM_MOUSEMOVE, 0, MAKELPARAM(80, 10), 0, {0, 0}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&out);
  EXPECT_FALSE(IsWindowVisible(tip));

  TTTOOLINFOA up = ti;
  up.lpszText = (LPSTR)"new";
  SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&up);
  char buf[80] = {0};
  TTTOOLINFOA q = ti;
  q.lpszText = buf;
  // wParam is the room in buf, counting the closing zero.
  SendMessageA(tip, TTM_GETTEXTA, sizeof buf, (LPARAM)&q);
  EXPECT_EQ(std::string(buf), "new");
  SendMessageA(tip, TTM_DELTOOLA, 0, (LPARAM)&ti);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  DestroyWindow(tip);
}

}  // namespace
