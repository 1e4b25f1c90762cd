// The flat look on real controls of a borderless host at the screen's origin, on the manual
// clock: which painter each kind of control gets, the frames it paints in each state (read
// back from the screen), when it repaints, the hover timer and the thread hooks.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <atomic>
#include <thread>
#include <typeinfo>
#include <vector>

#include "CoolControlsManager.h"
#include "coolctrl/cool_painters.h"
#include "../host/host_res.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"

namespace ti = kr::ui::testinput;
namespace cc = kr::widgetry::coolctrl;
using M = CCoolControlsManager;

namespace {

constexpr COLORREF kGround = RGB(0, 128, 0);  // the host's background: no system colour
// Mark lays this colour on a pixel that a painter has drawn. If it is still there later, nothing
// was drawn over it; if it is gone, there was a repaint.
constexpr COLORREF kMark = RGB(255, 0, 255);

// These are indices of system colours, not colours. The ring tables below are written with them,
// and they go through GetSysColor at the moment a pixel is compared.
const int F = COLOR_BTNFACE, S = COLOR_BTNSHADOW, H = COLOR_BTNHIGHLIGHT, D = COLOR_3DDKSHADOW, L = COLOR_3DLIGHT,
          W = COLOR_WINDOW;

// Runs the controls on a clock that moves only when a test moves it, so hover steps come when
// asked for and not by chance. The manager's maps are static and outlast a test, so a test has to
// leave neither hooks nor painters behind; TearDown checks the painters.
class CoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock goes in before a window or timer exists, and comes out again in TearDown after the
    // last message is handled, as it is a member that dies with the fixture.
    kr::SetProcessClock(&clock_);
    // A window class can be registered once under a name in a process, so the static runs this for
    // the first test alone and the later ones reuse the class.
    static bool reg = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hbrBackground = CreateSolidBrush(kGround);
      wc.lpszClassName = "CoolTestHost";
      return RegisterClassA(&wc) != 0;
    }();
    (void)reg;
    // With no border and its corner at (0, 0), the host's client coordinates are screen
    // coordinates too, which the pixel checks rely on. WS_CLIPCHILDREN keeps the host's own
    // background from being erased over the controls.
    host_ = CreateWindowA("CoolTestHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr,
                          nullptr, nullptr, nullptr);
    Away();
  }
  void TearDown() override {
    DestroyWindow(host_);
    Pump();
    // Every painter went with its window.
    EXPECT_TRUE(M::m_ctrlMap.IsEmpty());
    kr::SetProcessClock(nullptr);
  }

  static void Pump() { kr::test::PumpPending(); }
  // Moves the clock first and pumps afterwards: a timer that has come due does its work when its
  // message is dispatched.
  void Advance(int ms) {
    clock_.Advance((uint64_t)ms);
    Pump();
  }
  // The pointer over the host's empty corner, one timer step later.
  void Away() {
    ti::MoveTo(POINT{395, 295});
    Advance(100);
  }
  // The point is in the control's client coordinates. A control turns hot when the manager's timer
  // looks at the pointer, not on the move itself, hence the step of 100 ms.
  void Hover(HWND h, int x = 4, int y = 4) {
    ti::MoveTo(ti::ClientPoint(h, x, y));
    Advance(100);
  }

  // Makes a visible child of the host, or of the parent given, with the rectangle in the parent's
  // coordinates. It does not hand the control to the manager; a test does that itself or lets a
  // hook do it.
  HWND Make(const char* cls, DWORD style, RECT r, DWORD ex = 0, const char* text = "", HWND parent = nullptr) {
    HWND h = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent ? parent : host_, nullptr, nullptr, nullptr);
    EXPECT_NE(h, nullptr) << cls;
    return h;
  }
  // The painter attached to a window, or null if the window is not managed. The painter goes when
  // its window goes or is removed, so a pointer from here must not be kept beyond that.
  static M::CCMControl* PainterOf(HWND h) {
    void* p = nullptr;
    return M::m_ctrlMap.Lookup(h, p) ? static_cast<M::CCMControl*>(p) : nullptr;
  }

  // A pixel of the host's surface, in host (= screen) coordinates.
  COLORREF At(int x, int y) {
    return kr::test::SurfacePixel(host_, x, y);
  }
  static RECT Screen(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }
  // The middle of each side of a ring: top and left in one colour, right and bottom in
  // the other.
  void ExpectRing(RECT r, int topLeft, int bottomRight, const std::string& what) {
    // The middle of a side is used and not a corner, because the corner pixels are where the two
    // colours of a ring meet.
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    EXPECT_EQ(At(mx, r.top), GetSysColor(topLeft)) << what << ": top";
    EXPECT_EQ(At(r.left, my), GetSysColor(topLeft)) << what << ": left";
    EXPECT_EQ(At(r.right - 1, my), GetSysColor(bottomRight)) << what << ": right";
    EXPECT_EQ(At(mx, r.bottom - 1), GetSysColor(bottomRight)) << what << ": bottom";
  }
  // Takes the rings from the outside in and shrinks its own copy of the rectangle by one pixel on
  // each side between them, so ring 3 of a 100 x 30 button is checked on 96 x 26.
  void ExpectFrame(RECT r, std::vector<cc::Ring> rings, const std::string& what) {
    for (size_t i = 0; i < rings.size(); ++i) {
      ExpectRing(r, rings[i].topLeft, rings[i].bottomRight, what + ", ring " + std::to_string(i + 1));
      InflateRect(&r, -1, -1);
    }
  }
  // A pixel of the control's window set by hand, to see whether the painter draws again.
  static void Mark(HWND h, int x, int y) {
    // A window DC reaches the frame too, and its origin is the window's corner, not the client
    // area's. Setting the pixel invalidates nothing, so the mark causes no repaint by itself.
    HDC dc = GetWindowDC(h);
    SetPixel(dc, x, y, kMark);
    ReleaseDC(h, dc);
  }

  kr::ManualClock clock_;
  HWND host_ = nullptr;
};

// ---- which controls get which painter ---------------------------------------------------

template <class T>
const std::type_info* Kind() {
  // A type_info lives for the whole run, so its address can be kept in a table, and null is left
  // free to mean that no painter is wanted.
  return &typeid(T);
}

TEST_F(CoolTest, EachClassAndStyleGetsItsPainterOrNone) {
  // The class alone does not decide: style and extended style count too. The rows for the generic
  // CCMControl expect that very type, as typeid on the object gives its real class and not a base
  // of it.
  struct Case {
    const char* cls;
    DWORD style;
    DWORD ex;
    const std::type_info* painter;  // null: not managed
  } const cases[] = {
      {"Button", BS_PUSHBUTTON, 0, Kind<M::CCMPushButton>()},
      {"Button", BS_DEFPUSHBUTTON, 0, Kind<M::CCMPushButton>()},
      {"Button", BS_AUTOCHECKBOX, 0, Kind<M::CCMCheckBox>()},
      {"Button", BS_3STATE, 0, Kind<M::CCMCheckBox>()},
      {"Button", BS_AUTO3STATE, 0, Kind<M::CCMCheckBox>()},
      {"Button", BS_AUTORADIOBUTTON, 0, Kind<M::CCMRadioButton>()},
      {"Button", BS_RADIOBUTTON, 0, Kind<M::CCMRadioButton>()},
      {"Button", BS_OWNERDRAW, 0, nullptr},
      {"Button", BS_GROUPBOX, 0, nullptr},
      {"Button", BS_PUSHBUTTON | BS_FLAT, 0, nullptr},
      {"Edit", 0, WS_EX_CLIENTEDGE, Kind<M::CCMEdit>()},
      {"Edit", WS_BORDER, 0, nullptr},
      {"ListBox", 0, WS_EX_CLIENTEDGE, Kind<M::CCMControl>()},
      {"ListBox", 0, 0, nullptr},
      {"SysTreeView32", 0, WS_EX_CLIENTEDGE, Kind<M::CCMControl>()},
      {"SysMonthCal32", 0, 0, Kind<M::CCMControl>()},
      {"SysDateTimePick32", 0, WS_EX_CLIENTEDGE, Kind<M::CCMDateTime>()},
      {"SysIPAddress32", 0, WS_EX_CLIENTEDGE, Kind<M::CCMIPAddress>()},
      {"ScrollBar", SBS_HORZ, 0, Kind<M::CCMScrollBar>()},
      {"ScrollBar", SBS_SIZEBOX, 0, nullptr},
      {"ScrollBar", SBS_SIZEGRIP, 0, nullptr},
      {"msctls_updown32", 0, 0, Kind<M::CCMUpDown>()},
      {"msctls_trackbar32", 0, 0, Kind<M::CCMTrackbar>()},
      {"SysHeader32", HDS_BUTTONS, 0, Kind<M::CCMHeaderCtrl>()},
      {"SysHeader32", 0, 0, nullptr},
      {"ToolbarWindow32", CCS_NORESIZE, 0, Kind<M::CCMToolbar>()},
      {"ToolbarWindow32", CCS_NORESIZE | TBSTYLE_FLAT, 0, nullptr},
      {"SysTabControl32", 0, 0, Kind<M::CCMTabControl>()},
      {"Static", 0, WS_EX_CLIENTEDGE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " style " + std::to_string(c.style));
    HWND h = Make(c.cls, c.style, RECT{10, 10, 150, 40}, c.ex);
    // AddControl returns 1 when it attached a painter and 0 when it did not, which covers both a
    // kind it does not manage and a window that already has one.
    EXPECT_EQ(GetCtrlManager().AddControl(h), c.painter ? 1 : 0);
    M::CCMControl* p = PainterOf(h);
    if (c.painter) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(typeid(*p), *c.painter);
      EXPECT_EQ(GetCtrlManager().AddControl(h), 0) << "a second time";
    } else {
      EXPECT_EQ(p, nullptr);
    }
    DestroyWindow(h);
    // The map is keyed by window handle, and handles are used again. An entry that stayed would
    // give a later window the wrong painter.
    EXPECT_EQ(PainterOf(h), nullptr) << "gone with its window";
  }
  // The class name given is compared without regard to case.
  HWND b = Make("Button", BS_PUSHBUTTON, RECT{10, 10, 80, 30});
  EXPECT_EQ(GetCtrlManager().AddControl(b, "bUTTON"), 1);
  EXPECT_EQ(GetCtrlManager().AddControl(nullptr), 0);
  // Removing a window that has no painter is harmless and reports 0.
  EXPECT_EQ(GetCtrlManager().RemoveControl(host_), 0);
}

TEST_F(CoolTest, CombosAndListViewsManageTheRightChildren) {
  // A drop-down combo is one painter; its edit has none of its own.
  HWND drop = Make("ComboBox", CBS_DROPDOWN, RECT{10, 10, 150, 120});
  EXPECT_EQ(GetCtrlManager().AddControl(drop), 1);
  HWND dropEdit = GetWindow(drop, GW_CHILD);
  ASSERT_NE(dropEdit, nullptr);
  EXPECT_EQ(typeid(*PainterOf(drop)), typeid(M::CCMComboBox));
  // The edit is refused because of the combo it sits in: the combo's painter draws the frame for
  // both.
  EXPECT_EQ(GetCtrlManager().AddControl(dropEdit), 0);

  // A simple combo has none itself: its edit draws on the combo, its framed list is generic.
  HWND simple = Make("ComboBox", CBS_SIMPLE, RECT{160, 10, 300, 150});
  // 0 speaks for the combo itself; the call has still given painters to its two children, as the
  // checks below find.
  EXPECT_EQ(GetCtrlManager().AddControl(simple), 0);
  EXPECT_EQ(PainterOf(simple), nullptr);
  HWND edit = nullptr, list = nullptr;
  // A simple combo has its edit and its list as direct children. Whatever is not of class Edit is
  // taken for the list.
  for (HWND c = GetWindow(simple, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32];
    GetClassNameA(c, cls, sizeof cls);
    (lstrcmpiA(cls, "Edit") == 0 ? edit : list) = c;
  }
  ASSERT_TRUE(edit && list);
  ASSERT_NE(PainterOf(edit), nullptr);
  EXPECT_EQ(typeid(*PainterOf(edit)), typeid(M::CCMEditCombo));
  ASSERT_NE(PainterOf(list), nullptr);
  EXPECT_EQ(typeid(*PainterOf(list)), typeid(M::CCMControl));
  // Its frame goes on the combo's window, three pixels round the edit.
  HDC dc = nullptr;
  // PrepareDraw fills in the DC to draw on and the rectangle of the frame. Here the DC comes from
  // the combo's window, so it is released against the combo and not against the edit.
  RECT r{};
  PainterOf(edit)->PrepareDraw(dc, r);
  EXPECT_EQ(WindowFromDC(dc), simple);
  const RECT e = Screen(edit);
  // Three pixels on both sides make 6 in each direction: an edit of 100 x 20 would get a frame of
  // 106 x 26.
  EXPECT_EQ(r.right - r.left, e.right - e.left + 6);
  EXPECT_EQ(r.bottom - r.top, e.bottom - e.top + 6);
  ReleaseDC(simple, dc);

  // A framed list view brings its header along.
  HWND view = Make("SysListView32", LVS_REPORT, RECT{10, 160, 300, 280}, WS_EX_CLIENTEDGE);
  // Returns 1 although two painters come of it: the result counts the list view and not the header
  // added with it.
  EXPECT_EQ(GetCtrlManager().AddControl(view), 1);
  HWND header = GetWindow(view, GW_CHILD);
  ASSERT_NE(header, nullptr);
  ASSERT_NE(PainterOf(header), nullptr);
  EXPECT_EQ(typeid(*PainterOf(header)), typeid(M::CCMHeaderCtrl));
}

TEST_F(CoolTest, TheComboIsHotThroughItsEdit) {
  HWND drop = Make("ComboBox", CBS_DROPDOWN, RECT{10, 10, 150, 120});
  GetCtrlManager().AddControl(drop);
  // The window right under the pointer is the edit, which has no painter, so the combo can turn
  // hot only by way of its child.
  Hover(GetWindow(drop, GW_CHILD));
  EXPECT_TRUE(PainterOf(drop)->m_nState & cc::kHot);
  Away();
  EXPECT_FALSE(PainterOf(drop)->m_nState & cc::kHot);
}

// ---- frames per state --------------------------------------------------------------------

TEST_F(CoolTest, PushButtonFramesPerState) {
  enum class Do { Nothing, Hover, Check, Disable };
  // Rings from the outside in, as colour for top and left, then for right and bottom. A default
  // button has a dark ring outside and the ordinary rings moved in by one: {H, S}, {F, F} becomes
  // {D, D}, {H, S}, {F, F}. Disabled, it loses that dark ring.
  struct Case {
    const char* name;
    const char* cls;
    DWORD style;
    Do step;
    std::vector<cc::Ring> rings;
  } const cases[] = {
      {"normal", "Button", BS_PUSHBUTTON, Do::Nothing, {{H, S}, {F, F}, {F, F}}},
      {"hot", "Button", BS_PUSHBUTTON, Do::Hover, {{H, D}, {L, S}, {F, F}}},
      {"default", "Button", BS_DEFPUSHBUTTON, Do::Nothing, {{D, D}, {H, S}, {F, F}}},
      {"default hot", "Button", BS_DEFPUSHBUTTON, Do::Hover, {{D, D}, {H, D}, {L, S}}},
      {"default disabled is plain", "Button", BS_DEFPUSHBUTTON, Do::Disable, {{H, S}, {F, F}, {F, F}}},
      {"latched", "Button", BS_AUTOCHECKBOX | BS_PUSHLIKE, Do::Check, {{S, H}, {F, F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(c.cls, c.style, RECT{20, 20, 120, 50}, 0, "OK");
    ASSERT_EQ(GetCtrlManager().AddControl(b), 1);
    Pump();
    if (c.step == Do::Hover) Hover(b);
    if (c.step == Do::Check) SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    if (c.step == Do::Disable) EnableWindow(b, FALSE);
    Pump();
    ExpectFrame(Screen(b), c.rings, c.name);
    DestroyWindow(b);
    // The next button is made at the same place. With the pointer left there it would turn hot at
    // the next timer step and fail its check for the normal look.
    Away();
  }
}

TEST_F(CoolTest, CheckBoxSquareWhereItsStyleSaysAndNeverFocused) {
  // The square is 13 pixels wide. Centred in 24 it starts at (24 - 13) / 2 = 5, at the bottom at
  // 9, and with the text on its left at 100 - 13 = 87. BS_VCENTER is BS_TOP and BS_BOTTOM
  // together, so a test of a single bit would take it for one of them.
  struct Case {
    const char* name;
    DWORD style;
    int dx, dy;  // the square's corner in the 100 x 24 button
  } const cases[] = {
      {"centred", 0, 0, (24 - 13) / 2},
      {"text left", BS_LEFTTEXT, 100 - 13, (24 - 13) / 2},
      {"top", BS_TOP, 0, 1},
      {"bottom", BS_BOTTOM, 0, 24 - 15},
      {"both is centred", BS_VCENTER, 0, (24 - 13) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make("Button", BS_AUTOCHECKBOX | c.style, RECT{20, 20, 120, 44}, 0, "x");
    GetCtrlManager().AddControl(b);
    Pump();
    // In host coordinates: the centred square of a button at (20, 20) runs from (20, 25) to (33,
    // 38).
    const RECT box{20 + c.dx, 20 + c.dy, 20 + c.dx + 13, 20 + c.dy + 13};
    ExpectFrame(box, {{S, H}, {W, W}}, "normal");
    SetFocus(b);
    Pump();
    // The focus gives most of these controls the active look, but not a check box, so the rings
    // have to be the same as before.
    ExpectFrame(box, {{S, H}, {W, W}}, "focused looks normal");
    Hover(b);
    ExpectFrame(box, {{D, H}, {S, F}}, "hot");
    Away();
    EnableWindow(b, FALSE);
    Pump();
    // Disabled, the outer ring stays as it is and the inner one takes the face colour in place of
    // the window colour.
    ExpectFrame(box, {{S, H}, {F, F}}, "disabled");
    DestroyWindow(b);
  }
}

TEST_F(CoolTest, RadioButtonArcsPerState) {
  // The four arcs, as offsets from the 12 x 12 cell.
  const std::vector<std::vector<POINT>> arcs = {
      {{1, 9}, {1, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {1, 3}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0},
       {8, 1}, {9, 1}},
      {{2, 8}, {1, 7}, {1, 6}, {1, 5}, {1, 4}, {2, 3}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 2}},
      {{2, 9}, {3, 9}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 9}, {9, 9}, {9, 8}, {10, 7}, {10, 6}, {10, 5},
       {10, 4}, {9, 3}},
      {{2, 10}, {3, 10}, {4, 11}, {5, 11}, {6, 11}, {7, 11}, {8, 10}, {9, 10}, {10, 9}, {10, 8}, {11, 7}, {11, 6},
       {11, 5}, {11, 4}, {10, 3}, {10, 2}},
  };
  // With its text on the left the circle sits at the right end of the button, which also checks
  // the place of the cell and not just the colours.
  HWND b = Make("Button", BS_AUTORADIOBUTTON | BS_LEFTTEXT, RECT{20, 20, 120, 44}, 0, "x");
  GetCtrlManager().AddControl(b);
  Pump();
  // The cell starts at x = 20 + 100 - 12 = 108 and y = 20 + (24 - 13) / 2 = 25. The height is
  // centred with 13, as for a check box, although the cell itself is 12 wide.
  const POINT cell{20 + 100 - 12, 20 + (24 - 13) / 2};
  // One colour for each arc in the order of the table: outer upper left, inner upper left, inner
  // lower right, outer lower right. Hot changes the second alone, and disabled changes the second
  // and the last.
  auto expectArcs = [&](std::vector<int> colours, const char* what) {
    for (size_t a = 0; a < arcs.size(); ++a)
      for (POINT p : arcs[a])
        ASSERT_EQ(At(cell.x + p.x, cell.y + p.y), GetSysColor(colours[a]))
            << what << ", arc " << a + 1 << " at " << p.x << "," << p.y;
  };
  expectArcs({S, W, F, W}, "enabled");
  Hover(b);
  expectArcs({S, D, F, W}, "hot");
  Away();
  EnableWindow(b, FALSE);
  Pump();
  expectArcs({S, F, F, H}, "disabled");
}

TEST_F(CoolTest, EditFrameRunsOverItsAlignedUpDownAndSharesItsActiveLook) {
  HWND edit = Make("Edit", ES_AUTOHSCROLL, RECT{20, 20, 140, 42}, WS_EX_CLIENTEDGE);
  HWND ud = Make("msctls_updown32", UDS_ALIGNRIGHT | UDS_SETBUDDYINT, RECT{0, 0, 10, 10});
  // The up-down lies just below the edit, as in a dialog.
  SetWindowPos(edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Setting the buddy moves the up-down to the edit's right edge and makes the edit narrower to
  // fit it. The two rectangles are therefore read from the windows afterwards and not taken from
  // the values above.
  SendMessageA(ud, UDM_SETBUDDY, (WPARAM)edit, 0);
  // The shared frame depends on the up-down coming right after the edit in the z-order, so the
  // test stops here if that does not hold.
  ASSERT_EQ(GetWindow(edit, GW_HWNDNEXT), ud);
  GetCtrlManager().AddControl(edit);
  GetCtrlManager().AddControl(ud);
  RedrawWindow(host_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  Pump();
  const RECT e = Screen(edit), u = Screen(ud);
  ASSERT_EQ(e.right, u.left) << "the up-down sits against the edit";
  const int my = (e.top + e.bottom) / 2, mx = (e.left + e.right) / 2, umx = (u.left + u.right) / 2;

  // Normal: the small field's rings, left open on the up-down's side.
  EXPECT_EQ(At(e.left, my), GetSysColor(S));
  EXPECT_EQ(At(e.left + 1, my), GetSysColor(H));
  EXPECT_EQ(At(mx, e.top + 1), GetSysColor(H));
  // The inner ring carried over the up-down: top lit, bottom and outer side light.
  EXPECT_EQ(At(umx, u.top + 1), GetSysColor(H));
  EXPECT_EQ(At(umx, u.bottom - 2), GetSysColor(L));
  EXPECT_EQ(At(u.right - 2, (u.top + u.bottom) / 2), GetSysColor(L));

  // Focused: the field's inner ring dark, and the dark top line runs on over the up-down.
  SetFocus(edit);
  Pump();
  // Active, the inner ring turns from highlight to dark. The same pixel is read through the rest
  // of the test to tell whether the field looks active.
  EXPECT_EQ(At(e.left + 1, my), GetSysColor(D));
  EXPECT_EQ(At(mx, e.top + 1), GetSysColor(D));
  EXPECT_EQ(At(u.left + 1, u.top + 1), GetSysColor(D));
  SetFocus(host_);
  Pump();
  EXPECT_EQ(At(e.left + 1, my), GetSysColor(H));

  // The up-down under the mouse: its halves raised, and the field looks active with it.
  Hover(ud, 3, 3);
  // The pointer is over the up-down and not over the edit, so the edit has its hot state from its
  // neighbour.
  EXPECT_TRUE(PainterOf(edit)->m_nState & cc::kHot);
  EXPECT_EQ(At(e.left + 1, my), GetSysColor(D));
  // Inside the carried-over ring: two pixels are left free at the top and on the right, and the
  // rest is halved. An up-down 22 pixels high gives halves of (22 - 4) / 2 = 9 pixels.
  const RECT upper{u.left, u.top + 2, u.right - 2, u.top + 2 + (u.bottom - u.top - 4) / 2};
  ExpectRing(upper, F, D, "upper half, outer");
  Away();
  EXPECT_FALSE(PainterOf(edit)->m_nState & cc::kHot);
  EXPECT_EQ(At(e.left + 1, my), GetSysColor(H));
}

// ---- when a painter paints again ---------------------------------------------------------

TEST_F(CoolTest, AnActiveLookStillOnTheControlIsNotPaintedAgain) {
  HWND edit = Make("Edit", ES_AUTOHSCROLL, RECT{20, 20, 140, 42}, WS_EX_CLIENTEDGE);
  GetCtrlManager().AddControl(edit);
  Pump();
  M::CCMControl* painter = PainterOf(edit);
  const RECT e = Screen(edit);
  // Measured from the edit's own corner, as Mark wants it; the check adds e.left to get the screen
  // position. Row 1 is the top of the inner ring, whose colour changes with the active look.
  const int mx = (e.right - e.left) / 2;
  auto marked = [&] { return At(e.left + mx, e.top + 1) == kMark; };

  // Hot, then focused and no longer hot: painted.
  painter->SetState(0, cc::kHot, TRUE);
  Mark(edit, mx, 1);
  // The first argument names the states to drop and the second those to add. The edit is no longer
  // hot here, so the focus starts the active look anew and must paint over the mark.
  painter->SetState(cc::kHot, 0, FALSE);
  SetFocus(edit);
  Pump();
  EXPECT_FALSE(marked()) << "hot, then focused";
  EXPECT_EQ(At(e.left + mx, e.top + 1), GetSysColor(D));

  // Focused, then hot: it was focused and still is.
  Mark(edit, mx, 1);
  Hover(edit);
  EXPECT_TRUE(painter->m_nState & cc::kHot);
  // The state has changed but the look has not, since a focused edit and a hot one are drawn
  // alike. The painter skips the drawing, so the mark stays.
  EXPECT_TRUE(marked()) << "focused, then hot";
}

TEST_F(CoolTest, TheControlsOwnRepaintIsPaintedOverAgain) {
  HWND check = Make("Button", BS_AUTOCHECKBOX, RECT{20, 20, 120, 44}, 0, "x");
  GetCtrlManager().AddControl(check);
  Pump();
  Hover(check);
  const RECT box{20, 20 + (24 - 13) / 2, 33, 20 + (24 - 13) / 2 + 13};
  ExpectFrame(box, {{D, H}, {S, F}}, "hot");
  // Still hot: the check box paints its own square, and the flat one goes back over it.
  InvalidateRect(check, nullptr, TRUE);
  // Makes the control paint at once, with no timer step in between. The hot state stays as it was,
  // so the flat square can come back only because the painter draws after the control's own paint.
  UpdateWindow(check);
  ExpectFrame(box, {{D, H}, {S, F}}, "hot after its own paint");
}

TEST_F(CoolTest, ScrollBarRepaintsOnlyWhenAskedToRedraw) {
  HWND bar = Make("ScrollBar", SBS_HORZ, RECT{20, 20, 220, 37});
  // A range of 0 to 99 with a page of 10, at position 0. The track position after it plays no part
  // here.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
  SendMessageA(bar, SBM_SETSCROLLINFO, TRUE, (LPARAM)&si);
  GetCtrlManager().AddControl(bar);
  Pump();
  // The first arrow's outer ring, top edge.
  auto marked = [&] { return At(25, 20) == kMark; };
  Mark(bar, 5, 0);
  // The redraw flag is lParam in SBM_SETPOS but wParam in SBM_SETSCROLLINFO, so the painter has to
  // look at a different argument for each message.
  SendMessageA(bar, SBM_SETPOS, 30, FALSE);
  EXPECT_TRUE(marked()) << "SBM_SETPOS without redraw";
  si.fMask = SIF_POS;
  si.nPos = 40;
  SendMessageA(bar, SBM_SETSCROLLINFO, FALSE, (LPARAM)&si);
  EXPECT_TRUE(marked()) << "SBM_SETSCROLLINFO without redraw";
  EXPECT_EQ(SendMessageA(bar, SBM_SETPOS, 50, TRUE), 0);
  EXPECT_FALSE(marked()) << "SBM_SETPOS with redraw";
  EXPECT_EQ(At(25, 20), GetSysColor(H));
  // The set message itself answered 0, so the new position is read back with a message of its own.
  EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 50);
}

TEST_F(CoolTest, ScrollBarPartsAlongTheBar) {
  const int arrow = GetSystemMetrics(SM_CXHSCROLL), thumbDefault = GetSystemMetrics(SM_CXHTHUMB);
  // With a track of 100 pixels and a range of 100 values, a page or a position in the table can be
  // read directly as pixels.
  const int length = 2 * arrow + 100;  // a track of 100
  // With 0 to 99 and a page of 10, the thumb is 10 of the 100 pixels and the last position is 90.
  // From a minimum of 100, position 145 is 45 steps in. A page of 10 in 1000 would give 1 pixel
  // and is raised to 8. A control bar that shows everything keeps a thumb one pixel short of the
  // track, while a window bar has none.
  struct Case {
    const char* name;
    int length;
    bool control, enabled;
    int min, max, page, pos;
    bool info;
    int arrow, start, thumb;  // thumb 0: none drawn
  } const cases[] = {
      {"page a tenth", length, true, true, 0, 99, 10, 0, true, arrow, arrow, 10},
      {"at the end", length, true, true, 0, 99, 10, 90, true, arrow, arrow + 90, 10},
      {"half way from a minimum", length, true, true, 100, 199, 10, 145, true, arrow, arrow + 45, 10},
      {"short thumbs grow to 8", length, true, true, 0, 999, 10, 0, true, arrow, arrow, 8},
      {"no page: the system's thumb", length, true, true, 0, 99, 0, 0, true, arrow, arrow, thumbDefault},
      {"everything seen, control bar", length, true, true, 0, 99, 100, 0, true, arrow, arrow, 99},
      {"everything seen, window bar", length, false, true, 0, 99, 100, 0, true, arrow, 0, 0},
      {"no items", length, true, true, 5, 4, 0, 0, false, arrow, 0, 0},
      {"disabled control bar", length, true, false, 0, 99, 10, 0, false, arrow, 0, 0},
      {"disabled window bar reads on", length, false, false, 0, 99, 10, 0, true, arrow, arrow, 10},
      // Half-length arrows leave a track of one pixel, which the thumb fills.
      {"shorter than two arrows", arrow, true, true, 0, 99, 10, 0, true, arrow / 2, arrow / 2, arrow % 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCROLLINFO si{sizeof si, SIF_ALL, c.min, c.max, (UINT)c.page, c.pos, c.pos};
    // The layout is worked out from numbers alone, so bars of odd lengths and states can be tried
    // without making a window.
    cc::ScrollParts p = cc::LayoutScrollBar(c.length, c.control, c.enabled, &si);
    EXPECT_EQ(p.arrow, c.arrow);
    EXPECT_EQ(p.info, c.info);
    EXPECT_EQ(p.thumbLength, c.thumb);
    // With no thumb its start has no meaning, so it is left unchecked; the 0 in those rows is just
    // a filler.
    if (c.thumb) {
      EXPECT_EQ(p.thumbStart, c.start);
    }
  }
}

// ---- the hover timer ---------------------------------------------------------------------

TEST_F(CoolTest, HotFollowsThePointerButNotWhileTheMouseIsCaptured) {
  HWND a = Make("Button", BS_PUSHBUTTON, RECT{20, 20, 100, 44}, 0, "a");
  HWND b = Make("Button", BS_PUSHBUTTON, RECT{120, 20, 200, 44}, 0, "b");
  GetCtrlManager().AddControl(a);
  GetCtrlManager().AddControl(b);
  Hover(a);
  EXPECT_TRUE(PainterOf(a)->m_nState & cc::kHot);
  Hover(b);
  // Moving on to the second button has to cool the first within the same timer step, so the two
  // are not hot together.
  EXPECT_FALSE(PainterOf(a)->m_nState & cc::kHot);
  EXPECT_TRUE(PainterOf(b)->m_nState & cc::kHot);

  // While some window holds the mouse, as in a drag or a press, the hot control is frozen: b stays
  // hot although the pointer is already over a.
  SetCapture(host_);
  Hover(a);
  EXPECT_TRUE(PainterOf(b)->m_nState & cc::kHot) << "captured: nothing changes";
  EXPECT_FALSE(PainterOf(a)->m_nState & cc::kHot);
  ReleaseCapture();
  // The pointer has not moved since, so it takes one more timer step for the manager to catch up
  // with where it is.
  Advance(100);
  EXPECT_TRUE(PainterOf(a)->m_nState & cc::kHot);
  EXPECT_FALSE(PainterOf(b)->m_nState & cc::kHot);
  Away();
  EXPECT_FALSE(PainterOf(a)->m_nState & cc::kHot);
}

TEST_F(CoolTest, TheHoverTimerStopsWithTheLastControlAndStartsWithTheNext) {
  // Moves the clock without the fixture's Advance, which would pump the timer message away before
  // it could be seen. A timer that belongs to no window arrives with a null handle. The messages
  // are taken out and not dispatched, and the queue is emptied, so one call does not answer for
  // the next.
  auto timerDue = [&] {
    clock_.Advance(100);
    MSG m;
    bool due = false;
    while (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
      if (!m.hwnd) due = true;
    return due;
  };
  Pump();
  ASSERT_FALSE(timerDue()) << "none before the first control";
  HWND a = Make("Button", BS_PUSHBUTTON, RECT{20, 20, 100, 44});
  HWND b = Make("Button", BS_PUSHBUTTON, RECT{120, 20, 200, 44});
  GetCtrlManager().AddControl(a);
  GetCtrlManager().AddControl(b);
  EXPECT_TRUE(timerDue());
  EXPECT_EQ(GetCtrlManager().RemoveControl(a), 1);
  EXPECT_TRUE(timerDue()) << "one control left";
  DestroyWindow(b);
  // Destroying a window counts like RemoveControl: it takes the last entry out of the map, and the
  // timer has to stop with it.
  EXPECT_TRUE(M::m_ctrlMap.IsEmpty());
  EXPECT_FALSE(timerDue()) << "stopped with the last control";
  // Taking the painter off left the window itself alive, so it can be managed again, and the first
  // control added to an empty map must start the timer anew.
  GetCtrlManager().AddControl(a);
  EXPECT_TRUE(timerDue()) << "started again";
}

// ---- dialogs and hooks -------------------------------------------------------------------

TEST_F(CoolTest, InstalledDialogAddsItsControlsButNotNestedDialogsAndLaterChildren) {
  // "#32770" is the system's class name for dialogs. A dialog inside the installed one is left
  // alone, and so is the edit in it.
  HWND nested = Make("#32770", 0, RECT{200, 20, 380, 200});
  HWND inner = Make("Edit", 0, RECT{5, 5, 100, 25}, WS_EX_CLIENTEDGE, "", nested);
  HWND edit = Make("Edit", 0, RECT{20, 20, 140, 42}, WS_EX_CLIENTEDGE);
  GetCtrlManager().Install(host_);
  EXPECT_NE(PainterOf(edit), nullptr);
  EXPECT_EQ(PainterOf(nested), nullptr);
  EXPECT_EQ(PainterOf(inner), nullptr);
  // Made later: the dialog hears of it and adds it.
  HWND later = Make("Button", BS_PUSHBUTTON, RECT{20, 60, 100, 84});
  // The painter is there as soon as the creation returns, with no message pumped in between.
  EXPECT_NE(PainterOf(later), nullptr);
  GetCtrlManager().Uninstall(host_);
  EXPECT_EQ(PainterOf(edit), nullptr);
  EXPECT_EQ(PainterOf(later), nullptr);
  // Compared with the class's procedure, as a control that is no longer subclassed must be back on
  // it. A leftover procedure would be called for a window that has no painter.
  EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), GetClassLongPtrA(edit, GCLP_WNDPROC)) << "its own procedure";
  // The dialog keeps its painter until it goes: installing again changes nothing.
  GetCtrlManager().Install(host_);
  EXPECT_EQ(PainterOf(edit), nullptr);
  GetCtrlManager().RemoveDialog(host_);
}

TEST_F(CoolTest, ThreadHookAddsDialogsOrControlsAsTheyCome) {
  // Control mode: children as they are created, but for scroll bars.
  GetCtrlManager().InstallHook((DWORD)-1, 0);
  HWND edit = Make("Edit", 0, RECT{20, 20, 140, 42}, WS_EX_CLIENTEDGE);
  HWND bar = Make("ScrollBar", SBS_HORZ, RECT{20, 60, 140, 77});
  HWND top = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(PainterOf(edit), nullptr);
  EXPECT_EQ(PainterOf(bar), nullptr);
  EXPECT_EQ(PainterOf(top), nullptr) << "not a child";
  DestroyWindow(top);
  // Switches the adding off while the hook stays in place, so controls made in the meantime stay
  // plain and are not picked up later by Enable(TRUE).
  GetCtrlManager().Enable(FALSE);
  HWND off = Make("Edit", 0, RECT{20, 90, 140, 112}, WS_EX_CLIENTEDGE);
  EXPECT_EQ(PainterOf(off), nullptr);
  GetCtrlManager().Enable(TRUE);
  GetCtrlManager().UninstallHook((DWORD)-1);
  HWND unhooked = Make("Edit", 0, RECT{20, 120, 140, 142}, WS_EX_CLIENTEDGE);
  EXPECT_EQ(PainterOf(unhooked), nullptr);
  DestroyWindow(edit);

  // Dialog mode: a dialog as it initialises, with every control of it.
  GetCtrlManager().InstallHook((DWORD)-1, 1);
  HWND dlg = CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDD_HOST_FLATLOOK), host_, nullptr, 0);
  ASSERT_NE(dlg, nullptr);
  for (int id : {IDC_HOST_FL_EDIT, IDC_HOST_FL_SPIN, IDC_HOST_FL_COMBO, IDC_HOST_FL_LIST, IDC_HOST_FL_CHECK,
                 IDC_HOST_FL_SCROLL, IDC_HOST_FL_TRACK, IDOK})
    EXPECT_NE(PainterOf(GetDlgItem(dlg, id)), nullptr) << id;
  HWND plain = Make("Edit", 0, RECT{20, 20, 140, 42}, WS_EX_CLIENTEDGE);
  EXPECT_EQ(PainterOf(plain), nullptr) << "dialog mode adds no lone controls";
  DestroyWindow(dlg);
  // The hook belongs to the thread and not to the host window, so without this it would go on
  // adding controls in the tests that follow.
  GetCtrlManager().UninstallHook((DWORD)-1);
}

TEST_F(CoolTest, ThreadsWhoseIdsShareTheLowWordAreHookedApart) {
  const DWORD me = GetCurrentThreadId();
  // A thread that shares this one's low 16 bits, hooked before.
  const DWORD twin = me ^ 0x10000;
  M::m_threadMap.SetAt(twin, nullptr);
  GetCtrlManager().InstallHook(me, 0);
  HWND edit = Make("Edit", 0, RECT{20, 20, 140, 42}, WS_EX_CLIENTEDGE);
  EXPECT_NE(PainterOf(edit), nullptr) << "this thread is hooked too";
  GetCtrlManager().UninstallHook(me);
  void* hook;
  EXPECT_TRUE(M::m_threadMap.Lookup(twin, hook)) << "the other's hook stays";
  EXPECT_FALSE(M::m_threadMap.Lookup(me, hook));
  // The entry was put in by hand and has no hook behind it. The map is the process's, so it is
  // also taken out by hand.
  M::m_threadMap.RemoveKey(twin);
}

TEST_F(CoolTest, HookForAnotherThreadAddsThatThreadsControls) {
  // The two threads take turns: the worker publishes its id and waits, this thread hooks it and
  // sets step, and then the worker makes its windows. Without that order the edit could be created
  // before the hook is there.
  std::atomic<DWORD> tid{0};
  std::atomic<int> step{0};
  HWND made = nullptr;
  bool managed = false;
  std::thread worker([&] {
    tid = GetCurrentThreadId();
    while (step.load() == 0) std::this_thread::yield();
    HWND top = CreateWindowA("CoolTestHost", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    made = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD, 0, 0, 80, 20, top, nullptr, nullptr, nullptr);
    // Looked up on the worker before the window goes, since the painter goes with it. The plain
    // variables are read by the other thread after the join, so they need no lock.
    managed = PainterOf(made) != nullptr;
    // A window can be destroyed only by the thread that made it, so the worker cleans up before it
    // ends.
    DestroyWindow(top);
  });
  while (!tid.load()) std::this_thread::yield();
  GetCtrlManager().InstallHook(tid, 0);
  step = 1;
  worker.join();
  EXPECT_NE(made, nullptr);
  EXPECT_TRUE(managed);
  // The thread has ended, but its entry in the map has to be taken out all the same, or a later
  // thread with the same id would seem to be hooked already.
  GetCtrlManager().UninstallHook(tid);
}

}  // namespace

namespace {

// ---- controls with items ------------------------------------------------------------------

TEST_F(CoolTest, TheItemUnderThePointerIsTheHotItem) {
  // A framed list view's header (two columns), a toolbar of a button, a separator and a
  // button, and a tab control of two tabs.
  HWND view = Make("SysListView32", LVS_REPORT, RECT{10, 10, 210, 110}, WS_EX_CLIENTEDGE);
  LVCOLUMNA col{};
  col.mask = LVCF_WIDTH | LVCF_TEXT;
  col.cx = 60;
  col.pszText = (LPSTR) "代码";
  SendMessageA(view, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  col.cx = 80;
  col.pszText = (LPSTR) "名称";
  SendMessageA(view, LVM_INSERTCOLUMNA, 1, (LPARAM)&col);
  HWND header = (HWND)SendMessageA(view, LVM_GETHEADER, 0, 0);

  HWND bar = Make("ToolbarWindow32", CCS_NORESIZE | CCS_NODIVIDER, RECT{10, 130, 210, 160});
  // Tells the toolbar which version of TBBUTTON the program uses; it has to come before buttons
  // are added.
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON buttons[3] = {};
  buttons[0] = {I_IMAGENONE, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
  // The separator counts as an item, so the second real button has index 2 and not 1 in the cases
  // below.
  buttons[1] = {0, 0, 0, BTNS_SEP, {}, 0, 0};
  buttons[2] = {I_IMAGENONE, 102, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
  SendMessageA(bar, TB_ADDBUTTONSA, 3, (LPARAM)buttons);

  HWND tabs = Make("SysTabControl32", 0, RECT{10, 180, 210, 280});
  TCITEMA tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = (LPSTR) "日线";
  SendMessageA(tabs, TCM_INSERTITEMA, 0, (LPARAM)&tab);
  tab.pszText = (LPSTR) "周线";
  SendMessageA(tabs, TCM_INSERTITEMA, 1, (LPARAM)&tab);

  // The header is not in this list: adding the framed list view gives it its painter, which the
  // first two cases rely on.
  for (HWND h : {view, bar, tabs}) ASSERT_EQ(GetCtrlManager().AddControl(h), 1);
  Pump();
  // The hot item is a member of three separate painter classes, so the type is tried in turn. -2
  // stands for a painter without items and matches no case.
  auto hotItem = [&](HWND h) -> int {
    M::CCMControl* p = PainterOf(h);
    if (auto* x = dynamic_cast<M::CCMHeaderCtrl*>(p)) return x->m_nHotItem;
    if (auto* x = dynamic_cast<M::CCMToolbar*>(p)) return x->m_nHotItem;
    if (auto* x = dynamic_cast<M::CCMTabControl*>(p)) return x->m_nHotItem;
    return -2;
  };
  // The three messages share one form: index in, rectangle out in the control's client
  // coordinates. One helper can therefore serve them all, and it turns the centre into a screen
  // point for the mouse.
  auto centre = [](HWND h, UINT msg, int i) {
    RECT r{};
    SendMessageA(h, msg, i, (LPARAM)&r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(h, &p);
    return p;
  };
  struct Case {
    const char* name;
    HWND control;
    UINT rectMsg;
    int item;
  } const cases[] = {
      {"first column", header, HDM_GETITEMRECT, 0}, {"second column", header, HDM_GETITEMRECT, 1},
      {"first button", bar, TB_GETITEMRECT, 0},     {"last button", bar, TB_GETITEMRECT, 2},
      {"first tab", tabs, TCM_GETITEMRECT, 0},      {"second tab", tabs, TCM_GETITEMRECT, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ti::MoveTo(centre(c.control, c.rectMsg, c.item));
    Advance(100);
    EXPECT_TRUE(PainterOf(c.control)->m_nState & cc::kHot);
    // A step to the next case may stay on the same control, which is hot already. The item must
    // still follow, so the state alone is not enough to decide on a repaint.
    EXPECT_EQ(hotItem(c.control), c.item);
    // A hot header makes its list view look hot too.
    EXPECT_EQ((PainterOf(view)->m_nState & cc::kHot) != 0, c.control == header);
  }
  Away();
  EXPECT_FALSE(PainterOf(tabs)->m_nState & cc::kHot);
}

// ---- the manager's end ---------------------------------------------------------------------

TEST_F(CoolTest, AManagerGoingGivesBackEveryWindowAndUnhooksEveryThread) {
  HWND edit = Make("Edit", 0, RECT{20, 20, 140, 42}, WS_EX_CLIENTEDGE);
  // Taken before the control is managed, to compare with after the manager has gone.
  const LONG_PTR own = GetWindowLongPtrA(edit, GWLP_WNDPROC);
  GetCtrlManager().AddControl(edit);
  GetCtrlManager().AddDialog(host_);
  GetCtrlManager().InstallHook((DWORD)-1, 0);
  EXPECT_NE(GetWindowLongPtrA(edit, GWLP_WNDPROC), own);
  {
    // The maps are the process's: any manager that goes takes them along.
    CCoolControlsManager other;
  }
  // The control's own procedure must be back while the window lives on, or its next message would
  // go to a painter that no longer exists.
  EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), own);
  EXPECT_TRUE(M::m_ctrlMap.IsEmpty());
  // The hook made through the usual manager goes too, although a different object is destroyed. A
  // short-lived second manager therefore ends the flat look for the whole process.
  EXPECT_TRUE(M::m_threadMap.IsEmpty());
  HWND later = Make("Edit", 0, RECT{20, 60, 140, 82}, WS_EX_CLIENTEDGE);
  EXPECT_EQ(PainterOf(later), nullptr) << "no hook any more";
}

}  // namespace
