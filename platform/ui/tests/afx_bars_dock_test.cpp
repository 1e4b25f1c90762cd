#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "kr/ui_internal.h"

namespace {

}  // namespace
// Rectangles print as their edges.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << ")";
}
namespace {

constexpr UINT ID_DOCK_ONE = 42001;
constexpr UINT ID_DOCK_TWO = 42002;
constexpr UINT ID_TOOLS2 = AFX_IDW_TOOLBAR + 1;

class CDockFrame : public CFrameWnd {
 public:
  CToolBar m_tools, m_tools2;
  CWnd m_pane;
  std::vector<UINT> m_commands;

  static CDockFrame* Make() {
    auto* f = new CDockFrame;
    EXPECT_TRUE(f->Create(nullptr, "dock", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    static const UINT buttons[] = {ID_DOCK_ONE, ID_SEPARATOR, ID_DOCK_TWO};
    EXPECT_TRUE(f->m_tools.Create(f, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    f->m_tools.SetButtons(buttons, 3);
    f->m_tools.SetWindowText("工具");
    EXPECT_TRUE(f->m_tools2.Create(f, WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_TOOLS2));
    f->m_tools2.SetButtons(buttons, 1);
    f->m_pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), f, AFX_IDW_PANE_FIRST);
    return f;
  }
  CRect Place(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
  }
  CRect Client() {
    CRect r;
    GetClientRect(&r);
    return r;
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_commands.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
  }
};

// Width of a bar docked on a side, and its height across the top: a 23 x 22 button, a
// separator of 8 and a button, inside the bar's borders (1 pixel above and below the
// buttons across, 2 before and after them; turned with the bar upright) and the 2-pixel
// line of its CBRS_BORDER_BOTTOM side.
constexpr int kVertWidth = 23 + 1 + 1;
constexpr int kVertLength = 22 + 8 + 22 + 2 + 2 + 2;
constexpr int kHorzHeight = 22 + 1 + 1 + 2;

TEST(AfxBarsDock, DockedLeftThenFloatedThenDockedAgain) {
  CDockFrame* f = CDockFrame::Make();
  f->m_tools.EnableDocking(CBRS_ALIGN_ANY);
  f->EnableDocking(CBRS_ALIGN_ANY);
  f->DockControlBar(&f->m_tools, AFX_IDW_DOCKBAR_LEFT);
  const CRect client = f->Client();

  auto* left = dynamic_cast<CDockBar*>(f->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(f->m_tools.GetParent(), left);
  EXPECT_EQ(f->m_tools.GetBarStyle() & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_LEFT);
  EXPECT_FALSE(f->m_tools.IsFloating());
  // The second bar is not in a dock bar: it spans the top; the left side lies below it.
  EXPECT_EQ(f->Place(&f->m_tools2), CRect(0, 0, client.right, kHorzHeight));
  EXPECT_EQ(f->Place(left), CRect(0, kHorzHeight, kVertWidth, client.bottom));
  EXPECT_EQ(f->Place(&f->m_tools), CRect(0, kHorzHeight, kVertWidth, kHorzHeight + kVertLength));
  EXPECT_EQ(f->Place(&f->m_pane), CRect(kVertWidth, kHorzHeight, client.right, client.bottom));

  f->FloatControlBar(&f->m_tools, CPoint(300, 200));
  ASSERT_TRUE(f->m_tools.IsFloating());
  CFrameWnd* mini = f->m_tools.GetParentFrame();
  ASSERT_NE(mini, f);
  HWND miniWnd = mini->m_hWnd;
  EXPECT_TRUE(mini->IsWindowVisible());
  EXPECT_EQ(::GetWindow(miniWnd, GW_OWNER), f->m_hWnd);
  CRect miniRect, miniClient;
  mini->GetWindowRect(&miniRect);
  mini->GetClientRect(&miniClient);
  EXPECT_EQ(miniRect.TopLeft(), CPoint(300, 200));
  // Floating, the bar lies across, and the frame fits it.
  EXPECT_EQ(miniClient.Size(), CSize(23 + 8 + 23 + 4, kHorzHeight));
  EXPECT_EQ(mini->GetWindowTextLength(), 4);  // the bar's title
  EXPECT_EQ(left->GetDockedCount(), 0);
  EXPECT_EQ(f->Place(&f->m_pane), CRect(0, kHorzHeight, client.right, client.bottom));
  EXPECT_EQ(f->m_tools.GetDockingFrame(), f);

  f->DockControlBar(&f->m_tools, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(f->m_tools.IsFloating());
  EXPECT_FALSE(::IsWindow(miniWnd)) << "an empty floating frame goes away";
  EXPECT_EQ(f->Place(&f->m_pane), CRect(kVertWidth, kHorzHeight, client.right, client.bottom));

  // Hidden bars give their room back; a delayed change waits for the idle pass.
  f->ShowControlBar(&f->m_tools, FALSE, FALSE);
  EXPECT_EQ(f->Place(&f->m_pane).left, 0);
  f->ShowControlBar(&f->m_tools, TRUE, TRUE);
  EXPECT_EQ(f->Place(&f->m_pane).left, 0);
  f->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_EQ(f->Place(&f->m_pane).left, kVertWidth);
  f->DestroyWindow();
}

TEST(AfxBarsDock, SidesRowsAndToggling) {
  CDockFrame* f = CDockFrame::Make();
  f->EnableDocking(CBRS_ALIGN_ANY);
  f->m_tools.EnableDocking(CBRS_ALIGN_ANY);
  f->m_tools2.EnableDocking(CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT);
  // Without a side the bar goes to the first it allows: top for one, bottom for the other.
  f->DockControlBar(&f->m_tools);
  f->DockControlBar(&f->m_tools2);
  const CRect client = f->Client();
  EXPECT_EQ(f->m_tools.GetParent(), f->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(f->m_tools2.GetParent(), f->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
  EXPECT_EQ(f->Place(&f->m_pane), CRect(0, kHorzHeight, client.right, client.bottom - kHorzHeight));
  // A side the bar does not allow is refused.
  f->DockControlBar(&f->m_tools2, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(f->m_tools2.GetParent(), f->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));

  // Dropped beside the first bar in the top row: one row, side by side.
  CRect first;
  f->m_tools.GetWindowRect(&first);
  CRect beside(first.right + 5, first.top, first.right + 5 + 27, first.bottom);
  f->m_tools2.EnableDocking(CBRS_ALIGN_ANY);
  f->DockControlBar(&f->m_tools2, AFX_IDW_DOCKBAR_TOP, &beside);
  auto* top = dynamic_cast<CDockBar*>(f->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(top->GetDockedCount(), 2);
  EXPECT_EQ(f->Place(&f->m_tools2).top, 0);
  EXPECT_EQ(f->Place(&f->m_tools2).left, f->Place(&f->m_tools).right);
  EXPECT_EQ(f->Place(&f->m_pane).top, kHorzHeight);
  // Dropped below the row: a second row.
  CRect below(first.left, first.bottom + 2, first.left + 27, first.bottom + 20);
  f->DockControlBar(&f->m_tools2, AFX_IDW_DOCKBAR_TOP, &below);
  EXPECT_EQ(f->Place(&f->m_tools2).top, kHorzHeight);
  EXPECT_EQ(f->Place(&f->m_pane).top, 2 * kHorzHeight);

  // The frame's edges catch a dragged rectangle for the sides that are allowed.
  CRect screen;
  f->GetWindowRect(&screen);
  CRect frameClient = client;
  f->ClientToScreen(&frameClient);
  struct Drop {
    CRect rect;
    DWORD allowed;
    DWORD side;
  };
  const Drop drops[] = {
      {CRect(frameClient.left, frameClient.top + 100, frameClient.left + 20, frameClient.top + 160), CBRS_ALIGN_ANY,
       CBRS_ALIGN_LEFT},
      {CRect(frameClient.right - 10, frameClient.top + 100, frameClient.right + 10, frameClient.top + 160),
       CBRS_ALIGN_ANY, CBRS_ALIGN_RIGHT},
      {CRect(frameClient.right - 10, frameClient.top + 100, frameClient.right + 10, frameClient.top + 160),
       CBRS_ALIGN_LEFT, 0},
      {CRect(frameClient.left + 200, frameClient.top + 200, frameClient.left + 260, frameClient.top + 220),
       CBRS_ALIGN_ANY, 0},
  };
  for (const Drop& d : drops) EXPECT_EQ(f->CanDock(d.rect, d.allowed), d.side);

  // Toggling floats a docked bar and brings it back where it was docked.
  f->m_tools.m_pDockContext->ToggleDocking();
  EXPECT_TRUE(f->m_tools.IsFloating());
  f->m_tools.m_pDockContext->ToggleDocking();
  EXPECT_FALSE(f->m_tools.IsFloating());
  EXPECT_EQ(f->m_tools.GetParent(), top);
  f->DestroyWindow();
}

TEST(AfxBarsDock, FloatingBarSendsCommandsToItsFrame) {
  CDockFrame* f = CDockFrame::Make();
  f->EnableDocking(CBRS_ALIGN_ANY);
  f->m_tools.EnableDocking(CBRS_ALIGN_ANY);
  f->FloatControlBar(&f->m_tools, CPoint(100, 100));
  ASSERT_TRUE(f->m_tools.IsFloating());
  CRect r;
  f->m_tools.GetItemRect(f->m_tools.CommandToIndex(ID_DOCK_TWO), &r);
  f->m_tools.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  f->m_tools.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  EXPECT_EQ(f->m_commands, std::vector<UINT>{ID_DOCK_TWO});

  // Closing the floating frame hides the bar; the frame lives on for it.
  CFrameWnd* mini = f->m_tools.GetParentFrame();
  mini->SendMessage(WM_CLOSE);
  EXPECT_FALSE(f->m_tools.IsWindowVisible());
  EXPECT_TRUE(::IsWindow(mini->m_hWnd));
  f->ShowControlBar(&f->m_tools, TRUE, FALSE);
  EXPECT_TRUE(mini->IsWindowVisible());
  f->DestroyWindow();
  kr::ui::PumpPending();
}

}  // namespace

namespace {

// A bar's idle update greys its push buttons that nothing handles, and nothing else: a
// view on the bar has an id but no command, and greyed it would take no clicks.
TEST(AfxBarsIdleUpdate, OnlyPushButtonsWithoutAHandlerGoGrey) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  CWnd view, push, check, radio;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
  ASSERT_TRUE(push.Create("BUTTON", "go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 100, 60, 120), frame, 42010));
  ASSERT_TRUE(check.Create("BUTTON", "on", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 120, 60, 140), frame, 42011));
  ASSERT_TRUE(radio.Create("BUTTON", "one", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 140, 60, 160), frame, 42012));
  kr::afx::UpdateDialogControls(frame, frame, TRUE);
  EXPECT_TRUE(view.IsWindowEnabled());
  EXPECT_FALSE(push.IsWindowEnabled());
  EXPECT_TRUE(check.IsWindowEnabled());
  EXPECT_TRUE(radio.IsWindowEnabled());
  frame->DestroyWindow();
}

}  // namespace
