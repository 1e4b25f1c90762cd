// The docking bar kit: bar sizes on each side and floating, wrapped tool-bar rows, the
// frame's docking with the kit's floating frames, the paint managers and the command
// profiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bars_res.h"
#include "controlbars/ControlBars.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"

inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << ")";
}

namespace {

namespace cb = kr::controlbars;

// A pixel of a top-level window's surface, as it was shown (4 bytes a pixel, blue first).
COLORREF SurfacePixel(HWND top, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
  return RGB(p[2], p[1], p[0]);
}

// Where a window's top-left is inside a top-level window's surface.
CPoint InTop(HWND top, HWND w) {
  CRect a, b;
  ::GetWindowRect(top, &a);
  ::GetWindowRect(w, &b);
  return CPoint(b.left - a.left, b.top - a.top);
}

// The frame's surface with the floating frame's laid over it where it stands on screen.
bool CaptureWithFloating(HWND frame, HWND floating, const std::string& path) {
  kr::display::Surface f = kr::display::Current().GetSurface(frame);
  kr::display::Surface m = kr::display::Current().GetSurface(floating);
  if (!f.bits || !m.bits) return false;
  std::vector<uint8_t> bits((size_t)f.stride * f.height);
  std::memcpy(bits.data(), f.bits, bits.size());
  CPoint at = InTop(frame, floating);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      int tx = at.x + x, ty = at.y + y;
      if (tx < 0 || ty < 0 || tx >= f.width || ty >= f.height) continue;
      std::memcpy(&bits[(size_t)ty * f.stride + (size_t)tx * 4], m.bits + (size_t)y * m.stride + (size_t)x * 4, 4);
    }
  kr::display::Surface out = f;
  out.bits = bits.data();
  return kr::display::WriteSurfacePng(out, path.c_str());
}

// The main window's bars as the frames make them: docking on all sides with the kit's
// floating frames, and the drawing-tool bar floated at a fixed size.
class CBarFrame : public CFrameWnd {
 public:
  CExtControlBar m_side[4];
  CExtToolControlBar m_draw;
  std::vector<UINT> m_commands;

  static CBarFrame* Make() {
    auto* f = new CBarFrame;
    EXPECT_TRUE(f->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    return f;
  }
  CRect Place(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
  }
  // The drawing-tool bar: floating only, out of the frame's bar list, 55 x 225.
  bool MakeDrawBar(CPoint at) {
    if (!m_draw.Create(nullptr, this, 59423, 0x40400039)) return false;
    if (!m_draw.LoadToolBar(IDR_DRAW_TOOLS)) return false;
    m_draw.EnableDocking(CBRS_FLOAT_MULTI);
    if (POSITION pos = m_listControlBars.Find(&m_draw)) m_listControlBars.RemoveAt(pos);
    m_draw.ShowWindow(SW_SHOW);
    m_draw.SetInitDesiredSizeFloating(CSize(55, 225));
    FloatControlBar(&m_draw, at, CBRS_ALIGN_TOP);
    return true;
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_commands.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
  }
};

TEST(ControlBarsLayout, NcInsetsFollowBordersGripperAndFloating) {
  struct Case {
    DWORD style;
    bool floating, horz;
    CRect insets;
  } cases[] = {
      {CBRS_BORDER_ANY | CBRS_GRIPPER, true, true, CRect(0, 0, 0, 0)},
      {CBRS_BORDER_TOP, false, true, CRect(0, cb::kBorder, 0, 0)},
      {CBRS_BORDER_ANY, false, false, CRect(cb::kBorder, cb::kBorder, cb::kBorder, cb::kBorder)},
      {CBRS_GRIPPER, false, true, CRect(cb::kGripper, 0, 0, 0)},
      {CBRS_GRIPPER | CBRS_BORDER_LEFT, false, false, CRect(cb::kBorder, cb::kGripper, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cb::BarNcInsets(c.style, c.floating, c.horz), c.insets) << std::hex << c.style << " " << c.floating;
}

TEST(ControlBarsLayout, ToolButtonsWrapToTheWidth) {
  const CSize button(23, 22);
  // Two buttons a row in 55 pixels; a separator that falls at a row's start takes no room.
  std::vector<bool> seps = {false, false, true, false, false};
  std::vector<CRect> cells = cb::WrapButtons(seps, button, 55);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[0], CRect(2, 2, 25, 24));
  EXPECT_EQ(cells[1], CRect(25, 2, 48, 24));
  EXPECT_EQ(cells[2], CRect(2, 24, 2, 46));
  EXPECT_EQ(cells[3], CRect(2, 24, 25, 46));
  EXPECT_EQ(cells[4], CRect(25, 24, 48, 46));
  // Room for all: one row, the separator between its neighbours.
  cells = cb::WrapButtons(seps, button, 32767);
  EXPECT_EQ(cells[2], CRect(48, 2, 56, 24));
  EXPECT_EQ(cells[4], CRect(79, 2, 102, 24));
  // Narrower than a button: still one button a row.
  cells = cb::WrapButtons({false, false}, button, 10);
  EXPECT_EQ(cells[1], CRect(2, 24, 25, 46));
}

TEST(ControlBarsLayout, OneRowLeavesOutWhatDoesNotFitBehindTheOverflowButton) {
  // widths: 30, 8 (separator), 30, a window of 100; the row's room is width - 2 margins.
  const std::vector<int> widths = {30, 0, 30, 100};
  const std::vector<bool> windows = {false, false, false, true};
  struct Case {
    int width;
    int windowRight;  // the window cell's right, -1 when left out
    bool overflow;
  } cases[] = {
      {172, 170, false},  // everything fits
      {140, 138, false},  // the window narrows to the room left
      {90, -1, true},     // less than kMinWindowCell for it: left out, the overflow button comes
      {60, -1, true},     // the third button goes too
  };
  for (const Case& c : cases) {
    CRect overflow;
    std::vector<CRect> cells = cb::RowCells(widths, windows, 22, c.width, &overflow);
    ASSERT_EQ(cells.size(), 4u);
    for (const CRect& r : cells) EXPECT_EQ(r.top, 2) << c.width;
    if (c.windowRight >= 0) EXPECT_EQ(cells[3].right, c.windowRight) << c.width;
    else EXPECT_EQ(cells[3].Width(), 0) << c.width;
    EXPECT_EQ(!overflow.IsRectEmpty(), c.overflow) << c.width;
    if (c.overflow) {
      EXPECT_EQ(overflow, CRect(c.width - 2 - cb::kOverflowWidth, 2, c.width - 2, 24)) << c.width;
      for (const CRect& r : cells) EXPECT_LE(r.right, overflow.left) << c.width;
    }
  }
  std::vector<CRect> narrow = cb::RowCells(widths, windows, 22, 60, nullptr);
  EXPECT_EQ(narrow[0], CRect(2, 2, 32, 24));
  EXPECT_EQ(narrow[2].Width(), 0);
}

TEST(ControlBarsTools, ButtonTextsAndAWindowOnASlotOfAOneRowBar) {
  CBarFrame* f = CBarFrame::Make();
  CExtToolControlBar tools;
  ASSERT_TRUE(tools.Create("", f, 7001, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  ASSERT_TRUE(tools.LoadToolBar(IDR_DRAW_TOOLS));
  tools.MoveWindow(0, 0, 2000, 30);
  const int plain = tools.ButtonRect(2).Width();
  EXPECT_EQ(tools.ButtonRect(0).Width(), plain);  // texts only once asked for
  tools.ShowButtonTexts();
  tools.SetButtonText(2, "Arc");
  EXPECT_EQ(tools.GetButtonText(0), "直线");  // what follows the line break
  EXPECT_EQ(tools.GetButtonText(1), "画射线");
  EXPECT_EQ(tools.GetButtonText(3), "");
  EXPECT_GT(tools.ButtonRect(0).Width(), plain + 10);
  EXPECT_GT(tools.ButtonRect(2).Width(), plain + 10);
  EXPECT_EQ(tools.ButtonRect(3).Width(), plain);
  EXPECT_EQ(tools.ButtonRect(1).left, tools.ButtonRect(0).right);

  // A window on the last slot: its cell is the window's width, the window stands on it.
  const int last = tools.GetCount() - 1;
  CWnd box;
  ASSERT_TRUE(box.Create("Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &tools, 7002));
  ASSERT_TRUE(tools.SetButtonCtrl(last, &box));
  EXPECT_EQ(tools.GetButtonCtrl(last), &box);
  const CRect cell = tools.ButtonRect(last);
  EXPECT_EQ(cell.Width(), 100);
  CRect at;
  box.GetWindowRect(&at);
  tools.ScreenToClient(&at);
  EXPECT_EQ(at.left, cell.left);
  EXPECT_TRUE(tools.GetOverflowRect().IsRectEmpty());

  // Narrower: the window gives up room first, then the row ends at the overflow button.
  tools.MoveWindow(0, 0, cell.left + 40, 30);
  EXPECT_TRUE(tools.GetOverflowRect().IsRectEmpty());
  EXPECT_EQ(tools.ButtonRect(last).right, cell.left + 40 - 2);
  tools.MoveWindow(0, 0, 300, 30);
  const CRect overflow = tools.GetOverflowRect();
  EXPECT_EQ(overflow, CRect(300 - 2 - cb::kOverflowWidth, 2, 300 - 2, 2 + tools.ButtonRect(0).Height()));
  EXPECT_EQ(tools.ButtonRect(last).Width(), 0);
  EXPECT_FALSE(box.IsWindowVisible());
  for (int i = 0; i < tools.GetCount(); ++i) EXPECT_LE(tools.ButtonRect(i).right, overflow.left) << i;
  std::string dir = kr::test::CaptureDir("controlbars");
  if (!dir.empty()) {
    tools.UpdateWindow();
    kr::display::CaptureWindow(f->m_hWnd, (dir + "/tool_bar_texts_overflow.png").c_str());
  }
  f->DestroyWindow();
}

TEST(ControlBarsLayout, DynamicLayoutBySideAndFloating) {
  CExtControlBar bar;
  bar.SetInitDesiredSizeHorizontal(CSize(300, 40));
  bar.SetInitDesiredSizeVertical(CSize(60, 250));
  bar.SetInitDesiredSizeFloating(CSize(120, 90));
  struct Case {
    int length;
    DWORD mode;
    CSize size;
  } cases[] = {
      {-1, LM_HORZ | LM_HORZDOCK, CSize(300, 40)},
      {-1, LM_HORZ | LM_HORZDOCK | LM_STRETCH, CSize(32767, 40)},
      {-1, LM_VERTDOCK, CSize(60, 250)},
      {-1, LM_VERTDOCK | LM_STRETCH, CSize(60, 32767)},
      {-1, LM_HORZ | LM_MRUWIDTH, CSize(120, 90)},
      {150, LM_HORZ, CSize(150, 90)},
      {70, LM_LENGTHY, CSize(120, 70)},
  };
  for (const Case& c : cases) EXPECT_EQ(bar.CalcDynamicLayout(c.length, c.mode), c.size) << std::hex << c.mode;
  // A committed length becomes the floating size.
  bar.CalcDynamicLayout(150, LM_HORZ | LM_COMMIT);
  EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH), CSize(150, 90));
}

TEST(ControlBarsDocking, FrameDocksOnFourSidesAndFloatsInTheKitsFrame) {
  EXPECT_FALSE(CExtControlBar::FrameEnableDocking(nullptr));
  CBarFrame* f = CBarFrame::Make();
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f));
  EXPECT_EQ(f->m_pFloatingFrameClass, RUNTIME_CLASS(CExtMiniDockFrameWnd));
  struct Side {
    UINT dock;
    DWORD align;
  } sides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
               {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
               {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
               {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};
  for (int i = 0; i < 4; ++i) {
    CExtControlBar& bar = f->m_side[i];
    ASSERT_TRUE(bar.Create(nullptr, f, 5000 + i, WS_CHILD | WS_VISIBLE | sides[i].align | CBRS_GRIPPER));
    bar.SetInitDesiredSizeHorizontal(CSize(200, 30 + i));
    bar.SetInitDesiredSizeVertical(CSize(40 + i, 150));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    f->DockControlBar(&bar, sides[i].dock);
  }
  CRect client;
  f->GetClientRect(&client);
  // Top and bottom take the whole width; the sides lie between them.
  EXPECT_EQ(f->Place(&f->m_side[0]), CRect(0, 0, 200, 30));
  EXPECT_EQ(f->Place(&f->m_side[1]), CRect(0, client.bottom - 31, 200, client.bottom));
  EXPECT_EQ(f->Place(&f->m_side[2]), CRect(0, 30, 42, 180));
  EXPECT_EQ(f->Place(&f->m_side[3]), CRect(client.right - 43, 30, client.right, 180));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f->m_side[i].GetParent(), f->GetControlBar(sides[i].dock)) << i;
    EXPECT_EQ(f->m_side[i].m_dwStyle & CBRS_ALIGN_ANY, sides[i].align) << i;
  }
  // Floated, the bar lives in the kit's floating frame, at its floating size.
  f->m_side[2].SetInitDesiredSizeFloating(CSize(120, 90));
  f->FloatControlBar(&f->m_side[2], CPoint(300, 200));
  ASSERT_TRUE(f->m_side[2].IsFloating());
  CFrameWnd* mini = f->m_side[2].m_pDockBar->GetParentFrame();
  EXPECT_TRUE(mini && mini->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)));
  CRect r;
  f->m_side[2].GetWindowRect(&r);
  EXPECT_EQ(r.Size(), CSize(120, 90));
  f->DestroyWindow();
}

TEST(ControlBarsDocking, FloatingFramesStayTheFrameworksWhenNotReplaced) {
  CBarFrame* f = CBarFrame::Make();
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f, CBRS_ALIGN_BOTTOM, false));
  EXPECT_EQ(f->m_pFloatingFrameClass, RUNTIME_CLASS(CMiniDockFrameWnd));
  EXPECT_NE(f->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM), nullptr);
  EXPECT_EQ(f->GetControlBar(AFX_IDW_DOCKBAR_TOP), nullptr);
  f->DestroyWindow();
}

TEST(ControlBarsCreate, BarStyleAndWindowStyleAreSplit) {
  CBarFrame* f = CBarFrame::Make();
  CExtControlBar trade;
  // Hidden, aligned bottom, top border, tips, hidden in place, dynamic size.
  ASSERT_TRUE(trade.Create(nullptr, f, (UINT)-1, 0x4000821C));
  EXPECT_EQ(trade.m_dwStyle, 0x821Cu);
  EXPECT_EQ(trade.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_DLGFRAME), (DWORD)WS_CHILD);
  CExtToolControlBar tools;
  // The gripper bit is the bar's, not a dialog frame.
  ASSERT_TRUE(tools.Create(nullptr, f, 59423, 0x40400039));
  EXPECT_EQ(tools.m_dwStyle & CBRS_GRIPPER, (DWORD)CBRS_GRIPPER);
  EXPECT_EQ(tools.GetStyle() & WS_DLGFRAME, 0u);
  f->DestroyWindow();
}

TEST(ControlBarsTools, FloatingDrawBarWrapsItsButtonsAndSendsCommands) {
  CBarFrame* f = CBarFrame::Make();
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f));
  ASSERT_TRUE(f->MakeDrawBar(CPoint(440, 50)));
  EXPECT_EQ(f->m_draw.GetCount(), 23);
  EXPECT_EQ(f->m_listControlBars.Find(&f->m_draw), nullptr);
  ASSERT_TRUE(f->m_draw.IsFloating());
  CRect r;
  f->m_draw.GetWindowRect(&r);
  EXPECT_EQ(r.Size(), CSize(55, 225));
  CFrameWnd* mini = f->m_draw.m_pDockBar->GetParentFrame();
  ASSERT_TRUE(mini && mini->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)));
  // Two buttons a row in the 55 pixels: the third starts the second row; the separator
  // fits beside the eleventh, so the twelfth button starts a row.
  EXPECT_EQ(f->m_draw.ButtonRect(2), CRect(2, 24, 25, 46));
  EXPECT_EQ(f->m_draw.ButtonRect(11), CRect(25, 112, 33, 134));
  EXPECT_EQ(f->m_draw.ButtonRect(12), CRect(2, 134, 25, 156));

  // A click on the third button sends its command to the frame; a press that leaves the
  // button sends nothing; a disabled button takes no press.
  CPoint third = f->m_draw.ButtonRect(2).CenterPoint();
  f->m_draw.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(third.x, third.y));
  f->m_draw.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(third.x, third.y));
  f->m_draw.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(third.x, third.y));
  f->m_draw.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(third.x, 200));
  f->m_draw.SetButtonStyle(0, f->m_draw.GetButtonStyle(0) | TBBS_DISABLED);
  CPoint first = f->m_draw.ButtonRect(0).CenterPoint();
  f->m_draw.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
  f->m_draw.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
  EXPECT_EQ(f->m_commands, std::vector<UINT>{ID_DRAW_FIRST + 2});
  f->DestroyWindow();
}

// A bar inside a child window of the frame: given an owner, its buttons speak to the owner;
// without one, to the frame.
TEST(ControlBarsTools, ABarInsideAViewSendsItsCommandsToItsOwner) {
  class CPane : public CWnd {
   public:
    std::vector<UINT> commands;

   protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
      commands.push_back(LOWORD(wParam));
      return TRUE;
    }
  };
  CBarFrame* f = CBarFrame::Make();
  CPane pane;
  ASSERT_TRUE(pane.Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), f, 1));
  CExtToolControlBar bar;
  ASSERT_TRUE(bar.Create("", &pane, 7111, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  ASSERT_TRUE(bar.LoadToolBar(IDR_DRAW_TOOLS));
  bar.MoveWindow(0, 0, 400, 30);
  const CPoint first = bar.ButtonRect(0).CenterPoint();
  auto click = [&] {
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
  };
  click();
  EXPECT_EQ(f->m_commands, std::vector<UINT>{ID_DRAW_FIRST});
  EXPECT_TRUE(pane.commands.empty());
  bar.SetOwner(&pane);
  click();
  EXPECT_EQ(pane.commands, std::vector<UINT>{ID_DRAW_FIRST});
  EXPECT_EQ(f->m_commands.size(), 1u);
  bar.DestroyWindow();
  pane.DestroyWindow();
  f->DestroyWindow();
}

TEST(ControlBarsTools, DamagedResourceLeavesTheBarAsItWas) {
  CBarFrame* f = CBarFrame::Make();
  CExtToolControlBar tools;
  ASSERT_TRUE(tools.Create(nullptr, f));
  ASSERT_TRUE(tools.LoadToolBar(IDR_DRAW_TOOLS));
  EXPECT_FALSE(tools.LoadToolBar(IDR_BROKEN_TOOLS));
  EXPECT_FALSE(tools.LoadToolBar(999));
  EXPECT_EQ(tools.GetCount(), 23);
  // Docked across the top: one row with the gripper before it and the border under it.
  EXPECT_EQ(tools.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK),
            CSize(cb::kGripper + 22 * 23 + 8 + 4, 22 + 4 + cb::kBorder));
  f->DestroyWindow();
}

TEST(ControlBarsPaint, ManagersInstallAndReportQuality) {
  ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManager)));
  EXPECT_FALSE(g_PaintManager->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003)));
  EXPECT_FALSE(g_PaintManager->IsHighQuality());
  EXPECT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003)));
  EXPECT_TRUE(g_PaintManager->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003)));
  // The screen has more than 256 colours.
  EXPECT_TRUE(g_PaintManager->IsHighQuality());
  // Not a paint manager: refused, the one there stays.
  EXPECT_FALSE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(g_PaintManager.InstallPaintManager((CRuntimeClass*)nullptr));
  EXPECT_TRUE(g_PaintManager->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003)));
  EXPECT_TRUE(g_PaintManager.InstallPaintManager((CExtPaintManager*)nullptr));
  EXPECT_FALSE(g_PaintManager->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003)));
}

TEST(ControlBarsCommands, ProfilesByNameAndWindow) {
  CExtCmdManager cm;
  CBarFrame* f = CBarFrame::Make();
  CBarFrame* other = CBarFrame::Make();
  EXPECT_FALSE(cm.ProfileSetup("", f->m_hWnd));
  EXPECT_FALSE(cm.ProfileSetup(nullptr, f->m_hWnd));
  EXPECT_FALSE(cm.ProfileSetup("Orchidra", (HWND)0x7777));
  EXPECT_TRUE(cm.ProfileSetup("Orchidra", f->m_hWnd));
  // Once more, and a second window: the same profile.
  EXPECT_TRUE(cm.ProfileSetup("Orchidra", f->m_hWnd));
  EXPECT_TRUE(cm.ProfileSetup("Orchidra", other->m_hWnd));
  EXPECT_EQ(cm.ProfileGetPtr("Orchidra")->m_wnds.size(), 2u);
  // A window already in a profile is not taken by another.
  EXPECT_FALSE(cm.ProfileSetup("Other", f->m_hWnd, new CExtCmdProfile));
  EXPECT_EQ(cm.ProfileGetPtr("Other"), nullptr);
  // Windows under the frame, parented or owned, find its profile.
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f));
  ASSERT_TRUE(f->MakeDrawBar(CPoint(100, 100)));
  EXPECT_STREQ(cm.ProfileNameFromWnd(f->m_draw.m_hWnd), "Orchidra");
  CExtControlBar* docked = &f->m_side[0];
  ASSERT_TRUE(docked->Create(nullptr, f, 5000));
  EXPECT_STREQ(cm.ProfileNameFromWnd(docked->m_hWnd), "Orchidra");
  EXPECT_TRUE(cm.ProfileWndRemove(other->m_hWnd));
  EXPECT_EQ(cm.ProfileNameFromWnd(other->m_hWnd), nullptr);
  f->DestroyWindow();
  other->DestroyWindow();
}

TEST(ControlBarsCommands, ToolBarCommandsEnterTheFramesProfile) {
  CBarFrame* f = CBarFrame::Make();
  ASSERT_TRUE(g_CmdManager->ProfileSetup("Orchidra", f->GetSafeHwnd()));
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f));
  CExtToolControlBar tools;
  ASSERT_TRUE(tools.Create(nullptr, f));
  ASSERT_TRUE(tools.LoadToolBar(IDR_DRAW_TOOLS));
  CExtCmdProfile* p = g_CmdManager->ProfileGetPtr("Orchidra");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->CmdCount(), 22u);
  ASSERT_NE(p->CmdGetPtr(ID_DRAW_FIRST), nullptr);
  EXPECT_STREQ(p->CmdGetPtr(ID_DRAW_FIRST)->m_sMenuText, "画直线");
  EXPECT_STREQ(p->CmdGetPtr(ID_DRAW_FIRST)->m_sTipTool, "直线");
  EXPECT_STREQ(p->CmdGetPtr(ID_DRAW_FIRST + 1)->m_sTipTool, "");
  EXPECT_EQ(p->CmdGetPtr(ID_SEPARATOR), nullptr);
  g_CmdManager->ProfileDestroyAll();
  f->DestroyWindow();
}

TEST(ControlBarsPaint, FrameWithDockedAndFloatingBarsIsCaptured) {
  ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerOffice2003));
  CBarFrame* f = CBarFrame::Make();
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f));
  CExtToolControlBar tools;
  ASSERT_TRUE(tools.Create("工具", f, AFX_IDW_TOOLBAR));
  ASSERT_TRUE(tools.LoadToolBar(IDR_DRAW_TOOLS));
  tools.EnableDocking(CBRS_ALIGN_ANY);
  f->DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
  CExtControlBar& side = f->m_side[0];
  ASSERT_TRUE(side.Create("信息", f, 5000, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER));
  side.SetInitDesiredSizeVertical(CSize(120, 200));
  side.EnableDocking(CBRS_ALIGN_ANY);
  f->DockControlBar(&side, AFX_IDW_DOCKBAR_LEFT);
  CRect fr;
  f->GetWindowRect(&fr);
  ASSERT_TRUE(f->MakeDrawBar(CPoint(fr.right - 200, fr.top + 50)));
  f->m_draw.SetWindowText("画线工具");
  f->RecalcLayout();
  CFrameWnd* mini = f->m_draw.m_pDockBar->GetParentFrame();
  ASSERT_NE(mini, nullptr);
  mini->RecalcLayout();
  for (CWnd* w : {(CWnd*)f, (CWnd*)mini})
    w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  for (HWND w : {f->m_hWnd, mini->m_hWnd}) ::ReleaseDC(w, ::GetWindowDC(w));

  // The docked tool bar's bottom border and the side bar's face in the blue-grey look.
  CRect tr;
  tools.GetWindowRect(&tr);
  CPoint t = InTop(f->m_hWnd, tools.m_hWnd);
  EXPECT_EQ(SurfacePixel(f->m_hWnd, t.x + 60, t.y + tr.Height() - 1), RGB(59, 97, 156));
  CPoint origin(0, 0);
  ::ClientToScreen(side.m_hWnd, &origin);
  CRect fw;
  f->GetWindowRect(&fw);
  EXPECT_EQ(SurfacePixel(f->m_hWnd, origin.x - fw.left, origin.y - fw.top + 20), RGB(227, 239, 255));
  // The floating frame's caption is the paint manager's.
  CRect strip = static_cast<CExtMiniDockFrameWnd*>(mini)->CaptionStripRect();
  ASSERT_FALSE(strip.IsRectEmpty());
  COLORREF caption = SurfacePixel(mini->m_hWnd, strip.left + 1, strip.top + 1);
  EXPECT_TRUE(caption == RGB(0, 45, 150) || caption == RGB(122, 150, 223)) << std::hex << caption;

  std::string dir = kr::test::CaptureDir("controlbars");
  EXPECT_TRUE(CaptureWithFloating(f->m_hWnd, mini->m_hWnd, dir + "/frame_docked_and_floating.png"));
  f->DestroyWindow();
  g_PaintManager.InstallPaintManager((CExtPaintManager*)nullptr);
}

}  // namespace

namespace {
// A bar that places its children itself.
class CPlacingBar : public CExtControlBar {
 public:
  bool OnRepositionSingleChild(int, int, bool) override { return false; }
};
}  // namespace

TEST(ControlBarsLayout, ASingleChildCoversTheClientUnlessTheBarPlacesItAndACaptionTakesItsStrip) {
  CBarFrame* f = CBarFrame::Make();
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(f, CBRS_ALIGN_ANY, true));
  auto* stretched = new CExtControlBar;
  auto* placing = new CPlacingBar;
  ASSERT_TRUE(stretched->Create("侧栏", f, (UINT)-1, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_BORDER_RIGHT | CBRS_GRIPPER));
  ASSERT_TRUE(placing->Create(nullptr, f, (UINT)-1, WS_CHILD | WS_VISIBLE | CBRS_RIGHT | CBRS_BORDER_LEFT));
  CWnd one, own;
  ASSERT_TRUE(one.Create(nullptr, "one", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), stretched, 1));
  ASSERT_TRUE(own.Create(nullptr, "own", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), placing, 1));
  for (CExtControlBar* bar : std::initializer_list<CExtControlBar*>{stretched, placing}) {
    bar->SetInitDesiredSizeVertical(CSize(120, 200));
    bar->EnableDocking(CBRS_ALIGN_ANY);
  }
  f->DockControlBar(stretched, AFX_IDW_DOCKBAR_LEFT);
  f->DockControlBar(placing, AFX_IDW_DOCKBAR_RIGHT);
  f->RecalcLayout();
  kr::test::PumpPending();
  CRect client, child;
  stretched->GetClientRect(&client);
  one.GetWindowRect(&child);
  stretched->ScreenToClient(&child);
  EXPECT_EQ(child, client);
  own.GetWindowRect(&child);
  placing->ScreenToClient(&child);
  EXPECT_EQ(child.Size(), CSize(5, 5));
  // The caption strip lies under the gripper, above the client area; a press on it drags.
  CRect caption = stretched->CaptionRect(), window;
  EXPECT_EQ(caption.Height(), cb::kCaption);
  stretched->GetWindowRect(&window);
  CPoint origin(0, 0);
  stretched->ClientToScreen(&origin);
  EXPECT_EQ(origin.y - window.top, caption.bottom);
  EXPECT_EQ(stretched->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + caption.CenterPoint().x, window.top + caption.CenterPoint().y)),
            HTCAPTION);
  EXPECT_TRUE(placing->CaptionRect().IsRectEmpty());
  f->DestroyWindow();
}
