// The Win32 MDI: a frame whose procedure ends in DefFrameProc, an "MDIClient", and children
// whose procedure ends in DefMDIChildProc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "win/winuser.h"

namespace ti = kr::ui::testinput;

namespace {

constexpr UINT kFirstChild = 100;
constexpr UINT ID_FILE_EXIT = 40001;

HWND g_client = nullptr;
HMENU g_windowMenu = nullptr;
std::vector<std::string> g_log;

std::string NameOf(HWND h) {
  char buf[64] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return h ? buf : "0";
}

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{g_windowMenu, kFirstChild};
    g_client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               0, 0, h, (HMENU)1, nullptr, &ccs);
    return g_client ? 0 : -1;
  }
  return DefFrameProcA(h, g_client, m, w, l);
}

LRESULT CALLBACK ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCACTIVATE: g_log.push_back(NameOf(h) + " ncactivate " + std::to_string(w)); break;
    case WM_MDIACTIVATE:
      g_log.push_back(NameOf(h) + " mdiactivate " + NameOf((HWND)w) + ">" + NameOf((HWND)l));
      break;
    case WM_CLOSE: g_log.push_back(NameOf(h) + " close"); break;
    default: break;
  }
  return DefMDIChildProcA(h, m, w, l);
}

class Mdi : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool reg = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "MdiTestFrame";
      RegisterClassA(&wc);
      wc.lpfnWndProc = ChildProc;
      wc.lpszClassName = "MdiTestChild";
      return RegisterClassA(&wc) != 0;
    }();
    (void)reg;
    menu_ = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, ID_FILE_EXIT, "E&xit");
    g_windowMenu = CreatePopupMenu();
    AppendMenuA(g_windowMenu, MF_STRING, 40002, "&Cascade");
    AppendMenuA(menu_, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenuA(menu_, MF_POPUP, (UINT_PTR)g_windowMenu, "&Window");
    frame_ = CreateWindowA("MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, menu_,
                           nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    ASSERT_NE(g_client, nullptr);
    kr::test::PumpPending();
  }
  void TearDown() override {
    DestroyWindow(frame_);
    kr::test::PumpPending();
    g_client = nullptr;
  }
  HWND Child(const char* title, DWORD style = WS_VISIBLE) {
    HWND h = CreateMDIWindowA("MdiTestChild", title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, g_client, nullptr, 0);
    EXPECT_NE(h, nullptr);
    return h;
  }
  HWND Active(BOOL* maximized = nullptr) {
    return (HWND)SendMessageA(g_client, WM_MDIGETACTIVE, 0, (LPARAM)maximized);
  }
  // A child's window rectangle in the client's coordinates.
  RECT InClient(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, g_client, (POINT*)&r, 2);
    return r;
  }
  std::vector<std::string> WindowList() {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(g_windowMenu); ++i) {
      char buf[128] = {};
      GetMenuStringA(g_windowMenu, (UINT)i, buf, sizeof buf, MF_BYPOSITION);
      bool checked = GetMenuState(g_windowMenu, (UINT)i, MF_BYPOSITION) & MF_CHECKED;
      out.push_back(std::string(checked ? "* " : "") + buf);
    }
    return out;
  }
  HWND frame_ = nullptr;
  HMENU menu_ = nullptr;
};

TEST_F(Mdi, ActivationTellsBothChildrenAndTheirCaptionsFollowTheFrame) {
  HWND a = Child("A");
  EXPECT_EQ(GetParent(a), g_client);
  EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_MDICHILD);
  // Without MDIS_ALLCHILDSTYLES a child gets a frame, a caption and a system menu.
  EXPECT_EQ(GetWindowLongA(a, GWL_STYLE) & WS_OVERLAPPEDWINDOW, (LONG)WS_OVERLAPPEDWINDOW);
  g_log.clear();
  HWND b = Child("B");
  EXPECT_EQ(g_log, (std::vector<std::string>{"A ncactivate 0", "A mdiactivate A>B", "B ncactivate 1",
                                             "B mdiactivate A>B"}));
  BOOL maximized = TRUE;
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_FALSE(maximized);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetWindow(g_client, GW_CHILD), b) << "the active child is on top";

  g_log.clear();
  SendMessageA(g_client, WM_MDIACTIVATE, (WPARAM)a, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"B ncactivate 0", "B mdiactivate B>A", "A ncactivate 1",
                                             "A mdiactivate B>A"}));
  // The frame losing and regaining the activation takes the active child's caption along.
  g_log.clear();
  SendMessageA(frame_, WM_NCACTIVATE, FALSE, 0);
  SendMessageA(frame_, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A ncactivate 0", "A ncactivate 1"}));

  // Next goes down the z-order and sends the one left to the back; previous comes back.
  HWND c = Child("C");
  SendMessageA(g_client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), a);
  SendMessageA(g_client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), b);
  SendMessageA(g_client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), c);
  SendMessageA(g_client, WM_MDINEXT, 0, 1);
  EXPECT_EQ(Active(), b);

  // A click into an inactive child activates it.
  ti::Click(ti::ClientPoint(a, 2, 2));
  kr::test::PumpPending();
  EXPECT_EQ(Active(), a);

  // A destroyed active child hands the activation on.
  SendMessageA(g_client, WM_MDIDESTROY, (WPARAM)a, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(Active() == b || Active() == c);
  DestroyWindow(b);
  DestroyWindow(c);
  EXPECT_EQ(Active(), nullptr);
}

TEST_F(Mdi, MaximisedChildOfAFrameWithoutMenuBarFollowsTheFrameSize) {
  SetMenu(frame_, nullptr);
  Child("A");
  HWND b = Child("B");
  SendMessageA(g_client, WM_MDIMAXIMIZE, (WPARAM)b, 0);
  SetWindowPos(frame_, nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE);
  kr::test::PumpPending();
  RECT cc, bc;
  GetClientRect(g_client, &cc);
  GetClientRect(b, &bc);
  EXPECT_GT(cc.right, 640 - 20) << "the client grew with the frame";
  EXPECT_EQ(bc.right, cc.right);
  EXPECT_EQ(bc.bottom, cc.bottom);
  SetMenu(frame_, menu_);
}

TEST_F(Mdi, MaximisedChildPutsItsMenuAndButtonsIntoTheFrameMenuUntilRestored) {
  HWND a = Child("A");
  HWND b = Child("B");
  const int plain = GetMenuItemCount(menu_);
  SendMessageA(g_client, WM_MDIMAXIMIZE, (WPARAM)b, 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);
  // Its client area covers the MDI client's; its frame and caption lie outside.
  RECT cc, bc;
  GetClientRect(g_client, &cc);
  GetClientRect(b, &bc);
  EXPECT_EQ(bc.right, cc.right);
  EXPECT_EQ(bc.bottom, cc.bottom);
  POINT origin{0, 0}, clientOrigin{0, 0};
  ClientToScreen(b, &origin);
  ClientToScreen(g_client, &clientOrigin);
  EXPECT_EQ(origin.x, clientOrigin.x);
  EXPECT_EQ(origin.y, clientOrigin.y);
  char title[128];
  GetWindowTextA(frame_, title, sizeof title);
  EXPECT_STREQ(title, "Frame - [B]");

  auto items = [&] {
    struct Seen {
      UINT id;
      HBITMAP bitmap;
      HMENU sub;
      ULONG_PTR data;
      bool right;
    };
    std::vector<Seen> out;
    for (int i = 0; i < GetMenuItemCount(menu_); ++i) {
      MENUITEMINFOA mii{};
      mii.cbSize = sizeof mii;
      mii.fMask = MIIM_ID | MIIM_BITMAP | MIIM_SUBMENU | MIIM_DATA | MIIM_FTYPE;
      GetMenuItemInfoA(menu_, (UINT)i, TRUE, &mii);
      out.push_back({mii.wID, mii.hbmpItem, mii.hSubMenu, mii.dwItemData, (mii.fType & MFT_RIGHTJUSTIFY) != 0});
    }
    return out;
  };
  auto seen = items();
  ASSERT_EQ((int)seen.size(), plain + 4);
  EXPECT_EQ(seen[0].bitmap, HBMMENU_SYSTEM);
  EXPECT_EQ(seen[0].sub, GetSystemMenu(b, FALSE));
  EXPECT_EQ((HWND)seen[0].data, b);
  const struct {
    UINT id;
    HBITMAP bitmap;
  } buttons[] = {{SC_MINIMIZE, HBMMENU_MBAR_MINIMIZE}, {SC_RESTORE, HBMMENU_MBAR_RESTORE},
                 {SC_CLOSE, HBMMENU_MBAR_CLOSE}};
  for (int i = 0; i < 3; ++i) {
    const auto& s = seen[(size_t)(plain + 1 + i)];
    EXPECT_EQ(s.id, buttons[i].id) << i;
    EXPECT_EQ(s.bitmap, buttons[i].bitmap) << i;
    EXPECT_TRUE(s.right) << i;
  }

  // Another child activated takes the maximised look over, with its own system menu.
  SendMessageA(g_client, WM_MDIACTIVATE, (WPARAM)a, 0);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_FALSE(IsZoomed(b));
  seen = items();
  ASSERT_EQ((int)seen.size(), plain + 4);
  EXPECT_EQ((HWND)seen[0].data, a);
  GetWindowTextA(frame_, title, sizeof title);
  EXPECT_STREQ(title, "Frame - [A]");
  // Retitling the frame or the child keeps the combined title.
  SetWindowTextA(frame_, "Frame2");
  SetWindowTextA(a, "A2");
  GetWindowTextA(frame_, title, sizeof title);
  EXPECT_STREQ(title, "Frame2 - [A2]");

  // The close button in the menu bar reaches the child as SC_CLOSE; the next child comes
  // forward maximised.
  g_log.clear();
  SendMessageA(frame_, WM_COMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(g_log.front(), "A2 close");
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);
  EXPECT_EQ((HWND)items()[0].data, b);

  // Restored: the frame's menu and title are its own again.
  SendMessageA(g_client, WM_MDIRESTORE, (WPARAM)b, 0);
  EXPECT_FALSE(IsZoomed(b));
  EXPECT_EQ(GetMenuItemCount(menu_), plain);
  EXPECT_EQ(GetSubMenu(menu_, 1), g_windowMenu);
  GetWindowTextA(frame_, title, sizeof title);
  EXPECT_STREQ(title, "Frame2");
}

TEST_F(Mdi, TileAndCascadeShareTheClientArea) {
  HWND a = Child("A"), b = Child("B"), c = Child("C");
  RECT cl;
  GetClientRect(g_client, &cl);
  const int w = cl.right, h = cl.bottom;
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  struct Case {
    UINT msg;
    WPARAM how;
    RECT c, b, a;  // topmost (active) first
  };
  const Case cases[] = {
      {WM_MDITILE, MDITILE_HORIZONTAL, {0, 0, w, h / 3}, {0, h / 3, w, h * 2 / 3}, {0, h * 2 / 3, w, h}},
      {WM_MDITILE, MDITILE_VERTICAL, {0, 0, w / 3, h}, {w / 3, 0, w * 2 / 3, h}, {w * 2 / 3, 0, w, h}},
      {WM_MDICASCADE, 0, {2 * step, 2 * step, 2 * step + w * 3 / 4, 2 * step + h * 3 / 4},
       {step, step, step + w * 3 / 4, step + h * 3 / 4}, {0, 0, w * 3 / 4, h * 3 / 4}},
  };
  for (const Case& k : cases) {
    SendMessageA(g_client, k.msg, k.how, 0);
    RECT rc = InClient(c), rb = InClient(b), ra = InClient(a);
    EXPECT_TRUE(EqualRect(&rc, &k.c)) << k.msg << "/" << k.how << " C " << rc.left << "," << rc.top << " "
                                      << rc.right << "," << rc.bottom;
    EXPECT_TRUE(EqualRect(&rb, &k.b)) << k.msg << "/" << k.how << " B";
    EXPECT_TRUE(EqualRect(&ra, &k.a)) << k.msg << "/" << k.how << " A";
  }
  // Four children tile as a two-by-two grid.
  Child("D");
  SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT ra = InClient(a);
  RECT quarter{w / 2, h / 2, w, h};
  EXPECT_TRUE(EqualRect(&ra, &quarter)) << "the bottom of the z-order ends bottom right";
  // A maximised child is restored before tiling.
  SendMessageA(g_client, WM_MDIMAXIMIZE, (WPARAM)b, 0);
  SendMessageA(g_client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  EXPECT_FALSE(IsZoomed(b));
}

TEST_F(Mdi, WindowMenuListsNineChildrenThenMoreWindows) {
  std::vector<HWND> kids;
  for (int i = 1; i <= 10; ++i) kids.push_back(Child(("c" + std::to_string(i)).c_str()));
  std::vector<std::string> want = {"&Cascade", ""};
  for (int i = 1; i <= 8; ++i) want.push_back("&" + std::to_string(i) + " c" + std::to_string(i));
  // The active tenth child takes the ninth place.
  want.push_back("* &9 c10");
  want.push_back("&More Windows...");
  EXPECT_EQ(WindowList(), want);
  EXPECT_EQ(GetMenuItemID(g_windowMenu, 2), kFirstChild);

  // A list command from the frame's menu activates its child.
  SendMessageA(frame_, WM_COMMAND, kFirstChild + 1, 0);
  EXPECT_EQ(Active(), kids[1]);
  // Headless, "More Windows..." opens its list and is cancelled: nothing changes.
  SendMessageA(frame_, WM_COMMAND, kFirstChild + 9, 0);
  EXPECT_EQ(Active(), kids[1]);
  // Its list holds every child; the one chosen becomes active.
  {
    kr::UiScript script;
    int listed = 0;
    script.Dialog([&](HWND dlg) {
      listed = (int)SendDlgItemMessageA(dlg, 100, LB_GETCOUNT, 0, 0);
      SendDlgItemMessageA(dlg, 100, LB_SETCURSEL, 9, 0);
      SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(frame_, WM_COMMAND, kFirstChild + 9, 0);
    EXPECT_EQ(listed, 10);
    EXPECT_EQ(Active(), kids[9]);
  }

  // Closing children renumbers the list; with none left the separator goes too.
  for (size_t i = 2; i < kids.size(); ++i) DestroyWindow(kids[i]);
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"&Cascade", "", "&1 c1", "* &2 c2"}));
  SetWindowTextA(kids[0], "first");
  EXPECT_EQ(WindowList()[2], "&1 first");
  DestroyWindow(kids[0]);
  DestroyWindow(kids[1]);
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"&Cascade"}));
}

TEST_F(Mdi, CtrlF6AndCtrlF4TypedInOneBatchGoThroughTheMdiKeys) {
  HWND a = Child("A");
  HWND b = Child("B");
  ASSERT_EQ(Active(), b);
  ti::KeyDown(VK_CONTROL);
  ti::PressKey(VK_F6);
  ti::PressKey(VK_F4);
  ti::KeyUp(VK_CONTROL);
  ti::PressKey(VK_F4);  // without Ctrl: an ordinary key
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (!TranslateMDISysAccel(g_client, &m)) DispatchMessageA(&m);
  EXPECT_FALSE(IsWindow(a)) << "Ctrl+F6 made A active, Ctrl+F4 closed it";
  EXPECT_TRUE(IsWindow(b));
  EXPECT_EQ(Active(), b);
}

}  // namespace

namespace {
// A child that fills its client area with the colour kept in its user data.
LRESULT CALLBACK PaintedChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH b = CreateSolidBrush((COLORREF)GetWindowLongPtrA(h, GWLP_USERDATA));
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  return DefMDIChildProcA(h, m, w, l);
}

COLORREF FramePixel(HWND frame, POINT screen) {
  RECT wr;
  GetWindowRect(frame, &wr);
  kr::display::Surface s = kr::display::Current().GetSurface(frame);
  int x = screen.x - wr.left, y = screen.y - wr.top;
  if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
  return RGB(p[2], p[1], p[0]);
}
}  // namespace

// Children of a client that takes every style as given still clip each other: a child
// behind the maximised one repaints, frame and all, without showing through it.
TEST_F(Mdi, AChildBehindTheMaximisedOneDoesNotPaintOverIt) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PaintedChildProc;
  wc.lpszClassName = "MdiTestPainted";
  RegisterClassA(&wc);
  SetWindowLongA(g_client, GWL_STYLE, GetWindowLongA(g_client, GWL_STYLE) | MDIS_ALLCHILDSTYLES);
  auto make = [&](const char* title, COLORREF c, DWORD style) {
    HWND h = CreateMDIWindowA("MdiTestPainted", title, style, 10, 10, 200, 150, g_client, nullptr, 0);
    SetWindowLongPtrA(h, GWLP_USERDATA, (LONG_PTR)c);
    return h;
  };
  HWND back = make("back", RGB(200, 0, 0), WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
  HWND front = make("front", RGB(0, 0, 200), WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZE);
  ASSERT_TRUE(back && front);
  EXPECT_TRUE(IsZoomed(front));
  EXPECT_TRUE(GetWindowLongA(back, GWL_STYLE) & WS_CLIPSIBLINGS);
  kr::test::PumpPending();
  RECT br;
  GetWindowRect(back, &br);
  // The back child's caption and the middle of its client area both lie under the front one.
  const POINT caption{br.left + 40, br.top + GetSystemMetrics(SM_CYFRAME) + 3};
  const POINT middle{(br.left + br.right) / 2, (br.top + br.bottom) / 2};
  RedrawWindow(back, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
  kr::test::PumpPending();
  EXPECT_EQ(FramePixel(frame_, middle), RGB(0, 0, 200));
  EXPECT_EQ(FramePixel(frame_, caption), RGB(0, 0, 200));
}
