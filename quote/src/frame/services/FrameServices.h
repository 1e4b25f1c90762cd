// Small services of the frames: the part of the main window the bars leave free, the page
// frame's context menu, and the step to the previous workspace.
#pragma once

#include <afxwin.h>

class CControlBar;

namespace kr::quote {
// Which edge of the frame a docked bar sits on.
enum class DockSide { None, Left, Top, Right, Bottom };

struct WorkAreaBar {
  DockSide side = DockSide::None;  // None: missing, hidden or floating
  int cx = 0, cy = 0;              // the bar's window size
  int position = 0;                // its place along the side (the row or column it docks in)
};

// Everything the free work area depends on, so that it is a pure function.
struct WorkAreaInputs {
  CRect frame;                 // the main frame's window rectangle
  int cxFrame = 0, cyFrame = 0;  // SM_CXFRAME, SM_CYFRAME
  WorkAreaBar first, second;   // the main frame's principal and second docked bars
  int statusHeight = -1;       // bar 4099's height, -1 while hidden
  int sideWidth = -1;          // the page frame's side window, -1 while hidden
  int treeWidth = -1;          // bar 4101, -1 while hidden
};

CRect ComputeFreeWorkArea(const WorkAreaInputs& in);

// The main frame names its two docked bars here (null: none); they are looked at each call.
void SetWorkAreaDockedBars(CControlBar* pFirst, CControlBar* pSecond);
}  // namespace kr::quote

// The main frame's rectangle less the frame edges and every visible docked bar.
void GetFreeWorkArea(CRect& rect);
// 1 when the frame had a context menu to track.
int ShowFrameContextMenu(CFrameWnd* pFrame);
// WM_MDINEXT (0, 1) to the main frame's MDI client.
void ActivatePreviousWorkspace(CMDIFrameWnd* pMainFrame);
