// Drag lists: a list box made a drag list tells its parent, through the registered message
// DRAGLISTMSGSTRING, when the user presses, drags, drops or cancels an item.
#pragma once

#include "win/wintypes.h"

#define DRAGLISTMSGSTRING "commctrl_DragListMsg"

#define DL_BEGINDRAG (0x0400 + 133)
#define DL_DRAGGING (0x0400 + 134)
#define DL_DROPPED (0x0400 + 135)
#define DL_CANCELDRAG (0x0400 + 136)

// What the parent answers DL_DRAGGING with: the cursor to show.
#define DL_CURSORSET 0
#define DL_STOPCURSOR 1
#define DL_COPYCURSOR 2
#define DL_MOVECURSOR 3

typedef struct tagDRAGLISTINFO {
  UINT uNotification;
  HWND hWnd;
  POINT ptCursor;  // screen coordinates
} DRAGLISTINFO, *LPDRAGLISTINFO;

extern "C" {
// The list box starts telling its parent about drags.
BOOL MakeDragList(HWND hLB);
// The item under the screen point; -1 outside the items. Above or below the list, with
// bAutoScroll, the list scrolls one item toward the point.
int LBItemFromPt(HWND hLB, POINT pt, BOOL bAutoScroll);
// The insertion arrow in the parent left of the item (before it); -1 removes it.
void DrawInsert(HWND handParent, HWND hLB, int nItem);
}
