// The page frame's toggle of the line-drawing bar.
#include "bars/drawbar/DrawToolBar.h"
#include "frame/KqChildFrame.h"

void CKqChildFrame::ToggleDrawToolBar() {
  CDrawToolBar* bar = g_pDrawToolBar;
  if (!bar) {
    CView* view = GetActivePageView();
    CWnd* parent = view && ::IsWindow(view->GetSafeHwnd()) ? static_cast<CWnd*>(view) : this;
    bar = new CDrawToolBar(parent, &g_pDrawToolBar);
    if (!::IsWindow(bar->GetSafeHwnd())) {
      delete bar;
      return;
    }
    g_pDrawToolBar = bar;
    // The parent's client rectangle put at the frame's client origin, on the screen.
    CRect area;
    parent->GetClientRect(&area);
    ClientToScreen(&area);
    CRect own;
    bar->GetWindowRect(&own);
    bar->SetWindowPos(nullptr, area.right - 4 - own.Width(), area.top + 20, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (bar->IsWindowVisible()) {
    bar->ShowWindow(SW_HIDE);
    return;
  }
  bar->ShowWindow(SW_SHOW);
  bar->SetTimer(bar->TimerId(), CDrawToolBar::kTimerPeriod, nullptr);
}
