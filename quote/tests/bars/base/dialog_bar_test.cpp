// The dialog-bar base in a page frame: side and sizing from the creation style, the bar menu,
// zoom, close and open, the drag of the resize edge and how it ends, the frame mode told to
// two bars, keys handed to the page view, and the frame's bar map.
#include <gtest/gtest.h>

#include <afxext.h>

#include <functional>
#include <string>
#include <vector>

#include "../bars_fixture.h"
#include "bars/main/DlgToolBarStatus.h"
#include "kr/display.h"
#include "kr/test/surface.h"
#include "kr/test/captures.h"
#include "kr/uiscript.h"
#include "pages/base/KqBaseView.h"

namespace barstest {
namespace {

using Rows = std::vector<std::string>;

class DialogBars : public ::testing::Test {
 protected:
  // The last frame mode is static and outlives a test. Unless it goes back to 0, a mode left by an
  // earlier test would be no news to the first bar told of it here.
  void SetUp() override {
    CDlgToolBarBase::s_nLastFrameMode = 0;
    ASSERT_NO_FATAL_FAILURE(w.Open());
  }
  void TearDown() override { w.Close(); }
  FrameWindows w;
};

// The top hex digit of the style is MFC's CBRS_ALIGN side: 1 left, 2 top, 4 right, 8 bottom. The
// 0x8 bit makes a bar sizeable, as 0x8200 and 0x8208 differ in nothing else, and only sizeable
// bars list the zoom commands. The status bar offers no left or right side. The star in a row
// marks the checked entry, which is the current side.
TEST_F(DialogBars, TheStyleGivesSideSizingAndTheMenu) {
  const struct {
    UINT style;
    DWORD side;
    bool sizeable;
    bool status;
    Rows menu;
  } rows[] = {
      {0x4108, CBRS_ALIGN_RIGHT, true, false,
       {"关闭 100", "-", "放大到30% 102", "放大到50% 103", "放大到75% 104", "放大到100% 105", "-", "位于上部 106",
        "位于下部 107", "位于左边 108", "位于右边* 109"}},
      {0x1400, CBRS_ALIGN_LEFT, false, false,
       {"关闭 100", "-", "位于上部 106", "位于下部 107", "位于左边* 108", "位于右边 109"}},
      {0x8200, CBRS_ALIGN_BOTTOM, false, true, {"关闭 100", "-", "位于上部 106", "位于下部* 107"}},
      {0x8208, CBRS_ALIGN_BOTTOM, true, true,
       {"关闭 100", "-", "放大到30% 102", "放大到50% 103", "放大到75% 104", "放大到100% 105", "-", "位于上部 106",
        "位于下部* 107"}},
  };
  for (const auto& row : rows) {
    // The two arms have different pointer types, so one is cast to the common base and the other
    // converts to it.
    CDlgToolBarBase* bar =
        row.status ? static_cast<CDlgToolBarBase*>(w.Make<CDlgToolBarStatus>(row.style, 0x1003))
                   : w.Make<TestBar>(row.style, 0x1000);
    ASSERT_NE(bar, nullptr) << std::hex << row.style;
    EXPECT_EQ(bar->GetSide(), row.side) << std::hex << row.style;
    EXPECT_EQ(bar->IsSizeable() != 0, row.sizeable) << std::hex << row.style;
    EXPECT_EQ(MenuRows(*bar), row.menu) << std::hex << row.style;
    // With a client area of 1000 x 600, a right bar of the default thickness 100 covers x from 900
    // to 1000 over the full height.
    CRect frame, place = PlaceInFrame(bar);
    w.frame->GetClientRect(&frame);
    switch (row.side) {
      case CBRS_ALIGN_RIGHT: EXPECT_EQ(place, CRect(900, 0, 1000, 600)); break;
      case CBRS_ALIGN_LEFT: EXPECT_EQ(place, CRect(0, 0, 100, 600)); break;
      default: EXPECT_EQ(place, CRect(0, 580, 1000, 600)) << "the status bar's own 20 pixels"; break;
    }
    // Each bar goes before the next is made, otherwise the layout would share the client area
    // between them and the expected places would no longer hold.
    bar->DestroyWindow();
  }
}

TEST_F(DialogBars, ZoomCloseAndOpenFromTheMenu) {
  TestBar* bar = w.Make<TestBar>(0x1408, 0x1000);
  ASSERT_NE(bar, nullptr);
  {
    kr::UiScript script;
    // The choice has to be queued before the menu opens, because nothing in this function runs
    // again until the menu is done.
    script.PopupMenuPath({"放大到50%"});
    bar->ShowContextMenu(0, 0);
    kr::test::PumpPending();
  }
  EXPECT_EQ(bar->GetThickness(), 500);
  EXPECT_EQ(PlaceInFrame(bar).Width(), 500) << "the frame laid out again";
  // Half of the 1000 pixel client width is 500. On a left bar the thickness is the width, so only
  // cx changes and cy keeps its 60.
  EXPECT_EQ(bar->m_sizeRestore, CSize(500, 60));
  const Rows zoomed = MenuRows(*bar);
  EXPECT_EQ(zoomed[2], "放大到30% 102");
  EXPECT_EQ(zoomed[3], "放大到50%* 103");

  bar->OnBarCommand(CDlgToolBarBase::kCmdClose);
  EXPECT_EQ(bar->GetThickness(), 1);
  EXPECT_FALSE(bar->IsBarShown());
  // The first menu row swaps with the state: close with id 100 on a shown bar, open with id 101 on
  // a closed one.
  EXPECT_EQ(MenuRows(*bar)[0], "打开 101");
  bar->ShowBar(0);
  EXPECT_EQ(bar->GetThickness(), 1) << "0 closes only a shown bar";
  bar->ShowBar(-1);
  EXPECT_EQ(bar->GetThickness(), 100) << "open: the default size";
  EXPECT_TRUE(bar->IsBarShown());

  // A bar that is not sizeable closes to nothing.
  TestBar* fixed = w.Make<TestBar>(0x1400, 0x1001);
  // A sizeable bar keeps 1 pixel when it closes, this one keeps none. Code that tests for a closed
  // bar has to reckon with both values.
  fixed->ShowBar(0);
  EXPECT_EQ(fixed->GetThickness(), 0);
  // Moved to the top: the default size's height, the side checked.
  fixed->OnBarCommand(CDlgToolBarBase::kCmdTop);
  EXPECT_EQ(fixed->GetSide(), (DWORD)CBRS_ALIGN_TOP);
  EXPECT_EQ(fixed->GetBarStyle(), (DWORD)CBRS_ALIGN_TOP);
  // The bar was closed at 0, so moving it also opens it. At the top the thickness is the height,
  // hence cy = 60 of the default size and no longer cx = 100.
  EXPECT_EQ(fixed->GetThickness(), 60);
  EXPECT_EQ(PlaceInFrame(fixed).Height(), 60);
}

// A bar that asks for the close button: the flat button at the top right corner, which
// closes the bar and, pressed again on the closed bar, opens it.
class ClosingBar : public TestBar {
 public:
  BOOL HasCloseButton() override { return TRUE; }
};

TEST_F(DialogBars, TheCloseButtonSitsAtTheCornerAndTogglesTheBar) {
  ClosingBar* bar = w.Make<ClosingBar>(0x1408, 0x1000);
  ASSERT_NE(bar, nullptr);
  CWnd* button = bar->GetDlgItem(CDlgToolBarBase::kCloseButtonId);
  ASSERT_NE(button, nullptr);
  // GetDlgItem answers a temporary wrapper for a window without an object of its own, so the equal
  // address shows that the button is attached to the bar's member.
  EXPECT_EQ(button, &bar->m_btnClose);
  EXPECT_EQ(button->GetStyle() & 0xF, (DWORD)BS_OWNERDRAW);
  CRect client, place;
  bar->GetClientRect(&client);
  button->GetWindowRect(&place);
  bar->ScreenToClient(&place);
  // The button is 16 wide and 15 high, 2 pixels away from the right and the top edge.
  EXPECT_EQ(place, CRect(client.right - 18, 2, client.right - 2, 17));
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgToolBarBase::kCloseButtonId, BN_CLICKED), (LPARAM)button->m_hWnd);
  kr::test::PumpPending();
  EXPECT_FALSE(bar->IsBarShown());
  // The closed bar is 1 pixel thick, so the notification is sent directly and does not depend on a
  // mouse click hitting the button.
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgToolBarBase::kCloseButtonId, BN_CLICKED), (LPARAM)button->m_hWnd);
  kr::test::PumpPending();
  EXPECT_TRUE(bar->IsBarShown());
}

// A helper window that takes the mouse when it is told to.
class Grabber : public CWnd {
 public:
  // A posted message lets the capture change hands from within the drag's own message loop, which
  // a direct call made beforehand could not do.
  static constexpr UINT kGrab = WM_USER + 71;

 protected:
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == kGrab) {
      SetCapture();
      return 0;
    }
    return CWnd::WindowProc(m, wp, lp);
  }
};

// A helper window that runs a look when it is told to.
class Probe : public CWnd {
 public:
  static constexpr UINT kLook = WM_USER + 72;
  // The window is made at once, but the look runs only when kLook arrives. Whatever the function
  // captures by reference must live until then.
  explicit Probe(std::function<void()> look) : m_look(std::move(look)) {
    CreateEx(0, AfxRegisterWndClass(0), "probe", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == kLook) {
      m_look();
      return 0;
    }
    return CWnd::WindowProc(m, wp, lp);
  }

 private:
  std::function<void()> m_look;
};

// The press is sent and returns only when the drag has ended, since the drag reads messages in a
// loop of its own. The moves and the ending are therefore posted first and wait in the queue for
// that loop.
TEST_F(DialogBars, TheEdgeDragEndsByButtonEscLostCaptureOrQuit) {
  Grabber grabber;
  ASSERT_TRUE(grabber.CreateEx(0, AfxRegisterWndClass(0), "grab", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  enum End { Up, RightUp, Esc, Grab, Quit };
  // The bar is on the right with its edge on the left, so moving left widens it: dx = -40 gives
  // 100 + 40 = 140. Moving 150 to the right would give -50 and stops at 1. Every ending keeps the
  // last size reached; Esc too leaves 140 and does not go back to 100.
  const struct {
    int dx;
    End end;
    int thickness;
  } rows[] = {{-40, Up, 140, }, {-40, RightUp, 140}, {150, Up, 1}, {-40, Esc, 140}, {-40, Grab, 140}, {-40, Quit, 140}};
  for (const auto& row : rows) {
    TestBar* bar = w.Make<TestBar>(0x4108, 0x1000);
    ASSERT_NE(bar, nullptr);
    const CPoint press(2, 30);  // in the 5-pixel edge on the bar's left
    bar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + row.dx / 2, press.y));
    // For dx = -40 the x is 2 - 40 = -38, packed into 16 bits as 0xFFDA. The bar has to read it as
    // a signed number, or the pointer would seem to be far to the right.
    bar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + row.dx, press.y));
    switch (row.end) {
      case Up: bar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(press.x + row.dx, press.y)); break;
      case RightUp: bar->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(press.x + row.dx, press.y)); break;
      case Esc: bar->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0); break;
      case Grab: grabber.PostMessage(Grabber::kGrab); break;
      case Quit: ::PostQuitMessage(7); break;
    }
    // What follows the end is left for the program's own loop (a quit comes after every
    // posted message, so nothing follows it).
    if (row.end != Quit) bar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x - 300, press.y));
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    EXPECT_EQ(bar->GetThickness(), row.thickness) << row.end;
    EXPECT_EQ(bar->m_sizeRestore.cx, row.thickness) << row.end;
    // In the Grab row the helper window rightly holds the capture, so the check is only that the
    // bar does not.
    EXPECT_NE(::GetCapture(), bar->GetSafeHwnd()) << row.end;
    MSG msg;
    if (row.end == Quit) {
      // The drag's loop takes WM_QUIT out of the queue and has to post it again with the same exit
      // code, or the program's own loop would never learn of it. Removing it here keeps it from
      // the pumping below.
      ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
      EXPECT_EQ(msg.wParam, 7u);
    }
    ::ReleaseCapture();
    kr::test::PumpPending();
    EXPECT_EQ(bar->GetThickness(), row.thickness) << "a move after the end changes nothing";
    EXPECT_EQ(PlaceInFrame(bar).Width(), row.thickness) << row.end;
    bar->DestroyWindow();
  }
  grabber.DestroyWindow();

  // The tracking line shows while the drag runs and nothing of it stays.
  {
    TestBar* bar = w.Make<TestBar>(0x4108, 0x1000);
    // Everything is painted first, so that the pixel read as the state before the drag is not a
    // leftover of earlier drawing.
    w.main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    // This is the point of the posted move, 38 pixels left of the bar and so outside it. The pixel
    // is read from the main window's surface, hence the subtraction of that window's own corner.
    CPoint at(2 - 40, 30);
    bar->ClientToScreen(&at);
    CRect top;
    w.main->GetWindowRect(&top);
    auto pixel = [&] { return kr::test::SurfacePixel(w.main->m_hWnd, at.x - top.left, at.y - top.top); };
    const COLORREF before = pixel();
    std::vector<COLORREF> during;
    Probe probe([&] { during.push_back(pixel()); });
    bar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 - 40, 30));
    // Queue order matters: the look comes after the move, when the line has been drawn, and before
    // the button goes up, when it is removed.
    probe.PostMessage(Probe::kLook);
    bar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(2 - 40, 30));
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 30));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_NE(during[0], before) << "the line is drawn";
    EXPECT_EQ(pixel(), before) << "and taken away again";
    probe.DestroyWindow();
    bar->DestroyWindow();
  }

  // Outside the edge, or on a bar that is not sizeable, a press drags nothing.
  TestBar* bar = w.Make<TestBar>(0x4100, 0x1000);
  bar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-38, 30));
  bar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(-38, 30));
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 30));
  kr::test::PumpPending();
  EXPECT_EQ(bar->GetThickness(), 100);
}

TEST_F(DialogBars, OnlyTheFirstBarToldOfANewModeSeesAChange) {
  TestBar* a = w.Make<TestBar>(0x4108, 0x1000);
  TestBar* b = w.Make<TestBar>(0x1408, 0x1001);
  // The first argument closes with 0 and opens with 1, the second is the new mode. This call
  // stores 3 in the static that both bars compare with, so the second bar finds 3 already there
  // and does not get its mark.
  a->OnFrameModeChange(0, 3, nullptr);
  b->OnFrameModeChange(0, 3, nullptr);
  EXPECT_EQ(CDlgToolBarBase::s_nLastFrameMode, 3);
  EXPECT_TRUE(a->m_dwSide & CDlgToolBarBase::kShownInMode);
  EXPECT_FALSE(b->m_dwSide & CDlgToolBarBase::kShownInMode) << "the mode was no news to the second bar";
  EXPECT_EQ(a->GetThickness(), 1) << "closed for the mode";
  EXPECT_EQ(b->GetThickness(), 1) << "a shown bar closes even without a change";

  // Opened again: a 1-pixel bar takes its default size.
  a->OnFrameModeChange(1, 6, nullptr);
  EXPECT_EQ(a->GetThickness(), 100);
  EXPECT_FALSE(a->m_dwSide & CDlgToolBarBase::kShownInMode);
  // A zoomed bar told to open in a new mode keeps the size it had.
  a->OnBarCommand(CDlgToolBarBase::kCmdZoom30);
  // Mode 4 differs from the stored 6, so this counts as a change. Zooming to 30% of 1000 made the
  // bar 300, and only a bar shrunk to 1 pixel takes the default 100.
  a->OnFrameModeChange(1, 4, nullptr);
  EXPECT_EQ(a->GetThickness(), 300);
  EXPECT_FALSE(a->m_dwSide & CDlgToolBarBase::kReopenRestored) << "only for the one command";
}

class KeyView : public CKqBaseView {
 public:
  std::vector<std::string> got;

 protected:
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == WM_KEYDOWN) got.push_back("down " + std::to_string(wp));
    if (m == WM_CHAR) got.push_back("char " + std::to_string(wp));
    // The keys end here without the base class, so what the view would do with them cannot disturb
    // the count.
    if (m == WM_KEYDOWN || m == WM_CHAR) return 0;
    return CKqBaseView::WindowProc(m, wp, lp);
  }
};

TEST_F(DialogBars, KeysReachThePageViewButUpAndDown) {
  TestBar* bar = w.Make<TestBar>(0x4108, 0x1000);
  auto* view = new KeyView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), w.frame,
                           AFX_IDW_PANE_FIRST, nullptr));
  w.frame->SetActiveView(view);
  const struct {
    UINT message;
    WPARAM key;
    bool handed;
  } rows[] = {{WM_KEYDOWN, 'A', true}, {WM_CHAR, 'a', true},     {WM_KEYDOWN, VK_LEFT, true},
              {WM_KEYDOWN, VK_UP, false}, {WM_KEYDOWN, VK_DOWN, false}, {WM_KEYUP, 'A', false}};
  for (const auto& row : rows) {
    view->got.clear();
    // The message is built by hand and handed over directly. No TranslateMessage adds a WM_CHAR to
    // the key press, so a key that is passed on leaves exactly one entry.
    MSG msg{bar->GetSafeHwnd(), row.message, row.key, 0, 0, {0, 0}};
    EXPECT_EQ(bar->PreTranslateMessage(&msg) != 0, row.handed) << row.message << " " << row.key;
    EXPECT_EQ(view->got.size(), row.handed ? 1u : 0u) << row.message << " " << row.key;
  }
}

TEST_F(DialogBars, TheMapTakesItsBarsDown) {
  CFrameBarMap& map = w.frame->GetBarMap();
  // The counter is static and shared by all the tests, so the checks compare with its value at the
  // start and not with 0.
  const int before = TestBar::Alive();
  TestBar* a = w.Make<TestBar>(0x4108, 0x1000);
  TestBar* b = w.Make<TestBar>(0x1408, 0x1001);
  auto* kit = new CControlBar;  // a bar of another kind: no contents to free
  kit->m_bAutoDelete = TRUE;
  ASSERT_TRUE(kit->Create(AfxRegisterWndClass(0), "kit", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), w.frame, 0x1005));
  // The answer is the bar that the map holds afterwards: a for the empty key, and a again when b
  // is offered for the same key.
  EXPECT_EQ(MapWordSetIfAbsent(&map, 0x1000, a), a);
  EXPECT_EQ(MapWordSetIfAbsent(&map, 0x1000, b), a) << "the bar already there stays";
  MapWordSetIfAbsent(&map, 0x1001, b);
  MapWordSetIfAbsent(&map, 0x1005, kit);
  EXPECT_EQ(MapWordLookup(&map, 0x1001), b);
  EXPECT_EQ(MapWordLookup(&map, 0x1007), nullptr);
  EXPECT_EQ(MapWordLookup(nullptr, 0x1001), nullptr);
  EXPECT_EQ(MapWordSetIfAbsent(nullptr, 0x1001, b), nullptr);
  RemoveFrameBar(nullptr, 0x1001, TRUE);
  DestroyControlBarMap(nullptr, TRUE);

  // The bar menu's commands 111 and 115 reach the other bars through the map.
  a->OnBarCommand(CDlgToolBarBase::kCmdToggle1001);
  EXPECT_EQ(b->GetThickness(), 1);
  EXPECT_EQ(a->GetMenuCheck(CDlgToolBarBase::kCmdToggle1001), 0u);
  a->OnBarCommand(CDlgToolBarBase::kCmdToggle1001);
  EXPECT_EQ(a->GetMenuCheck(CDlgToolBarBase::kCmdToggle1001), (UINT)MF_CHECKED);
  a->OnBarCommand(CDlgToolBarBase::kCmdHideAll);
  EXPECT_FALSE(a->IsWindowVisible());
  EXPECT_FALSE(kit->IsWindowVisible());

  // The handle is kept because the object is deleted together with its window; afterwards only the
  // handle may be asked about.
  const HWND ha = a->GetSafeHwnd();
  RemoveFrameBar(&map, 0x1000, FALSE);
  EXPECT_EQ(MapWordLookup(&map, 0x1000), nullptr);
  EXPECT_TRUE(::IsWindow(ha)) << "without destroy only the key goes";
  MapWordSetIfAbsent(&map, 0x1000, a);
  RemoveFrameBar(&map, 0x1000, TRUE);
  EXPECT_FALSE(::IsWindow(ha));
  // Keys 0x1001 and 0x1005 are left. Of the two test bars only b still lives, hence one more than
  // at the start.
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(TestBar::Alive(), before + 1) << "the window's end deleted the bar";

  const HWND hb = b->GetSafeHwnd(), hk = kit->GetSafeHwnd();
  const int freed = TestBar::Freed();
  DestroyControlBarMap(&map, TRUE);
  EXPECT_GT(TestBar::Freed(), freed) << "the bar freed what it hosts";
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_FALSE(::IsWindow(hb));
  EXPECT_FALSE(::IsWindow(hk));
  EXPECT_EQ(TestBar::Alive(), before);
  // The bars have to leave the frame's own list as well, or its next layout would walk over
  // deleted objects.
  EXPECT_TRUE(w.frame->m_listControlBars.IsEmpty());
}

class SettingsBar : public TestBar {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> applied;
  LRESULT ApplyDisplaySettings(WPARAM wp, LPARAM lp) override {
    applied.emplace_back(wp, lp);
    return 0;
  }
};

TEST_F(DialogBars, ASettingsChangeReachesThePageFramesSideBar) {
  SettingsBar* side = w.Make<SettingsBar>(0x8208, 0x1001);
  SettingsBar* right = w.Make<SettingsBar>(0x4108, 0x1000);
  // Make only creates the bar and lays it out. The map entry is set by hand, since the refresh
  // goes by the key 0x1001.
  w.frame->GetBarMap().SetAt(0x1001, side);
  w.frame->GetBarMap().SetAt(0x1000, right);
  EXPECT_EQ(w.frame->RefreshAllFrames(), 1);
  EXPECT_EQ(side->applied, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
  EXPECT_TRUE(right->applied.empty()) << "only the side bar 0x1001";
  DestroyControlBarMap(&w.frame->GetBarMap(), TRUE);
}

TEST_F(DialogBars, ACaptureOfBarsOnFourSides) {
  w.Make<TestBar>(0x2208, 0x1002);
  w.Make<TestBar>(0x4108, 0x1000);
  w.Make<TestBar>(0x1408, 0x1001);
  CDlgToolBarStatus* status = w.Make<CDlgToolBarStatus>(0x8200, 0x1003);
  ASSERT_NE(status, nullptr);
  w.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  // The picture is for looking at and nothing compares it; without a capture folder the test still
  // passes.
  const std::string dir = kr::test::CaptureDir("../quote/bars");
  if (!dir.empty()) kr::display::CaptureWindow(w.main->GetSafeHwnd(), (dir + "/dialog_bars.png").c_str());
}

}  // namespace
}  // namespace barstest
