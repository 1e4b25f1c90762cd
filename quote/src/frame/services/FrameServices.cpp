// The free work area the bars leave, the page frame's context menu, the previous workspace.
#include "frame/services/FrameServices.h"

#include "ZetMenu.h"
#include "frame/KqChildFrame.h"
#include "pages/table/PageDefine.h"
#include "standins/FrameStandIns.h"

namespace kr::quote {
namespace {
// Neither bar is owned here. The pointers are used at each GetFreeWorkArea, so they must be set to
// null or replaced before a bar object is deleted.
CControlBar* g_pFirstBar = nullptr;
CControlBar* g_pSecondBar = nullptr;

bool SideIsVertical(DockSide side) { return side == DockSide::Left || side == DockSide::Right; }

// Moves the edge of the bar's side inwards; the frame edge enters the left and right sides
// only where asked.
void TakeBar(CRect& rc, const WorkAreaBar& bar, int cxFrame) {
  switch (bar.side) {
    case DockSide::Left: rc.left += bar.cx - cxFrame; break;
    case DockSide::Right: rc.right -= bar.cx + cxFrame; break;
    case DockSide::Top: rc.top += bar.cy; break;
    case DockSide::Bottom: rc.bottom -= bar.cy; break;
    case DockSide::None: break;
  }
}

// A bar that takes no room keeps side None, which TakeBar ignores. The position is the left edge
// for vertical bars and the top edge for horizontal ones, so equal values on one side mean a
// shared column or row.
WorkAreaBar DescribeBar(CControlBar* bar) {
  WorkAreaBar d;
  if (!bar || !::IsWindow(bar->GetSafeHwnd()) || !bar->IsWindowVisible() || bar->IsFloating()) return d;
  const DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
  CRect rc;
  bar->GetWindowRect(&rc);
  d.cx = rc.Width();
  d.cy = rc.Height();
  if (align & CBRS_ALIGN_LEFT) d.side = DockSide::Left, d.position = rc.left;
  else if (align & CBRS_ALIGN_RIGHT) d.side = DockSide::Right, d.position = rc.left;
  else if (align & CBRS_ALIGN_TOP) d.side = DockSide::Top, d.position = rc.top;
  else if (align & CBRS_ALIGN_BOTTOM) d.side = DockSide::Bottom, d.position = rc.top;
  return d;
}

// Returns the height when asked for it. Missing and hidden windows give -1 rather than 0, because
// the caller subtracts at 0 and above.
int VisibleWidth(CWnd* parent, UINT id, bool height) {
  CWnd* w = parent ? parent->GetDlgItem(id) : nullptr;
  if (!w || !w->IsWindowVisible()) return -1;
  CRect rc;
  w->GetWindowRect(&rc);
  return height ? rc.Height() : rc.Width();
}
}  // namespace

// With a frame from 0 to 1000 and cxFrame 4, the sides start at 4 and 996. A left bar 60 wide
// moves left to 4 + 60 - 4 = 60, and a second left bar 50 wide, in another column, moves it to
// 110. A right bar 60 wide would move right to 996 - 64 = 932.
CRect ComputeFreeWorkArea(const WorkAreaInputs& in) {
  CRect rc = in.frame;
  rc.left += in.cxFrame;
  rc.right -= in.cxFrame;
  TakeBar(rc, in.first, in.cxFrame);
  // Two bars in the same row or column take its room once, so the second is not subtracted.
  const bool sameSlot = in.second.side == in.first.side && in.second.position == in.first.position;
  if (in.second.side != DockSide::None && !sameSlot) {
    // A second bar on the first bar's side sits beside it: the frame edge is counted once.
    const int cxFrame = SideIsVertical(in.second.side) && in.second.side == in.first.side ? 0 : in.cxFrame;
    TakeBar(rc, in.second, cxFrame);
  }
  // The status bar also takes one and a half frame edges, in whole numbers: height 20 with cyFrame
  // 4 takes 26.
  if (in.statusHeight >= 0) rc.bottom -= in.statusHeight + in.cyFrame * 3 / 2;
  if (in.sideWidth >= 0) rc.left += in.sideWidth;
  if (in.treeWidth >= 0) rc.left += in.treeWidth;
  return rc;
}

void SetWorkAreaDockedBars(CControlBar* pFirst, CControlBar* pSecond) {
  g_pFirstBar = pFirst;
  g_pSecondBar = pSecond;
}
}  // namespace kr::quote

// Only gathers the measurements, in screen coordinates, and leaves the arithmetic to
// ComputeFreeWorkArea. Without a main window the rectangle is empty.
void GetFreeWorkArea(CRect& rect) {
  using namespace kr::quote;
  CWnd* main = AfxGetMainWnd();
  if (!main || !::IsWindow(main->GetSafeHwnd())) {
    rect.SetRectEmpty();
    return;
  }
  WorkAreaInputs in;
  main->GetWindowRect(&in.frame);
  in.cxFrame = ::GetSystemMetrics(SM_CXFRAME);
  in.cyFrame = ::GetSystemMetrics(SM_CYFRAME);
  in.first = DescribeBar(g_pFirstBar);
  in.second = DescribeBar(g_pSecondBar);
  in.statusHeight = VisibleWidth(main, 4099, true);
  in.treeWidth = VisibleWidth(main, 4101, false);
  // With no active page frame the null parent gives -1, so nothing is subtracted.
  in.sideWidth = VisibleWidth(GetActiveChildFrame(), 4097, false);
  rect = ComputeFreeWorkArea(in);
}

namespace {
// The menu being tracked, for the menu's owner-drawing while it is open.
CMenu* g_pTrackedMenu = nullptr;
}  // namespace

int ShowFrameContextMenu(CFrameWnd* pFrame) {
  auto* frame = dynamic_cast<CKqChildFrame*>(pFrame);
  const int menuId = frame ? frame->GetPageDefine()->m_nMenuID : 0;
  if (menuId <= 0) return 0;
  CZetMenu menu;
  if (!menu.LoadMenu(menuId)) return 0;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return 0;
  menu.LoadToolbar(26151);
  // Points at a local menu, so it must be cleared before this function returns.
  g_pTrackedMenu = &menu;
  CPoint pt;
  ::GetCursorPos(&pt);
  TrackExtPopupMenu(pFrame, popup, pt.x, pt.y, 0x801, 1);
  g_pTrackedMenu = nullptr;
  // The answer is 1 even when the user picks nothing, as the result of the tracking is not passed
  // on.
  return 1;
}

void ActivatePreviousWorkspace(CMDIFrameWnd* pMainFrame) {
  if (pMainFrame && pMainFrame->m_hWndMDIClient) ::SendMessage(pMainFrame->m_hWndMDIClient, WM_MDINEXT, 0, 1);
}
