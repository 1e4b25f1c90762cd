// CreateFrameSideBars: the one place a frame's bars are made by bar id, docked and kept in the
// frame's bar map (the main frame's m_mapBars or a page frame's own map).
#pragma once

#include <afxwin.h>

#include <functional>

#include "bars/base/FrameBarMap.h"

// Ids the factory makes: the right information bar, the information dialog bar, the main
// tool bar, the status bar, a second status bar, the information-tree bar, the page strip
// bar and the order-entry bar.
enum : WORD {
  kBarRight = 0x1000, kBarInformation, kBarMain, kBarStatus, kBarStatus2, kBarInfoTree, kBarPage, kBarXiaDan
};

// The bar held under wId whose window is up; else a new one made, docked, stored in the
// map and taken out of the frame's own bar list (the frames place the bars of their maps).
// pOwnerView is the page view the right bar's view links with. Null for a null map or
// frame, an id out of 0x1000..0x1007, or a bar that cannot be made.
CControlBar* CreateFrameSideBars(CFrameBarMap* pMap, CFrameWnd* pFrame, CView* pOwnerView, WORD wId);

namespace kr::quote {
// Another maker of the information dialog bar (bar 0x1001), for tests; empty: the factory
// makes the information bar (CDialogBarBaseEx).
std::function<CControlBar*(CFrameWnd* frame)>& InformationBarSlot();
}  // namespace kr::quote
