// The standard controls in the classic look, checked on the window surfaces: what shows
// of overlapping siblings, the up-down's buddy, greyed captions, the focus frame, the
// default button's frame, header ellipses and the combo box's drop list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../src/dlg/dlg_template.h"
#include "kr/test/captures.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "win/commctrl_api.h"
#include "win/winuser.h"

namespace {

namespace ti = kr::ui::testinput;

constexpr int kFirstId = 100;
// Ids count up from 100, kGroup being 100 and kSideways 111, which keeps them clear of the small
// standard ids IDOK and IDCANCEL used in the same dialog.
enum : int { kGroup = kFirstId, kBuy, kSell, kAuto, kOff, kQty, kSpin, kKind, kGreyed, kHeld, kLabel, kSideways };

// What is on screen at a client point of any window: read from its top-level surface.
COLORREF At(HWND w, int x, int y) {
  // A child's point is carried through screen coordinates to its top-level window, since that
  // window's surface holds the picture. Offsets count from the window rectangle, not the client
  // area, so caption and frame are part of the surface. What comes back is the composed result:
  // where siblings overlap, it is the pixel that was painted last.
  HWND top = GetAncestor(w, GA_ROOT);
  POINT p{x, y};
  ClientToScreen(w, &p);
  RECT tr;
  GetWindowRect(top, &tr);
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  int sx = p.x - tr.left, sy = p.y - tr.top;
  // CLR_INVALID has its top byte set, which RGB() cannot produce, so a point off the surface never
  // equals a real colour. Count therefore skips such points, while a test for "not the face
  // colour" would take them as ink.
  if (!s.bits || sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return CLR_INVALID;
  // Four bytes a pixel with blue first, so the channels are swapped for RGB(). The stride is
  // counted in bytes, not in pixels.
  const uint8_t* px = s.bits + sy * s.stride + sx * 4;
  return RGB(px[2], px[1], px[0]);
}

// The right and bottom of the rectangle are exclusive, as in GDI: RECT{0, 0, 12, 12} covers 144
// pixels. An empty or inverted rectangle counts 0, which would quietly satisfy a check that
// expects none.
int Count(HWND w, RECT r, COLORREF c) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += At(w, x, y) == c;
  return n;
}

RECT Client(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return r;
}

// TRUE for WM_INITDIALOG lets the dialog manager place the first focus; FALSE for the rest leaves
// the default handling. Nothing here ends the dialog, so whoever makes it must destroy it.
INT_PTR CALLBACK Plain(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

// A trading dialog of the usual kind: the group box comes first, so it lies above the
// radio buttons it frames.
HWND MakeDialog() {
  // Sizes and places in the template are dialog units, not pixels, so the tests measure client
  // rectangles rather than reuse these numbers. The order of the items matters as well: it sets
  // the Z order and the tab order.
  kr::ui::TemplateBuilder t("委托", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 230, 110);
  t.Item("Button", "方向", kGroup, BS_GROUPBOX, 7, 4, 100, 48);
  t.Item("Button", "买入", kBuy, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 16, 80, 12);
  t.Item("Button", "卖出", kSell, BS_AUTORADIOBUTTON, 15, 32, 80, 12);
  t.Item("Button", "自动报价", kAuto, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 118, 8, 90, 12);
  t.Item("Button", "锁定价格", kOff, BS_AUTOCHECKBOX | WS_DISABLED, 118, 22, 90, 12);
  t.Item("Edit", "100", kQty, ES_NUMBER | WS_BORDER | WS_TABSTOP, 118, 38, 60, 13);
  // This must stay directly after the edit: UDS_AUTOBUDDY takes the control made just before it.
  // The other up-down, kSideways, has no such style and so stands without a buddy.
  t.Item(UPDOWN_CLASS, "", kSpin, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 10, 13);
  t.Item("ComboBox", "", kKind, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 7, 58, 100, 60);
  t.Item("Button", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 7, 88, 50, 14);
  t.Item("Button", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 62, 88, 50, 14);
  t.Item("Button", "撤单", kGreyed, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 117, 88, 50, 14);
  t.Item("Button", "按住", kHeld, BS_PUSHBUTTON | WS_TABSTOP, 172, 88, 50, 14);
  t.Item("Static", "可用资金", kLabel, SS_LEFT | WS_DISABLED, 118, 58, 60, 10);
  t.Item(UPDOWN_CLASS, "", kSideways, UDS_HORZ, 190, 38, 24, 12);
  HWND dlg = CreateDialogIndirectParamA(nullptr, t.Get(), nullptr, Plain, 0);
  // A dialog template carries no combo items, so the list is filled and the checks are set by
  // message once the controls exist.
  for (const char* s : {"限价", "市价", "止损"}) SendDlgItemMessageA(dlg, kKind, CB_ADDSTRING, 0, (LPARAM)s);
  SendDlgItemMessageA(dlg, kKind, CB_SETCURSEL, 0, 0);
  SendDlgItemMessageA(dlg, kBuy, BM_SETCHECK, BST_CHECKED, 0);
  SendDlgItemMessageA(dlg, kOff, BM_SETCHECK, BST_CHECKED, 0);
  // Painting is done from the message queue. Without this pump the tests would read the surface
  // before the controls had drawn their final state.
  kr::test::PumpPending();
  return dlg;
}

// Each test gets a dialog of its own, so focus, default button or disabled controls changed by one
// test do not reach the next. The pump after DestroyWindow clears what the dialog left in the
// queue.
class Classic : public ::testing::Test {
 protected:
  void SetUp() override { dlg_ = MakeDialog(); }
  void TearDown() override {
    DestroyWindow(dlg_);
    kr::test::PumpPending();
  }
  HWND Item(int id) const { return GetDlgItem(dlg_, id); }
  // The window whose client shows the default button's black frame at its left edge.
  std::vector<int> FramedButtons() const {
    std::vector<int> ids;
    // The disabled push button is left out, as it cannot take the focus. The casts give the braced
    // list a single element type, which the range loop needs because kHeld is an enumerator.
    for (int id : {(int)IDOK, (int)IDCANCEL, (int)kHeld}) {
      HWND b = Item(id);
      // Half way down the left edge the sample is clear of both the corners and the caption, so
      // black there can only be the outer frame.
      if (At(b, 0, Client(b).bottom / 2) == RGB(0, 0, 0)) ids.push_back(id);
    }
    return ids;
  }
  HWND dlg_ = nullptr;
};

TEST_F(Classic, RadioButtonsShowInsideTheGroupBoxPaintedAboveThem) {
  ASSERT_EQ(GetWindow(dlg_, GW_CHILD), Item(kGroup)) << "the template's first control is the top of the Z order";
  // Paint everything again, the group box last (it is on top), then the radio buttons alone.
  RedrawWindow(dlg_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The first pass looks after a repaint of the whole dialog, the second after the group box alone
  // was repainted. The same pixels must hold both times, whichever window painted last.
  for (int pass = 0; pass < 2; ++pass) {
    for (int id : {kBuy, kSell}) {
      SCOPED_TRACE(id);
      HWND r = Item(id);
      RECT c = Client(r);
      // The button picture is 13 pixels high and centred in the client area. In a client 20 high,
      // top is (20 - 13) / 2 = 3 and the centre sampled below is (6, 9).
      int top = (c.bottom - 13) / 2;
      RECT circle{0, top, 12, top + 12};
      EXPECT_GT(Count(r, circle, GetSysColor(COLOR_WINDOW)), 30) << "the white well";
      EXPECT_GT(Count(r, circle, GetSysColor(COLOR_BTNSHADOW)), 6) << "the sunken ring";
      // One comparison checks both ways: the dot must be there for kBuy, which MakeDialog checked,
      // and must be missing for kSell.
      EXPECT_EQ(At(r, 6, top + 6) == GetSysColor(COLOR_WINDOWTEXT), id == kBuy) << "the dot of the chosen one";
    }
    // Only the group box is made invalid, with its background erased, so a group box that filled
    // its inside would wipe out the radio buttons here. It happens after the second pass too, so
    // the frame checks below read a freshly painted box.
    InvalidateRect(Item(kGroup), nullptr, TRUE);
    kr::test::PumpPending();
  }
  // The group box drew its etched frame round them, and its caption.
  HWND g = Item(kGroup);
  RECT gc = Client(g);
  EXPECT_EQ(At(g, 0, gc.bottom / 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_GT(Count(g, RECT{8, 0, 40, 12}, GetSysColor(COLOR_BTNTEXT)), 5);
}

TEST_F(Classic, AutoBuddyIsTheControlMadeBeforeTheUpDown) {
  EXPECT_EQ((HWND)SendMessageA(Item(kSpin), UDM_GETBUDDY, 0, 0), Item(kQty));
  RECT er, ur;
  GetWindowRect(Item(kQty), &er);
  GetWindowRect(Item(kSpin), &ur);
  EXPECT_EQ(ur.left, er.right) << "aligned at the buddy's right";
  EXPECT_EQ(ur.top, er.top);
  // Windows made one by one: the last one before.
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  // A decoy: with two edits under one parent, the check below can tell "the control just before"
  // from "the first edit found".
  HWND first = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 20, parent, nullptr, nullptr, nullptr);
  HWND spin = CreateWindowExA(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY, 0, 0, 16, 20, parent, nullptr,
                              nullptr, nullptr);
  EXPECT_EQ((HWND)SendMessageA(spin, UDM_GETBUDDY, 0, 0), edit);
  (void)first;
  DestroyWindow(parent);
}

TEST_F(Classic, UpDownArrowsShowTheirPressAndTheDisabledLook) {
  HWND spin = Item(kSpin);
  RECT c = Client(spin);
  RECT upper{0, 0, c.right, c.bottom / 2}, lower{0, c.bottom / 2, c.right, c.bottom};
  EXPECT_GT(Count(spin, upper, GetSysColor(COLOR_BTNTEXT)), 3) << "an arrow on each half";
  EXPECT_GT(Count(spin, lower, GetSysColor(COLOR_BTNTEXT)), 3);
  // The button goes down and is not released, so the pressed look lasts while the surface is read.
  // y = 2 lies in the upper half; the sample at c.bottom / 2 + 2 lies in the lower one, which must
  // not react.
  ti::ButtonDown(ti::ClientPoint(spin, c.right / 2, 2));
  kr::test::PumpPending();
  EXPECT_EQ(At(spin, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "the held arrow's flat frame";
  EXPECT_EQ(At(spin, 0, c.bottom / 2 + 2), GetSysColor(COLOR_3DLIGHT)) << "the other stays raised";
  ti::ButtonUp(ti::ClientPoint(spin, c.right / 2, 2));
  kr::test::PumpPending();
  EXPECT_EQ(At(spin, 0, 0), GetSysColor(COLOR_3DLIGHT));
  // Disabled last, because a disabled window takes no mouse input and the press checks above need
  // it.
  EnableWindow(spin, FALSE);
  kr::test::PumpPending();
  EXPECT_EQ(Count(spin, c, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(Count(spin, c, GetSysColor(COLOR_BTNSHADOW)), 6) << "embossed arrows";
}

TEST_F(Classic, DisabledCaptionsAreEmbossedNotBlack) {
  struct Case {
    int id;
    RECT text;  // where the caption is, in client pixels (right/bottom 0: to the edge)
  } cases[] = {{kGreyed, {4, 4, -4, -4}}, {kOff, {17, 0, 0, 0}}, {IDCANCEL, {4, 4, -4, -4}}, {kLabel, {0, 0, 0, 0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    HWND b = Item(k.id);
    RECT c = Client(b);
    RECT r{k.text.left, k.text.top, c.right + k.text.right, c.bottom + k.text.bottom};
    bool enabled = IsWindowEnabled(b);
    int black = Count(b, r, GetSysColor(COLOR_BTNTEXT)), grey = Count(b, r, GetSysColor(COLOR_BTNSHADOW)),
        lit = Count(b, r, GetSysColor(COLOR_BTNHIGHLIGHT));
    if (enabled) {
      EXPECT_GT(black, 10);
    } else {
      EXPECT_EQ(black, 0);
      EXPECT_GT(grey, 10);
      EXPECT_GT(lit, 5) << "the highlight beneath";
    }
  }
}

TEST_F(Classic, FocusFrameLiesInsideTheEdgeAndTheDefaultFrameFollows) {
  HWND ok = Item(IDOK), cancel = Item(IDCANCEL);
  EXPECT_EQ(FramedButtons(), std::vector<int>{IDOK});
  // With TRUE as the last argument, the handle itself names the control to go to. The message
  // moves the default button along with the focus, which this test relies on.
  SendMessageA(dlg_, WM_NEXTDLGCTL, (WPARAM)cancel, TRUE);
  kr::test::PumpPending();
  RECT c = Client(cancel);
  int mid = c.bottom / 2;
  // Frame (1), raised edge (2), one pixel of face, then the dots.
  EXPECT_EQ(At(cancel, 0, mid), RGB(0, 0, 0));
  EXPECT_EQ(At(cancel, 1, mid), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the edge is whole";
  EXPECT_EQ(At(cancel, 3, mid), GetSysColor(COLOR_BTNFACE));
  int dots = 0;
  // About every second pixel of the column is a dot, and the 1 taken off allows for where the
  // pattern starts. For a button 22 high, rows 4 to 17 are read, 14 in all, and at least 6 must
  // differ from the face.
  for (int y = 4; y < c.bottom - 4; ++y) dots += At(cancel, 4, y) != GetSysColor(COLOR_BTNFACE);
  EXPECT_GE(dots, (c.bottom - 8) / 2 - 1) << "a dotted column inside the edge";

  // The steps build on each other, so their order is part of the test. DM_SETDEFID makes kHeld the
  // dialog's default while the edit has the focus; a click lends the frame to OK; when the focus
  // returns to the edit, the frame goes back to kHeld and not to the button framed before.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<int> framed;
  } steps[] = {
      {"focus on Cancel", [] {}, {IDCANCEL}},
      {"focus leaves the push buttons", [&] { SendMessageA(dlg_, WM_NEXTDLGCTL, (WPARAM)Item(kQty), TRUE); }, {IDOK}},
      {"DM_SETDEFID", [&] { SendMessageA(dlg_, DM_SETDEFID, kHeld, 0); }, {kHeld}},
      {"a click focuses OK", [&] { ti::Click(ti::ClientPoint(ok, 10, 10)); }, {IDOK}},
      {"back to the edit", [&] { SetFocus(Item(kQty)); }, {kHeld}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    kr::test::PumpPending();
    EXPECT_EQ(FramedButtons(), s.framed);
    for (int id : {(int)IDOK, (int)IDCANCEL, (int)kHeld}) {
      bool framed = std::find(s.framed.begin(), s.framed.end(), id) != s.framed.end();
      // The style must agree with the picture: among the three buttons, the framed one alone has
      // the type BS_DEFPUSHBUTTON.
      EXPECT_EQ((GetWindowLongA(Item(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON, framed) << id;
    }
  }
}

// The check box's focus frame stands one pixel clear of its text on every side; held
// down, its well turns to the face colour.
TEST_F(Classic, CheckBoxFocusFrameClearsTheTextAndAHeldBoxGreysItsWell) {
  // The dialog's own, and one no taller than its text, where the frame must still be whole.
  HWND tight = CreateWindowExA(0, "Button", "锁定", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 120, 60, 80, 16, dlg_,
                               (HMENU)999, nullptr, nullptr);
  // A control made by hand does not get the dialog's font as template items do. Giving it the same
  // font makes its text as tall as that of the dialog's own check box.
  SendMessageA(tight, WM_SETFONT, SendMessageA(dlg_, WM_GETFONT, 0, 0), FALSE);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (HWND cb : {tight, Item(kAuto)}) {
    SCOPED_TRACE(cb == tight ? "tight" : "dialog's");
    SetFocus(cb);
    kr::test::PumpPending();
    RECT c = Client(cb);
    // Ink is whatever is not the face colour: area less face pixels, with exclusive right and
    // bottom. A point outside the surface would count as ink too.
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
      return (x1 - x0) * (y1 - y0) - Count(cb, RECT{x0, y0, x1, y1}, face);
    };
    // The frame's sides: the first and last columns and rows right of the box with dots in them.
    int left = -1, right = -1, top = -1, bottom = -1;
    // The scan starts at 14, beyond the 13-pixel box. The focus frame encloses the text, so the
    // outermost columns and rows with ink are the frame's own sides.
    for (int x = 14; x < c.right; ++x)
      if (inkIn(x, 0, x + 1, c.bottom) > 0) {
        if (left < 0) left = x;
        right = x;
      }
    for (int y = 0; y < c.bottom; ++y)
      if (inkIn(14, y, c.right, y + 1) > 0) {
        if (top < 0) top = y;
        bottom = y;
      }
    // These stop the test when no frame was found, since the rectangles below are built from left,
    // right, top and bottom and mean nothing at -1.
    ASSERT_GE(left, 0);
    ASSERT_GT(right - left, 6);
    ASSERT_GT(bottom - top, 6);
    // Dots stand on every second pixel. With left 16 and right 56 the side is 41 pixels long and
    // must hold at least 40 / 2 - 1 = 19 of them.
    EXPECT_GE(inkIn(left, top, right + 1, top + 1), (right - left) / 2 - 1) << "a dotted top";
    EXPECT_GE(inkIn(left, bottom, right + 1, bottom + 1), (right - left) / 2 - 1) << "a dotted bottom";
    EXPECT_EQ(inkIn(left + 1, top + 1, left + 2, bottom), 0) << "the gap left of the text";
    EXPECT_EQ(inkIn(right - 1, top + 1, right, bottom), 0) << "the gap right of the text";
    EXPECT_EQ(inkIn(left + 1, top + 1, right, top + 2), 0) << "the gap above the text";
    EXPECT_EQ(inkIn(left + 1, bottom - 1, right, bottom), 0) << "the gap below the text";
    EXPECT_GT(inkIn(left + 2, top + 2, right - 1, bottom - 1), 10) << "the text itself";
  }
  DestroyWindow(tight);

  HWND cb = Item(kAuto);
  RECT c = Client(cb);
  // The centre of the 13-pixel box, which is free of a mark because kAuto is never checked here.
  // In a client 20 high this is 3 + 6 = 9.
  int mid = (c.bottom - 13) / 2 + 6;
  EXPECT_EQ(At(cb, 6, mid), GetSysColor(COLOR_WINDOW)) << "at rest the well is white";
  // BM_SETSTATE sets the pressed look without a mouse and without toggling the check, so the well
  // can be compared before, during and after.
  SendMessageA(cb, BM_SETSTATE, TRUE, 0);
  kr::test::PumpPending();
  EXPECT_EQ(At(cb, 6, mid), GetSysColor(COLOR_3DFACE)) << "held";
  SendMessageA(cb, BM_SETSTATE, FALSE, 0);
  kr::test::PumpPending();
  EXPECT_EQ(At(cb, 6, mid), GetSysColor(COLOR_WINDOW));
}

TEST(ClassicHeader, ItemTextTooLongEndsWithAnEllipsis) {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
  HWND hd = CreateWindowExA(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 22, parent, nullptr, nullptr, nullptr);
  struct Col {
    const char* text;
    int width;
    bool cut;
  } cols[] = {{"代码", 60, false}, {"最新成交价格与涨跌幅", 50, true}, {"量", 40, false}};
  for (int i = 0; i < 3; ++i) {
    HDITEMA it{};
    it.mask = HDI_TEXT | HDI_WIDTH;
    // The field's type is not const, hence the cast; inserting an item only reads the text.
    it.pszText = const_cast<char*>(cols[i].text);
    it.cxy = cols[i].width;
    SendMessageA(hd, HDM_INSERTITEMA, (WPARAM)i, (LPARAM)&it);
  }
  kr::test::PumpPending();
  // The end of each caption: the rightmost columns with ink. Three dots sit on one or two
  // rows; a glyph cut short spans many.
  COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  int left = 0;
  for (const Col& c : cols) {
    SCOPED_TRACE(c.text);
    int right = left + c.width, last = -1;
    // Two pixels at each side are left out to keep the dividers from being taken for text. Items
    // follow one another from 0, so with widths 60, 50 and 40 they end at 60, 110 and 150.
    for (int x = left + 2; x < right - 2; ++x)
      for (int y = 2; y < 20; ++y)
        if (At(hd, x, y) == ink) last = x;
    ASSERT_GT(last, left);
    int rows = 0;
    for (int y = 2; y < 20; ++y) {
      bool any = false;
      // Rows are counted over the last eight inked columns, and the max keeps this window from
      // reaching into the item before. Two rows or fewer means dots. The comparison works both
      // ways, so a caption that fits must not end in an ellipsis.
      for (int x = std::max(left + 2, last - 7); x <= last; ++x) any |= At(hd, x, y) == ink;
      rows += any;
    }
    EXPECT_EQ(rows <= 2, c.cut) << rows << " rows of ink at the end";
    left = right;
  }
  DestroyWindow(parent);
}

// The drop list: a top-level pop-up under the field, as tall as its items up to the
// height the combo was made with, with a scroll bar only when they do not all fit.
HWND DropList() {
  struct Find {
    HWND found = nullptr;
  } f;
  // Only top-level windows are listed, so the child list of a simple combo is not found. A
  // callback without captures receives its result slot through the LPARAM. Hidden lists are passed
  // over, and with several visible the last one listed wins, so tests keep one open at a time.
  // Null means none is dropped.
  EnumThreadWindows(GetCurrentThreadId(),
                    [](HWND h, LPARAM l) -> BOOL {
                      char cls[32] = "";
                      GetClassNameA(h, cls, sizeof cls);
                      if (strcmp(cls, "ComboLBox") == 0 && IsWindowVisible(h)) reinterpret_cast<Find*>(l)->found = h;
                      return TRUE;
                    },
                    (LPARAM)&f);
  return f.found;
}

// A disabled list, or the list of a disabled combo, writes in grey; a focused drop-list
// shows its field selected.
TEST(ClassicCombo, DisabledListsGreyTheirTextAndAFocusedDropListShowsItsFieldSelected) {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND lb = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 80, parent, (HMENU)5,
                            nullptr, nullptr);
  HWND simple = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_SIMPLE, 120, 10, 100, 100, parent,
                                (HMENU)6, nullptr, nullptr);
  for (HWND w : {lb, simple})
    for (const char* t : {"600000", "600036"}) SendMessageA(w, w == lb ? LB_ADDSTRING : CB_ADDSTRING, 0, (LPARAM)t);
  HWND simpleList = FindWindowExA(simple, nullptr, "ComboLBox", nullptr);
  ASSERT_NE(simpleList, nullptr);
  kr::test::PumpPending();  // painted once enabled: disabling must paint again
  // For the simple combo only the combo itself is disabled by the test; its inner list must turn
  // grey on that account.
  for (HWND w : {lb, simple}) EnableWindow(w, FALSE);
  kr::test::PumpPending();
  for (HWND list : {lb, simpleList}) {
    RECT c = Client(list);
    EXPECT_GT(Count(list, c, GetSysColor(COLOR_GRAYTEXT)), 10);
    EXPECT_EQ(Count(list, c, GetSysColor(COLOR_WINDOWTEXT)), 0);
  }

  HWND drop = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 120, 120, 100, parent,
                              (HMENU)7, nullptr, nullptr);
  SendMessageA(drop, CB_ADDSTRING, 0, (LPARAM)"600000");
  SendMessageA(drop, CB_SETCURSEL, 0, 0);
  SetFocus(drop);
  kr::test::PumpPending();
  RECT field = Client(drop);
  // The drop button at the right is cut off, with 2 more pixels for the edge, so that the colours
  // are counted in the field alone.
  field.right -= GetSystemMetrics(SM_CXVSCROLL) + 2;
  EXPECT_GT(Count(drop, field, GetSysColor(COLOR_HIGHLIGHT)), 40);
  EXPECT_GT(Count(drop, field, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
  DestroyWindow(parent);
  kr::test::PumpPending();
}

// The simple combo has no frame of its own: its edit and its list are each a sunken field.
TEST(ClassicCombo, SimpleComboSinksItsEditAndItsList) {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_SIMPLE | WS_VSCROLL, 10, 10, 120, 120,
                               parent, (HMENU)7, nullptr, nullptr);
  kr::test::PumpPending();
  // WS_VSCROLL was asked for at creation, but the combo must not keep it: a scroll bar belongs to
  // the list.
  EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL, 0);
  for (const char* cls : {"Edit", "ComboLBox"}) {
    SCOPED_TRACE(cls);
    HWND part = FindWindowExA(combo, nullptr, cls, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(GetWindowLongA(part, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    RECT pr;
    GetWindowRect(part, &pr);
    // The corner comes from the part's window rectangle, because the sunken edge lies outside its
    // client area. It is then turned into the combo's client coordinates, which At expects.
    POINT corner{pr.left, pr.top};
    ScreenToClient(combo, &corner);
    EXPECT_EQ(At(combo, corner.x, corner.y), GetSysColor(COLOR_BTNSHADOW)) << "the sunken edge's outer line";
  }
  DestroyWindow(parent);
  kr::test::PumpPending();
}

TEST(ClassicCombo, DropListIsSizedToItsItemsAndClosesAsAPopup) {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    int items;
    bool scrolls;
  } cases[] = {{3, false}, {1, false}, {40, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.items);
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 120, 200,
                                 parent, (HMENU)7, nullptr, nullptr);
    // The temporary string lives until the end of the full expression, and SendMessageA returns
    // before that, so the pointer stays good during the call.
    for (int i = 0; i < k.items; ++i) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)std::to_string(600000 + i).c_str());
    RECT fw, fc;
    GetWindowRect(combo, &fw);
    GetClientRect(combo, &fc);
    EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL, 0) << "the scroll bar is the list's";
    EXPECT_EQ(fc.right, fw.right - fw.left) << "no scroll bar beside the field";
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    kr::test::PumpPending();
    HWND list = DropList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP) << "a top-level window";
    RECT cr, lr, lc;
    GetWindowRect(combo, &cr);
    GetWindowRect(list, &lr);
    GetClientRect(list, &lc);
    EXPECT_EQ(lr.left, cr.left);
    EXPECT_EQ(lr.top, cr.bottom);
    int ih = (int)SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
    // Index -1 asks for the height of the field, index 0 for that of a list item. The two may
    // differ, and both go into the limits below.
    int field = (int)SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    EXPECT_EQ(lc.bottom % ih, 0) << "whole items, no strip below the last";
    if (k.scrolls) {
      // The 200 given at creation covers field and list together. The list is cut to whole items,
      // so it may fall short by less than one item plus 2 for its border. With a field of 20 and
      // items of 16, the height must be above 162 and at most 180.
      EXPECT_LE(lr.bottom - lr.top, 200 - field);
      EXPECT_GT(lr.bottom - lr.top, 200 - field - ih - 2);
    } else {
      EXPECT_EQ(lc.bottom, k.items * ih);
    }
    EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) != 0, k.scrolls);
    // Every pixel of the list is painted: the window colour under the last item too.
    EXPECT_EQ(At(list, lc.right - 2, lc.bottom - 1), GetSysColor(COLOR_WINDOW));
    // The list is still dropped at this point. It has to go with its combo, or DropList could find
    // the old one in the next case.
    DestroyWindow(combo);
  }

  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 200, parent,
                               (HMENU)7, nullptr, nullptr);
  for (const char* s : {"限价", "市价", "止损"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)s);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  struct Close {
    const char* how;
    std::function<void(HWND list)> act;
    int sel;
  } closes[] = {
      {"Esc", [](HWND) { ti::PressKey(VK_ESCAPE); }, 0},
      {"a click outside", [&](HWND) { ti::Click(ti::ClientPoint(parent, 250, 250)); }, 0},
      {"a click on an item", [&](HWND list) { ti::Click(ti::ClientPoint(list, 5, (int)SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0) * 2 + 2)); }, 2},
  };
  for (const Close& c : closes) {
    SCOPED_TRACE(c.how);
    SetFocus(combo);
    // The combo is 120 wide, so x = 110 falls on the drop button at its right end.
    ti::Click(ti::ClientPoint(combo, 110, 5));
    kr::test::PumpPending();
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DropList();
    ASSERT_NE(list, nullptr);
    c.act(list);
    kr::test::PumpPending();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    // A dropped list holds the mouse capture to notice clicks outside it. If it kept the capture
    // after closing, later clicks would go to a hidden window.
    EXPECT_NE(GetCapture(), list);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.sel);
  }
  // A drop-down with an edit: the pointer passing over the items moves the highlight, the
  // edit changes only with the choice.
  HWND edit = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 40, 120, 200, parent, (HMENU)8,
                              nullptr, nullptr);
  for (const char* s : {"600000", "600036", "601318"}) SendMessageA(edit, CB_ADDSTRING, 0, (LPARAM)s);
  SendMessageA(edit, CB_SHOWDROPDOWN, TRUE, 0);
  kr::test::PumpPending();
  HWND list = DropList();
  ASSERT_NE(list, nullptr);
  int ih = (int)SendMessageA(edit, CB_GETITEMHEIGHT, 0, 0);
  // One item height plus 2 lies in the second item, index 1. No selection was set for this combo,
  // so its edit starts empty and must stay so until the click.
  ti::MoveTo(ti::ClientPoint(list, 5, ih + 2));
  kr::test::PumpPending();
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the highlight follows";
  char text[32] = "";
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "");
  ti::Click(ti::ClientPoint(list, 5, ih + 2));
  kr::test::PumpPending();
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "600036");
  DestroyWindow(parent);
}

// The pictures to look at: the dialog at rest, then with the focus on a check box, a
// button held down and the list dropped.
TEST_F(Classic, DialogStatesAreCapturedForLooking) {
  // The pictures are not compared with anything; the test fails only if a capture or the drop list
  // fails. The states add up: the focus and the held button from the second picture are still
  // there in the third.
  std::string dir = kr::test::CaptureDir("ctla");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(dlg_, (dir + "/dialog_normal.png").c_str()));
  SetFocus(Item(kAuto));
  SendMessageA(Item(kHeld), BM_SETSTATE, TRUE, 0);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(dlg_, (dir + "/dialog_focus_pressed.png").c_str()));
  EnableWindow(Item(kSpin), FALSE);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(dlg_, (dir + "/dialog_disabled_spin.png").c_str()));
  SendDlgItemMessageA(dlg_, kKind, CB_SHOWDROPDOWN, TRUE, 0);
  kr::test::PumpPending();
  // The list is a top-level window with its own surface, so a capture of the dialog would not
  // contain it and it gets a picture of its own.
  HWND list = DropList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(kr::display::CaptureWindow(list, (dir + "/combo_list.png").c_str()));
  SendDlgItemMessageA(dlg_, kKind, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
