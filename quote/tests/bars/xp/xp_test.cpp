// The XP-look tool bar and button by their pixels: hot, checked and pressed tints, the split
// drop-down's two parts and dividing line, the disabled silhouette, a button without an
// image, the places of controls upright and across; the button's disabled face and its
// menu buttons, which never click.
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <set>

#include "../bars_test_support.h"
#include "bars/xp/ButtonXP.h"
#include "bars/xp/ToolBarXP.h"
#include "controls/draw/DrawHelpers.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"

namespace ti = kr::ui::testinput;
using kr::quote::test::BarsTest;

namespace {

constexpr UINT kPlace = 47500;

// Drives a docked tool bar with simulated mouse input and then reads single pixels back from the
// frame. Expected colours are computed from the system colours when the test runs, so no RGB value
// here depends on the desktop's theme.
class XP : public BarsTest {
 protected:
  // The order matters: the frame must accept docking before the bar can dock, and the buttons must
  // be loaded before RecalcLayout can give the bar its size. The pump at the end lets the first
  // paints happen before a test reads pixels.
  void SetUp() override {
    BarsTest::SetUp();
    FrameEnableDocking(frame, CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0)));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_TOOLS));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    kr::test::PumpPending();
  }
  // A pixel of the bar's client area as the screen shows it.
  COLORREF At(int x, int y) {
    // The surface is addressed from the top left of the whole frame window, borders included, so
    // the point goes through screen coordinates. With the bar's client origin at screen (108, 150)
    // and the frame at (100, 100), At(2, 3) reads surface pixel (10, 53).
    POINT p{x, y};
    ::ClientToScreen(bar.m_hWnd, &p);
    CRect w;
    frame->GetWindowRect(&w);
    return kr::test::SurfacePixel(frame->m_hWnd, p.x - w.left, p.y - w.top);
  }
  void Repaint() {
    ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kr::test::PumpPending();
  }
  // GetItemRect wants an index, not a command id. The rectangle is in the bar's client
  // coordinates, the same ones At and ClientPoint take.
  CRect Item(UINT id) {
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(id), &r);
    return r;
  }
  static COLORREF Hls(int sys, int l, int s) { return HlsShift(::GetSysColor(sys), l, s); }
  CToolBarXP bar;
};

TEST_F(XP, HotCheckedAndPressedButtonsTakeTheirTints) {
  EXPECT_EQ(bar.GetBorders(), CRect(0, 0, 0, 0));
  EXPECT_TRUE(bar.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
  const UINT hotId = ID_TEST_FIRST, checkedId = ID_TEST_FIRST + 2, bothId = ID_TEST_FIRST + 3;
  // Both checks are set once and last through the whole table, so the hot and pressed cases use a
  // third button that stays unchecked.
  bar.SendMessage(TB_CHECKBUTTON, checkedId, TRUE);
  bar.SendMessage(TB_CHECKBUTTON, bothId, TRUE);
  const CRect rest = Item(ID_TEST_FIRST + 5);
  const COLORREF face = Hls(COLOR_BTNFACE, 20, 0), light = ::GetSysColor(COLOR_HIGHLIGHT);

  // hover and look are separate because the plain checked case examines a button while none is
  // hot.
  struct Case {
    const char* name;
    UINT hover;  // the button under the mouse (0: none)
    bool down;
    UINT look;
    COLORREF fill;
  } const cases[] = {
      {"hot", hotId, false, hotId, Hls(COLOR_HIGHLIGHT, 70, -57)},
      {"checked", 0, false, checkedId, Hls(COLOR_HIGHLIGHT, 80, -66)},
      {"hot and checked", bothId, false, bothId, Hls(COLOR_HIGHLIGHT, 50, -50)},
      {"pressed", hotId, true, hotId, Hls(COLOR_HIGHLIGHT, 50, -50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CRect r = Item(c.look);
    if (c.hover) {
      const CRect h = Item(c.hover);
      ti::MoveTo(ti::ClientPoint(bar.m_hWnd, h.CenterPoint().x, h.bottom - 2));
    } else {
      // Moving the mouse here ends the hover of the case before, but it can make the resting
      // button hot in its turn; the TB_SETHOTITEM below takes that away.
      ti::MoveTo(ti::ClientPoint(bar.m_hWnd, rest.CenterPoint().x, rest.bottom - 2));
    }
    // The button stays down through the repaint and the pixel reads, and is released only at the
    // end of the case.
    if (c.down) ti::ButtonDown(ti::ClientPoint(bar.m_hWnd, r.CenterPoint().x, r.bottom - 2));
    kr::test::PumpPending();
    // An index of -1 means no hot item. This has to follow the pump, since a mouse move handled
    // later could set a hot item again.
    if (!c.hover) bar.SendMessage(TB_SETHOTITEM, (WPARAM)-1);
    Repaint();
    if (c.down) Capture(frame->m_hWnd, "toolbar_xp_pressed.png");
    else if (c.hover == hotId) Capture(frame->m_hWnd, "toolbar_xp_hot.png");
    // The leftmost column belongs to the frame. One pixel in from the left and two up from the
    // bottom is already fill, and clear of the image.
    EXPECT_EQ(At(r.left, r.top + 5), light) << "the frame";
    EXPECT_EQ(At(r.left + 1, r.bottom - 2), c.fill) << "the fill below the image";
    EXPECT_EQ(At(rest.left + 1, rest.bottom - 2), face) << "a button at rest is the background";
    if (c.down) {
      ti::ButtonUp(ti::ClientPoint(bar.m_hWnd, r.CenterPoint().x, r.bottom - 2));
      kr::test::PumpPending();
    }
  }
}

TEST_F(XP, ASplitButtonPressesItsMainPartOrShowsItsArrowPart) {
  // The arrow part makes the button wider, so the frame is laid out again before the rectangle is
  // read.
  ASSERT_TRUE(bar.AddDropDownButton(ID_TEST_FIRST + 1, IDR_TEST_DROPDOWN, 1));
  frame->RecalcLayout();
  kr::test::PumpPending();
  const CRect r = Item(ID_TEST_FIRST + 1);
  // 23 pixels of main part and 14 of arrow part, 37 in all. Counted from the left edge, the
  // dividing line at right - 14 is therefore column 23, the first one after the main part.
  ASSERT_EQ(r.Width(), 23 + 14);
  const COLORREF hover = Hls(COLOR_HIGHLIGHT, 70, -57), pressed = Hls(COLOR_HIGHLIGHT, 50, -50),
                 arrowPressed = Hls(COLOR_HIGHLIGHT, 70, -66), light = ::GetSysColor(COLOR_HIGHLIGHT);
  const int y = r.bottom - 2;
  // The main part down: pressed tint to right - 13, the arrow part in its own tint.
  ti::MoveTo(ti::ClientPoint(bar.m_hWnd, r.left + 4, y));
  ti::ButtonDown(ti::ClientPoint(bar.m_hWnd, r.left + 4, y));
  kr::test::PumpPending();
  Repaint();
  EXPECT_EQ(At(r.left + 2, y), pressed);
  // With the left edge at 0 and the right at 37 this is column 22, still in the main part; the
  // next check reads column 27, inside the arrow part.
  EXPECT_EQ(At(r.right - 13 - 2, y), pressed);
  EXPECT_EQ(At(r.right - 13 + 3, y), arrowPressed);
  ti::ButtonUp(ti::ClientPoint(bar.m_hWnd, r.left + 4, y));
  kr::test::PumpPending();

  // The arrow part down: the whole button in the hover tint, divided at right - 14.
  {
    // A popup menu runs its own message loop until it closes, so its dismissal has to be arranged
    // before the press that may open it.
    kr::UiScript script;
    script.DismissMenu();
    ti::MoveTo(ti::ClientPoint(bar.m_hWnd, r.right - 4, y));
    ti::ButtonDown(ti::ClientPoint(bar.m_hWnd, r.right - 4, y));
    kr::test::PumpPending();
    Repaint();
  }
  EXPECT_EQ(At(r.left + 2, y), hover);
  EXPECT_EQ(At(r.right - 3, y), hover);
  EXPECT_EQ(At(r.right - 14, r.top + 3), light) << "the dividing line";
  ti::ButtonUp(ti::ClientPoint(bar.m_hWnd, r.right - 4, y));
  kr::test::PumpPending();
}

TEST_F(XP, DisabledButtonsAreSilhouettesAndAButtonWithoutImageOnlyItsFrame) {
  const UINT off = ID_TEST_FIRST + 4, blank = ID_TEST_FIRST + 6;
  bar.SendMessage(TB_ENABLEBUTTON, off, FALSE);
  // TB_SETHOTITEM and the button info calls work by index, whereas TB_ENABLEBUTTON above takes the
  // command id.
  const int at = bar.CommandToIndex(blank);
  UINT id, style;
  int image;
  // Id and style are read first and written back unchanged, so that only the image differs.
  bar.GetButtonInfo(at, id, style, image);
  bar.SetButtonInfo(at, id, style, -1);
  bar.SendMessage(TB_SETHOTITEM, (WPARAM)at);
  Repaint();
  const COLORREF bg = Hls(COLOR_BTNFACE, 20, 0), grey = Hls(COLOR_BTNFACE, -27, 0);
  // Comparing the whole set of colours makes a single stray pixel fail the test, wherever it lies.
  // The disabled button is scanned to its very edges, so a frame around it would show up too.
  std::set<COLORREF> seen;
  const CRect d = Item(off);
  for (int y = d.top; y < d.bottom; ++y)
    for (int x = d.left; x < d.right; ++x) seen.insert(At(x, y));
  EXPECT_EQ(seen, (std::set<COLORREF>{bg, grey})) << "only the background and the grey silhouette";
  // The hot button without an image: its frame and fill, nothing inside.
  const CRect b = Item(blank);
  seen.clear();
  // The scan stays one pixel inside the rectangle on each side to leave out the frame; what
  // remains must be one colour.
  for (int y = b.top + 1; y < b.bottom - 1; ++y)
    for (int x = b.left + 1; x < b.right - 1; ++x) seen.insert(At(x, y));
  EXPECT_EQ(seen, (std::set<COLORREF>{Hls(COLOR_HIGHLIGHT, 70, -57)}));
}

TEST_F(XP, ThePlacesOfControlsGoUprightAndComeBackAcross) {
  // The separator before the ninth button becomes a 60-pixel control place.
  const int at = bar.CommandToIndex(ID_TEST_FIRST + 8) - 1;
  // For a separator the last argument is its width in pixels, not an image index.
  bar.SetButtonInfo(at, kPlace, TBBS_SEPARATOR, 60);
  // A yardstick with the same buttons and the same 60-pixel place, so the two layouts can be
  // compared without fixed sizes.
  CKqCJToolBar plain;
  ASSERT_TRUE(plain.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR + 1));
  ASSERT_TRUE(plain.LoadToolBar(IDR_TEST_TOOLS));
  plain.SetButtonInfo(at, kPlace, TBBS_SEPARATOR, 60);
  // Checked before and after the calculation: a mode set for one layout must not outlast it.
  EXPECT_EQ(bar.m_nLayoutMode, 0);
  const CSize xpUp = bar.CalcDynamicLayout(-1, LM_VERTDOCK), plainUp = plain.CalcDynamicLayout(-1, LM_VERTDOCK);
  // Each bar's height includes its own borders, so their difference is allowed for. If the plain
  // bar had borders of 1 + 1 and this one 0 + 0, the heights would differ by 62.
  EXPECT_EQ(bar.m_nLayoutMode, 0);
  // Upright a wrapped separator is a gap of its width under its row: the hidden place is none.
  EXPECT_EQ(plainUp.cy - xpUp.cy, 60 + (plain.m_cyTopBorder + plain.m_cyBottomBorder) - (bar.m_cyTopBorder + bar.m_cyBottomBorder))
      << "upright the place is hidden from the layout";
  // A column narrower than 60 shows that the place does not widen the upright bar either.
  EXPECT_LT(xpUp.cx, 60);
  const CSize xpAcross = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
  const CSize plainAcross = plain.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
  EXPECT_EQ(xpAcross.cx, plainAcross.cx) << "across it counts again";
  // Reads the stored button itself, because the sizes alone would not tell whether the hidden
  // state was left behind.
  TBBUTTON rec{};
  bar.GetButtonRecord(at, &rec);
  EXPECT_FALSE(rec.fsState & TBSTATE_HIDDEN) << "outside a layout the control's record is as it was";
}

// ---- the button ----

class Host : public CWnd {
 public:
  std::vector<UINT> clicks;

 protected:
  // A control's WM_COMMAND carries the notification code in the high word and the control id in
  // the low word. The message still goes on to the base class after being recorded.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) clicks.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

class ButtonXPTest : public BarsTest {
 protected:
  void SetUp() override {
    BarsTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 80), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    BarsTest::TearDown();
  }
  // The button drawn in the given item state into a bitmap.
  std::set<COLORREF> Draw(CButtonXP& b, UINT state, COLORREF* corner) {
    // The same size as the buttons the tests create.
    CRect r(0, 0, 80, 24);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made compatible with the screen and not with the memory DC: a new memory DC holds a
    // monochrome bitmap, and a bitmap compatible with it would have only two colours.
    HBITMAP bm = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = ::SelectObject(mem, bm);
    // Filled by hand and passed straight to DrawItem, so the item state is what the test says and
    // not what the window is in.
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_BUTTON;
    di.itemState = state;
    di.hDC = mem;
    di.rcItem = r;
    di.hwndItem = b.m_hWnd;
    b.DrawItem(&di);
    std::set<COLORREF> seen;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) seen.insert(::GetPixel(mem, x, y));
    *corner = ::GetPixel(mem, 0, 0);
    ::SelectObject(mem, old);
    ::DeleteObject(bm);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return seen;
  }
  Host host;
};

TEST_F(ButtonXPTest, ADisabledButtonLooksTheSameWhateverItsState) {
  CButtonXP b(4711);
  ASSERT_TRUE(b.Create("行情", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 80, 24), &host, 4711));
  EXPECT_TRUE(b.GetStyle() & BS_OWNERDRAW);
  b.EnableWindow(FALSE);
  const COLORREF pale = HlsShift(::GetSysColor(COLOR_BTNFACE), 20, 0), grey = ::GetSysColor(COLOR_GRAYTEXT);
  COLORREF corner = 0;
  // The reference for the next check: exactly two colours, the background and the grey text.
  const std::set<COLORREF> rest = Draw(b, ODS_DISABLED, &corner);
  EXPECT_EQ(corner, pale);
  EXPECT_EQ(rest, (std::set<COLORREF>{pale, grey}));
  // The flag is set directly, without a mouse. It stays set for the enabled drawing further down
  // and is cleared before the pressed one.
  b.m_hover.m_bHover = 1;
  EXPECT_EQ(Draw(b, ODS_DISABLED | ODS_SELECTED, &corner), rest) << "pressed and under the mouse";
  // Enabled and under the mouse: highlight frame, the grey shadow below the black text.
  b.EnableWindow(TRUE);
  const std::set<COLORREF> over = Draw(b, 0, &corner);
  EXPECT_EQ(corner, ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(over.count(RGB(180, 180, 180)));
  EXPECT_TRUE(over.count(RGB(0, 0, 0)));
  EXPECT_TRUE(over.count(HlsShift(::GetSysColor(COLOR_HIGHLIGHT), 80, -66)));
  b.m_hover.m_bHover = 0;
  EXPECT_TRUE(Draw(b, ODS_SELECTED, &corner).count(RGB(240, 240, 240))) << "pressed: light text";
}

TEST_F(ButtonXPTest, MenuButtonsNeverClickAndWithoutAPageDoNothing) {
  // The same click goes to three buttons that differ in id, text and place; only 4711 may report
  // it to the host.
  CButtonXP plain(4711), indicator(28768), market(30042);
  ASSERT_TRUE(plain.Create("普通", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 80, 24), &host, 4711));
  ASSERT_TRUE(indicator.Create("指标", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(90, 0, 170, 24), &host, 28768));
  ASSERT_TRUE(market.Create("市场", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(180, 0, 260, 24), &host, 30042));
  // The log is shared by all scripts, so lines from earlier tests must not count here.
  kr::UiScript::ClearLog();
  kr::UiScript script;
  for (CButtonXP* b : {&plain, &indicator, &market}) {
    ti::Click(ti::ClientPoint(b->m_hWnd, 10, 10));
    kr::test::PumpPending();
  }
  EXPECT_EQ(host.clicks, std::vector<UINT>{4711});
  for (const std::string& line : kr::UiScript::LogLines()) EXPECT_EQ(line.find("TrackPopupMenu"), std::string::npos) << line;
  // A button pressed with the mouse takes the capture; after the clicks no window of this thread
  // may still hold it.
  EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
