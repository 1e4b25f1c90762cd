/*
 * Drives button, static, edit, list box, combo box and scroll bar windows with messages and
 * simulated mouse and keyboard input, then checks their state, text, painted output and the
 * notices their parent receives. The suites are aliases of one fixture, which supplies the parent
 * window and the helper that creates controls. Simulated input is queued, so a test pumps messages
 * before it reads the result, while SendMessageA acts at once. Notices gather in the shared
 * Notes() list, which tests clear when earlier steps would blur the next check. Painting is
 * checked by sending WM_PRINTCLIENT with a recording or memory DC, so nothing has to be read from
 * the screen.
 */
#include <string>
#include <vector>

#include "ctl_test_support.h"
#include "kr/recording_dc.h"
#include "win/fileapi.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;
using ctltest::Note;
using ctltest::Notes;

namespace {

using ButtonTest = CtlTest;

// The notice expected after the first click names the control by its id, 101, and carries
// BN_CLICKED. The list is cleared before the drag so that a notice from the two earlier clicks
// can't be taken for one from the cancelled press.
TEST_F(ButtonTest, ClickingACheckBoxTogglesItAndTellsTheParent) {
  HWND box = Make("Button", "check", BS_AUTOCHECKBOX, 101);
  ti::Click(ti::ClientPoint(box, 5, 10));
  Pump();
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 101, BN_CLICKED}}));
  ti::Click(ti::ClientPoint(box, 5, 10));
  Pump();
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // A press released outside the button is no click.
  Notes().clear();
  ti::ButtonDown(ti::ClientPoint(box, 5, 10));
  ti::MoveTo(ti::ClientPoint(box, 300, 10));
  ti::ButtonUp(ti::ClientPoint(box, 300, 10));
  Pump();
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// WS_GROUP on a and on other starts two groups: a, b, c and then other alone. Clicking a and then
// c must leave c as the one checked button of the first group, while the check in the second group
// stays.
TEST_F(ButtonTest, AutoRadioButtonsClearTheRestOfTheirGroup) {
  HWND a = Make("Button", "a", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
  HWND b = Make("Button", "b", BS_AUTORADIOBUTTON, 2, 10, 40);
  HWND c = Make("Button", "c", BS_AUTORADIOBUTTON, 3, 10, 70);
  HWND other = Make("Button", "d", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 100);
  // Sibling order as a dialog lays it out: creation order.
  HWND prev = nullptr;
  // Each window is placed behind the one before it, which gives the z-order a, b, c, other. A
  // group is found by walking siblings from one WS_GROUP to the next, so another order would put
  // the buttons into different groups.
  for (HWND h : {a, b, c, other}) {
    SetWindowPos(h, prev ? prev : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    prev = h;
  }
  // This is checked by message before the clicks, so the last expectation shows that clearing a
  // group stops at its border.
  SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(a, BM_CLICK, 0, 0);
  SendMessageA(c, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, StylesAnswerDialogCodesAndCheckStates) {
  // Each row pairs a style with its dialog code and with what remains of a check set by message.
  // Push, owner-drawn and group box styles hold no check and stay unchecked; a two-state box turns
  // BST_INDETERMINATE into BST_CHECKED, and BS_3STATE keeps it.
  struct Case {
    DWORD style;
    LRESULT code;
    WPARAM set;
    LRESULT after;  // BM_GETCHECK after BM_SETCHECK(set)
  } cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
      {BS_CHECKBOX, DLGC_BUTTON, BST_INDETERMINATE, BST_CHECKED},
      {BS_3STATE, DLGC_BUTTON, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
      {BS_GROUPBOX, DLGC_STATIC, BST_CHECKED, BST_UNCHECKED},
      {BS_OWNERDRAW, DLGC_BUTTON, BST_CHECKED, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    HWND b = Make("Button", "x", c.style, 7);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    SendMessageA(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.after) << c.style;
    DestroyWindow(b);
  }
  // A plain 3-state box cycles through the third state when clicked.
  HWND t = Make("Button", "t", BS_AUTO3STATE, 8);
  // The state is read after each click. Starting unchecked, three clicks give checked,
  // indeterminate and unchecked, which brings the box back to where it began.
  std::vector<LRESULT> seen;
  for (int i = 0; i < 3; ++i) {
    SendMessageA(t, BM_CLICK, 0, 0);
    seen.push_back(SendMessageA(t, BM_GETCHECK, 0, 0));
  }
  EXPECT_EQ(seen, (std::vector<LRESULT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
}

// The key press alone pushes the button in without a notice; the click is reported when the key is
// released. Pumping between the two is what makes the pushed state visible to the test.
TEST_F(ButtonTest, SpaceBarPressesTheFocusedButton) {
  HWND b = Make("Button", "OK", BS_PUSHBUTTON, IDOK);
  SetFocus(b);
  Pump();
  ti::KeyDown(VK_SPACE);
  Pump();
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(Notes().empty());
  ti::KeyUp(VK_SPACE);
  Pump();
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, IDOK, BN_CLICKED}}));
  EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

UINT g_drawnState = 0xFFFF;
// Stands in for the parent's window procedure: it keeps the item state of a button's WM_DRAWITEM
// and answers TRUE for every WM_DRAWITEM. All other messages go on to the usual procedure, so
// notices are still handled there.
LRESULT CALLBACK OwnerDrawParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DRAWITEM) {
    auto* dis = (DRAWITEMSTRUCT*)l;
    if (dis->CtlType == ODT_BUTTON) g_drawnState = dis->itemState;
    return TRUE;
  }
  return ctltest::ParentProc(h, m, w, l);
}

// BM_SETSTATE pushes the button without input, and WM_PRINTCLIENT makes it paint within the call.
// The parent's procedure is swapped before the button is created and put back at the end.
TEST_F(ButtonTest, OwnerDrawnButtonAsksTheParentToDraw) {
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)OwnerDrawParent);
  HWND b = Make("Button", "od", BS_OWNERDRAW, 9);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  kr::gdi::RecordingDC dc(200, 50);
  SendMessageA(b, WM_PRINTCLIENT, (WPARAM)dc.hdc(), 0);
  EXPECT_EQ(g_drawnState & ODS_SELECTED, (UINT)ODS_SELECTED);
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
}

using StaticTest = CtlTest;

TEST_F(StaticTest, DrawsItsTextAlignedByStyle) {
  struct Case {
    DWORD style;
    UINT format;
  } cases[] = {{SS_LEFT, DT_LEFT}, {SS_CENTER, DT_CENTER}, {SS_RIGHT, DT_RIGHT}};
  for (const Case& c : cases) {
    HWND s = Make("Static", "\xd6\xa4\xc8\xaf", c.style, 20, 10, 10, 120, 20);  // 证券
    kr::gdi::RecordingDC dc(200, 50);
    SendMessageA(s, WM_PRINTCLIENT, (WPARAM)dc.hdc(), 0);
    auto calls = dc.CallsNamed("DrawText");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "\xd6\xa4\xc8\xaf");
    EXPECT_EQ(calls[0].ints[2], 120);  // the client width
    // DT_LEFT is 0, so it can't be tested as a bit. Masking with both other alignments makes the
    // left row expect 0, meaning neither centre nor right was asked for.
    EXPECT_EQ(calls[0].ints[4] & (DT_CENTER | DT_RIGHT), (long long)c.format);
    DestroyWindow(s);
  }
}

// Real pixels are needed here, so the control paints into a 32-bit memory bitmap of the icon's
// size. The three sampled points cover the icon's foreground, its body and a transparent corner,
// where the button face colour must show.
TEST_F(StaticTest, IconStaticDrawsItsIconOverTheFace) {
  HWND s = Make("Static", "", SS_ICON, 23, 10, 10, 32, 32);
  SendMessageA(s, STM_SETICON, (WPARAM)LoadIconA(nullptr, IDI_ERROR), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(32, 32, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  SendMessageA(s, WM_PRINTCLIENT, (WPARAM)dc, 0);
  EXPECT_EQ(GetPixel(dc, 16, 16), RGB(255, 255, 255)) << "the cross";
  EXPECT_EQ(GetPixel(dc, 16, 5), RGB(255, 0, 0)) << "the disc";
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNFACE)) << "the face through the mask";
  // The bitmap has to leave the DC before it is deleted, as GDI does not delete a bitmap that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  DestroyWindow(s);
  // A dialog template names its icon by number: 0xFF, then the number's two bytes.
  const char numbered[] = {'\xFF', 105, 0, 0};  // the program's IDI_DOT
  // The number's low byte comes first: 105 and 0 make 105. The module handle passed as the
  // instance tells which program's resources hold that icon.
  HWND fromTemplate = CreateWindowExA(0, "Static", numbered, WS_CHILD | SS_ICON, 0, 0, 32, 32, parent_, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(SendMessageA(fromTemplate, STM_GETICON, 0, 0), 0);
  DestroyWindow(fromTemplate);
}

// Both statics are clicked, yet the expected sequence holds one notice, from id 22. Without
// SS_NOTIFY the first one reports nothing.
TEST_F(StaticTest, NotifyStyleReportsClicks) {
  HWND plain = Make("Static", "p", SS_LEFT, 21, 10, 10);
  HWND notify = Make("Static", "n", SS_LEFT | SS_NOTIFY, 22, 10, 60);
  ti::Click(ti::ClientPoint(plain, 3, 3));
  ti::Click(ti::ClientPoint(notify, 3, 3));
  Pump();
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 22, STN_CLICKED}}));
}

using EditTest = CtlTest;

// Edit positions are byte offsets: in the four-byte text, a is at 0, the Chinese character at 1
// and 2, and b at 3. Offset 2 would split the character, so caret moves go 4, 3, 1 and a selection
// from 2 to 4 becomes 1 to 4.
TEST_F(EditTest, TypedGbkTextAndCaretKeepDoubleByteCharactersWhole) {
  HWND e = Make("Edit", "", ES_AUTOHSCROLL, 30);
  SetFocus(e);
  // The literal is split because a hex escape takes every hex digit after it; joined, the letter b
  // would become part of the escape.
  ti::Type("a\xd6\xd0" "b");  // a中b
  Pump();
  EXPECT_EQ(Text(e), "a\xd6\xd0" "b");
  DWORD s = 0, t = 0;
  SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
  EXPECT_EQ(s, 4u);
  // Left twice passes b, then the whole double-byte character.
  ti::PressKey(VK_LEFT);
  Pump();
  SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
  EXPECT_EQ(s, 3u);
  ti::PressKey(VK_LEFT);
  Pump();
  SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
  EXPECT_EQ(s, 1u);
  // Shift+Right selects the character as a whole.
  // (the queue's key state follows the input as it arrives, so pump between the keys)
  ti::KeyDown(VK_SHIFT);
  Pump();
  ti::PressKey(VK_RIGHT);
  Pump();
  ti::KeyUp(VK_SHIFT);
  Pump();
  SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(t, 3u);
  // A selection asked to end in the middle of it snaps to its start.
  SendMessageA(e, EM_SETSEL, 2, 4);
  SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(t, 4u);
  // Backspace after it removes both bytes.
  SendMessageA(e, EM_SETSEL, 3, 3);
  ti::Type("\b");
  Pump();
  EXPECT_EQ(Text(e), "ab");
}

TEST_F(EditTest, StylesFilterWhatIsTyped) {
  struct Case {
    DWORD style;
    std::string typed, expect;
  } cases[] = {
      {ES_NUMBER, "12a3", "123"},
      {ES_UPPERCASE, "abC", "ABC"},
      {ES_LOWERCASE, "AbC", "abc"},
      {ES_READONLY, "xyz", ""},
      {0, "a\rb", "ab"},  // a single line takes no line break
  };
  for (const Case& c : cases) {
    HWND e = Make("Edit", "", c.style, 31);
    // Typed input goes to the window with the focus, so each new edit must take it before the
    // typing starts.
    SetFocus(e);
    ti::Type(c.typed);
    Pump();
    EXPECT_EQ(Text(e), c.expect) << c.style;
    DestroyWindow(e);
  }
}

// The limit of 4 counts bytes. After "ab" two are free, enough for one Chinese character.
// Replacing the whole selection frees its bytes first, so of the five-byte "x", Chinese character,
// "yz", four bytes go in and z is dropped. Undo then brings back the text from before that
// replacement.
TEST_F(EditTest, ChangesNotifyUpdateThenChangeAndTheLimitCutsWholeCharacters) {
  HWND e = Make("Edit", "", 0, 32);
  SendMessageA(e, EM_LIMITTEXT, 4, 0);
  SendMessageA(e, EM_REPLACESEL, TRUE, (LPARAM)"ab");
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 32, EN_UPDATE}, {WM_COMMAND, 0, 32, EN_CHANGE}}));
  Notes().clear();
  // Two bytes free: the double-byte character fits, the next one is cut whole.
  SendMessageA(e, EM_REPLACESEL, TRUE, (LPARAM)"\xd6\xd0\xce\xc4");
  EXPECT_EQ(Text(e), "ab\xd6\xd0");
  // Looking at the front of the list also checks the order: EN_MAXTEXT arrives before any notice
  // about the part that did fit.
  EXPECT_EQ(Notes().front(), (Note{WM_COMMAND, 32, EN_MAXTEXT}));
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, EM_REPLACESEL, TRUE, (LPARAM)"x\xd6\xd0" "yz");
  EXPECT_EQ(Text(e), "x\xd6\xd0" "y");
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessageA(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), "ab\xd6\xd0");
}

TEST_F(EditTest, MultiLineLineFunctions) {
  HWND e = Make("Edit", "", ES_MULTILINE, 33, 10, 10, 200, 100);
  SetWindowTextA(e, "one\r\n\xd6\xd0two\r\n\r\nlast");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 4);
  struct Case {
    int line;
    LRESULT index, length;
    std::string text;
  } cases[] = {{0, 0, 3, "one"}, {1, 5, 5, "\xd6\xd0two"}, {2, 12, 0, ""}, {3, 14, 4, "last"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, c.line, 0), c.index) << c.line;
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, c.index, 0), c.length) << c.line;
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, c.index, 0), c.line) << c.line;
    char buf[32] = {0};
    *(WORD*)buf = sizeof buf - 1;
    // The first WORD of the buffer tells the control how many bytes it may copy, here 31.
    // EM_GETLINE adds no terminating null, so the string is built from the returned count.
    LRESULT n = SendMessageA(e, EM_GETLINE, c.line, (LPARAM)buf);
    EXPECT_EQ(std::string(buf, (size_t)n), c.text) << c.line;
  }
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 4, 0), -1);
  // Enter in a multi-line edit breaks the line.
  SendMessageA(e, EM_SETSEL, 3, 3);
  SendMessageA(e, WM_CHAR, '\r', 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 5);
}

TEST_F(EditTest, PasswordStyleMasksWhatIsDrawn) {
  HWND e = Make("Edit", "s\xd6\xd0", ES_PASSWORD, 34);
  kr::gdi::RecordingDC dc(200, 50);
  SendMessageA(e, WM_PRINTCLIENT, (WPARAM)dc.hdc(), 0);
  std::string drawn;
  // Text from all the TextOut calls is joined, so it doesn't matter how many calls the edit uses.
  // The three-byte password gives two asterisks, one for each character and not for each byte.
  for (auto& c : dc.Calls())
    if (c.name.find("TextOut") != std::string::npos) drawn += c.text;
  EXPECT_EQ(drawn, "**");
  EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_EQ(Text(e), "s\xd6\xd0");
}

using ListBoxTest = CtlTest;

// Sorting ignores case: by byte value "Banana" would come before "apricot". LB_ADDSTRING places
// each item itself, so later indexes refer to the sorted list and not to the order of adding.
TEST_F(ListBoxTest, SortedInsertionFindAndSelection) {
  HWND lb = Make("ListBox", "", LBS_SORT | LBS_NOTIFY, 40, 10, 10, 150, 200);
  for (const char* s : {"pear", "Apple", "fig", "apricot", "Banana"}) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s);
  std::vector<std::string> order;
  for (int i = 0; i < SendMessageA(lb, LB_GETCOUNT, 0, 0); ++i) {
    char buf[32];
    SendMessageA(lb, LB_GETTEXT, i, (LPARAM)buf);
    order.push_back(buf);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apricot", "Banana", "fig", "pear"}));
  struct Case {
    UINT msg;
    int start;
    const char* what;
    LRESULT expect;
  } cases[] = {
      {LB_FINDSTRING, -1, "ap", 0},     {LB_FINDSTRING, 0, "ap", 1},       {LB_FINDSTRING, 1, "ap", 0},
      {LB_FINDSTRINGEXACT, -1, "FIG", 3}, {LB_FINDSTRINGEXACT, -1, "fi", LB_ERR}, {LB_FINDSTRING, -1, "z", LB_ERR},
  };
  // The search begins after the start index and wraps round at the end. For "ap", start -1 finds
  // Apple at 0, start 0 finds apricot at 1, and start 1 runs past the end and comes back to 0.
  for (const Case& c : cases) EXPECT_EQ(SendMessageA(lb, c.msg, (WPARAM)c.start, (LPARAM)c.what), c.expect) << c.what;
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  // Deleting returns the number of items left, 4. Banana was selected at index 2 and slides down
  // to 1 when Apple goes.
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);  // the selection moves with its item
  EXPECT_TRUE(Notes().empty());                          // changes by message notify nothing
  // A click on the first row selects it and notifies.
  ti::Click(ti::ClientPoint(lb, 5, 2));
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);
  ASSERT_FALSE(Notes().empty());
  EXPECT_EQ(Notes().back(), (Note{WM_COMMAND, 40, LBN_SELCHANGE}));
  // No SetFocus call comes before this key; it reaches the list because the click above gave it
  // the focus.
  ti::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, MultipleSelection) {
  HWND lb = Make("ListBox", "", LBS_EXTENDEDSEL, 41, 10, 10, 150, 200);
  for (const char* s : {"a", "b", "c", "d"}) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s);
  // LB_SETCURSEL is for single-selection lists and fails here; LB_SETSEL takes its place, and
  // index -1 makes it act on all items. The range set further down includes both ends, so 0 to 2
  // selects three items.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), LB_ERR);
  SendMessageA(lb, LB_SETSEL, TRUE, 1);
  SendMessageA(lb, LB_SETSEL, TRUE, 3);
  int items[4] = {0};
  EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 4, (LPARAM)items), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  SendMessageA(lb, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 0);
  SendMessageA(lb, LB_SELITEMRANGEEX, 0, 2);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 3);
}

using ComboTest = CtlTest;

TEST_F(ComboTest, DropDownListSelectsByMessageAndKeyboard) {
  HWND cb = Make("ComboBox", "", CBS_DROPDOWNLIST, 50, 10, 10, 150, 150);
  for (const char* s : {"\xc9\xcf\xba\xa3", "Shenzhen", "shanghai"}) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)s);
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"SHANGHAI"), 2);
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRING, (WPARAM)-1, (LPARAM)"sh"), 1);
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 0, 0), 0);
  char buf[32];
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 0, (LPARAM)buf), 4);
  EXPECT_EQ(Text(cb), "\xc9\xcf\xba\xa3");
  // An index past the end returns CB_ERR and also drops the current selection, which is why the
  // text is empty afterwards. Index 0 is then selected again as the starting point for the
  // keyboard steps.
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(Text(cb), "");
  SendMessageA(cb, CB_SETCURSEL, 0, 0);

  // The window keeps only the height of its field.
  RECT rc;
  // The height of 150 given at creation includes the room for the drop-down list, so the window
  // itself must come out far lower.
  GetWindowRect(cb, &rc);
  EXPECT_LT(rc.bottom - rc.top, 40);

  SetFocus(cb);
  Pump();
  Notes().clear();
  // With the list closed, Down selects the next item at once and sends just CBN_SELCHANGE.
  ti::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 50, CBN_SELCHANGE}}));

  Notes().clear();
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  ti::PressKey(VK_DOWN);
  ti::PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(cb), "shanghai");
  // With the list open, the arrow key's move is reported only after Enter accepts it: the choice
  // is confirmed, the list closes, and CBN_SELCHANGE comes last.
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 50, CBN_DROPDOWN},
                                        {WM_COMMAND, 0, 50, CBN_SELENDOK},
                                        {WM_COMMAND, 0, 50, CBN_CLOSEUP},
                                        {WM_COMMAND, 0, 50, CBN_SELCHANGE}}));
  // Escape puts the old selection back.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  ti::PressKey(VK_UP);
  ti::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboTest, DropDownEditFollowsTheSelection) {
  HWND cb = Make("ComboBox", "", CBS_DROPDOWN, 51, 10, 10, 150, 150);
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)"600000");
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)"000001");
  Notes().clear();
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(cb), "000001");
  SetWindowTextA(cb, "free text");
  EXPECT_EQ(Text(cb), "free text");
  // What the program writes into the box is no edit of the user's.
  for (const auto& n : Notes()) EXPECT_NE(n.message, (UINT)WM_COMMAND) << "a notice for the program's own text";
  // 1001 is the id of the edit window inside the combo box. Typing into that child must reach the
  // parent as the combo's own notices, with id 51.
  HWND edit = GetDlgItem(cb, 1001);
  ASSERT_TRUE(edit);
  Notes().clear();
  SendMessageA(edit, WM_CHAR, 'x', 0);
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_COMMAND, 0, 51, CBN_EDITUPDATE}, {WM_COMMAND, 0, 51, CBN_EDITCHANGE}}));
}

using ScrollTest = CtlTest;

TEST_F(ScrollTest, ScrollInfoClampsAndTheControlNotifiesItsParent) {
  HWND w = Make("Static", "", WS_VSCROLL, 60, 10, 10, 100, 100);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
  // The highest position is max - page + 1 = 99 - 10 + 1 = 90, so the requested 95 is cut to 90,
  // and the call returns the position really set.
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, FALSE), 90);  // the last page starts at 90
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
  int lo = -1, hi = -1;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);

  std::vector<UINT> codes;
  HWND sb = Make("ScrollBar", "", SBS_HORZ, 61, 10, 150, 200, 16);
  SendMessageA(sb, SBM_SETRANGE, 0, 10);
  // SBM_SETPOS returns the position before the change, 0. No page size is set on this bar, so 20
  // is held at the range's end, 10.
  EXPECT_EQ(SendMessageA(sb, SBM_SETPOS, 20, FALSE), 0);
  EXPECT_EQ(SendMessageA(sb, SBM_GETPOS, 0, 0), 10);
  // WM_HSCROLL carries the control's window in lParam and the scroll code in the low word of
  // wParam. This procedure turns them into a note of message, id and code, the same shape as the
  // command notices, so the sequence check can be used on them.
  struct Spy {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
      if (m == WM_HSCROLL) Notes().push_back({m, (WPARAM)GetDlgCtrlID((HWND)lp), LOWORD(wp)});
      return ctltest::ParentProc(h, m, wp, lp);
    }
  };
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)Spy::Proc);
  Notes().clear();
  // One click yields two notes: the press on the arrow scrolls by a line, and the release ends the
  // scroll. The parent's usual procedure is restored before the notes are checked.
  ti::Click(ti::ClientPoint(sb, 2, 8));  // the left arrow
  Pump();
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_HSCROLL, 0, 61, SB_LINELEFT}, {WM_HSCROLL, 0, 61, SB_ENDSCROLL}}));
}

}  // namespace
